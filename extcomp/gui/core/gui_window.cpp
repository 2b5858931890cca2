/*
 * Builds, draws and operates three framed controls whose geometry is in 16.16 fixed point. A
 * control is filled either by its full constructor or by the default constructor followed by
 * ReadFromStream; the window and the message box then pick their buttons out of the child list by
 * position, so child order is part of the stream format. DrawFrame paints the background of all
 * three. A drag on the title bar repositions its parent, while clicks reach DoClick, which
 * compares the event handler's object with the stored button pointers and may delete the control
 * itself.
 */
#include "extcomp/gui/core/gui_window.h"

#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_event_handler.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_scroll_bar.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

// One pixel in 16.16 fixed point, so 15 * kOne is 983040.
constexpr int32_t kOne = 1 << 16;

// Without a properties instance the result is 0, which SetColour turns into black. The unsigned
// cast keeps the bit pattern, so later shifts bring in no sign bits.
uint32_t Property(int32_t id)
{
    CGUIProperties* properties = CGUIProperties::GetInstance();
    return properties ? static_cast<uint32_t>(properties->GetGlobalIntegerProperty(id)) : 0;
}

// Red comes from bits 16-23, green from 8-15 and blue from 0-7: 0x5599BB gives 0x55, 0x99, 0xBB.
// The top byte is ignored.
void SetColour(CGfxWrap& gfx, uint32_t colour)
{
    gfx.SetForegroundColorRGB(static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                              static_cast<uint8_t>(colour));
}

// The whole rectangle in the frame colour, 2 pixels inside in the inner colour.
void DrawFrame(CGUIObject& object, uint32_t frame, uint32_t inner)
{
    // Dereferenced without a test, so a caller must check CurrentGfxWrap first.
    CGfxWrap& gfx = *CurrentGfxWrap;
    const int32_t x = object.GetScreenOffsetX() + object.GetX();
    const int32_t y = object.GetScreenOffsetY() + object.GetY();
    const int32_t w = object.GetWidth();
    const int32_t h = object.GetHeight();
    SetColour(gfx, frame);
    gfx.FillRect(x, y, x + w, y + h);
    SetColour(gfx, inner);
    // FillRect takes two corners, not a size. A 100 by 40 pixel object at (10, 20) is filled from
    // (10, 20) to (110, 60), then from (12, 22) to (108, 58), which leaves the 2-pixel border.
    gfx.FillRect(x + 2 * kOne, y + 2 * kOne, x + w - 2 * kOne, y + h - 2 * kOne);
}

CGUIButton* MakeButton(int32_t x, int32_t y, int32_t width, int32_t height, const char* label,
                       CGUICompositeObject* parent)
{
    auto* button = new CGUIButton(x, y, width, height, CTextString(label), parent, 0, nullptr);
    if (CGUIText* text = button->GetLabel()) {
        text->SetHorizontalAlignment(1);
        text->SetVerticalAlignment(1);
    }
    return button;
}

// Throws what ReportError returns, so no caller continues past it. The head is the class name; the
// tail carries its own spaces, since none are added around it.
[[noreturn]] void RefuseVersion(const char* head, const char* tail, int32_t version)
{
    throw CGUITrace::ReportError("ERROR: ", CTextString(head) + "::ReadFromStream:" + tail +
                                                "Current version is 1"
                                                ", read version is " +
                                                CTextString(version) + ".\n");
}

} // namespace

// --- title bar ---

CGUITitleBar::CGUITitleBar() = default;

// Without a parent the bar gets width 0.
CGUITitleBar::CGUITitleBar(CGUICompositeObject* parent, const CTextString& title)
    : CGUICompositeObject(0, 0, parent ? parent->GetWidth() : 0, kHeight, parent, 0)
{
    m_title = new CGUIText(this, title, 15 * kOne, 5 * kOne, true);
    Init();
}

CGUITitleBar::CGUITitleBar(CGUICompositeObject* parent, int32_t titleTextId)
    : CGUICompositeObject(0, 0, parent ? parent->GetWidth() : 0, kHeight, parent, 0)
{
    m_title = new CGUIText(this, titleTextId, 15 * kOne, 5 * kOne, true);
    Init();
}

// Shared by the two titled constructors; the default constructor does not run it.
void CGUITitleBar::Init()
{
    SetPassive(false);
    SetFocusable(false);
}

CGUITitleBar::~CGUITitleBar()
{
    delete m_title;
}

bool CGUITitleBar::DoDraw()
{
    if (!CurrentGfxWrap)
        return true;
    // A highlighted bar uses the frame property for the inside too, so it becomes one solid
    // colour. Otherwise the inside has the same property as the inside of the window.
    DrawFrame(*this, Property(-24), Property(IsHighlighted() ? -24 : -17));
    if (m_title) {
        CGUIProperties* properties = CGUIProperties::GetInstance();
        if (properties) {
            // Font, size and colour are fetched again on each draw, so a changed global property
            // shows at the next one.
            m_title->SetFont(properties->GetGlobalIntegerProperty(-14));
            m_title->SetFontSize(properties->GetGlobalFloatProperty(-13));
        }
        const uint32_t colour = Property(-16);
        m_title->SetColors(colour, colour, colour, colour);
        m_title->Draw();
    }
    return true;
}

// A hidden bar, or one without a parent, still consumes the drag but moves nothing.
bool CGUITitleBar::DoDrag(int32_t dx, int32_t dy, int32_t /*x*/, int32_t /*y*/)
{
    CGUICompositeObject* parent = GetParent();
    if (!IsVisible() || !parent)
        return true;
    // Invalidated on both sides of the move: first the area being left, then the area now covered.
    // Without the first call the old position would not be marked for redrawing.
    parent->InvalidateArea();
    parent->Reposition(parent->GetX() + dx, parent->GetY() + dy, parent->GetWidth(), parent->GetHeight(), nullptr);
    parent->InvalidateArea();
    return true;
}

void CGUITitleBar::ReadFromStream()
{
    const int32_t version = CurrentStreamReader->ReadInt("ClassVersion");
    if (version != 1)
        RefuseVersion("CGUITitleBar", " Incompatible class version! ", version);
    // A stream without a title leaves the present one in place. A loaded title replaces it, and
    // the old one is deleted first because the bar owns it.
    if (CGUIText* title = CGUIFactory::Current().LoadText()) {
        delete m_title;
        m_title = title;
        title->SetOwner(this);
    }
    CGUICompositeObject::ReadFromStream();
}

// --- window ---

CGUIWindow::CGUIWindow()
{
    InitContent();
}

// The creation order must match the child positions ReadFromStream expects.
CGUIWindow::CGUIWindow(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent, int32_t id)
    : CGUICompositeObject(x, y, width, height, parent, id), m_restoreHeight(height)
{
    m_titleBar = new CGUITitleBar(this, CTextString("Titlebar"));
    // OK ends 3 pixels from the right and bottom edges, and Cancel sits directly above it. In a
    // window 200 pixels wide both span x 147 to 197, minimize 150 to 170 and close 175 to 195.
    m_okButton = MakeButton(width - 53 * kOne, height - 28 * kOne, 50 * kOne, 25 * kOne, "OK", this);
    m_cancelButton = MakeButton(width - 53 * kOne, height - 53 * kOne, 50 * kOne, 25 * kOne, "Cancel", this);
    m_minimizeButton = MakeButton(width - 50 * kOne, 3 * kOne, 20 * kOne, 20 * kOne, "_", this);
    m_closeButton = MakeButton(width - 25 * kOne, 3 * kOne, 20 * kOne, 20 * kOne, "X", this);
    InitContent();
}

bool CGUIWindow::DoDraw()
{
    if (CurrentGfxWrap)
        DrawFrame(*this, Property(-18), Property(-17));
    return true;
}

// DoClick deletes the window as soon as this returns, so an override must not delete it as well.
void CGUIWindow::OnClose()
{
    SetInvisibleRecursively(true, true);
}

// The comparison lets a caller pass the current button again without having it deleted. Null
// removes the button and leaves the role empty.
void CGUIWindow::SetOKButton(CGUIButton* button)
{
    if (m_okButton != button)
        delete m_okButton;
    m_okButton = button;
}

void CGUIWindow::SetCancelButton(CGUIButton* button)
{
    if (m_cancelButton != button)
        delete m_cancelButton;
    m_cancelButton = button;
}

// Switches between the full window and the bare title bar. A window 200 pixels high shrinks to the
// bar's 25 and later returns to m_restoreHeight, which the constructor or the stream supplied.
void CGUIWindow::ToggleMinimized()
{
    const uint32_t count = GetNumberOfObjects();
    if (m_minimized) {
        for (uint32_t n = 0; n < count; ++n) {
            CGUIObject* child = GetObjectByIndex(n);
            if (child != m_titleBar && child != m_minimizeButton)
                child->SetInvisible(false);
        }
        SetHeight(m_restoreHeight);
        m_minimized = false;
        OnRestore();
    } else {
        for (uint32_t n = 0; n < count; ++n) {
            CGUIObject* child = GetObjectByIndex(n);
            // The close button is spared as well, so a minimized window can still be closed.
            if (child != m_titleBar && child != m_minimizeButton && child != m_closeButton)
                child->SetInvisible(true);
        }
        if (m_titleBar)
            SetHeight(m_titleBar->GetHeight());
        // The flag changes before the hook runs, so an override of OnMinimize, like one of
        // OnRestore, sees the new state from IsMinimized.
        m_minimized = true;
        OnMinimize();
    }
}

// Finds the button by pointer identity with the handler's pressed object. A click on anything else
// returns false, unconsumed.
bool CGUIWindow::DoClick(int32_t /*x*/, int32_t /*y*/)
{
    CGUIEventHandler* handler = CGUIEventHandler::GetInstance();
    CGUIObject* pressed = handler ? handler->GetPressedObject() : nullptr;
    // Leaving here on null also keeps a missing button, whose member is null, from matching below.
    if (!pressed)
        return false;
    if (pressed == m_okButton) {
        OnOK();
    } else if (pressed == m_cancelButton) {
        OnCancel();
    } else if (pressed == m_minimizeButton) {
        ToggleMinimized();
    } else if (pressed == m_closeButton) {
        OnClose();
        // The object is gone after this, so nothing on the way out may touch a member.
        delete this;
    } else {
        return false;
    }
    return true;
}

void CGUIWindow::ReadFromStream()
{
    const int32_t version = CurrentStreamReader->ReadInt("ClassVersion");
    if (version > 1)
        RefuseVersion("CGUIWindow", "             Incompatible class version! ", version);
    // These reads must stay in this order, ahead of the composite part, because the values are
    // taken by position in the stream.
    m_minimized = CurrentStreamReader->ReadBool("Minimized") != 0;
    m_restoreHeight = CurrentStreamReader->ReadFixed("RestoreHeight");
    CGUICompositeObject::ReadFromStream();
    // The children exist only once the composite part has been read. dynamic_cast yields null for
    // a child of another type, so one flag covers wrong types in all five places.
    auto* titleBar = dynamic_cast<CGUITitleBar*>(GetObjectByIndex(0));
    CGUIButton* buttons[4] = {};
    bool complete = titleBar != nullptr;
    for (uint32_t n = 0; n < 4; ++n) {
        buttons[n] = dynamic_cast<CGUIButton*>(GetObjectByIndex(n + 1));
        complete = complete && buttons[n];
    }
    if (!complete)
        ThrowControlStreamingError("CGUIWindow::ReadFromStream: The first children must be the title bar and the OK, "
                                   "Cancel, minimize and close buttons.\n");
    // Stored only after all five children have passed the check, so the members never hold a
    // partly matched set.
    m_titleBar = titleBar;
    m_okButton = buttons[0];
    m_cancelButton = buttons[1];
    m_minimizeButton = buttons[2];
    m_closeButton = buttons[3];
}

// --- message box ---

CGUIMessageBox::CGUIMessageBox()
{
    SetFocus();
}

CGUIMessageBox::CGUIMessageBox(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                               const CTextString& message)
    : CGUICompositeObject(x, y, width, height, parent, 0)
{
    // An exception in the body is reported and not passed on, so the box still comes into being,
    // possibly without a button; DoClick therefore tests m_okButton.
    try {
        m_message = message;
        // Centred: in a box 300 pixels wide the button starts at (300 - 100) / 2 = 100. It ends 10
        // pixels above the bottom edge.
        m_okButton = MakeButton((width - 100 * kOne) / 2, height - 40 * kOne, 100 * kOne, 30 * kOne, "OK", this);
        if (parent)
            parent->BringToFront(this);
        SetFocus();
    } catch (...) {
        CGUITrace::ReportError("ERROR: ", "General Exception caught in module extcomp\\gui\\core\\guimessagebox, "
                                          "line number " +
                                              CTextString(__LINE__) + "!");
    }
}

bool CGUIMessageBox::DoDraw()
{
    if (!CurrentGfxWrap)
        return true;
    DrawFrame(*this, 0x5599BB, 0xEEEE77);
    const int32_t left = GetScreenOffsetX() + GetX();
    const int32_t top = GetScreenOffsetY() + GetY();
    // Only the text is skipped; the frame is already drawn. A top of exactly 0 still shows the
    // message.
    if (top < 0)
        return true;
    CGfxWrap& gfx = *CurrentGfxWrap;
    // The dark copy, 2 pixels right and down, must come first so that the light text lies over it
    // as over a shadow.
    SetColour(gfx, 0x111111);
    gfx.DrawText(left + 12 * kOne, top + 7 * kOne, m_message);
    SetColour(gfx, 0xDDFFEE);
    gfx.DrawText(left + 10 * kOne, top + 5 * kOne, m_message);
    return true;
}

bool CGUIMessageBox::DoClick(int32_t /*x*/, int32_t /*y*/)
{
    CGUIEventHandler* handler = CGUIEventHandler::GetInstance();
    // Tests the focused object, where the window tests the pressed one. After the deletion only
    // the constant false is returned, and no member is read.
    if (m_okButton && handler && handler->GetFocusedObject() == m_okButton)
        delete this;
    return false;
}

void CGUIMessageBox::ReadFromStream()
{
    const int32_t version = CurrentStreamReader->ReadInt("ClassVersion");
    if (version > 1)
        RefuseVersion("CGUIMessageBox", "             Incompatible class version!             ", version);
    m_message = CurrentStreamReader->ReadString("Message");
    CGUICompositeObject::ReadFromStream();
    // Looked up after the composite part has created the children; null or another type is
    // refused.
    auto* ok = dynamic_cast<CGUIButton*>(GetObjectByIndex(0));
    if (!ok)
        ThrowControlStreamingError("CGUIMessageBox::ReadFromStream: The first child must be the OK button.\n");
    m_okButton = ok;
}
