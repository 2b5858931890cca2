// The abstract route dialog: texts by screen form, the points along the bar pushed apart by
// one symbol, hidden entries, the icon check ending the fill, the bound of six buttons; the
// input block ends on every path. The club's tour and route buttons greyed by their counts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/builders.h"
#include "app/controls/abstract_route_control.h"
#include "app/controls/generic_button.h"
#include "app/fillers/abstract_route_filler_cmd.h"
#include "app/fillers/tests/support/filler_test_kit.h"
#include "appcore/nav_unblock_input_cmd.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_text_field.h"

namespace {

// Coordinates are 16.16 fixed point: Px(1) is 0x10000, and Px(10) is 655360.
constexpr int32_t Px(int32_t pixels)
{
    return pixels << 16;
}
constexpr int32_t kSymbol = 700; // the bar's third symbol, 10 pixels high
// The id lies between 879 and 1881, the two ids the icon check is shown to reject below.
constexpr int32_t kIcon = 900;   // a POI picture of 20 x 16 pixels

// Does nothing when run. It keeps the handle it was built with, so a test can read which entry an
// apply button would navigate to.
class NavigateNote : public CGUICommand {
public:
    explicit NavigateNote(int32_t handle) : CGUICommand(0), handle(handle) {}
    void Do() override {}
    int32_t handle;
};

// Name and distance are made from the handle, so a mix-up between entries shows in the texts:
// handle 11 gives "POI 11" and "11 km". Entries come out valid; a test that wants a hidden one
// clears the flag afterwards.
AbstractRoutePoi Poi(int32_t progress, int32_t kind, int32_t handle, int32_t picture = kIcon)
{
    AbstractRoutePoi poi;
    poi.picture = picture;
    poi.name = CTextString(("POI " + std::to_string(handle)).c_str());
    poi.distance = CTextString((std::to_string(handle) + " km").c_str());
    poi.progress = progress;
    poi.valid = true;
    poi.handle = handle;
    poi.kind = kind;
    return poi;
}

// The header texts without any entry. Slots a test leaves alone count as hidden, as button 5 in
// the first test shows.
AbstractRouteData Route()
{
    AbstractRouteData record;
    record.position = CTextString("Munich, Main Street");
    record.destination = CTextString("Berlin");
    record.distance = CTextString("584 km");
    record.time = CTextString("5:40 h");
    return record;
}

FillerTestKitOptions Screen(int32_t width, int32_t height)
{
    FillerTestKitOptions options;
    options.nav.screenWidth = width;
    options.nav.screenHeight = height;
    return options;
}

class AbstractRouteFiller : public testing::Test {
protected:
    void SetUp() override { Build(Screen(320, 240), 6); }
    // The builders are global and outlive the fixture, so the one installed by Build() is taken
    // out again.
    void TearDown() override { GetAppBuilders().navNavigateToResultCmd.Install(nullptr); }

    // The dialog with `buttons` text and apply buttons, 30 pixels high, one below the other.
    void Build(FillerTestKitOptions options, int buttons)
    {
        // Destroys the old kit before the new one is made. The assignment alone would build the
        // second kit while the first still lives, although both work with process-wide instances
        // such as the properties fetched below.
        kit.reset();
        kit = std::make_unique<FillerTestKit>(std::move(options));
        CGUIProperties& properties = *CGUIProperties::GetInstance();
        properties.SetGlobalIntegerProperty(-21, 7);
        properties.SetGlobalIntegerProperty(-20, 12);
        properties.SetGlobalIntegerProperty(-29, 0x102030);
        properties.SetGlobalFloatProperty(-19, 0.0f);
        // Image sizes are given in plain pixels, not in fixed point.
        kit->nav.tree->gfx.SetImageSize(kSymbol, 8, 10);
        kit->nav.tree->gfx.SetImageSize(kIcon, 20, 16);
        dialog = kit->AddComposite(CAbstractRouteFillerCmd::kDialogId);
        // The expected positions rest on this geometry: the bar starts 20 pixels down and is 200
        // pixels high, so one percent of progress is 2 pixels.
        bar = new CNavAbstractRouteControl(Px(10), Px(20), Px(30), Px(200), dialog, nullptr, 422, 0);
        bar->SetIcons(0, 0, kSymbol);
        auto* texts = new CGUICompositeObject(Px(50), Px(40), Px(200), Px(240), dialog, 425);
        auto* applies = new CGUICompositeObject(Px(260), Px(40), Px(40), Px(240), dialog, 426);
        textButtons.clear();
        applyButtons.clear();
        for (int i = 0; i < buttons; ++i) {
            // The label "old" marks a button the filler has not written to.
            textButtons.push_back(new CNavGenericButton(0, Px(30 * i), 0, 0, Px(200), Px(30), CTextString("old"),
                                                        CTextString("old"), {.parent = texts}));
            applyButtons.push_back(new CNavGenericButton(0, Px(30 * i), 0, 0, Px(40), Px(30), CTextString("go"),
                                                         CTextString(), {.parent = applies}));
            // Both start hidden, so a button that is visible after a run was shown by the filler.
            textButtons.back()->SetInvisible(true);
            applyButtons.back()->SetInvisible(true);
        }
        // The four text fields of the dialog, also preset to "old" to tell written ones from
        // untouched ones.
        for (int32_t id : {427, 428, 429, 430})
            new CGUITextField(0, 0, Px(100), Px(10), dialog, CTextString("old"), nullptr, id, 0);
        GetAppBuilders().navNavigateToResultCmd.Install([](int32_t handle) { return new NavigateNote(handle); });
    }
    // Scripts a single record, posts a new filler that takes over the formatter, and lets the
    // handler make one pass. The results can be read right after it returns.
    void Run(const AbstractRouteData& record)
    {
        auto* formatter = new ScriptedFormatter<AbstractRouteData>();
        formatter->Then(record);
        kit->Post(new CAbstractRouteFillerCmd(CAbstractRouteFillerCmd::kDialogId,
                                              std::unique_ptr<IFillerDataSource<AbstractRouteData>>(formatter)));
        kit->Pass();
    }
    // Gives "(none)" for a field that is missing or of another type, so that a comparison fails
    // instead of crashing.
    std::string Text(int32_t id) const
    {
        auto* field = dynamic_cast<CGUITextField*>(kit->Object(id));
        return field ? field->GetLabel()->GetText().GetData() : "(none)";
    }
    // Counts the unblock commands still waiting in the handler. They add up until the kit is
    // pumped or rebuilt, so a test with several runs does one of these in between.
    size_t Unblocks() { return kit->WaitingOf<CNavUnblockInputCmd>().size(); }
    // Returns -1 when the button has no command or one of another type; the cast of a null command
    // gives null too.
    int32_t Handle(int i) const
    {
        auto* note = dynamic_cast<NavigateNote*>(applyButtons[i]->GetCommand());
        return note ? note->handle : -1;
    }
    // Where entry i's label is, in the bar's frame: the middle of its button.
    static int32_t LabelY(int i) { return Px(40 + 30 * i + 15 - 20); }

    std::unique_ptr<FillerTestKit> kit;
    CGUICompositeObject* dialog = nullptr;
    CNavAbstractRouteControl* bar = nullptr;
    std::vector<CNavGenericButton*> textButtons;
    std::vector<CNavGenericButton*> applyButtons;
};

TEST_F(AbstractRouteFiller, PointsArePlacedAlongTheBarAndPushedApartByOneSymbol)
{
    AbstractRouteData record = Route();
    record.pois[0] = Poi(50, 0, 11);
    record.pois[1] = Poi(51, 1, 12); // closer than a symbol: pushed above the first
    record.pois[2] = Poi(90, 0, 13);
    record.pois[2].valid = false; // hidden: does not move the previous point
    record.pois[3] = Poi(100, 2, 14);
    record.pois[4] = Poi(100, 7, 15); // at the top already: pushed above it, so at 0
    Run(record);

    using E = CNavAbstractRouteControl::Element;
    // Progress counts from the bottom: 50 lies at 200 - 100 = 100. Progress 51 would lie at 98,
    // too close, and moves to 89, one pixel more than the symbol's height above the first. The
    // last would go above the bar and is held at 0. LabelY(0) is 40 + 15 - 20 = 35 pixels. Kinds
    // 0, 1 and 2 become 1, 2 and 3, and the 7 ends at 3 as well.
    const std::vector<E> expected = {
        {Px(100), LabelY(0), 1}, {Px(89), LabelY(1), 2}, {0, LabelY(3), 3}, {0, LabelY(4), 3}};
    const std::vector<E>& elements = bar->GetElements();
    ASSERT_EQ(elements.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("element " + std::to_string(i));
        EXPECT_EQ(elements[i].iconY, expected[i].iconY);
        EXPECT_EQ(elements[i].lineEndY, expected[i].lineEndY);
        EXPECT_EQ(elements[i].kind, expected[i].kind);
    }
    // Buttons keep the index of their entry while the bar's elements close up over hidden ones:
    // entry 3 is element 2 but still uses button 3.
    for (int i : {0, 1, 3, 4}) {
        SCOPED_TRACE("entry " + std::to_string(i));
        EXPECT_FALSE(textButtons[i]->IsInvisible());
        EXPECT_FALSE(applyButtons[i]->IsInvisible());
        EXPECT_EQ(Handle(i), record.pois[i].handle);
        EXPECT_EQ(std::string(textButtons[i]->GetLabel()->GetText().GetData()), record.pois[i].name.GetData());
        EXPECT_EQ(std::string(textButtons[i]->GetSecondLabel()->GetText().GetData()),
                  record.pois[i].distance.GetData());
        EXPECT_EQ(textButtons[i]->GetIconImages()[0], kIcon);
        // Centred in the 44-pixel column and in the 30-pixel button.
        EXPECT_EQ(textButtons[i]->GetIconOffsetX(), Px(12));
        // (30 - 16) / 2 = 7 down, as (44 - 20) / 2 = 12 across.
        EXPECT_EQ(textButtons[i]->GetIconOffsetY(), Px(7));
    }
    // Entry 2 was marked as not valid and entry 5 was never filled in; both leave their buttons
    // hidden.
    for (int i : {2, 5}) {
        EXPECT_TRUE(textButtons[i]->IsInvisible());
        EXPECT_TRUE(applyButtons[i]->IsInvisible());
    }
    EXPECT_EQ(Unblocks(), 1u);
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(kit->trace.texts.empty()) << kit->trace.texts.front();
}

// On the wide screen each text has its own field. On the tall one destination, distance and time
// are joined in field 427, the position is left out, and the other three fields are not touched.
TEST_F(AbstractRouteFiller, TheTextsFollowTheScreenForm)
{
    Run(Route());
    EXPECT_EQ(Text(427), "Berlin");
    EXPECT_EQ(Text(428), "584 km");
    EXPECT_EQ(Text(429), "5:40 h");
    EXPECT_EQ(Text(430), "Munich, Main Street");

    // Rebuilding brings back the "old" texts and an empty handler, so the single unblock counted
    // below belongs to the second run.
    Build(Screen(240, 320), 6);
    Run(Route());
    EXPECT_EQ(Text(427), "Berlin 584 km, 5:40 h");
    EXPECT_EQ(Text(428), "old");
    EXPECT_EQ(Text(429), "old");
    EXPECT_EQ(Text(430), "old");
    EXPECT_EQ(Unblocks(), 1u);
}

TEST_F(AbstractRouteFiller, TheIconOffsetUsesTheLayoutAndImageScales)
{
    FillerTestKitOptions options = Screen(320, 240);
    // Also 16.16 fixed point: 0x20000 is 2 and 0x18000 is 1.5. They differ so that swapped axes
    // would show in the result.
    options.scaleX = 0x20000;
    options.scaleY = 0x18000;
    Build(std::move(options), 6);
    AbstractRouteData record = Route();
    record.pois[0] = Poi(10, 0, 1);
    Run(record);
    // x: (44 * 2 - 20 * 2) / (2 * 2) = 12, scaled by 2; y: (30 - 16 * 1.5) / (2 * 1.5) = 2, scaled by 1.5.
    EXPECT_EQ(textButtons[0]->GetIconOffsetX(), Px(24));
    EXPECT_EQ(textButtons[0]->GetIconOffsetY(), Px(3));
}

TEST_F(AbstractRouteFiller, AnIconOutsideTheDynamicImagesEndsTheFill)
{
    // One id from each side of the accepted range.
    for (int32_t bad : {879, 1881}) {
        SCOPED_TRACE(bad);
        Build(Screen(320, 240), 6);
        AbstractRouteData record = Route();
        record.pois[0] = Poi(10, 0, 1);
        record.pois[1] = Poi(40, 0, 2, bad);
        record.pois[2] = Poi(70, 0, 3);
        Run(record);
        // The bad entry already has its point on the bar and its apply button shown when its icon
        // is checked, hence two elements. The third entry is not reached.
        EXPECT_EQ(bar->GetElements().size(), 2u);
        EXPECT_EQ(textButtons[0]->GetIconImages()[0], kIcon); // filled before the failure: stays
        EXPECT_FALSE(applyButtons[1]->IsInvisible());
        EXPECT_TRUE(textButtons[2]->IsInvisible());
        EXPECT_EQ(Unblocks(), 1u);
        // Two reports for one failure: the precise one where it is found, then the general one
        // where the exception is caught.
        EXPECT_EQ(kit->trace.texts,
                  (std::vector<std::string>{
                      "ERROR: CAbstractRouteFillerCmd::Do: Invalid icon image ID was supplied by the formatter.\n",
                      "ERROR: CAbstractRouteFillerCmd::Do: Caught an exception.\n"}));
    }
}

TEST_F(AbstractRouteFiller, AContainerOfEightButtonsFillsSixAndLeavesTheRest)
{
    Build(Screen(320, 240), 8);
    AbstractRouteData record = Route();
    // Progress runs 10, 25, 40 up to 85. That is 30 pixels between neighbours on the bar, so no
    // point needs pushing.
    for (int i = 0; i < 6; ++i)
        record.pois[i] = Poi(10 + 15 * i, 0, i + 1);
    Run(record);
    EXPECT_EQ(bar->GetElements().size(), 6u);
    // The buttons beyond the sixth keep their old label, stay hidden and get no command.
    for (int i : {6, 7}) {
        EXPECT_TRUE(textButtons[i]->IsInvisible());
        EXPECT_EQ(std::string(textButtons[i]->GetLabel()->GetText().GetData()), "old");
        EXPECT_EQ(applyButtons[i]->GetCommand(), nullptr);
    }
    EXPECT_TRUE(kit->trace.texts.empty()) << kit->trace.texts.front();
}

// The parts are deleted one after the other in the same dialog, so each run also lacks what the
// runs before it lacked.
TEST_F(AbstractRouteFiller, MissingPartsAreReportedAndInputIsUnblockedAllTheSame)
{
    delete kit->Object(426);
    Run(Route());
    EXPECT_EQ(Unblocks(), 1u);
    EXPECT_EQ(kit->trace.texts,
              (std::vector<std::string>{"ERROR: CAbstractRouteFillerCmd::Do: A container pointer is NULL.\n",
                                        "ERROR: CAbstractRouteFillerCmd::Do: Caught an exception.\n"}));
    // Lets the waiting unblock command run, so that a later count starts again from zero.
    kit->Pump();
    kit->trace.texts.clear();

    delete bar;
    Run(Route());
    // The container is still missing, yet the control is reported first: the filler looks for the
    // bar before the containers.
    EXPECT_EQ(kit->trace.texts.front(),
              "ERROR: CAbstractRouteFillerCmd::Do: The abstract route control pointer is NULL.\n");
    kit->Pump();
    kit->trace.texts.clear();

    // Without the dialog there is nothing to fill and nothing is reported, but the input block
    // must still end.
    delete dialog;
    Run(Route());
    EXPECT_EQ(Unblocks(), 1u);
    EXPECT_TRUE(kit->trace.texts.empty()) << kit->trace.texts.front();
}

class ClubButtonFillers : public testing::Test {
protected:
    void SetUp() override
    {
        target = kit.AddComposite(800);
        tour = kit.AddObject(CRIVOTourSetFillerCmd::kTourButtonId, target);
    }
    // The caller names the filler class; further arguments, such as the route button's type, are
    // passed on after the source. Each call makes a new filler, so no state carries over from one
    // run to the next.
    template <class Filler, class... Args> void RunWith(int32_t count, Args... args)
    {
        auto* formatter = new ScriptedFormatter<int32_t>();
        formatter->Then(count);
        kit.Post(new Filler(ui::ObjectId(800), std::unique_ptr<IFillerDataSource<int32_t>>(formatter), args...));
        kit.Pass();
    }

    FillerTestKit kit;
    CGUICompositeObject* target = nullptr;
    TestObject* tour = nullptr;
};

TEST_F(ClubButtonFillers, TheRouteButtonFollowsItsCountByType)
{
    // Type 1 sets the button both ways, greyed at count 0 and free above it.
    struct Case {
        int32_t type;
        int32_t count;
        bool greyedBefore;
        bool greyedAfter;
    };
    const Case cases[] = {
        {0, 0, true, true}, // type 0 only ever un-greys
        {0, 0, false, false}, {0, 2, true, false}, {1, 0, false, true},
        {1, 3, true, false},  {2, 0, true, true}, // unknown: reported, nothing changes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " count " << c.count);
        kit.trace.texts.clear();
        // The target is shared by all cases, so its state is set anew for each one.
        target->SetGrayedOut(c.greyedBefore);
        RunWith<CRIVOOvermapRouteFillerCmd>(c.count, c.type);
        EXPECT_EQ(target->IsGrayedOut(), c.greyedAfter);
        if (c.type == 2)
            EXPECT_EQ(kit.trace.texts,
                      (std::vector<std::string>{"ERROR: CRIVOOvermapRouteFillerCmd::Do: unknown formatter type! \n"}));
        else
            EXPECT_TRUE(kit.trace.texts.empty()) << kit.trace.texts.front();
    }
}

TEST_F(ClubButtonFillers, TheTourButtonRedrawsOnlyWhenItsStateChanges)
{
    auto* formatter = new ScriptedFormatter<int32_t>();
    // Three runs read 2, 2 and 1: the button is free at 2 and greyed at 1.
    formatter->Then(2).Then(2).Then(1);
    auto* filler = new CRIVOTourSetFillerCmd(ui::ObjectId(800), std::unique_ptr<IFillerDataSource<int32_t>>(formatter));
    // The same filler must run three times, since it compares each state with the one it set
    // before; RunWith() would make a new one every time.
    filler->SetPersistent(true);
    tour->SetGrayedOut(true);
    kit.Post(filler);
    kit.Pass();
    EXPECT_FALSE(tour->IsGrayedOut());
    tour->SetGrayedOut(true); // the same state again leaves the button alone
    kit.Post(filler);
    kit.Pass();
    EXPECT_TRUE(tour->IsGrayedOut());
    // Freed by hand, so that the greying by the third run can be seen.
    tour->SetGrayedOut(false);
    kit.Post(filler);
    kit.Pass();
    EXPECT_TRUE(tour->IsGrayedOut());
    // A persistent command stays with the handler after its run, so the test takes it out itself.
    kit.Handler().RemoveCommand(filler);
}

} // namespace
