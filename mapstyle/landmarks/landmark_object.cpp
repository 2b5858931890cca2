/*
 * Builds a binary space partitioning tree from a landmark's polygons and draws it from back to
 * front. Load reads the model, gives each accepted polygon its plane, sorts them into the tree by
 * splitting those that cross a node's plane, and fetches the textures. Draw then stores the
 * frame's screen, target, matrix and eye in context_, and Walk uses the eye to visit the tree in
 * depth order. The drawing methods below Walk rely on context_ being filled, so they run only from
 * within Draw. Coordinates, normals and distances are 16.16 throughout.
 */
#include "mapstyle/landmarks/landmark_object.h"

#include <algorithm>
#include <cmath>

#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "extcomp/ergl/comps/ergl/code/ergl_debug.h"
#include "extcomp/ergl/comps/ergl/code/ergl_primdraw.h"
#include "extcomp/ergl/comps/ergl/code/ergl_primitive.h"
#include "extcomp/ergl/comps/ergl/code/ergl_projection.h"
#include "extcomp/ergl/comps/ergl/code/ergl_renderstate.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "extcomp/ergl/comps/ergl/code/ergl_texture.h"
#include "mapstyle/landmarks/landmark_loader.h"
#include "mapstyle/landmarks/landmark_texture.h"

namespace {

// Pi in 16.16: 3.14159 x 65536, a half turn in radians.
constexpr int32_t kPi = 205887;
// Tolerance in 16.16 units, about 0.00009: it absorbs the rounding of the fixed-point products,
// which would otherwise split polygons that share a plane.
constexpr int32_t kOnPlane = 6;

int32_t Dot(const eRGL_Vec3& a, const eRGL_Vec3& b)
{
    return eRGL_FixMul(a.x, b.x) + eRGL_FixMul(a.y, b.y) + eRGL_FixMul(a.z, b.z);
}

// -1 behind, 0 on the plane, 1 in front.
int32_t Side(int32_t distance)
{
    if (distance > kOnPlane)
        return 1;
    if (distance < -kOnPlane)
        return -1;
    return 0;
}

// 16.16 quotient, widened so that the scaled dividend cannot overflow: 32768 (0.5) by 131072 (2.0)
// gives 16384 (0.25). A zero divisor gives 0 and a quotient beyond 32 bits the nearest limit.
int32_t FixDivSafe(int32_t a, int32_t b)
{
    if (b == 0)
        return 0;
    const int64_t q = (static_cast<int64_t>(a) * 65536) / b;
    return static_cast<int32_t>(std::clamp<int64_t>(q, INT32_MIN, INT32_MAX));
}

// t is a 16.16 fraction: 0 gives a, 65536 gives b.
int32_t Lerp(int32_t a, int32_t b, int32_t t)
{
    return a + eRGL_FixMul(b - a, t);
}

// Computed at the first call and kept. The lambda returns by value, so the static holds its own
// copy and no reference to the local vector escapes.
const eRGL_Vec3& LightOne()
{
    static const eRGL_Vec3 light = [] {
        eRGL_Vec3 v{};
        return eRGL_VecNormalize({-5 * eRGL_ONE, 0, 50 * eRGL_ONE}, v, 0);
    }();
    return light;
}

const eRGL_Vec3& LightTwo()
{
    static const eRGL_Vec3 light = [] {
        eRGL_Vec3 v{};
        return eRGL_VecNormalize({10 * eRGL_ONE, 0, -20 * eRGL_ONE}, v, 0);
    }();
    return light;
}

// The range is clamped before the cast because converting a double that does not fit in an int32_t
// is undefined; NaN is sorted out first, as clamp would pass it through.
int32_t ToFixed(double v)
{
    const double scaled = v * 65536.0;
    if (!(scaled == scaled))
        return 0;
    return static_cast<int32_t>(std::clamp(scaled, -2147483648.0, 2147483647.0));
}

// Empties the list into the node and its two subtrees. The node's plane must already be set. A
// polygon that crosses it is dropped in favour of its two parts, which carry on down different
// sides. Recursion goes through InsertLandmarkPolygons, which creates the child or stops at the
// depth limit.
void Partition(LandmarkBspNode& node, LandmarkPolygonList& list, int32_t depth)
{
    LandmarkPolygonList backList;
    LandmarkPolygonList frontList;
    while (!list.empty()) {
        std::unique_ptr<LandmarkPolygon> polygon = std::move(list.front());
        list.pop_front();
        std::unique_ptr<LandmarkPolygon> front;
        std::unique_ptr<LandmarkPolygon> back;
        switch (SplitLandmarkPolygon(*polygon, node.plane, front, back)) {
        case 0:
            // Polygons in the node's plane stay here whichever way they face; DrawPolygon later
            // leaves out those turned away from the eye.
            node.polygons.push_front(std::move(polygon));
            break;
        case -1:
            backList.push_front(std::move(polygon));
            break;
        case 1:
            frontList.push_front(std::move(polygon));
            break;
        default:
            backList.push_front(std::move(back));
            frontList.push_front(std::move(front));
            break;
        }
    }
    InsertLandmarkPolygons(node.back, backList, depth + 1);
    InsertLandmarkPolygons(node.front, frontList, depth + 1);
}

size_t Count(const LandmarkBspNode* node)
{
    return node ? node->polygons.size() + Count(node->back.get()) + Count(node->front.get()) : 0;
}

} // namespace

// Newell's method: each edge adds to the normal, so three corners in a line at the start do no
// harm and a slightly bent face gets an average plane. The square (0,0), (1,0), (1,1), (0,1) at z
// = 0 sums to (0,0,2) and normalises to (0,0,1). Reversing the corner order flips the normal and
// with it the visible side. Must run again whenever positions change.
void LandmarkPolygon::ComputePlane()
{
    eRGL_Vec3 n{0, 0, 0};
    const size_t count = positions.size();
    for (size_t i = 0; i < count; ++i) {
        // The corner before i, wrapping round: for i = 0 of 4 corners it is corner 3, which brings
        // in the closing edge.
        const eRGL_Vec3& p = positions[(i + count - 1) % count];
        const eRGL_Vec3& c = positions[i];
        n.x += eRGL_FixMul(p.y - c.y, c.z + p.z);
        n.y += eRGL_FixMul(p.z - c.z, p.x + c.x);
        n.z += eRGL_FixMul(p.x - c.x, p.y + c.y);
    }
    eRGL_VecNormalize(n, plane.normal, 0);
    // With this d the first corner has distance 0, and points on the side the normal points to
    // have positive distances.
    plane.d = count ? -Dot(plane.normal, positions[0]) : 0;
}

// Expects a unit normal and returns a brightness from 76 to 203, to be used as a fraction of 256.
// A face turned straight to the first light reaches 0.8 + 0.3 = 1.1 from that light alone, is cut
// to 0.8 and gives 203.
int32_t LandmarkShade(const eRGL_Vec3& normal)
{
    // Two fixed lights: 0.8 x L1 and 0.2 x L2, each lifted by 0.3, kept within 0.3 to 0.8.
    const int32_t s = std::abs(eRGL_FixMul(52428, Dot(normal, LightOne())) + 19660) +
                      std::abs(eRGL_FixMul(13107, Dot(normal, LightTwo())) + 19660);
    return eRGL_FixMul(std::clamp(s, 19660, 52428), 255 * eRGL_ONE) >> 16;
}

// An exact 0 is reported as 6, which Side still takes as on the plane. Callers that test only the
// sign thus count a point exactly in the plane as in front, and the result is never 0.
int32_t LandmarkPlaneDistance(const LandmarkPlane& plane, const eRGL_Vec3& point)
{
    const int32_t distance = Dot(plane.normal, point) + plane.d;
    return distance == 0 ? kOnPlane : distance;
}

// Clips the polygon against the plane for both sides in one pass round its edges. Returns 0 when
// it lies in the plane, -1 behind, 1 in front and 2 when split; front and back are set only for 2,
// and the polygon itself is left unchanged.
int32_t SplitLandmarkPolygon(const LandmarkPolygon& polygon, const LandmarkPlane& plane,
                             std::unique_ptr<LandmarkPolygon>& front, std::unique_ptr<LandmarkPolygon>& back)
{
    const size_t count = polygon.positions.size();
    if (count == 0)
        return 0;
    const bool textured = polygon.texcoords.size() == count;
    auto uvOf = [&](size_t i) { return textured ? polygon.texcoords[i] : eRGL_Vec2{0, 0}; };
    std::vector<eRGL_Vec3> frontPos, backPos;
    std::vector<eRGL_Vec2> frontUv, backUv;
    int32_t result = 0;
    // Starting from the last corner makes the closing edge the first one tested.
    size_t previous = count - 1;
    int32_t dp = LandmarkPlaneDistance(plane, polygon.positions[previous]);
    // Cuts the edge where its distance reaches zero: from -1.0 to 3.0 the normal's product with
    // the edge is 4.0, so t = 1.0 / 4.0 = 0.25. Both parts get the identical point, so no gap
    // opens between them, and texture coordinates are cut at the same t.
    auto crossing = [&](size_t pi, int32_t dPrev, size_t ci) {
        const eRGL_Vec3& p = polygon.positions[pi];
        const eRGL_Vec3& c = polygon.positions[ci];
        const eRGL_Vec3 edge{c.x - p.x, c.y - p.y, c.z - p.z};
        const int32_t t = FixDivSafe(-dPrev, Dot(plane.normal, edge));
        const eRGL_Vec3 at{Lerp(p.x, c.x, t), Lerp(p.y, c.y, t), Lerp(p.z, c.z, t)};
        const eRGL_Vec2 pu = uvOf(pi), cu = uvOf(ci);
        const eRGL_Vec2 uv{Lerp(pu.x, cu.x, t), Lerp(pu.y, cu.y, t)};
        frontPos.push_back(at);
        backPos.push_back(at);
        frontUv.push_back(uv);
        backUv.push_back(uv);
        result = 2;
    };
    for (size_t i = 0; i < count; ++i) {
        const int32_t dc = LandmarkPlaneDistance(plane, polygon.positions[i]);
        const int32_t side = Side(dc);
        const int32_t previousSide = Side(dp);
        if (side > 0) {
            // A polygon seen on one side so far becomes split once a corner lies on the other.
            // This also catches a change of side through a corner in the plane, where no edge is
            // cut and crossing is not called.
            result = result == 0 ? 1 : (result == -1 ? 2 : result);
            if (previousSide < 0)
                crossing(previous, dp, i);
            frontPos.push_back(polygon.positions[i]);
            frontUv.push_back(uvOf(i));
        } else if (side < 0) {
            result = result == 0 ? -1 : (result == 1 ? 2 : result);
            if (previousSide > 0)
                crossing(previous, dp, i);
            backPos.push_back(polygon.positions[i]);
            backUv.push_back(uvOf(i));
        } else {
            // A corner in the plane belongs to both parts and is itself the cut, so no new point
            // is computed.
            frontPos.push_back(polygon.positions[i]);
            backPos.push_back(polygon.positions[i]);
            frontUv.push_back(uvOf(i));
            backUv.push_back(uvOf(i));
        }
        previous = i;
        dp = dc;
    }
    // The collected corners are dropped here: the caller keeps the whole polygon and puts it on
    // the side returned. The same holds for the 1 returned at the vertex limit, where the polygon
    // goes to the front uncut.
    if (result != 2)
        return result;
    // Parts beyond the vertex limit are not made (the limit keeps repeated splits bounded).
    if (frontPos.size() > kMaxLandmarkVertices || backPos.size() > kMaxLandmarkVertices)
        return 1;
    // The parts keep the original's id and texture index but compute their own plane, since the
    // cut points are rounded. Without source coordinates the placeholder zeros are left out, so
    // the part still counts as having none.
    auto make = [&](std::vector<eRGL_Vec3>& positions, std::vector<eRGL_Vec2>& uv) {
        auto part = std::make_unique<LandmarkPolygon>();
        part->id = polygon.id;
        part->textureIndex = polygon.textureIndex;
        part->positions = std::move(positions);
        if (textured)
            part->texcoords = std::move(uv);
        part->ComputePlane();
        return part;
    };
    front = make(frontPos, frontUv);
    back = make(backPos, backUv);
    return 2;
}

// Takes over the whole list and leaves it empty. A new cell takes its plane from the first
// polygon, which stays in the node, so each new node uses up one polygon and the recursion ends.
// An empty list creates no cell; Walk relies on null children to stop.
void InsertLandmarkPolygons(std::unique_ptr<LandmarkBspNode>& cell, LandmarkPolygonList& list, int32_t depth)
{
    if (list.empty())
        return;
    if (!cell) {
        cell = std::make_unique<LandmarkBspNode>();
        std::unique_ptr<LandmarkPolygon> head = std::move(list.front());
        list.pop_front();
        cell->plane = head->plane;
        cell->polygons.push_front(std::move(head));
    }
    if (depth >= kMaxLandmarkBspDepth) {
        // Deep enough: the rest is drawn with this node, in list order.
        while (!list.empty()) {
            cell->polygons.push_back(std::move(list.front()));
            list.pop_front();
        }
        return;
    }
    Partition(*cell, list, depth);
}

LandmarkObject::LandmarkObject()
{
    // Half a turn about x reverses y and z. Draw puts it in front of the view matrix and allows
    // for it when it computes the eye.
    eRGL_Mat3FromAxisAngle(baseRotation_, eRGL_Vec3UnitX, kPi);
}

LandmarkObject::~LandmarkObject()
{
    // DrawPolygon creates the primitive on first need; it is then reused across frames until the
    // object goes.
    eRGL_ReleasePrimitive(context_.primitive);
}

// Counts the polygons in the tree, where a split face counts once per part, so the number can
// exceed the file's primitives.
size_t LandmarkObject::CountPolygons() const
{
    return Count(root_.get());
}

// False when the model has no primitives or the textures fail. In the second case the tree is
// already in root_, but the new table has not been handed to context_.
bool LandmarkObject::Load(eRGL_Screen* screen, const std::wstring& path, int32_t scale, int32_t mode)
{
    LandmarkModel model;
    LandmarkObkectLoader(path, &model, scale, mode);
    if (!model.hasPrimitives)
        return false;

    LandmarkPolygonList list;
    for (size_t i = 0; i < model.primitives.size(); ++i) {
        const LandmarkModelPrimitive& primitive = model.primitives[i];
        // A face needs three corners; more than the split limit are not taken either.
        if (primitive.vertices.size() < 3 || primitive.vertices.size() > kMaxLandmarkVertices)
            continue;
        auto polygon = std::make_unique<LandmarkPolygon>();
        // The index in the file, not among the accepted polygons; it fits because the file's count
        // is 16 bits wide.
        polygon->id = static_cast<uint16_t>(i);
        polygon->textureIndex = primitive.textureIndex;
        for (const LandmarkVertex& v : primitive.vertices) {
            polygon->positions.push_back({v.x, v.y, v.z});
            polygon->texcoords.push_back({v.u, v.v});
        }
        polygon->ComputePlane();
        // Adding at the front reverses the file order, so the last accepted primitive supplies the
        // root's plane.
        list.push_front(std::move(polygon));
    }
    InsertLandmarkPolygons(root_, list);

    if (mode == kLandmarkReadTextures) {
        textures_ = std::make_unique<LandmarkTextureTable>(static_cast<uint16_t>(model.textures.size()));
        if (!LoadLandmarkTextures(screen, path, model, *textures_))
            return false;
        context_.textures = textures_.get();
    }
    return true;
}

// The position is the model's origin in view space. The view matrix has to be a pure rotation,
// because its transpose serves as its inverse. Both exits return 0, so the result says nothing
// about what was drawn.
int32_t LandmarkObject::Draw(eRGL_Screen* screen, eRGL_Bitmap* target, const eRGL_Mat3& viewMatrix,
                             const eRGL_Vec3& position, int32_t mode)
{
    if (!screen || !target)
        return 0;
    context_.screen = screen;
    context_.target = target;
    context_.translation = position;
    context_.mode = mode;
    // Brings the eye, the origin of view space, into model space, where the planes are. Undoing
    // the translation negates the position; undoing the half turn negates y and z again, so only x
    // changes sign. With an identity view, position (0,0,10) gives the eye (0,0,10).
    const int32_t v[3] = {-position.x, position.y, position.z};
    int32_t eye[3] = {};
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j)
            eye[k] += eRGL_FixMul(v[j], viewMatrix.m[j][k]);
    context_.eye = {eye[0], eye[1], eye[2]};
    eRGL_Mat3Multiply(baseRotation_, context_.matrix, viewMatrix);
    if (root_ && screen->renderStates) {
        // Polygons switch texturing on and off as they are drawn, so the caller's setting is put
        // back afterwards. The colour and mapping states keep their last values.
        const bool textureEnable = screen->renderStates->GetBool(eRGL_RS_TEXTURE_ENABLE);
        Walk(root_.get());
        screen->renderStates->SetBool(eRGL_RS_TEXTURE_ENABLE, textureEnable);
    }
    return 0;
}

// Draws the subtree on the far side of the plane first, then the node's own polygons, then the
// eye's side, so nearer polygons cover farther ones. With the eye at distance -3 the order is
// front, node, back.
void LandmarkObject::Walk(const LandmarkBspNode* node)
{
    if (!node)
        return;
    const bool eyeBehind = LandmarkPlaneDistance(node->plane, context_.eye) < 0;
    Walk(eyeBehind ? node->front.get() : node->back.get());
    for (const auto& polygon : node->polygons)
        DrawPolygon(*polygon);
    Walk(eyeBehind ? node->back.get() : node->front.get());
}

void LandmarkObject::DrawPolygon(const LandmarkPolygon& polygon)
{
    // When creation fails the polygon is skipped and the next one tries again.
    if (!context_.primitive) {
        context_.primitive = context_.screen->CreatePrimitive(eRGL_PRIM_3D, 3);
        if (!context_.primitive)
            return;
    }
    if (LandmarkPlaneDistance(polygon.plane, context_.eye) <= 0)
        return; // a back face
    eRGL_RenderState* states = context_.screen->renderStates;
    const LandmarkTextureTable* table = context_.textures;
    // An index beyond the table has no entry: the polygon is drawn as if untextured.
    const LandmarkTextureEntry* entry = table ? table->Get(polygon.textureIndex) : nullptr;
    // Reads the table without testing it, so it may be called only after the null check in
    // texturedMode.
    const auto hasTexture = [table](uint32_t i) {
        const LandmarkTextureEntry* e = table->Get(i);
        return e && e->texture;
    };
    // Decided by the first two entries of the table, not by this polygon's own entry, so the
    // answer is the same for the whole landmark within one Draw.
    const bool texturedMode = context_.mode != 1 && context_.mode != 2 && table &&
                              (hasTexture(0) || (table->GetCount() >= 2 && hasTexture(1)));
    if (texturedMode) {
        // A failed DrawTextured falls through to the flat drawing below.
        if (context_.mode == 0 && entry && entry->texture && DrawTextured(polygon, *entry))
            return;
        DrawFlat(polygon);
        return;
    }
    const int32_t k = LandmarkShade(polygon.plane.normal);
    // The entry's own colour is used if there is one; without a table, with an empty one or with
    // an index beyond it, the face is grey.
    const uint32_t base = table && table->GetCount() >= 1
                              ? (entry ? entry->colour : context_.screen->ColorFromRGB(0x777777))
                              : context_.screen->ColorFromRGB(0x777777);
    // Each RGB565 channel is scaled by k / 256 on its own so that none spills into its neighbour.
    // White (31, 63, 31) at k = 203 becomes (24, 49, 24), packed as 0xC638.
    const uint32_t red = ((((base >> 11) & 0x1F) * k) >> 8) & 0x1F;
    const uint32_t green = ((((base >> 5) & 0x3F) * k) >> 8) & 0x3F;
    const uint32_t blue = (((base & 0x1F) * k) >> 8) & 0x1F;
    states->SetInt(eRGL_RS_COLOR, static_cast<int32_t>(red << 11 | green << 5 | blue));
    states->SetBool(eRGL_RS_TEXTURE_ENABLE, 0);
    DrawFlat(polygon);
}

// Draws the polygon as a fan around corner 0: five corners give (0,1,2), (0,2,3) and (0,3,4),
// which fills the shape properly when it is convex. Each triangle gets its own mapping. False
// means that the vertices could not be locked.
bool LandmarkObject::DrawTextured(const LandmarkPolygon& polygon, const LandmarkTextureEntry& entry)
{
    eRGL_Primitive* primitive = context_.primitive;
    if (primitive->VertexCount() != 3 && primitive->Resize(3) != 1)
        eRGL_DebugPrint(" ########## Resize Primitive fails!");
    const size_t count = polygon.positions.size();
    const bool hasUv = polygon.texcoords.size() == count;
    for (size_t i = 0; i + 2 < count; ++i) {
        const size_t corners[3] = {0, i + 1, i + 2};
        auto* positions = static_cast<eRGL_Vec3*>(primitive->Lock(BT_COORD, eRGL_LOCK_WRITE));
        if (!positions)
            return false;
        eRGL_Vec2 uv[3] = {};
        for (int c = 0; c < 3; ++c) {
            positions[c] = polygon.positions[corners[c]];
            if (hasUv)
                uv[c] = polygon.texcoords[corners[c]];
        }
        primitive->Unlock(BT_COORD);
        // SetUpMapping reads the transformed corners, so the transform has to come after the new
        // positions are unlocked and before the mapping is set up.
        primitive->Transform(context_.matrix, context_.translation, 0);
        SetUpMapping(entry, uv);
        context_.target->DrawPreparedPrimitive(primitive, eRGL_DRAWPRIM_TRIANGLES);
    }
    return true;
}

// Draws the polygon as one primitive with all its corners, which is why DrawTextured has to size
// the shared primitive back to 3. It sets no colour; the shaded path in DrawPolygon does so
// beforehand.
void LandmarkObject::DrawFlat(const LandmarkPolygon& polygon)
{
    eRGL_Primitive* primitive = context_.primitive;
    const auto count = static_cast<uint32_t>(polygon.positions.size());
    if (primitive->VertexCount() != count && primitive->Resize(count) != 1)
        eRGL_DebugPrint(" ########## Resize Primitive fails!");
    auto* positions = static_cast<eRGL_Vec3*>(primitive->Lock(BT_COORD, eRGL_LOCK_WRITE));
    if (!positions)
        return;
    std::copy(polygon.positions.begin(), polygon.positions.end(), positions);
    primitive->Unlock(BT_COORD);
    // An earlier textured polygon may have left texturing on.
    context_.screen->renderStates->SetBool(eRGL_RS_TEXTURE_ENABLE, 0);
    context_.target->DrawPrimitive(primitive, context_.matrix, context_.translation, eRGL_DRAWPRIM_TRIANGLES);
}

// Finds how the texture position changes per screen pixel over the triangle and stores it in the
// render states. Without a bitmap it turns texturing off and returns false; DrawTextured still
// draws the triangle then.
bool LandmarkObject::SetUpMapping(const LandmarkTextureEntry& entry, const eRGL_Vec2* uv)
{
    eRGL_RenderState* states = context_.screen->renderStates;
    eRGL_Bitmap* bitmap = entry.texture ? entry.texture->GetBitmap(0) : nullptr;
    if (!bitmap) {
        states->SetBool(eRGL_RS_TEXTURE_ENABLE, 0);
        return false;
    }
    eRGL_Primitive* primitive = context_.primitive;
    const auto* transformed = static_cast<const eRGL_Vec3*>(primitive->Lock(BT_TRANSFORMED, eRGL_LOCK_READ));
    eRGL_Vec2 screenPoint[3] = {};
    if (transformed) {
        const eRGL_Bitmap& target = *context_.target;
        for (int i = 0; i < 3; ++i) {
            // Works on a copy, so pulling z into the near-far range for a corner that does not
            // project leaves the primitive's own corner alone. If that fails too, this corner and
            // the later ones keep what screenPoint holds.
            eRGL_Vec3 v = transformed[i];
            if (eRGL_ProjectPoint(target, v, screenPoint[i], nullptr))
                continue;
            v.z = std::clamp(v.z, target.nearZ, target.farZ);
            if (!eRGL_ProjectPoint(target, v, screenPoint[i], nullptr))
                break;
        }
        primitive->Unlock(BT_TRANSFORMED);
    }
    // In doubles: the same quotients as the 16.16 form, without its overflow.
    const double w = bitmap->width;
    const double h = bitmap->height;
    const auto f = [](int32_t v) { return v / 65536.0; };
    const double px = f(screenPoint[0].x), py = f(screenPoint[0].y);
    const double qx = f(screenPoint[1].x), qy = f(screenPoint[1].y);
    const double rx = f(screenPoint[2].x), ry = f(screenPoint[2].y);
    // Twice the signed area of the triangle on the screen, the common divisor of the gradients.
    const double d = (px - rx) * (qy - ry) - (qx - rx) * (py - ry);
    // Solves for the plane through the three texture values. With corners (0,0), (10,0), (0,10),
    // values 0, 1, 0 and size 64, d is 100, dx is 6.4 texels per pixel and dy is 0. The origin is
    // the value extended back to screen point (0,0).
    auto gradients = [&](double a, double b, double c, double size, int32_t& dx, int32_t& dy, int32_t& origin) {
        // A triangle seen almost edge-on has next to no area to divide by; it takes the first
        // corner's texel throughout.
        if (std::fabs(d / size) < 1.0 / 65536.0) {
            dx = dy = 0;
            origin = ToFixed(a * size);
            return;
        }
        const double gx = size * ((a - c) * (qy - ry) - (b - c) * (py - ry)) / d;
        const double gy = size * ((b - c) * (px - rx) - (a - c) * (qx - rx)) / d;
        dx = ToFixed(gx);
        dy = ToFixed(gy);
        origin = ToFixed(a * size - py * gy - px * gx);
    };
    int32_t dUdx, dUdy, u0, dVdx, dVdy, v0;
    gradients(f(uv[0].x), f(uv[1].x), f(uv[2].x), w, dUdx, dUdy, u0);
    gradients(f(uv[0].y), f(uv[1].y), f(uv[2].y), h, dVdx, dVdy, v0);
    states->SetPointer(eRGL_RS_TEXTURE, entry.texture);
    states->SetInt(eRGL_RS_TEXTUREMODE, 5);
    states->SetInt(eRGL_RS_ORIGIN_X, u0);
    states->SetInt(eRGL_RS_ORIGIN_Y, v0);
    states->SetInt(eRGL_RS_UAXIS_X, dUdx);
    states->SetInt(eRGL_RS_UAXIS_Y, dUdy);
    states->SetInt(eRGL_RS_VAXIS_X, dVdx);
    states->SetInt(eRGL_RS_VAXIS_Y, dVdy);
    states->SetBool(eRGL_RS_TEXTURE_ENABLE, 1);
    states->SetInt(eRGL_RS_LANDMARK_A, static_cast<int32_t>(entry.render1));
    states->SetInt(eRGL_RS_LANDMARK_B, static_cast<int32_t>(entry.render2));
    return true;
}
