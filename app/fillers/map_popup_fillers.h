#pragma once
// The popups over the map dialog: the block dialog's six road-block distances. Interface
// thread only.
#include <cstdint>
#include <memory>

#include "app/fillers/filler_cmd.h"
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
    static constexpr int32_t kDialogId = 183;
    static constexpr int32_t kFirstButtonId = 198;

    CBlockDlgFillerCmd(int32_t targetId, std::unique_ptr<IFillerDataSource<BlockDistanceRecord>> formatter);
    CBlockDlgFillerCmd(int32_t targetId, std::unique_ptr<CBlockingDistanceFormatter> formatter);
    void Do() override;
};
