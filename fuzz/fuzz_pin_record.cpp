// The PIN record of the user flash ("\UserFlash.bin") as the lock reads it. A record either
// holds no PIN or a PIN of four digit characters, and its reset code decodes back to that PIN;
// a record just stored reads back as its PIN. Input: a first byte choosing the form, then
// either the record file's bytes as they are (odd), or a PIN's four bytes and a mask laid over
// the record the lock stores for it (even), so that the damage starts from a valid record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "navmgmt/device/pin_protection.h"
#include "platform/flash.h"
#include "tools/pinkey/pin_key.h"

namespace {

constexpr PinKeyBytes kKey = {0x3C, 0x91, 0x07, 0xE2, 0x5A, 0x18, 0xB4, 0x6F};

bool Digits(const uint8_t* pin)
{
    for (int i = 0; i < 4; ++i)
        if (pin[i] < '0' || pin[i] > '9')
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::Start();
    if (size == 0)
        return 0;
    fuzzsupport::ByteReader in(data + 1, size - 1);
    CPinProtection lock(PinKey{kKey});
    uint8_t typed[4] = {};
    bool clean = false;
    if (data[0] % 2 == 1) {
        if (!fuzzsupport::PutFile(plat::FlashRecordPath(), in.Rest(), in.RestSize()))
            return 0;
    } else {
        for (uint8_t& b : typed)
            b = in.Take();
        if (!lock.RemovePin() || !lock.StorePin(typed))
            return 0;
        uint8_t record[plat::kFlashSize];
        if (!plat::ReadFlash(0, record, sizeof record))
            std::abort();
        clean = true;
        for (uint8_t& b : record) {
            const uint8_t mask = in.Take();
            clean = clean && mask == 0;
            b ^= mask;
        }
        if (!plat::WriteFlash(0, record, sizeof record))
            return 0;
    }
    uint8_t block[8] = {};
    bool stored = false;
    if (!lock.ReadPin(block, &stored))
        return 0;
    // A PIN just stored reads back whole, when it is one a person can type.
    if (clean && Digits(typed) && (!stored || std::memcmp(block, typed, 4) != 0))
        std::abort();
    if (!stored)
        return 0;
    if (!Digits(block))
        std::abort();
    char code[kPinResetCodeLength + 1] = {};
    if (!lock.MakeResetCode(code))
        std::abort();
    uint8_t decoded[4] = {};
    if (!DecodeResetCode(kKey, code, decoded) || std::memcmp(decoded, block, 4) != 0)
        std::abort();
    return 0;
}
