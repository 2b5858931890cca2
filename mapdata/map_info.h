#pragma once
// "MapInfo.txt", the information file of a map data set folder: the map's name and origin,
// the versions of its import, the separator characters of its name texts and one version per
// optional table. An INI file; missing keys read as their defaults. Read through the archive
// file system while it runs (a member of a mounted map archive before a plain file), else
// from the plain file system.
#include <cstdint>
#include <string>

#include "mapdata/name_separators.h"

// The record the data set and the map list show.
struct MapInformation {
    std::wstring name;        // General/Name
    std::wstring mapId;       // General/MapId
    std::wstring produced;    // General/Produced
    std::wstring provider;    // DB/Provider
    int32_t coordRegion = -1; // DB/Coord: "E" 0, "NA" 1, "EA" 2, else -1
    int32_t byteOrder = -1;   // Import/Bytes: "LittleEndian" 0, "BigEndian" 1, else -1
};

// Keys of section "FileVersions" (integers, default 0).
namespace map_file_versions {
inline constexpr wchar_t kSection[] = L"FileVersions";
inline constexpr wchar_t kPoiInfo[] = L"PoiInfoVersion";
inline constexpr wchar_t kEntryPoints[] = L"EntryPointsVersion";
inline constexpr wchar_t kFsrHousenumber[] = L"FsrHousenumberVersion";
inline constexpr wchar_t kDcrHousenumber[] = L"DcrHousenumberVersion";
inline constexpr wchar_t kSignPost[] = L"SignPostVersion";
inline constexpr wchar_t kAdas[] = L"AdasVersion";
inline constexpr wchar_t kLaneInfo[] = L"LaneInfoVersion";
inline constexpr wchar_t kJunctionView[] = L"JunctionViewVersion";
inline constexpr wchar_t kTimezoneInfo[] = L"TimezoneInfoVersion";
inline constexpr wchar_t kCountries[] = L"CountriesVersion";
inline constexpr wchar_t kFederalStates[] = L"FederalStatesVersion";
inline constexpr wchar_t kMapAid[] = L"MapAidVersion";
inline constexpr wchar_t kGlobalPois[] = L"GlobalPOIsVersion";
inline constexpr wchar_t kPostalCodes[] = L"PostalCodesVersion";
inline constexpr wchar_t kExtendedPostalCodes[] = L"ExtendedPostalCodesVersion";
inline constexpr wchar_t kExStreets[] = L"ExStreetsVersion";
inline constexpr wchar_t kLStreet[] = L"LStreetVersion";
} // namespace map_file_versions

// Component 11 codes of the import rule.
constexpr int32_t kMapErrorImportVersion = 23;
constexpr int32_t kMapErrorProjectName = 28;

inline constexpr wchar_t kMapInfoFileName[] = L"MapInfo.txt";
inline constexpr wchar_t kJunctionViewInfoFileName[] = L"jvInfo.txt";

// The folder of a map path: up to its last "\" or "/"; empty without either.
std::wstring GetMapFolder(const std::wstring& mapPath);
// "MapInfo.txt" in the folder of the map path.
std::wstring GetMapInfoPath(const std::wstring& mapPath);
// Whether the information files are read through the archive file system (it runs).
bool MapInfoReadsArchives();

MapInformation ReadMapInformation(const std::wstring& mapInfoPath);
// SEPARATOR/RouteNameFlag, AlternateNameFlag, BaseNameFlag, EndFlag; archive selects the
// archive-aware reads. The data set keeps the result as its own.
NameSeparators ReadNameSeparators(const std::wstring& mapInfoPath, bool archive);
// FileVersions/key, default 0.
int32_t ReadMapFileVersion(const std::wstring& mapInfoPath, const wchar_t* key);
// General/POIOvermapType: 0 to 3; anything else counts as 0.
int32_t ReadPoiOvermapType(const std::wstring& mapInfoPath);
// MapImport/Version (shown in a diagnostic line).
std::wstring ReadMapImportVersion(const std::wstring& mapInfoPath);

// The import rule on the "MapInfo.txt" beside the map path: a project name other than the
// program's refuses the map (error 28); else the map is accepted when both MapImport and
// PostImport, or else POIImportConsole, have the program's major version or the second one.
// Otherwise error 23. Errors are component 11, severity 2.
bool CheckMapImport(const std::wstring& mapPath, const std::wstring& programVersion,
                    const std::wstring& secondMajorVersion, const std::wstring& projectName);
// The text up to the first "."; the whole text without one.
std::wstring GetMajorVersion(const std::wstring& version);

// The junction-view folder's "jvInfo.txt" belongs to the map: its General/MapId equals the
// map's (exact) and its FileVersions/JunctionViewVersion is 2.
bool JunctionViewInfoMatches(const std::wstring& viewFolder, const std::wstring& mapId);
