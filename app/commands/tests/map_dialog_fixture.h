#pragma once
// The map dialog built in code for the map screen commands: under the root a dialog (150)
// with the map control (160), the three mode panels (164, 184, 208, stacking composites), the
// three roll menus (215 to 217), the roll-menu buttons 22 and 41, control 153, the toolbox
// (roll menu 157) with its buttons 155 and 156 and the volume bar (163,
// across the bottom from y 180). Panels lie at (40, 20) with 400 x 200 pixels; the toolbox at
// (380, 30) with 100 x 100. The volume bar and the toolbox start hidden. The map screen's
// filler sets are built by recording builders into a recording hub, and the map views are a
// do-nothing fake, so the commands' own effects show.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/builders.h"
#include "app/commands/tests/support/command_test_kit.h"
#include "app/controls/reposition_composite_object.h"
#include "app/controls/roll_menu.h"
#include "app/mapscreen/lib_map_interface.h"
#include "app/mapscreen/map.h"
#include "appcore/hub_event.h"
#include "appcore/nav_unblock_input_cmd.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/tests/support/gui_test_tree.h"
#include "navmgmt/mapscreen/header_formatter.h"
#include "navmgmt/mapscreen/info_window_formatter.h"
#include "navmgmt/mapscreen/map_state_formatters.h"
#include "navmgmt/mapscreen/schematic_formatter.h"
#include "navmgmt/mapscreen/speed_limit_formatter.h"
#include "navmgmt/mapscreen/status_indicator_formatters.h"
#include "navmgmt/mapscreen/street_footer_formatters.h"
#include "navmgmt/mapscreen/trip_formatters.h"
#include "extcomp/gui/core/gui_event_handler.h"

class MapDialogHub : public IMapScreenHub {
public:
    void Subscribe(HubEvent kind, CGUICommand*, int32_t objectId) override
    {
        calls.push_back(std::to_string(objectId) + "/" + std::to_string(static_cast<int32_t>(kind)));
    }
    void UnsubscribeObject(int32_t objectId) override { calls.push_back("drop " + std::to_string(objectId)); }
    bool Subscribed(int32_t objectId) const
    {
        for (const std::string& call : calls)
            if (call.rfind(std::to_string(objectId) + "/", 0) == 0)
                return true;
        return false;
    }
    bool Dropped(int32_t objectId) const
    {
        for (const std::string& call : calls)
            if (call == "drop " + std::to_string(objectId))
                return true;
        return false;
    }
    std::vector<std::string> calls;
};

class MapDialogViews : public IMapScreenViews {
public:
    bool GetCurrentMapBitmap(eRGL_Bitmap*& frame) override
    {
        frame = nullptr;
        return false;
    }
    void ReleaseCurrentMapBitmap() override {}
    void BeginMapInteraction() override { ++interactions; }
    void EndMapInteraction(bool) override { --interactions; }
    void RedrawMap() override {}
    bool GetSchematicBitmap(int32_t, eRGL_Bitmap*&, eRGL_Bitmap*&) override { return false; }
    void ReleaseSchematicBitmap(int32_t) override {}
    bool GetSchematicArea(int32_t, Rect&) override { return false; }
    int interactions = 0;
};

// A filler standing in for a set's filler: the builders take the formatter over.
class MapDialogFiller : public CGUICommand {
public:
    MapDialogFiller() : CGUICommand(0) {}
    void Do() override {}
};

class MapDialogTest : public testing::Test {
public:
    static constexpr int32_t kDialog = 150;

    MapDialogTest()
    {
        CAppBuilders& b = GetAppBuilders();
        Fake(b.headerFillerCmd);
        Fake(b.infoWindowFillerCmd);
        Fake(b.tripIndicatorFillerCmd);
        Fake(b.schematicFillerCmd);
        Fake(b.fromStreetFooterFillerCmd);
        Fake(b.toStreetFooterFillerCmd);
        Fake(b.speedLimitFillerCmd);
        Fake(b.mapJunctionViewFillerCmd);
        Fake(b.tmcNextManualCollisionFillerCmd);
        Fake(b.mapOptionsFillerCmd);
        Fake(b.centerGPSFillerCmd);
        Fake(b.onMapSelectedTargetFillerCmd);
        Fake(b.calculateRouteModeFillerCmd);
        GetNavLibMapInterface().SetHub(hub);
        GetNavLibMapInterface().SetViews(views);
        Build();
    }
    ~MapDialogTest() override
    {
        GetNavLibMapInterface().SetHub({});
        GetNavLibMapInterface().SetViews({});
        for (auto& undo : undo_)
            undo();
    }

    void Build()
    {
        dialog = new CGUICompositeObject(0, 0, Px(480), Px(272), kit.Root(), kDialog);
        map = new CNavMap(0, 0, Px(480), Px(272), dialog, CNavMap::kObjectId, nullptr);
        const int32_t panelIds[3] = {164, 184, 208};
        for (int i = 0; i < 3; ++i)
            panels[i] = new CNavRepositionCompositeObject(Px(40), Px(20), Px(400), Px(200), dialog, panelIds[i],
                                                          CNavRepositionCompositeObject::kTopDown, 0);
        for (int i = 0; i < 3; ++i)
            menus[i] =
                new CNavRollMenu(Px(0), Px(30), Px(100), Px(100), dialog, 215 + i, CNavRollMenu::kDown, 100, 0, 0);
        openMenu = new CGUIButton(Px(0), Px(0), Px(30), Px(30), 0, dialog, 22, nullptr);
        closeMenu = new CGUIButton(Px(0), Px(0), Px(30), Px(30), 0, dialog, 41, nullptr);
        control153 = kit.fillers.AddObject(153, dialog);
        toolbox = new CNavRollMenu(Px(380), Px(30), Px(100), Px(100), dialog, 157, CNavRollMenu::kDown, 100, 0, 0);
        toolboxOpen = new CGUIButton(Px(440), Px(0), Px(30), Px(30), 0, dialog, 155, nullptr);
        toolboxClose = new CGUIButton(Px(440), Px(0), Px(30), Px(30), 0, dialog, 156, nullptr);
        volume = new TestObject(0, Px(180), Px(480), Px(40), dialog, 163);
        volume->SetInvisible(true);
        toolbox->SetInvisible(true);
    }

    // Input blocked as a toolbox action leaves it.
    void Block() { CGUIEventHandler::GetInstance()->SetInputLock(true); }
    // Runs what the command posted until nothing waits; the unblock included.
    void Settle() { kit.Pump(); }

    template <class T> int Waiting() { return static_cast<int>(kit.fillers.WaitingOf<T>().size()); }

    CommandTestKit kit;
    std::shared_ptr<MapDialogHub> hub = std::make_shared<MapDialogHub>();
    std::shared_ptr<MapDialogViews> views = std::make_shared<MapDialogViews>();
    CGUICompositeObject* dialog = nullptr;
    CNavMap* map = nullptr;
    CNavRepositionCompositeObject* panels[3] = {};
    CNavRollMenu* menus[3] = {};
    CGUIButton* openMenu = nullptr;
    CGUIButton* closeMenu = nullptr;
    CGUIObject* control153 = nullptr;
    CNavRollMenu* toolbox = nullptr;
    CGUIButton* toolboxOpen = nullptr;
    CGUIButton* toolboxClose = nullptr;
    CGUIObject* volume = nullptr;

protected:
    // A filler builder of (target, formatter) or (target) that makes a do-nothing filler;
    // uninstalled again by the fixture.
    template <class R, class... Args> void Fake(CBuilder<R*(Args...)>& builder)
    {
        if (builder.IsInstalled())
            return;
        if constexpr (sizeof...(Args) == 2) {
            builder.Install([](int32_t, auto* formatter) -> R* {
                delete formatter;
                return new MapDialogFiller;
            });
        } else {
            builder.Install([](int32_t) -> R* { return new MapDialogFiller; });
        }
        undo_.push_back([&builder] { builder.Install({}); });
    }

private:
    std::vector<std::function<void()>> undo_;
};
