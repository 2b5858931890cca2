/*
 * Places run-time images under free ids in the graphics wrapper's table and counts their uses
 * through the resource manager. For POI pictures m_kept also holds a reference, because the
 * wrapper's holder only borrows the bitmaps. Nothing here is told when an entry empties, so
 * DropReleasedPictures compares both tables on registering, freeing and destruction.
 */
#include "app/dynamic_images.h"

#include <memory>

#include "extcomp/gui/core/gfx_wrap_ergl.h"
#include "extcomp/gui/core/gui_resource_manager.h"
#include "extcomp/gui/core/gui_trace.h"

CDynamicImages::~CDynamicImages()
{
    // Must come first: the loop would otherwise unload ids that now belong to another image.
    DropReleasedPictures();
    if (CGfxWrapeRGL* wrapper = Wrapper())
        for (const auto& [id, kept] : m_kept)
            wrapper->UnloadImg(id); // the holder does not own the bitmaps: only it goes
}

CGfxWrapeRGL* CDynamicImages::Wrapper()
{
    return dynamic_cast<CGfxWrapeRGL*>(CurrentGfxWrap);
}

// Reserves nothing: until SetImage fills the entry, a second call returns the same id.
int32_t CDynamicImages::AllocDynamicImageID()
{
    if (CGfxWrapeRGL* wrapper = Wrapper()) {
        for (int32_t id = kFirstDynamicImageId; id <= kLastDynamicImageId; ++id)
            if (!wrapper->GetImage(id))
                return id;
    }
    CGUITrace::ReportError("ERROR: ", "Unable to generate dynamic image ID. All IDs are in use.\n");
    return 0;
}

int32_t CDynamicImages::RegisterDynamicImage(CGfxImage* image)
{
    CGUIResourceManager* resources = CGUIResourceManager::GetInstance();
    if (!image || !resources)
        return 0;
    DropReleasedPictures();
    const int32_t id = AllocDynamicImageID();
    if (id == 0)
        return 0;
    // The entry was empty: whatever was kept for the id belonged to an image gone before.
    m_kept.erase(id);
    // Wrapper() cannot be null here, as a non-zero id was found through it.
    Wrapper()->SetImage(image, id);
    resources->RequestImageResource(id);
    return id;
}

int32_t CDynamicImages::RegisterDynamicImage(const six::RefCntPtr<PoiPicture>& picture)
{
    if (!picture)
        return 0;
    auto holder = std::make_unique<CGfxImage>();
    holder->colour = picture->GetColour();
    holder->alpha = picture->GetAlpha();
    holder->ownsBitmaps = false; // the picture's own; kept alive below
    // On 0 the unique_ptr still deletes the holder, and the picture keeps its bitmaps.
    const int32_t id = RegisterDynamicImage(holder.get());
    if (id == 0)
        return 0;
    m_kept[id] = Kept{holder.release(), picture};
    return id;
}

void CDynamicImages::FreeDynamicImage(int32_t imageId)
{
    if (imageId < kFirstDynamicImageId || imageId > kLastDynamicImageId)
        return;
    if (CGUIResourceManager* resources = CGUIResourceManager::GetInstance())
        resources->FreeImageResource(imageId);
    // If that was the last use, the entry is now empty and its picture can go; otherwise the
    // holder still matches and stays.
    DropReleasedPictures();
}

void CDynamicImages::DropReleasedPictures()
{
    // Without a wrapper nothing can be told: keep everything.
    CGfxWrapeRGL* wrapper = Wrapper();
    if (!wrapper)
        return;
    for (auto it = m_kept.begin(); it != m_kept.end();) {
        if (wrapper->GetImage(it->first) != it->second.holder)
            it = m_kept.erase(it);
        else
            ++it;
    }
}

std::shared_ptr<CDynamicImages> GetDynamicImages()
{
    static const std::shared_ptr<CDynamicImages> images = std::make_shared<CDynamicImages>();
    return images;
}

int32_t RegisterDynamicImage(CGfxImage* image)
{
    return GetDynamicImages()->RegisterDynamicImage(image);
}

void FreeDynamicImage(int32_t imageId)
{
    GetDynamicImages()->FreeDynamicImage(imageId);
}
