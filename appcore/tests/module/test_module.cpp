// The add-on module of the plug-in host's tests: records every call with its record, hands
// out scripted commands and answers a scripted add-on list. The tests reach its controls
// (TestModule_*) through the same loaded library.
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "appcore/plugin_module_api.h"

namespace {

// The texts are kept without their terminating zero: Copy drops it and Put writes it again.
struct Addon {
    int32_t id;
    std::vector<uint16_t> text, name, picture;
    uint8_t flagged;
};

// Everything the exported functions share, read and written under lock, since the host's threads
// and the test call in at the same time.
struct State {
    std::mutex lock;
    // Serves waiters with different conditions, the command handler and TestModule_WaitIdle, so
    // notify_all is used; waking a single thread could pick the one whose condition still fails.
    std::condition_variable changed;
    std::deque<std::vector<uint8_t>> commands;
    std::map<std::string, std::vector<std::vector<uint8_t>>> calls;
    std::vector<Addon> addons;
    std::vector<std::vector<uint8_t>> mapObjects;
    std::map<uint32_t, std::vector<uint16_t>> entryNames; // without an entry GetEntry gives 0
    bool exited = false;
    bool hang = false; // QX_CommandHandler ignores QX_Exit_V01
    int waiting = 0;   // threads inside QX_CommandHandler
    int delivered = 0;
};

// Built on the first call, which the language makes safe between threads.
State& S()
{
    static State state;
    return state;
}

// Takes the lock itself, and the mutex is not recursive, so a caller must not hold it yet. A null
// pointer with size 0 stores an empty record, which still counts as a call.
void Record(const char* name, const void* data, size_t size)
{
    std::lock_guard<std::mutex> guard(S().lock);
    const auto* bytes = static_cast<const uint8_t*>(data);
    S().calls[name].emplace_back(bytes, bytes + size);
    S().changed.notify_all();
}

// Stops at the first zero unit; a null pointer gives an empty text.
std::vector<uint16_t> Copy(const uint16_t* units)
{
    std::vector<uint16_t> out;
    for (; units && *units; ++units)
        out.push_back(*units);
    return out;
}

// Room counts units including the terminator and must be at least 1. A text of 5 units in room for
// 4 is cut to 3 units and a zero.
void Put(uint16_t* out, const std::vector<uint16_t>& text, size_t room)
{
    size_t n = text.size() < room ? text.size() : room - 1;
    // An empty vector may give a null data pointer, which memcpy must not receive even for zero
    // bytes.
    if (n)
        std::memcpy(out, text.data(), 2 * n);
    out[n] = 0;
}

} // namespace

extern "C" {

// The count of waiting threads is left alone: a thread still inside QX_CommandHandler lowers it
// when it leaves, so clearing it here would take it to -1.
__attribute__((visibility("default"))) void TestModule_Reset()
{
    std::lock_guard<std::mutex> guard(S().lock);
    S().commands.clear();
    S().calls.clear();
    S().addons.clear();
    S().mapObjects.clear();
    S().entryNames.clear();
    S().exited = false;
    S().hang = false;
    S().delivered = 0;
}

// Reads exactly QX_CMD_RECORD_SIZE bytes and copies them, so the caller may reuse its buffer at
// once.
__attribute__((visibility("default"))) void TestModule_PushCommand(const uint8_t* record)
{
    std::lock_guard<std::mutex> guard(S().lock);
    S().commands.emplace_back(record, record + QX_CMD_RECORD_SIZE);
    S().changed.notify_all();
}

__attribute__((visibility("default"))) void TestModule_SetHang(int hang)
{
    std::lock_guard<std::mutex> guard(S().lock);
    S().hang = hang != 0;
    // Wakes a blocked handler to test its condition again; after an exit it can return only once
    // hang is cleared.
    S().changed.notify_all();
}

__attribute__((visibility("default"))) int TestModule_Waiting()
{
    std::lock_guard<std::mutex> guard(S().lock);
    return S().waiting;
}

__attribute__((visibility("default"))) int TestModule_Delivered()
{
    std::lock_guard<std::mutex> guard(S().lock);
    return S().delivered;
}

// Waits up to ms for a thread in QX_CommandHandler with no command left to hand out.
__attribute__((visibility("default"))) int TestModule_WaitIdle(int ms)
{
    std::unique_lock<std::mutex> guard(S().lock);
    // An empty queue alone would not do: the last command leaves it while the host is still
    // carrying that command out. With one command thread, a waiting count above 0 shows it has
    // come back for more. The answer is 0 when the time runs out.
    return S().changed.wait_for(guard, std::chrono::milliseconds(ms),
                                [] { return S().waiting > 0 && S().commands.empty(); });
}

__attribute__((visibility("default"))) int TestModule_Calls(const char* name)
{
    std::lock_guard<std::mutex> guard(S().lock);
    // Looks up with find, since indexing the map would add an entry for a name that was never
    // called.
    auto found = S().calls.find(name);
    return found == S().calls.end() ? 0 : static_cast<int>(found->second.size());
}

// Copies the record of the call (index from 0) and gives its size; -1 when there is none.
__attribute__((visibility("default"))) int TestModule_Record(const char* name, int index, uint8_t* out, int room)
{
    std::lock_guard<std::mutex> guard(S().lock);
    auto found = S().calls.find(name);
    if (found == S().calls.end() || index < 0 || static_cast<size_t>(index) >= found->second.size())
        return -1;
    const std::vector<uint8_t>& record = found->second[static_cast<size_t>(index)];
    // Copies no more than room bytes but returns the full size, so a result above room tells the
    // caller that the copy was cut: a 57-byte record with room 8 copies 8 and returns 57.
    const size_t n = record.size() < static_cast<size_t>(room) ? record.size() : static_cast<size_t>(room);
    std::memcpy(out, record.data(), n);
    return static_cast<int>(record.size());
}

__attribute__((visibility("default"))) void TestModule_AddAddon(int32_t id, const uint16_t* text, uint8_t flagged,
                                                                const uint16_t* name, const uint16_t* picture)
{
    std::lock_guard<std::mutex> guard(S().lock);
    // The values follow the member order of Addon, not the parameter order; flagged comes last.
    S().addons.push_back({id, Copy(text), Copy(name), Copy(picture), flagged});
}

__attribute__((visibility("default"))) void QX_Init_V01(uint32_t* first, const uint16_t* basePath, uint32_t* second)
{
    *first = 0x11111111u;
    *second = 0x22222222u;
    const std::vector<uint16_t> path = Copy(basePath);
    // The path is recorded as bytes without its terminator, so 3 units make a record of 6 bytes.
    Record("QX_Init_V01", path.data(), 2 * path.size());
}

__attribute__((visibility("default"))) void QX_Exit_V01()
{
    // Has to come before the guard below, because Record locks the same mutex.
    Record("QX_Exit_V01", nullptr, 0);
    std::lock_guard<std::mutex> guard(S().lock);
    S().exited = true;
    S().changed.notify_all();
}

// Blocks until a command is queued or the module has exited, then gives 1 with the record filled,
// or 0 for exit with the record untouched. The wait releases the lock, which lets other threads
// push commands meanwhile.
__attribute__((visibility("default"))) int32_t QX_CommandHandler(uint8_t* record)
{
    std::unique_lock<std::mutex> guard(S().lock);
    ++S().waiting;
    S().changed.notify_all();
    // While hang is set neither commands nor an exit release the thread.
    S().changed.wait(guard, [] { return S().hang ? false : S().exited || !S().commands.empty(); });
    --S().waiting;
    // Exit goes before commands still queued, and it also keeps front() below from being called on
    // an empty queue.
    if (S().exited)
        return 0;
    std::memcpy(record, S().commands.front().data(), QX_CMD_RECORD_SIZE);
    S().commands.pop_front();
    ++S().delivered;
    S().changed.notify_all();
    return 1;
}

__attribute__((visibility("default"))) void QX_SetGPSPositionData_V01(const uint8_t* record)
{
    Record("QX_SetGPSPositionData_V01", record, QX_GPS_RECORD_SIZE);
}

__attribute__((visibility("default"))) void QX_NewTarget_V01(const uint8_t* record)
{
    Record("QX_NewTarget_V01", record, QX_TARGET_RECORD_SIZE);
}

__attribute__((visibility("default"))) void QX_SpeakOutStart()
{
    Record("QX_SpeakOutStart", nullptr, 0);
}
__attribute__((visibility("default"))) void QX_SpeakOutStop()
{
    Record("QX_SpeakOutStop", nullptr, 0);
}
// Stored as the four bytes of the integer in the machine's own byte order.
__attribute__((visibility("default"))) void QX_SetVolume(const int32_t* volume)
{
    Record("QX_SetVolume", volume, 4);
}
__attribute__((visibility("default"))) void QX_SetLanguage(const int32_t* id)
{
    Record("QX_SetLanguage", id, 4);
}

__attribute__((visibility("default"))) void QX_Notify_Click_V03(const double* longitude, const double* latitude,
                                                                const uint8_t* click, const int32_t* zero)
{
    // Joins the four arguments into one record: longitude at 0, latitude at 8, the click record at
    // 16 and the last integer directly after it.
    uint8_t bytes[16 + QX_CLICK_RECORD_SIZE + 4];
    std::memcpy(bytes, longitude, 8);
    std::memcpy(bytes + 8, latitude, 8);
    std::memcpy(bytes + 16, click, QX_CLICK_RECORD_SIZE);
    std::memcpy(bytes + 16 + QX_CLICK_RECORD_SIZE, zero, 4);
    Record("QX_Notify_Click_V03", bytes, sizeof bytes);
}

__attribute__((visibility("default"))) void TestModule_AddMapObject(const uint8_t* record)
{
    std::lock_guard<std::mutex> guard(S().lock);
    S().mapObjects.emplace_back(record, record + QX_OBJ_RECORD_SIZE);
}

// A second call for the same entry replaces the name. A null name is stored as an empty one, and
// QX_ObjectList_GetEntry still answers 1 for it.
__attribute__((visibility("default"))) void TestModule_SetEntryImage(uint32_t entry, const uint16_t* name)
{
    std::lock_guard<std::mutex> guard(S().lock);
    S().entryNames[entry] = Copy(name);
}

// Recorded as the six corner doubles, the two size words and the flag byte.
__attribute__((visibility("default"))) void QX_FillMapObjectList_V01(const double* corners, const int32_t* size,
                                                                     uint8_t flag)
{
    // 48 + 8 + 1 = 57 bytes with the flag at 56. A plain byte array has no padding, which a struct
    // holding doubles would add at its end.
    uint8_t bytes[6 * 8 + 2 * 4 + 1];
    std::memcpy(bytes, corners, 48);
    std::memcpy(bytes + 48, size, 8);
    bytes[56] = flag;
    Record("QX_FillMapObjectList_V01", bytes, sizeof bytes);
}

// The iterator is just the next index and lives with the caller, so several walks through the list
// do not disturb each other.
__attribute__((visibility("default"))) uint32_t QX_MapObjectList_GetIterator()
{
    return 0;
}

__attribute__((visibility("default"))) int32_t QX_MapObjectList_GetNext(uint32_t* iterator, uint8_t* record)
{
    std::lock_guard<std::mutex> guard(S().lock);
    // At the end the iterator and the record stay as they are, so further calls keep answering 0.
    // With two objects the iterator goes 0, 1, 2 and the third call ends the walk.
    if (*iterator >= S().mapObjects.size())
        return 0;
    std::memcpy(record, S().mapObjects[(*iterator)++].data(), QX_OBJ_RECORD_SIZE);
    return 1;
}

__attribute__((visibility("default"))) int32_t QX_ObjectList_GetEntry(uint32_t entry, uint16_t* imageName,
                                                                      uint32_t* colour)
{
    // Recorded before the lookup, so a request for an unknown entry counts as well; in that case
    // the output arguments are not written.
    Record("QX_ObjectList_GetEntry", &entry, 4);
    std::lock_guard<std::mutex> guard(S().lock);
    auto found = S().entryNames.find(entry);
    if (found == S().entryNames.end())
        return 0;
    Put(imageName, found->second, QX_OBJ_IMAGE_UNITS);
    *colour = 0x00FF00FFu;
    return 1;
}

__attribute__((visibility("default"))) void QX_SetCommandPlugin(const int32_t* id)
{
    Record("QX_SetCommandPlugin", id, 4);
}

__attribute__((visibility("default"))) uint32_t QX_PluginList_GetIterator()
{
    return 0;
}

__attribute__((visibility("default"))) int32_t QX_PluginList_GetNext(uint32_t* iterator, int32_t* id, uint16_t* text,
                                                                     uint8_t* flagged, uint16_t* name,
                                                                     uint16_t* picturePath)
{
    std::lock_guard<std::mutex> guard(S().lock);
    if (*iterator >= S().addons.size())
        return 0;
    // The index moves on only when an add-on is handed out. The reference stays valid during the
    // copying because the lock keeps the list from growing.
    const Addon& addon = S().addons[(*iterator)++];
    *id = addon.id;
    Put(text, addon.text, QX_ADDON_TEXT_UNITS);
    Put(name, addon.name, QX_ADDON_NAME_UNITS);
    Put(picturePath, addon.picture, QX_ADDON_PICTURE_UNITS);
    *flagged = addon.flagged;
    return 1;
}

} // extern "C"
