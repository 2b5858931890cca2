#pragma once
// The device's notifications: hardware keys through the key map, the storage card, power,
// Bluetooth and resume. Listeners are connected and disconnected here, and every notification
// reaches them on one device thread of this library, in the order they were connected. That
// thread runs while any listener is connected; it waits at most 500 ms at a time and looks at
// the sources on each wake:
//   keys      the window's input source offers each key-down's host code (OfferHostKey); a code
//             in the installed map is a press of its function
//   power     the Linux power-supply class (SetPowerSupplyFolder), sent when it changes and to
//             each power listener once as it connects
//   resume    a jump between the boot-time clock (which counts suspended time) and the
//             monotonic clock (which does not)
//   card      the device root becoming inaccessible
//   Bluetooth never notifies: there is no radio to watch.
#include <cstdint>
#include <filesystem>
#include <map>

namespace plat {

// A key's function as the key map carries it.
enum eHardwareKey : int32_t {
    HK_UP = 0,
    HK_DOWN = 1,
    HK_RIGHT = 2,
    HK_LEFT = 3,
    HK_RETURN = 4,
    HK_BACK = 5,
    HK_ZOOMIN = 6,
    HK_ZOOMOUT = 7,
    HK_SETTINGS = 8,
    HK_DESTINATION = 9,
    HK_LOUDER = 10,
    HK_QUIETER = 11,
    HK_MUTE = 12,
    HK_INFO = 13,
    HK_DARKER = 14,
    HK_BRIGHTER = 15,
    HK_HOME = 16,
    HK_EXIT = 17,
    HK_SUSPEND = 18,
    HK_ROUTE = 19,
    HK_SCREENLOCK_ON = 20,
    HK_SCREENLOCK_OFF = 21,
    HK_NONE = 24, // no function (22 and 23 have no name)
};

// What the power notification passes.
struct PowerState {
    uint32_t batteryPercent = 100; // 0 to 100
    uint32_t externalPower = 0;    // not 0 while on external power
    bool operator==(const PowerState&) const = default;
};

class IHardwareKeyListener {
public:
    virtual ~IHardwareKeyListener() = default;
    virtual void OnHardwareKey(const eHardwareKey& key) = 0;
};

class ICardListener {
public:
    virtual ~ICardListener() = default;
    virtual void OnCardEvent() = 0;
};

class IPMPowerListener {
public:
    virtual ~IPMPowerListener() = default;
    virtual void OnPowerState(const PowerState& state) = 0;
};

class IVTBluetoothListener {
public:
    virtual ~IVTBluetoothListener() = default;
    virtual void OnBluetoothState(uint32_t state) = 0;
};

class IResumeDeviceListener {
public:
    virtual ~IResumeDeviceListener() = default;
    virtual void OnResumeDevice() = 0;
};

// False for nullptr or a listener already connected (it stays connected once).
bool Connect(IHardwareKeyListener* listener);
bool Connect(ICardListener* listener);
bool Connect(IPMPowerListener* listener);
bool Connect(IVTBluetoothListener* listener);
bool Connect(IResumeDeviceListener* listener);
// Returns once no callback of the listener runs, so that the owner may delete it next; called
// from inside one of its own callbacks it returns at once (that callback then finishes). False
// when it was not connected. Notifications still queued for it are dropped.
bool Disconnect(IHardwareKeyListener* listener);
bool Disconnect(ICardListener* listener);
bool Disconnect(IPMPowerListener* listener);
bool Disconnect(IVTBluetoothListener* listener);
bool Disconnect(IResumeDeviceListener* listener);

// Replaces the map in force: host key code to function. Entries whose function is not one of
// the 22 named are left out (those keys stay with the interface); false when any was.
bool SetHardwareKeyMap(const std::map<unsigned long, eHardwareKey>& map);
std::map<unsigned long, eHardwareKey> GetHardwareKeyMap();
// A key-down's host code from the window: true when the map holds it, and the press then goes
// to the key listeners instead of the interface.
bool OfferHostKey(uint32_t hostCode);
// A key press offered is still queued for the key listeners or being delivered to one.
bool HardwareKeysPending();

// The power-supply class folder. Default: /sys/class/power_supply.
void SetPowerSupplyFolder(const std::filesystem::path& folder);
std::filesystem::path GetPowerSupplyFolder();
// The state the folder gives: the first battery by name ("type" Battery) gives the level
// ("capacity", else 100); external power while a supply of another type is "online" or the
// battery is "Charging". No battery: 100 percent on external power.
PowerState ReadPowerState();

} // namespace plat
