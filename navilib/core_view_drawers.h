#pragma once
// The core's schematic and junction view drawers: the map view's drawers fed by the onboard
// server's advice list. Each connects at construction and disconnects in its destructor,
// before its drawer goes, so no advice reaches a drawer being destroyed.
#include <functional>
#include <string>

#include "base/listener_list.h"
#include "base/ref_cnt_ptr.h"
#include "mapview/junction_view_drawer.h"
#include "mapview/schematic_view_drawer.h"
#include "navilib/core_components.h"

namespace Onboard {
class IOnboardServer;
}

class CoreSchematicViewDrawer : public ICoreSchematicViewDrawer, public ListenerTarget {
public:
    CoreSchematicViewDrawer(const CoreContext& context, six::RefCntPtr<Onboard::IOnboardServer> server);
    ~CoreSchematicViewDrawer() override;

    void ReleaseData() override { drawer_.ReleaseData(true); }
    SchematicViewDrawerImpl* GetDrawer() override { return &drawer_; }
    void OnAdvice(const AdviceIteratorPtr& advice);

private:
    six::RefCntPtr<Onboard::IOnboardServer> server_;
    SchematicViewDrawerImpl drawer_;
};

class CoreJunctionViewDrawer : public ICoreJunctionViewDrawer, public ListenerTarget {
public:
    // mapPath: the current map's path, as the drawer takes it.
    CoreJunctionViewDrawer(const CoreContext& context, six::RefCntPtr<Onboard::IOnboardServer> server,
                           std::function<std::wstring()> mapPath);
    ~CoreJunctionViewDrawer() override;

    void ReleasePictures() override { drawer_.ReleasePictures(); }
    void Reload() override { drawer_.Reload(true); }
    JunctionViewDrawerImpl* GetDrawer() override { return &drawer_; }
    void OnAdvice(const AdviceIteratorPtr& advice);

private:
    six::RefCntPtr<Onboard::IOnboardServer> server_;
    JunctionViewDrawerImpl drawer_;
};

// The current advice of the iterator, or null (in a unit of its own: the advisor's types and
// the routing network's do not meet in one unit).
const Advice* CurrentAdviceOf(const AdviceIteratorPtr& advice);
