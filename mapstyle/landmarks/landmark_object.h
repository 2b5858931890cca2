#pragma once
// A 3D landmark ready to draw into the perspective map view: the polygons of its LMK file in a
// BSP tree, drawn far side first (a painter's algorithm, no depth buffer), back faces skipped,
// each polygon flat with a fixed two-light shading or textured triangle by triangle. All 16.16.
// Only the drawing thread loads and draws landmark objects.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "extcomp/ergl/comps/ergl/code/ergl_math.h"

class eRGL_Bitmap;
class eRGL_Primitive;
class eRGL_Screen;
class LandmarkTextureTable;
struct LandmarkTextureEntry;

struct LandmarkPlane {
    eRGL_Vec3 normal{}; // unit length
    int32_t d = 0;
};

struct LandmarkPolygon {
    uint16_t id = 0; // the primitive's index in the file, kept by split parts
    LandmarkPlane plane;
    std::vector<eRGL_Vec3> positions;
    uint16_t textureIndex = 0;
    std::vector<eRGL_Vec2> texcoords; // empty: none

    // Newell's normal and the plane through the first position.
    void ComputePlane();
};

using LandmarkPolygonList = std::deque<std::unique_ptr<LandmarkPolygon>>; // head first

// Intensity 76..203 of a flat polygon with that unit normal under the two fixed lights
// L1 = (-5, 0, 50) and L2 = (10, 0, -20).
int32_t LandmarkShade(const eRGL_Vec3& normal);

// Plane distance with an exact 0 reported as 6; in front from 7, behind below -6.
int32_t LandmarkPlaneDistance(const LandmarkPlane& plane, const eRGL_Vec3& point);

// -1 behind, 0 in the plane, 1 in front, 2 spanning (then front and back hold the parts). A
// part that would hold more than kMaxLandmarkVertices is not made: the polygon then counts as
// in front, whole.
int32_t SplitLandmarkPolygon(const LandmarkPolygon& polygon, const LandmarkPlane& plane,
                             std::unique_ptr<LandmarkPolygon>& front, std::unique_ptr<LandmarkPolygon>& back);
constexpr size_t kMaxLandmarkVertices = 64;
// Deeper than this the tree takes no more children: further polygons join the last node.
constexpr int32_t kMaxLandmarkBspDepth = 200;

struct LandmarkBspNode {
    LandmarkPlane plane;
    LandmarkPolygonList polygons;
    std::unique_ptr<LandmarkBspNode> back;
    std::unique_ptr<LandmarkBspNode> front;
};

// Builds or extends the tree in the cell from the list (emptied).
void InsertLandmarkPolygons(std::unique_ptr<LandmarkBspNode>& cell, LandmarkPolygonList& list, int32_t depth = 0);

class LandmarkObject {
public:
    LandmarkObject();
    ~LandmarkObject();
    LandmarkObject(const LandmarkObject&) = delete;
    LandmarkObject& operator=(const LandmarkObject&) = delete;

    // mode 0 loads the textures through the screen, 1 none. False when the file gives no
    // polygons or, in mode 0, the textures cannot be looked for.
    bool Load(eRGL_Screen* screen, const std::wstring& path, int32_t scale, int32_t mode);
    // position: the landmark relative to the eye in view space. The target must be locked.
    // mode 0 textured, 1 and 2 flat. Answers 0.
    int32_t Draw(eRGL_Screen* screen, eRGL_Bitmap* target, const eRGL_Mat3& viewMatrix, const eRGL_Vec3& position,
                 int32_t mode);

    const LandmarkBspNode* GetRoot() const { return root_.get(); }
    const LandmarkTextureTable* GetTextures() const { return textures_.get(); }
    // Polygons in the tree.
    size_t CountPolygons() const;

private:
    struct RenderContext {
        eRGL_Screen* screen = nullptr;
        eRGL_Bitmap* target = nullptr;
        eRGL_Mat3 matrix{};
        eRGL_Vec3 translation{};
        eRGL_Vec3 eye{};
        eRGL_Primitive* primitive = nullptr;
        const LandmarkTextureTable* textures = nullptr;
        int32_t mode = 0;
    };

    void Walk(const LandmarkBspNode* node);
    void DrawPolygon(const LandmarkPolygon& polygon);
    bool DrawTextured(const LandmarkPolygon& polygon, const LandmarkTextureEntry& entry);
    void DrawFlat(const LandmarkPolygon& polygon);
    bool SetUpMapping(const LandmarkTextureEntry& entry, const eRGL_Vec2* uv);

    std::unique_ptr<LandmarkBspNode> root_;
    std::unique_ptr<LandmarkTextureTable> textures_;
    RenderContext context_;
    eRGL_Mat3 baseRotation_{};
};
