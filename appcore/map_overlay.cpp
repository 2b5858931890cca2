/*
 * Draws the vehicle's arrow and the row of lane pictures over a map frame, with pictures named in
 * the settings and loaded through the overlay source when needed. Draw remembers the vehicle,
 * draws the arrow, then the lanes; Redraw repeats the arrow for that remembered vehicle. Draw,
 * Redraw, PreparePictures and ArrowSize take lock_ and the helpers rely on it being held, as one
 * thread must not lock a std::mutex twice. Screen positions are counted in hundredths of a pixel,
 * hence the factors of 100.
 */
#include "appcore/map_overlay.h"

#include <cstdio>

#include "appcore/destination_flag.h"
#include "appcore/overlay_layout.h"
#include "appcore/overlay_source.h"
#include "base/settings_manager.h"
#include "mapview/drawing_surface.h"
#include "poi/poi_picture_loader.h"

namespace {

// Lane picture list: the two ends, then lane types 0..8 not to be taken, then to be taken.
constexpr size_t kLeftEnd = 0, kRightEnd = 1, kFirstLane = 2, kFirstTakenLane = 11;
constexpr int32_t kLaneTypes = 9;

std::wstring LanePositionKey(int32_t width, int32_t height, const wchar_t* view, const wchar_t* axis)
{
    wchar_t key[160];
    std::swprintf(key, sizeof key / sizeof key[0], L"/Settings/LaneInfoPos/Screen@Res='%ix%i'/%ls/%ls", width, height,
                  view, axis);
    return key;
}

bool DrawAt(DrawingSurface& surface, const IBitmapContextFPtr& context, PoiPicture& picture, const IntPoint& at)
{
    if (!AttachOverlayPicture(*context, picture))
        return false;
    const bool drawn = surface.DrawPicture(at, context, 0);
    // One context serves the pictures of the row in turn, so it is cleared after drawing, whether
    // or not the drawing worked.
    context->Clear();
    return drawn;
}

int32_t Width(const PoiPicture& picture)
{
    return static_cast<int32_t>(picture.GetWidth());
}
int32_t Height(const PoiPicture& picture)
{
    return static_cast<int32_t>(picture.GetHeight());
}

} // namespace

CMapOverlay::CMapOverlay(std::shared_ptr<IOverlaySource> source) : source_(std::move(source)) {}

CMapOverlay::~CMapOverlay() = default;

bool CMapOverlay::Draw(DrawingSurface& surface, const MapVehicle& vehicle)
{
    std::lock_guard<std::mutex> hold(lock_);
    // Kept even while the overlay is disabled, so that Redraw has the latest vehicle.
    vehicle_ = vehicle;
    if (!enabled_)
        return true;
    // The arrow has to come first: it sets current_, whose picture height Layout uses, and its
    // success proves that source_ is there for DrawLanes, which does not test it.
    if (!DrawArrow(surface, *vehicle_))
        return false;
    if (!laneInfoShown_)
        return true;
    return DrawLanes(surface, *vehicle_);
}

bool CMapOverlay::Redraw(DrawingSurface& surface)
{
    std::lock_guard<std::mutex> hold(lock_);
    return vehicle_ && DrawArrow(surface, *vehicle_);
}

PoiPicture* CMapOverlay::Load(Entry& entry)
{
    // A picture that could not be loaded stays empty and is tried again at the next call; an empty
    // name is never asked for.
    if (!entry.picture && !entry.name.empty() && source_)
        entry.picture = source_->LoadPicture(entry.name);
    return entry.picture.Get();
}

PoiPicture* CMapOverlay::LoadLane(size_t index)
{
    return index < lanes_.size() ? Load(lanes_[index]) : nullptr;
}

void CMapOverlay::ReadArrowNames()
{
    if (arrowsRead_)
        return;
    // The list is filled once, before ArrowEntry hands out a pointer into it; adding entries later
    // could move them and leave current_ dangling.
    arrowsRead_ = true;
    source_->GetString(kSettingsApplication, L"/Settings/PositionArrow/Pictures/Pic3D", arrow3D_.name);
    std::vector<std::wstring> names;
    source_->GetStringList(kSettingsApplication, L"/Settings/PositionArrow/Pictures/Pic2D", names);
    for (std::wstring& name : names)
        arrows2D_.push_back(Entry{std::move(name), {}});
}

void CMapOverlay::PreparePictures()
{
    std::lock_guard<std::mutex> hold(lock_);
    if (!source_)
        return;
    ReadArrowNames();
    Load(arrow3D_);
    for (Entry& entry : arrows2D_)
        Load(entry);
}

CMapOverlay::Entry* CMapOverlay::ArrowEntry(DrawingSurface& surface, const MapVehicle& vehicle)
{
    if (!source_)
        return nullptr;
    ReadArrowNames();
    if (surface.IsPerspective())
        return &arrow3D_;
    const auto index = static_cast<size_t>(ArrowPictureIndex(vehicle.course, vehicle.viewRotation));
    return index < arrows2D_.size() ? &arrows2D_[index] : nullptr;
}

IntPoint CMapOverlay::ArrowSize(DrawingSurface& surface, const MapVehicle& vehicle)
{
    std::lock_guard<std::mutex> hold(lock_);
    // The size is (0, 0) while the overlay is disabled or the arrow has no picture; otherwise the
    // picture is loaded here if need be.
    Entry* entry = enabled_ ? ArrowEntry(surface, vehicle) : nullptr;
    PoiPicture* picture = entry ? Load(*entry) : nullptr;
    return picture ? IntPoint{Width(*picture), Height(*picture)} : IntPoint{};
}

bool CMapOverlay::DrawArrow(DrawingSurface& surface, const MapVehicle& vehicle)
{
    Entry* entry = ArrowEntry(surface, vehicle);
    if (!entry)
        return false;
    current_ = entry;
    PoiPicture* picture = Load(*current_);
    IBitmapContextFPtr context = CreateIBitmapContext();
    if (!picture || !context || !AttachOverlayPicture(*context, *picture))
        return false;
    const bool drawn = surface.DrawPictureAt(vehicle.position, context);
    context->Clear();
    return drawn;
}

void CMapOverlay::Layout(DrawingSurface& surface, const MapVehicle& vehicle, bool perspective, int32_t orientation)
{
    const int32_t width = surface.GetWidth();
    const int32_t height = surface.GetHeight();
    // The position settings are read again only when the screen size, the perspective or the
    // orientation differs from the last layout, or layoutNeeded_ is set.
    if (!layoutNeeded_ && width == screenWidth_ && height == screenHeight_ && perspective == perspective_ &&
        orientation == orientation_)
        return;
    layoutNeeded_ = false;
    screenWidth_ = width;
    screenHeight_ = height;
    perspective_ = perspective;
    orientation_ = orientation;

    const wchar_t* view = perspective ? L"MapView3D" : orientation == 1 ? L"MapView2D/MapViewNorthed" : L"MapView2D";
    int32_t x = 0;
    int32_t y = 0;
    // Both keys must be present, or the row is placed by the vehicle instead.
    if (source_->GetInt(kSettingsApplication, LanePositionKey(width, height, view, L"x"), x) &&
        source_->GetInt(kSettingsApplication, LanePositionKey(width, height, view, L"y"), y)) {
        rowX_ = x * 100;
        rowY_ = y * 100;
        return;
    }
    IntPoint screen;
    surface.WorldToScreen(vehicle.position, screen, 0);
    // The row starts 3 pixels below the vehicle in perspective, else a quarter of the arrow's
    // height below: an arrow 40 pixels high gives 10 pixels, so 1000.
    int32_t down = 300;
    if (!perspective)
        down = (current_ && current_->picture ? Height(*current_->picture) / 4 : 0) * 100;
    rowX_ = screen.x;
    rowY_ = screen.y + down;
}

bool CMapOverlay::DrawLanes(DrawingSurface& surface, const MapVehicle& vehicle)
{
    if (!lanesRead_) {
        lanesRead_ = true;
        std::vector<std::wstring> names;
        source_->GetStringList(kSettingsApplication, L"/Settings/LaneInfo/Pic", names);
        for (std::wstring& name : names)
            lanes_.push_back(Entry{std::move(name), {}});
    }
    std::vector<RoutingLane> lanes;
    if (!source_->GetLaneInfo(lanes))
        return false;
    PoiPicture* left = LoadLane(kLeftEnd);
    PoiPicture* right = LoadLane(kRightEnd);
    PoiPicture* lane = LoadLane(kFirstLane);
    if (!left || !right || !lane)
        return false;

    int32_t orientation = 2;
    source_->GetInt(kSettingsUser, L"/Settings/Map/Orientation", orientation);
    Layout(surface, vehicle, surface.IsPerspective(), orientation);

    IBitmapContextFPtr context = CreateIBitmapContext();
    if (!context)
        return false;
    const int32_t w0 = Width(*left);
    const int32_t w1 = Width(*right);
    const int32_t w2 = Width(*lane);
    const auto n = static_cast<int32_t>(lanes.size());
    // The left edge of a row centred on rowX_. End pictures 10 and 20 wide with three lanes of 30
    // make 120 pixels, and 45 + 5 + 10 = 60 are taken off.
    const int32_t x = rowX_ - (w2 * n / 2 + (w1 - w0) / 2 + w0) * 100;
    const int32_t y = rowY_ + Height(*left) / 2 * 100;
    const int32_t leftCentre = x + w0 / 2 * 100;
    DrawAt(surface, context, *left, IntPoint{leftCentre, y});

    int32_t centre = leftCentre + (w2 / 2 + w0 / 2) * 100;
    // The list is walked from its end, so its last lane is drawn leftmost.
    for (auto it = lanes.rbegin(); it != lanes.rend(); ++it) {
        if (it->type < 0 || it->type >= kLaneTypes)
            return false;
        // Type 3 is picture 5 of the list, or 14 when the lane is to be taken.
        const size_t index = static_cast<size_t>(it->type) + (it->taken ? kFirstTakenLane : kFirstLane);
        PoiPicture* picture = LoadLane(index);
        if (!picture)
            return false;
        DrawAt(surface, context, *picture, IntPoint{centre, y});
        centre += Width(*picture) * 100;
    }
    // The loop leaves centre where a further lane's middle would be; going back half a lane and on
    // by half the end picture makes the end adjoin the last lane.
    return DrawAt(surface, context, *right, IntPoint{centre + (w1 / 2 - w2 / 2) * 100, y});
}
