/*
 * Keeps the map's levels, each a dataset with a day and a night style, and picks one by
 * resolution. AddLevel opens levels in the order in which SelectLevel later searches them; the
 * style getters go through SelectLevel. Night mode is stored once for the set and reaches a level
 * when its style is next asked for through GetLevelStyle. A style pack replaces the style files of
 * the levels present until it is taken back. A recursive lock guards the public operations,
 * because they call one another.
 */
#include "mapstyle/level_set.h"

#include "base/ini_file.h"

namespace {

// Its address alone identifies this user, so adding and releasing must pass the same object.
const char kSfsUserTag = 0;
struct SfsUser {
    SfsUser() { SFS_AddUser(&kSfsUserTag); }
    ~SfsUser() { SFS_ReleaseUser(&kSfsUserTag); }
} g_sfsUser;

bool EndsWith(const std::wstring& text, const std::wstring& suffix)
{
    // The length check comes first, as the subtraction would wrap for a shorter text. Case counts:
    // ".INI" does not match ".ini".
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

MapLevelSet::MapLevelSet(MapFileCachePtr cache, LevelDatasetFactory datasets, LevelStyleFactory styles)
    : cache_(std::move(cache)), datasets_(std::move(datasets)), styles_(std::move(styles))
{
    // The list holds at least one level from here on, which the uses of front() and back() rely
    // on.
    levels_.push_back(MakeLevel());
}

MapLevelSet::~MapLevelSet()
{
    // The set lets go of its datasets and styles before the archives are unmounted.
    levels_.clear();
    archives_.UnmountAll();
}

MapLevelPtr MapLevelSet::MakeLevel() const
{
    auto level = std::make_shared<MapLevel>();
    // Without a factory the level has no dataset, and OpenLevel refuses it.
    if (datasets_)
        level->dataset = datasets_(cache_);
    return level;
}

bool MapLevelSet::AddLevel(const std::wstring& dataPath, const std::wstring& dayStyleFile,
                           const std::wstring& nightStyleFile, float resolution, int32_t ridCacheSize,
                           int32_t datCacheSize, const std::wstring& basePath)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    const MapLevelPtr& first = levels_.front();
    const bool firstOpen = first->dataset && first->dataset->IsOpen();
    // The first level is filled in place while its dataset is closed, as after construction or
    // Reset. A new level stays outside the list until it has opened, so a failure simply drops it.
    MapLevelPtr level = firstOpen ? MakeLevel() : first;
    if (!OpenLevel(*level, dataPath, dayStyleFile, nightStyleFile, resolution, ridCacheSize, datCacheSize, basePath))
        return false;
    // The level filled in place is already the current one and must not be listed twice. A new one
    // is appended and becomes current.
    if (level != levels_[current_]) {
        levels_.push_back(level);
        current_ = levels_.size() - 1;
    }
    return true;
}

bool MapLevelSet::OpenLevel(MapLevel& level, const std::wstring& dataPath, const std::wstring& dayStyleFile,
                            const std::wstring& nightStyleFile, float resolution, int32_t ridCacheSize,
                            int32_t datCacheSize, const std::wstring& basePath)
{
    if (!level.dataset || !level.dataset->OpenFiles(dataPath, ridCacheSize, datCacheSize, basePath))
        return false;
    if (styles_) {
        level.style = styles_();
        if (!level.style || !level.style->Load(dayStyleFile))
            return false;
    }
    // A level starts with its day style; GetLevelStyle changes it later if the set is in night
    // mode.
    level.night = false;
    level.resolution = resolution;
    // The defaults are stored apart from the names in use, so that SetStyleFiles can return to
    // them after a style pack.
    level.defaultDayStyleFile = level.dayStyleFile = dayStyleFile;
    level.defaultNightStyleFile = level.nightStyleFile = nightStyleFile;
    return true;
}

// Makes a new style object even when the side stays the same; SetStyleFiles needs that to bring in
// changed files.
bool MapLevelSet::LoadStyle(MapLevel& level, bool night)
{
    if (styles_) {
        six::RefCntPtr<ILevelStyle> style = styles_();
        // A style that does not load leaves the old one in use.
        if (!style || !style->Load(night ? level.nightStyleFile : level.dayStyleFile))
            return false;
        level.style = std::move(style);
    }
    level.night = night;
    return true;
}

bool MapLevelSet::SetStyleFiles(MapLevel& level, const std::wstring* day, const std::wstring* night)
{
    // The names go in before LoadStyle, which reads them from the level. Just the side in use is
    // loaded now; the other file is read when the level changes side.
    level.dayStyleFile = day ? *day : level.defaultDayStyleFile;
    level.nightStyleFile = night ? *night : level.defaultNightStyleFile;
    return LoadStyle(level, level.night);
}

void MapLevelSet::Reset()
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // A copy of the pointer, since assign must not be given a reference into the list it rewrites.
    const MapLevelPtr first = levels_.front();
    if (first->dataset)
        first->dataset->Close();
    levels_.assign(1, first);
    current_ = 0;
}

// Null returns to the default styles, and naming the pack already in use does nothing. Otherwise
// the pack is mounted, its ini file is read and the levels get its styles.
bool MapLevelSet::ApplyStylePack(const wchar_t* path)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!path) {
        if (stylePackPath_.empty())
            return true;
        bool result = true;
        for (const MapLevelPtr& level : levels_) {
            result = SetStyleFiles(*level, nullptr, nullptr);
            if (!result)
                break;
        }
        stylePackPath_.clear(); // the pack stays mounted
        return result;
    }
    const std::wstring pack = path;
    if (pack == stylePackPath_)
        return true;
    if (!archives_.Mount(pack))
        return false;
    stylePackPath_ = pack;
    std::vector<std::wstring> names;
    if (!ListArchiveFolder(&archives_, pack, names))
        return false;
    std::wstring iniName;
    for (const std::wstring& name : names) {
        if (EndsWith(name, L".ini")) {
            iniName = name;
            break;
        }
    }
    const size_t separator = pack.find_last_of(L"\\/");
    // Keeps the separator: "packs/a.sfs" gives "packs/", to which the names from the pack are
    // appended.
    const std::wstring folder = separator == std::wstring::npos ? pack : pack.substr(0, separator + 1);
    const std::wstring iniPath = folder + iniName;

    // The order matters: values 0 and 1 go to the first level, 2 and 3 to all the others.
    const wchar_t* const keys[] = {L"BaseMap_DayStyle", L"BaseMap_NightStyle", L"Overview_DayStyle",
                                   L"Overview_NightStyle"};
    std::wstring values[4];
    for (int i = 0; i < 4; ++i) {
        IniGetStringEx(values[i], L"LevelConfiguration", keys[i], iniPath, L"", true);
        // All four values are needed before any level is touched, so an incomplete ini file
        // changes no style.
        if (values[i].empty())
            return false;
        values[i] = folder + values[i];
    }
    const bool result = SetStyleFiles(*levels_.front(), &values[0], &values[1]);
    if (result) {
        // The first level alone decides the answer. Another level whose style does not load keeps
        // its old one.
        for (size_t i = 1; i < levels_.size(); ++i)
            SetStyleFiles(*levels_[i], &values[2], &values[3]);
    }
    return result;
}

// Takes the first level whose resolution is not below the one asked for, so levels should be added
// in rising order. With 10, 50 and 200, asking for 30 gives 50, and 500 falls back to the last,
// 200.
MapLevelPtr MapLevelSet::SelectLevel(float resolution) const
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    for (const MapLevelPtr& level : levels_) {
        if (!(level->resolution < resolution))
            return level;
    }
    return levels_.back();
}

six::RefCntPtr<ILevelStyle> MapLevelSet::GetLevelStyle(float resolution, bool* night)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!IsOpen())
        return {};
    const MapLevelPtr level = SelectLevel(resolution);
    // Brings the level to the set's night mode on demand. If that load fails the answer is empty
    // and the caller's flag is not written.
    if (level->night != night_ && !LoadStyle(*level, night_))
        return {};
    if (night)
        *night = level->night;
    return level->style;
}

six::RefCntPtr<ILevelStyle> MapLevelSet::PeekLevelStyle(float resolution) const
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!IsOpen())
        return {};
    // Does not change the level, so this may be the day style although night mode is on.
    return SelectLevel(resolution)->style;
}

bool MapLevelSet::SetNight(float resolution, bool night)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!IsOpen())
        return false;
    // The chosen level is loaded first; if that fails, night_ stays as it was for the whole set.
    if (!LoadStyle(*SelectLevel(resolution), night))
        return false;
    night_ = night;
    return true;
}

std::wstring MapLevelSet::GetStyleFile(float resolution, bool night) const
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!IsOpen())
        return {};
    const MapLevelPtr level = SelectLevel(resolution);
    return night ? level->nightStyleFile : level->dayStyleFile;
}

bool MapLevelSet::IsOpen() const
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // Looks at the current level alone, which is the one added last.
    return current_ < levels_.size() && levels_[current_]->dataset && levels_[current_]->dataset->IsOpen();
}
