#pragma once
// The TMC dialog's fillers: the list of traffic messages with its header, one entry per message
// (entry dialog 72 for a message without a choice, 71 with the avoid or ignore toggle), each
// opening the message popup; and the filter popup's buttons with the message count of each
// filter. Interface thread only.
//
// The message formatter's record read as the dialog shows it: the title and the group text are
// the info button's two labels; a non-zero automatic mode hides the toggle of kind-2 (ignored)
// messages; live ungreys the options button. Of an entry, the distance value, distance unit and
// country code are the control's three labels and the road number its box text, drawn in the
// sign's background and text colours; the sign pictures are its icons; the decision state is
// the entry's kind (1 no choice, 2 ignored, 3 avoided).
#include <cstdint>
#include <memory>

#include "app/fillers/filler_cmd.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_exception.h"
#include "navmgmt/tmc/tmc_message_cmds.h"
#include "navmgmt/tmc/tmc_message_formatter.h"

class CNavTMCEntryControl;

class CTMCDialogFillerCmd : public CFillerCmdOf<TmcMessageListData> {
public:
    // The TMC dialog's container: what the switch, the toggles and the message popup fill.
    static constexpr ui::ObjectId kTmcDialogObject = ui::OBJ_TMC_ROOT;
    static constexpr ui::ObjectId kBackgroundId = ui::OBJ_TMC_BACKGROUND;
    static constexpr int32_t kInfoButtonId = 454;
    static constexpr int32_t kOptionsButtonId = 7;
    static constexpr ui::ObjectId kListId = ui::OBJ_TMC_LIST;
    static constexpr ui::DialogId kToggleEntryDialog = ui::DLG_TMC_ENTRY;
    static constexpr ui::DialogId kMessageEntryDialog = ui::DLG_TMC_ENTRY_MESSAGE;
    static constexpr ui::DialogId kMessagePopup = ui::DLG_TMC_MESSAGE_POPUP;
    // The background while every toggle entry shows its toggle, and otherwise.
    static constexpr int32_t kAllTogglesBackground = 668;
    static constexpr int32_t kBackground = 669;

    CTMCDialogFillerCmd(ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<TmcMessageListData>> formatter);
    CTMCDialogFillerCmd(ui::ObjectId targetId, std::unique_ptr<CTMCMessageFormatter> formatter);
    // Rebuilds the list from scratch; GetData false leaves the dialog as it is.
    void Do() override;

private:
    void FillEntry(const TmcMessageListEntry& message, int32_t entryDialog, bool hideIgnoredToggle,
                   CGUICompositeObject& entry, bool& allToggles);
};

class CTMCInformationSelectionFillerCmd : public CFillerCmdOf<TmcMessageCounts> {
public:
    static constexpr ui::ObjectId kFilterListId = ui::OBJ_TMC_FILTER_LIST;

    CTMCInformationSelectionFillerCmd(ui::ObjectId targetId,
                                      std::unique_ptr<IFillerDataSource<TmcMessageCounts>> formatter);
    CTMCInformationSelectionFillerCmd(ui::ObjectId targetId, std::unique_ptr<CTmcMessageCountFormatter> formatter);
    // Selects and focuses the current filter's button; every button shows its text and count.
    void Do() override;
};

// A TMC dialog filler over a new message formatter, registered and not posted.
CGUICommand* NewTMCDialogFillerCmd(ui::ObjectId targetId);

// How many icons an entry shows: two on screens 320 or 640 pixels wide, four elsewhere.
int32_t TmcEntryIconCount();

namespace tmcfill {

// The text reported as an error, to throw.
CGUIException Report(const char* text);
// The object below the parent, or a reported throw naming it.
CGUIObject* Checked(CGUIObject* parent, int32_t id, const char* name);
// An object of the wrong class is as unusable as a missing one.
template <class T> T* CheckedAs(CGUIObject* parent, int32_t id, const char* name, const char* wrongClass)
{
    auto* typed = dynamic_cast<T*>(Checked(parent, id, name));
    if (!typed)
        throw Report(wrongClass);
    return typed;
}

} // namespace tmcfill
// Adds the first icons that the screen has room for; ids outside 1 to 1879 name no picture.
void AddTmcEntryIcons(CNavTMCEntryControl& control, const uint32_t (&icons)[kSignPictureSlots]);
