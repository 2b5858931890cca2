#pragma once
// The hardware key map: the user settings name a key function for each device key code. The
// listener installs that table in the device layer once, when it is made, and then hears the
// function of every press on the device layer's thread. The arrows and the return key wait in
// a queue that the interface's device key source drains; every other action is posted as a
// command and decided on the interface thread, which alone drives the dialog history and
// reads the volume.
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

#include "navmgmt/frame/nav_command.h"
#include "platform/device_listeners.h"

class CGUICommand;

// The map view's zoom commands, installed with the map view manager (ServiceSlot); without
// them the zoom keys post nothing. Each returns a command registered and not yet posted.
class IMapZoomCommands {
public:
    virtual ~IMapZoomCommands() = default;
    virtual CGUICommand* MakeZoomInMapCommand() = 0;
    virtual CGUICommand* MakeZoomOutMapCommand() = 0;
};

namespace navmgmt {

// Exact, case-sensitive; HK_NONE for a name outside the table.
plat::eHardwareKey HardwareKeyFromName(const std::wstring& name);
// The window key code the device key source hands the interface for a queued key (the arrows
// and return); 0 for any other value.
int32_t NavigationKeyToWindowKey(plat::eHardwareKey key);
// Makes the key listener for the main object (RenewHardwareKeyListener).
void InstallHardwareKeyListenerFactory();

} // namespace navmgmt

class CHardwareKeyListener : public plat::IHardwareKeyListener {
public:
    // Reads "/Settings/HWKeys/Key" of the user settings and installs the map it gives; an
    // empty table leaves the device layer's map as it was.
    CHardwareKeyListener();
    // Disconnecting is the owner's work.
    ~CHardwareKeyListener() override = default;
    CHardwareKeyListener(const CHardwareKeyListener&) = delete;
    CHardwareKeyListener& operator=(const CHardwareKeyListener&) = delete;

    // The device layer's thread.
    void OnHardwareKey(const plat::eHardwareKey& key) override;
    // The interface thread: the oldest queued key, HK_NONE when none waits.
    plat::eHardwareKey PopNavigationKey();

private:
    static void LoadHardwareKeyMap();

    std::mutex m_lock; // guards m_queue
    std::deque<plat::eHardwareKey> m_queue;
};

// One key press's action other than the navigation keys and back, run on the interface
// thread: zoom on the map, the settings and destination dialogs, louder and quieter.
class CHardwareKeyCmd : public CNavCommand {
public:
    explicit CHardwareKeyCmd(plat::eHardwareKey key) : m_key(key) {}
    plat::eHardwareKey GetKey() const { return m_key; }

protected:
    void Execute() override;

private:
    plat::eHardwareKey m_key;
};
