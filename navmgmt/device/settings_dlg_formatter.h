#pragma once
// The settings pages' formatter and commands: the formatter makes a category the store's
// current one and delivers its options to the page; the commands store the edited values or
// have the store re-apply what the category controls. The categories and their storage are
// the settings store's and the application services'.
#include <cstdint>

#include "appcore/settings_option.h"
#include "navmgmt/frame/nav_command.h"
#include "navmgmt/frame/nav_formatter.h"

struct SettingsDialogData {
    CDialogPage options;      // each option's flag byte greys its control out
    uint8_t categoryFlag = 0; // the category's live update changed the page
    uint8_t reloaded = 0;     // the store rebuilt the category, or values changed meanwhile
    uint8_t changed = 0;      // the category's settings were touched since the last look
};

class CSettingsDlgFormatter : public CNavFormatter {
public:
    // Categories 1 to 7; another number gives a page without options.
    explicit CSettingsDlgFormatter(int32_t category) : m_category(category) {}

    // True always.
    bool GetData(SettingsDialogData& d);

private:
    int32_t m_category;
};

namespace navmgmt {
// Selects the category (the current one stays, with its edits, unless a change or a reload
// is pending), reads its options into the page, lets it update them and has the store apply
// a pending reload. The part both settings formatters share.
void FillSettingsPage(int32_t category, SettingsDialogData& d);
} // namespace navmgmt

// Writes what the user changed in the current category and saves the user settings;
// nothing when nothing changed.
class CApplySettingsCategoryCmd : public CNavCommand {
protected:
    void Execute() override;
};

// The store rebuilds the category on its next selection and re-applies what it controls.
class CSettingsCategoryChangedCmd : public CNavCommand {
protected:
    void Execute() override;
};
