/*
 * Drives the driver's log from position fixes to its files and reads the files back. The fixture
 * feeds fixes through OnPosition, moves a fake clock and starts, updates and ends trips; each
 * entry becomes a signed record in the binary log and a tab-separated line in a text file, and the
 * end of a trip also brings the workbook up to date. An immediate start needs a valid fix first.
 * Other tests break an append, an export or a single file step and check what remains, and the
 * last ones try the signature and its key pairs alone.
 */
#include "navilib/log_facility.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/geo.h"
#include "base/tests/fake_component_context.h"
#include "base/tests/settings_fakes.h"
#include "navilib/tests/workbook_reader.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "platform/tests/file_faults.h"
#include "platform/tests/temporary_device_root.h"
#include "platform/text.h"
#include "tools/logkey/log_key.h"

namespace {

// The tests' own key pair (made with tools/logkey), not the one built into the program.
const ModPowKey kSigningKey{"E15B782037AB", "DCA979EB063F4BE2B59346BD"};
// Has the same modulus as kSigningKey and the other exponent; a block signed with one opens with
// the other.
const ModPowKey kCheckingKey{"96665124B3FD68470179C703", "DCA979EB063F4BE2B59346BD"};

// Puts the wall clock in the tests' hands for the whole process while counters and sleeping stay
// real. The UTC offset is 0, so the times in the trip text do not depend on the machine's time
// zone.
class SetClock final : public plat::ITimeSource {
public:
    SetClock() { previous_ = plat::SetTimeSource(this); }
    // Puts back the source that was active before, with null in place of the system source, so
    // that no pointer to this object stays installed.
    ~SetClock() override { plat::SetTimeSource(previous_ == &plat::SystemTimeSource() ? nullptr : previous_); }
    uint64_t PerformanceCounter() override { return plat::SystemTimeSource().PerformanceCounter(); }
    uint64_t PerformanceFrequency() override { return plat::SystemTimeSource().PerformanceFrequency(); }
    uint64_t MonotonicMilliseconds() override { return plat::SystemTimeSource().MonotonicMilliseconds(); }
    void Sleep(uint32_t milliseconds) override { plat::SystemTimeSource().Sleep(milliseconds); }
    int64_t UnixTimeMilliseconds() override { return seconds * 1000; }
    int32_t UtcOffsetSeconds(int64_t) override { return 0; }

    int64_t seconds = 1700000000; // 2023-11-14 22:13:20

private:
    plat::ITimeSource* previous_ = nullptr;
};

// The default class 2 counts as a valid fix; the tests also use 1, which does not start a waiting
// trip, and 0, which pauses a running one.
struct FakePosition : ILogPosition {
    int32_t fixClass = 2;
    LogPositionSummary summary;
    LogRoadNames road;
    int32_t GetFixClass() override { return fixClass; }
    LogPositionSummary GetGPSInfo() override { return summary; }
    LogRoadNames GetRoadInfo() override { return road; }
};

struct FakeRouting : ILogRouting, ILogRoutingSource {
    bool guidance = false;
    bool exists = true;
    bool IsGuidanceActive() override { return guidance; }
    std::shared_ptr<ILogRouting> GetExistingRouting() override
    {
        // Sharing with an empty pointer gives a non-null pointer that owns nothing, so the log
        // never deletes this object and the fixture must keep it alive.
        return exists ? std::shared_ptr<ILogRouting>(std::shared_ptr<ILogRouting>{}, this) : nullptr;
    }
};

struct Context : FakeComponentContext {
    Context() : FakeComponentContext(true) {}
    std::shared_ptr<IAppFunctionality> GetAppFunctionality() override { return speech; }
    std::shared_ptr<settings_test::FakeSpeech> speech = std::make_shared<settings_test::FakeSpeech>();
};

// Notes the signals in the order they arrive. One signal carries two meanings by its flag: Started
// with false is a resumed trip, Ended with false a paused one.
struct Events : ListenerTarget {
    std::vector<std::string> seen;
    bool answer = true;
    int queries = 0;
    void Started(bool flag) { seen.push_back(flag ? "started" : "resumed"); }
    void Ended(bool flag) { seen.push_back(flag ? "ended" : "paused"); }
    void Fix(bool flag) { seen.push_back(flag ? "fix" : "nofix"); }
    void Query(bool* out)
    {
        // The answer goes back through the pointer. The count shows whether the log asked at all,
        // which a refused start alone would not tell.
        ++queries;
        *out = answer;
    }
};

struct LogItem {
    uint16_t n = 0;
    std::vector<uint8_t> record;
};

// What the reader holding the checking exponent sees; false at an item that does not check out.
bool ReadLog(const std::filesystem::path& file, std::vector<LogItem>& items)
{
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    size_t pos = 0;
    // On false the list holds the items read before the bad one.
    items.clear();
    while (pos < bytes.size()) {
        // An item is a signature block followed by its record. A rest shorter than a block makes
        // the log unreadable, and so does a block that announces more bytes than follow.
        if (bytes.size() - pos < kSignatureBlockSize)
            return false;
        LogItem item;
        uint8_t key[8];
        // The block yields both the record's length and the key that opens it, so the next item
        // cannot be found without opening this one.
        if (!OpenSignatureBlock(kCheckingKey, reinterpret_cast<const uint8_t*>(bytes.data() + pos), item.n, key))
            return false;
        pos += kSignatureBlockSize;
        if (bytes.size() - pos < item.n)
            return false;
        item.record.assign(bytes.begin() + static_cast<std::ptrdiff_t>(pos),
                           bytes.begin() + static_cast<std::ptrdiff_t>(pos + item.n));
        if (!OpenRecord(key, item.record.data(), item.n))
            return false;
        pos += item.n;
        items.push_back(item);
    }
    return true;
}

// Fields of a plain record, read as a reader would.
struct EntryRecord {
    // The tests expect 0 for a start, 1 for an intermediate entry and 255 for an end.
    uint8_t kind = 0;
    std::wstring comment;
    int32_t mileage = 0;
    std::wstring purposeCode;
    std::wstring place;
    std::wstring street;
    uint32_t stamp = 0;
    int32_t sectionSeconds = 0;
    int32_t totalSeconds = 0;
    float values[6] = {};
    uint8_t miles = 0;
};

// Expects a complete record that OpenRecord has already made plain. The order of the reads is the
// record's layout, so a field added to the record has to be read at the same place here.
EntryRecord ParseRecord(const std::vector<uint8_t>& r)
{
    EntryRecord e;
    size_t pos = 0;
    auto u32 = [&] {
        // The lowest byte comes first. The cast keeps a top byte of 0x80 or more from being
        // shifted into the sign bit of an int.
        const uint32_t v = r[pos] | r[pos + 1] << 8 | r[pos + 2] << 16 | static_cast<uint32_t>(r[pos + 3]) << 24;
        pos += 4;
        return v;
    };
    auto text = [&] {
        // The count is in bytes, two for each UTF-16 unit: "Bern" is stored with a count of 8.
        const size_t count = r[pos] | r[pos + 1] << 8;
        pos += 2;
        std::wstring t = plat::DecodeUtf16LE(r.data() + pos, count / 2);
        pos += count;
        return t;
    };
    e.kind = r[pos++];
    e.comment = text();
    e.mileage = static_cast<int32_t>(u32());
    e.purposeCode = text();
    e.place = text();
    e.street = text();
    e.stamp = u32();
    e.sectionSeconds = static_cast<int32_t>(u32());
    e.totalSeconds = static_cast<int32_t>(u32());
    for (float& value : e.values) {
        const uint32_t bits = u32();
        std::memcpy(&value, &bits, 4);
    }
    e.miles = r[pos];
    return e;
}

// Degrees of latitude for a distance in metres on the library's sphere.
double MetresToLatitude(double metres)
{
    // One degree is about 111 km on the sphere, so 100 m come to about 0.0009 degrees.
    return metres / (kEarthRadius * kDegToRad);
}

// Sets up a log with kilometres as its unit, all four signals connected and the log file switched
// on, so a test begins with its first fix. The helpers fill in fixed comments, purposes and a
// start mileage of 1000 where a test does not care about them.
class LogFacilityTest : public testing::Test {
protected:
    LogFacilityTest()
    {
        // context_ owns the object; the plain pointer stays beside it so that a test can change
        // the distance unit afterwards.
        context_ = six::IntfPtr<IComponentContext>(six::RefCntPtr<Context>(contextObject_ = new Context));
        contextObject_->speech->distanceUnit = 0;
        log_ = std::make_unique<LogFacilityImpl>(context_, routing_, kSigningKey);
        ConnectListener(log_->TripStarted(), &events_, &Events::Started);
        ConnectListener(log_->TripEnded(), &events_, &Events::Ended);
        ConnectListener(log_->FixStateChanged(), &events_, &Events::Fix);
        ConnectListener(log_->StartQuery(), &events_, &Events::Query);
        logPath_ = L"\\Logs\\QX6DriversLog.bin";
        log_->SetLogFile(true, &logPath_);
    }
    // Ends the log while every other member still exists, also the two path strings declared after
    // it, whose addresses it was given.
    ~LogFacilityTest() override { log_.reset(); }

    void Position(int32_t fixClass, double lon, double lat, int32_t speed, const std::wstring& place = L"Bern",
                  const std::wstring& street = L"Bahnhofplatz")
    {
        auto* position = new FakePosition;
        position->fixClass = fixClass;
        // The coordinates become floats. Near latitude 46 neighbouring floats lie about 0.4 m
        // apart, too coarse for steps of a metre or two.
        position->summary = {static_cast<float>(lon), static_cast<float>(lat), speed};
        position->road = {street, L"", place};
        log_->OnPosition(six::IntfPtr<ILogPosition>(six::RefCntPtr<ILogPosition>(position)));
    }
    bool Start(int32_t mode, const std::wstring& comment = L"c", const std::wstring& purpose = L"p")
    {
        return log_->StartTrip(&exportPath_, &comment, 1000, &purpose, mode, true, 5);
    }
    bool Update(const std::wstring& comment = L"u")
    {
        const std::wstring purpose = L"p";
        return log_->UpdateTrip(&comment, &purpose, 6);
    }
    bool End()
    {
        const std::wstring comment = L"e";
        const std::wstring purpose = L"p";
        return log_->EndTrip(&comment, &purpose);
    }
    std::vector<std::string> TextLines()
    {
        // The trip text lies beside the workbook, under the workbook's name with ".tmp" added.
        std::ifstream in(root_.Path() / "LogBook.xls.tmp", std::ios::binary);
        std::vector<std::string> lines;
        std::string line;
        while (std::getline(in, line))
            lines.push_back(line);
        return lines;
    }
    std::vector<std::string> Fields(const std::string& line)
    {
        std::vector<std::string> fields;
        size_t start = 0;
        // Empty fields are kept, and a line with n tabs gives n + 1 fields, so the field numbers
        // stay equal to the column numbers.
        for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            fields.push_back(line.substr(start, tab - start));
        fields.push_back(line.substr(start));
        return fields;
    }
    std::vector<LogItem> Items()
    {
        std::vector<LogItem> items;
        // The check sits in the helper, so a log that does not read to its end fails any test that
        // asks for its items.
        EXPECT_TRUE(ReadLog(root_.Path() / "Logs" / "QX6DriversLog.bin", items));
        return items;
    }

    // Declared first, so the temporary root is there before the other members and goes after them.
    TemporaryDeviceRoot root_{"logroot"};
    SetClock clock_;
    Context* contextObject_ = nullptr;
    six::IntfPtr<IComponentContext> context_;
    std::shared_ptr<FakeRouting> routing_ = std::make_shared<FakeRouting>();
    Events events_;
    std::unique_ptr<LogFacilityImpl> log_;
    std::wstring exportPath_ = L"\\LogBook.xls";
    std::wstring logPath_;
};

TEST_F(LogFacilityTest, SimulatedTripThroughItsStates)
{
    // Mode 0 starts at once or not at all: the fix that follows does not start this trip.
    EXPECT_FALSE(Start(0)) << "no fix yet";
    EXPECT_FALSE(log_->IsTripActive());
    Position(2, 7.0, 46.0, 50);
    EXPECT_TRUE(log_->HasValidFix());
    routing_->exists = false;
    EXPECT_FALSE(Start(0)) << "no routing component";
    routing_->exists = true;
    ASSERT_TRUE(Start(0));
    EXPECT_TRUE(log_->IsTripActive());
    std::vector<std::wstring> titles;
    LogFacilityImpl::GetColumnNames(titles);
    EXPECT_FALSE(log_->SetExportSettings(titles)) << "titles stay during a trip";

    // 10 km northwards in 100 m steps at 60 km/h over ten minutes.
    for (int i = 1; i <= 100; ++i)
        Position(2, 7.0, 46.0 + MetresToLatitude(100.0 * i), 60);
    clock_.seconds += 600;
    std::wstring comment;
    std::wstring purpose;
    int32_t mileage = 0;
    ASSERT_TRUE(log_->GetTripInfo(comment, mileage, purpose));
    EXPECT_EQ(mileage, 1009) << "1000 km plus 9.9 km cut (the first point after the start adds nothing)";
    EXPECT_TRUE(Update());

    Position(0, 0, 0, 0);
    EXPECT_FALSE(Update()) << "paused without a fix";
    // The fix comes back where the last one was lost, and the trip resumes without a new start.
    Position(2, 7.0, 46.0 + MetresToLatitude(10000.0), 30);
    clock_.seconds += 60;
    EXPECT_TRUE(End());
    EXPECT_FALSE(log_->IsTripActive());
    EXPECT_FALSE(End());
    EXPECT_EQ(events_.seen, (std::vector<std::string>{"fix", "started", "paused", "resumed", "ended"}));

    const std::vector<std::string> lines = TextLines();
    // The title line and three entries. The pause and the resumption write neither a line nor a
    // record.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Points\tComments\tMileage\tPurpose\tCity\tStreet\tDate\tTime\tDuration (section)\t"
                        "Duration (total)\tDistance (section)\tDistance (total)\tAverage speed\tMax. speed\tLon\tLat");
    EXPECT_EQ(Fields(lines[1]),
              (std::vector<std::string>{"Start", "c", "1000", "p", "Bern", "Bahnhofplatz", "14.11.2023", "22:13:20",
                                        "00:00:00", "00:00:00", "0,00", "0,00", "0,00", "0", "7.00000", "46.00000"}));
    const std::vector<std::string> middle = Fields(lines[2]);
    ASSERT_EQ(middle.size(), 16u);
    EXPECT_EQ(middle[0], "Intermediate point");
    EXPECT_EQ(middle[8], "00:10:00");
    EXPECT_EQ(middle[10], "9,90");
    // 9.9 km in 600 seconds are 59.4 km/h, written with a decimal comma like the distances.
    EXPECT_EQ(middle[12], "59,40");
    EXPECT_EQ(middle[13], "60");
    const std::vector<std::string> last = Fields(lines[3]);
    EXPECT_EQ(last[0], "End");
    EXPECT_EQ(last[8], "00:01:00");
    // The section's time starts again at every entry, while the total runs on: 600 + 60 seconds.
    EXPECT_EQ(last[9], "00:11:00");
    EXPECT_EQ(last[13], "30") << "the maximum starts again after every entry";

    const std::vector<LogItem> items = Items();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(ParseRecord(items[0].record).kind, 0);
    EXPECT_EQ(ParseRecord(items[1].record).kind, 1);
    const EntryRecord end = ParseRecord(items[2].record);
    EXPECT_EQ(end.kind, 255);
    EXPECT_EQ(end.comment, L"e");
    // The purpose given to EndTrip does not show up here; the end's record carries -1 as its code.
    EXPECT_EQ(end.purposeCode, L"-1");
    EXPECT_EQ(end.place, L"Bern");
    EXPECT_EQ(end.totalSeconds, 660);
    // The clock's first value 1700000000 plus the 660 seconds of the trip.
    EXPECT_EQ(end.stamp, 1700000660u);
    EXPECT_FALSE(plat::FileExists(L"\\Logs\\QX6DriversLog.bak")) << "no backup stays after an append";

    const ReadWorkbook book = ReadWorkbookFile(root_.Path() / "LogBook.xls");
    EXPECT_TRUE(book.ok);
    EXPECT_EQ(book.rows, 4);
    EXPECT_EQ(book.cells.at({3, 0}), "End");
    EXPECT_FALSE(plat::FileExists(L"\\LogBook.xls.new"));
}

TEST_F(LogFacilityTest, DeferredStarts)
{
    // At the first fix, when the start query allows it.
    EXPECT_FALSE(Start(1));
    EXPECT_FALSE(log_->IsTripActive());
    Position(1, 7.0, 46.0, 0);
    EXPECT_EQ(events_.queries, 0);
    Position(2, 7.0, 46.0, 0);
    EXPECT_EQ(events_.queries, 1);
    EXPECT_TRUE(log_->IsTripActive());
    EXPECT_TRUE(End());

    // A query nobody answers refuses the start and no deferred start follows.
    events_.answer = false;
    // There is a valid fix already, so the query is put at once. Its refusal drops the request,
    // and the next fix asks nothing.
    EXPECT_FALSE(Start(1));
    EXPECT_EQ(events_.queries, 2);
    Position(2, 7.0, 46.0, 0);
    EXPECT_EQ(events_.queries, 2);
    EXPECT_FALSE(log_->IsTripActive());

    // When guidance starts.
    events_.answer = true;
    // Mode 2 waits for guidance. A report that guidance is off leaves the request waiting.
    EXPECT_FALSE(Start(2));
    log_->OnGuidanceState(false);
    EXPECT_FALSE(log_->IsTripActive());
    log_->OnGuidanceState(true);
    EXPECT_TRUE(log_->IsTripActive());
    // A destination reached writes an intermediate entry.
    log_->OnDestinationReached();
    EXPECT_TRUE(End());
    // Start and end of the first trip, then start, destination and end of the second.
    EXPECT_EQ(Items().size(), 5u);
}

TEST_F(LogFacilityTest, DistanceStepsAndSlowSpeeds)
{
    // Near the equator a float latitude resolves millimetres.
    Position(2, 0.5, 0.01, 50);
    ASSERT_TRUE(Start(0));
    double lat = 0.01;
    Position(2, 0.5, lat, 50); // the first point after the start only becomes the previous one
    // Steps of 1.45 m add nothing; 2,000 steps of 1.6 m add 3.2 km; crawling adds nothing.
    for (int i = 0; i < 200; ++i)
        Position(2, 0.5, lat += MetresToLatitude(1.45), 50);
    for (int i = 0; i < 2000; ++i)
        Position(2, 0.5, lat += MetresToLatitude(1.6), 50);
    // These steps would add 10 km by their length; they do not count because the speed is 1.
    for (int i = 0; i < 200; ++i)
        Position(2, 0.5, lat += MetresToLatitude(50.0), 1);
    EXPECT_TRUE(End());
    const std::vector<std::string> lines = TextLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(Fields(lines[2])[11], "3,20");
    EXPECT_EQ(Fields(lines[2])[12], "0,00") << "an entry 0 seconds after the last one has no average speed";
}

// The hours of a duration used to wrap at 24 (a 25-hour trip showed 01:00:00); they no
// longer do, nor do the record's seconds.
TEST_F(LogFacilityTest, TwentyFiveHourTrip)
{
    Position(2, 7.0, 46.0, 50);
    ASSERT_TRUE(Start(0));
    // The 25 hours are 90,000 seconds, more than 16 bits can hold.
    clock_.seconds += 25 * 3600;
    EXPECT_TRUE(End());
    const std::vector<std::string> lines = TextLines();
    EXPECT_EQ(Fields(lines[2])[8], "25:00:00");
    EXPECT_EQ(Fields(lines[2])[9], "25:00:00");
    EXPECT_EQ(ParseRecord(Items()[1].record).totalSeconds, 90000);
}

TEST_F(LogFacilityTest, MilesAndTitles)
{
    contextObject_->speech->distanceUnit = 1;
    std::vector<std::wstring> titles;
    LogFacilityImpl::GetColumnNames(titles);
    // An empty title takes its column out of the trip text. The title numbers are not the column
    // numbers: "Max. speed" is title 16 but field 13 of a full line.
    titles[0].clear();  // no "Points" column
    titles[16].clear(); // no "Max. speed" column
    ASSERT_TRUE(log_->SetExportSettings(titles));
    Position(2, 0.5, 0.01, 50);
    ASSERT_TRUE(Start(0));
    // Takes the place of the first point after the start, which adds no distance, so the next step
    // counts in full.
    Position(2, 0.5, 0.01, 50);
    Position(2, 0.5, 0.01 + MetresToLatitude(1609.34), 50);
    clock_.seconds += 60;
    EXPECT_TRUE(End());
    const std::vector<std::string> lines = TextLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(Fields(lines[0])[0], "Comments");
    const std::vector<std::string> end = Fields(lines[2]);
    // Sixteen columns less two. With "Points" gone the fields after it move down by one, so the
    // total distance is field 10 here and not 11.
    ASSERT_EQ(end.size(), 14u);
    EXPECT_EQ(end[0], "e");
    EXPECT_EQ(end[10], "1,00");
    const std::vector<LogItem> items = Items();
    // The binary records keep all their fields whatever columns are switched off, and note that
    // the unit was miles.
    EXPECT_EQ(ParseRecord(items[0].record).kind, 0);
    EXPECT_EQ(ParseRecord(items[1].record).kind, 255);
    EXPECT_EQ(ParseRecord(items[1].record).miles, 1);
}

// Tabs and line feeds in a comment or purpose used to split the line; letters beyond Latin-1
// lost their high byte in the workbook.
TEST_F(LogFacilityTest, TextsWithTabsAndNonLatinLetters)
{
    Position(2, 7.0, 46.0, 50, L"Москва", L"東京通り");
    ASSERT_TRUE(Start(0, L"a\tb\nc", L"Fahrt\tzum Kunden"));
    EXPECT_TRUE(End());
    const std::vector<std::string> lines = TextLines();
    ASSERT_EQ(lines.size(), 3u);
    const std::vector<std::string> start = Fields(lines[1]);
    // Each tab or line feed becomes one space, so the line keeps its sixteen fields and stays one
    // line.
    EXPECT_EQ(start[1], "a b c");
    EXPECT_EQ(start[3], "Fahrt zum Kunden");
    EXPECT_EQ(start[4], "Москва");
    const ReadWorkbook book = ReadWorkbookFile(root_.Path() / "LogBook.xls");
    EXPECT_EQ(book.cells.at({1, 1}), "a b c");
    EXPECT_EQ(book.cells.at({1, 4}), "Москва");
    EXPECT_EQ(book.cells.at({1, 5}), "東京通り");
    const EntryRecord record = ParseRecord(Items()[0].record);
    EXPECT_EQ(record.comment, L"a\tb\nc") << "the record keeps the text as given";
    EXPECT_EQ(record.street, L"東京通り");

    // Texts are cut, so the record's length always fits its 16 bits.
    Position(2, 7.0, 46.0, 50, std::wstring(5000, L'Ж'), std::wstring(5000, L'x'));
    const std::wstring huge(100000, L'\x1F600');
    ASSERT_TRUE(Start(0, huge, huge));
    EXPECT_TRUE(End());
    const std::vector<LogItem> items = Items();
    ASSERT_EQ(items.size(), 4u);
    // Item 2 is the start of the second trip, after the two records of the first. Its comment of
    // 100,000 characters is cut to the limit.
    EXPECT_EQ(ParseRecord(items[2].record).comment.size(), LogFacilityImpl::kMaxEntryText);
}

TEST_F(LogFacilityTest, RecordPaddingIsZeroToAMultipleOfEight)
{
    Position(2, 7.0, 46.0, 50, L"ab", L"");
    const std::wstring empty;
    ASSERT_TRUE(log_->StartTrip(&exportPath_, &empty, 0, &empty, 0, true, 5));
    const std::vector<LogItem> items = Items();
    ASSERT_EQ(items.size(), 1u);
    // The three characters take two bytes each: 57 + 6 = 63, and the next multiple of eight is 64.
    EXPECT_EQ(items[0].n, 64u) << "57 fixed bytes and 3 characters";
    EXPECT_EQ(items[0].record[63], 0);
    EXPECT_EQ(items[0].record[62], 0);
}

// An append cut short leaves its backup; the next append undoes it first, so no earlier trip
// is lost. The backup now holds only the log's length, not a copy of the whole log.
TEST_F(LogFacilityTest, CrashDuringAnAppendLosesNoEarlierTrip)
{
    Position(2, 7.0, 46.0, 50);
    ASSERT_TRUE(Start(0));
    EXPECT_TRUE(End());
    const auto logFile = root_.Path() / "Logs" / "QX6DriversLog.bin";
    const uintmax_t whole = std::filesystem::file_size(logFile);

    // A crash after the marker and part of the next item.
    ASSERT_TRUE(LogFacilityImpl::WriteBackupMarker(L"\\Logs\\QX6DriversLog.bak", whole));
    std::ofstream(logFile, std::ios::binary | std::ios::app) << std::string(30, '\x5A');
    ASSERT_TRUE(Start(0));
    // The start first cuts the log back to the marked length and then appends, which gives the two
    // old records and one new. Had the 30 bytes stayed, the log would not read to its end.
    EXPECT_EQ(Items().size(), 3u);

    // A backup of the older kind, a whole copy of the log, is restored too.
    const uintmax_t beforeCopy = std::filesystem::file_size(logFile);
    std::filesystem::copy_file(logFile, root_.Path() / "Logs" / "QX6DriversLog.bak");
    std::ofstream(logFile, std::ios::binary | std::ios::app) << std::string(50, '\x11');
    EXPECT_TRUE(End());
    // The 50 stray bytes are gone with the restored copy, and the end's record has been added
    // after it.
    EXPECT_GT(std::filesystem::file_size(logFile), beforeCopy);
    EXPECT_EQ(Items().size(), 4u);
    EXPECT_FALSE(std::filesystem::exists(root_.Path() / "Logs" / "QX6DriversLog.bak"));
    // Mended: that copy, stopped half-way, left its file for good; the next start removes it.
    std::ofstream(root_.Path() / "Logs" / ".copy.Ab12Cd") << "part of a log";
    log_->SetLogFile(true, &logPath_);
    EXPECT_FALSE(std::filesystem::exists(root_.Path() / "Logs" / ".copy.Ab12Cd"));

    // The ending is looked for in the file's name alone: the dot in the directory "a.b" is left as
    // it is.
    EXPECT_EQ(LogFacilityImpl::BackupPath(L"\\a.b\\log"), L"\\a.b\\log.bak");
    EXPECT_EQ(LogFacilityImpl::BackupPath(L"\\x\\log.bin"), L"\\x\\log.bak");
}

// The end of a trip stopped, or met by a full disk, at each of its file steps: after a restart
// and the next start, the log, the trip text and the workbook each hold what they held before
// or what a whole end gives, and the log reads to its end.
TEST_F(LogFacilityTest, AnEndStoppedAtAnyStepLeavesEachFileOldOrNew)
{
    const auto logFile = root_.Path() / "Logs" / "QX6DriversLog.bin";
    auto bytes = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    using Files = std::array<std::string, 3>;
    // The order is log, trip text, workbook; the indexes 0 to 2 below rely on it.
    auto files = [&] {
        return Files{bytes(logFile), bytes(root_.Path() / "LogBook.xls.tmp"), bytes(root_.Path() / "LogBook.xls")};
    };
    auto restart = [&] {
        // A new object stands for the restarted program: it knows what the files tell it and
        // nothing of the running trip. The signals are not connected again, as this test does not
        // look at them.
        log_ = std::make_unique<LogFacilityImpl>(context_, routing_, kSigningKey);
        log_->SetLogFile(true, &logPath_);
    };
    // One whole trip, and a second begun.
    auto prepare = [&] {
        // The old log object goes before its files are removed, and every round then begins from
        // the same empty state.
        log_.reset();
        for (const char* name : {"Logs", "LogBook.xls", "LogBook.xls.tmp", "LogBook.xls.bak"})
            std::filesystem::remove_all(root_.Path() / name);
        restart();
        Position(2, 7.0, 46.0, 50);
        ASSERT_TRUE(Start(0));
        ASSERT_TRUE(End());
        ASSERT_TRUE(Start(0));
    };
    auto restartAndStart = [&] {
        // The start after the restart is what undoes a torn append, so files are compared after
        // it. The clock stands still throughout the test, so the same steps give the same time
        // stamps and whole files can be compared.
        restart();
        Position(2, 7.1, 46.1, 40);
        EXPECT_TRUE(Start(0));
        return files();
    };
    prepare();
    const Files before = files();
    // The two outcomes allowed for each file: oldThen is a restart without the trip's end, newThen
    // a restart after a whole end.
    const Files oldThen = restartAndStart();
    prepare();
    // Runs one undisturbed end to list its file operations; their number gives the places where
    // the rounds below let it fail.
    const std::vector<plat::FileOp> ops = FileFaults::OpsOf([&] { EXPECT_TRUE(End()); });
    const size_t steps = ops.size();
    // The first two deletions remove the markers of the log's and the text's appends, whose
    // data are on the disk by then: a stop there keeps them.
    std::vector<size_t> markerRemovals;
    for (size_t at = 0; at < steps; ++at)
        if (ops[at] == plat::FileOp::Delete)
            markerRemovals.push_back(at);
    ASSERT_GE(markerRemovals.size(), 2u);
    const Files whole = files();
    const Files newThen = restartAndStart();
    // The end must change all three files, otherwise old and new could not be told apart and the
    // comparisons below would prove nothing.
    ASSERT_NE(before[0], whole[0]);
    ASSERT_NE(before[1], whole[1]);
    ASSERT_NE(before[2], whole[2]);
    ASSERT_GT(steps, 6u);

    auto handler = std::make_shared<settings_test::FakeHandler>();
    // The handler collects the messages the log posts. The slots are shared by the whole program,
    // so they are cleared at the end of the test.
    ServiceSlot<IGuiCommandHandler>::InstallObject(handler);
    ServiceSlot<ICommandFactory>::InstallObject(std::make_shared<settings_test::FakeCommands>());
    for (FileFaults::Kind kind : {FileFaults::Kind::Stop, FileFaults::Kind::FullDisk}) {
        for (size_t at = 0; at < steps; ++at) {
            SCOPED_TRACE(testing::Message()
                         << (kind == FileFaults::Kind::Stop ? "stopped" : "full disk") << " at step " << at);
            prepare();
            handler->posted.clear();
            {
                // The fault lasts to the end of this block, so the restart below works on a sound
                // disk. The result of End is not checked, since it depends on the step that
                // failed.
                FileFaults faults(at, kind);
                End();
                EXPECT_TRUE(faults.Hit());
            }
            // Copied before the restart, so that messages posted by the restart do not count.
            const std::vector<std::wstring> posted = handler->posted;
            const Files after = restartAndStart();
            // On a full card, an end that did not reach every file is reported.
            if (kind == FileFaults::Kind::FullDisk)
                EXPECT_EQ(posted,
                          after == newThen ? std::vector<std::wstring>{} : std::vector<std::wstring>{L"message 664"});
            // Each file is judged alone: after a stop the log may be new while the workbook is
            // still old, but no file may hold a mixture.
            for (size_t file = 0; file < after.size(); ++file)
                EXPECT_TRUE(after[file] == oldThen[file] || after[file] == newThen[file]) << "file " << file;
            if (kind == FileFaults::Kind::Stop && at == markerRemovals[0])
                EXPECT_EQ(after[0], newThen[0]) << "the end's record was lost";
            if (kind == FileFaults::Kind::Stop && at == markerRemovals[1])
                EXPECT_EQ(after[1], newThen[1]) << "the end's text line was lost";
            std::vector<LogItem> items;
            EXPECT_TRUE(ReadLog(logFile, items));
        }
    }
    ServiceSlot<IGuiCommandHandler>::Clear();
    ServiceSlot<ICommandFactory>::Clear();
}

// A failed workbook export leaves the previous workbook in place.
TEST_F(LogFacilityTest, FailedExportKeepsThePreviousWorkbook)
{
    Position(2, 7.0, 46.0, 50);
    ASSERT_TRUE(Start(0));
    EXPECT_TRUE(End());
    // Left where the export writes its temporary workbook, as an export that was cut off would
    // leave it.
    std::ofstream(root_.Path() / "LogBook.xls.new", std::ios::binary) << "stale";
    ASSERT_TRUE(Start(0));
    ASSERT_TRUE(End()) << "a stale temporary workbook does not stop the export";
    const std::string before = [&] {
        std::ifstream in(root_.Path() / "LogBook.xls", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    ASSERT_TRUE(Start(0));
    std::filesystem::remove(root_.Path() / "LogBook.xls.tmp");           // the text file vanishes
    // A directory under the text file's name makes every attempt to open or create that file fail.
    std::filesystem::create_directory(root_.Path() / "LogBook.xls.tmp"); // and cannot be made again
    EXPECT_FALSE(End());
    std::ifstream in(root_.Path() / "LogBook.xls", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
}

TEST_F(LogFacilityTest, WorkbookOfOneSixtyAndThreeHundredTrips)
{
    Position(2, 7.0, 46.0, 50);
    for (int trip = 1; trip <= 300; ++trip) {
        ASSERT_TRUE(Start(0, L"Trip " + std::to_wstring(trip)));
        clock_.seconds += 37;
        Position(2, 7.0, 46.0 + MetresToLatitude(trip * 7.0), 50);
        ASSERT_TRUE(Update(L"Kunde " + std::to_wstring(trip)));
        clock_.seconds += 91;
        ASSERT_TRUE(End());
        if (trip == 1 || trip == 60 || trip == 300) {
            const ReadWorkbook book = ReadWorkbookFile(root_.Path() / "LogBook.xls");
            ASSERT_TRUE(book.ok) << trip;
            // Each trip adds four rows: its three entries and one row before them, which for the
            // first trip holds the titles. Rows count from 0, so the start of trip 60 is in row
            // 237 and its end in row 239.
            EXPECT_EQ(book.rows, 4 * trip);
            EXPECT_EQ(book.columns, 16);
            EXPECT_EQ(book.cells.at({4 * trip - 3, 1}), "Trip " + std::to_string(trip));
            EXPECT_EQ(book.cells.at({4 * trip - 2, 1}), "Kunde " + std::to_string(trip));
            EXPECT_EQ(book.cells.at({4 * trip - 1, 0}), "End");
            if (trip == 300) {
                EXPECT_FALSE(book.OfType(0x003C).empty()) << "the shared strings continue";
            }
        }
    }
    // Three records for each of the 300 trips; the title rows have no record.
    EXPECT_EQ(Items().size(), 900u);
}

TEST(LogTimeHelpers, CalendarAndDifference)
{
    const uint32_t seconds = 3 * 3600 + 25 * 60 + 7;
    // Counts from the first of January 1601, so a plain number of seconds below one day can be
    // read as hours, minutes and seconds: 12,307 gives 3:25:07. A null pointer gives null back.
    const CalendarTime* time = SecondsToCalendar(&seconds);
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->year, 1601);
    EXPECT_EQ(time->month, 1);
    EXPECT_EQ(time->day, 1);
    EXPECT_EQ(time->hour, 3);
    EXPECT_EQ(time->minute, 25);
    EXPECT_EQ(time->second, 7);
    EXPECT_EQ(SecondsToCalendar(nullptr), nullptr);
    EXPECT_EQ(AbsoluteDifference(3, 10), 7.0);
    EXPECT_EQ(AbsoluteDifference(10, 3), 7.0);
}

TEST(LogSignature, SignedRecordOpensWithTheCheckingKey)
{
    std::vector<uint8_t> record(64);
    for (size_t i = 0; i < record.size(); ++i)
        record[i] = static_cast<uint8_t>(i);
    const std::vector<uint8_t> plain = record;
    uint8_t block[kSignatureBlockSize];
    // SignRecord encrypts the record in place and writes its length and key into the block.
    // Whoever needs the plain bytes afterwards must keep a copy, as the test does.
    ASSERT_TRUE(SignRecord(kSigningKey, record.data(), 64, block));
    EXPECT_NE(record, plain);
    uint16_t n = 0;
    uint8_t key[8];
    ASSERT_TRUE(OpenSignatureBlock(kCheckingKey, block, n, key));
    EXPECT_EQ(n, 64);
    ASSERT_TRUE(OpenRecord(key, record.data(), n));
    EXPECT_EQ(record, plain);
    // A null record and a length of 0 are refused, so no signature block exists without a record
    // behind it.
    EXPECT_FALSE(SignRecord(kSigningKey, nullptr, 64, block));
    EXPECT_FALSE(SignRecord(kSigningKey, record.data(), 0, block));
    // The program's own pair is there, and never the one the tests use.
    EXPECT_EQ(BuiltInLogKey().modulusHex.size(), 24u);
}

} // namespace

namespace {

// Pairs the key tool makes sign and check, and survive their key file.
TEST(LogKeyTool, MadePairsSignAndCheck)
{
    TemporaryDeviceRoot root("logkeyroot");
    for (int i = 0; i < 3; ++i) {
        const LogKeyPair made = MakeLogKeyPair();
        ASSERT_EQ(made.modulusHex.size(), 24u);
        // A first digit of 8 or more sets the highest bit, so the number really has the full
        // length its digits allow: 24 digits for 96 bits.
        EXPECT_GE(made.modulusHex[0], '8') << "at least 2^95";
        EXPECT_GE(made.signingExponentHex[0], '8') << "a full 48-bit exponent";
        const auto file = root.Path() / "pair.key";
        ASSERT_TRUE(WriteLogKeyFile(file, made));
        LogKeyPair pair;
        // Signing and checking below use the pair read back from the file and not the one just
        // made, so a digit lost in writing would show up as a failure.
        ASSERT_TRUE(ReadLogKeyFile(file, pair));
        EXPECT_EQ(pair.checkingExponentHex, made.checkingExponentHex);

        std::vector<uint8_t> record(72, static_cast<uint8_t>(i + 1));
        const std::vector<uint8_t> plain = record;
        uint8_t block[kSignatureBlockSize];
        ASSERT_TRUE(SignRecord({pair.signingExponentHex, pair.modulusHex}, record.data(), 72, block));
        uint16_t n = 0;
        uint8_t key[8];
        ASSERT_TRUE(OpenSignatureBlock({pair.checkingExponentHex, pair.modulusHex}, block, n, key));
        EXPECT_EQ(n, 72);
        ASSERT_TRUE(OpenRecord(key, record.data(), n));
        EXPECT_EQ(record, plain);
    }
    // The modulus is far too short and both exponents are absent; such a file is refused as a
    // whole.
    std::ofstream(root.Path() / "bad.key") << "modulus=12\n";
    LogKeyPair bad;
    EXPECT_FALSE(ReadLogKeyFile(root.Path() / "bad.key", bad));
}

} // namespace
