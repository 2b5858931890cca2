/*
 * Checks the plug-in host in two layers: the byte records exchanged with the module, and the
 * host's behaviour with a test module loaded or absent. The record tests encode into a buffer and
 * compare it with bytes built by hand, so they need neither a module nor a thread. The fixture
 * tests copy the test module into a temporary program folder before the host looks for it, then
 * script it and read its call log through a second handle. The host's command thread blocks inside
 * the module, so these tests wait for it to be idle before they stop or destroy the host.
 */
#include "appcore/plugin_host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <thread>
#include <vector>

#include "appcore/plugin_map_objects.h"
#include "appcore/plugin_module.h"
#include "appcore/plugin_records.h"
#include "base/tests/fake_component_context.h"
#include "mapview/drawing_surface.h"
#include "platform/file.h"
#include "platform/shared_module.h"
#include "platform/tests/temporary_device_root.h"
#include "platform/text.h"

namespace {

// Copies a raw buffer into a vector, so that a mismatch is compared and printed byte by byte.
std::vector<uint8_t> Bytes(const uint8_t* data, size_t size)
{
    return std::vector<uint8_t>(data, data + size);
}

// Writes the least significant byte first, whatever the machine's own order: 270 is 0x10E and
// becomes 0E 01 00 00. The vector must already reach to at + 4.
void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

void PutDouble(std::vector<uint8_t>& out, size_t at, double value)
{
    uint64_t bits;
    // Copying the bits through memcpy avoids reading a double through an integer pointer, which
    // the language does not allow.
    std::memcpy(&bits, &value, 8);
    for (int i = 0; i < 8; ++i)
        out[at + i] = static_cast<uint8_t>(bits >> (8 * i));
}

// Writes two bytes for each character, low byte first, and no end unit; the zeroed buffer of the
// caller supplies that.
void PutUnits(std::vector<uint8_t>& out, size_t at, const std::wstring& text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        out[at + 2 * i] = static_cast<uint8_t>(text[i]);
        out[at + 2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
    }
}

// The expected heading is 360 minus the given one: 90 gives 270, 359 gives 1, and 0 gives 360, not
// 0. Of the fix classes tried, only 2 sets the flag byte; 1 and 3 leave it 0.
TEST(PluginRecords, GpsRecordCarriesHeadingFromNorthAndTheFixFlag)
{
    struct Case {
        int32_t heading;
        int32_t fixClass;
        uint32_t expectedHeading;
        uint8_t expectedFix;
    } cases[] = {{90, 2, 270, 1}, {0, 1, 360, 0}, {359, 3, 1, 0}};
    for (const Case& c : cases) {
        PluginGpsValues values;
        values.speed = 50;
        values.heading = c.heading;
        values.status = 7;
        values.fixClass = c.fixClass;
        values.longitude = 8.5;
        values.latitude = 47.25;
        uint8_t record[QX_GPS_RECORD_SIZE];
        EncodeGpsRecord(values, record);
        // Starting from zeros also checks the gap: bytes 13 to 15, between the flag and the first
        // double, have to be 0 although the record buffer was not initialised.
        std::vector<uint8_t> expected(QX_GPS_RECORD_SIZE, 0);
        PutU32(expected, 0, 50);
        PutU32(expected, 4, c.expectedHeading);
        PutU32(expected, 8, 7);
        expected[12] = c.expectedFix;
        PutDouble(expected, 16, 8.5);
        PutDouble(expected, 24, 47.25);
        EXPECT_EQ(Bytes(record, sizeof record), expected) << "heading " << c.heading;
    }
}

// The target record puts each element's name at its place; the kind word tells the last written.
TEST(PluginRecords, TargetRecordTakesEachElementTypeAtItsPlace)
{
    const six::IntfPtr<IComponentContext> context{six::RefCntPtr<FakeComponentContext>(new FakeComponentContext(true))};
    struct Element {
        int32_t type;
        const wchar_t* name;
        const wchar_t* text = nullptr;
    };
    struct Case {
        const char* what;
        std::vector<Element> chain; // most specific first
        bool positioned;
        const wchar_t* text;
        const wchar_t* city;
        const wchar_t* street;
        const wchar_t* place;
        // A city alone gives 1, a map object 2, a crossing 3, a house number 4 and a POI 5, while
        // a postal code leaves 0. For the house number chain the word ends at 4, although the
        // street and city names are written too.
        int32_t kind;
    } cases[] = {
        {"house number on a street in a city",
         {{kResultHouseNumber, L"12", L"A long house number text"},
          {kResultStreet, L"Main St"},
          {kResultCity, L"Berlin"}},
         true,
         L"A long hous",
         L"Berlin",
         L"Main St",
         L"12",
         4},
        {"POI in a place: the place's name takes the text's room",
         {{kResultPoi, L"Zoo", L"zoo"}, {kResultPlace, L"Mitte"}},
         true,
         L"Mitte",
         L"",
         L"",
         L"Zoo",
         5},
        {"crossing of a street in a city",
         {{kResultCrossing, L"A x B"}, {kResultStreet, L"Ring Road"}, {kResultCity, L"Town"}},
         true,
         L"",
         L"Town",
         L"Ring Road",
         L"A x B",
         3},
        {"a map object takes the street's place", {{kResultObject, L"Ring"}}, true, L"", L"", L"Ring", L"", 2},
        {"a full postal code alone", {{kResultFullPostcode, L"10115"}}, true, L"10115", L"", L"", L"", 0},
        {"a city alone", {{kResultCity, L"Bonn"}}, true, L"", L"Bonn", L"", L"", 1},
        {"no position: no target", {{kResultCity, L"Bonn"}}, false, L"", L"", L"", L"", 0},
    };
    // Reads up to the end unit, but never past the record, because the room left after the offset
    // is passed as the limit.
    const auto text = [](const uint8_t* record, size_t offset) {
        return plat::DecodeUtf16LEz(record + offset, (QX_TARGET_RECORD_SIZE - offset) / 2);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResultItemPtr below;
        // The chain is listed from the most specific element down, so it is built from its end.
        // Each new item can then link to the finished part below it, and below ends up as the
        // head.
        for (auto it = c.chain.rbegin(); it != c.chain.rend(); ++it) {
            ResultItemPtr item = CreateResultItem(it->type, 0);
            ResultItemImpl* impl = AsResultItemImpl(item);
            impl->SetName(it->name);
            impl->SetText(it->text);
            if (below)
                impl->SetNext(below);
            below = item;
        }
        // The position on the chain's last element, whose payload the target reads last.
        if (c.positioned) {
            ResultItemPtr last = below;
            while (last->GetNext())
                last = last->GetNext();
            // Both values are exact as a float, so the later comparison with doubles needs no
            // tolerance.
            AsResultItemImpl(last)->Values().SetPoint(ResultAttributePosition, 13.5f, 52.25f);
        }
        TargetPtr target = ::CreateTarget(context);
        ASSERT_TRUE(target);
        target->SetResultChain(below);
        uint8_t record[QX_TARGET_RECORD_SIZE];
        // The fill pattern shows up any byte the encoder leaves alone. In the case without a
        // position it proves that the record is cleared even though the encoder returns false.
        std::memset(record, 0xAB, sizeof record);
        EXPECT_EQ(EncodeTargetRecord(*target, record), c.positioned);
        EXPECT_EQ(record[QX_TARGET_GIVEN], c.positioned ? 1 : 0);
        double longitude = 0;
        double latitude = 0;
        // Copied out with memcpy, since a byte buffer promises no alignment for a double.
        std::memcpy(&longitude, record + QX_TARGET_LONGITUDE, 8);
        std::memcpy(&latitude, record + QX_TARGET_LATITUDE, 8);
        EXPECT_EQ(longitude, c.positioned ? 13.5 : 0.0);
        EXPECT_EQ(latitude, c.positioned ? 52.25 : 0.0);
        // In the first case the house number's text has 24 characters and comes back as its first
        // 11.
        EXPECT_EQ(text(record, QX_TARGET_TEXT), c.text);
        EXPECT_EQ(text(record, QX_TARGET_CITY), c.city);
        EXPECT_EQ(text(record, QX_TARGET_STREET), c.street);
        EXPECT_EQ(text(record, QX_TARGET_PLACE), c.place);
        int32_t kind = -1;
        std::memcpy(&kind, record + QX_TARGET_KIND, 4);
        EXPECT_EQ(kind, c.kind);
    }
}

TEST(PluginRecords, StoppedGuidanceRecordIsAllZero)
{
    uint8_t record[QX_TARGET_RECORD_SIZE];
    // Without this pattern a buffer that happened to hold zeros would pass even if the encoder
    // wrote nothing.
    std::memset(record, 0xAB, sizeof record);
    EncodeNoTarget(record);
    EXPECT_EQ(Bytes(record, sizeof record), std::vector<uint8_t>(QX_TARGET_RECORD_SIZE, 0));
}

TEST(PluginRecords, ClickRecordKeepsAtMost500Units)
{
    // 100 characters more than are kept. The text starts at byte 4, and the first four bytes and
    // all that follows the 500 units must be 0.
    const std::wstring text(600, L'x');
    uint8_t record[QX_CLICK_RECORD_SIZE];
    EncodeClickRecord(text, record);
    std::vector<uint8_t> expected(QX_CLICK_RECORD_SIZE, 0);
    PutUnits(expected, 4, std::wstring(500, L'x'));
    EXPECT_EQ(Bytes(record, sizeof record), expected);
}

TEST(PluginRecords, TextCutDropsAHalfSurrogatePair)
{
    uint8_t record[16] = {};
    std::memset(record, 0xFF, sizeof record);
    // Of the three units given, a and b take two. The last character needs a pair of units, so the
    // third is written as 0, not as the first half of that pair.
    PutRecordText(record, 0, L"ab\U0001F600", 3);
    std::vector<uint8_t> expected = {'a', 0, 'b', 0, 0, 0};
    EXPECT_EQ(Bytes(record, 6), expected);
}

TEST(PluginRecords, CommandTextsWithoutTheirEndStopAtTheirRoom)
{
    uint8_t record[QX_CMD_RECORD_SIZE];
    std::vector<uint8_t> bytes(QX_CMD_RECORD_SIZE, 0);
    PutU32(bytes, 4, 1);
    PutDouble(bytes, 16, 8.25);
    PutDouble(bytes, 24, 47.5);
    // Every unit of the record set: no text has its 0 unit.
    for (size_t at = 32; at < QX_CMD_RECORD_SIZE; at += 2)
        bytes[at] = 'A';
    std::memcpy(record, bytes.data(), sizeof record);
    const PluginCommand command = DecodePluginCommand(record);
    EXPECT_EQ(command.type, 1);
    EXPECT_EQ(command.longitude, 8.25);
    EXPECT_EQ(command.latitude, 47.5);
    // Each text is cut at its own room, 12 units here and 50 for the city. Reading on to the next
    // 0 unit would run through the following fields and out of the record.
    EXPECT_EQ(command.postalCode, std::wstring(12, L'A'));
    EXPECT_EQ(command.city, std::wstring(50, L'A'));
    EXPECT_EQ(command.street, std::wstring(QX_CMD_TEXT3_UNITS, L'A'));
}

// The test module copied into the program folder of a fresh device root under the fixed name.
class PluginModuleTest : public ::testing::Test {
protected:
    // Only sets up an empty program folder. The module is copied in by InstallModule, so a test
    // can also run the host without one.
    void SetUp() override
    {
        previousProgram_ = plat::GetProgramFolder();
        std::filesystem::create_directories(root_.Path() / "Prog");
        plat::SetProgramFolder(L"\\Prog");
    }
    // The module is unloaded while the program folder is still the temporary one; the old folder
    // is put back last.
    void TearDown() override
    {
        CPluginModule::Unload();
        controls_.reset();
        plat::SetProgramFolder(previousProgram_);
    }
    // Has to run before the host or CPluginModule::Get looks for the module. Call it once in a
    // test: copy_file throws when the target already exists.
    void InstallModule()
    {
        std::filesystem::copy_file(PLUGIN_TEST_MODULE, root_.Path() / "Prog" / QX_MODULE_FILE_NAME);
        controls_ = plat::SharedModule::LoadFromProgramFolder(plat::Utf8ToWide(QX_MODULE_FILE_NAME));
        ASSERT_TRUE(controls_);
        Control<void (*)()>("TestModule_Reset")();
    }
    // The caller has to name the exact signature of the export, as the cast cannot check it.
    template <class Fn> Fn Control(const char* name)
    {
        auto fn = reinterpret_cast<Fn>(controls_->Symbol(name));
        EXPECT_TRUE(fn) << name;
        return fn;
    }
    int Calls(const char* name) { return Control<int (*)(const char*)>("TestModule_Calls")(name); }
    // Gives the bytes the module noted for one call of an export, counted from 0. A negative size,
    // which the module can return in place of a length, gives an empty vector, so the comparison
    // fails in plain sight.
    std::vector<uint8_t> Record(const char* name, int index)
    {
        std::vector<uint8_t> out(2048);
        const int size = Control<int (*)(const char*, int, uint8_t*, int)>("TestModule_Record")(
            name, index, out.data(), static_cast<int>(out.size()));
        out.resize(size < 0 ? 0 : static_cast<size_t>(size));
        return out;
    }
    // True once the command thread is back waiting in the module; the argument bounds the wait, so
    // a stuck thread fails the test without hanging it.
    bool WaitIdle() { return Control<int (*)(int)>("TestModule_WaitIdle")(5000) != 0; }
    // Fills in the type only; coordinates and texts stay zero.
    void Push(int32_t type)
    {
        std::vector<uint8_t> record(QX_CMD_RECORD_SIZE, 0);
        PutU32(record, 4, static_cast<uint32_t>(type));
        Control<void (*)(const uint8_t*)>("TestModule_PushCommand")(record.data());
    }

    TemporaryDeviceRoot root_{"pluginhost"};
    std::wstring previousProgram_;
    std::unique_ptr<plat::SharedModule> controls_;
};

TEST_F(PluginModuleTest, WithoutAModuleTheHostForwardsNothing)
{
    // InstallModule was not called, so the program folder is empty. The calls below must then
    // return without effect and leave no module behind.
    std::shared_ptr<CPluginHost> host = std::make_shared<CPluginHost>();
    EXPECT_FALSE(host->HasModule());
    EXPECT_FALSE(host->GetRouteManager());
    host->SetLanguage(3);
    host->OnSpeaking(true);
    host->OnVolume(40);
    host->OnGuidance(false);
    EXPECT_FALSE(CPluginModule::Get());
}

TEST_F(PluginModuleTest, ModuleNamesOutsideTheProgramFolderAreRefused)
{
    InstallModule();
    // A name may not hold a separator, be the parent folder or be empty. The first two name the
    // program folder itself, so pointing back into it does not help.
    for (const wchar_t* name : {L"..\\Prog\\commod03.so", L"/Prog/commod03.so", L"..", L""})
        EXPECT_FALSE(plat::SharedModule::LoadFromProgramFolder(name)) << plat::WideToUtf8(name);
}

TEST_F(PluginModuleTest, ForwardsLanguageSpeechAndVolume)
{
    InstallModule();
    std::shared_ptr<CPluginHost> host = std::make_shared<CPluginHost>();
    ASSERT_TRUE(host->HasModule());
    EXPECT_EQ(Calls("QX_Init_V01"), 1);
    host->SetLanguage(7);
    host->OnSpeaking(true);
    host->OnSpeaking(false);
    host->OnVolume(55);
    // The number arrives as four bytes, low byte first.
    EXPECT_EQ(Record("QX_SetLanguage", 0), (std::vector<uint8_t>{7, 0, 0, 0}));
    EXPECT_EQ(Calls("QX_SpeakOutStart"), 1);
    EXPECT_EQ(Calls("QX_SpeakOutStop"), 1);
    EXPECT_EQ(Record("QX_SetVolume", 0), (std::vector<uint8_t>{55, 0, 0, 0}));
    // Guidance that ends is told to the module as a target record of zeros, the same bytes
    // EncodeNoTarget writes.
    host->OnGuidance(false);
    EXPECT_EQ(Record("QX_NewTarget_V01", 0), std::vector<uint8_t>(QX_TARGET_RECORD_SIZE, 0));
}

TEST_F(PluginModuleTest, StopEndsTheThreadBlockedInTheCommandHandler)
{
    InstallModule();
    ASSERT_TRUE(CPluginHost::Instance());
    // Makes sure the thread is blocked inside the module, so that Stop has to wake it and cannot
    // simply find it not yet started.
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(CPluginHost::Stop());
    EXPECT_EQ(Calls("QX_Exit_V01"), 1);
    EXPECT_FALSE(CPluginHost::Instance()) << "no host after the stop";
    EXPECT_EQ(Control<int (*)()>("TestModule_Waiting")(), 0);
}

TEST_F(PluginModuleTest, StopWhileACommandIsCarriedOutCarriesNoFurtherCommand)
{
    InstallModule();
    std::shared_ptr<CPluginHost> host = std::make_shared<CPluginHost>();
    ASSERT_TRUE(WaitIdle());
    Push(0);
    Push(6);
    // Stop as soon as the first command is handed out.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Polls for the first delivery, with a deadline so that a thread that never fetches a command
    // cannot hang the test.
    while (Control<int (*)()>("TestModule_Delivered")() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_TRUE(host->StopCommands());
    EXPECT_EQ(Calls("QX_Exit_V01"), 1);
    // The thread may already have fetched the second command when the stop arrives, so one and two
    // are both right; the race decides.
    EXPECT_LE(Control<int (*)()>("TestModule_Delivered")(), 2);
}

TEST_F(PluginModuleTest, AModuleThatNeverReturnsEndsTheWaitAndStaysLoaded)
{
    InstallModule();
    // Tells the module to keep the thread even after the exit call, so the stop can end only by
    // its time limit.
    Control<void (*)(int)>("TestModule_SetHang")(1);
    std::shared_ptr<CPluginHost> host = std::make_shared<CPluginHost>();
    ASSERT_TRUE(WaitIdle());
    const auto start = std::chrono::steady_clock::now();
    // The limit of 200 is far below the 3 seconds allowed next, which leaves room for a slow
    // machine while still catching a wait without end.
    EXPECT_FALSE(host->StopCommands(200));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_EQ(Calls("QX_Exit_V01"), 1);
    // Still loaded: the stuck thread leaves once the module lets it go.
    Control<void (*)(int)>("TestModule_SetHang")(0);
    // The host has given up on this thread, so the test polls the module until the thread has left
    // it. Otherwise TearDown could unload code that is still running.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (Control<int (*)()>("TestModule_Waiting")() != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(Control<int (*)()>("TestModule_Waiting")(), 0);
}

TEST_F(PluginModuleTest, DestroyingTheHostCallsExitOnce)
{
    InstallModule();
    {
        std::shared_ptr<CPluginHost> host = std::make_shared<CPluginHost>();
        ASSERT_TRUE(WaitIdle());
    }
    // The host is gone, but controls_ still holds the module, so its call log can be read.
    EXPECT_EQ(Calls("QX_Exit_V01"), 1);
}

TEST_F(PluginModuleTest, AddonListAndCommandAddonThroughTheHeader)
{
    InstallModule();
    // The module's texts are 16-bit units with an end unit, while wchar_t is wider on some
    // platforms, so wide literals would not do here.
    const std::vector<uint16_t> text = {'T', 'x', 0};
    const std::vector<uint16_t> name = {'N', 0};
    const std::vector<uint16_t> picture = {'p', '.', 'b', 'm', 'p', 0};
    std::vector<uint16_t> longName(200, 'L');
    longName.push_back(0);
    const std::vector<uint16_t> empty = {0};
    auto add =
        Control<void (*)(int32_t, const uint16_t*, uint8_t, const uint16_t*, const uint16_t*)>("TestModule_AddAddon");
    add(4, text.data(), 1, name.data(), picture.data());
    add(9, empty.data(), 0, longName.data(), empty.data());
    std::shared_ptr<CPluginModule> module = CPluginModule::Get();
    ASSERT_TRUE(module);
    const std::vector<PluginAddon> addons = module->GetAddons();
    ASSERT_EQ(addons.size(), 2u);
    EXPECT_EQ(addons[0].id, 4);
    EXPECT_EQ(addons[0].text, L"Tx");
    EXPECT_TRUE(addons[0].flagged);
    EXPECT_EQ(addons[0].name, L"N");
    EXPECT_EQ(addons[0].picturePath, L"p.bmp");
    EXPECT_EQ(addons[1].id, 9);
    EXPECT_FALSE(addons[1].flagged);
    // The name of 200 letters is cut to its room less one unit, which holds the end.
    EXPECT_EQ(addons[1].name.size(), QX_ADDON_NAME_UNITS - 1u);
    module->SetCommandPlugin(-1);
    // -1 in two's complement is four bytes of FF.
    EXPECT_EQ(Record("QX_SetCommandPlugin", 0), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
}

// Objects of the scripted list: placed by screen point (both coordinates 0) unless given.
struct MapObjectCase {
    const char* what;
    uint32_t entry;
    // Both ends belong to the range: at the scale of 50 used below, an object from 50 to 50 is
    // still asked for.
    int32_t minScale, maxScale;
    int32_t screenX, screenY;
    const wchar_t* image; // nullptr: GetEntry gives no name
    // Whether the overlay should get as far as GetEntry. Scale and screen position are tested
    // before that call, the image only after it.
    bool asksForEntry;
};

TEST_F(PluginModuleTest, MapObjectsOverlayAsksOnlyForObjectsInScaleAndOnScreen)
{
    InstallModule();
    std::shared_ptr<CPluginHost> host = std::make_shared<CPluginHost>();
    ASSERT_TRUE(host->GetMapObjects());
    // The surface is 200 by 100 pixels, so the point 199, 99 in the last case is its far corner
    // and still counts as on the screen.
    DrawingSurface surface(200, 100, IntPoint{8500000, 47250000}, 1.0f);
    ASSERT_TRUE(surface.IsValid());
    const MapObjectCase cases[] = {
        {"in range without an image name", 1, 0, 100, 10, 10, nullptr, true},
        {"minimum scale above the current", 2, 60, 100, 10, 10, L"a.png", false},
        {"maximum scale below the current", 3, 0, 40, 10, 10, L"a.png", false},
        {"off the screen", 4, 0, 100, 500, 500, L"a.png", false},
        {"image not in the store", 5, 50, 50, 199, 99, L"missing.png", true},
    };
    auto add = Control<void (*)(const uint8_t*)>("TestModule_AddMapObject");
    auto image = Control<void (*)(uint32_t, const uint16_t*)>("TestModule_SetEntryImage");
    for (const MapObjectCase& c : cases) {
        std::vector<uint8_t> record(QX_OBJ_RECORD_SIZE, 0);
        PutU32(record, QX_OBJ_ENTRY, c.entry);
        PutU32(record, QX_OBJ_MIN_SCALE, static_cast<uint32_t>(c.minScale));
        PutU32(record, QX_OBJ_MAX_SCALE, static_cast<uint32_t>(c.maxScale));
        PutU32(record, QX_OBJ_SCREEN_X, static_cast<uint32_t>(c.screenX));
        PutU32(record, QX_OBJ_SCREEN_Y, static_cast<uint32_t>(c.screenY));
        PutUnits(record, QX_OBJ_TEXT, L"label");
        add(record.data());
        // Without this call the module has no image name for the entry, which is what the first
        // case needs.
        if (c.image) {
            std::vector<uint16_t> name(c.image, c.image + std::wcslen(c.image));
            name.push_back(0);
            image(c.entry, name.data());
        }
    }
    // A copy taken before drawing, since the overlay draws into these same bits. The size is width
    // times 100 rows times 2 bytes for each pixel.
    const std::vector<uint8_t> before = Bytes(static_cast<const uint8_t*>(surface.GetBitmap()->GetBits()),
                                              static_cast<size_t>(surface.GetBitmap()->GetWidth()) * 100 * 2);

    EXPECT_TRUE(host->GetMapObjects()->DrawObjects(surface, Rect{0, 0, 200, 100}, 50.0));

    // The view's corners as the surface converts them, its size and the frame's flag.
    std::vector<uint8_t> fill(57, 0);
    // Surface coordinates are in hundredths of a pixel, so the width of 200 is 20000 and the
    // height of 100 is 10000. Three corners of two doubles fill bytes 0 to 47, the size follows at
    // 48 and 52, and the flag is byte 56, which makes 57 bytes.
    const IntPoint corners[3] = {{0, 0}, {20000, 0}, {20000, 10000}};
    for (int i = 0; i < 3; ++i) {
        const GeoPoint geo = MicroDegreesToDegrees(surface.ScreenToGeo(corners[i]));
        PutDouble(fill, 16 * i, geo.x);
        PutDouble(fill, 16 * i + 8, geo.y);
    }
    PutU32(fill, 48, 200);
    PutU32(fill, 52, 100);
    fill[56] = surface.GetViewFlag();
    EXPECT_EQ(Record("QX_FillMapObjectList_V01", 0), fill);

    std::vector<uint32_t> asked;
    for (int i = 0; i < Calls("QX_ObjectList_GetEntry"); ++i) {
        const std::vector<uint8_t> entry = Record("QX_ObjectList_GetEntry", i);
        // The top byte is cast before the shift, because shifting a value of 128 or more by 24
        // would overflow a signed int.
        asked.push_back(entry[0] | entry[1] << 8 | entry[2] << 16 | static_cast<uint32_t>(entry[3]) << 24);
    }
    std::vector<uint32_t> expected;
    for (const MapObjectCase& c : cases)
        if (c.asksForEntry)
            expected.push_back(c.entry);
    // Entries 1 and 5 in this order: 2 and 3 fail on scale and 4 lies off the screen.
    EXPECT_EQ(asked, expected);
    // Neither a missing name nor a missing picture draws the object or its text.
    EXPECT_EQ(Bytes(static_cast<const uint8_t*>(surface.GetBitmap()->GetBits()), before.size()), before);
}

} // namespace
