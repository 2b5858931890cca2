// The code names the interface's numbers through the generated header; the dialog sources and
// the pack take them from the symbol tables. Both must say the same.
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "app/controls/selection_control.h"
#include "appcore/ui_names.h"
#include "tools/uires/tests/ui_resources_fixture.h"

namespace {

using Ids = std::map<std::string, int32_t>;

template <typename List> Ids Named(const List& list)
{
    Ids ids;
    for (const auto& n : list)
        EXPECT_TRUE(ids.emplace(n.name, n.id).second) << n.name << " named twice";
    return ids;
}

// Every symbol of the tables with the table's number, and no name the tables lack.
TEST(UiNames, TheGeneratedHeaderAgreesWithTheSymbolTables)
{
    uires::Tables tables;
    uires::Error error;
    ASSERT_TRUE(uires::Parse(DataFiles(), tables, error)) << error.Text();
    Ids dialogs, fonts, texts;
    for (const uires::Dialog& d : tables.dialogs)
        dialogs.emplace(d.symbol, d.number);
    for (const uires::Font& f : tables.fonts)
        fonts.emplace(f.symbol, f.id);
    for (const uires::Text& t : tables.texts)
        texts.emplace(t.symbol, t.id);
    EXPECT_EQ(Named(ui::kDialogNames), dialogs);
    EXPECT_EQ(Named(ui::kObjectNames), Ids(tables.objects.begin(), tables.objects.end()));
    EXPECT_EQ(Named(ui::kImageNames), Ids(tables.images.begin(), tables.images.end()));
    EXPECT_EQ(Named(ui::kFontNames), fonts);
    EXPECT_EQ(Named(ui::kTextNames), texts);
}

// A radio-style choice authored in a dialog shows the marks the control itself uses: the
// unselected mark without the dot, the selected one with it.
TEST(UiNames, TheDialogsRadioChoicesUseTheControlsOwnMarks)
{
    uires::Tables tables;
    uires::Error error;
    ASSERT_TRUE(uires::Parse(DataFiles(), tables, error)) << error.Text();
    const std::regex radio("<CNavSelectionControl [^>]*CheckBox=\"false\" UnselectedImage=\"@(\\w+)\" "
                           "SelectedImage=\"@(\\w+)\"");
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(NAV_UI_DATA_DIR) + "/dialogs")) {
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string source = text.str();
        for (std::sregex_iterator m(source.begin(), source.end(), radio), end; m != end; ++m, ++seen) {
            SCOPED_TRACE(entry.path().filename().string());
            EXPECT_EQ(tables.images.at((*m)[1]), CNavSelectionControl::kRadioOffImage);
            EXPECT_EQ(tables.images.at((*m)[2]), CNavSelectionControl::kRadioOnImage);
        }
    }
    EXPECT_GT(seen, 0);
}

} // namespace
