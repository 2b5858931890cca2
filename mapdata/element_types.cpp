/*
 * Loads type records and child lists from two files and flattens them into a list of tree nodes.
 * Open fills table_ and children_; BuildTypeTree scans the records for types without a parent, and
 * Expand follows children_ downwards, fetching each child's record by key and letting PassesFilter
 * prune branches. Types that this descent misses are appended at the end. The const readers take
 * no lock, so Open and Close must not run beside them.
 */
#include "mapdata/element_types.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "base/byte_order.h"
#include "base/component_error.h"
#include "base/csfs_file.h"
#include "base/win32_file.h"
#include "mapdata/map_data_error.h"
#include "platform/text.h"

namespace {

using byteorder::ReadLEInt16;
using byteorder::ReadLEInt32;

// A record holds the 16-bit id at 0, the 16-bit parent at 2 and the name at 4, 68 bytes in all.
constexpr uint32_t kNameOffset = 4;
constexpr uint32_t kNameWidth = 64;
constexpr uint32_t kRecordWidth = kNameOffset + kNameWidth;
constexpr uint32_t kShareReadIndex = 1;

bool ReadWholeFile(const std::wstring& path, bool archive, std::vector<uint8_t>& out)
{
    std::unique_ptr<IFile> file;
    if (archive)
        file.reset(new (std::nothrow) CSfsFile());
    else
        file.reset(new (std::nothrow) Win32File());
    if (!file || !file->Open(path, kFileAccessRead, kShareReadIndex, kFileOpenExisting, 0))
        return false;
    const uint32_t size = file->GetSize();
    if (size == kInvalidFilePosition) {
        file->Close();
        return false;
    }
    out.resize(size);
    const uint32_t got = size ? file->Read(out.data(), size) : 0;
    file->Close();
    // A short read is a failure; an empty file passes with an empty buffer.
    return got == size;
}

} // namespace

ElementTypes::ElementTypes(const MapFileCachePtr& cache) : table_(cache) {}

bool ElementTypes::Open(const std::wstring& folder, bool archive)
{
    Close();
    const std::wstring tablePath = folder + L"\\ETypeI.fsr";
    const bool opened = archive ? table_.Open(tablePath) : table_.OpenDirect(tablePath);
    if (!opened || !table_.CheckFields({kFieldInt16, kFieldInt16, kFieldText64})) {
        table_.Close();
        RaiseMapDataError(kMapErrorTypeTable, kSeverityError, L"", __LINE__);
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(folder + L"\\ETypeP.fsr", archive, bytes) ||
        !ParseChildren(bytes.data(), bytes.size(), children_)) {
        children_.clear();
        RaiseMapDataError(kMapErrorTypeChildren, kSeverityError, L"", __LINE__);
        return false;
    }
    return true;
}

void ElementTypes::Close()
{
    children_.clear();
    table_.Close();
}

bool ElementTypes::ParseChildren(const uint8_t* data, size_t size, std::map<int32_t, std::vector<int32_t>>& out)
{
    size_t at = 0;
    while (size - at >= 4) {
        const int32_t key = ReadLEInt32(data + at);
        at += 4;
        if (size - at < 4)
            return false;
        const uint32_t count = static_cast<uint32_t>(ReadLEInt32(data + at));
        at += 4;
        // Comparing by division keeps a huge count from overflowing a product and stops it before
        // the vector is allocated: with 12 bytes left, a count of 3 passes and 4 fails.
        if ((size - at) / 4 < count)
            return false;
        std::vector<int32_t> children(count);
        for (uint32_t i = 0; i < count; ++i, at += 4)
            children[i] = ReadLEInt32(data + at);
        out.emplace(key, std::move(children));
    }
    return true;
}

ElementTypes::TypeRecord ElementTypes::Decode(const uint8_t* record)
{
    TypeRecord out;
    out.parent = ReadLEInt16(record + 2);
    const char* name = reinterpret_cast<const char*>(record + kNameOffset);
    // A name that fills all 64 bytes has no closing zero, so the length is capped at the field's
    // width.
    out.name = plat::CodePageToWide(std::string_view(name, strnlen(name, kNameWidth)));
    return out;
}

bool ElementTypes::FindRecord(int32_t typeId, TypeRecord& record) const
{
    // The key is only 16 bits wide: without the range test 65537 would be cut to 1 and look up
    // another type. The record size test lets Decode read 68 bytes without checking.
    if (!table_.IsOpen() || typeId < INT16_MIN || typeId > INT16_MAX || table_.GetRecordSize() < kRecordWidth)
        return false;
    const uint8_t key[2] = {static_cast<uint8_t>(typeId), static_cast<uint8_t>(typeId >> 8)};
    FilteredTableIterator it = table_.Find(key, sizeof key, false);
    if (!it.IsValid())
        return false;
    record = Decode(it.GetRecord());
    return true;
}

std::wstring ElementTypes::GetName(int32_t typeId) const
{
    TypeRecord record;
    return FindRecord(typeId, record) ? record.name : std::wstring();
}

std::vector<int32_t> ElementTypes::SortedChildren(int32_t typeId) const
{
    const auto found = children_.find(typeId);
    if (found == children_.end())
        return {};
    std::vector<int32_t> list = found->second;
    // unique drops only equal neighbours, so the sort must come first: 5, 3, 5 becomes 3, 5.
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    return list;
}

bool ElementTypes::PassesFilter(int32_t typeId, const std::set<int32_t>& filter) const
{
    if (filter.empty() || filter.count(typeId))
        return true;
    // Children lists may lead back to an ancestor: each type is visited once, which cuts
    // such cycles.
    std::set<int32_t> seen{typeId};
    std::vector<int32_t> pending{typeId};
    // Looks only at children_, to any depth and without needing a record, so a type passes even
    // for a named descendant below the tree's deepest level.
    while (!pending.empty()) {
        const int32_t current = pending.back();
        pending.pop_back();
        const auto found = children_.find(current);
        if (found == children_.end())
            continue;
        for (int32_t child : found->second) {
            if (filter.count(child))
                return true;
            if (seen.insert(child).second)
                pending.push_back(child);
        }
    }
    return false;
}

void ElementTypes::Expand(int32_t typeId, const TypeRecord& record, int32_t parent, int32_t depth,
                          const std::set<int32_t>& filter, ElementTypeNodeList& out) const
{
    if (!PassesFilter(typeId, filter))
        return;
    ElementTypeNodePtr node(new (std::nothrow) ElementTypeNode);
    if (!node)
        return;
    node->id = typeId;
    node->parent = parent;
    node->name = record.name;
    node->depth = depth;
    node->children = SortedChildren(typeId);
    out.push_back(node);
    // Depths 0 to 4 are emitted. This limit also ends the recursion when child lists form a cycle,
    // as nothing here remembers visited types.
    if (depth + 1 >= kMaxDepth)
        return;
    for (int32_t child : node->children) {
        TypeRecord childRecord;
        // A listed child without a record is left out, and a child's parent field comes from its
        // own record, not from the list that led here.
        if (FindRecord(child, childRecord))
            Expand(child, childRecord, childRecord.parent, depth + 1, filter, out);
    }
}

void ElementTypes::BuildTypeTree(const std::set<int32_t>& filter, ElementTypeNodeList& out) const
{
    if (!table_.IsOpen() || table_.GetRecordSize() < kRecordWidth)
        return;
    std::set<int32_t> allTypes;
    for (TableIterator it = table_.IteratorAt(0); it.IsValid(); it.Next()) {
        const int32_t id = ReadLEInt16(it.GetRecord());
        // Records come in key order, so the first id above 1999 ends the scan.
        if (id > kLastTypeId)
            break;
        allTypes.insert(id);
        const TypeRecord record = Decode(it.GetRecord());
        if (record.parent == 0)
            Expand(id, record, 0, 0, filter, out);
    }
    std::set<int32_t> reached;
    for (const ElementTypeNodePtr& node : out)
        reached.insert(node->id);
    // Catches types whose ancestry is missing or circular and those below depth 4. A filter id
    // without a record still gets a node, with an empty name.
    for (int32_t id : filter.empty() ? allTypes : filter) {
        if (reached.count(id))
            continue;
        ElementTypeNodePtr node(new (std::nothrow) ElementTypeNode);
        if (!node)
            return;
        node->id = id;
        node->parent = -1;
        node->name = GetName(id);
        node->depth = -1;
        out.push_back(node);
    }
}
