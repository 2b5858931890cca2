#include "navmgmt/device/settings_dlg_formatter.h"

#include "appcore/settings_category.h"
#include "base/settings_manager.h"
#include "navmgmt/frame/nav_access.h"

namespace {

SettingsCategory* Current(const six::RefCntPtr<ISettingsCategory>& category)
{
    return dynamic_cast<SettingsCategory*>(category.Get());
}

} // namespace

namespace navmgmt {

void FillSettingsPage(int32_t category, SettingsDialogData& d)
{
    const six::RefCntPtr<CSettingsManager> store = Settings();
    if (!store)
        return;
    store->SelectCategory(category);
    const six::RefCntPtr<ISettingsCategory> current = store->GetCurrentCategory();
    if (SettingsCategory* options = Current(current))
        ReadSettingsCategory(*options, d.options);
    else
        d.options.options.clear();
    d.categoryFlag = current && current->FillPage(&d.options) ? 1 : 0;
    d.reloaded = store->ApplyCategory(&d.options) ? 1 : 0;
}

} // namespace navmgmt

bool CSettingsDlgFormatter::GetData(SettingsDialogData& d)
{
    navmgmt::FillSettingsPage(m_category, d);
    if (const six::RefCntPtr<CSettingsManager> store = navmgmt::Settings())
        d.changed = store->TakeSettingsTouched() ? 1 : 0;
    return true;
}

void CApplySettingsCategoryCmd::Execute()
{
    const six::RefCntPtr<CSettingsManager> store = navmgmt::Settings();
    if (!store)
        return;
    if (SettingsCategory* category = Current(store->GetCurrentCategory()))
        category->Save();
}

void CSettingsCategoryChangedCmd::Execute()
{
    if (const six::RefCntPtr<CSettingsManager> store = navmgmt::Settings())
        store->OnCategoryChanged();
}
