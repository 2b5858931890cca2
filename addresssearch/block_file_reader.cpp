/*
 * Serves numbers from record files through a buffer that holds one block at a time. A caller first
 * makes the block of an offset current, then a cursor over that block decodes the list's head, its
 * deltas and, for keyed lists, the value list behind them. The buffer is replaced when another
 * block is located, so anything read from it must be used before the next such call. Decoders
 * check that a list fits its block before they take memory for it, and list readers turn failures
 * into reported errors.
 */
#include "addresssearch/block_file_reader.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <new>

#include "addresssearch/address_error.h"
#include "addresssearch/record_cursor.h"

bool BlockFileReader::Open(const std::wstring& path)
{
    // The state is reset before anything can fail. currentBlock_ matters most: the buffer is kept
    // from one opening to the next, and a stale number would pass off a block of the previous file
    // as one of the new file.
    formatByte_ = -1;
    currentBlock_ = -1;
    size_ = 0;
    blockReads_ = 0;
    file_.reset(new (std::nothrow) CSfsFile());
    if (!block_)
        block_.reset(new (std::nothrow) uint8_t[kBlockSize]);
    if (!file_ || !block_) {
        file_.reset();
        RaiseAddressError(kAddressErrorAllocation);
        return false;
    }
    uint8_t format = 0;
    if (!file_->Open(path, 0, 1, 2, 2) || file_->Seek(0, 0) != 0 || file_->Read(&format, 1) != 1) {
        file_.reset();
        RaiseAddressError(kAddressErrorFile);
        return false;
    }
    formatByte_ = format;
    size_ = file_->GetSize();
    return true;
}

bool BlockFileReader::Locate(uint32_t offset, uint32_t& position)
{
    if (!file_ || offset >= size_)
        return false;
    // Offset 70000 lies in block 2, which starts at 65536, at position 4464.
    position = offset % kBlockSize;
    const uint32_t block = offset / kBlockSize;
    if (static_cast<int32_t>(block) == currentBlock_)
        return true;
    const uint32_t start = block * kBlockSize;
    // The file interface seeks by a signed offset.
    if (start <= static_cast<uint32_t>(std::numeric_limits<int32_t>::max()) &&
        file_->Seek(static_cast<int32_t>(start), 0) == start) {
        ++blockReads_;
        if (file_->Read(block_.get(), kBlockSize) == kBlockSize) {
            currentBlock_ = static_cast<int32_t>(block);
            return true;
        }
    }
    // A failed read may have overwritten part of the buffer, so the block that was current before
    // cannot be kept either.
    currentBlock_ = -1;
    return false;
}

// A centred list of 5 has 4 deltas, two on each side of the stored base; one of 4 also has 4, and
// its base is no value. An ascending list of 5 has 4, since its base is the first value.
uint32_t PackedListHead::DeltaCount() const
{
    switch (Coding()) {
    case kPackedCentred:
        return count / 2 * 2;
    case kPackedAscending:
        return count == 0 ? 0 : count - 1;
    default:
        return 0;
    }
}

bool ReadPackedListHead(RecordCursor& cursor, PackedListHead& head, const uint32_t* forcedCount)
{
    // Header 0x94 means ascending coding, a count of one byte, deltas of two bytes and a base of
    // one byte.
    head.header = cursor.Byte();
    const uint32_t count = cursor.Read((head.header >> 4) & 3u);
    // The stored count is read even when it is overridden, because the base follows it and the
    // cursor must get past it.
    head.count = forcedCount ? *forcedCount : count;
    head.deltaWidth = ((head.header >> 2) & 3u) + 1;
    // An empty list has its base taken as 0, without reading any bytes for one.
    head.base = head.count == 0 ? 0 : cursor.Read((head.header & 3u) + 1);
    return cursor.Ok();
}

bool ReadPackedValues(RecordCursor& cursor, const PackedListHead& head, std::vector<uint32_t>& values,
                      bool& outOfMemory)
{
    // Values are appended, not replaced; callers clear the vector if they need to. A coding that
    // holds no values succeeds and adds nothing.
    outOfMemory = false;
    const PackedCoding coding = head.Coding();
    if (head.count == 0 || (coding != kPackedCentred && coding != kPackedAscending))
        return true;
    // A damaged count must not decide how much memory is taken.
    if (!cursor.Fits(static_cast<uint64_t>(head.DeltaCount()) * head.deltaWidth))
        return false;
    try {
        values.reserve(values.size() + head.count);
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
        return false;
    }
    const uint32_t w = head.deltaWidth;
    if (coding == kPackedAscending) {
        uint32_t x = head.base;
        values.push_back(x);
        for (uint32_t i = 1; i < head.count; ++i) {
            x += cursor.Read(w);
            values.push_back(x);
        }
        return cursor.Ok();
    }
    // Lower deltas come largest first in an ascending list. Base 100, count 5 and deltas 30, 10,
    // 5, 20 give 70, 90, 100, 105, 120.
    const uint32_t k = head.count / 2;
    for (uint32_t i = 0; i < k; ++i)
        values.push_back(head.base - cursor.Read(w));
    if (head.count % 2)
        values.push_back(head.base);
    for (uint32_t i = 0; i < k; ++i)
        values.push_back(head.base + cursor.Read(w));
    return cursor.Ok();
}

namespace {

// Whether the keys of a list, whose deltas lie in the block from deltas on, each lie above the
// one before, without running below 0 or past 2^32 - 1 (arithmetic on the file's numbers is
// modulo 2^32, so a damaged delta would otherwise wrap into another key).
bool KeyDeltasAscend(const uint8_t* block, uint32_t deltas, const PackedListHead& head)
{
    RecordCursor cursor(block, BlockFileReader::kBlockSize, deltas);
    const uint32_t w = head.deltaWidth;
    uint64_t previous = 0;
    // The flag lets a first key of 0 pass, which would otherwise fail the comparison with the
    // initial previous value.
    bool first = true;
    const auto next = [&](uint64_t key) {
        const bool ok = first || key > previous;
        previous = key;
        first = false;
        return ok;
    };
    if (head.Coding() == kPackedAscending) {
        uint64_t key = head.base;
        next(key);
        for (uint32_t i = 1; i < head.count; ++i) {
            key += cursor.Read(w);
            if (key > 0xFFFFFFFFu || !next(key))
                return false;
        }
        return cursor.Ok();
    }
    const uint32_t k = head.count / 2;
    for (uint32_t i = 0; i < k; ++i) {
        const uint32_t d = cursor.Read(w);
        // The delta is compared with the base before the subtraction, which would wrap even in 64
        // bits.
        if (d > head.base || !next(uint64_t{head.base} - d))
            return false;
    }
    // An even list goes straight from the lower to the upper keys. Its base may then be a key
    // itself, through a delta of 0 on one side, but not on both, as the two keys would be equal.
    if (head.count % 2 && !next(head.base))
        return false;
    for (uint32_t i = 0; i < k; ++i) {
        const uint64_t key = uint64_t{head.base} + cursor.Read(w);
        if (key > 0xFFFFFFFFu || !next(key))
            return false;
    }
    return cursor.Ok();
}

bool ReadList(BlockFileReader& reader, uint32_t offset, std::vector<uint32_t>& values, const uint32_t* forcedCount)
{
    values.clear();
    uint32_t position = 0;
    if (!reader.Locate(offset, position)) {
        RaiseAddressError(kAddressErrorFile);
        return false;
    }
    RecordCursor cursor(reader.GetBlock(), BlockFileReader::kBlockSize, position);
    PackedListHead head;
    bool outOfMemory = false;
    if (!ReadPackedListHead(cursor, head, forcedCount) || !ReadPackedValues(cursor, head, values, outOfMemory)) {
        // Damage can show after some values were already appended, so a failure clears them and
        // callers never see half a list.
        values.clear();
        RaiseAddressError(outOfMemory ? kAddressErrorAllocation : kAddressErrorFile);
        return false;
    }
    return true;
}

} // namespace

bool ReadPackedList(BlockFileReader& reader, uint32_t offset, std::vector<uint32_t>& values)
{
    return ReadList(reader, offset, values, nullptr);
}

bool KeysAscend(const std::vector<uint32_t>& keys)
{
    // The search looks for a neighbouring pair where the first is greater than or equal to the
    // second, so duplicates fail as well. Empty lists and lists of one key pass.
    return std::adjacent_find(keys.begin(), keys.end(), std::greater_equal<uint32_t>()) == keys.end();
}

bool ReadKeyList(BlockFileReader& reader, uint32_t offset, std::vector<uint32_t>& keys)
{
    if (!ReadPackedList(reader, offset, keys))
        return false;
    if (!KeysAscend(keys)) {
        keys.clear();
        RaiseAddressError(kAddressErrorFile);
        return false;
    }
    return true;
}

bool ReadSingleValueList(BlockFileReader& reader, uint32_t offset, std::vector<uint32_t>& values)
{
    // With a count of 1 both value codings need no deltas and yield just the base.
    const uint32_t one = 1;
    return ReadList(reader, offset, values, &one);
}

bool PackedList::ValueAt(const uint8_t* buffer, uint32_t bufferSize, uint32_t position, uint32_t count, uint32_t index,
                         uint32_t& value, bool* damaged)
{
    value = 0;
    if (damaged)
        *damaged = false;
    RecordCursor cursor(buffer, bufferSize, position);
    const uint8_t header = cursor.Byte();
    const uint8_t nibble = header >> 4;
    // An index out of range or another coding is an ordinary refusal; damaged is set here only
    // when the header byte itself lies outside the buffer.
    if (!cursor.Ok() || (nibble != kValueListCentred && nibble != kValueListSignedSteps) || index >= count) {
        if (damaged)
            *damaged = !cursor.Ok();
        return false;
    }
    const uint32_t base = cursor.Read((header & 3u) + 1);
    const uint32_t w = ((header >> 2) & 3u) + 1;
    uint32_t x = base;
    if (nibble == kValueListCentred) {
        const uint32_t k = count / 2;
        if (count % 2 && index == k) {
            x = base;
        } else if (index < k) {
            cursor.Skip(static_cast<uint64_t>(index) * w);
            x = base - cursor.Read(w);
        } else {
            // The base takes an index but no delta. With count 5, index 3 skips the two lower
            // deltas and adds the third one to the base.
            cursor.Skip(static_cast<uint64_t>(index - count % 2) * w);
            x = base + cursor.Read(w);
        }
    } else {
        // Steps build on each other, so all earlier ones must be read. Base 10 with deltas 5, 0, 3
        // gives 10, 15, 12 for indexes 0 to 2. Testing the cursor ends the loop early when the
        // list leaves the buffer.
        for (uint32_t s = 0; s < index && cursor.Ok(); ++s) {
            const uint32_t d = cursor.Read(w);
            if (d != 0)
                x += d;
            else
                x -= cursor.Read(w);
        }
    }
    if (!cursor.Ok()) {
        if (damaged)
            *damaged = true;
        return false;
    }
    value = x;
    return true;
}

bool KeyedList::Find(BlockFileReader& reader, uint32_t offset, uint32_t key, uint32_t& value, bool& found)
{
    value = 0;
    found = false;
    uint32_t position = 0;
    if (!reader.Locate(offset, position)) {
        RaiseAddressError(kAddressErrorFile);
        return false;
    }
    const uint8_t* block = reader.GetBlock();
    RecordCursor cursor(block, BlockFileReader::kBlockSize, position);
    PackedListHead head;
    if (!ReadPackedListHead(cursor, head)) {
        RaiseAddressError(kAddressErrorFile);
        return false;
    }
    if (head.count == 0) {
        RaiseAddressError(kAddressErrorNoKeys);
        return false;
    }
    const PackedCoding coding = head.Coding();
    if (coding != kPackedCentred && coding != kPackedAscending)
        return true;
    const uint32_t w = head.deltaWidth;
    const uint32_t n = head.count;
    // This also keeps the start of the value list, computed below from the same product, within
    // the block.
    if (!cursor.Fits(static_cast<uint64_t>(head.DeltaCount()) * w)) {
        RaiseAddressError(kAddressErrorFile);
        return false;
    }
    const uint32_t deltas = cursor.Position();
    // The whole key list is checked before the search, so a damaged list is refused even if the
    // wanted key comes before the damage. The check uses its own cursor and leaves this one on the
    // first delta.
    if (!KeyDeltasAscend(block, deltas, head)) {
        RaiseAddressError(kAddressErrorFile);
        return false;
    }
    const uint32_t valueList = deltas + head.DeltaCount() * w;
    const auto valueAt = [&](uint32_t index) {
        // found is set before the value is read: when the key exists but its value cannot be read,
        // the result is false with found true.
        found = true;
        bool damaged = false;
        const bool ok = PackedList::ValueAt(block, BlockFileReader::kBlockSize, valueList, n, index, value, &damaged);
        if (damaged)
            RaiseAddressError(kAddressErrorFile);
        return ok;
    };
    if (coding == kPackedCentred) {
        const uint32_t k = n / 2;
        // With an even count the base lies between the keys and is none of them.
        if (n % 2 && key == head.base)
            return valueAt(k);
        // A key equal to the base of an even list is looked for on both sides, as a delta of 0 can
        // stand in either half.
        if (key <= head.base) {
            for (uint32_t i = 0; i < k; ++i)
                if (cursor.Read(w) == head.base - key)
                    return valueAt(i);
        } else {
            cursor.Skip(static_cast<uint64_t>(k) * w);
        }
        if (key >= head.base) {
            RecordCursor upper(block, BlockFileReader::kBlockSize, deltas + k * w);
            for (uint32_t j = 0; j < k; ++j)
                if (upper.Read(w) == key - head.base)
                    return valueAt(n - k + j);
        }
        return true;
    }
    if (key == head.base)
        return valueAt(0);
    // Base 100 with deltas 5 and 7 holds the keys 100, 105 and 112, so key 112 is met at s = 2 and
    // takes the value at index 2.
    uint32_t running = head.base;
    for (uint32_t s = 1; s < n; ++s) {
        running += cursor.Read(w);
        if (running == key)
            return valueAt(s);
    }
    return true;
}
