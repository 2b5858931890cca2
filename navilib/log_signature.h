#pragma once
// The logbook's signed records. Each record is enciphered with a key taken from its own digest
// and the digest is signed with textbook RSA on a 96-bit modulus whose exponent is built into
// the program. That is obfuscation, not protection: whoever holds the program can recover the
// key and forge records. The key pair is a build constant made outside the repository; the
// exponent that checks a signature belongs to the reader alone. Neither is ever logged.
#include <cstddef>
#include <cstdint>
#include <string>

// The exponent and modulus as hexadecimal texts, most significant digit first.
struct ModPowKey {
    std::string exponentHex;
    std::string modulusHex;
};

// The pair this program was built with (made by the build from its key file).
ModPowKey BuiltInLogKey();

constexpr size_t kSignatureBlockSize = 12;

// block (big-endian number) = block^exponent mod modulus, in place. False for a missing block
// or key, or a block not below the modulus.
bool ModPowBlock(const ModPowKey& key, uint8_t* block, size_t size);

// Enciphers the n record bytes in place and fills the signature block: SHA-1 of the plain
// record, the record enciphered (Blowfish, ECB) with the digest's first 8 bytes, the block
// {0, 0, digest bytes 0 to 7, n little-endian} signed with the key. False for missing
// arguments or n = 0; the record is then unchanged.
bool SignRecord(const ModPowKey& key, uint8_t* record, uint16_t n, uint8_t block[kSignatureBlockSize]);

// What a reader does with the checking key: undoes the signature, deciphers the record in
// place and checks the digest. n is the record length the block names. False when the block
// does not check out.
bool OpenSignatureBlock(const ModPowKey& checkingKey, const uint8_t block[kSignatureBlockSize], uint16_t& n,
                        uint8_t cipherKey[8]);
bool OpenRecord(const uint8_t cipherKey[8], uint8_t* record, uint16_t n);
