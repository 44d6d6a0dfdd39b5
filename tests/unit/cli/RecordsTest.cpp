// The record databases' own rules: passwords kept out of what is shown, the slots file, the
// retry rule of first-pass yield, the report's filters and an SQLite file taking a record once.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/commands/PortMatch.h"
#include "cli/production/GangOptions.h"
#include "cli/records/ConnectionUrl.h"
#include "cli/records/RecordReport.h"
#include "cli/records/RecordRows.h"
#include "cli/records/SqliteRecords.h"
#include "cli/records/YieldFigures.h"

namespace velor::cli {
namespace {

TEST(ConnectionUrl, APasswordNeverShows) {
    EXPECT_FALSE(UrlHasPassword("postgresql://line@db.plant/records"));
    EXPECT_EQ(RedactedUrl("postgresql://line@db.plant/records"),
              "postgresql://line@db.plant/records");
    EXPECT_TRUE(UrlHasPassword("postgresql://line:s3cr%40t@db.plant:5432/records"));
    EXPECT_EQ(RedactedUrl("postgresql://line:s3cr%40t@db.plant:5432/records"),
              "postgresql://line:***@db.plant:5432/records");
    EXPECT_EQ(RedactedUrl("postgres://db/records?user=line&password=pw&sslmode=require"),
              "postgres://db/records?user=line&password=***&sslmode=require");
    EXPECT_EQ(RedactedUrl("postgresql://a:b@db/r?password=c"),
              "postgresql://a:***@db/r?password=***");
    // An @ in the path or query is no userinfo.
    EXPECT_FALSE(UrlHasPassword("postgresql://db/records?application_name=a:b@c"));
}

TEST(ConnectionUrl, MasksOnlyThePasswordsAmongTheArguments) {
    std::string args[] = {"velor-flash",
                          "station",
                          "--slot",
                          "a:b@c=/dev/ttyUSB0",
                          "--record",
                          "postgresql://line:pw%40x@db/r?password=two&sslmode=require",
                          "--record=postgres://line@db/r"};
    std::vector<char*> argv;
    for (auto& arg : args) {
        argv.push_back(arg.data());
    }
    MaskUrlPasswordsInArguments(static_cast<int>(argv.size()), argv.data());
    EXPECT_STREQ(argv[3], "a:b@c=/dev/ttyUSB0");
    EXPECT_STREQ(argv[5], "postgresql://line:******@db/r?password=***&sslmode=require");
    EXPECT_STREQ(argv[6], "--record=postgres://line@db/r");
}

TEST(SlotsFile, TakesNamePortLinesAndNamesTheBadOne) {
    std::vector<std::pair<std::string, std::string>> slots;
    std::string error;
    ASSERT_TRUE(ParseSlotLines("# fixture\n\n 1 = /dev/ttyUSB0\r\nslot 2=usb-path:1-1.4:1.0\n",
                               slots, error));
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_EQ(slots[0], std::make_pair(std::string("1"), std::string("/dev/ttyUSB0")));
    EXPECT_EQ(slots[1], std::make_pair(std::string("slot 2"), std::string("usb-path:1-1.4:1.0")));
    slots.clear();
    EXPECT_FALSE(ParseSlotLines("a=/dev/x\n\nb /dev/y\n", slots, error));
    EXPECT_EQ(error, "line 3 is not NAME=PORT");
    EXPECT_FALSE(ParseSlotLines("=/dev/x\n", slots, error));
}

TEST(SlotsFile, ASlotByUsbPathFollowsTheAdapterWhateverItsName) {
    std::vector<PortDescription> ports(2);
    ports[0].Name = "/dev/ttyUSB3";
    ports[0].Location = "1-1.4:1.0";
    ports[1].Name = "/dev/ttyUSB0";
    ports[1].Location = "1-1.2:1.0";
    std::string error;
    EXPECT_EQ(ResolvePort("usb-path:1-1.4:1.0", ports, error), "/dev/ttyUSB3");
    EXPECT_EQ(ResolvePort("usb-path:1-1.9:1.0", ports, error), std::nullopt);
    EXPECT_NE(error.find("1-1.2:1.0"), std::string::npos) << error;
}

DeviceRecord Rec(const std::string& time, const std::string& slot, const std::string& outcome,
                 double seconds = 10) {
    DeviceRecord r;
    r.time = time;
    r.station = "st";
    r.slot = slot;
    r.outcome = outcome;
    r.seconds = seconds;
    r.message = outcome == "done" ? "ok" : "no answer";
    return r;
}

TEST(YieldFigures, ADeviceTriedAgainCountsOnceAsARetry) {
    const auto f = FiguresOf({
        Rec("2026-12-09T10:00:00Z", "1", "failed"),
        Rec("2026-12-09T10:00:30Z", "2", "done"),  // another slot in between
        Rec("2026-12-09T10:01:00Z", "1", "done"),  // slot 1's device again
        Rec("2026-12-09T10:02:00Z", "1", "done"),  // a new device
        Rec("2026-12-09T10:03:00Z", "2", "failed"),
        Rec("2026-12-09T10:20:00Z", "2", "done"),  // past the window: a new device
    });
    EXPECT_EQ(f.records, 6);
    EXPECT_EQ(f.done, 4);
    EXPECT_EQ(f.retries, 1);
    EXPECT_EQ(f.devices, 5);
    EXPECT_EQ(f.firstPass, 3);
    EXPECT_EQ(f.failuresByMessage.at("no answer"), 2);
}

TEST(YieldFigures, CycleTimePercentilesByNearestRank) {
    std::vector<DeviceRecord> records;
    for (int s = 1; s <= 20; ++s) {
        records.push_back(Rec("2026-12-09T10:00:00Z", std::to_string(s), "done", s));
    }
    const auto f = FiguresOf(records);
    EXPECT_DOUBLE_EQ(f.p50Seconds, 10);
    EXPECT_DOUBLE_EQ(f.p95Seconds, 19);
    EXPECT_DOUBLE_EQ(f.maxSeconds, 20);
    EXPECT_DOUBLE_EQ(f.meanSeconds, 10.5);
    EXPECT_EQ(UtcSeconds("2026-12-09T10:00:00"), -1);
    EXPECT_EQ(UtcSeconds("1970-01-02T00:00:01Z"), 86401);
}

TEST(ReportTally, CountsEachGroupAndKeepsOnlyTheFailedRecords) {
    ReportTally tally;
    for (const auto& r :
         {Rec("2026-12-09T23:59:59Z", "1", "done"), Rec("2026-12-10T00:00:00Z", "1", "failed"),
          Rec("2026-12-10T00:01:00Z", "2", "done")}) {
        tally.Add(r);
    }
    EXPECT_EQ(tally.byDay.at("2026-12-09").records, 1);
    EXPECT_EQ(tally.byDay.at("2026-12-10").records, 2);
    EXPECT_EQ(tally.byDay.at("2026-12-10").done, 1);
    EXPECT_EQ(tally.bySlot.at("st/1").done, 1);
    EXPECT_EQ(tally.bySlot.at("st/2").records, 1);
    ASSERT_EQ(tally.failed.size(), 1u);
    EXPECT_EQ(tally.failed[0].time, "2026-12-10T00:00:00Z");
    EXPECT_EQ(tally.figures.Figures().devices, 3);
    const std::string json = ReportJson(tally);
    EXPECT_NE(json.find("\"by_day\":[{\"day\":\"2026-12-09\",\"records\":1,\"done\":1},"),
              std::string::npos)
        << json;
}

TEST(RecordFilter, BindsEveryValueAndTakesAWholeDayAsUntil) {
    std::vector<std::string> values;
    RecordFilter filter;
    filter.until = "2026-12-09";
    filter.slot = "x' OR 1=1 --";
    EXPECT_EQ(FilterClause(filter, values), " WHERE time < $1 AND slot = $2");
    EXPECT_EQ(values, (std::vector<std::string>{"2026-12-09T99", "x' OR 1=1 --"}));
}

TEST(SqliteRecords, KeepsARecordOnceAndReadsItBackWhole) {
    const auto path = std::filesystem::temp_directory_path() / "velor-records-unit-test.db";
    std::filesystem::remove(path);
    {
        SqliteRecords store(path.string(), true);
        std::string error;
        ASSERT_TRUE(store.Open(error)) << error;
        DeviceRecord r = Rec("2026-12-09T10:00:00Z", "it's", "failed", 1.25);
        r.id = "0123456789abcdef0123456789abcdef";
        r.messageNumber = 7;
        r.traceFile = "C:\\traces\\a.trace";
        r.failedAttempts = 3;
        ASSERT_TRUE(store.Append(r, error)) << error;
        ASSERT_TRUE(store.Append(r, error)) << error;  // a resend of the same id
        // Rows are read into one record in turn: a later row's empty values stay empty.
        DeviceRecord later = Rec("2026-12-09T10:05:00Z", "2", "done", 2);
        later.id = "1123456789abcdef0123456789abcdef";
        ASSERT_TRUE(store.Append(later, error)) << error;
        std::vector<DeviceRecord> read;
        ASSERT_TRUE(store.Read({}, read, error)) << error;
        ASSERT_EQ(read.size(), 2u);
        EXPECT_EQ(read[1].traceFile, "");
        EXPECT_EQ(read[1].messageNumber, 0);
        EXPECT_EQ(read[1].failedAttempts, 0);
        read.pop_back();
        EXPECT_EQ(read[0].slot, "it's");
        EXPECT_EQ(read[0].messageNumber, 7);
        EXPECT_EQ(read[0].traceFile, r.traceFile);
        EXPECT_EQ(read[0].failedAttempts, 3);
        EXPECT_DOUBLE_EQ(read[0].seconds, 1.25);
        EXPECT_EQ(store.Count(error), 2);
    }
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    std::filesystem::remove(path.string() + "-wal", ignored);
    std::filesystem::remove(path.string() + "-shm", ignored);
}

}  // namespace
}  // namespace velor::cli
