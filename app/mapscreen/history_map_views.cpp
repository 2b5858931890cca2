/*
 * Passes the history's calls on to the map view manager or to a picture animator found by its
 * object id. Neither is kept between calls, so each call works with whatever exists at that
 * moment. When the one it needs is missing, the setters do nothing and the queries answer 0 or
 * false.
 */
#include "app/mapscreen/history_map_views.h"

#include <memory>

#include "app/controls/picture_animator.h"
#include "appcore/history_services.h"
#include "base/service_slot.h"
#include "extcomp/gui/core/gui.h"
#include "navilib/route_calculation_drawer.h"
#include "navmgmt/map/map_view_manager.h"

namespace {

CNavPictureAnimator* Animator(int32_t objectId)
{
    CGUI* root = CGUI::GetInstance();
    return root ? dynamic_cast<CNavPictureAnimator*>(root->GetObjectByID(objectId)) : nullptr;
}

class HistoryMapViews : public IHistoryMapViews {
public:
    void SetRouteViewReady() override
    {
        // The counted pointer holds the manager while its drawer is used; the drawer itself is a
        // plain pointer and is not kept after the call.
        if (six::RefCntPtr<CMapViewManager> views = CMapViewManager::Instance())
            if (IRouteCalculationDrawer* drawer = views->GetRouteCalculationDrawer())
                drawer->SetViewReady();
    }
    int32_t GetTmcMessageToShow() override
    {
        six::RefCntPtr<CMapViewManager> views = CMapViewManager::Instance();
        return views ? views->GetTmcMessageToShow() : 0;
    }
    void SetTmcMessageToShow(int32_t id) override
    {
        if (six::RefCntPtr<CMapViewManager> views = CMapViewManager::Instance())
            views->SetTmcMessageToShow(id);
    }
    bool GetRouteRect(Rect& out) override
    {
        six::RefCntPtr<CMapViewManager> views = CMapViewManager::Instance();
        // Without a manager the rectangle is not written, so callers must check the result before
        // they read it.
        return views && views->GetRouteRect(out);
    }
    // Only a picture animator animates: an object of another kind counts as missing.
    bool StartAnimation(int32_t objectId) override
    {
        CNavPictureAnimator* animator = Animator(objectId);
        if (animator)
            animator->StartAnimation(true);
        return animator != nullptr;
    }
    void StopAnimation(int32_t objectId) override
    {
        if (CNavPictureAnimator* animator = Animator(objectId))
            animator->StopAnimation(true);
    }
};

} // namespace

void InstallHistoryMapViews()
{
    ServiceSlot<IHistoryMapViews>::InstallObject(std::make_shared<HistoryMapViews>());
}
