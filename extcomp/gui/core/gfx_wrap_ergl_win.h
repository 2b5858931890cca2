#pragma once
// The wrapper the application draws with: the library's screen lies over the pixels of a
// platform window's surface (device format, one buffer), text goes through the platform's
// FreeType faces into the same pixels, and RefreshScreen presents the invalid area.
//
// The device's bitmap-info headers, display depths, pens, brushes and device contexts have no
// counterpart here: the surface is always 16 bits in the device format, text takes its colour
// from the wrapper's colour and clips to the wrapper's clip rectangle.
#include <cstdint>
#include <memory>

#include "extcomp/gui/core/gfx_wrap_ergl.h"

namespace plat {
class TextFont;
class Window;
} // namespace plat

class CGfxWrapeRGLwin : public CGfxWrapeRGL {
public:
    // The window must outlive the wrapper.
    explicit CGfxWrapeRGLwin(plat::Window& window);
    ~CGfxWrapeRGLwin() override;

    // Creates the wrapper for the window and makes it current; false when a wrapper exists.
    static bool CreateInstance(plat::Window& window);
    static void DeleteInstance();

    bool RefreshScreen() override;
    // The window's surface gives the size; the arguments are not used.
    bool CreateScreen(int32_t width, int32_t height) override;
    void SetForegroundColorRGB(uint8_t red, uint8_t green, uint8_t blue) override;
    void DrawText(int32_t x, int32_t y, const CTextString& text) override;
    void SetCliprect(const CNavRect& rect) override;
    void SetFont(int32_t fontId) override;
    void GetTextExtent(const CTextString& text, int32_t& width, int32_t& height) override;
    void LoadFont(int32_t fontId) override;
    void UnloadFont(int32_t fontId) override;
    int32_t GetTextOffsetY(int32_t alignment) override;

    // The loaded face of the font id, or none.
    const plat::TextFont* GetSystemFont(int32_t fontId) const;

private:
    const plat::TextFont* CurrentFace() const;
    // Width and height in pixels of the text's lines in the face.
    void Measure(const plat::TextFont& face, const std::wstring& text, int32_t& width, int32_t& height) const;

    plat::Window& m_window;
    std::unique_ptr<plat::TextFont> m_faces[kFontCount]; // index = font id + 1
    uint32_t m_colour = 0xFFFFFF;                        // 0x00RRGGBB of text
    int32_t m_internalLeading = 0;                       // of the selected face, pixels
};
