#include "base/sha1.h"
#include "base/secure_wipe.h"

#include "base/sha1_blocks.h"

#include <cstring>

namespace {

constexpr uint32_t kInitialState[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};

} // namespace

Sha1::Sha1() : digest_{}, countLow_(0), countHigh_(0), buffer_{}
{
    std::memcpy(state_, kInitialState, sizeof(state_));
}

Sha1::~Sha1() = default;

bool Sha1::Update(const void* data, int64_t length)
{
    if (data == nullptr || length < 0)
        return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    size_t size = static_cast<size_t>(length);
    size_t used = (countLow_ >> 3) & 63;

    const uint64_t bits = static_cast<uint64_t>(length) << 3;
    const uint32_t oldLow = countLow_;
    countLow_ += static_cast<uint32_t>(bits);
    if (countLow_ < oldLow)
        ++countHigh_;
    countHigh_ += static_cast<uint32_t>(static_cast<uint64_t>(length) >> 29);

    if (used > 0) {
        const size_t take = size < 64 - used ? size : 64 - used;
        std::memcpy(buffer_ + used, bytes, take);
        used += take;
        bytes += take;
        size -= take;
        if (used < 64)
            return true;
        Sha1Blocks(state_, buffer_, 1);
    }
    // Whole blocks straight from the caller's data.
    if (size >= 64) {
        Sha1Blocks(state_, bytes, size / 64);
        bytes += size & ~size_t{63};
        size &= 63;
    }
    if (size > 0)
        std::memcpy(buffer_, bytes, size);
    return true;
}

bool Sha1::Final(uint8_t* out)
{
    if (out == nullptr)
        return false;
    uint8_t length[8];
    for (int i = 0; i < 4; ++i) {
        length[i] = static_cast<uint8_t>(countHigh_ >> (24 - 8 * i));
        length[4 + i] = static_cast<uint8_t>(countLow_ >> (24 - 8 * i));
    }
    static const uint8_t kPadding[64] = {0x80};
    const size_t used = (countLow_ >> 3) & 63;
    const size_t padLength = used < 56 ? 56 - used : 120 - used;
    Update(kPadding, static_cast<int64_t>(padLength));
    Update(length, 8);
    for (int i = 0; i < 5; ++i) {
        digest_[4 * i] = static_cast<uint8_t>(state_[i] >> 24);
        digest_[4 * i + 1] = static_cast<uint8_t>(state_[i] >> 16);
        digest_[4 * i + 2] = static_cast<uint8_t>(state_[i] >> 8);
        digest_[4 * i + 3] = static_cast<uint8_t>(state_[i]);
    }
    std::memcpy(out, digest_, kDigestSize);
    SecureWipe(state_, sizeof(state_));
    SecureWipe(&countLow_, sizeof(countLow_));
    SecureWipe(&countHigh_, sizeof(countHigh_));
    SecureWipe(buffer_, sizeof(buffer_));
    return true;
}
