/*
 * Checks how the speech composer joins the sentence of a manoeuvre with that of a close following
 * one. Each test loads small tables with UseTables, builds advices under their sentence keys,
 * composes them as a list of one or two, and compares the text and the combined flag that come
 * back. The composer remembers its current advice between calls, so tests reset it between
 * unrelated announcements and leave it alone where a later phase must find the earlier state.
 */
#include <string>
#include <gtest/gtest.h>

#include "speech/tests/composer_fixture.h"

namespace {

struct Joined {
    std::wstring text;
    bool combined;
};

class CombinedSentences : public ComposerTest {
protected:
    // The phase sentence of turning left at the distance, with a right turn following at
    // nextDistance from the vehicle.
    Joined LeftThenRight(int32_t distance, int32_t nextDistance, Advice left = MakeAdvice(L"TurnLeft", 1, 3000))
    {
        // The approach stays at 400 m while base.distance varies, because base.distance is the
        // figure held against the ShortDBA and NormalDBA rows.
        Advice right = MakeAdvice(L"TurnRight", 2, 400);
        right.base.distance = nextDistance;
        // Drops the phase and joined state of earlier calls, so each call of this helper starts
        // with a new left turn.
        composer.ResetCurrentAdvice();
        Advice copy = left;
        EXPECT_TRUE(Compose(copy, distance, &right));
        return {copy.text, copy.base.combined != 0};
    }
};

TEST_F(CombinedSentences, ConnectorFollowsTheDistanceRowsOfTheClassPair)
{
    // With puts these rows in place of the whole SOD.csv. Plus would keep the fixture's own B2B
    // rows, and a case without one of them could not be set up.
    const std::string turns = Lines({"SOD.TurnLeft.Bt.d1;2000", "SOD.TurnLeft.Bt.d2;800", "SOD.TurnLeft.Bt.d3;100"});
    struct Case {
        std::string rows;
        int32_t nextDistance;
        const wchar_t* text;
        // 150 still counts as short, 151 falls to the normal row, and 301 is beyond its 300.
        // MakeAdvice gives both advices street type Bt, so B2B is the pair looked up and an A2B
        // row has no effect.
        bool combined;
    } const cases[] = {
        {Lines({"B2B.ShortDBA;150", "B2B.NormalDBA;300"}), 150,
         L"In 800 metres turn left, then immediately turn right ", true},
        {Lines({"B2B.ShortDBA;150", "B2B.NormalDBA;300"}), 151,
         L"In 800 metres turn left, then shortly after turn right ", true},
        {Lines({"B2B.ShortDBA;150", "B2B.NormalDBA;300"}), 301, L"In 800 metres turn left", false},
        {Lines({"B2B.ShortDBA;150"}), 151, L"In 800 metres turn left", false},
        // Without the short row nothing is joined, whatever the normal row says.
        {Lines({"B2B.NormalDBA;300"}), 100, L"In 800 metres turn left", false},
        {Lines({"A2B.ShortDBA;150"}), 100, L"In 800 metres turn left", false},
    };
    for (const Case& c : cases) {
        UseTables(With(EnglishTables(), L"SOD.csv", turns + c.rows));
        const Joined joined = LeftThenRight(800, c.nextDistance);
        EXPECT_EQ(joined.text, c.text) << c.rows << c.nextDistance;
        EXPECT_EQ(joined.combined, c.combined) << c.rows << c.nextDistance;
    }
}

TEST_F(CombinedSentences, SectionMarkCutsTheSentenceAndForbidsTheJoin)
{
    UseTables(Plus(EnglishTables(), L"SOA.csv", Lines({"TurnLeft.A2a;In {in <distance2>} turn left\xA7 carefully"})));
    EXPECT_EQ(LeftThenRight(800, 100).text, L"In 800 metres turn left");

    // Now the mark sits in the phrase of the following turn: the left turn's sentence stays whole,
    // but no connector is added and the flag stays clear.
    UseTables(Plus(EnglishTables(), L"SOA.csv", Lines({"TurnRight.A2b;turn right\xA7"})));
    const Joined joined = LeftThenRight(800, 100);
    EXPECT_EQ(joined.text, L"In 800 metres turn left");
    EXPECT_FALSE(joined.combined);
}

TEST_F(CombinedSentences, LastPhaseOfAnOrdinaryManoeuvreOnlyLosesItsDirection)
{
    UseTables(EnglishTables());
    Advice left = MakeAdvice(L"TurnLeft", 1, 3000);
    left.details.routeNumber.Set(L"B27");
    left.details.previousRouteNumber.Set(L"B3");
    EXPECT_EQ(LeftThenRight(100, 1000, left).text, L"Now turn left onto B27");
    // The right turn at 150 is within the short limit. In this last phase that adds no connector:
    // "onto B27" goes and the flag is set.
    const Joined close = LeftThenRight(100, 150, left);
    EXPECT_EQ(close.text, L"Now turn left");
    EXPECT_TRUE(close.combined);
}

TEST_F(CombinedSentences, MotorwayCrossingJoinsItsLastPhaseButNeverItsFirst)
{
    UseTables(Plus(Plus(EnglishTables(), L"SOA.csv",
                        Lines({"HighwayCrossings1.A1;In {in <distance1>} keep on the motorway",
                               "HighwayCrossings1.A3;Keep on the motorway"})),
                   L"SOD.csv",
                   Lines({"SOD.HighwayCrossings1.Bt.d1;2000", "SOD.HighwayCrossings1.Bt.d2;800",
                          "SOD.HighwayCrossings1.Bt.d3;100"})));
    const Advice crossing = MakeAdvice(L"HighwayCrossings1", 1, 3000);
    // At 2000 m the first phase is spoken alone although the right turn at 150 is inside the short
    // limit; at 100 m the same pair gets the connector.
    EXPECT_EQ(LeftThenRight(2000, 150, crossing).text, L"In two kilometres keep on the motorway");
    EXPECT_EQ(LeftThenRight(100, 150, crossing).text, L"Keep on the motorway, then immediately turn right ");
}

TEST_F(CombinedSentences, DestinationFollowingSaysItsSignpostBeforeTheConnector)
{
    UseTables(EnglishTables(), TextToSpeech(1));
    Advice destination = MakeAdvice(L"Destination", 2, 400);
    destination.signpost.found = 1;
    destination.signpost.text.Set(L"Northtown");
    destination.base.distance = 150;
    // With codes 31 and 36 the destination's sign is said with the left turn, ahead of the
    // connector; with 0 it comes last, after the "@".
    for (const int32_t code : {31, 36, 0}) {
        destination.base.manoeuvreCode = code;
        composer.ResetCurrentAdvice();
        Advice left = MakeAdvice(L"TurnLeft", 1, 3000);
        ASSERT_TRUE(Compose(left, 800, &destination));
        if (code == 0)
            EXPECT_EQ(left.text,
                      L"In 800 metres turn left, then immediately you reach your destination@ towards northtown");
        else
            EXPECT_EQ(left.text,
                      L"In 800 metres turn left towards northtown, then immediately you reach your destination@")
                << code;
        // The current advice had none, so it takes the following advice's signpost.
        ASSERT_TRUE(left.base.signpostRef);
        EXPECT_EQ(left.base.signpostRef->text.Get(), L"Northtown");
    }
}

TEST_F(CombinedSentences, SameSignpostIsSaidOnceAtTheEnd)
{
    UseTables(EnglishTables(), TextToSpeech(1));
    Advice left = MakeAdvice(L"TurnLeft", 1, 3000);
    left.signpost.found = 1;
    left.signpost.text.Set(L"Northtown");
    Advice right = MakeAdvice(L"TurnRight", 2, 400);
    right.signpost = left.signpost;
    right.base.distance = 150;
    EXPECT_EQ(SpokenAt(left, 800, &right), L"In 800 metres turn left, then immediately turn right towards northtown");
    right.base.distance = 1000;
    // A joined state lasts even when the next manoeuvre is moved further off, so it is cleared
    // before the distant turn is tried.
    composer.ResetCurrentAdvice();
    EXPECT_EQ(SpokenAt(left, 800, &right), L"In 800 metres turn left towards northtown");
}

// What follows the joined manoeuvre keeps one space before its road number and its sign.
TEST_F(CombinedSentences, TheFollowingManoeuvresPhrasesComeAfterOneSpace)
{
    struct Case {
        const char* what;
        const wchar_t* routeNumber = L"";
        const wchar_t* sign = L"";
        const wchar_t* expected;
    } const cases[] = {
        {.what = "nothing follows", .expected = L"In 800 metres turn left, then immediately turn right "},
        {.what = "a road number",
         .routeNumber = L"B27",
         .expected = L"In 800 metres turn left, then immediately turn right onto B27"},
        {.what = "a sign",
         .sign = L"Northtown",
         .expected = L"In 800 metres turn left, then immediately turn right towards northtown"},
        {.what = "both",
         .routeNumber = L"B27",
         .sign = L"Northtown",
         .expected = L"In 800 metres turn left, then immediately turn right onto B27 towards northtown"},
    };
    UseTables(EnglishTables(), TextToSpeech(1));
    for (const Case& c : cases) {
        Advice left = MakeAdvice(L"TurnLeft", 1, 3000);
        Advice right = MakeAdvice(L"TurnRight", 2, 400);
        right.base.distance = 150;
        right.details.routeNumber.Set(c.routeNumber);
        if (*c.sign) {
            // Both advices get the same sign, so it is said once, after the right turn.
            left.signpost.found = 1;
            left.signpost.text.Set(c.sign);
            right.signpost = left.signpost;
        }
        composer.ResetCurrentAdvice();
        EXPECT_EQ(SpokenAt(left, 800, &right), c.expected) << c.what;
    }
}

TEST_F(CombinedSentences, EmptyPhaseSentenceSetsTheCombinedStateForLaterPhases)
{
    // Quiet has a row for the last phase only, so at 800 m there is no sentence to speak.
    UseTables(Plus(EnglishTables(), L"SOA.csv", Lines({"Quiet.A3;Now"})));
    Advice quiet = MakeAdvice(L"Quiet", 1, 3000);
    quiet.details.decisionKey.Set(L"TurnLeft"); // the distances of turning left
    Advice right = MakeAdvice(L"TurnRight", 2, 400);
    right.base.distance = 150;
    Advice copy = quiet;
    ASSERT_TRUE(Compose(copy, 800, &right));
    EXPECT_EQ(copy.text, L"");
    EXPECT_EQ(copy.base.combined, 1);
    EXPECT_TRUE(composer.IsCombined());

    right.base.distance = 5000; // far away now: still the same joined manoeuvre
    // Compose has replaced the key in copy, so it is restored from quiet. The composer is not
    // reset: a right turn at 5000 lies far beyond 300 and counts as joined only through the state
    // left by the first call.
    copy = quiet;
    ASSERT_TRUE(Compose(copy, 100, &right));
    EXPECT_EQ(copy.text, L"Now");
    EXPECT_EQ(copy.base.combined, 1);
}

TEST_F(CombinedSentences, SingleAdviceIsNeverJoined)
{
    UseTables(EnglishTables());
    Advice left = MakeAdvice(L"TurnLeft", 1, 3000);
    ASSERT_TRUE(Compose(left, 800));
    EXPECT_EQ(left.text, L"In 800 metres turn left");
    EXPECT_EQ(left.base.combined, 0);
    EXPECT_FALSE(composer.IsCombined());
}

} // namespace
