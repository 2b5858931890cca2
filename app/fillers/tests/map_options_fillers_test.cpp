// The map modes' option menus: entries enabled by the navigation state per menu, a false
// GetData or a missing common entry reported, and the add-on entries 9 and 10 of the three
// menus from the add-on count and the favourite add-on.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/controls/generic_button.h"
#include "app/fillers/map_options_fillers.h"
#include "app/fillers/tests/support/filler_test_kit.h"
#include "app/fillers/tests/support/list_filler_kit.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_text.h"
#include "navmgmt/route/route_cmds.h"

namespace {

constexpr int32_t kContainer = 150;
constexpr int32_t kMenus[] = {215, 216, 217};

class MapOptionsFillers : public testing::Test {
protected:
    // Compares the whole traced line, so the text passed in must carry its trailing newline but
    // not the "ERROR: " prefix, which is added here.
    bool Reported(const std::string& text) const
    {
        return std::find(kit.trace.texts.begin(), kit.trace.texts.end(), "ERROR: " + text) != kit.trace.texts.end();
    }
    // A menu with the given entries, all enabled.
    std::map<int32_t, CGUIObject*> AddMenu(int32_t menuId, const std::vector<int32_t>& entries)
    {
        // The menu hangs under the container, so a command addressed to the container can reach
        // the entries of several menus in one run.
        CGUICompositeObject* menu = kit.AddComposite(menuId, container);
        std::map<int32_t, CGUIObject*> objects;
        for (int32_t id : entries)
            objects[id] = kit.AddObject(id, menu);
        // Keyed by entry id; the map only refers to the objects and does not own them.
        return objects;
    }
    // Walks a map ordered by id, so the result is ascending and the expected lists have to be
    // written in ascending order too.
    static std::vector<int32_t> Greyed(const std::map<int32_t, CGUIObject*>& objects)
    {
        std::vector<int32_t> greyed;
        for (const auto& [id, object] : objects)
            if (object->IsGrayedOut())
                greyed.push_back(id);
        return greyed;
    }

    FillerTestKit kit;
    // Initialised through kit, so it must stay declared after it.
    CGUICompositeObject* container = kit.AddComposite(kContainer);
};

// Each flag cleared alone, with every entry of every menu present.
TEST_F(MapOptionsFillers, EachFlagGreysTheEntriesItStandsForPerMenu)
{
    // Every menu gets the union of the common entries (5, 6, 7) and the optional ones (11, 218,
    // 220). An entry greyed in the wrong menu therefore shows up instead of being absent.
    const std::vector<int32_t> entries = {5, 6, 7, 11, 218, 220};
    std::map<int32_t, std::map<int32_t, CGUIObject*>> menus;
    for (int32_t menuId : kMenus)
        menus[menuId] = AddMenu(menuId, entries);
    struct Case {
        const char* name;
        // A pointer to member lets each row name the one flag it clears.
        uint8_t MapStatusData::*flag;
        std::map<int32_t, std::vector<int32_t>> greyed; // per menu
    };
    // The same entry can follow different flags: 220 goes grey in menu 216 when guidanceWithRoute
    // is 0, but in menu 215 when guidanceIdle is 0. An empty list means that clearing the flag
    // must not grey anything in that menu.
    const Case cases[] = {
        {"[0] no route", &MapStatusData::routeAvailable, {{215, {}}, {216, {}}, {217, {218}}}},
        {"[1] unused", &MapStatusData::guidanceActive, {{215, {}}, {216, {}}, {217, {}}}},
        {"[2]", &MapStatusData::guidanceWithRoute, {{215, {11}}, {216, {220}}, {217, {}}}},
        {"[3]", &MapStatusData::guidanceIdle, {{215, {220}}, {216, {}}, {217, {}}}},
        {"[4]", &MapStatusData::liveGps, {{215, {7}}, {216, {7}}, {217, {7}}}},
        {"[5]", &MapStatusData::tmcReceiver, {{215, {6}}, {216, {6}}, {217, {6}}}},
        {"[6] always set", &MapStatusData::always, {{215, {}}, {216, {}}, {217, {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int32_t menuId : kMenus) {
            // Starts each case from enabled entries, so that grey left by the case before cannot
            // pass for this one's result.
            for (auto& [id, object] : menus[menuId])
                object->SetGrayedOut(false);
            // All flags set and then one cleared: whatever ends up grey is down to that single
            // flag.
            MapStatusData record{1, 1, 1, 1, 1, 1, 1};
            record.*c.flag = 0;
            // Entry 5 follows [6], which the formatter always sets: a cleared [6] is never seen.
            if (c.flag == &MapStatusData::always)
                record.always = 1;
            // Scripted through the raw pointer first, because the command takes ownership of the
            // formatter when it is built.
            auto* formatter = new ScriptedFormatter<MapStatusData>();
            formatter->Then(record);
            kit.Post(new CMapOptionsFillerCmd(ui::ObjectId(menuId),
                                              std::unique_ptr<IFillerDataSource<MapStatusData>>(formatter)));
            kit.Pass();
            // at() throws if a row has no list for the menu, so a forgotten menu fails the test
            // instead of comparing with an empty list.
            EXPECT_EQ(Greyed(menus[menuId]), c.greyed.at(menuId)) << "menu " << menuId;
        }
    }
}

TEST_F(MapOptionsFillers, OptionalEntriesMayBeMissingCommonOnesMayNot)
{
    // Menu 215 lacks only the optional 11 and 220, while menu 216 lacks the common entry 6.
    auto menu = AddMenu(215, {5, 6, 7});
    auto broken = AddMenu(216, {5, 7, 220});
    for (int32_t menuId : {215, 216}) {
        auto* formatter = new ScriptedFormatter<MapStatusData>();
        // Only the last flag, always, is set, so each entry that follows another flag should be
        // greyed.
        formatter->Then(MapStatusData{0, 0, 0, 0, 0, 0, 1});
        kit.Post(new CMapOptionsFillerCmd(ui::ObjectId(menuId),
                                          std::unique_ptr<IFillerDataSource<MapStatusData>>(formatter)));
        kit.Pass();
    }
    // 6 and 7 follow tmcReceiver and liveGps, both 0; 5 follows always and stays enabled.
    EXPECT_EQ(Greyed(menu), (std::vector<int32_t>{6, 7}));
    // With this record 7 and 220 would both go grey in menu 216. That neither does shows that the
    // missing common entry stops the filler before it changes the ones that are there.
    EXPECT_TRUE(Greyed(broken).empty());
    EXPECT_TRUE(Reported("MapOptionsFiller::Do : One of the pointers of the common option menu entries is NULL!\n"));

    // A second run on the intact menu 215, so the only thing that can go wrong is the formatter's
    // answer. The two messages differ in "Do :" and "Do:", which matters because Reported matches
    // exactly.
    auto* formatter = new ScriptedFormatter<MapStatusData>();
    formatter->ThenFalse();
    kit.Post(new CMapOptionsFillerCmd(ui::ObjectId(215), std::unique_ptr<IFillerDataSource<MapStatusData>>(formatter)));
    kit.Pass();
    EXPECT_TRUE(Reported("MapOptionsFiller::Do: GetData()-call of formatter returned false!\n"));
}

TEST_F(MapOptionsFillers, AddOnCountShowsAndEnablesEntryNine)
{
    std::map<int32_t, CGUIObject*> entries;
    // AddMenu's map is a temporary; only the pointer to entry 9 is copied out of it, and the
    // object itself lives on under its menu.
    for (int32_t menuId : kMenus)
        entries[menuId] = AddMenu(menuId, {9})[9];
    struct Case {
        int count;
        bool invisible, greyed;
    };
    // The dialog file's state, kept with no add-on: hidden and greyed.
    const Case cases[] = {{0, true, true}, {1, false, true}, {2, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        for (auto& [menuId, entry] : entries) {
            // Puts back the starting state before each count, so a count of 1 has to show the
            // entry itself instead of finding it shown by an earlier case.
            entry->SetInvisible(true);
            entry->SetGrayedOut(true);
        }
        auto* formatter = new ScriptedFormatter<AddOnListButtonData>();
        // The first flag shows the entry, the second enables it. Count 1 gives {true, false},
        // visible but grey; count 2 gives {true, true}; count 0 gives {false, false} and leaves
        // the entry as it was.
        formatter->Then(AddOnListButtonData{c.count > 0, c.count > 1});
        // Addressed to the container and not to a menu: one command has to update entry 9 in all
        // three.
        kit.Post(new CMapOptionsListExtAppButtonFillerCmd(
            ui::ObjectId(kContainer), std::unique_ptr<IFillerDataSource<AddOnListButtonData>>(formatter)));
        kit.Pass();
        for (auto& [menuId, entry] : entries) {
            EXPECT_EQ(entry->IsInvisible(), c.invisible) << menuId;
            EXPECT_EQ(entry->IsGrayedOut(), c.greyed) << menuId;
        }
    }
}

TEST_F(MapOptionsFillers, FavouriteAddOnBecomesEntryTen)
{
    SetControlTextProperties(); // the label's font
    std::map<int32_t, CNavGenericButton*> entries;
    for (int32_t menuId : kMenus) {
        CGUICompositeObject* menu = kit.AddComposite(menuId, container);
        // The id 10 repeats in each menu, so the entries can only be told apart by their parent.
        entries[menuId] = new CNavGenericButton(0, 0, 0, 0, 10, 10, 0, 0, {.parent = menu, .id = 10});
        entries[menuId]->SetInvisible(true);
    }
    // Posts a fresh command with its own formatter on each call, and has carried it out by the
    // time it returns.
    auto run = [&](const FavoriteAddOnData& record) {
        auto* formatter = new ScriptedFormatter<FavoriteAddOnData>();
        formatter->Then(record);
        kit.Post(new CMapOptionsFavoriteExtAppButtonFillerCmd(
            ui::ObjectId(kContainer), std::unique_ptr<IFillerDataSource<FavoriteAddOnData>>(formatter)));
        kit.Pass();
    };
    // Image 0, shown but not enabled: the entry appears with the name as its label and stays grey.
    run(FavoriteAddOnData{CTextString("Radar"), 0, true, false, 7});
    // Kept only to compare addresses after the second run; these commands must not be used once
    // they have been replaced.
    std::map<int32_t, CGUICommand*> first;
    for (auto& [menuId, entry] : entries) {
        // An image id of 0 has to end up in all five icon slots.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(entry->GetIconImages()[i], 0) << menuId;
        EXPECT_FALSE(entry->IsInvisible());
        EXPECT_TRUE(entry->IsGrayedOut());
        EXPECT_TRUE(entry->GetLabel()->GetText() == CTextString("Radar"));
        EXPECT_NE(dynamic_cast<CSetCommandPluginCmd*>(entry->GetCommand()), nullptr);
        first[menuId] = entry->GetCommand();
    }
    // A second run replaces the command; the first goes back to the handler.
    const uint32_t idleBefore = kit.Handler().GetIdleCount();
    run(FavoriteAddOnData{CTextString("Blitz"), 901, true, true, 8});
    kit.Pass();
    for (auto& [menuId, entry] : entries) {
        EXPECT_EQ(entry->GetIconImages()[2], 901);
        EXPECT_FALSE(entry->IsGrayedOut());
        EXPECT_NE(entry->GetCommand(), first[menuId]);
    }
    EXPECT_EQ(kit.Handler().GetIdleCount(), idleBefore);

    // No favourite: the entries stay as they are.
    run(FavoriteAddOnData{});
    // Still "Blitz", the second run's label: an empty record neither hides the entry nor clears
    // its text.
    for (auto& [menuId, entry] : entries) {
        EXPECT_FALSE(entry->IsInvisible());
        EXPECT_TRUE(entry->GetLabel()->GetText() == CTextString("Blitz"));
    }
}

TEST_F(MapOptionsFillers, SmartphoneMenuGreysTheMapPopupButtonsByTheirFlags)
{
    // One button for each of the four flags set below.
    auto buttons = AddMenu(400, {188, 189, 190, 191});
    MapPopupState state;
    state.noGuidance1 = 1;     // block
    state.noGuidance2 = 0;     // stopover
    state.noFurtherTarget = 1; // next destination
    state.noRouteInfo = 0;     // destination guide
    auto* formatter = new ScriptedFormatter<MapPopupState>();
    formatter->Then(state);
    kit.Post(new CMapSmartphoneOptionsFillerCmd(ui::ObjectId(400),
                                                std::unique_ptr<IFillerDataSource<MapPopupState>>(formatter)));
    kit.Pass();
    // These flags work the other way round from MapStatusData: a 1 greys the button and a 0 leaves
    // it enabled. Two are set and two are clear, so both outcomes are covered in one run.
    EXPECT_EQ(Greyed(buttons), (std::vector<int32_t>{189, 190}));
}

} // namespace
