/*
 * Paints the progress of a route calculation onto a copy of the map. SetLegEndpoints stores the
 * leg's ends, PrepareView fits the view to the plan, and DrawProgress has Paint renew the picture
 * before it fires the map view event. Paint keeps the copy as the base class's current bitmap,
 * draws through a surface of the same size and blits the result back. Each bitmap it gets must be
 * released on all paths, the failing ones included.
 */
#include "appcore/route_calculation_drawer.h"

#include <cmath>

#include "appcore/app_core_services.h"
#include "appcore/map_drawing_client.h"
#include "appcore/map_overlay.h"
#include "appcore/nav_event_hub.h"
#include "appcore/nav_session_state.h"
#include "mapview/drawing_surface.h"
#include "navilib/map_control_impl.h"
#include "base/service_slot.h"
#include "mapview/screen_rect.h"
#include "navilib/route_manager.h"
#include "platform/clock.h"

namespace {

// 0x00BBGGRR.
constexpr uint32_t kLineBorder = 0x0061C3, kLine = 0x007CFF, kProgress = 0x0CBBF2;
constexpr uint32_t kAntiAliased = 36;

// Scales a position to whole millionths, so 8.5 becomes 8500000; out is left untouched on failure.
bool WorldPoint(const TargetPtr& target, IntPoint& out)
{
    GeoPoint at;
    if (!target || !target->GetPosition(at))
        return false;
    const double x = std::round(at.x * 1e6);
    const double y = std::round(at.y * 1e6);
    // Written as a negated "less than" so that NaN, for which comparisons are false, is refused as
    // well; casting such a value to int32_t would be undefined.
    if (!(std::fabs(x) < 2147483647.0 && std::fabs(y) < 2147483647.0))
        return false;
    out = IntPoint{static_cast<int32_t>(x), static_cast<int32_t>(y)};
    return true;
}

} // namespace

// The overlay and the flag client are borrowed: they are not deleted here and must outlive the
// drawer's use of them.
CRouteCalculationDrawer::CRouteCalculationDrawer(std::shared_ptr<MapControlImpl> control, CMapOverlay* overlay,
                                                 CMapDrawingClient* flags)
    : control_(std::move(control)), overlay_(overlay), flags_(flags)
{}

CRouteCalculationDrawer::~CRouteCalculationDrawer()
{
    // Called here rather than left to the base destructor, while this class's members and
    // overrides still exist.
    DisconnectAll();
}

void CRouteCalculationDrawer::SetLegEndpoints(const TargetPtr& start, const TargetPtr& end)
{
    RouteCalculationDrawer::SetLegEndpoints(start, end);
    targetA_ = end;
    targetB_ = start;
}

void CRouteCalculationDrawer::PrepareView()
{
    const std::shared_ptr<CNavSessionState> session = CNavSessionState::Instance();
    const std::shared_ptr<IRouteManager> plan = session ? session->GetRouteManager() : nullptr;
    if (!plan || !control_)
        return;
    GeoRect area{};
    plan->GetBoundingRect(area, false);
    // A plan without positions has no box: the view stays where it is.
    if (area.x1 == 0.0f && area.y1 == 0.0f && area.x2 == 0.0f && area.y2 == 0.0f)
        return;
    Rect inner{};
    const std::shared_ptr<IAppCoreMapViews> views = ServiceSlot<IAppCoreMapViews>::Get();
    const bool haveRect = views && views->GetRouteRect(inner);
    control_->ShowArea(area, haveRect ? &inner : nullptr);
}

void CRouteCalculationDrawer::DrawProgress(int32_t overall)
{
    // Clamped to 0..100, which keeps the segment on the line. At 0 nothing is drawn, so the map is
    // first copied at a positive progress; Paint relies on the control_ check below.
    progress_ = overall < 0 ? 0 : overall > 100 ? 100 : overall;
    if (progress_ == 0 || !targetA_ || !control_)
        return;
    // The car's and the flags' pictures are decoded under the draw lock, which the interface
    // thread holds when it asks for this picture: loaded here, before Paint takes the
    // picture's lock, or the two threads wait for each other's lock for good.
    if (overlay_)
        overlay_->PreparePictures();
    if (flags_)
        flags_->PreparePictures();
    if (!Paint())
        return;
    if (std::shared_ptr<CNavEventHub> hub = CNavEventHub::Instance())
        hub->Fire(HubEvent::MapView);
    plat::Sleep(1);
}

bool CRouteCalculationDrawer::Paint()
{
    // The map is copied once and later passes draw on that copy.
    if (!HasCurrentBitmap()) {
        IBitmapContextFPtr frame;
        control_->GetCurrentBitmap(frame);
        IBitmapContextFPtr copy;
        if (frame && frame->GetWidth() > 0 && frame->GetHeight() > 0) {
            copy = CreateIBitmapContext(frame->GetWidth(), frame->GetHeight());
            if (copy && !copy->Blit(frame.Get(), 0, 0, frame->GetWidth(), frame->GetHeight(), 0, 0, frame->GetWidth(),
                                    frame->GetHeight(), 0.0f))
                copy.Reset();
        }
        // Released before the copy is tested, so that a failed copy does not keep the map's bitmap
        // held.
        control_->ReleaseCurrentBitmap();
        if (!copy)
            return false;
        SetCurrentBitmap(copy);
        // A new map copy needs a new surface, and with it a new stored_ centre.
        drawing_.reset();
    }

    IBitmapContextFPtr picture;
    GetCurrentBitmap(picture);
    if (!picture) {
        ReleaseCurrentBitmap();
        return false;
    }
    const int32_t width = picture->GetWidth();
    const int32_t height = picture->GetHeight();
    if (!drawing_ || drawing_->GetWidth() != width || drawing_->GetHeight() != height) {
        drawing_ = control_->CreateDrawingObject(width, height);
        // Screen points are in hundredths of a pixel: a width of 800 gives x = 40000.
        if (drawing_)
            stored_ = drawing_->ScreenToWorld(IntPoint{width / 2 * 100, height / 2 * 100});
    }
    if (!drawing_) {
        ReleaseCurrentBitmap();
        return false;
    }

    // Without a leg start p1 keeps the copy's centre and p2 becomes the leg's end.
    IntPoint p1 = stored_;
    IntPoint p2;
    const bool points = targetB_ ? WorldPoint(targetA_, p1) && WorldPoint(targetB_, p2) : WorldPoint(targetA_, p2);
    {
        std::lock_guard<std::mutex> hold(drawing_->GetLock());
        drawing_->DrawPicture(IntPoint{width / 2 * 100, height / 2 * 100}, picture, 0);
        IntPoint m;
        IntPoint o;
        // When a point is missing or cannot be projected only the line is left out; the arrow and
        // flags are still drawn.
        if (points && drawing_->WorldToScreen(p1, m, 0) && drawing_->WorldToScreen(p2, o, 0)) {
            drawing_->SetPenColour(kLineBorder);
            drawing_->SetPenWidth(13);
            // Drawn at full length in each pass, widest stroke first: 13 under 9 leaves a border
            // of 2 on either side, and the fresh line covers the previous pass's segment.
            drawing_->DrawLine(o, m, kAntiAliased);
            drawing_->SetPenColour(kLine);
            drawing_->SetPenWidth(9);
            drawing_->DrawLine(o, m, kAntiAliased);
            // The segment from M covers the progress's share of the line.
            const auto back = [&](int32_t to, int32_t from) {
                // With m.x = 10000, o.x = 50000 and progress 25 this gives 50000 - 40000 * 75 /
                // 100 = 20000, a quarter of the way from M. The 64-bit product keeps far-off
                // points from overflowing.
                return static_cast<int32_t>(to - (int64_t(to) - from) * (100 - progress_) / 100);
            };
            o = IntPoint{back(o.x, m.x), back(o.y, m.y)};
            drawing_->SetPenColour(kProgress);
            drawing_->SetPenWidth(6);
            drawing_->DrawLine(o, m, kAntiAliased);
        }
        std::shared_ptr<CNavSessionState> state = CNavSessionState::Instance();
        if (overlay_ && state && state->GetPosition())
            overlay_->Redraw(*drawing_);
        if (flags_)
            flags_->Draw(*drawing_);
        // Copied back while the surface's lock and the picture are both still held, after the
        // arrow and flags have gone on top of the line.
        picture->Blit(drawing_->GetBitmap().Get(), 0, 0, width, height, 0, 0, width, height, 0.0f);
    }
    ReleaseCurrentBitmap();
    return true;
}
