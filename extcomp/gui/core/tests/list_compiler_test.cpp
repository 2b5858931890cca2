// The dialog compiler's list and properties sources, read back by their readers.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/tests/resource_pack_fixture.h"

namespace {

class ListCompilerTest : public ResourcePackFixture {
protected:
    // Calls the compiler directly, because these tests want the error text and not the compiled
    // bytes.
    std::string Error(const std::string& xml) { return dialogc::Compile(xml, schema).error; }
};

// Writes each value as four bytes, lowest first: 880 is 0x370 and becomes 70 03 00 00. The cast to
// unsigned makes shifting negative values well defined.
std::vector<uint8_t> Le(std::initializer_list<int32_t> values)
{
    std::vector<uint8_t> out;
    for (int32_t v : values)
        for (int shift = 0; shift < 32; shift += 8)
            out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> shift));
    return out;
}

} // namespace

TEST_F(ListCompilerTest, AnImageListHasFirstAndLastIdAndOneRecordPerId)
{
    // The header holds the first id 880 and the last id 881, which the compiler works out from the
    // two images, and then the value of Unused.
    std::vector<uint8_t> expected = Le({1, 880, 881, 5});
    // Each literal is the path, its terminating zero and the Preload byte. Exactly three bytes are
    // copied, since string functions would stop at the first zero.
    for (const char* record : {"a\0\1", "b\0\0"}) {
        expected.insert(expected.end(), record, record + 3);
        const std::vector<uint8_t> size = Le({record[0] == 'a' ? 64 : 0});
        expected.insert(expected.end(), size.begin(), size.end());
        expected.insert(expected.end(), {'n', 0});
    }
    EXPECT_EQ(Compile("<ImageList FirstID='880' Unused='5'><Image Path='a' Preload='true' Size='64' Name='n'/>"
                      "<Image Path='b' Preload='false' Size='0' Name='n'/></ImageList>"),
              expected);
    // An empty list has a last id one below its first, here 0 after 1. Sound lists carry no Unused
    // value.
    EXPECT_EQ(Compile("<SoundList FirstID='1'/>"), Le({1, 1, 0}));
}

TEST_F(ListCompilerTest, APropertiesSourceLoadsIntoTheGlobalProperties)
{
    CGUIProperties::CreateInstance();
    // Ids count up from FirstID in source order, so the four properties get -2, -1, 0 and 1. Type
    // selects the getter that reads each one below.
    Install({{"props.bin", Compile("<GUIProperties FirstID='-2'>"
                                   "<Property Type='0' Value='-7' Name='a'/>"
                                   "<Property Type='1' Value='1.5' Name='b'/>"
                                   "<Property Type='2' Value='Größe' Name='c'/>"
                                   "<Property Type='3' Value='00FF8000' Name='d'/>"
                                   "</GUIProperties>")}});
    CGUIProperties& properties = *CGUIProperties::GetInstance();
    properties.ReadGlobalPropertiesFromFile("props.bin");
    EXPECT_EQ(properties.GetGlobalIntegerProperty(-2), -7);
    EXPECT_EQ(properties.GetGlobalFloatProperty(-1), 1.5f);
    EXPECT_EQ(properties.GetGlobalTextProperty(0), CTextString("Größe", 0, CTextString::kUtf8));
    EXPECT_EQ(properties.GetGlobalColorProperty(1), 0x00FF8000u);
    // The instance is global, so it is removed to keep these properties out of other tests.
    CGUIProperties::DeleteInstance();
}

TEST_F(ListCompilerTest, MistakesInListSourcesAreNamed)
{
    const std::pair<std::string, std::string> cases[] = {
        {"<ImageList/>", "line 1, <ImageList>: missing field 'FirstID'"},
        {"<FontList FirstID='0' Unused='1'/>", "line 1, <FontList>: unknown field 'Unused'"},
        {"<FontList FirstID='x'/>", "line 1, <FontList>: field 'FirstID' has a bad value 'x'"},
        {"<SoundList FirstID='0'>\n<Image Path='a' Preload='true' Size='1' Name='n'/></SoundList>",
         "line 2: <SoundList> holds only <Sound> elements, not <Image>"},
        {"<GUIProperties FirstID='0'><Property Type='0' Name='x'/></GUIProperties>",
         "line 1, <Property>: missing field 'Value'"},
        {"<ImageList FirstID='2147483647'><Image Path='a' Preload='true' Size='1' Name='n'/>"
         "<Image Path='a' Preload='true' Size='1' Name='n'/></ImageList>",
         "line 1, <ImageList>: the ids run past the largest id"},
    };
    for (const auto& [xml, error] : cases)
        EXPECT_EQ(Error(xml), error) << xml;
}
