#pragma once
// A junction view drawer for the core over a picture bank written at run time: plain colour
// pictures, so a frame's pixels tell which selection it shows and where the arrow went.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "mapview/junction_view_drawer.h"
#include "navilib/core_components.h"
#include "tools/jctwriter/jct_writer.h"

namespace junctionbank {

// Picture ids (0xAARRGGBB colours).
constexpr int32_t kGrey = 10;  // 320 x 240, opaque grey
constexpr int32_t kGreen = 11; // 320 x 240, opaque green
constexpr int32_t kArrow = 20; // 20 x 10, opaque red

// The bank in "<root>/Pics/JunctionView", where a map "\Pics\x.map" has it.
inline void Write(const std::filesystem::path& root)
{
    std::map<int32_t, std::vector<uint8_t>> pictures;
    pictures[kGrey] = jctwriter::MakePng(320, 240, [](int32_t, int32_t) { return 0xFF808080u; });
    pictures[kGreen] = jctwriter::MakePng(320, 240, [](int32_t, int32_t) { return 0xFF00FF00u; });
    pictures[kArrow] = jctwriter::MakePng(20, 10, [](int32_t, int32_t) { return 0xFFFF0000u; });
    const std::vector<uint8_t> bank = jctwriter::BuildBank(pictures);
    std::filesystem::create_directories(root / "Pics" / "JunctionView");
    std::ofstream(root / "Pics" / "JunctionView" / jctwriter::kBankName, std::ios::binary)
        .write(reinterpret_cast<const char*>(bank.data()), static_cast<std::streamsize>(bank.size()));
}

class Drawer : public ICoreJunctionViewDrawer {
public:
    explicit Drawer(const CoreContext& context) : drawer_(context, [] { return std::wstring(L"\\Pics\\x.map"); }) {}
    void ReleasePictures() override { drawer_.ReleasePictures(); }
    void Reload() override { drawer_.Reload(true); }
    JunctionViewDrawerImpl* GetDrawer() override { return &drawer_; }

private:
    JunctionViewDrawerImpl drawer_;
};

// For the core's factories.
inline six::RefCntPtr<ICoreJunctionViewDrawer> Make(const CoreContext& context)
{
    return six::RefCntPtr<ICoreJunctionViewDrawer>(new Drawer(context));
}

// A selection whose first layer is the given picture, with the arrow and nothing else.
inline JunctionViewInfo View(int32_t firstLayer)
{
    JunctionViewInfo info;
    info.activeItem = 1;
    info.viewItem = 1;
    info.firstLayerPicture = firstLayer;
    info.secondLayerPicture = -1;
    info.arrowPicture = kArrow;
    info.fourthLayerPicture = -1;
    return info;
}

// The 16-bit pixel as the surface stores it.
inline uint16_t Pixel(eRGL_Bitmap* bitmap, int32_t x, int32_t y)
{
    uint16_t value = 0;
    std::memcpy(&value, static_cast<const uint8_t*>(bitmap->pixels) + y * bitmap->pitch + x * 2, 2);
    return value;
}

} // namespace junctionbank
