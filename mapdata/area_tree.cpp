#include "mapdata/area_tree.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "base/byte_order.h"
#include "base/component_error.h"
#include "base/ifile.h"
#include "mapdata/page_cursor.h"

namespace {

using byteorder::ReadLE32;
using byteorder::ReadLEFloat;

constexpr uint32_t kShareRead = 1;
constexpr uint32_t kFirstHeader = 30;
constexpr uint32_t kSecondHeader = 34;

// No coordinate in degrees lies beyond 180 either way; a NaN or anything larger is damage.
bool IsPossibleRect(const GeoRect& rect)
{
    for (float v : {rect.x1, rect.y1, rect.x2, rect.y2}) {
        if (!(v >= -180.0f && v <= 180.0f))
            return false;
    }
    return true;
}

// Keys are twice the offset (plus one in the second tree), kept in 32 bits as the map's
// object records keep them.
int32_t FirstKey(uint32_t offset)
{
    return static_cast<int32_t>(offset * 2u);
}

int32_t SecondKey(uint32_t offset)
{
    return static_cast<int32_t>(offset * 2u + 1u);
}

bool EndsNameWalk(int32_t type)
{
    return type == 3 || type == 8 || type == 10;
}

// The parent walk of the first tree from a record on; the offset where it stops (0: ran out
// at the root), or kNoPosition for no area.
uint32_t WalkFirstTree(const AreaTree& first, uint32_t offset, int32_t type)
{
    std::unordered_set<uint32_t> visited;
    AreaRecord record;
    uint32_t p = offset;
    for (;;) {
        if (!visited.insert(p).second) {
            first.RaiseDamaged();
            return AreaTree::kNoPosition;
        }
        if (!first.ReadRecord(p, record))
            return AreaTree::kNoPosition;
        if (record.type < 20 && record.type > type)
            return AreaTree::kNoPosition;
        if (record.type == type)
            return p;
        // Parent 0 names no record: the walk ran out at the root.
        if (record.parent == 0)
            return 0;
        p = record.parent;
    }
}

int32_t FirstTreeResult(uint32_t stop)
{
    if (stop == AreaTree::kNoPosition)
        return -1;
    return stop == 0 ? -2 : FirstKey(stop);
}

// Depth-first, so that a child that leads back to a record on the current path is told apart
// from a record reached twice over two paths (which only repeats it in the list).
bool CollectDescendants(const AreaTree& tree, uint32_t offset, std::vector<uint32_t>& list)
{
    list.clear();
    if (!tree.IsOpen() || offset == AreaTree::kNoPosition)
        return false;
    enum : uint8_t { kOnPath = 1, kDone = 2 };
    std::unordered_map<uint32_t, uint8_t> state;
    struct Frame {
        std::vector<uint32_t> children;
        size_t next = 0;
        uint32_t offset;
    };
    std::vector<Frame> stack;
    AreaRecord record;
    auto enter = [&](uint32_t p) {
        state[p] = kOnPath;
        Frame frame;
        frame.offset = p;
        if (tree.ReadRecord(p, record))
            frame.children = std::move(record.children);
        stack.push_back(std::move(frame));
    };
    enter(offset);
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next == top.children.size()) {
            state[top.offset] = kDone;
            stack.pop_back();
            continue;
        }
        const uint32_t child = top.children[top.next++];
        const auto seen = state.find(child);
        if (seen != state.end()) {
            if (seen->second == kOnPath) {
                tree.RaiseDamaged();
                list.clear();
                return false;
            }
            continue;
        }
        list.push_back(child);
        enter(child);
    }
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    return !list.empty();
}

} // namespace

bool AreaTree::Open(const MapFileCachePtr& cache, const std::wstring& path, uint32_t pageSize, bool archive)
{
    Close();
    if (!cache || pageSize == 0)
        return false;
    MapFilePtr file = archive ? cache->OpenArchived(path, kFileOpenExisting, kFileAccessRead, kShareRead, pageSize)
                              : cache->OpenMapped(path, kFileOpenExisting, kFileAccessRead, kShareRead, pageSize);
    if (!file || !file->IsOpen())
        return false;
    // The cache hands out a file already open under that name as it is.
    if (file->GetPageSize() != pageSize)
        return false;
    cache_ = cache;
    file_ = file;
    pageSize_ = pageSize;
    // The file has no header of its own: whole pages and a root record that reads whole are
    // what tells a tree from a file cut short or overwritten at its start.
    const uint32_t size = file->GetFileSize();
    if (size == 0 || size % pageSize != 0 || !HasSoundRoot()) {
        Close();
        return false;
    }
    return true;
}

void AreaTree::Close()
{
    if (file_ && cache_)
        cache_->CloseFile(file_);
    file_.Reset();
    cache_.Reset();
    pageSize_ = 0;
}

bool AreaTree::InFile(uint32_t offset) const
{
    return pageSize_ != 0 && offset / pageSize_ < file_->GetPageCount();
}

void AreaTree::RaiseDamaged() const
{
    RaiseComponentError(kComponentMapDatabase, kind_ == Kind::First ? kErrorFirstTree : kErrorSecondTree,
                        kSeverityError, L"", L"", __LINE__);
}

bool AreaTree::ReadRecord(uint32_t offset, AreaRecord& out) const
{
    if (!IsOpen() || offset == kNoPosition)
        return false;
    const Read read = Decode(offset, out);
    if (read == Read::Damaged)
        RaiseDamaged();
    return read == Read::Record;
}

AreaTree::Read AreaTree::Decode(uint32_t offset, AreaRecord& out) const
{
    if (!InFile(offset))
        return Read::Damaged;
    PageCursor cursor = PageCursor::At(file_, offset);
    const uint8_t* page = cursor.GetPagePointer();
    if (!page)
        return Read::None;
    const uint32_t inPage = offset % pageSize_;
    const uint32_t room = pageSize_ - inPage;
    const uint8_t* p = page + inPage;
    const uint32_t length = room >= 2 ? static_cast<uint32_t>(p[0] | p[1] << 8) : p[0];
    if (length == 0)
        return Read::None;
    const uint32_t header = kind_ == Kind::First ? kFirstHeader : kSecondHeader;
    if (length < header + 1 || length > room)
        return Read::Damaged;
    const void* nul = std::memchr(p + header, 0, length - header);
    if (!nul)
        return Read::Damaged;
    out.offset = offset;
    out.length = static_cast<uint16_t>(length);
    out.type = static_cast<int32_t>(ReadLE32(p + 2));
    out.parent = ReadLE32(p + 6);
    const uint8_t* rect;
    if (kind_ == Kind::First) {
        out.link = 0;
        out.objectId = ReadLE32(p + 10);
        rect = p + 14;
    } else {
        out.link = ReadLE32(p + 10);
        out.objectId = ReadLE32(p + 14);
        rect = p + 18;
    }
    out.rect.x1 = ReadLEFloat(rect);
    out.rect.y1 = ReadLEFloat(rect + 4);
    out.rect.x2 = ReadLEFloat(rect + 8);
    out.rect.y2 = ReadLEFloat(rect + 12);
    if (!IsPossibleRect(out.rect))
        return Read::Damaged;
    const uint8_t* nameEnd = static_cast<const uint8_t*>(nul);
    out.name.assign(reinterpret_cast<const char*>(p + header), reinterpret_cast<const char*>(nameEnd));
    // Bytes short of a whole offset after the last child are not read.
    const uint32_t childStart = static_cast<uint32_t>(nameEnd - p) + 1;
    const uint32_t childCount = (length - childStart) / 4;
    out.children.resize(childCount);
    for (uint32_t i = 0; i < childCount; ++i)
        out.children[i] = ReadLE32(p + childStart + 4 * i);
    return Read::Record;
}

bool AreaTree::HasSoundRoot() const
{
    AreaRecord root;
    if (Decode(0, root) != Read::Record || root.parent != 0)
        return false;
    // The root ends where the next record of its page begins, or where the page's records end.
    AreaRecord other;
    if (root.length < pageSize_ && Decode(root.length, other) == Read::Damaged)
        return false;
    for (uint32_t child : root.children) {
        if (Decode(child, other) != Read::Record)
            return false;
    }
    return true;
}

int32_t GetFirstTreeAreaType(const AreaTree& first, uint32_t offset)
{
    AreaRecord record;
    return first.ReadRecord(offset, record) ? record.type : -1;
}

int32_t TableCursorLookup(const AreaTree& second, uint32_t offset)
{
    AreaRecord record;
    return second.ReadRecord(offset, record) ? record.type : -1;
}

int32_t FindFirstTreeAncestor(const AreaTree& first, uint32_t offset, int32_t type)
{
    if (!first.IsOpen())
        return -1;
    return FirstTreeResult(WalkFirstTree(first, offset, type));
}

int32_t FindSecondTreeAncestor(const AreaTree& second, uint32_t offset, int32_t type, bool stay)
{
    if (!second.IsOpen())
        return -1;
    AreaRecord record;
    if (!EndsNameWalk(type) && offset != 0) {
        std::unordered_set<uint32_t> visited;
        uint32_t p = offset;
        while (second.ReadRecord(p, record)) {
            if (!visited.insert(p).second) {
                second.RaiseDamaged();
                return -1;
            }
            if (EndsNameWalk(record.type))
                break;
            if (record.type == type) {
                if (type != 1 && type != 2)
                    return SecondKey(p);
                // The record stands for the first-tree area it links to.
                return record.link != 0 ? FirstKey(record.link) : -1;
            }
            if (record.parent == 0)
                break;
            p = record.parent;
        }
    }
    if (type == 20 || stay)
        return -1;

    // The first-tree area of the record or, failing a link, of its nearest parent with one.
    std::unordered_set<uint32_t> visited;
    uint32_t p = offset;
    uint32_t area = 0;
    while (area == 0) {
        if (!visited.insert(p).second) {
            second.RaiseDamaged();
            return -1;
        }
        if (!second.ReadRecord(p, record))
            return -1;
        area = record.link;
        if (area == 0) {
            if (record.parent == 0)
                return -1;
            p = record.parent;
        }
    }
    const AreaTree* first = second.GetFirstTree();
    if (!first || !first->IsOpen())
        return -1;
    return FirstTreeResult(WalkFirstTree(*first, area, type));
}

bool CollectFirstTreeDescendants(const AreaTree& first, uint32_t offset, std::vector<uint32_t>& list)
{
    return CollectDescendants(first, offset, list);
}

bool CollectSecondTreeDescendants(const AreaTree& second, uint32_t offset, std::vector<uint32_t>& list)
{
    return CollectDescendants(second, offset, list);
}
