#include "appcore/settings_category_factory.h"

#include <memory>

#include "base/service_slot.h"

six::RefCntPtr<ISettingsCategory> SettingsCategoryFactory::CreateCategory(int32_t kind)
{
    // Types 1 to 5 and 7 have categories of their own, which are not built yet.
    switch (kind) {
    case 6:
        return six::RefCntPtr<ISettingsCategory>(six::RefCntPtr<SettingsCategory>(new EmptySettingsCategory));
    default:
        return six::RefCntPtr<ISettingsCategory>();
    }
}

void SettingsCategoryFactory::RefreshOptionItems(ISettingsCategory& category, CDialogPage* page)
{
    if (auto* ours = dynamic_cast<SettingsCategory*>(&category); ours && page)
        RefreshSettingsOptions(*ours, *page);
}

void InstallSettingsCategoryFactory()
{
    ServiceSlot<ISettingsCategoryFactory>::InstallObject(std::make_shared<SettingsCategoryFactory>());
}
