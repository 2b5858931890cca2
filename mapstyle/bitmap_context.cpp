/*
 * Holds a picture for drawing code, either pixels it allocates and wraps in a library screen or a
 * bitmap attached from elsewhere, and copies one picture onto another. A kind of 0 means empty:
 * AttachBitmap works only in that state, and Clear leads back to it. Ownership is tracked apart
 * from the kind, so an attached picture can be borrowed or owned. The factory with a size runs
 * Create before handing the context out; the one without yields an empty context. A mask, set
 * directly or computed from a key colour, steers how Blit copies from its context.
 */
#include "mapstyle/bitmap_context.h"

#include <new>

#include "extcomp/ergl/comps/ergl/code/ergl.h"
#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"

namespace {

// Formats other than A8 and RGB32 count as 2 bytes. A format of another width needs its own case,
// or PixelAt would step through the row at the wrong distance.
uint32_t BytesPerPixel(const eRGL_Bitmap& bitmap)
{
    switch (bitmap.format) {
    case eRGL_FORMAT_A8:
        return 1;
    case eRGL_FORMAT_RGB32:
        return 4;
    default:
        return 2;
    }
}

// Returns the stored value whole, not split into channels, so it compares directly with a colour
// from MakeColor. x counts pixels: at 2 bytes each, x = 3 reads the bytes at offsets 6 and 7.
uint32_t PixelAt(const uint8_t* row, uint32_t x, uint32_t bytes)
{
    const uint8_t* p = row + static_cast<size_t>(x) * bytes;
    switch (bytes) {
    case 1:
        return p[0];
    case 2:
        return *reinterpret_cast<const uint16_t*>(p);
    default:
        return *reinterpret_cast<const uint32_t*>(p);
    }
}

class BitmapContextImpl final : public IBitmapContext {
public:
    ~BitmapContextImpl() override
    {
        if (attached_)
            Clear();
    }

    // Allocates the pixels first, then takes a use of the library instance, then lays a screen
    // over the memory. Sizes of zero or less are refused before anything is taken, so that path
    // has nothing to undo.
    bool Create(int32_t width, int32_t height)
    {
        if (width <= 0 || height <= 0)
            return false;
        // Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8. At 2 bytes a pixel each row
        // then fills whole 32-bit words.
        const int32_t rounded = (width + 3) & ~3;
        // The trailing parentheses zero the memory, so a new picture starts with every pixel at 0.
        pixels_ = new (std::nothrow) uint16_t[static_cast<size_t>(rounded) * static_cast<size_t>(height)]();
        if (pixels_ == nullptr)
            return false;
        instance_ = eRGL_GetInstance();
        tookUser_ = true; // counted even when the instance could not be made
        void* memory = pixels_;
        surface_ = instance_ != nullptr
                       ? instance_->CreateScreen(eRGL_FORMAT_RGB565_DEVICE, rounded, height, 1, &memory, true)
                       : nullptr;
        kind_ = kKindGraphics | kKindAttached;
        own_ = kOwnSurface | kOwnBitmap;
        // Must be set, with own_, before the failure path below: Clear returns at once when
        // nothing is attached, and the pixels and the instance use would leak.
        attached_ = true;
        if (surface_ == nullptr) {
            Clear();
            return false;
        }
        // The screen doubles as the picture here, which is why Clear compares the two pointers
        // before releasing.
        bitmap_ = surface_->GetScreen();
        info_.reserve(kBitfieldsInfoSize);
        // The negative height marks the rows as top-down.
        AppendBitfieldsInfo(info_, rounded, -height);
        width_ = rounded;
        height_ = height;
        // Keeps the width asked for, while width_ is the rounded one: for a width of 5 the
        // rectangle ends at 5 and GetWidth gives 8.
        rect_ = {0, 0, width, height};
        return true;
    }

    uint32_t GetFlags() override { return kind_; }
    int32_t GetWidth() override { return width_; }
    int32_t GetHeight() override { return height_; }
    const Rect* GetRect() override { return &rect_; }

    bool AttachBitmap(eRGL_Bitmap* bitmap, bool takeOwnership) override
    {
        if (kind_ != 0 || bitmap == nullptr)
            return false;
        kind_ = kKindGraphics | kKindAttached;
        bitmap_ = bitmap;
        surface_ = bitmap->GetScreen();
        instance_ = surface_ != nullptr ? surface_->Instance() : nullptr;
        width_ = static_cast<int32_t>(bitmap->width);
        height_ = static_cast<int32_t>(bitmap->height);
        rect_ = {0, 0, width_, height_};
        // Owning a bitmap that is itself the surface also takes over the surface and its use of
        // the instance. A bitmap that merely belongs to a screen, or has none, is owned alone and
        // that screen stays untouched.
        if (takeOwnership)
            own_ = kOwnBitmap | (static_cast<eRGL_Bitmap*>(surface_) == bitmap ? kOwnSurface : 0);
        attached_ = true;
        return true;
    }

    bool SetAlphaMask(eRGL_Bitmap* mask) override
    {
        // The comparison keeps a mask that is set a second time from being released while still in
        // use.
        if (mask_ != nullptr && mask_ != mask)
            mask_->Release();
        mask_ = mask;
        return true;
    }

    // Locks picture and new mask together and compares pixel by pixel. The picture must have a
    // surface, since the mask is created through it.
    bool SetTransparentColor(uint32_t colour) override
    {
        if ((kind_ & kKindGraphics) == 0 || bitmap_ == nullptr || surface_ == nullptr)
            return false;
        SetAlphaMask(nullptr);
        // The lowest byte is red: 0x00FF0000 passes 0, 0, 255 and so means blue. Converting the
        // key once into the picture's own format lets the loop compare raw values.
        const uint32_t key = bitmap_->MakeColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
        eRGL_Bitmap* mask = surface_->CreateBitmap(eRGL_FORMAT_A8, bitmap_->width, bitmap_->height, false, nullptr);
        if (mask == nullptr)
            return false;
        auto* target = static_cast<uint8_t*>(mask->Lock());
        auto* source = static_cast<uint8_t*>(bitmap_->Lock());
        if (target != nullptr && source != nullptr) {
            const uint32_t bytes = BytesPerPixel(*bitmap_);
            for (uint32_t y = 0; y < bitmap_->height; ++y) {
                // Rows are stepped by each bitmap's own pitch, because picture and mask differ in
                // bytes per pixel.
                const uint8_t* row = source + static_cast<size_t>(y) * bitmap_->pitch;
                uint8_t* out = target + static_cast<size_t>(y) * mask->pitch;
                for (uint32_t x = 0; x < bitmap_->width; ++x)
                    out[x] = PixelAt(row, x, bytes) == key ? 0 : 255;
            }
        }
        // Each bitmap is unlocked only if its own lock was granted.
        if (source != nullptr)
            bitmap_->Unlock(0, 0, width_ - 1, height_ - 1);
        if (target != nullptr)
            mask->Unlock(0, 0, width_ - 1, height_ - 1);
        mask_ = mask;
        return true;
    }

    bool Clear() override
    {
        if (!attached_)
            return false;
        if ((own_ & kOwnBitmap) != 0) {
            // When bitmap and surface are the same object, the surface branch below releases it;
            // doing it here too would free it twice.
            if (bitmap_ != nullptr && bitmap_ != static_cast<eRGL_Bitmap*>(surface_))
                bitmap_->Release();
            if (mask_ != nullptr)
                mask_->Release();
        }
        if ((own_ & kOwnSurface) != 0) {
            // The order matters: the screen goes before the instance that made it, and the pixel
            // memory last, because the screen draws into it.
            if (surface_ != nullptr)
                surface_->Release();
            // tookUser_ covers a Create whose instance came back null: that request was counted
            // and has to be given back as well.
            if (instance_ != nullptr || tookUser_)
                eRGL_ReleaseInstance();
            delete[] pixels_;
            info_.clear();
        }
        // Resetting every field lets the same object take a new AttachBitmap, and makes a second
        // Clear return false.
        surface_ = nullptr;
        bitmap_ = nullptr;
        mask_ = nullptr;
        instance_ = nullptr;
        pixels_ = nullptr;
        tookUser_ = false;
        kind_ = 0;
        own_ = 0;
        width_ = 0;
        height_ = 0;
        rect_ = {};
        attached_ = false;
        return true;
    }

    bool Blit(IBitmapContext* source, int32_t sourceX, int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight,
              int32_t x, int32_t y, int32_t width, int32_t height, float transparency) override
    {
        if (source == nullptr || kind_ == 0 || source->GetFlags() == 0)
            return false;
        // Without GDI every context that is not empty holds the library part.
        eRGL_Bitmap* from = source->GetBitmap();
        if ((kind_ & kKindGraphics) == 0 || (source->GetFlags() & kKindGraphics) == 0 || bitmap_ == nullptr ||
            from == nullptr)
            return false;
        // For 0.0 to 1.0 the result stays between 255 and 10; 0.5 gives 132.5, cut to 132. It is
        // used only in the two masked copies.
        const auto alpha =
            static_cast<uint8_t>(transparency == 0.0f ? 255 : static_cast<int32_t>(255.0 - transparency * 245.0));
        // A drawer that holds this picture locked (a canvas copying a picture onto itself)
        // keeps its lock: a second lock is refused and our unlock would end the drawer's.
        const bool lock = !bitmap_->locked;
        if (lock && bitmap_->Lock() == nullptr)
            return false;
        // Equal sizes take the unscaled calls, so stretching is done only when a width or height
        // really differs.
        const bool stretch = sourceWidth != width || sourceHeight != height;
        if (eRGL_Bitmap* mask = source->GetAlphaMask()) {
            if (stretch)
                bitmap_->StretchblitAlpha(from, mask, sourceWidth, sourceHeight, sourceX, sourceY, width, height, x, y,
                                          0, alpha);
            else
                bitmap_->BlitAlpha(from, mask, width, height, sourceX, sourceY, x, y, 0, alpha);
        } else if (stretch) {
            bitmap_->Stretchblit(from, sourceWidth, sourceHeight, sourceX, sourceY, width, height, x, y, 0, 255);
        } else {
            bitmap_->Blit(from, width, height, sourceX, sourceY, x, y, 0, 255);
        }
        if (lock)
            bitmap_->Unlock(0, 0, width_ - 1, height_ - 1);
        return true;
    }

    eRGL_Screen* GetSurface() override { return surface_; }
    eRGL_Bitmap* GetBitmap() override { return bitmap_; }
    eRGL_Bitmap* GetAlphaMask() override { return mask_; }
    const uint8_t* GetBitmapInfo() override { return info_.empty() ? nullptr : info_.data(); }
    void* GetBits() override { return pixels_; }

private:
    // Kind flags; 0 is the empty state that AttachBitmap requires.
    uint32_t kind_ = 0;
    // Ownership flags; 0 for a borrowed picture, which Clear only forgets.
    uint32_t own_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    Rect rect_;
    eRGL_Screen* surface_ = nullptr;
    eRGL_Bitmap* bitmap_ = nullptr;
    eRGL_Bitmap* mask_ = nullptr;
    eRGL_Instance* instance_ = nullptr;
    uint16_t* pixels_ = nullptr; // own memory of a sized context
    std::vector<uint8_t> info_;  // its description, kBitfieldsInfoSize bytes
    bool tookUser_ = false;
    bool attached_ = false;
};

// Low byte first whatever the machine's byte order: 0x07E0 is stored as E0 07.
void PutU16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

} // namespace

// Appends without clearing, so a caller can put other data in front. The fields add up to 40 bytes
// and the masks to 12, which matches kBitfieldsInfoSize.
void AppendBitfieldsInfo(std::vector<uint8_t>& out, int32_t width, int32_t height)
{
    PutU32(out, 40);
    PutU32(out, static_cast<uint32_t>(width));
    PutU32(out, static_cast<uint32_t>(height));
    PutU16(out, 1);  // planes
    PutU16(out, 16); // bits per pixel
    PutU32(out, 3);  // BI_BITFIELDS
    for (int i = 0; i < 5; ++i)
        PutU32(out, 0); // image size, resolutions, colours used and important
    // Red takes the top 5 bits, green the middle 6 and blue the low 5.
    PutU32(out, 0xF800);
    PutU32(out, 0x07E0);
    PutU32(out, 0x001F);
}

IBitmapContextFPtr CreateIBitmapContext(int32_t width, int32_t height)
{
    auto* context = new (std::nothrow) BitmapContextImpl;
    // A failed Create has either taken nothing or already cleared itself, so deleting the context
    // here frees nothing twice. A size of zero or less also ends in an empty pointer.
    if (context == nullptr || !context->Create(width, height)) {
        delete context;
        return {};
    }
    return IBitmapContextFPtr(context);
}

IBitmapContextFPtr CreateIBitmapContext()
{
    return IBitmapContextFPtr(new (std::nothrow) BitmapContextImpl);
}
