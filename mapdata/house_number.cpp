#include "mapdata/house_number.h"

#include <algorithm>
#include <cwchar>

#include "platform/text.h"

namespace {

// Range kinds of a side test.
enum MatchKind { kRangeStep2 = 0, kRangeStep1 = 1, kExplicitList = 2 };

constexpr uint16_t kLetterBeforeA = 64;

// The pair of entries that describes a side's range: the first two when both have a
// number, else the last two; false when neither pair does (or the list is too short).
bool RangePair(const std::vector<HouseNumber>& list, HouseNumber& first, HouseNumber& second)
{
    if (list.size() < 2)
        return false;
    if (list[0].number != 0 && list[1].number != 0) {
        first = list[0];
        second = list[1];
        return true;
    }
    const HouseNumber& a = list[list.size() - 2];
    const HouseNumber& b = list[list.size() - 1];
    if (a.number != 0 && b.number != 0) {
        first = a;
        second = b;
        return true;
    }
    return false;
}

bool MatchList(const HouseNumber& h, const std::vector<HouseNumber>& list, HouseNumberMatch& out, uint32_t positionMode,
               MatchKind kind)
{
    out.position = 0;
    out.count = 1;
    if (list.empty())
        return false;
    if (list.size() == 1)
        return list[0] == h;
    if (positionMode != 1) {
        for (size_t i = 1; i < list.size(); ++i) {
            const HouseNumber& low = std::min(list[i - 1], list[i]);
            const HouseNumber& high = std::max(list[i - 1], list[i]);
            if (low <= h && h <= high)
                return true;
        }
        return false;
    }
    if (kind == kExplicitList) {
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i].number != 0 && list[i] == h) {
                out.position = uint32_t(i);
                out.count = uint32_t(list.size());
                return true;
            }
        }
        return false;
    }
    HouseNumber first, second;
    if (!RangePair(list, first, second))
        return false;
    const HouseNumber low = std::min(first, second);
    const HouseNumber high = std::max(first, second);
    if (!HouseNumberRange::Contains(h, low, high))
        return false;
    const int32_t step = kind == kRangeStep1 || low.HasLetter() || high.HasLetter() ? 1 : 2;
    const bool ascending = first <= second;
    out.position = uint32_t((ascending ? HouseNumberDiff(h, low) : HouseNumberDiff(high, h)) / step);
    out.count = uint32_t(HouseNumberDiff(high, low) / step + 1);
    return true;
}

bool MatchSide(const HouseNumber& h, const std::vector<HouseNumber>& list, uint32_t scheme, uint32_t positionMode,
               HouseNumberMatch& out)
{
    switch (scheme) {
    case 2:
    case 12:
        return !h.IsOdd() && MatchList(h, list, out, positionMode, kRangeStep2);
    case 3:
    case 13:
        return h.IsOdd() && MatchList(h, list, out, positionMode, kRangeStep2);
    case 4:
    case 14:
        return MatchList(h, list, out, positionMode, kRangeStep1) ||
               MatchList(h, list, out, positionMode, kExplicitList);
    case 5:
    case 15:
        return MatchList(h, list, out, positionMode, kExplicitList);
    default:
        return false;
    }
}

void AddText(std::vector<std::wstring>& list, uint32_t number, uint32_t letter)
{
    std::wstring text = std::to_wstring(number);
    if (letter != 0)
        text += wchar_t(letter);
    list.push_back(std::move(text));
}

// Every house number of the range from a to b (either order) in steps of step; nothing
// when that would be more than a street section holds.
void ListRange(std::vector<std::wstring>& list, const HouseNumber& a, const HouseNumber& b, uint32_t step)
{
    const HouseNumber low = std::min(a, b);
    const HouseNumber high = std::max(a, b);
    const uint32_t limit = HouseNumberQuery::kMaxListedPerSide;
    if (low.number == high.number) {
        if (low.HasLetter() && high.HasLetter()) {
            if (uint32_t(high.letter - low.letter) >= limit)
                return;
            for (uint32_t c = low.letter; c <= high.letter; ++c)
                AddText(list, low.number, c);
            return;
        }
        AddText(list, low.number, 0);
        if (low.HasLetter())
            AddText(list, low.number, low.letter);
        if (high.HasLetter())
            AddText(list, high.number, high.letter);
        return;
    }
    const uint64_t numbers = (uint64_t(high.number) - low.number) / step + 1;
    const uint64_t letters = high.letter > kLetterBeforeA ? high.letter - kLetterBeforeA : 0;
    if (numbers + letters > limit)
        return;
    for (uint64_t n = low.number; n <= high.number; n += step)
        AddText(list, uint32_t(n), n == low.number ? low.letter : 0);
    for (uint32_t c = kLetterBeforeA + 1; c <= high.letter; ++c)
        AddText(list, high.number, c);
}

void ListSide(std::vector<std::wstring>& list, const std::vector<HouseNumber>& numbers, uint32_t scheme)
{
    HouseNumber first, second;
    switch (scheme) {
    case 2:
    case 3:
    case 12:
    case 13:
        if (RangePair(numbers, first, second))
            ListRange(list, first, second, 2);
        return;
    case 4:
    case 14:
        if (RangePair(numbers, first, second))
            ListRange(list, first, second, 1);
        return;
    case 5:
    case 15:
        for (const HouseNumber& n : numbers)
            if (n.number != 0)
                AddText(list, n.number, n.letter);
        return;
    default:
        return;
    }
}

} // namespace

const wchar_t* HouseNumber::Parse(const wchar_t* text)
{
    if (!text)
        return text;
    wchar_t* end = nullptr;
    number = uint32_t(std::wcstol(text, &end, 10));
    const wchar_t c = *end;
    // A letter is a character that has an upper and a lower case.
    if (number != 0 && c != 0 && plat::ToUpperWide(c) != plat::ToLowerWide(c))
        letter = uint16_t(plat::ToUpperWide(c));
    return end;
}

int32_t HouseNumberDiff(const HouseNumber& a, const HouseNumber& b)
{
    if (a.number == b.number) {
        if (a.HasLetter() && b.HasLetter())
            return int32_t(a.letter) - int32_t(b.letter);
        if (a.HasLetter() != b.HasLetter())
            return 1;
    }
    int32_t diff = int32_t(a.number - b.number);
    if (a.HasLetter())
        diff += int32_t(a.letter) - kLetterBeforeA;
    return diff;
}

namespace HouseNumberRange {

bool Contains(const HouseNumber& h, const HouseNumber& low, const HouseNumber& high)
{
    // A number without letter lies in the range by the order of house numbers, also when
    // the low end has a letter: 10A to 14 holds 11, as the listing of that range says.
    if (!h.HasLetter())
        return low <= h && h <= high;
    if (high.HasLetter() && h.number == high.number && h.letter <= high.letter &&
        (low.number < high.number || (low.number == high.number && low.letter <= h.letter)))
        return true;
    return low.HasLetter() && h.number == low.number && h.letter == low.letter;
}

} // namespace HouseNumberRange

namespace HouseNumberList {

bool AllEven(const std::vector<HouseNumber>& list)
{
    return !list.empty() &&
           std::none_of(list.begin(), list.end(), [](const HouseNumber& n) { return n.number != 0 && n.IsOdd(); });
}

bool AllOdd(const std::vector<HouseNumber>& list)
{
    return !list.empty() &&
           std::none_of(list.begin(), list.end(), [](const HouseNumber& n) { return n.number != 0 && !n.IsOdd(); });
}

} // namespace HouseNumberList

bool HouseNumberQuery::Match(const HouseNumber& h, HouseNumberMatch& out) const
{
    bool found = false;
    if (combinedScheme != 0) {
        out.side = 0;
        if (combinedScheme == 2 || combinedScheme == 4) {
            found = MatchList(h, leftNumbers, out, positionMode, kRangeStep2) ||
                    MatchList(h, rightNumbers, out, positionMode, kRangeStep2);
        } else if (combinedScheme == 3) {
            const auto parity = h.IsOdd() ? HouseNumberList::AllOdd : HouseNumberList::AllEven;
            if (parity(leftNumbers) && MatchList(h, leftNumbers, out, positionMode, kRangeStep2)) {
                found = true;
            } else if (parity(rightNumbers) && MatchList(h, rightNumbers, out, positionMode, kRangeStep2)) {
                out.side = 1;
                found = true;
            }
        }
    } else if (MatchSide(h, leftNumbers, leftScheme, positionMode, out)) {
        out.side = 0;
        found = true;
    } else if (MatchSide(h, rightNumbers, rightScheme, positionMode, out)) {
        out.side = 1;
        found = true;
    }
    std::fill(std::begin(out.reserved), std::end(out.reserved), uint8_t(0));
    return found;
}

bool HouseNumberQuery::ListNumbers(std::vector<std::wstring>& list) const
{
    ListSide(list, leftNumbers, leftScheme);
    ListSide(list, rightNumbers, rightScheme);
    std::sort(list.begin(), list.end());
    return !list.empty();
}
