/*
 * Finds the records of one area tree that are linked to a record of the other, reading parts of
 * the link files on demand and keeping them in memory. A lookup takes the guard, makes sure the
 * key lies in a loaded window of its direction, and then reads from the sorted cached links. On a
 * miss the block index, where there is one, tells which stretch of the file to read. The two
 * directions have separate caches, and both are dropped when the files are closed or opened anew.
 */
#include "mapdata/area_link_table.h"

#include <algorithm>
#include <mutex>

#include "base/byte_order.h"
#include "base/csfs_file.h"
#include "base/ifile.h"
#include "base/win32_file.h"

namespace {

using byteorder::ReadLE32;

constexpr uint32_t kShareRead = 1;
constexpr uint32_t kReadChunkEntries = 1024;
constexpr size_t kReserveLinks = 6000;

std::unique_ptr<IFile> OpenFile(const std::wstring& path, bool archive)
{
    std::unique_ptr<IFile> file;
    if (archive)
        file = std::make_unique<CSfsFile>();
    else
        file = std::make_unique<Win32File>();
    if (!file->Open(path, kFileAccessRead, kShareRead, kFileOpenExisting, 0))
        return nullptr;
    return file;
}

bool Contains(const AreaLinkTable::Window& w, uint32_t key)
{
    return w.low <= key && key <= w.high;
}

} // namespace

AreaLinkTable::~AreaLinkTable()
{
    Close();
}

bool AreaLinkTable::Open(const std::wstring& aidPath, const std::wstring& namAidPath, const std::wstring& indexPath,
                         int32_t version, bool archive)
{
    std::lock_guard<plat::CriticalSection> lock(guard_);
    CloseLocked();
    aid_ = OpenFile(aidPath, archive);
    if (!aid_)
        return false;
    version_ = version;
    // Below version 1 the backward file and the index stay null and blocks_ stays empty, which
    // makes Load scan map.aid from start to end for either direction.
    if (version < 1)
        return true;
    namAid_ = OpenFile(namAidPath, archive);
    index_ = OpenFile(indexPath, archive);
    if (!namAid_ || !index_ || !LoadIndex()) {
        CloseLocked();
        return false;
    }
    return true;
}

bool AreaLinkTable::LoadIndex()
{
    uint8_t header[12];
    if (index_->Seek(0, 0) != 0 || index_->Read(header, sizeof header) != sizeof header ||
        ReadLE32(header) != kIndexMagic)
        return false;
    uint8_t entry[kBlockSize];
    while (index_->Read(entry, kBlockSize) == kBlockSize)
        blocks_.push_back(Block{ReadLE32(entry), ReadLE32(entry + 4), ReadLE32(entry + 8), ReadLE32(entry + 12)});
    return true;
}

void AreaLinkTable::Close()
{
    std::lock_guard<plat::CriticalSection> lock(guard_);
    CloseLocked();
}

void AreaLinkTable::CloseLocked()
{
    forward_ = Direction();
    backward_ = Direction();
    aid_.reset();
    namAid_.reset();
    index_.reset();
    blocks_.clear();
    version_ = 0;
}

bool AreaLinkTable::IsOpen()
{
    std::lock_guard<plat::CriticalSection> lock(guard_);
    return aid_ != nullptr;
}

void AreaLinkTable::GetLinks(uint32_t firstTreeOffset, std::vector<Link>& out)
{
    Get(firstTreeOffset, false, out);
}

void AreaLinkTable::GetBackLinks(uint32_t secondTreeOffset, std::vector<Link>& out)
{
    Get(secondTreeOffset, true, out);
}

void AreaLinkTable::GetLinkedOffsets(uint32_t key, bool backward, std::vector<uint32_t>& out)
{
    out.clear();
    std::lock_guard<plat::CriticalSection> lock(guard_);
    if (!aid_)
        return;
    // Comes before the search because loading may clear, grow and re-sort the vector that the
    // iterators below point into.
    EnsureWindow(key, backward);
    const std::vector<Link>& links = backward ? backward_.links : forward_.links;
    auto it =
        std::lower_bound(links.begin(), links.end(), key, [](const Link& link, uint32_t k) { return link.first < k; });
    for (; it != links.end() && it->first == key; ++it)
        out.push_back(it->second);
}

std::vector<AreaLinkTable::Window> AreaLinkTable::GetWindows(bool backward)
{
    std::lock_guard<plat::CriticalSection> lock(guard_);
    return backward ? backward_.windows : forward_.windows;
}

void AreaLinkTable::Get(uint32_t key, bool backward, std::vector<Link>& out)
{
    out.clear();
    std::lock_guard<plat::CriticalSection> lock(guard_);
    if (!aid_)
        return;
    EnsureWindow(key, backward);
    out = backward ? backward_.links : forward_.links;
}

// A window reaches 150000 keys to each side, cut off at the ends of the number range. Key 200000
// loads 50000 to 350000. Key 400000 would then start at 250000, inside that window, so it loads
// only 350001 to 550000.
void AreaLinkTable::EnsureWindow(uint32_t key, bool backward)
{
    Direction& d = backward ? backward_ : forward_;
    for (const Window& w : d.windows) {
        if (Contains(w, key))
            return;
    }
    Window window{key > kWindowHalfWidth ? key - kWindowHalfWidth : 0,
                  key <= UINT32_MAX - kWindowHalfWidth ? key + kWindowHalfWidth : UINT32_MAX};
    // The limit is tested before loading, so one window may push the cache past it until the next
    // miss. Links and windows go together: a window left behind would claim keys that are no
    // longer cached.
    if (d.links.size() > kMaxCachedLinks) {
        d.links.clear();
        d.windows.clear();
    }
    // Ends that fall on a remembered window's edge count as inside it: the new window must
    // not read those keys a second time. The key lies in no remembered window, so neither
    // end passes it.
    for (const Window& w : d.windows) {
        if (Contains(w, window.low))
            window.low = w.high + 1;
        if (Contains(w, window.high))
            window.high = w.low - 1;
    }
    // A window is remembered even when no link was found in it, so keys without links do not cause
    // another read. After a failed seek it is not remembered, and the next lookup tries again.
    if (Load(window.low, window.high, backward))
        d.windows.push_back(window);
}

bool AreaLinkTable::Load(uint32_t low, uint32_t high, bool backward)
{
    Direction& d = backward ? backward_ : forward_;
    IFile* file = backward && namAid_ ? namAid_.get() : aid_.get();

    uint32_t start = 0;
    uint64_t count = 0;
    if (blocks_.empty()) {
        count = file->GetSize() / kEntrySize;
    } else {
        bool started = false;
        // Relies on blocks in rising key order. Reading begins at the last block that starts at or
        // below low, and later blocks up to high add their entries. With first keys 10, 20, 30 and
        // 40 and five entries each, the range 22 to 31 starts at the block of 20 and reads 10
        // entries.
        for (const Block& block : blocks_) {
            const uint32_t first = backward ? block.backKey : block.firstKey;
            if (first > high)
                break;
            if (first <= low) {
                start = block.offset;
                count = block.count;
                started = true;
            } else {
                // A window below the first block's key starts with that block.
                if (!started) {
                    start = block.offset;
                    started = true;
                }
                count += block.count;
            }
        }
    }
    if (file->Seek(static_cast<int32_t>(start), 0) != start)
        return false;

    d.links.reserve(d.links.size() + kReserveLinks);
    // An enlarged window that reaches over a remembered one (it was trimmed smaller before)
    // must not add the links of that window again.
    auto remembered = [&d](uint32_t key) {
        for (const Window& w : d.windows) {
            if (Contains(w, key))
                return true;
        }
        return false;
    };
    std::vector<uint8_t> chunk(static_cast<size_t>(kReadChunkEntries) * kEntrySize);
    while (count > 0) {
        const uint32_t want = static_cast<uint32_t>(std::min<uint64_t>(count, kReadChunkEntries));
        const uint32_t got = file->Read(chunk.data(), want * kEntrySize) / kEntrySize;
        for (uint32_t i = 0; i < got; ++i) {
            const uint8_t* e = chunk.data() + static_cast<size_t>(i) * kEntrySize;
            const uint32_t first = ReadLE32(e);
            const uint32_t second = ReadLE32(e + 4);
            const uint32_t third = ReadLE32(e + 8);
            // Backward links are stored turned round, with the second-tree offset as their key,
            // and only entries whose third field is 0 are taken. Forward links are taken whatever
            // that field holds.
            if (!backward) {
                if (low <= first && first <= high && !remembered(first))
                    d.links.emplace_back(first, second);
            } else if (low <= second && second <= high && third == 0 && !remembered(second)) {
                d.links.emplace_back(second, first);
            }
        }
        if (got < want)
            break;
        count -= want;
    }
    // New links were appended behind those of other windows, while GetLinkedOffsets needs the
    // whole vector ordered by key for its binary search. The stable sort keeps links of one key in
    // the order they were added.
    std::stable_sort(d.links.begin(), d.links.end(), [](const Link& a, const Link& b) { return a.first < b.first; });
    d.links.shrink_to_fit();
    return true;
}
