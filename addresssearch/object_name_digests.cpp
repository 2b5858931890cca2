#include "addresssearch/object_name_digests.h"

#include <algorithm>

#include "addresssearch/street_engine_state.h"
#include "mapdata/key_comparator.h"

uint64_t ObjectNameDigests::DigestOf(const std::wstring& text) { return TextNoCaseDigest(text.c_str()); }

bool ObjectNameDigests::MayMatch(IStreetMapAccess& map, uint32_t id, uint64_t textDigest)
{
    auto known = entries_.find(id);
    if (known == entries_.end()) {
        if (entries_.size() >= kMaxObjects)
            Forget();
        Entry entry;
        entry.first = static_cast<uint32_t>(digests_.size());
        std::vector<ObjectName> names;
        if (map.GetObjectNames(id, names)) {
            entry.count = static_cast<uint32_t>(std::min(names.size(), kComparedNames));
            for (uint32_t i = 0; i < entry.count; ++i)
                digests_.push_back(DigestOf(names[i].text));
        }
        known = entries_.emplace(id, entry).first;
    }
    const auto begin = digests_.begin() + known->second.first;
    return std::find(begin, begin + known->second.count, textDigest) != begin + known->second.count;
}

void ObjectNameDigests::Forget()
{
    entries_.clear();
    digests_.clear();
}
