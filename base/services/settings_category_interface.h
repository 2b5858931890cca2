#pragma once
// A settings category (one per settings dialog kind 1 to 7) and the factory that makes
// them, as far as the settings store uses them.
#include <cstdint>

#include "base/ref_cnt_ptr.h"

class CDialogPage; // a page of the interface's settings dialog

class ISettingsCategory {
public:
    virtual ~ISettingsCategory() = default;
    // True when it changed the page.
    virtual bool FillPage(CDialogPage* page) = 0;
    virtual int32_t GetKind() const = 0;
    virtual void Finish(bool applied) = 0;
};

class ISettingsCategoryFactory {
public:
    virtual ~ISettingsCategoryFactory() = default;
    // Empty for kinds outside 1 to 7.
    virtual six::RefCntPtr<ISettingsCategory> CreateCategory(int32_t kind) = 0;
    // The option model refreshes the category's option items for the page.
    virtual void RefreshOptionItems(ISettingsCategory& category, CDialogPage* page) = 0;
};
