// The route planning dialog's buttons by the session's state, and the route list dialog's
// summary; both end the input block on every path.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/fillers/route_planning_dialog_filler_cmd.h"
#include "app/fillers/tests/support/filler_test_kit.h"
#include "appcore/nav_unblock_input_cmd.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_text_field.h"

namespace {

// Shifting by 16 gives a fixed-point number whose low 16 bits are the fraction, so Px(10) is
// 655360. The GUI constructors below take their sizes in this form.
constexpr int32_t Px(int32_t pixels)
{
    return pixels << 16;
}

// The order matters: Greyed() walks this list and the tests compare its result element by element.
// 5 is included although no condition greys it, so a wrongly greyed 5 shows up in that result as
// well.
const std::vector<int32_t> kButtonIds = {106, 105, 520, 6, 107, 7, 5, 79, 96, 98, 78, 80, 100, 102, 108, 87, 93, 2300};

// Baseline on which a case switches on single conditions. The position state is set by hand; the
// flags keep the record's own defaults, which the first case needs to read as unset.
RoutePlanningDialogData Nothing()
{
    RoutePlanningDialogData d;
    d.positionState = kPositionNone;
    return d;
}

// Holds one dialog with its buttons for a whole test. A test may run several fillers on it, so the
// grey states left by one run are the starting point of the next.
class RoutePlanningDialogFiller : public testing::Test {
protected:
    void SetUp() override
    {
        // The composite comes first because the buttons are created as its children, and it
        // carries the id that Run() gives to the filler.
        dialog = kit.AddComposite(CRoutePlanningDialogFillerCmd::kDialogId);
        for (int32_t id : kButtonIds)
            kit.AddObject(id, dialog);
    }
    // The ids of the buttons that are greyed out, in lookup order.
    std::vector<int32_t> Greyed() const
    {
        std::vector<int32_t> ids;
        // An id without an object is skipped, not reported. An empty result therefore means that
        // no existing button is grey, not that all buttons exist.
        for (int32_t id : kButtonIds)
            if (CGUIObject* o = kit.Object(id); o && o->IsGrayedOut())
                ids.push_back(id);
        return ids;
    }
    // The raw pointer passes into a unique_ptr owned by the command, so a caller gives up the
    // formatter here and needs a new one for each run.
    void Run(ScriptedFormatter<RoutePlanningDialogData>* formatter)
    {
        kit.Post(
            new CRoutePlanningDialogFillerCmd(CRoutePlanningDialogFillerCmd::kDialogId,
                                              std::unique_ptr<IFillerDataSource<RoutePlanningDialogData>>(formatter)));
        kit.Pass();
    }
    // Counts the waiting commands without taking them out. Tests that run more than one filler
    // call kit.Pump() in between, so that each run can be checked against exactly 1.
    size_t Unblocks() { return kit.WaitingOf<CNavUnblockInputCmd>().size(); }

    FillerTestKit kit;
    // Plain pointer to the dialog. One test deletes the dialog through it and must not use it
    // afterwards.
    CGUICompositeObject* dialog = nullptr;
};

TEST_F(RoutePlanningDialogFiller, EachButtonFollowsItsCondition)
{
    // The setter is a plain function pointer, so the lambdas in the table must not capture
    // anything.
    struct Case {
        const char* name;
        void (*set)(RoutePlanningDialogData&);
        std::vector<int32_t> greyed;
    };
    // The ids of kButtonIds without 5, in the same order. A new conditional button has to go into
    // both lists at the same place.
    const std::vector<int32_t> all = {106, 105, 520, 6, 107, 7, 79, 96, 98, 78, 80, 100, 102, 108, 87, 93, 2300};
    // Turns the available buttons into the expected grey list. Walking over all keeps the lookup
    // order whatever the order of the argument: without({520, 105, 107, 108}) starts with 106, 6,
    // 7. An empty argument gives all 17 ids.
    auto without = [&](std::vector<int32_t> available) {
        std::vector<int32_t> greyed;
        for (int32_t id : all)
            if (std::find(available.begin(), available.end(), id) == available.end())
                greyed.push_back(id);
        return greyed;
    };
    const Case cases[] = {
        {"empty plan, no position", [](RoutePlanningDialogData&) {}, without({})},
        {"one point", [](RoutePlanningDialogData& d) { d.routePlanNotEmpty = 1; }, without({520})},
        {"two points",
         [](RoutePlanningDialogData& d) {
             d.routePlanNotEmpty = 1;
             // Both flags are set together, so this case does not tell which of them enables 105,
             // 107 or 108.
             d.severalRoutePoints = d.severalRoutePointsCopy = 1;
         },
         without({520, 105, 107, 108})},
        // A plan of two points has no route until it is calculated: the abstract route waits.
        {"two points, route calculated",
         [](RoutePlanningDialogData& d) {
             d.routePlanNotEmpty = 1;
             d.severalRoutePoints = d.severalRoutePointsCopy = 1;
             // The one difference from the case before, which ties 2300 to this flag alone.
             d.routeCalculated = 1;
         },
         without({520, 105, 107, 108, 2300})},
        {"last position, no fix", [](RoutePlanningDialogData& d) { d.positionState = kPositionLastKnown; },
         without({78})},
        {"fix", [](RoutePlanningDialogData& d) { d.positionState = kPositionValidFix; }, without({78, 87, 93})},
        {"favourites", [](RoutePlanningDialogData& d) { d.favouritesPresent = 1; }, without({96, 100})},
        {"recent", [](RoutePlanningDialogData& d) { d.recentPresent = 1; }, without({98, 102})},
        {"stored routes", [](RoutePlanningDialogData& d) { d.storedRoutesAvailable = 1; }, without({106})},
        {"home", [](RoutePlanningDialogData& d) { d.homeSet = 1; }, without({79, 80})},
        {"TMC", [](RoutePlanningDialogData& d) { d.tmcReceiver = 1; }, without({6})},
        {"no replay", [](RoutePlanningDialogData& d) { d.noGpsReplay = 1; }, without({7})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh record for each case keeps the flags of the previous one out.
        RoutePlanningDialogData record = Nothing();
        c.set(record);
        auto* formatter = new ScriptedFormatter<RoutePlanningDialogData>();
        formatter->Then(record);
        Run(formatter);
        // The buttons are the same ones in each round, so this also checks that the filler greys
        // again what the previous case enabled: the "last position" case must grey 520, 105, 107,
        // 108 and 2300 once more.
        EXPECT_EQ(Greyed(), c.greyed);
        // A grey 5 would already fail the comparison above; this line names the button that has to
        // stay usable in each case.
        EXPECT_FALSE(kit.Object(5)->IsGrayedOut());
        EXPECT_EQ(Unblocks(), 1u);
        kit.Pump();
    }
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(kit.trace.texts.empty()) << kit.trace.texts.front();
}

TEST_F(RoutePlanningDialogFiller, AMissingButtonEndsTheRunAndStillUnblocks)
{
    // 98 stands in the middle of the lookup order, with buttons before and after it, so a filler
    // that set buttons while still looking them up would leave traces.
    delete kit.Object(98);
    RoutePlanningDialogData record = Nothing();
    // With this record a complete dialog would have all conditional buttons but 520 greyed, so an
    // empty grey list can only come from the run having stopped.
    record.routePlanNotEmpty = 1;
    auto* formatter = new ScriptedFormatter<RoutePlanningDialogData>();
    formatter->Then(record);
    Run(formatter);
    EXPECT_TRUE(Greyed().empty()); // no button is set, neither before nor after 98
    EXPECT_EQ(Unblocks(), 1u);
    // The order shows the path: the failed lookup reports the id first, then Do() reports the
    // exception it caught.
    EXPECT_EQ(kit.trace.texts,
              (std::vector<std::string>{
                  "ERROR: CRoutePlanningDialogFillerCmd::GetCheckedObjectByID: Did not find object with ID 98.\n",
                  "ERROR: CRoutePlanningDialogFillerCmd::Do: Caught an exception.\n"}));
}

TEST_F(RoutePlanningDialogFiller, AFailingFormatterOrAMissingDialogStillUnblocks)
{
    auto* formatter = new ScriptedFormatter<RoutePlanningDialogData>();
    // First of three parts: the formatter throws. Its message, unlike the one that follows, ends
    // without a line break, and the comparison is exact.
    formatter->ThenThrow();
    Run(formatter);
    EXPECT_EQ(Unblocks(), 1u);
    EXPECT_EQ(kit.trace.texts,
              (std::vector<std::string>{
                  "ERROR: CRoutePlanningDialogFillerCmd::Do: An exception was thrown by the NavigationManagement "
                  "while executing CRoutePlanningDialogFormatter::GetData.",
                  "ERROR: CRoutePlanningDialogFillerCmd::Do: Caught an exception.\n"}));
    kit.Pump();
    // Cleared so that the check at the end covers the two remaining parts, which are expected to
    // report nothing.
    kit.trace.texts.clear();

    // Second part: the command gets an empty data source pointer and must still post its unblock
    // command.
    kit.Post(new CRoutePlanningDialogFillerCmd(CRoutePlanningDialogFillerCmd::kDialogId,
                                               std::unique_ptr<IFillerDataSource<RoutePlanningDialogData>>()));
    kit.Pass();
    EXPECT_EQ(Unblocks(), 1u);
    kit.Pump();
    delete dialog;
    // The probe is shared because the formatter belongs to the command once it is posted; the call
    // count has to be readable independently of it.
    auto probe = std::make_shared<FormatterProbe>();
    auto* orphan = new ScriptedFormatter<RoutePlanningDialogData>(probe);
    orphan->Then(Nothing());
    Run(orphan);
    EXPECT_EQ(Unblocks(), 1u);
    // Without its dialog the filler does not even ask the formatter for data.
    EXPECT_EQ(probe->calls, 0);
    EXPECT_TRUE(kit.trace.texts.empty()) << kit.trace.texts.front();
}

TEST_F(RoutePlanningDialogFiller, TheRealFormatterWithoutACoreLeavesOnlyTheAlwaysButton)
{
    // Here the data comes from the real formatter instead of a script. 5 and 520 serve as samples,
    // and the trace texts are left unchecked.
    kit.Post(new CRoutePlanningDialogFillerCmd(CRoutePlanningDialogFillerCmd::kDialogId,
                                               std::make_unique<CSingleClickDlgFormatter>()));
    kit.Pass();
    EXPECT_FALSE(kit.Object(5)->IsGrayedOut());
    EXPECT_TRUE(kit.Object(520)->IsGrayedOut());
    EXPECT_EQ(Unblocks(), 1u);
}

class ShowRouteListDialogFiller : public testing::Test {
protected:
    void SetUp() override
    {
        // What a text field reads of the style when it is made.
        CGUIProperties& properties = *CGUIProperties::GetInstance();
        properties.SetGlobalIntegerProperty(-21, 7);
        properties.SetGlobalIntegerProperty(-20, 12);
        properties.SetGlobalIntegerProperty(-29, 0x102030);
        properties.SetGlobalFloatProperty(-19, 0.0f);
        dialog = kit.AddComposite(CShowRouteListDialogFillerCmd::kDialogId);
        // The fields start with "old", so a text that the filler did not replace can be told from
        // one it set.
        for (int32_t id : {632, 633})
            new CGUITextField(0, 0, Px(100), Px(10), dialog, CTextString("old"), nullptr, id, 0);
        refresh = kit.AddObject(631, dialog);
    }
    // "(none)" stands for an object that is missing or is no text field, which keeps both apart
    // from an empty label.
    std::string Text(int32_t id) const
    {
        auto* field = dynamic_cast<CGUITextField*>(kit.Object(id));
        return field ? field->GetLabel()->GetText().GetData() : "(none)";
    }
    // Both texts are the same in each run; the blocking flag is the only input that varies.
    void Run(bool blocked)
    {
        ShowRouteListDialogData record;
        record.startText = CTextString("Munich");
        record.destinationText = CTextString("Berlin, 584 km, 17:05");
        record.blockedSections = blocked ? 1 : 0;
        auto* formatter = new ScriptedFormatter<ShowRouteListDialogData>();
        formatter->Then(record);
        kit.Post(
            new CShowRouteListDialogFillerCmd(CShowRouteListDialogFillerCmd::kDialogId,
                                              std::unique_ptr<IFillerDataSource<ShowRouteListDialogData>>(formatter)));
        kit.Pass();
    }

    FillerTestKit kit;
    CGUICompositeObject* dialog = nullptr;
    TestObject* refresh = nullptr;
};

TEST_F(ShowRouteListDialogFiller, TheSummaryTextsWithAndWithoutTheBlockingButton)
{
    // No 42: the texts and 631 all the same.
    Run(true);
    EXPECT_EQ(Text(632), "Munich");
    EXPECT_EQ(Text(633), "Berlin, 584 km, 17:05");
    EXPECT_TRUE(refresh->IsGrayedOut());
    EXPECT_EQ(kit.WaitingOf<CNavUnblockInputCmd>().size(), 1u);
    kit.Pump();

    // 42 without 638.
    CGUICompositeObject* menu = kit.AddComposite(42, dialog);
    // The menu now exists but the button in it does not, which must neither stop the run nor be
    // reported.
    Run(false);
    EXPECT_EQ(Text(632), "Munich");
    EXPECT_TRUE(refresh->IsGrayedOut());
    kit.Pump();

    // 638 under 42 follows the flag.
    TestObject* block = kit.AddObject(638, menu);
    // False comes first so that the button is greyed by one run and has to be enabled again by the
    // next.
    for (bool blocked : {false, true}) {
        Run(blocked);
        EXPECT_EQ(block->IsGrayedOut(), !blocked);
        kit.Pump();
    }
    EXPECT_TRUE(kit.trace.texts.empty()) << kit.trace.texts.front();
}

TEST_F(ShowRouteListDialogFiller, AMissingTextIsReportedAndStillUnblocks)
{
    delete kit.Object(633);
    Run(false);
    // The text for 632 is already set when the lookup of 633 fails, so this filler can leave a
    // half-filled dialog, unlike the route planning one, which sets nothing if a button is
    // missing.
    EXPECT_EQ(Text(632), "Munich");
    // 631 is greyed in a complete run; here the exception comes before that step.
    EXPECT_FALSE(refresh->IsGrayedOut());
    EXPECT_EQ(kit.WaitingOf<CNavUnblockInputCmd>().size(), 1u);
    EXPECT_EQ(kit.trace.texts,
              (std::vector<std::string>{
                  "ERROR: CShowRouteListDialogFillerCmd::GetCheckedObjectByID: Did not find object with ID 633.\n",
                  "ERROR: CShowRouteListDialogFillerCmd::Do: Caught an exception.\n"}));
}

} // namespace
