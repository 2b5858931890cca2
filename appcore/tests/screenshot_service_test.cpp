/*
 * Runs the screenshot service against windows held in memory and checks the pictures and the
 * counter file it leaves in a temporary device root. A capture takes as its number the largest of
 * the counter in memory, the stored counter and one past the highest picture present, then stores
 * the following number. Because both memory and folder carry state, tests with several cases use a
 * new service and an emptied folder for each. Failures are provoked by a blocked file name and by
 * a disk that is full at a chosen step. The last tests need no window: they cover the storage card
 * event and the single instance.
 */
#include "appcore/screenshot_service.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "appcore/app_services.h"
#include "base/service_slot.h"
#include "base/settings_manager.h"
#include "base/tests/settings_fakes.h"
#include "platform/tests/file_faults.h"
#include "platform/tests/temporary_device_root.h"
#include "platform/window.h"

namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes. A missing file gives an empty vector, the same as an empty file.
std::vector<uint8_t> ReadHost(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Replaces a file that is already there; an empty vector leaves an empty file. The folder must
// exist.
void WriteHost(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Reads four bytes, lowest first: 57, 0, 0, 0 gives 57. The top byte is widened to unsigned before
// the shift, as it would otherwise reach the sign bit of an int from 0x80 on. The vector must hold
// at least at + 4 bytes.
uint32_t U32(const std::vector<uint8_t>& bytes, size_t at)
{
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// The reverse of U32, in the byte order of the counter file.
std::vector<uint8_t> Le32(uint32_t value)
{
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
            static_cast<uint8_t>(value >> 24)};
}

class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings manager is shared by the process, so its base path is kept here and put
        // back in TearDown.
        previousBase_ = CSettingsManager::GetInstance()->GetBasePath();
        CSettingsManager::GetInstance()->SetBasePath(L"\\Orvanta\\");
        // Only the base folder is made. The folder for the pictures is left out on purpose for the
        // tests: the service has to make it.
        fs::create_directories(root_.Path() / "Orvanta");
        // An odd width: rows are padded to 4 bytes. Each pixel tells its place.
        for (int32_t y = 0; y < window_.Height(); ++y)
            for (int32_t x = 0; x < window_.Width(); ++x)
                window_.Pixels()[y * window_.Width() + x] = static_cast<uint16_t>(0x0800 * y + x + 1);
        window_.Present(0, 0, window_.Width(), window_.Height());
        service_.SetWindow(&window_);
    }
    void TearDown() override { CSettingsManager::GetInstance()->SetBasePath(previousBase_); }

    fs::path Folder() const { return root_.Path() / "Orvanta" / "NaviShots"; }
    uint32_t StoredCounter() const { return U32(ReadHost(Folder() / "ShotIndex.bin"), 0); }
    // Takes raw bytes and not a number, so that a test can also store a file that is too short.
    void StoreCounter(const std::vector<uint8_t>& bytes)
    {
        fs::create_directories(Folder());
        WriteHost(Folder() / "ShotIndex.bin", bytes);
    }

    // Loads the file with SDL's reader and checks every pixel, top row first.
    void ExpectPicture(const fs::path& path)
    {
        // SDL turns the bottom-up rows of the file round, so row 0 here is the top of the window.
        SDL_Surface* picture = SDL_LoadBMP(path.string().c_str());
        ASSERT_NE(picture, nullptr) << SDL_GetError();
        EXPECT_EQ(picture->w, window_.Width());
        EXPECT_EQ(picture->h, window_.Height());
        EXPECT_EQ(picture->format->BitsPerPixel, 16);
        // Six green bits tell the 5-6-5 layout from 5-5-5, whose green mask would be 0x03E0.
        EXPECT_EQ(picture->format->Gmask, 0x07E0u);
        for (int32_t y = 0; y < picture->h; ++y)
            for (int32_t x = 0; x < picture->w; ++x) {
                // Rows are stepped by the pitch in bytes, not by the width, because of the
                // padding: 5 pixels take 10 bytes but a row takes 12.
                const auto* row = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(picture->pixels) +
                                                                    y * picture->pitch);
                EXPECT_EQ(row[x], window_.Pixels()[y * window_.Width() + x]) << x << "," << y;
            }
        SDL_FreeSurface(picture);
    }

    TemporaryDeviceRoot root_{"shots"};
    std::wstring previousBase_;
    plat::HeadlessWindow window_{5, 3};
    // Declared last and so destroyed first, before the window it points to.
    ScreenshotService service_;
};

TEST_F(ScreenshotTest, FirstCaptureWithoutCounterFileMakesTheFolderAndNumberOne)
{
    ASSERT_TRUE(service_.TakeScreenshot());
    ExpectPicture(Folder() / "NaviShot001.bmp");
    EXPECT_EQ(StoredCounter(), 2u);
    const std::vector<uint8_t> bytes = ReadHost(Folder() / "NaviShot001.bmp");
    // 66 bytes come before the pixels: 14 of file header, 40 of info header and 12 for the three
    // colour masks. The size stands at offset 2, the start of the pixels at 10.
    ASSERT_GE(bytes.size(), 66u);
    EXPECT_EQ(U32(bytes, 2), 66u + 12 * 3); // 5 pixels padded to 12 bytes a row
    EXPECT_EQ(U32(bytes, 10), 66u);
    EXPECT_EQ(bytes.size(), 66u + 12 * 3);
    EXPECT_EQ(U32(bytes, 22), 3u); // height positive: bottom-up rows
    EXPECT_EQ(U32(bytes, 30), 3u); // BI_BITFIELDS
    ASSERT_TRUE(service_.TakeScreenshot());
    EXPECT_TRUE(fs::exists(Folder() / "NaviShot002.bmp"));
    EXPECT_EQ(StoredCounter(), 3u);
}

// The stored value counts only when all four bytes are there and it is above the counter in
// memory, which starts at 1. Three digits are a minimum width, so 1000 is written in full. At
// INT32_MAX the counter stays where it is instead of overflowing.
TEST_F(ScreenshotTest, StoredCounterDecidesTheNumberWhenLargerAndIsBoundedAndReadWhole)
{
    struct Case {
        std::vector<uint8_t> stored;
        const char* file;
        uint32_t after;
    };
    const Case cases[] = {
        {Le32(57), "NaviShot057.bmp", 58},
        {Le32(1000), "NaviShot1000.bmp", 1001},
        {Le32(0), "NaviShot001.bmp", 2},                        // lower than the counter in memory
        {Le32(0xFFFFFFFF), "NaviShot001.bmp", 2},               // -1
        {{57, 0, 0}, "NaviShot001.bmp", 2},                     // short: says nothing
        {Le32(INT32_MAX), "NaviShot2147483647.bmp", INT32_MAX}, // stops at the top
    };
    for (const Case& c : cases) {
        // A new service for each case, as the counter in memory would carry the number of the case
        // before.
        ScreenshotService service;
        service.SetWindow(&window_);
        StoreCounter(c.stored);
        ASSERT_TRUE(service.TakeScreenshot()) << c.file;
        EXPECT_TRUE(fs::exists(Folder() / c.file)) << c.file;
        EXPECT_EQ(StoredCounter(), c.after) << c.file;
        fs::remove_all(Folder());
    }
    // A lower stored value leaves a counter that has gone further alone.
    ScreenshotService service;
    service.SetWindow(&window_);
    StoreCounter(Le32(57));
    ASSERT_TRUE(service.TakeScreenshot());
    // Memory stands at 58 after the first capture, so the stored 3 is passed over: the next
    // picture is 58 and the file then holds 59.
    StoreCounter(Le32(3));
    ASSERT_TRUE(service.TakeScreenshot());
    EXPECT_TRUE(fs::exists(Folder() / "NaviShot058.bmp"));
    EXPECT_EQ(StoredCounter(), 59u);
}

// A counter file that is cut, emptied or damaged never numbers below the pictures there.
TEST_F(ScreenshotTest, TheNumberGoesOnAfterTheHighestPictureWhateverTheCounterSays)
{
    // Empty, one byte, zero, -1 and 2: none of them leads past picture 41, so the number has to
    // come from the folder. That gives 42 for the picture and 43 for the counter.
    const std::vector<uint8_t> counters[] = {{}, {9}, Le32(0), Le32(0xFFFFFFFF), Le32(2)};
    for (const std::vector<uint8_t>& counter : counters) {
        ScreenshotService service;
        service.SetWindow(&window_);
        StoreCounter(counter);
        WriteHost(Folder() / "NaviShot001.bmp", {1});
        WriteHost(Folder() / "NaviShot041.bmp", {41});
        WriteHost(Folder() / "NaviShotX12.bmp", {0}); // not one of ours
        ASSERT_TRUE(service.TakeScreenshot()) << counter.size();
        EXPECT_EQ(ReadHost(Folder() / "NaviShot041.bmp"), (std::vector<uint8_t>{41}));
        EXPECT_TRUE(fs::exists(Folder() / "NaviShot042.bmp")) << counter.size();
        EXPECT_EQ(StoredCounter(), 43u);
        fs::remove_all(Folder());
    }
}

TEST_F(ScreenshotTest, FullSizeScreenMakesThePictureAndItsSizes)
{
    plat::HeadlessWindow screen(480, 272);
    // Opposite corners in different colours show a picture that is upside down or mirrored.
    screen.Pixels()[0] = 0xF800;               // top left red
    screen.Pixels()[271 * 480 + 479] = 0x001F; // bottom right blue
    screen.Present(0, 0, 480, 272);
    service_.SetWindow(&screen);
    ASSERT_TRUE(service_.TakeScreenshot());
    const std::vector<uint8_t> bytes = ReadHost(Folder() / "NaviShot001.bmp");
    EXPECT_EQ(bytes.size(), 66u + 480 * 272 * 2);
    EXPECT_EQ(U32(bytes, 10), 66u);
    // The last row of the file is the top row of the screen.
    EXPECT_EQ(bytes[66 + 271 * 960], 0x00);
    // A row is 480 * 2 = 960 bytes without padding, and the top row is number 271 in the file.
    // Red, 0xF800, is stored low byte first as 00 F8. The blue corner ends the first row of the
    // file, at 66 + 958.
    EXPECT_EQ(bytes[66 + 271 * 960 + 1], 0xF8);
    EXPECT_EQ(bytes[66 + 479 * 2], 0x1F);
}

TEST_F(ScreenshotTest, FailedWriteRemovesThePartialFileKeepsThePreviousAndReportsFalse)
{
    // The earlier picture stays as it was.
    fs::create_directories(Folder());
    WriteHost(Folder() / "NaviShot001.bmp", {1, 2, 3});
    // The new picture cannot be written: a folder holds its name.
    fs::create_directories(Folder() / "NaviShot002.bmp.new" / "in the way");
    // The picture is first written under its name with .new added, so the folder of that name
    // stops it. The folder is not empty, so it cannot simply be removed as an empty one.
    EXPECT_FALSE(service_.TakeScreenshot());
    EXPECT_EQ(ReadHost(Folder() / "NaviShot001.bmp"), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_FALSE(fs::exists(Folder() / "NaviShot002.bmp")); // no partial file
    // The three entries are the earlier picture, the folder in the way and the counter file.
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()), 3);
    EXPECT_EQ(StoredCounter(), 3u); // the number is used up all the same
}

// Mended: a capture killed half-way left its file, as large as a picture, at every kill.
TEST_F(ScreenshotTest, TheStartRemovesCapturesStoppedHalfWay)
{
    // Ends in .new but is a folder and bears none of the service's names, so it must stay. The two
    // removed are the unfinished picture and the unfinished counter file.
    fs::create_directories(Folder() / "Kept.new");
    WriteHost(Folder() / "NaviShot001.bmp", {1, 2, 3});
    WriteHost(Folder() / "NaviShot002.bmp.new", {4, 5});
    WriteHost(Folder() / "ShotIndex.bin.new", {6});
    EXPECT_EQ(service_.RemoveUnfinishedShots(), 2u);
    EXPECT_TRUE(fs::exists(Folder() / "NaviShot001.bmp"));
    EXPECT_TRUE(fs::exists(Folder() / "Kept.new"));
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()), 2);
}

// A full card at any step of a capture: the earlier picture stays as it was, the counter file
// holds the old number or the new one, and a capture that did not land whole is reported.
TEST_F(ScreenshotTest, ACaptureOnAFullCardIsReportedAndLosesNothing)
{
    auto handler = std::make_shared<settings_test::FakeHandler>();
    ServiceSlot<IGuiCommandHandler>::InstallObject(handler);
    ServiceSlot<ICommandFactory>::InstallObject(std::make_shared<settings_test::FakeCommands>());
    // Puts back the same start for each run: picture 1 and counter 2 agree, so the capture under
    // test is number 2 and success stores 3.
    auto prepare = [&] {
        fs::remove_all(Folder());
        fs::create_directories(Folder());
        WriteHost(Folder() / "NaviShot001.bmp", {1, 2, 3});
        StoreCounter(Le32(2));
        handler->posted.clear();
    };
    prepare();
    // A run without faults counts the file steps of one capture; the loop below then fills the
    // disk at each of them in turn.
    const size_t steps = FileFaults::StepsOf([&] {
        ScreenshotService service;
        service.SetWindow(&window_);
        EXPECT_TRUE(service.TakeScreenshot());
    });
    EXPECT_TRUE(handler->posted.empty());
    ASSERT_GE(steps, 6u);
    for (size_t at = 0; at < steps; ++at) {
        SCOPED_TRACE(at);
        prepare();
        ScreenshotService service;
        service.SetWindow(&window_);
        bool written = false;
        {
            // The faults end with this block, so the checks after it read the files undisturbed.
            FileFaults faults(at, FileFaults::Kind::FullDisk);
            written = service.TakeScreenshot();
        }
        EXPECT_EQ(ReadHost(Folder() / "NaviShot001.bmp"), (std::vector<uint8_t>{1, 2, 3}));
        const uint32_t counter = StoredCounter();
        EXPECT_TRUE(counter == 2 || counter == 3) << counter;
        EXPECT_EQ(fs::exists(Folder() / "NaviShot002.bmp"), written);
        if (written)
            ExpectPicture(Folder() / "NaviShot002.bmp");
        // A picture that landed while the counter stayed at 2 still counts as not whole and brings
        // the message, although TakeScreenshot returned true.
        const bool whole = written && counter == 3;
        EXPECT_EQ(handler->posted, whole ? std::vector<std::wstring>{} : std::vector<std::wstring>{L"message 660"});
    }
    ServiceSlot<IGuiCommandHandler>::Clear();
    ServiceSlot<ICommandFactory>::Clear();
}

TEST_F(ScreenshotTest, NoWindowCapturesNothing)
{
    service_.SetWindow(nullptr);
    EXPECT_FALSE(service_.TakeScreenshot());
    EXPECT_FALSE(fs::exists(Folder()));
}

TEST_F(ScreenshotTest, TriggerKeyTableAndOnlyTheTriggerCaptures)
{
    // The values 2 to 7 choose keys of their own; 0, 8, 9 and -1 give zoom out, the same key as 1.
    const std::pair<int32_t, plat::eHardwareKey> table[] = {
        {0, plat::HK_ZOOMOUT}, {1, plat::HK_ZOOMOUT}, {2, plat::HK_ZOOMIN},   {3, plat::HK_BACK},
        {4, plat::HK_HOME},    {5, plat::HK_INFO},    {6, plat::HK_SETTINGS}, {7, plat::HK_RETURN},
        {8, plat::HK_ZOOMOUT}, {9, plat::HK_ZOOMOUT}, {-1, plat::HK_ZOOMOUT},
    };
    for (const auto& [value, key] : table) {
        service_.SetTrigger(value);
        EXPECT_EQ(service_.GetTrigger(), key) << value;
    }
    // Value 3 is the back key. Zoom out is pressed first and must not even make the folder, so the
    // picture found afterwards comes from the back key.
    service_.SetTrigger(3);
    service_.OnHardwareKey(plat::HK_ZOOMOUT);
    EXPECT_FALSE(fs::exists(Folder()));
    service_.OnHardwareKey(plat::HK_BACK);
    EXPECT_TRUE(fs::exists(Folder() / "NaviShot001.bmp"));
}

TEST(StorageCardListenerTest, CardEventEndsTheApplicationWithItsCode)
{
    struct Exit : IFatalExit {
        std::vector<int32_t> codes;
        void FatalExit(int32_t code) override { codes.push_back(code); }
    };
    auto exit = std::make_shared<Exit>();
    StorageCardListener listener;
    listener.OnCardEvent(); // nothing installed: nothing happens
    ServiceSlot<IFatalExit>::InstallObject(exit);
    listener.OnCardEvent();
    ServiceSlot<IFatalExit>::Clear();
    // One code for two events: the first came while the slot was empty. The local pointer keeps
    // the object readable after the slot is cleared.
    EXPECT_EQ(exit->codes, std::vector<int32_t>{-9999});
}

TEST(ScreenshotInstance, OneServiceForTheProcess)
{
    EXPECT_EQ(&ScreenshotService::Instance(), &ScreenshotService::Instance());
}

} // namespace
