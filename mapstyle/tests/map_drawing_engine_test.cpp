/*
 * Tests the engine that opens a map profile and manages its levels, day and night styles, overview
 * maps and sky picture. Data sets and styles are fakes that write each open, close and style load
 * to a shared record, so the tests can check the exact order of the work. Listeners count the
 * opened and closed notices, and results are also read from the last component error, which holds
 * success reports as well as failures. Profiles, archives and pictures are written to the test's
 * own file root before the engine opens them.
 */
#include "mapstyle/map_drawing_engine.h"

#include <gtest/gtest.h>

#include "base/component_error.h"
#include "base/tests/file_test_root.h"
#include "mapstyle/tests/fake_level.h"
#include "extcomp/ergl/comps/erimg/code/erimg.h"
#include "tools/mapmeta/map_meta_writer.h"
#include "tools/mplwriter/mpl_writer.h"
#include "tools/ovmwriter/ovm_writer.h"
#include "tools/sfs/sfs_writer.h"

namespace {

// Counts the notices and disconnects itself when destroyed, so no listener list is left pointing
// at it.
class OpenCloseCounter : public ListenerTarget {
public:
    int opened = 0;
    int closed = 0;
    void OnOpened() { ++opened; }
    void OnClosed() { ++closed; }
    ~OpenCloseCounter() { DisconnectAll(); }
};

class MapDrawingEngineTest : public FileTestRoot {
protected:
    void SetUp() override
    {
        FileTestRoot::SetUp();
        // The fakes keep the address of the record. It is a member declared before the engine and
        // so outlives it.
        engine_ = CreateMapDrawingEngine(64, FakeDatasets(&record_), FakeStyles(&record_));
        ASSERT_TRUE(engine_);
        ConnectListener(engine_->GetOpenedListeners(), &counter_, &OpenCloseCounter::OnOpened);
        ConnectListener(engine_->GetClosedListeners(), &counter_, &OpenCloseCounter::OnClosed);
    }
    void TearDown() override
    {
        // The engine goes first, while the counter, the record and the files are still there.
        engine_.Reset();
        FileTestRoot::TearDown();
    }
    // The first level serves resolutions up to 50 and the second up to 400. The second leaves its
    // two cache values empty to bring in the defaults, and no night picture is named.
    static mapmeta::LevelProfileContent TwoLevels()
    {
        mapmeta::LevelProfileContent c;
        c.levels = {{
                        L"Detail\\map",
                        L"day.sty",
                        L"night.sty",
                        50,
                        80,
                        20,
                    },
                    {L"Overview\\map", L"oday.sty", L"onight.sty", 400, {}, {}}};
        c.dayBitmap = L"sky_day.bmp";
        return c;
    }
    static std::string Bytes(const mapmeta::IniText& text)
    {
        const std::vector<uint8_t> bytes = text.Bytes();
        return std::string(bytes.begin(), bytes.end());
    }
    void WriteMapArchive(const std::string& name, const mapmeta::LevelProfileContent& content)
    {
        sfswriter::Member member;
        // The member's name is the same whatever the archive is called, so the profile path inside
        // differs from the path given to Open.
        member.name = L"town.lvl";
        member.data = mapmeta::LevelProfileText(content).Bytes();
        const sfswriter::Archive archive = sfswriter::Build({member});
        WriteHost(name, std::string(archive.bytes.begin(), archive.bytes.end()));
    }
    void ExpectError(int32_t code, int32_t severity)
    {
        const ComponentError* error = GetLastComponentError();
        // A failed assertion here leaves this helper but not the calling test, which goes on with
        // its next line.
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->GetComponent(), kComponentMapStyles);
        EXPECT_EQ(error->GetCode(), code);
        EXPECT_EQ(error->GetSeverity(), severity);
    }

    LevelRecord record_;
    OpenCloseCounter counter_;
    six::RefCntPtr<MapDrawingEngine> engine_;
};

// Follows one profile through open, repeated open, close and reopen. Before the first open a
// request for the retrieval engine gives a warning, not an error.
TEST_F(MapDrawingEngineTest, OpensTheLevelsOfTheProfile)
{
    WriteHost("Maps/town.lvl", Bytes(mapmeta::LevelProfileText(TwoLevels())));
    EXPECT_STREQ(engine_->GetVersion(), L"6.1.3");
    EXPECT_FALSE(engine_->IsOpen());
    six::IntfPtr<IRetrievalEngine> retrieval;
    engine_->GetRetrievalEngine(retrieval, 0.0f, nullptr);
    ExpectError(kMapStyleNotOpen, kSeverityWarning);

    ASSERT_TRUE(engine_->Open(L"\\Maps\\town.lvl", 0));
    ExpectError(kMapStyleOk, kSeverityInformation);
    EXPECT_TRUE(engine_->IsOpen());
    // An open closes first, then takes the levels in profile order, each data set before its day
    // style. Night styles are not loaded yet. Relative paths are joined to the profile's folder,
    // and the empty cache values of the second level arrive as 50 and 10.
    EXPECT_EQ(record_.events,
              (std::vector<std::wstring>{L"close", L"open \\Maps\\Detail\\map 80 20 \\Maps\\town.lvl",
                                         L"style \\Maps\\day.sty", L"open \\Maps\\Overview\\map 50 10 \\Maps\\town.lvl",
                                         L"style \\Maps\\oday.sty"}));
    EXPECT_EQ(counter_.opened, 1);
    EXPECT_EQ(counter_.closed, 1); // an open closes first
    EXPECT_EQ(engine_->GetDaySkyPath(), L"\\Maps\\sky_day.bmp");
    EXPECT_EQ(engine_->GetNightSkyPath(), L"");

    float levelResolution = 0.0f;
    // 300 is above the 50 of the first level, so the second one answers and reports its own 400.
    engine_->GetRetrievalEngine(retrieval, 300.0f, &levelResolution);
    EXPECT_EQ(levelResolution, 400.0f);
    EXPECT_EQ(engine_->GetStyleFile(10.0f, true), L"\\Maps\\night.sty");
    EXPECT_TRUE(engine_->SetNightStyle(10.0f, true));

    // The same profile path of a map of two levels is not opened again.
    record_.events.clear();
    // The call succeeds without touching the levels or notifying the listeners.
    EXPECT_TRUE(engine_->Open(L"\\Maps\\town.lvl", 0));
    EXPECT_TRUE(record_.events.empty());
    EXPECT_EQ(counter_.opened, 1);
    EXPECT_EQ(counter_.closed, 1);

    engine_->Close();
    EXPECT_FALSE(engine_->IsOpen());
    EXPECT_EQ(counter_.closed, 2);
    // After the close the path is empty and a warning is raised, although the same call gave the
    // night style before.
    EXPECT_EQ(engine_->GetStyleFile(10.0f, true), L"");
    ExpectError(kMapStyleNotOpen, kSeverityWarning);
    EXPECT_FALSE(engine_->SetNightStyle(10.0f, true));

    // Open, close, open again.
    ASSERT_TRUE(engine_->Open(L"\\Maps\\town.lvl", 0));
    EXPECT_TRUE(engine_->IsOpen());
    EXPECT_EQ(counter_.opened, 2);
}

// The shortcut for a repeated open compares profile paths, and the archive's own path does not
// match the stored one. The second open therefore starts with a close and notifies the listeners
// again.
TEST_F(MapDrawingEngineTest, MapArchiveIsOpenedAgainEachTime)
{
    WriteMapArchive("Maps/town.map", TwoLevels());
    ASSERT_TRUE(engine_->Open(L"\\Maps\\town.map", 0));
    EXPECT_TRUE(engine_->IsOpen());
    record_.events.clear();
    // The stored profile path is the one inside the archive.
    ASSERT_TRUE(engine_->Open(L"\\Maps\\town.map", 0));
    EXPECT_EQ(record_.events.front(), L"close");
    EXPECT_EQ(counter_.opened, 2);
}

// Each case must leave the engine closed. In bad.lvl the first level is fine and the second fails,
// which shows that one bad level fails the whole open.
TEST_F(MapDrawingEngineTest, FailedOpens)
{
    mapmeta::LevelProfileContent noLevel = TwoLevels();
    noLevel.levels.clear();
    WriteHost("Maps/none.lvl", Bytes(mapmeta::LevelProfileText(noLevel)));
    mapmeta::LevelProfileContent badSecond = TwoLevels();
    badSecond.levels[1].dataset = L"bad\\map";
    WriteHost("Maps/bad.lvl", Bytes(mapmeta::LevelProfileText(badSecond)));
    WriteHost("Maps/broken.map", "no archive at all, just text of some length..................");

    struct Case {
        const wchar_t* path;
        int32_t code; // -1: the engine raises no error
    };
    const Case cases[] = {
        {L"\\Maps\\broken.map", -1},
        {L"\\Maps\\missing.map", -1},
        {L"\\Maps\\none.lvl", kMapStyleOpenFailed},
        {L"\\Maps\\bad.lvl", kMapStyleOpenFailed},
        {L"\\Maps\\missing.lvl", kMapStyleOpenFailed},
    };
    for (const Case& c : cases) {
        // Without this the error of the previous case could pass for that of the current one.
        ClearComponentError();
        EXPECT_FALSE(engine_->Open(c.path, 0)) << c.path;
        EXPECT_FALSE(engine_->IsOpen()) << c.path;
        // For archives that cannot be read, an error of another component is accepted, but none of
        // this engine's own.
        if (c.code < 0)
            EXPECT_TRUE(!GetLastComponentError() || GetLastComponentError()->GetComponent() != kComponentMapStyles)
                << c.path;
        else
            ExpectError(c.code, kSeverityError);
    }
    // The opened notice is sent for successful opens alone, so five failures leave the count at 0.
    EXPECT_EQ(counter_.opened, 0);
}

// The profile names an archive that was not written. The open still succeeds, and as the last
// error is overwritten by the success report, a caller that looks at it afterwards does not see
// the warning.
TEST_F(MapDrawingEngineTest, OverviewArchiveWithoutArchiveSetIsAWarning)
{
    mapmeta::LevelProfileContent content = TwoLevels();
    content.isoArchive = L"Iso\\landmarks.sfs";
    WriteHost("Maps/town.lvl", Bytes(mapmeta::LevelProfileText(content)));
    ASSERT_TRUE(engine_->Open(L"\\Maps\\town.lvl", 0));
    // The success report follows the warning.
    ExpectError(kMapStyleOk, kSeverityInformation);
    EXPECT_TRUE(engine_->IsOpen());
}

TEST_F(MapDrawingEngineTest, LandmarksOnlyInTheEuropeanCoordinateSystem)
{
    WriteHost("Maps/town.lvl", Bytes(mapmeta::LevelProfileText(TwoLevels())));
    EXPECT_FALSE(engine_->LoadLandmarks(L"\\Maps\\town.lvl")); // not open
    ASSERT_TRUE(engine_->Open(L"\\Maps\\town.lvl", 0));
    // The fake data sets read this from the shared record, so it takes effect although the map is
    // already open.
    record_.coordinateSystem = 1; // "NA"
    EXPECT_FALSE(engine_->LoadLandmarks(L"\\Maps\\town.lvl"));
    EXPECT_FALSE(engine_->HasLandmarks());
}

TEST_F(MapDrawingEngineTest, OverviewMapsOfTheProfile)
{
    ovmwriter::OverviewFile overview;
    overview.xMax = 100;
    overview.yMax = 100;
    overview.cellWidth = 100;
    overview.cellHeight = 100;
    overview.colours = {0x808080};
    overview.cells.resize(4);
    // The same bytes serve for both existing files, as the test counts the maps and does not look
    // at their content.
    const ovmwriter::Bytes bytes = ovmwriter::BuildOverviewFile(overview);
    WriteHost("Maps/Iso/ovm1.ovl", std::string(bytes.begin(), bytes.end()));
    WriteHost("Maps/Iso/ovm3.ovl", std::string(bytes.begin(), bytes.end()));
    mapmeta::LevelProfileContent content = TwoLevels();
    // The second is missing and skipped; the third is then looked for through the archive
    // file system, which finds the plain file too.
    content.isoLevels = {{L"Iso\\ovm1.ovl", 1000}, {L"Iso\\ovm2.ovl", 2000}, {L"Iso\\ovm3.ovl", 4000}};
    WriteHost("Maps/town.lvl", Bytes(mapmeta::LevelProfileText(content)));

    ClearComponentError();
    ASSERT_TRUE(engine_->Open(L"\\Maps\\town.lvl", 0));
    // Three entries less the missing one give 2. The gap neither ends the loop over the entries
    // nor fails the open.
    EXPECT_EQ(engine_->GetOverviewMaps().GetCount(), 2u);
    ExpectError(kMapStyleOk, kSeverityInformation);
    engine_->Close();
    EXPECT_EQ(engine_->GetOverviewMaps().GetCount(), 0u);
}

// A BMP file of a 24-bit picture of one colour.
std::string SkyBmp(int32_t width, int32_t height, uint32_t colour)
{
    mplwriter::Dib dib;
    dib.width = width;
    dib.height = height;
    dib.bitsPerPixel = 24;
    dib.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), colour);
    const auto info = mplwriter::BuildDib(dib);
    // For 8 x 4 pixels the rows take 24 bytes each, so the size is 14 + 40 + 96 = 150.
    const uint32_t size = 14 + static_cast<uint32_t>(info.size());
    std::string bytes = "BM";
    // The remaining header fields are the file size, the reserved zero and the offset of the
    // pixels, 54 = 14 + 40. They are written low byte first, as BMP requires, whatever the byte
    // order of the host: 150 becomes 96 00 00 00 in hex.
    for (const uint32_t v : {size, 0u, 54u})
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    bytes.append(info.begin(), info.end());
    return bytes;
}

// The engine holds one picture for the current mode, and true asks for day. The pictures differ in
// size, so the width tells which file was loaded.
TEST_F(MapDrawingEngineTest, SkyPictureFollowsDayAndNight)
{
    // The image library is initialised before the first picture is decoded.
    eRImg_Init();
    mapmeta::LevelProfileContent content = TwoLevels();
    content.nightBitmap = L"sky_night.bmp";
    WriteHost("Maps/town.lvl", Bytes(mapmeta::LevelProfileText(content)));
    WriteHost("Maps/sky_day.bmp", SkyBmp(8, 4, 0x3080C0));
    ASSERT_TRUE(engine_->Open(L"\\Maps\\town.lvl", 0));

    // The night picture is missing: no picture, and asking again does not retry.
    EXPECT_FALSE(engine_->GetSkyPicture(false));
    WriteHost("Maps/sky_night.bmp", SkyBmp(2, 2, 0x000010));
    // The file exists now, but the failed attempt is remembered while the mode stays at night.
    // Asking for day and then for night again makes the engine look for it.
    EXPECT_FALSE(engine_->GetSkyPicture(false));

    const IBitmapContextFPtr day = engine_->GetSkyPicture(true);
    ASSERT_TRUE(day);
    ASSERT_NE(day->GetBitmap(), nullptr);
    EXPECT_EQ(day->GetWidth(), 8);
    EXPECT_EQ(day->GetHeight(), 4);
    EXPECT_EQ(engine_->GetSkyPicture(true).Get(), day.Get()); // held while the mode stays

    const IBitmapContextFPtr night = engine_->GetSkyPicture(false); // a mode change reloads
    ASSERT_TRUE(night);
    EXPECT_EQ(night->GetWidth(), 2);

    // After a close and an open with another day picture the new one is shown.
    engine_->Close();
    WriteHost("Maps/sky_day.bmp", SkyBmp(6, 3, 0x3080C0));
    ASSERT_TRUE(engine_->Open(L"\\Maps\\town.lvl", 0));
    const IBitmapContextFPtr again = engine_->GetSkyPicture(true);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetWidth(), 6);
}

// The two failures look different to a caller. Without a file name there is no context at all,
// while a damaged file gives a context whose bitmap is null, so both have to be checked before
// drawing.
TEST_F(MapDrawingEngineTest, SkyPictureThatIsMissingOrDamaged)
{
    eRImg_Init();
    mapmeta::LevelProfileContent content = TwoLevels();
    content.dayBitmap.clear();
    content.nightBitmap = L"sky_night.bmp";
    WriteHost("Maps/town.lvl", Bytes(mapmeta::LevelProfileText(content)));
    WriteHost("Maps/sky_night.bmp", "BM not a picture");
    ASSERT_TRUE(engine_->Open(L"\\Maps\\town.lvl", 0));
    EXPECT_FALSE(engine_->GetSkyPicture(true)); // no Day_Bitmap key
    // A file that does not decode gives a picture context without a bitmap.
    const IBitmapContextFPtr night = engine_->GetSkyPicture(false);
    ASSERT_TRUE(night);
    EXPECT_EQ(night->GetBitmap(), nullptr);
}

// The factory returns an engine even without a file cache, so a caller cannot tell the failure
// from the pointer and has to read the last component error.
TEST(MapDrawingEngineFactoryTest, WithoutCacheReportsTheError)
{
    // Declared before the engine so that it is destroyed after it, as the fake data sets refer to
    // it.
    LevelRecord record;
    auto engine = CreateMapDrawingEngine(MapFileCachePtr(), FakeDatasets(&record));
    ASSERT_TRUE(engine);
    const ComponentError* error = GetLastComponentError();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->GetCode(), kMapStyleNoCache);
    EXPECT_EQ(error->GetSeverity(), kSeverityError);
}

} // namespace
