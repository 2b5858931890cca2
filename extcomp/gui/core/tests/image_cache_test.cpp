/*
 * Drives the image cache through the resource manager and checks which images it loads, counts and
 * gives up. Settings are written as XML, installed in a pack beside a compiled image list and read
 * by the cache, which takes from them its size and one policy each for unused and used images.
 * Requests, draws and frees then move images between the policies or out of the cache. The
 * evidence is mostly the log of loads and unloads in a recording graphics wrapper; the last test
 * decodes real bitmaps. Settings have to be read before images are counted, because a later read
 * is refused.
 */
#include "extcomp/gui/core/gui_image_cache_impl.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "extcomp/gui/core/gui_binary_stream_reader.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_image_cache_replacement.h"
#include "extcomp/gui/core/gui_object.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_resource_manager.h"
#include "extcomp/gui/core/gui_xml_stream_reader.h"
#include "extcomp/gui/core/tests/resource_pack_fixture.h"
#include "extcomp/gui/core/tests/support/memory_screen_gfx_wrap.h"
#include "extcomp/gui/core/tests/support/recording_gfx_wrap.h"
#include "extcomp/gui/core/tests/support/trace_recorder.h"

namespace {

// One row of the settings: the key is the screen size with an optional suffix, as in
// "480x272_big", the memory is in MB, and the cache size uses the unit of the image sizes.
struct Entry {
    std::string key;
    int memory;
    int cacheSize;
    int unusedKind;
    int usedKind;
};

// A cache settings file in the XML stream form; count -1 writes the number of entries.
std::string Settings(const std::vector<Entry>& entries, int count = -1, int version = 1)
{
    // An explicit count may differ from the entries written; 3 with one entry gives a file that
    // ends too soon.
    std::string xml = "<CacheSettings>\n<Version>" + std::to_string(version) + "</Version>\n<Count>" +
                      std::to_string(count < 0 ? static_cast<int>(entries.size()) : count) + "</Count>\n";
    for (const Entry& e : entries)
        xml += "<Entry><Key>" + e.key + "</Key><MemorySize>" + std::to_string(e.memory) + "</MemorySize><CacheSize>" +
               std::to_string(e.cacheSize) + "</CacheSize><UnusedPolicy>" + std::to_string(e.unusedKind) +
               "</UnusedPolicy><UsedPolicy>" + std::to_string(e.usedKind) + "</UsedPolicy></Entry>\n";
    return xml + "</CacheSettings>\n";
}

// A record holds no id. The list numbers its records from 1, so the id given here has to match the
// record's place for the path to name the right image.
std::string Image(int id, bool preload, int size)
{
    return "<Image Path='i" + std::to_string(id) + ".bmp' Preload='" + (preload ? "true" : "false") + "' Size='" +
           std::to_string(size) + "' Name='n'/>";
}

std::string Loaded(int id)
{
    return "LoadImg " + std::to_string(id) + " i" + std::to_string(id) + ".bmp";
}
std::string Released(int id)
{
    return "UnloadImg " + std::to_string(id);
}

const std::string kRead = "ERROR: CGUIImageCacheImpl::ReadCacheSettingsFromFile: ";

class ImageCacheTest : public ResourcePackFixture {
protected:
    void SetUp() override
    {
        ResourcePackFixture::SetUp();
        CGUIResourceManager::CreateInstance();
        resources = CGUIResourceManager::GetInstance();
        cache = dynamic_cast<CGUIImageCacheImpl*>(CGUIImageCache::GetInstance());
        ASSERT_NE(cache, nullptr);
    }
    void TearDown() override
    {
        CGUIResourceManager::DeleteInstance();
        ResourcePackFixture::TearDown();
    }
    // Installs the settings as "cache.xml" beside an image list of ids 1 to 9 (the given
    // records) and registers the list.
    void Install(const std::string& settings, const std::string& images = "")
    {
        ResourcePackFixture::Install({{"cache.xml", Bytes(settings)},
                                      {"images.bin", Compile("<ImageList FirstID='1'>" + images + "</ImageList>")}});
        resources->RegisterImageResourcesFromFile("images.bin");
    }
    // Settings of one entry for the test screen.
    void Use(int cacheSize, int unusedKind, int usedKind, const std::string& images)
    {
        Install(Settings({{"480x272", 64, cacheSize, unusedKind, usedKind}}), images);
        // Registering the list has loaded nothing while preloading is off, so no image is counted
        // yet and the read is accepted.
        ASSERT_TRUE(cache->ReadCacheSettingsFromFile("cache.xml"));
        gfx.Clear();
    }
    // An image is counted while either policy holds it; an evicted one is in neither, even if it
    // is still requested.
    bool Counted(int32_t id)
    {
        return cache->GetUnusedImagesPolicy()->GetManager().Contains(id) ||
               cache->GetUsedImagesPolicy()->GetManager().Contains(id);
    }

    // Declared before the scope that takes its address. Both exist before SetUp runs, so the
    // resource manager is created with this wrapper current.
    RecordingGfxWrap gfx{480, 272};
    CurrentGfxWrapScope gfxScope{&gfx};
    CGUIResourceManager* resources = nullptr;
    CGUIImageCacheImpl* cache = nullptr;
    TraceRecorder trace;
};

} // namespace

TEST_F(ImageCacheTest, TheEntryOfScreenAndMemorySizeIsChosen)
{
    // The key has to match and the entry's memory must not exceed the one set: 64 MB takes the 64
    // entry although 32 would fit as well, and 48 MB falls back to 32.
    const std::string settings = Settings({{"480x272", 32, 1000, 1, 2},
                                           {"800x480", 16, 5000, 0, 0},
                                           {"480x272", 64, 2000, 2, 3},
                                           {"480x272_big", 16, 3000, 3, 1}});
    struct Case {
        uint32_t memory;
        const char* name;
        uint32_t cacheSize;
        int32_t unusedKind;
        int32_t usedKind;
    };
    const Case cases[] = {
        {64, "", 2000, 2, 3},
        {48, "", 1000, 1, 2},
        {64, "0", 2000, 2, 3}, // "0" is no suffix
        {64, "big", 3000, 3, 1},
    };
    for (const Case& c : cases) {
        Install(settings);
        cache->SetMemorySize(c.memory);
        cache->SetName(c.name);
        EXPECT_TRUE(cache->ReadCacheSettingsFromFile("cache.xml")) << c.memory << c.name;
        EXPECT_EQ(cache->GetCacheSize(), c.cacheSize) << c.memory << c.name;
        EXPECT_EQ(cache->GetUnusedImagesPolicy()->GetKind(), c.unusedKind);
        EXPECT_EQ(cache->GetUsedImagesPolicy()->GetKind(), c.usedKind);
    }
    cache->SetName("");
    // Both plain 480x272 entries ask for more than 16 MB, and the 800x480 one belongs to another
    // screen.
    cache->SetMemorySize(16);
    EXPECT_EQ(Thrown([&] { cache->ReadCacheSettingsFromFile("cache.xml"); }),
              kRead + "Could not read cache settings for 480x272 and 16 MB memory size.\n");
    gfx.screenWidth = 320;
    cache->SetMemorySize(64);
    EXPECT_EQ(Thrown([&] { cache->ReadCacheSettingsFromFile("cache.xml"); }),
              kRead + "Could not read cache settings for 320x272 and 64 MB memory size.\n");
    EXPECT_EQ(cache->GetCacheSize(), 3000u) << "a failed read keeps the settings";
}

// After every failure the file is closed and the binary reader is current again, so the
// pack's binary files still load.
TEST_F(ImageCacheTest, AFailedReadLeavesTheBinaryReaderCurrent)
{
    CGUIProperties::CreateInstance();
    CGUIFactory::CreateInstance();
    const std::string whole = Settings({{"480x272", 64, 1000, 2, 3}});
    std::string cut = Settings({{"480x272", 64, 1000, 2, 3}}, 3); // says three entries, holds one
    struct Case {
        const char* what;
        std::string file;
        std::string failure;
    };
    // Damaged or impossible content ends in the general message and a wrong version in its own. An
    // entry of cache size 0 is answered as though no entry had matched.
    const Case cases[] = {
        {"missing", "", kRead + "Could not load file 'cache.xml'\n"},
        {"cut", cut, kRead + "Could not read cache settings.\n"},
        {"cut inside the first entry", whole.substr(0, whole.find("</CacheSize>")),
         kRead + "Could not read cache settings.\n"},
        {"huge count", Settings({}, 2000000000), kRead + "Could not read cache settings.\n"},
        {"kind 4", Settings({{"480x272", 64, 1000, 4, 3}}), kRead + "Could not read cache settings.\n"},
        {"kind -1", Settings({{"480x272", 64, 1000, 2, -1}}), kRead + "Could not read cache settings.\n"},
        {"version 2", Settings({{"480x272", 64, 1000, 2, 3}}, -1, 2), kRead + "Invalid file version 2.\n"},
        {"cache size 0", Settings({{"480x272", 64, 0, 2, 3}}),
         kRead + "Could not read cache settings for 480x272 and 64 MB memory size.\n"},
    };
    const std::vector<uint8_t> dialog =
        Compile("<Dialog><CGUIObject ObjectVersion='1' X='1' Y='2' Width='30' Height='40' ID='7' Focusable='true' "
                "Invisible='false' GrayedOut='false' Passive='false' HasNeighbours='false'/></Dialog>");
    const std::vector<uint8_t> properties = {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 42, 0, 0, 0, 'p', 0};
    for (const Case& c : cases) {
        std::map<std::string, std::vector<uint8_t>> members = {{"dlg.bin", dialog}, {"props.bin", properties}};
        // With no text the member is left out, which makes the file missing rather than empty.
        if (!c.file.empty())
            members["cache.xml"] = Bytes(c.file);
        ResourcePackFixture::Install(members);
        EXPECT_EQ(Thrown([&] { cache->ReadCacheSettingsFromFile("cache.xml"); }), c.failure) << c.what;
        EXPECT_EQ(OpenFiles(), 0u) << c.what;
        EXPECT_EQ(CGUIXmlStreamReader::GetInstance(), nullptr) << c.what;
        EXPECT_EQ(CurrentStreamReader, CGUIBinaryStreamReader::GetInstance()) << c.what;
        // Nothing of a failed file may stick, so each case also starts from the initial settings.
        EXPECT_EQ(cache->GetCacheSize(), CGUIImageCacheImpl::kInitialCacheSize) << c.what;
        EXPECT_EQ(cache->GetUsedImagesPolicy()->GetKind(), 0) << c.what;

        std::unique_ptr<CGUIObject> loaded(CGUIFactory::GetInstance()->LoadDialogFromFile("dlg.bin"));
        ASSERT_NE(loaded, nullptr) << c.what;
        EXPECT_EQ(loaded->GetID(), 7);
        CGUIProperties::GetInstance()->ReadGlobalPropertiesFromFile("props.bin");
        EXPECT_EQ(CGUIProperties::GetInstance()->GetGlobalIntegerProperty(0), 42);
    }
    CGUIFactory::DeleteInstance();
    CGUIProperties::DeleteInstance();
}

// Before the settings are read both lists keep everything under the initial size, and that
// counts as settings: the first read is refused while an image is counted.
TEST_F(ImageCacheTest, ProvisionalSettingsAndRefusedReReads)
{
    // Image 2 is as large as the whole initial cache, so it fits only when nothing else is
    // counted.
    Install(Settings({{"480x272", 64, 300, 2, 2}}),
            Image(1, false, 100) + Image(2, false, CGUIImageCacheImpl::kInitialCacheSize) + Image(3, false, 50));
    resources->RequestImageResource(1);
    EXPECT_EQ(cache->GetUsedSize(), 100u);
    resources->RequestImageResource(2); // does not fit beside image 1, and kind 0 evicts nothing
    EXPECT_EQ(cache->GetUsedSize(), 100u);
    EXPECT_EQ(gfx.calls, std::vector<std::string>{Loaded(1)});
    EXPECT_FALSE(cache->ReadCacheSettingsFromFile("cache.xml"));
    EXPECT_EQ(cache->GetCacheSize(), CGUIImageCacheImpl::kInitialCacheSize);

    resources->FreeImageResource(1);
    // The request for image 2 is undone as well, though it loaded nothing. With no image counted
    // the read goes through.
    resources->FreeImageResource(2);
    ASSERT_TRUE(cache->ReadCacheSettingsFromFile("cache.xml"));
    EXPECT_EQ(cache->GetCacheSize(), 300u);
    resources->RequestImageResource(3);
    EXPECT_FALSE(cache->ReadCacheSettingsFromFile("cache.xml"));
    EXPECT_EQ(cache->GetUsedImagesPolicy()->GetKind(), 2);
}

TEST_F(ImageCacheTest, LeastRecentlyUsedAgainstFirstInFirstOut)
{
    // Each round reads new settings, so it depends on the frees at the end of the round before to
    // empty the cache.
    for (int kind : {3, 2}) {
        Use(250, 2, kind, Image(1, false, 100) + Image(2, false, 100) + Image(3, false, 100));
        resources->RequestImageResource(1);
        resources->RequestImageResource(2);
        for (int i = 0; i < 3; ++i) {
            cache->TouchImage(1);
            cache->TouchImage(2);
        }
        cache->TouchImage(1);
        resources->RequestImageResource(3);
        // Image 1 was both added first and drawn last. By last use image 2 goes, by age image 1;
        // either way 200 + 100 - 100 = 200 stay counted.
        const int victim = kind == 3 ? 2 : 1;
        EXPECT_EQ(gfx.calls, (std::vector<std::string>{Loaded(1), Loaded(2), Released(victim), Loaded(3)})) << kind;
        EXPECT_FALSE(Counted(victim));
        EXPECT_EQ(cache->GetUsedSize(), 200u);
        for (int id : {1, 2, 3})
            resources->FreeImageResource(id);
        EXPECT_EQ(cache->GetUsedSize(), 0u);
    }
}

TEST_F(ImageCacheTest, LargestFirstAndAmongEqualSizesTheLastAddedLast)
{
    Use(1000, 1, 0, Image(1, true, 300) + Image(2, true, 100) + Image(3, true, 300) + Image(4, true, 200));
    // Preloading is switched on only now and the list registered again, so the images are loaded
    // after the settings are in force. Nothing has requested them, so they count as unused.
    resources->SetPreloadResources(1);
    resources->RegisterImageResourcesFromFile("images.bin");
    EXPECT_EQ(cache->GetUsedSize(), 900u);
    gfx.Clear();
    // The argument is the amount to release, not the room wanted: 300 is too little for 500, so a
    // second 300 goes. Of the remaining 300, the call for 250 takes 200 and then 100.
    ASSERT_TRUE(cache->FreeMemory(500));
    EXPECT_EQ(gfx.calls, (std::vector<std::string>{Released(1), Released(3)}));
    ASSERT_TRUE(cache->FreeMemory(250));
    EXPECT_EQ(gfx.calls, (std::vector<std::string>{Released(1), Released(3), Released(4), Released(2)}));
    EXPECT_EQ(cache->GetUsedSize(), 0u);
}

TEST_F(ImageCacheTest, KindZeroRefusesInsteadOfEvicting)
{
    Use(250, 0, 0, Image(1, false, 100) + Image(2, false, 100) + Image(3, false, 100));
    resources->RequestImageResource(1);
    resources->RequestImageResource(2);
    EXPECT_FALSE(cache->AddImage("i3.bmp", 3, 1, 100));
    cache->TouchImage(3);
    EXPECT_EQ(gfx.calls, (std::vector<std::string>{Loaded(1), Loaded(2)}));
    // Shrinking to 150 would need an eviction, so it is refused and the old size stays.
    EXPECT_FALSE(cache->SetCacheSize(150));
    EXPECT_EQ(cache->GetCacheSize(), 250u);
    // Once there is room, the next draw of the refused image loads it: a refusal is not
    // remembered as the image last seen.
    resources->FreeImageResource(1);
    resources->RequestImageResource(3);
    cache->TouchImage(3);
    // Request and draw together load image 3 just once.
    EXPECT_EQ(gfx.calls, (std::vector<std::string>{Loaded(1), Loaded(2), Released(1), Loaded(3)}));
}

TEST_F(ImageCacheTest, AReleasedKeptImageReturnsWithoutLoadingAgain)
{
    // The preload mark keeps a freed image in the unused policy; without it the free would unload
    // the bitmap.
    Use(1000, 2, 2, Image(1, true, 100));
    resources->RequestImageResource(1);
    resources->FreeImageResource(1);
    EXPECT_TRUE(cache->GetUnusedImagesPolicy()->GetManager().Contains(1));
    resources->RequestImageResource(1);
    EXPECT_TRUE(cache->GetUsedImagesPolicy()->GetManager().Contains(1));
    EXPECT_EQ(cache->GetLastUsedImage(), 1);
    EXPECT_EQ(gfx.calls, std::vector<std::string>{Loaded(1)});
    EXPECT_EQ(cache->GetUsedSize(), 100u);
}

// Eviction releases the bitmap, and drawing the image again loads it again.
TEST_F(ImageCacheTest, AnEvictedImageIsReleasedAndReloadedWhenDrawn)
{
    // Two images fill the cache. The third pushes out image 1, and drawing image 1 pushes out
    // image 2, although all are still requested.
    Use(200, 2, 2, Image(1, false, 100) + Image(2, false, 100) + Image(3, false, 100));
    for (int id : {1, 2, 3})
        resources->RequestImageResource(id);
    EXPECT_FALSE(Counted(1));
    cache->TouchImage(1);
    EXPECT_TRUE(Counted(1));
    EXPECT_EQ(gfx.calls,
              (std::vector<std::string>{Loaded(1), Loaded(2), Released(1), Loaded(3), Released(2), Loaded(1)}));
    EXPECT_EQ(cache->GetUsedSize(), 200u);
    // Images of size 0 are loaded uncounted and never evicted.
    cache->AddImage("zero.bmp", 9, 1, 0);
    EXPECT_EQ(gfx.calls.back(), "LoadImg 9 zero.bmp");
    EXPECT_EQ(cache->GetUsedSize(), 200u);
}

TEST_F(ImageCacheTest, SettingAPolicyHandsEveryRecordOver)
{
    // Images 1 and 2 end up as unused and image 3 as used, so both policies have records to hand
    // over.
    Use(1000, 0, 2, Image(1, true, 100) + Image(2, true, 200) + Image(3, false, 300));
    resources->SetPreloadResources(1);
    resources->RegisterImageResourcesFromFile("images.bin");
    resources->RequestImageResource(3);
    // The old unused order never evicts, yet its records move.
    cache->SetUnusedImagesManager(CGUIImageCacheReplacementPolicy::Create(2).release());
    cache->SetUsedImagesManager(CGUIImageCacheReplacementPolicy::Create(3).release());
    EXPECT_EQ(cache->GetUnusedImagesPolicy()->GetManager().GetCount(), 2u);
    EXPECT_EQ(cache->GetUsedSize(), 600u);
    // Image 1 alone covers the 100 asked for, which shows that the handover kept the order.
    ASSERT_TRUE(cache->FreeMemory(100));
    EXPECT_FALSE(Counted(1)) << "the first added is still the first evicted";
    EXPECT_TRUE(Counted(2));
}

// A small budget, images decoded from the pack with list sizes equal to their decoded sizes:
// neither the count nor the decoded memory runs over, whatever is requested, drawn and freed.
TEST_F(ImageCacheTest, RequestsDrawsAndFreesStayWithinTheBudget)
{
    MemoryScreenGfxWrap screen;
    ASSERT_TRUE(screen.Init());
    ASSERT_TRUE(screen.CreateScreen(480, 272));
    // Replaces the fixture's recording wrapper for this test. Being declared after the screen, the
    // scope ends before the screen is destroyed.
    CurrentGfxWrapScope current(&screen);
    // Coordinates are shifted left by 16 bits. The area and the clip cover the full screen so that
    // no draw is clipped away.
    screen.SetInvalidArea(0, 0, 480 << 16, 272 << 16);
    screen.SetCliprect(CNavRect(0, 0, 480 << 16, 272 << 16));

    // Square bitmaps of 24 bits: 4 bytes a decoded pixel.
    auto bmp = [](int32_t side) {
        // Bitmap rows are padded to a multiple of 4 bytes: side 5 takes 15 bytes and is stored in
        // 16.
        const int32_t row = (side * 3 + 3) & ~3;
        std::vector<uint8_t> out(54 + static_cast<size_t>(row) * side, 0x40);
        // Header fields not set below stay 0, which among other things means uncompressed pixels.
        std::fill(out.begin(), out.begin() + 54, 0);
        auto put = [&](size_t at, uint32_t value, int bytes) {
            for (int i = 0; i < bytes; ++i)
                out[at + i] = static_cast<uint8_t>(value >> (8 * i));
        };
        out[0] = 'B';
        out[1] = 'M';
        put(2, static_cast<uint32_t>(out.size()), 4);
        put(10, 54, 4);
        put(14, 40, 4);
        put(18, static_cast<uint32_t>(side), 4);
        put(22, static_cast<uint32_t>(side), 4);
        put(26, 1, 2);
        put(28, 24, 2);
        return out;
    };
    // Decoded, the images take 64, 144, 256, 100, 196, 36, 324 and 16 bytes, 1136 in all, so they
    // cannot all fit in 600 while each fits alone.
    const int32_t sides[] = {4, 6, 8, 5, 7, 3, 9, 2};
    std::map<std::string, std::vector<uint8_t>> members;
    std::string images;
    uint32_t largest = 0;
    for (int i = 0; i < 8; ++i) {
        const uint32_t size = static_cast<uint32_t>(sides[i] * sides[i] * 4);
        largest = std::max(largest, size);
        members["i" + std::to_string(i + 1) + ".bmp"] = bmp(sides[i]);
        images += Image(i + 1, i % 3 == 0, static_cast<int>(size));
    }
    const uint32_t budget = 600;
    members["cache.xml"] = Bytes(Settings({{"480x272", 64, static_cast<int>(budget), 2, 3}}));
    members["images.bin"] = Compile("<ImageList FirstID='1'>" + images + "</ImageList>");
    ResourcePackFixture::Install(members);
    // Read before preloading starts, since counted images would make the cache refuse the read.
    ASSERT_TRUE(cache->ReadCacheSettingsFromFile("cache.xml"));
    resources->SetPreloadResources(1);
    resources->RegisterImageResourcesFromFile("images.bin");

    auto decoded = [&] {
        uint32_t total = 0;
        for (int32_t id = 1; id <= 8; ++id)
            total += screen.ComputeImageSize(id);
        return total;
    };
    for (int32_t id = 1; id <= 8; ++id)
        if (screen.GetImage(id)) {
            // The budget checks mean something only if the listed sizes are the decoded ones.
            EXPECT_EQ(screen.ComputeImageSize(id), resources->GetImageSize(id)) << id;
        }

    // Holds one entry for each open request, so an id can appear several times and every free
    // matches one request.
    std::vector<int32_t> held;
    uint32_t maxDecoded = 0;
    // The fixed seed and the wrapping unsigned arithmetic repeat the same steps in every run.
    // Different shifts of it choose the image, the action and the held entry.
    uint32_t seed = 12345;
    for (int step = 0; step < 400; ++step) {
        seed = seed * 1103515245u + 12345u;
        const int32_t id = static_cast<int32_t>((seed >> 16) % 8) + 1;
        switch ((seed >> 8) % 3) {
        case 0:
            resources->RequestImageResource(id);
            held.push_back(id);
            break;
        case 1:
            if (!held.empty()) {
                const size_t at = (seed >> 4) % held.size();
                resources->FreeImageResource(held[at]);
                held.erase(held.begin() + static_cast<std::ptrdiff_t>(at));
            }
            break;
        default:
            // Only held images are drawn. One may have been evicted since its request, so the draw
            // has to bring it back.
            if (!held.empty()) {
                const int32_t drawn = held[(seed >> 4) % held.size()];
                screen.BlitImage(drawn, 0, 0);
                ASSERT_NE(screen.GetImage(drawn), nullptr) << "a drawn image that fits is loaded, step " << step;
            }
            break;
        }
        ASSERT_LE(cache->GetUsedSize(), budget) << step;
        maxDecoded = std::max(maxDecoded, decoded());
        ASSERT_LE(decoded(), budget + largest) << step;
    }
    EXPECT_GT(maxDecoded, budget / 2) << "the budget was put to the test";
    EXPECT_TRUE(trace.texts.empty());
    // Open requests are given back while the screen is still initialised, because freeing can
    // unload bitmaps.
    for (int32_t id : held)
        resources->FreeImageResource(id);
    screen.DeInit();
}
