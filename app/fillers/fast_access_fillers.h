#pragma once
// Fast access on the destination selection dialog: the three favourite POI category buttons
// (container 23), the popup's list of the nearest POIs of the chosen category (popup 507) and
// the popup's title (509). Interface thread only.
#include <cstdint>
#include <memory>

#include "app/fillers/filler_cmd.h"
#include "appcore/ui_names.h"
#include "navmgmt/search/complex_list_formatter.h"
#include "navmgmt/search/favorite_poi_categories.h"

class CListEntriesFormatter;
class CNavScrollableList;
class CNavGenericButtonExt;

// Each category button opens popup 39 and starts that category's search; its five images are
// the category's icon; all three are greyed out while fast access is not available.
class CFastAccessFillerCmd : public CFillerCmdOf<FavoritePOIButtonsData> {
public:
    static constexpr ui::ObjectId kContainerId = ui::OBJ_FAST_ACCESS_MENU;
    static constexpr int32_t kButtonIds[3] = {29, 30, 31};
    static constexpr ui::DialogId kPopupDialog = ui::DLG_FAST_ACCESS_POPUP;
    // The destination selection dialog, the popup's parent.
    static constexpr ui::ObjectId kPopupParentId = ui::OBJ_TARGET_SELECTION_ROOT;
    static constexpr ui::ObjectId kFadeRectangleId = ui::OBJ_FADE_RECTANGLE;
    static constexpr int32_t kLastImageId = 1880;

    CFastAccessFillerCmd(ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<FavoritePOIButtonsData>> formatter);
    CFastAccessFillerCmd(ui::ObjectId targetId, std::unique_ptr<CFavoritePOIsFormatter> formatter);
    void Do() override;
};

// Appends one entry button per search result to list 510, made from template 519; handle -1
// asks an empty list's search to go on, handle 0 ends the run. The first entry gets the focus,
// and a first record gives the popup's back button its closing command.
class CFastAccessPopupFillerCmd : public CFillerCmdOf<CListEntryData> {
public:
    static constexpr ui::ObjectId kPopupId = ui::OBJ_FAST_ACCESS_POPUP_ROOT;
    static constexpr ui::ObjectId kListId = ui::OBJ_FAST_ACCESS_LIST;
    static constexpr ui::ObjectId kTemplateId = ui::OBJ_FAST_ACCESS_TEMPLATE;
    static constexpr ui::ObjectId kBackButtonId = ui::OBJ_FAST_ACCESS_BACK;
    static constexpr uint32_t kResumeHandle = 0xFFFFFFFFu; // -1

    CFastAccessPopupFillerCmd(ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<CListEntryData>> formatter);
    CFastAccessPopupFillerCmd(ui::ObjectId targetId, std::unique_ptr<CListEntriesFormatter> formatter);
    void Do() override;

private:
    // The template is looked up outside the list on the first entry of a run and kept for the
    // others (the copies in the list keep its id).
    void AddEntry(CNavScrollableList* list, CNavGenericButtonExt*& templ, const CListEntryData& entry);
};

// The popup's title (object 509): the name of the category searched.
class CFastAccessPopupTitleFillerCmd : public CFillerCmdOf<CTextString> {
public:
    static constexpr ui::ObjectId kTitleId = ui::OBJ_FAST_ACCESS_TITLE;

    CFastAccessPopupTitleFillerCmd(ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<CTextString>> formatter);
    CFastAccessPopupTitleFillerCmd(ui::ObjectId targetId, std::unique_ptr<CFavoritePOITitleFormatter> formatter);
    void Do() override;
};
