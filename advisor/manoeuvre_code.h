#pragma once
// The manoeuvre code of an advice: from a "+" suffix of the decision outcome, else from the
// roundabout exit, a U-turn or the direction word of the street turned into.
#include <cstdint>
#include <string>

// Cuts a "+" suffix off the outcome (whether or not the table knows it) and returns the code
// it gives, or -1 when the outcome has no suffix or the suffix is unknown.
int32_t TakeOutcomeSuffixCode(std::wstring& outcome, bool& hadKnownSuffix);

// outcome: the decision outcome, left without its "+" suffix. leftDriving: the country drives
// on the left at the junction.
int32_t ManoeuvreCodeFor(std::wstring& outcome, const std::wstring& decisionKey, int32_t exitNumber,
                         const std::wstring& nextDirection, bool leftDriving);
