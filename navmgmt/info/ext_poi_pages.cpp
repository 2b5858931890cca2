/*
 * Supplies ExtPoi pages from an installed service or, failing that, from the core's map data and
 * the POI information texts. The key from GetExtPoiKey is what the page and block calls take
 * together with the ExtPoi id. The default source has no state and fetches the core or the texts
 * again on each call.
 */
#include "navmgmt/info/ext_poi_pages.h"

#include <vector>

#include "base/service_slot.h"
#include "navilib/map_functionality_impl.h"
#include "navmgmt/frame/nav_access.h"
#include "poi/poi_category_table.h"

namespace {

class CoreExtPoiPages : public IExtPoiPages {
public:
    std::wstring GetExtPoiKey(const ResultItemPtr& poi) override
    {
        if (!IsNaviLibCoreCreated())
            return {};
        const six::RefCntPtr<NaviLibCoreImpl> core = navmgmt::Core();
        const std::shared_ptr<MapFunctionality> maps = core ? core->GetMapFunctionalityImpl() : nullptr;
        const MapFileEntryPtr category = maps ? maps->GetPoiCategory(poi) : MapFileEntryPtr();
        if (!category)
            return {};
        // The category's kind is the type of the registered package its file belongs to.
        std::vector<PoiOvermapTypePtr> packages;
        maps->GetRegisteredOvermapTypes(packages);
        // The first package whose content id equals the category's map key decides, and later ones
        // are not looked at. Type 3 yields the file path, type 1 an empty key.
        for (const PoiOvermapTypePtr& package : packages)
            if (package->GetContentId() == category->mapKey)
                return package->GetType() == 2 || package->GetType() == 3 ? category->filePath : std::wstring();
        // The category's file belongs to no registered package, so the POI counts as an ordinary
        // one.
        return {};
    }
    bool GetExtPoiPages(const std::wstring& key, int32_t extPoiId, CPoiPageList& out) override
    {
        CPoiInfoTexts* texts = CPoiInfoTexts::Instance();
        return texts && texts->FillPage(key, extPoiId, out);
    }
    bool GetExtPoiBlocks(const std::wstring& key, int32_t extPoiId, int32_t page, six::RefCntPtr<PoiPage>& out) override
    {
        CPoiInfoTexts* texts = CPoiInfoTexts::Instance();
        return texts && texts->GetPageBlock(key, extPoiId, page, out);
    }
};

} // namespace

std::shared_ptr<IExtPoiPages> ExtPoiPages()
{
    if (std::shared_ptr<IExtPoiPages> installed = ServiceSlot<IExtPoiPages>::Get())
        return installed;
    return std::make_shared<CoreExtPoiPages>();
}
