#pragma once
// The interface's drawing interface. The base keeps what does not depend on the back end:
// the invalid area (what must be redrawn before the next refresh), the clip rectangle
// (always inside it), the font table, the current font and the line width. Positions and
// sizes are 16.16 screen pixels; colours 0x00RRGGBB. Font ids run from -1 to 21.
// Interface thread only, except the invalid area, which picture animators also set from their
// threads: it is kept under the renderer's draw lock.
#include <cstdint>
#include <memory>
#include <string>

#include "base/services/gfx_wrap_interface.h"
#include "base/text_string.h"
#include "extcomp/gui/core/nav_rect.h"

class CGfxWrap : public IGfxWrap {
public:
    static constexpr int32_t kFirstFontId = -1;
    static constexpr int32_t kLastFontId = 21;
    static constexpr uint32_t kFontCount = 23;
    // Font style bits.
    enum : uint32_t { kItalic = 1, kUnderline = 2, kBold = 4 };

    CGfxWrap();
    CGfxWrap(const CGfxWrap&) = delete;
    CGfxWrap& operator=(const CGfxWrap&) = delete;
    // A wrapper that is current stops being current.
    ~CGfxWrap() override;

    // Makes the wrapper (or none) the one everything draws through. The settings store reads
    // the screen size of the current wrapper through its service slot.
    static void SetCurrent(CGfxWrap* wrap);

    virtual bool Init() = 0;
    virtual bool DeInit() = 0;
    virtual bool LockScreen() = 0;
    virtual bool UnlockScreen() = 0;
    // Shows the invalid area of the drawn frame on the display.
    virtual bool RefreshScreen() = 0;
    // Whole pixels.
    virtual bool CreateScreen(int32_t width, int32_t height) = 0;
    virtual void DestroyScreen() = 0;
    virtual int32_t GetDpiX() { return 72; }
    virtual int32_t GetDpiY() { return 72; }
    virtual void SetForegroundColor(uint32_t colour);
    virtual void SetForegroundColorRGB(uint8_t red, uint8_t green, uint8_t blue) = 0;
    // Returns the previous width.
    virtual int32_t SetLineWidth(int32_t width);
    virtual void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
    virtual void DrawRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
    virtual void FillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
    // The ellipse inscribed in the rectangle.
    virtual void FillEllipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool filled) = 0;
    // One line with its top-left corner at the position.
    virtual void DrawText(int32_t x, int32_t y, const CTextString& text) = 0;
    // Drawing is limited to the rectangle's part inside the invalid area.
    virtual void SetCliprect(const CNavRect& rect);
    virtual void ResetCliprect();
    virtual CNavRect GetCliprect();
    // The valid flag of the rectangle is not used: its corners decide.
    virtual void SetInvalidArea(const CNavRect& rect);
    // Replaces the invalid area (widening it is the caller's business); cut to the root.
    virtual void SetInvalidArea(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    virtual CNavRect GetInvalidArea();
    virtual void ResetInvalidArea();
    virtual void LoadImg(const CTextString& /*path*/, int32_t /*imageId*/) {}
    virtual void UnloadImg(int32_t /*imageId*/) {}
    // Bytes the decoded image occupies.
    virtual uint32_t ComputeImageSize(int32_t /*imageId*/) { return 0; }
    // The whole image at its own size.
    virtual void BlitImage(int32_t imageId, int32_t x, int32_t y);
    // A part of the image (whole pixels) into a destination box (16.16), scaled when the
    // sizes differ; alpha 0 to 255.
    virtual void BlitImage(int32_t /*imageId*/, int32_t /*sourceX*/, int32_t /*sourceY*/, int32_t /*sourceWidth*/,
                           int32_t /*sourceHeight*/, int32_t /*x*/, int32_t /*y*/, int32_t /*width*/,
                           int32_t /*height*/, uint8_t /*alpha*/)
    {}
    // Into a box: scaled with stretch, else the top-left part that fits at its own size.
    virtual void DrawImage(int32_t imageId, int32_t x, int32_t y, int32_t width, int32_t height, bool stretch,
                           uint8_t alpha);
    // Whole pixels.
    virtual int32_t GetImgWidth(int32_t imageId) = 0;
    virtual int32_t GetImgHeight(int32_t imageId) = 0;
    // Replaces the id's record; an id outside -1 to 21 is refused.
    virtual bool RegisterFont(int32_t fontId, const char* path, int32_t size, uint32_t style);
    // Checks the id and makes it the current font, registered or not.
    virtual void SetFont(int32_t fontId);
    virtual void SetFontSize(float /*size*/) {}
    // A valid id without a record: size 0, no path, style 0.
    virtual int32_t GetFontSize(int32_t fontId);
    virtual const char* GetFontPath(int32_t fontId);
    virtual uint32_t GetFontStyle(int32_t fontId);
    virtual void SetFontParameter(float /*parameter*/) {}
    virtual void GetTextExtent(const CTextString& /*text*/, int32_t& /*width*/, int32_t& /*height*/) {}
    virtual void LoadFont(int32_t /*fontId*/) {}
    virtual void UnloadFont(int32_t /*fontId*/) {}
    // 16.16 offsets added to the position of text lines and blocks.
    virtual int32_t GetTextOffsetX(int32_t /*alignment*/) { return 0; }
    virtual int32_t GetTextOffsetY(int32_t /*alignment*/) { return 0; }

    // Unload, register and load again: for a font that is in use when its entry changes.
    void ReplaceFont(int32_t fontId, const char* path, int32_t size, uint32_t style);

    int32_t GetCurrentFont() const { return m_currentFont; }
    int32_t GetLineWidth() const { return m_lineWidth; }

protected:
    struct FontRecord {
        std::string path;
        int32_t id = 0;
        int32_t size = 0;
        uint32_t style = 0;
    };

    // The record of a checked id, or none.
    const FontRecord* Font(int32_t fontId, const char* refusal) const;

    CNavRect m_invalidArea;
    CNavRect m_clipRect;
    std::unique_ptr<FontRecord> m_fonts[kFontCount]; // index = font id + 1
    int32_t m_currentFont = 0;
    int32_t m_lineWidth = 1 << 16;
    uint32_t m_textBufferCapacity = 0;
};

// The wrapper everything draws through, or none; change it with CGfxWrap::SetCurrent.
extern CGfxWrap* CurrentGfxWrap;
