/*
 * Collects the objects that form one street by a flood fill over the map. FindRelated checks that
 * the text is a whole part of the start object's name, then CollectGroup follows neighbouring
 * boxes from an explicit stack and keeps those that pass the tests of the mode. Candidates are
 * compared with the start object, not with the neighbour that led to them, so the criteria can't
 * drift along the chain. The list of related areas is loaded on first need and kept for later
 * searches by the same finder.
 */
#include "addresssearch/related_street_finder.h"

#include <algorithm>

namespace {
// Objects of this type group are lines: only they are grouped into streets.
bool IsLine(const StreetObjectRecord& record)
{
    return record.typeLetter != 't' && record.typeLetter != 'y' && record.typeLetter != 'z';
}

IntRect Widened(const IntRect& r, int32_t margin)
{
    // Only the querying box is widened, so the margin counts once between two objects. With a
    // margin of 1000, a box from 5000 to 6000 becomes 4000 to 7000.
    return {r.left - margin, r.bottom - margin, r.right + margin, r.top + margin};
}

bool Shares(const std::vector<int32_t>& a, const std::vector<int32_t>& b)
{
    for (int32_t x : a)
        if (std::find(b.begin(), b.end(), x) != b.end())
            return true;
    return false;
}
} // namespace

RelatedStreetFinder::RelatedStreetFinder(IStreetMapAccess* map, std::set<uint32_t>* seen, int32_t areaObject)
    : map_(map), seen_(seen), areaObject_(areaObject)
{
    // Without a map the separators keep their defaults; PartIndexOfText then answers -2 and
    // FindRelated returns false before anything else uses the map.
    if (map_)
        separators_ = map_->GetSeparators();
}

bool RelatedStreetFinder::IsNameSeparator(wchar_t c) const
{
    return c == separators_.routeName || c == separators_.alternateName || c == separators_.baseName;
}

int32_t RelatedStreetFinder::PartIndexOfText(uint32_t id, const std::wstring& text)
{
    std::wstring name;
    if (!map_ || !map_->GetFullName(id, name) || name.empty())
        return -2;
    if (text.empty())
        return -1;
    // A text that starts with the base separator asks for a base name part.
    const bool based = text[0] == static_cast<wchar_t>(separators_.baseName);
    size_t from = 0;
    for (;;) {
        const size_t found = name.find(text, from);
        if (found == std::wstring::npos)
            return -1;
        // For a base name text the match begins on the separator itself, so the part proper starts
        // one character later and the start test below looks at that separator.
        const size_t i = based ? found + 1 : found;
        const size_t e = found + text.size();
        // Both ends must fall on a separator or on an end of the name, so "Oak" is not found
        // inside "Oakland".
        const bool startsPart = i == 0 || IsNameSeparator(name[i - 1]);
        const bool endsPart = e >= name.size() || IsNameSeparator(name[e]);
        if (startsPart && endsPart) {
            int32_t part = 0;
            // Counts the separators before the part. If '/' were the alternate separator and '-'
            // the base one, "Oak" in "Main/-Oak" starts at 6: the '/' at 4 counts, the '-' at 5
            // follows it and doesn't, so the part is 1. A separator at position 0 is passed over
            // because k starts at 1.
            for (size_t k = 1; k < i; ++k) {
                if (!IsNameSeparator(name[k]))
                    continue;
                // A base name behind a route or alternate name, or at the start, begins no
                // part of its own.
                const bool baseAfterSeparator = name[k] == static_cast<wchar_t>(separators_.baseName) &&
                                                (k == 1 || name[k - 1] == static_cast<wchar_t>(separators_.routeName) ||
                                                 name[k - 1] == static_cast<wchar_t>(separators_.alternateName));
                if (!baseAfterSeparator)
                    ++part;
            }
            return part;
        }
        // The match was only a fragment of a part; the search goes on behind it. The text isn't
        // empty here, so the position grows on each round and the loop ends.
        from = std::max(e, found + 1);
    }
}

bool RelatedStreetFinder::FindRelated(uint32_t id, const std::wstring& text, std::vector<uint32_t>& ids, int32_t mode)
{
    ids.clear();
    if (text.empty() || !map_)
        return false;
    StreetObjectRecord start;
    if (!map_->GetObjectRecord(id, start))
        return false;
    // Rejects both -1 (not a whole part) and -2 (no name).
    if (PartIndexOfText(id, text) < 0)
        return false;
    if (!IsLine(start)) {
        ids.push_back(id);
        if (seen_)
            seen_->insert(id);
        return true;
    }
    std::set<uint32_t> group;
    CollectGroup(start, text, mode, group);
    // The set is already sorted and free of duplicates, which gives ids its ascending order.
    ids.assign(group.begin(), group.end());
    return true;
}

void RelatedStreetFinder::FindRelated(uint32_t id, const std::wstring& name, int32_t mode, std::vector<uint32_t>& out)
{
    std::vector<uint32_t> ids;
    if (FindRelated(id, name, ids, mode))
        out.insert(out.end(), ids.begin(), ids.end());
}

void RelatedStreetFinder::LoadRelated()
{
    if (relatedLoaded_)
        return;
    relatedLoaded_ = true;
    map_->CollectRelatedObjects(areaObject_, relatedIds_);
    // The area object counts as related to itself. Sorting afterwards is required by the binary
    // search in CollectGroup.
    relatedIds_.push_back(static_cast<uint32_t>(areaObject_));
    std::sort(relatedIds_.begin(), relatedIds_.end());
    relatedIds_.erase(std::unique(relatedIds_.begin(), relatedIds_.end()), relatedIds_.end());
}

void RelatedStreetFinder::AreaSet(uint32_t id, std::vector<int32_t>& out)
{
    out.clear();
    const int32_t attribute = map_->GetObjectAttribute(id);
    std::vector<int32_t> level;
    // The areas of both levels go into one list, so a shared area of either level is enough for
    // Shares.
    for (int32_t value : {2, 20}) {
        map_->GetAreasOfLevel(level, attribute, value);
        for (int32_t area : level) {
            if (area == -1)
                break;
            out.push_back(area);
        }
    }
}

void RelatedStreetFinder::CollectGroup(const StreetObjectRecord& start, const std::wstring& text, int32_t mode,
                                       std::set<uint32_t>& group)
{
    const bool inArea = areaObject_ != -1;
    const bool compareAreas = mode == 1 || mode == 3;
    const bool compareLabels = mode == 2 || mode == 3;
    std::wstring startLabel;
    const bool startHasLabel = map_->GetObjectLabel(start.id, startLabel);
    std::vector<int32_t> startAreas;
    // With an area object the related list replaces the comparison of area sets, so startAreas
    // stays empty and unused.
    if (inArea && mode != 0)
        LoadRelated();
    else if (compareAreas)
        AreaSet(start.id, startAreas);

    // Each object is pushed once, so each object's box is queried once however many of its
    // neighbours reach it.
    std::set<uint32_t> pushed{start.id};
    std::vector<StreetObjectRecord> stack{start};
    std::vector<StreetObjectRecord> near;
    std::vector<int32_t> areas;
    std::wstring label;
    while (!stack.empty()) {
        // A copy, because pop_back destroys the element and the later push_back may move the
        // stack's storage.
        const StreetObjectRecord item = stack.back();
        stack.pop_back();
        group.insert(item.id);
        if (seen_)
            seen_->insert(item.id);
        near.clear();
        map_->QueryRect(Widened(item.rect, kTouchMargin), near);
        for (const StreetObjectRecord& other : near) {
            // The cheap tests come first, before the name is fetched. An object rejected further
            // down is not marked as pushed and may be tested again from another neighbour, with
            // the same outcome.
            if (other.group != start.group || other.typeCode > kLastStreetType || pushed.count(other.id))
                continue;
            if (PartIndexOfText(other.id, text) < 0)
                continue;
            bool take = true;
            if (mode != 0 && inArea) {
                const auto attribute = static_cast<uint32_t>(map_->GetObjectAttribute(other.id));
                take = std::binary_search(relatedIds_.begin(), relatedIds_.end(), attribute);
                // Here a missing label never matches: if the start object has none, the group
                // stays at that object alone.
                if (take && mode == 3)
                    take = startHasLabel && map_->GetObjectLabel(other.id, label) && label == startLabel;
            } else if (mode != 0) {
                if (compareAreas) {
                    AreaSet(other.id, areas);
                    // Areas tell streets apart only when both objects have some: on a map
                    // without areas of these levels every set is empty, and rejecting there
                    // would break each street into single segments.
                    take = (areas.empty() && startAreas.empty()) || Shares(areas, startAreas);
                }
                if (take && compareLabels) {
                    // The string is reused between candidates, so it is cleared when there is no
                    // label, lest an earlier candidate's text be compared. Without an area object,
                    // two objects lacking labels therefore match.
                    if (!map_->GetObjectLabel(other.id, label))
                        label.clear();
                    take = label == (startHasLabel ? startLabel : std::wstring());
                }
            }
            if (!take)
                continue;
            pushed.insert(other.id);
            stack.push_back(other);
        }
    }
}
