#pragma once
// SHA-1 (FIPS 180-1): signatures of the trip logbook and fingerprints of map files.
#include <cstddef>
#include <cstdint>

class Sha1 {
public:
    static constexpr size_t kDigestSize = 20;

    Sha1();
    virtual ~Sha1();
    Sha1(const Sha1&) = delete;
    Sha1& operator=(const Sha1&) = delete;

    // False for a null pointer or a negative length.
    bool Update(const void* data, int64_t length);
    // Writes the 20-byte digest; false for a null out pointer. The working state is wiped
    // afterwards, so a new hash needs a new object.
    bool Final(uint8_t* out);

    const uint8_t* Digest() const { return digest_; }

private:
    uint8_t digest_[kDigestSize];
    uint32_t state_[5];
    uint32_t countLow_;  // bits
    uint32_t countHigh_; // bits above 2^32
    uint8_t buffer_[64];
};
