// The layout of every dialog and popup of the pack at every block, loaded with the program's
// own factories and measured with the faces the window draws with: no authored text wider or
// taller than its object or cut by the text's own layout, no object outside the frame of the
// popup it belongs to, and no two shown objects partly over each other where neither is meant
// to lie on the other. A fault names the block, the dialog file, the object and the sizes.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/config_reader.h"
#include "app/controls/animated_popup.h"
#include "app/controls/fade_rectangle.h"
#include "app/controls/generic_button.h"
#include "app/controls/key_input_field.h"
#include "app/controls/scroll_bar.h"
#include "app/controls/settings_control.h"
#include "app/controls/text_field.h"
#include "app/controls/tmc_entry_control.h"
#include "app/dialog_table.h"
#include "app/my_factory.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_image.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_resource_manager.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_text_field.h"
#include "extcomp/gui/core/tests/support/gui_test_tree.h"
#include "platform/text.h"
#include "platform/text_font.h"
#include "tools/navi-script/layout_check.h"
#include "tools/uires/tests/dialog_contract.h"
#include "tools/uires/tests/ui_block_fixture.h"

namespace {

class DialogLayout : public UiBlockFixture {
protected:
    void SetUp() override
    {
        UiBlockFixture::SetUp();
        contract::InstallCommandBuilders();
        // Which way each arrow picture points.
        arrows = naviscript::ArrowPictures(NAV_UI_DATA_DIR);
        ASSERT_FALSE(arrows.empty());
    }
    void EnterBlock(const uires::Block& block)
    {
        ASSERT_NO_FATAL_FAILURE(UiBlockFixture::EnterBlock(block));
        blockName = block.resolution;
    }
    void PrepareWindow() override
    {
        faces.clear();
        // Texts lay themselves out with the faces the window's wrapper loads for their fonts.
        tree->gfx.measure = [this](int32_t font, const CTextString& text, int32_t& w, int32_t& h) {
            Measure(font, text, w, h);
        };
    }

    void Measure(int32_t font, const CTextString& text, int32_t& w, int32_t& h)
    {
        w = h = 0;
        CGfxWrap* gfx = CurrentGfxWrap;
        if (font == 0 || !gfx)
            return;
        std::unique_ptr<plat::TextFont>& face = faces[font];
        if (!face) {
            plat::LogicalFont logical;
            logical.height = -gfx->GetFontSize(font);
            logical.weight = (gfx->GetFontStyle(font) & CGfxWrap::kBold) ? 700 : 400;
            const std::string family = gfx->GetFontPath(font) ? gfx->GetFontPath(font) : "";
            logical.SetFace(std::wstring(family.begin(), family.end()));
            face = plat::TextFont::Create(logical);
            if (!face)
                face = plat::TextFont::CreateFallback(logical);
            if (!face)
                return;
        }
        const std::wstring wide = ToWString(text);
        int32_t width = 0, lines = 0;
        size_t start = 0;
        for (;;) {
            const size_t end = wide.find(L'\n', start);
            const plat::TextExtent line =
                face->Measure(wide.substr(start, end == std::wstring::npos ? end : end - start));
            width = std::max(width, line.cx);
            lines += line.cy;
            if (end == std::wstring::npos)
                break;
            start = end + 1;
        }
        if (lines == 0)
            lines = face->Measure(L"I").cy;
        w = wide.empty() ? 0 : width << 16;
        h = lines << 16;
    }

    // Every fault of the dialog file at the current block; none when the pack lacks it.
    std::vector<std::string> Check(const std::string& file)
    {
        std::vector<std::string> faults;
        std::unique_ptr<CGUIObject> root;
        try {
            root.reset(CGUIFactory::GetInstance()->LoadDialogFromFile(CTextString(file.c_str())));
        } catch (const CGUIException&) {
            return faults; // the contract test reports a dialog that does not load
        }
        if (!root)
            return faults;
        naviscript::LayoutRules rules;
        rules.arrows = arrows;
        for (const naviscript::LayoutFault& f : naviscript::CheckLayout(*root, rules))
            faults.push_back(blockName + " " + file + ": " + f.Text());
        return faults;
    }

    std::map<int32_t, std::unique_ptr<plat::TextFont>> faces;
    std::map<int32_t, std::string> arrows; // image id to "up" or "down"
    std::string blockName;
};

TEST_F(DialogLayout, EveryDialogAndPopupFitsItsTextsAndObjectsAtEveryBlock)
{
    std::string all;
    for (const uires::Block& block : tables.blocks) {
        ASSERT_NO_FATAL_FAILURE(EnterBlock(block));
        for (const uires::Dialog& d : tables.dialogs) {
            if (d.folder == "start")
                continue; // pictures only
            for (const std::string& fault : Check(uires::kDialogFolder + d.file))
                all += fault + "\n";
        }
    }
    EXPECT_TRUE(all.empty()) << all;
}

// Each dialog file's name and text.
std::vector<std::pair<std::string, std::string>> DialogFiles()
{
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(NAV_UI_DATA_DIR) / "dialogs")) {
        std::ifstream in(entry.path(), std::ios::binary);
        files.emplace_back(entry.path().filename().string(),
                           std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    }
    return files;
}

// The opening tags of the search lists in a dialog file's text.
std::vector<std::string> ComplexListTags(const std::string& text)
{
    static const std::regex list("<CNavComplexList [^>]*>");
    std::vector<std::string> tags;
    for (std::sregex_iterator it(text.begin(), text.end(), list), end; it != end; ++it)
        tags.push_back(it->str());
    return tags;
}

// A tag's numeric fields by name.
std::map<std::string, int> NumbersOf(const std::string& tag)
{
    static const std::regex number("([A-Za-z0-9]+)=\"(-?[0-9]+)\"");
    std::map<std::string, int> numbers;
    for (std::sregex_iterator a(tag.begin(), tag.end(), number), end; a != end; ++a)
        numbers[(*a)[1]] = std::stoi((*a)[2]);
    return numbers;
}

// Picture symbol to its height at the native block (pictures.csv).
std::map<std::string, int> PictureHeights()
{
    std::map<std::string, int> heights;
    std::ifstream in(std::filesystem::path(NAV_UI_DATA_DIR) / "pictures.csv");
    const std::regex row("(IMG_[A-Z0-9_]+),([0-9]+),([0-9]+),.*");
    std::smatch m;
    for (std::string line; std::getline(in, line);)
        if (std::regex_match(line, m, row))
            heights[m[1]] = std::stoi(m[3]);
    return heights;
}

// Each search list of the dialog files: its numbers, and its three fonts' heights at the
// native block (fonts.csv) as "InputFont", "TitleFont" and "ValueFont".
std::vector<std::pair<std::string, std::map<std::string, int>>> SearchListHeaders()
{
    std::map<std::string, int> fontSizes;
    {
        std::ifstream in(std::string(NAV_UI_DATA_DIR) + "/symbols/fonts.csv");
        const std::regex row("(FONT_[A-Z0-9_]+),-?[0-9]+,[^,]*,([0-9]+),.*");
        std::smatch m;
        for (std::string line; std::getline(in, line);)
            if (std::regex_match(line, m, row))
                fontSizes[m[1]] = std::stoi(m[2]);
    }
    const std::regex font("(InputFont|TitleFont|ValueFont)=\"@([A-Z0-9_]+)\"");
    std::vector<std::pair<std::string, std::map<std::string, int>>> lists;
    for (const auto& [name, text] : DialogFiles()) {
        for (const std::string& tag : ComplexListTags(text)) {
            std::map<std::string, int> v = NumbersOf(tag);
            for (std::sregex_iterator a(tag.begin(), tag.end(), font), end; a != end; ++a)
                v[(*a)[1]] = fontSizes.count((*a)[2]) != 0 ? fontSizes[(*a)[2]] : 0;
            lists.emplace_back(name + " list " + std::to_string(lists.size() + 1), std::move(v));
        }
    }
    return lists;
}

// A header's number by its key, 0 where the list gives none.
using HeaderNumber = std::function<int(const char*)>;

// The check for each search list in turn, its name traced.
void ForEachSearchListHeader(const std::function<void(const HeaderNumber&)>& check)
{
    const auto lists = SearchListHeaders();
    ASSERT_FALSE(lists.empty());
    for (const auto& list : lists) {
        SCOPED_TRACE(list.first);
        const std::map<std::string, int>& v = list.second;
        check([&v](const char* key) { return v.count(key) != 0 ? v.at(key) : 0; });
    }
}

// A search list's header shows, under the typed text, the shown result's second line (the
// stored lists' place under the street, a town's completion): that text stands below the typed
// one and inside the header, each centred in its line, their fonts at most a pixel into each
// other (the typed text's descenders over the value's ascenders). Both used to stand in its 26
// pixels in the same 14-pixel font, three pixels apart, one over the other.
TEST(SearchListHeader, TheValueLineLiesBelowTheTypedLineInsideTheHeader)
{
    ForEachSearchListHeader([](const HeaderNumber& at) {
        // Twice the centres, so that the halves stay whole.
        const int typed = 2 * at("Line0Y") + at("InputHeight");
        const int value = 2 * at("Line1ValueY") + at("ValueHeight");
        ASSERT_GT(at("InputFont"), 0);
        ASSERT_GT(at("ValueFont"), 0);
        EXPECT_GE(value - typed, at("InputFont") + at("ValueFont") - 2);
        EXPECT_LE(value + at("ValueFont"), 2 * at("HeaderHeight"));
    });
}

// Each line of a search list's header is taller than its font: a line as high as its font
// (or lower) cut the tops of "f" and "d" at 480x272, so that the town "Rostorford" read
// "Rostortord" in the street step.
TEST(SearchListHeader, EachLineIsTallerThanItsFont)
{
    ForEachSearchListHeader([](const HeaderNumber& at) {
        EXPECT_GT(at("TitleHeight"), at("TitleFont"));
        EXPECT_GT(at("InputHeight"), at("InputFont"));
        EXPECT_GT(at("ValueHeight"), at("ValueFont"));
    });
}

// The category lists' entries are one line beside the category's icon, centred on the entry:
// the line, centred in its own height from the entry's top, stands level with the icon. In a
// line of 16 of the entry's 26 pixels, "Fuel station" stood a third of the icon's height above
// its centre.
TEST(SearchListEntries, AOneLineEntryStandsLevelWithItsIcon)
{
    const std::regex title("TitleTextID=\"@(TXT_LIST_CATEGORY|TXT_LIST_SUBCATEGORY)\"");
    int lists = 0;
    for (const auto& [name, text] : DialogFiles()) {
        for (const std::string& tag : ComplexListTags(text)) {
            std::smatch t;
            if (!std::regex_search(tag, t, title))
                continue;
            SCOPED_TRACE(name + " " + t[1].str());
            std::map<std::string, int> v = NumbersOf(tag);
            ++lists;
            // The line's centre is half its height down the entry, the icon's half the entry's.
            EXPECT_LE(std::abs(v["EntryLine0Height"] - v["EntryHeight"]), 1);
            EXPECT_GT(v["IconWidth"], 0);
        }
    }
    EXPECT_GT(lists, 0);
}

// A search list draws its header pictures at their own size, and the list, as high as its
// header while it is closed, cuts what lies below: a picture higher than the header lost its
// bottom frame line (a stored list with one entry showed a box open at the bottom).
TEST(SearchListHeader, ItsPicturesAreNoHigherThanTheHeader)
{
    std::map<std::string, int> heights = PictureHeights();
    ASSERT_FALSE(heights.empty());
    const std::regex header("HeaderHeight=\"([0-9]+)\"");
    const std::regex image(
        "(IdleImage|IdleTextImage|ActiveKeyImage|ActivePointerImage|PressedImage)=\"@([A-Z0-9_]+)\"");
    int lists = 0;
    for (const auto& [name, text] : DialogFiles()) {
        for (const std::string& tag : ComplexListTags(text)) {
            std::smatch h;
            ASSERT_TRUE(std::regex_search(tag, h, header));
            SCOPED_TRACE(name + " list " + std::to_string(++lists));
            int images = 0;
            for (std::sregex_iterator a(tag.begin(), tag.end(), image), end; a != end; ++a, ++images) {
                const std::string symbol = (*a)[2];
                ASSERT_EQ(heights.count(symbol), 1u) << symbol;
                EXPECT_LE(heights[symbol], std::stoi(h[1])) << (*a)[1] << " " << symbol;
            }
            EXPECT_EQ(images, 5);
        }
    }
    EXPECT_GT(lists, 0);
}

// The traffic message popup opens over the message list and leaves the column of buttons
// beside it uncovered.
TEST_F(DialogLayout, TheTrafficMessagePopupLiesOverTheMessageList)
{
    for (const uires::Block& block : tables.blocks) {
        if (block.resolution != "480x272" && block.resolution != "800x480")
            continue;
        ASSERT_NO_FATAL_FAILURE(EnterBlock(block));
        std::unique_ptr<CGUIObject> tmc(CGUIFactory::GetInstance()->LoadDialogFromFile(
            CTextString((uires::kDialogFolder + std::string("Tmc.dlg")).c_str())));
        std::unique_ptr<CGUIObject> message(CGUIFactory::GetInstance()->LoadDialogFromFile(
            CTextString((uires::kDialogFolder + std::string("TmcMessagePopup.dlg")).c_str())));
        ASSERT_TRUE(tmc && message);
        CGUIObject* list = tmc->GetObjectByID(ui::OBJ_TMC_LIST);
        auto* popup = dynamic_cast<CNavAnimatedPopup*>(message.get());
        ASSERT_TRUE(list && popup);
        const int32_t left = popup->GetTargetX() >> 16, right = (popup->GetTargetX() + popup->GetFinalWidth()) >> 16;
        EXPECT_GE(left, list->GetX() >> 16) << blockName;
        EXPECT_LE(right, (list->GetX() + list->GetWidth()) >> 16) << blockName;
    }
}

// The traffic message popup's entry says the distance as a driver reads it: "327 m" on one line,
// the country code beside it. Its value, unit and country code used to stand one over the
// other ("327 / m / D").
TEST_F(DialogLayout, TheTrafficPopupSaysTheDistanceAndItsUnitOnOneLine)
{
    for (const uires::Block& block : tables.blocks) {
        if (block.resolution != "480x272" && block.resolution != "800x480")
            continue;
        ASSERT_NO_FATAL_FAILURE(EnterBlock(block));
        for (const char* file : {"TmcLayoutOne.dlg", "TmcLayoutTwo.dlg"}) {
            SCOPED_TRACE(blockName + " " + file);
            std::unique_ptr<CGUIObject> layout(CGUIFactory::GetInstance()->LoadDialogFromFile(
                CTextString((uires::kDialogFolder + std::string(file)).c_str())));
            ASSERT_TRUE(layout);
            auto* entry = dynamic_cast<CNavTMCEntryControl*>(layout->GetObjectByID(ui::OBJ_TMC_DETAIL_ENTRY));
            ASSERT_TRUE(entry);
            const CGUIText* value = entry->GetLabel();
            const CGUIText* unit = entry->GetSecondLabel();
            const CGUIText* country = entry->GetThirdLabel();
            ASSERT_TRUE(value && unit && country);
            for (const CGUIText* text : {unit, country}) {
                EXPECT_EQ(text->GetOffsetY(), value->GetOffsetY());
                EXPECT_EQ(text->GetHeight(), value->GetHeight());
            }
            // The value ends where the unit begins, whatever its length.
            EXPECT_EQ(value->GetHorizontalAlignment(), 2);
            EXPECT_EQ(unit->GetHorizontalAlignment(), 0);
            EXPECT_LE(value->GetOffsetX() + value->GetWidth(), unit->GetOffsetX());
            EXPECT_LE(unit->GetOffsetX() + unit->GetWidth(), country->GetOffsetX());
            // The longest texts the detail formatter gives fit their places.
            entry->SetLabelText("12.5");
            entry->SetSecondLabelText("km");
            entry->SetThirdLabelText("GB");
            naviscript::LayoutRules rules;
            rules.arrows = arrows;
            std::string faults;
            for (const naviscript::LayoutFault& f : naviscript::CheckLayout(*entry, rules))
                faults += f.Text() + "\n";
            EXPECT_EQ(faults, "");
        }
    }
}

std::string Button(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height, const char* text)
{
    return "<CGUIButton ClassVersion='1' ObjectVersion='1' X='" + std::to_string(x) + "' Y='" + std::to_string(y) +
           "' Width='" + std::to_string(width) + "' Height='" + std::to_string(height) + "' ID='" + std::to_string(id) +
           "' Focusable='true' Invisible='false' GrayedOut='false' Passive='false' HasNeighbours='false'>"
           "<CGUIText TextVersion='1' Template='NO_TEMPLATE' NormalColor='FFFFFF' FocusedColor='FFFFFF' "
           "GrayedColor='808080' PressedColor='FFFFFF' Font='@FONT_BODY' FontSize='14' FontParameter='0' "
           "SingleLine='true' VerticalAlignment='1' HorizontalAlignment='1' OffsetX='0' OffsetY='0' TextWidth='" +
           std::to_string(width) + "' TextHeight='" + std::to_string(height) + "' TextID='-1' Text='" + text +
           "'/></CGUIButton>";
}

// Each rule on a popup broken on purpose, at the native block and stretched to the desktop's.
TEST_F(DialogLayout, AFaultNamesTheObjectTheRuleAndTheSizes)
{
    dialogc::Schema schema;
    std::string why;
    ASSERT_TRUE(schema.AddFile(dialogc::DefaultSchemaPath(), why)) << why;
    const std::string source =
        "<Dialog><CNavAnimatedPopup ClassVersion='1' ImageID='0' CloseDuration='150' OpenDuration='150' "
        "PinChildren='false' TargetX='40' TargetY='20' StartX='240' StartY='136' FinalWidth='200' FinalHeight='100' "
        "CompositeVersion='1' ObjectVersion='1' X='240' Y='136' Width='0' Height='0' ID='900001' Focusable='false' "
        "Invisible='true' GrayedOut='false' Passive='false' HasNeighbours='false'>" +
        Button(900002, 4, 4, 40, 24, "A label far wider than its button") + Button(900003, 4, 40, 60, 24, "One") +
        Button(900004, 30, 50, 60, 24, "Two") + Button(900005, 150, 70, 80, 24, "Out") +
        Button(900006, 100, 4, 60, 10, "Low") + Button(900007, 100, 30, 90, 30, "Fits") +
        "</CNavAnimatedPopup></Dialog>";
    const dialogc::Result compiled = dialogc::Compile(source, schema, &tables.symbols);
    ASSERT_TRUE(compiled.error.empty()) << compiled.error;
    ASSERT_NO_FATAL_FAILURE(AddMembers({{"dialogs/Broken.dlg", compiled.bytes}}));

    struct Case {
        int32_t object;
        const char* rule;
    };
    const Case cases[] = {
        {900002, "is cut: it needs"},
        {900004, "lies over object 900003"},
        {900005, "lies outside its popup's frame"},
        {900006, "pixels of height, it has"},
    };
    for (const uires::Block& block : tables.blocks) {
        if (block.resolution != "480x272" && block.resolution != "800x480")
            continue;
        ASSERT_NO_FATAL_FAILURE(EnterBlock(block));
        const std::vector<std::string> faults = Check("dialogs/Broken.dlg");
        std::string all;
        for (const std::string& f : faults)
            all += f + "\n";
        for (const Case& c : cases) {
            const std::string object = "object " + std::to_string(c.object) + ": ";
            const bool named = std::any_of(faults.begin(), faults.end(), [&](const std::string& f) {
                return f.find(object) != std::string::npos && f.find(c.rule) != std::string::npos;
            });
            EXPECT_TRUE(named) << block.resolution << ": " << object << c.rule << "\n" << all;
        }
        EXPECT_EQ(all.find("object 900007"), std::string::npos) << all;
    }
}

// The settings list's rows as the filler makes them from the templates: the longest name with
// choices side by side, with more choices than fit (one at a time), with a summary of a
// multiple choice and with a bar. What the control draws itself keeps off its name and inside
// the row at every block.
TEST_F(DialogLayout, ASettingsRowKeepsItsValuesOffItsName)
{
    struct Case {
        const char* what;
        std::vector<const char*> choices; // none: a bar of eight steps
        bool multiple;
    };
    const Case cases[] = {
        {"side by side", {"No", "Low", "High"}, false},
        {"one at a time", {"Shortest", "Fastest", "Economic", "Motorways avoided"}, false},
        {"a summary", {"Fuel", "Parking", "Hotel", "Food"}, true},
        {"a bar", {}, false},
    };
    for (const uires::Block& block : tables.blocks) {
        ASSERT_NO_FATAL_FAILURE(EnterBlock(block));
        std::unique_ptr<CGUIObject> templates(CGUIFactory::GetInstance()->LoadDialogFromFile(
            CTextString((uires::kDialogFolder + std::string("SettingsTemplates.dlg")).c_str())));
        auto* root = dynamic_cast<CGUICompositeObject*>(templates.get());
        ASSERT_NE(root, nullptr);
        auto* row = dynamic_cast<CNavSettingsControl*>(root->GetObjectByIndex(0));
        ASSERT_NE(row, nullptr);
        naviscript::LayoutRules rules;
        for (const Case& c : cases) {
            CNavSettingsControl control(*row);
            control.SetLabelText(CTextString("Continue to the next destination"));
            if (c.choices.empty()) {
                control.SetBar(8, 363, 362); // the brightness bars' lit and dark steps
                control.SetCurrentEntry(3);
            } else {
                for (size_t i = 0; i < c.choices.size(); ++i)
                    control.AddEntry(CTextString(c.choices[i]), i == 1 || (c.multiple && i == 2), 0);
                control.SetMultipleSelection(c.multiple);
                control.UpdateEntries();
            }
            std::string all;
            for (const naviscript::LayoutFault& f : naviscript::CheckLayout(control, rules))
                all += f.Text() + "\n";
            EXPECT_TRUE(all.empty()) << block.resolution << ", " << c.what << ":\n" << all;
        }
    }
}

std::string Object(const char* cls, const std::string& fields, int32_t id, int32_t x, int32_t y, int32_t width,
                   int32_t height, bool invisible, const std::string& children)
{
    return std::string("<") + cls + " " + fields + " ObjectVersion='1' X='" + std::to_string(x) + "' Y='" +
           std::to_string(y) + "' Width='" + std::to_string(width) + "' Height='" + std::to_string(height) + "' ID='" +
           std::to_string(id) + "' Focusable='false' Invisible='" + (invisible ? "true" : "false") +
           "' GrayedOut='false' Passive='false' HasNeighbours='false'>" + children + "</" + cls + ">";
}

std::string Text(const char* text, int32_t width, int32_t height, int32_t x = 0)
{
    return "<CGUIText TextVersion='1' Template='NO_TEMPLATE' NormalColor='303030' FocusedColor='303030' "
           "GrayedColor='A0A0A0' PressedColor='303030' Font='@FONT_SMALL' FontSize='11' FontParameter='0' "
           "SingleLine='true' VerticalAlignment='0' HorizontalAlignment='0' OffsetX='" +
           std::to_string(x) + "' OffsetY='0' TextWidth='" + std::to_string(width) + "' TextHeight='" +
           std::to_string(height) + "' TextID='-1' Text='" + text + "'/>";
}

// A trip box whose picture is shorter than its two fields (stacked as the trip filler leaves
// them), and a menu without a picture of its own whose one button leaves the text under it
// showing.
TEST_F(DialogLayout, AnInfoBoxFieldPastItsBackgroundAndATextUnderAMenuAreFaults)
{
    dialogc::Schema schema;
    std::string why;
    ASSERT_TRUE(schema.AddFile(dialogc::DefaultSchemaPath(), why)) << why;
    const std::string field = "ClassVersion='1' BackgroundImage='0'";
    const std::string info =
        "ClassVersion='1' ImageNoHeaderOne='@IMG_LIST_ENTRY' ImageHeaderOne='@IMG_LIST_ENTRY' "
        "ImageNoHeaderTwo='@IMG_LIST_ENTRY' ImageHeaderTwo='@IMG_LIST_ENTRY' ImageNoHeaderThree='@IMG_LIST_ENTRY' "
        "ImageHeaderThree='@IMG_LIST_ENTRY' RepositionVersion='1' Stacking='0' Gap='0' CompositeVersion='1'";
    const std::string source =
        "<Dialog>" +
        Object("CGUICompositeObject", "ClassVersion='1'", 900100, 0, 0, 480, 272, false,
               Object("CGUITextField", "ClassVersion='1' BackgroundImageID='0'", 900101, 380, 60, 96, 20, false,
                      Text("Speed 39", 96, 20)) +
                   Object("CNavRollMenu",
                          "ClassVersion='1' Direction='1' Duration='150' ImageID='0' CompositeVersion='1'", 900102, 376,
                          4, 100, 150, false,
                          Object("CNavRepositionCompositeObject",
                                 "ClassVersion='1' Stacking='0' Gap='2' CompositeVersion='1'", 0, 0, 0, 100, 150, false,
                                 Button(900103, 0, 0, 100, 30, "Louder"))) +
                   // Drawn after the menu, a button lies on it as the menu's own do.
                   Button(900107, 380, 120, 90, 30, "Quieter") +
                   Object("CNavInfo", info, 900104, 100, 100, 100, 78, false,
                          Object("CGUITextField", "ClassVersion='1' BackgroundImageID='0'", 0, 0, 0, 100, 18, true,
                                 Text("Destination", 100, 18)) +
                              Object("CNavTextInfo", field, 900105, 0, 0, 100, 20, false,
                                     Text("300", 50, 20) + Text("m", 40, 20, 56)) +
                              Object("CNavTextInfo", field, 900106, 0, 20, 100, 20, false,
                                     Text("00:00", 50, 20) + Text("", 40, 20, 56)))) +
        "</Dialog>";
    const dialogc::Result compiled = dialogc::Compile(source, schema, &tables.symbols);
    ASSERT_TRUE(compiled.error.empty()) << compiled.error;
    ASSERT_NO_FATAL_FAILURE(AddMembers({{"dialogs/Guidance.dlg", compiled.bytes}}));
    for (const uires::Block& block : tables.blocks) {
        if (block.resolution != "480x272" && block.resolution != "800x480")
            continue;
        ASSERT_NO_FATAL_FAILURE(EnterBlock(block));
        std::string all;
        for (const std::string& f : Check("dialogs/Guidance.dlg"))
            all += f + "\n";
        EXPECT_NE(all.find("object 900106: lies past its info box's background"), std::string::npos) << all;
        EXPECT_EQ(all.find("object 900105: lies past"), std::string::npos) << all;
        EXPECT_NE(all.find("object 900101: shows through menu 900102"), std::string::npos) << all;
        EXPECT_EQ(all.find("object 900107: shows through"), std::string::npos) << all;
    }
}

// A field shows its cursor once it takes the focus: a cursor that a dialog file starts shown
// blinks in a field nobody types in (the store-route popup's empty upper line did).
TEST(DialogFiles, EveryCursorStartsHidden)
{
    const std::regex shown("<CGUICursor [^>]*Invisible=\"false\"");
    int files = 0;
    for (const auto& [name, text] : DialogFiles()) {
        if (std::filesystem::path(name).extension() != ".xml")
            continue;
        ++files;
        EXPECT_FALSE(std::regex_search(text, shown)) << name;
    }
    EXPECT_GT(files, 0);
}

// A store popup's name field draws its picture at the picture's own size, and the typed line
// is the field's lower line: it lies on the picture. The favourite's name field was 36 high
// over a 30-high picture, so that the typed name sat on the picture's bottom edge.
TEST(DialogFiles, AStoreFieldsLinesLieOnItsPicture)
{
    std::map<std::string, int> heights = PictureHeights();
    const std::string open = "<CNav2LineTextFieldStore ", close = "</CNav2LineTextFieldStore>";
    const std::regex picture("NormalImage=\"@([A-Z0-9_]+)\"");
    const std::regex line("<CNavSearchInputField [^>]* Y=\"([0-9]+)\" Width=\"[0-9]+\" Height=\"([0-9]+)\"");
    int fields = 0;
    for (const auto& [name, text] : DialogFiles()) {
        for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1), ++fields) {
            const size_t stop = text.find(close, at);
            ASSERT_NE(stop, std::string::npos) << name;
            const std::string body = text.substr(at, stop - at);
            const std::string tag = body.substr(0, body.find('>'));
            std::smatch image;
            ASSERT_TRUE(std::regex_search(tag, image, picture)) << name;
            SCOPED_TRACE(name + " " + image[1].str());
            ASSERT_EQ(heights.count(image[1]), 1u);
            int lines = 0;
            for (std::sregex_iterator l(body.begin(), body.end(), line), end; l != end; ++l, ++lines)
                EXPECT_LE(std::stoi((*l)[1]) + std::stoi((*l)[2]), heights[image[1]]) << "line " << lines;
            EXPECT_EQ(lines, 2);
        }
    }
    EXPECT_GT(fields, 0);
}

// A settings row's label keeps the margin of the settings pages' rows from the row's left
// edge: in the popups ("Set as home", "Purpose", "TMC station search") it started on the row
// picture's border.
TEST(DialogFiles, ASettingsRowsLabelKeepsItsMarginFromTheRowsEdge)
{
    const std::string open = "<CNavSettingsControl ";
    const std::regex offset("<CGUIText [^>]*OffsetX=\"(-?[0-9]+)\"");
    int rows = 0;
    for (const auto& [name, text] : DialogFiles()) {
        for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1), ++rows) {
            // The row's label is the first text after the control's record.
            const size_t label = text.find("<CGUIText ", at);
            ASSERT_NE(label, std::string::npos) << name;
            std::smatch m;
            const std::string tag = text.substr(label, text.find('>', label) - label + 1);
            ASSERT_TRUE(std::regex_search(tag, m, offset)) << name;
            EXPECT_GE(std::stoi(m[1]), 8) << name << " row " << rows;
        }
    }
    EXPECT_GT(rows, 0);
}

// The fields laid out in code (every search list's lines, the PIN cells) take their cursor's
// colour from global colour 4, those of the dialog files from the file: one colour for all. A
// white one stood in the search lists' near-white fields and never showed.
TEST(DialogFiles, TheCursorsOfCodeAndOfTheFilesShareOneColour)
{
    std::optional<std::string> global;
    {
        std::ifstream in(std::filesystem::path(NAV_UI_DATA_DIR) / "properties.csv");
        const std::regex row("4,3,0x([0-9A-Fa-f]{6}),.*");
        std::smatch m;
        for (std::string line; std::getline(in, line);)
            if (std::regex_match(line, m, row))
                global = m[1];
    }
    ASSERT_TRUE(global.has_value());
    std::transform(global->begin(), global->end(), global->begin(), ::toupper);
    const std::regex cursor("<CGUICursor [^>]*Colour=\"([0-9A-Fa-f]+)\"");
    int cursors = 0;
    for (const auto& [name, text] : DialogFiles()) {
        for (std::sregex_iterator it(text.begin(), text.end(), cursor), end; it != end; ++it, ++cursors) {
            std::string colour = (*it)[1];
            std::transform(colour.begin(), colour.end(), colour.begin(), ::toupper);
            EXPECT_EQ(colour, *global) << name;
        }
    }
    EXPECT_GT(cursors, 0);
}

} // namespace
