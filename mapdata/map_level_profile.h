#pragma once
// The map's level profile (".lvl"): per kind of device a profile section that lists the data
// sets of the map's zoom levels with their styles, resolutions and object index cache sizes,
// the 3D landmark archive and levels, and the two sky bitmaps. The file lies in the map's
// folder or inside the map's ".map" archive.
//
// Paths in the profile are relative to the map's folder and are prefixed with it. A value that
// would leave that folder (or the mounted archive) - a ".." component, a rooted path or a
// drive - is refused and reads as an empty value.
#include <cstdint>
#include <string>

class SfsArchiveSet;

class MapLevelProfile {
public:
    // Profile numbers: 0 "PDA_Profile", 1 "SP_Profile", 2 "WIN_Profile"; any other names no
    // section and every value reads as its default. archiveSet: given when the map path is a
    // mounted ".map" archive; the profile is then the archive's first ".lvl" member.
    MapLevelProfile(const std::wstring& mapPath, int32_t profileNumber, const SfsArchiveSet* archiveSet);

    // The next level's fields; false at the first empty (or refused) "Level_" value or without
    // a profile file.
    bool ReadNextLevel();
    // The next landmark level; false at the first empty "Iso_Level_" value.
    bool ReadNextIsoLevel();
    // The first listed member of the archive of mapPath whose name ends with ".lvl".
    static bool FindProfileInArchive(const SfsArchiveSet* archiveSet, const std::wstring& mapPath, std::wstring& name);

    const std::wstring& GetBaseFolder() const { return baseFolder_; }
    const std::wstring& GetProfilePath() const { return profilePath_; }
    // 0 the file is read directly, any other value through the archive file system.
    int32_t GetReadMode() const { return readMode_; }
    int32_t GetProfileNumber() const { return profileNumber_; }

    // The level read last.
    const std::wstring& GetDatasetPath() const { return datasetPath_; }
    const std::wstring& GetDayStyle() const { return dayStyle_; }
    const std::wstring& GetNightStyle() const { return nightStyle_; }
    int32_t GetResolution() const { return resolution_; }
    int32_t GetIndexCacheSize() const { return indexCacheSize_; } // object index blocks
    int32_t GetDataCacheSize() const { return dataCacheSize_; }   // object data blocks
    int32_t GetLevelCount() const { return levelCounter_; }

    const std::wstring& GetIsoArchive() const { return isoArchive_; }
    const std::wstring& GetDayBitmap() const { return dayBitmap_; }
    const std::wstring& GetNightBitmap() const { return nightBitmap_; }
    const std::wstring& GetIsoLevelPath() const { return isoLevelPath_; }
    int32_t GetIsoResolution() const { return isoResolution_; }
    int32_t GetIsoLevelCount() const { return isoLevelCounter_; }

    // False for a value that climbs out of its folder: a ".." component, a leading "\" or
    // "/", or a drive (":").
    static bool IsSafeRelativePath(const std::wstring& value);

private:
    std::wstring ReadText(const wchar_t* section, const std::wstring& key) const;
    int32_t ReadInt(const wchar_t* section, const std::wstring& key, int32_t defaultValue) const;
    // Prefix + number in decimal.
    static std::wstring LevelKey(const wchar_t* prefix, int32_t level);
    const wchar_t* ProfileSection() const;

    std::wstring baseFolder_;
    std::wstring profilePath_;
    int32_t readMode_ = -1;
    int32_t profileNumber_;

    std::wstring datasetPath_;
    std::wstring dayStyle_;
    std::wstring nightStyle_;
    int32_t resolution_ = 0;
    int32_t indexCacheSize_ = 50;
    int32_t dataCacheSize_ = 10;
    int32_t levelCounter_ = 0;
    int32_t isoLevelCounter_ = 0;

    std::wstring isoArchive_;
    std::wstring dayBitmap_;
    std::wstring nightBitmap_;
    std::wstring isoLevelPath_;
    int32_t isoResolution_ = 0;
};
