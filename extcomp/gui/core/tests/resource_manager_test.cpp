/*
 * Checks how the resource manager registers image, font and sound lists, loads and releases their
 * entries and rejects bad ids or files. A test builds a list as XML text, the fixture compiles and
 * installs it as a file, and the matching reader stores its records. The cache, sound and graphics
 * doubles then hold the resulting calls as text lines, so a test can compare the exact calls and
 * their order. The cache, sound device and manager are reached through global pointers, so each
 * test has to install them before use and clear them afterwards. The last test leaves the fixture
 * out and lets a GUI root create and delete the manager.
 */
#include "extcomp/gui/core/gui_resource_manager.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_image_cache.h"
#include "extcomp/gui/core/snd_wrap.h"
#include "extcomp/gui/core/tests/resource_pack_fixture.h"
#include "extcomp/gui/core/tests/support/recording_gfx_wrap.h"
#include "extcomp/gui/core/tests/support/trace_recorder.h"

namespace {

// Logs what the resource manager asks of the cache; refuses preloads after the allowed number.
class RecordingCache : public CGUIImageCache {
public:
    // The overrides that do not log just report success or zero. Calls to them never show up in
    // the expected call lists, so those lists cover adding, preloading, use marks and removal
    // only.
    bool ReadCacheSettingsFromFile(const CTextString&) override { return true; }
    void SetMemorySize(uint32_t) override {}
    void SetName(const CTextString&) override {}
    bool SetCacheSize(uint32_t) override { return true; }
    void TouchImage(int32_t) override {}
    uint32_t GetUsedSize() override { return 0; }
    uint32_t GetCacheSize() override { return 0; }
    uint32_t GetImageSize(int32_t) override { return 0; }
    bool FreeMemory(uint32_t) override { return true; }
    // The logged numbers are id, use count and size: "Add 4 d.bmp 1 40" is image 4, one user, size
    // 40.
    bool AddImage(const CTextString& path, int32_t id, uint32_t useCount, uint32_t size) override
    {
        Log("Add " + std::to_string(id) + " " + path.GetData() + " " + std::to_string(useCount) + " " +
            std::to_string(size));
        return true;
    }
    bool PreloadImage(const CTextString& path, int32_t id, uint32_t size) override
    {
        Log("Preload " + std::to_string(id) + " " + path.GetData() + " " + std::to_string(size));
        // The post-decrement tests the old value. With 1 allowed, the first call sees 1 and
        // succeeds, the second sees 0 and fails, and later calls keep failing as the counter goes
        // negative.
        return preloadsAllowed-- > 0;
    }
    void SetImageUsed(int32_t id) override { Log("Used " + std::to_string(id)); }
    void SetImageUnused(int32_t id) override { Log("Unused " + std::to_string(id)); }
    bool RemoveImage(int32_t id) override
    {
        Log("Remove " + std::to_string(id));
        return true;
    }
    void MoveReplacementRecords(CGUIImageCacheReplacementPolicy*, CGUIImageCacheReplacementPolicy*) override {}

    // All kinds of call share one vector, which keeps their relative order, such as a removal
    // before the preload that replaces it.
    void Log(const std::string& line) { calls.push_back(line); }
    std::vector<std::string> calls;
    // High enough that no preload is refused unless a test lowers it.
    int preloadsAllowed = 1000;
};

// Sound device double that logs loading and unloading only. The third argument of LoadSnd and the
// flag of UnloadSnd are left out of the log, so no test here depends on them.
class RecordingSnd : public CSndWrap {
public:
    bool Init() override { return true; }
    int32_t GetVolume() override { return 0; }
    bool PauseSnd(int32_t) override { return true; }
    bool Play(int32_t, uint32_t) override { return true; }
    bool Resume(int32_t) override { return true; }
    bool SetVolume(int32_t) override { return true; }
    bool Stop(int32_t) override { return true; }
    void LoadSnd(const CTextString& name, int32_t id, uint32_t) override
    {
        calls.push_back("LoadSnd " + std::to_string(id) + " " + name.GetData());
    }
    void UnloadSnd(int32_t id, bool) override { calls.push_back("UnloadSnd " + std::to_string(id)); }
    std::vector<std::string> calls;
};

// Builds one image record. The path goes into the single-quoted attribute unescaped, so it must
// not contain quotes or other XML special characters. The record carries no id; that follows from
// its position after FirstID.
std::string Image(const std::string& path, bool preload, int size)
{
    return "<Image Path='" + path + "' Preload='" + (preload ? "true" : "false") + "' Size='" + std::to_string(size) +
           "' Name='n'/>";
}
// A font record has no preload attribute, unlike images and sounds: with the preload switch on,
// having a path is enough for it to be loaded.
std::string Font(const std::string& path, int size = 12)
{
    return "<Font Path='" + path + "' Size='" + std::to_string(size) + "' Style='4' Name='n'/>";
}
std::string Sound(const std::string& path, bool preload)
{
    return "<Sound Path='" + path + "' Preload='" + (preload ? "true" : "false") + "' Name='n'/>";
}
// The copies are identical, yet each gets its own id from its position in the list. A count of
// zero or less gives an empty string.
std::string Repeat(const std::string& record, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += record;
    return out;
}

// These are the general failures that leave the readers as exceptions. They have no trailing
// newline, unlike the detailed messages traced before them, and comparisons are exact.
const std::string kImagesFailed = "ERROR: CGUIResourceManager::RegisterImageResourcesFromFile: Some error occured.";
const std::string kFontsFailed =
    "ERROR: CGUIResourceManager::RegisterFontResourcesFromFile: Could not read font resources.";
const std::string kSoundsFailed =
    "ERROR: CGUIResourceManager::RegisterSoundResourcesFromFile: Could not read sound resources.";

class ResourceManagerTest : public ResourcePackFixture {
protected:
    void SetUp() override
    {
        ResourcePackFixture::SetUp();
        // The cache has to be installed before the manager is created, so that the manager uses
        // this one instead of making its own.
        CGUIImageCache::SetInstance(&cache);
        CGUIResourceManager::CreateInstance();
        resources = CGUIResourceManager::GetInstance();
        CurrentSndWrap = &sound;
    }
    void TearDown() override
    {
        CurrentSndWrap = nullptr;
        // The manager goes while its cache is still installed. The doubles are fixture members and
        // are destroyed only after TearDown, so the global pointers are cleared while their
        // targets still exist.
        CGUIResourceManager::DeleteInstance();
        CGUIImageCache::SetInstance(nullptr);
        ResourcePackFixture::TearDown();
    }
    // Registers the compiled list as "list.bin" with the reader of its kind; "" or the failure.
    std::string Register(const std::string& xml)
    {
        Install({{"list.bin", Compile(xml)}});
        // Takes the root name between the opening bracket and the first space or closing bracket:
        // in a list starting with ImageList and FirstID, the end is found at index 10, so 9
        // characters are taken from index 1. The root must be one of the three names below; any
        // other calls no reader and returns "".
        const std::string root = xml.substr(1, xml.find_first_of(" >") - 1);
        const std::string failure = Thrown([&] {
            if (root == "ImageList")
                resources->RegisterImageResourcesFromFile("list.bin");
            if (root == "FontList")
                resources->RegisterFontResourcesFromFile("list.bin");
            if (root == "SoundList")
                resources->RegisterSoundResourcesFromFile("list.bin");
        });
        EXPECT_EQ(OpenFiles(), 0u) << "closed on every path";
        return failure;
    }

    RecordingCache cache;
    RecordingSnd sound;
    // Must be declared before gfxScope, which takes its address: members are constructed in this
    // order and destroyed in reverse, so the scope ends first.
    RecordingGfxWrap gfx{480, 272};
    CurrentGfxWrapScope gfxScope{&gfx};
    CGUIResourceManager* resources = nullptr;
    TraceRecorder trace;
};

} // namespace

// Three records from 880 take ids 880 to 882. The neighbours 879 and 883 must stay empty, which
// would show a list stored one place off.
TEST_F(ResourceManagerTest, ImageListFillsTheIdsFromFirstToLastAndIgnoresTheThirdValue)
{
    ASSERT_EQ(Register("<ImageList FirstID='880' Unused='77'>" + Image("a.bmp", false, 10) + Image("b.bmp", true, 20) +
                       Image("c.bmp", false, 30) + "</ImageList>"),
              "");
    EXPECT_EQ(std::string(resources->GetImagePath(880).GetData()), "a.bmp");
    EXPECT_EQ(std::string(resources->GetImagePath(882).GetData()), "c.bmp");
    EXPECT_EQ(resources->GetImageSize(881), 20u);
    // The flag is stored even though the switch is off and nothing was preloaded.
    EXPECT_EQ(resources->GetImagePreload(881), 1);
    EXPECT_EQ(resources->GetImageSize(879), 0u);
    EXPECT_EQ(resources->GetImagePath(883).GetByteLength(), 0);
    EXPECT_TRUE(cache.calls.empty()) << "the preload switch is off";
}

TEST_F(ResourceManagerTest, ARefusedPreloadStopsPreloadingImagesFontsAndSounds)
{
    // Image 1 uses up the one allowed preload, image 2 is not flagged, and image 3 is refused.
    // Image 4 is flagged too but is never tried, because the refusal has turned the switch off.
    cache.preloadsAllowed = 1;
    resources->SetPreloadResources(1);
    ASSERT_EQ(Register("<ImageList FirstID='1'>" + Image("a.bmp", true, 10) + Image("b.bmp", false, 20) +
                       Image("c.bmp", true, 30) + Image("d.bmp", true, 40) + "</ImageList>"),
              "");
    EXPECT_EQ(cache.calls, (std::vector<std::string>{"Preload 1 a.bmp 10", "Preload 3 c.bmp 30"}));
    // The switch belongs to the manager, not to one list, so the font and sound lists registered
    // next are affected as well.
    EXPECT_EQ(resources->GetPreloadResources(), 0);
    ASSERT_EQ(Register("<FontList FirstID='1'>" + Font("f.ttf") + "</FontList>"), "");
    ASSERT_EQ(Register("<SoundList FirstID='0'>" + Sound("s.wav", true) + "</SoundList>"), "");
    EXPECT_EQ(gfx.calls, std::vector<std::string>{}) << "registered, not loaded";
    EXPECT_EQ(std::string(gfx.GetFontPath(1)), "f.ttf");
    EXPECT_TRUE(sound.calls.empty());

    // Loaded once they are requested.
    resources->RequestImageResource(4);
    resources->RequestFontResource(1);
    resources->RequestSoundResource(0);
    // Only the last call is compared, since the two preload attempts are still in the log.
    EXPECT_EQ(cache.calls.back(), "Add 4 d.bmp 1 40");
    EXPECT_EQ(gfx.calls, std::vector<std::string>{"LoadFont 1"});
    EXPECT_EQ(sound.calls, std::vector<std::string>{"LoadSnd 0 s.wav"});
}

TEST_F(ResourceManagerTest, PreloadSwitchLoadsFlaggedFontsAndSounds)
{
    resources->SetPreloadResources(1);
    // Id 0 may lack a path; the list is accepted and only font 1 is loaded.
    ASSERT_EQ(Register("<FontList FirstID='0'>" + Font("") + Font("f.ttf") + "</FontList>"), "");
    ASSERT_EQ(Register("<SoundList FirstID='0'>" + Sound("s.wav", false) + Sound("t.wav", true) + "</SoundList>"), "");
    EXPECT_EQ(gfx.calls, std::vector<std::string>{"LoadFont 1"}) << "font 0 without a path is skipped";
    EXPECT_EQ(gfx.GetFontPath(0), nullptr);
    EXPECT_EQ(sound.calls, std::vector<std::string>{"LoadSnd 1 t.wav"});
    // Fonts stay loaded; a preloaded sound is not loaded again.
    resources->RequestFontResource(1);
    resources->FreeFontResource(1);
    resources->RequestSoundResource(1);
    resources->FreeSoundResource(1);
    // The single entry is the load made during registration. Neither the request nor the free
    // reached the device, and the same holds for sound 1, which was flagged for preload.
    EXPECT_EQ(gfx.calls.size(), 1u);
    EXPECT_EQ(sound.calls.size(), 1u);
    // Sound 0 was not flagged, so its first request loads it and its last free unloads it.
    resources->RequestSoundResource(0);
    resources->FreeSoundResource(0);
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"LoadSnd 1 t.wav", "LoadSnd 0 s.wav", "UnloadSnd 0"}));
}

TEST_F(ResourceManagerTest, FontListReadsAtMostTwentyThreeRecordsAndNeedsPathsBeyondIdZero)
{
    // Font ids run from -1 to 21, which makes 23 entries. Of the 30 records the first 23 are read
    // and fill exactly that range; the other seven are not counted as out of range.
    ASSERT_EQ(Register("<FontList FirstID='-1'>" + Repeat(Font("f.ttf", 9), 30) + "</FontList>"), "");
    EXPECT_EQ(std::string(gfx.GetFontPath(-1)), "f.ttf");
    EXPECT_EQ(std::string(gfx.GetFontPath(21)), "f.ttf");
    EXPECT_EQ(gfx.GetFontSize(21), 9);
    EXPECT_EQ(gfx.GetFontStyle(21), 4u);

    // Drops earlier traces so that front() is the first message of the next registration.
    trace.texts.clear();
    // The records get ids 0 to 3. The empty path at id 0 is allowed, the one at id 3 fails the
    // list.
    EXPECT_EQ(Register("<FontList FirstID='0'>" + Font("") + Font("a.ttf") + Font("b.ttf") + Font("") + "</FontList>"),
              kFontsFailed);
    EXPECT_EQ(trace.texts.front(),
              "ERROR: CGUIResourceManager::RegisterFontResourcesFromFile: Could not register font 3. Uninitialized "
              "font path.\n");
}

TEST_F(ResourceManagerTest, RequestsAndFreesCountUsersAndCallTheCacheAtTheEnds)
{
    ASSERT_EQ(
        Register("<ImageList FirstID='5'>" + Image("a.bmp", false, 10) + Image("b.bmp", true, 20) + "</ImageList>"),
        "");
    // Id 0 lies within the image table but stands for no image: requests and frees are ignored
    // without an error.
    resources->RequestImageResource(0);
    resources->FreeImageResource(0);
    EXPECT_TRUE(cache.calls.empty());
    // Valid image ids run from -47 to 1882, so 1883 and -48 are the nearest invalid ones on either
    // side.
    EXPECT_EQ(Thrown([&] { resources->RequestImageResource(1883); }),
              "ERROR: CGUIResourceManager::RequestImageResource: Invalid image ID 1883.\n");
    EXPECT_EQ(Thrown([&] { resources->FreeImageResource(-48); }),
              "ERROR: CGUIResourceManager::FreeImageResource: Invalid image ID -48.\n");

    // Two requests make one Add, on the step from 0 to 1, and two frees make one Remove, on the
    // step from 1 to 0. The third free finds the count at 0 and must neither wrap the unsigned
    // value nor remove again.
    resources->RequestImageResource(5);
    resources->RequestImageResource(5);
    EXPECT_EQ(resources->GetImageUseCount(5), 2u);
    resources->FreeImageResource(5);
    resources->FreeImageResource(5);
    resources->FreeImageResource(5);
    EXPECT_EQ(resources->GetImageUseCount(5), 0u);
    // A preloaded image stays decoded as unused.
    resources->RequestImageResource(6);
    resources->FreeImageResource(6);
    EXPECT_EQ(cache.calls, (std::vector<std::string>{"Add 5 a.bmp 1 10", "Remove 5", "Add 6 b.bmp 1 20", "Unused 6"}));

    // An image without a path is counted but not loaded.
    resources->RequestImageResource(7);
    EXPECT_EQ(resources->GetImageUseCount(7), 1u);
    EXPECT_EQ(cache.calls.size(), 4u);
}

TEST_F(ResourceManagerTest, SoundAndFontIdsOutsideTheirTables)
{
    resources->RequestSoundResource(2); // does nothing, throws nothing
    EXPECT_TRUE(sound.calls.empty());
    EXPECT_EQ(Thrown([&] { resources->FreeSoundResource(2); }),
              "ERROR: CGUIResourceManager::FreeSoundResource: Invalid sound ID 2.\n");
    // 22 and -2 are one step beyond the font range. Unlike sound requests, both font calls throw,
    // and the message for freeing does not include the id.
    EXPECT_EQ(Thrown([&] { resources->RequestFontResource(22); }),
              "ERROR: CGUIResourceManager::RequestFontResource: Invalid font ID 22.\n");
    EXPECT_EQ(Thrown([&] { resources->FreeFontResource(-2); }),
              "ERROR: CGUIResourceManager::FreeFontResource: Invalid font ID.\n");
    // Id 1 is within the table, so the call gets past the range check and fails on the empty path.
    // Both lines belong to one exception: the cause, then the general failure.
    EXPECT_EQ(Thrown([&] { resources->RequestSoundResource(1); }),
              "ERROR: CGUIResourceManager::RequestSoundResource: No path is set for sound ID 1.\n"
              "CGUIResourceManager::RequestSoundResource: Could not load sound.\n");
}

// Stored outside the tables these would write past them: refused whole, nothing stored.
TEST_F(ResourceManagerTest, ListsWithRecordsOutsideTheTablesAreRefused)
{
    struct Case {
        std::string xml;
        std::string failure;
    };
    // Each list crosses an end of its table by one id: 1881 plus three records reaches 1883, 23
    // fonts from 0 reach 22, and two sounds from 1 reach 2. The others start one below the lowest
    // id.
    const Case cases[] = {
        {"<ImageList FirstID='1881'>" + Repeat(Image("x.bmp", false, 1), 3) + "</ImageList>", kImagesFailed},
        {"<ImageList FirstID='-48'>" + Image("x.bmp", false, 1) + "</ImageList>", kImagesFailed},
        {"<FontList FirstID='0'>" + Repeat(Font("x.ttf"), 23) + "</FontList>", kFontsFailed},
        {"<FontList FirstID='-2'>" + Font("x.ttf") + "</FontList>", kFontsFailed},
        {"<SoundList FirstID='1'>" + Repeat(Sound("x.wav", false), 2) + "</SoundList>", kSoundsFailed},
        {"<SoundList FirstID='-1'>" + Sound("x.wav", false) + "</SoundList>", kSoundsFailed},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Register(c.xml), c.failure) << c.xml;
    // These ids are valid and belonged to refused lists. Finding them empty shows that the whole
    // range is checked before the first record is stored.
    EXPECT_EQ(resources->GetImagePath(1881).GetByteLength(), 0);
    EXPECT_EQ(resources->GetSoundPath(1).GetByteLength(), 0);
    EXPECT_EQ(gfx.GetFontPath(1), nullptr);
    // The records within the table are all still readable.
    EXPECT_EQ(Register("<ImageList FirstID='-47'>" + Image("x.bmp", false, 1) + "</ImageList>"), "");
    EXPECT_EQ(Register("<ImageList FirstID='1882'>" + Image("y.bmp", false, 1) + "</ImageList>"), "");
    // Five sounds from 0 are accepted although ids 2 and up are invalid, so surplus records do not
    // fail a list that starts at the lowest id.
    EXPECT_EQ(Register("<SoundList FirstID='0'>" + Repeat(Sound("x.wav", false), 5) + "</SoundList>"), "");
}

TEST_F(ResourceManagerTest, IdsOfTheSettersAndAccessorsAreChecked)
{
    // std::function lets calls with different return types share one table; the results are
    // discarded, as only the exception matters.
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[&] { resources->SetImageResource("a.bmp", 1883, 0); }, "SetImageResource: Invalid image ID 1883"},
        {[&] { resources->SetFontResource("a.ttf", 22, 10, 0); }, "SetFontResource: Invalid font ID 22"},
        {[&] { resources->SetSoundResource("a.wav", -1, 0); }, "SetSoundResource: Invalid sound ID -1"},
        {[&] { resources->GetImagePath(-48); }, "GetImagePath: Invalid image ID -48"},
        {[&] { resources->GetImageSize(1883); }, "GetImageSize: Invalid image ID 1883"},
        {[&] { resources->GetImageUseCount(-100); }, "GetImageUseCount: Invalid image ID -100"},
    };
    for (const auto& [call, text] : cases)
        EXPECT_EQ(Thrown(call), "ERROR: CGUIResourceManager::" + text + ".\n");
    // The id check comes before any call to the cache or the devices, so a rejected id has no side
    // effect.
    EXPECT_TRUE(cache.calls.empty());
    EXPECT_TRUE(sound.calls.empty());
    EXPECT_TRUE(gfx.calls.empty());
}

TEST_F(ResourceManagerTest, CutListsAndWrongVersionsAreRefused)
{
    std::vector<uint8_t> list =
        Compile("<ImageList FirstID='1'>" + Image("a.bmp", false, 10) + Image("b.bmp", false, 20) + "</ImageList>");
    // Cutting three bytes makes the data end early, which the reader has to report, and it must
    // still close the file.
    list.resize(list.size() - 3);
    Install({{"list.bin", list}});
    EXPECT_EQ(Thrown([&] { resources->RegisterImageResourcesFromFile("list.bin"); }), kImagesFailed);
    EXPECT_EQ(OpenFiles(), 0u);
    EXPECT_EQ(Thrown([&] { resources->RegisterSoundResourcesFromFile("none.bin"); }), kSoundsFailed);
    EXPECT_EQ(trace.texts.back(), kSoundsFailed);
    // The detailed cause is traced first and the general failure last, hence the second entry from
    // the end.
    EXPECT_EQ(trace.texts[trace.texts.size() - 2],
              "ERROR: CGUIResourceManager::RegisterSoundResourcesFromFile: Could not load file 'none.bin'.\n");
    std::vector<uint8_t> fonts = Compile("<FontList FirstID='1'>" + Font("a.ttf") + "</FontList>");
    // The first byte of a compiled list holds its version, as the message expected below shows.
    fonts[0] = 2;
    Install({{"list.bin", fonts}});
    EXPECT_EQ(Thrown([&] { resources->RegisterFontResourcesFromFile("list.bin"); }), kFontsFailed);
    EXPECT_EQ(trace.texts[trace.texts.size() - 2],
              "ERROR: CGUIResourceManager::RegisterFontResourcesFromFile: Invalid file version 2.\n");
}

TEST_F(ResourceManagerTest, ReplacingAnImageInUseLoadsTheNewFile)
{
    ASSERT_EQ(
        Register("<ImageList FirstID='1'>" + Image("a.bmp", false, 10) + Image("b.bmp", false, 20) + "</ImageList>"),
        "");
    resources->SetImageResource("x.bmp", 2, 0); // not in use: only stored
    resources->RequestImageResource(1);
    resources->SetImageResource("frame2.bmp", 1, 0);
    resources->SetImageResource("frame3.bmp", 0, 1); // id 0 does nothing
    // Storing a new path removes the old cache entry even for unused image 2, but loads nothing
    // there. Image 1 has a user, so its new file is loaded at once, through Preload and with the
    // size 10 kept from the list.
    EXPECT_EQ(cache.calls,
              (std::vector<std::string>{"Remove 2", "Add 1 a.bmp 1 10", "Remove 1", "Preload 1 frame2.bmp 10"}));
    EXPECT_EQ(std::string(resources->GetImagePath(2).GetData()), "x.bmp");
}

// Uses plain TEST because the fixture would already have installed a cache and a manager, and the
// root has to create both here.
TEST(ResourceManagerRoot, TheRootCreatesTheManagerAndItsCacheAndItsExitDeletesThem)
{
    {
        CGUI root(0, 0, 320, 240, 1);
        ASSERT_NE(CGUIResourceManager::GetInstance(), nullptr);
        EXPECT_EQ(CGUIResourceManager::GetInstance()->GetImageCache(), CGUIImageCache::GetInstance());
        EXPECT_NE(CGUIImageCache::GetInstance(), nullptr);
        // Removing the root's objects deletes the manager, and with it the cache that the manager
        // made itself, while the root object still exists.
        root.RemoveAllObjects();
        EXPECT_EQ(CGUIResourceManager::GetInstance(), nullptr);
        EXPECT_EQ(CGUIImageCache::GetInstance(), nullptr);
    }
    // An installed cache is its installer's: the manager uses it and leaves it alone.
    RecordingCache cache;
    CGUIImageCache::SetInstance(&cache);
    {
        // The inner block destroys this root before the cache, which is declared outside it and so
        // outlives the manager that uses it.
        CGUI root(0, 0, 320, 240, 1);
        EXPECT_EQ(CGUIResourceManager::GetInstance()->GetImageCache(), &cache);
    }
    EXPECT_EQ(CGUIImageCache::GetInstance(), &cache);
    // The cache is a local object, so the global pointer must not outlast this test.
    CGUIImageCache::SetInstance(nullptr);
}
