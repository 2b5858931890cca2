// Fast access: the category buttons with their popup commands, icons and availability; the
// popup's list fed by a search worker's thread (names broken at hyphens when too wide, the
// icon centred in the gap, the focus on the first entry, the search resumed for an empty
// list, the back button's closing command); the popup's title. The commands the fillers make
// come from the builders, recorded here.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/builders.h"
#include "app/controls/generic_button.h"
#include "app/controls/scrollable_list.h"
#include "app/fillers/app_core_fillers.h"
#include "app/fillers/fast_access_fillers.h"
#include "app/fillers/list_formatter_source.h"
#include "app/fillers/target_selection_fillers.h"
#include "app/fillers/tests/support/filler_test_kit.h"
#include "app/fillers/tests/support/list_filler_kit.h"
#include "base/service_slot.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_text_field.h"
#include "navmgmt/search/search_control_cmds.h"

namespace {

// Coordinates are fixed point with 16 fraction bits, so Px(1) is 65536 and Px(64) is 4194304.
// Whole pixels have to stay below 32768 to fit.
constexpr int32_t Px(int32_t pixels)
{
    return pixels << 16;
}

// A built command, named by its class and arguments; its follow-up stays the handler's.
class RecordedCmd : public CGUICommand {
public:
    RecordedCmd(std::string what, CGUICommand* followUp = nullptr)
        : CGUICommand(0), what(std::move(what)), followUp(followUp)
    {}
    void Do() override {}
    std::string what;
    CGUICommand* followUp;
};

std::string Describe(CGUICommand* command)
{
    // The cast gives null for a missing command and for one of another class, which the next check
    // tells apart as "(none)" and "(other)". A recorded command is followed through its
    // follow-ups, so a popup command with one reads "load ... -> fast ...".
    auto* recorded = dynamic_cast<RecordedCmd*>(command);
    if (!recorded)
        return command ? "(other)" : "(none)";
    return recorded->followUp ? recorded->what + " -> " + Describe(recorded->followUp) : recorded->what;
}

std::string Args(std::initializer_list<int32_t> values)
{
    // The values are joined with single blanks and no blank at either end: {2, 10, 2} becomes "2
    // 10 2", and an empty list stays "".
    std::string out;
    for (int32_t value : values)
        out += (out.empty() ? "" : " ") + std::to_string(value);
    return out;
}

// Installs recording builders for the commands the fillers make; uninstalls on every path.
class RecordingBuilders {
public:
    RecordingBuilders()
    {
        // GetAppBuilders hands out a shared object, so what is installed here reaches beyond the
        // test that did it. That is why the destructor takes all three builders out again.
        CAppBuilders& b = GetAppBuilders();
        b.navLoadPopupCmd.Install([](int32_t dialog, int32_t parent, int32_t fade, CGUICommand* followUp,
                                     PopupLoadOptions options) {
            // The binding must name as many parts as PopupLoadOptions has members, in their order.
            // A member added there stops this from compiling until it is recorded too.
            const auto [keyboard, invisible, stopWait, parentDialog] = options;
            return new RecordedCmd("load " + Args({dialog, parent, fade, keyboard, invisible, stopWait, parentDialog}),
                                   followUp);
        });
        b.navHandleFastAccessPopupCmd.Install([](int32_t button, int32_t value, int32_t fade) {
            return new RecordedCmd("fast " + Args({button, value, fade}));
        });
        // The description holds popup, fade and focus; the follow-up is kept apart so that
        // Describe can append it after the arrow.
        b.navCloseAnimatePopupCommand.Install([](int32_t popup, int32_t fade, int32_t focus, CGUICommand* followUp) {
            return new RecordedCmd("close " + Args({popup, fade, focus}), followUp);
        });
    }
    ~RecordingBuilders()
    {
        CAppBuilders& b = GetAppBuilders();
        b.navLoadPopupCmd.Install(nullptr);
        b.navHandleFastAccessPopupCmd.Install(nullptr);
        b.navCloseAnimatePopupCommand.Install(nullptr);
    }
};

bool Reported(const FillerTestKit& kit, const std::string& text)
{
    // The whole entry has to match, including the blank before the newline that some of the
    // fillers' messages end with.
    return std::find(kit.trace.texts.begin(), kit.trace.texts.end(), "ERROR: " + text) != kit.trace.texts.end();
}

// --- the category buttons

class FastAccessButtons : public testing::Test {
protected:
    void SetUp() override
    {
        SetControlTextProperties();
        // The three buttons lie side by side, 40 pixels apart, under the container. They start
        // without a command, which lets the tests read a null command as a button that was not
        // changed.
        container = kit.AddComposite(CFastAccessFillerCmd::kContainerId);
        for (int i = 0; i < 3; ++i)
            buttons[i] = new CNavGenericButton(0, Px(40 * i), 0, 0, Px(40), Px(40), CTextString("c"), CTextString(""),
                                               {.parent = container, .id = CFastAccessFillerCmd::kButtonIds[i]});
    }
    void Run(const std::vector<int32_t>& icons, bool available)
    {
        kit.Post(new CFastAccessFillerCmd(CFastAccessFillerCmd::kContainerId,
                                          std::make_unique<CategorySource>(icons, available)));
        kit.Pass();
    }
    // The favourite categories' record (not copyable, so made on each call): one category
    // of value 10 + i per icon.
    class CategorySource : public IFillerDataSource<FavoritePOIButtonsData> {
    public:
        CategorySource(std::vector<int32_t> icons, bool available) : icons_(std::move(icons)), available_(available) {}
        // The source answers true on every call, even for an empty icon list, so a refusal comes
        // from the filler's own checks and not from missing data.
        bool GetData(FavoritePOIButtonsData& record) override
        {
            for (size_t i = 0; i < icons_.size(); ++i)
                record.entries.PushBack(
                    {CTextString(("cat " + std::to_string(i)).c_str()), icons_[i], static_cast<int32_t>(10 + i)});
            record.hasPosition = available_;
            return true;
        }

    private:
        std::vector<int32_t> icons_;
        bool available_;
    };

    // The builders are declared before the kit and so are destroyed after it. They stay installed
    // as long as the kit can still run a command.
    RecordingBuilders builders;
    FillerTestKit kit;
    CGUICompositeObject* container = nullptr;
    CNavGenericButton* buttons[3] = {};
};

TEST_F(FastAccessButtons, ThreeCategoriesGiveEachButtonItsPopupIconAndName)
{
    // Both turns work on the same buttons, so the second also shows that a command and icon
    // already set are replaced without a report.
    for (bool available : {true, false}) {
        // 1880 is the highest image id that is accepted; the refusing test starts at 1881.
        Run({7, 8, 1880}, available);
        const int32_t icons[3] = {7, 8, 1880};
        for (int i = 0; i < 3; ++i) {
            // For button 0 this reads "load 39 14 2 0 0 0 0 -> fast 2 10 2": dialog 39 under
            // parent 14 with fade 2 and the four options at 0, then the follow-up with button 2,
            // the category's value 10 and fade 2.
            EXPECT_EQ(Describe(buttons[i]->GetCommand()),
                      "load 39 14 2 0 0 0 0 -> fast 2 " + std::to_string(10 + i) + " 2")
                << i;
            // A button has an image for each of its five states, and all of them must get the
            // category's icon; one left out would show another picture in that state.
            for (int state = 0; state < 5; ++state)
                EXPECT_EQ(buttons[i]->GetIconImages()[state], icons[i]) << i;
            // Named by its category, whose list's title the name is.
            ASSERT_NE(buttons[i]->GetLabel(), nullptr);
            EXPECT_EQ(std::string(buttons[i]->GetLabel()->GetText().GetData()), "cat " + std::to_string(i)) << i;
            // Without availability the buttons keep their commands and images, greyed out.
            EXPECT_EQ(buttons[i]->IsGrayedOut(), !available) << i;
        }
        // The streamed message is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(kit.trace.texts.empty()) << kit.trace.texts.front();
    }
}

TEST_F(FastAccessButtons, AnotherCountThanThreeChangesNoButton)
{
    // One less and one more than three, so both a short and an overlong record are refused.
    for (size_t count : {2u, 4u}) {
        // The reports of the previous count are dropped, otherwise they would satisfy this turn's
        // checks.
        kit.trace.texts.clear();
        Run(std::vector<int32_t>(count, 5), true);
        for (CNavGenericButton* button : buttons) {
            EXPECT_EQ(button->GetCommand(), nullptr) << count;
            EXPECT_EQ(button->GetIconImages()[0], 0) << count;
        }
        EXPECT_TRUE(Reported(kit, "CFastAccessFillerCmd::Do: The categories must be 3.The number to be set in the "
                                  "CNavBaseSwitchDialogCommand is not correctly.\n"))
            << count;
        // The refusal leaves two reports: the reason, then the caught exception that ended the
        // run.
        EXPECT_TRUE(Reported(kit, "CFastAccessFillerCmd::Do: Caught an exception.\n")) << count;
    }
}

TEST_F(FastAccessButtons, IconsOutsideTheImageIdsAreRefused)
{
    // The nearest values outside the accepted range, one above 1880 and one below 0.
    for (int32_t icon : {1881, -1}) {
        kit.trace.texts.clear();
        Run({icon, 8, 9}, true);
        // The bad icon is the first of the three, so button 0 is the one that must not show it.
        // The test says nothing about the other two buttons.
        EXPECT_NE(buttons[0]->GetIconImages()[0], icon) << icon;
        EXPECT_TRUE(Reported(kit, "CFastAccessFillerCmd::Do: Invalid icon image ID was supplied by the formatter.\n"))
            << icon;
    }
}

TEST_F(FastAccessButtons, AMissingButtonIsReported)
{
    // The middle button is removed, and button 0, which comes before it, must still have no
    // command. The filler therefore may not change any button before it has found all three.
    delete buttons[1];
    Run({7, 8, 9}, true);
    EXPECT_TRUE(Reported(kit, "CFastAccessFillerCmd::Do: One of the pointers is NULL.\n"));
    EXPECT_EQ(buttons[0]->GetCommand(), nullptr);
}

// --- the popup

class FastAccessPopup : public testing::Test {
protected:
    static constexpr int32_t kIcon = 700;

    void SetUp() override
    {
        SetControlTextProperties();
        // The icon measures 16 by 10 pixels, which the centring test counts on.
        kit.nav.tree->gfx.SetImageSize(kIcon, 16, 10);
        popup = kit.AddComposite(CFastAccessPopupFillerCmd::kPopupId);
        back = new CNavGenericButton(0, 0, 0, 0, Px(20), Px(20), CTextString("back"), CTextString(""),
                                     {.parent = popup, .id = CFastAccessPopupFillerCmd::kBackButtonId});
        list = new CNavScrollableList(0, Px(20), Px(200), Px(150), 0, popup, nullptr, {});
        // The constructor is not given an id, so the list gets it here; without it the filler
        // could not find the list.
        list->SetID(CFastAccessPopupFillerCmd::kListId);
        list->StartOpen(0);
        // The name's label: 60 pixels from x 100; the second text 40 pixels from x 4.
        templ = new CNavGenericButtonExt(0, 0, 0, 0, 0, 0, Px(180), Px(30), CTextString("t"), CTextString("s"),
                                         {.parent = popup, .id = CFastAccessPopupFillerCmd::kTemplateId});
        // The template serves only as the pattern the entries are copied from, so it is not shown
        // itself.
        templ->SetInvisible(true);
        // The second text covers x 4 to 44 and the name starts at x 100, which leaves a gap of 56
        // pixels between them for the icon.
        templ->GetLabel()->SetOffset(Px(100), 0);
        templ->GetLabel()->SetWidth(Px(60));
        templ->GetSecondLabel()->SetOffset(Px(4), 0);
        templ->GetSecondLabel()->SetWidth(Px(40));
    }
    // A persistent filler over a list formatter that a feeder thread fills, as the search's
    // hub subscription keeps it.
    CFastAccessPopupFillerCmd* MakeFiller(ScriptedListFormatter* formatter)
    {
        // The list formatter is wrapped so that the filler can read it as a plain data source. The
        // filler owns it from here on, and the tests use their raw pointer only while the filler
        // lives.
        auto* filler = new CFastAccessPopupFillerCmd(
            CFastAccessPopupFillerCmd::kPopupId,
            CListFormatterSource::Wrap(std::unique_ptr<BaseComplexListFormatter>(formatter)));
        filler->SetPersistent(true);
        return filler;
    }
    void Feed(ScriptedListFormatter& formatter, CFastAccessPopupFillerCmd* filler, std::vector<uint32_t> handles)
    {
        // The feeder fills the formatter from its own thread and is joined before the filler is
        // posted. The run therefore finds all records in place, and the result does not depend on
        // which thread is faster.
        FormatterFeeder feeder(formatter, std::move(handles));
        feeder.Join();
        kit.Post(filler);
        kit.Pass();
    }
    // An entry of another class gives null here, so the other helpers and checks that follow the
    // pointer expect entries copied from the template.
    CNavGenericButtonExt* Entry(int32_t index) { return dynamic_cast<CNavGenericButtonExt*>(list->GetEntry(index)); }
    std::string Label(int32_t index) { return Entry(index)->GetLabel()->GetText().GetData(); }
    // Counts the commands still waiting in the handler, so it has to be read before a pump lets
    // them run.
    size_t Resumes() { return kit.WaitingOf<NavigationManagement::CResumeCurSearchCmd>().size(); }

    RecordingBuilders builders;
    FillerTestKit kit;
    CGUICompositeObject* popup = nullptr;
    CNavGenericButton* back = nullptr;
    CNavScrollableList* list = nullptr;
    CNavGenericButtonExt* templ = nullptr;
};

TEST_F(FastAccessPopup, WideNamesBreakAtHyphensAndNarrowOnesStay)
{
    auto* formatter = new ScriptedListFormatter();
    // 8 pixels a character: seven fit into the 60 pixels of the label.
    formatter->Then(ListEntry(5, true, "Ab-Cd", "1 km"))
        .Then(ListEntry(6, false, "Long-Name-Here", "2 km"))
        .Then(ListEntry(7, false, "LongNameHere", "3 km"))
        .Then(EndRecord(false));
    CFastAccessPopupFillerCmd* filler = MakeFiller(formatter);
    kit.Post(filler);
    kit.Pass();
    // "Ab-Cd" is 40 pixels wide and fits into 60. "Long-Name-Here" needs 112, so a backslash is
    // put before each hyphen to mark where the name may break. "LongNameHere" needs 96 and is too
    // wide as well, but without a hyphen it stays as it is.
    ASSERT_EQ(list->GetEntryCount(), 3);
    EXPECT_EQ(Label(0), "Ab-Cd");
    EXPECT_EQ(Label(1), "Long\\-Name\\-Here");
    EXPECT_EQ(Label(2), "LongNameHere");
    EXPECT_EQ(std::string(Entry(1)->GetSecondLabel()->GetText().GetData()), "2 km");
    // The command carries the entry's own handle, here 6, as its value, so a tap on the entry
    // chooses that result.
    EXPECT_EQ(Describe(Entry(1)->GetCommand()), "fast 3 6 0");
    EXPECT_TRUE(Entry(1)->IsFocusable());
    EXPECT_TRUE(kit.trace.texts.empty()) << kit.trace.texts.front();
}

TEST_F(FastAccessPopup, TheIconIsCentredInTheGapBetweenTheTexts)
{
    auto* formatter = new ScriptedListFormatter();
    formatter->Then(ListEntry(5, true, "A", "1 km", kIcon))
        .Then(ListEntry(6, false, "B", "2 km"))
        .Then(EndRecord(false));
    kit.Post(MakeFiller(formatter));
    kit.Pass();
    ASSERT_EQ(list->GetEntryCount(), 2);
    // The gap runs from 44 to 100; the 16 pixel icon leaves 40 of its 56 pixels, 20 on either
    // side, so x is 44 + 20 = 64.
    EXPECT_EQ(Entry(0)->GetOverlayImage(), kIcon);
    // x = (4 + 40 + 100 - 16) / 2, y = (30 - 10) / 2.
    EXPECT_EQ(Entry(0)->GetOverlayOffsetX(), Px(64));
    // The entry is 30 pixels high and the icon 10, which leaves 10 above and below.
    EXPECT_EQ(Entry(0)->GetOverlayOffsetY(), Px(10));
    // The second result has no icon, and its copy must not take over the one of the entry before.
    EXPECT_EQ(Entry(1)->GetOverlayImage(), 0);
}

TEST_F(FastAccessPopup, AThreadsResultsFillTheListAndOnlyTheFirstTakesTheFocus)
{
    auto* formatter = new ScriptedListFormatter();
    CFastAccessPopupFillerCmd* filler = MakeFiller(formatter);
    Feed(*formatter, filler, {11, 12});
    ASSERT_EQ(list->GetEntryCount(), 2);
    // The feeder's results are named R and their handle, so the labels also show that the order of
    // the records was kept.
    EXPECT_EQ(Label(0), "R11");
    EXPECT_TRUE(Entry(0)->HasFocus());
    // The first record gave the back button the popup's closing, then the search's end.
    EXPECT_EQ(Describe(back->GetCommand()), "close 507 2 0 -> fast 0 11 0");

    // A later run appends below the others, copied from the template itself: a copy looked up
    // by the template's id among the entries was made inside the list, so the list kept it
    // where the first entry lies, all of a later run's entries over the first one, and a tap
    // on the entry it meant hit another.
    Feed(*formatter, filler, {13, 14});
    // Two entries from either run: the second run added to the list and did not clear it.
    ASSERT_EQ(list->GetEntryCount(), 4);
    for (int32_t i = 1; i < 4; ++i)
        EXPECT_EQ(Entry(i)->GetY(), Entry(i - 1)->GetY() + Entry(i - 1)->GetHeight()) << i;
    EXPECT_EQ(Label(3), "R14");
    // The focus stays where the first run put it. Entry 2 is the first of the second run, and it
    // must not pull the focus away from what the user may already be on.
    EXPECT_TRUE(Entry(0)->HasFocus());
    EXPECT_FALSE(Entry(2)->HasFocus());
    // The back button follows the first record of the latest run, so its value is 13 and no longer
    // 11; 14 does not change it.
    EXPECT_EQ(Describe(back->GetCommand()), "close 507 2 0 -> fast 0 13 0");
    EXPECT_EQ(Resumes(), 0u);
}

TEST_F(FastAccessPopup, HandleMinusOneResumesOnlyAnEmptyListsSearch)
{
    auto* formatter = new ScriptedListFormatter();
    CFastAccessPopupFillerCmd* filler = MakeFiller(formatter);
    Feed(*formatter, filler, {CFastAccessPopupFillerCmd::kResumeHandle});
    EXPECT_EQ(list->GetEntryCount(), 0);
    // The handle stands for no result, so nothing is added. As the list is still empty, the search
    // is asked once to go on.
    EXPECT_EQ(Resumes(), 1u);
    // The waiting resume command is worked off here, otherwise it would be counted again after the
    // second run.
    kit.Pump();

    // Result 21 is added first, so the list is no longer empty when the resume handle is read, and
    // no command is made.
    Feed(*formatter, filler, {21, CFastAccessPopupFillerCmd::kResumeHandle});
    EXPECT_EQ(list->GetEntryCount(), 1);
    EXPECT_EQ(Resumes(), 0u);
}

TEST_F(FastAccessPopup, HandleZeroEndsTheRun)
{
    auto* formatter = new ScriptedListFormatter();
    // The end record has handle 0. It lies between two results, so a run that read past it would
    // show two entries at the first check.
    formatter->Then(ListEntry(5, true, "A")).Then(EndRecord(false)).Then(ListEntry(6, false, "B"));
    CFastAccessPopupFillerCmd* filler = MakeFiller(formatter);
    kit.Post(filler);
    kit.Pass();
    EXPECT_EQ(list->GetEntryCount(), 1);
    // What follows the end waits for the next run.
    kit.Post(filler);
    kit.Pass();
    // The second run adds B below A; the end record alone does not empty the list.
    EXPECT_EQ(list->GetEntryCount(), 2);
}

TEST_F(FastAccessPopup, WithoutTheListAnEntryIsReported)
{
    // The list goes before the filler runs, while popup, template and back button remain, so the
    // list is the one part missing.
    delete list;
    auto* formatter = new ScriptedListFormatter();
    formatter->Then(ListEntry(5, true, "A"));
    kit.Post(MakeFiller(formatter));
    kit.Pass();
    EXPECT_TRUE(Reported(kit, "CFastAccessPopupFillerCmd::Do: The ScrollableList pointer is NULL. \n"));
    // The missing list ends the run with an exception, which is reported after the reason and does
    // not leave the filler.
    EXPECT_TRUE(Reported(kit, "CFastAccessPopupFillerCmd::Do: Caught an exception. \n"));
}

TEST(FastAccessPopupTitle, SetsTheCategorysNameOrReportsAMissingTitle)
{
    FillerTestKit kit;
    SetControlTextProperties();
    auto* title = new CGUITextField(0, 0, Px(100), Px(10), kit.Root(), CTextString("old"), nullptr,
                                    CFastAccessPopupTitleFillerCmd::kTitleId, 0);
    auto* formatter = new ScriptedFormatter<CTextString>();
    formatter->Then(CTextString("Fuel"));
    // The title filler is given the field's id directly, since the field hangs under the root and
    // not in a popup.
    kit.Post(new CFastAccessPopupTitleFillerCmd(CFastAccessPopupTitleFillerCmd::kTitleId,
                                                std::unique_ptr<IFillerDataSource<CTextString>>(formatter)));
    kit.Pass();
    EXPECT_EQ(std::string(title->GetLabel()->GetText().GetData()), "Fuel");
    EXPECT_TRUE(kit.trace.texts.empty());

    // An object of the title's id that holds no text.
    delete title;
    // The text field is deleted first, so the id now leads to the plain object. Finding something
    // under the id is not enough; the filler must also see that it has no title to set.
    kit.AddObject(CFastAccessPopupTitleFillerCmd::kTitleId);
    auto* again = new ScriptedFormatter<CTextString>();
    again->Then(CTextString("Food"));
    kit.Post(new CFastAccessPopupTitleFillerCmd(CFastAccessPopupTitleFillerCmd::kTitleId,
                                                std::unique_ptr<IFillerDataSource<CTextString>>(again)));
    kit.Pass();
    EXPECT_TRUE(Reported(kit, "CFastAccessPopupTitleFillerCmd::Do: The Title pointer is NULL. \n"));
    EXPECT_TRUE(Reported(kit, "CFastAccessPopupTitleFillerCmd::Do: Caught an exception. \n"));
}

// The factory the lower layers post through makes the real fillers.
TEST(AppCoreFillerFactory, MakesTheFastAccessAndMapCheckFillers)
{
    FillerTestKit kit;
    InstallAppCoreFillerFactory();
    std::shared_ptr<IAppCoreFillerFactory> factory = ServiceSlot<IAppCoreFillerFactory>::Get();
    // The slot is shared, so it is emptied before the first assertion: a failing one returns early
    // and would leave the factory behind for later tests. The local shared_ptr keeps it alive for
    // the calls below.
    ServiceSlot<IAppCoreFillerFactory>::Clear();
    ASSERT_TRUE(factory);
    // This filler takes its target from the caller, so 23 has to come back below. The map check is
    // given no id and must aim at CTargetSelectionFillerCmd::kDialogId on its own.
    CGUICommand* fastAccess = factory->MakeFastAccessFiller(ui::ObjectId(23), 3);
    CGUICommand* check = factory->MakeTargetSelectionCheckMapFiller(nullptr);
    auto* fast = dynamic_cast<CFastAccessFillerCmd*>(fastAccess);
    auto* map = dynamic_cast<CTargetSelectionCheckMapFillerCmd*>(check);
    ASSERT_TRUE(fast);
    ASSERT_TRUE(map);
    EXPECT_EQ(fast->GetTargetID(), 23);
    EXPECT_EQ(map->GetTargetID(), CTargetSelectionFillerCmd::kDialogId);
    // The factory also has to supply the data source; without one a filler would have nothing to
    // read when it runs.
    EXPECT_TRUE(fast->GetDataSource());
    EXPECT_TRUE(map->GetDataSource());
    // Neither command was posted, so no pass of the handler will finish them; the test takes them
    // out itself.
    kit.Handler().RemoveCommand(fastAccess);
    kit.Handler().RemoveCommand(check);
}

} // namespace
