#pragma once
// The bridge through which the map screen's controls and commands reach the map side of the
// navigation library without holding any of its objects: the map's interactive mode and the
// wake-up of its drawing thread, the block meter behind the buttons of the block dialog, and
// the command navigation management leaves for the next map-mode change. One process-wide
// object; interface thread only, so it has no lock.
#include <array>
#include <cstdint>
#include <memory>

#include "appcore/hub_event.h"
#include "mapview/screen_rect.h"

class CGUICommand;
class eRGL_Bitmap;

// What the map screen asks of navigation management's map view manager. The process's goes
// to CMapViewManager::Instance for each call and drops the reference again; tests put a fake
// in its place.
class IMapScreenViews {
public:
    virtual ~IMapScreenViews() = default;
    // The frame to show and its lock entered; false and none when there is no frame. Always
    // paired with ReleaseCurrentMapBitmap, also after a false: the lock is held until then.
    virtual bool GetCurrentMapBitmap(eRGL_Bitmap*& frame) = 0;
    virtual void ReleaseCurrentMapBitmap() = 0;
    // The map component's interactive mode (its drawing pauses while the user moves the map).
    virtual void BeginMapInteraction() = 0;
    // Redraw: also wake the drawing thread.
    virtual void EndMapInteraction(bool redraw) = 0;
    virtual void RedrawMap() = 0;
    // Schematic picture 0 (the upper, main one) or 1 (the lower, secondary one): its colour
    // and alpha bitmaps, the schematic drawer's lock entered; false when there is none.
    // Always paired with ReleaseSchematicBitmap, also after a false.
    virtual bool GetSchematicBitmap(int32_t kind, eRGL_Bitmap*& colour, eRGL_Bitmap*& alpha) = 0;
    virtual void ReleaseSchematicBitmap(int32_t kind) = 0;
    // The part of the picture the drawer used, in its pixels; false while that view does not
    // exist.
    virtual bool GetSchematicArea(int32_t kind, Rect& area) = 0;
};

// How the map screen's filler sets reach the event hub. The process's posts navigation
// management's subscribe and unsubscribe commands, which the hub carries out on the next
// processing pass; tests record the calls.
class IMapScreenHub {
public:
    virtual ~IMapScreenHub() = default;
    // The filler stays the command handler's.
    virtual void Subscribe(HubEvent kind, CGUICommand* filler, int32_t objectId) = 0;
    // Every subscription of the object, in every kind.
    virtual void UnsubscribeObject(int32_t objectId) = 0;
};

class CNavLibMapInterface {
public:
    static constexpr uint32_t kBlockMeterCount = 6;

    CNavLibMapInterface() = default;
    CNavLibMapInterface(const CNavLibMapInterface&) = delete;
    CNavLibMapInterface& operator=(const CNavLibMapInterface&) = delete;
    // Hands a pending command back to the handler.
    ~CNavLibMapInterface();

    void PrepareMapInteraction();
    // Interactive mode off without a redraw.
    void ClearMapInteraction();
    void RedrawMap();

    // The blocking distance of block button 198 + index, in the unit of the distance list.
    // An index outside 0..5 is reported and thrown; nothing is stored then.
    void SetBlockMeter(uint32_t index, int32_t value);
    // 0 for a button whose distance was never stored.
    int32_t GetBlockMeter(int32_t index) const;

    // Replaces the held command, which goes back to the handler; the command is the
    // handler's, as every command, and held unposted until RunPendingCommand.
    void SetPendingCommand(CGUICommand* command);
    CGUICommand* GetPendingCommand() const { return m_pendingCommand; }
    // Posts the held command once, to be deleted after it has run, and forgets it.
    void RunPendingCommand();

    // The views behind the interaction calls and the map control's frames; an empty pointer
    // puts the map view manager back.
    void SetViews(std::shared_ptr<IMapScreenViews> views);
    IMapScreenViews& GetViews();

    // The persistent fillers of the map screen, built in sets through the application's
    // builders and subscribed to the hub kinds that refresh them (each set in its fixed
    // order); a drop unsubscribes the set's objects. Building a set again without dropping it
    // adds a second filler per object, and both stay subscribed until the objects' drop or
    // the dialog switch's purge. A builder that is not installed is reported and thrown; what
    // was subscribed before stays.
    // Normal mode (map mode 0). Object 160 keeps its junction view filler on the drop.
    void CreateMapScreenFillers();
    void UnsubscribeMapScreenFillers();
    // Scrolling mode (map mode 1).
    void CreateScreenStatusFillers();
    void UnsubscribeScreenStatusFillers();
    // Calculate-route mode (map mode 2).
    void CreateCalculateRouteModeFillers();
    void UnsubscribeCalculateRouteModeFillers();
    // The map dialog's status bar, the map frame and volume fillers, then the calculation check.
    void CreateStatusBarFillers();
    void UnsubscribeStatusBarFillers();
    void CreateCheckCalculationFiller();
    void UnsubscribeCheckCalculationFiller();

    // The hub behind the filler sets; an empty pointer puts the process's back.
    void SetHub(std::shared_ptr<IMapScreenHub> hub);
    IMapScreenHub& GetHub();

private:
    std::array<int32_t, kBlockMeterCount> m_blockMeter{};
    CGUICommand* m_pendingCommand = nullptr;
    std::shared_ptr<IMapScreenViews> m_views; // none: the map view manager
    std::shared_ptr<IMapScreenHub> m_hub;     // none: navigation management's commands
};

// The process's bridge.
CNavLibMapInterface& GetNavLibMapInterface();
