/*
 * Sets the picture of an animated popup from the image id its source delivers and has it redrawn;
 * with a target of another type or no id from the source, the popup keeps its picture.
 */
#include "app/fillers/oem_image_filler.h"

#include "app/controls/animated_popup.h"

CNavSetAnimatedPopupImageIdCmd::CNavSetAnimatedPopupImageIdCmd(ui::ObjectId targetId,
                                                               std::unique_ptr<IFillerDataSource<int32_t>> formatter)
    : CFillerCmdOf<int32_t>(targetId, std::move(formatter))
{}

void CNavSetAnimatedPopupImageIdCmd::Do()
{
    RunDo("CNavSetAnimatedPopupImageIdCmd", [&] {
        auto* popup = dynamic_cast<CNavAnimatedPopup*>(GetTarget());
        int32_t imageId = 0;
        if (!popup || !Source()->GetData(imageId))
            return;
        popup->SetImageId(imageId);
        popup->InvalidateArea();
    });
}
