#pragma once
// What the schematic view drawer hands its canvas: the schematic elements of the next
// manoeuvres, the two style records and the two output pictures. The canvas itself draws in
// the application services, above this folder, and installs its maker in ViewCanvasSlot.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/ref_cnt_ptr.h"
#include "base/service_slot.h"
#include "mapstyle/bitmap_context.h"

struct ManoeuvrePictogram;

// One manoeuvre as the canvas draws it. Angles in degrees from straight up, clockwise.
struct SchematicElement {
    int32_t kind = 0; // 0 to 12; the advisor's pictogram kinds, one to one
    float angle = 0.0f;
    std::vector<float> sideRoads;
    std::vector<float> secondArms;
    uint8_t ringDirection = 0; // set: the ring is driven anticlockwise (right-hand traffic)

    bool operator==(const SchematicElement&) const = default;
};
using SchematicElementPtr = std::shared_ptr<const SchematicElement>;

class SchematicInfo {
public:
    SchematicInfo() = default;
    // The first element draws the primary view, every later one the secondary view.
    static SchematicInfo FromPictograms(const std::vector<six::RefCntPtr<ManoeuvrePictogram>>& pictograms);

    const std::vector<SchematicElementPtr>& GetElements() const { return elements_; }
    void Add(SchematicElement element);
    bool IsEmpty() const { return elements_.empty(); }
    // Same elements, compared by value.
    bool operator==(const SchematicInfo& other) const;

private:
    std::vector<SchematicElementPtr> elements_;
};

// The canvas's style of one view. Colours are 0x00BBGGRR; sizes in pixels.
struct SchematicStyle {
    int32_t ArrowSize = 0;
    int32_t Radius = 0;
    int32_t RARadius = 0;
    int32_t RouteWidth = 0;
    int32_t AllWidth = 0;
    int32_t ForWidth = 0;
    int32_t LineBorderWidth = 0;
    uint32_t BackgroundColor = 0;
    uint32_t LineBorderColor = 0;
    uint32_t RouteColor = 0;
    uint32_t AllColor = 0;
    uint32_t ForColor = 0;
    IBitmapContextFPtr background;
    IBitmapContextFPtr pictureA; // whole-canvas picture of element kind 1
    IBitmapContextFPtr pictureB; // of element kind 2
};

// The map view manager's record of one schematic view, as SetParams receives it.
struct SchematicParams {
    int32_t ArrowSize = 0;
    int32_t Radius = 0;
    int32_t RARadius = 0;
    int32_t RouteWidth = 0;
    int32_t AllWidth = 0;
    int32_t ForWidth = 0;
    int32_t LineBorderWidth = 0;
    uint32_t BackgroundColor = 0;
    uint32_t LineBorderColor = 0;
    uint32_t RouteColor = 0;
    uint32_t AllColor = 0;
    uint32_t ForColor = 0;
    uint32_t reserved = 0;
    IBitmapContextFPtr bitmap1;
    IBitmapContextFPtr bitmap2;
};

// The twelve values carry over as they are. The record's two pictures become the pictures of
// element kinds 1 and 2, the only whole-canvas pictures a manoeuvre selects; the record has
// no background picture, so the style has none (the settings loader supplies no picture).
SchematicStyle ToSchematicStyle(const SchematicParams& params);

struct SchematicSize {
    int32_t width = 0;
    int32_t height = 0;
};

class ViewCanvas {
public:
    virtual ~ViewCanvas() = default;
    // Draws the elements into the canvas's own pictures and copies them, scaled, into the
    // outputs (which must exist): the first element into out1, the others into out2 when
    // there are two or more. Returns the number of elements drawn; 0 leaves both untouched.
    virtual int32_t Draw(const SchematicInfo& info, const IBitmapContextFPtr& out1, SchematicSize size1,
                         const IBitmapContextFPtr& out2, SchematicSize size2) = 0;
    // Copies both records; pictures are shared.
    virtual void SetStyles(const SchematicStyle& primary, const SchematicStyle& secondary) = 0;
};
using ViewCanvasPtr = six::RefCntPtr<ViewCanvas>;

// The maker the application services install.
class IViewCanvasMaker {
public:
    virtual ~IViewCanvasMaker() = default;
    virtual ViewCanvasPtr CreateViewCanvas() = 0;
};
using ViewCanvasSlot = ServiceSlot<IViewCanvasMaker>;

// A new canvas from the installed maker; empty when none is installed.
ViewCanvasPtr CreateViewCanvas();
