/*
 * Exercises the device PIN lock on real files under the kit's root folder. CSetPinCmd, posted
 * through the GUI handler as a button would post it, writes an enciphered 16-byte record;
 * CPinFormatter and CPinProtection read it back, and a reset code made from it is turned into the
 * PIN again by the key tool's functions. Write failures are provoked either by a folder standing
 * in the way or by FileFaults, and are then looked for in the messages the kit recorded. The tests
 * also check that neither debug output nor a refused key file gives anything away or changes the
 * caller's data.
 */
#include "navmgmt/device/pin_protection.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "extcomp/gui/core/gui_command_handler.h"
#include "navmgmt/tests/support/nav_test_kit.h"
#include "platform/flash.h"
#include "platform/tests/file_faults.h"
#include "tools/pinkey/pin_key.h"

namespace {

// The tests' own keys, never the one built into the program.
const PinKey kTestKey{{0x3C, 0x91, 0x07, 0xE2, 0x5D, 0xA8, 0x46, 0x1F}};
// A second key, to show that a record or reset code made under one key yields no PIN under the
// other.
const PinKey kOtherKey{{0x10, 0x22, 0x34, 0x46, 0x58, 0x6A, 0x7C, 0x8E}};
// Characters, not digit values: '4' is 0x34, which is why the key tool prints 34 37 31 31.
const uint8_t kPin[4] = {'4', '7', '1', '1'};

// The lock and the key tool each have their own type for the same key; the size of the tool's type
// sets how much is copied.
PinKeyBytes Bytes(const PinKey& key)
{
    PinKeyBytes bytes{};
    std::memcpy(bytes.data(), key.bytes.data(), bytes.size());
    return bytes;
}

// Counts its runs; removes itself as a queued command does.
class CountingCommand : public CGUICommand {
public:
    CountingCommand() : CGUICommand(0) {}
    void Do() override { ++runs; }
    int runs = 0;
};

class PinLockTest : public ::testing::Test {
protected:
    NavTestKitOptions Options()
    {
        NavTestKitOptions options;
        options.withCore = false;
        return options;
    }
    // A derived destructor's body runs before the members are destroyed, so the kit's handler is
    // still there to take the commands back.
    ~PinLockTest() override
    {
        for (CountingCommand* command : followUps_)
            kit.Handler().RemoveCommand(command);
    }

    std::filesystem::path RecordFile() const { return kit.root.Path() / "UserFlash.bin"; }
    std::string RecordBytes() const
    {
        std::ifstream in(RecordFile(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void PutRecord(const std::string& bytes) const
    {
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before anything reads it.
        std::ofstream(RecordFile(), std::ios::binary | std::ios::trunc) << bytes;
    }
    // The device root takes no new record file: a folder stands where it would be written.
    void BlockFlashWrites() const { std::filesystem::create_directory(kit.root.Path() / "UserFlash.bin.new"); }

    // The command is listed for removal at the end of the test, so a test may read its run count
    // at any time after the click.
    CountingCommand* FollowUp()
    {
        auto* command = new CountingCommand;
        followUps_.push_back(command);
        return command;
    }
    // Posts the command as its confirm button does, once; the button keeps it.
    void Click(CSetPinCmd& command)
    {
        // A failed assertion here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(kit.Handler().AddCommand(&command));
        kit.Pump();
    }
    // Does a whole dialog step: mode 1 stores kPin, mode 0 removes the stored PIN. The command
    // survives its click, so it is removed here by hand. The follow-up may be null.
    void SetPin(int32_t mode, CountingCommand* followUp, const PinKey& key = kTestKey)
    {
        auto* command = new CSetPinCmd(mode, kPin, followUp, key);
        Click(*command);
        kit.Handler().RemoveCommand(command);
    }
    bool IsSet(const PinKey& key = kTestKey)
    {
        CPinProtection lock(key);
        // Preset to true, so that a call which wrote nothing could not pass for "no PIN".
        bool isSet = true;
        EXPECT_TRUE(lock.IsPinSet(&isSet));
        return isSet;
    }

    NavTestKit kit{Options()};
    std::vector<CountingCommand*> followUps_;
};

TEST_F(PinLockTest, RecordsThatHoldNoPin)
{
    struct Case {
        const char* what;
        std::function<void()> make;
        // What the read calls must return. A missing file is readable and simply holds no PIN;
        // only the record cut to 12 bytes counts as unreadable.
        bool readable;
    };
    const Case cases[] = {
        {"missing", [] {}, true},
        {"all 0xFF", [this] { PutRecord(std::string(16, '\xFF')); }, true},
        {"all 0", [this] { PutRecord(std::string(16, '\0')); }, true},
        {"another key's", [this] { SetPin(1, nullptr, kOtherKey); }, true},
        {"cut short", [this] { PutRecord(std::string(12, '\0')); }, false},
    };
    // Bytes 0, 3, 4 and 6 of the PIN block are not repeated in the check block: damage there
    // deciphers to a block of garbage that must not lock the device.
    std::vector<Case> damaged(std::begin(cases), std::end(cases));
    // These cases are added in a loop, so the table is first copied into a vector that can grow.
    for (size_t at : {0u, 3u, 4u, 6u})
        damaged.push_back({"damaged at an unchecked byte",
                           [this, at] {
                               // The lambda runs long after this loop has ended, so it holds its
                               // own copy of the offset.
                               SetPin(1, nullptr);
                               std::string record = RecordBytes();
                               // Flipping one bit changes the byte whatever its value was, so the
                               // damage is real for every random filling.
                               record[at] = static_cast<char>(record[at] ^ 0x10);
                               PutRecord(record);
                           },
                           true});
    for (const Case& c : damaged) {
        // Each case starts without a record and does not inherit the previous one's.
        std::filesystem::remove(RecordFile());
        c.make();
        CPinFormatter formatter(kTestKey);
        PinData d;
        // Preset to true, so GetData must itself clear it, even when it returns false for the
        // short record.
        d.pinStored = true;
        EXPECT_EQ(formatter.GetData(d), c.readable) << c.what;
        EXPECT_FALSE(d.pinStored) << c.what;
        CPinProtection lock(kTestKey);
        bool isSet = true;
        EXPECT_EQ(lock.IsPinSet(&isSet), c.readable) << c.what;
        EXPECT_FALSE(isSet) << c.what;
        // Without a PIN no code may be made, and the caller's buffer must stay as it was.
        char code[kPinResetCodeLength + 1] = "untouched";
        EXPECT_FALSE(lock.MakeResetCode(code)) << c.what;
        EXPECT_STREQ(code, "untouched") << c.what;
    }
}

TEST_F(PinLockTest, StoreReadAndRemoveAsTheDialogsDoThem)
{
    CountingCommand* stored = FollowUp();
    auto* store = new CSetPinCmd(1, kPin, stored, kTestKey);
    Click(*store);
    EXPECT_EQ(stored->runs, 1);
    EXPECT_TRUE(IsSet());
    CPinFormatter formatter(kTestKey);
    PinData d;
    ASSERT_TRUE(formatter.GetData(d));
    ASSERT_TRUE(d.pinStored);
    // The deciphered block is the four PIN characters followed by four filler digits, which are
    // plain values from 0 to 9 and not characters.
    EXPECT_EQ(std::memcmp(d.pinBlock, kPin, 4), 0);
    for (int i = 4; i < 8; ++i)
        EXPECT_LE(d.pinBlock[i], 9) << i;
    EXPECT_EQ(RecordBytes().find("4711"), std::string::npos); // enciphered on the flash

    // The button keeps the command: a second click stores the PIN again, under new digits.
    const std::string first = RecordBytes();
    std::string second;
    // The new filler digits can by chance equal the old ones, so up to four clicks are allowed and
    // the loop ends at the first record that differs. With evenly drawn digits, four repeats in a
    // row would have a chance of 1 in 10^16.
    for (int click = 0; click < 4 && (second.empty() || second == first); ++click) {
        Click(*store);
        second = RecordBytes();
    }
    EXPECT_NE(second, first);
    EXPECT_TRUE(IsSet());
    kit.Handler().RemoveCommand(store);

    // Removing overwrites the whole record, the old PIN block included.
    CountingCommand* removed = FollowUp();
    SetPin(0, removed);
    EXPECT_EQ(removed->runs, 1);
    EXPECT_FALSE(IsSet());
    // This is the "all 0xFF" record of the test above, which reads as no PIN.
    EXPECT_EQ(RecordBytes(), std::string(16, '\xFF'));
    char code[kPinResetCodeLength + 1] = {};
    EXPECT_FALSE(CPinProtection(kTestKey).MakeResetCode(code));

    // Other modes do nothing.
    CountingCommand* nothing = FollowUp();
    // A mode that is neither 1 nor 0 must not post its follow-up either.
    SetPin(2, nothing);
    EXPECT_EQ(nothing->runs, 0);
    // After all the successful writes, no half-finished file may be left beside the record.
    EXPECT_FALSE(std::filesystem::exists(kit.root.Path() / "UserFlash.bin.new"));
}

TEST_F(PinLockTest, AWriteThatFailsPostsNoFollowUpAndKeepsThePreviousRecord)
{
    for (int32_t mode : {1, 0}) {
        // Must come before the block, since this store has to succeed to give a previous record.
        SetPin(1, nullptr);
        const std::string previous = RecordBytes();
        ASSERT_EQ(previous.size(), 16u);
        BlockFlashWrites();
        CountingCommand* followUp = FollowUp();
        // Drops earlier messages, so that the comparison below sees the failed write's report and
        // nothing else.
        kit.requesters->calls.clear();
        SetPin(mode, followUp);
        EXPECT_EQ(followUp->runs, 0) << mode;
        EXPECT_EQ(kit.requesters->calls, std::vector<std::string>{"message T681|T371"}) << mode;
        EXPECT_EQ(RecordBytes(), previous) << mode;
        EXPECT_TRUE(IsSet()) << mode;
        // Clears the way again; otherwise the next mode could not store its starting record.
        std::filesystem::remove(kit.root.Path() / "UserFlash.bin.new");
    }
}

// A new PIN stopped or met by a full card at each step of its write: the record is the
// previous one or the new one, and a PIN that did not land is reported.
TEST_F(PinLockTest, ANewPinAtAnyFailedStepLeavesTheOldRecordOrTheNewOne)
{
    // Differs from kPin in every place, so the PIN found after a fault tells which of the two
    // records survived.
    const uint8_t other[4] = {'1', '2', '3', '4'};
    // Stores through CPinProtection directly rather than by a command, and then empties the
    // message list, so that every round begins from the same state.
    auto previous = [&] {
        ASSERT_TRUE(CPinProtection(kTestKey).StorePin(other));
        kit.requesters->calls.clear();
    };
    previous();
    // Counts the file steps of one undisturbed store; the loops below then fail each of them in
    // turn.
    const size_t steps = FileFaults::StepsOf([&] { SetPin(1, nullptr); });
    // Without a minimum, a count of zero would let the loops run no round and the test pass.
    ASSERT_GE(steps, 3u);
    for (FileFaults::Kind kind : {FileFaults::Kind::Stop, FileFaults::Kind::FullDisk}) {
        for (size_t at = 0; at < steps; ++at) {
            SCOPED_TRACE(at);
            previous();
            const std::string before = RecordBytes();
            {
                // The fault lives only in this block. The checks that follow read the record with
                // the file system working again.
                FileFaults faults(at, kind);
                SetPin(1, nullptr);
            }
            CPinFormatter formatter(kTestKey);
            PinData d;
            ASSERT_TRUE(formatter.GetData(d));
            ASSERT_TRUE(d.pinStored);
            // Unchanged bytes mean that the new PIN did not land, and then the message is
            // required. If the record did change, it must hold the whole new PIN; whether a late
            // failure is also reported is left open.
            if (RecordBytes() == before) {
                EXPECT_EQ(std::memcmp(d.pinBlock, other, 4), 0);
                EXPECT_EQ(kit.requesters->calls, std::vector<std::string>{"message T681|T371"});
            } else {
                EXPECT_EQ(std::memcmp(d.pinBlock, kPin, 4), 0);
            }
        }
    }
}

TEST_F(PinLockTest, ResetCodesAreNewEachTimeAndDecodeToThePinWithTheKey)
{
    SetPin(1, nullptr);
    CPinResetCodeFormatter formatter(kTestKey);
    PinResetCodeData first;
    // A value that GetData must replace with 0.
    first.flag = 9;
    ASSERT_TRUE(formatter.GetData(first));
    EXPECT_EQ(first.flag, 0);
    ASSERT_EQ(std::strlen(first.code), kPinResetCodeLength);
    // The 32 allowed characters leave out 0, I, L and O, which are easily misread when a code is
    // passed on.
    for (char c : std::string(first.code))
        EXPECT_NE(std::strchr("123456789ABCDEFGHJKMNPQRSTUVWXYZ", c), nullptr) << c;

    std::set<std::string> codes{first.code};
    for (int i = 0; i < 4; ++i) {
        PinResetCodeData again;
        ASSERT_TRUE(formatter.GetData(again));
        codes.insert(again.code);
    }
    EXPECT_GT(codes.size(), 1u); // four random digits: five equal codes would be chance 1 in 10^16

    for (const std::string& code : codes) {
        uint8_t pin[4] = {};
        ASSERT_TRUE(DecodeResetCode(Bytes(kTestKey), code, pin)) << code;
        EXPECT_EQ(std::memcmp(pin, kPin, 4), 0) << code;
    }
    std::string lower = first.code;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A code typed in small letters must decode as well.
    uint8_t pin[4] = {};
    EXPECT_TRUE(DecodeResetCode(Bytes(kTestKey), lower, pin));
    // One character short, one too many, a leading 0 that is outside the alphabet, and a changed
    // ending with Z. Each must be refused with the output left alone.
    for (const std::string& bad :
         {std::string(first.code).substr(1), std::string(first.code) + "2", "0" + std::string(first.code).substr(1),
          std::string(first.code).substr(0, 12) + "Z"}) {
        uint8_t untouched[4] = {1, 2, 3, 4};
        EXPECT_FALSE(DecodeResetCode(Bytes(kTestKey), bad, untouched)) << bad;
        EXPECT_EQ(untouched[0], 1) << bad;
    }
}

TEST_F(PinLockTest, TheKeyToolDecodesAResetCodeWithTheKeyFile)
{
    SetPin(1, nullptr);
    char code[kPinResetCodeLength + 1] = {};
    ASSERT_TRUE(CPinProtection(kTestKey).MakeResetCode(code));
    const std::filesystem::path keyFile = kit.root.Path() / "test-pin.key";
    ASSERT_TRUE(WritePinKeyFile(keyFile, Bytes(kTestKey)));
    PinKeyBytes read{};
    ASSERT_TRUE(ReadPinKeyFile(keyFile, read));
    // The file must give back the same bytes before the tool is run on it, so a failure further
    // down points at the tool.
    EXPECT_EQ(read, Bytes(kTestKey));

    // Runs the tool through the shell and returns its exit status, or -1 if it could not be
    // started. Error output is discarded, so out holds only what the tool printed as its result.
    const auto run = [](const std::string& arguments, std::string& out) {
        FILE* pipe = popen((std::string(PINKEY_TOOL) + " " + arguments + " 2>/dev/null").c_str(), "r");
        if (!pipe)
            return -1;
        char buffer[256];
        // Emptied first, so that the empty result expected from the second run cannot be text left
        // by the first.
        out.clear();
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, n);
        return pclose(pipe);
    };
    std::string out;
    EXPECT_EQ(run("decode " + keyFile.string() + " " + code, out), 0);
    EXPECT_EQ(out, "34 37 31 31 \"4711\"\n");

    const std::filesystem::path otherFile = kit.root.Path() / "other-pin.key";
    ASSERT_TRUE(WritePinKeyFile(otherFile, Bytes(kOtherKey)));
    // With the wrong key the tool must fail and print nothing, not a wrong PIN.
    EXPECT_NE(run("decode " + otherFile.string() + " " + code, out), 0);
    EXPECT_EQ(out, "");
}

TEST_F(PinLockTest, DebugOutputHoldsNeitherTheKeyNorThePin)
{
    const char* previous = std::getenv("ORVANTA_DEBUG");
    // Copied at once, because a later setenv may invalidate the text that getenv returned. After
    // that the pointer is used only to tell whether the variable was set.
    const std::string kept = previous ? previous : "";
    setenv("ORVANTA_DEBUG", "1", 1);
    testing::internal::CaptureStderr();
    SetPin(1, nullptr);
    PinData d;
    CPinFormatter(kTestKey).GetData(d);
    PinResetCodeData code;
    CPinResetCodeFormatter(kTestKey).GetData(code);
    // From here both a store and a removal fail, which brings the failure text into the output as
    // well.
    BlockFlashWrites();
    SetPin(1, nullptr);
    SetPin(0, nullptr);
    const std::string output = testing::internal::GetCapturedStderr();
    // Restored before the checks, so that later tests in this process find the setting as it was.
    if (previous)
        setenv("ORVANTA_DEBUG", kept.c_str(), 1);
    else
        unsetenv("ORVANTA_DEBUG");

    EXPECT_TRUE(d.pinStored);
    // Shows that debug output was on; otherwise finding no secret in it would prove nothing.
    EXPECT_NE(output.find("PIN stored"), std::string::npos) << output; // the lock did report
    EXPECT_NE(output.find("cannot be written"), std::string::npos) << output;
    const std::string keyRaw(kTestKey.bytes.begin(), kTestKey.bytes.end());
    // The PIN as text and as hex with and without spaces, the key in both letter cases and as raw
    // bytes, and the reset code. An empty code would be found at position 0 and fail the check, so
    // it cannot slip through.
    for (const std::string& secret :
         {std::string("4711"), std::string("34373131"), std::string("34 37 31 31"), std::string("3C9107E25DA8461F"),
          std::string("3c9107e25da8461f"), keyRaw, std::string(code.code)})
        EXPECT_EQ(output.find(secret), std::string::npos) << secret;
}

TEST(PinKeyFile, MalformedKeyFilesAreRefused)
{
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "pinkey-malformed.key";
    // In turn: an empty file, a character after the 16 digits, only 14 digits, two that are not
    // hex, and a wrong name before the equals sign.
    for (const char* text : {"", "pin-key=0011223344556677X\n", "pin-key=00112233445566\n",
                             "pin-key=00112233445566GG\n", "key=0011223344556677\n"}) {
        std::ofstream(file, std::ios::trunc) << text;
        PinKeyBytes key{};
        // A mark to show that a refused file leaves the caller's key alone.
        key[0] = 0xAB;
        EXPECT_FALSE(ReadPinKeyFile(file, key)) << text;
        EXPECT_EQ(key[0], 0xAB) << text;
    }
    // A path below a regular file cannot be opened, so this covers the unreadable file.
    EXPECT_FALSE(ReadPinKeyFile(file / "missing", *std::make_unique<PinKeyBytes>()));
    std::filesystem::remove(file);
}

} // namespace
