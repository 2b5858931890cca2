#include "base/utf8.h"

namespace {

// Length of the sequence led by b, 0 when b cannot lead one.
int SequenceLength(unsigned char b)
{
    if (b < 0x80)
        return 1;
    if ((b & 0xE0) == 0xC0)
        return 2;
    if ((b & 0xF0) == 0xE0)
        return 3;
    if ((b & 0xF8) == 0xF0)
        return 4;
    if ((b & 0xFC) == 0xF8)
        return 5;
    if ((b & 0xFE) == 0xFC)
        return 6;
    return 0;
}

// True when the length bytes at p are all before the terminator: a text ending in a lead
// byte must not make the walk step over its terminator.
bool IsComplete(const unsigned char* p, int length)
{
    for (int i = 1; i < length; ++i)
        if (p[i] == 0)
            return false;
    return true;
}

} // namespace

int32_t Utf8CharCount(const char* text)
{
    if (text == nullptr)
        return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    int32_t count = 0;
    while (*p != 0) {
        const int length = SequenceLength(*p);
        if (length == 0)
            return 0;
        if (!IsComplete(p, length))
            break;
        p += length;
        ++count;
    }
    return count;
}

int32_t Utf8ToWide(const char* text, wchar_t* out)
{
    if (text == nullptr || out == nullptr)
        return 0;
    const int32_t count = Utf8CharCount(text);
    if (count == 0) {
        out[0] = 0;
        return 0;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    wchar_t* w = out;
    while (*p != 0) {
        const int length = SequenceLength(*p);
        if (!IsComplete(p, length))
            break;
        switch (length) {
        case 1:
            *w++ = static_cast<wchar_t>(p[0]);
            break;
        case 2:
            *w++ = static_cast<wchar_t>(((p[0] & 0x1F) << 6) | (p[1] & 0x3F));
            break;
        case 3:
            *w++ = static_cast<wchar_t>(((p[0] & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
            break;
        default: // beyond 16 bits: dropped
            break;
        }
        p += length;
    }
    *w = 0;
    return count;
}

int32_t WideToBytes(const wchar_t* text, char* bytes, int32_t length)
{
    if (text == nullptr || bytes == nullptr || length <= 0)
        return 0;
    for (int32_t i = 0; i < length; ++i)
        bytes[i] = static_cast<char>(static_cast<uint32_t>(text[i]) & 0xFF);
    return length;
}
