#pragma once
// The RSA step of the logbook signature and the block transform around it. The key is
// always handed in by the caller: no key material is built into the program.
#include "base/big_integer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct RsaKey {
    uint32_t type = 0;
    BigInteger exponent;
    BigInteger modulus;
};

// value = value^exponent mod modulus; false, and the value unchanged, when value >= modulus.
bool RsaApply(const RsaKey& key, BigInteger& value);

// Two upper-case hex digits per byte.
std::string HexEncodeBytes(const uint8_t* bytes, size_t count);
// Stores the bytes of the hex text right-aligned in out (the caller zeroes it first); with an
// odd number of digits the first digit alone is the top byte. False when the bytes do not
// fit or the text holds a character that is no hex digit.
bool HexDecodeRightAligned(std::string_view text, uint8_t* out, size_t size);

// Largest block TransformBlock takes, in bytes.
constexpr size_t kMaxTransformBlock = 511;

// Reads count bytes as one big-endian number, applies the key and writes the result back
// big-endian into count bytes of out. False for null buffers, a block above
// kMaxTransformBlock bytes, a value not below the modulus or a result that does not fit.
// The mode does not change the result.
bool TransformBlock(const uint8_t* bytes, const RsaKey& key, uint8_t* out, size_t count, int mode);
