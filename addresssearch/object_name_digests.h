#pragma once
// The digests of the names a street element compares, kept per object of one map, so a
// street's search around its object skips the neighbours whose names cannot equal its text
// without reading and decoding their names again. A search context holds one and forgets it
// when the map or the engine is opened, closed or reset.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class IStreetMapAccess;

class ObjectNameDigests {
public:
    // The names an element compares: the first ones, as a name index has four bits and 15
    // marks the unnamed key.
    static constexpr size_t kComparedNames = 15;
    // Past this many objects the digests start afresh, so a long drive does not grow them.
    static constexpr size_t kMaxObjects = 1u << 17;

    static uint64_t DigestOf(const std::wstring& text);

    // False when none of the object's compared names can equal the text of the digest (or
    // the object has no names); true when one may.
    bool MayMatch(IStreetMapAccess& map, uint32_t id, uint64_t textDigest);
    // The same for a group of objects (numbered by the caller, e.g. a leaf of the object
    // index): false when none of them may have the name. listIds gives the group's objects
    // the first time the group is asked for.
    bool GroupMayMatch(IStreetMapAccess& map, uint32_t group, uint64_t textDigest,
                       const std::function<void(std::vector<uint32_t>&)>& listIds);
    void Forget();
    size_t GetObjectCount() const { return entries_.size(); }

private:
    struct Entry {
        uint32_t first = 0; // into digests_
        uint32_t count = 0;
    };
    const Entry& EntryOf(IStreetMapAccess& map, uint32_t id);

    std::unordered_map<uint32_t, Entry> entries_;
    std::vector<uint64_t> digests_;
    std::unordered_map<uint32_t, std::vector<uint64_t>> groups_; // sorted digests of each group's objects
};
