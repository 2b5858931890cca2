#pragma once
// The system's exchange type for pictures: a reference-counted holder of a graphics-library
// bitmap, either over pixel memory of its own (16-bit RGB565, drawn through a screen of the
// library) or attached to a bitmap made elsewhere, with an optional A8 alpha mask. The
// application services hand the same contexts to the interface; they live here, in the lowest
// folder that makes them.
//
// The device context half of the system's contexts (GDI device contexts, DIB sections, handle
// attachment, GDI blits) has no counterpart on Linux and is left out; so is the form that
// takes a device context: a sized context is always plain memory with a library screen.
#include <cstdint>
#include <vector>

#include "base/ref_cnt_ptr.h"

class eRGL_Bitmap;
class eRGL_Instance;
class eRGL_Screen;

class IBitmapContext {
public:
    // Kind flags: what the context holds.
    static constexpr uint32_t kKindGraphics = 0x002;
    static constexpr uint32_t kKindAttached = 0x300;
    // Ownership flags: what Clear destroys.
    static constexpr uint32_t kOwnSurface = 0x100; // the surface, a user of the instance
    static constexpr uint32_t kOwnBitmap = 0x200;  // the bitmap when not the surface, the mask

    struct Rect {
        int32_t left = 0;
        int32_t top = 0;
        int32_t right = 0;
        int32_t bottom = 0;
    };

    virtual ~IBitmapContext() = default;
    virtual uint32_t GetFlags() = 0;
    // Pixels; 0 for an empty context.
    virtual int32_t GetWidth() = 0;
    virtual int32_t GetHeight() = 0;
    // (0, 0, the width asked for, the height).
    virtual const Rect* GetRect() = 0;
    // Makes the bitmap the picture; false unless the context is empty. With ownership the
    // context destroys the bitmap when cleared.
    virtual bool AttachBitmap(eRGL_Bitmap* bitmap, bool takeOwnership) = 0;
    // Replaces (and destroys) the current mask.
    virtual bool SetAlphaMask(eRGL_Bitmap* mask) = 0;
    // Builds an A8 mask: 0 where the picture's pixel is the key colour (0x00BBGGRR) in the
    // picture's format, 255 elsewhere. False without a picture.
    virtual bool SetTransparentColor(uint32_t colour) = 0;
    // Frees what is owned and empties the context; false when it is empty already.
    virtual bool Clear() = 0;
    // Copies the source rectangle onto the destination rectangle of this context, stretched when
    // the sizes differ. With the source's alpha mask the copy blends at 255 for transparency
    // 0.0, else at 255.0 - transparency x 245.0 (1.0 gives 10); without a mask it is a plain
    // copy. False when either context is empty or this picture cannot be locked.
    virtual bool Blit(IBitmapContext* source, int32_t sourceX, int32_t sourceY, int32_t sourceWidth,
                      int32_t sourceHeight, int32_t x, int32_t y, int32_t width, int32_t height,
                      float transparency) = 0;
    virtual eRGL_Screen* GetSurface() = 0;
    virtual eRGL_Bitmap* GetBitmap() = 0;
    virtual eRGL_Bitmap* GetAlphaMask() = 0;
    // The description of a sized context's pixels (the 40-byte bitmap info header, then the
    // three colour masks); none for an attached picture.
    virtual const uint8_t* GetBitmapInfo() = 0;
    // The pixel memory of a sized context, rows top-down without padding; none when attached.
    virtual void* GetBits() = 0;
};

using IBitmapContextFPtr = six::RefCntPtr<IBitmapContext>;

// A context over RGB565 pixel memory of its own, the width rounded up to a multiple of 4
// (rows then need no padding), with a library screen of format 6 over that memory. Empty only
// when memory runs out.
IBitmapContextFPtr CreateIBitmapContext(int32_t width, int32_t height);
// An empty context, ready for AttachBitmap.
IBitmapContextFPtr CreateIBitmapContext();

// The header of a sized context's description and of 16-bit bitmap files: a 40-byte bitmap
// info header (little-endian; BI_BITFIELDS, 16 bits, one plane, everything else 0) followed by
// the RGB565 masks 0xF800, 0x07E0, 0x001F. A negative height stores the rows top-down.
constexpr uint32_t kBitfieldsInfoSize = 40 + 3 * 4;
void AppendBitfieldsInfo(std::vector<uint8_t>& out, int32_t width, int32_t height);
