/*
 * Expands the area keys of a street into one sorted list of city records. The table is loaded
 * whole, decoded and checked once, and then answers lookups through a cursor that remembers where
 * the last one stopped. A street's key list comes from a block file, is checked, and the payload
 * of each key is appended to one vector that is sorted at the end. Lookups move the cursor, so
 * readers given the same table share that state.
 */
#include "addresssearch/area_table.h"

#include <algorithm>
#include <new>

#include "addresssearch/address_error.h"
#include "addresssearch/record_cursor.h"
#include "base/csfs_file.h"

bool AreaTable::Load(const std::wstring& path)
{
    // The old contents go first, so every early return below leaves an empty table with its cursor
    // at 0.
    words_.clear();
    words_.shrink_to_fit();
    cursor_ = 0;
    std::unique_ptr<CSfsFile> file(new (std::nothrow) CSfsFile());
    if (!file) {
        RaiseAddressError(kAddressErrorAllocation);
        return false;
    }
    if (!file->Open(path, 0, 1, 2, 2)) {
        RaiseAddressError(kAddressErrorFile);
        return false;
    }
    const uint32_t size = file->GetSize();
    if (size % 4 != 0) {
        RaiseAddressError(kAddressErrorFile);
        return false;
    }
    std::vector<uint8_t> bytes;
    try {
        bytes.resize(size);
        words_.resize(size / 4);
    } catch (const std::bad_alloc&) {
        words_.clear();
        RaiseAddressError(kAddressErrorAllocation);
        return false;
    }
    // An empty file skips the read and loads as an empty table. Close runs even after a failed
    // read, and its own failure fails the load too.
    const bool read = (size == 0 || (file->Seek(0, 0) == 0 && file->Read(bytes.data(), size) == size));
    if (!file->Close() || !read) {
        words_.clear();
        RaiseAddressError(kAddressErrorFile);
        return false;
    }
    // Words are stored low byte first: the bytes 05 00 00 08 give 0x08000005, which is key 5 with
    // m = 2.
    for (size_t i = 0; i < words_.size(); ++i)
        words_[i] = static_cast<uint32_t>(bytes[4 * i]) | static_cast<uint32_t>(bytes[4 * i + 1]) << 8 |
                    static_cast<uint32_t>(bytes[4 * i + 2]) << 16 | static_cast<uint32_t>(bytes[4 * i + 3]) << 24;
    // Every payload must end inside the table, so that Find never hands out words beyond it.
    for (size_t i = 0; i < words_.size(); i += (words_[i] >> 26) + 1) {
        // With 5 words and a header at i = 3, m = 1 ends exactly at the table's end, while m = 2
        // is refused.
        if ((words_[i] >> 26) >= words_.size() - i) {
            words_.clear();
            RaiseAddressError(kAddressErrorFile);
            return false;
        }
    }
    return true;
}

// Leaves i on the first record whose key is not below the wanted one, or at end. Both from and end
// must be record starts or the table's end, because a payload word taken for a header would give a
// wrong step.
bool AreaTable::Scan(uint32_t from, uint32_t end, uint32_t key, uint32_t& i) const
{
    i = from;
    while (i < end && (words_[i] & kKeyMask) < key)
        i += (words_[i] >> 26) + 1;
    return i < end && (words_[i] & kKeyMask) == key;
}

bool AreaTable::Find(uint32_t key, const uint32_t*& payload, uint32_t& m)
{
    payload = nullptr;
    m = 0;
    const uint32_t n = GetWordCount();
    uint32_t i = 0;
    // With keys 5, 9 and 12 and the cursor on 9, key 10 moves on to 12 and is absent after one
    // scan; key 5 does not move and is found by the second.
    bool found = Scan(cursor_, n, key, i);
    // Not moved: the key lies before the cursor (or the cursor is at the end).
    if (!found && i == cursor_)
        found = Scan(0, cursor_, key, i);
    if (found) {
        payload = words_.data() + i + 1;
        m = words_[i] >> 26;
    }
    cursor_ = std::min(i, n);
    return found;
}

bool AppendAreaRecords(AreaTable& table, uint32_t key, std::vector<uint32_t>& values, uint32_t growth)
{
    const uint32_t* payload = nullptr;
    uint32_t m = 0;
    if (!table.Find(key, payload, m))
        return true;
    try {
        if (values.size() + m > values.capacity())
            values.reserve(values.size() + m + growth);
        values.insert(values.end(), payload, payload + m);
    } catch (const std::bad_alloc&) {
        RaiseAddressError(kAddressErrorAllocation);
        return false;
    }
    return true;
}

bool StreetAreaListReader::ReadAreas(uint32_t offset, std::vector<uint32_t>& references, uint32_t& count)
{
    count = 0;
    references.clear();
    uint32_t position = 0;
    if (!Locate(offset, position)) {
        RaiseAddressError(kAddressErrorFile);
        return false;
    }
    RecordCursor cursor(GetBlock(), kBlockSize, position);
    PackedListHead head;
    std::vector<uint32_t> keys;
    bool outOfMemory = false;
    if (!ReadPackedListHead(cursor, head) || !ReadPackedValues(cursor, head, keys, outOfMemory)) {
        RaiseAddressError(outOfMemory ? kAddressErrorAllocation : kAddressErrorFile);
        return false;
    }
    // Area keys have 26 bits and a key list ascends: anything else is damage.
    if (!KeysAscend(keys) || (!keys.empty() && keys.back() > AreaTable::kKeyMask)) {
        RaiseAddressError(kAddressErrorFile);
        return false;
    }
    try {
        references.reserve(1024);
    } catch (const std::bad_alloc&) {
        RaiseAddressError(kAddressErrorAllocation);
        return false;
    }
    if (!table_) {
        RaiseAddressError(kAddressErrorAllocation);
        return false;
    }
    count = head.count;
    // The keys ascend, so after the first one each lookup continues forward from the last.
    for (uint32_t key : keys)
        if (!AppendAreaRecords(*table_, key, references, 1024))
            return false;
    std::sort(references.begin(), references.end());
    return true;
}

bool StreetAreaRepsReader::ReadObjects(uint32_t offset, std::vector<uint32_t>& objects)
{
    return GetFormatByte() == 0 ? ReadSingleValueList(*this, offset, objects) : ReadPackedList(*this, offset, objects);
}
