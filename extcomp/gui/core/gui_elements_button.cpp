/*
 * Draws a button face from nine parts, four corners, four edges and a centre, with a separate set
 * for each state. All image ids lie in one flat array, the frames state by state and then one
 * centre per state. The setters and ReadFromStream fill it through ReplaceImageIds, and on each
 * draw DoDraw picks the state, has DrawFace paint that set and puts the label on top.
 */
#include "extcomp/gui/core/gui_elements_button.h"

#include <string>

#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_image_ids.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

// Coordinates are fixed point with 16 fraction bits, while image sizes come in whole pixels, so a
// 10 pixel wide corner becomes 655360.
constexpr int32_t kPixel = 1 << 16;

} // namespace

CGUIElementsButton::CGUIElementsButton() = default;

CGUIElementsButton::CGUIElementsButton(int32_t x, int32_t y, int32_t width, int32_t height, const CTextString& label,
                                       CGUICompositeObject* parent, int32_t id, CGUICommand* command)
    : CGUIButton(x, y, width, height, label, parent, id, command)
{}

CGUIElementsButton::~CGUIElementsButton()
{
    // Covers frames and centres of every state, giving back the ids that ReplaceImageIds took.
    FreeImageIds(m_images, kImageCount);
}

void CGUIElementsButton::SetFrame(State state, int32_t top, int32_t bottom, int32_t left, int32_t right,
                                  int32_t topLeft, int32_t topRight, int32_t bottomLeft, int32_t bottomRight)
{
    // Filled by slot name, so the parameter order need not match the order of the slots.
    int32_t next[kFrames];
    next[kTop] = top;
    next[kBottom] = bottom;
    next[kLeft] = left;
    next[kRight] = right;
    next[kTopLeft] = topLeft;
    next[kTopRight] = topRight;
    next[kBottomLeft] = bottomLeft;
    next[kBottomRight] = bottomRight;
    // Held ids are counted with the resource manager, as the streamed ones are.
    ReplaceImageIds(m_images + state * kFrames, next, kFrames);
    InvalidateArea();
}

void CGUIElementsButton::SetNormalImages(int32_t top, int32_t bottom, int32_t left, int32_t right, int32_t topLeft,
                                         int32_t topRight, int32_t bottomLeft, int32_t bottomRight)
{
    SetFrame(kNormal, top, bottom, left, right, topLeft, topRight, bottomLeft, bottomRight);
}

void CGUIElementsButton::SetHighlightedImages(int32_t top, int32_t bottom, int32_t left, int32_t right, int32_t topLeft,
                                              int32_t topRight, int32_t bottomLeft, int32_t bottomRight)
{
    SetFrame(kHighlighted, top, bottom, left, right, topLeft, topRight, bottomLeft, bottomRight);
}

void CGUIElementsButton::SetPressedImages(int32_t top, int32_t bottom, int32_t left, int32_t right, int32_t topLeft,
                                          int32_t topRight, int32_t bottomLeft, int32_t bottomRight)
{
    SetFrame(kPressed, top, bottom, left, right, topLeft, topRight, bottomLeft, bottomRight);
}

void CGUIElementsButton::SetGrayedOutImages(int32_t top, int32_t bottom, int32_t left, int32_t right, int32_t topLeft,
                                            int32_t topRight, int32_t bottomLeft, int32_t bottomRight)
{
    SetFrame(kGrayedOut, top, bottom, left, right, topLeft, topRight, bottomLeft, bottomRight);
}

void CGUIElementsButton::SetCenterImage(State state, int32_t imageId)
{
    // The centres follow all the frames: with 4 states of 8 frames, the centre of state s is at
    // index 32 + s.
    ReplaceImageIds(m_images + kStates * kFrames + state, &imageId, 1);
    InvalidateArea();
}

// The first match wins, so a grayed out button that has the focus is drawn highlighted.
CGUIElementsButton::State CGUIElementsButton::GetState()
{
    if (IsPressed())
        return kPressed;
    if (IsHighlighted() || HasFocus())
        return kHighlighted;
    if (IsGrayedOut())
        return kGrayedOut;
    return kNormal;
}

void CGUIElementsButton::DrawFace(State state)
{
    CGfxWrap& gfx = *CurrentGfxWrap;
    const int32_t* frame = m_images + state * kFrames;
    const int32_t x = GetScreenOffsetX() + GetX();
    const int32_t y = GetScreenOffsetY() + GetY();
    const int32_t w = GetWidth();
    const int32_t h = GetHeight();
    // The top left image sets the size for all four corners and the thickness of the edges, so the
    // other corners need the same size to meet the edges. A 100 by 40 pixel button with a 10 by 8
    // corner has an 80 by 24 centre.
    const int32_t cw = gfx.GetImgWidth(frame[kTopLeft]) * kPixel;
    const int32_t ch = gfx.GetImgHeight(frame[kTopLeft]) * kPixel;
    const int32_t centre = GetCenterImage(state);
    if (centre != 0) {
        gfx.DrawImage(centre, x + cw, y + ch, w - 2 * cw, h - 2 * ch, true, 255);
    } else {
        gfx.SetForegroundColor(m_centreColours[state]);
        // FillRect takes two opposite corners, unlike DrawImage above, which takes a width and a
        // height.
        gfx.FillRect(x + cw, y + ch, x + w - cw, y + h - ch);
    }
    // A corner with id 0 is left out; the edges have no such test and go to DrawImage whatever
    // their id.
    auto corner = [&](int32_t image, int32_t cx, int32_t cy) {
        if (image != 0)
            gfx.BlitImage(image, cx, cy);
    };
    auto edge = [&](int32_t image, int32_t ex, int32_t ey, int32_t ew, int32_t eh) {
        gfx.DrawImage(image, ex, ey, ew, eh, true, 255);
    };
    corner(frame[kTopLeft], x, y);
    edge(frame[kTop], x + cw, y, w - 2 * cw, ch);
    corner(frame[kTopRight], x + w - cw, y);
    edge(frame[kLeft], x, y + ch, cw, h - 2 * ch);
    edge(frame[kRight], x + w - cw, y + ch, cw, h - 2 * ch);
    corner(frame[kBottomLeft], x, y + h - ch);
    edge(frame[kBottom], x + cw, y + h - ch, w - 2 * cw, ch);
    corner(frame[kBottomRight], x + w - cw, y + h - ch);
}

bool CGUIElementsButton::DoDraw()
{
    if (!CurrentGfxWrap)
        return true;
    try {
        DrawFace(GetState());
    } catch (...) {
        // The error is reported and not thrown on, so a failing image costs only the rest of the
        // face and the label is still drawn.
        CGUITrace::ReportError("ERROR: ", "CElementsButton::DoDraw: Problem with button images! Not set?.\n");
    }
    if (CGUIText* label = GetLabel()) {
        // Set again at each draw, so an alignment given to the label elsewhere does not last.
        label->SetHorizontalAlignment(1);
        label->SetVerticalAlignment(1);
        label->Draw();
    }
    return true;
}

void CGUIElementsButton::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CGUIElementsButton");
    // The position of a name is the slot its id is stored in, so both tables must keep the order
    // of the matching enum. State 0 with frame 1 reads "NormalTop" into slot 1.
    static const char* const kStateNames[kStates] = {"Normal", "Highlighted", "Pressed", "GrayedOut"};
    static const char* const kFrameNames[kFrames] = {"Bottom",     "Top",     "Left",     "Right",
                                                     "BottomLeft", "TopLeft", "TopRight", "BottomRight"};
    CGUIStreamReader* reader = CurrentStreamReader;
    // Gathered here first, so a read that throws leaves the held ids untouched.
    int32_t next[kImageCount];
    for (int s = 0; s < kStates; ++s)
        for (int f = 0; f < kFrames; ++f)
            next[s * kFrames + f] = reader->ReadInt((std::string(kStateNames[s]) + kFrameNames[f]).c_str());
    for (int s = 0; s < kStates; ++s)
        next[kStates * kFrames + s] = reader->ReadInt((std::string(kStateNames[s]) + "Center").c_str());
    ReplaceImageIds(m_images, next, kImageCount);
    // The base part is read after this class's own values.
    CGUIButton::ReadFromStream();
}
