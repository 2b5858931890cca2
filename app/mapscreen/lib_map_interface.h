#pragma once
// The bridge through which the map screen's controls and commands reach the map side of the
// navigation library without holding any of its objects: the map's interactive mode and the
// wake-up of its drawing thread, the block meter behind the buttons of the block dialog, and
// the command navigation management leaves for the next map-mode change. One process-wide
// object; interface thread only, so it has no lock.
#include <array>
#include <cstdint>
#include <memory>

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

private:
    std::array<int32_t, kBlockMeterCount> m_blockMeter{};
    CGUICommand* m_pendingCommand = nullptr;
    std::shared_ptr<IMapScreenViews> m_views; // none: the map view manager
};

// The process's bridge.
CNavLibMapInterface& GetNavLibMapInterface();
