/*
 * Reads a file through one block of memory, while large reads and all writes go straight to the
 * file handle. Two positions exist side by side: the one the caller sees and the one the handle
 * has reached, which is usually further on after a block was loaded. While the block is valid the
 * caller's position comes from it, otherwise from the handle. Each operation that moves the handle
 * must therefore keep handlePosition_ exact and drop the block when it no longer fits. Open has to
 * succeed before the other calls do anything useful.
 */
#include "mapstyle/buffered_file.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/win32_file.h"
#include "platform/file.h"

// A failed allocation leaves the buffer null instead of throwing; Open then refuses.
BufferedFile::BufferedFile() : buffer_(new (std::nothrow) uint8_t[kBlockSize]()) {}

BufferedFile::~BufferedFile()
{
    Close();
}

bool BufferedFile::Open(const std::wstring& path, uint32_t accessIndex, uint32_t shareIndex, uint32_t creationIndex,
                        uint32_t flagsIndex)
{
    static const plat::Access kAccess[] = {plat::Access::Read, plat::Access::Write, plat::Access::ReadWrite};
    static const plat::Disposition kCreation[] = {plat::Disposition::CreateNew, plat::Disposition::CreateAlways,
                                                  plat::Disposition::OpenExisting, plat::Disposition::OpenAlways};
    // Closing first means that a failed Open leaves no file open, not even the earlier one.
    Close();
    // The limits guard the table lookups below; shareIndex and flagsIndex are checked for range
    // but not used further.
    if (!buffer_ || accessIndex > 2 || shareIndex > 3 || creationIndex > 3 || flagsIndex > 3)
        return false;
    handle_ = plat::File::Open(path, kAccess[accessIndex], kCreation[creationIndex]);
    if (!handle_)
        return false;
    const int64_t size = handle_->Size();
    // Positions are 32 bits wide, so larger files are capped at 0xFFFFFFFF, and a failed size
    // query counts as 0.
    size_ = size > 0 ? static_cast<uint32_t>(std::min<int64_t>(size, 0xFFFFFFFFll)) : 0;
    handlePosition_ = 0;
    block_ = 0;
    offset_ = 0;
    filled_ = 0;
    valid_ = false;
    return true;
}

bool BufferedFile::Close()
{
    valid_ = false;
    return CloseFileHandle(handle_);
}

uint32_t BufferedFile::Position() const
{
    // With block 2 fully loaded and offset 10, the caller stands at 2 * kBlockSize + 10 while the
    // handle is already at 3 * kBlockSize.
    return valid_ ? block_ * kBlockSize + offset_ : handlePosition_;
}

bool BufferedFile::MoveHandle(uint32_t position)
{
    // Skips the system call when the handle is already there, as in plain sequential reading. The
    // stored position changes only after a successful seek.
    if (position == handlePosition_)
        return true;
    if (handle_->Seek(position, plat::SeekOrigin::Begin) < 0)
        return false;
    handlePosition_ = position;
    return true;
}

bool BufferedFile::Fill(uint32_t block)
{
    if (!MoveHandle(block * kBlockSize))
        return false;
    uint32_t filled = 0;
    // One read may deliver less than asked, so it repeats until the block is full or nothing more
    // comes. The last block is often shorter, even 0 bytes, and still counts as valid.
    while (filled < kBlockSize) {
        const int64_t got = handle_->Read(buffer_.get() + filled, kBlockSize - filled);
        if (got <= 0)
            break;
        filled += static_cast<uint32_t>(got);
    }
    handlePosition_ += filled;
    filled_ = filled;
    block_ = block;
    // Points at the block's start; callers wanting a place inside it set offset_ afterwards.
    offset_ = 0;
    valid_ = true;
    return true;
}

uint32_t BufferedFile::Seek(int32_t offset, uint32_t origin)
{
    if (!handle_)
        return kInvalidFilePosition;
    // Worked out in 64 bits so that adding a signed offset cannot wrap before the range check.
    const int64_t current = Position();
    int64_t target = 0;
    if (origin == 0)
        target = offset;
    else if (origin == 1)
        target = current + offset;
    else if (origin == 2)
        target = static_cast<int64_t>(size_) - offset;
    if (target == current)
        return static_cast<uint32_t>(current);
    // The end itself is allowed, anything past it is not, so seeking cannot make the file grow.
    if (target < 0 || target > size_)
        return kInvalidFilePosition;
    const uint32_t position = static_cast<uint32_t>(target);
    // Inside the loaded block only offset_ moves and the file is not touched.
    if (!valid_ || position / kBlockSize != block_) {
        if (!Fill(position / kBlockSize)) {
            valid_ = false;
            return kInvalidFilePosition;
        }
    }
    offset_ = position % kBlockSize;
    return position;
}

// Works in three steps: what is left in the block, then whole blocks directly into the caller's
// memory, then the remainder through a newly loaded block. Returns the bytes delivered, which can
// be fewer than asked at the end of the file.
uint32_t BufferedFile::Read(void* buffer, uint32_t count)
{
    if (!handle_ || !buffer)
        return 0;
    auto* out = static_cast<uint8_t*>(buffer);
    uint32_t delivered = 0;
    if (valid_ && offset_ < filled_) {
        const uint32_t k = std::min(filled_ - offset_, count);
        std::memcpy(out, buffer_.get() + offset_, k);
        offset_ += k;
        count -= k;
        delivered = k;
    }
    // Rounds down to whole blocks: 2.5 blocks give 2 read directly and half a block left over.
    const uint32_t bulk = count / kBlockSize * kBlockSize;
    bool shortRead = false;
    if (bulk > 0) {
        if (!MoveHandle(Position()))
            return delivered;
        uint32_t got = 0;
        while (got < bulk) {
            const int64_t n = handle_->Read(out + delivered + got, bulk - got);
            if (n <= 0)
                break;
            got += static_cast<uint32_t>(n);
        }
        handlePosition_ += got;
        delivered += got;
        // A short direct read means there is nothing further to fetch, so the remainder is not
        // tried.
        shortRead = got < bulk;
        // The buffer no longer holds the block at the position: the handle tells it now.
        valid_ = false;
    }
    const uint32_t rest = count % kBlockSize;
    const uint32_t position = Position();
    if (rest > 0 && !shortRead && position < size_) {
        if (!Fill(position / kBlockSize)) {
            valid_ = false;
            return delivered;
        }
        offset_ = position % kBlockSize;
        // The block may end before offset_ or before the remainder is covered; the copy never goes
        // past the bytes really loaded.
        const uint32_t k = offset_ < filled_ ? std::min(rest, filled_ - offset_) : 0;
        std::memcpy(out + delivered, buffer_.get() + offset_, k);
        offset_ += k;
        delivered += k;
    }
    return delivered;
}

uint32_t BufferedFile::Write(const void* data, uint32_t count)
{
    if (!handle_ || !data)
        return 0;
    // At the position the reader sees, which the handle has left behind when a block was read.
    if (!MoveHandle(Position()))
        return 0;
    // The block may hold bytes that are about to change. It is dropped only after the handle was
    // moved, because Position depends on it until then.
    valid_ = false;
    const int64_t written = handle_->Write(data, count);
    if (written <= 0)
        return 0;
    handlePosition_ += static_cast<uint32_t>(written);
    // Grows only when the write passes the old end: 20 bytes at 90 turn a size of 100 into 110, at
    // 10 they leave it.
    size_ = std::max(size_, handlePosition_);
    return static_cast<uint32_t>(written);
}

// Moves the handle to the new size and cuts or extends the file there, so the caller's position
// afterwards is the new end.
bool BufferedFile::SetSize(uint32_t size)
{
    if (!handle_)
        return false;
    valid_ = false;
    if (handle_->Seek(size, plat::SeekOrigin::Begin) < 0) {
        // After a failed seek the handle is asked where it stands, so that later moves start from
        // a true position.
        handlePosition_ = static_cast<uint32_t>(std::max<int64_t>(handle_->Tell(), 0));
        return false;
    }
    handlePosition_ = size;
    if (!handle_->Truncate())
        return false;
    size_ = size;
    return true;
}
