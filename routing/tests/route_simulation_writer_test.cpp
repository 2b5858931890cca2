#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "base/geo.h"
#include "platform/file.h"
#include "platform/tests/temporary_device_root.h"
#include "routing/route_simulation_writer.h"
#include "tools/routes/held_route.h"

namespace {

GeoPoint Offset(const GeoPoint& p, int32_t east, int32_t north)
{
    GeoPoint q;
    OffsetPointByMetres(p, east, north, q.x, q.y);
    return q;
}

// The text is the whole sentence without CR LF. The fields stop before the star, and fields[0]
// keeps the dollar sign, as in $GPGGA.
struct Sentence {
    std::string text;
    std::vector<std::string> fields;
};

// The lines of the file, each ended by CR LF, checked against its checksum and split at the
// commas.
std::vector<Sentence> ReadBack(const std::filesystem::path& file)
{
    std::vector<Sentence> out;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    // The stream is binary and getline removes only the LF, so the CR is still there to be checked
    // and then dropped.
    while (std::getline(in, line)) {
        EXPECT_TRUE(!line.empty() && line.back() == '\r') << "a sentence ends with CR LF: " << line;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t star = line.find('*');
        EXPECT_EQ(line[0], '$');
        EXPECT_NE(star, std::string::npos);
        // After the star come exactly two hex digits and nothing else.
        EXPECT_EQ(line.size(), star + 3);
        unsigned sum = 0;
        // The checksum is the XOR of the characters between the dollar sign and the star, both
        // left out.
        for (size_t i = 1; i < star; ++i)
            sum ^= uint8_t(line[i]);
        EXPECT_EQ(std::stoul(line.substr(star + 1), nullptr, 16), sum) << line;
        Sentence s{line, {}};
        std::string field;
        for (char c : line.substr(0, star)) {
            if (c == ',') {
                s.fields.push_back(field);
                field.clear();
            } else {
                field += c;
            }
        }
        // The last field has no comma after it, so it is added here, even when it is empty.
        s.fields.push_back(field);
        out.push_back(s);
    }
    return out;
}

// NMEA packs degrees and minutes into one number: 4830 splits into 48 and 30 and gives 48 + 30 /
// 60 = 48.5. The hemisphere letter is a separate field and is not applied.
double FromNmea(const std::string& field)
{
    const double v = std::stod(field);
    const double degrees = std::floor(v / 100.0);
    return degrees + (v - degrees * 100.0) / 60.0;
}

class SimulationWriter : public ::testing::Test {
protected:
    // Each test gets its own device root, made before the body and destroyed in TearDown. The
    // device path \SimTemp.gps then appears on the host as the file named by Host().
    void SetUp() override
    {
        deviceRoot_.emplace("simwriter");
        root_ = deviceRoot_->Path();
    }
    void TearDown() override { deviceRoot_.reset(); }
    std::filesystem::path Host() const { return root_ / "SimTemp.gps"; }

    std::optional<TemporaryDeviceRoot> deviceRoot_;
    std::filesystem::path root_;
};

TEST(SimulationFormat, ChecksumAndDegrees)
{
    // "$A*": 'A' alone gives 41; "$AB*": 0x41 ^ 0x42 = 03 with its leading zero.
    struct Case {
        std::string in, out;
    } cases[] = {{"$A*", "$A*41"}, {"$AB*", "$AB*03"}, {"$*", "$*00"}};
    for (Case& c : cases) {
        RouteSimulationWriter::AppendChecksum(c.in);
        EXPECT_EQ(c.in, c.out);
    }
    // The input is degrees times 100: 48.50 degrees is 48 degrees and 0.50 * 60 = 30 minutes,
    // hence 4830. In the same way 33.25 degrees becomes 3315.
    EXPECT_DOUBLE_EQ(ToNmeaDegrees(4850.0), 4830.0);
    EXPECT_DOUBLE_EQ(ToNmeaDegrees(3325.0), 3315.0);
    EXPECT_DOUBLE_EQ(ToNmeaDegrees(0.0), 0.0);
}

RouteItem Timed(uint32_t link, uint32_t length, uint32_t seconds, uint8_t roadClass, std::vector<GeoPoint> shape)
{
    RouteItem item = Item(link, length, std::move(shape));
    item.time = seconds;
    item.roadClass = roadClass;
    return item;
}

// Longitude is field 4 and goes into x, latitude is field 2 and goes into y. The result is
// unsigned, so it fits only points in the north and east. Near 48.5 degrees a float step is about
// 0.4 m of latitude, which the distance tolerances have to allow for.
GeoPoint PointOf(const Sentence& gga)
{
    return GeoPoint{float(FromNmea(gga.fields[4])), float(FromNmea(gga.fields[2]))};
}

TEST_F(SimulationWriter, DrivesEachRoadAtTheSpeedOfItsTravelTime)
{
    const GeoPoint a{8.5f, 48.5f};
    const GeoPoint b = Offset(a, 0, 200), c = Offset(b, 300, 0), d = Offset(c, 300, 0), e = Offset(d, 0, 5);
    // A town street of 200 m in 20 s (36 km/h), a motorway of two items whose whole seconds
    // sum to 600 m in 19 s (about 114 km/h), then a short item without a time.
    RouteSimulationWriter writer(L"\\SimTemp.gps", {Leg({Timed(1, 200, 20, 5, {a, b}), Timed(2, 300, 9, 1, {b, c}),
                                                         Timed(3, 300, 10, 1, {c, d}), Item(4, 5, {d, e})})});
    ASSERT_EQ(writer.Write(), 0);
    const std::vector<Sentence> lines = ReadBack(Host());
    ASSERT_EQ(lines.size() % 2, 0u);
    // A sample a second: the start, 39 s of driving and the end.
    ASSERT_EQ(lines.size(), 2u * 41);
    EXPECT_EQ(lines[0].fields[0], "$GPGGA");
    EXPECT_EQ(lines[0].fields[1], "000001");
    EXPECT_EQ(lines[0].fields[3], "N");
    EXPECT_EQ(lines[0].fields[5], "E");
    // The rest of the sentence is compared up to the star. The two checksum digits are taken from
    // the line itself, because ReadBack has already verified them.
    EXPECT_EQ(lines[0].text.substr(lines[0].text.find(",E,")),
              ",E,1,08,1.1,203.9,M,48.0,M,,*" + lines[0].text.substr(lines[0].text.size() - 2));
    EXPECT_NEAR(GeoDistance(PointOf(lines[0]).x, PointOf(lines[0]).y, a.x, a.y), 0.0, 0.5);
    EXPECT_EQ(lines[1].fields[0], "$GPVTG");
    EXPECT_EQ(lines[1].fields[1], "000.0");
    EXPECT_EQ(lines[1].fields[3], "000.0");
    EXPECT_EQ(lines[1].fields[5], "0019.5");
    EXPECT_EQ(lines[1].fields[7], "0036.0");
    GeoPoint previous = a;
    // The two motorway items alone would give 300 m / 9 s = 120 km/h and 300 m / 10 s = 108 km/h.
    // One speed is expected across both: 600 m / 19 s = 31.6 m/s, or 113.7 km/h.
    for (size_t sample = 1; sample < 40; ++sample) {
        const GeoPoint p = PointOf(lines[2 * sample]);
        // Sample 20 lies where the motorway begins.
        const bool motorway = sample > 20;
        // On the boundary between the roads neither speed is asserted, but the point is still kept
        // as the start of the first motorway step.
        if (sample != 20) {
            EXPECT_EQ(lines[2 * sample + 1].fields[7], motorway ? "0113.7" : "0036.0") << sample;
            EXPECT_NEAR(GeoDistance(previous.x, previous.y, p.x, p.y), motorway ? 31.6 : 10.0, 0.5) << sample;
        }
        previous = p;
    }
    EXPECT_EQ(lines[43].fields[1], "090.0");
    const Sentence& last = lines[80];
    EXPECT_NEAR(GeoDistance(PointOf(last).x, PointOf(last).y, e.x, e.y), 0.0, 1.0);
}

TEST_F(SimulationWriter, TimeCarriesOverMinutesAndHours)
{
    const GeoPoint a{8.5f, 48.5f};
    // 3700 samples of 10 m each.
    RouteSimulationWriter writer(L"\\SimTemp.gps", {Leg({Item(1, 100, {a, Offset(a, 0, 37000)})})});
    ASSERT_EQ(writer.Write(), 0);
    const std::vector<Sentence> lines = ReadBack(Host());
    ASSERT_GE(lines.size(), 2u * 3601);
    // Sample n carries the time n + 1 seconds: sample 59 is second 60 and reads 000100, sample
    // 3599 is second 3600 and reads 010000.
    const std::pair<size_t, const char*> times[] = {{57, "000058"},   {58, "000059"},   {59, "000100"},
                                                    {3598, "005959"}, {3599, "010000"}, {3600, "010001"}};
    for (const auto& [sample, text] : times)
        EXPECT_EQ(lines[2 * sample].fields[1], text);
    // A second writer starts again at 000001.
    RouteSimulationWriter again(L"\\SimTemp.gps", {Leg({Item(1, 100, {a, Offset(a, 0, 50)})})});
    ASSERT_EQ(again.Write(), 0);
    EXPECT_EQ(ReadBack(Host())[0].fields[1], "000001");
}

TEST_F(SimulationWriter, SouthernAndWesternHemispheres)
{
    // Both values are exact as floats, so the minutes come out without rounding: 70.5 gives 70
    // degrees 30, 33.25 gives 33 degrees 15. The sign appears only in the letters S and W.
    const GeoPoint a{-70.5f, -33.25f};
    // An item of 1 m takes less than a second: its start and the route's end are the samples.
    RouteSimulationWriter writer(L"\\SimTemp.gps", {Leg({Item(1, 1, {a, Offset(a, 1, 0)})})});
    ASSERT_EQ(writer.Write(), 0);
    const std::vector<Sentence> lines = ReadBack(Host());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].fields[2], "3315.000000");
    EXPECT_EQ(lines[0].fields[3], "S");
    EXPECT_EQ(lines[0].fields[4], "07030.0000");
    EXPECT_EQ(lines[0].fields[5], "W");
    // The 29 characters end with the star, which leaves the checksum out of the comparison.
    EXPECT_EQ(lines[0].text.substr(lines[0].text.find(",W,"), 29), ",W,1,08,1.1,203.9,M,48.0,M,,*");
}

TEST_F(SimulationWriter, FailuresAnswerOne)
{
    // A route without legs must fail before the file is created, which the next check confirms.
    EXPECT_EQ(RouteSimulationWriter(L"\\SimTemp.gps", {}).Write(), 1);
    EXPECT_FALSE(std::filesystem::exists(Host()));
    EXPECT_EQ(RouteSimulationWriter(L"\\SimTemp.gps", {RouteResult(kRouteStatusUsable)}).Write(), 1);
    const GeoPoint a{8.5f, 48.5f};
    EXPECT_EQ(RouteSimulationWriter(L"", {Leg({Item(1, 100, {a, Offset(a, 0, 50)})})}).Write(), 1);
    // The folder in this path is not created by the test, so the file cannot be opened for
    // writing.
    EXPECT_EQ(RouteSimulationWriter(L"\\Missing\\SimTemp.gps", {Leg({Item(1, 100, {a, Offset(a, 0, 50)})})}).Write(),
              1);
}

} // namespace
