#include <gtest/gtest.h>

#include "advisor/manoeuvre_pictogram.h"
#include "advisor/tests/advice_walk_fixture.h"

namespace {

class PictogramTest : public AdviceWalkTest {
protected:
    CJunctionClassifier Classifier()
    {
        CCountrySpecifics country;
        country.SetMapAccess(six::IntfPtr<IRetrievalEngine>(dataset));
        CCountrySpecifics::SettingsMap settings;
        for (const std::string& line : General(2)) {
            const size_t semicolon = line.find(';');
            settings[std::wstring(line.begin(), line.begin() + semicolon)] =
                std::wstring(line.begin() + semicolon + 1, line.end());
        }
        country.SetGeneralSettings(settings);
        CJunctionClassifier classifier;
        classifier.ReadAngleRanges(country);
        RouteResult result(kRouteStatusUsable);
        result.route = route;
        classifier.SetRoute(result);
        return classifier;
    }
    Advice AdviceAt(int32_t index, int32_t code, bool rightHandTraffic = true)
    {
        Advice advice;
        advice.base.junctionIterator = At(index);
        advice.base.manoeuvreCode = code;
        advice.base.rightHandTraffic = rightHandTraffic ? 1 : 0;
        return advice;
    }
};

TEST_F(PictogramTest, TJunctionWindowAndOrdinaryJunctions)
{
    struct Case {
        const char* map;
        float target;
        float other;
    };
    const Case cases[] = {
        // A right turn of 84 degrees with the other street at -97: a T-junction.
        {"road A 0,0 100,0\nroad B 100,0 110.45,-99.45\nroad C 100,0 87.81,99.25\nroute A B\n", 90.0f, -90.0f},
        // 60 degrees lies outside the window: the angles as they are.
        {"road A 0,0 100,0\nroad B 100,0 150,-86.6\nroad C 100,0 100,100\nroute A B\n", 60.0f, -90.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        Load(c.map);
        CJunctionClassifier classifier = Classifier();
        ManoeuvrePictogram pictogram;
        ASSERT_TRUE(PictogramMaker(classifier, dataset.Get()).ForAdvice(AdviceAt(0, 4), pictogram));
        EXPECT_EQ(pictogram.kind, ManoeuvrePictogram::kJunction);
        EXPECT_NEAR(pictogram.targetAngle, c.target, 1.0f);
        ASSERT_EQ(pictogram.firstAngles.size(), 1u);
        EXPECT_NEAR(pictogram.firstAngles[0], c.other, 1.0f);
    }
}

TEST_F(PictogramTest, KindsByManoeuvreCodeAndUTurnSides)
{
    Load("road A 0,0 100,0\nroad B 100,0 200,0\nroad C 100,0 100,100\nroute A B\n");
    CJunctionClassifier classifier = Classifier();
    const PictogramMaker maker(classifier, dataset.Get());
    struct Case {
        int32_t code;
        int32_t kind;
    };
    for (const Case& c :
         {Case{8, 4}, Case{9, 5}, Case{34, 8}, Case{35, 9}, Case{31, 11}, Case{36, 11}, Case{37, 11}, Case{5, 12}}) {
        ManoeuvrePictogram pictogram;
        ASSERT_TRUE(maker.ForAdvice(AdviceAt(0, c.code), pictogram)) << c.code;
        EXPECT_EQ(pictogram.kind, c.kind) << c.code;
        EXPECT_TRUE(pictogram.firstAngles.empty());
    }
    ManoeuvrePictogram pictogram;
    ASSERT_TRUE(maker.ForAdvice(AdviceAt(0, 5, true), pictogram));
    EXPECT_EQ(pictogram.targetAngle, -180.0f);
    ASSERT_TRUE(maker.ForAdvice(AdviceAt(0, 5, false), pictogram));
    EXPECT_EQ(pictogram.targetAngle, 180.0f);
    EXPECT_EQ(pictogram.rightHandTraffic, 0);

    // A pair: the next advice's pictogram only for a combined advice, and both or none.
    Advice current = AdviceAt(0, 8);
    Advice next; // no junction: no pictogram
    EXPECT_EQ(maker.ForPair(current, next).size(), 1u);
    current.base.combined = 1;
    EXPECT_TRUE(maker.ForPair(current, next).empty());
    EXPECT_EQ(maker.ForPair(current, AdviceAt(0, 9)).size(), 2u);
}

// A ring driven anticlockwise: entered at its south-west corner, left at the north-east
// corner, with a side street at the south-east corner. The entry lies at the bottom (180),
// the exit straight across (0) and the side street on the right.
TEST_F(PictogramTest, RoundaboutAnglesAroundTheRingsCentre)
{
    Load("road R1 0,0 40,0 flags=0x10 oneway\nroad R2 40,0 40,40 flags=0x10 oneway\n"
         "road R3 40,40 0,40 flags=0x10 oneway\nroad R4 0,40 0,0 flags=0x10 oneway\n"
         "road P -100,0 0,0\nroad Q 40,40 140,40\nroad S 40,0 40,-100\n"
         "route P R1:0x10 R2:0x10 Q\n");
    CJunctionClassifier classifier = Classifier();
    const PictogramMaker maker(classifier, dataset.Get());
    ManoeuvrePictogram pictogram;
    ASSERT_TRUE(maker.ForAdvice(AdviceAt(1, 22), pictogram));
    EXPECT_EQ(pictogram.kind, ManoeuvrePictogram::kRoundabout);
    EXPECT_NEAR(pictogram.targetAngle, 0.0f, 1.0f);
    ASSERT_EQ(pictogram.firstAngles.size(), 1u);
    // Bearings are taken in degrees of longitude and latitude, which are not equally long:
    // the side street lies on the right, not exactly at 90.
    EXPECT_GT(pictogram.firstAngles[0], 45.0f);
    EXPECT_LT(pictogram.firstAngles[0], 135.0f);

    // Left before the ring closes: the exit has no ring street among its branches.
    Load("road R1 0,0 40,0 flags=0x10 oneway\nroad P -100,0 0,0\nroad Q 40,0 140,0\nroute P R1:0x10 Q\n");
    CJunctionClassifier open = Classifier();
    EXPECT_FALSE(PictogramMaker(open, dataset.Get()).ForAdvice(AdviceAt(1, 21), pictogram));
}

TEST(PictogramGeometry, RotatedBearingsAndExitPoints)
{
    float angle = 0.0f;
    ASSERT_TRUE(PictogramMaker::RotatedBearing({0, 0}, {1, 0}, 0.0f, angle));
    EXPECT_FLOAT_EQ(angle, 90.0f);
    ASSERT_TRUE(PictogramMaker::RotatedBearing({0, 0}, {-1, 0}, 0.0f, angle));
    EXPECT_FLOAT_EQ(angle, -90.0f);
    ASSERT_TRUE(PictogramMaker::RotatedBearing({0, 0}, {0, -1}, 100.0f, angle));
    EXPECT_FLOAT_EQ(angle, -80.0f);
    EXPECT_FALSE(PictogramMaker::RotatedBearing({1, 1}, {1, 1}, 0.0f, angle));

    // The next shape point lies a few metres off: it is the exit point; far off, P itself.
    const GeoPoint p{8.0f, 50.0f};
    const GeoPoint near{8.0f, 50.0003f}; // about 33 m
    const GeoPoint far{8.0f, 50.01f};
    EXPECT_EQ(PictogramMaker::ExitPoint({p, near}, p).y, near.y);
    EXPECT_EQ(PictogramMaker::ExitPoint({p, far}, p).y, p.y);
    EXPECT_EQ(PictogramMaker::ExitPoint({far, near, p}, p).y, near.y);
    EXPECT_EQ(PictogramMaker::ExitPoint({p}, p).y, p.y);
}

// An advice turning into a long plural junction item, after which the route turns at right
// angles over a short connector, moves onto the connector; going on straight, it stays. Over
// a plural item of 30 m or less nothing moves.
TEST_F(AdviceWalkTest, SharpTurnAfterAPluralJunctionMovesTheAdviceToTheConnector)
{
    struct Case {
        int plural;           // metres north where the plural item ends
        const char* outgoing; // the street after the connector
        const char* junction;
        const char* next;
    };
    const Case cases[] = {{100, "200", "C", "E"}, {100, "", "A", "L"}, {25, "200", "A", "L"}};
    for (const Case& c : cases) {
        const std::string y = std::to_string(c.plural), y2 = std::to_string(c.plural + 8);
        const std::string east =
            *c.outgoing ? std::string(c.outgoing) + "," + y2 : "100," + std::to_string(c.plural + 108);
        SCOPED_TRACE(y + " " + east);
        Load("road A 0,0 100,0\nroad L 100,0 100," + y + "\nroad C 100," + y + " 100," + y2 + "\nroad E 100," + y2 +
             " " + east + "\nroute A L:0x800 C E\n");
        ASSERT_LT(CurrentItemKey(*At(2)).length, 10);
        Advice advice;
        advice.text = L"TurnLeft";
        advice.base.junctionIterator = At(0);
        advice.base.junctionItemId = Link("A");
        advice.base.nextItemId = Link("L");
        AdviceList list;
        list.AddAdvice(advice);
        FixSharpTurns(list, 0);
        ASSERT_TRUE(list.GetAdvice(0, advice));
        EXPECT_EQ(advice.base.junctionItemId, Link(c.junction));
        EXPECT_EQ(advice.base.nextItemId, Link(c.next));
        EXPECT_EQ(CurrentItemKey(*advice.base.junctionIterator).itemId, Link(c.junction));
    }
}

} // namespace
