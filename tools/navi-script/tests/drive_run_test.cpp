// The end-to-end runs: the smoke script, a first drive on the demo town and the same drive
// without a GPS simulation, each played by navi-script on a copy of the demo root at 480x272 on
// the headless window with a speech transcript and a WAV sink, then checked from what it left:
// the exit status, the error output, the spoken sentences against the advisor's tables, the
// sound and the screenshots. A failed run keeps its folder and names it.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/navi-script/script.h"
#include "tools/navi-script/tests/screenshot_file.h"
#include "platform/tmc_tuner.h"
#include "tools/navi-script/tests/script_run_fixture.h"
#include "tools/tmcwriter/tmc_writer.h"
#include "tools/uires/ui_resources.h"

namespace {

namespace fs = std::filesystem;

#ifdef NAV_DEMO_ROOT
const fs::path kDemoRoot = NAV_DEMO_ROOT;
#else
const fs::path kDemoRoot;
#endif

using scriptrun::HostText;

void WriteHostText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// --- The advisor's sentences -------------------------------------------------------------

struct Sentence {
    std::string key; // e.g. "TurnLeft.A1"
    std::regex pattern;
    size_t letters; // outside the placeholders: the more, the closer a match
};

// The letters of a table text outside its placeholders.
size_t LiteralLetters(const std::string& text)
{
    size_t letters = 0;
    bool inPlaceholder = false;
    for (const char c : text) {
        if (c == '<' || c == '{')
            inPlaceholder = true;
        else if (c == '>' || c == '}')
            inPlaceholder = false;
        else if (!inPlaceholder && std::isalpha(static_cast<unsigned char>(c)))
            ++letters;
    }
    return letters;
}

// A table text as a pattern: "<name>" is a placeholder the advisor fills (a direction, a
// street, or nothing), "{form <name>}" one it fills in the named form (a spoken distance),
// "[word]" a recording's token; "@", the destination sign, and what follows it are not spoken.
std::string PatternOf(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '@')
            break;
        if (c == '<') {
            const size_t end = text.find('>', i);
            if (end == std::string::npos)
                break;
            out += ".*?";
            i = end;
        } else if (c == '{') {
            const size_t end = text.find('}', i);
            if (end == std::string::npos)
                break;
            out += ".*?";
            i = end;
        } else if (c == '[' || c == ']') {
            // the token's word stands for its recording
        } else if (c == ' ') {
            out += " *";
        } else if (std::string("\\^$.|?*+()").find(c) != std::string::npos) {
            out += '\\';
            out += c;
        } else {
            out += c;
        }
    }
    return out;
}

// Every sentence of the English column of the TTS and recorded-voice tables.
std::vector<Sentence> AdvisorSentences()
{
    std::vector<Sentence> sentences;
    for (const char* table : {"SOA_TTS.csv", "SOA.csv"}) {
        for (const std::string& line : Lines(HostText(fs::path(NAV_GUIDANCE_DIR) / "advisor" / table))) {
            if (line.empty() || line[0] == '#')
                continue;
            const size_t first = line.find(';');
            const size_t last = line.rfind(';');
            if (first == std::string::npos || last == first)
                continue;
            const std::string text = line.substr(last + 1);
            // A text of placeholders alone would match any speech.
            const size_t letters = LiteralLetters(text);
            if (letters < 3)
                continue;
            sentences.push_back(Sentence{
                line.substr(0, first),
                std::regex(" *" + PatternOf(text) + " *[.!]?", std::regex::icase | std::regex::ECMAScript), letters});
        }
    }
    return sentences;
}

// The key of the table sentence a transcript line speaks, the one with the most text of its
// own among those that match, or nothing.
std::optional<std::string> SpokenKey(const std::vector<Sentence>& sentences, const std::string& line)
{
    const size_t space = line.find(' ');
    if (space == std::string::npos)
        return std::nullopt;
    const std::string text = line.substr(space + 1);
    const Sentence* best = nullptr;
    for (const Sentence& sentence : sentences)
        if ((!best || sentence.letters > best->letters) && std::regex_match(text, sentence.pattern))
            best = &sentence;
    if (!best)
        return std::nullopt;
    return best->key;
}

bool IsArrival(const std::string& key)
{
    return key == "Destination.A3";
}
bool IsDestination(const std::string& key)
{
    return key.rfind("Destination", 0) == 0 || key.find("DestinationAdvice") != std::string::npos;
}

// --- Screenshots ----------------------------------------------------------------------------

using scriptrun::HoldsRouteColour;
using scriptrun::ReadShot;
using scriptrun::Shot;
using scriptrun::U16;

struct Box {
    int32_t x0, y0, x1, y1;
};

// The map's area at 480x272 below the top panel and above the bottom fields.
constexpr Box kMapArea{0, 30, 480, 220};
// Where the map view keeps the car's arrow while guidance follows it.
constexpr Box kArrowArea{200, 140, 280, 220};
// The arrow's point there: the map's centre moved down by the 2D arrow offset of 480x272
// ("ApplicationSettings.xml", 68 pixels).
constexpr int32_t kFollowX = 240, kFollowY = 136 + 68;
// The demo root's arrow fill (tools/demoroot/overlay_pictures.cpp): R 0xE0, G 0x10, B 0x10.
constexpr uint16_t kArrowPixel = scriptrun::StyleColourPixel(0x1010E0);

// The arrow's pixels in a shot: how many, and their centre.
struct ArrowSeen {
    size_t pixels = 0;
    int32_t x = 0, y = 0;
};

ArrowSeen FindArrow(const Shot& shot)
{
    ArrowSeen seen;
    int64_t sx = 0, sy = 0;
    for (int32_t y = 0; y < shot.height; ++y)
        for (int32_t x = 0; x < shot.width; ++x)
            if (shot.At(x, y) == kArrowPixel) {
                ++seen.pixels;
                sx += x;
                sy += y;
            }
    if (seen.pixels > 0) {
        seen.x = static_cast<int32_t>(sx / static_cast<int64_t>(seen.pixels));
        seen.y = static_cast<int32_t>(sy / static_cast<int64_t>(seen.pixels));
    }
    return seen;
}

// The destination flag's foot: its cloth (tools/demoroot/overlay_pictures.cpp: R 0xF0, G 0xB0,
// B 0x00 for a destination on a known side of the road, R 0x10, G 0xA0, B 0x20 otherwise; 19 by
// 11 pixels at 480x272) flies from the pole's top, whose foot is 22 pixels below and two left of
// the cloth's top left corner. Nothing when no cloth is drawn.
std::optional<ArrowSeen> FindFlagFoot(const Shot& shot)
{
    constexpr uint16_t kSideCloth = scriptrun::StyleColourPixel(0x00B0F0);
    constexpr uint16_t kCloth = scriptrun::StyleColourPixel(0x20A010);
    int32_t left = shot.width, top = shot.height;
    size_t pixels = 0;
    for (int32_t y = kMapArea.y0; y < kMapArea.y1; ++y)
        for (int32_t x = kMapArea.x0; x < kMapArea.x1; ++x)
            if (shot.At(x, y) == kSideCloth || shot.At(x, y) == kCloth) {
                ++pixels;
                left = std::min(left, x);
                top = std::min(top, y);
            }
    if (pixels < 20)
        return std::nullopt;
    return ArrowSeen{pixels, left - 2, top + 22};
}

size_t Colours(const Shot& shot, Box box)
{
    std::set<uint16_t> seen;
    for (int32_t y = box.y0; y < box.y1; ++y)
        for (int32_t x = box.x0; x < box.x1; ++x)
            seen.insert(shot.At(x, y));
    return seen.size();
}

// The manoeuvre box at 480x272, left of its approach bar, and the line of its arrow
// ("ApplicationSettings.xml", the schematic view's RouteColor FF8000).
constexpr Box kManoeuvreBox{5, 48, 120, 105};
constexpr uint16_t kManoeuvreArrowPixel = scriptrun::StyleColourPixel(0x0080FF);

// How far the arrow's head (its top quarter) lies right of its foot (its bottom quarter), in
// pixels: about 0 for straight on, positive for a turn to the right, negative to the left.
std::optional<double> ArrowLean(const Shot& shot)
{
    std::vector<std::pair<int32_t, int32_t>> line;
    for (int32_t y = kManoeuvreBox.y0; y < kManoeuvreBox.y1; ++y)
        for (int32_t x = kManoeuvreBox.x0; x < kManoeuvreBox.x1; ++x)
            if (shot.At(x, y) == kManoeuvreArrowPixel)
                line.push_back({x, y});
    if (line.size() < 10)
        return std::nullopt;
    const int32_t top = line.front().second, bottom = line.back().second, quarter = (bottom - top) / 4;
    const auto meanX = [&](int32_t from, int32_t to) {
        double sum = 0;
        int n = 0;
        for (const auto& [x, y] : line)
            if (from <= y && y <= to) {
                sum += x;
                ++n;
            }
        return sum / n;
    };
    return meanX(top, top + quarter) - meanX(bottom - quarter, bottom);
}

size_t PixelsOf(const Shot& shot, Box box, uint16_t pixel)
{
    size_t count = 0;
    for (int32_t y = box.y0; y < box.y1; ++y)
        for (int32_t x = box.x0; x < box.x1; ++x)
            count += shot.At(x, y) == pixel ? 1 : 0;
    return count;
}

bool SameArea(const Shot& a, const Shot& b, Box box)
{
    for (int32_t y = box.y0; y < box.y1; ++y)
        for (int32_t x = box.x0; x < box.x1; ++x)
            if (a.At(x, y) != b.At(x, y))
                return false;
    return true;
}

// --- The run ------------------------------------------------------------------------------

// The error output of a run holds no sanitizer report.
bool HasSanitizerReport(const std::string& errors)
{
    for (const char* mark :
         {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "WARNING: ThreadSanitizer"})
        if (errors.find(mark) != std::string::npos)
            return true;
    return false;
}

// A copy of the demo root whose GPS simulation replays faster, so that the drive is short.
class DriveRun : public scriptrun::ScriptRunOnDemoRoot {
protected:
    void SetUp() override
    {
        ScriptRunOnDemoRoot::SetUp();
        if (IsSkipped())
            return;
        errors_ = base_ / "errors.txt";
        SetSimulationSpeed("8.000000");
    }
    // The simulated drive's speed-up in the run's root.
    void SetSimulationSpeed(const std::string& factor)
    {
        std::string ini = HostText(root() / "spgps.ini");
        const size_t section = ini.find("[Default Simulation]");
        ASSERT_NE(section, std::string::npos);
        const size_t speed = ini.find("Speed=", section);
        ASSERT_NE(speed, std::string::npos);
        ini.replace(speed, ini.find('\n', speed) - speed, "Speed=" + factor);
        WriteHostText(root() / "spgps.ini", ini);
    }
    void TearDown() override
    {
        if (base_.empty())
            return;
        if (HasFailure())
            std::printf("kept for the failed run: %s (report/report.txt, report/screenshot.bmp, speech.txt, "
                        "errors.txt, root/NaviShots/)\n",
                        base_.c_str());
        else
            fs::remove_all(base_);
    }

    // navi-script's exit status playing the script of scripts/ with its speech transcript; -1
    // when it did not exit.
    int Play(const std::string& script, std::vector<std::string> extra = {})
    {
        extra.insert(extra.begin(), {"--transcript", (base_ / "speech.txt").string()});
        return ScriptRunOnDemoRoot::Play(script, extra);
    }

    // Status 0 (every error report allowed, every wait met) and no sanitizer report.
    void ExpectCleanRun(int status)
    {
        EXPECT_EQ(status, 0) << HostText(base_ / "report" / "report.txt");
        const std::string errors = HostText(base_ / "errors.txt");
        EXPECT_FALSE(HasSanitizerReport(errors)) << errors;
    }

    // The transcript speaks, in order, a first table sentence, a manoeuvre and the arrival.
    void ExpectGuidanceSpoken()
    {
        const std::vector<Sentence> sentences = AdvisorSentences();
        ASSERT_FALSE(sentences.empty());
        std::vector<std::string> keys;
        for (const std::string& line : Lines(HostText(base_ / "speech.txt")))
            if (const auto key = SpokenKey(sentences, line))
                keys.push_back(*key);
        ASSERT_FALSE(keys.empty()) << HostText(base_ / "speech.txt");
        const auto manoeuvre =
            std::find_if(keys.begin() + 1, keys.end(), [](const std::string& k) { return !IsDestination(k); });
        EXPECT_NE(manoeuvre, keys.end()) << "no manoeuvre after the first advice";
        if (manoeuvre != keys.end())
            EXPECT_NE(std::find_if(manoeuvre + 1, keys.end(), IsArrival), keys.end()) << "no arrival after a manoeuvre";
    }

    // The first line spoken is an advice of what lies ahead, given where the drive starts ("In
    // 110 metres ..."), before any advice of a manoeuvre reached ("Now turn ...").
    void ExpectFirstAdviceAhead()
    {
        const std::vector<std::string> lines = Lines(HostText(base_ / "speech.txt"));
        ASSERT_FALSE(lines.empty());
        const std::string& first = lines.front();
        EXPECT_NE(first.find(" In "), std::string::npos) << "the first line spoken: " << first;
        EXPECT_NE(first.find(" metres "), std::string::npos) << "the first line spoken: " << first;
        // Mended: "then immediately turn right" for a turn a block (135 m) after the first.
        EXPECT_EQ(first.find("immediately"), std::string::npos) << "the first line spoken: " << first;
    }

    // One of the WAV sink's files holds a sample that is not silence.
    void ExpectSound()
    {
        bool sound = false;
        for (const auto& entry : fs::directory_iterator(base_)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("sound", 0) != 0 || entry.path().extension() != ".wav")
                continue;
            const std::string wav = HostText(entry.path());
            const size_t data = wav.find("data");
            for (size_t at = data == std::string::npos ? wav.size() : data + 8; at + 1 < wav.size() && !sound; at += 2)
                sound = U16(wav, at) != 0;
        }
        EXPECT_TRUE(sound) << "no WAV file with sound in " << base_;
    }

    // The screenshots in the order taken, each a bitmap of the window's size (480x272 unless
    // the run was given another) whose map area is not one colour.
    std::vector<Shot> Shots(int32_t width = 480, int32_t height = 272)
    {
        std::vector<fs::path> paths;
        if (fs::exists(root() / "NaviShots"))
            for (const auto& entry : fs::directory_iterator(root() / "NaviShots"))
                if (entry.path().extension() == ".bmp")
                    paths.push_back(entry.path());
        std::sort(paths.begin(), paths.end());
        std::vector<Shot> shots;
        for (const fs::path& path : paths) {
            Shot shot = ReadShot(path);
            EXPECT_EQ(shot.error, "") << path;
            EXPECT_EQ(shot.width, width) << path;
            EXPECT_EQ(shot.height, height) << path;
            if (!shot.error.empty() || shot.width != width || shot.height != height)
                continue;
            EXPECT_GT(Colours(shot, kMapArea), 2u) << path << ": the map area is one colour";
            shots.push_back(std::move(shot));
        }
        return shots;
    }
};

// The names the drive scripts type are the town the demo root tool wrote: its name and the
// crossing street, whose first house numbers lie a few turns from the parked car.
void ExpectScriptTypesTheDemoTown(const std::string& script)
{
    const std::string town = HostText(kDemoRoot.parent_path() / "demo-town.txt");
    const std::string text = HostText(fs::path(NAV_SCRIPTS_DIR) / script);
    for (const std::string& line : Lines(town)) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos || (line.substr(0, equals) != "town" && line.substr(0, equals) != "crossing"))
            continue;
        EXPECT_NE(text.find("type \"" + line.substr(equals + 1) + "\""), std::string::npos) << script << ": " << line;
    }
}

class ScriptSmoke : public DriveRun {};

TEST_F(ScriptSmoke, ReachesTheMapAndEndsCleanly)
{
    ExpectCleanRun(Play("smoke.script"));
}

// A large card's first check runs beside the start and ends after the destination selection
// was built: the map opens then, and the selection's address menu and the route work as with a
// map opened at the start.
class ScriptLateMapCheck : public DriveRun {};

TEST_F(ScriptLateMapCheck, TheMapOpenedAfterTheStartReachesTheRouteLikeOneOpenedAtTheStart)
{
    ExpectCleanRun(Play("smoke.script", {"--late-map-check"}));
    const std::string errors = HostText(base_ / "errors.txt");
    EXPECT_NE(errors.find("the map's first check runs once the selection shows"), std::string::npos)
        << "the map was not held back for its check\n"
        << errors;
}

// The address on the crossing street, three right turns from the parked car: the route map,
// then the route-mode menu's simulation drives it with spoken advice and ends at the arrival.
class ScriptDrive : public DriveRun {};

TEST_F(ScriptDrive, DrivesTheRouteToTheAddressWithSpokenGuidance)
{
    ExpectScriptTypesTheDemoTown("drive.script");
    ExpectCleanRun(Play("drive.script"));
    ExpectGuidanceSpoken();
    ExpectFirstAdviceAhead();
    ExpectSound();
    const std::vector<Shot> shots = Shots();
    ASSERT_EQ(shots.size(), 5u) << "the route map, the drive's start, middle and end, the second route";
    EXPECT_TRUE(HoldsRouteColour(shots[0])) << "the route-mode shot holds no pixel of the route line";
    EXPECT_FALSE(SameArea(shots[1], shots[3], kArrowArea)) << "the position arrow's area did not change";
    // The car is drawn in every shot: parked on the route map, driving, arrived, parked again.
    std::vector<ArrowSeen> arrows;
    for (const Shot& shot : shots) {
        arrows.push_back(FindArrow(shot));
        EXPECT_GE(arrows.back().pixels, 20u) << "shot " << arrows.size() << " shows no position arrow";
    }
    // While guidance follows the drive the arrow stands at the follow point and the map moves
    // under it: each drive shot's map differs from the one before.
    for (size_t i : {2u, 3u}) {
        EXPECT_NEAR(arrows[i].x, kFollowX, 6) << "shot " << i + 1;
        EXPECT_NEAR(arrows[i].y, kFollowY, 6) << "shot " << i + 1;
    }
    for (size_t i = 1; i + 1 < 4; ++i)
        EXPECT_FALSE(SameArea(shots[i], shots[i + 1], kMapArea)) << "the map did not change after shot " << i + 1;
    // Mended: the arrival was spoken, and the drive ended, 40 to 60 m short of the flag. The
    // arrival shot shows the car at the flag, a few metres (pixels) from its foot. Mended too:
    // on a busy machine the parked car came back before any frame showed the car there.
    const std::optional<ArrowSeen> flag = FindFlagFoot(shots[3]);
    ASSERT_TRUE(flag) << "the arrival shot shows no destination flag";
    EXPECT_LT(std::hypot(arrows[3].x - flag->x, arrows[3].y - flag->y), 20.0)
        << "the car at " << arrows[3].x << "," << arrows[3].y << ", the flag's foot at " << flag->x << "," << flag->y;
    // The second address after the arrival: its route from the parked car, which came back.
    EXPECT_TRUE(HoldsRouteColour(shots[4])) << "the second route is not drawn";
}

// The town street's last house number, its arrival the first manoeuvre, some 500 m from the
// parked car: the first advice comes at the start, and Back during the drive asks before it
// stops guidance (the script answers No and drives on to the arrival).
class ScriptDriveFar : public DriveRun {};

TEST_F(ScriptDriveFar, SaysTheFirstAdviceAtTheStartAndAsksBeforeStoppingGuidance)
{
    const std::string town = HostText(kDemoRoot.parent_path() / "demo-town.txt");
    const std::string text = HostText(fs::path(NAV_SCRIPTS_DIR) / "drive_far.script");
    for (const std::string& line : Lines(town))
        for (const char* key : {"town=", "street="})
            if (line.rfind(key, 0) == 0)
                EXPECT_NE(text.find("type \"" + line.substr(std::string(key).size()) + "\""), std::string::npos)
                    << line;
    ExpectCleanRun(Play("drive_far.script"));
    // Mended: silence until the arrival's middle phase, "In 200 metres you reach ...".
    const std::vector<std::string> lines = Lines(HostText(base_ / "speech.txt"));
    ASSERT_FALSE(lines.empty());
    std::smatch first;
    ASSERT_TRUE(std::regex_search(lines.front(), first, std::regex(" In ([0-9]+) metres ")))
        << "the first line spoken: " << lines.front();
    EXPECT_GE(std::stoi(first[1].str()), 300) << "the first line spoken: " << lines.front();
}

// The crossing of the town street with the crossing street, a few metres from the parked car:
// reached at the crossing with no turn on the way. Mended: the crossing went onto a one-way
// street that leads to it, and the drive turned right three times round the block to enter it.
class ScriptCrossingDrive : public DriveRun {};

TEST_F(ScriptCrossingDrive, ReachesTheCrossingFromTheStreetThatArrivesThere)
{
    ExpectScriptTypesTheDemoTown("crossing_drive.script");
    ExpectCleanRun(Play("crossing_drive.script"));
    EXPECT_EQ(Shots().size(), 3u) << "the route, the arrival, the map after guidance";
    const std::vector<std::string> lines = Lines(HostText(base_ / "speech.txt"));
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("turn"), std::string::npos) << "spoken on the way: " << line;
    std::smatch first;
    ASSERT_TRUE(std::regex_search(lines.front(), first, std::regex(" In ([0-9]+) metres you reach your destination")))
        << "the first line spoken: " << lines.front();
    EXPECT_LE(std::stoi(first[1].str()), 50) << "the first line spoken: " << lines.front();
}

// The same drive on the wide screen and at the recording's own speed, as a driver sees it.
// Mended: the trip box kept "20 m / 00:00" after the arrival (at either size, at 1x most
// runs): the route's end was told while the box's filler ran, and its post was refused.
TEST_F(ScriptCrossingDrive, LeavesNoTripBoxAfterTheArrivalOnTheWideScreen)
{
    SetSimulationSpeed("1.000000");
    ExpectCleanRun(Play("crossing_drive.script", {"--size", "800x480"}));
    EXPECT_NE(HostText(base_ / "speech.txt").find("You have reached your destination"), std::string::npos);
    const std::vector<Shot> shots = Shots(800, 480);
    ASSERT_EQ(shots.size(), 3u) << "the route, the arrival, the map after guidance";
    // The right column below the speed and height boxes, where the trip box stands with or
    // without them, and the near-white fill of the boxes' background picture, which the route
    // panel of the first shot shows there too (the arrival's shot may come after the box went).
    constexpr Box kTripColumn{628, 128, 792, 330};
    constexpr uint16_t kBoxFill = 0xFFDF;
    EXPECT_GT(PixelsOf(shots[0], kTripColumn, kBoxFill), 3000u) << "no box of that fill in the route's shot";
    EXPECT_LT(PixelsOf(shots[2], kTripColumn, kBoxFill), 500u) << "the trip box stayed after guidance";
}

// A plan of two destinations on the town's road, the second back the way the first was
// reached: at the stop the simulated car turns back. Mended: the next leg's guidance took the
// car's course at the stop for leaving it, recalculated round the block while the car drove
// back, said nothing more and never told the arrival, and the replay began the plan again.
class ScriptMultiStopDrive : public DriveRun {};

TEST_F(ScriptMultiStopDrive, LeadsBackAlongTheRoadFromTheStopToTheLastDestination)
{
    // The first leg is short: at eight times a busy machine could still be bringing up the
    // traffic question as the car reached the stop, and a message behind the car is not asked.
    SetSimulationSpeed("2.000000");
    ExpectCleanRun(Play("multi_stop_drive.script"));
    const std::vector<std::string> lines = Lines(HostText(base_ / "speech.txt"));
    const auto stop = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("You have reached your destination") != std::string::npos;
    });
    ASSERT_NE(stop, lines.end()) << HostText(base_ / "speech.txt");
    // After the stop: the road back, then the arrival, and nothing round the block.
    const std::vector<std::string> after(stop + 1, lines.end());
    ASSERT_EQ(after.size(), 2u) << HostText(base_ / "speech.txt");
    std::smatch ahead;
    ASSERT_TRUE(std::regex_search(after[0], ahead, std::regex(" In ([0-9]+) metres you reach your destination")))
        << after[0];
    EXPECT_GE(std::stoi(ahead[1].str()), 100) << "the first advice after the stop: " << after[0];
    EXPECT_NE(after[1].find("You have reached your destination"), std::string::npos) << after[1];
}

// Two messages on the route, the second asked after the first's popup is closed. The demo
// station's last message lies on the route to Oakashton Road 70; this run's copy of the root
// also sends roadworks at the same place, so that no other run reads a second message.
// Mended: Close over the map only closed the popup, the question stayed raised, and no later
// message on the route was asked for the rest of the drive.
class ScriptTrafficCloseDrive : public DriveRun {
protected:
    void SetUp() override
    {
        DriveRun::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const fs::path recording = root() / "Demo" / "Traffic.rds";
        std::string text = HostText(recording);
        std::optional<plat::TunerRecord> last;
        for (const std::string& line : Lines(text)) {
            plat::TunerRecord record;
            if (plat::ParseRecordedLine(line, record) && record.kind == plat::TunerRecord::Kind::Group &&
                (record.blocks[1] & 0xF800) == 0x8000)
                last = record;
        }
        ASSERT_TRUE(last) << "no traffic message in " << recording;
        tmcwriter::MessageFields roadworks;
        roadworks.event = 701;
        roadworks.location = last->blocks[3];
        roadworks.negative = (last->blocks[2] & 0x4000) != 0;
        roadworks.extent = static_cast<uint8_t>(last->blocks[2] >> 11 & 7);
        for (plat::TunerRecord record : tmcwriter::MessageGroups(last->blocks[0], roadworks)) {
            record.time = last->time + 1000;
            text += plat::FormatRecordedLine(record) + "\r\n";
        }
        WriteHostText(recording, text);
        // At eight times the car could reach the second message's place while a busy machine
        // still fills and closes the first popup: the drive is played at twice.
        std::string ini = HostText(root() / "spgps.ini");
        const size_t speed = ini.find("Speed=8.000000");
        ASSERT_NE(speed, std::string::npos);
        ini.replace(speed, std::string("Speed=8.000000").size(), "Speed=2.000000");
        WriteHostText(root() / "spgps.ini", ini);
    }
};

TEST_F(ScriptTrafficCloseDrive, AsksTheNextMessageOnTheRouteAfterTheFirstIsClosed)
{
    ExpectCleanRun(Play("traffic_close_drive.script"));
    // The script waited for each popup filled with its own message; both shots show a popup
    // over the map, and the drive went on to the arrival.
    const std::vector<Shot> shots = Shots();
    EXPECT_EQ(shots.size(), 3u) << "the two popups and the arrival";
    const std::string speech = HostText(base_ / "speech.txt");
    EXPECT_NE(speech.find("You have reached your destination"), std::string::npos) << speech;
}

// The same address without a GPS simulation: the wait-for-GPS box over the address input, whose
// second button simulates the route from the town to the address.
class ScriptNoGps : public DriveRun {};

TEST_F(ScriptNoGps, SimulatesTheRouteFromTheWaitForGpsBox)
{
    DropGpsSimulation();
    ExpectScriptTypesTheDemoTown("no-gps.script");
    ExpectCleanRun(Play("no-gps.script"));
    ExpectGuidanceSpoken();
    const std::vector<Shot> shots = Shots();
    EXPECT_EQ(shots.size(), 1u);
}

// The small region's drive: from the south-west town over the motorways to the north-east
// town's address, the route map zoomed out to the whole region, with the route over the
// motorways between the towns, and back in, then the simulation to the arrival.
class ScriptRegionDrive : public DriveRun {
protected:
    fs::path SourceRoot() const override
    {
#ifdef NAV_SMALL_REGION_ROOT
        return NAV_SMALL_REGION_ROOT;
#else
        return {};
#endif
    }
};

TEST_F(ScriptRegionDrive, CrossesTheRegionOnTheMotorwaysToTheFarTown)
{
    // The script types the north-east town's address of "demo-region.txt".
    const std::string region = HostText(SourceRoot().parent_path() / "demo-region.txt");
    const size_t farTown = region.find("[north-east]");
    ASSERT_NE(farTown, std::string::npos) << region;
    const auto value = [&](const std::string& key) {
        const size_t at = region.find("\n" + key + "=", farTown);
        return at == std::string::npos
                   ? std::string()
                   : region.substr(at + key.size() + 2, region.find('\n', at + 1) - at - key.size() - 2);
    };
    const std::string town = value("town"), street = value("street");
    ASSERT_GE(town.size(), 3u) << region;
    const std::string text = HostText(fs::path(NAV_SCRIPTS_DIR) / "region_drive.script");
    EXPECT_NE(text.find("type \"" + town.substr(0, 3) + "\""), std::string::npos) << town;
    EXPECT_NE(text.find("\"" + town + "\""), std::string::npos) << town;
    EXPECT_NE(text.find("type \"" + street + "\""), std::string::npos) << street;
    // A clean run includes the whole region's frame compared with its redraw from scratch.
    const fs::path timings = base_ / "timings.txt";
    ExpectCleanRun(Play("region_drive.script", {"--timings", timings.string()}));
    // The route map before the start shows the guided route's length: about 11 km over the
    // motorways on this region (it used to show the first 31 items' 3.7 km).
    const std::string timed = HostText(timings);
    std::smatch trip;
    ASSERT_TRUE(
        std::regex_search(timed, trip, std::regex("wait-text OBJ_ROUTE_PANEL_TRIP[^\n]*seen \"[^\"\n]*?([0-9.]+) km")))
        << timed;
    EXPECT_GE(std::stod(trip[1].str()), 9.0) << timed;
    ExpectGuidanceSpoken();
    // The motorways' junctions and an exit are announced on the way.
    const std::string speech = HostText(base_ / "speech.txt");
    EXPECT_NE(speech.find("keep"), std::string::npos) << speech;
    EXPECT_NE(speech.find("exit"), std::string::npos) << speech;
    // The exit says its number and where its sign leads (it used to say neither).
    EXPECT_TRUE(
        std::regex_search(speech, std::regex("take the exit on the (left|right) at exit [0-9]+ +towards [a-z]")))
        << speech;
    const std::vector<Shot> shots = Shots();
    ASSERT_EQ(shots.size(), 7u) << "the route map, the region, back in, the drive's start, the motorway, the exit, "
                                   "the end";
    for (size_t i : {0u, 1u, 2u})
        EXPECT_TRUE(HoldsRouteColour(shots[i])) << "shot " << i + 1 << " holds no pixel of the route line";
    // The route map's line follows the grid of roads; the cut route ended in a straight line
    // across the blocks to the flag (nine in ten of its pixels off the runs; along the roads a
    // tenth to a quarter, where labels cut the line short).
    const auto [off, all] = scriptrun::RoutePixelsOffStraightRuns(shots[0], 12);
    EXPECT_LT(off * 2, all) << off << " of " << all << " route pixels off the roads";
    // The whole region differs from the route map it was zoomed out of and from the map zoomed
    // in again.
    EXPECT_FALSE(SameArea(shots[0], shots[1], kMapArea));
    EXPECT_FALSE(SameArea(shots[1], shots[2], kMapArea));
    for (size_t i : {3u, 4u}) {
        EXPECT_GE(FindArrow(shots[i]).pixels, 20u) << "shot " << i + 1 << " shows no position arrow";
        EXPECT_FALSE(SameArea(shots[i], shots[i + 1], kMapArea)) << "the map did not change after shot " << i + 1;
    }
    // The exit on the right is drawn as one in the manoeuvre box: the ramp went on in the
    // motorway's line and the box showed a straight arrow.
    const std::optional<double> lean = ArrowLean(shots[5]);
    ASSERT_TRUE(lean) << "no manoeuvre arrow at the exit";
    EXPECT_GE(*lean, 1.5) << "the exit's arrow does not lean right";
}

// The end-to-end scripts name only what the interface's tables know: a typo fails here at once
// rather than when a run is enabled.
TEST(DriveChecks, TheEndToEndScriptsParseAgainstTheInterfaceTables)
{
    std::map<std::string, std::string> files;
    uires::Tables tables;
    uires::Error error;
    ASSERT_TRUE(uires::ReadFolder(NAV_UI_DATA_DIR, files, error) && uires::Parse(files, tables, error)) << error.Text();
    for (const char* name : {"smoke.script", "drive.script", "drive_far.script", "no-gps.script",
                             "wait_dialog_times_out.script", "region_smoke.script", "region_drive.script"}) {
        naviscript::Script script;
        std::string reason;
        EXPECT_TRUE(naviscript::ParseScript(HostText(fs::path(NAV_SCRIPTS_DIR) / name), tables.symbols, script, reason))
            << name << ": " << reason;
    }
}

// The checks themselves, on texts and pictures made here.
TEST(DriveChecks, TableSentencesMatchWithTheirPlaceholdersFilledAndOthersDoNot)
{
    const std::vector<Sentence> sentences = AdvisorSentences();
    struct Case {
        const char* line;
        const char* key; // nullptr: no table sentence
    };
    const Case cases[] = {
        {"1200 In 300 metres turn left onto Quinashton Street", "TurnLeft.A1"},
        {"1300 turn right", "TurnRight.A2b"},
        {"1350 Now turn left", "TurnLeft.A3"},
        {"1380 In 200 metres you reach your destination", "Destination.A1"},
        {"1400 You have reached your destination", "Destination.A3"},
        {"1500 The weather is fine", nullptr},
        {"no-time", nullptr},
    };
    for (const Case& c : cases) {
        const auto key = SpokenKey(sentences, c.line);
        if (!c.key) {
            EXPECT_FALSE(key.has_value()) << c.line << " matched " << key.value_or("");
            continue;
        }
        ASSERT_TRUE(key.has_value()) << c.line;
        EXPECT_EQ(*key, c.key) << c.line;
    }
}

TEST(DriveChecks, ScreenshotReaderTakesTheServicesFormAndRefusesOthers)
{
    const fs::path file = fs::temp_directory_path() / ("drive-shot-" + std::to_string(getpid()) + ".bmp");
    // A 3x2 picture, bottom-up: every pixel its own value.
    auto bitmap = [](uint32_t compression) {
        std::string b = "BM";
        auto put16 = [&b](uint32_t v) {
            b += char(v & 0xFF);
            b += char(v >> 8 & 0xFF);
        };
        auto put32 = [&](uint32_t v) {
            put16(v & 0xFFFF);
            put16(v >> 16);
        };
        put32(66 + 16);
        put32(0);
        put32(66);
        put32(40);
        put32(3);
        put32(2);
        put16(1);
        put16(16);
        put32(compression);
        put32(16);
        put32(0);
        put32(0);
        put32(0);
        put32(0);
        put32(0xF800);
        put32(0x07E0);
        put32(0x001F);
        for (uint32_t v : {4u, 5u, 6u})
            put16(v);
        put16(0);
        for (uint32_t v : {1u, 2u, 3u})
            put16(v);
        put16(0);
        return b;
    };
    WriteHostText(file, bitmap(3));
    const Shot shot = ReadShot(file);
    ASSERT_EQ(shot.error, "");
    EXPECT_EQ(shot.width, 3);
    EXPECT_EQ(shot.height, 2);
    EXPECT_EQ(shot.At(0, 0), 1);
    EXPECT_EQ(shot.At(2, 1), 6);
    WriteHostText(file, bitmap(0));
    EXPECT_NE(ReadShot(file).error, "");
    fs::remove(file);
}

// Style colours are 0x00BBGGRR and the frame keeps 5, 6 and 5 bits of them.
TEST(DriveChecks, StyleColoursBecomeTheFramesRgb565Pixels)
{
    struct Case {
        uint32_t style;
        uint16_t pixel;
    };
    const Case cases[] = {
        {0x0000FF, 0xF800},
        {0x00FF00, 0x07E0},
        {0xFF0000, 0x001F},
        {0xFFFFFF, 0xFFFF},
        {0x000000, 0x0000},
        {0x070307, 0x0000}, // bits below the kept ones vanish
        {scriptrun::kRouteColour, 0x121A},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scriptrun::StyleColourPixel(c.style), c.pixel) << std::hex << c.style;

    Shot shot;
    shot.width = 2;
    shot.height = 1;
    // The route's colour read as 0x00RRGGBB, then as the style means it.
    shot.pixels = {0xFFFF, 0xD202};
    EXPECT_FALSE(HoldsRouteColour(shot));
    shot.pixels[1] = 0x121A;
    EXPECT_TRUE(HoldsRouteColour(shot));
}

} // namespace
