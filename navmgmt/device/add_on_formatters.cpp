#include "navmgmt/device/add_on_formatters.h"

#include <memory>

#include "poi/poi_overmap_data.h"

namespace navmgmt {

std::vector<PluginAddon> ReadAddOns()
{
    const std::shared_ptr<CPluginModule> module = CPluginModule::Get();
    return module ? module->GetAddons() : std::vector<PluginAddon>();
}

bool IsUsableAddOn(const PluginAddon& addon)
{
    return addon.flagged && !addon.text.empty();
}

int32_t AddOnPictureId(const std::wstring& path)
{
    const six::IntfPtr<IPoiImageStore> store = PoiOvermapData::Instance();
    return store ? store->LoadImage(path) : 0;
}

} // namespace navmgmt

bool CFavoriteAddOnFormatter::GetData(FavoriteAddOnData& d)
{
    d = FavoriteAddOnData();
    for (const PluginAddon& addon : navmgmt::ReadAddOns()) {
        if (!addon.flagged)
            continue;
        if (addon.text.empty())
            return true;
        d.name = CTextString(addon.name.c_str());
        d.picture = navmgmt::AddOnPictureId(addon.picturePath);
        d.id = addon.id;
        d.present = true;
        d.usable = true;
        return true;
    }
    return true;
}

bool CAddOnListButtonFormatter::GetData(AddOnListButtonData& d)
{
    int usable = 0;
    for (const PluginAddon& addon : navmgmt::ReadAddOns())
        usable += navmgmt::IsUsableAddOn(addon) ? 1 : 0;
    d.any = usable >= 1;
    d.several = usable >= 2;
    return true;
}
