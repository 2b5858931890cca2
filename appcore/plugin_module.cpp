/*
 * Loads the add-on library on demand, resolves its functions by name and shares one instance
 * across the process. Get does the loading and binding under a lock and stores the instance only
 * once every function is found, so a failed attempt leaves nothing behind and the next call tries
 * again. Unload gives up the stored reference, while holders of the pointer keep theirs. The
 * remaining methods wrap raw module calls that pass values through pointers and fixed-size
 * buffers.
 */
#include "appcore/plugin_module.h"

#include <mutex>

#include "platform/text.h"

namespace {

struct ModuleAccessor {
    std::mutex lock;
    std::shared_ptr<CPluginModule> module; // guarded by lock
};

// A function-local static is built on first use, and the language makes that safe when several
// threads arrive together.
ModuleAccessor& Accessor()
{
    static ModuleAccessor accessor;
    return accessor;
}

template <class Fn> bool BindOne(const plat::SharedModule& library, const char* name, Fn& out)
{
    out = reinterpret_cast<Fn>(library.Symbol(name));
    return out != nullptr;
}

// Stops at the first 0 unit or at room, whichever comes first, and splits units low byte first:
// 0x0041 becomes 41 00.
std::wstring Units(const uint16_t* units, size_t room)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < room && units[i]; ++i) {
        bytes.push_back(static_cast<uint8_t>(units[i]));
        bytes.push_back(static_cast<uint8_t>(units[i] >> 8));
    }
    return plat::DecodeUtf16LE(bytes.data(), bytes.size() / 2);
}

} // namespace

std::shared_ptr<CPluginModule> CPluginModule::Get()
{
    ModuleAccessor& accessor = Accessor();
    // Held during loading too, so two threads cannot load the library side by side.
    std::lock_guard<std::mutex> guard(accessor.lock);
    if (!accessor.module) {
        std::unique_ptr<plat::SharedModule> library =
            plat::SharedModule::LoadFromProgramFolder(plat::Utf8ToWide(QX_MODULE_FILE_NAME));
        if (!library)
            return nullptr;
        // The constructor is private, which std::make_shared could not reach.
        std::shared_ptr<CPluginModule> module(new CPluginModule(std::move(library)));
        // A module without one of the functions is no module of ours.
        if (!module->Bind())
            return nullptr;
        accessor.module = std::move(module);
    }
    return accessor.module;
}

void CPluginModule::Unload()
{
    // Declared before the guard and so destroyed after it: if this is the last reference, the
    // library unloads with the lock already free.
    std::shared_ptr<CPluginModule> last;
    ModuleAccessor& accessor = Accessor();
    std::lock_guard<std::mutex> guard(accessor.lock);
    last.swap(accessor.module);
}

bool CPluginModule::Bind()
{
    const plat::SharedModule& l = *library_;
    // Stops at the first missing name and leaves the later pointers null; Get then drops the
    // object.
    return BindOne(l, "QX_Init_V01", init) && BindOne(l, "QX_Exit_V01", exit) &&
           BindOne(l, "QX_CommandHandler", commandHandler) && BindOne(l, "QX_SetGPSPositionData_V01", setGpsPosition) &&
           BindOne(l, "QX_NewTarget_V01", newTarget) && BindOne(l, "QX_SpeakOutStart", speakOutStart) &&
           BindOne(l, "QX_SpeakOutStop", speakOutStop) && BindOne(l, "QX_SetVolume", setVolume) &&
           BindOne(l, "QX_SetLanguage", setLanguage) && BindOne(l, "QX_Notify_Click_V03", notifyClick) &&
           BindOne(l, "QX_FillMapObjectList_V01", fillMapObjectList) &&
           BindOne(l, "QX_MapObjectList_GetIterator", mapObjectListGetIterator) &&
           BindOne(l, "QX_MapObjectList_GetNext", mapObjectListGetNext) &&
           BindOne(l, "QX_ObjectList_GetEntry", objectListGetEntry) &&
           BindOne(l, "QX_SetCommandPlugin", setCommandPlugin) &&
           BindOne(l, "QX_PluginList_GetIterator", pluginListGetIterator) &&
           BindOne(l, "QX_PluginList_GetNext", pluginListGetNext);
}

void CPluginModule::SetCommandPlugin(int32_t id)
{
    const int32_t copy = id;
    setCommandPlugin(&copy);
}

std::vector<PluginAddon> CPluginModule::GetAddons()
{
    std::vector<PluginAddon> addons;
    uint32_t iterator = pluginListGetIterator();
    for (;;) {
        // One more unit than the room, kept 0, so a text without its 0 unit still ends.
        uint16_t text[QX_ADDON_TEXT_UNITS + 1] = {};
        // The buffers are zeroed anew in each round, so a short text cannot carry the tail of the
        // previous add-on's.
        uint16_t name[QX_ADDON_NAME_UNITS + 1] = {};
        uint16_t picture[QX_ADDON_PICTURE_UNITS + 1] = {};
        uint8_t flagged = 0;
        int32_t id = 0;
        if (!pluginListGetNext(&iterator, &id, text, &flagged, name, picture))
            break;
        addons.push_back({id, Units(text, QX_ADDON_TEXT_UNITS), flagged != 0, Units(name, QX_ADDON_NAME_UNITS),
                          Units(picture, QX_ADDON_PICTURE_UNITS)});
    }
    return addons;
}
