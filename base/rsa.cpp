/*
 * Applies an RSA key to a byte block by way of hex text: TransformBlock encodes the bytes, parses
 * them into a BigInteger, has RsaApply raise it modulo the key, and decodes the resulting digits
 * into a block of the same size.
 */
#include "base/rsa.h"

#include <cstring>

bool RsaApply(const RsaKey& key, BigInteger& value)
{
    if (value.GreaterOrEqual(key.modulus))
        return false;
    BigInteger exponent = key.exponent; // PowMod consumes its exponent; the key stays whole
    value = BigInteger::PowMod(value, exponent, key.modulus);
    return true;
}

std::string HexEncodeBytes(const uint8_t* bytes, size_t count)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        text.push_back(kDigits[bytes[i] >> 4]);
        text.push_back(kDigits[bytes[i] & 0xF]);
    }
    return text;
}

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

// Works from the end of the text, two digits per byte: "ABC" into four bytes puts 0xBC in out[3]
// and 0x0A in out[2]. A failure midway leaves the bytes already written.
bool HexDecodeRightAligned(std::string_view text, uint8_t* out, size_t size)
{
    size_t end = text.size();
    size_t pos = size;
    while (end > 0) {
        const size_t start = end >= 2 ? end - 2 : 0;
        int byte = 0;
        for (size_t i = start; i < end; ++i) {
            const int digit = HexDigit(text[i]);
            if (digit < 0)
                return false;
            byte = byte * 16 + digit;
        }
        if (pos == 0)
            return false;
        out[--pos] = static_cast<uint8_t>(byte);
        end = start;
    }
    return true;
}

bool TransformBlock(const uint8_t* bytes, const RsaKey& key, uint8_t* out, size_t count, int /*mode*/)
{
    if (bytes == nullptr || out == nullptr || count > kMaxTransformBlock)
        return false;
    BigInteger value = BigInteger::FromHex(HexEncodeBytes(bytes, count));
    if (!RsaApply(key, value))
        return false;
    const std::string hex = value.ToHex();
    if (hex.size() > count * 2)
        return false;
    // The decoder writes only the bytes the digits give, so a short result needs zeros ahead of
    // it. The input is already read, so out may be the same buffer.
    std::memset(out, 0, count);
    return HexDecodeRightAligned(hex, out, count);
}
