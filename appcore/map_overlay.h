#pragma once
// The position arrow and lane information overlay of the map frames: the vehicle arrow (24
// headings in 2D, one picture in perspective) at the vehicle's position, and after it the row
// of lane pictures of the current advice.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/ref_cnt_ptr.h"
#include "mapview/map_overlay_interface.h"

class IOverlaySource;
class PoiPicture;

class CMapOverlay : public IMapOverlay {
public:
    explicit CMapOverlay(std::shared_ptr<IOverlaySource> source);
    ~CMapOverlay() override;
    CMapOverlay(const CMapOverlay&) = delete;
    CMapOverlay& operator=(const CMapOverlay&) = delete;

    // Keeps the vehicle; disabled, draws nothing and answers true. Otherwise the arrow and,
    // when it was drawn and the lane switch is on, the lane row.
    bool Draw(DrawingSurface& surface, const MapVehicle& vehicle) override;
    // The arrow picture's size; none while disabled or without its picture.
    IntPoint ArrowSize(DrawingSurface& surface, const MapVehicle& vehicle) override;
    // The arrow again for the kept vehicle (the route-calculation picture's thread); false
    // before the first Draw.
    virtual bool Redraw(DrawingSurface& surface);
    // Loads every position arrow, so that Redraw under a caller's lock loads none.
    void PreparePictures();
    virtual void Enable() { enabled_ = true; }
    virtual void Disable() { enabled_ = false; }

    // The map view manager's lane-information switch; on until it says otherwise.
    void SetLaneInfoShown(bool shown) { laneInfoShown_ = shown; }

private:
    struct Entry {
        std::wstring name;
        six::RefCntPtr<PoiPicture> picture;
    };

    bool DrawArrow(DrawingSurface& surface, const MapVehicle& vehicle);
    // The arrow's entry for the view and the vehicle's course; null when there is none.
    Entry* ArrowEntry(DrawingSurface& surface, const MapVehicle& vehicle);
    void ReadArrowNames();
    bool DrawLanes(DrawingSurface& surface, const MapVehicle& vehicle);
    void Layout(DrawingSurface& surface, const MapVehicle& vehicle, bool perspective, int32_t orientation);
    // The entry's picture, loaded on first use; empty when it cannot be loaded.
    PoiPicture* Load(Entry& entry);
    PoiPicture* LoadLane(size_t index);

    std::shared_ptr<IOverlaySource> source_;
    std::atomic<bool> enabled_{true};
    std::atomic<bool> laneInfoShown_{true};

    // Draw runs on the drawing thread and Redraw on the route-calculation drawer's: both hold
    // lock_ for their run. Order: the callers' locks, this one, the picture store's.
    std::mutex lock_;
    bool arrowsRead_ = false;
    std::vector<Entry> arrows2D_;
    Entry arrow3D_;
    Entry* current_ = nullptr;
    bool lanesRead_ = false;
    std::vector<Entry> lanes_;
    std::optional<MapVehicle> vehicle_;
    bool layoutNeeded_ = true;
    int32_t screenWidth_ = 0;
    int32_t screenHeight_ = 0;
    bool perspective_ = false;
    int32_t orientation_ = 0;
    // Hundredths of a pixel.
    int32_t rowX_ = 0;
    int32_t rowY_ = 0;
};
