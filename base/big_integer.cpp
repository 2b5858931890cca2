#include "base/big_integer.h"

#include <algorithm>
#include <bit>

namespace {

// The arithmetic runs on 32-bit limbs (two digits each), which gives the same values as
// digit-wise schoolbook steps in a quarter of the multiplications.
using Limbs = std::vector<uint32_t>;

constexpr uint64_t kLimbBase = uint64_t{1} << 32;

void TrimLimbs(Limbs& v)
{
    while (!v.empty() && v.back() == 0)
        v.pop_back();
}

// Also takes digits whose upper halves still carry.
Limbs ToLimbs(const std::vector<uint32_t>& digits)
{
    std::vector<uint64_t> acc(digits.size() / 2 + 3, 0);
    for (size_t i = 0; i < digits.size(); ++i)
        acc[i / 2] += static_cast<uint64_t>(digits[i]) << (16 * (i & 1));
    Limbs out(acc.size());
    for (size_t j = 0; j < acc.size(); ++j) {
        if (j + 1 < acc.size())
            acc[j + 1] += acc[j] >> 32;
        out[j] = static_cast<uint32_t>(acc[j]);
    }
    TrimLimbs(out);
    return out;
}

std::vector<uint32_t> ToDigits(const Limbs& v, size_t minDigits)
{
    std::vector<uint32_t> digits(std::max(v.size() * 2, minDigits), 0);
    for (size_t j = 0; j < v.size(); ++j) {
        digits[2 * j] = v[j] & 0xFFFFu;
        digits[2 * j + 1] = v[j] >> 16;
    }
    return digits;
}

// Both trimmed.
int CompareLimbs(const Limbs& a, const Limbs& b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (size_t i = a.size(); i-- > 0;) {
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

Limbs MultiplyLimbs(const Limbs& a, const Limbs& b)
{
    Limbs out(a.size() + b.size(), 0);
    for (size_t i = 0; i < a.size(); ++i) {
        uint64_t carry = 0;
        const uint64_t ai = a[i];
        for (size_t j = 0; j < b.size(); ++j) {
            const uint64_t t = ai * b[j] + out[i + j] + carry;
            out[i + j] = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
        out[i + b.size()] = static_cast<uint32_t>(carry);
    }
    TrimLimbs(out);
    return out;
}

// u mod v for a trimmed, non-zero v (long division with normalised divisor).
Limbs ModLimbs(const Limbs& u, const Limbs& v)
{
    if (CompareLimbs(u, v) < 0)
        return u;
    const size_t n = v.size();
    const size_t m = u.size();
    if (n == 1) {
        uint64_t r = 0;
        for (size_t i = m; i-- > 0;)
            r = ((r << 32) | u[i]) % v[0];
        Limbs out{static_cast<uint32_t>(r)};
        TrimLimbs(out);
        return out;
    }
    const int s = std::countl_zero(v[n - 1]);
    auto shifted = [s](uint32_t high, uint32_t low) {
        return s == 0 ? high : (high << s) | (low >> (32 - s));
    };
    Limbs vn(n), un(m + 1);
    for (size_t i = n - 1; i > 0; --i)
        vn[i] = shifted(v[i], v[i - 1]);
    vn[0] = v[0] << s;
    un[m] = s == 0 ? 0 : u[m - 1] >> (32 - s);
    for (size_t i = m - 1; i > 0; --i)
        un[i] = shifted(u[i], u[i - 1]);
    un[0] = u[0] << s;

    for (size_t j = m - n + 1; j-- > 0;) {
        const uint64_t num = (static_cast<uint64_t>(un[j + n]) << 32) | un[j + n - 1];
        uint64_t qhat = num / vn[n - 1];
        uint64_t rhat = num % vn[n - 1];
        while (qhat >= kLimbBase || qhat * vn[n - 2] > ((rhat << 32) | un[j + n - 2])) {
            --qhat;
            rhat += vn[n - 1];
            if (rhat >= kLimbBase)
                break;
        }
        int64_t borrow = 0;
        for (size_t i = 0; i < n; ++i) {
            const uint64_t p = qhat * vn[i];
            const int64_t t = static_cast<int64_t>(un[i + j]) - borrow - static_cast<int64_t>(p & 0xFFFFFFFFu);
            un[i + j] = static_cast<uint32_t>(t);
            borrow = static_cast<int64_t>(p >> 32) - (t >> 32);
        }
        const int64_t top = static_cast<int64_t>(un[j + n]) - borrow;
        un[j + n] = static_cast<uint32_t>(top);
        if (top < 0) {
            // The estimate was one too large: add the divisor back.
            uint64_t carry = 0;
            for (size_t i = 0; i < n; ++i) {
                const uint64_t t = static_cast<uint64_t>(un[i + j]) + vn[i] + carry;
                un[i + j] = static_cast<uint32_t>(t);
                carry = t >> 32;
            }
            un[j + n] += static_cast<uint32_t>(carry);
        }
    }
    Limbs r(n);
    for (size_t i = 0; i < n; ++i)
        r[i] = s == 0 ? un[i] : (un[i] >> s) | (un[i + 1] << (32 - s));
    TrimLimbs(r);
    return r;
}

// Products modulo an odd modulus in Montgomery form (x R mod m, R = 2^(32 n)).
class Montgomery {
public:
    explicit Montgomery(const Limbs& modulus) : m_(modulus), n_(modulus.size()), t_(modulus.size() + 2)
    {
        uint32_t inv = m_[0]; // right in the low 3 bits for any odd number
        for (int i = 0; i < 5; ++i)
            inv *= 2u - m_[0] * inv;
        m0inv_ = 0u - inv;
        Limbs r2(2 * n_ + 1, 0);
        r2[2 * n_] = 1;
        r2_ = Pad(ModLimbs(r2, m_));
    }

    size_t Size() const { return n_; }
    Limbs Pad(Limbs v) const
    {
        v.resize(n_, 0);
        return v;
    }
    // a, b < m, each n limbs.
    void Mul(const Limbs& a, const Limbs& b, Limbs& out)
    {
        uint32_t* t = t_.data();
        std::fill(t_.begin(), t_.end(), 0);
        for (size_t i = 0; i < n_; ++i) {
            uint64_t c = 0;
            const uint64_t bi = b[i];
            for (size_t j = 0; j < n_; ++j) {
                const uint64_t cs = t[j] + a[j] * bi + c;
                t[j] = static_cast<uint32_t>(cs);
                c = cs >> 32;
            }
            uint64_t cs = static_cast<uint64_t>(t[n_]) + c;
            t[n_] = static_cast<uint32_t>(cs);
            t[n_ + 1] = static_cast<uint32_t>(cs >> 32);
            const uint64_t q = static_cast<uint32_t>(t[0] * m0inv_);
            cs = t[0] + q * m_[0];
            c = cs >> 32;
            for (size_t j = 1; j < n_; ++j) {
                cs = t[j] + q * m_[j] + c;
                t[j - 1] = static_cast<uint32_t>(cs);
                c = cs >> 32;
            }
            cs = static_cast<uint64_t>(t[n_]) + c;
            t[n_ - 1] = static_cast<uint32_t>(cs);
            t[n_] = t[n_ + 1] + static_cast<uint32_t>(cs >> 32);
        }
        out.resize(n_);
        bool reduce = t[n_] != 0;
        if (!reduce) {
            reduce = true;
            for (size_t i = n_; i-- > 0;) {
                if (t[i] != m_[i]) {
                    reduce = t[i] > m_[i];
                    break;
                }
            }
        }
        if (reduce) {
            int64_t borrow = 0;
            for (size_t i = 0; i < n_; ++i) {
                const int64_t d = static_cast<int64_t>(t[i]) - m_[i] - borrow;
                out[i] = static_cast<uint32_t>(d);
                borrow = d < 0 ? 1 : 0;
            }
        } else {
            std::copy(t, t + n_, out.begin());
        }
    }
    Limbs ToForm(const Limbs& x)
    {
        Limbs out;
        Mul(Pad(x), r2_, out);
        return out;
    }
    Limbs FromForm(const Limbs& x)
    {
        Limbs out;
        Mul(x, Pad(Limbs{1}), out);
        TrimLimbs(out);
        return out;
    }

private:
    Limbs m_;
    size_t n_;
    uint32_t m0inv_ = 0; // -m^-1 mod 2^32
    Limbs r2_;           // R^2 mod m
    Limbs t_;            // n + 2 limbs of scratch
};

// base < m; exponent trimmed and non-zero; m odd and above 1.
Limbs PowModOdd(const Limbs& base, const Limbs& exponent, const Limbs& m)
{
    Montgomery mont(m);
    // Four exponent bits per step for long (private) exponents; for short public ones such
    // as 65537 the table would cost more than it saves.
    const int width = exponent.size() > 2 ? 4 : 1;
    const uint32_t mask = (1u << width) - 1;
    std::vector<Limbs> table(size_t{1} << width);
    table[0] = mont.ToForm(Limbs{1});
    table[1] = mont.ToForm(base);
    for (size_t i = 2; i < table.size(); ++i)
        mont.Mul(table[i - 1], table[1], table[i]);
    Limbs acc = table[0];
    Limbs tmp;
    bool started = false;
    const size_t perLimb = 32 / static_cast<size_t>(width);
    for (size_t w = exponent.size() * perLimb; w-- > 0;) {
        const uint32_t bits = (exponent[w / perLimb] >> (width * (w % perLimb))) & mask;
        if (started) {
            for (int k = 0; k < width; ++k) {
                mont.Mul(acc, acc, tmp);
                acc.swap(tmp);
            }
        }
        if (bits != 0) {
            if (started) {
                mont.Mul(acc, table[bits], tmp);
                acc.swap(tmp);
            } else {
                acc = table[bits];
                started = true;
            }
        }
    }
    return mont.FromForm(acc);
}

// Square-and-multiply from the lowest exponent bit; for even moduli.
Limbs PowModPlain(const Limbs& base, const Limbs& exponent, const Limbs& m)
{
    Limbs result{1};
    Limbs b = base;
    const size_t bits = exponent.size() * 32;
    for (size_t i = 0; i < bits; ++i) {
        if ((exponent[i / 32] >> (i % 32)) & 1u)
            result = ModLimbs(MultiplyLimbs(result, b), m);
        if (i + 1 < bits)
            b = ModLimbs(MultiplyLimbs(b, b), m);
    }
    return result;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 0;
}

} // namespace

BigInteger::BigInteger(uint32_t value) : words_{value & 0xFFFFu, value >> 16} {}

BigInteger::BigInteger(BigInteger&& other) noexcept : words_(std::move(other.words_))
{
    other.words_.clear();
}

BigInteger& BigInteger::operator=(BigInteger&& other) noexcept
{
    if (this != &other) {
        words_ = std::move(other.words_);
        other.words_.clear();
    }
    return *this;
}

bool BigInteger::IsZero() const
{
    return std::all_of(words_.begin(), words_.end(), [](uint32_t w) { return w == 0; });
}

void BigInteger::Clear()
{
    words_.clear();
    words_.shrink_to_fit();
}

void BigInteger::SetSmall(uint32_t value)
{
    if (words_.empty())
        words_.resize(1);
    std::fill(words_.begin(), words_.end(), 0);
    words_[0] = value;
    Normalize();
}

void BigInteger::Normalize()
{
    for (size_t i = 0; i < words_.size(); ++i) {
        const uint32_t carry = words_[i] >> 16;
        if (carry == 0)
            continue;
        words_[i] &= 0xFFFFu;
        if (i + 1 == words_.size())
            words_.push_back(carry);
        else
            words_[i + 1] += carry; // at most 0xFFFF + 0xFFFF: passed on in the next round
    }
}

void BigInteger::Resize(uint32_t count)
{
    words_.resize(count, 0);
}

void BigInteger::Trim()
{
    while (words_.size() > 1 && words_.back() == 0)
        words_.pop_back();
    if (words_.empty())
        words_.push_back(0);
}

void BigInteger::ShiftLeft(uint32_t bits)
{
    if (words_.empty())
        return;
    words_.insert(words_.begin(), bits / 16, 0);
    const uint32_t rest = bits % 16;
    if (rest == 0)
        return;
    uint64_t carry = 0;
    for (uint32_t& w : words_) {
        const uint64_t v = (static_cast<uint64_t>(w) << rest) + carry;
        w = static_cast<uint32_t>(v & 0xFFFFu);
        carry = v >> 16;
    }
    while (carry != 0) {
        words_.push_back(static_cast<uint32_t>(carry & 0xFFFFu));
        carry >>= 16;
    }
}

void BigInteger::ShiftRight(uint32_t bits)
{
    const size_t drop = std::min<size_t>(bits / 16, words_.size());
    words_.erase(words_.begin(), words_.begin() + static_cast<std::ptrdiff_t>(drop));
    const uint32_t rest = bits % 16;
    if (rest == 0)
        return;
    for (size_t i = 0; i < words_.size(); ++i) {
        const uint32_t high = i + 1 < words_.size() ? words_[i + 1] : 0;
        words_[i] = ((words_[i] >> rest) | (high << (16 - rest))) & 0xFFFFu;
    }
}

namespace {

int CompareDigits(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    size_t na = a.size();
    size_t nb = b.size();
    while (na > 0 && a[na - 1] == 0)
        --na;
    while (nb > 0 && b[nb - 1] == 0)
        --nb;
    if (na != nb)
        return na < nb ? -1 : 1;
    for (size_t i = na; i-- > 0;) {
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

} // namespace

bool BigInteger::Less(const BigInteger& other) const
{
    return CompareDigits(words_, other.words_) < 0;
}

bool BigInteger::LessOrEqual(const BigInteger& other) const
{
    return CompareDigits(words_, other.words_) <= 0;
}

bool BigInteger::Equal(const BigInteger& other) const
{
    return CompareDigits(words_, other.words_) == 0;
}

bool BigInteger::Greater(const BigInteger& other) const
{
    return CompareDigits(words_, other.words_) > 0;
}

bool BigInteger::GreaterOrEqual(const BigInteger& other) const
{
    return CompareDigits(words_, other.words_) >= 0;
}

bool BigInteger::EqualsSmall(uint32_t value) const
{
    return Equal(BigInteger(value));
}

bool BigInteger::LessOrEqualSmall(uint32_t value) const
{
    return LessOrEqual(BigInteger(value));
}

void BigInteger::Or(const BigInteger& other)
{
    if (words_.size() < other.words_.size())
        words_.resize(other.words_.size(), 0);
    for (size_t i = 0; i < other.words_.size(); ++i)
        words_[i] |= other.words_[i];
}

void BigInteger::Subtract(const BigInteger& other)
{
    if (Less(other))
        return;
    int64_t borrow = 0;
    for (size_t i = 0; i < words_.size(); ++i) {
        const int64_t sub = i < other.words_.size() ? other.words_[i] : 0;
        int64_t d = static_cast<int64_t>(words_[i]) - sub - borrow;
        borrow = d < 0 ? 1 : 0;
        if (borrow != 0)
            d += 0x10000;
        words_[i] = static_cast<uint32_t>(d);
    }
}

BigInteger BigInteger::Multiply(const BigInteger& a, const BigInteger& b)
{
    BigInteger product;
    const size_t digits = a.words_.size() + b.words_.size();
    if (digits == 0)
        return product;
    product.words_ = ToDigits(MultiplyLimbs(ToLimbs(a.words_), ToLimbs(b.words_)), digits);
    return product;
}

BigInteger BigInteger::Mod(const BigInteger& a, const BigInteger& m)
{
    BigInteger rest;
    const Limbs lm = ToLimbs(m.words_);
    if (lm.empty()) {
        rest.SetSmall(0);
        return rest;
    }
    rest.words_ = ToDigits(ModLimbs(ToLimbs(a.words_), lm), 1);
    return rest;
}

BigInteger BigInteger::PowMod(const BigInteger& base, BigInteger& exponent, const BigInteger& modulus)
{
    const Limbs e = ToLimbs(exponent.words_);
    exponent.Clear();
    BigInteger result;
    if (e.empty()) {
        result.SetSmall(1);
        return result;
    }
    const Limbs m = ToLimbs(modulus.words_);
    if (m.empty() || (m.size() == 1 && m[0] == 1)) {
        result.SetSmall(0);
        return result;
    }
    const Limbs b = ModLimbs(ToLimbs(base.words_), m);
    const Limbs r = (m[0] & 1u) != 0 ? PowModOdd(b, e, m) : PowModPlain(b, e, m);
    result.words_ = ToDigits(r, 1);
    result.Trim();
    return result;
}

BigInteger BigInteger::FromHex(std::string_view text)
{
    BigInteger value;
    value.words_.assign((text.size() + 3) / 4, 0);
    for (size_t k = 0; k < text.size(); ++k) {
        const int nibble = HexValue(text[text.size() - 1 - k]);
        value.words_[k / 4] |= static_cast<uint32_t>(nibble) << (4 * (k % 4));
    }
    return value;
}

std::string BigInteger::ToHex() const
{
    static const char kDigits[] = "0123456789ABCDEF";
    const Limbs v = ToLimbs(words_);
    std::string text;
    text.reserve(v.size() * 8);
    for (size_t i = v.size(); i-- > 0;) {
        for (int shift = 28; shift >= 0; shift -= 4) {
            const uint32_t nibble = (v[i] >> shift) & 0xFu;
            if (text.empty() && nibble == 0)
                continue;
            text.push_back(kDigits[nibble]);
        }
    }
    return text;
}
