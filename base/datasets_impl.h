#pragma once
// The data folder set over the library's configuration file: "FileName" in section "DB"
// holds the map data path, "Path" in section "Sounds" the sounds folder.
#include <cstdint>
#include <string>

#include "base/datasets.h"
#include "base/ref_cnt_ptr.h"

class DatasetsImpl : public IDatasets {
public:
    // Reads the data path (and derives its paths) and the sounds path from the ini file.
    DatasetsImpl(const std::wstring& iniPath, const std::wstring& positioningConfigPath);

    bool ChooseDataPath() override;
    bool SetDataPath(const wchar_t* path) override;
    bool SelectMapFile(const wchar_t* path) override;
    void SetUserValue(int32_t value) override { userValue_ = value; }
    const wchar_t* GetDataPath() override { return dataPath_.c_str(); }
    const wchar_t* GetSelectedMapFile() override { return selectedMapFile_.c_str(); }
    const wchar_t* GetRoutingDataPath() override { return routingDataPath_.c_str(); }
    const wchar_t* GetMapLevelPath() override { return mapLevelPath_.c_str(); }
    const wchar_t* GetTmcPath() override { return tmcPath_.c_str(); }
    const wchar_t* GetIniPath() override { return iniPath_.c_str(); }
    const wchar_t* GetSoundsPath() override;
    const wchar_t* GetPositioningConfigPath() override { return positioningConfigPath_.c_str(); }
    int32_t GetUserValue() override { return userValue_; }
    bool GetRootFlag() override { return false; }
    bool HasMapFolders() override;
    void SetSaveFlag(bool save) override { saveFlag_ = save; }
    bool GetSaveFlag() override { return saveFlag_; }

    // Dialog texts; the filters hold NUL characters between their description and pattern.
    static const wchar_t kChooseMapTitle[];
    static const wchar_t kChooseSoundsTitle[];
    static std::wstring ChooseMapFilter();
    static std::wstring ChooseSoundsFilter();

private:
    bool UseMapFile(const std::wstring& path);

    std::wstring iniPath_;
    std::wstring dataPath_;
    std::wstring selectedMapFile_;
    std::wstring routingDataPath_;
    std::wstring mapLevelPath_;
    std::wstring tmcPath_;
    std::wstring soundsPath_;
    std::wstring positioningConfigPath_;
    std::wstring mapFolder_; // with its trailing backslash
    std::wstring mapFile_;
    int32_t userValue_ = 0;
    bool saveFlag_ = true;
};

// Empty when out of memory.
six::RefCntPtr<IDatasets> CreateDatasets(const std::wstring& iniPath, const std::wstring& positioningConfigPath);
