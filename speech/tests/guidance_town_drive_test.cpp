// A drive through the generated town on a calculated route: the route simulation writer's
// positions, matched to the route by a small stand-in, fed to the real advisor and speech
// composer over the English guidance data.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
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
protected:
    void SetUp() override
    {
        GuidanceDataTest::SetUp();
        InstallSpeechComposer();
        town = mapgen::MakeTown(3, 400);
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
    // The positions of the simulation file, in order.
    std::vector<GeoPoint> Positions(const RouteResult& result)
    {
        RouteSimulationWriter writer(L"\\Drive.gps", {result});
        EXPECT_EQ(writer.Write(), 0);
        std::ifstream in(Host(L"\\Drive.gps"));
        std::vector<GeoPoint> out;
        for (std::string line; std::getline(in, line);) {
            if (!line.starts_with("$GPGGA"))
                continue;
            const std::vector<std::string> f = Fields(line);
            if (f.size() < 6 || f[2].empty() || f[4].empty())
                continue;
            out.push_back(GeoPoint{static_cast<float>(FromNmea(f[4], f[5])), static_cast<float>(FromNmea(f[2], f[3]))});
        }
        return out;
    }
    // The sentences spoken along the route, each new one once.
    // speech: the text handed to the voice instead of the one shown.
    std::vector<std::wstring> Drive(const AdvisorPtr& advisor, const RouteResult& result, bool speech = false)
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
        std::vector<std::wstring> spoken;
        int32_t current = 0;
        for (const GeoPoint& fix : Positions(result)) {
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
            AdviceIteratorPtr advices =
                advisor->CreateAdvices(position, items[static_cast<size_t>(current)]->Clone(), false);
            if (!advices || !advices->IsValid())
                continue;
            const std::wstring text = speech ? advices->Get()->GetSpeechText() : advices->Get()->GetPlainText();
            if (!text.empty() && (spoken.empty() || spoken.back() != text))
                spoken.push_back(text);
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
        L"In 200 metres turn right",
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
