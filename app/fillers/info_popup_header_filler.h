#pragma once
// The header of the information popup (object 320): one entry of the cyclic control 346 per
// page the header formatter yields, the first entry flagged as the start shown; a page of a
// running search (kind 2) turns the popup's close button into cancel and select buttons,
// once per filler. Built for the popup's parent object by the popup's handler, which also
// keeps it registered with a running search. Interface thread only.
#include <cstdint>
#include <memory>

#include "app/fillers/filler_cmd.h"
#include "appcore/ui_names.h"
#include "navmgmt/info/info_page_formatter.h"

class CNavHorizontalCyclicControl;

class CInfoPopupHeaderFillerCmd : public CFillerCmdOf<InfoPageData> {
public:
    static constexpr ui::ObjectId kPopupId = ui::OBJ_INFO_POPUP_ROOT;
    static constexpr ui::ObjectId kCyclicControlId = ui::OBJ_INFO_HEADER;
    static constexpr ui::ObjectId kCloseButtonId = ui::OBJ_INFO_CLOSE_BUTTON;
    static constexpr ui::ObjectId kCancelButtonId = ui::OBJ_INFO_CANCEL_BUTTON;
    static constexpr ui::ObjectId kSelectButtonId = ui::OBJ_INFO_SELECT_BUTTON;

    // The target is the popup's parent object.
    CInfoPopupHeaderFillerCmd(int32_t headerKind, ui::ObjectId targetId,
                              std::unique_ptr<IFillerDataSource<InfoPageData>> formatter);

    void Do() override;

    int32_t GetHeaderKind() const { return m_headerKind; }
    // The records that switched the buttons so far.
    int32_t GetSwitchCount() const { return m_switchCount; }

private:
    void SwitchToCancelAndSelect(CGUIObject& popup);

    int32_t m_headerKind;
    int32_t m_parentId;
    CNavHorizontalCyclicControl* m_cyclic = nullptr; // found on each run
    int32_t m_switchCount = 0;
};
