#pragma once
// Map folders with information files, profiles, link files and area trees written by the
// map meta writer under a temporary device root.
#include <filesystem>
#include <string>
#include <vector>

#include "mapdata/tests/map_file_fixture.h"
#include "tools/mapmeta/map_meta_writer.h"

class MapMetaTest : public MapFileTest {
protected:
    void PutFile(const std::wstring& devicePath, const std::vector<uint8_t>& bytes) const
    {
        const std::filesystem::path host = Host(devicePath);
        std::filesystem::create_directories(host.parent_path());
        Put(devicePath, bytes);
    }
    void PutIni(const std::wstring& devicePath, const mapmeta::IniText& text) const
    {
        PutFile(devicePath, text.Bytes());
    }
    static int32_t LastErrorComponent()
    {
        const ComponentError* error = GetLastComponentError();
        return error ? error->GetComponent() : 0;
    }
};
