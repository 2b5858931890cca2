// The single-click dialog over a table of map states (toggle pictures, greyed route buttons,
// the block button's command chain, label and pictures, the favourite buttons); a chain whose
// outer command cannot be built leaves nothing registered; the send-position popup in the
// navigation and scrolling modes. The commands the fillers make come from recording builders.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/builders.h"
#include "app/controls/generic_button.h"
#include "app/fillers/single_click_fillers.h"
#include "app/fillers/tests/support/filler_test_kit.h"
#include "app/fillers/tests/support/list_filler_kit.h"
#include "app/mapscreen/map.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_text.h"

namespace {

// Screen positions are 16.16 fixed point: the whole pixels go in the upper half, so Px(20) is 20 *
// 65536 = 1310720.
constexpr int32_t Px(int32_t pixels)
{
    return pixels << 16;
}

// Matches part of a trace text, so a test may pass a whole message or only its telling words. It
// looks at everything traced since the list was last cleared.
bool Reported(const FillerTestKit& kit, const std::string& text)
{
    return std::any_of(kit.trace.texts.begin(), kit.trace.texts.end(),
                       [&](const std::string& t) { return t.find(text) != std::string::npos; });
}

// A missing label becomes a text of its own, so a comparison fails with a readable value and no
// null pointer is followed.
std::string Text(CGUIText* text)
{
    return text ? text->GetText().GetData() : "(none)";
}

// A built command, named by its class and arguments, its follow-up kept to describe it and
// released with it, as the popup commands do. Each has a serial; the living ones are listed,
// so that a test sees what stays registered.
class RecordedCmd : public CGUICommand {
public:
    // Serials start at 1 and are not given out twice, so a serial still names its command after
    // the object is gone and its address may have been reused.
    RecordedCmd(std::string what, CGUICommand* followUp = nullptr)
        : CGUICommand(0), what(std::move(what)), followUp(followUp), serial(++made)
    {
        living.insert(serial);
    }
    // The follow-up goes through the handler and is not deleted here. Releasing the first command
    // of a chain thus releases the next one, and so on to the end. The handler is asked for anew
    // because it may already be gone when a late command dies.
    ~RecordedCmd() override
    {
        living.erase(serial);
        if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
            handler->RemoveCommand(followUp);
    }
    // Running a recorded command has no effect; the tests look only at what was built and what is
    // still alive.
    void Do() override {}
    std::string what;
    CGUICommand* followUp;
    int serial;
    // Shared by all tests of the process and never reset, so tests compare serials and counts with
    // values taken earlier and not with fixed numbers.
    static inline int made = 0;
    // Holds serials and not pointers, so it can be asked about a command that no longer exists.
    static inline std::set<int> living;
};

// Follows the follow-ups recursively, outermost command first: a close holding an open reads
// "close 161 0 0 -> open 183 0 owned". A null command also fails the cast, hence the second check
// that tells "(none)" from "(other)".
std::string Describe(CGUICommand* command)
{
    auto* recorded = dynamic_cast<RecordedCmd*>(command);
    if (!recorded)
        return command ? "(other)" : "(none)";
    return recorded->followUp ? recorded->what + " -> " + Describe(recorded->followUp) : recorded->what;
}

// Puts a space before each value, so the result can be appended directly to a name: "close" +
// Args({161, 2, 0}) gives "close 161 2 0".
std::string Args(std::initializer_list<int32_t> values)
{
    std::string out;
    for (int32_t value : values)
        out += " " + std::to_string(value);
    return out;
}

// The popup commands' builders, recording; uninstalled on every path. The handler owns what
// they make, as it owns the real commands.
class RecordingBuilders {
public:
    RecordingBuilders()
    {
        CAppBuilders& b = GetAppBuilders();
        b.navCloseMapPopupAdditionalCommand.Install(
            [](int32_t button) -> CGUICommand* { return new RecordedCmd("map popup handler" + Args({button})); });
        b.navOpenMapPopupAdditionalCommand.Install(
            [](int32_t button) -> CGUICommand* { return new RecordedCmd("map popup open" + Args({button})); });
        // The flag is written only when set, so an expected text without "owned" also checks that
        // the flag was false.
        b.navOpenAnimatePopupCommand.Install(
            [](int32_t popup, int32_t fade, CGUICommand* followUp, bool owned) -> CGUICommand* {
                return new RecordedCmd("open" + Args({popup, fade}) + (owned ? " owned" : ""), followUp);
            });
        b.navCloseAnimatePopupCommand.Install(
            [](int32_t popup, int32_t fade, int32_t focus, CGUICommand* followUp) -> CGUICommand* {
                return new RecordedCmd("close" + Args({popup, fade, focus}), followUp);
            });
    }
    // An empty function takes a builder out. As a fixture member this object is destroyed even
    // when an ASSERT leaves the test early, so no recording builder reaches the next test.
    ~RecordingBuilders()
    {
        CAppBuilders& b = GetAppBuilders();
        b.navCloseMapPopupAdditionalCommand.Install({});
        b.navOpenMapPopupAdditionalCommand.Install({});
        b.navOpenAnimatePopupCommand.Install({});
        b.navCloseAnimatePopupCommand.Install({});
    }
};

// A route planning record with the two flags the dialog reads.
class FixedRoutePlanning : public IFillerDataSource<SingleClickDlgData> {
public:
    FixedRoutePlanning(bool favourites, bool home)
    {
        data.favouritesPresent = favourites;
        data.homeSet = home;
    }
    // Succeeds on every call with the same record, so whatever is greyed depends only on the two
    // constructor flags.
    bool GetData(SingleClickDlgData& record) override
    {
        record = data;
        return true;
    }
    SingleClickDlgData data;
};

// Dialog 161 as the map dialog has it: the two map toggles, the route buttons and the block
// button, the favourite buttons.
class SingleClickDialog : public testing::Test {
protected:
    void SetUp() override
    {
        SetControlTextProperties();
        Build();
    }
    // A fresh dialog in place of the old one.
    void Rebuild()
    {
        // The control pointers of the fixture are stale from here until Build has set them all
        // again; a test must not keep one of its own across this call.
        delete dialog;
        kit.Pump();
        // Cleared after the old dialog is gone, so texts traced while it was torn down don't count
        // against the next case.
        kit.trace.texts.clear();
        Build();
    }
    void Build()
    {
        dialog = kit.AddComposite(CSingleClickDlgFillerCmd::kDialogId);
        // The toggles have consecutive ids, so toggles[i] is the control with the first id plus i.
        for (int32_t i = 0; i < 2; ++i)
            toggles[i] =
                new CNavGenericButtonExt(0, 0, 0, 0, 0, 0, Px(20), Px(20), CTextString("t"), CTextString(""),
                                         {.parent = dialog, .id = CSingleClickDlgFillerCmd::kFirstToggleId + i});
        stopover = kit.AddObject(CSingleClickDlgFillerCmd::kStopoverId, dialog);
        next = kit.AddObject(CSingleClickDlgFillerCmd::kNextDestinationId, dialog);
        // A marker: as long as the block button describes its command as "old", the filler has not
        // replaced it. The label "-" below serves the same purpose.
        old = new RecordedCmd("old");
        block = new CNavGenericButton(0, 0, 0, 0, Px(20), Px(20), CTextString("-"), CTextString(""),
                                      {.parent = dialog, .id = CSingleClickDlgFillerCmd::kBlockId, .command = old});
        guide = kit.AddObject(CSingleClickDlgFillerCmd::kDestinationGuideId, dialog);
        favourites = kit.AddObject(CSingleClickDlgFillerCmd::kFavouritesId, dialog);
        home = kit.AddObject(CSingleClickDlgFillerCmd::kHomeId, dialog);
    }
    // The filler takes over the formatter, and the lambda makes a new route planning source each
    // time it is called. Only one state is scripted, so a test that runs the filler twice must add
    // another with Then.
    CSingleClickDlgFillerCmd* Filler(const MapPopupState& state, bool favouritesPresent = true, bool homeSet = true)
    {
        auto* formatter = new ScriptedFormatter<MapPopupState>();
        formatter->Then(state);
        return new CSingleClickDlgFillerCmd(
            CSingleClickDlgFillerCmd::kDialogId, std::unique_ptr<IFillerDataSource<MapPopupState>>(formatter),
            [favouritesPresent, homeSet] { return std::make_unique<FixedRoutePlanning>(favouritesPresent, homeSet); });
    }
    // Posts the filler and lets the kit make one pass. A test that needs the filler afterwards
    // makes it persistent before calling this.
    void Run(CSingleClickDlgFillerCmd* filler)
    {
        kit.Post(filler);
        kit.Pass();
    }
    // The last argument has the inverted sense of its field: 1 means no block, 0 an active one.
    // Values outside 0 and 1 are passed on as they are, which the table uses.
    static MapPopupState Guiding(int32_t not3D, int32_t night, int32_t notBlocked)
    {
        MapPopupState state;
        state.not3D = not3D;
        state.nightMode = night;
        state.notBlocked = notBlocked;
        // These flags are set in a default state, so guidance has to be switched on by clearing
        // all four.
        state.noGuidance1 = state.noGuidance2 = state.noFurtherTarget = state.noRouteInfo = 0;
        return state;
    }
    // Copies the five pictures into an array, which compares by value and prints whole on failure.
    // The pointer must lead to at least five entries.
    static std::array<int32_t, 5> Images(const int32_t* images)
    {
        return {images[0], images[1], images[2], images[3], images[4]};
    }

    // Declared before the kit and so destroyed after it: the builders stay installed for the whole
    // life of the kit.
    RecordingBuilders builders;
    FillerTestKit kit;
    CGUICompositeObject* dialog = nullptr;
    CNavGenericButtonExt* toggles[2] = {};
    CGUIObject* stopover = nullptr;
    CGUIObject* next = nullptr;
    CNavGenericButton* block = nullptr;
    CGUIObject* guide = nullptr;
    CGUIObject* favourites = nullptr;
    CGUIObject* home = nullptr;
    // Stale once a run has replaced the command, so a test that asks about it later takes its
    // serial first.
    RecordedCmd* old = nullptr;
};

// The unblocked block button is labelled with text 723 ("Block road"), as the dialog labels it,
// in place of text 120 ("More"), which named neither the block nor the road ahead.
TEST_F(SingleClickDialog, MapStatesSetPicturesGreyStatesAndTheBlockButton)
{
    using Five = std::array<int32_t, 5>;
    // What a freshly built button holds, so expecting it means the filler set no pictures.
    const Five none = {0, 0, 0, 0, 0};
    // The defaults describe the first case: both toggles 0, guidance on, no block, favourites and
    // home present. The other cases name only what differs, in the order of the fields, as
    // designated initializers require.
    struct Case {
        const char* name;
        MapPopupState state;
        bool favouritesPresent = true;
        bool homeSet = true;
        Five firstIcons = {325, 326, 325, 325, 325};
        Five firstExtended = {331, 332, 331, 331, 331};
        Five secondIcons = {339, 340, 339, 339, 339};
        Five secondExtended = {333, 334, 333, 333, 333};
        bool stopoverGrey = false;
        bool nextGrey = false;
        bool blockGrey = false;
        bool guideGrey = false;
        bool favouritesGrey = false;
        bool homeGrey = false;
        // Read from left to right as the chain runs. It is built from right to left, since a
        // command takes its follow-up in its constructor.
        const char* blockCommand = "close 161 0 0 -> open 183 0 owned -> map popup open 1";
        const char* blockLabel = "T723";
        Five blockImages = {344, 346, 344, 345, 344};
    };
    MapPopupState noGuidance; // every greyed flag set, as the formatter gives it without guidance
    // Neither 0 nor 1, like the -1 below, so no set of pictures fits and both toggles keep their
    // zeros.
    noGuidance.not3D = 7;
    noGuidance.nightMode = -1;
    // Guidance is on, but the two flags below are set: next destination and destination guide turn
    // grey while stopover and block stay usable.
    MapPopupState lastPoint = Guiding(1, 0, 1);
    lastPoint.noFurtherTarget = 1;
    lastPoint.noRouteInfo = 1;
    // In the last case the block state 5 matches neither branch: the button stays usable, yet
    // keeps its old command, label and pictures. The fourth case lacks favourites but has a home,
    // which shows that the two buttons are greyed independently.
    const Case cases[] = {
        {.name = "toggles 0, guidance, no block", .state = Guiding(0, 0, 1)},
        {.name = "toggles 1, an active block",
         .state = Guiding(1, 1, 0),
         .firstIcons = {327, 328, 327, 327, 327},
         .firstExtended = {329, 330, 329, 329, 329},
         .secondIcons = {337, 338, 337, 337, 337},
         .secondExtended = {335, 336, 335, 335, 335},
         .blockCommand = "close 161 2 0 -> map popup handler 3",
         .blockLabel = "T121",
         .blockImages = {602, 630, 602, 603, 602}},
        {.name = "other toggle states, no guidance, no favourites",
         .state = noGuidance,
         .favouritesPresent = false,
         .homeSet = false,
         .firstIcons = none,
         .firstExtended = none,
         .secondIcons = none,
         .secondExtended = none,
         .stopoverGrey = true,
         .nextGrey = true,
         .blockGrey = true,
         .guideGrey = true,
         .favouritesGrey = true,
         .homeGrey = true,
         .blockCommand = "old",
         .blockLabel = "-",
         .blockImages = none},
        {.name = "last point, no route, home only",
         .state = lastPoint,
         .favouritesPresent = false,
         .firstIcons = {327, 328, 327, 327, 327},
         .firstExtended = {329, 330, 329, 329, 329},
         .nextGrey = true,
         .guideGrey = true,
         .favouritesGrey = true},
        {.name = "a block state other than 0 or 1",
         .state = Guiding(0, 0, 5),
         .homeSet = false,
         .homeGrey = true,
         .blockCommand = "old",
         .blockLabel = "-",
         .blockImages = none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh dialog, as pictures or a command left by the case before would
        // hide that a filler set nothing.
        Rebuild();
        Run(Filler(c.state, c.favouritesPresent, c.homeSet));
        // The streamed part is evaluated only on failure, when the list is not empty, so front()
        // is valid there.
        EXPECT_TRUE(kit.trace.texts.empty()) << kit.trace.texts.front();
        EXPECT_EQ(Images(toggles[0]->GetIconImages()), c.firstIcons);
        EXPECT_EQ(Images(toggles[0]->GetThirdImages()), c.firstExtended);
        EXPECT_EQ(Images(toggles[1]->GetIconImages()), c.secondIcons);
        EXPECT_EQ(Images(toggles[1]->GetThirdImages()), c.secondExtended);
        EXPECT_EQ(stopover->IsGrayedOut(), c.stopoverGrey);
        EXPECT_EQ(next->IsGrayedOut(), c.nextGrey);
        EXPECT_EQ(block->IsGrayedOut(), c.blockGrey);
        EXPECT_EQ(guide->IsGrayedOut(), c.guideGrey);
        EXPECT_EQ(favourites->IsGrayedOut(), c.favouritesGrey);
        EXPECT_EQ(home->IsGrayedOut(), c.homeGrey);
        EXPECT_EQ(Describe(block->GetCommand()), c.blockCommand);
        EXPECT_EQ(Text(block->GetLabel()), c.blockLabel);
        EXPECT_EQ(Images(block->GetIconImages()), c.blockImages);
    }
}

TEST_F(SingleClickDialog, EachRunReplacesTheBlockButtonsCommand)
{
    // Persistent, as its hub subscription keeps it: run again by each map event.
    CSingleClickDlgFillerCmd* filler = Filler(Guiding(0, 0, 1));
    filler->SetPersistent(true);
    // Taken before the run, which may delete the command that the pointer leads to.
    const int oldSerial = old->serial;
    Run(filler);
    kit.Pump();
    EXPECT_EQ(RecordedCmd::living.count(oldSerial), 0u);
    auto* first = dynamic_cast<RecordedCmd*>(block->GetCommand());
    ASSERT_NE(first, nullptr);
    const int firstSerial = first->serial;
    // The filler owns its formatter, so the script is extended through the filler. The cast also
    // checks that it still holds the scripted source.
    auto* formatter = dynamic_cast<ScriptedFormatter<MapPopupState>*>(filler->GetDataSource());
    ASSERT_NE(formatter, nullptr);
    formatter->Then(Guiding(0, 0, 0));
    // Counts the first chain of three along with anything else still alive, so the check at the
    // end is relative: with 3 before, 2 are expected.
    const size_t before = RecordedCmd::living.size();
    Run(filler);
    kit.Pump();
    EXPECT_EQ(Describe(block->GetCommand()), "close 161 2 0 -> map popup handler 3");
    // The old chain of three went with its first command; the new one holds two.
    EXPECT_EQ(RecordedCmd::living.count(firstSerial), 0u);
    // The serial check above covers only the outermost command; this count shows that its two
    // follow-ups went as well.
    EXPECT_EQ(RecordedCmd::living.size(), before - 3 + 2);
}

TEST_F(SingleClickDialog, AMissingOrForeignButtonIsReportedAndNothingSet)
{
    // Without a replacement the lookup finds nothing; with one it finds an object of the wrong
    // class. Both must end in the same report.
    struct Case {
        const char* name;
        int32_t id;
        bool foreign; // replaced by a plain object of the same id
    };
    const Case cases[] = {{"toggle 187 missing", 187, false},
                          {"228 missing", 228, false},
                          {"block button of another class", 190, true},
                          {"toggle of another class", 186, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rebuild();
        // The fixture's own pointer to this control is stale from here on.
        delete dialog->GetObjectByID(c.id);
        if (c.foreign)
            kit.AddObject(c.id, dialog);
        // A state that would otherwise set a new command, so finding "old" afterwards shows that
        // the run stopped before the block button was changed.
        Run(Filler(Guiding(0, 0, 1)));
        EXPECT_TRUE(Reported(kit, "CSingleClickDlgFillerCmd::Do: One of the button pointers in single click dialog "
                                  "is NULL.\n"));
        EXPECT_TRUE(Reported(kit, "CSingleClickDlgFillerCmd::Do: Caught an exception.\n"));
        // For 190 the block button itself was deleted, so its pointer must not be used.
        if (c.id != 190)
            EXPECT_EQ(Describe(block->GetCommand()), "old");
    }
}

// The route planning here has neither favourites nor home, so a filler that carried on without a
// state would grey the favourites button. The empty trace shows that having no state is not
// treated as an error.
TEST_F(SingleClickDialog, NoStateLeavesTheDialogAsItWas)
{
    auto* formatter = new ScriptedFormatter<MapPopupState>();
    formatter->ThenFalse();
    Run(new CSingleClickDlgFillerCmd(CSingleClickDlgFillerCmd::kDialogId,
                                     std::unique_ptr<IFillerDataSource<MapPopupState>>(formatter),
                                     [] { return std::make_unique<FixedRoutePlanning>(false, false); }));
    EXPECT_EQ(Describe(block->GetCommand()), "old");
    EXPECT_FALSE(favourites->IsGrayedOut());
    EXPECT_EQ(toggles[0]->GetIconImages()[0], 0);
    EXPECT_TRUE(kit.trace.texts.empty());
}

TEST_F(SingleClickDialog, AChainThatCannotBeBuiltLeavesNoCommandRegistered)
{
    // The close animation's builder is missing: the steps built before it must not stay with
    // the handler for good.
    GetAppBuilders().navCloseAnimatePopupCommand.Install({});
    // Both branches are tried because they leave different steps behind: with 1 two commands exist
    // before the close is asked for, with 0 only one.
    for (int32_t notBlocked : {0, 1}) {
        SCOPED_TRACE(notBlocked);
        // A copy of the whole set and not its size, so a lost command can't be balanced by a
        // leaked one.
        const std::set<int> before = RecordedCmd::living;
        Run(Filler(Guiding(0, 0, notBlocked)));
        kit.Pump();
        EXPECT_EQ(RecordedCmd::living, before);
        EXPECT_EQ(Describe(block->GetCommand()), "old");
        EXPECT_TRUE(Reported(kit, "CNavCloseAnimatePopupCommand: no builder installed.\n"));
    }
}

// --- the send-position popup

class SendPositionPopup : public testing::Test {
protected:
    // Starts in the mode in which the lines are shown. Both labels hold "-", which marks them as
    // untouched.
    void SetUp() override
    {
        SetControlTextProperties();
        map = new CNavMap(0, 0, Px(100), Px(100), kit.Root(), CNavMap::kObjectId, nullptr);
        map->SetMode(CNavMap::kNormalMode);
        popup = kit.AddComposite(CMapSendPositionPopupFillerCmd::kPopupId);
        field = new CNavGenericButton(0, 0, 0, 0, Px(100), Px(20), CTextString("-"), CTextString("-"),
                                      {.parent = popup, .id = CMapSendPositionPopupFillerCmd::kAddressFieldId});
    }
    // With record false the source yields no position. The target id is free, so a test can aim
    // the filler at another popup.
    void Run(int32_t targetId, bool record = true)
    {
        auto* formatter = new ScriptedFormatter<SendPositionData>();
        if (record)
            formatter->Then(SendPositionData{CTextString("Harbour Road 4"), CTextString("Lindau")});
        else
            formatter->ThenFalse();
        kit.Post(new CMapSendPositionPopupFillerCmd(ui::ObjectId(targetId),
                                                    std::unique_ptr<IFillerDataSource<SendPositionData>>(formatter)));
        kit.Pass();
    }

    FillerTestKit kit;
    CNavMap* map = nullptr;
    CGUICompositeObject* popup = nullptr;
    CNavGenericButton* field = nullptr;
};

// The second case has a position and the third the right mode; each alone leaves the field
// untouched and reports nothing.
TEST_F(SendPositionPopup, TheNavigationModeShowsThePositionsLines)
{
    struct Case {
        int32_t mode;
        bool record;
        const char* first;
        const char* second;
    };
    const Case cases[] = {{CNavMap::kNormalMode, true, "Harbour Road 4", "Lindau"},
                          {CNavMap::kScrollingMode, true, "-", "-"},
                          {CNavMap::kNormalMode, false, "-", "-"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + (c.record ? " with a position" : " without"));
        // The popup is kept for all cases, so the lines written by the first one have to be
        // replaced by the marker.
        field->SetLabelText(CTextString("-"));
        field->SetSecondLabelText(CTextString("-"));
        map->SetMode(c.mode);
        Run(CMapSendPositionPopupFillerCmd::kPopupId, c.record);
        EXPECT_EQ(Text(field->GetLabel()), c.first);
        EXPECT_EQ(Text(field->GetSecondLabel()), c.second);
        EXPECT_TRUE(kit.trace.texts.empty()) << kit.trace.texts.front();
    }
}

// The replacement has the same id but only one label, so the second line, "Lindau", is dropped
// without a report.
TEST_F(SendPositionPopup, AFieldWithOneTextGetsTheFirstLine)
{
    delete field;
    auto* button = new CGUIButton(0, 0, Px(100), Px(20), CTextString("-"), popup,
                                  CMapSendPositionPopupFillerCmd::kAddressFieldId, nullptr);
    Run(CMapSendPositionPopupFillerCmd::kPopupId);
    EXPECT_EQ(Text(button->GetLabel()), "Harbour Road 4");
    EXPECT_TRUE(kit.trace.texts.empty());
}

TEST_F(SendPositionPopup, AWrongPopupAMissingFieldOrMapAreReported)
{
    // A real composite under another id, so only the id can be the reason for the refusal.
    kit.AddComposite(296);
    Run(296);
    EXPECT_TRUE(Reported(kit, "CMapSendPositionPopupFillerCmd::Do: The given ID is not OBJ_POPUP_SEND_POSITION, or "
                              "the object is not a composite object.\n"));
    EXPECT_TRUE(Reported(kit, "CMapSendPositionPopupFillerCmd::Do: Caught an exception.\n"));

    // The exception text is the same in each part, so the list is emptied to keep an earlier
    // report from satisfying a later check.
    kit.trace.texts.clear();
    delete field;
    Run(CMapSendPositionPopupFillerCmd::kPopupId);
    EXPECT_TRUE(Reported(kit, "Address Field Object in Send-Position-Popup"));
    EXPECT_TRUE(Reported(kit, "CMapSendPositionPopupFillerCmd::Do: Caught an exception.\n"));

    kit.trace.texts.clear();
    // The field is still missing here, so the report about the map must not depend on the field
    // being found.
    delete map;
    Run(CMapSendPositionPopupFillerCmd::kPopupId);
    EXPECT_TRUE(Reported(kit, "Map Object"));
}

} // namespace
