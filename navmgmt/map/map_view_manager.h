#pragma once
// CMapViewManager: the process-wide object through which the interface reaches the map screen
// of the navigation library. It keeps the screen rectangles of the main map and the two
// schematic views and creates those views when their sizes first arrive, lends each finished
// frame to the map and schematic widgets under its producer's lock, keeps the route rectangle,
// the schematic parameters, the zoom table, the map list, and owns the overlay, the
// route-calculation drawer and the target flag drawn over the map. It applies the map display
// settings and follows the map's closing and opening.
//
// Threads: the interface thread calls everything; the map-change notifications come on the
// thread that switches the map. The manager has no lock of its own: the frame calls rely on
// the producers' locks, entered by a Get and left by its Release, strictly paired.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/geo.h"
#include "base/listener_list.h"
#include "base/ref_cnt_ptr.h"
#include "mapstyle/bitmap_context.h"
#include "mapview/screen_rect.h"
#include "mapview/view_canvas.h"

class CMapDrawingClient;
class CMapOverlay;
class CRouteCalculationDrawer;
class IRouteCalculationDrawer;
class eRGL_Bitmap;

namespace navmgmt {
// The map list's filter: for each hidden path the first equal entry (exact, case-sensitive) goes.
void RemoveHiddenMaps(std::vector<std::wstring>& list, const std::vector<std::wstring>& hidden);
} // namespace navmgmt

class CMapViewManager : public ListenerTarget {
public:
    // Made on the first call unless released (the first one also installs the manager as the
    // settings store's map view manager); empty after ReleaseInstance.
    static six::RefCntPtr<CMapViewManager> Instance();
    // Drops the process-wide reference for good; the last holder destroys the manager.
    static void ReleaseInstance();
    static void Release() { ReleaseInstance(); }
    // Tests only: a released manager may be made again.
    static void RestartForTesting();

    CMapViewManager();
    ~CMapViewManager();
    CMapViewManager(const CMapViewManager&) = delete;
    CMapViewManager& operator=(const CMapViewManager&) = delete;

    // MapFunctionality's closing and opening lists and the target flag on the map control.
    void Connect();
    void Disconnect();
    void Shutdown() {}
    // The schematic parameters of the screen size and the zoom table; both parameter records
    // reach the schematic drawer whenever one of its views exists.
    void LoadSchematicSettings();

    // False when the rectangle equals the stored one (nothing happens).
    bool SetMapSize(int32_t left, int32_t top, int32_t right, int32_t bottom);
    bool SetMainSchematicSize(int32_t left, int32_t top, int32_t right, int32_t bottom);
    bool SetSecondarySchematicSize(int32_t left, int32_t top, int32_t right, int32_t bottom);

    // False while that view is not created.
    bool GetMapRect(Rect& out) const;
    bool GetMainSchematicRect(Rect& out) const;
    bool GetSecondarySchematicRect(Rect& out) const;
    // A tenth of the width off each side and the lowest quarter off; false (the old one kept)
    // without a map view or when the result leaves the map rectangle.
    bool SetRouteRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // False while the route rect has no positive width or height.
    bool GetRouteRect(Rect& out) const;
    // The centre of the map rectangle; (0, 0) without a map view.
    IntPoint GetViewCentre() const;

    // The map widget's frame: the route-calculation picture, else the junction view, else the
    // map. Always paired with ReleaseCurrentBitmap, also after a false, before the next Get.
    // The bitmap stays valid until the release.
    bool GetCurrentBitmap(eRGL_Bitmap*& surface);
    bool ReleaseCurrentBitmap();
    bool GetMainSchematicBitmap(eRGL_Bitmap*& surface, eRGL_Bitmap*& mask);
    bool ReleaseMainSchematicBitmap();
    bool GetSecondarySchematicBitmap(eRGL_Bitmap*& surface, eRGL_Bitmap*& mask);
    bool ReleaseSecondarySchematicBitmap();

    bool PauseDrawing();
    // After PauseDrawing: waits at most timeoutMs for the frame being drawn to end; false when
    // it had not ended.
    bool WaitForFrameEnd(uint32_t timeoutMs);
    bool ResumeDrawing(bool redraw);
    void Redraw();

    // The new zoom index, the session's unchanged at an end, -1 without zoom steps.
    int32_t ZoomIn();
    int32_t ZoomOut();
    // Also read by the event hub on the drawing thread.
    void GetZoomSteps(std::vector<double>& out) const
    {
        std::lock_guard<std::mutex> guard(sharedLock_);
        out = zoomSteps_;
    }

    void GetMapList(std::vector<std::wstring>& out, bool refresh);
    bool SelectMapByIndex(uint32_t index);
    bool SelectMap(const std::wstring& path);
    bool SelectMapByPath(const std::wstring& path);
    // Keeps the path out of the map list for the rest of the run.
    void HideMap(const std::wstring& path);
    void ExcludeMap(const std::wstring& path) { HideMap(path); }
    // The map folder's name.
    static std::wstring GetMapDisplayName(const std::wstring& path);

    // Owned by the manager, valid while it lives.
    CMapOverlay* GetOverlay() const { return overlay_.get(); }
    IRouteCalculationDrawer* GetRouteCalculationDrawer() const;
    CMapDrawingClient* GetTargetFlag() const { return targetFlag_.get(); }
    void SetLaneInfoShown(bool shown);
    bool IsLaneInfoShown() const { return laneInfoShown_; }
    // The TMC message to show on the map, 0 = none.
    void SetTmcMessageToShow(int32_t id) { pendingTmcMessage_ = id; }
    int32_t GetTmcMessageToShow() const { return pendingTmcMessage_; }
    void SetPendingTmcMessage(int32_t id) { SetTmcMessageToShow(id); }
    int32_t GetPendingTmcMessage() const { return GetTmcMessageToShow(); }
    double GetAutoZoomResolution() const { return autoZoomResolution_; }

    // The map display settings.
    void ApplyAutoZoomSettings();
    void ApplyPoiVisibility();
    void ApplyPositionArrowOffsets();
    void ApplyResolutionLimits();
    void RestoreLastVisibleArea();
    void OnMapClosing();
    void OnMapOpened(const std::wstring& path);
    // The overview maps and the POI visibility again.
    void ReloadMapSettings();
    // The ".stf" style files of the folder into the session state's style list.
    void LoadMapStyleList(const std::wstring& folder);
    void SetMapStylesFolder(const std::wstring& folder) { LoadMapStyleList(folder); }

    const SchematicParams& GetPrimarySchematicParams() const { return primaryParams_; }
    const SchematicParams& GetSecondarySchematicParams() const { return secondaryParams_; }

private:
    void OnMapImported(const std::wstring* folder);
    void AddOvermaps();
    // Both parameter records to the schematic drawer.
    void PushSchematicParams();
    void ReleaseHeldFrame();

    // Guards what other threads read (the map view's rectangle and the zoom steps for the event
    // hub on the drawing thread, the route rectangle for the route jobs); the interface thread
    // alone writes them, under it.
    mutable std::mutex sharedLock_;
    Rect mapRect_;
    bool mapCreated_ = false;
    Rect mainSchematicRect_;
    bool mainSchematicCreated_ = false;
    Rect secondarySchematicRect_;
    bool secondarySchematicCreated_ = false;
    bool laneInfoShown_ = false;
    Rect routeRect_;
    std::vector<std::wstring> mapList_;
    std::vector<std::wstring> hiddenMaps_;
    // The overlay and the flag go after the drawer that draws them.
    std::unique_ptr<CMapOverlay> overlay_;
    std::unique_ptr<CMapDrawingClient> targetFlag_;
    std::unique_ptr<CRouteCalculationDrawer> routeDrawer_;
    bool routeFrameHeld_ = false;
    bool mapFrameHeld_ = false;
    // The junction picture lent to the map widget: its reference is kept until the release,
    // since the junction drawer replaces its picture on its own thread.
    IBitmapContextFPtr junctionFrame_;
    SchematicParams secondaryParams_;
    SchematicParams primaryParams_;
    int32_t pendingTmcMessage_ = 0;
    std::vector<double> zoomSteps_;
    double autoZoomResolution_ = 1.0;
};
