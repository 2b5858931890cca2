/*
 * Builds line reading, the remaining size and the access checks on the virtual calls of the
 * derived file, and keeps the byte order in mode_ and swap_ together.
 */
#include "base/file_base.h"

uint32_t CFileBase::GetRemaining()
{
    const uint32_t size = GetSize();
    const uint32_t position = GetPosition();
    return position >= size ? 0 : size - position;
}

uint32_t CFileBase::ReadLine(char* buffer, uint32_t size)
{
    if (size == 0 || buffer == nullptr)
        return 0;
    uint32_t stored = 0;
    bool lineEnd = false;
    for (;;) {
        char c = 0;
        if (Read(&c, 1) != 1)
            break;
        if (c == 0)
            break;
        if (c == '\n' || c == '\r') {
            lineEnd = true;
            break;
        }
        // With size 4 and "abcdef", "abc" is stored, "d" is lost and 4 is returned; the next call
        // starts at "e".
        if (stored == size - 1)
            break; // the byte is consumed, not stored
        buffer[stored++] = c;
    }
    buffer[stored] = 0;
    if (lineEnd) {
        char skipped = 0;
        Read(&skipped, 1);
    }
    // At the end of data this gives 1, the same as for an empty line.
    return stored + 1;
}

void CFileBase::SetByteOrder(uint32_t flags)
{
    // Replaces the order bits alone; the access bits that IsOpen tests stay.
    mode_ &= ~(kBigEndian | kLittleEndian);
    if (flags & kBigEndian) {
        swap_ = true;
        mode_ |= kBigEndian;
    } else {
        swap_ = false;
        mode_ |= kLittleEndian;
    }
}

bool CFileBase::CheckAccess(uint32_t modeBit, uint32_t missing)
{
    if (!IsOpen()) {
        lastError_ = kErrorNotOpen;
        return false;
    }
    if ((mode_ & modeBit) == 0) {
        lastError_ = missing;
        return false;
    }
    return true;
}

void CFileBase::Swap16(uint16_t* values, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        values[i] = static_cast<uint16_t>((values[i] >> 8) | (values[i] << 8));
}

void CFileBase::Swap32(uint32_t* values, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        // 0x11223344 becomes 0x44332211.
        const uint32_t v = values[i];
        values[i] = (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
    }
}
