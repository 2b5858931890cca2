#pragma once
// The maker's information popup (object 646, an animated popup) takes its picture from the
// maker's image id formatter. One-shot.
#include <cstdint>
#include <memory>

#include "app/fillers/filler_cmd.h"

class CNavSetAnimatedPopupImageIdCmd : public CFillerCmdOf<int32_t> {
public:
    CNavSetAnimatedPopupImageIdCmd(ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<int32_t>> formatter);
    void Do() override;
};
