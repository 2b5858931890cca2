/*
 * Draws the schematic control back to front and loads its layout from the stream. Stream values
 * are scaled to the screen once, on reading, and kept as 16.16 lengths that the draw adds to the
 * control's position. Image ids go through setters that hold the new image and give the old one
 * back, and the destructor gives back what is left. The route picture is borrowed from the map
 * views for the length of one DrawPicture call, while the gauge is worked out afresh from count,
 * percentage and height.
 */
#include "app/mapscreen/schematic.h"

#include "app/config_reader.h"
#include "app/controls/control_drawing.h"
#include "app/gui_scaled_factory.h"
#include "app/mapscreen/screen_blit.h"
#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "extcomp/ergl/comps/ergl/code/ergl_lock.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "extcomp/ergl/comps/ergl/code/ergl_stretch.h"
#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

// Reports the text and hands the exception back, so the caller decides: ReadFromStream and
// DrawGauge throw it, DoDraw drops it and carries on.
CGUIException Report(const CTextString& text)
{
    return CGUITrace::ReportError("ERROR: ", text);
}

// The schematic drawer's lock is held from the get to the release: the release comes on
// every path out of the draw, also when nothing was drawn or the blit failed.
class PictureLoan {
public:
    // Both pointers are null before the body runs, through their member initialisers, so a view
    // that lends nothing leaves them null for the caller to test.
    PictureLoan(IMapScreenViews& views, int32_t kind) : m_views(views), m_kind(kind)
    {
        m_views.GetSchematicBitmap(m_kind, m_colour, m_alpha);
    }
    ~PictureLoan() { m_views.ReleaseSchematicBitmap(m_kind); }
    // A copy would release the same picture a second time.
    PictureLoan(const PictureLoan&) = delete;
    PictureLoan& operator=(const PictureLoan&) = delete;

    eRGL_Bitmap* Colour() const { return m_colour; }
    eRGL_Bitmap* Alpha() const { return m_alpha; }

private:
    IMapScreenViews& m_views;
    int32_t m_kind;
    eRGL_Bitmap* m_colour = nullptr;
    eRGL_Bitmap* m_alpha = nullptr;
};

} // namespace

CNavSchematic::CNavSchematic() = default;

CNavSchematic::CNavSchematic(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                             const CTextString& label, CGUICommand* command, int32_t id, const CTextString& secondText,
                             const Layout& layout)
    : CGUIButton(x, y, width, height, label, parent, id, command), m_kind(layout.kind),
      m_iconOffsetX(layout.iconOffsetX), m_iconOffsetY(layout.iconOffsetY), m_iconCount(layout.iconCount),
      m_percentage(layout.percentage), m_pictureX(layout.pictureX), m_pictureY(layout.pictureY),
      m_pictureWidth(layout.pictureWidth), m_pictureHeight(layout.pictureHeight)
{
    // An empty text creates no object, so m_secondText stays null and DoDraw tests it before
    // drawing.
    if (secondText.GetLength() != 0)
        m_secondText = new CGUIText(this, secondText);
    // The image members are still 0 here, so the setters have no earlier image to give back.
    SetBackgroundImage(layout.backgroundImage);
    SetIconImages(layout.emptyIconImage, layout.filledIconImage);
    SetReplacementImage(layout.replacementImage);
}

CNavSchematic::~CNavSchematic()
{
    FreeHeldImage(m_backgroundImage);
    FreeHeldImage(m_emptyIconImage);
    FreeHeldImage(m_filledIconImage);
    FreeHeldImage(m_replacementImage);
    delete m_secondText;
}

void CNavSchematic::ReadFromStream()
{
    CGUIStreamReader& in = *CurrentStreamReader;
    const int32_t version = in.ReadInt("ClassVersion");
    // Only newer versions are refused; the fields are read in the same way for version 1 and
    // anything below it.
    if (version > 1)
        throw Report("CNavSchematic::ReadFromStream: Incompatible class version! Current version is 1, read version "
                     "is " +
                     CTextString(version) + ".\n");
    // The image ids wait in locals until the replacement id has been read as well. If a read
    // throws before that, the images held so far stay in place, though offsets and sizes may
    // already have changed. The order of the reads is the stream's format.
    const int32_t background = in.ReadInt("BackgroundImage");
    const int32_t emptyIcon = in.ReadInt("EmptyIconImage");
    const int32_t filledIcon = in.ReadInt("FilledIconImage");
    m_iconOffsetX = ScaleFixed(in.ReadFixed("IconOffsetX"), ScaleX);
    m_iconOffsetY = ScaleFixed(in.ReadFixed("IconOffsetY"), ScaleY);
    m_iconCount = static_cast<uint32_t>(in.ReadInt("IconCount"));
    m_percentage = in.ReadInt("Percentage");
    m_pictureX = ScaleFixed(in.ReadFixed("PictureX"), ScaleX);
    m_pictureY = ScaleFixed(in.ReadFixed("PictureY"), ScaleY);
    m_pictureWidth = ScaleFixed(in.ReadFixed("PictureWidth"), ScaleX);
    m_pictureHeight = ScaleFixed(in.ReadFixed("PictureHeight"), ScaleY);
    const int32_t replacement = in.ReadInt("ReplacementImage");
    SetBackgroundImage(background);
    SetIconImages(emptyIcon, filledIcon);
    SetReplacementImage(replacement);
    m_kind = in.ReadInt("SchematicKind");
    // Without a text in the stream the present second text is kept. A loaded one replaces it and
    // must be told its owner, which the constructor does by passing this.
    if (CGUIText* text = CGUIFactory::Current().LoadText()) {
        delete m_secondText;
        m_secondText = text;
        m_secondText->SetOwner(this);
    }
    CGUIButton::ReadFromStream();
}

// Uses the same sum as DrawPicture, so both agree on the place. With no screen offset, a control
// at 10 pixels and a picture x of 5 give a left edge of 15, and a width of 100 gives a right edge
// of 115.
void CNavSchematic::GetPictureRect(CNavRect& out) const
{
    const int32_t x = GetScreenOffsetX() + GetX() + m_pictureX;
    const int32_t y = GetScreenOffsetY() + GetY() + m_pictureY;
    out.Set(x, y, x + m_pictureWidth, y + m_pictureHeight);
}

// Takes lengths already scaled to the screen, unlike the stream's, which ReadFromStream scales
// first.
void CNavSchematic::SetPictureRect(int32_t x, int32_t y, int32_t width, int32_t height)
{
    m_pictureX = x;
    m_pictureY = y;
    m_pictureWidth = width;
    m_pictureHeight = height;
}

void CNavSchematic::SetReplacementImage(int32_t imageId)
{
    ReplaceHeldImage(m_replacementImage, imageId);
}

void CNavSchematic::SetBackgroundImage(int32_t imageId)
{
    ReplaceHeldImage(m_backgroundImage, imageId);
}

// The gauge is drawn only when both ids are non-zero; setting either to 0 turns it off.
void CNavSchematic::SetIconImages(int32_t emptyImageId, int32_t filledImageId)
{
    ReplaceHeldImage(m_emptyIconImage, emptyImageId);
    ReplaceHeldImage(m_filledIconImage, filledImageId);
}

void CNavSchematic::SetIconOffset(int32_t x, int32_t y)
{
    m_iconOffsetX = x;
    m_iconOffsetY = y;
}

bool CNavSchematic::DoDraw()
{
    if (!CurrentGfxWrap)
        return true;
    try {
        BlitOverObject(m_backgroundImage, *this);
        if (!m_hidePicture)
            DrawPicture();
        if (m_emptyIconImage != 0 && m_filledIconImage != 0 && !m_hideIcons)
            DrawGauge();
        if (!m_hideTexts) {
            if (CGUIText* label = GetLabel())
                label->Draw();
            if (m_secondText)
                m_secondText->Draw();
        }
    } catch (...) {
        // An exception ends the drawing at the step that failed: if the picture fails, the gauge
        // and the texts are missing from this draw too.
        Report("CNavSchematic::DoDraw: Problem with blitting images! Not set or image not loaded?.\n");
    }
    return true;
}

void CNavSchematic::DrawPicture()
{
    CGfxWrap& gfx = *CurrentGfxWrap;
    const int32_t x = GetScreenOffsetX() + GetX() + m_pictureX;
    const int32_t y = GetScreenOffsetY() + GetY() + m_pictureY;
    // A replacement image wins over the route picture whatever the kind, and the drawer's lock is
    // not taken for it.
    if (m_replacementImage != 0) {
        gfx.DrawImage(m_replacementImage, x, y, m_pictureWidth, m_pictureHeight, true, 255);
        return;
    }
    if (m_kind != kUpperPicture && m_kind != kLowerPicture)
        return;
    IMapScreenViews& views = GetNavLibMapInterface().GetViews();
    // Taken before the area is asked for, so that bitmaps and area are read under the same loan;
    // every return and throw below gives the picture back.
    PictureLoan picture(views, m_kind);
    Rect area;
    views.GetSchematicArea(m_kind, area);
    // A disabled schematic view lends no bitmap: background, gauge and texts only.
    if (!picture.Colour() || !picture.Alpha())
        return;
    if (area.x1 == 0 && area.y1 == 0 && area.x2 == 0 && area.y2 == 0)
        return;
    eRGL_Screen* screen = CurrentLibraryScreen();
    if (!screen)
        throw CGUIException(CTextString("CNavSchematic::DoDraw: No library screen to blit the picture onto.\n"));
    if (!ClipHoldsAPixel(gfx))
        return;
    // Declared after the loan, so it is destroyed first: the draw lock is let go before the
    // picture is given back.
    eRGL_DrawGuard draw(eRGL_DrawLock());
    // The target is cut down to whole pixels: 704512, which is 10.75 pixels, becomes 10.
    screen->StretchblitAlpha(picture.Colour(), picture.Alpha(), area.x2 - area.x1, area.y2 - area.y1, 0, 0,
                             m_pictureWidth >> 16, m_pictureHeight >> 16, x >> 16, y >> 16, eRGL_BLIT_BILINEAR, 255);
}

void CNavSchematic::DrawGauge()
{
    CGfxWrap& gfx = *CurrentGfxWrap;
    // The count is the stream's 32-bit value: the counter and the products are as wide, so
    // a gauge of any count ends. Image sizes are whole pixels kept in 16 bits.
    const int64_t count = m_iconCount;
    const int64_t iconHeight = static_cast<int64_t>(static_cast<int16_t>(gfx.GetImgHeight(m_emptyIconImage))) << 16;
    int64_t gap = 0;
    // A single icon needs no gap, and the test keeps the division below from dividing by zero.
    if (count > 1) {
        // Example: a height of 100 pixels, 5 icons of 12 and an offset of 10 leave 100 - 60 - 20 =
        // 20 pixels, so each of the 4 gaps is 5. The lowest icon then starts at 10 + 4 * 17 = 78
        // and ends at 90, 10 above the bottom edge.
        gap = (static_cast<int64_t>(GetHeight()) - count * iconHeight - 2 * static_cast<int64_t>(m_iconOffsetY)) /
              (count - 1);
        if (gap < 0)
            throw Report("CNavSchematic::DoDraw(): Space is not enough for drawing the rectangle icons.\n");
    }
    // Rounds down: 5 icons at 50 percent fill 2, and at 99 percent 4, so the top icon fills only
    // at 100. The percentage must not be negative, since it is taken as unsigned and would fill
    // the gauge.
    const uint64_t filled = static_cast<uint64_t>(m_iconCount) * static_cast<uint32_t>(m_percentage) / 100;
    const int32_t x = GetScreenOffsetX() + GetX() + m_iconOffsetX;
    const int64_t top = static_cast<int64_t>(GetScreenOffsetY()) + GetY() + m_iconOffsetY;
    // Icon 1 is the lowest: the gauge fills from the bottom.
    for (int64_t i = 1; i <= count; ++i) {
        const int32_t image = static_cast<uint64_t>(i) <= filled ? m_filledIconImage : m_emptyIconImage;
        BlitAtImageScale(image, x, static_cast<int32_t>(top + (count - i) * (gap + iconHeight)));
    }
}
