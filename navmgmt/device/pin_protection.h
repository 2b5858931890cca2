#pragma once
// The device PIN lock. The PIN is kept in the device's user flash (platform/flash.h), which
// outlives a reset of the settings and a change of the memory card, as one 16-byte record: the
// PIN block (the 4 PIN bytes and 4 random digits, enciphered with Blowfish under an 8-byte key
// built into the program) and a check block made from it. The reset code shown after wrong
// PINs is the PIN block enciphered twice more, in 13 characters a person can read out.
//
// The same key turns a reset code back into the PIN (tools/pinkey decode), as it must for the
// code to recover a forgotten PIN. The lock therefore deters casual use of a device; it
// protects nothing from whoever has the program or its key. The key is a build constant kept
// out of the repository, and neither it nor the PIN is ever shown or logged.
#include <array>
#include <cstdint>

#include "navmgmt/frame/nav_command.h"
#include "navmgmt/frame/nav_formatter.h"

struct PinKey {
    std::array<uint8_t, 8> bytes;
};

// The key this program was built with (made by the build from its key file).
PinKey BuiltInPinKey();

// Characters of a reset code, without the terminator that MakeResetCode adds.
constexpr size_t kPinResetCodeLength = 13;

class CPinProtection {
public:
    // Tests give a key of their own.
    explicit CPinProtection(const PinKey& key = BuiltInPinKey());
    ~CPinProtection();
    CPinProtection(const CPinProtection&) = delete;
    CPinProtection& operator=(const CPinProtection&) = delete;

    // False when the flash cannot be read (isSet false); otherwise isSet tells whether a PIN
    // is stored. A record written under another key holds no PIN.
    bool IsPinSet(bool* isSet);
    // As IsPinSet; with a stored PIN, block holds the deciphered PIN block (the PIN in bytes
    // 0 to 3, the stored digits in 4 to 7).
    bool ReadPin(uint8_t block[8], bool* isSet);
    // Writes the 13 characters of a new reset code of the stored PIN and a terminator (14
    // bytes). False, code untouched, when the flash cannot be read or no PIN is stored. Each
    // call draws new digits, so two codes of one PIN differ.
    bool MakeResetCode(char* code);

    // Both blocks in one write of the whole record: false, and the previous record kept,
    // when it cannot be written.
    bool StorePin(const uint8_t pin[4]);
    // Overwrites the whole record, the PIN block included, with erased flash.
    bool RemovePin();

private:
    void Encipher(uint8_t block[8]) const;
    void Decipher(uint8_t block[8]) const;
    // The check block of an enciphered PIN block.
    void MakeCheckBlock(const uint8_t pinBlock[8], uint8_t check[8]) const;

    PinKey m_key;
};

// Stores (mode 1) or removes (mode 0) the device PIN; other modes do nothing. Installed on
// the PIN dialogs' confirm buttons, which own it. The follow-up goes out only when the record
// was written: a dialog never moves on after a PIN that did not reach the flash.
class CSetPinCmd : public CNavCommand {
public:
    CSetPinCmd(int32_t mode, const uint8_t pin[4], CGUICommand* followUp, const PinKey& key = BuiltInPinKey());
    ~CSetPinCmd() override;

protected:
    void Execute() override;

private:
    int32_t m_mode;
    uint8_t m_pin[4];
    CGUICommand* m_whenWritten; // not owned
    PinKey m_key;
};

struct PinResetCodeData {
    uint8_t flag = 0;
    char code[kPinResetCodeLength + 1] = {};
};

// The reset code popup's formatter.
class CPinResetCodeFormatter : public CNavFormatter {
public:
    explicit CPinResetCodeFormatter(const PinKey& key = BuiltInPinKey()) : m_key(key) {}
    // False, with no code, when the flash cannot be read or no PIN is stored.
    bool GetData(PinResetCodeData& d);

private:
    PinKey m_key;
};

struct PinData {
    bool pinStored = false;
    uint8_t pinBlock[8] = {}; // the deciphered PIN block; meaningful only when a PIN is stored
};

// The PIN dialogs' formatter: they compare the typed PIN with bytes 0 to 3 of the block.
class CPinFormatter : public CNavFormatter {
public:
    explicit CPinFormatter(const PinKey& key = BuiltInPinKey()) : m_key(key) {}
    // False exactly when the flash cannot be read; pinStored is then false.
    bool GetData(PinData& d);

private:
    PinKey m_key;
};
