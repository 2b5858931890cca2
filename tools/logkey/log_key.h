#pragma once
// The key pair of the logbook's signature: a 96-bit modulus, the 48-bit exponent the program
// signs with and the exponent that undoes it, which only the reader holds. Textbook RSA on 96
// bits is obfuscation, not protection: anyone with the program can recover the pair.
#include <filesystem>
#include <string>

struct LogKeyPair {
    std::string modulusHex;          // 24 upper-case hex digits, most significant first
    std::string signingExponentHex;  // 12 digits
    std::string checkingExponentHex; // up to 24 digits
};

// A new pair from the system's random source: the modulus the product of two 48-bit primes,
// at least 2^95, so above every 80-bit block.
LogKeyPair MakeLogKeyPair();

// The key file: lines "modulus=", "signing-exponent=", "checking-exponent=". False when it
// cannot be read or a value is missing or malformed.
bool ReadLogKeyFile(const std::filesystem::path& file, LogKeyPair& out);
bool WriteLogKeyFile(const std::filesystem::path& file, const LogKeyPair& pair);
// The program's built-in part (modulus and signing exponent) as a C++ source file.
bool WriteLogKeySource(const std::filesystem::path& file, const LogKeyPair& pair);
