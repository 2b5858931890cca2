#pragma once
// The popups over the map dialog: the target action popup and the block dialog's six
// road-block distances. Interface thread only.
#include <cstdint>
#include <memory>

#include "app/fillers/filler_cmd.h"
#include "appcore/ui_names.h"
#include "navmgmt/map/map_overlay_formatters.h"
#include "navmgmt/map/map_popup_formatters.h"

// The block distance formatter's six entries, in button order.
struct BlockDistanceRecord {
    BlockingDistanceEntry entries[kBlockingDistanceEntries];
};

// One-shot on the block dialog (183): buttons 198 to 203 show the distances and the block
// meter keeps their values under the same indexes. A button missing below the dialog is
// skipped; the meter still gets all six values.
class CBlockDlgFillerCmd : public CFillerCmdOf<BlockDistanceRecord> {
public:
    static constexpr ui::ObjectId kDialogId = ui::OBJ_BLOCK_POPUP;
    static constexpr ui::ObjectId kFirstButtonId = ui::OBJ_BLOCK_DISTANCE_1;

    CBlockDlgFillerCmd(ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<BlockDistanceRecord>> formatter);
    CBlockDlgFillerCmd(ui::ObjectId targetId, std::unique_ptr<CBlockingDistanceFormatter> formatter);
    void Do() override;
};

// One-shot on the map dialog's popup parent (150): opens the target action popup of the
// record's kind (197 without guidance, 185 during guidance) and writes the stored target's
// three lines into its field (204 or 205); a portrait screen joins lines 2 and 3.
class CTargetActionDlgFillerCmd : public CFillerCmdOf<TargetActionData> {
public:
    CTargetActionDlgFillerCmd(ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<TargetActionData>> formatter);
    CTargetActionDlgFillerCmd(ui::ObjectId targetId, std::unique_ptr<CTargetActionDlgFormatter> formatter);
    void Do() override;
};
