#pragma once
// What the event hub's map view handler asks above the application services: the map view
// manager's zoom steps and view centre (navigation management installs it,
// ServiceSlot<IHubMapView>), and who hears of the object at the map centre
// (ServiceSlot<ICentreObjectListener>; without one, the plug-in host).
#include <vector>

#include "base/geo.h"
#include "navilib/target.h"

class IHubMapView {
public:
    virtual ~IHubMapView() = default;
    // The zoom step scales in ascending order.
    virtual std::vector<double> GetZoomSteps() = 0;
    // The view pixel whose object the target information shows; (0, 0) without a map view.
    virtual IntPoint GetViewCentre() = 0;
};

class ICentreObjectListener {
public:
    virtual ~ICentreObjectListener() = default;
    // A target of the object now at the map centre; never empty.
    virtual void NotifyCentreObject(const TargetPtr& object) = 0;
};
