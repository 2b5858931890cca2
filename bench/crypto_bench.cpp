// SHA-1 against OpenSSL's and the modular power against GMP's, on the same data.
#include "base/big_integer.h"
#include "base/sha1.h"

#include <benchmark/benchmark.h>
#include <gmp.h>
#include <openssl/evp.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// The fixed seed gives both SHA-1 benchmarks identical bytes for a given size.
std::vector<uint8_t> MakeBuffer(size_t size)
{
    std::vector<uint8_t> data(size);
    std::mt19937 random(42);
    for (uint8_t& b : data)
        b = static_cast<uint8_t>(random());
    return data;
}

void BM_Sha1_Ours(benchmark::State& state)
{
    const std::vector<uint8_t> data = MakeBuffer(static_cast<size_t>(state.range(0)));
    uint8_t digest[Sha1::kDigestSize];
    for (auto _ : state) {
        // A new hasher per iteration puts set-up and final padding into the measured time,
        // matching the one-shot OpenSSL call.
        Sha1 sha;
        sha.Update(data.data(), static_cast<int64_t>(data.size()));
        sha.Final(digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_Sha1_OpenSsl(benchmark::State& state)
{
    const std::vector<uint8_t> data = MakeBuffer(static_cast<size_t>(state.range(0)));
    // Sized for the largest digest EVP can produce; SHA-1 fills the first 20 bytes and length
    // reports that.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    for (auto _ : state) {
        EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha1(), nullptr);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// At 64 bytes the padding no longer fits the first block, so two blocks are hashed and fixed costs
// weigh heavily. At 1 MiB the compression loop dominates.
BENCHMARK(BM_Sha1_Ours)->Arg(64)->Arg(4096)->Arg(1 << 20);
BENCHMARK(BM_Sha1_OpenSsl)->Arg(64)->Arg(4096)->Arg(1 << 20);

// Builds a number digit by digit, so bits must be a positive multiple of 4: 512 bits give 128 hex
// digits.
std::string RandomHex(std::mt19937& random, int bits, bool odd)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text(static_cast<size_t>(bits / 4), '0');
    for (char& c : text)
        c = kDigits[random() & 15];
    // Setting bit 3 makes the first digit 8 to F, so the number really has the requested width.
    text[0] = kDigits[8 | (random() & 7)]; // full width
    if (odd)
        text.back() = kDigits[(random() & 14) | 1];
    return text;
}

// A modulus of the given width, a base below it and an exponent either of full width (the
// private side) or 65537 (the public side).
struct PowModData {
    std::string modulus, base, exponent;
};

PowModData MakePowModData(int bits, bool fullExponent)
{
    // Seeding with the width gives both libraries the same operands, as long as the draws below
    // keep their order.
    std::mt19937 random(static_cast<unsigned>(bits));
    PowModData d;
    d.modulus = RandomHex(random, bits, true);
    d.base = RandomHex(random, bits, false);
    // The modulus has as many digits and starts with 8 or more, so a leading 1 keeps the base
    // below it.
    d.base[0] = '1';
    d.exponent = fullExponent ? RandomHex(random, bits, true) : "10001";
    return d;
}

void BM_PowMod_Ours(benchmark::State& state)
{
    const PowModData d = MakePowModData(static_cast<int>(state.range(0)), state.range(1) != 0);
    const BigInteger base = BigInteger::FromHex(d.base);
    const BigInteger modulus = BigInteger::FromHex(d.modulus);
    const BigInteger exponent = BigInteger::FromHex(d.exponent);
    for (auto _ : state) {
        // A fresh copy starts each power from the same exponent, whatever the call does with e.
        // The copy is part of the measured time.
        BigInteger e = exponent;
        BigInteger r = BigInteger::PowMod(base, e, modulus);
        benchmark::DoNotOptimize(r);
    }
}

void BM_PowMod_Gmp(benchmark::State& state)
{
    const PowModData d = MakePowModData(static_cast<int>(state.range(0)), state.range(1) != 0);
    mpz_t base, exponent, modulus, result, check;
    mpz_init_set_str(base, d.base.c_str(), 16);
    mpz_init_set_str(exponent, d.exponent.c_str(), 16);
    mpz_init_set_str(modulus, d.modulus.c_str(), 16);
    mpz_init(result);
    mpz_init(check);
    BigInteger e = BigInteger::FromHex(d.exponent);
    // Before timing, our result is passed through hex and compared with GMP's. An empty string is
    // replaced by "0" because mpz_set_str rejects text without digits.
    const std::string ours = BigInteger::PowMod(BigInteger::FromHex(d.base), e, BigInteger::FromHex(d.modulus)).ToHex();
    mpz_set_str(check, ours.empty() ? "0" : ours.c_str(), 16);
    mpz_powm(result, base, exponent, modulus);
    // After an error is set the timed loop runs no iterations, and control still reaches the
    // clean-up below.
    if (mpz_cmp(result, check) != 0)
        state.SkipWithError("results differ");
    for (auto _ : state) {
        mpz_powm(result, base, exponent, modulus);
        benchmark::DoNotOptimize(result);
    }
    // The null pointer ends the variable argument list and must stay last.
    mpz_clears(base, exponent, modulus, result, check, nullptr);
}

// Key widths of 512 to 4088 bits (blocks of up to 511 bytes); private and public exponents.
void PowModArgs(benchmark::internal::Benchmark* b)
{
    // Eight pairs, read back as range(0) for the width and range(1) for the exponent kind.
    for (int bits : {512, 1024, 2048, 4088})
        for (int full : {1, 0})
            b->Args({bits, full});
    b->ArgNames({"bits", "fullExp"})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_PowMod_Ours)->Apply(PowModArgs);
BENCHMARK(BM_PowMod_Gmp)->Apply(PowModArgs);

} // namespace

BENCHMARK_MAIN();
