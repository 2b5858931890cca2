// The map screen's scripts: navi-script plays each on a copy of the demo root at 480x272 on the
// headless window, in a child process; the screenshots the scripts take show the town.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/navi-script/tests/screenshot_file.h"
#include "tools/navi-script/tests/script_run_fixture.h"

namespace {

namespace fs = std::filesystem;

struct Rgb {
    int r, g, b;
};

// The road colours of the town's day and night styles (tools/mplwriter), as RGB.
const Rgb kRoadColours[] = {{0xFF, 0x80, 0x00}, {0xFF, 0xD0, 0x00}, {0xFF, 0xC0, 0x40}, {0xFF, 0xFF, 0xFF},
                            {0xA0, 0x50, 0x00}, {0x90, 0x80, 0x00}, {0x80, 0x60, 0x20}, {0x70, 0x70, 0x70}};

// The frame is RGB565: a colour matches within what five and six bits keep.
bool IsRoad(const Rgb& c)
{
    return std::any_of(std::begin(kRoadColours), std::end(kRoadColours), [&](const Rgb& road) {
        return std::abs(c.r - road.r) <= 8 && std::abs(c.g - road.g) <= 4 && std::abs(c.b - road.b) <= 8;
    });
}

class MapScript : public scriptrun::ScriptRunOnDemoRoot {
protected:
    MapScript() { sound_ = "none"; }

    // Every screenshot of the run, in the order taken (the root holds pictures of its own).
    std::vector<fs::path> Shots() const
    {
        std::vector<fs::path> shots;
        if (!fs::is_directory(root() / "NaviShots"))
            return shots;
        for (const auto& entry : fs::directory_iterator(root() / "NaviShots"))
            if (entry.path().extension() == ".bmp")
                shots.push_back(entry.path());
        std::sort(shots.begin(), shots.end());
        return shots;
    }

    // The middle of the map, which no panel of the sources covers: the town is drawn there, in
    // more than one colour and with the roads of the day or night style; the controls lie where
    // the sources put them.
    static void ExpectTheTown(const fs::path& shot)
    {
        SCOPED_TRACE(shot.filename().string());
        SDL_Surface* loaded = SDL_LoadBMP(shot.c_str());
        ASSERT_NE(loaded, nullptr) << SDL_GetError();
        SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(rgb, nullptr) << SDL_GetError();
        EXPECT_EQ(rgb->w, 480);
        EXPECT_EQ(rgb->h, 272);
        std::set<uint32_t> colours;
        int roads = 0;
        for (int y = 60; y < 200 && y < rgb->h; ++y) {
            const auto* row =
                reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(rgb->pixels) + y * rgb->pitch);
            for (int x = 160; x < 360 && x < rgb->w; ++x) {
                const uint32_t p = row[x] & 0xFFFFFF;
                colours.insert(p);
                roads +=
                    IsRoad({static_cast<int>(p >> 16), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)});
            }
        }
        // The options button (22 or 41) and the toolbox button (155 or 156) lie at the bottom
        // corners: both show the same grey face, dimmed alike while a popup's fade is up.
        auto at = [&](int x, int y) {
            return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(rgb->pixels) + y * rgb->pitch)[x] &
                   0xFFFFFF;
        };
        const uint32_t options = at(10, 234), toolbox = at(410, 234);
        SDL_FreeSurface(rgb);
        EXPECT_GT(colours.size(), 2u);
        EXPECT_GT(roads, 20);
        EXPECT_EQ(options, toolbox);
        const int r = static_cast<int>(options >> 16), g = static_cast<int>((options >> 8) & 0xFF),
                  b = static_cast<int>(options & 0xFF);
        EXPECT_TRUE(std::abs(r - g) <= 8 && std::abs(g - b) <= 8 && r > 0x40) << std::hex << options;
    }

    // Plays the way to the map, then the script, to its end and checks its screenshots, as
    // many as it takes.
    void PlayShowingTheTown(const std::string& script, size_t shotCount)
    {
        ASSERT_EQ(PlayOnTheMap(script), 0) << ReportText();
        const std::vector<fs::path> shots = Shots();
        EXPECT_EQ(shots.size(), shotCount);
        for (const fs::path& shot : shots)
            ExpectTheTown(shot);
    }
};

// Each run first plays map_reach.fragment: the safety notice accepted, the demo town chosen in
// the address input and shown on the map, which opens as a plain map with its toolbox.
class ScriptMapEnter : public MapScript {};

// Mended: the tap at the map's centre moved the view by half the map, the town's centre to the
// top-left corner (the tap was measured from the screen's corner); the navigation mode kept
// that view until the car's first position came, which a busy machine delays.
TEST_F(ScriptMapEnter, APlainMapOpensTheToolboxInScrollingModeAndClosingItReturnsToNavigation)
{
    PlayShowingTheTown("map_enter.script", 4);
}

// The same without a position: the navigation mode shows the view the toolbox left.
TEST_F(ScriptMapEnter, WithoutAPositionTheNavigationModeKeepsTheViewTheToolboxLeft)
{
    DropGpsSimulation();
    PlayShowingTheTown("map_enter.script", 4);
}

class ScriptMapViews : public MapScript {};

TEST_F(ScriptMapViews, TheSingleClickPopupTogglesTwoAndThreeDimensionsAndDayAndNight)
{
    PlayShowingTheTown("map_views.script", 3);
}

class ScriptMapZoom : public MapScript {};

TEST_F(ScriptMapZoom, ZoomsInAndOutByTheButtonsAndTheHardwareKeys)
{
    PlayShowingTheTown("map_zoom.script", 3);
}

class ScriptMapVolume : public MapScript {};

TEST_F(ScriptMapVolume, TheVolumeBarOpensCountsDownAndClosesItself)
{
    PlayShowingTheTown("map_volume.script", 1);
}

// Mended: opened again after it had closed itself, the bar read "Closes in 0 s" until its
// countdown's first tick.
class ScriptMapVolumeReopen : public MapScript {};

TEST_F(ScriptMapVolumeReopen, TheCountdownStartsOverWhenTheBarOpensAgain)
{
    EXPECT_EQ(PlayOnTheMap("map_volume_reopen.script"), 0) << ReportText();
}

class ScriptVolumeLevel : public MapScript {};

// The segments lie in the bar's trough, between its louder and quieter buttons (at 480x272
// the trough's rectangle below), and each step of the volume lights or darkens one of them.
TEST_F(ScriptVolumeLevel, EachStepLightsOrDarkensOneSegmentInsideTheTrough)
{
    ASSERT_EQ(PlayOnTheMap("map_volume_level.script"), 0) << ReportText();
    const auto lit = [&](const char* frame) {
        return scriptrun::FrameColourCount(report() / (std::string(frame) + ".bmp"), 0x20A040, 376, 34, 404, 102);
    };
    const long open = lit("volume-open");
    const long quieter = lit("volume-quieter");
    const long louder = lit("volume-louder");
    EXPECT_GT(open, 0);
    EXPECT_LT(quieter, open);
    EXPECT_GT(quieter, 0);
    EXPECT_EQ(louder, open);
    // One segment is 16 by 7 pixels at this size.
    EXPECT_EQ(open - quieter, 16 * 7);
}

class ScriptLayoutMap : public MapScript {};

// At the desktop's size, where the status bar, the right column and the street box met.
TEST_F(ScriptLayoutMap, TheRouteModeTheGuidanceAndTheMapPopupKeepTheirLayout)
{
    EXPECT_EQ(Play("layout_map.script", {"--size", "800x480"}), 0) << ReportText();
}

class ScriptMapOptions : public MapScript {};

TEST_F(ScriptMapOptions, TheOptionsMenuOpensWithTheSimulationGreyedWithoutARoute)
{
    PlayShowingTheTown("map_options.script", 1);
}

class ScriptMapBlock : public MapScript {};

TEST_F(ScriptMapBlock, TheBlockButtonIsGreyedWithoutGuidance)
{
    PlayShowingTheTown("map_block.script", 1);
}

} // namespace
