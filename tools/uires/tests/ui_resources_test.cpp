// The generated pack read back through the program's own readers, block by block.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <regex>
#include <set>

#include "app/config_reader.h"
#include "app/dialog_table.h"
#include "base/file_base.h"
#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui_image_cache_impl.h"
#include "extcomp/gui/core/gui_image_cache_replacement.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_resource_manager.h"
#include "extcomp/gui/core/tests/support/recording_gfx_wrap.h"
#include "platform/text_font.h"
#include "tools/uires/tests/ui_resources_fixture.h"

namespace {

using UiPackTest = UiPackFixture;

// Turns a decimal factor of the tables into the 16.16 fixed point of ScaleX and ScaleY, where
// 65536 is 1.0. "1.5" gives 98304. The cast cuts the fraction off instead of rounding, so "0.3",
// which is 19660.8, gives 19660; the exact comparisons below depend on that.
int32_t Fixed(const std::string& factor)
{
    return static_cast<int32_t>(std::strtod(factor.c_str(), nullptr) * 65536.0);
}

// Makes a block current by filling the configuration's global variables: file names, folders and
// scale factors. The tests read those globals afterwards, so this has to run before any of them is
// used, and each call replaces the values of the block before.
void ReadBlock(const uires::Block& block)
{
    ASSERT_TRUE(CConfigReader::ReadConfigForResolution(CTextString(block.resolution.c_str()))) << block.resolution;
}

TEST_F(UiPackTest, EveryResolutionHasItsBlockAndACapitalXHasNone)
{
    // The first block is the native size; other tests enter it when any one block will do, and its
    // factors are exactly 1.0 at the end of this test.
    ASSERT_EQ(tables.blocks.front().resolution, "480x272");
    for (const uires::Block& block : tables.blocks) {
        SCOPED_TRACE(block.resolution);
        ReadBlock(block);
        // The image, property and font lists lie in the block's own folder; the names after them
        // are the same for every block.
        EXPECT_STREQ(ImageListFile.GetData(), (block.Folder() + "ImageList.bin").c_str());
        EXPECT_STREQ(GlobalPropertiesFile.GetData(), (block.Folder() + "GlobalProperties.bin").c_str());
        EXPECT_STREQ(FontListFile.GetData(), (block.Folder() + "FontList.bin").c_str());
        EXPECT_STREQ(SoundListFile.GetData(), uires::kSoundListName);
        EXPECT_STREQ(DialogFolder.GetData(), uires::kDialogFolder);
        EXPECT_STREQ(StartDialogFolder.GetData(), uires::kStartDialogFolder);
        EXPECT_STREQ(DialogTableFile.GetData(), uires::kDialogTableName);
        EXPECT_STREQ(ImageCacheSettingsFile.GetData(), uires::kCacheSettingsName);
        EXPECT_EQ(ScaleX, Fixed(block.scaleX));
        EXPECT_EQ(ScaleY, Fixed(block.scaleY));
        // Pictures are drawn at each block's size, so the controls never stretch them.
        EXPECT_EQ(ImageScaleX, 0x10000);
        EXPECT_EQ(ImageScaleY, 0x10000);
        // The factors stretch the native dialogs to the block's screen.
        int width = 0, height = 0;
        ASSERT_EQ(std::sscanf(block.resolution.c_str(), "%dx%d", &width, &height), 2);
        // The factor is cut to 1/65536, so the product may miss the whole pixel slightly. For a
        // screen 800 wide, a ScaleX of 109227 gives 480 * 109227 / 65536 = 800.002, well within
        // the half pixel allowed.
        EXPECT_NEAR(480.0 * ScaleX / 65536.0, width, 0.5);
        EXPECT_NEAR(272.0 * ScaleY / 65536.0, height, 0.5);
    }
    // The globals still hold the block read last. The failed read that follows must return false
    // and leave exactly one message, which names the resolution asked for.
    EXPECT_EQ(ScaleX, Fixed(tables.blocks.back().scaleX));
    EXPECT_FALSE(CConfigReader::ReadConfigForResolution(CTextString("480X272")));
    EXPECT_TRUE(trace.texts.size() == 1 && trace.texts[0].find("480X272") != std::string::npos);
    // A good read after the failed one must work again and replace the last block's factors.
    ReadBlock(tables.blocks.front());
    EXPECT_EQ(ScaleX, 0x10000);
    EXPECT_EQ(ScaleY, 0x10000);
}

TEST_F(UiPackTest, EveryDialogIsFoundByNumberAndByRoot)
{
    ReadBlock(tables.blocks.front());
    // DialogTableFile is set by the configuration, so the block is read first.
    CDialogManager::ReadDialogFilenames(DialogTableFile);
    const CDialogTable& table = GetDialogTable();
    ASSERT_EQ(table.GetCount(), static_cast<int32_t>(tables.dialogs.size()));
    // Collects the dialog numbers under each root id, because the reverse lookup can give only one
    // number even where several dialogs share a root.
    std::map<int32_t, std::set<int32_t>> dialogsOfRoot;
    for (const uires::Dialog& d : tables.dialogs) {
        SCOPED_TRACE(d.symbol);
        EXPECT_STREQ(table.GetDialogFilename(d.number).GetData(), d.file.c_str());
        EXPECT_EQ(table.GetDialogObjectHandle(d.number), d.root);
        dialogsOfRoot[d.root].insert(d.number);
    }
    for (const auto& [rootId, numbers] : dialogsOfRoot) {
        SCOPED_TRACE(rootId);
        if (rootId == 48) {
            // The two address inputs share it; the reverse lookup answers the first.
            EXPECT_EQ(numbers, (std::set<int32_t>{7, 8}));
            EXPECT_EQ(table.GetDialogIDByObjectHandle(rootId), 7);
        } else {
            // Everywhere else the root is unique, so going from number to root and back must end
            // at the same number.
            EXPECT_EQ(numbers.size(), 1u);
            EXPECT_EQ(table.GetDialogIDByObjectHandle(rootId), *numbers.begin());
        }
    }
    // The numbers the code asks for at start and on the way to the first dialog.
    for (int32_t number : {3, 7, 8, 9, 12, 18, 52, 58, 59, 62, 66, 73, 74, 75, 78, 79})
        EXPECT_NE(table.Find(number), nullptr) << number;
    EXPECT_EQ(table.GetDialogObjectHandle(3), 150);
    EXPECT_EQ(table.GetDialogObjectHandle(9), 14);
    EXPECT_EQ(table.GetDialogObjectHandle(52), 349);
    EXPECT_TRUE(trace.texts.empty());
}

// The type each property's reader asks for (0 integer, 1 float, 3 colour); the framework
// reads -19 and -13 as floats, the application 1 and 4 as colours.
int32_t ReaderType(int32_t id)
{
    if (id == -19 || id == -13)
        return 1;
    if (id == 1 || id == 4)
        return 3;
    // Any id not named above is asked for as an integer. A new float or colour property has to be
    // added here, or the test below calls the wrong getter for it.
    return 0;
}

TEST_F(UiPackTest, EveryPropertyReadsWithItsReadersTypeInEveryBlock)
{
    for (const uires::Block& block : tables.blocks) {
        SCOPED_TRACE(block.resolution);
        ReadBlock(block);
        // A new instance for each block, so that a value left from the previous block cannot stand
        // in for one that this block's file lacks.
        CGUIProperties::CreateInstance();
        CGUIProperties* properties = CGUIProperties::GetInstance();
        ASSERT_NO_THROW(properties->ReadGlobalPropertiesFromFile(GlobalPropertiesFile));
        // Walks the whole range with both ends included, negative ids too, so a gap in the ids is
        // asked for as well.
        for (int32_t id = uires::kFirstProperty; id <= uires::kLastProperty; ++id) {
            SCOPED_TRACE(id);
            switch (ReaderType(id)) {
            case 1:
                EXPECT_NO_THROW(properties->GetGlobalFloatProperty(id));
                break;
            case 3:
                EXPECT_NO_THROW(properties->GetGlobalColorProperty(id));
                break;
            default:
                EXPECT_NO_THROW(properties->GetGlobalIntegerProperty(id));
                break;
            }
        }
        EXPECT_EQ(properties->GetGlobalIntegerProperty(2), 1); // animations on
        EXPECT_EQ(properties->GetGlobalIntegerProperty(3), 0); // checked switches through the history
        EXPECT_EQ(properties->GetGlobalIntegerProperty(-21), 7);
        // This length grows with the block and is rounded to the nearest whole number: a factor of
        // 1.5 would give 21.
        EXPECT_EQ(properties->GetGlobalIntegerProperty(-20), std::lround(14 * block.LengthFactor()));
        CGUIProperties::DeleteInstance();
    }
    EXPECT_TRUE(trace.texts.empty());
}

TEST_F(UiPackTest, EveryBlockTakesItsImageCacheEntry)
{
    for (const uires::Block& block : tables.blocks) {
        SCOPED_TRACE(block.resolution);
        int width = 0, height = 0;
        ASSERT_EQ(std::sscanf(block.resolution.c_str(), "%dx%d", &width, &height), 2);
        // The settings file is shared by all blocks, while the cache size and policies expected
        // below are the block's own. The recording screen therefore gets the block's size and is
        // made current before the settings are read.
        RecordingGfxWrap gfx(width, height);
        CurrentGfxWrapScope scope(&gfx);
        ReadBlock(block);
        CGUIImageCacheImpl cache;
        cache.SetMemorySize(64); // as the start-up sets it
        ASSERT_TRUE(cache.ReadCacheSettingsFromFile(ImageCacheSettingsFile));
        EXPECT_EQ(cache.GetCacheSize(), static_cast<uint32_t>(block.cacheSize));
        // Equality alone would also hold if the table and the cache both said zero.
        EXPECT_GT(cache.GetCacheSize(), 0u);
        ASSERT_NE(cache.GetUnusedImagesPolicy(), nullptr);
        EXPECT_EQ(cache.GetUnusedImagesPolicy()->GetKind(), block.idlePolicy);
        EXPECT_EQ(cache.GetUsedImagesPolicy()->GetKind(), block.inUsePolicy);
    }
    EXPECT_TRUE(trace.texts.empty());
}

TEST_F(UiPackTest, EveryFontRegistersAndResolvesToItsFamilyNotTheFallback)
{
    for (const uires::Block& block : tables.blocks) {
        SCOPED_TRACE(block.resolution);
        // A fresh recorder for each block, so a font registered for an earlier block cannot
        // satisfy the checks of this one.
        RecordingGfxWrap gfx;
        CurrentGfxWrapScope scope(&gfx);
        ReadBlock(block);
        CGUIResourceManager::CreateInstance();
        EXPECT_EQ(CGUIResourceManager::GetInstance()->RegisterFontResourcesFromFile(FontListFile), 1);
        EXPECT_EQ(CGUIResourceManager::GetInstance()->RegisterSoundResourcesFromFile(SoundListFile), 1);
        // The manager can go before the fonts are checked, because the registrations are looked up
        // in gfx, which lives until the end of the loop body.
        CGUIResourceManager::DeleteInstance();
        for (const uires::Font& font : tables.fonts) {
            SCOPED_TRACE(font.symbol);
            EXPECT_STREQ(gfx.GetFontPath(font.id), font.family.c_str());
            // The authored size is scaled to the block and rounded, halves upwards: size 14 at a
            // factor of 1.25 is 17.5 and registers as 18.
            EXPECT_EQ(gfx.GetFontSize(font.id), std::lround(font.size * block.LengthFactor()));
            EXPECT_EQ(gfx.GetFontStyle(font.id), static_cast<uint32_t>(font.style));
        }
    }
    // The window wrapper hands the path to fontconfig as the family; a family it does not know
    // would fall back silently, so each must be found itself.
    for (const uires::Font& font : tables.fonts) {
        SCOPED_TRACE(font.symbol);
        plat::LogicalFont logical;
        logical.height = -font.size;
        // Bit 4 of the style stands for bold. It picks the weight here, and the check on the file
        // name below expects "Bold" exactly when the bit is set.
        logical.weight = (font.style & 4) ? 700 : 400;
        // Widens the name character by character, which is right for plain ASCII family names.
        logical.SetFace(std::wstring(font.family.begin(), font.family.end()));
        const std::unique_ptr<plat::TextFont> face = plat::TextFont::Create(logical);
        ASSERT_NE(face, nullptr);
        // Each font in the tables has to resolve to a DejaVu Sans file, so authoring another
        // family means changing this check too.
        EXPECT_NE(face->File().find("DejaVuSans"), std::string::npos) << face->File();
        EXPECT_EQ(face->File().find("Bold") != std::string::npos, (font.style & 4) != 0) << face->File();
    }
    EXPECT_TRUE(trace.texts.empty());
}

// The names the configuration gives that the image generator adds to the pack.
bool MadeElsewhere(const std::string& name)
{
    // Searches within the name instead of comparing it whole, since the block's folder stands in
    // front.
    return name.find("ImageList.bin") != std::string::npos;
}

TEST_F(UiPackTest, ThePackFromDiskServesEveryMemberAndEveryFileTheConfigurationNames)
{
    CGUIResourceFileHandler* files = CGUIResourceFileHandler::GetInstance();
    std::set<std::string> names;
    // The members are the list the pack was written from, pictures included, so each must open
    // under its own name with its size unchanged. Each file is closed again before the next is
    // opened.
    for (const guipack::Member& m : members) {
        SCOPED_TRACE(m.name);
        names.insert(m.name);
        CFileBase* file = files->Open(CTextString(m.name.c_str()));
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->GetSize(), m.data.size());
        EXPECT_TRUE(files->Close(file));
    }
    for (const uires::Block& block : tables.blocks) {
        ReadBlock(block);
        // The list holds pointers to the configuration's globals, so every pass sees the names
        // that ReadBlock has just set.
        for (const CTextString* name : {&DialogTableFile, &ImageCacheSettingsFile, &GlobalPropertiesFile, &FontListFile,
                                        &SoundListFile, &ImageListFile}) {
            EXPECT_TRUE(names.count(name->GetData()) || MadeElsewhere(name->GetData())) << name->GetData();
        }
    }
    // The configuration and the language file are not among the names checked in the loop, so they
    // are looked up on their own.
    EXPECT_TRUE(names.count(uires::kConfigName));
    EXPECT_TRUE(names.count(uires::kLanguageName));
    EXPECT_TRUE(trace.texts.empty());
}

TEST_F(UiPackTest, TheXmlFormFilesHoldOnlyPlainTagsAndValues)
{
    // The reader goes by position: a declaration, comment or attribute would shift every value.
    const std::regex tag("<(/?[A-Za-z]+)>");
    for (const char* name : {uires::kConfigName, uires::kDialogTableName, uires::kCacheSettingsName}) {
        SCOPED_TRACE(name);
        const auto it =
            std::find_if(members.begin(), members.end(), [&](const guipack::Member& m) { return m.name == name; });
        ASSERT_NE(it, members.end());
        const std::string text(it->data.begin(), it->data.end());
        size_t tags = 0;
        // Each "<" must open a complete tag of letters, with at most a slash in front. "<Name>"
        // and "</Name>" match; a declaration fails on its question mark, a comment on its
        // exclamation mark, an attribute on the space before it, and a tag name with a digit fails
        // too.
        for (size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
            const size_t end = text.find('>', at);
            ASSERT_NE(end, std::string::npos);
            const std::string one = text.substr(at, end - at + 1);
            EXPECT_TRUE(std::regex_match(one, tag)) << one;
            ++tags;
        }
        // Every tag counted above ends in one ">", so equal counts mean that no value contains a
        // stray one.
        EXPECT_EQ(std::count(text.begin(), text.end(), '>'), static_cast<long>(tags));
    }
}

} // namespace
