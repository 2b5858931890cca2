#include <string>

#include "app/config_reader.h"
#include "app/tests/app_fixture.h"

namespace {

struct Block {
    std::string resolution;
    std::string name; // distinguishes the blocks' texts
    std::string scaleX = "1.0";
    std::string scaleY = "1.0";
    std::string imageScaleX = "1.0";
    std::string imageScaleY = "1.0";
};

std::string Text(const Block& b)
{
    auto v = [](const char* tag, const std::string& value) {
        return std::string("<") + tag + ">" + value + "</" + tag + ">";
    };
    return "<Resolution>" + v("Name", b.resolution) + v("ImageListFile", b.name + "_images.bin") +
           v("DialogFolder", b.name + "/") + v("GlobalPropertiesFile", b.name + "_props.bin") +
           v("FontListFile", b.name + "_fonts.bin") + v("SoundListFile", b.name + "_sounds.bin") +
           v("ScaleX", b.scaleX) + v("ScaleY", b.scaleY) + v("ImageScaleX", b.imageScaleX) +
           v("ImageScaleY", b.imageScaleY) + v("StartDialogFolder", b.name + "_start/") + "</Resolution>\n";
}

std::string Config(int version, const std::vector<Block>& blocks)
{
    std::string text = "<BinaryConfig>\n<Version>" + std::to_string(version) +
                       "</Version>\n<DialogTableFile>dialogs.xml</DialogTableFile>\n"
                       "<ImageCacheSettingsFile>cache.xml</ImageCacheSettingsFile>\n";
    for (const Block& b : blocks)
        text += Text(b);
    return text + "</BinaryConfig>\n";
}

class ConfigReaderTest : public PackFixture {
protected:
    void SetUp() override
    {
        PackFixture::SetUp();
        DialogTableFile = ImageCacheSettingsFile = ImageListFile = DialogFolder = CTextString("old");
        GlobalPropertiesFile = FontListFile = SoundListFile = StartDialogFolder = CTextString("old");
        ScaleX = ScaleY = ImageScaleX = ImageScaleY = 0x10000;
    }
    static std::string S(const CTextString& text) { return text.GetData(); }
};

const std::vector<Block> kThree = {
    {"240x320", "qvga", "0.5", "0.75", "0.5", "0.5"},
    {"320x240", "land", "0.75", "0.5", "0.5", "0.5"},
    {"480x272", "wide", "1.5", "1.0", "1.25", "2.0"},
};

TEST_F(ConfigReaderTest, TheThirdBlockMatchingGivesItsValuesWhateverTheFirstTwoHeld)
{
    Install({{"BinaryConfig.xml", Config(1, kThree)}});
    EXPECT_TRUE(CConfigReader::ReadConfigForResolution(CTextString("480x272")));
    EXPECT_EQ(S(DialogTableFile), "dialogs.xml");
    EXPECT_EQ(S(ImageCacheSettingsFile), "cache.xml");
    EXPECT_EQ(S(ImageListFile), "wide_images.bin");
    EXPECT_EQ(S(DialogFolder), "wide/");
    EXPECT_EQ(S(GlobalPropertiesFile), "wide_props.bin");
    EXPECT_EQ(S(FontListFile), "wide_fonts.bin");
    EXPECT_EQ(S(SoundListFile), "wide_sounds.bin");
    EXPECT_EQ(S(StartDialogFolder), "wide_start/");
    EXPECT_EQ(ScaleX, 0x18000);
    EXPECT_EQ(ScaleY, 0x10000);
    EXPECT_EQ(ImageScaleX, 0x14000);
    EXPECT_EQ(ImageScaleY, 0x20000);
    EXPECT_TRUE(trace.texts.empty());
    ExpectReadersRestored();
}

TEST_F(ConfigReaderTest, FactorsAreCutTowardZeroAndDamagedOnesReadZeroOrSaturate)
{
    Install({{"BinaryConfig.xml", Config(1, {{"480x272", "w", "0.00001", "-1.5", "abc", "1e30"}})}});
    ASSERT_TRUE(CConfigReader::ReadConfigForResolution(CTextString("480x272")));
    EXPECT_EQ(ScaleX, 0);
    EXPECT_EQ(ScaleY, -0x18000);
    EXPECT_EQ(ImageScaleX, 0);
    EXPECT_EQ(ImageScaleY, INT32_MAX);
}

TEST_F(ConfigReaderTest, NoBlockForTheResolutionReportsAndKeepsTheLastBlockRead)
{
    // A capital X is another resolution text.
    Install({{"BinaryConfig.xml", Config(1, kThree)}});
    EXPECT_FALSE(CConfigReader::ReadConfigForResolution(CTextString("480X272")));
    ASSERT_EQ(trace.texts.size(), 1u);
    EXPECT_EQ(trace.texts[0],
              "ERROR: CConfigReader::ReadConfigForResolution: No configuration for resolution 480X272.\n");
    EXPECT_EQ(S(ImageListFile), "wide_images.bin");
    EXPECT_EQ(ScaleX, 0x18000);
    ExpectReadersRestored();
}

TEST_F(ConfigReaderTest, AVersionOtherThanOneThrowsAndLeavesTheBinaryReaderCurrent)
{
    Install({{"BinaryConfig.xml", Config(2, kThree)}});
    EXPECT_EQ(Thrown([] { CConfigReader::ReadConfigForResolution(CTextString("480x272")); }),
              "ERROR: CConfigReader::ReadConfigForResolution: Invalid file version 2.\n");
    EXPECT_EQ(S(DialogTableFile), "old");
    EXPECT_EQ(S(ImageListFile), "old");
    ExpectReadersRestored();

    // Read again after the refused file, as the resolution change does: the file is read whole.
    Install({{"BinaryConfig.xml", Config(1, kThree)}});
    EXPECT_TRUE(CConfigReader::ReadConfigForResolution(CTextString("320x240")));
    EXPECT_EQ(S(ImageListFile), "land_images.bin");
    ExpectReadersRestored();
}

TEST_F(ConfigReaderTest, AnXmlReaderMadeElsewhereIsKept)
{
    Install({{"BinaryConfig.xml", Config(1, kThree)}});
    ASSERT_TRUE(CGUIXmlStreamReader::CreateInstance());
    CGUIXmlStreamReader* existing = CGUIXmlStreamReader::GetInstance();
    EXPECT_TRUE(CConfigReader::ReadConfigForResolution(CTextString("240x320")));
    EXPECT_EQ(CGUIXmlStreamReader::GetInstance(), existing);
    EXPECT_EQ(CurrentStreamReader, CGUIBinaryStreamReader::GetInstance());
}

TEST_F(ConfigReaderTest, AMissingFileIsReportedNotThrownAndChangesNothing)
{
    Install({{"Other.xml", "x"}});
    EXPECT_FALSE(CConfigReader::ReadConfigForResolution(CTextString("480x272")));
    ASSERT_FALSE(trace.texts.empty());
    EXPECT_EQ(trace.texts.back(),
              "ERROR: CConfigReader::ReadConfigForResolution: Could not open file BinaryConfig.xml.\n");
    EXPECT_EQ(S(DialogTableFile), "old");
    EXPECT_EQ(ScaleX, 0x10000);
    ExpectReadersRestored();
}

TEST_F(ConfigReaderTest, ABlockCutByTheEndOfTheFileIsNoBlock)
{
    std::string text = Config(1, {kThree[0]});
    text.erase(text.find("</BinaryConfig>"));
    text += Text(kThree[2]).substr(0, Text(kThree[2]).find("<ScaleY>"));
    Install({{"BinaryConfig.xml", text}});
    EXPECT_FALSE(CConfigReader::ReadConfigForResolution(CTextString("480x272")));
    EXPECT_EQ(S(ImageListFile), "qvga_images.bin");
    EXPECT_EQ(ScaleX, 0x8000);
    ExpectReadersRestored();
}

} // namespace
