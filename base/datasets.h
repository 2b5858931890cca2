#pragma once
// Where the navigation library's data lie: the map data path (a ".map" archive or a data
// folder with "kwa" and "maps" subfolders), the paths derived from it, the sounds folder and
// the library's two configuration files. The text getters return the object's own text,
// valid until that field changes.
#include <cstdint>

class IDatasets {
public:
    virtual ~IDatasets() = default;
    // Asks the user for a ".map" or ".lvl" file; false when cancelled or refused.
    virtual bool ChooseDataPath() = 0;
    virtual bool SetDataPath(const wchar_t* path) = 0;
    virtual bool SelectMapFile(const wchar_t* path) = 0;
    virtual void SetUserValue(int32_t value) = 0;
    virtual const wchar_t* GetDataPath() = 0;
    virtual const wchar_t* GetSelectedMapFile() = 0;
    virtual const wchar_t* GetRoutingDataPath() = 0;
    virtual const wchar_t* GetMapLevelPath() = 0;
    virtual const wchar_t* GetTmcPath() = 0;
    virtual const wchar_t* GetIniPath() = 0;
    // Asks the user while no sounds folder is known.
    virtual const wchar_t* GetSoundsPath() = 0;
    virtual const wchar_t* GetPositioningConfigPath() = 0;
    virtual int32_t GetUserValue() = 0;
    virtual bool GetRootFlag() = 0;
    virtual bool HasMapFolders() = 0;
    virtual void SetSaveFlag(bool save) = 0;
    virtual bool GetSaveFlag() = 0;
};
