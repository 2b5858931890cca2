/*
 * Draws a picture at each destination of the route plan that is visible on the surface. Both
 * clients take their targets and screen points from ForEachShownTarget and place the picture with
 * LowerLeftOn. Pictures are loaded through the overlay source into holders that PreparePictures
 * can fill ahead of time; a Draw that comes first loads them itself. An empty holder is the only
 * mark of a failed load, so the next call tries again.
 */
#include "appcore/destination_flag.h"

#include <cmath>
#include <functional>

#include "appcore/overlay_source.h"
#include "base/settings_manager.h"
#include "mapview/drawing_surface.h"
#include "navilib/route_manager.h"
#include "navilib/target.h"
#include "poi/poi_picture_loader.h"

namespace {

int32_t ToMicroDegrees(double degrees)
{
    // Rounds to the nearest millionth of a degree: 8.4037251 gives 8403725.
    const double micro = std::round(degrees * 1e6);
    // The range test is negated so that NaN, which fails every comparison, also yields 0; casting
    // it or an out-of-range value would be undefined.
    if (!(micro > -2147483648.0 && micro < 2147483647.0))
        return 0;
    return static_cast<int32_t>(micro);
}

// The screen point of each target of the plan that has a shown position; bare map positions
// (kind 2) carry no flag.
void ForEachShownTarget(IOverlaySource& source, DrawingSurface& surface,
                        const std::function<void(const TargetPtr&, const IntPoint&)>& draw)
{
    std::shared_ptr<IRouteManager> plan = source.GetRouteManager();
    if (!plan)
        return;
    const int32_t count = plan->GetCount();
    for (int32_t i = 0; i < count; ++i) {
        TargetPtr target;
        plan->GetAt(target, i);
        GeoPoint position;
        // The order matters: the pointer is tested before it is used, and position is filled only
        // by the last test.
        if (!target || target->GetKind() == 2 || !target->GetPosition(position))
            continue;
        const IntPoint world{ToMicroDegrees(position.x), ToMicroDegrees(position.y)};
        IntPoint screen;
        if (!surface.IsVisible(world) || !surface.WorldToScreen(world, screen, 0))
            continue;
        draw(target, screen);
    }
}

// The picture's lower left corner on the point: halves rounded toward zero.
IntPoint LowerLeftOn(const IntPoint& point, const PoiPicture& picture)
{
    const auto width = static_cast<int32_t>(picture.GetWidth());
    const auto height = static_cast<int32_t>(picture.GetHeight());
    // The division comes before the factor 100, so odd sizes lose their half pixel: a 33 by 21
    // picture on (5000, 4000) gives 16 * 100 and 10 * 100, hence (6600, 3000).
    return IntPoint{point.x + width / 2 * 100, point.y - height / 2 * 100};
}

} // namespace

bool AttachOverlayPicture(IBitmapContext& context, const PoiPicture& picture)
{
    context.Clear();
    if (!picture.GetColour() || !context.AttachBitmap(picture.GetColour(), false))
        return false;
    // Alpha is optional: without it the picture is attached unmasked and still counts as a
    // success.
    if (picture.GetAlpha())
        context.SetAlphaMask(picture.GetAlpha());
    return true;
}

CDestinationFlag::CDestinationFlag(std::shared_ptr<IOverlaySource> source) : source_(std::move(source)) {}

CDestinationFlag::~CDestinationFlag()
{
    // Frames call Draw on the drawing thread.
    DisconnectAll();
}

void CDestinationFlag::LoadFlag()
{
    if (flag_)
        return;
    std::wstring name;
    if (source_->GetString(kSettingsApplication, L"/Settings/TargetFlag/Pic", name))
        flag_ = source_->LoadPicture(name);
}

void CDestinationFlag::PreparePictures()
{
    if (!source_)
        return;
    std::lock_guard<std::mutex> hold(lock_);
    LoadFlag();
}

bool CDestinationFlag::Draw(DrawingSurface& surface)
{
    if (!source_)
        return false;
    std::lock_guard<std::mutex> hold(lock_);
    LoadFlag();
    if (!flag_)
        return false;
    IBitmapContextFPtr context = CreateIBitmapContext();
    if (!context || !AttachOverlayPicture(*context, *flag_))
        return false;
    ForEachShownTarget(*source_, surface, [&](const TargetPtr&, const IntPoint& screen) {
        surface.DrawPicture(LowerLeftOn(screen, *flag_), context, 0);
    });
    // Cleared while lock_ still keeps flag_ in place, since the context only borrows its bitmaps.
    // The result is true even when no target was in view.
    context->Clear();
    return true;
}

CDestinationSideFlag::CDestinationSideFlag(std::shared_ptr<IOverlaySource> source) : source_(std::move(source)) {}

CDestinationSideFlag::~CDestinationSideFlag()
{
    // Runs while lock_ and the holders still exist; a frame drawn after their destruction would
    // lock a dead mutex.
    DisconnectAll();
}

// The holder is one of the three members, passed by reference so that the load stays cached; the
// caller holds lock_.
six::RefCntPtr<PoiPicture> CDestinationSideFlag::Picture(six::RefCntPtr<PoiPicture>& holder, const wchar_t* key)
{
    if (!holder) {
        std::wstring name;
        if (source_->GetString(kSettingsApplication, key, name))
            holder = source_->LoadPicture(name);
    }
    return holder;
}

void CDestinationSideFlag::PreparePictures()
{
    if (!source_)
        return;
    std::lock_guard<std::mutex> hold(lock_);
    // The returned pictures are dropped; the calls serve to fill the holders.
    Picture(left_, L"/Settings/TargetFlag/DestLeft");
    Picture(right_, L"/Settings/TargetFlag/DestRight");
    Picture(flag_, L"/Settings/TargetFlag/Pic");
}

bool CDestinationSideFlag::Draw(DrawingSurface& surface)
{
    if (!source_)
        return false;
    std::lock_guard<std::mutex> hold(lock_);
    IBitmapContextFPtr context = CreateIBitmapContext();
    if (!context)
        return false;
    ForEachShownTarget(*source_, surface, [&](const TargetPtr& target, const IntPoint& screen) {
        six::RefCntPtr<PoiPicture> picture;
        // The side picks the picture: 0 left, 1 right, and every other value the plain flag.
        switch (target->GetDestinationSide()) {
        case 0:
            picture = Picture(left_, L"/Settings/TargetFlag/DestLeft");
            break;
        case 1:
            picture = Picture(right_, L"/Settings/TargetFlag/DestRight");
            break;
        default:
            picture = Picture(flag_, L"/Settings/TargetFlag/Pic");
            break;
        }
        // This return leaves only the lambda: a target without a usable picture is passed over and
        // the next one is still drawn.
        if (!picture || !AttachOverlayPicture(*context, *picture))
            return;
        surface.DrawPicture(LowerLeftOn(screen, *picture), context, 0);
        // Drops the borrowed bitmaps after each target, the last one included, because the next
        // target may need another picture.
        context->Clear();
    });
    return true;
}
