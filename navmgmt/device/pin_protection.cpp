#include "navmgmt/device/pin_protection.h"
#include "appcore/message_box_style.h"
#include "appcore/ui_names.h"
#include "base/secure_wipe.h"

#include <cstring>
#include <memory>
#include <random>

#include "base/system.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "navilib/blowfish.h"
#include "navmgmt/frame/interface_services.h"
#include "navmgmt/frame/localised_text.h"
#include "platform/flash.h"

namespace {

constexpr uint32_t kRecordOffset = 0;
constexpr int32_t kTextPinNotStored = ui::TXT_PIN_NOT_STORED;
constexpr int32_t kTextOk = ui::TXT_OK;
constexpr size_t kBlockSize = 8;
constexpr size_t kRecordSize = 2 * kBlockSize;
static_assert(kRecordSize == plat::kFlashSize);

// The block whose encipherment gives the check rule's fixed values, so that they follow the
// key and a record of another key's build reads as no PIN.
constexpr uint8_t kCheckSeed[kBlockSize] = {'P', 'I', 'N', 'C', 'H', 'E', 'C', 'K'};
// Which bytes of the enciphered PIN block the check block repeats, at check bytes 0, 2, 4, 6;
// the fixed values go to 1, 3, 5, 7.
constexpr size_t kRepeated[4] = {5, 1, 7, 2};

struct Cipher {
    explicit Cipher(const PinKey& key) : context(std::make_unique<BlowfishCipher>())
    {
        const uint8_t zeroVector[kBlockSize] = {};
        BlowfishCipher::Init(*context, key.bytes.data(), key.bytes.size(), zeroVector);
    }
    ~Cipher() { SecureWipe(context.get(), sizeof(BlowfishCipher)); }
    std::unique_ptr<BlowfishCipher> context; // 4 KB of key schedule, off the stack
};

// Four digits 0 to 9 from the system's random source.
void RandomDigits(uint8_t* out)
{
    std::random_device source;
    std::uniform_int_distribution<int> digit(0, 9);
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(digit(source));
}

// The deciphered block: the PIN's four digit characters, then four digits 0 to 9.
bool PlausibleBlock(const uint8_t block[kBlockSize])
{
    for (size_t i = 0; i < 4; ++i)
        if (block[i] < '0' || block[i] > '9' || block[4 + i] > 9)
            return false;
    return true;
}

void Trace(const char* text)
{
    DebugOutput(text);
}

} // namespace

CPinProtection::CPinProtection(const PinKey& key) : m_key(key) {}

CPinProtection::~CPinProtection()
{
    SecureWipe(m_key.bytes.data(), m_key.bytes.size());
}

void CPinProtection::Encipher(uint8_t block[8]) const
{
    Cipher cipher(m_key);
    BlowfishCipher::Encrypt(*cipher.context, block, kBlockSize, BlowfishCipher::kEcb);
}

void CPinProtection::Decipher(uint8_t block[8]) const
{
    Cipher cipher(m_key);
    BlowfishCipher::Decrypt(*cipher.context, block, kBlockSize, BlowfishCipher::kEcb);
}

void CPinProtection::MakeCheckBlock(const uint8_t pinBlock[8], uint8_t check[8]) const
{
    uint8_t fixed[kBlockSize];
    std::memcpy(fixed, kCheckSeed, kBlockSize);
    Encipher(fixed);
    // Four equal fixed values could match erased flash (all 0xFF) or a zeroed record.
    if (fixed[0] == fixed[1] && fixed[1] == fixed[2] && fixed[2] == fixed[3])
        fixed[3] ^= 0x5A;
    for (size_t i = 0; i < 4; ++i) {
        check[2 * i] = pinBlock[kRepeated[i]];
        check[2 * i + 1] = fixed[i];
    }
    SecureWipe(fixed, sizeof fixed);
}

bool CPinProtection::ReadPin(uint8_t block[8], bool* isSet)
{
    uint8_t record[kRecordSize];
    if (!plat::ReadFlash(kRecordOffset, record, sizeof record)) {
        Trace("CPinProtection::ReadPin: the flash record cannot be read.\n");
        if (isSet)
            *isSet = false;
        return false;
    }
    uint8_t check[kBlockSize];
    MakeCheckBlock(record, check);
    bool stored = std::memcmp(check, record + kBlockSize, kBlockSize) == 0;
    if (stored) {
        Decipher(record);
        // The check block repeats only half of the PIN block: damage in the other half
        // deciphers to garbage, which no PIN field (digits only) and no stored digit can be.
        stored = PlausibleBlock(record);
        if (stored && block)
            std::memcpy(block, record, kBlockSize);
    }
    SecureWipe(record, sizeof record);
    SecureWipe(check, sizeof check);
    if (isSet)
        *isSet = stored;
    return true;
}

bool CPinProtection::IsPinSet(bool* isSet)
{
    uint8_t scratch[kBlockSize];
    const bool read = ReadPin(scratch, isSet);
    SecureWipe(scratch, sizeof scratch);
    return read;
}

bool CPinProtection::MakeResetCode(char* code)
{
    if (!code)
        return false;
    uint8_t block[kBlockSize];
    bool stored = false;
    // The check block is read as well: without a stored PIN there is nothing to recover, and a
    // code of whatever the flash holds would decode to a PIN nobody set.
    if (!ReadPin(block, &stored) || !stored) {
        if (!stored)
            Trace("CPinProtection::MakeResetCode: no PIN stored, no code.\n");
        SecureWipe(block, sizeof block);
        return false;
    }
    RandomDigits(block + 4);
    Encipher(block);
    Encipher(block);
    uint8_t symbols[kPinResetCodeLength];
    const bool made = CodeTextEncode(block, kBlockSize, symbols) &&
                      CodeTextApplyAlphabet(symbols, kPinResetCodeLength, kCodeTextAlphabet);
    if (made) {
        std::memcpy(code, symbols, kPinResetCodeLength);
        code[kPinResetCodeLength] = '\0';
    }
    SecureWipe(block, sizeof block);
    SecureWipe(symbols, sizeof symbols);
    return made;
}

bool CPinProtection::StorePin(const uint8_t pin[4])
{
    if (!pin)
        return false;
    uint8_t record[kRecordSize];
    std::memcpy(record, pin, 4);
    RandomDigits(record + 4);
    Encipher(record);
    MakeCheckBlock(record, record + kBlockSize);
    const bool written = plat::WriteFlash(kRecordOffset, record, sizeof record);
    SecureWipe(record, sizeof record);
    return written;
}

bool CPinProtection::RemovePin()
{
    uint8_t erased[kRecordSize];
    std::memset(erased, plat::kErasedFlashByte, sizeof erased);
    return plat::WriteFlash(kRecordOffset, erased, sizeof erased);
}

CSetPinCmd::CSetPinCmd(int32_t mode, const uint8_t pin[4], CGUICommand* followUp, const PinKey& key)
    : CNavCommand(nullptr, Owner::kButton), m_mode(mode), m_pin{}, m_whenWritten(followUp), m_key(key)
{
    if (pin)
        std::memcpy(m_pin, pin, sizeof m_pin);
}

CSetPinCmd::~CSetPinCmd()
{
    SecureWipe(m_pin, sizeof m_pin);
    SecureWipe(m_key.bytes.data(), m_key.bytes.size());
}

void CSetPinCmd::Execute()
{
    if (m_mode != 0 && m_mode != 1)
        return;
    bool written = false;
    {
        auto lock = std::make_unique<CPinProtection>(m_key);
        written = m_mode == 1 ? lock->StorePin(m_pin) : lock->RemovePin();
    }
    if (!written) {
        Trace("CSetPinCmd: the flash record cannot be written; the previous one stays.\n");
        // The dialog stays where it is; the driver must know the PIN did not change.
        navmgmt::ShowMessage(navmgmt::Localised(kTextPinNotStored), MessageBoxIcon::kInformation,
                             navmgmt::Localised(kTextOk), nullptr, INavRequesters::Flags{{1, 0, 1}});
        return;
    }
    Trace(m_mode == 1 ? "CSetPinCmd: PIN stored.\n" : "CSetPinCmd: PIN removed.\n");
    if (m_whenWritten) {
        if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
            handler->AddCommand(m_whenWritten);
    }
}

bool CPinResetCodeFormatter::GetData(PinResetCodeData& d)
{
    d.flag = 0;
    auto lock = std::make_unique<CPinProtection>(m_key);
    return lock->MakeResetCode(d.code);
}

bool CPinFormatter::GetData(PinData& d)
{
    d.pinStored = false;
    auto lock = std::make_unique<CPinProtection>(m_key);
    return lock->ReadPin(d.pinBlock, &d.pinStored);
}
