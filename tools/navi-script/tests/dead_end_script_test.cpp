// Screens that must stay usable after a command that could leave input blocked, driven by
// navi-script on a copy of the demo root at 480x272 on the headless window: each run waits
// for the screen a user reaches and then uses it.
#include <gtest/gtest.h>

#include "tools/navi-script/tests/screenshot_file.h"
#include "tools/navi-script/tests/script_run_fixture.h"

namespace {

class DeadEndScript : public scriptrun::ScriptRunOnDemoRoot {
protected:
    DeadEndScript() { sound_ = "none"; }
};

class ScriptFastAccessChoice : public DeadEndScript {};

TEST_F(ScriptFastAccessChoice, ThePlaceChosenIsRoutedToOnAMapThatTakesInput)
{
    EXPECT_EQ(Play("fast_access_choice.script"), 0) << ReportText();
}

// Mended: the block distances' buttons, Cancel among them, closed their popup without the fade
// the map popup had left, so the map stayed dimmed and took no input; the button that opens
// them was labelled "More".
class ScriptMapBlockCancel : public DeadEndScript {};

TEST_F(ScriptMapBlockCancel, CancelOnTheBlockDistancesGivesTheMapBackAtBothSizes)
{
    for (const char* size : {"800x480", "480x272"}) {
        EXPECT_EQ(Play("map_block_cancel.script", {"--size", size}), 0) << size << "\n" << ReportText();
        scriptrun::fs::remove_all(report());
    }
}

// Mended: after Save as favourite -> Store the address input's options stayed out, dimmed under
// a bright keyboard, and Show on map took no tap until Close. The options close before the
// popup opens; after Store they open again and lead to the map.
class ScriptAddressFavouriteStore : public DeadEndScript {};

TEST_F(ScriptAddressFavouriteStore, TheDialogComesBackAsItWasAndItsOptionsWorkAtBothSizes)
{
    for (const char* size : {"800x480", "480x272"}) {
        EXPECT_EQ(Play("address_favourite_store.script", {"--size", size}), 0) << size << "\n" << ReportText();
        scriptrun::fs::remove_all(report());
    }
}

// Mended: the same dead end in Nearby. Its options close first too, and the popup's closing gives
// the focus back to Options: on the root's first object, the category list, it started the
// search over and dropped the chosen place.
class ScriptNearbyFavouriteStore : public DeadEndScript {};

TEST_F(ScriptNearbyFavouriteStore, ThePlaceStaysChosenAndItsOptionsWorkAtBothSizes)
{
    for (const char* size : {"800x480", "480x272"}) {
        EXPECT_EQ(Play("nearby_favourite_store.script", {"--size", size}), 0) << size << "\n" << ReportText();
        scriptrun::fs::remove_all(report());
    }
}

class ScriptTmcOnTheMap : public DeadEndScript {};

TEST_F(ScriptTmcOnTheMap, TheMapTakesInputAndBackReturnsToTheMessages)
{
    EXPECT_EQ(Play("tmc_on_the_map.script"), 0) << ReportText();
}

class ScriptNearbyInfo : public DeadEndScript {};

TEST_F(ScriptNearbyInfo, OpensTheInfoPopupOfTheChosenPlace)
{
    EXPECT_EQ(Play("nearby_info.script"), 0) << ReportText();
}

// The header names the places of the list (the Info button took the focus, the list dropped
// its search and the popup showed the category chosen before), the popup keeps its layout and
// draws whole, and Select takes the place shown (it took the category list's first entry).
class ScriptPoiInfoPage : public DeadEndScript {};

TEST_F(ScriptPoiInfoPage, NamesTheListsPlacesAndSelectsThePlaceShownAtBothSizes)
{
    for (const char* size : {"800x480", "480x272"})
        EXPECT_EQ(Play("poi_info_page.script", {"--size", size}), 0) << size << "\n" << ReportText();
}

class ScriptEveryButton : public DeadEndScript {};

TEST_F(ScriptEveryButton, EachScreenOfTheDestinationSelectionAndTheMapMenusIsLeftUsable)
{
    EXPECT_EQ(Play("every_button.script"), 0) << ReportText();
}

class ScriptAddressLastTown : public DeadEndScript {};

// The smoke run chooses a destination in the demo town and ends the program, which keeps it.
TEST_F(ScriptAddressLastTown, TheStoredTownListsItsStreetsAtTheNextStart)
{
    ASSERT_EQ(Play("smoke.script"), 0) << ReportText();
    EXPECT_EQ(Play("address_last_town.script"), 0) << ReportText();
}

class ScriptSafetyNoticeCancel : public DeadEndScript {};

// Status 3 is a program that ended before its script; a time-out or an error report would
// have left the report.
TEST_F(ScriptSafetyNoticeCancel, EndsTheProgramThroughItsShutdown)
{
    EXPECT_EQ(Play("safety_notice_cancel.script"), 3);
    EXPECT_FALSE(scriptrun::fs::exists(report() / "report.txt")) << ReportText();
}

class ScriptExitButtonGreyed : public DeadEndScript {};

// The exit button, greyed out and passive, looks it: its cross is the greyed grey (at 480x272
// the button lies in this rectangle).
TEST_F(ScriptExitButtonGreyed, TheCrossThatTakesNoClickLooksGreyedOut)
{
    ASSERT_EQ(Play("exit_button_greyed.script"), 0) << ReportText();
    const scriptrun::fs::path frame = report() / "destination-selection.bmp";
    EXPECT_EQ(scriptrun::FrameColourCount(frame, 0x909090, 365, 155, 405, 195), 0);
    EXPECT_GT(scriptrun::FrameColourCount(frame, 0xC8C8C8, 365, 155, 405, 195), 10);
}

class ScriptEscapeQuits : public DeadEndScript {};

// Escape with the focus on the on-screen keyboard of a text field quits as it does elsewhere.
TEST_F(ScriptEscapeQuits, InATextFieldEndsTheProgramThroughItsShutdown)
{
    EXPECT_EQ(Play("escape_quits.script"), 3);
    EXPECT_FALSE(scriptrun::fs::exists(report() / "report.txt")) << ReportText();
}

} // namespace
