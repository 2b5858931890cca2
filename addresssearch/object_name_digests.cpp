/*
 * Tells whether an object, or a group of objects, may carry a name by comparing digests instead of
 * texts. The digests of the objects lie in one shared vector, where an entry keeps their start and
 * count; a group gets its own sorted copy. Both are filled on first request and last until Forget
 * or the object limit.
 */
#include "addresssearch/object_name_digests.h"

#include <algorithm>

#include "addresssearch/street_engine_state.h"
#include "mapdata/key_comparator.h"

uint64_t ObjectNameDigests::DigestOf(const std::wstring& text)
{
    return TextNoCaseDigest(text.c_str());
}

const ObjectNameDigests::Entry& ObjectNameDigests::EntryOf(IStreetMapAccess& map, uint32_t id)
{
    auto known = entries_.find(id);
    if (known != entries_.end())
        return known->second;
    // This comes before the entry is made, since entry.first must count from the emptied digests_.
    if (entries_.size() >= kMaxObjects)
        Forget();
    Entry entry;
    entry.first = static_cast<uint32_t>(digests_.size());
    std::vector<ObjectName> names;
    // A failed read is kept as an object without names and is not tried again until Forget.
    if (map.GetObjectNames(id, names)) {
        entry.count = static_cast<uint32_t>(std::min(names.size(), kComparedNames));
        for (uint32_t i = 0; i < entry.count; ++i)
            digests_.push_back(DigestOf(names[i].text));
    }
    return entries_.emplace(id, entry).first->second;
}

bool ObjectNameDigests::MayMatch(IStreetMapAccess& map, uint32_t id, uint64_t textDigest)
{
    const Entry& entry = EntryOf(map, id);
    const auto begin = digests_.begin() + entry.first;
    return std::find(begin, begin + entry.count, textDigest) != begin + entry.count;
}

bool ObjectNameDigests::GroupMayMatch(IStreetMapAccess& map, uint32_t group, uint64_t textDigest,
                                      const std::function<void(std::vector<uint32_t>&)>& listIds)
{
    auto known = groups_.find(group);
    if (known == groups_.end()) {
        std::vector<uint32_t> ids;
        listIds(ids);
        std::vector<uint64_t> all;
        for (uint32_t id : ids) {
            const Entry entry = EntryOf(map, id); // a copy: a full cache starts afresh inside
            all.insert(all.end(), digests_.begin() + entry.first, digests_.begin() + entry.first + entry.count);
        }
        std::sort(all.begin(), all.end());
        all.erase(std::unique(all.begin(), all.end()), all.end());
        // Stored only after the loop: EntryOf may have emptied groups_ meanwhile, while the local
        // list kept its digests.
        known = groups_.emplace(group, std::move(all)).first;
    }
    return std::binary_search(known->second.begin(), known->second.end(), textDigest);
}

void ObjectNameDigests::Forget()
{
    entries_.clear();
    digests_.clear();
    groups_.clear();
}
