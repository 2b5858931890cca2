#include "poi/poi_picture_loader.h"

#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "extcomp/ergl/comps/ergl/code/ergl_lock.h"
#include "extcomp/ergl/comps/erimg/code/erimg.h"

PoiPicture::~PoiPicture()
{
    // The bitmaps give their memory back to the library instance, which drawing threads use.
    eRGL_DrawGuard draw(eRGL_DrawLock());
    if (colour_)
        colour_->Release();
    if (alpha_)
        alpha_->Release();
}

uint32_t PoiPicture::GetWidth() const
{
    return colour_ ? colour_->width : 0;
}
uint32_t PoiPicture::GetHeight() const
{
    return colour_ ? colour_->height : 0;
}

ErimgPictureLoader::ErimgPictureLoader(eRGL_Screen* screen) : screen_(screen)
{
    eRImg_Init(); // fills the decoder table only when it is empty
}

six::RefCntPtr<PoiPicture> ErimgPictureLoader::LoadImageThreadsafe(CFileBase* file)
{
    if (!file || !screen_)
        return {};
    eRImg_BitmapPair pair;
    {
        eRGL_DrawGuard draw(eRGL_DrawLock());
        if (!eRImg_LoadImageWithAlpha(file, screen_, &pair, eRGL_FORMAT_RGB565_DEVICE, eRGL_FORMAT_A8, 0, 0, 0))
            return {};
    }
    return six::RefCntPtr<PoiPicture>(new PoiPicture(pair.colour, pair.alpha));
}
