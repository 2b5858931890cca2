// A drive through the generated town on a calculated route: the route simulation writer's
// positions, matched to the route by a small stand-in, fed to the real advisor and speech
// composer over the English guidance data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "advisor/advisor.h"
#include "base/geo.h"
#include "platform/text.h"
#include "mapdata/map_dataset.h"
#include "routing/route_simulation_writer.h"
#include "speech/tests/guidance_data_fixture.h"
#include "tools/mapgen/town_folder.h"
#include "speech/tests/town_route.h"

namespace {

// "ddmm.mmmm" with its hemisphere as signed degrees.
double FromNmea(const std::string& field, const std::string& hemisphere)
{
    const double v = std::stod(field);
    const double degrees = std::floor(v / 100.0);
    const double value = degrees + (v - degrees * 100.0) / 60.0;
    return hemisphere == "S" || hemisphere == "W" ? -value : value;
}

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> out(1);
    for (const char c : line) {
        if (c == ',')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

struct Matched {
    int32_t index = -1; // route item
    GeoPoint point;
    double metres = 1e9; // off the item's shape
};

// The nearest point on a shape, in metres on a local flat grid.
void Nearest(const std::vector<GeoPoint>& shape, const GeoPoint& p, int32_t index, Matched& best)
{
    const double scale = std::cos(p.y * kDegToRad);
    for (size_t i = 1; i < shape.size(); ++i) {
        const double ax = (shape[i - 1].x - p.x) * scale, ay = shape[i - 1].y - p.y;
        const double bx = (shape[i].x - p.x) * scale, by = shape[i].y - p.y;
        const double dx = bx - ax, dy = by - ay;
        const double length2 = dx * dx + dy * dy;
        double t = length2 > 0 ? -(ax * dx + ay * dy) / length2 : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        const double qx = ax + t * dx, qy = ay + t * dy;
        const double metres = std::sqrt(qx * qx + qy * qy) / kMetresToDegreesF;
        if (metres < best.metres) {
            best.index = index;
            best.metres = metres;
            best.point = GeoPoint{static_cast<float>(p.x + qx / scale), static_cast<float>(p.y + qy)};
        }
    }
}

class GuidanceTownDrive : public GuidanceDataTest {
public:
    // An advice as the driver hears it: its text, the second of the drive it came at, and the
    // car's distance along the route to the next turn of the route's shape (or its end).
    struct Heard {
        std::wstring text;
        size_t second = 0;
        double toTurn = 0;   // metres
        double lastItem = 0; // metres: the length of the route item that ends at that turn
        int16_t kmh = 0;
    };

protected:
    virtual mapgen::RoadNetwork MakeNetwork() { return mapgen::MakeTown(3, 400); }
    void SetUp() override
    {
        GuidanceDataTest::SetUp();
        InstallSpeechComposer();
        town = MakeNetwork();
        std::string error;
        ASSERT_TRUE(mapgen::WriteTownFolder(town, mapgen::WithRouting(), Host(L"\\Town"), files, &error)) << error;
        maps = MapDataset::Create(MapFileCache::Create(1024));
        ASSERT_TRUE(maps->Open(L"\\Town\\Town.lvl", 0));
    }
    void TearDown() override
    {
        if (used.route)
            ReleaseAdvisorConfig(six::IntfPtr<IRetrievalEngine>(maps), used);
        AdviceComposerSlot::Clear();
        maps.Reset();
        GuidanceDataTest::TearDown();
    }
    // The configuration is process-wide: an advisor of the other archive variant first makes
    // this one reload the English tables.
    AdvisorPtr MakeAdvisor(const RouteResult& result, GuidanceSettings english)
    {
        used = result;
        english.pedestrian = 1;
        CreateAdvisor(six::IntfPtr<IRetrievalEngine>(maps), result, L"\\ConfigFiles\\Advisor.SFS", english);
        english.pedestrian = 0;
        return CreateAdvisor(six::IntfPtr<IRetrievalEngine>(maps), result, L"\\ConfigFiles\\Advisor.SFS", english);
    }
    struct Fix {
        GeoPoint point;
        int16_t kmh = 0;
    };
    // The positions of the simulation file, in order, a second apart, with their speeds.
    std::vector<Fix> Positions(const RouteResult& result)
    {
        RouteSimulationWriter writer(L"\\Drive.gps", {result});
        EXPECT_EQ(writer.Write(), 0);
        std::ifstream in(Host(L"\\Drive.gps"));
        std::vector<Fix> out;
        for (std::string line; std::getline(in, line);) {
            const std::vector<std::string> f = Fields(line);
            if (line.starts_with("$GPVTG") && f.size() > 7 && !out.empty()) {
                out.back().kmh = static_cast<int16_t>(std::lround(std::stod(f[7])));
                continue;
            }
            if (!line.starts_with("$GPGGA") || f.size() < 6 || f[2].empty() || f[4].empty())
                continue;
            out.push_back(
                {GeoPoint{static_cast<float>(FromNmea(f[4], f[5])), static_cast<float>(FromNmea(f[2], f[3]))}});
        }
        return out;
    }

    // The sentences spoken along the route, each new one once.
    // speech: the text handed to the voice instead of the one shown.
    std::vector<std::wstring> Drive(const AdvisorPtr& advisor, const RouteResult& result, bool speech = false)
    {
        std::vector<std::wstring> spoken;
        for (const Heard& heard : DriveHeard(advisor, result, speech))
            spoken.push_back(heard.text);
        return spoken;
    }
    std::vector<Heard> DriveHeard(const AdvisorPtr& advisor, const RouteResult& result, bool speech = false)
    {
        std::vector<RouteItemSequencePtr> items;
        std::vector<std::vector<GeoPoint>> shapes;
        for (RouteItemSequencePtr walk = result.GetObject(); walk && walk->IsValid(); walk->Next()) {
            const ItemKey item = CurrentItemKey(*walk);
            std::vector<GeoPoint> shape;
            walk->GetShape(LinkPoint{item.position, item.itemId}, shape);
            items.push_back(walk->Clone());
            shapes.push_back(std::move(shape));
        }
        // Where each item starts along the route, and the turns of the route's shape: an item
        // that leaves the one before it at more than 30 degrees.
        std::vector<double> starts(1, 0.0);
        for (const auto& shape : shapes) {
            double length = 0;
            for (size_t i = 1; i < shape.size(); ++i)
                length += GeoDistance(shape[i - 1].x, shape[i - 1].y, shape[i].x, shape[i].y);
            starts.push_back(starts.back() + length);
        }
        std::vector<size_t> turns; // the items that begin with a turn, and one past the last
        for (size_t i = 1; i < shapes.size(); ++i) {
            const auto& a = shapes[i - 1];
            const auto& b = shapes[i];
            if (a.size() < 2 || b.size() < 2)
                continue;
            double change = GeoBearing(b[0], b[1]) - GeoBearing(a[a.size() - 2], a.back());
            change = std::fmod(change + 540.0, 360.0) - 180.0;
            if (std::fabs(change) > 30.0)
                turns.push_back(i);
        }
        turns.push_back(shapes.size());
        std::vector<Heard> spoken;
        int32_t current = 0;
        const std::vector<Fix> fixes = Positions(result);
        for (size_t second = 0; second < fixes.size(); ++second) {
            const GeoPoint fix = fixes[second].point;
            // The stand-in map matcher: the nearest of the next few route items.
            Matched best;
            for (int32_t i = current; i < std::min<int32_t>(current + 3, static_cast<int32_t>(items.size())); ++i)
                Nearest(shapes[static_cast<size_t>(i)], fix, i, best);
            if (best.index < 0 || best.metres > 20.0)
                continue;
            current = best.index;
            PositionInfo position;
            position.linkNumber = CurrentItemKey(*items[static_cast<size_t>(current)]).itemId;
            position.matchedPosition = best.point;
            position.matchedSpeed = fixes[second].kmh;
            AdviceIteratorPtr advices =
                advisor->CreateAdvices(position, items[static_cast<size_t>(current)]->Clone(), false);
            if (!advices || !advices->IsValid())
                continue;
            const std::wstring text = speech ? advices->Get()->GetSpeechText() : advices->Get()->GetPlainText();
            if (text.empty() || (!spoken.empty() && spoken.back().text == text))
                continue;
            // The car along the route: its item's start and the way along the item's shape.
            const auto& shape = shapes[static_cast<size_t>(current)];
            double along = starts[static_cast<size_t>(current)];
            for (size_t i = 1; i < shape.size(); ++i) {
                const double piece = GeoDistance(shape[i - 1].x, shape[i - 1].y, shape[i].x, shape[i].y);
                const double rest = GeoDistance(best.point.x, best.point.y, shape[i].x, shape[i].y);
                const double done = GeoDistance(shape[i - 1].x, shape[i - 1].y, best.point.x, best.point.y);
                if (std::fabs(done + rest - piece) < 0.5) {
                    along += done;
                    break;
                }
                along += piece;
            }
            const size_t turn =
                *std::find_if(turns.begin(), turns.end(), [&](size_t t) { return t > size_t(current); });
            spoken.push_back({text, second, starts[turn] - along, starts[turn] - starts[turn - 1], fixes[second].kmh});
        }
        return spoken;
    }

    RouteResult used;
    mapgen::RoadNetwork town;
    mapgen::MapFiles files;
    MapDatasetPtr maps;
};

TEST_F(GuidanceTownDrive, ACalculatedRouteIsAnnouncedInEnglishInOrder)
{
    // Across the town from its first road to its hundredth.
    const TownRoute route = CalculateTownRoute(maps, town, files, 0, 100, L"\\Town\\kwa\\Town.rd");
    const RouteResult& result = route.result;
    ASSERT_EQ(result.status, kRouteStatusUsable);
    GuidanceSettings english;
    english.sentenceColumn = kEnglish;
    english.textToSpeech = 1;
    english.streetNameOptions = 4;
    const AdvisorPtr advisor = MakeAdvisor(result, english);
    // Close manoeuvres are joined; the joined sentence ends as the composer leaves it, with the
    // space before the next manoeuvre's (here empty) direction and sign phrases.
    const std::vector<std::wstring> expected = {
        L"In 140 metres turn left, then shortly after turn right ",
        L"Now turn left",
        // Its phase first due 176 m before the turn, the turn before being close: the nearer
        // spoken step.
        L"In 180 metres turn right",
        L"Now turn right",
        L"In 400 metres turn left",
        L"Now turn left",
        L"In 400 metres turn right, then immediately turn right ",
        L"Now turn right",
        L"In 200 metres you reach your destination",
        // The arrival carries the destination sign, on which Routing ends guidance.
        L"You have reached your destination@",
    };
    EXPECT_EQ(Drive(advisor, result), expected);
}

std::string Described(const std::vector<GuidanceTownDrive::Heard>& heard)
{
    std::string out;
    for (const auto& h : heard)
        out += std::to_string(h.second) + " s, " + std::to_string(std::lround(h.toTurn)) + " m to the turn, " +
               std::to_string(h.kmh) + " km/h: " + plat::WideToUtf8(h.text) + "\n";
    return out;
}

// Each advice against the car's distance to its turn when it is said, on routes across the
// town: the first within two seconds of the start however far its manoeuvre, "Now ..." about
// two seconds before the turn at the car's speed and never before the last junction ahead.
TEST_F(GuidanceTownDrive, EachAdviceComesAtItsDistanceToTheTurn)
{
    GuidanceSettings english;
    english.sentenceColumn = kEnglish;
    english.textToSpeech = 1;
    const std::pair<size_t, size_t> routes[] = {{0, 100}, {0, 30}, {5, 60}, {40, 2}, {70, 12}};
    for (const auto& [from, to] : routes) {
        const TownRoute route = CalculateTownRoute(maps, town, files, from, to, L"\\Town\\kwa\\Town.rd");
        ASSERT_EQ(route.result.status, kRouteStatusUsable);
        const AdvisorPtr advisor = MakeAdvisor(route.result, english);
        advisor->AnnounceAhead();
        const std::vector<Heard> heard = DriveHeard(advisor, route.result);
        const std::string seen =
            "road " + std::to_string(from) + " to " + std::to_string(to) + ":\n" + Described(heard);
        ASSERT_FALSE(heard.empty()) << seen;
        // Mended: nothing until the first manoeuvre's middle phase, 200 m ahead or less.
        EXPECT_LE(heard.front().second, 2u) << seen;
        EXPECT_EQ(heard.front().text.rfind(L"In ", 0), 0u) << seen;
        for (const Heard& h : heard) {
            // Mended: "In 200 metres" 276 m before the turn, the spoken form's step below. An
            // advice says the nearest step of the car's distance, give or take the few metres
            // between the turn of the route's shape and the advisor's junction.
            std::wsmatch said;
            if (std::regex_search(h.text, said, std::wregex(L"^In ([0-9]+) metres "))) {
                const int32_t metres = std::stoi(said[1].str());
                EXPECT_LE(std::fabs(metres - h.toTurn), (metres < 200 ? 5.0 : 50.0) + 5.0) << seen;
            }
            if (h.text.rfind(L"Now ", 0) != 0)
                continue;
            // Mended: "Now ..." at 50 m in town (80 m on main roads), at the junction before.
            const double window = std::max(20.0, h.kmh / 3.6 * 2.0);
            EXPECT_GE(h.toTurn, 0.0) << seen;
            EXPECT_LE(h.toTurn, window + 2.0) << seen;
            EXPECT_LE(h.toTurn, std::max(h.lastItem, h.kmh / 3.6) + 2.0) << "before the last junction\n" << seen;
        }
    }
}

// Without text-to-speech the sentences come from the recorded tables: every token of them is
// one of the recorded voice's members.
TEST_F(GuidanceTownDrive, TheRecordedFormSpeaksOnlyRecordedTokens)
{
    const TownRoute route = CalculateTownRoute(maps, town, files, 0, 100, L"\\Town\\kwa\\Town.rd");
    ASSERT_EQ(route.result.status, kRouteStatusUsable);
    GuidanceSettings recorded;
    recorded.sentenceColumn = kEnglish;
    const AdvisorPtr advisor = MakeAdvisor(route.result, recorded);
    const std::vector<std::wstring> spoken = Drive(advisor, route.result, true);
    ASSERT_EQ(spoken.size(), 10u);
    EXPECT_EQ(spoken[0], L"[In] [140] [metres] [turn] [left] [then] [shortly] [after] [turn] [right]");
    EXPECT_EQ(spoken[1], L"[Now] [turn] [left]");
    EXPECT_EQ(spoken[9], L"[You] [have] [reached] [your] [destination]@");

    std::vector<std::pair<std::string, std::string>> tokens;
    std::string error;
    ASSERT_TRUE(guidancedata::VoiceTokens(NAV_GUIDANCE_DATA_DIR, tokens, error)) << error;
    std::set<std::wstring> recordings;
    for (const auto& [token, says] : tokens)
        recordings.insert(plat::ToUpperWide(plat::Utf8ToWide(token)));
    for (const std::wstring& sentence : spoken) {
        // Tokens are what stands between "[" and "]", and nothing stands outside them but the
        // destination sign at the end, which Routing cuts off before the voice speaks.
        std::wstring rest = sentence;
        if (!rest.empty() && rest.back() == L'@')
            rest.pop_back();
        for (size_t open = rest.find(L'['); open != std::wstring::npos; open = rest.find(L'[')) {
            const size_t close = rest.find(L']', open);
            ASSERT_NE(close, std::wstring::npos) << plat::WideToUtf8(sentence);
            EXPECT_TRUE(recordings.count(plat::ToUpperWide(rest.substr(open + 1, close - open - 1))))
                << plat::WideToUtf8(sentence);
            rest.erase(open, close - open + 1);
        }
        EXPECT_EQ(rest.find_first_not_of(L' '), std::wstring::npos) << plat::WideToUtf8(sentence);
    }
}

} // namespace

namespace {

// The test build's small region (3 x 3 towns of 500 segments, the demo region's seed), the
// exits signed.
class GuidanceRegionDrive : public GuidanceTownDrive {
protected:
    mapgen::RoadNetwork MakeNetwork() override
    {
        mapgen::RoadNetwork region = mapgen::MakeRegion(11, 3, 500);
        mapgen::AddExitSignposts(region);
        return region;
    }
    // The first street of the first town, and a street of the named city.
    std::pair<size_t, size_t> Across(const std::string& city, const std::string& street) const
    {
        size_t first = town.roads.size(), to = 0;
        for (size_t r = 0; r < town.roads.size(); ++r) {
            const mapgen::Road& road = town.roads[r];
            if (road.type == mapgen::kTypeStreet)
                first = std::min(first, r);
            if (road.street >= 0 && town.streets[size_t(road.street)].name == street &&
                town.cities[size_t(town.streets[size_t(road.street)].city)].name == city)
                to = r;
        }
        return {first, to};
    }
};

// The exit off the ring into the far town says its number with either voice, and its sign's
// destination with text-to-speech, in every phase: the turn just after the ramp, which is
// handed the exit's sign, used to take the exit's phrase away ("In 400 metres take the exit on
// the left, then immediately turn right towards ...", "Now take the exit on the left").
TEST_F(GuidanceRegionDrive, TheExitIntoTheFarTownSaysItsNumberInEachPhase)
{
    const auto [from, to] = Across("Wilverfield", "Corbelton Street");
    ASSERT_NE(to, 0u);
    const TownRoute route = CalculateTownRoute(maps, town, files, from, to, L"\\Town\\kwa\\Town.rd");
    ASSERT_EQ(route.result.status, kRouteStatusUsable);
    GuidanceSettings voice;
    voice.sentenceColumn = kEnglish;
    voice.streetNameOptions = 2 + 8; // the start's choice: names only in the voice's language
    for (const bool tts : {false, true}) {
        voice.textToSpeech = tts ? 1 : 0;
        const AdvisorPtr advisor = MakeAdvisor(route.result, voice);
        const std::vector<Heard> heard = DriveHeard(advisor, route.result, !tts);
        const std::string seen = Described(heard);
        const std::wstring exit = tts ? L"take the exit" : L"[take] [the] [exit]";
        const std::wstring number = tts ? L" at exit " : L"[at] [exit]  [";
        size_t exits = 0;
        for (const Heard& h : heard) {
            const size_t at = h.text.find(exit);
            if (at == std::wstring::npos)
                continue;
            ++exits;
            EXPECT_NE(h.text.find(number, at), std::wstring::npos) << seen;
            // The sign's town once, with the exit.
            const size_t towards = h.text.find(L" towards ");
            EXPECT_EQ(towards != std::wstring::npos, tts) << seen;
            if (towards != std::wstring::npos)
                EXPECT_EQ(h.text.find(L" towards ", towards + 1), std::wstring::npos) << seen;
        }
        EXPECT_GE(exits, 3u) << seen;
    }
}

} // namespace
