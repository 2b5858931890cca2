#pragma once
// What the application services call in the layers above them (navigation management, the
// application frame and its fillers). Those layers implement these and install them
// (ServiceSlot); until then the calls are skipped.
#include <cstdint>
#include <string>

#include "appcore/ui_ids.h"

class CGUICommand;

// The dialog fillers: a filler made persistent stays registered with the command handler
// after each run instead of leaving it.
class IFillerPersistence {
public:
    virtual ~IFillerPersistence() = default;
    // Does nothing for a command that is no filler.
    virtual void SetPersistent(CGUICommand* command, bool persistent) = 0;
};

// The search session manager, as far as the event hub uses it.
class ISearchListenerRelease {
public:
    virtual ~ISearchListenerRelease() = default;
    // The search result model the command listens to forgets it.
    virtual void ReleaseListener(CGUICommand* command) = 0;
};

// The main object's calls of the settings pages and their commands (the route recalculation,
// the favourite POIs and the POI warner read again from the settings).
class ISettingsAppCore {
public:
    virtual ~ISettingsAppCore() = default;
    virtual void RecalculateRoute() = 0;
    virtual void LoadFavoritePois() = 0;
    virtual void ApplyPoiWarnerSettings() = 0;
};

// The interface commands the settings pages post, made by the layers that own them. Each
// returns a command registered with the command handler and not yet posted; the caller posts
// it. A command handed in (follow-up, button command) belongs to the made command.
class ISettingsCommandFactory {
public:
    virtual ~ISettingsCommandFactory() = default;
    // Applies the map style (empty: the stored "/Settings/MapStyles/CurrentMapStyle").
    virtual CGUICommand* MakeApplyMapStyleCommand(const std::wstring& style) = 0;
    // Stops navigation, then posts the follow-up.
    virtual CGUICommand* MakeStopNavigationCommand(CGUICommand* followUp) = 0;
    virtual CGUICommand* MakeSetJunctionViewSizeCommand(int16_t width, int16_t height) = 0;
    // A one-shot message box with two buttons (label text ids); a button without a command
    // only closes it.
    virtual CGUICommand* MakeMessageBox(ui::TextId message, int32_t iconKind, ui::TextId leftLabel,
                                        CGUICommand* leftCommand, ui::TextId rightLabel, CGUICommand* rightCommand) = 0;
};

// The main object's traffic question, as far as the event hub asks it.
class ITmcQuestionState {
public:
    virtual ~ITmcQuestionState() = default;
    // Messages wait for the user's decision and none has been taken for a popup since the
    // question was raised: a collision filler that was not listening then has missed it.
    virtual bool IsTmcQuestionUnheard() = 0;
};

// The main object's end of the application: shows the stop message of the code and ends the
// application or resets the device as the exit behaviour setting says.
class IFatalExit {
public:
    virtual ~IFatalExit() = default;
    virtual void FatalExit(int32_t code) = 0;
};

// The interface commands the plug-in host posts, made by the layers that own them; each is
// registered with the command handler and not yet posted. Null when it cannot be made.
class IPluginCommandFactory {
public:
    virtual ~IPluginCommandFactory() = default;
    // Map mode 1 shows the target, 2 the route overview.
    virtual CGUICommand* MakeMapModeChangeCommand(int32_t mode) = 0;
    virtual CGUICommand* MakeShowTargetOnMapCommand() = 0;
    // No follow-up command, flag 0.
    virtual CGUICommand* MakeStopNavigationCommand() = 0;
    // Calculates the session's route plan, flag 0.
    virtual CGUICommand* MakeCalculateRoutePlanCommand() = 0;
};
