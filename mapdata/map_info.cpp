#include "mapdata/map_info.h"

#include "base/component_error.h"
#include "base/ini_file.h"
#include "base/sfs.h"

namespace {

std::wstring GetText(const std::wstring& path, const wchar_t* section, const wchar_t* key)
{
    std::wstring value;
    IniGetStringEx(value, section, key, path, L"", MapInfoReadsArchives());
    return value;
}

int32_t GetInt(const std::wstring& path, const wchar_t* section, const wchar_t* key, int32_t defaultValue, bool archive)
{
    return IniGetIntEx(section, key, path, defaultValue, archive);
}

int32_t CoordRegionCode(const std::wstring& text)
{
    if (text == L"E")
        return 0;
    if (text == L"NA")
        return 1;
    if (text == L"EA")
        return 2;
    return -1;
}

int32_t ByteOrderCode(const std::wstring& text)
{
    if (text == L"LittleEndian")
        return 0;
    if (text == L"BigEndian")
        return 1;
    return -1;
}

} // namespace

std::wstring GetMapFolder(const std::wstring& mapPath)
{
    const size_t cut = mapPath.find_last_of(L"\\/");
    return cut == std::wstring::npos ? std::wstring() : mapPath.substr(0, cut);
}

std::wstring GetMapInfoPath(const std::wstring& mapPath)
{
    const size_t cut = mapPath.find_last_of(L"\\/");
    // Without a folder the file lies beside the program, as every INI path without one.
    if (cut == std::wstring::npos)
        return kMapInfoFileName;
    return mapPath.substr(0, cut) + L"\\" + kMapInfoFileName;
}

bool MapInfoReadsArchives()
{
    return SFS_IsStarted();
}

MapInformation ReadMapInformation(const std::wstring& mapInfoPath)
{
    MapInformation info;
    info.name = GetText(mapInfoPath, L"General", L"Name");
    info.mapId = GetText(mapInfoPath, L"General", L"MapId");
    info.produced = GetText(mapInfoPath, L"General", L"Produced");
    info.provider = GetText(mapInfoPath, L"DB", L"Provider");
    info.coordRegion = CoordRegionCode(GetText(mapInfoPath, L"DB", L"Coord"));
    info.byteOrder = ByteOrderCode(GetText(mapInfoPath, L"Import", L"Bytes"));
    return info;
}

NameSeparators ReadNameSeparators(const std::wstring& mapInfoPath, bool archive)
{
    const NameSeparators defaults;
    NameSeparators s;
    s.routeName =
        static_cast<uint16_t>(GetInt(mapInfoPath, L"SEPARATOR", L"RouteNameFlag", defaults.routeName, archive));
    s.alternateName =
        static_cast<uint16_t>(GetInt(mapInfoPath, L"SEPARATOR", L"AlternateNameFlag", defaults.alternateName, archive));
    s.baseName = static_cast<uint16_t>(GetInt(mapInfoPath, L"SEPARATOR", L"BaseNameFlag", defaults.baseName, archive));
    s.end = static_cast<uint16_t>(GetInt(mapInfoPath, L"SEPARATOR", L"EndFlag", defaults.end, archive));
    return s;
}

int32_t ReadMapFileVersion(const std::wstring& mapInfoPath, const wchar_t* key)
{
    return GetInt(mapInfoPath, map_file_versions::kSection, key, 0, MapInfoReadsArchives());
}

int32_t ReadPoiOvermapType(const std::wstring& mapInfoPath)
{
    const int32_t type = GetInt(mapInfoPath, L"General", L"POIOvermapType", 0, MapInfoReadsArchives());
    return type >= 0 && type <= 3 ? type : 0;
}

std::wstring ReadMapImportVersion(const std::wstring& mapInfoPath)
{
    return GetText(mapInfoPath, L"MapImport", L"Version");
}

std::wstring GetMajorVersion(const std::wstring& version)
{
    return version.substr(0, version.find(L'.'));
}

bool CheckMapImport(const std::wstring& mapPath, const std::wstring& programVersion,
                    const std::wstring& secondMajorVersion, const std::wstring& projectName)
{
    const std::wstring path = GetMapInfoPath(mapPath);
    const std::wstring project = GetText(path, L"PostImport", L"ProjectName");
    if (!project.empty() && project != projectName) {
        RaiseComponentError(kComponentMapDatabase, kMapErrorProjectName, kSeverityError, L"");
        return false;
    }
    const std::wstring programMajor = GetMajorVersion(programVersion);
    // A missing version (empty major part) never matches, whatever the program's versions.
    auto accepted = [&](const wchar_t* section) {
        const std::wstring major = GetMajorVersion(GetText(path, section, L"Version"));
        return !major.empty() && (major == programMajor || major == secondMajorVersion);
    };
    if (accepted(L"MapImport") && accepted(L"PostImport"))
        return true;
    if (accepted(L"POIImportConsole"))
        return true;
    RaiseComponentError(kComponentMapDatabase, kMapErrorImportVersion, kSeverityError, L"");
    return false;
}

bool JunctionViewInfoMatches(const std::wstring& viewFolder, const std::wstring& mapId)
{
    const std::wstring path = viewFolder + L"\\" + kJunctionViewInfoFileName;
    return GetText(path, L"General", L"MapId") == mapId &&
           GetInt(path, map_file_versions::kSection, map_file_versions::kJunctionView, 0, MapInfoReadsArchives()) == 2;
}
