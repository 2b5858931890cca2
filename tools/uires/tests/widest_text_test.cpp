// The widest-text report: every label of every dialog in the pack, measured with the face
// its font names at the native block, against the width of its control. Dialogs join the pack
// as they are written; each run lists the widest label per dialog and fails on any that
// overflows.
#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

#include "app/config_reader.h"
#include "app/my_factory.h"
#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_resource_manager.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_text_field.h"
#include "extcomp/gui/core/tests/support/gui_test_tree.h"
#include "platform/text.h"
#include "platform/text_font.h"
#include "tools/uires/tests/dialog_contract.h"
#include "tools/uires/tests/ui_resources_fixture.h"

namespace {

// One measured label, with what the report needs to judge and print it. The text is a copy, so a
// row stays valid after LabelsOf has destroyed the dialog it came from.
struct Label {
    std::string dialog;
    int32_t object = 0;
    int32_t textId = 0;
    std::string text;
    int32_t textWidth = 0;    // pixels, the widest line
    int32_t controlWidth = 0; // pixels
    bool singleLine = true;
    // The limit is inclusive: 60 pixels of text fit a control of 60, 61 do not.
    bool Fits() const { return !singleLine || textWidth <= controlWidth; }
};

// Loads dialogs through the GUI singletons and turns their labels into rows. LabelsOf opens one
// file and hands the loaded tree to Collect, which calls Width for each label it keeps; Report
// then works on the rows alone.
class WidestTextTest : public UiPackFixture {
protected:
    void SetUp() override
    {
        // The base comes first because the lines below already use its tables. The first row of
        // the blocks table counts as the native block; parsing refuses a table without one, so
        // front() has an element.
        UiPackFixture::SetUp();
        const uires::Block& native = tables.blocks.front();
        tree.emplace(480, 272);
        // The dialogs' controls take their pictures' sizes and build their streamed commands.
        contract::SetPictureSizes(tree->gfx, tables, native);
        contract::InstallCommandBuilders();
        // The entry for the resolution names the block's property, image and font lists, so it is
        // read before the calls that load them. A failed read ends SetUp, and googletest then
        // skips the test body.
        ASSERT_TRUE(CConfigReader::ReadConfigForResolution(CTextString(native.resolution.c_str())));
        CGUIProperties::GetInstance()->ReadGlobalPropertiesFromFile(GlobalPropertiesFile);
        CGUIResourceManager::GetInstance()->RegisterImageResourcesFromFile(ImageListFile);
        CGUIResourceManager::GetInstance()->RegisterFontResourcesFromFile(FontListFile);
        CGUILocalisationHandler::GetInstance()->LoadLocalisationFile(CTextString(uires::kLanguageName));
        CGUIFactory::CreateInstance();
        CGUIFactory::SetUserFactory(new CMyFactory());
    }
    void TearDown() override
    {
        // Takes SetUp down in reverse: user factory, factory, tree, then the pack. A step added to
        // SetUp belongs at the mirrored place here.
        CGUIFactory::DeleteUserFactory();
        CGUIFactory::DeleteInstance();
        tree.reset();
        UiPackFixture::TearDown();
    }

    // The face the window wrapper would take for the font, at its registered size.
    int32_t Width(const CGUIText& text)
    {
        CGfxWrap* gfx = CurrentGfxWrap;
        const int32_t font = text.GetFont();
        plat::LogicalFont logical;
        logical.height = -gfx->GetFontSize(font);
        logical.weight = (gfx->GetFontStyle(font) & CGfxWrap::kBold) ? 700 : 400;
        // A null path becomes an empty family name. Widening byte by byte is exact for ASCII
        // names; the label text below goes through Utf8ToWide, as it may hold other characters.
        const std::string family = gfx->GetFontPath(font) ? gfx->GetFontPath(font) : "";
        logical.SetFace(std::wstring(family.begin(), family.end()));
        // When the face cannot be created the label is measured with the fallback for the same
        // request, so it still gets a width.
        std::unique_ptr<plat::TextFont> face = plat::TextFont::Create(logical);
        if (!face)
            face = plat::TextFont::CreateFallback(logical);
        int32_t widest = 0;
        const std::string all = text.GetText().GetData();
        size_t start = 0;
        // Keeps the widest line. For "Yes\nNo" the first pass takes 3 characters from 0, start
        // moves to 4, and the second pass finds no break and takes the rest. The exit comes after
        // measuring, so the last line counts too.
        for (;;) {
            const size_t end = all.find('\n', start);
            const std::string line = all.substr(start, end == std::string::npos ? end : end - start);
            widest = std::max(widest, face->Measure(plat::Utf8ToWide(line)).cx);
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        return widest;
    }

    // Walks the tree depth first, a control before its children and those in index order. The
    // second test relies on this order when it reads labels[2].
    void Collect(const std::string& dialog, CGUIObject* object, std::vector<Label>& labels)
    {
        CGUIText* text = nullptr;
        if (auto* button = dynamic_cast<CGUIButton*>(object))
            text = button->GetLabel();
        if (auto* field = dynamic_cast<CGUITextField*>(object))
            text = field->GetLabel();
        // Multi-line labels wrap to their control; only single lines can overflow it. A label
        // naming a text id must find a text in the English file.
        if (text && (text->GetTextID() > 0 || (text->IsSingleLine() && text->GetText().GetLength() > 0))) {
            // Control widths are fixed point with 16 fraction bits, which the shift drops: 60
            // pixels are stored as 3932160 and come out as 60, comparable with the measured text.
            labels.push_back({dialog, object->GetID(), text->GetTextID(), text->GetText().GetData(), Width(*text),
                              object->GetWidth() >> 16, text->IsSingleLine()});
        }
        if (auto* composite = dynamic_cast<CGUICompositeObject*>(object)) {
            for (uint32_t i = 0; i < composite->GetNumberOfObjects(); ++i)
                Collect(dialog, composite->GetObjectByIndex(i), labels);
        }
    }

    // Every label of the dialog file, or none when the pack does not hold it yet.
    std::vector<Label> LabelsOf(const std::string& file)
    {
        std::vector<Label> labels;
        CGUIResourceFileHandler* files = CGUIResourceFileHandler::GetInstance();
        // The search order is a setting shared by users of the handler. It is changed just to test
        // whether the file is there, and put back before the early return and before the dialog is
        // loaded.
        const int32_t order = files->searchOrder;
        files->searchOrder = CGUIResourceFileHandler::kPackFirst;
        CFileBase* present = nullptr;
        {
            present = files->Open(CTextString(file.c_str()));
            if (present)
                files->Close(present);
        }
        files->searchOrder = order;
        if (!present)
            return labels;
        // The tree is owned here and goes at return. A load that gives null leaves the list empty,
        // as an absent file does.
        std::unique_ptr<CGUIObject> dialog(CGUIFactory::GetInstance()->LoadDialogFromFile(CTextString(file.c_str())));
        if (dialog)
            Collect(file, dialog.get(), labels);
        return labels;
    }

    std::optional<GuiTestTree> tree;
};

// The report: the widest label of each dialog, and every label that overflows.
std::vector<Label> Report(const std::vector<Label>& labels, std::ostream& out)
{
    std::vector<Label> overflowing;
    std::map<std::string, Label> widest;
    for (const Label& l : labels) {
        // Widest means the largest excess over the control, not the longest text: 100 pixels in a
        // control of 60 (+40) beat 150 in one of 200 (-50). A later label replaces the first only
        // with a greater excess, so a tie keeps the earlier one. Multi-line labels compete here
        // too, though they are not listed as overflowing.
        auto [it, added] = widest.emplace(l.dialog, l);
        if (!added && l.textWidth - l.controlWidth > it->second.textWidth - it->second.controlWidth)
            it->second = l;
        if (!l.Fits())
            overflowing.push_back(l);
    }
    for (const auto& [dialog, l] : widest) {
        out << dialog << ": widest label of object " << l.object << " (text " << l.textId << ") " << l.textWidth
            << " of " << l.controlWidth << " pixels\n";
    }
    for (const Label& l : overflowing) {
        out << l.dialog << ": object " << l.object << " text " << l.textId << " '" << l.text << "' needs "
            << l.textWidth << " pixels, its control has " << l.controlWidth << "\n";
    }
    return overflowing;
}

TEST_F(WidestTextTest, EveryLabelOfEveryDialogInThePackFitsAtTheNativeBlock)
{
    std::vector<Label> labels;
    size_t dialogs = 0;
    for (const uires::Dialog& d : tables.dialogs) {
        // The table gives a bare file name, so both folders are tried. The count rises per file
        // that gave labels: a name found in both folders counts twice, a dialog without labels not
        // at all.
        for (const char* folder : {uires::kDialogFolder, uires::kStartDialogFolder}) {
            std::vector<Label> found = LabelsOf(folder + d.file);
            dialogs += !found.empty();
            labels.insert(labels.end(), found.begin(), found.end());
        }
    }
    std::cout << "widest-text report: " << labels.size() << " labels in " << dialogs << " dialogs\n";
    const std::vector<Label> overflowing = Report(labels, std::cout);
    EXPECT_TRUE(overflowing.empty());
    // Collect drops empty labels that have no text id, so an empty text here comes from an id
    // without a text.
    for (const Label& l : labels)
        EXPECT_FALSE(l.text.empty()) << l.dialog << ": object " << l.object << " names text " << l.textId
                                     << ", which is empty";
}

// Covers three cases with three buttons: a long text in 60 pixels overflows, a short one in 120
// fits, and an id without a text is still collected but does not overflow.
TEST_F(WidestTextTest, ALabelWiderThanItsControlIsReported)
{
    dialogc::Schema schema;
    std::string why;
    ASSERT_TRUE(schema.AddFile(dialogc::DefaultSchemaPath(), why)) << why;
    const std::string source =
        "<Dialog><CGUICompositeObject ClassVersion='1' ObjectVersion='1' X='0' Y='0' Width='480' Height='272' "
        "ID='900001' Focusable='false' Invisible='false' GrayedOut='false' Passive='false' HasNeighbours='false'>"
        "<CGUIButton ClassVersion='1' ObjectVersion='1' X='0' Y='0' Width='60' Height='30' ID='900002' "
        "Focusable='true' Invisible='false' GrayedOut='false' Passive='false' HasNeighbours='false'>"
        "<CGUIText TextVersion='1' Template='NO_TEMPLATE' NormalColor='FFFFFF' FocusedColor='FFFFFF' "
        "GrayedColor='808080' PressedColor='FFFFFF' Font='@FONT_BODY' FontSize='14' FontParameter='0' "
        "SingleLine='true' VerticalAlignment='1' HorizontalAlignment='1' OffsetX='0' OffsetY='0' TextWidth='0' "
        "TextHeight='0' TextID='@TXT_ROUTE_ERROR_OTHER'/></CGUIButton>"
        "<CGUIButton ClassVersion='1' ObjectVersion='1' X='0' Y='40' Width='120' Height='30' ID='900003' "
        "Focusable='true' Invisible='false' GrayedOut='false' Passive='false' HasNeighbours='false'>"
        "<CGUIText TextVersion='1' Template='NO_TEMPLATE' NormalColor='FFFFFF' FocusedColor='FFFFFF' "
        "GrayedColor='808080' PressedColor='FFFFFF' Font='@FONT_BODY' FontSize='14' FontParameter='0' "
        "SingleLine='true' VerticalAlignment='1' HorizontalAlignment='1' OffsetX='0' OffsetY='0' TextWidth='0' "
        "TextHeight='0' TextID='@TXT_YES'/></CGUIButton>"
        "<CGUIButton ClassVersion='1' ObjectVersion='1' X='0' Y='80' Width='120' Height='30' ID='900004' "
        "Focusable='true' Invisible='false' GrayedOut='false' Passive='false' HasNeighbours='false'>"
        "<CGUIText TextVersion='1' Template='NO_TEMPLATE' NormalColor='FFFFFF' FocusedColor='FFFFFF' "
        "GrayedColor='808080' PressedColor='FFFFFF' Font='@FONT_BODY' FontSize='14' FontParameter='0' "
        "SingleLine='true' VerticalAlignment='1' HorizontalAlignment='1' OffsetX='0' OffsetY='0' TextWidth='0' "
        "TextHeight='0' TextID='2'/></CGUIButton>"
        "</CGUICompositeObject></Dialog>";
    const dialogc::Result compiled = dialogc::Compile(source, schema, &tables.symbols);
    ASSERT_TRUE(compiled.error.empty()) << compiled.error;
    AddMembers({{"dialogs/Narrow.dlg", compiled.bytes}});

    std::ostringstream report;
    const std::vector<Label> labels = LabelsOf("dialogs/Narrow.dlg");
    // ASSERT rather than EXPECT, since the lines below would index past the end of a shorter
    // vector.
    ASSERT_EQ(labels.size(), 3u);
    // A text id without a text in the English file is found as an empty label.
    EXPECT_EQ(labels[2].textId, 2);
    EXPECT_TRUE(labels[2].text.empty());
    const std::vector<Label> overflowing = Report(labels, report);
    ASSERT_EQ(overflowing.size(), 1u) << report.str();
    EXPECT_EQ(overflowing[0].object, 900002);
    // Renumbering @TXT_ROUTE_ERROR_OTHER in the texts table means changing this number and the
    // report string below. The text width gets just a lower bound, as the exact figure depends on
    // the face found.
    EXPECT_EQ(overflowing[0].textId, 564);
    EXPECT_EQ(overflowing[0].controlWidth, 60);
    EXPECT_GT(overflowing[0].textWidth, 150);
    EXPECT_NE(report.str().find("object 900002 text 564"), std::string::npos) << report.str();
    // A missing dialog has no labels.
    EXPECT_TRUE(LabelsOf("dialogs/Missing.dlg").empty());
}

} // namespace
