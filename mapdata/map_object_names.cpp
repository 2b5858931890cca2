/*
 * Cuts a map object's name text at the route, alternate and base name separators, and looks up the
 * object's time zone and whether it meets another object at a junction. GetNameParts and
 * GetRoadNumbers fetch the name and the data set's separators and pass both to free functions that
 * touch no object state; road numbers are then ordered by the country's prefixes. GetTimeZone
 * tries area types in a fixed order. IsJunctionOfGroup does the checks that need no data set, and
 * IsJunctionIn relies on them. Data set access goes through Read, with a callback that fills local
 * variables.
 */
#include "mapdata/map_object_names.h"

#include <algorithm>
#include <cwctype>

#include "mapdata/map_dataset.h"
#include "mapdata/map_object.h"
#include "mapdata/object_shape.h"
#include "mapdata/result_set.h"

namespace {

// Both prefixes are compared whole and case sensitively with the result of Prefix, so "A" matches
// "A 7" but not "AB 7".
struct RoadNumberPreference {
    uint16_t country;
    const wchar_t* first;
    const wchar_t* second;
};

// Empty prefixes never match.
constexpr RoadNumberPreference kPreferences[] = {
    {17, L"A", L"B"},  {20, L"", L""},   {19, L"", L""},    {10, L"HWY", L"AUT"}, {4, L"A", L"S"},   {49, L"I", L"US"},
    {45, L"A", L""},   {62, L"A", L"C"}, {24, L"A", L"SS"}, {63, L"", L""},       {16, L"A", L"N"},  {1, L"A", L"SH"},
    {26, L"A", L""},   {7, L"A", L"M"},  {32, L"A", L"N"},  {8, L"A", L""},       {2, L"CG", L"CS"}, {9, L"A", L""},
    {6, L"E", L"N"},   {11, L"D", L""},  {12, L"", L""},    {13, L"", L""},       {48, L"M", L"A"},  {21, L"M", L""},
    {15, L"", L""},    {25, L"A", L"P"}, {23, L"M", L"N"},  {27, L"A", L""},      {28, L"A", L"N"},  {29, L"M", L""},
    {33, L"A", L"N"},  {35, L"A", L"S"}, {34, L"E", L""},   {37, L"A", L"DN"},    {36, L"A", L"Ip"}, {65, L"", L""},
    {39, L"A", L"Ss"}, {41, L"D", L""},  {43, L"A", L"N"},  {42, L"A", L"H"},     {44, L"E", L""},
};

// The end flag is not tested here: it closes an entry in the name file and separates nothing
// inside a text.
bool IsDelimiter(wchar_t c, const NameSeparators& s)
{
    return c == s.routeName || c == s.alternateName || c == s.baseName;
}

// Gives text.size() when no delimiter follows, so callers can use the result as an exclusive end
// without a special case.
size_t NextDelimiter(const std::wstring& text, size_t from, const NameSeparators& s)
{
    while (from < text.size() && !IsDelimiter(text[from], s))
        ++from;
    return from;
}

std::wstring Prefix(const std::wstring& number)
{
    // A space, hyphen or underscore decides the cut even when a digit comes earlier; without one,
    // the first digit ends the prefix. "CG-12" gives "CG", "A7" gives "A", and both "12" and "HWY"
    // give an empty prefix.
    size_t end = number.find_first_of(L" -_");
    if (end == std::wstring::npos) {
        end = 0;
        while (end < number.size() && !(number[end] >= L'0' && number[end] <= L'9'))
            ++end;
        if (end == number.size())
            return {};
    }
    return number.substr(0, end);
}

} // namespace

// With # as route, / as alternate and ~ as base name flag, "Main/High~Low#A7" gives "Main" and
// "High": "Low" follows a base flag and "A7" a route flag.
std::vector<std::wstring> SplitNameParts(const std::wstring& text, const NameSeparators& s)
{
    std::vector<std::wstring> parts;
    size_t pos = 0;
    bool take = true;
    if (!text.empty() && text[0] == s.routeName) {
        // After a leading route flag the first piece is a road number and is passed over. A
        // leading base flag is merely dropped, and the text behind it is still taken.
        take = false;
        pos = 1;
        if (pos < text.size() && text[pos] == s.baseName)
            ++pos;
    } else if (!text.empty() && text[0] == s.baseName) {
        pos = 1;
    }
    while (pos < text.size()) {
        // A part has at least its first character, whatever that is.
        const size_t end = NextDelimiter(text, pos + 1, s);
        if (take)
            parts.push_back(text.substr(pos, end - pos));
        if (end >= text.size())
            break;
        const wchar_t delimiter = text[end];
        // What follows a route or base name flag is walked over so that the next delimiter is
        // found, but it is not stored.
        take = delimiter == s.alternateName;
        pos = end + 1;
        // A base flag directly behind a route or alternate flag belongs to that flag. Skipping it
        // keeps it out of the part and leaves take as the first flag set it.
        if (delimiter != s.baseName && pos < text.size() && text[pos] == s.baseName)
            ++pos;
    }
    return parts;
}

// With the same flags, "Main#A7/High#~B12" gives "A7" and "B12". A route flag with nothing behind
// it gives an empty number.
std::vector<std::wstring> SplitRoadNumbers(const std::wstring& text, const NameSeparators& s)
{
    std::vector<std::wstring> numbers;
    size_t from = 0;
    for (;;) {
        const size_t r = text.find(static_cast<wchar_t>(s.routeName), from);
        if (r == std::wstring::npos)
            break;
        size_t start = r + 1;
        if (start < text.size() && text[start] == s.baseName)
            ++start;
        const size_t end = NextDelimiter(text, start, s);
        numbers.push_back(text.substr(start, end - start));
        // Going on from start already passes the flag just found, and it still finds a route flag
        // that stands right at start after an empty number.
        from = start;
    }
    return numbers;
}

void SortRoadNumbers(std::vector<std::wstring>& numbers, uint16_t countryNumber)
{
    const RoadNumberPreference* row = nullptr;
    for (const RoadNumberPreference& p : kPreferences)
        if (p.country == countryNumber) {
            row = &p;
            break;
        }
    // A country listed with two empty prefixes does not leave here: its numbers all rank 10 and
    // are sorted by length alone.
    if (!row)
        return;
    auto rank = [row](const std::wstring& number) {
        const std::wstring prefix = Prefix(number);
        if (!prefix.empty() && prefix == row->first)
            return 0;
        if (!prefix.empty() && prefix == row->second)
            return 1;
        return 10;
    };
    // For country 17, the numbers B10, L3, A12, A7 rank 1, 10, 0, 0 and come out as A7, A12, B10,
    // L3.
    std::stable_sort(numbers.begin(), numbers.end(), [&](const std::wstring& a, const std::wstring& b) {
        const int ra = rank(a);
        const int rb = rank(b);
        return ra != rb ? ra < rb : a.size() < b.size();
    });
}

// Appends to out. The result tells whether out holds anything afterwards, so entries the caller
// already had in it count too.
bool MapObject::GetNameParts(std::vector<std::wstring>& out)
{
    const std::wstring name = GetName();
    NameSeparators separators;
    if (name.empty() || !Read([&](MapDataset& dataset) { separators = dataset.GetNameFile().GetSeparators(); }))
        return false;
    for (std::wstring& part : SplitNameParts(name, separators))
        out.push_back(std::move(part));
    return !out.empty();
}

bool MapObject::GetRoadNumbers(std::vector<std::wstring>& out)
{
    const std::wstring name = GetName();
    NameSeparators separators;
    if (name.empty() || !Read([&](MapDataset& dataset) { separators = dataset.GetNameFile().GetSeparators(); }))
        return false;
    std::vector<std::wstring> numbers = SplitRoadNumbers(name, separators);
    SortRoadNumbers(numbers, GetCountryNumber());
    for (std::wstring& number : numbers)
        out.push_back(std::move(number));
    return !out.empty();
}

// Area types 8 and then 10 give the basic zone. If that zone has its flag set, types 3, 2 and 20
// are tried in turn and the first hit replaces it. On failure out is left unchanged.
bool MapObject::GetTimeZone(TimeZoneInfoPtr& out)
{
    MapTableFlags flags = 0;
    if (!Read([&](MapDataset& dataset) { dataset.GetTableFlags(flags); }) || !(flags & kTableTimeZones))
        return false;
    auto lookup = [this](int32_t type, TimeZoneInfoPtr& zone) {
        std::vector<int32_t> keys;
        GetAreasOfType(keys, type);
        bool found = false;
        for (int32_t key : keys) {
            // A key of -1 is skipped. If Read does not run the callback, found stays false and the
            // next key is tried.
            if (key != -1)
                Read([&](MapDataset& dataset) { found = dataset.GetTimeZone(key, zone); });
            if (found)
                return true;
        }
        return false;
    };
    TimeZoneInfoPtr found;
    if (!lookup(8, found) && !lookup(10, found))
        return false;
    // Stored before the second search, so this zone remains the answer when types 3, 2 and 20
    // yield nothing.
    out = found;
    if (!found->GetFlag())
        return true;
    for (const int32_t type : {3, 2, 20}) {
        TimeZoneInfoPtr finer;
        if (lookup(type, finer)) {
            out = finer;
            break;
        }
    }
    return true;
}

namespace {

bool SamePoint(const IntPoint& a, const IntPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

} // namespace

bool MapObject::IsJunctionOfGroup(int group, int32_t otherId)
{
    // Each group owns four neighbouring bits of the attribute word: group 1 has 12 to 15, group 2
    // has 16 to 19, group 3 has 20 to 23.
    const int g = 12 + 4 * (group - 1);
    const auto has = [](uint32_t word, int bit) { return (word >> bit & 1u) != 0; };
    const uint32_t own = GetAttributeWord();
    if (!(has(own, g) || has(own, g + 1)) || otherId == 0 || otherId == -1)
        return false;
    // IsJunctionIn reads the first and last point of record_ without checking again, so this test
    // must come before it.
    if (!record_.points || record_.pointCount < 1)
        return false;
    bool result = false;
    Read([&](MapDataset& dataset) { result = IsJunctionIn(dataset, group, otherId); });
    return result;
}

bool MapObject::IsJunctionIn(MapDataset& dataset, int group, int32_t otherId)
{
    const int g = 12 + 4 * (group - 1);
    const auto has = [](uint32_t word, int bit) { return (word >> bit & 1u) != 0; };
    const uint32_t own = GetAttributeWord();
    ShapeRecord other;
    if (!dataset.GetObjectIndex().FindObject(otherId, other) || !other.points || other.pointCount < 1 ||
        !other.attributes)
        return false;
    const uint32_t word = MakeAttributeWord(other.attributes->flags);
    if (!(has(word, g + 2) || has(word, g + 3)))
        return false;

    // The two objects must share an end point. This object's first point is compared before its
    // last, so the first one wins when they share both.
    const IntPoint& oFirst = record_.points[0];
    const IntPoint& oLast = record_.points[record_.pointCount - 1];
    const IntPoint& pFirst = other.points[0];
    const IntPoint& pLast = other.points[other.pointCount - 1];
    IntPoint n;
    if (SamePoint(pFirst, oFirst))
        n = pFirst;
    else if (SamePoint(oFirst, pLast))
        n = pLast;
    else if (SamePoint(pFirst, oLast))
        n = pFirst;
    else if (SamePoint(oLast, pLast))
        n = pLast;
    else
        return false;
    const bool atFirst = SamePoint(n, pFirst);
    if (!has(own, atFirst ? g : g + 1) || !has(word, atFirst ? g + 2 : g + 3))
        return false;

    // Road elements ending at the point with a role of the group.
    ResultSetPtr set = dataset.GetObjectIndex().Query(n.x, n.y, n.x, n.y);
    const uint32_t count = set ? set->GetCount() : 0;
    const IntRect at{n.x, n.y, n.x, n.y};
    int ends = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const ShapeRecord* record = set->GetAt(i);
        if (!record || !record->attributes || !record->points || record->pointCount < 1 ||
            !RectOverlaps(record->rect, at) || ObjectTypeGroup(*record->attributes) != 1)
            continue;
        const uint32_t w = MakeAttributeWord(record->attributes->flags);
        // Bits g and g + 2 apply to an element's first point, g + 1 and g + 3 to its last. An
        // element that both starts and ends at n is judged by its first point and counts at most
        // once.
        if (SamePoint(record->points[0], n)) {
            if (has(w, g) || has(w, g + 2))
                ++ends;
        } else if (SamePoint(record->points[record->pointCount - 1], n)) {
            if (has(w, g + 1) || has(w, g + 3))
                ++ends;
        }
    }
    // The count must match exactly: two ends for group 3, three for the other groups. A missing
    // result set counts as 0 and so gives false.
    return ends == (group == 3 ? 2 : 3);
}
