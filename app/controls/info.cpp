/*
 * Draws the status boxes, holds their pictures and restores them from the dialog stream. In
 * CNavInfo, adding and stacking are left to the container base, while SetHeaderHeight counts the
 * visible fields and from them sets background, height and visibility; it runs after a removal, a
 * restacking, an image change and a streamed read. DoDraw only blits the picture chosen there.
 * CNavIconInfo and CNavTextInfo are plain objects that own their texts and draw them over a
 * background. The destructors give the held images back.
 */
#include "app/controls/info.h"

#include "app/config_reader.h"
#include "app/controls/control_drawing.h"
#include "app/gui_scaled_factory.h"
#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_scroll_bar.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_text_field.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

// The header and three info fields.
constexpr uint32_t kMaxChildren = 4;

// Builds the exception but does not throw it; the caller does.
CGUIException Report(const CTextString& text)
{
    return CGUITrace::ReportError("ERROR: ", text);
}

// Only versions above 1 are refused; lower values pass.
void CheckVersion(int32_t version, const char* className, const char* ending)
{
    if (version > 1)
        throw Report(CTextString(className) +
                     "::ReadFromStream: Incompatible class version! Current version is 1, "
                     "read version is " +
                     CTextString(version) + ending);
}

// A text of the stream owned by the box, in place of the one it had.
void TakeText(CGUIText*& held, CGUIObject* owner)
{
    // When the stream has no text the held one stays, so a box built with a text keeps it.
    CGUIText* text = CGUIFactory::Current().LoadText();
    if (!text)
        return;
    delete held;
    held = text;
    held->SetOwner(owner);
}

} // namespace

// --- CNavInfo ---

CNavInfo::CNavInfo()
{
    // This class overrides SetFocusable to do nothing, so the base version has to be called by
    // name to have an effect.
    CGUIObject::SetFocusable(false);
}

CNavInfo::CNavInfo(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent, int32_t id,
                   int32_t stacking, int32_t gap, const Images& images, const CTextString& header, int32_t headerHeight)
    : CNavRepositionCompositeObject(x, y, width, height, parent, id, stacking, gap)
{
    // Created before any info field so that it becomes child 0, the place SetHeaderHeight leaves
    // out of its count.
    m_header = new CGUITextField(0, 0, width, headerHeight, this, header, nullptr, 0, 0);
    HoldImages(images);
    FinishConstruction(headerHeight, header.GetLength() != 0);
}

CNavInfo::CNavInfo(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent, int32_t id,
                   int32_t stacking, int32_t gap, const Images& images, int32_t headerTextId, int32_t headerHeight)
    : CNavRepositionCompositeObject(x, y, width, height, parent, id, stacking, gap)
{
    m_header = new CGUITextField(0, 0, width, headerHeight, this, headerTextId, nullptr, 0, 0);
    HoldImages(images);
    // An id does not tell whether its text is empty, so the text is taken from the finished
    // field's label.
    const CGUIText* label = m_header->GetLabel();
    FinishConstruction(headerHeight, label && label->GetText().GetLength() != 0);
}

// An empty header is hidden rather than left out, so that child 0 is the header in both cases.
void CNavInfo::FinishConstruction(int32_t headerHeight, bool hasHeaderText)
{
    if (hasHeaderText)
        m_header->SetHeight(headerHeight);
    else
        m_header->SetInvisible(true);
    SetPassiveRecursively(true, true);
    SetFocusableRecursively(false, false);
}

CNavInfo::~CNavInfo()
{
    for (int32_t& image : m_images)
        FreeHeldImage(image);
    // Deleted with the other children by the composite.
    m_header = nullptr;
}

void CNavInfo::HoldImages(const Images& images)
{
    for (int i = 0; i < kImageCount; ++i)
        ReplaceHeldImage(m_images[i], images[i]);
}

void CNavInfo::SetImages(const Images& images)
{
    HoldImages(images);
    // The picture is chosen again because m_imageToDraw may still name an image just given back.
    SetHeaderHeight();
}

// With the header and three fields in place, a fifth child is refused. A child already in the box,
// or null, goes on to the base class even when the box is full.
void CNavInfo::AddObject(CGUIObject* object)
{
    if (object && !m_children.Contains(object) && GetNumberOfObjects() >= kMaxChildren) {
        // Not taken: an object that came through SetParent must not believe it is ours.
        if (object->GetParent() == this)
            object->SetParent(nullptr);
        // Outside streaming the caller still owns the refused object, so it is only turned away.
        if (m_reading)
            delete object;
        return;
    }
    CNavRepositionCompositeObject::AddObject(object);
}

bool CNavInfo::RemoveObject(CGUIObject* object)
{
    // Without its header the box would take the first field for child 0 and count one too few.
    if (object && object == m_header)
        return false;
    const bool removed = CNavRepositionCompositeObject::RemoveObject(object);
    // The removed child may have been visible, which changes the count behind the picture.
    SetHeaderHeight();
    return removed;
}

void CNavInfo::RepositionElements()
{
    CNavRepositionCompositeObject::RepositionElements();
    SetHeaderHeight();
}

void CNavInfo::ReadFromStream()
{
    CGUIStreamReader& in = *CurrentStreamReader;
    CheckVersion(in.ReadInt("ClassVersion"), "CNavInfo", ". \n");
    // The tags follow the order of the Image enum, since one index serves both the tag and the
    // image.
    static const char* const kTags[kImageCount] = {"ImageNoHeaderOne", "ImageHeaderOne",     "ImageNoHeaderTwo",
                                                   "ImageHeaderTwo",   "ImageNoHeaderThree", "ImageHeaderThree"};
    Images images{};
    for (int i = 0; i < kImageCount; ++i)
        images[i] = in.ReadInt(kTags[i]);
    HoldImages(images);
    // Tells AddObject to delete surplus children while the container part is read. The flag is
    // cleared on the error path too, or later refusals would delete objects their callers still
    // own.
    m_reading = true;
    try {
        CNavRepositionCompositeObject::ReadFromStream();
    } catch (...) {
        m_reading = false;
        throw;
    }
    m_reading = false;
    // Saved because SetHeaderHeight sets the visibility from the field count and would overwrite
    // the streamed value.
    const bool invisible = IsInvisible();
    // The background and the height are chosen by the header: a box without one cannot work.
    m_header = dynamic_cast<CGUITextField*>(GetObjectByIndex(0));
    if (!m_header)
        ThrowControlStreamingError("CNavInfo::ReadFromStream: The first child must be the header text field "
                                   "(CGUITextField).\n");
    SetHeaderHeight();
    SetInvisible(invisible);
}

void CNavInfo::SetHeaderHeight()
{
    int32_t fields = 0;
    // Starts at 1 to skip the header. Hidden fields do not count, so hiding one shrinks the box.
    for (uint32_t i = 1; i < GetNumberOfObjects(); ++i)
        if (!GetObjectByIndex(i)->IsInvisible())
            ++fields;
    const bool header = m_header && !m_header->IsInvisible();
    const int32_t rows = fields < 2 ? 0 : fields - 1; // 0 or 1 fields share the one-field pictures
    // Pictures come in pairs, without and with a header. Two visible fields under a visible header
    // give rows 1 and index 1 * 2 + 1 = 3, kHeaderTwo. With at most three fields the index ends at
    // 5, the last picture.
    m_imageToDraw = m_images[rows * 2 + (header ? 1 : 0)];
    SetInvisible(fields == 0);
    // Stays 0 when there is no graphics wrapper, so the box then has no height.
    int32_t height = 0;
    try {
        if (CurrentGfxWrap)
            height =
                static_cast<int32_t>(static_cast<int64_t>(CurrentGfxWrap->GetImgHeight(m_imageToDraw)) * ImageScaleY);
    } catch (...) {
        throw Report(
            "CNavInfo::SetHeaderHeight: May the member m_eRImgToBeDrawnID is DUMMY_IMAGE, image is not set. \n");
    }
    // The qualified call goes straight to the composite's version and bypasses any override of
    // SetHeight.
    CGUICompositeObject::SetHeight(height);
}

bool CNavInfo::DoDraw()
{
    try {
        // Relies on SetHeaderHeight having run: until then m_imageToDraw is 0.
        BlitOverObject(m_imageToDraw, *this);
    } catch (...) {
        throw Report("CNavInfo::DoDraw: The background image does not exists. \n");
    }
    return true;
}

// --- CNavIconInfo ---

CNavIconInfo::CNavIconInfo()
{
    CGUIObject::SetFocusable(false);
}

CNavIconInfo::CNavIconInfo(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent, int32_t id,
                           const CTextString& text, int32_t backgroundImageId, int32_t iconImageId, int32_t iconX,
                           int32_t iconY)
    : CGUIObject(x, y, width, height, parent, id), m_iconX(iconX), m_iconY(iconY)
{
    // The text names this box as its owner, but the destructor here has to delete it.
    m_text = new CGUIText(this, text);
    SetBackgroundImage(backgroundImageId);
    SetIconImage(iconImageId);
    CGUIObject::SetPassive(true);
    CGUIObject::SetFocusable(false);
}

CNavIconInfo::~CNavIconInfo()
{
    FreeHeldImage(m_backgroundImageId);
    FreeHeldImage(m_iconImageId);
    delete m_text;
}

void CNavIconInfo::SetBackgroundImage(int32_t imageId)
{
    ReplaceHeldImage(m_backgroundImageId, imageId);
}

void CNavIconInfo::SetIconImage(int32_t imageId)
{
    ReplaceHeldImage(m_iconImageId, imageId);
}

void CNavIconInfo::ReadFromStream()
{
    CGUIStreamReader& in = *CurrentStreamReader;
    CheckVersion(in.ReadInt("ClassVersion"), "CNavIconInfo", ". \n");
    SetBackgroundImage(in.ReadInt("BackgroundImage"));
    SetIconImage(in.ReadInt("IconImage"));
    // Streamed offsets are scaled to the screen here. Those given to the constructor are stored as
    // they are, so they must already be in screen units.
    m_iconX = ScaleFixed(in.ReadFixed("IconX"), ScaleX);
    m_iconY = ScaleFixed(in.ReadFixed("IconY"), ScaleY);
    TakeText(m_text, this);
    // The base object's record comes last, after the fields of this class.
    CGUIObject::ReadFromStream();
}

bool CNavIconInfo::DoDraw()
{
    BlitOverObject(m_backgroundImageId, *this);
    // The icon offset is added to the box's own position: with a screen offset of 100 pixels, m_x
    // at 20 and m_iconX at 5, the icon starts at 125. It is drawn after the background and before
    // the text, which therefore stays on top.
    BlitAtImageScale(m_iconImageId, GetScreenOffsetX() + m_x + m_iconX, GetScreenOffsetY() + m_y + m_iconY);
    if (m_text)
        m_text->Draw();
    return true;
}

// --- CNavTextInfo ---

CNavTextInfo::CNavTextInfo()
{
    CGUIObject::SetFocusable(false);
}

CNavTextInfo::CNavTextInfo(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent, int32_t id,
                           const CTextString& firstText, const CTextString& secondText, int32_t backgroundImageId)
    : CGUIObject(x, y, width, height, parent, id)
{
    m_firstText = new CGUIText(this, firstText);
    m_secondText = new CGUIText(this, secondText);
    // Goes through the setter so that the image is held the same way as one read from the stream.
    SetBackgroundImage(backgroundImageId);
    CGUIObject::SetPassive(true);
    CGUIObject::SetFocusable(false);
}

CNavTextInfo::~CNavTextInfo()
{
    FreeHeldImage(m_backgroundImageId);
    delete m_firstText;
    delete m_secondText;
}

void CNavTextInfo::SetBackgroundImage(int32_t imageId)
{
    ReplaceHeldImage(m_backgroundImageId, imageId);
}

void CNavTextInfo::ReadFromStream()
{
    CGUIStreamReader& in = *CurrentStreamReader;
    CheckVersion(in.ReadInt("ClassVersion"), "CNavTextInfo", ".\n");
    SetBackgroundImage(in.ReadInt("BackgroundImage"));
    // The first text comes first in the stream. Each is handled alone: one that is missing leaves
    // its old text in place and does not affect the other.
    TakeText(m_firstText, this);
    TakeText(m_secondText, this);
    CGUIObject::ReadFromStream();
}

bool CNavTextInfo::DoDraw()
{
    // The background must come first, or it would cover the texts. Either text may be null in a
    // box made by the default constructor.
    BlitOverObject(m_backgroundImageId, *this);
    if (m_firstText)
        m_firstText->Draw();
    if (m_secondText)
        m_secondText->Draw();
    return true;
}
