// The dialog-stream records of the framework's own classes.
#include "extcomp/gui/core/gui_behaviour.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_layouter.h"
#include "extcomp/gui/core/gui_object.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

int32_t ReadFixed(const char* tag)
{
    return CurrentStreamReader->ReadFixed(tag);
}

} // namespace

void CGUIObject::ReadFromStream()
{
    CGUIStreamReader* reader = CurrentStreamReader;
    CGUIFactory::ReadClassVersion("CGUIObject");
    m_x = m_drawnX = ReadFixed("X");
    m_y = m_drawnY = ReadFixed("Y");
    m_width = m_drawnWidth = ReadFixed("Width");
    m_height = m_drawnHeight = ReadFixed("Height");
    m_id = reader->ReadInt("ID");
    m_focusable = reader->ReadBool("Focusable") != 0;
    m_invisible = reader->ReadBool("Invisible") != 0;
    m_grayedOut = reader->ReadBool("GrayedOut") != 0;
    m_passive = reader->ReadBool("Passive") != 0;
    if (reader->ReadBool("HasNeighbours") != 0) {
        m_rightID = reader->ReadInt("RightID");
        m_leftID = reader->ReadInt("LeftID");
        m_upID = reader->ReadInt("UpID");
        m_downID = reader->ReadInt("DownID");
    }
    CGUIFactory& factory = CGUIFactory::Current();
    if (CGUIBehaviour* behaviour = factory.LoadBehaviourFromStream())
        SetBehaviour(behaviour);
    if (CGUILayouter* layouter = factory.LoadLayouterFromStream()) {
        // Bound like the behaviour; a layouter that needs the parent waits until it is attached.
        layouter->SetObject(this);
    }
    InvalidateArea();
}

void CGUICompositeObject::ReadFromStream()
{
    CGUIStreamReader* reader = CurrentStreamReader;
    CGUIFactory::ReadClassVersion("CGUICompositeObject");
    CGUIObject::ReadFromStream();
    const int32_t count = reader->ReadInt("ChildCount");
    CGUIFactory& factory = CGUIFactory::Current();
    for (int32_t i = 0; i < count; ++i) {
        // A count from a cut file must not run on over values no byte supplied.
        CGUIFactory::CheckEndOfData();
        AddObject(factory.LoadDialogFromStream());
    }
}

void CGUIButton::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CGUIButton");
    CGUIFactory& factory = CGUIFactory::Current();
    SetCommand(factory.LoadCommandFromStream());
    CGUIText* label = factory.LoadText();
    if (label) {
        delete m_label;
        m_label = label;
        label->SetOwner(this);
    }
    CGUIObject::ReadFromStream();
}

void CGUIText::ReadFromStream()
{
    CGUIStreamReader* reader = CurrentStreamReader;
    const int32_t version = reader->ReadInt("ClassVersion");
    if (version > 1)
        throw CGUITrace::ReportError("ERROR: ",
                                     "CGUIText::ReadFromStream: Incompatible class version! Current version is 1"
                                     ", read version is " +
                                         CTextString(version) + ".\n");
    m_pixelOffsetX = 0;
    m_pixelOffsetY = 0;
    const CTextString templateName = reader->ReadString("Template");
    const bool fromTemplate = !(templateName == CTextString("NO_TEMPLATE"));
    if (fromTemplate) {
        reader->SetTemplateFile(templateName);
        reader->SkipTag("GUITextTemplate");
    }
    const uint32_t normal = reader->ReadHex("NormalColor");
    const uint32_t focused = reader->ReadHex("FocusedColor");
    const uint32_t grayed = reader->ReadHex("GrayedColor");
    const uint32_t pressed = reader->ReadHex("PressedColor");
    m_normalColor = normal;
    m_focusedColor = focused;
    m_grayedColor = grayed;
    m_pressedColor = pressed;
    m_font = reader->ReadInt("Font");
    m_fontSize = reader->ReadFloat("FontSize");
    m_fontParameter = reader->ReadFloat("FontParameter");
    if (fromTemplate)
        reader->RemoveTemplateFile();
    m_singleLine = reader->ReadBool("SingleLine") != 0;
    m_verticalAlignment = reader->ReadInt("VerticalAlignment");
    m_horizontalAlignment = reader->ReadInt("HorizontalAlignment");
    m_offsetX = ReadFixed("OffsetX");
    m_offsetY = ReadFixed("OffsetY");
    m_width = ReadFixed("Width");
    m_height = ReadFixed("Height");
    const int32_t id = reader->ReadInt("TextID");
    if (id == kStringText) {
        TakeText(reader->ReadString("Text"));
    } else if (id >= 0 && id <= 858) {
        TakeTextID(id);
    } else {
        throw CGUITrace::ReportError("ERROR: ", "CGUIText::ReadFromStream: Invalid text ID " + CTextString(id) + ".\n");
    }
    AdaptText();
}
