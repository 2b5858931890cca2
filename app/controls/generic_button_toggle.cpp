/*
 * Keeps an on/off state for a push button and draws one background, one icon and an optional label
 * to match it. The setters and the stream reader fill two arrays of image ids, indexed by the same
 * enums DoDraw uses to pick a look. A click flips the state and hands the command to the command
 * handler. ReleaseOwn gives images, command and label back together, both for the destructor and
 * for a copy that fails part-way.
 */
#include "app/controls/generic_button_toggle.h"

#include "app/config_reader.h"
#include "app/controls/control_drawing.h"
#include "app/gui_scaled_factory.h"
#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_image_ids.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_trace.h"

CNavGenericButtonToggle::CNavGenericButtonToggle() = default;

CNavGenericButtonToggle::CNavGenericButtonToggle(int32_t x, int32_t y, int32_t iconX, int32_t iconY, int32_t width,
                                                 int32_t height, CGUICompositeObject* parent, int32_t id,
                                                 CGUICommand* command)
    : CGUIObject(x, y, width, height, parent, id), m_iconX(iconX), m_iconY(iconY), m_command(command)
{}

// m_command stays at its null default, so neither ReleaseOwn below nor the copy's destructor can
// remove the command that the template still uses.
CNavGenericButtonToggle::CNavGenericButtonToggle(const CNavGenericButtonToggle& templ)
    : CGUIObject(templ.m_x, templ.m_y, templ.m_width, templ.m_height, templ.m_parent, templ.m_id), m_on(templ.m_on),
      m_iconX(templ.m_iconX), m_iconY(templ.m_iconY)
{
    try {
        if (templ.m_label) {
            m_label = new CGUIText(*templ.m_label);
            m_label->SetOwner(this);
        }
        // The arrays follow the stream's order, the setter's parameters do not: position 1 holds
        // kDisabled, while the second argument is the focused off image. Index by enum name,
        // because a mix-up between plain integers would compile.
        const int32_t* b = templ.m_background;
        SetBackgroundImages(b[kOffNormal], b[kOffFocused], b[kOffPressed], b[kOnNormal], b[kOnFocused], b[kOnPressed],
                            b[kDisabled]);
        const int32_t* i = templ.m_icons;
        SetIconImages(i[kIconOff], i[kIconOffPressed], i[kIconOn], i[kIconOnPressed], i[kIconDisabled]);
    } catch (...) {
        // The destructor does not run for a copy that failed half-way.
        ReleaseOwn();
        throw;
    }
}

CNavGenericButtonToggle::~CNavGenericButtonToggle()
{
    ReleaseOwn();
}

void CNavGenericButtonToggle::ReleaseOwn() noexcept
{
    FreeImageIds(m_background, kBackgroundCount);
    FreeImageIds(m_icons, kIconCount);
    // Zeroing drops ids that have just been given back, so the arrays no longer name images this
    // button has no claim to.
    for (int32_t& image : m_background)
        image = 0;
    for (int32_t& image : m_icons)
        image = 0;
    ReleaseCommand(m_command);
    m_command = nullptr;
    delete m_label;
    m_label = nullptr;
}

// Removal goes through the handler rather than a direct delete, since DoClick hands this same
// pointer to the handler. Null is accepted, which lets callers pass m_command unchecked.
void CNavGenericButtonToggle::ReleaseCommand(CGUICommand* command)
{
    // The root deletes the handler before an object outside the tree may go.
    if (!command)
        return;
    if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
        handler->RemoveCommand(command);
}

bool CNavGenericButtonToggle::DoClick(int32_t /*x*/, int32_t /*y*/)
{
    // The state flips before the command is posted, so a command that reads m_on sees the new
    // value. It flips without a command too; the return value then reports the click as not
    // consumed.
    m_on = !m_on;
    if (!m_command)
        return false;
    if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
        handler->AddCommand(m_command);
    return true;
}

void CNavGenericButtonToggle::SetCommand(CGUICommand* command)
{
    // Without this check, setting the same command again would send it for removal and then keep
    // the pointer.
    if (command == m_command)
        return;
    ReleaseCommand(m_command);
    m_command = command;
}

void CNavGenericButtonToggle::SetBackgroundImages(int32_t offNormal, int32_t offFocused, int32_t offPressed,
                                                  int32_t onNormal, int32_t onFocused, int32_t onPressed,
                                                  int32_t disabled)
{
    int32_t next[kBackgroundCount];
    next[kOffNormal] = offNormal;
    next[kOffFocused] = offFocused;
    next[kOffPressed] = offPressed;
    next[kOnNormal] = onNormal;
    next[kOnFocused] = onFocused;
    next[kOnPressed] = onPressed;
    next[kDisabled] = disabled;
    ReplaceImageIds(m_background, next, kBackgroundCount);
    InvalidateArea();
}

void CNavGenericButtonToggle::SetIconImages(int32_t off, int32_t offPressed, int32_t on, int32_t onPressed,
                                            int32_t disabled)
{
    int32_t next[kIconCount];
    next[kIconOff] = off;
    next[kIconOffPressed] = offPressed;
    next[kIconOn] = on;
    next[kIconOnPressed] = onPressed;
    next[kIconDisabled] = disabled;
    ReplaceImageIds(m_icons, next, kIconCount);
    InvalidateArea();
}

void CNavGenericButtonToggle::SetIconOffset(int32_t x, int32_t y)
{
    m_iconX = x;
    m_iconY = y;
}

void CNavGenericButtonToggle::SetLabel(int32_t textId)
{
    // The check comes before any change, so a rejected id leaves the present label as it was.
    if (!IsLabelTextId(textId))
        throw CGUITrace::ReportError("ERROR: ",
                                     "CNavGenericButtonToggle::SetLabel: The given text ID is out of range.\n");
    // kStringText stands for a label with free text, not for an id to look up: it starts out empty
    // here and SetLabelText fills it. An existing label object is reused, so pointers from
    // GetLabel stay valid.
    if (!m_label)
        m_label = textId == CGUIText::kStringText ? new CGUIText(this, CTextString(), 0, 0, true)
                                                  : new CGUIText(this, textId, 0, 0, true);
    else if (textId == CGUIText::kStringText)
        m_label->SetText(CTextString());
    else
        m_label->SetTextID(textId);
    InvalidateArea();
}

void CNavGenericButtonToggle::SetLabelText(const CTextString& text)
{
    if (!m_label) {
        m_label = new CGUIText(this, text, 0, 0, true);
    } else {
        // An equal text ends here, so repeated calls with the same text cause no invalidation.
        if (m_label->GetText() == text)
            return;
        m_label->SetText(text);
    }
    InvalidateArea();
}

bool CNavGenericButtonToggle::DoDraw()
{
    if (!CurrentGfxWrap)
        return true;
    try {
        int32_t background = kOffNormal;
        int32_t icon = kIconOff;
        // The order of the tests sets the priority: disabled beats pressed, and pressed beats
        // focused. A button that is on, pressed and focused gets kOnPressed with kIconOnPressed.
        // The disabled look is the same for on and off.
        if (IsGrayedOut() || IsPassive()) {
            background = kDisabled;
            icon = kIconDisabled;
        } else if (IsPressed()) {
            background = m_on ? kOnPressed : kOffPressed;
            icon = m_on ? kIconOnPressed : kIconOffPressed;
        } else {
            // The icon keeps the plain look while focused.
            const bool focused = ShowsFocusLook(*this);
            background = m_on ? (focused ? kOnFocused : kOnNormal) : (focused ? kOffFocused : kOffNormal);
            icon = m_on ? kIconOn : kIconOff;
        }
        // Painted back to front: the icon goes over the background and the label over both. An
        // exception in one step skips the later ones.
        BlitOverObject(m_background[background], *this);
        BlitAtImageScale(m_icons[icon], GetScreenOffsetX() + m_x + m_iconX, GetScreenOffsetY() + m_y + m_iconY);
        if (m_label)
            m_label->Draw();
    } catch (...) {
        CGUITrace::ReportError("ERROR: ", "CNavGenericButtonToggle::DoDraw(): Problem with blitting images! Not set "
                                          "or standard image not loaded.\n");
    }
    return true;
}

void CNavGenericButtonToggle::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CNavGenericButtonToggle");
    CGUIStreamReader* reader = CurrentStreamReader;
    int32_t background[kBackgroundCount];
    // The reads follow the stream's field order, which is also the enum order; moving one would
    // assign values to the wrong fields.
    background[kOffNormal] = reader->ReadInt("OffNormal");
    background[kDisabled] = reader->ReadInt("Disabled");
    background[kOnNormal] = reader->ReadInt("OnNormal");
    background[kOnFocused] = reader->ReadInt("OnFocused");
    background[kOnPressed] = reader->ReadInt("OnPressed");
    background[kOffFocused] = reader->ReadInt("OffFocused");
    background[kOffPressed] = reader->ReadInt("OffPressed");
    int32_t icons[kIconCount];
    icons[kIconOff] = reader->ReadInt("IconOff");
    icons[kIconDisabled] = reader->ReadInt("IconDisabled");
    icons[kIconOn] = reader->ReadInt("IconOn");
    icons[kIconOnPressed] = reader->ReadInt("IconOnPressed");
    icons[kIconOffPressed] = reader->ReadInt("IconOffPressed");
    // Both sets are read in full before either array is touched, so a read that throws leaves the
    // present images in place.
    ReplaceImageIds(m_background, background, kBackgroundCount);
    ReplaceImageIds(m_icons, icons, kIconCount);
    // Streamed offsets are scaled to the screen here, each axis by its own factor. SetIconOffset
    // and the constructor store their values unscaled, so they expect screen units.
    m_iconX = ScaleFixed(reader->ReadFixed("IconX"), ScaleX);
    m_iconY = ScaleFixed(reader->ReadFixed("IconY"), ScaleY);
    CGUIFactory& factory = CGUIFactory::Current();
    // SetCommand also releases a command held from before; a null result leaves the button without
    // one.
    SetCommand(factory.LoadCommandFromStream());
    // A stream without a label keeps the label the button already has.
    if (CGUIText* label = factory.LoadText()) {
        delete m_label;
        m_label = label;
        label->SetOwner(this);
    }
    CGUIObject::ReadFromStream();
}
