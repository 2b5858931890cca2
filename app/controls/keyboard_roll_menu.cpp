/*
 * Reads a key set: the roll menu's own record, then a list of keys, each made as a copy of one
 * template button and given a label or icons, a scaled position and a command carrying its key
 * code. The template comes from a second file, read once before the first key.
 */
#include "app/controls/keyboard_roll_menu.h"

#include <memory>
#include <string>

#include "app/builders.h"
#include "app/config_reader.h"
#include "app/controls/generic_button.h"
#include "app/controls/reposition_composite_object.h"
#include "app/gui_scaled_factory.h"
#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

// Icon sets of keys whose label is no single character.
constexpr int32_t kSpaceIcons[] = {177, 616, 177, 615, 177};
constexpr int32_t kOtherIcons[] = {178, 614, 178, 613, 178};

// The template button's own record, read from its file at its tag; the reader goes back to
// the dialog whatever happens.
std::unique_ptr<CNavGenericButton> ReadTemplate(const CTextString& fileName)
{
    CGUIStreamReader& in = *CurrentStreamReader;
    auto button = std::make_unique<CNavGenericButton>();
    // Redirects the shared reader, so the file must be removed on both ways out, or the key
    // records would be read from the template.
    in.SetTemplateFile(fileName);
    try {
        in.SkipTag("KeyboardButtonTemplate");
        button->ReadFromStream();
        CGUIFactory::CheckEndOfData();
    } catch (...) {
        in.RemoveTemplateFile();
        throw;
    }
    in.RemoveTemplateFile();
    return button;
}

// Turns whole pixels into 16.16: 40 becomes 2621440. The product is formed in 64 bits before it is
// narrowed.
int32_t ImagePixels(int32_t pixels)
{
    return static_cast<int32_t>(static_cast<int64_t>(pixels) * 0x10000);
}

} // namespace

void CNavKeyboardRollMenu::ReadFromStream()
{
    CGUIStreamReader& in = *CurrentStreamReader;
    const int32_t version = in.ReadInt("ClassVersion");
    if (version > 1)
        throw CGUITrace::ReportError("ERROR: ", "CNavKeyboardRollMenu::ReadFromStream: Incompatible class version! "
                                                "Current version is 1, read version is " +
                                                    CTextString(version) + ".\n");
    CNavRollMenu::ReadFromStream();
    const int32_t keys = in.ReadInt("NumberOfKeys");
    m_templateFileName = in.ReadString("SpellerButtonTemplate");
    CGUIFactory::CheckEndOfData();
    const std::unique_ptr<CNavGenericButton> templ = ReadTemplate(m_templateFileName);

    for (int32_t i = 0; i < keys; ++i) {
        const CTextString label = in.ReadString("Text");
        const int32_t x = in.ReadFixed("X");
        const int32_t y = in.ReadFixed("Y");
        const uint32_t code = in.ReadHex("ButtonKeyboardHexCode");
        // A count beyond the table would build keys from bytes nobody wrote.
        CGUIFactory::CheckEndOfData();

        // Each key starts from the untouched template, so no label or icon carries over from the
        // key before.
        auto key = std::make_unique<CNavGenericButton>(*templ);
        // Counted after conversion to wide characters, so the encoded length does not matter. An
        // empty label gets icons too.
        if (ToWString(label).size() == 1) {
            key->SetLabelText(label);
        } else {
            const int32_t* icons = label == CTextString("Space") ? kSpaceIcons : kOtherIcons;
            key->SetImages(icons[0], icons[1], icons[2], icons[3], icons[4]);
        }
        // The key takes its background's own size: the key sets are drawn for each resolution.
        int32_t width = key->GetWidth();
        int32_t height = key->GetHeight();
        if (CurrentGfxWrap && key->GetNormalImage() != 0) {
            width = ImagePixels(CurrentGfxWrap->GetImgWidth(key->GetNormalImage()));
            height = ImagePixels(CurrentGfxWrap->GetImgHeight(key->GetNormalImage()));
        }
        // The position is scaled to the screen, the size is not.
        key->Reposition(ScaleFixed(x, ScaleX), ScaleFixed(y, ScaleY), width, height, nullptr);
        key->SetCommand(GetAppBuilders().navKeyboardCommand(static_cast<int32_t>(code)));
        // Keys type into the focused object, so a key that took the focus would become its own
        // target.
        key->SetFocusable(false);
        // The entries take the key over; until this point a failure deletes it.
        GetEntries()->AddObject(key.release());
    }
}
