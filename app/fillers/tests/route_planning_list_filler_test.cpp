// The route planning list: one entry per plan point and the trailing "add destination"
// entry, built from the dialog's templates, reused, added and removed at the end as the plan
// changes, each wired to its menu; scrolled to the end on the first run only.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/builders.h"
#include "app/controls/generic_button.h"
#include "app/controls/scrollable_list.h"
#include "app/fillers/route_planning_list_filler_cmd.h"
#include "app/fillers/tests/support/filler_test_kit.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_text.h"

namespace {

// Fixed point with 16 fraction bits, the same form as the two scales below: Px(1) is 0x10000.
constexpr int32_t Px(int32_t pixels)
{
    return pixels << 16;
}
constexpr int32_t kScaleY = 0x18000; // 1.5
constexpr int32_t kScaleX = 0x20000; // 2

// What a menu builder was given; the button it lands on holds it.
class MenuNote : public CGUICommand {
public:
    // The last three parameters have defaults because the open and close builders have no such
    // values to pass. The object pointers are kept for comparison only and are not owned.
    MenuNote(std::string kind, CGUIObject* first, CGUIObject* second, CGUIObject* menu, ui::ObjectId fade,
             int32_t offset = 0, bool align = false, int32_t delta = 0)
        : CGUICommand(0), kind(std::move(kind)), first(first), second(second), menu(menu), fade(fade), offset(offset),
          align(align), delta(delta)
    {}
    void Do() override {}
    std::string kind;
    CGUIObject* first;
    CGUIObject* second;
    CGUIObject* menu;
    ui::ObjectId fade;
    int32_t offset;
    bool align;
    int32_t delta;
};

// Placed on an info button instead of a real popup command. It keeps the follow-up command so that
// ExpectWired can go on from the button to the InfoNote behind it.
class LoadNote : public CGUICommand {
public:
    LoadNote(int32_t popup, int32_t parent, CGUICommand* followUp)
        : CGUICommand(0), popup(popup), parent(parent), followUp(followUp)
    {}
    void Do() override {}
    int32_t popup;
    int32_t parent;
    CGUICommand* followUp;
};

// Keeps the six builder arguments in one vector, so that a test can compare them in a single step
// and in call order.
class InfoNote : public CGUICommand {
public:
    explicit InfoNote(std::vector<int32_t> args) : CGUICommand(0), args(std::move(args)) {}
    void Do() override {}
    std::vector<int32_t> args;
};

// The plan as the test sets it before each run.
class PlanSource : public IFillerDataSource<RoutePlanningListEntries> {
public:
    // Shares the vector with the fixture instead of holding its own. A filler that lives through
    // several runs thus sees each new plan, as long as the fixture changes the vector's contents
    // and not its pointer.
    explicit PlanSource(std::shared_ptr<std::vector<RoutePlanningEntry>> plan) : plan_(std::move(plan)) {}
    // Reports success for an empty plan too, so it is left to the filler to notice that the list
    // has no entries.
    bool GetData(RoutePlanningListEntries& list) override
    {
        for (const RoutePlanningEntry& entry : *plan_)
            list.PushBack(entry);
        return true;
    }

private:
    std::shared_ptr<std::vector<RoutePlanningEntry>> plan_;
};

// The two flags of the record carry no meaning in their names: the first disables the entry
// itself, the second greys its info button.
RoutePlanningEntry Entry(const char* upper, const char* lower, bool disabled, bool noInfo)
{
    RoutePlanningEntry e;
    e.upperText = CTextString(upper);
    e.lowerText = CTextString(lower);
    e.firstFlag = disabled ? 1 : 0;
    e.secondFlag = noInfo ? 1 : 0;
    return e;
}

// What the formatter gives for a plan of n points.
std::vector<RoutePlanningEntry> Plan(int points)
{
    // An empty plan still gives two fixed entries, of which the second is disabled. Neither has
    // information to show.
    if (points == 0)
        return {Entry("T352", "", false, true), Entry("T353", "", true, true)};
    std::vector<RoutePlanningEntry> plan;
    // The starting point gets no lower text and so takes the single-line style, while later points
    // take the two-line one. Plan(2) gives P0, P1 with "Street", and T47.
    for (int i = 0; i < points; ++i)
        plan.push_back(Entry(("P" + std::to_string(i)).c_str(), i == 0 ? "" : "Street", false, false));
    plan.push_back(Entry("T47", "", false, true));
    return plan;
}

FillerTestKitOptions Scaled()
{
    FillerTestKitOptions options;
    options.scaleX = kScaleX;
    options.scaleY = kScaleY;
    return options;
}

// Builds a dialog with the objects the filler looks up by id, and replaces the menu and popup
// builders with ones that only record their arguments.
class RoutePlanningListFiller : public testing::Test {
protected:
    void SetUp() override
    {
        CGUIProperties& properties = *CGUIProperties::GetInstance();
        properties.SetGlobalIntegerProperty(-21, 7);
        properties.SetGlobalIntegerProperty(-20, 12);
        properties.SetGlobalIntegerProperty(-29, 0x102030);
        properties.SetGlobalFloatProperty(-19, 0.0f);
        dialog = kit.AddComposite(55);
        // The list is 80 pixels high and the entry template 40, so the five entries of a
        // four-point plan do not fit and there is something to scroll.
        list = new CNavScrollableList(0, 0, Px(300), Px(80), 0, dialog, nullptr, {});
        list->SetID(CRoutePlanningListFillerCmd::kListId);
        list->StartOpen(0);
        // Container 57 holds the two-line text button 59 and the info button 60, in this order.
        // ButtonAt and InfoAt read the finished entries in the same order, by index 0 and 1.
        auto* container = new CGUICompositeObject(0, Px(100), Px(300), Px(40), dialog, 57);
        auto* doubleText = new CNavGenericButtonExt(0, 0, 0, 0, 0, 0, Px(250), Px(40), CTextString("n"),
                                                    CTextString("upper"), {.parent = container, .id = 59});
        doubleText->SetThirdLabelText(CTextString("lower"));
        // 5 here and 9 on the single-line template are different on purpose: the font of an
        // entry's second label tells which template its style came from.
        doubleText->GetSecondLabel()->SetFont(5);
        new CNavGenericButton(Px(260), 0, 0, 0, Px(30), Px(30), CTextString("i"), 0, {.parent = container, .id = 60});
        auto* singleText = new CNavGenericButtonExt(0, 0, 0, 0, 0, 0, Px(250), Px(40), CTextString("n"),
                                                    CTextString("single"), {.parent = dialog, .id = 58});
        singleText->GetSecondLabel()->SetFont(9);
        // The close buttons: 81 serves the starting point, 82 the points in between and 83 the
        // trailing entry.
        for (int32_t id : {81, 82, 83})
            new CNavGenericButton(0, 0, 0, 0, Px(20), Px(20), CTextString("x"), 0, {.parent = dialog, .id = id});
        // The menus that go with them, in the same order: 61, 72 and 68.
        for (int32_t id : {61, 72, 68})
            kit.AddObject(id, dialog);

        // The builders are reached through a global accessor and outlive the fixture, so whatever
        // is installed here has to be taken back in TearDown.
        CAppBuilders& builders = GetAppBuilders();
        builders.navOpenEnlargeMenuCommand.Install(
            [](CGUIObject* a, CGUIObject* b, CGUIObject* menu, ui::ObjectId fade) {
                return new MenuNote("open", a, b, menu, fade);
            });
        builders.navCloseEnlargeMenuCommand.Install(
            [](CGUIObject* a, CGUIObject* b, CGUIObject* menu, ui::ObjectId fade) {
                return new MenuNote("close", a, b, menu, fade);
            });
        builders.navOpenRoutePlanningEntryMenuCommand.Install(
            [](CGUIObject* a, CGUIObject* b, CGUIObject* menu, ui::ObjectId fade, int32_t offset, bool align,
               int32_t delta) { return new MenuNote("entry", a, b, menu, fade, offset, align, delta); });
        builders.navHandleInfoPopupCmd.Install([](int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f) {
            return new InfoNote({a, b, c, d, e, f});
        });
        // The third argument and the load options are dropped, so no test here can notice a change
        // in them.
        builders.navLoadPopupCmd.Install([](int32_t popup, int32_t parent, int32_t, CGUICommand* followUp,
                                            PopupLoadOptions) { return new LoadNote(popup, parent, followUp); });
    }
    // Resets each builder installed in SetUp; otherwise later tests in the same process would get
    // the recording ones. A builder added above needs its line here too.
    void TearDown() override
    {
        CAppBuilders& builders = GetAppBuilders();
        builders.navOpenEnlargeMenuCommand.Install(nullptr);
        builders.navCloseEnlargeMenuCommand.Install(nullptr);
        builders.navOpenRoutePlanningEntryMenuCommand.Install(nullptr);
        builders.navHandleInfoPopupCmd.Install(nullptr);
        builders.navLoadPopupCmd.Install(nullptr);
    }

    // A persistent filler, as the switch to the dialog subscribes it.
    CRoutePlanningListFillerCmd* MakeFiller(bool scrollToEnd)
    {
        auto* filler = new CRoutePlanningListFillerCmd(CRoutePlanningListFillerCmd::kListId,
                                                       std::make_unique<PlanSource>(plan), scrollToEnd);
        // Persistent, so the same command object can be posted again for each run and keeps what
        // it remembers between them. In return, each test has to remove it from the handler at its
        // end.
        filler->SetPersistent(true);
        return filler;
    }
    void Run(CRoutePlanningListFillerCmd* filler, int points)
    {
        *plan = Plan(points);
        // The plan has to be replaced before this, because the source reads it during the pass.
        kit.Post(filler);
        kit.Pass();
    }
    // Gives null if the entry is no composite. ButtonAt and InfoAt use the result unchecked, so a
    // test has to be sure of the entry count before calling them.
    CGUICompositeObject* EntryAt(int32_t i) const { return dynamic_cast<CGUICompositeObject*>(list->GetEntry(i)); }
    CNavGenericButtonExt* ButtonAt(int32_t i) const
    {
        return dynamic_cast<CNavGenericButtonExt*>(EntryAt(i)->GetObjectByIndex(0));
    }
    CGUIButton* InfoAt(int32_t i) const { return dynamic_cast<CGUIButton*>(EntryAt(i)->GetObjectByIndex(1)); }
    // Gives null when the button has no command or one that is not a MenuNote, so callers assert
    // on the result before reading it.
    static MenuNote* Menu(CGUIButton* button) { return dynamic_cast<MenuNote*>(button->GetCommand()); }
    CGUIButton* Close(int32_t id) const { return dynamic_cast<CGUIButton*>(kit.Object(id)); }

    // Every entry's id, labels, images and menu for a plan of that many points.
    void ExpectWired(int points)
    {
        // A plan of 3 points gives 4 entries because of the trailing one. The empty plan is the
        // exception, with 2 fixed entries instead of 1.
        const int32_t count = points == 0 ? 2 : points + 1;
        // The loop reads entries by index, so a wrong count has to stop here. The assertion leaves
        // only this helper; the calling test goes on.
        ASSERT_EQ(list->GetEntryCount(), count);
        for (int32_t i = 0; i < count; ++i) {
            SCOPED_TRACE("entry " + std::to_string(i));
            CNavGenericButtonExt* button = ButtonAt(i);
            const bool last = i == count - 1;
            // The first entry has id 70, the last 71 and those between 0. Going from 1 point to 2,
            // entry 1 has to change from 71 to 0 while the new entry 2 takes 71.
            EXPECT_EQ(EntryAt(i)->GetID(), i == 0 && !last ? 70 : last ? 71 : 0);
            // The label is the index, so the starting point shows "0", and the trailing entry
            // shows "+" instead of a number.
            EXPECT_EQ(std::string(button->GetLabel()->GetText().GetData()), last ? "+" : std::to_string(i));
            EXPECT_EQ(std::string(button->GetSecondLabel()->GetText().GetData()), (*plan)[i].upperText.GetData());
            MenuNote* menu = Menu(button);
            ASSERT_NE(menu, nullptr);
            EXPECT_EQ(menu->first, EntryAt(i));
            EXPECT_EQ(menu->fade, ui::OBJ_FADE_RECTANGLE);
            if (last) {
                EXPECT_EQ(button->GetIconImages()[0], 96);
                EXPECT_EQ(menu->kind, "entry");
                EXPECT_EQ(menu->second, kit.Object(83));
                EXPECT_EQ(menu->menu, kit.Object(68));
                // -3 * 0x10000 is -196608, three whole pixels in spite of the kit's vertical scale
                // of 1.5.
                EXPECT_EQ(menu->offset, -3 * 0x10000); // unscaled
                EXPECT_FALSE(menu->align);
                EXPECT_EQ(menu->delta, 0);
            } else if (i == 0) {
                EXPECT_EQ(button->GetIconImages()[0], 101);
                EXPECT_EQ(menu->kind, "open");
                EXPECT_EQ(menu->second, kit.Object(81));
                EXPECT_EQ(menu->menu, kit.Object(61));
            } else {
                EXPECT_EQ(button->GetIconImages()[0], 99);
                EXPECT_EQ(menu->kind, "entry");
                // The entries in between share one close button and one menu; the entry passed as
                // first is what tells their commands apart.
                EXPECT_EQ(menu->second, kit.Object(82));
                EXPECT_EQ(menu->menu, kit.Object(72));
                // Scaled vertically, unlike the trailing entry: -3 * 0x18000 is -294912, or -4.5
                // pixels. The delta below becomes -9 pixels in the same way.
                EXPECT_EQ(menu->offset, -3 * kScaleY);
                EXPECT_TRUE(menu->align);
                EXPECT_EQ(menu->delta, -6 * kScaleY);
            }
            auto* load = dynamic_cast<LoadNote*>(InfoAt(i)->GetCommand());
            ASSERT_NE(load, nullptr);
            EXPECT_EQ(load->popup, 25);
            EXPECT_EQ(load->parent, 55);
            auto* info = dynamic_cast<InfoNote*>(load->followUp);
            ASSERT_NE(info, nullptr);
            // The last argument is the entry's index, so it must be right for reused entries as
            // well as for new ones.
            EXPECT_EQ(info->args, (std::vector<int32_t>{25, 55, 0, 0, 4, i}));
        }
        // There is one close button for the trailing entry, and that entry moves whenever the
        // plan's length changes. Its command must therefore point to the current last entry after
        // each run, not to the one it was first wired to.
        MenuNote* close = Menu(Close(83));
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->kind, "close");
        EXPECT_EQ(close->second, EntryAt(count - 1));
        EXPECT_EQ(close->menu, kit.Object(68));
    }

    FillerTestKit kit{Scaled()};
    CGUICompositeObject* dialog = nullptr;
    CNavScrollableList* list = nullptr;
    // Created once per test and handed to each source; Run() assigns to the vector itself.
    std::shared_ptr<std::vector<RoutePlanningEntry>> plan = std::make_shared<std::vector<RoutePlanningEntry>>();
};

TEST_F(RoutePlanningListFiller, TheListFollowsThePlanAsItGrowsAndShrinks)
{
    CRoutePlanningListFillerCmd* filler = MakeFiller(false);
    // The steps cover growth by one, a drop from 4 points to 2 that removes two entries at once,
    // and a jump from 0 to 2. From 0 to 1 the count stays at 2, so both entries have to be
    // rewritten in place.
    for (int points : {0, 1, 2, 3, 4, 2, 1, 0, 2}) {
        SCOPED_TRACE(std::to_string(points) + " points");
        Run(filler, points);
        ExpectWired(points);
    }
    EXPECT_TRUE(kit.trace.texts.empty()) << kit.trace.texts.front();
    kit.Handler().RemoveCommand(filler);
}

// The dialog puts the close button over the starting point's number, beside its menu; moved
// to (3, 11) it lay over the dialog's title.
TEST_F(RoutePlanningListFiller, TheStartingPointsCloseButtonKeepsItsPlaceAndTakesItsLabel)
{
    CRoutePlanningListFillerCmd* filler = MakeFiller(false);
    CGUIButton* close = Close(81);
    // A position other than the (0, 0) it was created at, so that a filler that moves the button
    // is caught either way.
    close->Reposition(Px(4), Px(30), close->GetWidth(), close->GetHeight(), nullptr);
    Run(filler, 1);
    EXPECT_EQ(close->GetX(), Px(4));
    EXPECT_EQ(close->GetY(), Px(30));
    // The button was created with "x", so the "0" can only have come from the run.
    EXPECT_EQ(std::string(close->GetLabel()->GetText().GetData()), "0");
    MenuNote* menu = Menu(close);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->kind, "close");
    // In the close command the button itself comes first and the entry second; in the open command
    // the entry is first and the button second.
    EXPECT_EQ(menu->first, close);
    EXPECT_EQ(menu->second, EntryAt(0));
    EXPECT_EQ(menu->menu, kit.Object(61));
    kit.Handler().RemoveCommand(filler);
}

TEST_F(RoutePlanningListFiller, AnEmptyPlansSecondEntryIsDisabledAndSingleLinesTakeTheirStyle)
{
    CRoutePlanningListFillerCmd* filler = MakeFiller(false);
    Run(filler, 0);
    ASSERT_EQ(list->GetEntryCount(), 2);
    EXPECT_FALSE(ButtonAt(0)->IsGrayedOut());
    EXPECT_TRUE(ButtonAt(0)->IsFocusable());
    // Disabling has two sides, the grey look and the loss of focus, and both are checked against
    // the enabled first entry.
    EXPECT_TRUE(ButtonAt(1)->IsGrayedOut());
    EXPECT_FALSE(ButtonAt(1)->IsFocusable());
    EXPECT_TRUE(InfoAt(0)->IsGrayedOut()); // fixed entries have no information
    EXPECT_TRUE(InfoAt(1)->IsGrayedOut());
    EXPECT_FALSE(EntryAt(1)->IsInvisible());
    EXPECT_EQ(ButtonAt(0)->GetSecondLabel()->GetFont(), 9);
    // The label must belong to the entry's own button, not to the template whose style it took.
    EXPECT_EQ(ButtonAt(0)->GetSecondLabel()->GetOwner(), ButtonAt(0));

    // The same list goes on: entry 1 was a disabled single line and must now be enabled, with two
    // lines and a usable info button.
    Run(filler, 2);
    EXPECT_EQ(ButtonAt(0)->GetSecondLabel()->GetFont(), 9); // no lower text
    EXPECT_EQ(ButtonAt(1)->GetSecondLabel()->GetFont(), 5);
    EXPECT_EQ(std::string(ButtonAt(1)->GetThirdLabel()->GetText().GetData()), "Street");
    EXPECT_EQ(std::string(ButtonAt(1)->GetSecondLabel()->GetText().GetData()), "P1");
    EXPECT_FALSE(ButtonAt(1)->IsGrayedOut());
    EXPECT_FALSE(InfoAt(1)->IsGrayedOut());
    kit.Handler().RemoveCommand(filler);
}

TEST_F(RoutePlanningListFiller, ItScrollsToTheEndOnTheFirstRunOnlyAndOnlyWhenAsked)
{
    for (bool scrollToEnd : {true, false}) {
        SCOPED_TRACE(scrollToEnd ? "scroll to end" : "stay");
        // The second round needs an empty list again, so that its filler also starts by building
        // all entries.
        list->RemoveAllEntries();
        CRoutePlanningListFillerCmd* filler = MakeFiller(scrollToEnd);
        Run(filler, 4);
        // Compared with the flag itself, so one line requires scrolling in the first round and
        // forbids it in the second.
        EXPECT_EQ(list->GetFirstVisibleIndex() > 0, scrollToEnd);
        // Back to the top; 10 is more than the five entries. If the next run scrolled to the end
        // again, the first visible index would no longer be 0.
        list->ScrollUp(10);
        Run(filler, 4);
        EXPECT_EQ(list->GetFirstVisibleIndex(), 0);
        kit.Handler().RemoveCommand(filler);
    }
}

TEST_F(RoutePlanningListFiller, AnEmptyFormatterListIsReported)
{
    CRoutePlanningListFillerCmd* filler = MakeFiller(false);
    // Cleared directly because Run(filler, 0) would supply the two fixed entries of an empty plan,
    // not an empty list.
    plan->clear();
    kit.Post(filler);
    kit.Pass();
    EXPECT_EQ(list->GetEntryCount(), 0);
    EXPECT_EQ(kit.trace.texts, (std::vector<std::string>{
                                   "ERROR: CRoutePlanningListFillerCmd::Do: Received an empty list from formatter.\n",
                                   "ERROR: CRoutePlanningListFillerCmd::Do: Caught an exception.\n"}));
    kit.Handler().RemoveCommand(filler);
}

TEST_F(RoutePlanningListFiller, AFailedEntryDeletesWhatWasBuiltOfIt)
{
    // No info popup builder: the entry is already in the list when its info button fails.
    GetAppBuilders().navLoadPopupCmd.Install(nullptr);
    CRoutePlanningListFillerCmd* filler = MakeFiller(false);
    Run(filler, 1);
    // The plan has two entries, but the failure on the first one ends the whole run, and that
    // entry is taken out of the list again.
    EXPECT_EQ(list->GetEntryCount(), 0);
    // Has to be an assertion: with fewer than two texts, size() - 2 would wrap around to a huge
    // index.
    ASSERT_GE(kit.trace.texts.size(), 2u);
    // Only the last two texts are compared, which leaves room for others reported before them.
    EXPECT_EQ(kit.trace.texts[kit.trace.texts.size() - 2],
              "ERROR: CRoutePlanningListFillerCmd::CreateScrollListEntry:" + std::string(39, ' ') +
                  "Caught an exception while creating a route planning list entry.\n");
    EXPECT_EQ(kit.trace.texts.back(), "ERROR: CRoutePlanningListFillerCmd::Do: Caught an exception.\n");
    kit.Handler().RemoveCommand(filler);
}

} // namespace
