// The dialog contract: every dialog of the pack, loaded with the program's own factories and
// builders at every block, keeps the rows of data/ui/contract.csv and the rules of the
// dialogs; sources broken on purpose fail with the file, the object and the rule.
#include <algorithm>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "app/builders.h"
#include "app/commands/animate_popup_commands.h"
#include "app/commands/country_list_commands.h"
#include "app/commands/destroy_popup_cmd.h"
#include "app/commands/gps_popup_commands.h"
#include "app/commands/info_popup_commands.h"
#include "app/commands/enlarge_menu_commands.h"
#include "app/commands/load_popup_cmd.h"
#include "app/commands/map_click_commands.h"
#include "app/commands/map_options_commands.h"
#include "app/commands/map_popup_handler.h"
#include "app/commands/program_commands.h"
#include "app/commands/requester.h"
#include "app/commands/resolution_command.h"
#include "app/commands/roll_menu_commands.h"
#include "app/commands/route_manager_cmd.h"
#include "app/commands/route_planning_entry_commands.h"
#include "app/commands/save_target_popup_command.h"
#include "app/commands/search_dialog_commands.h"
#include "app/commands/setting_requesters.h"
#include "app/commands/settings_commands.h"
#include "app/commands/settings_popup_handlers.h"
#include "app/commands/store_route_popups.h"
#include "app/commands/switch_dialog_command.h"
#include "app/config_reader.h"
#include "app/controls/animated_popup.h"
#include "app/controls/countdown.h"
#include "app/controls/db_text_field.h"
#include "app/controls/generic_button.h"
#include "app/controls/page_view.h"
#include "app/controls/scroll_bar.h"
#include "app/controls/keyboard.h"
#include "app/controls/keyboard_roll_menu.h"
#include "app/controls/settings_control.h"
#include "app/controls/text_field.h"
#include "app/general_helper.h"
#include "app/mapscreen/map.h"
#include "app/mapscreen/schematic.h"
#include "app/dialog_table.h"
#include "app/general_helper.h"
#include "app/my_factory.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_image.h"
#include "extcomp/gui/core/gui_input_field.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_resource_manager.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_text_field.h"
#include "extcomp/gui/core/tests/support/gui_test_tree.h"
#include "tools/uires/tests/dialog_contract.h"
#include "tools/uires/tests/ui_block_fixture.h"

namespace {

std::string ContractText()
{
    std::ifstream in(std::string(NAV_UI_DATA_DIR) + "/contract.csv");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class DialogContract : public UiBlockFixture {
protected:
    void SetUp() override
    {
        UiBlockFixture::SetUp();
        std::string why;
        ASSERT_TRUE(contract::ParseRows(ContractText(), rows, why)) << why;
        contract::InstallCommandBuilders();
    }

    std::vector<contract::Violation> Check() { return contract::CheckPack(tables, rows); }

    static std::string Texts(const std::vector<contract::Violation>& violations)
    {
        std::string all;
        for (const contract::Violation& v : violations)
            all += v.Text() + "\n";
        return all;
    }

    std::vector<contract::Row> rows;
};

TEST_F(DialogContract, EveryDialogOfThePackKeepsTheContractAtEveryBlock)
{
    for (const uires::Block& block : tables.blocks) {
        SCOPED_TRACE(block.resolution);
        ASSERT_NO_FATAL_FAILURE(EnterBlock(block));
        const std::vector<contract::Violation> violations = Check();
        EXPECT_TRUE(violations.empty()) << Texts(violations);
    }
}

// Every number of the dialog table has its source, and every source without a number is a
// template that compiles beside the dialogs.
TEST_F(DialogContract, EveryDialogOfTheTableHasASourceAndEverySourceANumber)
{
    auto stem = [](const std::string& file) { return file.substr(0, file.find('.')); };
    std::set<std::string> sourceStems;
    for (const auto& [file, text] : sources)
        sourceStems.insert(stem(file));
    std::string missing;
    for (const uires::Dialog& d : tables.dialogs)
        if (!sourceStems.count(stem(d.file)))
            missing += " " + std::to_string(d.number) + " (" + d.file + ")";
    EXPECT_TRUE(missing.empty()) << "dialogs without a source:" << missing;
    for (const std::string& s : sourceStems) {
        const bool numbered = std::any_of(tables.dialogs.begin(), tables.dialogs.end(),
                                          [&](const uires::Dialog& d) { return stem(d.file) == s; });
        const bool templ = std::any_of(members.begin(), members.end(), [&](const guipack::Member& m) {
            return m.name == uires::kDialogFolder + s + uiart::kTemplateExtension;
        });
        EXPECT_TRUE(numbered || templ) << s << ": a source without a number that is no template";
    }
}

// Each case changes one source of the repository's own.
struct Broken {
    const char* what;
    const char* source;
    std::string from, to;
    const char* file;
    int32_t object;
    const char* rule;
    contract::Row extraRow = {}; // appended to the contract's rows when it names a dialog
};

const char* const kTextInStartDialog =
    "<Dialog><CGUITextField ClassVersion='1' BackgroundImageID='0' ObjectVersion='1' X='0' Y='0' Width='80' "
    "Height='20' "
    "ID='@OBJ_START_ANIMATION_ROOT' Focusable='false' Invisible='false' GrayedOut='false' Passive='false' "
    "HasNeighbours='false'><CGUIText TextVersion='1' Template='NO_TEMPLATE' NormalColor='0' FocusedColor='0' "
    "GrayedColor='0' PressedColor='0' Font='0' FontSize='12' FontParameter='0' SingleLine='true' VerticalAlignment='0' "
    "HorizontalAlignment='0' OffsetX='0' OffsetY='0' TextWidth='80' TextHeight='20' TextID='@TXT_OK'/>"
    "</CGUITextField></Dialog>";

// An empty "from" replaces the whole source.
const Broken kBroken[] = {
    {"a missing fade rectangle", "TargetSelection.xml",
     "<CNavFadeRectangle ClassVersion=\"1\" MaxAlpha=\"160\" FadeDuration=\"200\"", "<CGUIObject",
     "dialogs/TargetSelection.dlg", 14, "a full dialog has no fade rectangle 2 (CNavFadeRectangle) as a direct child"},
    {"a duplicated id", "ListBox.xml", " ID=\"0\"", " ID=\"@OBJ_NEARBY_BUTTON\"", "dialogs/ListBox.dlg", 33,
     "the id is used again in what loads with it (first in dialogs/TargetSelection.dlg)"},
    {"a text in dialog 73", "StartAnimation.xml", "", kTextInStartDialog, "start/StartAnimation.dlg", 378,
     "a start dialog loads before the language file and holds no text"},
    {"an image id of 900", "MessageBox.xml", "ImageID=\"@IMG_MESSAGE_INFO\"", "ImageID=\"900\"",
     "dialogs/MessageBox.dlg", 0, "image id 900 is not below 880"},
    {"entries on top of each other", "TargetSelection.xml",
     "X=\"118\" Y=\"0\" Width=\"114\" Height=\"54\" ID=\"@OBJ_STREET_FIRST_BUTTON\"",
     "X=\"0\" Y=\"0\" Width=\"114\" Height=\"54\" ID=\"@OBJ_STREET_FIRST_BUTTON\"", "dialogs/TargetSelection.dlg", 382,
     "an entry of a stacking container lies on top of another"},
    // An id the code looks up below its parent only may recur elsewhere, never below it.
    {"an id twice below its parent", "TargetSelection.xml", "ID=\"@OBJ_FAST_ACCESS_BUTTON_2\"",
     "ID=\"@OBJ_FAST_ACCESS_BUTTON_1\"", "dialogs/TargetSelection.dlg", 29,
     "contract.csv:0: the id is not unique below 23",
     contract::Row{0, 9, 29, "CNavGenericButton", "23", -1, "parent", "filler"}},
};

class BrokenSource : public DialogContract, public testing::WithParamInterface<Broken> {
protected:
    void ChangeSources(uiart::Sources& s) override
    {
        std::string& text = s.at(GetParam().source);
        if (GetParam().from.empty()) {
            text = GetParam().to;
            return;
        }
        const size_t at = text.find(GetParam().from);
        ASSERT_NE(at, std::string::npos) << GetParam().from;
        text.replace(at, GetParam().from.size(), GetParam().to);
    }
};

TEST_P(BrokenSource, FailsNamingTheFileTheObjectAndTheRule)
{
    ASSERT_NO_FATAL_FAILURE(EnterBlock(tables.blocks.front()));
    if (GetParam().extraRow.dialog != 0)
        rows.push_back(GetParam().extraRow);
    // The broken file alone fails, and among its violations is the rule it breaks (a row of
    // the contract may fail with it).
    const std::vector<contract::Violation> violations = Check();
    ASSERT_FALSE(violations.empty());
    for (const contract::Violation& v : violations)
        EXPECT_EQ(v.file, GetParam().file) << Texts(violations);
    const auto found = std::find_if(violations.begin(), violations.end(), [](const contract::Violation& v) {
        return v.object == GetParam().object && v.rule == GetParam().rule;
    });
    EXPECT_NE(found, violations.end()) << Texts(violations);
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenSource, testing::ValuesIn(kBroken),
                         [](const testing::TestParamInfo<Broken>& info) {
                             std::string name;
                             for (const char* c = info.param.what; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

// What each button of the destination selection dialog streams: a switch's target and
// trigger (the trigger is the button's id, which the history reads), or the roll menu it
// opens or closes.
TEST_F(DialogContract, TheDestinationSelectionButtonsStreamTheCommandsTheirIdsCallFor)
{
    ASSERT_NO_FATAL_FAILURE(EnterBlock(tables.blocks.front()));
    std::unique_ptr<CGUIObject> dialog(
        CGUIFactory::GetInstance()->LoadDialogFromFile(CTextString("dialogs/TargetSelection.dlg")));
    ASSERT_NE(dialog, nullptr);
    struct Switch {
        int32_t button, target, trigger;
    };
    // The town-first entry of the address menu is 381: the address input's switch gives the
    // town list its search only for the triggers it knows, 381 among them.
    const Switch switches[] = {{26, 7, 26}, {33, 4, 33},  {38, 0, 38}, {39, 5, 39},   {20, 3, 20},
                               {10, 6, 10}, {11, 12, 11}, {6, 13, 6},  {381, 7, 381}, {382, 8, 382}};
    for (const Switch& s : switches) {
        SCOPED_TRACE(s.button);
        auto* button = dynamic_cast<CGUIButton*>(dialog->GetObjectByID(s.button));
        ASSERT_NE(button, nullptr);
        auto* command = dynamic_cast<CNavSwitchDialogCommand*>(button->GetCommand());
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->GetSourceDialog(), 9);
        EXPECT_EQ(command->GetTargetDialog(), s.target);
        EXPECT_EQ(command->GetTriggerId(), s.trigger);
        EXPECT_TRUE(command->GetCheck()); // through the history
        EXPECT_EQ(command->GetFollowUp(), nullptr);
    }
    struct Roll {
        int32_t button;
        bool open;
        int32_t menu, newButton, oldButton;
    };
    const Roll rolls[] = {{17, true, 23, 16, 17}, {16, false, 23, 17, 16}, {18, false, 383, 17, 18}};
    for (const Roll& r : rolls) {
        SCOPED_TRACE(r.button);
        auto* button = dynamic_cast<CGUIButton*>(dialog->GetObjectByID(r.button));
        ASSERT_NE(button, nullptr);
        if (r.open) {
            auto* open = dynamic_cast<CNavOpenRollMenuCommand*>(button->GetCommand());
            ASSERT_NE(open, nullptr);
            EXPECT_EQ(open->GetMenuId(), r.menu);
            EXPECT_EQ(open->GetNewButtonId(), r.newButton);
            EXPECT_EQ(open->GetOldButtonId(), r.oldButton);
            EXPECT_EQ(open->GetFadeRectangleId(), ui::ObjectId{});
        } else {
            auto* close = dynamic_cast<CNavCloseRollMenuCommand*>(button->GetCommand());
            ASSERT_NE(close, nullptr);
            EXPECT_EQ(close->GetMenuId(), r.menu);
            EXPECT_EQ(close->GetNewButtonId(), r.newButton);
            EXPECT_EQ(close->GetOldButtonId(), r.oldButton);
        }
    }
    // The buttons the fillers set up carry nothing of their own but the exit's look.
    for (int32_t id : {25, 29, 30, 31}) {
        auto* button = dynamic_cast<CNavGenericButton*>(dialog->GetObjectByID(id));
        ASSERT_NE(button, nullptr) << id;
        EXPECT_EQ(button->GetCommand(), nullptr) << id;
    }
    EXPECT_TRUE(dialog->GetObjectByID(25)->IsGrayedOut());
}

// The route planning's sources of a new start (menu 109) and of a new destination (menu 113):
// each switch names its button as the trigger, which the history reads to insert the chosen
// place as the start or append it as a destination; each menu's close hands the input back to
// the enlarge menu and the number button it rolled out of. Store opens popup 31 with the
// keyboard and the handler's set-up.
TEST_F(DialogContract, TheRoutePlanningSourcesSwitchWithTheirOwnIdsAsTriggers)
{
    ASSERT_NO_FATAL_FAILURE(EnterBlock(tables.blocks.front()));
    std::unique_ptr<CGUIObject> dialog(
        CGUIFactory::GetInstance()->LoadDialogFromFile(CTextString("dialogs/RoutePlanning.dlg")));
    ASSERT_NE(dialog, nullptr);
    struct Source {
        int32_t start, destination, target;
    };
    // The destination dialogs wire their start buttons by these triggers: 88/94 are the POI in
    // a city's, 89/95 the POI in a country's; of the address input's, only 112/116 wire the
    // town list of the town-first form, so 97/101 and 111/115 open the street-first form.
    const Source sources[] = {{87, 93, 4},  {88, 94, 1},  {89, 95, 2},   {96, 100, 0},
                              {97, 101, 8}, {98, 102, 5}, {111, 115, 8}, {112, 116, 7}};
    for (const Source& s : sources) {
        for (const auto& [button, menu] : {std::pair{s.start, 109}, std::pair{s.destination, 113}}) {
            SCOPED_TRACE(button);
            CGUIObject* object =
                dialog->GetObjectByID(menu) ? dialog->GetObjectByID(menu)->GetObjectByID(button) : nullptr;
            auto* b = dynamic_cast<CGUIButton*>(object);
            ASSERT_NE(b, nullptr);
            auto* command = dynamic_cast<CNavSwitchDialogCommand*>(b->GetCommand());
            ASSERT_NE(command, nullptr);
            EXPECT_EQ(command->GetSourceDialog(), 6);
            EXPECT_EQ(command->GetTargetDialog(), s.target);
            EXPECT_EQ(command->GetTriggerId(), button);
            EXPECT_TRUE(command->GetCheck());
        }
    }
    struct Close {
        int32_t button, menu, opener, visualParent, numberButton;
    };
    for (const Close& c : {Close{110, 109, 77, 61, 81}, Close{114, 113, 76, 68, 83}}) {
        SCOPED_TRACE(c.button);
        auto* b = dynamic_cast<CGUIButton*>(dialog->GetObjectByID(c.button));
        ASSERT_NE(b, nullptr);
        auto* close = dynamic_cast<CNavCloseRoutePlanningSubMenuCommand*>(b->GetCommand());
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->GetMenuId(), c.menu);
        EXPECT_EQ(close->GetNewButtonId(), c.opener);
        EXPECT_EQ(close->GetOldButtonId(), c.button);
        EXPECT_EQ(close->GetVisualParentId(), c.visualParent);
        EXPECT_EQ(close->GetCloseButtonId(), c.numberButton);
        EXPECT_NE(dialog->GetObjectByID(c.visualParent)->GetObjectByID(c.opener), nullptr);
    }
    auto* store = dynamic_cast<CGUIButton*>(dialog->GetObjectByID(105));
    ASSERT_NE(store, nullptr);
    // The options (42) close first, so that they open again with Load route offered.
    auto* closeOptions = dynamic_cast<CNavCloseRollMenuCommand*>(store->GetCommand());
    ASSERT_NE(closeOptions, nullptr);
    EXPECT_EQ(closeOptions->GetMenuId(), 42);
    auto* load = dynamic_cast<CNavLoadPopupCmd*>(closeOptions->GetFollowUpCommand());
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->GetDialogNumber(), 31);
    EXPECT_TRUE(load->GetLoadKeyboard());
    auto* setUp = dynamic_cast<CNavHandleStoreRoutePopupCmd*>(load->GetFollowUpCommand());
    ASSERT_NE(setUp, nullptr);
    EXPECT_EQ(setUp->GetButton(), 0);
    EXPECT_EQ(setUp->GetMode(), 0);
    EXPECT_TRUE(setUp->GetDestroyKeyboard());
    // The start menu's "My position" (78, greyed without a known position) is the route
    // manager's current position as start (2), its home button (79) home as start (0); each
    // closes the start menu (61) first, back to the plan's start entry (70), as its number
    // button (81) does.
    for (const auto& [button, value] : {std::pair{78, 2}, std::pair{79, 0}}) {
        SCOPED_TRACE(button);
        auto* b = dynamic_cast<CGUIButton*>(dialog->GetObjectByID(61) ? dialog->GetObjectByID(61)->GetObjectByID(button)
                                                                      : nullptr);
        ASSERT_NE(b, nullptr);
        auto* close = dynamic_cast<CNavCloseEnlargeMenuCommand*>(b->GetCommand());
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->GetMenuId(), 61);
        EXPECT_EQ(close->GetOldButtonId(), 81);
        EXPECT_EQ(close->GetNewButtonId(), 70);
        auto* manager = dynamic_cast<CNavHandleRouteManagerCmd*>(close->GetFollowUpCommand());
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(manager->GetButtonValue(), value);
    }
    // Calculate (108) is the switch to the map, whose history entry takes the plan into route
    // mode for that trigger.
    auto* calculate = dynamic_cast<CGUIButton*>(dialog->GetObjectByID(108));
    ASSERT_NE(calculate, nullptr);
    auto* toMap = dynamic_cast<CNavSwitchDialogCommand*>(calculate->GetCommand());
    ASSERT_NE(toMap, nullptr);
    EXPECT_EQ(toMap->GetSourceDialog(), 6);
    EXPECT_EQ(toMap->GetTargetDialog(), 3);
    EXPECT_EQ(toMap->GetTriggerId(), 108);
}

// The message popup's buttons lie above the popup in the file: the detail filler negates
// their y once on each freshly loaded popup, which puts them inside it.
TEST_F(DialogContract, TheTmcMessagePopupButtonsAreAuthoredAtMinusTheirPlace)
{
    ASSERT_NO_FATAL_FAILURE(EnterBlock(tables.blocks.front()));
    std::unique_ptr<CGUIObject> popup(
        CGUIFactory::GetInstance()->LoadDialogFromFile(CTextString("dialogs/TmcMessagePopup.dlg")));
    ASSERT_NE(popup, nullptr);
    auto* animated = dynamic_cast<CNavAnimatedPopup*>(popup.get());
    ASSERT_NE(animated, nullptr);
    for (int32_t id : {468, 469, 470, 472}) {
        CGUIObject* button = popup->GetObjectByID(id);
        ASSERT_NE(button, nullptr) << id;
        EXPECT_EQ(button->GetParent(), popup.get()) << id;
        EXPECT_LT(button->GetY(), 0) << id;
        EXPECT_LE(-button->GetY() + button->GetHeight(), animated->GetFinalHeight()) << id;
    }
}

// What the map screen's buttons stream: the map control or popup action their role calls for,
// behind the closing of their popup where they sit in one; the tap on the map opens the
// single-click popup, and the popups the route mode waits for are not part of the idle map.
TEST_F(DialogContract, TheMapScreenButtonsStreamTheValuesTheirRolesCallFor)
{
    ASSERT_NO_FATAL_FAILURE(EnterBlock(tables.blocks.front()));
    std::unique_ptr<CGUIObject> dialog(CGUIFactory::GetInstance()->LoadDialogFromFile(CTextString("dialogs/Map.dlg")));
    ASSERT_NE(dialog, nullptr);
    auto commandOf = [&](int32_t id) -> CGUICommand* {
        auto* button = dynamic_cast<CGUIButton*>(dialog->GetObjectByID(id));
        return button ? button->GetCommand() : nullptr;
    };
    // The command behind the closing of its popup, or the button's own.
    auto afterClose = [&](int32_t id, int32_t popup) -> CGUICommand* {
        auto* close = dynamic_cast<CNavCloseAnimatePopupCommand*>(commandOf(id));
        if (!close || close->GetPopupId() != popup)
            return nullptr;
        return close->GetFollowUp();
    };

    auto* map = dynamic_cast<CNavMap*>(dialog->GetObjectByID(160));
    ASSERT_NE(map, nullptr);
    auto* open = dynamic_cast<CNavOpenAnimatePopupCommand*>(map->GetClickCommand());
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->GetPopupId(), 161);
    EXPECT_EQ(open->GetFadeRectangleId(), ui::OBJ_FADE_RECTANGLE);
    EXPECT_TRUE(open->IsModal());
    auto* additional = dynamic_cast<CNavOpenMapPopupAdditionalCommand*>(open->GetFollowUp());
    ASSERT_NE(additional, nullptr);
    EXPECT_EQ(additional->GetButton(), 0);

    struct Value {
        int32_t button, value;
    };
    for (const Value& v :
         {Value{155, 10}, Value{156, 11}, Value{193, 3}, Value{192, 9}, Value{211, 9}, Value{513, 8}}) {
        auto* command = dynamic_cast<CNavClickedMapCtrlCommand*>(commandOf(v.button));
        ASSERT_NE(command, nullptr) << v.button;
        EXPECT_EQ(command->GetControl(), v.value) << v.button;
    }
    // The single-click popup's buttons and the block distances close their popup first.
    struct Closing {
        int32_t button, popup, value;
    };
    const Closing closing[] = {{186, 161, 0}, {187, 161, 1}, {191, 161, 12}, {206, 161, 4}, {198, 183, 5},
                               {199, 183, 6}, {200, 183, 7}, {201, 183, 8},  {202, 183, 9}, {203, 183, 10}};
    for (const Closing& c : closing) {
        auto* command = dynamic_cast<CNavCloseMapPopupAdditionalCommand*>(afterClose(c.button, c.popup));
        ASSERT_NE(command, nullptr) << c.button;
        EXPECT_EQ(command->GetButton(), c.value) << c.button;
    }
    auto* stopover = dynamic_cast<CNavOpenMapPopupAdditionalCommand*>(commandOf(188));
    ASSERT_NE(stopover, nullptr);
    EXPECT_EQ(stopover->GetButton(), 8);
    // The block button, until its filler sets it, opens the block popup after closing this one.
    auto* block = dynamic_cast<CNavOpenAnimatePopupCommand*>(afterClose(190, 161));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetPopupId(), 183);
    auto* blockFill = dynamic_cast<CNavOpenMapPopupAdditionalCommand*>(block->GetFollowUp());
    ASSERT_NE(blockFill, nullptr);
    EXPECT_EQ(blockFill->GetButton(), 1);

    // The options entries of every mode's menu, found below their menu. The route mode's
    // simulation changes the map's mode under its menu, so it rolls the menu in first (the
    // map's open and close buttons back in their places) and runs the entry after that.
    struct Option {
        int32_t menu, entry, button;
        bool closesMenu;
    };
    const Option options[] = {{215, 5, 9, false},   {215, 6, 2, false},   {215, 7, 1, false},   {215, 220, 3, false},
                              {215, 11, 4, false},  {215, 219, 8, false}, {216, 220, 3, false}, {217, 218, 3, true},
                              {217, 219, 8, false}, {217, 9, 0, false},   {238, 238, 7, false}};
    for (const Option& o : options) {
        CGUIObject* menu = dialog->GetObjectByID(o.menu);
        ASSERT_NE(menu, nullptr) << o.menu;
        auto* entry = dynamic_cast<CGUIButton*>(o.menu == o.entry ? menu : menu->GetObjectByID(o.entry));
        ASSERT_NE(entry, nullptr) << o.menu << " " << o.entry;
        CGUICommand* run = entry->GetCommand();
        if (o.closesMenu) {
            auto* close = dynamic_cast<CNavCloseRollMenuCommand*>(run);
            ASSERT_NE(close, nullptr) << o.menu << " " << o.entry;
            EXPECT_EQ(close->GetMenuId(), o.menu);
            EXPECT_EQ(close->GetOldButtonId(), 41);
            EXPECT_EQ(close->GetNewButtonId(), 22);
            EXPECT_EQ(close->GetFadeRectangleId(), ui::OBJ_FADE_RECTANGLE);
            run = close->GetFollowUpCommand();
        }
        auto* command = dynamic_cast<CNavHandleMapOptionsCmd*>(run);
        ASSERT_NE(command, nullptr) << o.menu << " " << o.entry;
        EXPECT_EQ(command->GetButton(), o.button) << o.menu << " " << o.entry;
    }
    auto* countdownEnd = dynamic_cast<CNavAdjustVolumeBarCmd*>(
        dynamic_cast<CNavCountdown*>(dialog->GetObjectByID(305))->GetEndCommand());
    ASSERT_NE(countdownEnd, nullptr);
    EXPECT_EQ(countdownEnd->GetAction(), 4);

    for (int32_t id : {365, 319, 436})
        EXPECT_EQ(dialog->GetObjectByID(id), nullptr) << id;
    // Idle, the map shows its navigation panel only; every popup and menu waits hidden.
    for (int32_t id : {184, 208, 161, 183, 185, 197, 212, 297, 157, 163, 215, 216, 217, 318})
        EXPECT_TRUE(dialog->GetObjectByID(id)->IsInvisible()) << id;
    EXPECT_FALSE(dialog->GetObjectByID(164)->IsInvisible());
}

// The popups that bring the on-screen keyboard lie in front of it: each ends above the
// keyboard's top at every block, or its keys are hidden behind the popup and take no click.
// The logbook popups reached down over the keyboard.
TEST_F(DialogContract, ThePopupsOpenedWithTheKeyboardLeaveItsKeysInView)
{
    const char* const kFiles[] = {"dialogs/LogbookStartPopup.dlg", "dialogs/LogbookUpdatePopup.dlg",
                                  "dialogs/SaveTargetPopup.dlg", "dialogs/StoreRoutePopup.dlg"};
    for (const uires::Block& block : tables.blocks) {
        ASSERT_NO_FATAL_FAILURE(EnterBlock(block));
        std::unique_ptr<CGUIObject> keyboard(
            CGUIFactory::GetInstance()->LoadDialogFromFile(CTextString("dialogs/Keyboard.dlg")));
        ASSERT_NE(keyboard, nullptr) << block.resolution;
        for (const char* file : kFiles) {
            std::unique_ptr<CGUIObject> dialog(CGUIFactory::GetInstance()->LoadDialogFromFile(CTextString(file)));
            auto* popup = dynamic_cast<CNavAnimatedPopup*>(dialog.get());
            ASSERT_NE(popup, nullptr) << block.resolution << " " << file;
            // The popup's height comes from its picture in whole pixels: a part of one is rounding.
            EXPECT_LE(int64_t(popup->GetTargetY()) + popup->GetFinalHeight(), int64_t(keyboard->GetY()) + (1 << 16))
                << block.resolution << " " << file;
        }
    }
}

// A schematic's gauge stacks its icons inside the field, at every block: one that does not
// fit makes every drawing of the field report an error, as the guidance map's did.
// A typed entry shows in the lower line of its field's double text field: the field's button
// lies right of it, or is hidden. The logbook popups' buttons covered the whole field, drawn over
// the typed mileage and comment, which then never showed.
TEST_F(DialogContract, TheTwoLineEntryFieldsButtonsLeaveTheirTextsInView)
{
    const char* const kFiles[] = {"dialogs/LogbookStartPopup.dlg", "dialogs/LogbookUpdatePopup.dlg",
                                  "dialogs/SaveTargetPopup.dlg", "dialogs/StoreRoutePopup.dlg"};
    for (const uires::Block& block : tables.blocks) {
        ASSERT_NO_FATAL_FAILURE(EnterBlock(block));
        for (const char* file : kFiles) {
            std::unique_ptr<CGUIObject> dialog(CGUIFactory::GetInstance()->LoadDialogFromFile(CTextString(file)));
            ASSERT_NE(dialog, nullptr) << block.resolution << " " << file;
            std::vector<CGUIObject*> pending = {dialog.get()};
            int fields = 0;
            while (!pending.empty()) {
                CGUIObject* object = pending.back();
                pending.pop_back();
                if (auto* field = dynamic_cast<CNavExtended2LineTextField*>(object)) {
                    ++fields;
                    CNavDbTextField* text = field->GetDoubleTextField();
                    CNavGenericButton* button = field->GetButton();
                    ASSERT_TRUE(text && button) << block.resolution << " " << file;
                    if (!button->IsInvisible())
                        EXPECT_GE(int64_t(button->GetX()), int64_t(text->GetX()) + text->GetWidth())
                            << block.resolution << " " << file << " field " << field->GetID();
                }
                if (auto* composite = dynamic_cast<CGUICompositeObject*>(object))
                    for (uint32_t i = 0; i < composite->GetNumberOfObjects(); ++i)
                        pending.push_back(composite->GetObjectByIndex(i));
            }
            EXPECT_GT(fields, 0) << block.resolution << " " << file;
        }
    }
}

TEST_F(DialogContract, TheMapScreenSchematicGaugesFitTheirFieldsAtEveryBlock)
{
    for (const uires::Block& block : tables.blocks) {
        ASSERT_NO_FATAL_FAILURE(EnterBlock(block));
        std::unique_ptr<CGUIObject> dialog(
            CGUIFactory::GetInstance()->LoadDialogFromFile(CTextString("dialogs/Map.dlg")));
        ASSERT_NE(dialog, nullptr) << block.resolution;
        for (int32_t id : {255, 175, 176}) {
            auto* schematic = dynamic_cast<CNavSchematic*>(dialog->GetObjectByID(id));
            ASSERT_NE(schematic, nullptr) << block.resolution << " " << id;
            const int64_t count = schematic->GetIconCount();
            const int64_t width = int64_t(tree->gfx.GetImgWidth(schematic->GetEmptyIconImage())) << 16;
            const int64_t height = int64_t(tree->gfx.GetImgHeight(schematic->GetEmptyIconImage())) << 16;
            EXPECT_GT(height, 0) << block.resolution << " " << id;
            EXPECT_LE(count * height + 2 * int64_t(schematic->GetIconOffsetY()), int64_t(schematic->GetHeight()))
                << block.resolution << " " << id;
            EXPECT_LE(int64_t(schematic->GetIconOffsetX()) + width, int64_t(schematic->GetWidth()))
                << block.resolution << " " << id;
        }
    }
}

// The keyboard popup with its three key sets, loaded over a dialog as the switches load it:
// a key of each set, clicked, types its character into the focused field; delete takes one
// back, a typed symbol returns the keyboard to the letters, and the PIN popups' layout types
// digits.
// The GPS status button loads the GPS popup with its handler, without which the popup stays
// empty and its close button has no command; the logbook button opens the popup the trip
// calls for (start or end) instead of always the start.
TEST_F(DialogContract, TheGpsAndLogbookButtonsOpenTheirPopupsThroughTheirHandlers)
{
    ASSERT_NO_FATAL_FAILURE(EnterBlock(tables.blocks.front()));
    std::unique_ptr<CGUIObject> dialog(
        CGUIFactory::GetInstance()->LoadDialogFromFile(CTextString("dialogs/TargetSelection.dlg")));
    ASSERT_NE(dialog, nullptr);
    auto* gps = dynamic_cast<CGUIButton*>(dialog->GetObjectByID(5));
    ASSERT_NE(gps, nullptr);
    auto* load = dynamic_cast<CNavLoadPopupCmd*>(gps->GetCommand());
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->GetDialogNumber(), 38);
    auto* handler = dynamic_cast<CNavHandleGPSPopupCmd*>(load->GetFollowUpCommand());
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->GetButton(), 0);
    EXPECT_EQ(handler->GetFadeRectangle(), ui::OBJ_FADE_RECTANGLE);
    auto* logbook = dynamic_cast<CGUIButton*>(dialog->GetObjectByID(7));
    ASSERT_NE(logbook, nullptr);
    auto* open = dynamic_cast<CNavOpenLogbookCmd*>(logbook->GetCommand());
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->GetPopupKind(), 0); // as the trip stands
}

// The autodetect question comes back from the GPS settings without a fade rectangle of its own
// while the screen stays dimmed: only its close button can fade the rectangle out again.
TEST_F(DialogContract, TheGpsQuestionsCloseButtonFadesTheScreenBackIn)
{
    ASSERT_NO_FATAL_FAILURE(EnterBlock(tables.blocks.front()));
    std::unique_ptr<CGUIObject> popup(
        CGUIFactory::GetInstance()->LoadDialogFromFile(CTextString("dialogs/GpsAutodetectPopup.dlg")));
    ASSERT_NE(popup, nullptr);
    auto* close = dynamic_cast<CGUIButton*>(popup->GetObjectByID(613));
    ASSERT_NE(close, nullptr);
    auto* destroy = dynamic_cast<CNavDestroyPopupCmd*>(close->GetCommand());
    ASSERT_NE(destroy, nullptr);
    EXPECT_EQ(destroy->GetDialogNumber(), 47);
    EXPECT_EQ(destroy->GetFadeRectangleId(), ui::OBJ_FADE_RECTANGLE);
    EXPECT_EQ(destroy->GetFollowUpCommand(), nullptr);
}

// What the settings dialog's buttons stream: the category popups open with their handler for
// the category's button (the button itself is the page object), the fixed options, the demo,
// and the way back, which leaves the settings and then steps the history back through 490.
TEST_F(DialogContract, TheSettingsButtonsStreamTheCommandsTheirPlacesCallFor)
{
    ASSERT_NO_FATAL_FAILURE(EnterBlock(tables.blocks.front()));
    std::unique_ptr<CGUIObject> dialog(
        CGUIFactory::GetInstance()->LoadDialogFromFile(CTextString("dialogs/Settings.dlg")));
    ASSERT_NE(dialog, nullptr);
    auto command = [&](int32_t id) -> CGUICommand* {
        auto* button = dynamic_cast<CGUIButton*>(dialog->GetObjectByID(id));
        return button ? button->GetCommand() : nullptr;
    };
    struct Category {
        int32_t button, handlerButton;
    };
    for (const Category& c : {Category{2400, 0}, Category{2401, 1}, Category{2402, 2}, Category{2403, 3}}) {
        SCOPED_TRACE(c.button);
        auto* load = dynamic_cast<CNavLoadPopupCmd*>(command(c.button));
        ASSERT_NE(load, nullptr);
        EXPECT_EQ(load->GetDialogNumber(), 32);
        EXPECT_EQ(load->GetParentObjectId(), 485);
        EXPECT_EQ(load->GetFadeRectangleId(), ui::OBJ_FADE_RECTANGLE);
        auto* handler = dynamic_cast<CNavHandleSettingsPopupCmd*>(load->GetFollowUpCommand());
        ASSERT_NE(handler, nullptr);
        EXPECT_EQ(handler->GetButton(), c.handlerButton);
        EXPECT_EQ(handler->GetPageObject(), c.button);
        EXPECT_EQ(handler->GetFadeRectangle(), ui::OBJ_FADE_RECTANGLE);
        // The page is the label's text id.
        ASSERT_NE(dynamic_cast<CGUIButton*>(dialog->GetObjectByID(c.button))->GetLabel(), nullptr);
        EXPECT_GT(dynamic_cast<CGUIButton*>(dialog->GetObjectByID(c.button))->GetLabel()->GetTextID(), 0);
    }
    struct Option {
        int32_t button, option;
    };
    // Option 4, the reset itself, is only the confirmation's answer.
    for (const Option& o : {Option{2405, 0}, Option{2406, 1}, Option{2407, 2}, Option{2408, 3}, Option{2409, 5}}) {
        SCOPED_TRACE(o.button);
        auto* options = dynamic_cast<CNavHandleSettingsOptionsCmd*>(command(o.button));
        ASSERT_NE(options, nullptr);
        EXPECT_EQ(options->GetOption(), o.option);
    }
    auto* detection = dynamic_cast<CNavHandleGPSDetectionPopupCmd*>(command(2412));
    ASSERT_NE(detection, nullptr);
    EXPECT_EQ(detection->GetButton(), 0);
    auto* tmc = dynamic_cast<CNavLoadPopupCmd*>(command(2404));
    ASSERT_NE(tmc, nullptr);
    EXPECT_EQ(tmc->GetDialogNumber(), 35);
    EXPECT_NE(dynamic_cast<CNavChangeResolutionCmd*>(command(2410)), nullptr);
    EXPECT_NE(dynamic_cast<CNavQuitProgramCommand*>(command(2411)), nullptr);
    EXPECT_NE(dynamic_cast<CNavStartDemoPlayerCmd*>(command(623)), nullptr); // greyed by its filler with a fix

    auto* leave = dynamic_cast<CNavLeaveSettingsCmd*>(command(490));
    ASSERT_NE(leave, nullptr);
    auto* back = dynamic_cast<CNavSwitchDialogCommand*>(leave->GetFollowUp());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetSourceDialog(), 12);
    EXPECT_EQ(back->GetTriggerId(), 490);
    EXPECT_TRUE(back->GetCheck());
}

// The settings list's control template: two short choices fit beside each other and the
// control steps through them (kind 1); choices that no longer fit make it list them in the
// choice popup (kind 0), as the control's command tells the two apart.
TEST_F(DialogContract, TheSettingsTemplateStepsShortChoicesAndListsLongOnes)
{
    ASSERT_NO_FATAL_FAILURE(EnterBlock(tables.blocks.front()));
    std::unique_ptr<CGUIObject> templates(
        CGUIFactory::GetInstance()->LoadDialogFromFile(CTextString("dialogs/SettingsTemplates.dlg")));
    ASSERT_NE(templates, nullptr);
    auto* composite = dynamic_cast<CGUICompositeObject*>(templates.get());
    ASSERT_NE(composite, nullptr);
    auto* source = dynamic_cast<CNavSettingsControl*>(composite->GetObjectByIndex(0));
    ASSERT_NE(source, nullptr);
    CNavSettingsControl stepping(*source);
    stepping.AddEntry(CTextString("On"), true, 0);
    stepping.AddEntry(CTextString("Off"), false, 1);
    EXPECT_EQ(stepping.GetMode(), 1);
    CNavSettingsControl listed(*source);
    for (int32_t i = 0; i < 6; ++i)
        listed.AddEntry(CTextString("A rather long choice"), i == 0, i);
    EXPECT_EQ(listed.GetMode(), 0);
}

TEST_F(DialogContract, TheKeyboardTypesEachKeySetIntoTheFocusedField)
{
    ASSERT_NO_FATAL_FAILURE(EnterBlock(tables.blocks.front()));
    auto* dialog = new CGUICompositeObject(0, 0, Px(480), Px(272), tree->root, 900);
    auto* field = new CGUIInputField(Px(10), Px(10), Px(200), Px(30), dialog, CTextString(""), nullptr, 901);
    auto* keyboard = dynamic_cast<CNavKeyboard*>(GetGeneralHelper().LoadKeyboardPopup(dialog));
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(keyboard->GetID(), 349);
    EXPECT_EQ(keyboard->GetMode(), 5); // set up and hidden until a layout is chosen
    field->SetFocus();
    ASSERT_EQ(tree->Focused(), field);

    CGUICommandHandler* handler = CGUICommandHandler::GetInstance();
    struct Key {
        int32_t layout, keySet;
        const char* label;
        const char* typed; // the field's text afterwards
        int32_t layoutAfter;
    };
    const Key keys[] = {
        {1, 351, "Q", "Q", 1},
        {1, 351, "Space", "Q ", 1},
        {2, 350, "7", "Q 7", 2},
        {2, 350, "Delete", "Q ", 2},
        {3, 352, "?", "Q ?", 1},
        {3, 352, "\xC3\x84", "Q ?\xC3\x84", 1},
        {4, 350, "5",
         "Q ?\xC3\x84"
         "5",
         4}, // the PIN popups' digits
    };
    for (const Key& k : keys) {
        SCOPED_TRACE(k.label);
        keyboard->SwitchLayout(k.layout);
        for (int pass = 0; pass < 3; ++pass)
            handler->Process();
        auto* keySet = dynamic_cast<CNavKeyboardRollMenu*>(keyboard->GetObjectByID(k.keySet));
        ASSERT_NE(keySet, nullptr);
        // A key with a long label shows icons and no text: it is found by its icon.
        const bool icon = std::string(k.label).size() > 2;
        CNavGenericButton* key = nullptr;
        auto* entries = dynamic_cast<CGUICompositeObject*>(keySet->GetObjectByIndex(0));
        ASSERT_NE(entries, nullptr);
        for (uint32_t i = 0; i < entries->GetNumberOfObjects() && !key; ++i) {
            auto* b = dynamic_cast<CNavGenericButton*>(entries->GetObjectByIndex(i));
            if (!b)
                continue;
            const bool isSpace = std::string(k.label) == "Space";
            if (icon ? (!b->GetLabel() || b->GetLabel()->GetText().GetByteLength() == 0) &&
                           b->GetIconImages()[0] == (isSpace ? 177 : 178)
                     : b->GetLabel() && std::string(b->GetLabel()->GetText().GetData()) == k.label)
                key = b;
        }
        ASSERT_NE(key, nullptr);
        ASSERT_NE(key->GetCommand(), nullptr);
        key->DoClick(-1, -1); // as Enter does: the key posts its command
        handler->Process();
        EXPECT_STREQ(field->GetContent()->GetText().GetData(), k.typed);
        EXPECT_EQ(keyboard->GetMode(), k.layoutAfter);
    }
    // The PIN popups' layout shows the confirm button alone on the panel.
    auto* panel = dynamic_cast<CGUICompositeObject*>(keyboard->GetButtonPanel());
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->GetNumberOfObjects(), 4u);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(panel->GetObjectByIndex(i)->IsInvisible()) << i;
    EXPECT_FALSE(panel->GetObjectByIndex(3)->IsInvisible());
}

// The requesters build their popups from the pack's files: over the destination selection
// dialog, the message box takes the icon of its kind, the message and a group whose buttons,
// by child order, are the left, right and middle answers; the setting box adds the control.
class RequesterPopups : public DialogContract {
protected:
    void SetUp() override
    {
        DialogContract::SetUp();
        ASSERT_NO_FATAL_FAILURE(EnterBlock(tables.blocks.front()));
        dialog = dynamic_cast<CGUICompositeObject*>(
            CGUIFactory::GetInstance()->LoadDialogFromFile(CTextString("dialogs/TargetSelection.dlg")));
        ASSERT_NE(dialog, nullptr);
        dialog->SetParent(tree->root);
    }

    // Runs the requester's Do and answers the popup it put over the dialog.
    CGUICompositeObject* Show(CGUICommand* requester)
    {
        CGUICommandHandler* handler = CGUICommandHandler::GetInstance();
        const uint32_t before = dialog->GetNumberOfObjects();
        handler->AddCommand(requester);
        handler->Process();
        if (dialog->GetNumberOfObjects() != before + 1)
            return nullptr;
        return dynamic_cast<CGUICompositeObject*>(dialog->GetObjectByIndex(before));
    }

    static std::string Label(CGUIObject* o)
    {
        auto* button = dynamic_cast<CGUIButton*>(o);
        return button && button->GetLabel() ? button->GetLabel()->GetText().GetData() : "(none)";
    }

    CGUICompositeObject* dialog = nullptr;
};

TEST_F(RequesterPopups, TheMessageBoxShowsIconMessageAndThreeButtonsInOrder)
{
    const int32_t icon = 4;
    CGUICompositeObject* popup = Show(new CMessageBoxRequester(
        CTextString("Go on?"), icon, CTextString("left"), nullptr, CTextString("right"), nullptr, CTextString("middle"),
        nullptr, {.fade = true, .scrollable = false, .oneShot = true}));
    ASSERT_NE(popup, nullptr);
    auto* image = dynamic_cast<CGUIImage*>(popup->GetObjectByIndex(0));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetImage(), 209);
    auto* message = dynamic_cast<CNavTextFieldAutoFontSize*>(popup->GetObjectByIndex(1));
    ASSERT_NE(message, nullptr);
    EXPECT_STREQ(message->GetLabel()->GetText().GetData(), "Go on?");
    auto* placeholder = dynamic_cast<CGUICompositeObject*>(popup->GetObjectByIndex(2));
    ASSERT_NE(placeholder, nullptr);
    auto* group = dynamic_cast<CGUICompositeObject*>(placeholder->GetObjectByIndex(0));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetID(), 1060);
    ASSERT_EQ(group->GetNumberOfObjects(), 3u);
    EXPECT_EQ(Label(group->GetObjectByIndex(0)), "left");
    EXPECT_EQ(Label(group->GetObjectByIndex(1)), "right");
    EXPECT_EQ(Label(group->GetObjectByIndex(2)), "middle");
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_NE(dynamic_cast<CGUIButton*>(group->GetObjectByIndex(i))->GetCommand(), nullptr);
    EXPECT_TRUE(trace.texts.empty()) << trace.texts.front();
}

TEST_F(RequesterPopups, TheSettingBoxAddsItsControlWithBothChoices)
{
    CGUICompositeObject* popup =
        Show(new CMessageBoxSettingRequester(CTextString("Set it?"), 2, CTextString("OK"), nullptr,
                                             CTextString("Route"), CTextString("fast"), CTextString("short"), 1, true));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetID(), 0); // the requester's popup id
    auto* control = dynamic_cast<CNavSettingsControl*>(popup->GetObjectByIndex(popup->GetNumberOfObjects() - 1));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->GetID(), 1061);
    EXPECT_EQ(control->GetEntryCount(), 2);
    EXPECT_EQ(control->GetCurrentEntry(), 1);
    ASSERT_NE(control->GetLabel(), nullptr);
    EXPECT_STREQ(control->GetLabel()->GetText().GetData(), "Route");
    auto* group = dynamic_cast<CGUICompositeObject*>(
        dynamic_cast<CGUICompositeObject*>(popup->GetObjectByIndex(2))->GetObjectByIndex(0));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetID(), 1058);
    EXPECT_EQ(Label(group->GetObjectByIndex(0)), "OK");
    EXPECT_TRUE(trace.texts.empty()) << trace.texts.front();
}

} // namespace

// What the destination dialogs stream: back clears their search lists before its switch back
// (the stored lists have no typed search: their back leads out at once), the address input's
// start checks the result first, the country button toggles list 54, and the dialogs that
// hold the keyboard open popup 26 without a keyboard of its own, whose handler then leaves the
// dialog's keyboard alone; the address input (329) and the place searches (120) close their
// options before.
TEST_F(DialogContract, TheDestinationDialogsStreamTheCommandsTheirButtonsCallFor)
{
    ASSERT_NO_FATAL_FAILURE(EnterBlock(tables.blocks.front()));
    struct Dialog {
        const char* file;
        int32_t number, root, back, backTarget;
        std::vector<int32_t> lists;
        bool country;
        int32_t saveEntry;      // 0: none
        int32_t closedMenu = 0; // the options the save entry closes first; 0: none
    };
    const Dialog dialogs[] = {
        {"dialogs/AddressInputCity.dlg", 7, 48, 50, 9, {134, 51, 52, 53}, true, 121, 329},
        {"dialogs/AddressInputStreet.dlg", 7, 48, 50, 9, {51, 52, 53, 134}, true, 121, 329},
        {"dialogs/PoiInCity.dlg", 1, 132, 133, 9, {134, 125, 126, 127}, true, 121, 120},
        {"dialogs/PoiInCountry.dlg", 2, 135, 136, 9, {125, 127}, true, 121, 120},
        {"dialogs/Nearby.dlg", 4, 118, 119, 9, {125, 126, 127}, true, 121, 120},
        {"dialogs/AddressBook.dlg", 0, 137, 138, 9, {}, false, 141},
        {"dialogs/RecentTargets.dlg", 5, 336, 337, 9, {}, false, 141},
        {"dialogs/LoadRoute.dlg", 11, 479, 484, 6, {}, false, 0},
    };
    for (const Dialog& d : dialogs) {
        SCOPED_TRACE(d.file);
        std::unique_ptr<CGUIObject> dialog(CGUIFactory::GetInstance()->LoadDialogFromFile(CTextString(d.file)));
        ASSERT_NE(dialog, nullptr);
        auto* back = dynamic_cast<CGUIButton*>(dialog->GetObjectByID(d.back));
        ASSERT_NE(back, nullptr);
        // A click focuses what it hit after posting its command: a focusable back button would
        // take the focus from the list, which closes its results before the command looks.
        EXPECT_TRUE(back->IsReachable());
        EXPECT_FALSE(back->IsFocusable());
        auto* clear = dynamic_cast<CNavSearchDialogBackButtonCmd*>(back->GetCommand());
        ASSERT_NE(clear, nullptr);
        for (int i = 0; i < CNavSearchDialogBackButtonCmd::kListCount; ++i)
            EXPECT_EQ(clear->GetListId(i), i < static_cast<int>(d.lists.size()) ? d.lists[static_cast<size_t>(i)] : 0)
                << i;
        auto* switchBack = dynamic_cast<CNavSwitchDialogCommand*>(clear->GetFollowUp());
        ASSERT_NE(switchBack, nullptr);
        EXPECT_EQ(switchBack->GetSourceDialog(), d.number);
        EXPECT_EQ(switchBack->GetTargetDialog(), d.backTarget);
        EXPECT_EQ(switchBack->GetTriggerId(), d.back); // a back button: the history steps back
        EXPECT_TRUE(switchBack->GetCheck());

        auto* countryButton = dynamic_cast<CGUIButton*>(dialog->GetObjectByID(129));
        EXPECT_EQ(countryButton != nullptr, d.country);
        if (countryButton) {
            auto* toggle = dynamic_cast<CNavOpenCloseCountryListCommand*>(countryButton->GetCommand());
            ASSERT_NE(toggle, nullptr);
            EXPECT_EQ(toggle->GetListId(), 54);
            EXPECT_EQ(toggle->GetMode(), 0);
        }
        if (d.saveEntry == 0)
            continue;
        auto* entry = dynamic_cast<CGUIButton*>(dialog->GetObjectByID(d.saveEntry));
        ASSERT_NE(entry, nullptr);
        CGUICommand* command = entry->GetCommand();
        if (auto* close = dynamic_cast<CNavCloseRollMenuCommand*>(command)) {
            EXPECT_EQ(close->GetMenuId(), d.closedMenu);
            command = close->GetFollowUpCommand();
        } else {
            EXPECT_EQ(d.closedMenu, 0);
        }
        auto* load = dynamic_cast<CNavLoadPopupCmd*>(command);
        ASSERT_NE(load, nullptr);
        EXPECT_EQ(load->GetDialogNumber(), 26);
        EXPECT_EQ(load->GetParentObjectId(), d.root);
        EXPECT_EQ(load->GetFadeRectangleId(), ui::OBJ_FADE_RECTANGLE);
        EXPECT_FALSE(load->GetLoadKeyboard());
        auto* handler = dynamic_cast<CNavHandleSaveTargetPopupCmd*>(load->GetFollowUpCommand());
        ASSERT_NE(handler, nullptr);
        EXPECT_EQ(handler->GetButton(), 0);
        EXPECT_EQ(handler->GetSourceDialog(), d.number);
        EXPECT_EQ(handler->GetFadeRectangleId(), ui::OBJ_FADE_RECTANGLE);
        EXPECT_FALSE(handler->GetDestroyKeyboard());
    }

    // The address input's start: a valid result switches to the map through the history, an
    // unusable one shows message 169.
    for (const char* file : {"dialogs/AddressInputCity.dlg", "dialogs/AddressInputStreet.dlg"}) {
        SCOPED_TRACE(file);
        std::unique_ptr<CGUIObject> dialog(CGUIFactory::GetInstance()->LoadDialogFromFile(CTextString(file)));
        ASSERT_NE(dialog, nullptr);
        auto* start = dynamic_cast<CGUIButton*>(dialog->GetObjectByID(518));
        ASSERT_NE(start, nullptr);
        auto* validate = dynamic_cast<CNavValidateIntermediateSearchResultStreamableCmd*>(start->GetCommand());
        ASSERT_NE(validate, nullptr);
        auto* valid = dynamic_cast<CNavSwitchDialogCommand*>(validate->GetValidCommand());
        ASSERT_NE(valid, nullptr);
        EXPECT_EQ(valid->GetSourceDialog(), 7);
        EXPECT_EQ(valid->GetTargetDialog(), 3);
        EXPECT_EQ(valid->GetTriggerId(), 518);
        EXPECT_TRUE(valid->GetCheck());
        EXPECT_NE(dynamic_cast<CMessageBoxRequester*>(validate->GetInvalidCommand()), nullptr);

        // The info button opens popup 25 on the running search; nothing in code gives it a command.
        auto* info = dynamic_cast<CGUIButton*>(dialog->GetObjectByID(123));
        ASSERT_NE(info, nullptr);
        auto* load = dynamic_cast<CNavLoadPopupCmd*>(info->GetCommand());
        ASSERT_NE(load, nullptr);
        EXPECT_EQ(load->GetDialogNumber(), 25);
        EXPECT_EQ(load->GetParentObjectId(), 48);
        EXPECT_FALSE(load->GetLoadKeyboard());
        auto* handler = dynamic_cast<CNavHandleInfoPopupCmd*>(load->GetFollowUpCommand());
        ASSERT_NE(handler, nullptr);
        EXPECT_EQ(handler->GetPopup(), 25);
        EXPECT_EQ(handler->GetParentId(), 48);
        EXPECT_EQ(handler->GetFadeRectangleId(), load->GetFadeRectangleId());
        EXPECT_EQ(handler->GetButton(), 0);
        EXPECT_EQ(handler->GetSearchMode(), 1);
    }
}

// Mended: the Info buttons took the focus, so the list in input mode closed and dropped its
// search, and the popup showed the category chosen before the places; the header's arrows showed
// the page view's up and down pictures, the page view's scroll buttons lay the wrong way round
// and the POI page's buttons were blank.
TEST_F(DialogContract, TheInfoPopupShowsWhatItsPartsDo)
{
    for (const uires::Block& block : tables.blocks) {
        ASSERT_NO_FATAL_FAILURE(EnterBlock(block));
        SCOPED_TRACE(block.resolution);
        for (const char* file : {"dialogs/AddressInputCity.dlg", "dialogs/AddressInputStreet.dlg",
                                 "dialogs/PoiInCity.dlg", "dialogs/PoiInCountry.dlg", "dialogs/Nearby.dlg"}) {
            std::unique_ptr<CGUIObject> dialog(CGUIFactory::GetInstance()->LoadDialogFromFile(CTextString(file)));
            ASSERT_NE(dialog, nullptr) << file;
            CGUIObject* info = dialog->GetObjectByID(ui::OBJ_INFO_BUTTON);
            ASSERT_NE(info, nullptr) << file;
            EXPECT_FALSE(info->IsFocusable()) << file;
        }

        std::unique_ptr<CGUIObject> popup(
            CGUIFactory::GetInstance()->LoadDialogFromFile(CTextString("dialogs/InfoPopup.dlg")));
        ASSERT_NE(popup, nullptr);
        const struct {
            int32_t id, icon, grayed;
        } arrows[] = {{ui::OBJ_INFO_ARROW_LEFT, ui::IMG_INFO_ARROW_LEFT, ui::IMG_INFO_ARROW_LEFT_GRAYED},
                      {ui::OBJ_INFO_ARROW_RIGHT, ui::IMG_INFO_ARROW_RIGHT, ui::IMG_INFO_ARROW_RIGHT_GRAYED}};
        for (const auto& arrow : arrows) {
            auto* button = dynamic_cast<CNavGenericButton*>(popup->GetObjectByID(arrow.id));
            ASSERT_NE(button, nullptr) << arrow.id;
            // Icons in the state order: normal, pressed, highlighted, grayed out, focused.
            EXPECT_EQ(button->GetIconImages()[0], arrow.icon) << arrow.id;
            EXPECT_EQ(button->GetIconImages()[3], arrow.grayed) << arrow.id;
        }
        auto* view = dynamic_cast<CNavPageView*>(popup->GetObjectByID(ui::OBJ_INFO_PAGE_VIEW));
        ASSERT_TRUE(view && view->GetScrollBar());
        CNavGenericButton* up = view->GetScrollBar()->GetUpButton();
        CNavGenericButton* down = view->GetScrollBar()->GetDownButton();
        ASSERT_TRUE(up && down);
        EXPECT_LT(up->GetY(), down->GetY());

        std::unique_ptr<CGUIObject> body(
            CGUIFactory::GetInstance()->LoadDialogFromFile(CTextString("dialogs/PoiBody.dlg")));
        ASSERT_NE(body, nullptr);
        for (int32_t id : {ui::OBJ_POI_BODY_SELECT, ui::OBJ_POI_BODY_PHONE, ui::OBJ_POI_BODY_LINK}) {
            auto* sign = dynamic_cast<CNavGenericButton*>(body->GetObjectByID(id));
            ASSERT_NE(sign, nullptr) << id;
            EXPECT_NE(sign->GetIconImages()[0], 0) << id;
            // A sign of its line, not a button that only takes the focus.
            EXPECT_TRUE(sign->IsPassive()) << id;
            EXPECT_FALSE(sign->IsFocusable()) << id;
        }
        auto* selectText = dynamic_cast<CGUITextField*>(body->GetObjectByID(ui::OBJ_POI_BODY_SELECT_TEXT));
        ASSERT_TRUE(selectText && selectText->GetLabel());
        EXPECT_GT(selectText->GetLabel()->GetText().GetLength(), 0);
    }
}
