#include "appcore/poi_picture.h"

#include "base/settings_manager.h"
#include "base/sfs.h"
#include "mapdata/map_level_profile.h"
#include "navilib/navilib_core_impl.h"
#include "poi/poi_category_table.h"
#include "poi/poi_overmap_data.h"

namespace {

// The element's payload text that names its picture file.
constexpr int32_t kPictureNameValue = 8;

std::wstring PictureName(const ResultItemPtr& element)
{
    std::wstring name;
    if (!element)
        return name;
    six::IntfPtr<IResultValues> values = element->GetPayload();
    if (values)
        values->GetText(kPictureNameValue, name);
    return name;
}

MapFileEntryPtr CategoryOf(const ResultItemPtr& element)
{
    six::RefCntPtr<NaviLibCoreImpl> core =
        IsNaviLibCoreCreated() ? GetNaviLibCoreImpl() : six::RefCntPtr<NaviLibCoreImpl>();
    std::shared_ptr<MapFunctionality> maps = core ? core->GetMapFunctionalityImpl() : nullptr;
    return maps ? maps->GetPoiCategory(element) : MapFileEntryPtr();
}

// The suffixed picture first, the plain one when that gives nothing.
template <class Load> int32_t LoadWithSuffix(const std::wstring& path, const std::wstring& suffix, Load load)
{
    if (!suffix.empty())
        if (const int32_t id = load(InsertPictureSuffix(path, suffix)); id > 0)
            return id;
    return load(path);
}

} // namespace

std::wstring InsertPictureSuffix(const std::wstring& path, const std::wstring& suffix)
{
    // Only the file name: a folder with a dot in its name must not receive the suffix.
    const size_t separator = path.find_last_of(L"\\/");
    const size_t nameStart = separator == std::wstring::npos ? 0 : separator + 1;
    size_t dot = path.find(L'.', nameStart);
    if (dot == std::wstring::npos)
        dot = path.size();
    return path.substr(0, dot) + suffix + path.substr(dot);
}

uint32_t GetPoiPicture(int32_t type, const ResultItemPtr& chain, const std::wstring& suffix)
{
    const ResultItemPtr element = FindResultItemOfType(chain, type);
    const std::wstring name = PictureName(element);
    if (name.empty()) {
        if (type == kResultPoi)
            return GetPoiPicture(kResultPoiSubcategory, chain, suffix);
        if (type == kResultPoiSubcategory)
            return GetPoiPicture(kResultPoiCategory, chain, suffix);
        return 0;
    }
    // The name comes from the map: it must stay inside the picture folder.
    if (!MapLevelProfile::IsSafeRelativePath(name))
        return 0;
    six::IntfPtr<IPoiImageStore> images = PoiOvermapData::Instance();
    if (!images)
        return 0;

    int32_t id = 0;
    if (const MapFileEntryPtr category = CategoryOf(element)) {
        // The picture lies in the category's data set, an archive mounted for this lookup.
        SfsMountHandle mount;
        if (SfsMountHandle::Create(mount))
            mount.Mount(category->filePath);
        const size_t separator = category->filePath.find_last_of(L"\\/");
        const std::wstring folder =
            separator == std::wstring::npos ? std::wstring() : category->filePath.substr(0, separator + 1);
        id = LoadWithSuffix(folder + name, suffix,
                            [&images](const std::wstring& path) { return images->LoadImageFromArchive(path); });
    } else {
        six::RefCntPtr<CSettingsManager> settings = CSettingsManager::GetInstance();
        if (!settings)
            return 0;
        const std::wstring folder = settings->GetPictureDataPath() + L"POI/";
        id = LoadWithSuffix(folder + name, suffix,
                            [&images](const std::wstring& path) { return images->LoadImage(path); });
    }
    return id > 0 ? static_cast<uint32_t>(id) : 0;
}
