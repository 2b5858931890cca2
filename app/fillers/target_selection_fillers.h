#pragma once
// The destination selection dialog (object 14): the filler that greys out the ways of entering
// a destination that cannot be used now, the map check that makes the dialog usable again when
// a map is open, and the save-destination popup's filler. Interface thread only.
#include <cstdint>
#include <memory>

#include "app/fillers/filler_cmd.h"
#include "appcore/ui_names.h"
#include "navmgmt/info/selection_state_formatters.h"

class CGUICommand;
class CMapSelectedFormatter;
class CFalseFlagFormatter;

// Buttons 5, 6, 7, 33, 38, 39 and the three POI quick access buttons 29 to 31, each set on
// every run from the record's flags. A run that finds the dialog and the formatter leaves the
// input block to the dialog history; otherwise it ends the block itself.
class CTargetSelectionFillerCmd : public CFillerCmdOf<TargetSelectionData> {
public:
    static constexpr ui::ObjectId kDialogId = ui::OBJ_TARGET_SELECTION_ROOT;

    CTargetSelectionFillerCmd(ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<TargetSelectionData>> formatter);
    CTargetSelectionFillerCmd(ui::ObjectId targetId, std::unique_ptr<CTargetSelectionFormatter> formatter);
    void Do() override;
};

// One-shot: with a map, un-greys the dialog and posts a destination selection filler once;
// then posts the follow-up (not owned; null: none), also when the run failed, since the
// follow-up waits for nobody else to post it.
class CTargetSelectionCheckMapFillerCmd : public CFillerCmdOf<uint8_t> {
public:
    CTargetSelectionCheckMapFillerCmd(ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<uint8_t>> formatter,
                                      CGUICommand* followUp);
    CTargetSelectionCheckMapFillerCmd(ui::ObjectId targetId, std::unique_ptr<CMapSelectedFormatter> formatter,
                                      CGUICommand* followUp);
    void Do() override;

private:
    CGUICommand* m_followUp; // not owned
};

// The save-destination popup (object 319 of popup 26): the voice button 335 goes while voice
// input is not offered, then the popup is shown.
class CSaveTargetFillerCmd : public CFillerCmdOf<uint8_t> {
public:
    static constexpr ui::ObjectId kPopupObjectId = ui::OBJ_SAVE_TARGET_POPUP;
    static constexpr ui::ObjectId kVoiceButtonId = ui::OBJ_SAVE_TARGET_VOICE;

    CSaveTargetFillerCmd(ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<uint8_t>> formatter);
    CSaveTargetFillerCmd(ui::ObjectId targetId, std::unique_ptr<CFalseFlagFormatter> formatter);
    void Do() override;
};
