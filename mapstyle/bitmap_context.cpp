#include "mapstyle/bitmap_context.h"

#include <new>

#include "extcomp/ergl/comps/ergl/code/ergl.h"
#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"

namespace {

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

    bool Create(int32_t width, int32_t height)
    {
        if (width <= 0 || height <= 0)
            return false;
        const int32_t rounded = (width + 3) & ~3;
        pixels_ = new (std::nothrow) uint16_t[static_cast<size_t>(rounded) * static_cast<size_t>(height)]();
        if (pixels_ == nullptr)
            return false;
        instance_ = eRGL_GetInstance();
        tookUser_ = true; // counted even when the instance could not be made
        void* memory = pixels_;
        surface_ = instance_ != nullptr ? instance_->CreateScreen(eRGL_FORMAT_RGB565_DEVICE, rounded, height, 1,
                                                                  &memory, true)
                                        : nullptr;
        kind_ = kKindGraphics | kKindAttached;
        own_ = kOwnSurface | kOwnBitmap;
        attached_ = true;
        if (surface_ == nullptr) {
            Clear();
            return false;
        }
        bitmap_ = surface_->GetScreen();
        width_ = rounded;
        height_ = height;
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
        if (takeOwnership)
            own_ = kOwnBitmap | (static_cast<eRGL_Bitmap*>(surface_) == bitmap ? kOwnSurface : 0);
        attached_ = true;
        return true;
    }

    bool SetAlphaMask(eRGL_Bitmap* mask) override
    {
        if (mask_ != nullptr && mask_ != mask)
            mask_->Release();
        mask_ = mask;
        return true;
    }

    bool SetTransparentColor(uint32_t colour) override
    {
        if ((kind_ & kKindGraphics) == 0 || bitmap_ == nullptr || surface_ == nullptr)
            return false;
        SetAlphaMask(nullptr);
        const uint32_t key = bitmap_->MakeColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
        eRGL_Bitmap* mask = surface_->CreateBitmap(eRGL_FORMAT_A8, bitmap_->width, bitmap_->height, false, nullptr);
        if (mask == nullptr)
            return false;
        auto* target = static_cast<uint8_t*>(mask->Lock());
        auto* source = static_cast<uint8_t*>(bitmap_->Lock());
        if (target != nullptr && source != nullptr) {
            const uint32_t bytes = BytesPerPixel(*bitmap_);
            for (uint32_t y = 0; y < bitmap_->height; ++y) {
                const uint8_t* row = source + static_cast<size_t>(y) * bitmap_->pitch;
                uint8_t* out = target + static_cast<size_t>(y) * mask->pitch;
                for (uint32_t x = 0; x < bitmap_->width; ++x)
                    out[x] = PixelAt(row, x, bytes) == key ? 0 : 255;
            }
        }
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
            if (bitmap_ != nullptr && bitmap_ != static_cast<eRGL_Bitmap*>(surface_))
                bitmap_->Release();
            if (mask_ != nullptr)
                mask_->Release();
        }
        if ((own_ & kOwnSurface) != 0) {
            if (surface_ != nullptr)
                surface_->Release();
            if (instance_ != nullptr || tookUser_)
                eRGL_ReleaseInstance();
            delete[] pixels_;
        }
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

    eRGL_Screen* GetSurface() override { return surface_; }
    eRGL_Bitmap* GetBitmap() override { return bitmap_; }
    eRGL_Bitmap* GetAlphaMask() override { return mask_; }

private:
    uint32_t kind_ = 0;
    uint32_t own_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    Rect rect_;
    eRGL_Screen* surface_ = nullptr;
    eRGL_Bitmap* bitmap_ = nullptr;
    eRGL_Bitmap* mask_ = nullptr;
    eRGL_Instance* instance_ = nullptr;
    uint16_t* pixels_ = nullptr; // own memory of a sized context
    bool tookUser_ = false;
    bool attached_ = false;
};

} // namespace

IBitmapContextFPtr CreateIBitmapContext(int32_t width, int32_t height)
{
    auto* context = new (std::nothrow) BitmapContextImpl;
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
