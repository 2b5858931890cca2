#pragma once
// What the map view commands drive: the map control, the map view manager and the GPS fix,
// behind one narrow interface so that the commands' order of calls can be watched. The real
// one takes a fresh holder of the map control and the manager for each call and skips a call
// whose object is missing; tests install a recorder in the slot.
#include <cstdint>
#include <memory>

#include "base/geo.h"
#include "mapview/screen_rect.h"
#include "navilib/target.h"

class IRouteManager;

class IMapViewTarget {
public:
    virtual ~IMapViewTarget() = default;

    // The map control.
    // Wakes the drawing thread (never draws on the caller's thread).
    virtual void Redraw() = 0;
    virtual void SetStreetNames(bool on) = 0;
    // Map resolution; 0 without a map control.
    virtual double GetScale() = 0;
    virtual void SetScale(double resolution) = 0;
    virtual void SetNightMode(bool night) = 0;
    virtual bool IsNightMode() = 0;
    // 1 north up, 2 direction of travel.
    virtual void SetOrientation(int32_t orientation) = 0;
    virtual void SetAutoZoomMode(int32_t mode) = 0;
    virtual void EnableDrawingThread(bool on) = 0;
    virtual void Set3DView(bool on) = 0;
    virtual bool Is3DView() = 0;
    virtual void SetRoute(std::shared_ptr<IRouteManager> route) = 0;
    // rect null: the whole view.
    virtual void FitRouteIntoRect(bool wholeRoute, const Rect* rect) = 0;
    virtual void ShowResultItem(TargetPtr item, int32_t mode) = 0;
    virtual void SetCentre(const GeoPoint& centre) = 0;
    virtual void SetViewRect(const Rect& rect) = 0;

    // The map view manager.
    virtual void ZoomIn() = 0;
    virtual void ZoomOut() = 0;
    virtual void ResumeDrawing(bool redraw) = 0;
    // False while there is no route rectangle of positive size.
    virtual bool GetRouteRect(Rect& out) = 0;
    virtual void SetLaneInfoShown(bool shown) = 0;
    virtual void ApplyPositionArrowOffsets() = 0;
    virtual void RestoreLastVisibleArea() = 0;
    virtual void ApplyAutoZoomSettings() = 0;
    // The resolution the automatic zoom does not go above.
    virtual double GetAutoZoomScale() = 0;

    // The GPS manager's state holds a valid fix (class 2).
    virtual bool HasValidFix() = 0;
};

namespace navmgmt {
// The slot's target when one is installed (ServiceSlot<IMapViewTarget>), else the real one.
std::shared_ptr<IMapViewTarget> MapViewTarget();
} // namespace navmgmt
