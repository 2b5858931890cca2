#pragma once
// The element types of a map data set (road classes, kinds of areas, POI categories):
// "ETypeI.fsr", the types with their parent and name, and "ETypeP.fsr", the child types of
// each type. Builds the type tree that the style and search code walk. No lock of its own:
// the data set's reader-writer lock guards Open and Close against readers.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/ref_cnt_ptr.h"
#include "mapdata/map_file_cache.h"
#include "mapdata/table_file.h"

struct ElementTypeNode {
    int32_t id = 0;
    int32_t parent = 0; // -1 for a type the tree does not reach
    std::wstring name;
    int32_t depth = 0;             // 0 for top-level types, -1 for types the tree does not reach
    std::vector<int32_t> children; // ascending, without duplicates
};

using ElementTypeNodePtr = six::RefCntPtr<ElementTypeNode>;
using ElementTypeNodeList = std::vector<ElementTypeNodePtr>;

class ElementTypes {
public:
    static constexpr int32_t kLastTypeId = 1999; // identifiers above are no element types
    static constexpr int32_t kMaxDepth = 5;      // levels of the tree

    explicit ElementTypes(const MapFileCachePtr& cache);
    ElementTypes(const ElementTypes&) = delete;
    ElementTypes& operator=(const ElementTypes&) = delete;

    // Through the archive file system or the plain one. Errors (component 11, severity 2):
    // 11 when ETypeI.fsr cannot be opened or has other fields than 2, 2, 11; 10 when
    // ETypeP.fsr cannot be read or ends inside an entry.
    bool Open(const std::wstring& folder, bool archive);
    void Close();
    bool IsOpen() const { return table_.IsOpen(); }

    // Empty when the table is closed or has no such type.
    std::wstring GetName(int32_t typeId) const;
    // Depth-first pre-order from the top-level types in key order, then, with parent -1 and
    // depth -1, the types of the filter (or, for an empty filter, every type up to 1999) that
    // the tree does not reach. A type passes the filter when the filter is empty, names it or
    // names one of its descendants.
    void BuildTypeTree(const std::set<int32_t>& filter, ElementTypeNodeList& out) const;

    // Loads the children list ("ETypeP.fsr" bytes): key, count, count children, 32-bit
    // little-endian each. False when the bytes end inside an entry; a key given twice keeps
    // its first list.
    static bool ParseChildren(const uint8_t* data, size_t size, std::map<int32_t, std::vector<int32_t>>& out);

private:
    struct TypeRecord {
        int32_t parent = 0;
        std::wstring name;
    };
    bool FindRecord(int32_t typeId, TypeRecord& record) const;
    static TypeRecord Decode(const uint8_t* record);
    std::vector<int32_t> SortedChildren(int32_t typeId) const;
    bool PassesFilter(int32_t typeId, const std::set<int32_t>& filter) const;
    void Expand(int32_t typeId, const TypeRecord& record, int32_t parent, int32_t depth,
                const std::set<int32_t>& filter, ElementTypeNodeList& out) const;

    TableFile table_;
    std::map<int32_t, std::vector<int32_t>> children_;
};
