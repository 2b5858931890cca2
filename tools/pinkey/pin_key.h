#pragma once
// The device PIN lock's key: 8 bytes built into the program, which encipher the stored PIN and
// make the reset codes. The same key turns a reset code back into the PIN, as it must for the
// code to recover a forgotten PIN, so the lock deters casual use of a device and protects
// nothing from whoever holds the program or the key. The key file of a release is kept with
// it: it is the only way to decode that release's reset codes.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string_view>

using PinKeyBytes = std::array<uint8_t, 8>;

// A new key from the system's random source.
PinKeyBytes MakePinKey();

// The key file: a line "pin-key=" with 16 hexadecimal digits. False when it cannot be read or
// the value is missing or malformed.
bool ReadPinKeyFile(const std::filesystem::path& file, PinKeyBytes& out);
bool WritePinKeyFile(const std::filesystem::path& file, const PinKeyBytes& key);
// The program's built-in key as a C++ source file.
bool WritePinKeySource(const std::filesystem::path& file, const PinKeyBytes& key);

// The PIN a reset code was made from: the 13 characters (either case) back to 8 bytes, the
// key's double encipherment undone, bytes 0 to 3. False for another length, a character
// outside the code alphabet, a set fill bit or a block whose bytes 4 to 7 are not the four
// digits the lock puts there; pin is then untouched.
bool DecodeResetCode(const PinKeyBytes& key, std::string_view code, uint8_t pin[4]);
