/*
 * Gathers the named objects that match a street query into a candidate list, from the engine's own
 * map, its neighbour areas, a prepared street file or the code tables. Whole areas are first
 * tested against the type filter, then their records one by one, and the survivors have their
 * names copied into the list's pool and become entries. The own map's names can hold several
 * parts, each of which gives its own entry, while a neighbour's name stays whole. Entries are
 * sorted only after all sources have been searched, and those from the street file are merged in
 * last.
 */
#include "addresssearch/candidate_collector.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <set>

#include "base/byte_order.h"
#include "base/csfs_file.h"
#include "base/win32_file.h"
#include "mapdata/char_tables.h"

namespace {
// Given to entries whose distance was not measured or does not decide the order.
constexpr float kNoDistance = -1.0f;

uint16_t AreaTypeCode(uint16_t type, const NeighbourArea* area)
{
    if (!area)
        return type;
    // The low four bits of the area index go into bits 12 to 15, so one type filter can tell areas
    // apart. Area 3 adds 0x3000 besides the neighbour mark.
    return static_cast<uint16_t>(type | (area->index & 0x0F) << 12 | CandidateEntry::kNeighbourType);
}

int32_t TypeGroup(char letter)
{
    if (letter == 't')
        return 0;
    if (letter == 'y' || letter == 'z')
        return 2;
    return 1;
}

GeoPoint RectCentreDegrees(const IntRect& r)
{
    // The factor halves the sum and turns micro-degrees into degrees at once: 10000000 and
    // 10200000 give 10.1.
    return {static_cast<float>((static_cast<double>(r.left) + r.right) * 0.5e-6),
            static_cast<float>((static_cast<double>(r.bottom) + r.top) * 0.5e-6)};
}

void AppendEntry(CandidateList& list, const NeighbourArea* area, uint16_t typeCode, uint32_t id, uint16_t flags,
                 float distance, const wchar_t* chars, size_t count)
{
    // The entry keeps only a pointer to its name, so the characters must be in the pool, which
    // belongs to the list, before the entry is made. The caller's string may be gone by the time
    // the entry is read.
    const char* copy = list.Pool().AppendWide(chars, count);
    if (!copy)
        return; // longer than a pool block
    CandidateEntry e;
    e.name = copy;
    e.id = id;
    e.area = area ? static_cast<int8_t>(area->index & 0x0F) : -1;
    e.typeCode = typeCode;
    e.flags = flags;
    e.SetDistance(distance);
    list.Entries().push_back(e);
}

bool ReadBytes(IFile& file, void* buffer, uint32_t count)
{
    return file.Read(buffer, count) == count;
}

} // namespace

int32_t EstimateCount(const StreetQuery& criteria)
{
    // The estimate grows with the rectangle's diagonal, not its area. A diagonal of 400 m gives
    // 96, raised to 100; one of 30000 m gives 7200, cut to 5000.
    const GeoPoint a{static_cast<float>(criteria.rect.left * 1e-6), static_cast<float>(criteria.rect.bottom * 1e-6)};
    const float metres = static_cast<float>(
        FlatDistance(a, static_cast<float>(criteria.rect.right * 1e-6), static_cast<float>(criteria.rect.top * 1e-6)));
    const int32_t n = static_cast<int32_t>(metres * 0.24f);
    return std::clamp(n, 100, 5000);
}

bool AreaBlockInFilter(int32_t areaIndex, const StreetQueryOptions& filter)
{
    // The own map, passed as -1, covers codes 0 to 2047. A neighbour's codes start at 2048 within
    // its 4096: area 3 covers 14336 to 16383.
    const int32_t a = areaIndex < 0 ? 0 : areaIndex * 4096 + 2048;
    if (!filter.typeSet.empty()) {
        // The first listed code at or above the block's start decides: if it lies past the block's
        // end, no listed code is inside.
        auto it = filter.typeSet.lower_bound(static_cast<uint16_t>(a));
        return it != filter.typeSet.end() && *it <= a + 2047;
    }
    // This is a coarse test that spares searching a whole area. A block that passes may still hold
    // no match, as each record's code is tested on its own later.
    return filter.typeFrom >= filter.typeTo || (a + 2047 >= filter.typeFrom && filter.typeTo >= a);
}

bool TypeCodeInFilter(const StreetQuery& criteria, uint16_t typeCode)
{
    const StreetQueryOptions& f = criteria.filter;
    if (!f.typeSet.empty())
        return f.typeSet.count(typeCode) != 0;
    // A non-empty set replaces the range altogether. The range includes typeFrom and excludes
    // typeTo, and a typeFrom of -1 lets every code through.
    const int32_t code = static_cast<int16_t>(typeCode);
    return f.typeFrom == -1 || (f.typeFrom <= code && code < f.typeTo);
}

bool IsNamedObject(const StreetObjectRecord& record)
{
    // Exclusions come first: the letters y and z and the top flag bit rule an object out whatever
    // else is set. Otherwise flag 0x4000 is enough, or the letter t together with a name
    // reference.
    if (TypeGroup(record.typeLetter) == 2)
        return false;
    if (record.flags & 0x80000000u)
        return false;
    return (record.flags & 0x4000u) != 0 || (record.typeLetter == 't' && record.nameRef != -1);
}

double DistanceToRoute(const GeoPoint& p, const std::vector<GeoPoint>& points)
{
    if (points.empty())
        return DBL_MAX;
    // Starting from the first point covers a route of a single point, which has no segment to
    // measure.
    double best = GeoDistance(p.x, p.y, points[0].x, points[0].y);
    for (size_t i = 1; i < points.size(); ++i) {
        GeoPoint closest;
        ClosestPointOnSegment(p, closest, points[i - 1], points[i]);
        best = std::min(best, GeoDistance(p.x, p.y, closest.x, closest.y));
    }
    return best;
}

// The result counts route points per map query. Narrow corridors get short chunks, whose boxes hug
// the route and bring in fewer objects that the distance test must reject.
int32_t RouteChunkSize(int32_t corridor)
{
    if (corridor <= 200)
        return 25;
    if (corridor <= 2000)
        return 35;
    if (corridor <= 5000)
        return 80;
    if (corridor <= 20000)
        return 100;
    return 120;
}

void CollectByCriteria(IStreetEngineState& engine, CandidateList& list, const StreetQuery& criteria)
{
    IStreetMapAccess* map = engine.GetMap();
    if (!map)
        return;
    // The query is copied because the related ids are filled in below and the caller's criteria
    // must stay as they were.
    StreetQuery own = criteria;
    const StreetFileIndex& index = engine.GetStreetFileIndex();
    bool fromFile = false;
    // The street file serves only queries for an area without attribute text; its records, as read
    // here, carry no attribute to compare.
    if (own.areaCode != -1 && own.attributeText.empty())
        fromFile = index.offsets.count(own.areaCode) != 0;
    std::vector<CandidateEntry> fileEntries;
    if (own.areaCode != -1) {
        if (!fromFile) {
            map->CollectRelatedObjects(own.areaCode, own.relatedIds);
            own.relatedIds.push_back(static_cast<uint32_t>(own.areaCode));
            // CollectInRect looks owners up by binary search, which needs the ids sorted. The area
            // itself is added first, so objects directly in it match too.
            std::sort(own.relatedIds.begin(), own.relatedIds.end());
            own.relatedIds.erase(std::unique(own.relatedIds.begin(), own.relatedIds.end()), own.relatedIds.end());
        } else if (AreaBlockInFilter(-1, own.filter)) {
            LoadAreaBlock(index, own.areaCode, list, fileEntries, own);
        }
    }
    StreetQuery neighbours = own;
    // The related ids were collected from the own map, so they are not applied to neighbours; nor
    // is the attribute text. This must follow the filling of own, from which the copy is made.
    neighbours.relatedIds.clear();
    neighbours.attributeText.clear();

    auto collect = own.route.empty() ? &CollectInRect : &CollectAlongRoute;
    std::vector<NeighbourArea> areas;
    map->GetNeighbourAreas(areas);
    for (const NeighbourArea& area : areas) {
        if (area.map && AreaBlockInFilter(area.index, neighbours.filter))
            collect(*area.map, &area, list, neighbours);
    }
    // When the file holds the area, its block stands in for the search of the own map, so the two
    // never both add the same streets.
    if (!fromFile && AreaBlockInFilter(-1, own.filter))
        collect(*map, nullptr, list, own);

    // Only the entries collected from maps are sorted here. The file's entries reach the merge in
    // the order in which they were stored.
    std::sort(list.Entries().begin(), list.Entries().end(), CandidateLess);
    list.MergeSorted(fileEntries);
}

void CollectInRect(IStreetMapAccess& map, const NeighbourArea* area, CandidateList& list, const StreetQuery& criteria)
{
    std::vector<StreetObjectRecord> records;
    map.QueryRect(criteria.rect, records);
    std::wstring attribute;
    if (!criteria.attributeText.empty()) {
        // Only the first 16 characters are compared, so longer texts that agree up to there count
        // as equal. Characters from 256 up are not looked up in the table and stay unchanged.
        attribute = criteria.attributeText.substr(0, 16);
        for (wchar_t& c : attribute) {
            if (c < 256)
                c = UpperCaseTable[c];
        }
    }
    bool haveOwner = false;
    uint32_t lastOwner = 0;
    for (const StreetObjectRecord& record : records) {
        if (!IsNamedObject(record))
            continue;
        const uint16_t type = AreaTypeCode(record.typeCode, area);
        if (!TypeCodeInFilter(criteria, type))
            continue;
        float distance = kNoDistance;
        // Both kinds accept only objects of letter t. Kind 2 also requires the centre of the
        // object's rectangle to lie within the radius, and is the only one here that measures a
        // distance.
        if (criteria.kind == 1 || criteria.kind == 2) {
            if (TypeGroup(record.typeLetter) != 0)
                continue;
            if (criteria.kind == 2) {
                const GeoPoint c = RectCentreDegrees(record.rect);
                const double d = GeoDistanceHalfAngle(criteria.centre.x, criteria.centre.y, c.x, c.y);
                if (d > criteria.radius)
                    continue;
                distance = static_cast<float>(d);
            }
        }
        if (!criteria.relatedIds.empty()) {
            const uint32_t owner = map.GetOwningArea(record);
            // The last accepted owner is remembered, so a run of records from one area costs a
            // single search. Rejected owners are not remembered and are searched again.
            if (!haveOwner || owner != lastOwner) {
                if (!std::binary_search(criteria.relatedIds.begin(), criteria.relatedIds.end(), owner))
                    continue;
                haveOwner = true;
                lastOwner = owner;
            }
        }
        if (!attribute.empty()) {
            std::wstring label;
            // The label lookup comes after all other tests, so it is made only for records that
            // passed them.
            if (!map.GetObjectLabel(record.id, label) || label.substr(0, 16) != attribute)
                continue;
        }
        AddCandidate(map, area, criteria, list, record, record.id, distance);
    }
}

void CollectAlongRoute(IStreetMapAccess& map, const NeighbourArea* area, CandidateList& list,
                       const StreetQuery& criteria)
{
    const std::vector<GeoPoint>& route = criteria.route;
    const size_t n = route.size();
    const size_t s = static_cast<size_t>(RouteChunkSize(criteria.corridor));
    std::set<uint32_t> taken;
    for (size_t d = 0; d < n; d += s) {
        // Neighbouring chunks share their boundary point, so no segment is lost between them. A
        // remainder too short for two full chunks joins the last one: 100 points with s = 25 give
        // the chunks 0-25, 25-50 and 50-99.
        const bool tail = d + 2 * s >= n;
        const size_t last = tail ? n - 1 : d + s;
        std::vector<GeoPoint> chunk(route.begin() + static_cast<std::ptrdiff_t>(d),
                                    route.begin() + static_cast<std::ptrdiff_t>(last) + 1);
        // The box starts empty and every chunk is widened on all four sides: a box whose
        // maxima started at 0 missed routes at negative coordinates, and widening the
        // longitude only at the route's ends missed objects beside the inner chunks.
        GeoRect box{FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX};
        for (const GeoPoint& p : chunk) {
            box.x1 = std::min(box.x1, p.x);
            box.y1 = std::min(box.y1, p.y);
            box.x2 = std::max(box.x2, p.x);
            box.y2 = std::max(box.y2, p.y);
        }
        // Longitude is widened at the box's latitude nearest a pole, where a metre spans the
        // most longitude; two metres more cover the rounding of float degrees (a metre near
        // 180 degrees). The distance test below stays exact.
        const int32_t reach = criteria.corridor + 2;
        GeoRect wide;
        float unused = 0.0f;
        OffsetPositionByMetres(box.x1, box.y1, 0, -reach, unused, wide.y1);
        OffsetPositionByMetres(box.x2, box.y2, 0, reach, unused, wide.y2);
        // The latitudes must be widened before this line, which picks the one nearest a pole from
        // them. The cap of 89 keeps the longitude step finite, as a degree of longitude shrinks to
        // nothing at the pole itself.
        const float poleward = std::min(89.0f, std::max(std::fabs(wide.y1), std::fabs(wide.y2)));
        OffsetPositionByMetres(box.x1, poleward, -reach, 0, wide.x1, unused);
        OffsetPositionByMetres(box.x2, poleward, reach, 0, wide.x2, unused);
        std::vector<StreetObjectRecord> records;
        map.QueryRect(DegreesToMicroDegrees(wide), records);
        for (const StreetObjectRecord& record : records) {
            if (!IsNamedObject(record))
                continue;
            const uint16_t type = AreaTypeCode(record.typeCode, area);
            if (!TypeCodeInFilter(criteria, type))
                continue;
            const double distance = DistanceToRoute(RectCentreDegrees(record.rect), chunk);
            // The id is recorded only after the distance test passes. An object too far from this
            // chunk can then still be accepted by a later one, while an accepted object is not
            // added twice.
            if (distance > criteria.corridor || !taken.insert(record.id).second)
                continue;
            AddCandidate(map, area, criteria, list, record, record.id, static_cast<float>(distance));
        }
        if (tail)
            break;
    }
}

void CollectByCode(IStreetEngineState& engine, CandidateList& list, const StreetQuery& criteria)
{
    auto walk = [&](const ICodeTable& table, const NeighbourArea* area) {
        std::vector<CodeRecord> records;
        table.FindCode(criteria.code, records);
        for (const CodeRecord& r : records) {
            // Stopping at the first other code relies on the table returning the matching records
            // in front.
            if (r.code != criteria.code)
                break;
            // Sub-codes are compared only in the own table. With a wanted sub-code of 3, records
            // with 3 and 120 pass and one with 7 does not; -1 accepts them all.
            if (!area && !(r.subCode >= 100 || criteria.subCode == -1 || criteria.subCode == r.subCode))
                continue;
            const uint16_t type = AreaTypeCode(r.typeCode, area);
            if (!TypeCodeInFilter(criteria, type))
                continue;
            const char* copy = list.Pool().Append(r.name.c_str());
            if (!copy)
                continue;
            CandidateEntry e;
            e.name = copy;
            e.id = r.id;
            e.area = area ? static_cast<int8_t>(area->index & 0x0F) : -1;
            e.typeCode = type;
            e.flags = r.subCode < 100 ? CandidateEntry::kAlternate : 0;
            e.SetDistance(kNoDistance);
            list.Entries().push_back(e);
        }
    };
    if (AreaBlockInFilter(-1, criteria.filter)) {
        if (const ICodeTable* table = engine.GetCodeTable())
            walk(*table, nullptr);
    }
    // The own code table is searched even without a map, which is needed only to reach the
    // neighbours.
    if (IStreetMapAccess* map = engine.GetMap()) {
        std::vector<NeighbourArea> areas;
        map->GetNeighbourAreas(areas);
        for (const NeighbourArea& area : areas) {
            if (area.codes && AreaBlockInFilter(area.index, criteria.filter))
                walk(*area.codes, &area);
        }
    }
    std::sort(list.Entries().begin(), list.Entries().end(), CandidateLess);
}

// Reads one area's block: a count word, one more word in version 0 files, then records of flags,
// type, id, name length and name. Returns false when the area is not listed or the block cannot be
// read whole.
bool LoadAreaBlock(const StreetFileIndex& index, int32_t areaCode, CandidateList& list,
                   std::vector<CandidateEntry>& out, const StreetQuery& criteria)
{
    auto found = index.offsets.find(areaCode);
    if (found == index.offsets.end())
        return false;
    std::unique_ptr<IFile> file;
    if (index.archive)
        file = std::make_unique<CSfsFile>();
    else
        file = std::make_unique<Win32File>();
    if (!file->Open(index.path, 0, 1, 2, 2))
        return false;
    const uint32_t size = file->GetSize();
    uint8_t word[4];
    if (file->Seek(static_cast<int32_t>(found->second), 0) != found->second || !ReadBytes(*file, word, 4))
        return false;
    const uint32_t count = byteorder::ReadLE32(word);
    uint32_t position = found->second + 4;
    if (index.version0) {
        if (!ReadBytes(*file, word, 4))
            return false;
        position += 4;
    }
    // A record takes at least 9 bytes: a count the rest of the file cannot hold is damaged.
    constexpr uint32_t kMinRecord = 9;
    // The position is tested first because the subtraction would wrap otherwise. With size 1000
    // and position 108, the remaining 892 bytes allow at most 99 records. The test also bounds the
    // memory reserved below.
    if (position > size || count > (size - position) / kMinRecord)
        return false;
    std::vector<CandidateEntry> block;
    block.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t head[9];
        // The length is one byte, so at most 255 characters are read, and the zeroed rest of the
        // buffer terminates the name.
        char name[512] = {};
        // The name is read before the record is filtered, because the next record starts right
        // behind it.
        if (!ReadBytes(*file, head, 9) || (head[8] != 0 && !ReadBytes(*file, name, head[8])))
            return false;
        const uint16_t flags = byteorder::ReadLE16(head);
        const uint16_t type = byteorder::ReadLE16(head, 2);
        if (flags >= 256 || !TypeCodeInFilter(criteria, type))
            continue;
        const char* copy = list.Pool().Append(name);
        if (!copy)
            continue;
        CandidateEntry e;
        e.name = copy;
        e.id = byteorder::ReadLE32(head + 4);
        e.typeCode = type;
        // The low four flag bits move up to 0x10 to 0x80 and the next four become the part number:
        // 0x35 turns into 0x53, with the grouped mark added.
        e.flags = static_cast<uint16_t>(((flags & 1) ? 0x10 : 0) | ((flags & 2) ? 0x20 : 0) | ((flags & 4) ? 0x40 : 0) |
                                        ((flags & 8) ? 0x80 : 0) | ((flags >> 4) & 0x0F) | CandidateEntry::kGrouped);
        e.SetDistance(kNoDistance);
        block.push_back(e);
    }
    // Entries are handed over only once the whole block has been read, so a failure midway leaves
    // out unchanged.
    out.insert(out.end(), block.begin(), block.end());
    return true;
}

void AddCandidate(IStreetMapAccess& map, const NeighbourArea* area, const StreetQuery& criteria, CandidateList& list,
                  const StreetObjectRecord& record, uint32_t id, float distance)
{
    const uint16_t type = AreaTypeCode(record.typeCode, area);
    // The distance is passed on only if the query orders by it; otherwise all entries get the same
    // value and it cannot affect the order.
    const float order = criteria.InDistanceOrder() ? distance : kNoDistance;
    std::wstring name;
    if (!map.GetNameOfRef(record.nameRef, name) || name.empty())
        return;
    // A neighbour's name is not split: it gives one entry with no flags, separators included.
    if (area) {
        AppendEntry(list, area, type, id, 0, order, name.data(), name.size());
        return;
    }
    const NameSeparators sep = map.GetSeparators();
    // Reading past the end yields 0, which ends the scans below without separate length tests.
    auto at = [&](size_t i) -> wchar_t { return i < name.size() ? name[i] : 0; };
    auto isSeparator = [&](wchar_t c) { return c == sep.routeName || c == sep.alternateName || c == sep.baseName; };
    uint16_t flags = 0;
    size_t pos = 0;
    const wchar_t first = at(0);
    // A separator in front of the name marks the first part itself instead of dividing two parts.
    if (first != 0 && isSeparator(first)) {
        if (first == sep.routeName)
            flags |= CandidateEntry::kRouteName;
        else if (first == sep.alternateName)
            flags |= CandidateEntry::kAlternate;
        else
            flags |= CandidateEntry::kBaseFlags;
        ++pos;
        if (at(pos) == sep.baseName) {
            ++pos;
            flags |= CandidateEntry::kBaseFlags;
        }
    }
    // The part number fills the low four flag bits, hence the limit of 16. If A stands for the
    // alternate separator, "Main St A Oak Rd" gives part 0 without marks and part 1 marked as
    // alternate.
    for (uint16_t part = 0; part < 16; ++part) {
        flags = static_cast<uint16_t>((flags & ~0x0Fu) | part);
        const size_t start = pos;
        while (at(pos) != 0 && !isSeparator(at(pos)))
            ++pos;
        // An empty part adds no entry but still uses up its number, so later parts keep their
        // position in the name.
        if (pos > start)
            AppendEntry(list, nullptr, type, id, flags, order, name.data() + start, pos - start);
        // The base flags hold for one part only and are cleared before the next separator is read.
        flags &= static_cast<uint16_t>(~CandidateEntry::kBaseFlags);
        const wchar_t c = at(pos);
        if (c == 0)
            break;
        if (c == sep.alternateName)
            flags = static_cast<uint16_t>((flags & ~0xC0u) | CandidateEntry::kAlternate);
        else if (c == sep.routeName)
            flags = static_cast<uint16_t>((flags & ~0xC0u) | CandidateEntry::kRouteName);
        else
            flags |= CandidateEntry::kBaseName;
        ++pos;
        if (at(pos) == sep.baseName) {
            ++pos;
            flags |= CandidateEntry::kBaseFlags;
        }
    }
}
