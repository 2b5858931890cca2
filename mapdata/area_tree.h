#pragma once
// One of a map's two area trees ("EAreaI.tre", the first tree, and "NAreaI.tre", the second
// tree): variable-length records packed into fixed-size pages, read through the map file
// cache. A record is addressed by its byte offset in the file (page × page size + offset in
// the page); the record at offset 0 is the root, and a parent offset of 0 means none.
// All integers little-endian.
//
// Area types below 20 are areas proper and grow towards the country along a chain of
// parents (10 country, 8 federal state); above 20 are grouping records. Records of the
// second tree link to a first-tree record; types 1 and 2 there stand for that record.
//
// Offsets come from the file itself, so every read is checked: a record must lie inside the
// file and inside its page, hold its name's terminating zero, and the walks below stop with a
// component error (11, code 15 for the first tree, 16 for the second, severity 2) on a chain
// of parents or children that runs in a circle.
#include <cstdint>
#include <string>
#include <vector>

#include "base/geo.h"
#include "mapdata/map_file.h"
#include "mapdata/map_file_cache.h"

struct AreaRecord {
    uint32_t offset = 0;
    uint16_t length = 0;
    int32_t type = -1;
    uint32_t parent = 0;
    uint32_t link = 0;     // second tree: the linked first-tree record, 0 none
    uint32_t objectId = 0; // the area's map object (first tree types 1 and 2, second tree type 20)
    GeoRect rect;
    std::string name; // 8-bit text
    std::vector<uint32_t> children;
};

class AreaTree {
public:
    enum class Kind { First, Second };

    static constexpr uint32_t kDefaultPageSize = 8192;
    static constexpr uint32_t kNoPosition = 0xFFFFFFFFu;
    // Component 11 codes: the first tree or the second tree cannot be opened or is damaged.
    static constexpr int32_t kErrorFirstTree = 15;
    static constexpr int32_t kErrorSecondTree = 16;

    explicit AreaTree(Kind kind) : kind_(kind) {}
    ~AreaTree() { Close(); }
    AreaTree(const AreaTree&) = delete;
    AreaTree& operator=(const AreaTree&) = delete;

    // archive: through the archive file system, else memory-mapped. False when the file
    // cannot be opened, the page size is 0, or the file is damaged where a tree starts: not
    // whole pages, or a root record (offset 0) that does not read whole, has a parent, runs
    // into the record behind it or names a child that is no record. Nothing is raised here.
    bool Open(const MapFileCachePtr& cache, const std::wstring& path, uint32_t pageSize, bool archive);
    void Close();
    bool IsOpen() const { return file_ && file_->IsOpen(); }
    Kind GetKind() const { return kind_; }
    uint32_t GetPageSize() const { return pageSize_; }

    // The second tree continues its walks in the first tree.
    void SetFirstTree(const AreaTree* first) { first_ = first; }
    const AreaTree* GetFirstTree() const { return first_; }

    // False when no record starts there (its length word is 0) or the tree is closed. A
    // position outside the file or a record that does not fit its page raises the tree's
    // error and is no record either.
    bool ReadRecord(uint32_t offset, AreaRecord& out) const;
    // Every record in file order (a page's records end at a length word of 0 or at the page's
    // end; the walk goes on at the next page) until the visitor returns false.
    template <class Visit> void ScanRecords(Visit visit) const;

    // The tree's damage error.
    void RaiseDamaged() const;

private:
    enum class Read { Record, None, Damaged };
    // ReadRecord without the error: None where no record starts.
    Read Decode(uint32_t offset, AreaRecord& out) const;
    bool HasSoundRoot() const;
    bool InFile(uint32_t offset) const;
    uint32_t NextPageStart(uint32_t offset) const { return (offset / pageSize_ + 1) * pageSize_; }

    const Kind kind_;
    MapFileCachePtr cache_;
    MapFilePtr file_;
    uint32_t pageSize_ = 0;
    const AreaTree* first_ = nullptr;
};

template <class Visit> void AreaTree::ScanRecords(Visit visit) const
{
    if (!IsOpen())
        return;
    uint32_t offset = 0;
    AreaRecord record;
    while (InFile(offset)) {
        if (!ReadRecord(offset, record)) {
            const uint32_t next = NextPageStart(offset);
            if (next <= offset)
                return;
            offset = next;
            continue;
        }
        if (!visit(record))
            return;
        offset += record.length;
    }
}

// Area type of a first-tree record; -1 when the tree is closed or there is no record.
int32_t GetFirstTreeAreaType(const AreaTree& first, uint32_t offset);
// The same for a second-tree record.
int32_t TableCursorLookup(const AreaTree& second, uint32_t offset);

// Key (offset × 2) of the first record at or above the offset whose type is `type`; -1 when
// the tree is closed, a record below type 20 with a greater type comes first, or the walk
// ends at a missing record; -2 when it runs out at the root (parent 0).
int32_t FindFirstTreeAncestor(const AreaTree& first, uint32_t offset, int32_t type);
// Walks the second tree's parents: a record of the type gives its own key (offset × 2 + 1),
// types 1 and 2 the key of their first-tree link; records of types 3, 8 and 10 end the walk.
// Then, unless the type is 20 or stay is set, continues from the record's first-tree link
// (climbing the second tree while the link is 0) as FindFirstTreeAncestor. -1 when nothing.
int32_t FindSecondTreeAncestor(const AreaTree& second, uint32_t offset, int32_t type, bool stay);

// Replaces the list with the offsets of all descendants of the record (not the record
// itself), sorted and without repeats; true when it is not empty. False and an empty list
// when the tree is closed, the offset is kNoPosition or the children run in a circle.
bool CollectFirstTreeDescendants(const AreaTree& first, uint32_t offset, std::vector<uint32_t>& list);
bool CollectSecondTreeDescendants(const AreaTree& second, uint32_t offset, std::vector<uint32_t>& list);
