#pragma once
// The resolution change (command id 54): turns the display to the stored orientation and, when
// it turned, rebuilds the whole interface for the new screen size (window, graphics wrapper,
// configuration, dialog table, properties, resource lists) and switches to dialog 12. Beside
// it the two small commands that carry single settings into the interface, and the command
// factory through which the settings store posts them (InstallCommandFactory).
//
// Threads: the rebuild runs on the interface thread, but others use what it replaces: the
// map's drawing thread (paused around the rebuild), picture decoders on the wrapper and the
// screenshot key's capture of the window. Wrapper and window are replaced holding the
// renderer's draw lock, taken as the wrapper takes its pair (image lock first, draw lock
// tried); whoever reads CurrentGfxWrap from another thread does so under the draw lock.
#include <cstdint>

#include "extcomp/gui/core/gui_command.h"
#include "appcore/ui_names.h"

class CNavChangeResolutionCmd : public CGUICommand {
public:
    static constexpr ui::DialogId kTargetDialog = ui::DLG_SETTINGS;
    static constexpr ui::ObjectId kBusyAnimationId = ui::OBJ_BUSY_ANIMATION_ROOT;
    static constexpr ui::DialogId kBusyAnimationDialog = ui::DLG_BUSY_ANIMATION;
    // The longest wait for the map's current frame before the rebuild goes on without it.
    static constexpr uint32_t kFrameWaitMs = 2000;

    // The factory's form: property flag 0.
    CNavChangeResolutionCmd();
    explicit CNavChangeResolutionCmd(int32_t propertyFlag);
    // Class version only.
    void ReadFromStream() override;
    void Do() override;

    // Turns the display to "Settings/Orientation" of the orientation document; true when it
    // turned (a negative value goes back to the start's orientation, which counts as turned).
    bool ApplyDisplayOrientation();

private:
    void Rebuild(int32_t orientationBefore);

    int32_t m_propertyFlag = 0; // only its lowest byte counts
};

class CNavStoreGlobalPropertyCmd : public CGUICommand {
public:
    static constexpr int32_t kPropertyId = 2;

    explicit CNavStoreGlobalPropertyCmd(bool flag);
    // Global integer property 2 becomes 1 or 0, then the command removes itself.
    void Do() override;

private:
    bool m_flag;
};

class CNavSetDemoInactivitySpanCmd : public CGUICommand {
public:
    explicit CNavSetDemoInactivitySpanCmd(int32_t milliseconds);
    // The process-wide span the device key source reads, then the command removes itself.
    void Do() override;

private:
    int32_t m_span; // ms, 0 = never
};

// The settings store's ICommandFactory (base/services/command_factory.h) over these commands
// and the device reset, installed for the process.
void InstallCommandFactory();
void UninstallCommandFactory();
