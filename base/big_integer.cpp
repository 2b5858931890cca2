/*
 * Does unsigned arithmetic of any length on little-endian vectors of 16-bit digits, each held in a
 * 32-bit word. Shifts, comparisons and subtraction work on the digits themselves; products,
 * remainders and powers go through ToLimbs to 32-bit limbs and back through ToDigits. PowMod
 * reduces the base and then chooses by the modulus: Montgomery products with a sliding window when
 * it is odd, plain square-and-multiply when it is even. An empty vector counts as zero, and
 * leading zero digits do not change a value.
 */
#include "base/big_integer.h"

#include <algorithm>
#include <bit>

namespace {

// The arithmetic runs on 32-bit limbs (two digits each), which gives the same values as
// digit-wise schoolbook steps in a quarter of the multiplications.
using Limbs = std::vector<uint32_t>;

// One more than the largest limb: a quotient estimate that reaches it cannot be a single limb.
constexpr uint64_t kLimbBase = uint64_t{1} << 32;

// Zero becomes the empty vector. CompareLimbs and ModLimbs depend on the top limb being non-zero.
void TrimLimbs(Limbs& v)
{
    while (!v.empty() && v.back() == 0)
        v.pop_back();
}

// Also takes digits whose upper halves still carry.
Limbs ToLimbs(const std::vector<uint32_t>& digits)
{
    // Sums are kept in 64 bits because an uncarried digit may fill its whole word: digits
    // {0x10000, 1} add up to limb 0x20000. The spare limbs at the top take the last carries.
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

// Pads with zero digits up to minDigits; a minimum of 1 makes zero come back as one digit instead
// of none.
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
    // Valid only because both are trimmed: the longer one then is the larger.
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
            // Cannot overflow: the largest product plus two largest limbs is exactly 2^64 - 1.
            const uint64_t t = ai * b[j] + out[i + j] + carry;
            out[i + j] = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
        // No earlier row has reached this limb, so the carry is stored, not added.
        out[i + b.size()] = static_cast<uint32_t>(carry);
    }
    TrimLimbs(out);
    return out;
}

// u mod v for a trimmed, non-zero v (long division with normalised divisor).
Limbs ModLimbs(const Limbs& u, const Limbs& v)
{
    // Besides the quick answer, this ensures that u has at least as many limbs as v below.
    if (CompareLimbs(u, v) < 0)
        return u;
    const size_t n = v.size();
    const size_t m = u.size();
    // The general division reads the divisor's second limb, so one limb needs its own loop. The
    // remainder stays below v[0], so r << 32 fits in 64 bits.
    if (n == 1) {
        uint64_t r = 0;
        for (size_t i = m; i-- > 0;)
            r = ((r << 32) | u[i]) % v[0];
        Limbs out{static_cast<uint32_t>(r)};
        TrimLimbs(out);
        return out;
    }
    // Shifting until the divisor's top bit is set keeps each quotient estimate close to the true
    // digit. A top limb of 0x00010000 gives s = 15 and becomes 0x80000000. The dividend is shifted
    // alike, and the remainder is shifted back at the end.
    const int s = std::countl_zero(v[n - 1]);
    // Shifting a 32-bit value by 32 is undefined, so s = 0 is handled apart here and below.
    auto shifted = [s](uint32_t high, uint32_t low) { return s == 0 ? high : (high << s) | (low >> (32 - s)); };
    Limbs vn(n), un(m + 1);
    for (size_t i = n - 1; i > 0; --i)
        vn[i] = shifted(v[i], v[i - 1]);
    vn[0] = v[0] << s;
    // The dividend gets one limb more for the bits shifted out of its top.
    un[m] = s == 0 ? 0 : u[m - 1] >> (32 - s);
    for (size_t i = m - 1; i > 0; --i)
        un[i] = shifted(u[i], u[i - 1]);
    un[0] = u[0] << s;

    // Finds one quotient limb per pass, from the highest down, and subtracts that multiple of the
    // divisor from un. The quotient is not kept; what stays in the low n limbs of un is the
    // shifted remainder.
    for (size_t j = m - n + 1; j-- > 0;) {
        const uint64_t num = (static_cast<uint64_t>(un[j + n]) << 32) | un[j + n - 1];
        uint64_t qhat = num / vn[n - 1];
        uint64_t rhat = num % vn[n - 1];
        // Corrects the estimate with the divisor's second limb. The size test comes first so that
        // the product after it fits in 64 bits, and the break stops before rhat << 32 would
        // overflow; from there on the estimate needs no more correction here.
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
            // The shifted t is zero or negative, so subtracting it adds to the borrow. With un = 0
            // and a low product half of 1, t is -1, the limb becomes 0xFFFFFFFF and the borrow is
            // the high half plus 1.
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
            // This carry cancels the negative top limb: 0xFFFFFFFF + 1 wraps to 0.
            un[j + n] += static_cast<uint32_t>(carry);
        }
    }
    Limbs r(n);
    for (size_t i = 0; i < n; ++i)
        r[i] = s == 0 ? un[i] : (un[i] >> s) | (un[i + 1] << (32 - s));
    TrimLimbs(r);
    return r;
}

// Products modulo an odd modulus in Montgomery form (x R mod m, R = 2^(64 n)), on 64-bit
// limbs with 128-bit products: a quarter of the 32-bit limb steps.
class Montgomery {
public:
    using Wide = unsigned __int128;

    // Expects a trimmed, odd modulus. Three 32-bit limbs round up to two 64-bit ones. The
    // initialisers of m_, t_ and u_ use n_, so n_ must stay declared before them.
    explicit Montgomery(const Limbs& modulus)
        : n_((modulus.size() + 1) / 2), m_(Pack(modulus, n_)), t_(n_ + 2), u_(2 * n_)
    {
        uint64_t inv = m_[0]; // right in the low 3 bits for any odd number
        // Each Newton step doubles the number of correct low bits: 3, 6, 12, 24, 48 and then past
        // 64. An even number has no such inverse, hence the odd modulus.
        for (int i = 0; i < 6; ++i)
            inv *= 2u - m_[0] * inv;
        m0inv_ = 0u - inv;
        // R^2 is 2^(128 n), a single 1 in 32-bit limb 4 n. Being the top limb, it also leaves the
        // number trimmed for ModLimbs.
        Limbs r2(4 * n_ + 1, 0);
        r2[4 * n_] = 1;
        r2_ = Pack(ModLimbs(r2, modulus), n_);
    }

    size_t Size() const { return n_; }

    // Little-endian 32-bit limbs into n 64-bit ones.
    static std::vector<uint64_t> Pack(const Limbs& v, size_t n)
    {
        // The zero fill pads short values to n limbs, which Mul and Sqr read in full.
        std::vector<uint64_t> out(n, 0);
        for (size_t i = 0; i < v.size() && i / 2 < n; ++i)
            out[i / 2] |= static_cast<uint64_t>(v[i]) << (32 * (i & 1));
        return out;
    }
    static Limbs Unpack(const std::vector<uint64_t>& v)
    {
        Limbs out(2 * v.size());
        for (size_t i = 0; i < v.size(); ++i) {
            out[2 * i] = static_cast<uint32_t>(v[i]);
            out[2 * i + 1] = static_cast<uint32_t>(v[i] >> 32);
        }
        TrimLimbs(out);
        return out;
    }

    // out = a b / R mod m for a, b < m of n limbs; out may be a or b.
    void Mul(const uint64_t* a, const uint64_t* b, uint64_t* out)
    {
        // The scratch vectors belong to the object, so one Montgomery must not serve two threads
        // at once.
        const size_t n = n_;
        const uint64_t* m = m_.data();
        uint64_t* t = t_.data();
        std::fill(t, t + n + 1, 0);
        for (size_t i = 0; i < n; ++i) {
            // Product and reduction of the row in one pass, as two carry chains that do not
            // wait on each other: the reduction factor comes from the row's first limb.
            const uint64_t bi = b[i];
            Wide p = static_cast<Wide>(a[0]) * bi + t[0];
            uint64_t c1 = static_cast<uint64_t>(p >> 64);
            uint64_t low = static_cast<uint64_t>(p);
            const uint64_t q = low * m0inv_;
            Wide r = static_cast<Wide>(q) * m[0] + low; // low limb becomes 0
            uint64_t c2 = static_cast<uint64_t>(r >> 64);
            for (size_t j = 1; j < n; ++j) {
                // Product plus two 64-bit addends just fits in 128 bits.
                p = static_cast<Wide>(a[j]) * bi + t[j] + c1;
                c1 = static_cast<uint64_t>(p >> 64);
                r = static_cast<Wide>(q) * m[j] + static_cast<uint64_t>(p) + c2;
                c2 = static_cast<uint64_t>(r >> 64);
                // Storing one place lower divides by 2^64. After n rows that makes the division by
                // R.
                t[j - 1] = static_cast<uint64_t>(r);
            }
            p = static_cast<Wide>(t[n]) + c1 + c2;
            t[n - 1] = static_cast<uint64_t>(p);
            t[n] = static_cast<uint64_t>(p >> 64);
        }
        // The sum is below 2 m, so one subtraction is enough. The output is first written here,
        // which is why it may be an input as well.
        Finish(t, t[n] != 0, out);
    }

    // out = t - m when t (n limbs and a carry above them) is at least m, else t.
    void Finish(const uint64_t* t, bool carry, uint64_t* out) const
    {
        const size_t n = n_;
        const uint64_t* m = m_.data();
        bool reduce = carry;
        if (!reduce) {
            // Stays true when all limbs are equal, so t = m gives 0 and not m.
            reduce = true;
            for (size_t i = n; i-- > 0;) {
                if (t[i] != m[i]) {
                    reduce = t[i] > m[i];
                    break;
                }
            }
        }
        if (reduce) {
            uint64_t borrow = 0;
            for (size_t i = 0; i < n; ++i) {
                const uint64_t d = t[i] - m[i];
                const uint64_t b2 = d < borrow ? 1 : 0;
                out[i] = d - borrow;
                // A limb borrows when t is smaller, or when the difference is 0 and a borrow comes
                // in; the two never happen together.
                borrow = (t[i] < m[i] ? 1 : 0) | b2;
            }
        } else {
            std::copy(t, t + n, out);
        }
    }

    // out = a a / R mod m: the square's cross products once and doubled, then the reduction;
    // three quarters of the steps of Mul(a, a).
    void Sqr(const uint64_t* a, uint64_t* out)
    {
        const size_t n = n_;
        const uint64_t* m = m_.data();
        uint64_t* u = u_.data();
        std::fill(u, u + 2 * n, 0);
        for (size_t i = 0; i < n; ++i) {
            uint64_t c = 0;
            for (size_t j = i + 1; j < n; ++j) {
                const Wide cs = static_cast<Wide>(a[i]) * a[j] + u[i + j] + c;
                u[i + j] = static_cast<uint64_t>(cs);
                c = static_cast<uint64_t>(cs >> 64);
            }
            // Earlier rows end below this limb, so it is set, not added to.
            u[i + n] = c;
        }
        uint64_t top = 0; // the cross products' sum is below R^2 / 2: nothing leaves the top
        for (size_t k = 0; k < 2 * n; ++k) {
            const uint64_t v = u[k];
            u[k] = (v << 1) | top;
            top = v >> 63;
        }
        uint64_t c = 0;
        // The squares a[i]^2 go in after the doubling because each of them counts once.
        for (size_t i = 0; i < n; ++i) {
            Wide cs = static_cast<Wide>(a[i]) * a[i] + u[2 * i] + c;
            u[2 * i] = static_cast<uint64_t>(cs);
            cs = static_cast<Wide>(u[2 * i + 1]) + static_cast<uint64_t>(cs >> 64);
            u[2 * i + 1] = static_cast<uint64_t>(cs);
            c = static_cast<uint64_t>(cs >> 64);
        }
        // Reduction: each step clears limb i; the carry beyond limb i + n moves up with it.
        uint64_t extra = 0;
        for (size_t i = 0; i < n; ++i) {
            const uint64_t q = u[i] * m0inv_;
            uint64_t carry = 0;
            for (size_t j = 0; j < n; ++j) {
                const Wide cs = static_cast<Wide>(q) * m[j] + u[i + j] + carry;
                u[i + j] = static_cast<uint64_t>(cs);
                carry = static_cast<uint64_t>(cs >> 64);
            }
            const Wide cs = static_cast<Wide>(u[i + n]) + carry + extra;
            u[i + n] = static_cast<uint64_t>(cs);
            extra = static_cast<uint64_t>(cs >> 64);
        }
        Finish(u + n, extra != 0, out);
    }

    // x times R^2, divided by R, is x R mod m. Needs x below m.
    std::vector<uint64_t> ToForm(const Limbs& x)
    {
        std::vector<uint64_t> v = Pack(x, n_), out(n_);
        Mul(v.data(), r2_.data(), out.data());
        return out;
    }
    // Multiplying by plain 1 leaves only the division by R, which takes the form off again.
    Limbs FromForm(const std::vector<uint64_t>& x)
    {
        std::vector<uint64_t> one(n_, 0), out(n_);
        one[0] = 1;
        Mul(x.data(), one.data(), out.data());
        return Unpack(out);
    }

private:
    size_t n_;
    std::vector<uint64_t> m_;
    uint64_t m0inv_ = 0;       // -m^-1 mod 2^64
    std::vector<uint64_t> r2_; // R^2 mod m
    std::vector<uint64_t> t_;  // n + 2 limbs of scratch
    std::vector<uint64_t> u_;  // 2 n limbs of scratch for squares
};

// base < m; exponent trimmed and non-zero; m odd and above 1. Left to right with a sliding
// window over odd powers: long (private) exponents take one product per window of up to
// five or six bits, short public ones such as 65537 plain square-and-multiply.
Limbs PowModOdd(const Limbs& base, const Limbs& exponent, const Limbs& m)
{
    Montgomery mont(m);
    const size_t n = mont.Size();
    // Counts from the highest set bit: 65537 has 15 leading zeros in its limb, so 17 bits and a
    // window of 1. The trimmed, non-zero exponent makes back() valid.
    const size_t bitCount = 32 * exponent.size() - static_cast<size_t>(std::countl_zero(exponent.back()));
    const int width = bitCount <= 64 ? 1 : bitCount <= 512 ? 4 : bitCount <= 2048 ? 5 : 6;
    auto bit = [&exponent](size_t i) { return (exponent[i / 32] >> (i % 32)) & 1u; };

    // table[k] = base^(2k+1) in Montgomery form.
    std::vector<uint64_t> table((size_t{1} << (width - 1)) * n);
    // Entry 0 is the base itself; each further entry is the one before times base^2. A width of 5
    // fills 16 entries, from base^1 to base^31.
    std::vector<uint64_t> baseForm = mont.ToForm(base);
    std::copy(baseForm.begin(), baseForm.end(), table.begin());
    if (width > 1) {
        std::vector<uint64_t> square(n);
        mont.Mul(baseForm.data(), baseForm.data(), square.data());
        for (size_t k = 1; k < (size_t{1} << (width - 1)); ++k)
            mont.Mul(&table[(k - 1) * n], square.data(), &table[k * n]);
    }

    std::vector<uint64_t> acc(n);
    bool started = false;
    for (size_t i = bitCount; i-- > 0;) {
        // Bit bitCount - 1 is set, so the first pass never comes here, and acc holds a power
        // before it is squared.
        if (bit(i) == 0) {
            mont.Sqr(acc.data(), acc.data());
            continue;
        }
        // The longest window from bit i down that ends in a set bit.
        size_t length = std::min<size_t>(static_cast<size_t>(width), i + 1);
        // Ends at length 1 at the latest, since bit i is set. With width 4, bits 1100 shrink to 11
        // and bits 1011 stay whole.
        while (bit(i + 1 - length) == 0)
            --length;
        uint32_t value = 0;
        for (size_t k = 0; k < length; ++k)
            value = (value << 1) | bit(i - k);
        // The window's value is odd, so halving gives its entry: 11 uses entry 5, which is
        // base^11.
        const uint64_t* power = &table[(value >> 1) * n];
        if (started) {
            for (size_t k = 0; k < length; ++k)
                mont.Sqr(acc.data(), acc.data());
            mont.Mul(acc.data(), power, acc.data());
        } else {
            // The first window is copied; squaring would have nothing to work on yet.
            std::copy(power, power + n, acc.begin());
            started = true;
        }
        // Skips the rest of the window; the loop's own decrement takes the last bit.
        i -= length - 1;
    }
    return mont.FromForm(acc);
}

// Square-and-multiply from the lowest exponent bit; for even moduli.
Limbs PowModPlain(const Limbs& base, const Limbs& exponent, const Limbs& m)
{
    // Starts at 1, which is below m because PowMod has dealt with moduli 0 and 1. For exponent 5
    // (binary 101) the result takes b and then b^4, while b is squared in every round.
    Limbs result{1};
    Limbs b = base;
    const size_t bits = exponent.size() * 32;
    for (size_t i = 0; i < bits; ++i) {
        if ((exponent[i / 32] >> (i % 32)) & 1u)
            result = ModLimbs(MultiplyLimbs(result, b), m);
        // The square after the last bit would not be used.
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
    // Any other character counts as a zero digit but still takes up its place in the number.
    return 0;
}

} // namespace

BigInteger::BigInteger(uint32_t value) : words_{value & 0xFFFFu, value >> 16} {}

BigInteger::BigInteger(BigInteger&& other) noexcept : words_(std::move(other.words_))
{
    // Leaves the source empty, which reads as zero.
    other.words_.clear();
}

BigInteger& BigInteger::operator=(BigInteger&& other) noexcept
{
    // Without this test a self-assignment would clear its own digits.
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

// Keeps the present length and grows only if the value needs it: 0x12345 in one word becomes
// {0x2345, 1}.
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
    // The size is read anew each round, so a digit appended by the last carry is visited too.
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

// Growing adds zeros at the high end; shrinking cuts off the high digits and so changes a value
// that used them.
void BigInteger::Resize(uint32_t count)
{
    words_.resize(count, 0);
}

// Leaves at least one digit, so zero ends up as {0}, unlike TrimLimbs.
void BigInteger::Trim()
{
    while (words_.size() > 1 && words_.back() == 0)
        words_.pop_back();
    if (words_.empty())
        words_.push_back(0);
}

// Whole digits are inserted as zeros at the low end, then the rest is shifted through. {0x1234}
// shifted by 20 becomes {0, 0x1234} and then {0, 0x2340, 1}.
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
    // Capped at the length, so a shift beyond the number leaves it empty.
    const size_t drop = std::min<size_t>(bits / 16, words_.size());
    words_.erase(words_.begin(), words_.begin() + static_cast<std::ptrdiff_t>(drop));
    const uint32_t rest = bits % 16;
    if (rest == 0)
        return;
    for (size_t i = 0; i < words_.size(); ++i) {
        const uint32_t high = i + 1 < words_.size() ? words_[i + 1] : 0;
        // Takes the bits dropped by the next digit: {0x2340, 1} shifted by 4 gives {0x1234, 0}.
        // The mask removes what lands above bit 15.
        words_[i] = ((words_[i] >> rest) | (high << (16 - rest))) & 0xFFFFu;
    }
}

namespace {

// Skips leading zeros on both sides, so {5} equals {5, 0}. Both numbers must be carried through,
// with digits below 0x10000, or the lengths would mislead.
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
    // The temporary has two digits whatever the value; the comparison ignores the extra zero.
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
    // There are no negative numbers: when other is larger, this one stays as it was. Past this
    // test no borrow is left at the end, and digits of other beyond this length can only be zeros.
    if (Less(other))
        return;
    int64_t borrow = 0;
    for (size_t i = 0; i < words_.size(); ++i) {
        const int64_t sub = i < other.words_.size() ? other.words_[i] : 0;
        int64_t d = static_cast<int64_t>(words_[i]) - sub - borrow;
        borrow = d < 0 ? 1 : 0;
        // Borrowing adds one digit base: {0, 1} minus {1} gives 0xFFFF with a borrow, then 1 - 0 -
        // 1 = 0, so {0xFFFF, 0}.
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
    // Holds at least as many digits as both factors together, with leading zeros kept; call Trim
    // where the length matters.
    product.words_ = ToDigits(MultiplyLimbs(ToLimbs(a.words_), ToLimbs(b.words_)), digits);
    return product;
}

BigInteger BigInteger::Mod(const BigInteger& a, const BigInteger& m)
{
    BigInteger rest;
    const Limbs lm = ToLimbs(m.words_);
    // A zero modulus gives 0; ModLimbs must not be given an empty divisor.
    if (lm.empty()) {
        rest.SetSmall(0);
        return rest;
    }
    rest.words_ = ToDigits(ModLimbs(ToLimbs(a.words_), lm), 1);
    return rest;
}

// Uses up the exponent: it is read first and emptied before base and modulus are read, so it must
// not be the same object as either of them.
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
    // Moduli 0 and 1 end here because both power functions need one above 1.
    if (m.empty() || (m.size() == 1 && m[0] == 1)) {
        result.SetSmall(0);
        return result;
    }
    // Both power functions expect the base already below the modulus.
    const Limbs b = ModLimbs(ToLimbs(base.words_), m);
    const Limbs r = (m[0] & 1u) != 0 ? PowModOdd(b, e, m) : PowModPlain(b, e, m);
    result.words_ = ToDigits(r, 1);
    result.Trim();
    return result;
}

BigInteger BigInteger::FromHex(std::string_view text)
{
    BigInteger value;
    // Rounds up to whole digits: "12345" needs two and is read from its end into {0x2345, 1}.
    // Empty text gives an empty number, which is zero.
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
            // Skips zeros only until the first digit is written, so the text has no padding, and
            // zero yields an empty string.
            if (text.empty() && nibble == 0)
                continue;
            text.push_back(kDigits[nibble]);
        }
    }
    return text;
}
