/*
 * Answers questions about road map areas from two trees of area records, a table from map objects
 * to areas and a table of links between the trees. Open has to run first; a lookup then splits an
 * integer key into a tree and a record offset, reads that record and returns one of its fields.
 * The wider searches follow parents, descendants and links from tree to tree, collect bare offsets
 * in sets and hand back sorted keys. Closed or unreadable data gives an empty value, zero or -1.
 */
#include "mapdata/area_index.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <deque>
#include <set>
#include <unordered_set>

#include "base/byte_order.h"
#include "base/component_error.h"
#include "base/ini_file.h"
#include "mapdata/map_data_error.h"
#include "mapdata/map_info.h"
#include "platform/text.h"

namespace {

using byteorder::ReadLE32;

constexpr int32_t kCountryType = 10;
constexpr int32_t kStateType = 8;
constexpr int32_t kAreaTypeLimit = 20; // below: areas proper; above: grouping records
constexpr uint32_t kTableTextOffset = 4;

// As unsigned numbers, -2 and -1 are the two keys of offset 0x7FFFFFFF, so this test has to come
// before a key is decoded.
bool IsNoArea(int32_t key)
{
    return key == -1 || key == -2;
}

bool IsSecondKey(int32_t key)
{
    return (static_cast<uint32_t>(key) & 1u) != 0;
}

// The shift is unsigned so that a key with its top bit set decodes without sign bits. Keys 200 and
// 201 both give offset 100, in the first and the second tree.
uint32_t KeyOffset(int32_t key)
{
    return static_cast<uint32_t>(key) >> 1;
}

int32_t FirstKey(uint32_t offset)
{
    return static_cast<int32_t>(offset * 2u);
}

int32_t SecondKey(uint32_t offset)
{
    return static_cast<int32_t>(offset * 2u + 1u);
}

// The decimal number a country or state record holds as its name; 0 when it holds none.
uint32_t NameNumber(const std::string& name)
{
    // from_chars takes no leading blank or sign and stops at the first character that is no digit:
    // "12a" gives 12 and " 12" gives 0. A number past 32 bits gives 0 as well, which LookUpName
    // treats as no name.
    uint32_t number = 0;
    const auto result = std::from_chars(name.data(), name.data() + name.size(), number);
    return result.ec == std::errc() ? number : 0;
}

// The text at byte 4 of the first record with the 16-bit number key.
std::wstring LookUpName(const TableFile* table, uint32_t number)
{
    if (!table || !table->IsOpen() || number == 0 || number > 0xFFFF)
        return std::wstring();
    const uint8_t key[2] = {static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 8)};
    const FilteredTableIterator found = table->Find(key, sizeof key, false);
    if (!found.IsValid() || found.GetRecordSize() <= kTableTextOffset)
        return std::wstring();
    const char* text = reinterpret_cast<const char*>(found.GetRecord() + kTableTextOffset);
    const size_t room = found.GetRecordSize() - kTableTextOffset;
    // The text may fill the record to its end without a terminating zero; the whole room then
    // counts as text.
    const void* end = std::memchr(text, 0, room);
    const size_t length = end ? static_cast<size_t>(static_cast<const char*>(end) - text) : room;
    return plat::CodePageToWide(std::string_view(text, length));
}

} // namespace

AreaIndex::AreaIndex(const MapFileCachePtr& cache) : cache_(cache), cookies_(cache) {}

AreaIndex::~AreaIndex()
{
    Close();
}

bool AreaIndex::Open(const std::wstring& folder, bool archive, bool tolerant)
{
    Close();
    const std::wstring base = folder + L"\\";
    const std::wstring infoPath = base + L"Info.rte";
    const std::wstring mapInfoPath = base + kMapInfoFileName;
    const int32_t secondPageSize = archive ? IniGetIntEx(L"AREAS", L"NAPAGESIZE", infoPath, 8192, true)
                                           : IniGetInt(L"AREAS", L"NAPAGESIZE", infoPath, 8192);
    const int32_t aidVersion =
        archive ? IniGetIntEx(map_file_versions::kSection, map_file_versions::kMapAid, mapInfoPath, 0, true)
                : IniGetInt(map_file_versions::kSection, map_file_versions::kMapAid, mapInfoPath, 0);

    const bool cookiesOpen =
        archive ? cookies_.Open(base + L"Cookie2AreaId.fsr") : cookies_.OpenDirect(base + L"Cookie2AreaId.fsr");
    if (!cookiesOpen) {
        RaiseMapDataError(kErrorCookieTable, kSeverityError, L"", __LINE__);
        if (!tolerant)
            return false;
    }
    if (!first_.Open(cache_, base + L"EAreaI.tre", AreaTree::kDefaultPageSize, archive)) {
        RaiseMapDataError(kErrorFirstTree, kSeverityError, L"", __LINE__);
        if (!tolerant)
            return false;
    }
    second_.SetFirstTree(&first_);
    // A page size that is no positive number would make pages of gigabytes.
    if (secondPageSize <= 0 ||
        !second_.Open(cache_, base + L"NAreaI.tre", static_cast<uint32_t>(secondPageSize), archive)) {
        // Unlike the other failures, this one ends a strict open with success. The link table is
        // then still closed, GetLinkedOffsets returns empty lists, and relations stay within the
        // first tree.
        RaiseMapDataError(kErrorSecondTree, kSeverityWarning, L"", __LINE__);
        if (!tolerant)
            return true;
    }
    if (!links_.Open(base + L"map.aid", base + L"map_nam.aid", base + L"mapaid.idx", aidVersion, archive)) {
        RaiseMapDataError(kErrorLinkTable, kSeverityError, L"", __LINE__);
        if (!tolerant)
            return false;
    }
    return true;
}

void AreaIndex::Close()
{
    links_.Close();
    second_.Close();
    first_.Close();
    cookies_.Close();
}

int32_t AreaIndex::GetCookieArea(uint32_t objectId, uint32_t objectFlags) const
{
    if (!cookies_.IsOpen())
        return -1;
    const uint8_t key[4] = {static_cast<uint8_t>(objectId), static_cast<uint8_t>(objectId >> 8),
                            static_cast<uint8_t>(objectId >> 16), static_cast<uint8_t>(objectId >> 24)};
    const TableIterator found = cookies_.FindFloor(key, sizeof key, false);
    if (!found.IsValid())
        return -1;
    // Bits 2 to 7 give a column from 0 to 63, and the columns start after the 4-byte key. Flags
    // 0x1B are 27, so column 6, read at byte 28.
    const uint32_t column = (objectFlags % 256) / 4;
    const uint32_t at = 4 * (column + 1);
    // Flags that select a column the table does not have find no area.
    if (at + 4 > found.GetRecordSize())
        return -1;
    const uint32_t area = ReadLE32(found.GetRecord() + at);
    // A stored 0 means no area and becomes -1, so callers never get key 0 from here;
    // MapDataset::CollectTypes relies on that.
    return area == 0 ? -1 : static_cast<int32_t>(area);
}

uint32_t AreaIndex::GetLastCookie() const
{
    if (!cookies_.IsOpen() || cookies_.GetRecordCount() == 0)
        return 0;
    const TableIterator last = cookies_.IteratorAt(cookies_.GetRecordCount() - 1);
    if (!last.IsValid() || last.GetRecordSize() < 4)
        return 0;
    return ReadLE32(last.GetRecord()) - 1;
}

bool AreaIndex::ReadKey(int32_t key, AreaRecord& record) const
{
    if (IsNoArea(key))
        return false;
    const AreaTree& tree = IsSecondKey(key) ? second_ : first_;
    return tree.ReadRecord(KeyOffset(key), record);
}

int32_t AreaIndex::GetAreaType(int32_t key) const
{
    AreaRecord record;
    return ReadKey(key, record) ? record.type : -1;
}

std::wstring AreaIndex::GetAreaName(int32_t key, const TableFile* countries, const TableFile* federalStates) const
{
    AreaRecord record;
    if (!ReadKey(key, record))
        return std::wstring();
    if (record.type == kCountryType)
        return LookUpName(countries, NameNumber(record.name));
    if (record.type == kStateType)
        return LookUpName(federalStates, NameNumber(record.name));
    return plat::CodePageToWide(record.name);
}

GeoRect AreaIndex::GetAreaRect(int32_t key) const
{
    AreaRecord record;
    return ReadKey(key, record) ? record.rect : GeoRect();
}

// The number is compared as text and the first match wins: 49 matches the name "49" but not "049".
// The callback returns false there to end the scan.
GeoRect AreaIndex::GetCountryRect(int32_t countryNumber) const
{
    const std::string name = std::to_string(countryNumber);
    GeoRect rect;
    first_.ScanRecords([&](const AreaRecord& record) {
        if (record.type == kCountryType && record.name == name) {
            rect = record.rect;
            return false;
        }
        return true;
    });
    return rect;
}

// Climbs from parent to parent, starting with the record itself whatever its type. If 5 has parent
// 9 of type 21, and 9 has parent 12 of type 10, the result is {5, 9}: the first ancestor of type
// 20 or below ends the climb and is left out.
std::vector<uint32_t> AreaIndex::WithGroupingAncestors(const AreaTree& tree, uint32_t offset) const
{
    std::vector<uint32_t> chain{offset};
    std::unordered_set<uint32_t> visited{offset};
    AreaRecord record;
    if (!tree.ReadRecord(offset, record))
        return chain;
    while (record.parent != 0) {
        // Copied out first, because the next read overwrites the record that holds it.
        const uint32_t parent = record.parent;
        // A parent seen before means the records form a ring, which would never end. The damage is
        // reported and the chain so far is kept.
        if (!visited.insert(parent).second) {
            tree.RaiseDamaged();
            break;
        }
        if (!tree.ReadRecord(parent, record) || record.type <= kAreaTypeLimit)
            break;
        chain.push_back(parent);
    }
    return chain;
}

// An ordinary area has at most one answer, found by climbing its own tree. For a grouping record
// the starting records are gathered in two sets, one per tree, and each is climbed to its ancestor
// of the type. The method is not const because asking the link table can load its cache.
std::vector<int32_t> AreaIndex::GetAreasOfType(int32_t key, int32_t type)
{
    const std::vector<int32_t> none{-1};
    if (!first_.IsOpen() || IsNoArea(key) || type > kAreaTypeLimit)
        return none;
    const bool secondKey = IsSecondKey(key);
    const uint32_t offset = KeyOffset(key);
    if (secondKey && !second_.IsOpen())
        return none;
    const int32_t recordType = GetAreaType(key);
    // A record of exactly type 20 is not below the limit and goes on to the gathering path.
    if (recordType < kAreaTypeLimit) {
        int32_t found = -1;
        if (secondKey)
            found = FindSecondTreeAncestor(second_, offset, type, false);
        else if (type != kAreaTypeLimit)
            found = FindFirstTreeAncestor(first_, offset, type);
        return found >= 0 ? std::vector<int32_t>{found} : none;
    }

    // A grouping record: gather the records related to it in both trees.
    std::set<uint32_t> firsts;
    std::set<uint32_t> seconds;
    // Only types 20, 1 and 2 spread the search over related records. For another type the record
    // alone is the starting point, so the result then has at most one key.
    if (type != kAreaTypeLimit && type != 1 && type != 2) {
        (secondKey ? seconds : firsts).insert(offset);
    } else {
        // Worklist over both trees. Entries carry their tree because the same offset can occur in
        // both, and processed lets each pair be expanded once, so links that lead back to a record
        // do not loop.
        std::deque<std::pair<bool, uint32_t>> pending{{secondKey, offset}};
        std::set<std::pair<bool, uint32_t>> processed;
        std::vector<uint32_t> linked;
        std::vector<uint32_t> back;
        AreaRecord record;
        while (!pending.empty()) {
            const auto [inSecond, at] = pending.front();
            pending.pop_front();
            if (!processed.insert({inSecond, at}).second)
                continue;
            if (!inSecond) {
                for (uint32_t f : WithGroupingAncestors(first_, at)) {
                    if (firsts.insert(f).second)
                        pending.push_back({false, f});
                    links_.GetLinkedOffsets(f, false, linked);
                    for (uint32_t s : linked) {
                        // A link counts only where the other direction knows it too.
                        links_.GetLinkedOffsets(s, true, back);
                        if (!back.empty() && seconds.insert(s).second)
                            pending.push_back({true, s});
                    }
                }
            } else {
                for (uint32_t s : WithGroupingAncestors(second_, at)) {
                    if (seconds.insert(s).second)
                        pending.push_back({true, s});
                    // A second-tree record names its first-tree partner in its own link field, 0
                    // for none, so this direction needs no link table.
                    if (second_.ReadRecord(s, record) && record.link != 0 && firsts.insert(record.link).second)
                        pending.push_back({false, record.link});
                }
            }
        }
    }

    std::vector<int32_t> result;
    if (type != kAreaTypeLimit) {
        for (uint32_t f : firsts) {
            const int32_t found = FindFirstTreeAncestor(first_, f, type);
            if (found >= 0)
                result.push_back(found);
        }
    }
    for (uint32_t s : seconds) {
        const int32_t found = FindSecondTreeAncestor(second_, s, type, false);
        if (found >= 0)
            result.push_back(found);
    }
    // Several starting records can lie in the same area. unique removes only equal neighbours, so
    // the sort has to come first.
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result.empty() ? none : result;
}

// Works in three steps: down the own tree, over the links into the other tree and down there, then
// back over the links and down again. No step adds the area's own key on purpose, so a caller that
// needs it adds it, as MapDataset::CollectTypes does.
bool CollectRelatedObjects(AreaIndex& index, int32_t key, std::vector<int32_t>& out)
{
    out.clear();
    const AreaTree& first = index.GetFirstTree();
    const AreaTree& second = index.GetSecondTree();
    if (IsNoArea(key) || !first.IsOpen())
        return false;
    const bool secondKey = IsSecondKey(key);
    if (secondKey && !second.IsOpen())
        return false;
    const uint32_t offset = KeyOffset(key);
    const AreaTree& own = secondKey ? second : first;
    const AreaTree& other = secondKey ? first : second;
    auto ownKey = secondKey ? SecondKey : FirstKey;
    auto otherKey = secondKey ? FirstKey : SecondKey;
    AreaLinkTable& links = index.GetLinkTable();

    std::vector<uint32_t> descendants;
    if (secondKey)
        CollectSecondTreeDescendants(own, offset, descendants);
    else
        CollectFirstTreeDescendants(own, offset, descendants);
    for (uint32_t d : descendants)
        out.push_back(ownKey(d));

    // The record with its descendants, linked into the other tree, with the descendants there.
    auto withDescendants = [](const AreaTree& tree, uint32_t at, std::set<uint32_t>& into) {
        into.insert(at);
        std::vector<uint32_t> below;
        if (tree.GetKind() == AreaTree::Kind::First)
            CollectFirstTreeDescendants(tree, at, below);
        else
            CollectSecondTreeDescendants(tree, at, below);
        into.insert(below.begin(), below.end());
    };
    std::vector<uint32_t> sources = descendants;
    // A second-tree record of type 20 does not contribute its own links, only those of its
    // descendants; a first-tree record always contributes its own.
    if (!secondKey || index.GetAreaType(key) != kAreaTypeLimit)
        sources.push_back(offset);
    std::set<uint32_t> linkedSet;
    std::vector<uint32_t> linked;
    for (uint32_t s : sources) {
        links.GetLinkedOffsets(s, secondKey, linked);
        for (uint32_t l : linked)
            withDescendants(other, l, linkedSet);
    }
    for (uint32_t l : linkedSet)
        out.push_back(otherKey(l));

    std::set<uint32_t> backSet;
    for (uint32_t l : linkedSet) {
        links.GetLinkedOffsets(l, !secondKey, linked);
        for (uint32_t b : linked)
            withDescendants(own, b, backSet);
    }
    for (uint32_t b : backSet)
        out.push_back(ownKey(b));

    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return true;
}
