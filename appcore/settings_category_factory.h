#pragma once
// The settings store's door to the settings categories (base/services/settings_category_interface.h).
// The store's calls carry names of their own; in the option model's terms:
//   SelectCategory is CommitCategory, SetCategoryDirty is SetLanguageChanged (its "category
//   dirty" flag is the language-changed flag), its category-applied flag is the rebuild flag,
//   SetValuesChanged is SetChangedFlag, SetSettingsTouched/TakeSettingsTouched are
//   SetInfoShown/TakeInfoShown, ChangeLanguage is SwitchLanguage, ReadTmcScan/WriteTmcScan
//   are SnapshotTmcScan/RestoreTmcScan, WriteGpsSettings is RestoreGpsSettings,
//   GetBatteryWarnState is FindPowerWarning and ResetTmcRadioScan is ResetRadioStationScan;
//   a category's FillPage is ApplyLive, GetKind is GetType, Finish is SetVoiceCommitted.
#include <cstdint>

#include "appcore/settings_category.h"
#include "base/services/settings_category_interface.h"

class SettingsCategoryFactory final : public ISettingsCategoryFactory {
public:
    // A new category of the type; empty for a type not built here.
    six::RefCntPtr<ISettingsCategory> CreateCategory(int32_t kind) override;
    // RefreshSettingsOptions for a category of ours and a page; nothing otherwise.
    void RefreshOptionItems(ISettingsCategory& category, CDialogPage* page) override;
};

// Installs a SettingsCategoryFactory in the store's service slot.
void InstallSettingsCategoryFactory();
