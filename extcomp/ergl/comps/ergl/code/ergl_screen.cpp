/*
 * Implements a screen: a bitmap that owns a table of buffer bitmaps and passes drawing on to the
 * one at drawIndex_. The screen's own pixels, pitch and locked fields mirror that buffer through
 * TakeOverBuffer, so code that reads the screen as a plain bitmap finds the same memory. The
 * instances build a screen in two steps, the constructor and then MakeOwnBuffers, AttachBuffers or
 * AttachWindow, and test IsValid afterwards. Flip moves the draw and display indices on together.
 * eRGL_DibScreen adds the device format and can show its buffer in a window.
 */
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"

#include <new>

#include "extcomp/ergl/comps/ergl/code/ergl_a8.h"
#include "extcomp/ergl/comps/ergl/code/ergl_debug.h"
#include "extcomp/ergl/comps/ergl/code/ergl_pocket.h"
#include "extcomp/ergl/comps/ergl/code/ergl_rgb32.h"
#include "extcomp/ergl/comps/ergl/code/ergl_rgb565.h"
#include "extcomp/ergl/comps/ergl/code/ergl_texture.h"
#include "platform/window.h"

namespace {
constexpr const char* kSource = "ergl_screen";
} // namespace

// A bitmap without an owner, or whose owner has no instance, falls back to the current instance.
eRGL_Instance* eRGL_ScreenInstance(const eRGL_Screen* owner)
{
    if (owner != nullptr && owner->Instance() != nullptr)
        return owner->Instance();
    return eRGL_CurrentInstance();
}

eRGL_Screen::eRGL_Screen(eRGL_Instance* instance, uint32_t kind, eRGL_PixelFormat screenFormat, uint32_t w, uint32_t h)
    : eRGL_Bitmap(w, h, false), kind_(kind), instance_(instance)
{
    // Initialise clears the whole block, owner included, so owner and the gradients pointer are
    // set after it.
    eRGL_RenderState::Initialise(&states_);
    states_.owner = this;
    format = screenFormat;
    AttachScreen(this, &states_);
    // On failure valid_ is false and the gradients cell stays null. The screen owns the record;
    // the state block only carries a copy of the pointer.
    gradients_ = new (std::nothrow) eRGL_TextureGradients{};
    valid_ = gradients_ != nullptr;
    states_.SetBool(eRGL_RS_GRADIENTS_VALID, 0);
    states_.SetPointer(eRGL_RS_GRADIENTS, gradients_);
}

// Buffers are given back with Release, not delete, and while states_ still exists, as members are
// destroyed after this body. The loop takes each slot by reference so that the null lands in the
// table.
eRGL_Screen::~eRGL_Screen()
{
    for (eRGL_Bitmap*& buffer : buffers_) {
        if (buffer != nullptr)
            buffer->Release();
        buffer = nullptr;
    }
    delete gradients_;
}

// Leaves kind_ as the constructor set it. Slots are filled without releasing what they held, so
// the screen must have no buffers yet; the same goes for AttachBuffers.
void eRGL_Screen::MakeOwnBuffers(uint32_t count)
{
    eRGL_ASSERT_AT(kSource, 55, count < eRGL_SCREEN_BUFFER_TABLE, "too many screenbuffers");
    // The table has eight entries: more buffers would be written past it.
    if (count >= eRGL_SCREEN_BUFFER_TABLE) {
        valid_ = false;
        return;
    }
    bufferCount_ = count;
    // The qualified name bypasses an override in a derived class, so eRGL_FORMAT_RGB565_DEVICE,
    // which eRGL_DibScreen handles, yields null here.
    for (uint32_t i = 0; i < count; ++i)
        buffers_[i] = eRGL_Screen::CreateBitmap(format, width, height, false, nullptr);
    FinishBuffers();
}

// memory is null or an array of count pointers; with null each bitmap is made without memory from
// the caller. The screen becomes off-screen whatever kind it was built with, which AttachWindow
// has to undo.
void eRGL_Screen::AttachBuffers(uint32_t count, void* const* memory, bool external)
{
    eRGL_ASSERT_AT(kSource, 119, count < eRGL_SCREEN_BUFFER_TABLE, "too many screenbuffers");
    if (count >= eRGL_SCREEN_BUFFER_TABLE) {
        valid_ = false;
        return;
    }
    bufferCount_ = count;
    kind_ = eRGL_SCREEN_OFFSCREEN;
    for (uint32_t i = 0; i < count; ++i)
        buffers_[i] = CreateBitmap(format, width, height, external, memory != nullptr ? memory[i] : nullptr);
    FinishBuffers();
}

// A buffer that could not be made is reported but leaves valid_ alone: its slot stays null, and
// the drawing methods test for that.
void eRGL_Screen::FinishBuffers()
{
    for (uint32_t i = 0; i < bufferCount_; ++i)
        if (buffers_[i] == nullptr)
            eRGL_REPORT_AT(kSource, 133, "Failed to create screenbuffer %d (%dx%d)", static_cast<int>(i),
                           static_cast<int>(width), static_cast<int>(height));
    if (bufferCount_ == 0)
        return;
    if (buffers_[0] != nullptr)
        pitch = buffers_[0]->pitch;
    // Display runs one behind drawing: with 3 buffers the draw and display indices are 0 and 2,
    // then 1 and 0 after one Flip, then 2 and 1. With one buffer both stay 0.
    drawIndex_ = 0;
    displayIndex_ = bufferCount_ - 1;
    TakeOverBuffer(buffers_[0]);
}

// Null means a format this class does not make or a lack of memory. Formats in the default case
// give null without a report.
eRGL_Bitmap* eRGL_Screen::CreateBitmap(eRGL_PixelFormat bitmapFormat, uint32_t w, uint32_t h, bool external,
                                       void* memory)
{
    switch (bitmapFormat) {
    case eRGL_FORMAT_RGB32:
        return new (std::nothrow) eRGL_BitmapRGB32(this, w, h, external, memory);
    case eRGL_FORMAT_A8:
        return new (std::nothrow) eRGL_BitmapA8(this, w, h, external, memory);
    case eRGL_FORMAT_RGB565:
        eRGL_REPORT_AT(kSource, 195, "this version of eRGL does not support BitmapRGB565 creation");
        return nullptr;
    case eRGL_FORMAT_RGB555:
        eRGL_REPORT_AT(kSource, 203, "this version of eRGL does not support BitmapRGB555 creation");
        return nullptr;
    default:
        return nullptr;
    }
}

// Makes the device format, which would end in the base class's default case, and leaves the others
// to the base.
eRGL_Bitmap* eRGL_DibScreen::CreateBitmap(eRGL_PixelFormat bitmapFormat, uint32_t w, uint32_t h, bool external,
                                          void* memory)
{
    if (bitmapFormat == eRGL_FORMAT_RGB565_DEVICE)
        return new (std::nothrow) eRGL_BitmapRGB565(this, w, h, external, memory);
    return eRGL_Screen::CreateBitmap(bitmapFormat, w, h, external, memory);
}

// A texture can be built and still be invalid. Such a one is deleted here, so callers have a
// single failure to test for, null.
eRGL_Texture* eRGL_Screen::CreateTexture(eRGL_PixelFormat textureFormat, uint32_t w, uint32_t h, uint32_t lastLevel)
{
    auto* texture = new (std::nothrow) eRGL_Texture(this, textureFormat, w, h, lastLevel);
    if (texture != nullptr && !texture->IsValid()) {
        delete texture;
        return nullptr;
    }
    return texture;
}

// Without a target the pattern is built against the screen itself.
eRGL_LinePattern* eRGL_Screen::CreateLinePattern(const uint32_t* colours, uint32_t count, eRGL_Bitmap* target)
{
    // A ramp needs a key colour to start from and one to ease to (the same key serves).
    if (colours == nullptr || count == 0) {
        eRGL_REPORT_AT(kSource, 240, "line pattern without key colours");
        return nullptr;
    }
    return new (std::nothrow) eRGL_LinePattern(colours, count, target != nullptr ? *target : *this);
}

// The slot holds null when its buffer could not be made, so callers test the result.
eRGL_Bitmap* eRGL_Screen::GetDrawBuffer() const
{
    return buffers_[drawIndex_];
}

eRGL_Bitmap* eRGL_Screen::GetDisplayBuffer() const
{
    return buffers_[displayIndex_];
}

eRGL_Bitmap* eRGL_Screen::GetBuffer(uint32_t index) const
{
    eRGL_ASSERT_AT(kSource, 425, index < bufferCount_, "illegal bufferindex %d", static_cast<int>(index));
    return index < bufferCount_ ? buffers_[index] : nullptr;
}

void eRGL_Screen::SetDisplayBuffer(uint32_t index)
{
    eRGL_ASSERT_AT(kSource, 432, index < bufferCount_, "illegal bufferindex %d", static_cast<int>(index));
    if (index < bufferCount_)
        displayIndex_ = index;
}

void eRGL_DibScreen::AttachWindow(plat::Window& window)
{
    void* memory = window.Pixels(); // the surface's layout is format 6
    // external is true because the pixels belong to the window and the bitmap must not free them.
    // The window has to outlive the screen, which goes on using its pixels and, through window_,
    // the window itself.
    AttachBuffers(1, &memory, true);
    // Set after AttachBuffers, which marks the screen off-screen; SetDisplayBuffer would otherwise
    // present nothing.
    kind_ = 0;
    window_ = &window;
}

void eRGL_DibScreen::SetDisplayBuffer(uint32_t index)
{
    eRGL_Screen::SetDisplayBuffer(index);
    const eRGL_Bitmap* shown = GetDisplayBuffer();
    // For an index out of range the base method keeps the old one, and shown is then the old
    // buffer. Testing index again keeps such a call from presenting it.
    if (Kind() != eRGL_SCREEN_OFFSCREEN && window_ != nullptr && shown != nullptr && index < BufferCount())
        window_->Present(0, 0, static_cast<int32_t>(shown->width), static_cast<int32_t>(shown->height));
}

// The mirrored fields have to follow the index, or code reading the screen's pixels would get the
// previous buffer.
void eRGL_Screen::SetDrawBuffer(uint32_t index)
{
    eRGL_ASSERT_AT(kSource, 456, index < bufferCount_, "illegal bufferindex %d", static_cast<int>(index));
    if (index >= bufferCount_)
        return;
    drawIndex_ = index;
    TakeOverBuffer(buffers_[index]);
}

// Both indices wrap from the last buffer to 0. With one buffer they stay put, and the call amounts
// to showing it again. The argument is ignored.
void eRGL_Screen::Flip(uint32_t)
{
    if (bufferCount_ == 0)
        return;
    drawIndex_ = drawIndex_ + 1 >= bufferCount_ ? 0 : drawIndex_ + 1;
    displayIndex_ = displayIndex_ + 1 >= bufferCount_ ? 0 : displayIndex_ + 1;
    // The index is already in place; the call matters for eRGL_DibScreen, which does its Present
    // there.
    SetDisplayBuffer(displayIndex_);
    TakeOverBuffer(buffers_[drawIndex_]);
}

// Copies values, so a later change in the buffer does not show here until this runs again. A null
// bitmap empties the fields, and null pixels make DestinationBox and Covers in the rotation code
// refuse the screen.
void eRGL_Screen::TakeOverBuffer(const eRGL_Bitmap* bitmap)
{
    pixels = bitmap != nullptr ? bitmap->pixels : nullptr;
    pitch = bitmap != nullptr ? bitmap->pitch : 0;
    locked = bitmap != nullptr && bitmap->locked;
}

// Drawing goes to the draw buffer; a screen whose buffer could not be made draws nothing.

void* eRGL_Screen::Lock()
{
    eRGL_Bitmap* buffer = GetDrawBuffer();
    void* result = buffer != nullptr ? buffer->Lock() : nullptr;
    // Comes after the buffer's Lock so that the copy holds the state the lock left, including the
    // locked flag.
    TakeOverBuffer(buffer);
    return result;
}

void eRGL_Screen::Unlock(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (eRGL_Bitmap* buffer = GetDrawBuffer()) {
        buffer->Unlock(left, top, right, bottom);
        locked = buffer->locked;
    }
}

// This and the drawing methods after it hand their arguments unchanged to the draw buffer. With
// two or more buffers, a call after a Flip therefore lands in another buffer than one before it.
void eRGL_Screen::Blit(eRGL_Bitmap* source, int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t x, int32_t y,
                       uint32_t flags, uint8_t alpha)
{
    if (eRGL_Bitmap* buffer = GetDrawBuffer())
        buffer->Blit(source, w, h, sx, sy, x, y, flags, alpha);
}

void eRGL_Screen::BlitAlpha(eRGL_Bitmap* source, eRGL_Bitmap* alphaBitmap, int32_t w, int32_t h, int32_t sx, int32_t sy,
                            int32_t x, int32_t y, uint32_t flags, uint8_t alpha)
{
    if (eRGL_Bitmap* buffer = GetDrawBuffer())
        buffer->BlitAlpha(source, alphaBitmap, w, h, sx, sy, x, y, flags, alpha);
}

void eRGL_Screen::BlitColor(eRGL_Bitmap* mask, int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t x, int32_t y,
                            uint32_t colour, uint32_t flags, uint8_t alpha)
{
    if (eRGL_Bitmap* buffer = GetDrawBuffer())
        buffer->BlitColor(mask, w, h, sx, sy, x, y, colour, flags, alpha);
}

void eRGL_Screen::Stretchblit(eRGL_Bitmap* source, int32_t sw, int32_t sh, int32_t sx, int32_t sy, int32_t w, int32_t h,
                              int32_t x, int32_t y, uint32_t flags, uint8_t alpha)
{
    if (eRGL_Bitmap* buffer = GetDrawBuffer())
        buffer->Stretchblit(source, sw, sh, sx, sy, w, h, x, y, flags, alpha);
}

void eRGL_Screen::StretchblitAlpha(eRGL_Bitmap* source, eRGL_Bitmap* alphaBitmap, int32_t sw, int32_t sh, int32_t sx,
                                   int32_t sy, int32_t w, int32_t h, int32_t x, int32_t y, uint32_t flags,
                                   uint8_t alpha)
{
    if (eRGL_Bitmap* buffer = GetDrawBuffer())
        buffer->StretchblitAlpha(source, alphaBitmap, sw, sh, sx, sy, w, h, x, y, flags, alpha);
}

void eRGL_Screen::StretchblitColor(eRGL_Bitmap* mask, int32_t sw, int32_t sh, int32_t sx, int32_t sy, int32_t w,
                                   int32_t h, int32_t x, int32_t y, uint32_t colour, uint32_t flags, uint8_t alpha)
{
    if (eRGL_Bitmap* buffer = GetDrawBuffer())
        buffer->StretchblitColor(mask, sw, sh, sx, sy, w, h, x, y, colour, flags, alpha);
}

void eRGL_Screen::Rotblit(eRGL_Bitmap* source, int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t x, int32_t y,
                          int32_t angle, uint32_t flags, int32_t zoomX, int32_t zoomY, int32_t pivotX, int32_t pivotY,
                          uint8_t alpha)
{
    if (eRGL_Bitmap* buffer = GetDrawBuffer())
        buffer->Rotblit(source, w, h, sx, sy, x, y, angle, flags, zoomX, zoomY, pivotX, pivotY, alpha);
}

void eRGL_Screen::RotblitAlpha(eRGL_Bitmap* source, eRGL_Bitmap* alphaBitmap, int32_t w, int32_t h, int32_t sx,
                               int32_t sy, int32_t x, int32_t y, int32_t angle, uint32_t flags, int32_t zoomX,
                               int32_t zoomY, int32_t pivotX, int32_t pivotY, uint8_t alpha)
{
    if (eRGL_Bitmap* buffer = GetDrawBuffer())
        buffer->RotblitAlpha(source, alphaBitmap, w, h, sx, sy, x, y, angle, flags, zoomX, zoomY, pivotX, pivotY,
                             alpha);
}

void eRGL_Screen::RotblitColor(eRGL_Bitmap* mask, int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t x, int32_t y,
                               uint32_t colour, int32_t angle, uint32_t flags, int32_t zoomX, int32_t zoomY,
                               int32_t pivotX, int32_t pivotY, uint8_t alpha)
{
    if (eRGL_Bitmap* buffer = GetDrawBuffer())
        buffer->RotblitColor(mask, w, h, sx, sy, x, y, colour, angle, flags, zoomX, zoomY, pivotX, pivotY, alpha);
}

void eRGL_Screen::DrawLine(const eRGL_Vec2& from, const eRGL_Vec2& to, uint32_t colour, uint32_t flags,
                           int32_t startWidth, int32_t endWidth)
{
    if (eRGL_Bitmap* buffer = GetDrawBuffer())
        buffer->DrawLine(from, to, colour, flags, startWidth, endWidth);
}

void eRGL_Screen::DrawPolygon(eRGL_Vec2* points, uint32_t count, uint32_t colour, uint32_t flags)
{
    if (eRGL_Bitmap* buffer = GetDrawBuffer())
        buffer->DrawPolygon(points, count, colour, flags);
}

void eRGL_Screen::DrawDot(int32_t x, int32_t y, int32_t radius, uint32_t colour, uint32_t flags)
{
    if (eRGL_Bitmap* buffer = GetDrawBuffer())
        buffer->DrawDot(x, y, radius, colour, flags);
}

// Reaches the draw buffer alone; to clear a screen of several buffers takes one call for each,
// with a Flip or SetDrawBuffer in between.
void eRGL_Screen::Clear(uint32_t colour)
{
    if (eRGL_Bitmap* buffer = GetDrawBuffer())
        buffer->Clear(colour);
}

void eRGL_Screen::FillRect(int32_t w, int32_t h, int32_t x, int32_t y, uint32_t colour, uint32_t flags)
{
    if (eRGL_Bitmap* buffer = GetDrawBuffer())
        buffer->FillRect(w, h, x, y, colour, flags);
}

// Kept in the screen and in each buffer: drawing runs in a buffer, under that buffer's own clip,
// so a rectangle given to one of them alone would stop applying at the next Flip.
void eRGL_Screen::SetClipRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    eRGL_Bitmap::SetClipRect(x0, y0, x1, y1);
    for (uint32_t i = 0; i < bufferCount_; ++i)
        if (buffers_[i] != nullptr)
            buffers_[i]->SetClipRect(x0, y0, x1, y1);
}

// Goes to each buffer but not to the screen's base class. The buffers thus get the same value, and
// GetProperty needs to ask just the draw buffer.
void eRGL_Screen::SetProperty(uint32_t identifier, uint32_t value)
{
    for (uint32_t i = 0; i < bufferCount_; ++i)
        if (buffers_[i] != nullptr)
            buffers_[i]->SetProperty(identifier, value);
}

// A missing draw buffer also gives 0, which a caller cannot tell from a property that is 0.
uint32_t eRGL_Screen::GetProperty(uint32_t identifier)
{
    eRGL_Bitmap* buffer = GetDrawBuffer();
    return buffer != nullptr ? buffer->GetProperty(identifier) : 0;
}

// The draw buffer converts to its own format. The buffers were created with the screen's one
// format, so the colour stays usable after a Flip.
uint32_t eRGL_Screen::ColorFromRGB(uint32_t rgb)
{
    eRGL_Bitmap* buffer = GetDrawBuffer();
    return buffer != nullptr ? buffer->ColorFromRGB(rgb) : 0;
}

uint32_t eRGL_Screen::MakeColor(uint32_t red, uint32_t green, uint32_t blue)
{
    eRGL_Bitmap* buffer = GetDrawBuffer();
    return buffer != nullptr ? buffer->MakeColor(red, green, blue) : 0;
}

// Stored in the screen and in each buffer, as the clip rectangle is, so the projection does not
// change with the draw buffer. SetViewport does the same.
void eRGL_Screen::SetProjection(int32_t aspectScale, const eRGL_Vec2& scales, const eRGL_Vec2& centreOffset,
                                int32_t nearValue, int32_t farValue, int32_t fov)
{
    eRGL_Bitmap::SetProjection(aspectScale, scales, centreOffset, nearValue, farValue, fov);
    for (uint32_t i = 0; i < bufferCount_; ++i)
        if (buffers_[i] != nullptr)
            buffers_[i]->SetProjection(aspectScale, scales, centreOffset, nearValue, farValue, fov);
}

void eRGL_Screen::DrawText(const char* text, int32_t x, int32_t y, uint32_t colour)
{
    if (eRGL_Bitmap* buffer = GetDrawBuffer())
        buffer->DrawText(text, x, y, colour);
}

void eRGL_Screen::SetViewport(uint32_t w, uint32_t h, int32_t nearValue, int32_t farValue, int32_t fovX, int32_t fovY)
{
    eRGL_Bitmap::SetViewport(w, h, nearValue, farValue, fovX, fovY);
    for (uint32_t i = 0; i < bufferCount_; ++i)
        if (buffers_[i] != nullptr)
            buffers_[i]->SetViewport(w, h, nearValue, farValue, fovX, fovY);
}

// Screen creation of the instances.

namespace {

// Reports and destroys a screen that could not take its buffers.
eRGL_Screen* Checked(eRGL_Screen* screen, const char* source, int32_t line, uint32_t w, uint32_t h)
{
    // The callers have tested the allocation, so screen is not null here; source and line only
    // label the report.
    if (screen->IsValid())
        return screen;
    eRGL_REPORT_AT(source, line, "can not handle screen at %dx%dx", static_cast<int>(w), static_cast<int>(h));
    screen->Release();
    return nullptr;
}

} // namespace

// Makes a plain eRGL_Screen, which has no bitmap for eRGL_FORMAT_RGB565_DEVICE.
eRGL_Screen* eRGL_Instance::CreateScreen(eRGL_PixelFormat screenFormat, uint32_t w, uint32_t h, uint32_t count,
                                         void* const* memory, bool external)
{
    auto* screen = new (std::nothrow) eRGL_Screen(this, eRGL_SCREEN_OFFSCREEN, screenFormat, w, h);
    if (screen == nullptr) {
        eRGL_REPORT_AT("ergl", 360, "failed to create screen. out of memory.");
        return nullptr;
    }
    screen->AttachBuffers(count, memory, external);
    return Checked(screen, "ergl", 366, w, h);
}

// Differs from the base version in making an eRGL_DibScreen, so device-format buffers are
// possible. The screen is off-screen, so showing a buffer presents nothing.
eRGL_Screen* eRGL_PocketInstance::CreateScreen(eRGL_PixelFormat screenFormat, uint32_t w, uint32_t h, uint32_t count,
                                               void* const* memory, bool external)
{
    auto* screen = new (std::nothrow) eRGL_DibScreen(this, eRGL_SCREEN_OFFSCREEN, screenFormat, w, h);
    if (screen == nullptr) {
        eRGL_REPORT_AT("ergl_pocket", 230, "failed to create screen. out of memory.");
        return nullptr;
    }
    screen->AttachBuffers(count, memory, external);
    return Checked(screen, "ergl_pocket", 236, w, h);
}

// The size is read once, from the window as it is now. The single buffer lies over the window's
// pixels, so drawing goes straight into the surface, and SetDisplayBuffer or Flip only presents
// it.
eRGL_Screen* eRGL_PocketInstance::CreateWindowScreen(plat::Window& window)
{
    const auto w = static_cast<uint32_t>(window.Width()), h = static_cast<uint32_t>(window.Height());
    auto* screen = new (std::nothrow) eRGL_DibScreen(this, 0, eRGL_FORMAT_RGB565_DEVICE, w, h);
    if (screen == nullptr) {
        eRGL_REPORT_AT("ergl_pocket", 230, "failed to create screen. out of memory.");
        return nullptr;
    }
    screen->AttachWindow(window);
    return Checked(screen, "ergl_pocket", 236, w, h);
}

// bitsPerPixel serves the messages only: 0 is replaced by the format's depth, and if that is 0
// too, this is reported but creation goes on. The buffers come from MakeOwnBuffers, so kind is
// kept and no memory is passed in.
eRGL_Screen* eRGL_Instance::CreateScreenForMode(uint32_t kind, eRGL_PixelFormat screenFormat, uint32_t w, uint32_t h,
                                                uint32_t count, uint32_t bitsPerPixel)
{
    if (bitsPerPixel == 0)
        bitsPerPixel = eRGL_BitsPerPixel(screenFormat);
    if (bitsPerPixel == 0)
        eRGL_REPORT_AT("ergl", 330, "no suitable videomode found");
    auto* screen = new (std::nothrow) eRGL_Screen(this, kind, screenFormat, w, h);
    if (screen == nullptr) {
        eRGL_REPORT_AT("ergl", 338, "failed to create screen. out of memory.");
        return nullptr;
    }
    screen->MakeOwnBuffers(count);
    if (screen->IsValid())
        return screen;
    eRGL_REPORT_AT("ergl", 344, "device can not handle screen at %dx%dx%d", static_cast<int>(w), static_cast<int>(h),
                   static_cast<int>(bitsPerPixel));
    screen->Release();
    return nullptr;
}
