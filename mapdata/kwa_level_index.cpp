#include "mapdata/kwa_level_index.h"

#include <new>

#include "base/component_error.h"
#include "mapdata/kwa_page.h"
#include "mapdata/routing_types.h"

namespace {

constexpr uint16_t kInnerNode = 0xFFFF;
// Node numbers and leaf values are 23 bits wide in a child word.
constexpr uint32_t kMaxWordValue = 0x7FFFFF;

} // namespace

void KwaLevelIndex::Clear()
{
    root_ = Node();
    empty_ = true;
    nodes_.clear();
    used_ = 0;
}

bool KwaLevelIndex::Load(KwaFile& file)
{
    Clear();
    if (!file.Seek(0, kKwaSeekEnd))
        return false;
    const uint32_t size = file.Tell();
    if (size == kKwaNoFilePosition)
        return false;
    if (size <= 3)
        return true;

    std::vector<uint8_t> buffer;
    const uint8_t* bytes = file.GetData();
    try {
        nodes_.resize(size / 4 + 1);
        if (!bytes) {
            buffer.resize(size);
            if (!file.Seek(0, kKwaSeekBegin) || !file.Read(buffer.data(), size)) {
                Clear();
                return false;
            }
            bytes = buffer.data();
        }
    } catch (const std::bad_alloc&) {
        Clear();
        return false;
    }
    bool decoded = false;
    try {
        decoded = Decode(bytes, size / 2);
    } catch (const std::bad_alloc&) {
        Clear();
        return false;
    }
    if (!decoded) {
        Clear();
        RaiseComponentError(kComponentRouteCalculator, kKwaErrorDamagedData, kSeverityError, L"");
        return false;
    }
    return true;
}

bool KwaLevelIndex::Decode(const uint8_t* bytes, uint32_t count)
{
    if (count == 0 || KwaRead16(bytes) != kInnerNode)
        return true; // not a tree: the level has no usable index
    // The tree's depth comes from the file, so its children are filled from a stack of our
    // own rather than by recursion: a damaged index must not exhaust the thread's stack.
    struct Pending {
        Node* node;
        uint32_t slot;
    };
    std::vector<Pending> stack;
    stack.push_back({&root_, 0});
    uint32_t next = 1;
    while (!stack.empty()) {
        if (stack.back().slot == 2) {
            stack.pop_back();
            continue;
        }
        if (next >= count)
            return false; // the tree goes on past the file's end
        Node* node = stack.back().node;
        uint32_t& word = node->child[stack.back().slot++];
        const uint16_t value = KwaRead16(bytes + 2 * next++);
        if (value != kInnerNode) {
            word = (uint32_t(value) << 1) | 1;
            continue;
        }
        if (used_ >= nodes_.size() || used_ > kMaxWordValue)
            return false;
        word = used_ << 1;
        stack.push_back({&nodes_[used_++], 0});
    }
    empty_ = false;
    return true;
}
