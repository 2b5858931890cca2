/*
 * Runs ManoeuvreCodeFor over a table of outcome texts, keys, exit numbers, directions and driving
 * sides, and compares both results of a call: the returned code and the outcome text, which the
 * function shortens in place at its suffix.
 */
#include "advisor/manoeuvre_code.h"

#include <gtest/gtest.h>

TEST(ManoeuvreCode, FromSuffixExitUTurnAndDirection)
{
    struct Case {
        std::wstring outcome, key;
        int32_t exit;
        std::wstring direction;
        bool leftDriving;
        std::wstring keptOutcome;
        int32_t code;
    };
    // With exit 3 the Exit outcome gives 23, and 223 when leftDriving is set. Exit numbers 0 and 9
    // and the direction North have no code and give -1.
    const Case cases[] = {
        {L"Turn.Junctions.Left+Left", L"Junctions", 0, L"Right", false, L"Turn.Junctions.Left", 2},
        {L"Fork+highway_bifurcation_right", L"Forks", 0, L"", false, L"Fork", 9},
        {L"Arrive+approaching_destination", L"Destination", 0, L"", false, L"Arrive", 36},
        // An unknown suffix is cut all the same; the code then comes from the rest.
        {L"Exit+whatever", L"Roundabouts", 3, L"", true, L"Exit", 223},
        {L"Exit", L"Roundabouts", 3, L"", false, L"Exit", 23},
        {L"Exit", L"Roundabouts", 9, L"", false, L"Exit", -1},
        {L"Exit", L"Roundabouts", 0, L"", false, L"Exit", -1},
        {L"Back", L"UTurn", 0, L"Left", false, L"Back", 5},
        {L"T", L"Junctions", 0, L"StraightAhead", false, L"T", 0},
        {L"T", L"Junctions", 0, L"SlightLeft", false, L"T", 1},
        {L"T", L"Junctions", 0, L"SlightRight", false, L"T", 3},
        {L"T", L"Junctions", 0, L"HardLeft", false, L"T", 6},
        {L"T", L"Junctions", 0, L"HardRight", false, L"T", 7},
        {L"T", L"Junctions", 0, L"North", false, L"T", -1},
    };
    for (const Case& c : cases) {
        // The call writes to its first argument and the table is const, so it gets a copy.
        std::wstring outcome = c.outcome;
        EXPECT_EQ(ManoeuvreCodeFor(outcome, c.key, c.exit, c.direction, c.leftDriving), c.code) << c.outcome.size();
        EXPECT_EQ(outcome, c.keptOutcome);
    }
}
