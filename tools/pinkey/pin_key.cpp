#include "tools/pinkey/pin_key.h"

#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "navilib/blowfish.h"

namespace {

constexpr size_t kResetCodeLength = 13;

bool HexValue(char c, uint8_t& out)
{
    if (c >= '0' && c <= '9')
        out = static_cast<uint8_t>(c - '0');
    else if (c >= 'A' && c <= 'F')
        out = static_cast<uint8_t>(c - 'A' + 10);
    else if (c >= 'a' && c <= 'f')
        out = static_cast<uint8_t>(c - 'a' + 10);
    else
        return false;
    return true;
}

std::string Hex(const PinKeyBytes& key)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (uint8_t b : key) {
        text += kDigits[b >> 4];
        text += kDigits[b & 15];
    }
    return text;
}

// The symbol of a code character, -1 outside the alphabet.
int Symbol(char c)
{
    if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    const char* at = std::strchr(kCodeTextAlphabet, c);
    return (c != '\0' && at) ? static_cast<int>(at - kCodeTextAlphabet) : -1;
}

} // namespace

PinKeyBytes MakePinKey()
{
    std::random_device source;
    PinKeyBytes key{};
    for (size_t i = 0; i < key.size(); i += 4) {
        const uint32_t word = source();
        for (size_t j = 0; j < 4; ++j)
            key[i + j] = static_cast<uint8_t>(word >> (8 * j));
    }
    return key;
}

bool ReadPinKeyFile(const std::filesystem::path& file, PinKeyBytes& out)
{
    std::ifstream in(file);
    if (!in)
        return false;
    std::string value;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("pin-key=", 0) == 0)
            value = line.substr(8);
    }
    if (value.size() != 16)
        return false;
    PinKeyBytes key{};
    for (size_t i = 0; i < key.size(); ++i) {
        uint8_t high = 0;
        uint8_t low = 0;
        if (!HexValue(value[2 * i], high) || !HexValue(value[2 * i + 1], low))
            return false;
        key[i] = static_cast<uint8_t>(high << 4 | low);
    }
    out = key;
    return true;
}

bool WritePinKeyFile(const std::filesystem::path& file, const PinKeyBytes& key)
{
    std::ofstream out(file, std::ios::trunc);
    out << "# Device PIN lock key. Keep it out of the repository, and with the release built from it:\n"
        << "# it decodes that release's reset codes (pinkey decode).\n"
        << "pin-key=" << Hex(key) << "\n";
    out.close();
    return static_cast<bool>(out);
}

bool WritePinKeySource(const std::filesystem::path& file, const PinKeyBytes& key)
{
    std::ostringstream text;
    text << "// Made by the build from its PIN key file; never committed.\n"
         << "#include \"navmgmt/device/pin_protection.h\"\n\n"
         << "PinKey BuiltInPinKey()\n{\n    return PinKey{{";
    for (size_t i = 0; i < key.size(); ++i)
        text << (i ? ", " : "") << static_cast<unsigned>(key[i]);
    text << "}};\n}\n";
    std::ofstream out(file, std::ios::trunc);
    out << text.str();
    out.close();
    return static_cast<bool>(out);
}

bool DecodeResetCode(const PinKeyBytes& key, std::string_view code, uint8_t pin[4])
{
    if (!pin || code.size() != kResetCodeLength)
        return false;
    // 13 symbols of 5 bits, most significant first: the 64 bits of the block and a fill bit.
    uint8_t block[8] = {};
    int bit = 0;
    for (char c : code) {
        const int symbol = Symbol(c);
        if (symbol < 0)
            return false;
        for (int i = 4; i >= 0; --i, ++bit) {
            const int value = (symbol >> i) & 1;
            if (bit == 64) {
                if (value != 0)
                    return false;
            } else {
                block[bit / 8] = static_cast<uint8_t>(block[bit / 8] | value << (7 - bit % 8));
            }
        }
    }
    auto cipher = std::make_unique<BlowfishCipher>();
    const uint8_t zeroVector[8] = {};
    BlowfishCipher::Init(*cipher, key.data(), key.size(), zeroVector);
    BlowfishCipher::Decrypt(*cipher, block, sizeof block, BlowfishCipher::kEcb);
    BlowfishCipher::Decrypt(*cipher, block, sizeof block, BlowfishCipher::kEcb);
    for (int i = 4; i < 8; ++i) {
        if (block[i] > 9)
            return false; // another key's code, or a mistyped one
    }
    std::memcpy(pin, block, 4);
    return true;
}
