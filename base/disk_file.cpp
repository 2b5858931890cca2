/*
 * Serves reads of a device file through a read-ahead buffer and passes writes straight to the
 * platform file. While unread bytes lie in the buffer, the platform file stands ahead of the
 * logical position, so GetPosition subtracts them, and writes and seeks drop the buffer first. The
 * typed reads and writes go through Read and Write, which check the access mode, and swap bytes
 * when swap_ is set. Failures show as short counts or false, with the reason in lastError_.
 */
#include "base/disk_file.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/file.h"
#include "platform/text.h"

namespace {
constexpr size_t kReadAheadSize = 4096; // line readers fetch one byte at a time
}

CDiskFile::CDiskFile(const char* path, uint32_t flags)
{
    // The byte order flags are left out here, so flags that hold nothing else count as no access
    // and the file stays closed.
    const uint32_t access = flags & (kModeRead | kModeWrite);
    if (access == 0 || path == nullptr) {
        lastError_ = kErrorNotOpen;
        return;
    }
    mode_ = access;
    // Must follow the assignment to mode_: SetByteOrder adds its bit to mode_, and the assignment
    // would wipe it.
    SetByteOrder(flags);
    const std::wstring widePath = plat::CodePageToWide(std::string_view(path));
    if (access == (kModeRead | kModeWrite))
        file_ = plat::File::Open(widePath, plat::Access::ReadWrite, plat::Disposition::OpenExisting);
    else if (access == kModeWrite)
        file_ = plat::File::Open(widePath, plat::Access::Write, plat::Disposition::CreateAlways);
    else
        file_ = plat::File::Open(widePath, plat::Access::Read, plat::Disposition::OpenExisting);
    if (!file_) {
        // IsOpen looks at the mode bits and not at file_, so they must go when the open fails.
        mode_ = 0;
        lastError_ = kErrorNotOpen;
    }
}

CDiskFile::~CDiskFile() = default;

bool CDiskFile::DropReadAhead()
{
    // With 4096 bytes buffered and 10 handed out, 4086 are unread and the platform file moves back
    // by 4086, to where the caller believes it stands.
    const size_t unread = readAhead_.size() - readAheadPos_;
    readAhead_.clear();
    readAheadPos_ = 0;
    return unread == 0 || file_->Seek(-static_cast<int64_t>(unread), plat::SeekOrigin::Current) >= 0;
}

// Takes buffered bytes first, then reads large rests straight into the caller's memory and small
// ones through a refill. For 5000 bytes with 100 buffered, 100 are copied and the remaining 4900
// are asked for directly; if 4500 of them come, the last 400 go through the buffer.
uint32_t CDiskFile::RawRead(void* buffer, uint32_t count)
{
    auto* out = static_cast<uint8_t*>(buffer);
    uint32_t done = 0;
    while (done < count) {
        if (readAheadPos_ < readAhead_.size()) {
            const size_t n = std::min<size_t>(count - done, readAhead_.size() - readAheadPos_);
            std::memcpy(out + done, readAhead_.data() + readAheadPos_, n);
            readAheadPos_ += n;
            done += static_cast<uint32_t>(n);
            continue;
        }
        readAhead_.clear();
        readAheadPos_ = 0;
        if (count - done >= kReadAheadSize) {
            const int64_t got = file_->Read(out + done, count - done);
            if (got <= 0)
                break;
            done += static_cast<uint32_t>(got);
            continue;
        }
        readAhead_.resize(kReadAheadSize);
        const int64_t got = file_->Read(readAhead_.data(), readAhead_.size());
        // Cut to what really came: otherwise the rest of the 4096 bytes would be handed out as
        // file data and GetPosition would subtract them.
        readAhead_.resize(got > 0 ? static_cast<size_t>(got) : 0);
        if (got <= 0)
            break;
    }
    return done;
}

uint32_t CDiskFile::RawWrite(const void* buffer, uint32_t count)
{
    if (!DropReadAhead())
        return 0;
    const int64_t written = file_->Write(buffer, count);
    return written > 0 ? static_cast<uint32_t>(written) : 0;
}

uint32_t CDiskFile::Read(void* buffer, uint32_t count)
{
    if (!CheckAccess(kModeRead, kErrorNotReadable))
        return 0;
    const uint32_t got = RawRead(buffer, count);
    // The bytes that did come are still returned. A full read leaves an earlier error in place; in
    // this class a successful Seek is what clears it.
    if (got < count)
        lastError_ = kErrorEnd;
    return got;
}

uint32_t CDiskFile::Read16(uint16_t* values, uint32_t count)
{
    // The count is in values but the result in bytes: 3 values ask for 6 bytes.
    const uint32_t got = Read(values, count * 2);
    if (got > 0 && swap_)
        Swap16(values, count);
    return got;
}

uint32_t CDiskFile::Read32(uint32_t* values, uint32_t count)
{
    const uint32_t got = Read(values, count * 4);
    if (got > 0 && swap_)
        Swap32(values, count);
    return got;
}

uint32_t CDiskFile::Write(const void* buffer, uint32_t count)
{
    if (!CheckAccess(kModeWrite, kErrorNotWritable))
        return 0;
    const uint32_t written = RawWrite(buffer, count);
    // Also reached when the read-ahead could not be given back, as RawWrite then writes nothing
    // and returns 0.
    if (written < count)
        lastError_ = kErrorRange;
    return written;
}

// Swapped values go out in chunks through a small buffer: the caller's values stay untouched.
template <class T> uint32_t CDiskFile::WriteSwapped(const T* values, uint32_t count)
{
    if (!swap_)
        return Write(values, count * sizeof(T));
    uint32_t total = 0;
    T chunk[256];
    while (count > 0) {
        // 600 16-bit values go out as 256, 256 and 88, which makes 512 + 512 + 176 = 1200 bytes.
        const uint32_t n = std::min<uint32_t>(count, 256);
        std::memcpy(chunk, values, n * sizeof(T));
        if constexpr (sizeof(T) == 2)
            Swap16(chunk, n);
        else
            Swap32(chunk, n);
        const uint32_t bytes = n * sizeof(T);
        const uint32_t written = Write(chunk, bytes);
        total += written;
        // Going on after a short chunk would put the later values at the wrong place in the file.
        // The total still counts the part that was written.
        if (written < bytes)
            break;
        values += n;
        count -= n;
    }
    return total;
}

uint32_t CDiskFile::Write16(const uint16_t* values, uint32_t count)
{
    return WriteSwapped(values, count);
}

uint32_t CDiskFile::Write32(const uint32_t* values, uint32_t count)
{
    return WriteSwapped(values, count);
}

bool CDiskFile::Seek(int32_t offset, uint32_t origin)
{
    if (!IsOpen()) {
        lastError_ = kErrorNotOpen;
        return false;
    }
    plat::SeekOrigin platOrigin = plat::SeekOrigin::Begin;
    switch (origin) {
    case 0:
        platOrigin = plat::SeekOrigin::Begin;
        break;
    case 1:
        platOrigin = plat::SeekOrigin::Current;
        break;
    case 2:
        platOrigin = plat::SeekOrigin::End;
        break;
    default:
        lastError_ = kErrorOrigin;
        return false;
    }
    if ((mode_ & kModeWrite) == 0) {
        // Reading only: no position past the end.
        const int64_t size = GetSize();
        const int64_t target = origin == 0 ? offset : origin == 1 ? int64_t{GetPosition()} + offset : size + offset;
        // In a file of 100 bytes, position 40 with offset 70 gives 110 and is refused, while a
        // target of exactly 100 is allowed. From the end, offset 0 alone is accepted.
        if (target > size || (origin == 2 && offset != 0)) {
            lastError_ = kErrorRange;
            return false;
        }
    }
    // Taken before the buffer is cleared, since GetPosition needs the count of unread bytes.
    const int64_t position = GetPosition();
    readAhead_.clear();
    readAheadPos_ = 0;
    // The platform file stands past the read-ahead: seek from the logical position.
    int64_t result = -1;
    // With 10 of 4096 buffered bytes used, a relative seek by 5 must reach 15; from the platform's
    // own position it would reach 4101.
    if (platOrigin == plat::SeekOrigin::Current)
        result = file_->Seek(position + offset, plat::SeekOrigin::Begin);
    else
        result = file_->Seek(offset, platOrigin);
    if (result < 0) {
        // The read-ahead is gone by now, so the file is put back at the logical position for the
        // next read to continue there.
        file_->Seek(position, plat::SeekOrigin::Begin);
        lastError_ = kErrorRange;
        return false;
    }
    lastError_ = kErrorNone;
    return true;
}

uint32_t CDiskFile::GetSize()
{
    if (!IsOpen()) {
        lastError_ = kErrorNotOpen;
        return 0;
    }
    const int64_t size = file_->Size();
    return size > 0 ? static_cast<uint32_t>(size) : 0;
}

uint32_t CDiskFile::GetPosition()
{
    if (!IsOpen()) {
        lastError_ = kErrorNotOpen;
        return 0;
    }
    const int64_t position = file_->Tell() - static_cast<int64_t>(readAhead_.size() - readAheadPos_);
    return position > 0 ? static_cast<uint32_t>(position) : 0;
}
