#pragma once
// The event hub's registry: for each of the 31 event kinds, the interface commands subscribed
// to it, which every Fire of the kind posts to the command queue. The kind numbers are written
// in dialog files and keep their values.
//
// Ownership: a subscribed command stays the command handler's; the hub hands it to
// CGUICommandHandler::RemoveCommand once, when its last subscription goes, so a command
// subscribed to several kinds lives as long as any of them holds it.
//
// Its handlers: the navigation library's lists and the device's listeners, each of which keeps
// the state its event brings in the session state and fires the kinds it concerns. They run
// on the notifying threads.
//
// Lock order: the hub lock before the command queue's; the hub never calls the session state
// or the search session manager while it holds its lock.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "appcore/hub_event.h"
#include "base/listener_list.h"
#include "navilib/advice_service.h"
#include "navilib/road_attributes.h"
#include "platform/device_listeners.h"
#include "poi/poi_warner.h"
#include "poi/search_model_services.h"
#include "positioning/gps_position.h"

class CGUICommand;
struct TmcStatusRecord;
struct TmcStationRecord;

class CNavEventHub : public ISearchEventHub,
                     public ListenerTarget,
                     public plat::IPMPowerListener,
                     public plat::IVTBluetoothListener,
                     public plat::IHardwareKeyListener,
                     public plat::IResumeDeviceListener {
public:
    static constexpr int32_t kKindCount = 31;
    static_assert(static_cast<int32_t>(HubEvent::SearchList) == ISearchEventHub::kSearchEventKind);

    // The process-wide hub, under the accessors' own lock. Create makes a new hub (a second
    // call replaces the first, which lives on in the holders handed out) and installs the
    // accessor as the search models' hub; Instance is empty before Create and after Release.
    static void Create();
    static std::shared_ptr<CNavEventHub> Instance();
    static void Release();

    CNavEventHub() = default;
    // Leaves every list and the device's listeners, then hands every subscribed command once
    // to the command handler's RemoveCommand.
    ~CNavEventHub() override;
    CNavEventHub(const CNavEventHub&) = delete;
    CNavEventHub& operator=(const CNavEventHub&) = delete;

    // False for a null command, a kind outside 0..30 or a command already subscribed to the
    // kind. An object id other than 0 names the object the command (a filler) fills; it is
    // made persistent. The kinds whose state a new subscriber needs at once post it at once.
    bool Subscribe(HubEvent kind, CGUICommand* command, int32_t objectId);
    // HubEvent::Every: every kind. In each kind the first entry of the object goes. False for object
    // id 0, a kind outside -1..30 or when nothing matched. An entry of the search list kind
    // is first released from the search session manager.
    bool UnsubscribeObject(HubEvent kind, int32_t objectId);
    // As UnsubscribeObject, matching the command; false for a null command.
    bool UnsubscribeCommand(HubEvent kind, CGUICommand* command);
    // Drops the entries whose object is no longer in the interface's tree; entries without an
    // object stay. Without an interface root nothing is dropped. A search list's filler is
    // released from the search session first, as with UnsubscribeObject.
    void Purge();
    // Posts every command subscribed to the kind, in subscription order; a kind outside 0..30
    // posts nothing.
    void Fire(HubEvent kind);

    // The search models' listeners are the search lists' fillers, which are interface
    // commands; anything else is refused. The kind is the search models' number of the kind.
    bool Unsubscribe(int32_t kind, ISearchResultCommand* command) override;

    // Whether Subscribe posts a command of the kind at once.
    static bool IsPostedAtOnce(HubEvent kind);
    size_t GetSubscriberCount(HubEvent kind);

    // Registers the handlers on the open navigation core's lists (making the components the
    // hub listens to), then on the device's listeners. Once per list, however often called.
    void Connect();
    // Leaves the same lists, then the device's listeners.
    void Disconnect();
    // The map scale from which on the object at the map centre is looked up:
    // "/Settings/Map/TargetInfoResolution", else "/Settings/Map/Resolution/Max", else 0.
    void LoadTargetInfoResolution();
    double GetTargetInfoResolution() const { return targetInfoResolution_.load(); }

    // The handlers.
    void OnPosition(six::IntfPtr<IGPSPosition> position);
    void OnTmcStatus(const TmcStatusRecord* status);
    void OnTmcStation(const TmcStationRecord* station);
    // Routing's current advice: the route the session shows.
    void OnRoute(const AdviceIteratorPtr& route);
    void OnGuidance(bool started);
    void OnRecalculation(uint32_t value);
    void OnCurrentRoad(const MapObjectDescription* road);
    void OnRoadAttributes(const RoadAttributes* attributes);
    void OnPoiWarnings(const PoiWarningsPtr& warnings);
    void OnVolume(int32_t volume);
    void OnTrip(bool started);
    void OnSchematicView(bool mainDrawn, bool secondaryDrawn);
    void OnMapView();
    void OnMapClosed();
    void OnJunctionView(bool pictureAvailable, bool junctionPresent);
    void OnPowerState(const plat::PowerState& state) override;
    void OnBluetoothState(uint32_t state) override;
    void OnHardwareKey(const plat::eHardwareKey& key) override;
    void OnResumeDevice() override;

    // The zoom step of the scale among the ascending step scales: the nearer step (the lower
    // on a tie), and the highest for any scale above the second-highest step.
    static int32_t ZoomStepOf(double scale, const std::vector<double>& steps);

private:
    struct Subscription {
        CGUICommand* command;
        int32_t objectId; // 0: none
    };
    struct Taken {
        CGUICommand* command;
        int32_t kind;
    };
    using Removed = std::vector<Taken>;

    // With lock_ held.
    bool IsSubscribedLocked(const CGUICommand* command) const;
    // Takes the first entry of each examined kind that matches out of the table.
    template <class Match> Removed TakeFirstMatchesLocked(HubEvent kind, Match match);
    // Releases the search list kind's commands from the search session manager (without the
    // lock), then hands each command that has no subscription left to RemoveCommand once.
    void Drop(const Removed& removed, bool releaseSearchListeners);

    void UpdateCentreObject();
    int32_t ComputeZoomStep(double scale, int32_t current);

    CountedMutex lock_;
    std::array<std::vector<Subscription>, kKindCount> subscriptions_; // guarded by lock_

    // Written by the positioning and TMC threads and by the map-closed handler on the
    // map switch's thread.
    std::atomic<int32_t> lastFixClass_{0};
    std::atomic<int32_t> lastTmcStatus_{0};
    // The drawing thread's alone (the map view handler).
    double lastMapScale_ = 0.0;
    std::atomic<double> targetInfoResolution_{0.0};
};
