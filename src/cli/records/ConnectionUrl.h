#pragma once
// A PostgreSQL URL as velor-flash shows it: never with its password.

#include <string>

namespace velor::cli {

// Whether the URL carries a password (postgresql://user:secret@host or ?password=...).
bool UrlHasPassword(const std::string& url);

// The URL with any password replaced by "***", for the board, messages and logs.
std::string RedactedUrl(const std::string& url);

// Overwrites, in place, the password of every PostgreSQL URL among a process's arguments with '*'
// (the same length: the arguments' memory is what /proc/PID/cmdline and ps show). On Windows the
// command line that other processes read (the process's own copy of it) is masked too. Call it
// after the arguments have been copied.
void MaskUrlPasswordsInArguments(int argc, char** argv);

// The warning for a password on the command line (others can read a process's arguments).
std::string PasswordInUrlWarning();

}  // namespace velor::cli
