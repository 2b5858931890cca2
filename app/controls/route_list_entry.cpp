#include "app/controls/route_list_entry.h"

#include <algorithm>

#include "app/config_reader.h"
#include "app/controls/control_drawing.h"
#include "app/controls/generic_button.h"
#include "app/controls/image.h"
#include "app/controls/text_field3.h"
#include "app/gui_scaled_factory.h"
#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "extcomp/ergl/comps/ergl/code/ergl_lock.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "extcomp/gui/core/gfx_wrap_ergl.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_image_ids.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

eRGL_Screen* LibraryScreen()
{
    auto* wrapper = dynamic_cast<CGfxWrapeRGL*>(CurrentGfxWrap);
    return wrapper ? wrapper->GetLibraryScreen() : nullptr;
}

} // namespace

CNavRouteListEntry::CNavRouteListEntry() = default;

CNavRouteListEntry::CNavRouteListEntry(int32_t x, int32_t y, int32_t width, int32_t height, int32_t pictureX,
                                       int32_t pictureY, int32_t pictureWidth, int32_t pictureHeight,
                                       bool labelFollowsImage, CGUICompositeObject* parent, CGUIBehaviour* behaviour)
    : CGUICompositeObject(x, y, width, height, parent, 0), m_labelFollowsImage(labelFollowsImage),
      m_pictureHeight(pictureHeight), m_pictureWidth(pictureWidth), m_pictureX(pictureX), m_pictureY(pictureY)
{
    if (behaviour)
        SetBehaviour(behaviour);
    try {
        CreateParts();
    } catch (...) {
        // The composite deletes the parts made so far; the label is the entry's alone.
        delete m_secondLabel;
        m_secondLabel = nullptr;
        throw;
    }
}

CNavRouteListEntry::CNavRouteListEntry(const CNavRouteListEntry* templ, bool copyImagePlace)
    : CGUICompositeObject(templ ? templ->m_x : 0, templ ? templ->m_y : 0, templ ? templ->m_width : 0,
                          templ ? templ->m_height : 0, nullptr, 0)
{
    if (!templ)
        return;
    try {
        CreateParts();
        CopyFromTemplate(*templ, copyImagePlace);
    } catch (...) {
        FreeImageIds(m_images, kStateCount);
        delete m_secondLabel;
        m_secondLabel = nullptr;
        throw;
    }
}

CNavRouteListEntry::~CNavRouteListEntry()
{
    FreeImageIds(m_images, kStateCount);
    delete m_secondLabel;
    m_secondLabel = nullptr;
}

void CNavRouteListEntry::CreateParts()
{
    m_textField = new CNavTextField3(0, 0, 0, 0, this, "", "", "", 0, 0, 0, 0, 0, 0, 0, 0, false);
    m_image = new CNavImage2(0, 0, 0, m_height, this, 0, 0, 0, CTextString());
    m_secondLabel = new CGUIText(this, CTextString(), 0, 0, true);
    m_secondLabel->SetHeight(m_height);
    m_button = new CNavGenericButton(0, 0, 0, 0, 0, m_height, 0, 0, {.parent = this});
    SetFocusableRecursively(false, false);
}

void CNavRouteListEntry::CopyFromTemplate(const CNavRouteListEntry& templ, bool copyImagePlace)
{
    ReplaceImageIds(m_images, templ.m_images, kStateCount);
    if (templ.m_textField)
        m_textField->CopyFrom(*templ.m_textField);
    m_pictureX = templ.m_pictureX;
    m_pictureY = templ.m_pictureY;
    m_pictureWidth = templ.m_pictureWidth;
    m_pictureHeight = templ.m_pictureHeight;
    m_labelFollowsImage = templ.m_labelFollowsImage;
    if (templ.m_secondLabel) {
        *m_secondLabel = *templ.m_secondLabel;
        m_secondLabel->SetOwner(this);
    }
    if (const CNavImage2* image = templ.m_image) {
        if (copyImagePlace) {
            m_image->SetRect(image->GetX(), image->GetY(), image->GetWidth(), image->GetHeight());
            m_image->SetImage(image->GetImage(), false);
            m_image->CopyLabels(*image);
        } else if (m_labelFollowsImage) {
            // The left edge moves to the image, the right edge stays.
            const int32_t x = m_secondLabel->GetOffsetX();
            m_secondLabel->SetWidth(m_secondLabel->GetWidth() + x - image->GetX());
            m_secondLabel->SetOffset(image->GetX(), m_secondLabel->GetOffsetY());
        }
    }
    if (templ.m_button) {
        m_button->CopyFrom(*templ.m_button);
        // The copy takes the template's parent along; the button stays this entry's third part.
        m_button->Reposition(m_button->GetX(), m_button->GetY(), m_button->GetWidth(), m_button->GetHeight(), this);
    }
    SetFocusableRecursively(true, false);
}

void CNavRouteListEntry::GetPictureGeometry(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const
{
    x = m_pictureX;
    y = m_pictureY;
    width = m_pictureWidth;
    height = m_pictureHeight;
}

void CNavRouteListEntry::SetImages(int32_t normal, int32_t pressed, int32_t highlighted, int32_t grayedOut,
                                   int32_t focused)
{
    const int32_t next[kStateCount] = {normal, pressed, highlighted, grayedOut, focused};
    ReplaceImageIds(m_images, next, kStateCount);
}

void CNavRouteListEntry::SetPicture(eRGL_Bitmap* source)
{
    m_picture.reset();
    const int32_t width = m_pictureWidth >> 16;
    const int32_t height = m_pictureHeight >> 16;
    eRGL_Screen* screen = LibraryScreen();
    // A bitmap under one pixel would be empty: there is nothing to keep.
    if (!source || !screen || width < 1 || height < 1)
        return;
    eRGL_DrawGuard draw(eRGL_DrawLock());
    std::unique_ptr<eRGL_Bitmap> picture(screen->CreateBitmap(screen->format, static_cast<uint32_t>(width),
                                                              static_cast<uint32_t>(height), false, nullptr));
    if (!picture)
        return;
    picture->Lock();
    // A new bitmap holds whatever its memory held: a smaller source would leave that showing.
    picture->Clear(0);
    picture->Blit(source, static_cast<int32_t>(source->width), static_cast<int32_t>(source->height), 0, 0, 0, 0, 0,
                  255);
    picture->Unlock(0, 0, 0, 0);
    m_picture = std::move(picture);
}

bool CNavRouteListEntry::DoDraw()
{
    int32_t state = kNormal;
    if (IsPressed())
        state = kPressed;
    else if (IsHighlighted())
        state = kHighlighted;
    else if (IsGrayedOut())
        state = kGrayedOut;
    else if (HasFocus())
        state = kFocused;
    // A state without an image draws no background: no other state's image stands in.
    BlitOverObject(m_images[state], *this);
    if (m_picture && CurrentGfxWrap) {
        if (eRGL_Screen* screen = LibraryScreen()) {
            // Clipped like every other drawing: to the screen and the wrapper's clip rectangle,
            // which the wrapper keeps as the library's. A list near the screen's edge or a
            // growing popup puts entries partly outside.
            const CNavRect clip = CurrentGfxWrap->GetCliprect();
            const int32_t left = std::max(clip.x1, 0) >> 16;
            const int32_t top = std::max(clip.y1, 0) >> 16;
            const int32_t right = std::min(clip.x2, CurrentGfxWrap->GetScreenWidth() << 16) >> 16;
            const int32_t bottom = std::min(clip.y2, CurrentGfxWrap->GetScreenHeight() << 16) >> 16;
            if (clip.IsValid() && right - left >= 1 && bottom - top >= 1) {
                // The wrapper keeps its screen locked between frames; the draw lock is what
                // other drawing threads wait on.
                eRGL_DrawGuard draw(eRGL_DrawLock());
                screen->Blit(m_picture.get(), static_cast<int32_t>(m_picture->width),
                             static_cast<int32_t>(m_picture->height), 0, 0, (m_screenOffsetX + m_x + m_pictureX) >> 16,
                             (m_screenOffsetY + m_y + m_pictureY) >> 16, 0, 255);
            }
        }
    }
    if (m_secondLabel)
        m_secondLabel->Draw();
    return true;
}

void CNavRouteListEntry::ReadFromStream()
{
    CGUIStreamReader& in = *CurrentStreamReader;
    const int32_t version = in.ReadInt("ClassVersion");
    if (version > 1)
        throw CGUITrace::ReportError("ERROR: ", "CNavRouteListEntry::ReadFromStream: Incompatible class version! "
                                                "Current version is 1, read version is " +
                                                    CTextString(version) + "! \n");
    m_labelFollowsImage = in.ReadBool("LabelFollowsImage") != 0;
    int32_t images[kStateCount] = {};
    images[kFocused] = in.ReadInt("FocusedImage");
    images[kGrayedOut] = in.ReadInt("GrayedOutImage");
    images[kHighlighted] = in.ReadInt("HighlightedImage");
    images[kPressed] = in.ReadInt("PressedImage");
    images[kNormal] = in.ReadInt("NormalImage");
    m_pictureHeight = ScaleFixed(in.ReadFixed("PictureHeight"), ScaleY);
    m_pictureWidth = ScaleFixed(in.ReadFixed("PictureWidth"), ScaleX);
    m_pictureX = ScaleFixed(in.ReadFixed("PictureX"), ScaleX);
    m_pictureY = ScaleFixed(in.ReadFixed("PictureY"), ScaleY);
    CGUIText* label = CGUIFactory::Current().LoadText();
    delete m_secondLabel;
    m_secondLabel = label;
    if (label)
        label->SetOwner(this);
    CGUICompositeObject::ReadFromStream();
    // Requested only now: a record that fails above holds none.
    ReplaceImageIds(m_images, images, kStateCount);
    m_textField = dynamic_cast<CNavTextField3*>(GetObjectByIndex(0));
    m_image = dynamic_cast<CNavImage2*>(GetObjectByIndex(1));
    m_button = dynamic_cast<CNavGenericButton*>(GetObjectByIndex(2));
}
