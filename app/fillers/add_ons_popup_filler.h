#pragma once
// The add-ons popup (558 in popup dialog 41): one button per installed add-on in list 559,
// each closing the popup and then activating its add-on. Fed by the add-on list search: the
// search's thread queues the add-ons in the formatter, and this filler, posted when the search
// delivers, empties the queue on the interface thread under the formatter's lock.
#include <cstdint>
#include <memory>

#include "app/fillers/filler_cmd.h"
#include "appcore/ui_names.h"
#include "navmgmt/search/complex_list_formatter.h"

class CAddOnListFormatter;

// Entries go to the end of the list until an entry with add-on id 0; entries added before a
// failure stay. The entry template (557, below the popup) is a generic button; each entry is a
// visible copy of it with the add-on's name, its icon on all five images (none: the template's
// images) and id 0, so that the template, never an entry, is found again.
class CAddOnsPopupFillerCmd : public CFillerCmdOf<CListEntryData> {
public:
    static constexpr ui::ObjectId kPopupId = ui::OBJ_ADD_ONS_POPUP;
    static constexpr ui::DialogId kPopupDialog = ui::DLG_ADD_ONS_POPUP;
    static constexpr int32_t kListId = 559;
    static constexpr int32_t kTemplateId = 557;
    static constexpr ui::ObjectId kFadeRectangleId = ui::OBJ_FADE_RECTANGLE;

    CAddOnsPopupFillerCmd(ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<CListEntryData>> formatter);
    CAddOnsPopupFillerCmd(ui::ObjectId targetId, std::unique_ptr<CAddOnListFormatter> formatter);
    void Do() override;

private:
    void AddEntry(CGUICompositeObject& popup, const CListEntryData& entry);
};
