/*
 * Requests and gives back groups of image ids through the resource manager, undoing a partly made
 * request when one id fails.
 */
#include "extcomp/gui/core/gui_image_ids.h"

#include "extcomp/gui/core/gui_resource_manager.h"

void RequestImageIds(const int32_t* ids, size_t count)
{
    CGUIResourceManager* manager = CGUIResourceManager::GetInstance();
    if (!manager)
        return;
    size_t done = 0;
    try {
        for (; done < count; ++done)
            manager->RequestImageResource(ids[done]);
    } catch (...) {
        // The count stops before the id that failed, so just the successful requests are given
        // back.
        FreeImageIds(ids, done);
        throw;
    }
}

void FreeImageIds(const int32_t* ids, size_t count) noexcept
{
    CGUIResourceManager* manager = CGUIResourceManager::GetInstance();
    if (!manager)
        return;
    for (size_t i = 0; i < count; ++i) {
        try {
            manager->FreeImageResource(ids[i]);
        } catch (...) {
            // Only requested ids are held, so this is no id of the table: it was reported.
        }
    }
}

void ReplaceImageIds(int32_t* held, const int32_t* next, size_t count)
{
    // An id in both lists keeps its use count above zero throughout, instead of dropping to zero
    // between the two calls.
    RequestImageIds(next, count);
    FreeImageIds(held, count);
    for (size_t i = 0; i < count; ++i)
        held[i] = next[i];
}
