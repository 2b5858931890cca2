#include <limits>
#include <string>
#include <gtest/gtest.h>

#include "advisor/country_rules.h"
#include "base/service_slot.h"
#include "speech/tests/composer_fixture.h"

namespace {

using SpeechComposer = ComposerTest;

TEST_F(SpeechComposer, EachPhaseIsSpokenOnceAtItsDistance)
{
    UseTables(EnglishTables());
    ExpectDrive(MakeAdvice(L"TurnLeft", 1, 3000), {
                                                      {2500, L"", 37, 0},
                                                      {2000, L"In two kilometres turn left", -1, 0},
                                                      {1500, L"", -1, 0}, // not more than twice the middle distance
                                                      {800, L"In 800 metres turn left", -1, 0},
                                                      {800, L"", -1, 0},  // consumed
                                                      {400, L"", -1, 57}, // the progress goes on without a sentence
                                                      {100, L"Now turn left", -1, 100},
                                                      {50, L"", -1, 100},
                                                  });
    EXPECT_EQ(composer.GetDistance1(), 2000);
    EXPECT_EQ(composer.GetDistance2(), 800);
    EXPECT_EQ(composer.GetDistance3(), 100);
}

TEST_F(SpeechComposer, FirstPhaseNeedsRoomBeyondTwiceTheMiddleDistance)
{
    UseTables(With(EnglishTables(), L"SOD.csv",
                   Lines({"SOD.TurnLeft.Bt.d1;1500", "SOD.TurnLeft.Bt.d2;800", "SOD.TurnLeft.Bt.d3;100"})));
    ExpectDrive(MakeAdvice(L"TurnLeft", 1, 3000),
                {{1500, L"", -1, 0}, {1200, L"", -1, 0}, {900, L"", -1, 0}, {800, L"In 800 metres turn left", -1, 0}});
}

TEST_F(SpeechComposer, ShortApproachSaysTheMiddleSentenceAtItsOwnLength)
{
    UseTables(EnglishTables());
    ExpectDrive(MakeAdvice(L"TurnLeft", 1, 500),
                {{500, L"In 500 metres turn left", -1, 0}, {300, L"", -1, 50}, {100, L"Now turn left", -1, 100}});
    EXPECT_EQ(composer.GetDistance2b(), 500);
    EXPECT_EQ(composer.GetPlaceholders().at(L"distance2"), L"500");

    ExpectDrive(MakeAdvice(L"TurnLeft", 2, 60), {{60, L"Now turn left", -1, 100}});
    EXPECT_EQ(composer.GetDistance2b(), 0);
}

// Mended: a route whose first manoeuvre lay beyond its middle phase began in silence.
TEST_F(SpeechComposer, TheFirstAdviceSaysTheManoeuvreAtAnyDistanceAndLeavesThePhases)
{
    UseTables(EnglishTables());
    const Advice advice = MakeAdvice(L"TurnLeft", 1, 3000);
    Advice first = advice;
    ASSERT_TRUE(Compose(first, 1200));
    ASSERT_EQ(first.text, L"");
    AdviceList list;
    list.AddAdvice(first);
    ASSERT_TRUE(composer.ComposeAhead(list));
    list.GetAdvice(0, first);
    EXPECT_EQ(first.text, L"In one kilometre turn left");
    // An advice that has its sentence keeps it.
    EXPECT_FALSE(composer.ComposeAhead(list));
    ExpectDrive(advice, {{800, L"In 800 metres turn left", -1, 0}, {100, L"Now turn left", -1, 100}});
}

// Mended: a route that starts just beyond the middle phase's distance heard its opening, then
// the same sentence a moment later as the phase came due. An opening that says what the phase
// will say uses it up; one that says more leaves it.
TEST_F(SpeechComposer, AnOpeningThatSaysWhatThePhaseWillSayUsesItUp)
{
    UseTables(EnglishTables());
    struct Case {
        int32_t start;
        const wchar_t* opening;
        const wchar_t* middle; // at 790 m
    } cases[] = {
        {840, L"In 800 metres turn left", L""},
        // Each says the car's distance in the nearest step: 850 m is said as 900.
        {850, L"In 900 metres turn left", L"In 800 metres turn left"},
        {1200, L"In one kilometre turn left", L"In 800 metres turn left"},
        // Further off, the nearer spoken step of the car's distance.
        {960, L"In one kilometre turn left", L"In 800 metres turn left"},
        {1600, L"In two kilometres turn left", L"In 800 metres turn left"},
    };
    int32_t walk = 20;
    for (const Case& c : cases) {
        const Advice advice = MakeAdvice(L"TurnLeft", ++walk, 3000);
        EXPECT_EQ(OpeningAt(advice, c.start), c.opening) << c.start;
        EXPECT_EQ(SpokenAt(advice, 790), c.middle) << c.start;
    }
}

// "Now ..." within the distance the advisor gives (the car's speed, the last node ahead) when
// it is nearer than the table's; the arrival keeps the table's.
TEST_F(SpeechComposer, NowComesWithinTheAdvisorsDistanceOfTheJunction)
{
    UseTables(EnglishTables());
    Advice advice = MakeAdvice(L"TurnLeft", 1, 500);
    advice.base.nowDistance = 25;
    ExpectDrive(advice, {{500, L"In 500 metres turn left", -1, 0},
                         {90, L"", -1, 100},
                         {40, L"", -1, 100},
                         {24, L"Now turn left", -1, 100}});
    Advice far = MakeAdvice(L"TurnLeft", 2, 500);
    far.base.nowDistance = 400;
    EXPECT_EQ(SpokenAt(far, 500), L"In 500 metres turn left");
    EXPECT_EQ(SpokenAt(far, 150), L"");
    EXPECT_EQ(SpokenAt(far, 100), L"Now turn left");
    Advice arrival = MakeAdvice(L"Destination", 3, 60);
    arrival.base.nowDistance = 5;
    EXPECT_NE(SpokenAt(arrival, 30), L"");
}

// Mended: a phase first due well inside its distance said the table's distance or the
// approach's length ("In 180 metres you reach your destination" 27 m before it), and a phase
// said the step below the car's distance ("In 200 metres" at 261 m). Every phase says the car's
// distance in the nearest step, where the spoken form keeps the one below.
TEST_F(SpeechComposer, EveryPhaseSaysTheCarsDistanceInTheNearestStep)
{
    UseTables(EnglishTables());
    struct Case {
        int32_t approach, distance;
        const wchar_t* text;
    } cases[] = {
        {3000, 1950, L"In two kilometres turn left"}, // within a tenth of the far distance
        {3000, 1500, L""},                            // nothing due
        {3000, 500, L"In 500 metres turn left"},      // the middle phase first due at 500 m
        {500, 200, L"In 200 metres turn left"},       // the short approach's sentence at 200 m
        {3000, 460, L"In 500 metres turn left"},      // the nearer spoken step, not the one below
        {3000, 740, L"In 700 metres turn left"},      // just inside the table's 800 m
        {270, 261, L"In 300 metres turn left"},       // the short approach's length said as 200
    };
    int32_t walk = 10;
    for (const Case& c : cases)
        EXPECT_EQ(SpokenAt(MakeAdvice(L"TurnLeft", ++walk, c.approach), c.distance), c.text) << c.distance;
}

// Mended: the route taken over on the way brought a new composer, which said the middle phase
// again. The phases said of a junction are handed to the next composer, which leaves them out
// for the same junction only, also when its route turns elsewhere first (taken over at a stop,
// it began with "Now make a U-turn" and then said "In 140 metres" of the arrival once more).
TEST_F(SpeechComposer, PhasesSaidOfAJunctionAreNotSaidAgainByTheNextComposer)
{
    UseTables(EnglishTables());
    Advice turn = MakeAdvice(L"TurnLeft", 1, 3000);
    turn.base.junctionItemId = 77;
    EXPECT_EQ(SpokenAt(turn, 790), L"In 800 metres turn left");
    const SpokenPhases said = composer.GetSpokenPhases();
    EXPECT_EQ(said.junctionItemId, 77);
    EXPECT_EQ(said.said, SpokenPhases::kMiddle);

    struct Case {
        int32_t junction;
        const wchar_t* at700;
        bool twice = false; // taken over twice before the first advice
        int32_t first = -1; // a junction turned at before
    } const cases[] = {
        {77, L""},                        // the same junction: said already
        {78, L"In 700 metres turn left"}, // another junction: its phases come
        {77, L"", true},                  // a composer that loaded nothing hands on what it was given
        {77, L"", false, 76},             // a turn elsewhere first (a U-turn at the stop)
    };
    for (const Case& c : cases) {
        CSpeechComposer between;
        between.CarrySpokenPhases(said);
        CSpeechComposer next;
        next.SetConfig(config);
        next.SetGuidanceSettings(settings);
        next.CarrySpokenPhases(c.twice ? between.GetSpokenPhases() : said);
        if (c.first != -1) {
            Advice elsewhere = MakeAdvice(L"TurnRight", 4, 50);
            elsewhere.base.junctionItemId = c.first;
            elsewhere.base.distance = 40;
            AdviceList list;
            list.AddAdvice(elsewhere);
            ASSERT_TRUE(next.ComposeAdvice(list, LaneInfo(), false));
            list.GetAdvice(0, elsewhere);
            EXPECT_EQ(elsewhere.text, L"Now turn right");
        }
        Advice same = MakeAdvice(L"TurnLeft", 5, 3000);
        same.base.junctionItemId = c.junction;
        Advice copy = same;
        copy.base.distance = 700;
        AdviceList list;
        list.AddAdvice(copy);
        ASSERT_TRUE(next.ComposeAdvice(list, LaneInfo(), false));
        list.GetAdvice(0, copy);
        EXPECT_EQ(copy.text, c.at700) << c.junction;
        // The last phase still comes.
        copy = same;
        copy.base.distance = 90;
        AdviceList near;
        near.AddAdvice(copy);
        ASSERT_TRUE(next.ComposeAdvice(near, LaneInfo(), false));
        near.GetAdvice(0, copy);
        EXPECT_EQ(copy.text, L"Now turn left") << c.junction;
    }
}

// Mended: a junction's advice that came again under a new walk index (the advisor walked its
// list anew, with another approach length) was taken for a new manoeuvre and its middle phase
// said twice. The composer's own record of the junction stays; another junction starts afresh.
TEST_F(SpeechComposer, TheSameJunctionUnderANewWalkIndexSaysNoPhaseAgain)
{
    UseTables(EnglishTables());
    struct Case {
        int32_t junction;
        const wchar_t* at700;
    } const cases[] = {
        {77, L""},
        {78, L"In 700 metres turn left"},
    };
    for (const Case& c : cases) {
        CSpeechComposer own;
        own.SetConfig(config);
        own.SetGuidanceSettings(settings);
        const auto spoken = [&](Advice advice, int32_t distance) {
            advice.base.distance = distance;
            AdviceList list;
            list.AddAdvice(advice);
            EXPECT_TRUE(own.ComposeAdvice(list, LaneInfo(), false)) << c.junction << " at " << distance;
            list.GetAdvice(0, advice);
            return advice.text;
        };
        Advice first = MakeAdvice(L"TurnLeft", 1, 3000);
        first.base.junctionItemId = 77;
        EXPECT_EQ(spoken(first, 790), L"In 800 metres turn left");
        Advice again = MakeAdvice(L"TurnLeft", 6, 2400);
        again.base.junctionItemId = c.junction;
        EXPECT_EQ(spoken(again, 700), c.at700) << c.junction;
        EXPECT_EQ(spoken(again, 90), L"Now turn left") << c.junction;
    }
}

// Mended: the opening 189 m before the end of a 188 m approach said "In 190 metres", and the
// short approach's middle phase, due on the next fix, said "In 170 metres": the opening that
// says what that phase says at the approach's length uses it up.
TEST_F(SpeechComposer, AnOpeningJustBeyondAShortApproachUsesUpItsMiddlePhase)
{
    UseTables(EnglishTables());
    struct Case {
        int32_t start;
        const wchar_t* opening;
        const wchar_t* at166;
    } const cases[] = {
        {189, L"In 190m turn left", L""},
        {195, L"In 200 metres turn left", L"In 170m turn left"}, // says more: the phase stays
    };
    int32_t walk = 30;
    for (const Case& c : cases) {
        const Advice advice = MakeAdvice(L"TurnLeft", ++walk, 188);
        EXPECT_EQ(OpeningAt(advice, c.start), c.opening) << c.start;
        EXPECT_EQ(SpokenAt(advice, 166), c.at166) << c.start;
        EXPECT_EQ(SpokenAt(advice, 90), L"Now turn left") << c.start;
    }
}

TEST_F(SpeechComposer, IdleSentenceOnceAfterTwoHundredMetresOfALongApproach)
{
    UseTables(EnglishTables());
    const Advice advice = MakeAdvice(L"TurnLeft", 1, 8000);
    ExpectDrive(advice, {
                            {7900, L"", 37, 0},
                            {7800, L"Follow the road for a few kilometres", 37, 0},
                            {7000, L"", 37, 0},
                        });

    // The call that says it evaluates no phase: the first phase comes on the next call.
    Advice withRouteNumber = MakeAdvice(L"TurnLeft", 2, 6000);
    withRouteNumber.details.routeNumber.Set(L"B27");
    withRouteNumber.details.previousRouteNumber.Set(L"B27");
    Advice following = MakeAdvice(L"TurnRight", 3, 400);
    following.details.routeNumber.Set(L"B27");
    Advice copy = withRouteNumber;
    ASSERT_TRUE(Compose(copy, 2000, &following));
    EXPECT_EQ(copy.text, L"Stay on B27 for a few kilometres");
    EXPECT_EQ(SpokenAt(withRouteNumber, 2000, &following), L"In two kilometres turn left staying on B27");

    // Said late, it says the car's distance, not the approach's length.
    EXPECT_EQ(SpokenAt(MakeAdvice(L"TurnLeft", 5, 8000), 3200), L"Follow the road for three kilometres");

    // An approach not longer than the street class's threshold (General.properties) has none.
    UseTables(With(EnglishTables(), L"General.properties", Lines({"IdleTimeB;9000"})));
    EXPECT_EQ(SpokenAt(MakeAdvice(L"TurnLeft", 4, 8000), 7800), L"");
    EXPECT_EQ(composer.GetIdleThreshold(), 9000);
}

TEST_F(SpeechComposer, DestinationFollowingTheManoeuvreIsAnnouncedWithIt)
{
    UseTables(Plus(EnglishTables(), L"SOA.csv", Lines({"Keep.A3;Now keep left"})));
    Advice turn = MakeAdvice(L"TurnLeft", 1, 3000);
    turn.details.flags = AdviceDetails::kDestinationFollows;
    EXPECT_EQ(SpokenAt(turn, 800), L"In 800 metres turn left, then you reach your destination");

    Advice keep = MakeAdvice(L"Keep", 2, 3000);
    keep.details.decisionKey.Set(L"TurnLeft"); // the distances of turning left
    keep.details.flags = AdviceDetails::kDestinationFollows;
    EXPECT_EQ(SpokenAt(keep, 800), L"Then you reach your destination");

    // The destination itself gets no such tail, but its code when it is reached.
    Advice arrive = MakeAdvice(L"Destination", 3, 3000);
    arrive.details.flags = AdviceDetails::kDestinationFollows;
    arrive.details.destinationSide.Set(L"DestRight");
    ExpectDrive(arrive, {{800, L"In 800 metres you reach your destination on the right", -1, 0},
                         {100, L"You have reached your destination on the right", 31, 100}});
}

TEST_F(SpeechComposer, ShortApproachIntoTheDestinationTakesItsCode)
{
    UseTables(EnglishTables());
    // Within a tenth of the approach its length is said (well inside it, the car's distance).
    ExpectDrive(MakeAdvice(L"Destination", 1, 500), {{480, L"In 500 metres you reach your destination", -1, 5}});
    // A middle sentence that ends at the destination ("@") takes the destination's code.
    UseTables(Plus(EnglishTables(), L"SOA.csv", Lines({"Via.A2a;you reach your destination@"})));
    Advice arrive = MakeAdvice(L"Destination", 2, 500);
    arrive.text = L"Via";
    ExpectDrive(arrive, {{500, L"you reach your destination@", 31, 0}});
}

TEST_F(SpeechComposer, NewGuidanceSettingsReloadTheSentencesOfTheSameManoeuvre)
{
    UseTables(EnglishTables());
    const Advice advice = MakeAdvice(L"TurnLeft", 1, 3000);
    EXPECT_EQ(SpokenAt(advice, 800), L"In 800 metres turn left");
    EXPECT_EQ(SpokenAt(advice, 800), L"");
    composer.ResetCurrentAdvice();
    EXPECT_EQ(composer.GetCurrentAdviceId(), -1);
    EXPECT_EQ(SpokenAt(advice, 800), L"In 800 metres turn left");

    // A composed advice keeps its street type, which names its distance rows on a reload.
    Advice composed = advice;
    ASSERT_TRUE(Compose(composed, 2000));
    EXPECT_EQ(composed.details.streetType.Get(), L"Bt");
    composer.ResetCurrentAdvice();
    composed.text = L"TurnLeft";
    EXPECT_EQ(SpokenAt(composed, 2000), L"In two kilometres turn left");

    // Another manoeuvre in between loads fresh sentences as well.
    EXPECT_EQ(SpokenAt(MakeAdvice(L"TurnRight", 2, 3000), 800), L"In 800 metres turn right");
    EXPECT_EQ(SpokenAt(advice, 800), L"In 800 metres turn left");
}

TEST_F(SpeechComposer, NothingToComposeLeavesTheListAlone)
{
    UseTables(EnglishTables());
    AdviceList empty;
    EXPECT_FALSE(composer.ComposeAdvice(empty, LaneInfo(), false));
    EXPECT_EQ(empty.GetCount(), 0);

    Advice unknown = MakeAdvice(L"Unlisted", 1, 3000);
    EXPECT_FALSE(Compose(unknown, 100));
    EXPECT_EQ(unknown.text, L"Unlisted");
}

TEST_F(SpeechComposer, DriverRequestSaysTheDecisionTablesSentence)
{
    UseTables(EnglishTables());
    Advice near = MakeAdvice(L"TurnLeft", 1, 3000);
    EXPECT_TRUE(Compose(near, 2500, nullptr, 1));
    EXPECT_EQ(near.text, L"Soon turn left");
    // The request spends no phase.
    EXPECT_EQ(SpokenAt(MakeAdvice(L"TurnLeft", 1, 3000), 2000), L"In two kilometres turn left");

    Advice far = MakeAdvice(L"TurnLeft", 2, 8000);
    EXPECT_TRUE(Compose(far, 6000, nullptr, 1));
    EXPECT_EQ(far.text, L"Follow the road for 6.0km"); // beyond the idle threshold of 5000 m
    Advice further = MakeAdvice(L"TurnLeft", 4, 8000);
    EXPECT_TRUE(Compose(further, 6600, nullptr, 1));
    EXPECT_EQ(further.text, L"Follow the road for 7.0km"); // the nearest step, not the one below

    // A manoeuvre whose short sentence ends at the destination asks for the destination.
    Advice arrive = MakeAdvice(L"Destination", 3, 3000);
    EXPECT_TRUE(Compose(arrive, 1000, nullptr, 1));
    EXPECT_EQ(arrive.text, L"Then you reach your destination");
}

TEST(ApproachProgress, StaysBetweenZeroAndHundred)
{
    struct Case {
        int32_t upper, lower, distance;
        int16_t expected;
    } const cases[] = {
        {800, 100, 800, 0},
        {800, 100, 450, 50},
        {800, 100, 100, 100},
        {100, 100, 100, 100}, // equal distances: no division by zero
        // The lower distance beyond the upper one, and a vehicle outside both.
        {100, 800, 400, 42},
        {100, 800, 50, 0},
        {100, 800, 900, 100},
        {800, 100, 900, 0},
        // Table distances at the ends of 32 bits do not overflow.
        {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(), 0, 50},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CSpeechComposer::ApproachProgress(c.upper, c.lower, c.distance), c.expected)
            << c.upper << " " << c.lower << " " << c.distance;
}

TEST(SpeechComposerSlot, EachAdvisorGetsAComposerOfItsOwn)
{
    EXPECT_FALSE(AdviceComposerSlot::Get());
    InstallSpeechComposer();
    const std::shared_ptr<IAdviceComposer> first = AdviceComposerSlot::Get();
    const std::shared_ptr<IAdviceComposer> second = AdviceComposerSlot::Get();
    AdviceComposerSlot::Clear();
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    EXPECT_NE(dynamic_cast<CSpeechComposer*>(first.get()), nullptr);
}

} // namespace
