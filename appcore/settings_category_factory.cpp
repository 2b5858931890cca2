/*
 * Builds settings categories by type number for the settings store and forwards its refresh calls
 * to them. The store knows them only through ISettingsCategory, so the refresh has to find its way
 * back to SettingsCategory by a cast. InstallSettingsCategoryFactory must run before the service
 * slot can hand this factory out.
 */
#include "appcore/settings_category_factory.h"

#include <memory>

#include "appcore/map_settings_category.h"
#include "appcore/poi_settings_category.h"
#include "appcore/settings_applier.h"
#include "appcore/tmc_settings_category.h"
#include "base/service_slot.h"

six::RefCntPtr<ISettingsCategory> SettingsCategoryFactory::CreateCategory(int32_t kind)
{
    // Stays empty for a number outside 1 to 7, and the caller then gets an empty pointer to check.
    six::RefCntPtr<SettingsCategory> category;
    switch (kind) {
    case 1:
        category = six::RefCntPtr<SettingsCategory>(new MapSettingsCategory);
        break;
    case 2:
        category = six::RefCntPtr<SettingsCategory>(new CSettingsApplier);
        break;
    case 3:
        category = six::RefCntPtr<SettingsCategory>(new RouteSettingsCategory);
        break;
    case 4:
        category = six::RefCntPtr<SettingsCategory>(new PoiSettingsCategory);
        break;
    case 5:
        category = six::RefCntPtr<SettingsCategory>(new TmcSettingsCategory);
        break;
    case 6:
        category = six::RefCntPtr<SettingsCategory>(new EmptySettingsCategory);
        break;
    case 7:
        category = six::RefCntPtr<SettingsCategory>(new GpsSettingsCategory);
        break;
    default:
        break;
    }
    return six::RefCntPtr<ISettingsCategory>(category);
}

void SettingsCategoryFactory::RefreshOptionItems(ISettingsCategory& category, CDialogPage* page)
{
    // A reference cast would throw for a foreign category; the pointer form gives null and the
    // call does nothing.
    if (auto* ours = dynamic_cast<SettingsCategory*>(&category); ours && page)
        RefreshSettingsOptions(*ours, *page);
}

void InstallSettingsCategoryFactory()
{
    ServiceSlot<ISettingsCategoryFactory>::InstallObject(std::make_shared<SettingsCategoryFactory>());
}
