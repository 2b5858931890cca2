#pragma once
// What the main object calls in the layers above it (navigation management and the
// application's fillers), installed by them (ServiceSlot); until then the calls are skipped.
#include <cstdint>
#include <memory>
#include <string>

#include "appcore/ui_ids.h"
#include "platform/device_listeners.h"

class CGUICommand;
class IRouteCalculationDrawer;
struct Rect;

// The dialog fillers the application services post. Each returns a command registered with
// the command handler and not yet posted; null when it cannot be made.
class IAppCoreFillerFactory {
public:
    virtual ~IAppCoreFillerFactory() = default;
    // The fast access list of the object, filled by a favourite POI formatter of the kind.
    virtual CGUICommand* MakeFastAccessFiller(ui::ObjectId objectId, int32_t formatterKind) = 0;
    // The target selection's map check (object 14, a new map-selected formatter); it posts
    // the follow-up (null: none) when it has filled.
    virtual CGUICommand* MakeTargetSelectionCheckMapFiller(CGUICommand* followUp) = 0;
};

// The other interface commands the main object posts, made the same way.
class IAppCoreCommandFactory {
public:
    virtual ~IAppCoreCommandFactory() = default;
    // The border information popup of the map dialog, with its handling as follow-up.
    virtual CGUICommand* MakeBorderInfoPopup() = 0;
    // The map view mode (0 guidance map, 1 plain map, 2 route map), without a follow-up.
    virtual CGUICommand* MakeSetMapViewMode(int32_t mode) = 0;
    // The same with a follow-up that runs once the mode is set.
    virtual CGUICommand* MakeSetMapViewModeThen(int32_t mode, CGUICommand* followUp) = 0;
    // The route calculation commands of navigation management (their one argument).
    virtual CGUICommand* MakeCalculateRoute(int32_t mode) = 0;
    virtual CGUICommand* MakeCalculateRoutePlan(int32_t mode) = 0;
    virtual CGUICommand* MakeShowRouteOnMap() = 0;
    // The logbook dialog opened in the mode (3 a trip runs, 1 none).
    virtual CGUICommand* MakeOpenLogbook(int32_t mode) = 0;
    virtual CGUICommand* MakeFinishLogbookTrip() = 0;
    // The map screen's mode change (the simulation's map).
    virtual CGUICommand* MakeMapModeChange(int32_t mode) = 0;
    // Waits for a GPS fix, then posts the command.
    virtual CGUICommand* MakeWaitForGps(CGUICommand* command) = 0;
    // A message box (popup dialog 58) with one button and no follow-up; the requester's flags
    // are always true, false, true. The text is given or a language text; the icon kind is a
    // MessageBoxIcon.
    virtual CGUICommand* MakeMessageBox(const std::wstring& text, int32_t iconKind, int32_t buttonText) = 0;
    virtual CGUICommand* MakeMessageBoxOfText(ui::TextId text, int32_t iconKind, ui::TextId buttonText) = 0;
    // A question (popup dialog 59) of the text with the two button texts; the first button only
    // closes the box, the command runs on the second. Flags as above.
    virtual CGUICommand* MakeQuestionBox(ui::TextId text, int32_t iconKind, ui::TextId closeText,
                                         ui::TextId confirmText, CGUICommand* command) = 0;
};

// The map view manager as the route jobs use it (navigation management installs it).
class IAppCoreMapViews {
public:
    virtual ~IAppCoreMapViews() = default;
    // The drawer the map view shows during a calculation; null without one. It lives as long
    // as the map view manager, which outlives the route jobs.
    virtual IRouteCalculationDrawer* GetRouteCalculationDrawer() = 0;
    // The route's rectangle on the screen; false when there is none.
    virtual bool GetRouteRect(Rect& out) = 0;
};

// The search session manager, as far as a map change reaches it.
class IAppCoreSearchSessions {
public:
    virtual ~IAppCoreSearchSessions() = default;
    virtual void PrepareNearbySearch(int32_t kind, const std::wstring& text) = 0;
    virtual void RestoreLastCountry() = 0;
    virtual void LoadNearbySearchSettings() = 0;
};

// Navigation management's hardware key listener; its construction installs the stored key map.
class IHardwareKeyListenerFactory {
public:
    virtual ~IHardwareKeyListenerFactory() = default;
    virtual std::unique_ptr<plat::IHardwareKeyListener> MakeHardwareKeyListener() = 0;
};
