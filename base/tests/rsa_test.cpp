/*
 * Checks RSA on big integers, the hex conversion between bytes and numbers, and the block
 * transform that joins the two. MakeKeys builds a public and a private key over one modulus, and
 * the tests apply one key and then the other to get the starting value back. The refusal cases
 * check that values not below the modulus, results too large for the output, null buffers and
 * oversized blocks are turned down. Output buffers are often filled with a marker first, so that
 * bytes left unwritten would show.
 */
#include "base/rsa.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A 512-bit test key from two fixed primes; e = 65537, d its inverse mod (p-1)(q-1).
const char* const kP = "D31D6E5D77C8BCC5F20610BE5C05BE867D85A03144B9583F8301B955DC53F2CB";
const char* const kQ = "C79E85475B4ADB4942013B828D51B345FB6559D147FF1ED1FC8862731A00EC11";
const char* const kD = "6DB9117C4B64B86D7654202C344F942C3AF623B358A71359F5341AC9172E67AF"
                       "82BC135E5B68B06716A5DD21F26A1231A9AC93D9F556C990B617F52A2492ED41";
const char* const kN = "A49E9ADDE896555D9BE34C4B5E8D79E8E7874FDD48C453F9D084AEB8AA53E491"
                       "15A692B68D249CA41A2A69B51F90399838110B3B3A62670DEED8C3AAA366437B";

struct KeyPair {
    RsaKey publicKey;
    RsaKey privateKey;
};

// The modulus is multiplied from the two primes and compared with its known text, so an error in
// the multiplication shows here and not only as a failed round trip. Both keys get the same
// modulus.
KeyPair MakeKeys()
{
    KeyPair keys;
    BigInteger n = BigInteger::Multiply(BigInteger::FromHex(kP), BigInteger::FromHex(kQ));
    n.Trim();
    EXPECT_EQ(n.ToHex(), kN);
    keys.publicKey.exponent = BigInteger(65537);
    keys.publicKey.modulus = n;
    keys.privateKey.exponent = BigInteger::FromHex(kD);
    keys.privateKey.modulus = n;
    return keys;
}

TEST(RsaTest, ApplyRoundTrip)
{
    const KeyPair keys = MakeKeys();
    // At 128 bits the message is far below the 512-bit modulus. RSA returns values modulo n, so
    // only a message below n comes back unchanged.
    const BigInteger message = BigInteger::FromHex("0123456789ABCDEF0123456789ABCDEF");
    // RsaApply replaces its argument with the result, so the original is kept apart for the
    // comparisons.
    BigInteger value = message;
    ASSERT_TRUE(RsaApply(keys.privateKey, value));
    EXPECT_FALSE(value.Equal(message));
    ASSERT_TRUE(RsaApply(keys.publicKey, value));
    EXPECT_TRUE(value.Equal(message));
    // The key's exponent survives being used.
    EXPECT_EQ(keys.privateKey.exponent.ToHex(), kD);
}

TEST(RsaTest, ValueNotBelowTheModulusIsRefused)
{
    const KeyPair keys = MakeKeys();
    // The modulus itself is the smallest value to be refused, and its double is a clearly larger
    // one. A refusal must leave the value untouched.
    for (const BigInteger& start :
         {keys.publicKey.modulus, BigInteger::Multiply(keys.publicKey.modulus, BigInteger(2))}) {
        BigInteger value = start;
        EXPECT_FALSE(RsaApply(keys.publicKey, value));
        EXPECT_TRUE(value.Equal(start));
    }
    RsaKey noModulus;
    BigInteger zero(0);
    EXPECT_FALSE(RsaApply(noModulus, zero));
}

TEST(RsaTest, HexBlocks)
{
    const uint8_t bytes[] = {0x00, 0xAB, 0x0F};
    EXPECT_EQ(HexEncodeBytes(bytes, 3), "00AB0F");
    EXPECT_EQ(HexEncodeBytes(bytes, 0), "");

    // Digits are taken from the right and the front is filled with zeros. "ABC" into three bytes
    // gives BC last, 0A before it and 00 in front. Five digits need three bytes, so "1ABCD" does
    // not fit into two. The bytes are compared only where decoding succeeds.
    struct Case {
        const char* text;
        size_t size;
        bool ok;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"ABC", 3, true, {0x00, 0x0A, 0xBC}}, // an odd digit count: the first digit alone
        {"abcd", 2, true, {0xAB, 0xCD}},
        {"", 2, true, {0x00, 0x00}},
        {"1ABCD", 2, false, {}},
        {"0G", 1, false, {}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out(c.size, 0);
        EXPECT_EQ(HexDecodeRightAligned(c.text, out.data(), out.size()), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(out, c.bytes) << c.text;
        }
    }
}

TEST(RsaTest, TransformBlockRoundTrip)
{
    const KeyPair keys = MakeKeys();
    // Below the modulus: its top byte is 0xA4.
    std::vector<uint8_t> block(64);
    // The cast keeps the low eight bits, which gives a varied pattern: index 1 yields 48, and
    // index 7 yields 270 - 256 = 14. The first byte is then replaced to keep the number below the
    // modulus.
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<uint8_t>(i * 37 + 11);
    block[0] = 0x13;
    std::vector<uint8_t> signature(64, 0xEE), back(64, 0xEE);
    ASSERT_TRUE(TransformBlock(block.data(), keys.privateKey, signature.data(), 64, 0));
    EXPECT_NE(signature, block);
    ASSERT_TRUE(TransformBlock(signature.data(), keys.publicKey, back.data(), 64, 1));
    EXPECT_EQ(back, block);

    // A small value keeps its leading zero bytes.
    std::vector<uint8_t> small(64, 0), out(64, 0xEE);
    // One raised to any power is one, so the expected output is the input itself. The result is a
    // very short number, and its 63 leading zero bytes must still be written over the marker.
    small[63] = 1;
    ASSERT_TRUE(TransformBlock(small.data(), keys.privateKey, out.data(), 64, 0));
    EXPECT_EQ(out, small);
}

TEST(RsaTest, TransformBlockFailures)
{
    const KeyPair keys = MakeKeys();
    uint8_t out[64] = {};
    // 2^65537 mod n needs far more than eight hex digits.
    const uint8_t two[4] = {0, 0, 0, 2};
    EXPECT_FALSE(TransformBlock(two, keys.publicKey, out, 4, 0));
    const std::vector<uint8_t> ones(64, 0xFF); // above the modulus
    EXPECT_FALSE(TransformBlock(ones.data(), keys.publicKey, out, 64, 0));
    EXPECT_FALSE(TransformBlock(nullptr, keys.publicKey, out, 4, 0));
    EXPECT_FALSE(TransformBlock(two, keys.publicKey, nullptr, 4, 0));
    // The block is one byte over the limit, but its value is zero, which is below the modulus and
    // would fit the output. Only the size can cause the refusal.
    const std::vector<uint8_t> big(kMaxTransformBlock + 1, 0);
    std::vector<uint8_t> bigOut(big.size());
    EXPECT_FALSE(TransformBlock(big.data(), keys.publicKey, bigOut.data(), big.size(), 0));
}

} // namespace
