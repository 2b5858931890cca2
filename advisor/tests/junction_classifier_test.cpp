/*
 * Tests how a junction on a route is turned into a decision module, a direction word and the
 * values that fill an advice. The first tests need no map: they feed angles, ranges and fields
 * straight into a CJunctionClassifier. Others load a described map, build a classifier with the
 * settings under test and pick route items by index. Start adds the route and the destination,
 * after which Classify is called item by item in travel order, because it leaves its findings in
 * the classifier, where later calls such as GetConditionValue and GetAdviceValue build on them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "advisor/junction_classifier.h"
#include "advisor/tests/described_map_fixture.h"

namespace {

// Ranges as a right-driving configuration writes them; bounds shared by two ranges go to the
// earlier one.
const CCountrySpecifics::SettingsMap kRanges = {
    {L"minAngleStraightAhead", L"-5"}, {L"maxAngleStraightAhead", L"5"}, {L"minAngleSlightRight", L"5"},
    {L"maxAngleSlightRight", L"45"},   {L"minAngleToTheRight", L"45"},   {L"maxAngleToTheRight", L"135"},
    {L"minAngleHardRight", L"135"},    {L"maxAngleHardRight", L"170"},   {L"minAngleReturn", L"-170"},
    {L"maxAngleReturn", L"170"},       {L"minAngleHardLeft", L"-135"},   {L"maxAngleHardLeft", L"-170"},
    {L"minAngleToTheLeft", L"-45"},    {L"maxAngleToTheLeft", L"-135"},  {L"minAngleSlightLeft", L"-5"},
    {L"maxAngleSlightLeft", L"-45"},   {L"minAngleGS1", L"20.5"},        {L"maxAngleGS1", L"60"},
};

// The configuration is gone when this returns, so ReadAngleRanges must take over what the
// classifier needs. No map is set here, which is why streets looked up by such a classifier count
// as class 0.
CJunctionClassifier Classifier(const CCountrySpecifics::SettingsMap& settings)
{
    CCountrySpecifics config;
    config.SetGeneralSettings(settings);
    CJunctionClassifier classifier;
    classifier.ReadAngleRanges(config);
    return classifier;
}

// Degrees per metre near the equator, enough for headings.
GeoPoint P(float x, float y)
{
    return {x, y};
}

// Headings run counter-clockwise from the positive x axis, and that axis itself is reported as
// 360, not 0. The turn is the old heading minus the new one, brought into the half circle on
// either side: from 90 to 360 gives -270, which becomes 90, a turn to the right; from 360 to 90
// gives 270, which becomes -90, to the left.
TEST(TurnGeometry, HeadingsAndTurnAngles)
{
    struct Case {
        GeoPoint to;
        double heading;
    };
    const Case headings[] = {{P(1, 0), 360.0}, {P(0, 1), 90.0}, {P(-1, 0), 180.0}, {P(0, -1), 270.0}};
    for (const Case& c : headings) {
        double h = 0;
        ASSERT_TRUE(CJunctionClassifier::SegmentHeading(P(0, 0), c.to, h));
        EXPECT_NEAR(h, c.heading, 1e-6) << c.to.x << "," << c.to.y;
    }

    float angle = 0;
    std::wstring side;
    ASSERT_TRUE(CJunctionClassifier::ComputeTurnAngle(P(0, 0), P(0, 1), P(0, 1), P(1, 1), angle, side));
    EXPECT_NEAR(angle, 90.0f, 1e-4);
    EXPECT_EQ(side, L"Right");
    ASSERT_TRUE(CJunctionClassifier::ComputeTurnAngle(P(0, 0), P(1, 0), P(1, 0), P(1, 1), angle, side));
    EXPECT_NEAR(angle, -90.0f, 1e-4);
    EXPECT_EQ(side, L"Left");
    // Straight back: 180, the side word "Right".
    side.clear();
    ASSERT_TRUE(CJunctionClassifier::ComputeTurnAngle(P(0, 0), P(0, 1), P(0, 1), P(0, 0), angle, side));
    EXPECT_NEAR(std::fabs(angle), 180.0f, 1e-4);
    EXPECT_EQ(side, angle > 0 ? L"Right" : L"Left");
    // Straight on leaves the side word as it was.
    side = L"was";
    ASSERT_TRUE(CJunctionClassifier::ComputeTurnAngle(P(0, 0), P(0, 1), P(0, 1), P(0, 2), angle, side));
    EXPECT_EQ(angle, 0.0f);
    EXPECT_EQ(side, L"was");
}

// Points closer than the grid are one point: such a segment has no heading, and the turn is
// refused instead of dividing by its zero length.
TEST(TurnGeometry, SegmentWithinOneGridCellHasNoHeading)
{
    double h = 0;
    EXPECT_FALSE(CJunctionClassifier::SegmentHeading(P(8.123451f, 50.1f), P(8.123458f, 50.1f), h));
    float angle = 12.0f;
    std::wstring side = L"Left";
    // The two points are still different float values, so the refusal comes from the grid and not
    // from float rounding. A refused turn leaves angle and side as they were, so a caller must
    // look at the return value before using them.
    EXPECT_FALSE(CJunctionClassifier::ComputeTurnAngle(P(0, 0), P(0, 1), P(0, 1), P(0, 1.000001f), angle, side));
    EXPECT_EQ(angle, 12.0f);
    EXPECT_EQ(side, L"Left");
}

// The first range that fits decides: 5 lies in both StraightAhead and SlightRight and goes to
// StraightAhead, 45 goes to SlightRight. The Return pair works the other way round, since the
// angles outside -170 to 170 are the U-turns, such as 175. The left ranges have their smaller turn
// as the minimum, so -20 lies between -5 and -45.
TEST(TurnDirection, RangesInTableOrderWithBoundsInclusive)
{
    const CJunctionClassifier classifier = Classifier(kRanges);
    struct Case {
        float angle;
        // With the option set, an angle in a Hard range counts as a U-turn: 150 gives code 8
        // instead of 7, and -150 gives 8 instead of 5.
        bool uTurnOption;
        const wchar_t* word;
        int32_t code;
    };
    const Case cases[] = {
        {-5.0f, false, L"StraightAhead", 3}, {5.0f, false, L"StraightAhead", 3}, {5.5f, false, L"SlightRight", 6},
        {45.0f, false, L"SlightRight", 6},   {90.0f, false, L"Right", 2},        {150.0f, false, L"HardRight", 7},
        {150.0f, true, L"UTurn", 8},         {175.0f, false, L"UTurn", 8},       {180.0f, false, L"UTurn", 8},
        {-180.0f, false, L"UTurn", 8},       {-150.0f, false, L"HardLeft", 5},   {-150.0f, true, L"UTurn", 8},
        {-90.0f, false, L"Left", 1},         {-20.0f, false, L"SlightLeft", 4},
    };
    for (const Case& c : cases) {
        std::wstring word = L"old";
        const std::wstring side = c.angle > 0 ? L"Right" : L"Left";
        EXPECT_EQ(classifier.DirectionWordForAngle(c.angle, side, c.uTurnOption, word), c.code) << c.angle;
        EXPECT_EQ(word, c.word) << c.angle;
    }
}

TEST(TurnDirection, MissingSettingsAndOddConfigurations)
{
    // Ranges that are not configured are 0 to 0. An angle of 0 is then still straight ahead, while
    // 10 and -10 lie outside the Return range and become U-turns.
    const CJunctionClassifier none = Classifier({});
    std::wstring word;
    EXPECT_EQ(none.DirectionWordForAngle(0.0f, L"", false, word), 3);
    EXPECT_EQ(none.DirectionWordForAngle(10.0f, L"Right", false, word), 8);
    EXPECT_EQ(none.DirectionWordForAngle(-10.0f, L"Left", false, word), 8);
    EXPECT_FALSE(none.GetSignpostFlag());

    // A turn of 0 in a Slight range has no side word; an angle outside every range: -1.
    const CJunctionClassifier odd = Classifier({{L"minAngleStraightAhead", L"1"},
                                                {L"maxAngleStraightAhead", L"2"},
                                                {L"minAngleSlightRight", L"-1"},
                                                {L"maxAngleSlightRight", L"1"},
                                                {L"minAngleReturn", L"-179"},
                                                {L"maxAngleReturn", L"179"},
                                                {L"SignPostInfo", L"Yes"}});
    // 0 misses StraightAhead, here 1 to 2, and lands in SlightRight, here -1 to 1. The word is
    // Slight with the side appended, and the side is empty.
    word = L"old";
    EXPECT_EQ(odd.DirectionWordForAngle(0.0f, L"", false, word), 6);
    EXPECT_EQ(word, L"Slight");
    word = L"old";
    // 90 is in none of the turn ranges and inside the Return range of -179 to 179, so it is not a
    // U-turn either; the word stays as it was.
    EXPECT_EQ(odd.DirectionWordForAngle(90.0f, L"Right", false, word), -1);
    EXPECT_EQ(word, L"old");
    EXPECT_FALSE(odd.GetSignpostFlag());

    const CJunctionClassifier ranges = Classifier({{L"minAngleGS1", L"20.5"}, {L"SignPostInfo", L"yes"}});
    EXPECT_EQ(ranges.GetAngleRange(CJunctionClassifier::kStraightAheadRange).max, 0.0f);
    EXPECT_TRUE(ranges.GetSignpostFlag());
}

TEST(JunctionClassifier, GsRangesAreStrictAndNeedAJunction)
{
    CJunctionClassifier classifier = Classifier(kRanges); // GS1 20..60
    classifier.valid = true;
    classifier.turnAngle = 20.0f;
    EXPECT_FALSE(classifier.IsAngleWithinGS1Range({}));
    classifier.turnAngle = 21.0f;
    EXPECT_TRUE(classifier.IsAngleWithinGS1Range({}));
    classifier.valid = false;
    EXPECT_FALSE(classifier.IsAngleWithinGS1Range({}));
}

// The module decides which condition names have an answer. In HighwayCrossings2 the general
// direction comes from direction and the relative one from secondDirection, while DestSide is
// empty although destSide is 1. In Destination it is the other way round: DestSide answers and
// Relative_Direction_Of_TS is empty.
TEST(JunctionClassifier, ConditionValuesFollowTheModule)
{
    CJunctionClassifier classifier;
    classifier.direction = L"Left";
    classifier.secondDirection = L"Right";
    classifier.approachKind = L"Approaching";
    classifier.destSide = 1;

    classifier.module = L"HighwayCrossings2";
    EXPECT_EQ(classifier.GetConditionValue(L"General_Direction_Of_TS"), L"Left");
    EXPECT_EQ(classifier.GetConditionValue(L"Relative_Direction_Of_TS"), L"Right");
    EXPECT_EQ(classifier.GetConditionValue(L"DestSide"), L"");

    classifier.module = L"Destination";
    EXPECT_EQ(classifier.GetConditionValue(L"Kind_Of_Approaching_Destination"), L"Approaching");
    const std::pair<int32_t, const wchar_t*> sides[] = {
        {0, L"DestUnknown"}, {1, L"DestLeft"}, {2, L"DestRight"}, {3, L""}};
    for (const auto& [side, word] : sides) {
        classifier.destSide = side;
        EXPECT_EQ(classifier.GetConditionValue(L"DestSide"), word);
    }
    EXPECT_EQ(classifier.GetConditionValue(L"Relative_Direction_Of_TS"), L"");
}

TEST(JunctionClassifier, TStreetAngleAndSpeedIndexTolerance)
{
    EXPECT_EQ(Classifier({}).GetTStreetAngle(), 30);
    EXPECT_EQ(Classifier({{L"T-Street_Angle", L"45"}}).GetTStreetAngle(), 45);
    // Without a map every street is class 0: equal.
    int16_t result = -1;
    EXPECT_TRUE(Classifier({}).CompareSpeedIndex({}, {}, result));
    EXPECT_EQ(result, 0);
}

// Without a street name the item's id is compared with destinationStreetId. With a name the list
// of items decides: id 7 no longer counts, while 4 is in the list.
TEST(JunctionClassifier, DestinationStreetByIdOrByItems)
{
    CJunctionClassifier classifier;
    classifier.destinationStreetId = 7;
    classifier.destinationStreetItems = {3, 4};
    ItemKey item;
    item.itemId = 7;
    EXPECT_TRUE(classifier.IsOnDestinationStreet(item, L""));
    EXPECT_FALSE(classifier.IsOnDestinationStreet(item, L"Main Street"));
    item.itemId = 4;
    EXPECT_TRUE(classifier.IsOnDestinationStreet(item, L"Main Street"));
}

class JunctionMapTest : public DescribedMapTest {
protected:
    CJunctionClassifier Make(const CCountrySpecifics::SettingsMap& settings)
    {
        CCountrySpecifics config;
        config.SetMapAccess(six::IntfPtr<IRetrievalEngine>(dataset));
        config.SetGeneralSettings(settings);
        CJunctionClassifier classifier;
        classifier.ReadAngleRanges(config);
        return classifier;
    }
    ItemKey Item(int index)
    {
        RouteItemSequencePtr walk = route->CreateFromStart();
        for (int i = 0; i < index; ++i)
            walk->Next();
        return CurrentItemKey(*walk);
    }
    // Hides the fixture's At: this one starts from the loaded route itself instead of making a new
    // one from the description. An index equal to the item count gives a position past the end.
    RouteItemSequencePtr At(int index)
    {
        RouteItemSequencePtr walk = route->CreateFromStart();
        for (int i = 0; i < index; ++i)
            walk->Next();
        return walk;
    }
};

TEST_F(JunctionMapTest, TurnDirectionFromTheItemsShapes)
{
    Load(R"(
road A 0,0 100,0
road L 100,0 100,100
road R 100,-100 100,0
road S 100,0 200,3
route A L
)");
    CJunctionClassifier classifier = Make(kRanges);
    RouteItemSequencePtr onTarget = At(1);
    classifier.SetItemIterator(onTarget);
    float angle = 0;
    std::wstring word;
    EXPECT_EQ(classifier.GetTurnDirection(Item(0), Item(1), *onTarget, angle, word, false), 1);
    EXPECT_EQ(word, L"Left");
    EXPECT_NEAR(angle, -90.0f, 0.5f);

    // A road met at its last point is turned into against its points.
    Load(R"(
road A 0,0 100,0
road R 100,-100 100,0
road S 100,0 200,3
route A R~
)");
    classifier = Make(kRanges);
    onTarget = At(1);
    classifier.SetItemIterator(onTarget);
    EXPECT_EQ(classifier.GetTurnDirection(Item(0), Item(1), *onTarget, angle, word, false), 2);
    EXPECT_EQ(word, L"Right");

    RouteItemSequencePtr past = At(2);
    EXPECT_EQ(classifier.GetTurnDirection(Item(0), Item(1), *past, angle, word, false), 0);
}

TEST_F(JunctionMapTest, UTurnConfirmedOnlyOverAShortConnectorAwayFromTheDrivingSide)
{
    struct Case {
        const char* description;
        CCountrySpecifics::SettingsMap settings;
        bool confirmed;
    };
    // A runs east and B back west, with the gap between their ends as the connector. Measured
    // against the first row, the later rows change one thing each: a wider gap, the side B lies
    // on, a setting, the slip road flag 0x100 on the second street alone, and that flag on both.
    // One slip road rules the U-turn out, two do not.
    const Case cases[] = {
        {"road A 0,0 100,0\nroad B 100,20 0,20\nroute A B\n", {}, true},    // 20 m, turning left
        {"road A 0,0 100,0\nroad B 100,40 0,40\nroute A B\n", {}, false},   // 40 m
        {"road A 0,0 100,0\nroad B 100,-20 0,-20\nroute A B\n", {}, false}, // towards the driving side
        {"road A 0,0 100,0\nroad B 100,20 0,20\nroute A B\n", {{L"MinIgnoreUTurnLength", L"-5"}}, false},
        {"road A 0,0 100,0\nroad B 100,20 0,20\nroute A B:0x100\n", {}, false}, // one slip road
        {"road A 0,0 100,0 flags=0x100\nroad B 100,20 0,20 flags=0x100\nroute A:0x100 B:0x100\n", {}, true},
    };
    for (const Case& c : cases) {
        Load(c.description);
        const CJunctionClassifier classifier = Make(c.settings);
        RouteItemSequencePtr onB = At(1);
        float angle = 0;
        EXPECT_EQ(classifier.ConfirmUTurn(*onB, *onB, Item(0), Item(1), angle), c.confirmed) << c.description;
    }
}

} // namespace

namespace {

// The two classes lie one step apart: a tolerance of 0.5 tells them apart, a tolerance of 1 makes
// them equal. Equal streets give 0; otherwise swapping the arguments turns 1 into 2.
TEST_F(JunctionMapTest, SpeedIndexToleranceAndUnknownStreets)
{
    Load("road A 0,0 100,0 class=1010\nroad B 100,0 200,0 class=1020\nroute A B\n");
    struct Case {
        const wchar_t* tolerance;
        int16_t expected;
    };
    for (const Case& c : {Case{L"0.5", 1}, Case{L"1", 0}}) {
        const CJunctionClassifier classifier = Make({{L"SpeedIndexTolerance", c.tolerance}});
        int16_t result = -1;
        EXPECT_TRUE(classifier.CompareSpeedIndex(Item(0), Item(1), result));
        EXPECT_EQ(result, c.expected) << c.tolerance;
        EXPECT_TRUE(classifier.CompareSpeedIndex(Item(1), Item(0), result));
        EXPECT_EQ(result, c.expected == 1 ? 2 : 0) << c.tolerance;
    }
    // A street the map does not have is checked and counts as class 0.
    const CJunctionClassifier classifier = Make({});
    ItemKey unknown;
    unknown.itemId = 999999;
    int32_t index = -1;
    EXPECT_TRUE(classifier.GetSpeedIndex(unknown, index));
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(classifier.GetSpeedIndex(Item(0), index));
    EXPECT_EQ(index, 8);
}

} // namespace

namespace {

// The route's destination as the classifier asks it: kind, street and side.
class FakeDestination : public IRoutePointList {
public:
    FakeDestination(int32_t kind, int32_t link, int32_t side) : kind_(kind), link_(link), side_(side) {}
    int32_t GetKind() const override { return kind_; }
    int32_t GetLink() const override { return link_; }
    GeoPoint GetPosition() const override { return {}; }
    int32_t GetExtra() const override { return 0; }
    int32_t GetSideForElement(int32_t, const RouteResult&) const override { return side_; }
    // The one side answer that depends on its input: without a shape there is no side, and 0 is
    // returned.
    int32_t GetSideAt(int32_t, const std::vector<GeoPoint>& shape) const override { return shape.empty() ? 0 : side_; }
    int32_t GetFirstSideForElement(const RouteResult&) const override { return side_; }
    int32_t GetFirstSide(const std::vector<GeoPoint>&) const override { return side_; }
    int32_t GetLastSideForElement(const RouteResult&) const override { return side_; }
    int32_t GetLastSide(const std::vector<GeoPoint>&) const override { return side_; }
    const RoutePoint* Begin() const override { return nullptr; }
    const RoutePoint* End() const override { return nullptr; }
    int32_t GetCount() const override { return 0; }

private:
    int32_t kind_, link_, side_;
};

class ClassifyTest : public JunctionMapTest {
protected:
    // The guidance settings go in before SetRoute, because SetRoute already works on the
    // destination: tests read destinationMode, destinationStreetName and destinationStreetItems
    // straight after this call. Without a destination the classifier has just the route to go by.
    CJunctionClassifier Start(RoutePointListPtr destination = {}, int32_t destinationCheck = 0)
    {
        CJunctionClassifier classifier = Make(kRanges);
        RouteResult result(kRouteStatusUsable);
        result.route = route;
        result.destination = std::move(destination);
        GuidanceSettings settings;
        settings.destinationCheck = destinationCheck;
        classifier.SetGuidanceSettings(settings);
        classifier.SetRoute(result);
        return classifier;
    }
    static RoutePointListPtr Destination(int32_t kind, int32_t link, int32_t side = 0)
    {
        return RoutePointListPtr(new FakeDestination(kind, link, side));
    }
};

TEST_F(ClassifyTest, PlainTurnThenTheRoutesEnd)
{
    Load("road A 0,0 100,0\nroad L 100,0 100,100\nroute A L\n");
    CJunctionClassifier classifier = Start();
    // No other street at the turn: nothing to announce.
    EXPECT_EQ(classifier.Classify(Item(0)), L"IgnoreJunction");
    EXPECT_EQ(classifier.directionWord, L"Left");
    EXPECT_EQ(classifier.Classify(Item(1)), L"Destination");
    EXPECT_EQ(classifier.GetConditionValue(L"Kind_Of_Approaching_Destination"), L"IS_Is_Part_Of_DS");
    EXPECT_EQ(classifier.destinationIndex, 31);
    // Classify remembers what it has announced: asked again about the same item after the
    // destination, it returns an empty word.
    EXPECT_EQ(classifier.Classify(Item(1)), L"");
}

// The route drives A and then A reversed. No other street meets the end of A, which makes it a
// dead end, and the driving side is Right although no setting names one.
TEST_F(ClassifyTest, TurningBackOnTheSameStreetIsAUTurn)
{
    Load("road A 0,0 100,0\nroute A A~\n");
    CJunctionClassifier classifier = Start();
    EXPECT_EQ(classifier.Classify(Item(0)), L"UTurn");
    EXPECT_EQ(classifier.GetConditionValue(L"DrivingSide_Of_Road"), L"Right");
    EXPECT_EQ(classifier.GetConditionValue(L"TS_Is_DeadEndStreet"), L"True");
}

TEST_F(ClassifyTest, DestinationKindsAndSides)
{
    struct Case {
        int32_t kind;
        int32_t side;
        const char* lastStep;
        int32_t mode;
        const wchar_t* word;
    };
    // Kind 6 with a reversed last step swaps the side: Right becomes DestLeft and Left becomes
    // DestRight. Kind 1 keeps it even then, and kind 3 keeps it on a step along the road. The
    // value 0x300 gives DestUnknown. Kinds 6 and 1 lead to mode 2, kind 3 to mode 1.
    const Case cases[] = {
        {6, kRoadSideRight, "L~", 2, L"DestLeft"}, {1, kRoadSideRight, "L~", 2, L"DestRight"},
        {6, kRoadSideLeft, "L~", 2, L"DestRight"}, {3, kRoadSideLeft, "L", 1, L"DestLeft"},
        {6, 0x300, "L", 2, L"DestUnknown"},
    };
    for (const Case& c : cases) {
        Load(std::string("road A 0,0 100,0\nroad L 100,100 100,0\nroute A ") + c.lastStep + "\n");
        CJunctionClassifier classifier = Start(Destination(c.kind, map.LinkOf("L"), c.side));
        EXPECT_EQ(classifier.destinationMode, c.mode) << c.kind;
        classifier.module = L"Destination";
        EXPECT_EQ(classifier.GetConditionValue(L"DestSide"), c.word) << c.kind << " " << c.side;
    }
}

TEST_F(ClassifyTest, DestinationStreetReachedThroughARoundabout)
{
    Load(R"(
road A 0,0 100,0
road B 100,0 200,0 street="Ring"
road C 200,0 300,0 street="Ring"
route A B:0x10 C
)");
    CJunctionClassifier classifier = Start(Destination(3, map.LinkOf("C")));
    EXPECT_EQ(classifier.destinationStreetName, L"Ring");
    EXPECT_EQ(classifier.destinationStreetItems.size(), 2u);
    // From A the next street is already Ring, but its 0x10 marks it as part of a roundabout; that
    // gets its own approach kind and forces an advice.
    EXPECT_EQ(classifier.Classify(Item(0)), L"Destination");
    EXPECT_EQ(classifier.approachKind, L"TS_Is_Part_Of_Roundabout");
    EXPECT_TRUE(classifier.forcedAdvice);
    EXPECT_EQ(classifier.Classify(Item(1)), L"Destination");
    EXPECT_EQ(classifier.approachKind, L"IS_Is_Part_Of_DS");
}

TEST_F(ClassifyTest, DestinationCheckWantsTheLastItemOnTheDestinationStreet)
{
    Load("road A 0,0 100,0\nroad L 100,0 100,100\nroute A L\n");
    // The link 999999 belongs to no street of the route. With the check on, reaching the last item
    // is then not enough for the Destination module, and destinationIndex is -1.
    CJunctionClassifier classifier = Start(Destination(1, 999999), 1);
    classifier.Classify(Item(0));
    EXPECT_NE(classifier.Classify(Item(1)), L"Destination");
    EXPECT_EQ(classifier.destinationIndex, -1);

    classifier = Start(Destination(1, map.LinkOf("L")), 1);
    classifier.Classify(Item(0));
    EXPECT_EQ(classifier.Classify(Item(1)), L"Destination");
    EXPECT_EQ(classifier.approachKind, L"Last_Item_Of_Route_Result");
}

} // namespace

namespace {

TEST(ModuleChecks, GeneralDirectionAndPriorityFlags)
{
    const std::pair<float, const wchar_t*> directions[] = {
        {-5.0f, L"StraightAhead"}, {5.0f, L"StraightAhead"}, {-5.1f, L"Left"}, {5.1f, L"Right"}};
    for (const auto& [angle, word] : directions)
        EXPECT_EQ(CJunctionClassifier::GeneralDirection(angle), word) << angle;

    struct Case {
        uint32_t field;
        bool strict;
        bool entry;
        bool exit;
    };
    // Each row gives the field, whether the check is strict, and the expected entry and exit
    // answers. In a strict check 2 means entry and 4 exit, but 2 together with 16 does not. 32 and
    // 64 count as entry and exit when the check is not strict, and 6 with 128 gives neither.
    const Case cases[] = {
        {2, true, true, false},   {4, true, false, true},   {2 | 16, true, false, false},   {32, true, false, false},
        {32, false, true, false}, {64, false, false, true}, {6 | 128, false, false, false},
    };
    for (const Case& c : cases) {
        ItemKey bifurcation, priority;
        // The bifurcation field starts at bit 12 and the priority field, four bits wide here, at
        // bit 20: field 2 becomes 0x2000 in the one and 0x200000 in the other.
        bifurcation.flags = c.field << 12;
        priority.flags = (c.field & 0xF) << 20;
        EXPECT_EQ(CJunctionClassifier::HasEntryFlag(bifurcation, c.strict, false), c.entry) << c.field;
        EXPECT_EQ(CJunctionClassifier::HasExitFlag(bifurcation, c.strict, false), c.exit) << c.field;
        // Values from 16 up lose their upper bits in the priority field, 32 for example becomes 0,
        // so they are compared for the bifurcation field alone.
        if (c.field < 16) {
            EXPECT_EQ(CJunctionClassifier::HasEntryFlag(priority, c.strict, true), c.entry) << c.field;
        }
    }
    ItemKey multiple, simple;
    multiple.flags = 32u << 12;
    simple.flags = 33u << 12;
    EXPECT_EQ(CJunctionClassifier::GetForkType(multiple), L"Multiple_Fork");
    EXPECT_EQ(CJunctionClassifier::GetForkType(simple), L"Simple_Fork");
}

TEST_F(ClassifyTest, JunctionClassesOfDescribedJunctions)
{
    struct Case {
        const char* description;
        const wchar_t* module;
        const wchar_t* condition;
        const wchar_t* value;
    };
    // The flag words after the colons carry the fields checked above: 0x2000 is field 2, 0x4000
    // field 4 and 0x20000 field 32, which turns the simple fork into a multiple one. Without flags
    // the shape decides: B goes 10 m sideways over 100 m, about 5.7 degrees and just beyond the 5
    // that still count as straight, and C mirrors it, so the fork looks like a bifurcation. The
    // last two rows share one map; leaving on X is announced, staying on M is ignored.
    const Case cases[] = {
        {"road A 0,0 100,0 flags=0x10\nroad B 100,0 200,0\nroad C 100,0 100,-100\nroute A:0x10 B\n", L"Roundabouts",
         L"TS_Is_Part_Of_Roundabout", L"False"},
        {"road A 0,0 100,0\nroad L 100,0 100,100\nroad R 100,0 100,-100\nroute A L\n", L"T_Street",
         L"Relative_Direction_Of_TS", L"Left"},
        {"road A 0,0 100,0\nroad B 100,0 200,20\nroad C 100,0 200,-20\nroute A:0x2000 B:0x4000\n", L"Bifurcation",
         L"ForkType", L"Simple_Fork"},
        {"road A 0,0 100,0\nroad B 100,0 200,20\nroad C 100,0 200,-20\nroute A:0x20000 B:0x4000\n", L"Bifurcation",
         L"ForkType", L"Multiple_Fork"},
        {"road A 0,0 100,0\nroad B 100,0 200,10\nroad C 100,0 200,-10\nroute A B\n", L"Look_Like_Bifurcation",
         L"Relative_Direction_Of_TS", L"Left"},
        {"road A 0,0 100,0 class=1040\nroad B 100,0 100,100 class=1040\nroad C 100,0 100,-100\nroute A B\n",
         L"Geometric_Setting_2", L"SI_Of_TS_Compared_To_Other_Streets", L"Higher"},
        {"road A 0,0 100,0 class=1010\nroad M 100,0 200,0 class=1010\nroad X 100,0 200,-30 flags=0x100\n"
         "route A X:0x100\n",
         L"LeavingHighway", L"Relative_Direction_Of_TS", L"Right"},
        {"road A 0,0 100,0 class=1010\nroad M 100,0 200,0 class=1010\nroad X 100,0 200,-30 flags=0x100\n"
         "route A M\n",
         L"IgnoreJunction", L"", L""},
    };
    for (const Case& c : cases) {
        Load(c.description);
        CJunctionClassifier classifier = Start();
        // Classify must come first: the condition value depends on the module it has chosen. The
        // last row asks for an empty name and gets an empty value.
        EXPECT_EQ(classifier.Classify(Item(0)), c.module) << c.description;
        EXPECT_EQ(classifier.GetConditionValue(c.condition), c.value) << c.description;
    }
}

TEST_F(ClassifyTest, RouteNumbersByRoadClass)
{
    Load(R"(
road A 0,0 100,0 class=1010 numbers=(A7)
road B 100,0 200,0 class=1030 numbers=B27
road C 200,0 300,0 class=1060 numbers=B27
route A B C
)");
    CJunctionClassifier classifier = Start();
    // The brackets around A7 are dropped. B27 is returned for class 1030 but not for class 1060,
    // so the class decides whether a street's number counts.
    EXPECT_EQ(classifier.GetRouteNumber(Item(0)), L"A7");
    EXPECT_EQ(classifier.GetRouteNumber(Item(1)), L"B27");
    EXPECT_EQ(classifier.GetRouteNumber(Item(2)), L"");
}

} // namespace

namespace {

TEST_F(ClassifyTest, RoundaboutExitsCountCountableBranches)
{
    // Ring R1 R2 R3; side roads at the starts of R2 (a street) and R3 (a class 1005 path),
    // and the exit X at the end of R3.
    Load(R"(
road A 0,0 100,0
road R1 100,0 200,0 flags=0x10
road R2 200,0 300,0 flags=0x10
road R3 300,0 400,0 flags=0x10
road X 400,0 500,0
road S2 200,0 200,-100
road P3 300,0 300,-100 class=1005
route A R1:0x10 R2:0x10 R3:0x10 X
)");
    const CJunctionClassifier classifier = Start();
    // Item 0 lies before the ring and gives 1; item 2 is followed by another piece of the ring and
    // gives -1, as the route does not leave there.
    EXPECT_EQ(classifier.GetRoundaboutExitNumber(Item(0)), 1);
    EXPECT_EQ(classifier.GetRoundaboutExitNumber(Item(2)), -1);
    EXPECT_EQ(classifier.GetRoundaboutExitNumber(Item(3)), 2); // S2 counts, the path does not
    ItemKey elsewhere = Item(3);
    elsewhere.itemId = 999999;
    EXPECT_EQ(classifier.GetRoundaboutExitNumber(elsewhere), 0);
}

} // namespace

namespace {

TEST_F(ClassifyTest, AttributesOfTheJunction)
{
    Load(R"(
road A 0,0 100,0 class=1030 street="Hauptstrasse" numbers=B27 flags=0x1
road B 100,0 100,100 class=1070 street="Main [Exit] St"
road C 100,0 100,-100 class=1070 street="Mill Lane"
road D 100,100 200,100
road E 200,100 300,100 street="Far Road"
route A:0x1 B D E
)");
    CJunctionClassifier classifier = Start();
    classifier.Classify(Item(0));
    // Set by hand so that the prefix is known: GetAdviceValue appends a letter to it, here t and
    // further down c.
    classifier.streetType = L"A";
    RouteItemSequencePtr at = At(0);
    // The street being left is given as number and name together. In the target's name the
    // bracketed part goes, with one of the spaces beside it: Main [Exit] St becomes Main St.
    EXPECT_EQ(classifier.GetAdviceValue(*at, L"FromStreet"), L"B27 Hauptstrasse");
    EXPECT_EQ(classifier.GetAdviceValue(*at, L"ToStreet"), L"Main St");
    EXPECT_EQ(classifier.GetAdviceValue(*at, L"StreetType"), L"At");
    EXPECT_EQ(classifier.GetAdviceValue(*at, L"Length"), std::to_wstring(Item(0).length));
    EXPECT_EQ(classifier.GetAdviceValue(*at, L"length"), L"");
    EXPECT_EQ(classifier.GetAdviceValue(*at, L"exit_number"), L"1");
    EXPECT_EQ(classifier.GetAdviceValue(*at, L"NextDirection"), L"Left");
    EXPECT_EQ(classifier.GetAdviceValue(*at, L"SignpostInfo"), L"");
    RouteItemSequencePtr nowhere = At(4);
    EXPECT_EQ(classifier.GetAdviceValue(*nowhere, L"Length"), L"");

    // A street without name or number takes the first name within the next items.
    classifier.Classify(Item(1));
    RouteItemSequencePtr onB = At(1);
    EXPECT_EQ(classifier.GetAdviceValue(*onB, L"StreetType"), classifier.streetType + L"c");
    std::wstring name;
    classifier.GetStreetName(Item(2), name, false);
    EXPECT_EQ(name, L"Far Road");
}

} // namespace

namespace {

TEST_F(ClassifyTest, SignpostsOfTheRouteAreCollectedWhenTheRouteIsSet)
{
    Load(R"(
road A 0,0 100,0
road B 100,0 200,0
road C 200,0 300,0
road X 200,0 200,100
sign B C routes=A7 exits=12 dest="1;NorthtownXXXX;"
route A B C
)");
    // A collector filled by hand over the same route provides the expected answer. The test makes
    // no such call for the classifier, which must have collected the signs itself during SetRoute.
    CSignpostCollector collector;
    for (RouteItemSequencePtr at = map.MakeRoute(); at->IsValid(); at->Next())
        collector.InsertSignpost(Engine(), *at);
    int32_t expectedLanguage = -1;
    const AdviceSignpost expected = collector.FindSignposts(Engine(), *At(2), 5, 300, expectedLanguage);
    ASSERT_EQ(expected.found, 1);

    CJunctionClassifier classifier = Start();
    classifier.Classify(Item(0));
    classifier.Classify(Item(1)); // the classifier now stands on C
    AdviceSignpost found;
    int32_t language = -1;
    EXPECT_TRUE(classifier.FindSignposts(found, language));
    EXPECT_EQ(found.routeNumber.Get(), expected.routeNumber.Get());
    EXPECT_FALSE(found.routeNumber.Get().empty());
    EXPECT_EQ(language, expectedLanguage);
}

} // namespace

namespace {

TEST_F(ClassifyTest, SignNamesOfTheTargetStreet)
{
    struct Case {
        const char* target;
        const wchar_t* name;
        const wchar_t* voiceName;
        const wchar_t* routeNumber;
    };
    // The shown name loses its bracketed part, the voice name keeps it. A name that is nothing but
    // brackets stays whole, as otherwise nothing would be left. When the name is just the route
    // number, the voice name is empty and the number is returned on its own; class 1030 without
    // numbers gives no route number.
    const Case cases[] = {
        {"street=\"Main [Exit] St\"", L"Main St", L"Main [Exit] St", L""},
        {"street=\"[Exit]\"", L"[Exit]", L"[Exit]", L""},
        {"class=1030 numbers=B27 street=\"B27\"", L"B27", L"", L"B27"},
        {"class=1030 street=\"Hauptstrasse\"", L"Hauptstrasse", L"Hauptstrasse", L""},
    };
    for (const Case& c : cases) {
        Load(std::string("road A 0,0 100,0\nroad B 100,0 200,0 ") + c.target + "\nroute A B\n");
        CJunctionClassifier classifier = Start();
        classifier.Classify(Item(0));
        std::wstring name, voiceName, routeNumber, place;
        int32_t code = 0;
        classifier.GetSignNames(name, voiceName, routeNumber, code, place);
        EXPECT_EQ(name, c.name) << c.target;
        EXPECT_EQ(voiceName, c.voiceName) << c.target;
        EXPECT_EQ(routeNumber, c.routeNumber) << c.target;
    }
}

} // namespace
