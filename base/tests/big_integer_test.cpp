/*
 * Checks BigInteger's hex conversion, word handling, comparison and arithmetic through hex
 * strings, which keep the expected values readable at any width. Fixed cases cover the edges:
 * zero, leading zeros, modulus 0 and 1, and borrow or quotient corrections. PowMod is then
 * compared with a slow reference power over random operands of many widths. Zero prints as an
 * empty string, so an expected \"\" means the value 0.
 */
#include "base/big_integer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

BigInteger Hex(const char* text)
{
    return BigInteger::FromHex(text);
}

std::string PowModHex(const char* base, const char* exponent, const char* modulus)
{
    // PowMod uses up the exponent it is given, so it gets a local of its own.
    BigInteger e = Hex(exponent);
    return BigInteger::PowMod(Hex(base), e, Hex(modulus)).ToHex();
}

const char* const kX = "DEADBEEFDEADBEEFDEADBEEFDEADBEEFDEADBEEFDEADBEEFDEADBEEFDEADBEEFDEADBEEF";
const char* const kB = "123456789ABCDEF0FEDCBA9876543210";
// No multiple of this prime is used as a base below, so raising the base to the modulus minus 1
// must give 1.
const char* const kM127 = "7FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"; // 2^127 - 1, prime

TEST(BigIntegerTest, HexText)
{
    EXPECT_TRUE(Hex("1G").EqualsSmall(16)); // G counts as 0
    EXPECT_EQ(Hex("1G").WordCount(), 1u);
    // A word holds four hex digits, so five digits need two words.
    EXPECT_EQ(Hex("12345").WordCount(), 2u);
    EXPECT_EQ(BigInteger().ToHex(), "");
    EXPECT_EQ(BigInteger(0).ToHex(), "");
    EXPECT_EQ(BigInteger(0x10000).ToHex(), "10000");
    EXPECT_EQ(Hex("000abcDEF").ToHex(), "ABCDEF");
    EXPECT_EQ(Hex(kX).ToHex(), kX);
}

TEST(BigIntegerTest, WordsAndShifts)
{
    const BigInteger v(0x12345678);
    ASSERT_EQ(v.WordCount(), 2u);
    EXPECT_EQ(v.Word(0), 0x5678u);
    EXPECT_EQ(v.Word(1), 0x1234u);

    BigInteger s;
    s.SetSmall(0x12345);
    EXPECT_EQ(s.WordCount(), 2u);
    EXPECT_EQ(s.Word(0), 0x2345u);
    EXPECT_EQ(s.Word(1), 0x1u);

    // Parsing keeps the leading zeros: 12 digits make three words, until Trim drops the two empty
    // ones. Resize then pads with zero words that do not change the value.
    BigInteger t = Hex("00000000ABCD");
    EXPECT_EQ(t.WordCount(), 3u);
    t.Trim();
    EXPECT_EQ(t.WordCount(), 1u);
    t.Resize(4);
    EXPECT_EQ(t.WordCount(), 4u);
    EXPECT_EQ(t.ToHex(), "ABCD");
    BigInteger zero = Hex("0000");
    zero.Trim();
    // Trim leaves one word even when the value is zero.
    EXPECT_EQ(zero.WordCount(), 1u);

    BigInteger l = Hex("FFFF");
    l.ShiftLeft(1);
    EXPECT_EQ(l.ToHex(), "1FFFE");
    // 35 bits are two whole words and 3 bits, so this covers the word move and the bit carry
    // together. With the earlier shift by 1, FFFF has moved 36 bits, or nine hex digits.
    l.ShiftLeft(35);
    EXPECT_EQ(l.ToHex(), "FFFF000000000");
    l.ShiftRight(37);
    EXPECT_EQ(l.ToHex(), "7FFF");
    // Shifting by more bits than the number has must give zero, not read past its words.
    l.ShiftRight(200);
    EXPECT_TRUE(l.IsZero());
}

TEST(BigIntegerTest, ComparisonsIgnoreLeadingZeros)
{
    // Thirteen digits take four words against two for b, so a comparison that looked at word
    // counts first would call a the greater.
    const BigInteger a = Hex("0000000012345");
    const BigInteger b = Hex("12345");
    const BigInteger c = Hex("12346");
    EXPECT_TRUE(a.Equal(b));
    EXPECT_TRUE(a.LessOrEqual(b));
    EXPECT_TRUE(a.GreaterOrEqual(b));
    EXPECT_FALSE(a.Less(b));
    EXPECT_TRUE(a.Less(c));
    EXPECT_TRUE(c.Greater(a));
    EXPECT_FALSE(a.Greater(c));
    EXPECT_TRUE(a.EqualsSmall(0x12345));
    EXPECT_TRUE(a.LessOrEqualSmall(0x12345));
    EXPECT_FALSE(c.LessOrEqualSmall(0x12345));
    // A default-constructed number equals a parsed zero.
    EXPECT_TRUE(BigInteger().Equal(Hex("0")));
}

TEST(BigIntegerTest, OrAndSubtract)
{
    BigInteger o = Hex("F0");
    // The right operand is the longer one, so the target has to grow from one word to three.
    o.Or(Hex("10000000F"));
    EXPECT_EQ(o.ToHex(), "1000000FF");

    BigInteger d = Hex("1000000000000");
    d.Subtract(Hex("1"));
    EXPECT_EQ(d.ToHex(), "FFFFFFFFFFFF"); // the borrow runs through the zero digits
    // Subtracting a number from itself passes the same object as source and target.
    d.Subtract(d);
    EXPECT_TRUE(d.IsZero());
    BigInteger small = Hex("5");
    small.Subtract(Hex("6"));
    // A subtraction that would go below zero leaves the target unchanged.
    EXPECT_EQ(small.ToHex(), "5");
}

TEST(BigIntegerTest, MultiplyAndMod)
{
    const BigInteger product = BigInteger::Multiply(Hex(kX), Hex(kB));
    // The product keeps the full width, 18 + 8 = 26 words, although its top hex digit is zero and
    // ToHex leaves that out.
    EXPECT_EQ(product.WordCount(), Hex(kX).WordCount() + Hex(kB).WordCount());
    EXPECT_EQ(
        product.ToHex(),
        "FD5BDEEEC905657363AFB77486F51EFF301EEDFF301EEDFF301EEDFF301EEDFF301EEDFE32C30F106719888BCC6F368AA929CF0");

    struct Case {
        const char* a;
        const char* m;
        const char* rest;
    };
    // In the last case an estimate of 4 would give 4 * m = 800000000000000000000004, one more than
    // a. The quotient is therefore 3, and a - 3 * m leaves 200000000000000000000000.
    const Case cases[] = {
        {kX, kB, "2F86010CD79DE9681B19194A91D6A8F"},
        {kX, "FFFB", "D86C"},
        {kB, kB, ""},  // equal gives 0
        {kB, kX, kB},  // below the modulus: unchanged
        {kX, "0", ""}, // modulus 0 gives 0
        // A quotient digit estimated one too high must be corrected.
        {"800000000000000000000003", "200000000000000000000001", "200000000000000000000000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BigInteger::Mod(Hex(c.a), Hex(c.m)).ToHex(), c.rest) << c.a << " mod " << c.m;
}

TEST(BigIntegerTest, PowMod)
{
    struct Case {
        const char* base;
        const char* exponent;
        const char* modulus;
        const char* result;
    };
    // The exponent is tested before the modulus: 5^0 mod 1 is expected as 1, while 5^3 mod 1 is 0.
    const Case cases[] = {
        {"5", "0", "1", "1"}, // exponent 0 gives 1 even modulo 1
        {"5", "0", "7", "1"},
        {"5", "3", "1", ""},
        {"5", "3", "0", ""},
        {"2", "A", "3E8", "18"}, // 1024 mod 1000
        {kB, "10001", kM127, "79CEE16D903910E02388A333B3C87C22"},
        {kB, "7FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFE", kM127, "1"}, // Fermat
        {kX, "ABCDEF123", "100000000000000000000000000000000000000000000001234",
         "16C7762767F890F4D9DE7D2FA8AA5FCFF37E95F0045CFC8363"}, // even modulus, base above it
    };
    for (const Case& c : cases)
        EXPECT_EQ(PowModHex(c.base, c.exponent, c.modulus), c.result) << c.base << "^" << c.exponent;

    BigInteger exponent = Hex("10001");
    BigInteger::PowMod(Hex("3"), exponent, Hex(kM127));
    EXPECT_EQ(exponent.WordCount(), 0u); // consumed
}

// Square-and-multiply from the lowest bit through the public product and remainder: slow,
// but independent of the windowed Montgomery power.
std::string ReferencePowMod(const std::string& base, const std::string& exponent, const std::string& modulus)
{
    // Before each bit, result holds the base raised to the exponent bits already read, and b the
    // base raised to the value of the current bit, both modulo m. Exponent 5 is binary 0101, so
    // base^1 and base^4 are multiplied in.
    const BigInteger m = BigInteger::FromHex(modulus);
    BigInteger result = BigInteger::Mod(BigInteger(1u), m);
    BigInteger b = BigInteger::Mod(BigInteger::FromHex(base), m);
    // Walks the text from its last character, because the lowest digit is written last.
    for (size_t k = exponent.size(); k-- > 0;) {
        const int nibble = std::stoi(exponent.substr(k, 1), nullptr, 16);
        for (int bit = 0; bit < 4; ++bit) {
            if ((nibble >> bit) & 1)
                result = BigInteger::Mod(BigInteger::Multiply(result, b), m);
            b = BigInteger::Mod(BigInteger::Multiply(b, b), m);
        }
    }
    result.Trim();
    return result.ToHex();
}

TEST(BigIntegerTest, PowModAgreesWithSquareAndMultiplyOverWidths)
{
    // The fixed seed repeats the same operands on every run, so a failing combination can be
    // reproduced.
    std::mt19937 random(11);
    auto hex = [&random](size_t digits) {
        static const char kDigits[] = "0123456789ABCDEF";
        std::string text(digits, '0');
        for (char& c : text)
            c = kDigits[random() & 15];
        // A first digit from 1 to F gives the number exactly the requested length and keeps the
        // modulus from being zero.
        text[0] = kDigits[1 + random() % 15];
        return text;
    };
    // Moduli of odd and even limb counts, odd (Montgomery) and even; exponents around each
    // window width's bounds.
    for (size_t modulusDigits : {7, 8, 9, 16, 17, 24, 40, 72}) {
        for (size_t exponentDigits : {1, 5, 16, 17, 128, 129, 520}) {
            for (bool odd : {true, false}) {
                std::string modulus = hex(modulusDigits);
                char& last = modulus.back();
                // The last hex digit alone decides whether the modulus is odd.
                last = odd ? "13579BDF"[random() % 8] : "02468ACE"[random() % 8];
                // Two digits more than the modulus make the base larger than it, so PowMod has to
                // reduce the base first.
                const std::string base = hex(modulusDigits + 2);
                const std::string exponent = hex(exponentDigits);
                EXPECT_EQ(PowModHex(base.c_str(), exponent.c_str(), modulus.c_str()),
                          ReferencePowMod(base, exponent, modulus))
                    << base << "^" << exponent << " mod " << modulus;
            }
        }
    }
}

TEST(BigIntegerTest, AssignmentFromTemporaryClearsIt)
{
    BigInteger source = Hex("ABCDEF");
    BigInteger target;
    target = std::move(source);
    EXPECT_EQ(target.ToHex(), "ABCDEF");
    // Moving hands the words over and leaves the source with none, not with a copy of the old
    // value.
    EXPECT_EQ(source.WordCount(), 0u); // NOLINT(bugprone-use-after-move)
}

} // namespace
