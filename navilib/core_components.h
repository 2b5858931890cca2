#pragma once
// What the core needs of the components it creates lazily and wires to each other, and the
// factories it makes them with. Components that live elsewhere implement these interfaces;
// a factory left empty makes its component absent (its getter answers empty).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/component_context.h"
#include "base/listener_list.h"
#include "base/ref_cnt_ptr.h"
#include "base/services/map_control.h"
#include "base/services/speech_services.h"
#include "base/services/tmc_manager.h"
#include "navilib/advice_service.h"
#include "positioning/gps_manager.h"
#include "speech/voice.h"

struct PositionInfo;
class RouteResult;
struct AvoidedLink;

// Routing: the source of the guidance state, route and destination events.
class ICoreRouting {
public:
    ICoreRouting();
    virtual ~ICoreRouting();
    ICoreRouting(const ICoreRouting&) = delete;
    ICoreRouting& operator=(const ICoreRouting&) = delete;

    virtual bool IsGuidanceActive() = 0;
    // Stops guidance and returns when it has stopped.
    virtual void StopGuidance() = 0;
    virtual void ForgetRoute() = 0;

    ListenerSlot guidanceStateChanged; // bool: route guidance running
    ListenerSlot routeUpdated;         // nothing
    ListenerSlot destinationReached;   // bool: the final destination
};

// MapControl, as the core wires and suspends it.
class ICoreMapControl : public IMapControl, public ListenerTarget {
public:
    ICoreMapControl();
    ~ICoreMapControl() override;

    virtual void OnPosition(const PositionInfo* position) = 0;
    virtual void OnGuidanceState(bool active) = 0;
    virtual void OnRouteUpdated() = 0;
    // Forgets the route it draws.
    virtual void ClearRoute() = 0;
    virtual void SuspendDrawing() = 0;
    virtual void ReloadAfterMapChange() = 0;
    virtual void SetLandmarkFile(const std::wstring& path) = 0;
    // Shows the sections of a detour (empty: none).
    virtual void ShowDetour(const std::vector<AvoidedLink>& /*sections*/) {}

    ListenerSlot overlayList; // word: the drawing canvas
};

// The TMC manager.
class ICoreTmcManager : public ITmcManager, public ITmcLanguage, public ListenerTarget {
public:
    ~ICoreTmcManager() override = default;
    // Stores the last tuned frequency and PI code.
    virtual void SaveState() = 0;
    virtual void SetMapChanging(bool changing) = 0;
    virtual void OnGuidanceState(bool active) = 0;
    // At the begin of a guided calculation: forgets the messages on the route and switches
    // the server's traffic consideration off.
    virtual void PrepareGuidedCalculation() {}
    // Guidance has started: the server's traffic consideration as configured.
    virtual void ApplyTrafficMode() {}
};

// The POI warner.
class ICorePoiWarner : public ListenerTarget {
public:
    virtual ~ICorePoiWarner() = default;
    virtual bool IsActive() = 0;
    virtual void SetActive(bool active) = 0;
    virtual void SetMapControl(const six::RefCntPtr<ICoreMapControl>& control) = 0;
    virtual void OnDrawMap(void* canvas) = 0;
    virtual void OnPosition(const PositionInfo* position) = 0;
    virtual void OnRoute(const RouteResult* route, bool recalculated) = 0;
    virtual void OnAdvice(const AdviceIteratorPtr& advice) = 0;
};

// The trip logbook as the core wires it.
class ICoreLogFacility : public ListenerTarget {
public:
    virtual ~ICoreLogFacility() = default;
    virtual void OnPosition(six::IntfPtr<IGPSPosition> position) = 0;
    virtual void OnGuidanceState(bool active) = 0;
    virtual void OnDestinationReached() = 0;
};

class SchematicViewDrawerImpl;
class JunctionViewDrawerImpl;

// The view drawers; the callers above reach the whole drawer (empty for a drawer of another
// kind).
class ICoreSchematicViewDrawer {
public:
    virtual ~ICoreSchematicViewDrawer() = default;
    virtual void ReleaseData() = 0;
    virtual SchematicViewDrawerImpl* GetDrawer() { return nullptr; }
};

class ICoreJunctionViewDrawer {
public:
    virtual ~ICoreJunctionViewDrawer() = default;
    virtual void ReleasePictures() = 0;
    virtual void Reload() = 0;
    virtual JunctionViewDrawerImpl* GetDrawer() { return nullptr; }
};

// The storages, route manager and target are made on every request; the core only hands
// them out. Empty factories: the real ones of this folder.
class ITargetStorage;
class ExtendedTargetStorage;
class IRouteStorage;
class IRouteManager;
class ITarget;

using CoreContext = six::IntfPtr<IComponentContext>;

struct CoreFactories {
    // Empty: the Routing component of this folder.
    std::function<six::RefCntPtr<ICoreRouting>(const CoreContext&)> createRouting;
    // Empty: the map control of this folder.
    std::function<six::RefCntPtr<ICoreMapControl>(const CoreContext&)> createMapControl;
    // The context and the NaviLib.ini path (empty: the TMC manager of this folder).
    std::function<six::RefCntPtr<ICoreTmcManager>(const CoreContext&, const std::wstring&)> createTmcManager;
    // Empty: the POI folder's warner.
    std::function<six::RefCntPtr<ICorePoiWarner>(const CoreContext&)> createPoiWarner;
    // Empty: the trip logbook of this folder.
    std::function<six::RefCntPtr<ICoreLogFacility>(const CoreContext&)> createLogFacility;
    // Empty: the map view's drawers, fed by the onboard server's advice list.
    std::function<six::RefCntPtr<ICoreSchematicViewDrawer>(const CoreContext&)> createSchematicViewDrawer;
    std::function<six::RefCntPtr<ICoreJunctionViewDrawer>(const CoreContext&)> createJunctionViewDrawer;
    // file path and archive path.
    std::function<std::shared_ptr<ITargetStorage>(const CoreContext&, const std::wstring&, const std::wstring&)>
        createTargetStorage;
    std::function<std::shared_ptr<ExtendedTargetStorage>(const CoreContext&, const std::wstring&, const std::wstring&)>
        createExtendedTargetStorage;
    std::function<std::shared_ptr<IRouteStorage>(const CoreContext&, const std::wstring&)> createRouteStorage;
    std::function<std::shared_ptr<IRouteManager>(const CoreContext&)> createRouteManager;
    std::function<std::shared_ptr<ITarget>(const CoreContext&)> createTarget;
    // The POI category catalogue, made on first use (empty: the POI folder's catalogue, installed
    // as the address search's source of POI types).
    std::function<six::RefCntPtr<IPoiCategoryTable>(const CoreContext&)> createPoiCategories;
    // The voices: 0 recorded sounds, 1 text to speech (empty: the speech output's own).
    std::function<six::RefCntPtr<IVoice>(int32_t type)> createVoice;
};
