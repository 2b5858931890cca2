/*
 * Serves ranges of a 16-byte record kept in a file. Reads and writes start alike: check the range,
 * lock, load the whole record into a local array. A read copies its part out; a write patches the
 * array, flushes it to a sibling file and swaps that in, so the record file itself is never opened
 * for writing here.
 */
#include "platform/flash.h"

#include <cstring>
#include <mutex>

#include "platform/file.h"

namespace plat {
namespace {

std::mutex gFlashMutex; // one read-modify-write of the record at a time

bool InRange(uint32_t offset, const void* buffer, size_t length)
{
    // Subtracting after the offset check cannot wrap, as offset + length could. Offset 12 with
    // length 5 fails, since 5 > 4; offset 16 with length 0 passes.
    return buffer != nullptr && offset <= kFlashSize && length <= kFlashSize - offset;
}

bool ReadRecord(uint8_t (&record)[kFlashSize])
{
    const std::wstring path = FlashRecordPath();
    if (!FileExists(path)) {
        if (GetFileAttributes(path) != kAttrInvalid)
            return false; // a folder in the record's place
        std::memset(record, kErasedFlashByte, kFlashSize);
        return true;
    }
    const auto file = File::Open(path, Access::Read, Disposition::OpenExisting);
    if (!file || file->Size() != static_cast<int64_t>(kFlashSize))
        return false;
    size_t done = 0;
    // A short read continues from done; 0 means the file ended early and fails the whole read.
    while (done < kFlashSize) {
        const int64_t got = file->ReadAt(record + done, kFlashSize - done, static_cast<int64_t>(done));
        if (got <= 0)
            return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

} // namespace

std::wstring FlashRecordPath()
{
    return L"\\UserFlash.bin";
}

bool ReadFlash(uint32_t offset, void* buffer, size_t length)
{
    if (!InRange(offset, buffer, length))
        return false;
    std::lock_guard lock(gFlashMutex);
    uint8_t record[kFlashSize];
    if (!ReadRecord(record))
        return false;
    std::memcpy(buffer, record + offset, length);
    return true;
}

bool WriteFlash(uint32_t offset, const void* buffer, size_t length)
{
    if (!InRange(offset, buffer, length))
        return false;
    std::lock_guard lock(gFlashMutex);
    // Stays unset for a full write: length 16 passes InRange only at offset 0, so the copy below
    // fills every byte.
    uint8_t record[kFlashSize];
    // A damaged record is not overwritten piecemeal: only a write of the whole area replaces it.
    if (length != kFlashSize && !ReadRecord(record))
        return false;
    std::memcpy(record + offset, buffer, length);
    const std::wstring temp = FlashRecordPath() + L".new";
    {
        auto file = File::Open(temp, Access::Write, Disposition::CreateAlways);
        if (!file)
            return false;
        if (file->Write(record, kFlashSize) != static_cast<int64_t>(kFlashSize) || !file->Flush()) {
            file.reset();
            DeleteFile(temp);
            return false;
        }
    }
    if (!ReplaceFile(temp, FlashRecordPath())) {
        DeleteFile(temp);
        return false;
    }
    return true;
}

} // namespace plat
