#pragma once
// What the main object calls in the layers above it (navigation management and the
// application's fillers), installed by them (ServiceSlot); until then the calls are skipped.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/device_listeners.h"

class CGUICommand;

// The dialog fillers the application services post. Each returns a command registered with
// the command handler and not yet posted; null when it cannot be made.
class IAppCoreFillerFactory {
public:
    virtual ~IAppCoreFillerFactory() = default;
    // The fast access list of the object, filled by a favourite POI formatter of the kind.
    virtual CGUICommand* MakeFastAccessFiller(int32_t objectId, int32_t formatterKind) = 0;
    // The target selection's map check of the start flow.
    virtual CGUICommand* MakeTargetSelectionCheckMapFiller() = 0;
};

// The other interface commands the main object posts, made the same way.
class IAppCoreCommandFactory {
public:
    virtual ~IAppCoreCommandFactory() = default;
    // The border information popup of the map dialog, with its handling as follow-up.
    virtual CGUICommand* MakeBorderInfoPopup() = 0;
    virtual CGUICommand* MakeSetMapViewMode(int32_t mode) = 0;
    // Recalculates the route around the avoided TMC messages.
    virtual CGUICommand* MakeStartTmcRecalculation() = 0;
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
