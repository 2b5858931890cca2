/*
 * Ties the pixel memory of a true-colour bitmap to an instance: the constructor picks the instance
 * once, through eRGL_ScreenInstance, and the destructor gives the memory back to that same one.
 */
#include "extcomp/ergl/comps/ergl/code/ergl_rgb32.h"

#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"

eRGL_BitmapRGB32::eRGL_BitmapRGB32(eRGL_Screen* owner, uint32_t w, uint32_t h, bool external, void* memory)
    : eRGL_ColorBitmap(owner, w, h, external), instance_(eRGL_ScreenInstance(owner))
{
    if (memory == nullptr && instance_ != nullptr)
        memory = instance_->AllocBitmapMemory(eRGL_FORMAT_RGB32, external, w, h);
    pixels = memory;
}

eRGL_BitmapRGB32::~eRGL_BitmapRGB32()
{
    if (instance_ != nullptr)
        instance_->FreeBitmapMemory(pixels, externalMemory);
}
