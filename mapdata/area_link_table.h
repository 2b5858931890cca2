#pragma once
// Links between the records of a map's two area trees: for a first-tree record offset the
// linked second-tree offsets ("map.aid", sorted by the first-tree offset) and back
// ("map_nam.aid", sorted by the second-tree offset, with the block index "mapaid.idx").
// The link files are large, so per direction only the links of windows of keys around the
// keys asked for are kept, and all of them are forgotten once too many are cached.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/ifile.h"
#include "platform/sync.h"

class AreaLinkTable {
public:
    using Link = std::pair<uint32_t, uint32_t>; // {key, linked offset}

    static constexpr uint32_t kIndexMagic = 0x19720208u;
    static constexpr uint32_t kWindowHalfWidth = 150000; // keys on each side of the key asked for
    static constexpr size_t kMaxCachedLinks = 5000;      // per direction, before a fresh start
    static constexpr uint32_t kEntrySize = 12;
    static constexpr uint32_t kBlockSize = 16;

    struct Window {
        uint32_t low;
        uint32_t high;
    };

    AreaLinkTable() = default;
    ~AreaLinkTable();
    AreaLinkTable(const AreaLinkTable&) = delete;
    AreaLinkTable& operator=(const AreaLinkTable&) = delete;

    // version: FileVersions/MapAidVersion. Below 1 only map.aid is opened and read for both
    // directions; otherwise map_nam.aid and the block index too. archive selects the archive
    // file system, else plain files. False (everything closed) when a file cannot be opened
    // or the index has another magic number.
    bool Open(const std::wstring& aidPath, const std::wstring& namAidPath, const std::wstring& indexPath,
              int32_t version, bool archive);
    void Close();
    bool IsOpen();

    // Every cached forward link, sorted by key, once the window around the first-tree offset
    // is loaded. Empty when closed.
    void GetLinks(uint32_t firstTreeOffset, std::vector<Link>& out);
    // The same backwards: {second-tree offset, first-tree offset}.
    void GetBackLinks(uint32_t secondTreeOffset, std::vector<Link>& out);

    // Only the offsets linked to the key itself (the second halves of its pairs), once its
    // window is loaded: what the area index asks for, without copying the whole cache.
    void GetLinkedOffsets(uint32_t key, bool backward, std::vector<uint32_t>& out);

    // The remembered windows of a direction (for diagnostics and tests).
    std::vector<Window> GetWindows(bool backward);

private:
    struct Block {
        uint32_t offset;   // bytes, the same in both link files
        uint32_t firstKey; // first key of the block in map.aid
        uint32_t backKey;  // first key of the block in map_nam.aid
        uint32_t count;    // entries
    };
    struct Direction {
        std::vector<Link> links;
        std::vector<Window> windows;
    };

    void Get(uint32_t key, bool backward, std::vector<Link>& out);
    void EnsureWindow(uint32_t key, bool backward);
    bool Load(uint32_t low, uint32_t high, bool backward);
    bool LoadIndex();
    void CloseLocked();

    std::unique_ptr<IFile> aid_;
    std::unique_ptr<IFile> namAid_;
    std::unique_ptr<IFile> index_;
    int32_t version_ = 0;
    plat::CriticalSection guard_;
    std::vector<Block> blocks_;
    Direction forward_;
    Direction backward_;
};
