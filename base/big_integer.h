#pragma once
// Unsigned multi-precision integer with what a modular power needs (the RSA step of the
// logbook signature). Digits are base 65536, least significant first, one per 32-bit word;
// the upper half of a word is carry space only between a multiplication and Normalize.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class BigInteger {
public:
    BigInteger() = default;
    // Two words: the low and the high 16 bits.
    explicit BigInteger(uint32_t value);
    BigInteger(const BigInteger& other) = default;
    BigInteger& operator=(const BigInteger& other) = default;
    BigInteger(BigInteger&& other) noexcept;
    // Takes the temporary's value and leaves it cleared.
    BigInteger& operator=(BigInteger&& other) noexcept;
    virtual ~BigInteger() = default;

    uint32_t WordCount() const { return static_cast<uint32_t>(words_.size()); }
    uint32_t Word(uint32_t index) const { return words_[index]; }
    bool IsZero() const;

    void Clear();
    // All words 0 (at least one), word 0 = value, then normalised.
    void SetSmall(uint32_t value);
    void Normalize();
    // Keeps the low min(n, count) words; new words are 0.
    void Resize(uint32_t count);
    // Drops leading zero words, keeping at least one.
    void Trim();
    void ShiftLeft(uint32_t bits);
    void ShiftRight(uint32_t bits);

    // Leading zero words are ignored.
    bool Less(const BigInteger& other) const;
    bool LessOrEqual(const BigInteger& other) const;
    bool Equal(const BigInteger& other) const;
    bool Greater(const BigInteger& other) const;
    bool GreaterOrEqual(const BigInteger& other) const;
    bool EqualsSmall(uint32_t value) const;
    bool LessOrEqualSmall(uint32_t value) const;

    void Or(const BigInteger& other);
    // For self >= other; a larger other leaves the value unchanged.
    void Subtract(const BigInteger& other);

    // count(a) + count(b) words.
    static BigInteger Multiply(const BigInteger& a, const BigInteger& b);
    // a mod m; 0 when m is 0.
    static BigInteger Mod(const BigInteger& a, const BigInteger& m);
    // base^exponent mod modulus; an exponent of 0 gives 1 whatever the modulus. The exponent
    // is consumed (left cleared).
    static BigInteger PowMod(const BigInteger& base, BigInteger& exponent, const BigInteger& modulus);

    // Four bits per character from the end; a character that is no hex digit counts as 0.
    static BigInteger FromHex(std::string_view text);
    // Upper-case digits without leading zeros; "" for 0.
    std::string ToHex() const;

private:
    std::vector<uint32_t> words_;
};
