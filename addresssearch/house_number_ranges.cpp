/*
 * Decodes the house-number ranges of a street from a block and answers three questions: all
 * ranges, the areas that have a number, and whether one area has it. Each query locates the
 * street's record, reads the entry count and walks the entries, each with an area key and up to
 * three range lists. Neither entries nor lists carry a byte length, so even a list that does not
 * matter must have its head read and its deltas skipped to reach the next one. Failures raise an
 * address error and return false.
 */
#include "addresssearch/house_number_ranges.h"

#include <algorithm>
#include <new>

#include "addresssearch/address_error.h"
#include "addresssearch/record_cursor.h"

namespace {

// One range list of an entry, its head read and its ranges checked to lie in the block.
struct RangeList {
    uint8_t header = 0;
    uint32_t count = 0;
    uint32_t deltaWidth = 1;
    uint32_t start = 0; // s0

    uint32_t Parity() const { return (header >> 6) & 1u; }
    // Bits 6-7 are 00 for even and 01 for odd lists; 10 and 11 match no number.
    bool Matches(uint32_t number) const { return (header >> 6) == (number & 1u); }
    // The first range needs only a length, since its start is in the head; each further one needs
    // a gap and a length. Three ranges take 5 deltas.
    uint32_t DeltaCount() const { return count == 0 ? 0 : 2 * count - 1; }
};

// Header bits 0-1 give the width of the start less one, bits 2-3 that of the deltas less one, bits
// 4-5 the width of the count, where 0 means a single range without a count field. Header 0x40,
// start 5, length 3 is one odd list of half-numbers 5 to 7: house numbers 11, 13 and 15.
bool ReadListHead(RecordCursor& cursor, RangeList& list)
{
    list.header = cursor.Byte();
    const uint32_t countWidth = (list.header >> 4) & 3u;
    list.count = countWidth == 0 ? 1 : cursor.Read(countWidth);
    list.deltaWidth = ((list.header >> 2) & 3u) + 1;
    // An empty list has no start field; reading one would shift everything after it.
    if (list.count > 0)
        list.start = cursor.Read((list.header & 3u) + 1);
    // Checks all deltas at once, so the loops over the ranges need no check of their own.
    return cursor.Fits(static_cast<uint64_t>(list.DeltaCount()) * list.deltaWidth);
}

// Whether half-number h lies in the list; leaves the cursor after the list.
bool ListHolds(RecordCursor& cursor, const RangeList& list, uint32_t h)
{
    const uint64_t end = cursor.Position() + static_cast<uint64_t>(list.DeltaCount()) * list.deltaWidth;
    bool found = false;
    uint32_t s = list.start;
    for (uint32_t i = 0; i < list.count; ++i) {
        // Ranges ascend, so no later one can hold h either. With start 5 and deltas 3, 2, 4 the
        // ranges are [5, 8) and [10, 14): h = 8 stops here at s = 10, while h = 11 is found.
        if (s > h)
            break;
        const uint32_t l = cursor.Read(list.deltaWidth);
        if (s + l > h) {
            found = true;
            break;
        }
        if (i + 1 < list.count)
            s += l + cursor.Read(list.deltaWidth);
    }
    // The loop may stop early; the skip covers the unread deltas so that the next head is read
    // from the right byte.
    cursor.Skip(end - cursor.Position());
    return found;
}

// The entry head: its area key and number of lists.
bool ReadEntryHead(RecordCursor& cursor, uint32_t& key, uint32_t& lists)
{
    // Bits 0-1 hold the key width less one, bits 2-3 the number of lists.
    const uint8_t d = cursor.Byte();
    key = cursor.Read((d & 3u) + 1);
    lists = (d >> 2) & 3u;
    return cursor.Ok();
}

// The entry count; an entry takes at least two bytes, so a count its block cannot hold is damage.
bool ReadEntryCount(RecordCursor& cursor, uint32_t& entries)
{
    entries = cursor.Read(2);
    return cursor.Fits(static_cast<uint64_t>(entries) * 2);
}

bool Damaged()
{
    RaiseAddressError(kAddressErrorFile);
    return false;
}

bool Reserve(std::vector<HouseNumberSpan>& v)
{
    try {
        v.reserve(1024);
    } catch (const std::bad_alloc&) {
        RaiseAddressError(kAddressErrorAllocation);
        return false;
    }
    return true;
}

} // namespace

bool InsertRange(uint32_t a, uint32_t b, std::vector<HouseNumberSpan>& ranges, uint32_t& cursor, uint32_t growth,
                 uint32_t p)
{
    const uint32_t first = 2 * a + p;
    const uint32_t end = 2 * b + p;
    // Ranges before cursor are not examined, so a caller whose next range may lie lower must pass
    // 0 again.
    size_t i = std::min<size_t>(cursor, ranges.size());
    // Strictly less: a range that ends exactly at first is not passed over but merged.
    while (i < ranges.size() && ranges[i].end < first)
        ++i;
    if (i < ranges.size() && ranges[i].first <= end) {
        size_t j = i;
        HouseNumberSpan merged{std::min(first, ranges[i].first), end};
        // Absorbs every range that starts within or right at the new one. Inserting [14, 20) into
        // [10, 14) and [20, 24) leaves the single range [10, 24).
        while (j < ranges.size() && ranges[j].first <= end) {
            merged.end = std::max(merged.end, ranges[j].end);
            ++j;
        }
        ranges[i] = merged;
        ranges.erase(ranges.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                     ranges.begin() + static_cast<std::ptrdiff_t>(j));
        // Stays on the merged range, since the next one may extend it further.
        cursor = static_cast<uint32_t>(i);
        return true;
    }
    try {
        if (ranges.size() == ranges.capacity())
            ranges.reserve(ranges.size() + growth);
        ranges.insert(ranges.begin() + static_cast<std::ptrdiff_t>(i), {first, end});
    } catch (const std::bad_alloc&) {
        RaiseAddressError(kAddressErrorAllocation);
        return false;
    }
    cursor = static_cast<uint32_t>(i + 1);
    return true;
}

// When this returns false, even and odd may already hold ranges read before the failure.
bool HouseNumberRangeReader::ReadRanges(uint32_t offset, std::vector<HouseNumberSpan>& even,
                                        std::vector<HouseNumberSpan>& odd)
{
    even.clear();
    odd.clear();
    uint32_t position = 0;
    if (!Locate(offset, position))
        return Damaged();
    if (!Reserve(even) || !Reserve(odd))
        return false;
    RecordCursor cursor(GetBlock(), kBlockSize, position);
    uint32_t entries = 0;
    if (!ReadEntryCount(cursor, entries))
        return Damaged();
    for (uint32_t e = 0; e < entries; ++e) {
        uint32_t key = 0, lists = 0;
        if (!ReadEntryHead(cursor, key, lists))
            return Damaged();
        for (uint32_t l = 0; l < lists; ++l) {
            RangeList list;
            if (!ReadListHead(cursor, list))
                return Damaged();
            std::vector<HouseNumberSpan>& target = list.Parity() ? odd : even;
            // Starts again for each list, because another area's numbers can lie below those just
            // inserted.
            uint32_t at = 0;
            uint32_t s = list.start;
            for (uint32_t i = 0; i < list.count; ++i) {
                const uint32_t length = cursor.Read(list.deltaWidth);
                if (!InsertRange(s, s + length, target, at, 1024, list.Parity()))
                    return false;
                // The last range has no gap after it; reading one would take a byte of the next
                // list.
                if (i + 1 < list.count)
                    s += length + cursor.Read(list.deltaWidth);
            }
        }
    }
    return true;
}

// On failure, references and count may be partly filled. Equal references are not removed.
bool HouseNumberRangeReader::FindAreas(uint32_t offset, uint32_t number, std::vector<uint32_t>& references,
                                       uint32_t& count)
{
    count = 0;
    references.clear();
    uint32_t position = 0;
    if (!Locate(offset, position))
        return Damaged();
    if (!table_) {
        RaiseAddressError(kAddressErrorAllocation);
        return false;
    }
    try {
        references.reserve(1024);
    } catch (const std::bad_alloc&) {
        RaiseAddressError(kAddressErrorAllocation);
        return false;
    }
    RecordCursor cursor(GetBlock(), kBlockSize, position);
    uint32_t entries = 0;
    if (!ReadEntryCount(cursor, entries))
        return Damaged();
    for (uint32_t e = 0; e < entries; ++e) {
        uint32_t key = 0, lists = 0;
        if (!ReadEntryHead(cursor, key, lists))
            return Damaged();
        bool found = false;
        for (uint32_t l = 0; l < lists; ++l) {
            RangeList list;
            if (!ReadListHead(cursor, list))
                return Damaged();
            // Once an area has matched, its other lists are only passed over, so it is counted
            // once.
            if (found || !list.Matches(number)) {
                cursor.Skip(static_cast<uint64_t>(list.DeltaCount()) * list.deltaWidth);
                continue;
            }
            // Matches has compared the parity, so half the number is enough: 23 is looked up as 11
            // in an odd list.
            if (ListHolds(cursor, list, number >> 1)) {
                found = true;
                // Counts areas rather than records, so count can differ from the size of
                // references.
                ++count;
                if (!AppendAreaRecords(*table_, key, references, 1024))
                    return false;
            }
        }
    }
    std::sort(references.begin(), references.end());
    return true;
}

// The return value only says whether the data could be read; the answer is in found. Needs no area
// table.
bool HouseNumberRangeReader::HasNumberInArea(uint32_t offset, uint32_t number, uint32_t areaKey, bool& found)
{
    found = false;
    uint32_t position = 0;
    if (!Locate(offset, position))
        return Damaged();
    RecordCursor cursor(GetBlock(), kBlockSize, position);
    uint32_t entries = 0;
    if (!ReadEntryCount(cursor, entries))
        return Damaged();
    for (uint32_t e = 0; e < entries; ++e) {
        uint32_t key = 0, lists = 0;
        if (!ReadEntryHead(cursor, key, lists))
            return Damaged();
        for (uint32_t l = 0; l < lists; ++l) {
            RangeList list;
            if (!ReadListHead(cursor, list))
                return Damaged();
            if (key != areaKey || !list.Matches(number)) {
                cursor.Skip(static_cast<uint64_t>(list.DeltaCount()) * list.deltaWidth);
                continue;
            }
            if (ListHolds(cursor, list, number >> 1)) {
                found = true;
                // Stops at the first hit, so damage further on in the record goes unreported.
                return true;
            }
        }
    }
    return true;
}
