/*
 * Writes Landmarks.ini files, models, icons and map archives under a test root on the host, then
 * drives LandmarkList over them: Load parses the records, Prepare fetches models or icons for a
 * view, and Draw paints them. The order is fixed: files go to disk before Load, Prepare comes
 * before the list's Draw, and Clear drops the records and unmounts an archive. Results are read
 * from return values, record fields, pixel counts and the last component error, which outlives a
 * single load. Later tests take the same path through the map engine and check that a damaged file
 * refuses the whole list.
 */
#include "mapstyle/landmarks/landmark_list.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "base/component_error.h"
#include "base/tests/file_test_root.h"
#include "extcomp/ergl/comps/erimg/code/erimg.h"
#include "mapstyle/landmarks/landmark_object.h"
#include "mapstyle/landmarks/landmark_texture.h"
#include "mapstyle/map_drawer_factory.h"
#include "mapstyle/map_style.h"
#include "mapstyle/testsupport/tilted_view_renderer.h"
#include "mapstyle/tests/painter_fixture.h"
#include "tools/lmkwriter/lmk_writer.h"
#include "tools/mapgen/map_writer.h"
#include "tools/mapgen/town_folder.h"
#include "tools/sfs/sfs_writer.h"

namespace {

// Program paths such as \Maps\Town.map resolve to Maps/Town.map below root_, so a test writes with
// a relative host name and loads with the rooted one.
class LandmarkListTest : public FileTestRoot {
protected:
    void SetUp() override
    {
        FileTestRoot::SetUp();
        eRImg_Init(); // the program fills the decoder table at start
    }
    void Write(const std::string& name, const std::string& text) { WriteHost(name, text); }
    // Copies by iterator range, so zero bytes inside a model or archive are kept; a C string
    // conversion would stop at the first one.
    void Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        WriteHost(name, std::string(bytes.begin(), bytes.end()));
    }
    // Two landmarks beside \Maps\Town.map with a tower model and icons.
    void WriteTown(double threshold = 40.0)
    {
        // Both entries share one model and one icon. The first lies 10 units below the origin, the
        // second at (5000, 5000), far outside an 80 x 60 view of the origin at scale 1, so tests
        // can tell a visible record from one out of view.
        const std::vector<lmk::IniEntry> entries = {
            {"Lmk\\tower.lmk", "Lmk\\icon.bmp", 0, -10, "Testland", "Town", "Tower"},
            {"Lmk\\tower.lmk", "Lmk\\icon.bmp", 5000, 5000, "Testland", "Town", "Far tower"},
        };
        Write("Maps/Landmarks.ini", lmk::WriteLandmarksIni(entries, threshold));
        Write("Maps/Lmk/tower.lmk", lmk::WriteLmk(lmk::MakeBox(10, 10, 30)));
        // An olive square with one white pixel at index 27, which is row 3, column 3 counted from
        // 0. Olive serves as the transparent key, so a drawn icon adds exactly one white pixel to
        // the screen.
        std::vector<uint32_t> icon(8 * 8, 0x808000);
        icon[27] = 0xFFFFFF;
        Write("Maps/Lmk/icon.bmp", lmk::WriteBmp24(8, 8, icon));
    }
    // A fixture member outlives the screens that are local to a test body. Tests that leave icons
    // or models in it therefore end with Clear, while their screen still exists.
    LandmarkList list_;
};

// Section [1] stands before [0] in the file, yet a record's index follows the section number. [T0]
// is not a number and [2] is not below the count of 2, so neither gives a record.
TEST_F(LandmarkListTest, ReadsTheCountedSectionsInOrder)
{
    Write("Maps/Landmarks.ini", "[OBJECT_COUNT]\r\nOBJECT_COUNT=2\r\n"
                                "[1]\r\nOBJECT_NAME=b.lmk\r\nOBJECT_POS_X=-7\r\n"
                                "[0]\r\nOBJECT_NAME=Lmk\\tower.lmk\r\nICON_NAME=Lmk/t.bmp\r\nOBJECT_POS_X=12\r\n"
                                "OBJECT_POS_Y=34\r\nCOUNTRY=Testland\r\nCITY=Town\r\nORIG_NAME=Turm\r\n"
                                "[T0]\r\nOBJECT_NAME=never.lmk\r\n[2]\r\nOBJECT_NAME=beyond.lmk\r\n");
    ASSERT_EQ(list_.Load(L"\\Maps\\Town.map", L"Landmarks.ini"), 2);
    const auto& r = list_.GetRecords();
    EXPECT_EQ(r[0]->modelPath, L"\\Maps\\Lmk\\tower.lmk");
    // The name is appended to the map's folder as written: the forward slash is not turned into a
    // backslash.
    EXPECT_EQ(r[0]->iconPath, L"\\Maps\\Lmk/t.bmp");
    EXPECT_EQ(r[0]->position.x, 12);
    EXPECT_EQ(r[0]->position.y, 34);
    EXPECT_EQ(r[0]->country, L"Testland");
    EXPECT_EQ(r[0]->city, L"Town");
    EXPECT_EQ(r[0]->localName, L"Turm");
    EXPECT_FALSE(r[0]->fromArchive);
    EXPECT_EQ(r[1]->modelPath, L"\\Maps\\b.lmk");
    EXPECT_EQ(r[1]->position.x, -7);
    EXPECT_TRUE(r[1]->iconPath.empty()) << "no icon named: no path to the map folder";
    // The text sets no threshold, so this is the default.
    EXPECT_FLOAT_EQ(list_.GetVisibilityThreshold(), 40.0f);

    // Loading again replaces the records.
    Write("Maps/Landmarks.ini", "[OBJECT_COUNT]\r\nOBJECT_COUNT=1\r\n[0]\r\nOBJECT_NAME=c.lmk\r\n");
    ASSERT_EQ(list_.Load(L"\\Maps\\Town.map", L"Landmarks.ini"), 1);
    EXPECT_EQ(list_.GetRecords()[0]->modelPath, L"\\Maps\\c.lmk");
}

// Three ways to get no records: a map path without a folder, an ini whose count is negative, and a
// folder that has no ini.
TEST_F(LandmarkListTest, NothingToReadGivesAnEmptyList)
{
    Write("Maps/Landmarks.ini", "[OBJECT_COUNT]\r\nOBJECT_COUNT=-3\r\n[0]\r\nOBJECT_NAME=a.lmk\r\n");
    const struct {
        const wchar_t* mapPath;
    } cases[] = {{L"Town.map"}, {L"\\Maps\\Town.map"}, {L"\\Other\\Town.map"}};
    for (const auto& c : cases) {
        EXPECT_EQ(list_.Load(c.mapPath, L"Landmarks.ini"), 0) << c.mapPath;
        EXPECT_FALSE(list_.HasRecords()) << c.mapPath;
    }
}

// OBJECT_COUNT names sections 0 to count - 1; a count the file lacks sections for is damage:
// nothing is read and the list says why, however large the count. A numbered section missing
// among sections enough still reads as an empty record.
TEST_F(LandmarkListTest, CountTheFileCannotBackReadsNothing)
{
    // The numbered sections are counted against OBJECT_COUNT. With a count of 3, [0] [2] [3] are
    // enough although [1] is missing, while [0] [2] are not: the [OBJECT_COUNT] section itself
    // does not help to back the count. "[1" without its bracket is no section, which leaves one
    // for a count of 2.
    const struct {
        const char* what;
        std::string text;
        int32_t records;
    } cases[] = {
        {"a count far beyond the file", "[OBJECT_COUNT]\r\nOBJECT_COUNT=99999\r\n", 0},
        {"a count beyond the object limit", "[OBJECT_COUNT]\r\nOBJECT_COUNT=2147483647\r\n[0]\r\n", 0},
        {"sections in any order, names trimmed", "[OBJECT_COUNT]\r\nOBJECT_COUNT=3\r\n[0]\r\n[2]\r\n[1 ]\r\n", 3},
        {"a gap among sections enough", "[OBJECT_COUNT]\r\nOBJECT_COUNT=3\r\n[0]\r\n[2]\r\n[3]\r\n", 3},
        {"a gap and too few sections", "[OBJECT_COUNT]\r\nOBJECT_COUNT=3\r\n[0]\r\n[2]\r\n", 0},
        {"a header without its bracket", "[OBJECT_COUNT]\r\nOBJECT_COUNT=2\r\n[0]\r\n[1\r\nOBJECT_NAME=a.lmk\r\n", 0},
        {"empty sections back the count", "[OBJECT_COUNT]\r\nOBJECT_COUNT=2\r\n[1]\r\n[0]\r\n", 2},
    };
    for (const auto& c : cases) {
        // A list loaded before keeps nothing of its earlier records.
        WriteTown();
        ASSERT_EQ(list_.Load(L"\\Maps\\Town.map", L"Landmarks.ini"), 2) << c.what;
        Write("Maps/Landmarks.ini", c.text);
        // The last error stays set until it is cleared, so one from an earlier case could answer
        // for this one or spoil a case that expects none.
        ClearComponentError();
        EXPECT_EQ(list_.Load(L"\\Maps\\Town.map", L"Landmarks.ini"), c.records) << c.what;
        EXPECT_EQ(list_.HasRecords(), c.records > 0) << c.what;
        const ComponentError* error = GetLastComponentError();
        if (c.records > 0) {
            EXPECT_FALSE(error) << c.what;
            continue;
        }
        // Stops the test here on a null error, before the lines below dereference it.
        ASSERT_TRUE(error) << c.what;
        EXPECT_EQ(error->GetComponent(), kComponentMapStyles) << c.what;
        EXPECT_EQ(error->GetCode(), kMapStyleFileFormat) << c.what;
        EXPECT_EQ(error->GetSeverity(), kSeverityError) << c.what;
        EXPECT_EQ(error->GetText(), L"\\Maps\\Landmarks.ini") << c.what;
    }

    // The same inside the map's archive.
    const std::string ini = "[OBJECT_COUNT]\r\nOBJECT_COUNT=5\r\n[0]\r\nOBJECT_NAME=a.lmk\r\n";
    const std::vector<uint8_t> bytes(ini.begin(), ini.end());
    // The map file is itself the archive, with the ini as an entry. Its count of 5 is backed by
    // one section, so the load is refused just as for a loose file.
    Write("Packed/Town.map", sfswriter::Build({{L"Landmarks.ini", bytes}}).bytes);
    ClearComponentError();
    EXPECT_EQ(list_.Load(L"\\Packed\\Town.map", L"Landmarks.ini"), 0);
    ASSERT_TRUE(GetLastComponentError());
    EXPECT_EQ(GetLastComponentError()->GetCode(), kMapStyleFileFormat);
    // Clear succeeds although the refused load left no records.
    EXPECT_TRUE(list_.Clear());
}

// The limit is inclusive: scale 40 still prepares, 40.5 does not. Both renderers share one screen
// and view, so the scale given to the renderer is what decides.
TEST_F(LandmarkListTest, VisibilityThresholdLimitsTheScale)
{
    WriteTown(-1); // no threshold: 40
    ASSERT_EQ(list_.Load(L"\\Maps\\Town.map", L"Landmarks.ini"), 2);
    TestScreen near(80, 60, {0, 0}, 40.0f);
    TiltedViewRenderer atThreshold(near.Screen(), &near.View(), 40.0f, 0);
    EXPECT_TRUE(list_.Prepare(atThreshold));
    TiltedViewRenderer beyond(near.Screen(), &near.View(), 40.5f, 0);
    EXPECT_FALSE(list_.Prepare(beyond));
    EXPECT_FALSE(list_.Draw(beyond));
}

// Follows the tower's load counter: 1 after the first Prepare, still 1 at the same scale, 2 when
// the scale goes from 1 to 0.5, and 3 after the view has moved away and come back.
TEST_F(LandmarkListTest, ModelsComeAndGoWithTheView)
{
    WriteTown();
    ASSERT_EQ(list_.Load(L"\\Maps\\Town.map", L"Landmarks.ini"), 2);
    // References into the list's own records: they must not be used after a Load or Clear.
    const auto& tower = list_.GetRecords()[0];
    const auto& far = list_.GetRecords()[1];
    TestScreen screen(80, 60, {0, 0}, 1.0f);
    TiltedViewRenderer view(screen.Screen(), &screen.View(), 1.0f, 0);

    EXPECT_TRUE(list_.Prepare(view));
    ASSERT_TRUE(tower->GetModel());
    EXPECT_TRUE(tower->GetModel()->GetRoot());
    EXPECT_FALSE(far->GetModel()) << "out of view";
    EXPECT_TRUE(list_.Prepare(view));
    EXPECT_EQ(tower->GetModelLoads(), 1) << "same scale: loaded once";
    EXPECT_TRUE(list_.Draw(view));
    // An untouched screen would count all 80 x 60 = 4800 pixels as 0.
    EXPECT_LT(screen.Count(0), 80u * 60u) << "the tower was drawn";

    TiltedViewRenderer closer(screen.Screen(), &screen.View(), 0.5f, 0);
    EXPECT_TRUE(list_.Prepare(closer));
    EXPECT_EQ(tower->GetModelLoads(), 2) << "a changed scale reloads";

    // Away from the tower: released; back again: loaded again.
    TestScreen elsewhere(80, 60, {5000, 5000}, 1.0f);
    TiltedViewRenderer away(elsewhere.Screen(), &elsewhere.View(), 1.0f, 0);
    EXPECT_TRUE(list_.Prepare(away));
    EXPECT_FALSE(tower->GetModel());
    EXPECT_TRUE(far->GetModel());
    EXPECT_TRUE(list_.Prepare(view));
    EXPECT_TRUE(tower->GetModel());
    // Leaving the view dropped the model, so returning has to read it from the file again.
    EXPECT_EQ(tower->GetModelLoads(), 3);
    list_.Clear();
}

TEST_F(LandmarkListTest, FlatViewDrawsTheIconLoadedOnce)
{
    WriteTown();
    ASSERT_EQ(list_.Load(L"\\Maps\\Town.map", L"Landmarks.ini"), 2);
    const auto& tower = list_.GetRecords()[0];
    TestScreen screen(80, 60, {0, 0}, 1.0f);
    EXPECT_TRUE(list_.Prepare(screen.Renderer()));
    ASSERT_TRUE(tower->GetIcon());
    // Kept for comparing addresses; the record still owns the icon.
    IBitmapContext* icon = tower->GetIcon().Get();
    // The icon file is gone: a second pass keeps the decoded icon.
    std::filesystem::remove(root_ / "Maps/Lmk/icon.bmp");
    EXPECT_TRUE(list_.Prepare(screen.Renderer()));
    EXPECT_EQ(tower->GetIcon().Get(), icon);
    EXPECT_TRUE(list_.Draw(screen.Renderer()));
    // Only the white pixel of the icon shows; its olive key colour is transparent.
    EXPECT_EQ(screen.Count(0xFFFFFF), 1u);
    EXPECT_EQ(screen.Count(0x008080), 0u);

    // A perspective view with an icon but no model yet draws the icon.
    screen.Screen()->Clear(0);
    TiltedViewRenderer view(screen.Screen(), &screen.View(), 1.0f, 0);
    // Called on the record directly, with no Prepare for this view, so there is no model to draw.
    // A record answers true after drawing its icon, whereas one that drew its model answers false.
    EXPECT_TRUE(tower->Draw(view, 0));
    EXPECT_EQ(screen.Count(0xFFFFFF), 1u);
    list_.Clear(); // the icon's bitmaps go before the test's screen and library instance
}

TEST_F(LandmarkListTest, RecordWithoutIconPathTouchesNoFile)
{
    LandmarkRecord record(false);
    EXPECT_FALSE(record.LoadIcon());
    record.iconPath = L"\\Maps\\none.bmp";
    EXPECT_FALSE(record.LoadIcon()) << "no view prepared for, no screen to decode on";
    // Nothing was loaded, so there is nothing to release and the answer is false.
    EXPECT_FALSE(record.Release());
}

// The factor is 1 / scale in 16.16, cut to an integer: scale 40 gives 65536 / 40 = 1638.4, so
// 1638. Scales with no usable reciprocal give 0. At 1e-6 the fixed-point scale is already 0 and
// would be the divisor; at 1/65536 it is 1, and 2^32 / 1 exceeds an int32_t.
TEST(LandmarkRecordTest, ScaleFactorIsTheReciprocalAndNeverDividesByZero)
{
    const struct {
        float scale;
        int32_t factor;
    } cases[] = {
        {1.0f, 65536}, {0.5f, 131072}, {2.0f, 32768}, {40.0f, 1638},     {1e-6f, 0}, // trunc(scale x 65536) is 0
        {0.0f, 0},     {-1.0f, 0},     {1e30f, 0},    {1.0f / 65536, 0},             // 2^32 does not fit the factor
    };
    for (const auto& c : cases)
        EXPECT_EQ(LandmarkScaleFactor(c.scale), c.factor) << c.scale;
}

// Hundredths of a pixel become 16.16 pixels with the hundredths scaled too.
TEST(LandmarkRecordTest, HundredthsOfAPixelInFixedPoint)
{
    // -150 is -1.5 pixels, and -1.5 x 65536 = -98304. The rest is cut toward zero: -1 gives
    // -655.36 and so -655, where rounding down would give -656.
    const std::pair<int32_t, int32_t> cases[] = {{-150, -98304}, {150, 98304}, {100, 65536}, {-1, -655}, {0, 0}};
    for (const auto& [hundredths, fixed] : cases)
        EXPECT_EQ(HundredthsToFixed(hundredths), fixed) << hundredths;
}

TEST_F(LandmarkListTest, ReadFromTheMapArchiveWhichClearUnmounts)
{
    const std::string ini = lmk::WriteLandmarksIni({{"Lmk\\tower.lmk", "", 1, 2, "", "", ""}}, 40.0);
    const std::vector<uint8_t> tower = lmk::WriteLmk(lmk::MakeBox(10, 10, 30));
    const sfswriter::Archive archive = sfswriter::Build({
        {L"Landmarks.ini", std::vector<uint8_t>(ini.begin(), ini.end())},
        {L"Lmk\\tower.lmk", tower},
    });
    ASSERT_FALSE(archive.bytes.empty());
    Write("Maps/Town.map", archive.bytes);
    ASSERT_EQ(list_.Load(L"\\Maps\\Town.map", L"Landmarks.ini"), 1);
    // A shared_ptr copy rather than a reference, because the path is still needed after Clear has
    // emptied the list.
    const std::shared_ptr<LandmarkRecord> record = list_.GetRecords()[0];
    EXPECT_TRUE(record->fromArchive);
    EXPECT_EQ(record->modelPath, L"\\Maps\\Lmk\\tower.lmk");
    LandmarkObject object;
    // The null screen is enough because mode 1 loads no textures. No loose tower.lmk was written
    // to the host folder, so success can come only from the mounted archive. 0x10000 is a scale
    // factor of 1.0 in 16.16.
    EXPECT_TRUE(object.Load(nullptr, record->modelPath, 0x10000, 1)) << "the model is found in the archive";

    EXPECT_TRUE(list_.Clear());
    // A fresh object, so that no model from the earlier load can hide a failed one.
    LandmarkObject after;
    EXPECT_FALSE(after.Load(nullptr, record->modelPath, 0x10000, 1)) << "unmounted";

    // An archive that lists no landmark stays mounted after the load, and Clear lets it go
    // too, not only when records were read.
    const std::string none = "[OBJECT_COUNT]\r\nOBJECT_COUNT=0\r\n";
    Write("Maps/Empty.map", sfswriter::Build({{L"Landmarks.ini", std::vector<uint8_t>(none.begin(), none.end())},
                                              {L"Lmk\\tower.lmk", tower}})
                                .bytes);
    EXPECT_EQ(list_.Load(L"\\Maps\\Empty.map", L"Landmarks.ini"), 0);
    LandmarkObject mounted;
    EXPECT_TRUE(mounted.Load(nullptr, L"\\Maps\\Lmk\\tower.lmk", 0x10000, 1));
    EXPECT_TRUE(list_.Clear());
    LandmarkObject unmounted;
    EXPECT_FALSE(unmounted.Load(nullptr, L"\\Maps\\Lmk\\tower.lmk", 0x10000, 1));
}

// The generated town with its landmarks, through the engine: open, load, the landmark step of a
// frame in perspective, unload.
TEST_F(LandmarkListTest, GeneratedTownWithItsLandmarksThroughTheEngine)
{
    mapgen::MapFiles files;
    ASSERT_TRUE(mapgen::WriteTownFolder(mapgen::MakeTown(3, 200), {}, root_ / "Maps" / "Town", files));
    auto engine = CreateMapDataReader(MapFileCache::Create(1024));
    ASSERT_TRUE(engine);
    ASSERT_TRUE(engine->Open(L"\\Maps\\Town\\Town.lvl", 0));
    EXPECT_FALSE(engine->LoadLandmarks(L"\\Maps\\Town\\Town.lvl")) << "no Landmarks.ini yet";
    const IntPoint tower{13000000, 52000000};
    // Two landmarks 400 units apart on the x axis. The files are written while the map is open,
    // and the next LoadLandmarks finds them without reopening it.
    ASSERT_TRUE(lmk::WriteTownLandmarks(root_ / "Maps" / "Town", tower.x, tower.y, tower.x + 400, tower.y));
    ASSERT_TRUE(engine->LoadLandmarks(L"\\Maps\\Town\\Town.lvl"));
    EXPECT_TRUE(engine->HasLandmarks());
    ASSERT_EQ(engine->GetLandmarks().GetRecords().size(), 2u);

    // At scale 10 the centre lies 300 / 10 = 30 pixels below the tower, and the second landmark
    // 400 / 10 = 40 pixels to its side, against half sizes of 80 and 60.
    TestScreen screen(160, 120, {tower.x, tower.y - 300}, 10.0f);
    TiltedViewRenderer view(screen.Screen(), &screen.View(), 10.0f, 20);
    // There is no separate Prepare here: DrawLandmarks also loads the models, as the checks on
    // records[0] below show.
    EXPECT_TRUE(engine->DrawLandmarks(view));
    EXPECT_LT(screen.Count(0), 160u * 120u) << "the landmarks were drawn";
    const auto& records = engine->GetLandmarks().GetRecords();
    EXPECT_TRUE(records[0]->GetModel() && records[0]->GetModel()->GetRoot());
    ASSERT_TRUE(records[0]->GetModel()->GetTextures());
    // The table belongs to the model, so it is read before UnloadLandmarks drops the records.
    const LandmarkTextureTable* textures = records[0]->GetModel()->GetTextures();
    ASSERT_EQ(textures->GetCount(), 2);
    EXPECT_TRUE(textures->Get(0)->texture) << "textures\\tower.bmp, found beside the model";
    EXPECT_TRUE(textures->Get(1)->texture) << "roof.bmp, a bare name";

    engine->UnloadLandmarks();
    EXPECT_FALSE(engine->HasLandmarks());
    // Unloading leaves the map open, so its landmarks can be loaded again without another Open.
    ASSERT_TRUE(engine->LoadLandmarks(L"\\Maps\\Town\\Town.lvl"));
    EXPECT_TRUE(engine->DrawLandmarks(view));
    engine->Close();
    EXPECT_FALSE(engine->HasLandmarks()) << "closing the map drops its landmarks";
}

// Mended: the models and pictures, laid out by the landmark writer, were in no list, so a
// changed bit drew a wrong building with no word. Listed, each one's damage refuses the list.
TEST_F(LandmarkListTest, ADamagedListedLandmarkFileRefusesTheLandmarks)
{
    mapgen::MapFiles files;
    const std::filesystem::path folder = root_ / "Maps" / "Town";
    ASSERT_TRUE(mapgen::WriteTownFolder(mapgen::MakeTown(3, 200), {}, folder, files));
    ASSERT_TRUE(lmk::WriteTownLandmarks(folder, 13000000, 52000000, 13000400, 52000000));
    std::string error;
    // Has to follow both writers: the list describes the files as they are on disk now, and later
    // loads are checked against it.
    ASSERT_TRUE(mapgen::ListWrittenFiles(folder, "Lmk", &error)) << error;
    // The undamaged folder must load first, or the refusals below would prove nothing.
    ASSERT_GT(list_.Load(L"\\Maps\\Town\\Town.lvl", L"Landmarks.ini"), 0);
    for (const char* file : {"tower.lmk", "block.lmk", "tower.bmp", "roof.bmp", "block_icon.bmp"}) {
        SCOPED_TRACE(file);
        const std::filesystem::path path = folder / "Lmk" / file;
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        in.close();
        // Keeps the index size - 2 below in range and rules out a file that could not be read.
        ASSERT_GT(bytes.size(), 8u);
        std::string changed = bytes;
        // Flips one bit near the end. The size and the leading bytes stay the same, so a check of
        // length or header alone would not notice.
        changed[bytes.size() - 2] ^= 0x10;
        // The temporary stream is closed at the end of the statement, so the bytes are on disk
        // before Load reads them.
        std::ofstream(path, std::ios::binary) << changed;
        EXPECT_EQ(list_.Load(L"\\Maps\\Town\\Town.lvl", L"Landmarks.ini"), 0);
        // Restores the file so that the next round has one damaged file, not two. The load that
        // follows also shows that a refusal does not stick to the list.
        std::ofstream(path, std::ios::binary) << bytes;
        EXPECT_GT(list_.Load(L"\\Maps\\Town\\Town.lvl", L"Landmarks.ini"), 0);
    }
}

} // namespace
