#include "navilib/log_signature.h"

#include <cstring>

#include "base/rsa.h"
#include "base/sha1.h"
#include "navilib/blowfish.h"

namespace {

bool MakeRsaKey(const ModPowKey& key, RsaKey& out)
{
    if (key.exponentHex.empty() || key.modulusHex.empty())
        return false;
    out.exponent = BigInteger::FromHex(key.exponentHex);
    out.modulus = BigInteger::FromHex(key.modulusHex);
    out.modulus.Trim();
    return !out.modulus.IsZero();
}

const uint8_t kZeroVector[8] = {};

} // namespace

bool ModPowBlock(const ModPowKey& key, uint8_t* block, size_t size)
{
    RsaKey rsa;
    if (block == nullptr || size == 0 || !MakeRsaKey(key, rsa))
        return false;
    uint8_t out[kMaxTransformBlock];
    if (!TransformBlock(block, rsa, out, size, 0))
        return false;
    std::memcpy(block, out, size);
    return true;
}

bool SignRecord(const ModPowKey& key, uint8_t* record, uint16_t n, uint8_t block[kSignatureBlockSize])
{
    if (record == nullptr || block == nullptr || n == 0)
        return false;
    Sha1 sha;
    uint8_t digest[Sha1::kDigestSize];
    if (!sha.Update(record, n) || !sha.Final(digest))
        return false;
    uint8_t signature[kSignatureBlockSize] = {};
    std::memcpy(signature + 2, digest, 8);
    signature[10] = static_cast<uint8_t>(n);
    signature[11] = static_cast<uint8_t>(n >> 8);
    if (!ModPowBlock(key, signature, kSignatureBlockSize))
        return false;
    BlowfishCipher cipher;
    BlowfishCipher::Init(cipher, digest, 8, kZeroVector);
    BlowfishCipher::Encrypt(cipher, record, n, BlowfishCipher::kEcb);
    std::memcpy(block, signature, kSignatureBlockSize);
    return true;
}

bool OpenSignatureBlock(const ModPowKey& checkingKey, const uint8_t block[kSignatureBlockSize], uint16_t& n,
                        uint8_t cipherKey[8])
{
    uint8_t plain[kSignatureBlockSize];
    std::memcpy(plain, block, kSignatureBlockSize);
    if (!ModPowBlock(checkingKey, plain, kSignatureBlockSize) || plain[0] != 0 || plain[1] != 0)
        return false;
    std::memcpy(cipherKey, plain + 2, 8);
    n = static_cast<uint16_t>(plain[10] | plain[11] << 8);
    return n != 0;
}

bool OpenRecord(const uint8_t cipherKey[8], uint8_t* record, uint16_t n)
{
    BlowfishCipher cipher;
    BlowfishCipher::Init(cipher, cipherKey, 8, kZeroVector);
    BlowfishCipher::Decrypt(cipher, record, n, BlowfishCipher::kEcb);
    Sha1 sha;
    uint8_t digest[Sha1::kDigestSize];
    return sha.Update(record, n) && sha.Final(digest) && std::memcmp(digest, cipherKey, 8) == 0;
}
