/*
 * Keeps the drawing state that does not depend on the back end and turns the convenience calls
 * into the virtual primitives a back end supplies. SetCurrent keeps CurrentGfxWrap and the service
 * slot in step. SetInvalidArea has to come before SetCliprect, because the clip is cut to the
 * invalid area held at that moment. Font records sit in a table that is filled by RegisterFont and
 * read through one checked lookup.
 */
#include "extcomp/gui/core/gfx_wrap.h"

#include <algorithm>
#include <new>

#include "base/service_slot.h"
#include "extcomp/ergl/comps/ergl/code/ergl_lock.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_trace.h"

CGfxWrap* CurrentGfxWrap = nullptr;

namespace {

bool IsValidFontId(int32_t id)
{
    return id >= CGfxWrap::kFirstFontId && id <= CGfxWrap::kLastFontId;
}

// Hands the exception back instead of throwing it, so the throw stays visible at the call site.
CGUIException Fail(const CTextString& text)
{
    return CGUITrace::ReportError("ERROR: ", text);
}

} // namespace

CGfxWrap::CGfxWrap() = default;

CGfxWrap::~CGfxWrap()
{
    // Deleting a wrapper that is not the current one leaves the current one in place.
    if (CurrentGfxWrap == this)
        SetCurrent(nullptr);
}

void CGfxWrap::SetCurrent(CGfxWrap* wrap)
{
    CurrentGfxWrap = wrap;
    if (!wrap) {
        ServiceSlot<IGfxWrap>::Clear();
        return;
    }
    // The wrapper is not shared-owned: the slot hands out a non-owning pointer to whichever
    // wrapper is current when it is asked, none after the last one went away.
    ServiceSlot<IGfxWrap>::Install([]() -> std::shared_ptr<IGfxWrap> {
        if (!CurrentGfxWrap)
            return nullptr;
        // The aliasing constructor with an empty owner gives a pointer with use count 0. Dropping
        // it deletes nothing, and it must not be kept beyond the wrapper's life.
        return std::shared_ptr<IGfxWrap>(std::shared_ptr<IGfxWrap>(), CurrentGfxWrap);
    });
}

void CGfxWrap::SetForegroundColor(uint32_t colour)
{
    // 0x00FF8040 is split into red 0xFF, green 0x80 and blue 0x40; the top byte is dropped.
    SetForegroundColorRGB(static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                          static_cast<uint8_t>(colour));
}

int32_t CGfxWrap::SetLineWidth(int32_t width)
{
    const int32_t previous = m_lineWidth;
    m_lineWidth = width;
    return previous;
}

void CGfxWrap::SetCliprect(const CNavRect& rect)
{
    CNavRect clip = rect;
    // The cut happens once, here. A later change of the invalid area does not move a clip that is
    // already set.
    clip.Intersect(m_invalidArea);
    m_clipRect = clip;
}

void CGfxWrap::ResetCliprect()
{
    // Only the flag is cleared; the corners keep their old values and mean nothing until the next
    // SetCliprect.
    m_clipRect.valid = false;
}

CNavRect CGfxWrap::GetCliprect()
{
    return m_clipRect;
}

void CGfxWrap::SetInvalidArea(const CNavRect& rect)
{
    SetInvalidArea(rect.x1, rect.y1, rect.x2, rect.y2);
}

void CGfxWrap::SetInvalidArea(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    // Picture animators draw from threads of their own under the draw lock.
    eRGL_DrawGuard guard(eRGL_DrawLock());
    // The area is stored uncut and then cut in place. The guard spans both steps, so
    // GetInvalidArea cannot return the uncut rectangle.
    m_invalidArea = CNavRect(x1, y1, x2, y2);
    // Nothing outside the root is ever drawn. Without a root there is nothing to cut to.
    if (CGUI* root = CGUI::GetInstance())
        m_invalidArea.Intersect(root->GetScreenRect());
}

CNavRect CGfxWrap::GetInvalidArea()
{
    eRGL_DrawGuard guard(eRGL_DrawLock());
    // The copy is made before the guard lets go, so a caller gets four corners that belong
    // together.
    return m_invalidArea;
}

void CGfxWrap::ResetInvalidArea()
{
    eRGL_DrawGuard guard(eRGL_DrawLock());
    m_invalidArea = CNavRect();
}

void CGfxWrap::BlitImage(int32_t imageId, int32_t x, int32_t y)
{
    const int32_t w = GetImgWidth(imageId);
    const int32_t h = GetImgHeight(imageId);
    // Source and destination sizes agree, so nothing is scaled: an image 40 pixels wide gets the
    // destination width 40 << 16 = 2621440.
    BlitImage(imageId, 0, 0, w, h, x, y, w << 16, h << 16, 255);
}

void CGfxWrap::DrawImage(int32_t imageId, int32_t x, int32_t y, int32_t width, int32_t height, bool stretch,
                         uint8_t alpha)
{
    // Id 0 stands for no image. Leaving here also avoids the size queries, which the eRGL wrapper
    // may answer with an exception for this id.
    if (imageId == 0)
        return;
    const int32_t w = GetImgWidth(imageId);
    const int32_t h = GetImgHeight(imageId);
    // Without stretch, a 100 by 50 image in a box of 60 by 80 pixels is drawn as its top-left 60
    // by 50 pixels, unscaled.
    if (stretch) {
        BlitImage(imageId, 0, 0, w, h, x, y, width, height, alpha);
        return;
    }
    // Cropped: the top-left part of the image that fits the box, at its own size.
    BlitImage(imageId, 0, 0, std::min(w, width >> 16), std::min(h, height >> 16), x, y, std::min(w << 16, width),
              std::min(h << 16, height), alpha);
}

bool CGfxWrap::RegisterFont(int32_t fontId, const char* path, int32_t size, uint32_t style)
{
    // The table has one entry per font id; an id outside it would write past the table.
    if (!IsValidFontId(fontId))
        throw Fail("CGfxWrap::RegisterFont: Invalid font ID " + CTextString(fontId) + ".\n");
    // Id -1 lands in entry 0 and id 21 in entry 22, the last one.
    std::unique_ptr<FontRecord>& entry = m_fonts[fontId + 1];
    // The old record goes first, so after a failed allocation the id has no record at all.
    entry.reset();
    try {
        auto record = std::make_unique<FontRecord>();
        // A std::string must not be built from a null pointer, so a missing path is stored as an
        // empty one.
        record->path = path ? path : "";
        record->id = fontId;
        record->size = size;
        record->style = style;
        entry = std::move(record);
    } catch (const std::bad_alloc&) {
        throw Fail("CGfxWrap: Could not instantiate font table.\n");
    }
    return true;
}

// The refusal is the start of the error text, to which the id is added. Null means that the id is
// valid but has no record, which the getters turn into their defaults.
const CGfxWrap::FontRecord* CGfxWrap::Font(int32_t fontId, const char* refusal) const
{
    if (!IsValidFontId(fontId))
        throw Fail(CTextString(refusal) + CTextString(fontId) + ".\n");
    return m_fonts[fontId + 1].get();
}

void CGfxWrap::SetFont(int32_t fontId)
{
    // Called only for its check: when it throws, the current font stays as it was.
    Font(fontId, "CGfxWrap::SetFont: Invalid font ID ");
    m_currentFont = fontId;
}

int32_t CGfxWrap::GetFontSize(int32_t fontId)
{
    const FontRecord* font = Font(fontId, "CGfxWrap::GetFontSize: Invalid font Id ");
    return font ? font->size : 0;
}

// The pointer leads into the font record and is good only until RegisterFont replaces that record.
const char* CGfxWrap::GetFontPath(int32_t fontId)
{
    const FontRecord* font = Font(fontId, "CGfxWrap::GetFontPath: Invalid font ID ");
    return font ? font->path.c_str() : nullptr;
}

uint32_t CGfxWrap::GetFontStyle(int32_t fontId)
{
    const FontRecord* font = Font(fontId, "CGfxWrap::GetFontStyle: Invalid font ID ");
    return font ? font->style : 0;
}

void CGfxWrap::ReplaceFont(int32_t fontId, const char* path, int32_t size, uint32_t style)
{
    // Unloading runs while the old record is still in the table, loading once the new one is
    // there. If RegisterFont throws, nothing is loaded.
    UnloadFont(fontId);
    RegisterFont(fontId, path, size, style);
    LoadFont(fontId);
}
