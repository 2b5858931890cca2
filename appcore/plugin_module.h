#pragma once
// The add-on module: an optional shared library of the program folder, loaded once for the
// process under the fixed name QX_MODULE_FILE_NAME. Without it (missing file or a missing
// function) there is no module: the plug-in host runs no command thread, forwards nothing and
// the add-on list is empty. Navigation management calls the add-on list and the command
// add-on through here.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "appcore/plugin_module_api.h"
#include "platform/shared_module.h"

struct PluginAddon {
    int32_t id = 0;
    std::wstring text;
    bool flagged = false;
    std::wstring name;
    std::wstring picturePath;
};

class CPluginModule {
public:
    // The loaded module; loads it on the first call after start or Unload. Empty without one.
    static std::shared_ptr<CPluginModule> Get();
    // Forgets the process-wide module; it unloads when its last holder goes, unless pinned.
    static void Unload();

    CPluginModule(const CPluginModule&) = delete;
    CPluginModule& operator=(const CPluginModule&) = delete;

    // The command add-on that is active (-1: none).
    void SetCommandPlugin(int32_t id);
    // The installed add-ons in the module's order.
    std::vector<PluginAddon> GetAddons();
    // Keeps the library loaded for the process's rest, since a thread may still be inside it.
    void Pin() { library_->Pin(); }

    QX_Init_V01_Fn init = nullptr;
    QX_Exit_V01_Fn exit = nullptr;
    QX_CommandHandler_Fn commandHandler = nullptr;
    QX_SetGPSPositionData_V01_Fn setGpsPosition = nullptr;
    QX_NewTarget_V01_Fn newTarget = nullptr;
    QX_SpeakOutStart_Fn speakOutStart = nullptr;
    QX_SpeakOutStop_Fn speakOutStop = nullptr;
    QX_SetVolume_Fn setVolume = nullptr;
    QX_SetLanguage_Fn setLanguage = nullptr;
    QX_Notify_Click_V03_Fn notifyClick = nullptr;
    QX_FillMapObjectList_V01_Fn fillMapObjectList = nullptr;
    QX_MapObjectList_GetIterator_Fn mapObjectListGetIterator = nullptr;
    QX_MapObjectList_GetNext_Fn mapObjectListGetNext = nullptr;
    QX_ObjectList_GetEntry_Fn objectListGetEntry = nullptr;
    QX_SetCommandPlugin_Fn setCommandPlugin = nullptr;
    QX_PluginList_GetIterator_Fn pluginListGetIterator = nullptr;
    QX_PluginList_GetNext_Fn pluginListGetNext = nullptr;

private:
    explicit CPluginModule(std::unique_ptr<plat::SharedModule> library) : library_(std::move(library)) {}
    bool Bind();

    std::unique_ptr<plat::SharedModule> library_;
};
