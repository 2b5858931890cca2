/*
 * Turns a decision outcome into a numeric manoeuvre code, the first rule that applies winning. A
 * known suffix overrides everything else; after it come the roundabout exit, the U-turn and last
 * the direction word. The outcome is changed in place even when its suffix gives no code, so
 * callers see the shortened text afterwards.
 */
#include "advisor/manoeuvre_code.h"

#include "advisor/junction_classifier.h"

namespace {

struct SuffixCode {
    const wchar_t* suffix;
    int32_t code;
};

// Whole suffixes are compared, so the order of entries does not matter. Codes 8 and 9 each serve
// two suffixes.
constexpr SuffixCode kSuffixCodes[] = {
    {AdvisorWords::kHighwayBifurcationLeft, 8},
    {AdvisorWords::kHighwayBifurcationRight, 9},
    {AdvisorWords::kStraightAheadNotRight, 16},
    {AdvisorWords::kLeftNotStraightAhead, 34},
    {AdvisorWords::kRightNotStraightAhead, 35},
    {AdvisorWords::kStraightAheadNotLeft, 17},
    {AdvisorWords::kLeft, 2},
    {AdvisorWords::kRight, 4},
    {AdvisorWords::kSlightLeftNotSlightRight, 8},
    {AdvisorWords::kSlightRightNotSlightLeft, 9},
    {AdvisorWords::kApproachingDestination, 36},
};

} // namespace

int32_t TakeOutcomeSuffixCode(std::wstring& outcome, bool& hadKnownSuffix)
{
    hadKnownSuffix = false;
    // The first plus splits the text: "A+B+C" becomes "A", and "B+C" is looked up and not found.
    const size_t plus = outcome.find(L'+');
    if (plus == std::wstring::npos)
        return -1;
    const std::wstring suffix = outcome.substr(plus + 1);
    outcome.resize(plus);
    for (const SuffixCode& entry : kSuffixCodes) {
        if (suffix == entry.suffix) {
            hadKnownSuffix = true;
            return entry.code;
        }
    }
    return -1;
}

int32_t ManoeuvreCodeFor(std::wstring& outcome, const std::wstring& decisionKey, int32_t exitNumber,
                         const std::wstring& nextDirection, bool leftDriving)
{
    bool known = false;
    const int32_t suffixCode = TakeOutcomeSuffixCode(outcome, known);
    if (known)
        return suffixCode;
    if (decisionKey == AdvisorWords::kRoundabouts) {
        if (exitNumber < 1 || exitNumber > 8)
            return -1;
        // Exit 3 gives 23, or 223 when driving on the left. An exit outside 1 to 8 ends in -1 and
        // never falls back to the direction word.
        return 20 + exitNumber + (leftDriving ? 200 : 0);
    }
    if (decisionKey == AdvisorWords::kUTurn)
        return 5;
    using namespace AdvisorWords;
    // Held as std::wstring so that + joins the words, as in "SlightLeft"; two plain literal
    // pointers cannot be added.
    const std::wstring slight = kSlight, hard = kHard;
    if (nextDirection == kStraightAhead)
        return 0;
    if (nextDirection == slight + kLeft)
        return 1;
    if (nextDirection == kLeft)
        return 2;
    if (nextDirection == slight + kRight)
        return 3;
    if (nextDirection == kRight)
        return 4;
    if (nextDirection == hard + kLeft)
        return 6;
    if (nextDirection == hard + kRight)
        return 7;
    return -1;
}
