// The tours: navi-script plays each on a copy of the demo root at both landscape sizes, and
// every compare-redraw of the script has judged its frame (kept in the report folder by name):
// a screen that keeps remains of the one before fails the run, and so does a frame that differs
// from its reference picture (references/<script>/<size>/<name>.png). A reference is replaced
// on purpose only: tools/navi-script/update-references.sh plays the tours with
// --update-references, and the pictures it writes are looked at before they are committed.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/navi-script/tests/screenshot_file.h"
#include "tools/navi-script/tests/script_run_fixture.h"

namespace {

namespace fs = std::filesystem;

class TourScript : public scriptrun::ScriptRunOnDemoRoot {
protected:
    TourScript() { sound_ = "none"; }

    void Tour(const std::string& script, const char* size)
    {
        const fs::path references =
            fs::path(NAV_SCRIPTS_DIR).parent_path() / "references" / fs::path(script).stem() / size;
        std::vector<std::string> extra = {
            "--size", size, "--references", references.string(), "--timings", (base_ / "timings.txt").string()};
        // The update script's switch, never set by the test command.
        if (const char* update = std::getenv("NAV_UPDATE_REFERENCES"); update && std::string(update) == "1")
            extra.push_back("--update-references");
        ASSERT_EQ(Play(script, extra), 0) << ReportText();
        // Each named frame was compared, none skipped by a run that ended early.
        std::istringstream lines(scriptrun::HostText(fs::path(NAV_SCRIPTS_DIR) / script));
        std::string line;
        int frames = 0;
        const std::string verb = "compare-redraw \"";
        while (std::getline(lines, line)) {
            if (line.rfind(verb, 0) != 0)
                continue;
            const std::string name = line.substr(verb.size(), line.find('"', verb.size()) - verb.size());
            EXPECT_TRUE(fs::exists(report() / (name + ".bmp"))) << name;
            ++frames;
        }
        EXPECT_GT(frames, 0);
    }
};

// While the simulation drives, the map moves along the matcher's sub-positions between two
// fixes: the map's frames over the seconds of the recording driven after the guidance's first
// sentence (wait-driven), read from the timing report. Once a fix, the map moved once a second.
class DriveTourScript : public TourScript {
protected:
    void DriveTour(const char* size)
    {
        ASSERT_NO_FATAL_FAILURE(Tour("tour_drive.script", size));
        std::istringstream lines(scriptrun::HostText(base_ / "timings.txt"));
        std::string line;
        bool driving = false, tilted = false;
        uint64_t lastFrames = 0, driven = 0, frames = 0;
        const std::string verb = "wait-driven ";
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            uint64_t ms = 0, number = 0, resident = 0, peak = 0, presented = 0, drawn = 0;
            if (!(fields >> ms >> number >> resident >> peak >> presented >> drawn))
                continue;
            std::string source;
            std::getline(fields >> std::ws, source);
            // The flat map's frames: the perspective view's wait is for its next fix.
            tilted = tilted || source.rfind("click OBJ_MAP_POPUP_3D", 0) == 0;
            if (driving && !tilted && source.rfind(verb, 0) == 0) {
                // The line begins between two fixes and ends at a fix: one second fewer lies
                // wholly inside it.
                driven += std::stoul(source.substr(verb.size())) - 1;
                frames += drawn - lastFrames;
            }
            driving = driving || source.rfind("wait-speech \"\"", 0) == 0;
            lastFrames = drawn;
        }
        ASSERT_GE(driven, 2u) << scriptrun::HostText(base_ / "timings.txt");
        // Nine a second; one without the sub-positions.
        EXPECT_GT(frames, 3 * driven) << frames << " frames over " << driven << " s driven";
        // The header's sign for the street driven wears its country's colours, a yellow board:
        // filled on the road's change alone, it stayed black in one drive of two, when the
        // position had no country yet.
        const int32_t width = std::string(size) == "800x480" ? 800 : 480;
        const int32_t height = width == 800 ? 480 : 272;
        EXPECT_GT(scriptrun::FrameColourCount(report() / "simulation.bmp", 0xF8CC00, 140 * width / 480,
                                              4 * height / 272, 340 * width / 480, 44 * height / 272),
                  1000);
        // In the perspective view the car's red arrow stands on the map clear of the street box
        // (from 222 of 272 down): it stood under the box, only its tip showing just above it.
        const int32_t box = 222 * height / 272;
        const fs::path perspective = report() / "guidance-3d.bmp";
        EXPECT_GT(scriptrun::FrameColourCount(perspective, 0xE01010, 0, 0, width, box), 15 * width / 480);
        EXPECT_EQ(scriptrun::FrameColourCount(perspective, 0xE01010, 0, box - 12 * height / 272, width, box), 0);
    }
};

// A PIN set through the settings' popup, then asked for at the next start.
class PinTourScript : public TourScript {
protected:
    void PinTour(const char* size)
    {
        ASSERT_NO_FATAL_FAILURE(Tour("tour_pin_set.script", size));
        fs::remove_all(report());
        Tour("tour_pin_unlock.script", size);
    }
};

// The stored destinations, then the stored routes on a fresh copy of the demo root: each
// input opens on no town yet.
class ListsTourScript : public TourScript {
protected:
    void ListsTour(const char* size)
    {
        ASSERT_NO_FATAL_FAILURE(Tour("tour_lists.script", size));
        fs::remove_all(report());
#ifdef NAV_DEMO_ROOT
        fs::remove_all(root());
        fs::copy(NAV_DEMO_ROOT, root(), fs::copy_options::recursive);
#endif
        Tour("tour_routes.script", size);
    }
};

class ScriptTourDestination : public TourScript {};
class ScriptTourDestinationWide : public TourScript {};
class ScriptTourSettings : public TourScript {};
class ScriptTourSettingsWide : public TourScript {};
class ScriptTourMap : public TourScript {};
class ScriptTourMapWide : public TourScript {};
class ScriptTourDrive : public DriveTourScript {};
class ScriptTourDriveWide : public DriveTourScript {};
class ScriptTourLists : public ListsTourScript {};
class ScriptTourListsWide : public ListsTourScript {};
class ScriptTourPin : public PinTourScript {};
class ScriptTourPinWide : public PinTourScript {};
class ScriptTourStops : public TourScript {};
class ScriptTourStopsWide : public TourScript {};

TEST_F(ScriptTourDestination, EveryDialogAndPopupIsDrawnWhole)
{
    Tour("tour_destination.script", "480x272");
}
TEST_F(ScriptTourDestinationWide, EveryDialogAndPopupIsDrawnWhole)
{
    Tour("tour_destination.script", "800x480");
}
TEST_F(ScriptTourSettings, EveryPageAndPopupIsDrawnWhole)
{
    Tour("tour_settings.script", "480x272");
}
TEST_F(ScriptTourSettingsWide, EveryPageAndPopupIsDrawnWhole)
{
    Tour("tour_settings.script", "800x480");
}
TEST_F(ScriptTourMap, EveryMapStateIsDrawnWhole)
{
    Tour("tour_map.script", "480x272");
}
TEST_F(ScriptTourMapWide, EveryMapStateIsDrawnWhole)
{
    Tour("tour_map.script", "800x480");
}
TEST_F(ScriptTourDrive, GuidanceAndItsDialogsAreDrawnWhole)
{
    DriveTour("480x272");
}
TEST_F(ScriptTourDriveWide, GuidanceAndItsDialogsAreDrawnWhole)
{
    DriveTour("800x480");
}
TEST_F(ScriptTourLists, TheStoredDestinationsAndRoutesAreDrawnWhole)
{
    ListsTour("480x272");
}
TEST_F(ScriptTourListsWide, TheStoredDestinationsAndRoutesAreDrawnWhole)
{
    ListsTour("800x480");
}
TEST_F(ScriptTourPin, ThePinPopupsAndTheirKeypadAreDrawnWhole)
{
    PinTour("480x272");
}
TEST_F(ScriptTourPinWide, ThePinPopupsAndTheirKeypadAreDrawnWhole)
{
    PinTour("800x480");
}
TEST_F(ScriptTourStops, APlanOfTwoStopsAndItsLegLabelsAreDrawnWhole)
{
    Tour("tour_stops.script", "480x272");
}
TEST_F(ScriptTourStopsWide, APlanOfTwoStopsAndItsLegLabelsAreDrawnWhole)
{
    Tour("tour_stops.script", "800x480");
}

} // namespace
