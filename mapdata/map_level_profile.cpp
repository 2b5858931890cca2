#include "mapdata/map_level_profile.h"

#include <vector>

#include "base/ini_file.h"
#include "base/sfs.h"
#include "base/system.h"
#include "platform/file.h"

namespace {

constexpr const wchar_t* kProfileSections[] = {L"PDA_Profile", L"SP_Profile", L"WIN_Profile"};
constexpr wchar_t kSkySection[] = L"SKY_Profile";

bool EndsWith(const std::wstring& text, const std::wstring& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

MapLevelProfile::MapLevelProfile(const std::wstring& mapPath, int32_t profileNumber, const SfsArchiveSet* archiveSet)
    : profileNumber_(profileNumber)
{
    // A map path without a folder lies beside the program: its files are named as written,
    // never glued to the map path itself.
    const size_t cut = mapPath.find_last_of(L"\\/");
    baseFolder_ = cut == std::wstring::npos ? std::wstring() : mapPath.substr(0, cut + 1);

    std::wstring name;
    if (archiveSet && FindProfileInArchive(archiveSet, mapPath, name)) {
        profilePath_ = baseFolder_ + name;
        readMode_ = 1;
    } else if (mapPath.find(L".lvl") != std::wstring::npos) {
        profilePath_ = mapPath;
    }
    if (!profilePath_.empty() && plat::FileExists(GetAbsolutePath(profilePath_)))
        readMode_ = 0;

    if (profilePath_.empty())
        return;
    if (const std::wstring value = ReadText(ProfileSection(), L"Iso_Archive"); !value.empty())
        isoArchive_ = baseFolder_ + value;
    if (const std::wstring value = ReadText(kSkySection, L"Day_Bitmap"); !value.empty())
        dayBitmap_ = baseFolder_ + value;
    if (const std::wstring value = ReadText(kSkySection, L"Night_Bitmap"); !value.empty())
        nightBitmap_ = baseFolder_ + value;
}

bool MapLevelProfile::FindProfileInArchive(const SfsArchiveSet* archiveSet, const std::wstring& mapPath,
                                           std::wstring& name)
{
    std::vector<std::wstring> names;
    if (!ListArchiveFolder(archiveSet, mapPath, names))
        return false;
    for (const std::wstring& entry : names) {
        if (EndsWith(entry, L".lvl") && IsSafeRelativePath(entry)) {
            name = entry;
            return true;
        }
    }
    return false;
}

bool MapLevelProfile::ReadNextLevel()
{
    if (profilePath_.empty())
        return false;
    const int32_t n = levelCounter_;
    const std::wstring dataset = ReadText(ProfileSection(), LevelKey(L"Level_", n));
    if (dataset.empty())
        return false;
    datasetPath_ = baseFolder_ + dataset;
    dayStyle_ = baseFolder_ + ReadText(ProfileSection(), LevelKey(L"Day_Style_", n));
    nightStyle_ = baseFolder_ + ReadText(ProfileSection(), LevelKey(L"Night_Style_", n));
    resolution_ = ReadInt(ProfileSection(), LevelKey(L"Resolution_", n), 0);
    indexCacheSize_ = ReadInt(ProfileSection(), LevelKey(L"Rid_Cache_", n), 50);
    dataCacheSize_ = ReadInt(ProfileSection(), LevelKey(L"Dat_Cache_", n), 10);
    ++levelCounter_;
    return true;
}

bool MapLevelProfile::ReadNextIsoLevel()
{
    if (profilePath_.empty())
        return false;
    const int32_t m = isoLevelCounter_;
    const std::wstring level = ReadText(ProfileSection(), LevelKey(L"Iso_Level_", m));
    if (level.empty())
        return false;
    isoLevelPath_ = baseFolder_ + level;
    isoResolution_ = ReadInt(ProfileSection(), LevelKey(L"Iso_Resolution_", m), 0);
    ++isoLevelCounter_;
    return true;
}

bool MapLevelProfile::IsSafeRelativePath(const std::wstring& value)
{
    if (value.empty())
        return true;
    if (value.front() == L'\\' || value.front() == L'/' || value.find(L':') != std::wstring::npos)
        return false;
    size_t start = 0;
    while (start <= value.size()) {
        size_t end = value.find_first_of(L"\\/", start);
        if (end == std::wstring::npos)
            end = value.size();
        if (value.compare(start, end - start, L"..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

std::wstring MapLevelProfile::ReadText(const wchar_t* section, const std::wstring& key) const
{
    std::wstring value;
    if (!section || profilePath_.empty())
        return value;
    if (readMode_ == 0)
        IniGetString(value, section, key, profilePath_, L"");
    else
        IniGetStringEx(value, section, key, profilePath_, L"", true);
    if (!IsSafeRelativePath(value))
        value.clear();
    return value;
}

int32_t MapLevelProfile::ReadInt(const wchar_t* section, const std::wstring& key, int32_t defaultValue) const
{
    if (!section || profilePath_.empty())
        return defaultValue;
    return readMode_ == 0 ? IniGetInt(section, key, profilePath_, defaultValue)
                          : IniGetIntEx(section, key, profilePath_, defaultValue, true);
}

std::wstring MapLevelProfile::LevelKey(const wchar_t* prefix, int32_t level)
{
    return prefix + std::to_wstring(level);
}

const wchar_t* MapLevelProfile::ProfileSection() const
{
    return profileNumber_ >= 0 && profileNumber_ < 3 ? kProfileSections[profileNumber_] : nullptr;
}
