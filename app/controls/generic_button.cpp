/*
 * Draws push buttons made of a stretched face, an icon and labels, and manages the image ids and
 * texts they hold. The constructors, CopyFrom and ReadFromStream fill the same members, while the
 * ReleaseOwn of each class gives back just what that class added. At draw time the generic button
 * turns its flags into one state that picks both the face and the icon; the extended button then
 * draws its own layer over the result, with a state worked out anew. Image ids are swapped as
 * whole sets indexed by state, and the label setters change a held label in place.
 */
#include "app/controls/generic_button.h"

#include "app/config_reader.h"
#include "app/controls/control_drawing.h"
#include "app/gui_scaled_factory.h"
#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_image_ids.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

constexpr int32_t kOnePixel = 0x10000;
constexpr int32_t kShadowColourProperty = 1;

CGUIException Report(const char* text)
{
    return CGUITrace::ReportError("ERROR: ", text);
}

// Refuses what Init refuses before the image button part is built: a refused button must not
// have taken over (and handed back for deletion) the caller's command.
int32_t CheckSecondLabelArguments(int32_t passThrough, const CTextString& text, int32_t textId)
{
    if (textId != 0 && text.GetLength() > 0)
        throw Report("CNavGenericButton::Init: Wrong parameters. Please pass either an ID or a string but not both.\n");
    if (!IsLabelTextId(textId))
        throw Report("CNavGenericButton::Init: The given text ID is out of range.\n");
    // The value comes back unchanged, which lets a constructor wrap the check around its first
    // base argument. Arguments are evaluated before the base constructor starts, so a throw here
    // leaves nothing to undo.
    return passThrough;
}

// A single-line label at (0, 0) of the owner; -1 holds an empty string until a text is set.
CGUIText* MakeTextLabel(CGUIObject* owner, int32_t textId)
{
    if (textId == CGUIText::kStringText)
        return new CGUIText(owner, CTextString(), 0, 0, true);
    return new CGUIText(owner, textId, 0, 0, true);
}

// Switches a held label to the text id, as the framework's buttons do.
void SwitchLabel(CGUIText& label, int32_t textId)
{
    if (textId == CGUIText::kStringText)
        label.SetText(CTextString());
    else
        label.SetTextID(textId);
}

// Makes the held text match the source: copied into, made, or deleted. Returns what to hold.
CGUIText* MatchText(CGUIText* held, const CGUIText* source, CGUIObject* owner)
{
    if (!source) {
        delete held;
        return nullptr;
    }
    if (held)
        *held = *source;
    else
        held = new CGUIText(*source);
    // Set after either path, so the text belongs to this control and not to the owner of the
    // template it was copied from.
    held->SetOwner(owner);
    return held;
}

// A text record of the stream, owned by the control.
CGUIText* LoadOwnedText(CGUIText* held, CGUIObject* owner)
{
    CGUIText* text = CGUIFactory::Current().LoadText();
    // The old label is deleted only once a new one exists; if the factory gives none, or throws,
    // the control keeps what it had.
    if (!text)
        return held;
    delete held;
    text->SetOwner(owner);
    return text;
}

// Multiplies a stored coordinate by the horizontal position factor: with a factor of 1.5, 10
// pixels (0xA0000) become 15 (0xF0000).
int32_t ReadScaledX(const char* tag)
{
    return ScaleFixed(CurrentStreamReader->ReadFixed(tag), ScaleX);
}

int32_t ReadScaledY(const char* tag)
{
    return ScaleFixed(CurrentStreamReader->ReadFixed(tag), ScaleY);
}

// Puts the label's place and colours back however its drawing ends.
class ShadowScope {
public:
    // All four state colours are replaced, so the label comes out in the shadow colour whichever
    // state it draws in. They are read first, since SetColors overwrites them.
    ShadowScope(CGUIText& label, uint32_t colour) : m_label(label)
    {
        m_label.GetColors(m_normal, m_focused, m_grayed, m_pressed);
        m_label.SetColors(colour, colour, colour, colour);
        m_label.SetOffset(m_label.GetOffsetX() + kOnePixel, m_label.GetOffsetY() + kOnePixel);
    }
    // Takes the pixel off again instead of restoring a saved offset: 5.0 became 6.0 and returns to
    // 5.0.
    ~ShadowScope()
    {
        m_label.SetOffset(m_label.GetOffsetX() - kOnePixel, m_label.GetOffsetY() - kOnePixel);
        m_label.SetColors(m_normal, m_focused, m_grayed, m_pressed);
    }
    ShadowScope(const ShadowScope&) = delete;
    ShadowScope& operator=(const ShadowScope&) = delete;

private:
    CGUIText& m_label;
    uint32_t m_normal = 0;
    uint32_t m_focused = 0;
    uint32_t m_grayed = 0;
    uint32_t m_pressed = 0;
};

} // namespace

// --- CNavGenericButton ---

CNavGenericButton::CNavGenericButton() = default;

// The geometry, first label and command go to the image button; Init then adds what this class
// holds. The four constructors differ only in whether each label comes as an id or a string, and
// the unused form of the second label is passed as 0 or an empty string.
CNavGenericButton::CNavGenericButton(int32_t x, int32_t y, int32_t iconX, int32_t iconY, int32_t width, int32_t height,
                                     int32_t textId, int32_t secondTextId, const GenericButtonPlace& place)
    : CGUIImageButton(CheckSecondLabelArguments(x, CTextString(), secondTextId), y, width, height, textId, place.parent,
                      place.id, place.command)
{
    Init(iconX, iconY, CTextString(), secondTextId, place.shadow);
}

CNavGenericButton::CNavGenericButton(int32_t x, int32_t y, int32_t iconX, int32_t iconY, int32_t width, int32_t height,
                                     int32_t textId, const CTextString& secondLabel, const GenericButtonPlace& place)
    : CGUIImageButton(CheckSecondLabelArguments(x, secondLabel, 0), y, width, height, textId, place.parent, place.id,
                      place.command)
{
    Init(iconX, iconY, secondLabel, 0, place.shadow);
}

CNavGenericButton::CNavGenericButton(int32_t x, int32_t y, int32_t iconX, int32_t iconY, int32_t width, int32_t height,
                                     const CTextString& label, int32_t secondTextId, const GenericButtonPlace& place)
    : CGUIImageButton(CheckSecondLabelArguments(x, CTextString(), secondTextId), y, width, height, label, place.parent,
                      place.id, place.command)
{
    Init(iconX, iconY, CTextString(), secondTextId, place.shadow);
}

CNavGenericButton::CNavGenericButton(int32_t x, int32_t y, int32_t iconX, int32_t iconY, int32_t width, int32_t height,
                                     const CTextString& label, const CTextString& secondLabel,
                                     const GenericButtonPlace& place)
    : CGUIImageButton(CheckSecondLabelArguments(x, secondLabel, 0), y, width, height, label, place.parent, place.id,
                      place.command)
{
    Init(iconX, iconY, secondLabel, 0, place.shadow);
}

// The base starts empty because CopyFrom fills it as well, so the copy makes its own image
// requests and holds its own labels.
CNavGenericButton::CNavGenericButton(const CNavGenericButton& templ) : CGUIImageButton()
{
    try {
        CopyFrom(templ);
    } catch (...) {
        // No destructor of this class runs for a copy that failed half-way.
        ReleaseOwn();
        throw;
    }
}

CNavGenericButton::~CNavGenericButton()
{
    ReleaseOwn();
}

// Ids and pointer are cleared after the release, so a later release or replacement does not give
// the same thing back twice.
void CNavGenericButton::ReleaseOwn() noexcept
{
    FreeImageIds(m_icons, kStateCount);
    for (int32_t& icon : m_icons)
        icon = 0;
    delete m_secondLabel;
    m_secondLabel = nullptr;
}

void CNavGenericButton::Init(int32_t iconX, int32_t iconY, const CTextString& secondLabel, int32_t secondTextId,
                             bool shadow)
{
    CheckSecondLabelArguments(0, secondLabel, secondTextId);
    // The new label is made before anything held is given up: if its construction throws, the
    // button is still as it was.
    CGUIText* label = nullptr;
    if (secondTextId != 0)
        label = MakeTextLabel(this, secondTextId);
    else if (secondLabel.GetLength() > 0)
        label = new CGUIText(this, secondLabel, 0, 0, true);
    FreeImageIds(m_icons, kStateCount);
    for (int32_t& icon : m_icons)
        icon = 0;
    m_iconX = iconX;
    m_iconY = iconY;
    delete m_secondLabel;
    m_secondLabel = label;
    m_firstShadow = shadow;
    // Only the first shadow is an argument. A second shadow or a pressed shift has to be set after
    // Init, which puts them back to off and 0.
    m_secondShadow = false;
    m_firstPressedShift = 0;
    m_secondPressedShift = 0;
}

void CNavGenericButton::CopyFrom(const CNavGenericButton& templ)
{
    if (&templ == this)
        return;
    Reposition(templ.GetX(), templ.GetY(), templ.GetWidth(), templ.GetHeight(), templ.GetParent());
    SetID(templ.GetID());
    SetCommand(nullptr);
    // The image button part owns its label: it is copied into, made or deleted there.
    if (const CGUIText* source = templ.GetLabel()) {
        // A held label is overwritten in place, so pointers to it stay valid; ReplaceLabel serves
        // only to make or remove one.
        if (CGUIText* own = GetLabel()) {
            *own = *source;
            own->SetOwner(this);
        } else {
            ReplaceLabel(new CGUIText(*source));
        }
    } else {
        ReplaceLabel(nullptr);
    }
    // Qualified because SetImages of this class fills the icon set: the faces go to the image
    // button here, the icons to m_icons below.
    CGUIImageButton::SetImages(templ.GetNormalImage(), templ.GetPressedImage(), templ.GetHighlightedImage(),
                               templ.GetGrayedOutImage(), templ.GetFocusedImage());
    const int32_t* icons = templ.m_icons;
    SetImages(icons[kNormal], icons[kPressed], icons[kHighlighted], icons[kGrayedOut], icons[kFocused]);
    m_firstShadow = templ.m_firstShadow;
    m_secondShadow = templ.m_secondShadow;
    m_iconX = templ.m_iconX;
    m_iconY = templ.m_iconY;
    m_secondLabel = MatchText(m_secondLabel, templ.m_secondLabel, this);
    m_firstPressedShift = templ.m_firstPressedShift;
    m_secondPressedShift = templ.m_secondPressedShift;
}

void CNavGenericButton::SetImages(int32_t normal, int32_t pressed, int32_t highlighted, int32_t grayedOut,
                                  int32_t focused)
{
    int32_t next[kStateCount];
    next[kNormal] = normal;
    next[kPressed] = pressed;
    next[kHighlighted] = highlighted;
    next[kGrayedOut] = grayedOut;
    next[kFocused] = focused;
    ReplaceImageIds(m_icons, next, kStateCount);
}

void CNavGenericButton::SetScaledValue(int32_t x, int32_t y)
{
    m_iconX = ScaleFixed(x, ScaleX);
    m_iconY = ScaleFixed(y, ScaleY);
}

// Unlike in Init, an id of 0 does not mean no label: with none held, one is made with id 0. The
// range is checked first, so a refused id changes nothing.
void CNavGenericButton::SetSecondLabel(int32_t textId)
{
    if (!IsLabelTextId(textId))
        throw Report("CNavGenericButton::SetSecondLabel: The given text ID is out of range.\n");
    if (m_secondLabel)
        SwitchLabel(*m_secondLabel, textId);
    else
        m_secondLabel = MakeTextLabel(this, textId);
    InvalidateArea();
}

void CNavGenericButton::SetSecondLabelText(const CTextString& text)
{
    if (m_secondLabel)
        m_secondLabel->SetText(text);
    else
        m_secondLabel = new CGUIText(this, text, 0, 0, true);
    InvalidateArea();
}

// The first match wins: a button both focused and highlighted takes its focused images, and a
// grayed-out one takes the grayed-out images even while pressed.
int32_t CNavGenericButton::StateOfFace()
{
    if (IsGrayedOut())
        return kGrayedOut;
    if (IsPressed())
        return kPressed;
    if (ShowsFocusLook(*this))
        return kFocused;
    if (IsHighlighted())
        return kHighlighted;
    return kNormal;
}

void CNavGenericButton::DrawLabel(CGUIText* label, int32_t shift, bool shadow)
{
    // Set on every draw, so the label returns to its place once the button is released. It comes
    // before the shadow pass, so shadow and label move together.
    label->SetPixelOffset(0, IsPressed() ? shift : 0);
    if (shadow) {
        const CGUIProperties* properties = CGUIProperties::GetInstance();
        // The scope ends with this block, so the second Draw finds the label's own colours and
        // place: a label at (10, 4) leaves its shadow at (11, 5) and is then drawn at (10, 4) over
        // it. Without a properties object the shadow colour is 0.
        ShadowScope scope(*label, properties ? properties->GetGlobalColorProperty(kShadowColourProperty) : 0);
        label->Draw();
    }
    label->Draw();
}

bool CNavGenericButton::DoDraw()
{
    if (!CurrentGfxWrap)
        return true;
    try {
        const int32_t state = StateOfFace();
        int32_t face = GetNormalImage();
        switch (state) {
        case kPressed:
            face = GetPressedImage();
            break;
        case kHighlighted:
            face = GetHighlightedImage();
            break;
        case kGrayedOut:
            face = GetGrayedOutImage();
            break;
        case kFocused:
            face = GetFocusedImage();
            break;
        default:
            break;
        }
        // Later drawing lies on top: face, icon, first label, second label. An exception in one
        // step skips the rest for this draw.
        BlitOverObject(face, *this);
        // All terms are 16.16 screen units: a screen offset of 100, the button at 20 and an icon
        // offset of 5 put the icon at 125.
        BlitAtImageScale(m_icons[state], GetScreenOffsetX() + m_x + m_iconX, GetScreenOffsetY() + m_y + m_iconY);
        // A grayed-out button casts no shadow.
        const bool grayed = state == kGrayedOut;
        if (CGUIText* label = GetLabel())
            DrawLabel(label, m_firstPressedShift, m_firstShadow && !grayed);
        if (m_secondLabel)
            DrawLabel(m_secondLabel, m_secondPressedShift, m_secondShadow && !grayed);
    } catch (...) {
        CGUITrace::ReportError("ERROR: ", "CNavGenericButton::DoDraw: Problem with blitting icon images! Not set or "
                                          "standard image not loaded.\n");
    }
    return true;
}

void CNavGenericButton::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CNavGenericButton");
    CGUIStreamReader* reader = CurrentStreamReader;
    // The ids are gathered locally and swapped in after the reads of this class's plain fields, so
    // one that throws leaves the held icon set alone. The offsets, shifts and shadow are stored as
    // they are read.
    int32_t next[kStateCount];
    next[kNormal] = reader->ReadInt("IconNormal");
    next[kPressed] = reader->ReadInt("IconPressed");
    next[kHighlighted] = reader->ReadInt("IconHighlighted");
    next[kGrayedOut] = reader->ReadInt("IconGrayedOut");
    next[kFocused] = reader->ReadInt("IconFocused");
    m_iconX = ReadScaledX("IconX");
    m_iconY = ReadScaledY("IconY");
    m_firstPressedShift = ReadScaledY("PressedShift");
    m_secondPressedShift = ReadScaledY("SecondPressedShift");
    m_firstShadow = reader->ReadBool("Shadow") != 0;
    ReplaceImageIds(m_icons, next, kStateCount);
    m_secondLabel = LoadOwnedText(m_secondLabel, this);
    CGUIImageButton::ReadFromStream();
}

// --- CNavGenericButtonExt ---

CNavGenericButtonExt::CNavGenericButtonExt() = default;

// Only the third offset is new here; the rest, including the check of the second label, is left to
// the generic constructor. Third images, third label and overlay start empty and are set
// afterwards.
CNavGenericButtonExt::CNavGenericButtonExt(int32_t x, int32_t y, int32_t iconX, int32_t iconY, int32_t thirdX,
                                           int32_t thirdY, int32_t width, int32_t height, int32_t textId,
                                           int32_t secondTextId, const GenericButtonPlace& place)
    : CNavGenericButton(x, y, iconX, iconY, width, height, textId, secondTextId, place), m_thirdX(thirdX),
      m_thirdY(thirdY)
{}

CNavGenericButtonExt::CNavGenericButtonExt(int32_t x, int32_t y, int32_t iconX, int32_t iconY, int32_t thirdX,
                                           int32_t thirdY, int32_t width, int32_t height, int32_t textId,
                                           const CTextString& secondLabel, const GenericButtonPlace& place)
    : CNavGenericButton(x, y, iconX, iconY, width, height, textId, secondLabel, place), m_thirdX(thirdX),
      m_thirdY(thirdY)
{}

CNavGenericButtonExt::CNavGenericButtonExt(int32_t x, int32_t y, int32_t iconX, int32_t iconY, int32_t thirdX,
                                           int32_t thirdY, int32_t width, int32_t height, const CTextString& label,
                                           int32_t secondTextId, const GenericButtonPlace& place)
    : CNavGenericButton(x, y, iconX, iconY, width, height, label, secondTextId, place), m_thirdX(thirdX),
      m_thirdY(thirdY)
{}

CNavGenericButtonExt::CNavGenericButtonExt(int32_t x, int32_t y, int32_t iconX, int32_t iconY, int32_t thirdX,
                                           int32_t thirdY, int32_t width, int32_t height, const CTextString& label,
                                           const CTextString& secondLabel, const GenericButtonPlace& place)
    : CNavGenericButton(x, y, iconX, iconY, width, height, label, secondLabel, place), m_thirdX(thirdX),
      m_thirdY(thirdY)
{}

// Starts from an empty generic button, since CopyFrom copies that part too.
CNavGenericButtonExt::CNavGenericButtonExt(const CNavGenericButtonExt& templ) : CNavGenericButton()
{
    try {
        CopyFrom(templ);
    } catch (...) {
        // The base is fully constructed by now, so its destructor runs on the rethrow; only this
        // class's own holdings need releasing here.
        ReleaseOwn();
        throw;
    }
}

CNavGenericButtonExt::~CNavGenericButtonExt()
{
    ReleaseOwn();
}

// Hides the generic button's function of the same name; that one still runs from the base
// destructor, after this class's, for the icons and second label.
void CNavGenericButtonExt::ReleaseOwn() noexcept
{
    FreeImageIds(m_third, kStateCount);
    for (int32_t& image : m_third)
        image = 0;
    FreeImageIds(&m_overlay, 1);
    m_overlay = 0;
    delete m_thirdLabel;
    m_thirdLabel = nullptr;
}

void CNavGenericButtonExt::CopyFrom(const CNavGenericButtonExt& templ)
{
    if (&templ == this)
        return;
    CNavGenericButton::CopyFrom(templ);
    const int32_t* third = templ.m_third;
    SetImages(third[kNormal], third[kPressed], third[kHighlighted], third[kGrayedOut], third[kFocused]);
    m_thirdX = templ.m_thirdX;
    m_thirdY = templ.m_thirdY;
    SetOverlayImage(templ.m_overlayX, templ.m_overlayY, templ.m_overlay);
    m_thirdLabel = MatchText(m_thirdLabel, templ.m_thirdLabel, this);
}

// Hides the generic SetImages: called on this type it fills the third set, and reaching the icon
// set takes the qualified name CNavGenericButton::SetImages.
void CNavGenericButtonExt::SetImages(int32_t normal, int32_t pressed, int32_t highlighted, int32_t grayedOut,
                                     int32_t focused)
{
    int32_t next[kStateCount];
    next[kNormal] = normal;
    next[kPressed] = pressed;
    next[kHighlighted] = highlighted;
    next[kGrayedOut] = grayedOut;
    next[kFocused] = focused;
    ReplaceImageIds(m_third, next, kStateCount);
}

void CNavGenericButtonExt::SetThirdImageOffset(int32_t x, int32_t y)
{
    m_thirdX = x;
    m_thirdY = y;
}

void CNavGenericButtonExt::SetOverlayImage(int32_t x, int32_t y, int32_t imageId)
{
    ReplaceImageIds(&m_overlay, &imageId, 1);
    m_overlayX = x;
    m_overlayY = y;
}

void CNavGenericButtonExt::SetThirdLabelText(const CTextString& text)
{
    if (m_thirdLabel)
        m_thirdLabel->SetText(text);
    else if (text.GetLength() > 0)
        m_thirdLabel = new CGUIText(this, text, 0, 0, true);
}

void CNavGenericButtonExt::CreateThirdLabel(int32_t textId)
{
    if (!IsLabelTextId(textId))
        throw Report("CNavGenericButtonExt::CreateThirdLabel: The given text ID is out of range.\n");
    // With no label held, an id of -1 still makes one, with an empty string. With one held, an id
    // of 0 is passed on to it and the label stays.
    if (m_thirdLabel)
        SwitchLabel(*m_thirdLabel, textId);
    else if (textId != 0)
        m_thirdLabel = MakeTextLabel(this, textId);
}

bool CNavGenericButtonExt::DoDraw()
{
    // Drawn first, so the third layer lies over the face, icon and labels. That part catches its
    // own drawing failures, so this layer is still drawn after one.
    CNavGenericButton::DoDraw();
    if (!CurrentGfxWrap)
        return true;
    try {
        // Grayed out comes after highlighted here, unlike the generic part's order.
        int32_t state = kNormal;
        // A button both pressed and grayed out therefore shows its pressed third image over a
        // grayed-out face.
        if (IsPressed())
            state = kPressed;
        else if (ShowsFocusLook(*this))
            state = kFocused;
        else if (IsHighlighted())
            state = kHighlighted;
        else if (IsGrayedOut())
            state = kGrayedOut;
        const int32_t x = GetScreenOffsetX() + m_x;
        const int32_t y = GetScreenOffsetY() + m_y;
        BlitAtImageScale(m_third[state], x + m_thirdX, y + m_thirdY);
        // Drawn without DrawLabel, so this label gets no shadow pass and no pressed shift.
        if (m_thirdLabel)
            m_thirdLabel->Draw();
        BlitAtImageScale(m_overlay, x + m_overlayX, y + m_overlayY);
    } catch (...) {
        CGUITrace::ReportError("ERROR: ", "CNavGenericButtonExt::DoDraw: Problem with blitting icon images! Not set "
                                          "or standard image not loaded.\n");
    }
    return true;
}

// This class's fields come before the whole generic record, the reverse of the order in CopyFrom.
// The overlay is not read here and keeps its image and offset.
void CNavGenericButtonExt::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CNavGenericButtonExt");
    CGUIStreamReader* reader = CurrentStreamReader;
    int32_t next[kStateCount];
    next[kNormal] = reader->ReadInt("ThirdNormal");
    next[kPressed] = reader->ReadInt("ThirdPressed");
    next[kHighlighted] = reader->ReadInt("ThirdHighlighted");
    next[kGrayedOut] = reader->ReadInt("ThirdGrayedOut");
    next[kFocused] = reader->ReadInt("ThirdFocused");
    m_thirdX = ReadScaledX("ThirdX");
    m_thirdY = ReadScaledY("ThirdY");
    ReplaceImageIds(m_third, next, kStateCount);
    m_thirdLabel = LoadOwnedText(m_thirdLabel, this);
    CNavGenericButton::ReadFromStream();
}
