/*
 * Stands in for the settings, pictures, route targets and lanes that the map overlays read, and
 * lets a test inspect what was drawn. A test fills the public maps of the source and puts targets
 * into its plan; the overlay code then reads them through the source interface. Lookups that find
 * nothing return false or an empty picture, as an unset value would. The source's lock covers its
 * getters except the one for the plan, but not the filling, so the data should be in place before
 * another thread reads. Surfaces are filled with a known colour first, then single pixels are read
 * back.
 */
#pragma once
// A settings and picture source built in code, targets with a chosen kind, position and
// side, and pixel access to a drawing surface, for the map overlay tests.
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "appcore/overlay_source.h"
#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "mapview/drawing_surface.h"
#include "navilib/route_manager.h"
#include "navilib/target.h"
#include "poi/poi_picture_loader.h"

namespace overlaytest {

// All 16 bits set, which is white in RGB565.
constexpr uint16_t kBack = 0xFFFF;

class FakeTarget : public Target {
public:
    // The base gets an empty component context, so only the methods overridden here should be
    // relied on.
    FakeTarget(int32_t kind, bool hasPosition, const GeoPoint& at, int32_t side)
        : Target(six::IntfPtr<IComponentContext>()), kind_(kind), has_(hasPosition), at_(at), side_(side)
    {}
    int32_t GetKind() const override { return kind_; }
    bool GetPosition(GeoPoint& out) const override
    {
        // Without a position the output keeps the caller's value, so a caller that ignores the
        // result works with its old point.
        if (has_)
            out = at_;
        return has_;
    }
    int32_t GetDestinationSide() override { return side_; }

private:
    int32_t kind_;
    bool has_;
    GeoPoint at_;
    int32_t side_;
};

// The side comes before the position flag, so a target without a position has to name its side as
// well.
inline TargetPtr MakeTarget(int32_t kind, const GeoPoint& at, int32_t side = 2, bool hasPosition = true)
{
    return TargetPtr(six::RefCntPtr<FakeTarget>(new FakeTarget(kind, hasPosition, at, side)));
}

class FakePlan : public RouteManagerImpl {
public:
    FakePlan() : RouteManagerImpl(six::IntfPtr<IComponentContext>()) {}
    int32_t GetCount() override { return static_cast<int32_t>(targets.size()); }
    // Uses the checked access: an index outside the list throws instead of reading past it, and -1
    // becomes a huge unsigned value that throws too.
    void GetAt(TargetPtr& out, int32_t index) override { out = targets.at(static_cast<size_t>(index)); }
    std::vector<TargetPtr> targets;
};

class FakeSource : public IOverlaySource {
public:
    bool GetString(int32_t document, const std::wstring& key, std::wstring& out) override
    {
        std::lock_guard<std::mutex> hold(lock);
        // The key is the pair of document and path, so the same path can hold different values in
        // two documents. A miss leaves the output untouched.
        auto it = strings.find({document, key});
        if (it == strings.end())
            return false;
        out = it->second;
        return true;
    }
    bool GetStringList(int32_t document, const std::wstring& key, std::vector<std::wstring>& out) override
    {
        std::lock_guard<std::mutex> hold(lock);
        auto it = lists.find({document, key});
        if (it == lists.end())
            return false;
        out = it->second;
        return true;
    }
    bool GetInt(int32_t document, const std::wstring& key, int32_t& out) override
    {
        std::lock_guard<std::mutex> hold(lock);
        auto it = ints.find({document, key});
        if (it == ints.end())
            return false;
        out = it->second;
        return true;
    }
    six::RefCntPtr<PoiPicture> LoadPicture(const std::wstring& name) override
    {
        std::lock_guard<std::mutex> hold(lock);
        // Counted before the lookup, so requests for unknown names count too. A test can tell from
        // it whether a picture was loaded again or kept.
        ++loads[name];
        auto it = pictures.find(name);
        // Repeated loads of a name share one picture object; no copy is made.
        return it == pictures.end() ? six::RefCntPtr<PoiPicture>() : it->second;
    }
    std::shared_ptr<IRouteManager> GetRouteManager() override { return plan; }
    bool GetLaneInfo(std::vector<RoutingLane>& out) override
    {
        std::lock_guard<std::mutex> hold(lock);
        // The lanes are copied out even when the result is false, so a test can set the two
        // independently.
        out = lanes;
        return hasLanes;
    }

    // A picture of one colour (RGB565), opaque through an alpha bitmap when asked, else
    // without one, under the name.
    void AddPicture(const std::wstring& name, uint32_t width, uint32_t height, uint16_t colour, bool alpha = false)
    {
        // The 1 by 1 context is made on first use and kept, merely to have a surface that can
        // create bitmaps.
        if (!screenContext)
            screenContext = CreateIBitmapContext(1, 1);
        eRGL_Bitmap* bitmap =
            screenContext->GetSurface()->CreateBitmap(eRGL_FORMAT_RGB565_DEVICE, width, height, false, nullptr);
        bitmap->Lock();
        bitmap->Clear(colour);
        bitmap->Unlock(0, 0, 0, 0);
        eRGL_Bitmap* mask = nullptr;
        if (alpha) {
            mask = screenContext->GetSurface()->CreateBitmap(eRGL_FORMAT_A8, width, height, false, nullptr);
            auto* bytes = static_cast<uint8_t*>(mask->Lock());
            for (uint32_t y = 0; y < height; ++y)
                for (uint32_t x = 0; x < width; ++x)
                    bytes[y * mask->pitch + x] = 255;
            mask->Unlock(0, 0, 0, 0);
        }
        // Adding a name again replaces its picture, while holders of the old one keep theirs
        // through the reference count.
        pictures[name] = six::RefCntPtr<PoiPicture>(new PoiPicture(bitmap, mask));
    }

    std::mutex lock;
    std::map<std::pair<int32_t, std::wstring>, std::wstring> strings;
    std::map<std::pair<int32_t, std::wstring>, std::vector<std::wstring>> lists;
    std::map<std::pair<int32_t, std::wstring>, int32_t> ints;
    // Declared before the pictures, so it is destroyed after the map that holds them.
    IBitmapContextFPtr screenContext;
    std::map<std::wstring, six::RefCntPtr<PoiPicture>> pictures;
    std::map<std::wstring, int> loads;
    std::shared_ptr<FakePlan> plan = std::make_shared<FakePlan>();
    std::vector<RoutingLane> lanes;
    bool hasLanes = false;
};

inline void FillSurface(DrawingSurface& surface, uint16_t value)
{
    eRGL_Bitmap* bitmap = surface.GetBitmap()->GetBitmap();
    bitmap->Lock();
    bitmap->Clear(value);
    bitmap->Unlock(0, 0, 0, 0);
}

// The pixel at a screen point given in hundredths of a pixel plus a whole-pixel offset.
inline uint16_t PixelAt(DrawingSurface& surface, const IntPoint& hundredths, int32_t dx = 0, int32_t dy = 0)
{
    eRGL_Bitmap* bitmap = surface.GetBitmap()->GetBitmap();
    // Whole pixels come from a division that drops the fraction: 1250 with an offset of 1 gives
    // 13. It rounds toward zero, so -50 becomes 0 and counts as inside.
    const int32_t x = hundredths.x / 100 + dx;
    const int32_t y = hundredths.y / 100 + dy;
    // A point outside the bitmap reads as 0, the same value as a black pixel.
    if (x < 0 || y < 0 || x >= static_cast<int32_t>(bitmap->width) || y >= static_cast<int32_t>(bitmap->height))
        return 0;
    auto* pixels = static_cast<uint16_t*>(bitmap->Lock());
    // The pitch is in bytes and a pixel takes two, so it is halved: with a pitch of 512, x 5 and y
    // 3 give index 3 * 256 + 5 = 773. The value is copied before the unlock, after which the
    // pointer must not be used.
    const uint16_t value = pixels[y * (bitmap->pitch / 2) + x];
    bitmap->Unlock(0, 0, 0, 0);
    return value;
}

} // namespace overlaytest
