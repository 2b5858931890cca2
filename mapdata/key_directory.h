#pragma once
// The page directory of a table: the first key bytes of every data page, read whole at open
// and searched in memory, so that a lookup reads only the pages that can hold its key.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "mapdata/key_comparator.h"

class IFile;

class KeyDirectory {
public:
    // Reads count entries of entrySize bytes at offset. A directory that does not lie wholly
    // inside the file, a failed seek or a short read raise error 4, no memory 9000 (component
    // 2, severity 2); the directory is then empty. scrambled: the bytes are stored scrambled
    // with the fixed seed.
    bool Load(IFile& file, uint64_t offset, uint32_t entrySize, uint32_t count, bool scrambled);
    void Clear();

    // Entries [first, last] whose pages can hold the key; false when the key lies before
    // the first entry or the directory is empty.
    bool Search(const uint8_t* key, size_t keyLength, const KeyComparatorList& comparators, uint32_t& first,
                uint32_t& last) const;

    // The entries follow their pages, so they ascend (equal keys may run across pages); a
    // directory out of order sends searches to pages that cannot hold their keys.
    bool IsInOrder(const KeyComparatorList& comparators) const;

    uint32_t GetEntryCount() const { return entrySize_ ? static_cast<uint32_t>(length_ / entrySize_) : 0; }
    uint32_t GetEntrySize() const { return entrySize_; }
    const uint8_t* GetEntry(uint32_t index) const { return bytes_.get() + static_cast<size_t>(index) * entrySize_; }

private:
    std::unique_ptr<uint8_t[]> bytes_;
    size_t length_ = 0;
    uint32_t entrySize_ = 0;
};
