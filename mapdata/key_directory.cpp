/*
 * Loads a table's page directory into one buffer and narrows a key to the run of pages it can be
 * on. Load fills a local buffer and hands it over only after its last check, so a failed load
 * leaves the empty state that Clear set. Search leans on the entries ascending under the
 * comparators it is given, which IsInOrder can confirm.
 */
#include "mapdata/key_directory.h"

#include <limits>
#include <new>

#include "base/ifile.h"
#include "mapdata/scrambled_page_decoder.h"
#include "mapdata/table_common.h"

void KeyDirectory::Clear()
{
    bytes_.reset();
    length_ = 0;
    entrySize_ = 0;
}

bool KeyDirectory::Load(IFile& file, uint64_t offset, uint32_t entrySize, uint32_t count, bool scrambled)
{
    Clear();
    const uint64_t length = static_cast<uint64_t>(entrySize) * count;
    // Checked against the file first, so a damaged count never asks for a huge buffer.
    const uint64_t size = file.GetSize();
    // The length test must come before the subtraction, which would wrap for a length above the
    // file size. The limit on offset is there because Seek takes a signed 32-bit position.
    if (offset > std::numeric_limits<int32_t>::max() || length > size || offset > size - length)
        return TableFail(kTableErrorDirectory);
    if (file.Seek(static_cast<int32_t>(offset), 0) != offset)
        return TableFail(kTableErrorDirectory);
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[length > 0 ? length : 1]);
    if (!bytes)
        return TableFail(kTableErrorNoMemory);
    if (length > 0 && file.Read(bytes.get(), static_cast<uint32_t>(length)) != length)
        return TableFail(kTableErrorDirectory);
    if (scrambled)
        Descramble({bytes.get(), static_cast<size_t>(length)}, kScrambleFixedSeed);
    bytes_ = std::move(bytes);
    length_ = static_cast<size_t>(length);
    entrySize_ = entrySize;
    return true;
}

bool KeyDirectory::IsInOrder(const KeyComparatorList& comparators) const
{
    for (uint32_t i = 1; i < GetEntryCount(); ++i) {
        if (CompareKey(comparators, GetEntry(i - 1), entrySize_, GetEntry(i), entrySize_) > 0)
            return false;
    }
    return true;
}

bool KeyDirectory::Search(const uint8_t* key, size_t keyLength, const KeyComparatorList& comparators, uint32_t& first,
                          uint32_t& last) const
{
    const uint32_t count = GetEntryCount();
    if (count == 0)
        return false;
    const KeyProbe probe(comparators, key, keyLength);
    return probe.Visit([&](auto compareEntry) {
        auto compare = [&](uint32_t i) { return compareEntry(GetEntry(i), entrySize_); };
        if (compare(0) < 0)
            return false;
        const uint32_t low = FirstNotBelow(count, compare);
        if (low == 0) {
            first = last = 0;
            return true;
        }
        const int found = compare(low);
        if (low == count - 1 && found > 0) {
            first = last = low;
            return true;
        }
        // The key may begin on the page before; equal keys may run on into the found page.
        first = low - 1;
        // With first keys 10, 20, 30, key 25 stops at index 2 below its entry and gives entry 1
        // alone; key 20 equals index 1 and gives entries 0 to 1.
        last = found == 0 ? low : low - 1;
        return true;
    });
}
