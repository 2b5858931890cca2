/*
 * Feeds a demo player with its start delay and its slides, and connects it to the picture data.
 * The fillers each read one value from their source and store it, one in the shared demo player
 * state and the other in the player itself. SlideImage turns a picture address into an image id
 * the player can draw. The install function hands that conversion and a direct source for the
 * first frame to the player class, then registers the builders.
 */
#include "app/fillers/demo_fillers.h"

#include <memory>

#include "app/builders.h"
#include "app/controls/demo_player.h"
#include "app/dynamic_images.h"
#include "app/fillers/status_fillers.h"
#include "extcomp/gui/core/gfx_wrap_ergl.h"
#include "navmgmt/device/sound_device_cmds.h"
#include "navmgmt/mapscreen/map_state_formatters.h"
#include "poi/poi_picture_loader.h"

CDemoPlayerInitialFillerCmd::CDemoPlayerInitialFillerCmd(ui::ObjectId targetId,
                                                         std::unique_ptr<IFillerDataSource<int32_t>> formatter)
    : CFillerCmdOf<int32_t>(targetId, std::move(formatter))
{}

void CDemoPlayerInitialFillerCmd::Do()
{
    RunDo("CDemoPlayerInitialFillerCmd", [&] {
        int32_t milliseconds = 0;
        // Without a value the time span already in the shared state stays as it is.
        if (!Source()->GetData(milliseconds))
            return;
        GetDemoPlayerState().inactivityTimeSpan = milliseconds;
    });
}

CDemoPlayerFillerCmd::CDemoPlayerFillerCmd(ui::ObjectId targetId,
                                           std::unique_ptr<IFillerDataSource<DemoFrameData>> formatter)
    : CFillerCmdOf<DemoFrameData>(targetId, std::move(formatter))
{}

void CDemoPlayerFillerCmd::Do()
{
    RunDo("CDemoPlayerFillerCmd", [&] {
        auto* player = dynamic_cast<CNavDemoPlayer*>(GetTarget());
        DemoFrameData frame;
        // The player is tested first, so no frame is taken from the source when there is nobody to
        // show it.
        if (!player || !Source()->GetData(frame))
            return;
        player->SetSlide(frame.frameTime, frame.picture);
    });
}

namespace {

// A slide of the sequence is a picture the image cache keeps until the demo stops: drawn
// through an image id whose holder borrows its bitmaps.
int32_t SlideImage(uintptr_t slide)
{
    // The slide travels as an integer that holds the picture's address; 0 means no picture and
    // gives image id 0.
    const auto* picture = reinterpret_cast<const PoiPicture*>(slide);
    if (!picture)
        return 0;
    auto holder = std::make_unique<CGfxImage>();
    holder->colour = picture->GetColour();
    holder->alpha = picture->GetAlpha();
    holder->ownsBitmaps = false;
    // The unique_ptr keeps the holder until registration succeeds. With id 0 it is deleted here,
    // and ownsBitmaps, set to false beforehand, marks the bitmaps as not its own.
    const int32_t id = RegisterDynamicImage(holder.get());
    if (id != 0)
        holder.release(); // the wrapper's now
    return id;
}

} // namespace

void InstallDemoFillerBuilders()
{
    CNavDemoPlayer::SetSlideImages(SlideImage);
    // Gives the player its first frame by a plain call, without a filler command. On false both
    // outputs are left untouched; on true imageId can still be 0, when the frame has no usable
    // picture.
    CNavDemoPlayer::SetFirstFrameSource([](int32_t& frameTime, int32_t& imageId) {
        CDemoPlayerFrameFormatter formatter;
        DemoFrameData frame;
        if (!formatter.GetData(frame))
            return false;
        frameTime = frame.frameTime;
        imageId = SlideImage(frame.picture);
        return true;
    });
    GetAppBuilders().demoPlayerFillerCmd.Install([](ui::ObjectId targetId) -> CGUICommand* {
        auto source = std::make_unique<CFormatterSource<CDemoPlayerFrameFormatter, DemoFrameData>>(
            std::make_unique<CDemoPlayerFrameFormatter>());
        return new CDemoPlayerFillerCmd(targetId, std::move(source));
    });
    GetAppBuilders().demoPlayerInitialFillerCmd.Install([](ui::ObjectId targetId) -> CGUICommand* {
        auto source = std::make_unique<CFormatterSource<CDemoInactivityFormatter, int32_t>>(
            std::make_unique<CDemoInactivityFormatter>());
        return new CDemoPlayerInitialFillerCmd(targetId, std::move(source));
    });
}
