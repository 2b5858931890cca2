/*
 * Makes, stores and reloads the logbook's RSA key pair with 128-bit integer arithmetic.
 * MakeLogKeyPair draws two primes through RandomPrime48 and IsPrime, then derives the second
 * exponent with Inverse. The pair travels as hex text: WriteLogKeyFile writes the three values,
 * ReadLogKeyFile checks them when they come back, and WriteLogKeySource puts two of them into a
 * C++ file.
 */
#include "tools/logkey/log_key.h"

#include <fstream>
#include <random>
#include <sstream>

namespace {

using U128 = unsigned __int128;

// The product is formed in 128 bits, since two 64-bit factors can overflow 64 bits before the
// reduction. m must not be 0.
uint64_t MulMod(uint64_t a, uint64_t b, uint64_t m)
{
    return static_cast<uint64_t>(static_cast<U128>(a) * b % m);
}

// Square and multiply: the exponent's bits are taken lowest first, base is squared for each, and a
// set bit multiplies it into the result. For 3^5 mod 7 the bits 101 give 3, then 3 * 4 mod 7 = 5.
uint64_t PowMod(uint64_t base, uint64_t exponent, uint64_t m)
{
    uint64_t result = 1 % m;
    base %= m;
    while (exponent) {
        if (exponent & 1)
            result = MulMod(result, base, m);
        base = MulMod(base, base, m);
        exponent >>= 1;
    }
    return result;
}

// Miller-Rabin with the bases that decide every number below 2^64.
bool IsPrime(uint64_t n)
{
    if (n < 2)
        return false;
    // Also settles the small numbers: past this loop n is at least 41, so none of the bases below
    // is a multiple of n.
    for (uint64_t p : {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37}) {
        if (n % p == 0)
            return n == p;
    }
    // Splits n - 1 into d * 2^s with d odd; n = 41 gives 40 = 5 * 2^3.
    uint64_t d = n - 1;
    int s = 0;
    while ((d & 1) == 0) {
        d >>= 1;
        ++s;
    }
    for (uint64_t a : {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37}) {
        uint64_t x = PowMod(a, d, n);
        if (x == 1 || x == n - 1)
            continue;
        bool composite = true;
        // Squares up to s - 1 times. Meeting n - 1 clears this base; not meeting it proves n
        // composite.
        for (int r = 1; r < s && composite; ++r) {
            x = MulMod(x, x, n);
            composite = x != n - 1;
        }
        if (composite)
            return false;
    }
    return true;
}

uint64_t Random64(std::random_device& source)
{
    return (static_cast<uint64_t>(source()) << 32) | source();
}

// A prime with its top two bits set, so that two of them multiply to at least 2^95.
uint64_t RandomPrime48(std::random_device& source)
{
    for (;;) {
        const uint64_t candidate = (Random64(source) & 0xFFFFFFFFFFFFull) | 0xC00000000000ull | 1;
        if (IsPrime(candidate))
            return candidate;
    }
}

// The inverse of a modulo m, 0 when there is none.
U128 Inverse(U128 a, U128 m)
{
    // Extended Euclid: r and t move together so that r = a * t modulo m holds at each step. For a
    // = 3 and m = 10 it ends with r = 1 and t = -3, and adding m gives 7; 3 * 7 = 21 leaves 1. The
    // types are signed because t goes negative.
    __int128 t = 0;
    __int128 newT = 1;
    __int128 r = static_cast<__int128>(m);
    __int128 newR = static_cast<__int128>(a % m);
    while (newR != 0) {
        const __int128 q = r / newR;
        const __int128 nextT = t - q * newT;
        t = newT;
        newT = nextT;
        const __int128 nextR = r - q * newR;
        r = newR;
        newR = nextR;
    }
    if (r != 1)
        return 0;
    if (t < 0)
        t += static_cast<__int128>(m);
    return static_cast<U128>(t);
}

std::string Hex(U128 value, int digits)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text(static_cast<size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i) {
        text[static_cast<size_t>(i)] = kDigits[static_cast<unsigned>(value & 15)];
        value >>= 4;
    }
    return text;
}

bool IsHex(const std::string& text, size_t maxDigits)
{
    if (text.empty() || text.size() > maxDigits)
        return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

} // namespace

LogKeyPair MakeLogKeyPair()
{
    std::random_device source;
    for (;;) {
        const uint64_t p = RandomPrime48(source);
        const uint64_t q = RandomPrime48(source);
        if (p == q)
            continue;
        const U128 modulus = static_cast<U128>(p) * q;
        const U128 phi = static_cast<U128>(p - 1) * (q - 1);
        // Bit 47 makes the exponent a full 12 hex digits; the low bit makes it odd, as phi is even
        // and an even number would have no inverse.
        const uint64_t e = (Random64(source) & 0xFFFFFFFFFFFFull) | 0x800000000000ull | 1;
        const U128 d = Inverse(e, phi);
        // e shares a factor with phi, so both primes are drawn again.
        if (d == 0)
            continue;
        return LogKeyPair{Hex(modulus, 24), Hex(e, 12), Hex(d, 24)};
    }
}

bool ReadLogKeyFile(const std::filesystem::path& file, LogKeyPair& out)
{
    std::ifstream in(file);
    if (!in)
        return false;
    LogKeyPair pair;
    std::string line;
    while (std::getline(in, line)) {
        const size_t equals = line.find('=');
        if (line.empty() || line[0] == '#' || equals == std::string::npos)
            continue;
        const std::string name = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (name == "modulus")
            pair.modulusHex = value;
        else if (name == "signing-exponent")
            pair.signingExponentHex = value;
        else if (name == "checking-exponent")
            pair.checkingExponentHex = value;
    }
    // A leading zero digit is refused, so the modulus is at least 2^92; lower-case digits fail
    // IsHex. out is assigned only after these checks and keeps its old value on failure.
    if (pair.modulusHex.size() != 24 || !IsHex(pair.modulusHex, 24) || pair.modulusHex[0] < '1' ||
        !IsHex(pair.signingExponentHex, 12) || !IsHex(pair.checkingExponentHex, 24))
        return false;
    out = pair;
    return true;
}

bool WriteLogKeyFile(const std::filesystem::path& file, const LogKeyPair& pair)
{
    std::ofstream out(file, std::ios::trunc);
    out << "# Logbook signature key pair (obfuscation, not protection). Keep it out of the repository.\n"
        << "modulus=" << pair.modulusHex << "\n"
        << "signing-exponent=" << pair.signingExponentHex << "\n"
        << "checking-exponent=" << pair.checkingExponentHex << "\n";
    // Closed before the test so that a failed flush also counts as a failure.
    out.close();
    return static_cast<bool>(out);
}

bool WriteLogKeySource(const std::filesystem::path& file, const LogKeyPair& pair)
{
    std::ostringstream text;
    text << "// Made by the build from its logbook key file; never committed.\n"
         << "#include \"navilib/log_signature.h\"\n\n"
         << "ModPowKey BuiltInLogKey()\n{\n"
         << "    return ModPowKey{\"" << pair.signingExponentHex << "\", \"" << pair.modulusHex << "\"};\n}\n";
    std::ofstream out(file, std::ios::trunc);
    out << text.str();
    out.close();
    return static_cast<bool>(out);
}
