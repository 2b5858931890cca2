// The switch to the map dialog on the map dialog built in code (already on screen, so the
// switch keeps it) with kit dialogs 3, 9 and 66: the sub-dialog, the size commands, the entry
// origin, the route-entry request and button 219 by trigger, the optional panels and the
// failure path that switches back.
#include <string>

#include <gtest/gtest.h>

#include "app/commands/roll_menu_commands.h"
#include "app/commands/switch_dialog_command.h"
#include "app/commands/switch_to_map_dialog_command.h"
#include "app/commands/tests/map_dialog_fixture.h"
#include "app/controls/roll_menu.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_text.h"
#include "navmgmt/map/view_size_cmds.h"

namespace {

using namespace NavigationManagement;

class SwitchToMapDialogTest : public MapDialogTest {
public:
    SwitchToMapDialogTest()
    {
        CAppBuilders& b = GetAppBuilders();
        Fake(b.statusBatteryFillerCmd);
        Fake(b.statusDirectionFillerCmd);
        Fake(b.statusGPSFillerCmd);
        Fake(b.statusLogbookFillerCmd);
        Fake(b.statusTMCFillerCmd);
        Fake(b.statusSoundFillerCmd);
        Fake(b.mapCtrlFillerCmd);
        Fake(b.volumeFillerCmd);
        Fake(b.checkCalculationFillerCmd);
        // The label the switch gives button 219 reads the default font parameter.
        CGUIProperties::GetInstance()->SetGlobalFloatProperty(-19, 1.0f);
        kit.dialogs.Add(3, mapDialogRoot, KitDialogs::Dialog(mapDialogRoot, ""));
        kit.dialogs.Add(9, 90, KitDialogs::Dialog(90, ""));
        kit.dialogs.Add(66, 66, KitDialogs::Dialog(66, ""));
        AddMapParts();
    }
    void AddMapParts()
    {
        new TestObject(Px(10), Px(20), Px(100), Px(50), dialog, 175);
        new TestObject(Px(10), Px(80), Px(100), Px(50), dialog, 178);
        options = new CGUIButton(0, 0, Px(30), Px(30), 0, dialog, 219, nullptr);
    }
    void Switch(int32_t trigger)
    {
        kit.dialogs.Install();
        kit.PostOnce(new CNavSwitchToMapDialogCommand(ui::kNoDialog, ui::ObjectId{1}, ui::ObjectId(trigger)));
        kit.Pass();
    }
    bool Reported(const std::string& text) const
    {
        for (const std::string& t : kit.fillers.trace.texts)
            if (t.find(text) != std::string::npos)
                return true;
        return false;
    }
    int32_t mapDialogRoot = 150;
    CGUIButton* options = nullptr;
};

TEST_F(SwitchToMapDialogTest, TriggersSetTheRouteEntryAndPrepareButton219)
{
    struct Case {
        int32_t trigger;
        bool routeEntry, prepared;
    } cases[] = {{512, true, true}, {513, false, false}, {395, false, true}, {520, false, false}, {20, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trigger);
        Switch(c.trigger);
        for (const std::string& t : kit.fillers.trace.texts)
            ADD_FAILURE() << t;
        ASSERT_TRUE(kit.fillers.trace.texts.empty());
        EXPECT_EQ(map->IsRouteEntry(), c.routeEntry);
        EXPECT_EQ(map->GetSwitchReason(), c.trigger);
        auto* close = dynamic_cast<CNavCloseRollMenuCommand*>(options->GetCommand());
        EXPECT_EQ(close != nullptr, c.prepared);
        if (close) {
            EXPECT_EQ(close->GetMenuId(), 217);
            EXPECT_EQ(close->GetNewButtonId(), 22);
            EXPECT_EQ(close->GetOldButtonId(), 41);
            EXPECT_EQ(close->GetFadeRectangleId(), ui::OBJ_FADE_RECTANGLE);
            ASSERT_NE(options->GetLabel(), nullptr);
            EXPECT_EQ(options->GetLabel()->GetTextID(), 33);
        }
        // The sizes go on every switch.
        EXPECT_EQ(Waiting<CSetMapSizeCmd>(), 1);
        EXPECT_EQ(Waiting<CSetJunctionViewSizeCmd>(), 1);
        EXPECT_EQ(Waiting<CSetMainSchematicSizeCmd>(), 1);
        EXPECT_EQ(Waiting<CSetSecondarySchematicSizeCmd>(), 1);
        EXPECT_NE(kit.Object(66), nullptr);
        kit.Pump();
        delete dialog;
        Build();
        AddMapParts();
    }
}

// The navigation mode's menu holds a button 219 as well, found first: its command closes that
// menu, not the route mode's.
TEST_F(SwitchToMapDialogTest, TheButtonInAnotherMenuClosesThatMenu)
{
    delete options;
    auto* menu = new CNavRollMenu(0, 0, Px(150), Px(200), dialog, 215, 1, 150, 0, 0);
    options = new CGUIButton(0, 0, Px(30), Px(30), 0, menu->GetEntries(), 219, nullptr);
    Switch(524);
    for (const std::string& t : kit.fillers.trace.texts)
        ADD_FAILURE() << t;
    auto* close = dynamic_cast<CNavCloseRollMenuCommand*>(options->GetCommand());
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->GetMenuId(), 215);
    EXPECT_EQ(close->GetNewButtonId(), 22);
    EXPECT_EQ(close->GetOldButtonId(), 41);
}

// Mended: a scaled map screen's edges fall a fraction short of whole pixels (480 x 5/3 gives
// 799.99); the map's size goes to the nearest pixel, not one short, or no screen size of the
// settings matches it.
TEST_F(SwitchToMapDialogTest, TheMapSizeIsRoundedToWholePixels)
{
    map->SetWidth(Px(800) - 1);
    map->SetHeight(Px(480) - 1);
    Switch(513);
    std::vector<CSetMapSizeCmd*> sizes;
    for (CGUICommand* command : kit.fillers.Waiting())
        if (auto* size = dynamic_cast<CSetMapSizeCmd*>(command))
            sizes.push_back(size);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0]->GetLeft(), 0);
    EXPECT_EQ(sizes[0]->GetTop(), 0);
    EXPECT_EQ(sizes[0]->GetRight(), 800);
    EXPECT_EQ(sizes[0]->GetBottom(), 480);
}

TEST_F(SwitchToMapDialogTest, MissingPanelsAreSkipped)
{
    for (int32_t id : {208, 164, 184})
        delete kit.Object(id);
    Switch(513);
    EXPECT_TRUE(kit.fillers.trace.texts.empty());
    EXPECT_NE(kit.Object(66), nullptr);
}

TEST_F(SwitchToMapDialogTest, FailuresReportTheSourceAndTriggerAndSwitchBack)
{
    struct Case {
        const char* name;
        int32_t missing;
    } cases[] = {{"no map dialog root", 150}, {"no main schematic", 175}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kit.fillers.trace.texts.clear();
        if (c.missing == 150) {
            // The dialog file's root is another object: the switch loads it, and 150 is missing.
            delete dialog;
            dialog = nullptr;
            mapDialogRoot = 151;
            kit.dialogs.Add(3, 151, KitDialogs::Dialog(151, ""));
        } else {
            delete kit.Object(c.missing);
        }
        kit.dialogs.Install();
        kit.PostOnce(new CNavSwitchToMapDialogCommand(ui::DLG_TARGET_SELECTION, ui::ObjectId{1}, ui::ObjectId{512}));
        kit.Pass();
        EXPECT_TRUE(Reported("CNavSwitchToMapDialogCommand::Do: Caught an exception when trying to switch from dialog "
                             "with ID 9 to map dialog with trigger button ID 512.\n"));
        std::vector<CNavSwitchDialogCommand*> back = kit.fillers.WaitingOf<CNavSwitchDialogCommand>();
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0]->GetSourceDialog(), -1);
        EXPECT_EQ(back[0]->GetTargetDialog(), 9);
        EXPECT_TRUE(back[0]->GetCheck());
        EXPECT_EQ(kit.Object(150), nullptr);
        kit.Pump();
        delete kit.Object(151);
        mapDialogRoot = 150;
        Build();
        AddMapParts();
    }
}

} // namespace
