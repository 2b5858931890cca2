/*
 * Prepares what a canvas needs for drawing: pictograms become an ordered element list, a view's
 * parameter record becomes a style, and the installed maker supplies the canvas. The list holds
 * shared pointers to constant elements, so copying a SchematicInfo copies pointers only.
 */
#include "mapview/view_canvas.h"

#include <new>

#include "advisor/advice.h"

SchematicInfo SchematicInfo::FromPictograms(const std::vector<six::RefCntPtr<ManoeuvrePictogram>>& pictograms)
{
    SchematicInfo info;
    for (const six::RefCntPtr<ManoeuvrePictogram>& pictogram : pictograms) {
        // Empty entries leave no gap: {empty, A, B} gives A as the first element, and A takes the
        // primary view.
        if (!pictogram)
            continue;
        SchematicElement element;
        element.kind = pictogram->kind;
        element.angle = pictogram->targetAngle;
        element.sideRoads = pictogram->firstAngles;
        element.secondArms = pictogram->secondAngles;
        // Right-hand traffic drives the ring anticlockwise.
        element.ringDirection = pictogram->rightHandTraffic != 0 ? 1 : 0;
        info.Add(std::move(element));
    }
    return info;
}

void SchematicInfo::Add(SchematicElement element)
{
    elements_.push_back(std::make_shared<const SchematicElement>(std::move(element)));
}

bool SchematicInfo::operator==(const SchematicInfo& other) const
{
    if (elements_.size() != other.elements_.size())
        return false;
    for (size_t i = 0; i < elements_.size(); ++i) {
        // Comparing the pointers instead would make two lists built from the same pictograms
        // unequal, since Add allocates each element anew.
        if (!(*elements_[i] == *other.elements_[i]))
            return false;
    }
    return true;
}

SchematicStyle ToSchematicStyle(const SchematicParams& params)
{
    SchematicStyle style;
    style.ArrowSize = params.ArrowSize;
    style.Radius = params.Radius;
    style.RARadius = params.RARadius;
    style.RouteWidth = params.RouteWidth;
    style.AllWidth = params.AllWidth;
    style.ForWidth = params.ForWidth;
    style.LineBorderWidth = params.LineBorderWidth;
    style.BackgroundColor = params.BackgroundColor;
    style.LineBorderColor = params.LineBorderColor;
    style.RouteColor = params.RouteColor;
    style.AllColor = params.AllColor;
    style.ForColor = params.ForColor;
    style.pictureA = params.bitmap1;
    style.pictureB = params.bitmap2;
    return style;
}

ViewCanvasPtr CreateViewCanvas()
{
    // The local pointer keeps the maker alive until its call returns.
    const std::shared_ptr<IViewCanvasMaker> maker = ViewCanvasSlot::Get();
    return maker ? maker->CreateViewCanvas() : ViewCanvasPtr();
}
