#pragma once
// The schematic picture of the next manoeuvres: junctions seen from above with the arm the
// driver comes from at the bottom, roundabout rings and U-turns, drawn in 16.16 fixed point
// into two canvases of its own and copied, scaled, into the caller's outputs.
#include <cstdint>
#include <vector>

#include "extcomp/ergl/comps/ergl/code/ergl_math.h"
#include "mapview/view_canvas.h"

class eRGL_Bitmap;

class ViewCanvasImpl final : public ViewCanvas {
public:
    int32_t Draw(const SchematicInfo& info, const IBitmapContextFPtr& out1, SchematicSize size1,
                 const IBitmapContextFPtr& out2, SchematicSize size2) override;
    void SetStyles(const SchematicStyle& primary, const SchematicStyle& secondary) override;

private:
    // One element's drawing on one canvas in one style.
    struct Pen {
        eRGL_Bitmap* surface;
        const SchematicStyle& style;
        eRGL_Vec2 centre; // 16.16
    };
    void DrawJunction(const Pen& pen, int32_t exit, const std::vector<int32_t>& sides,
                      const std::vector<int32_t>& second, int32_t mode);
    void DrawUTurn(const Pen& pen, int32_t side);
    void BuildArrowhead(const Pen& pen, const eRGL_Vec2& tip, int32_t angle);
    void OutlineArrowhead(const Pen& pen);

    IBitmapContextFPtr primary_;
    IBitmapContextFPtr secondary_;
    std::vector<SchematicElementPtr> elements_;
    SchematicStyle primaryStyle_;
    SchematicStyle secondaryStyle_;
    eRGL_Vec2 arrowhead_[5]{}; // the dart and its closing point
};

// Installs the maker that CreateViewCanvas answers with.
void InstallViewCanvasMaker();
