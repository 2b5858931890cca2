#pragma once
// The list of the secondary setting popup (object 436): a scrollable list (object 439) with one
// settings control per option of the open settings category, each beside its note button.
// Subscribed by the settings popup handlers to the hub's settings-changed kind with the
// popup's id, every run either builds the entries from the templates of dialog 51 or refreshes
// the values and grayed states of the entries there are. The busy animation runs while a run
// creates entries and is stopped on every way out of that run. Interface thread only.
#include <cstdint>
#include <memory>

#include "app/builders.h"
#include "app/fillers/filler_cmd.h"
#include "appcore/ui_names.h"
#include "navmgmt/device/settings_dlg_formatter.h"

class CGUICompositeObject;
class CGUIObject;
class CNavGenericButton;
class CNavScrollableList;
class CNavSettingsControl;
class CSettingsOption;

class CSettingsDialogFillerCmd : public CFillerCmdOf<SettingsDialogData> {
public:
    static constexpr ui::ObjectId kPopupId = ui::OBJ_SETTINGS_CATEGORY_POPUP;
    static constexpr int32_t kPanelId = 438;
    static constexpr ui::ObjectId kListId = ui::OBJ_SETTINGS_LIST;
    // Child 0 the settings control template, child 1 the note button template.
    static constexpr ui::DialogId kTemplateDialog = ui::DLG_SETTINGS_TEMPLATES;
    static constexpr int32_t kAutoScrollStep = 100;

    CSettingsDialogFillerCmd(ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<SettingsDialogData>> formatter);
    CSettingsDialogFillerCmd(ui::ObjectId targetId, std::unique_ptr<CSettingsDlgFormatter> formatter);
    void Do() override;

    // The settings control of a list entry (the entry's composite holds it beside its note
    // button); null when the entry is missing or holds none.
    static CNavSettingsControl* ControlOf(CNavScrollableList& list, int32_t index);

private:
    // The templates of dialog 51, loaded on first need and deleted when the run ends.
    class Templates;

    void Refresh(CNavScrollableList& list, const SettingsDialogData& record);
    void Build(CNavScrollableList& list, const SettingsDialogData& record);
    // A new entry from the templates: a composite holding the control (handed back through
    // control) and, when the templates have one that shows an image, the note button.
    static std::unique_ptr<CGUICompositeObject> MakeEntry(const CSettingsOption& option, Templates& templates,
                                                          CNavSettingsControl*& control);
    static void FillEntries(CNavSettingsControl& control, const CSettingsOption& option);
};

// The settings list filler over a new CSettingsDlgFormatter of the category, unposted:
// (target object id, settings category).
CGUICommand* BuildSettingsDialogFiller(ui::ObjectId targetId, int32_t category);
// Puts BuildSettingsDialogFiller into the slot through which the settings popup handlers build
// the filler (the settings filler builders of the GUI commands).
void InstallSettingsDialogFillerBuilder(CBuilder<CGUICommand*(ui::ObjectId, int32_t)>& slot);
