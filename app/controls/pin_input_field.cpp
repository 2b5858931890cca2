#include "app/controls/pin_input_field.h"

#include <algorithm>
#include <string>

#include "app/config_reader.h"
#include "app/controls/keyboard.h"
#include "app/gui_scaled_factory.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_event.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

constexpr int32_t kDelete = 8;
constexpr ui::ObjectId kKeyboardId = ui::OBJ_KEYBOARD_ROOT;
constexpr int32_t kPinKeyboardLayout = 4;

} // namespace

CNavPinInputField::CNavPinInputField()
{
    m_cellHeight = 0;
}

CNavPinInputField::CNavPinInputField(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                                     CGUIBehaviour* behaviour, uint32_t cellCount, int32_t cellSpacing,
                                     CGUICommand* fillerCommand, int32_t backgroundImageId)
    : CNavKeyInputField(x, y, width, height, parent, behaviour, cellCount, cellSpacing, fillerCommand,
                        backgroundImageId),
      m_pinCursorHeight(height)
{
    CGUI* root = CGUI::GetInstance();
    auto* keyboard = root ? dynamic_cast<CNavKeyboard*>(root->GetObjectByID(kKeyboardId)) : nullptr;
    if (keyboard && keyboard->GetMode() != 0) {
        if (CGUIObject* panel = keyboard->GetButtonPanel()) {
            if (panel->IsComposite())
                static_cast<CGUICompositeObject*>(panel)->SetGrayedOutRecursively(false, false);
            else
                panel->SetGrayedOut(false);
        }
        keyboard->SwitchLayout(kPinKeyboardLayout);
    }
    SetText(CTextString(""));
    SetInputCharFilter(true);
}

CNavPinInputField::~CNavPinInputField()
{
    SetInputCharFilter(false);
}

void CNavPinInputField::SetTextID(int32_t textId)
{
    CGUIInputField::SetTextID(textId);
    for (uint32_t i = 0; i < GetCellCount(); ++i)
        GetCell(i)->SetTextID(textId);
    PlaceCursor();
    InvalidateArea();
}

void CNavPinInputField::SetText(const CTextString& text)
{
    CGUIInputField::SetText(text);
    LayoutCells();
}

void CNavPinInputField::SetTextStyle(bool singleLine, int32_t alignment)
{
    if (CGUIText* label = GetContent()) {
        label->SetSingleLine(singleLine);
        label->SetHorizontalAlignment(alignment);
    }
    for (uint32_t i = 0; i < GetCellCount(); ++i) {
        GetCell(i)->SetSingleLine(singleLine);
        GetCell(i)->SetHorizontalAlignment(alignment);
    }
    LayoutCells();
}

void CNavPinInputField::PlaceCursor()
{
    CGUICursor* cursor = GetCursor();
    if (!cursor)
        return;
    const int32_t position = GetCursorPosition();
    int32_t x = m_emptyCursorX;
    m_hasContent = position > 0;
    if (position > 0) {
        int32_t filled = 0;
        for (uint32_t i = 0; i < GetCellCount(); ++i)
            if (!(GetCell(i)->GetText() == CTextString("")))
                ++filled;
        const uint32_t index = std::min<uint32_t>(static_cast<uint32_t>(position), GetCellCount());
        const int32_t width = index > 0 ? GetCell(index - 1)->GetWidth() : 0;
        x = filled * (width + m_cellSpacing);
    }
    cursor->InvalidateArea();
    cursor->Reposition(x, cursor->GetY(), cursor->GetWidth(), cursor->GetHeight(), nullptr);
    cursor->InvalidateArea();
}

bool CNavPinInputField::DoDraw()
{
    if (CGUICursor* cursor = GetCursor())
        cursor->Reposition(cursor->GetX(), cursor->GetY(), cursor->GetWidth(), m_pinCursorHeight, nullptr);
    // The digits themselves are never drawn.
    for (uint32_t i = 0; i < GetCellCount(); ++i)
        if (!(GetCell(i)->GetText() == CTextString("")))
            GetCell(i)->SetText(CTextString("*"));
    PlaceCursor();
    return CNavKeyInputField::DoDraw();
}

CNavPinInputField* CNavPinInputField::FindField(int32_t id)
{
    CGUICompositeObject* parent = GetParent();
    if (id == 0 || !parent)
        return nullptr;
    auto* field = dynamic_cast<CNavPinInputField*>(parent->GetObjectByID(id));
    return field == this ? nullptr : field;
}

bool CNavPinInputField::IsFull()
{
    return ToWString(GetText()).size() >= GetCellCount();
}

bool CNavPinInputField::DoUserEvent(CGUIEvent& event)
{
    if (event.GetType() != CGUIEvent::kKeyDown)
        return CNavKeyInputField::DoUserEvent(event);
    if (event.GetFirstValue() == kDelete) {
        CNavPinInputField* previous = FindField(m_previousFieldId);
        bool handed = false;
        if (previous && !m_hasContent)
            handed = previous->DoUserEvent(event);
        else
            SetFocus();
        const bool own = CNavKeyInputField::DoUserEvent(event);
        return handed || own;
    }
    CNavPinInputField* next = FindField(m_nextFieldId);
    if (!next)
        return CNavKeyInputField::DoUserEvent(event);
    // Only a full field hands a key on: one that still takes it would enter it twice.
    if (IsFull()) {
        const bool handed = next->DoUserEvent(event);
        const bool own = CNavKeyInputField::DoUserEvent(event);
        return handed || own;
    }
    const bool own = CNavKeyInputField::DoUserEvent(event);
    if (own && IsFull())
        next->SetFocus();
    return own;
}

void CNavPinInputField::ReadFromStream()
{
    CGUIStreamReader& in = *CurrentStreamReader;
    const int32_t version = in.ReadInt("ClassVersion");
    if (version > 1)
        throw CGUITrace::ReportError("ERROR: ", "CNavPinInputField::ReadFromStream: Incompatible class version! "
                                                "Current version is 1, read version is " +
                                                    CTextString(version) + ".\n");
    // Replaced by the key input field's own cell height and count below.
    (void)in.ReadFixed("PinCellHeight");
    (void)in.ReadInt("PinCellCount");
    m_pinCursorHeight = ScaleFixed(in.ReadFixed("CursorHeight"), ScaleY);
    m_emptyCursorX = ScaleFixed(in.ReadFixed("EmptyCursorX"), ScaleY);
    m_previousFieldId = in.ReadInt("PreviousFieldID");
    m_nextFieldId = in.ReadInt("NextFieldID");
    CNavKeyInputField::ReadFromStream();
}
