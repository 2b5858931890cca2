#pragma once
// The flag pictures at the destinations of the route plan, drawn on each map frame: the plain
// flag, and the flag that shows on which side of the street the destination lies.
#include <cstdint>
#include <memory>
#include <mutex>

#include "appcore/map_drawing_client.h"
#include "base/ref_cnt_ptr.h"
#include "mapstyle/bitmap_context.h"

class IOverlaySource;
class PoiPicture;
class ITarget;

// The colour bitmap borrowed, with its alpha as mask. The context is cleared first: a new
// mask would destroy the old one even when it is borrowed.
bool AttachOverlayPicture(IBitmapContext& context, const PoiPicture& picture);

class CDestinationFlag : public CMapDrawingClient {
public:
    explicit CDestinationFlag(std::shared_ptr<IOverlaySource> source);
    ~CDestinationFlag() override;
    bool Draw(DrawingSurface& surface) override;
    void PreparePictures() override;

private:
    // Loaded once; empty when it cannot be loaded. Under lock_.
    void LoadFlag();

    std::shared_ptr<IOverlaySource> source_;
    // The frames draw on the drawing thread and the route-calculation picture on its own:
    // lock_ guards the holder for a whole draw.
    std::mutex lock_;
    six::RefCntPtr<PoiPicture> flag_;
};

class CDestinationSideFlag : public CMapDrawingClient {
public:
    explicit CDestinationSideFlag(std::shared_ptr<IOverlaySource> source);
    ~CDestinationSideFlag() override;
    bool Draw(DrawingSurface& surface) override;
    void PreparePictures() override;

private:
    // Loaded once into its holder; empty when it cannot be loaded.
    six::RefCntPtr<PoiPicture> Picture(six::RefCntPtr<PoiPicture>& holder, const wchar_t* key);

    std::shared_ptr<IOverlaySource> source_;
    // As the plain flag's: held for a whole draw.
    std::mutex lock_;
    six::RefCntPtr<PoiPicture> flag_;
    six::RefCntPtr<PoiPicture> left_;
    six::RefCntPtr<PoiPicture> right_;
};
