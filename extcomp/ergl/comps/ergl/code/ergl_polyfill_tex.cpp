/*
 * Draws texture-mapped polygons. FillPolygonTextured reads the texture, mapping mode and blend
 * mode from the bitmap's render states, refreshes the stored gradient record if it is stale, and
 * picks a per-pixel operation. Scan then wraps record, texels and operation in a sink, which
 * eRGL_ScanPolygon drives. Each coordinate is a linear function of the pixel, base + row * dDy +
 * column * dDx in 16.16, so the mapping modes differ only in how the record is filled and in
 * whether a span divides by w.
 */
#include "extcomp/ergl/comps/ergl/code/ergl_polyfill_tex.h"

#include "extcomp/ergl/comps/ergl/code/ergl_debug.h"
#include "extcomp/ergl/comps/ergl/code/ergl_math.h"
#include "extcomp/ergl/comps/ergl/code/ergl_polydraw.h"
#include "extcomp/ergl/comps/ergl/code/ergl_renderstate.h"
#include "extcomp/ergl/comps/ergl/code/ergl_texture.h"

namespace {

constexpr const char* kSource = "ergl_polydraw";

constexpr int32_t kModeFlat = 1;
constexpr int32_t kModePerspective = 2;
// In this mode the origin and axis states hold the finished base values and steps, not a frame to
// be solved.
constexpr int32_t kModeGradients = 5;
constexpr int32_t kBlendCopy = 0;
constexpr int32_t kBlendAdd = 2;
constexpr int32_t kBlendColour = 3;

// Texture coordinates wrap like the device's 32-bit registers; the texel index only reads
// bits that survive the wrap.
constexpr int32_t Wrap(int64_t v)
{
    return static_cast<int32_t>(static_cast<uint32_t>(v));
}
constexpr int32_t Add(int32_t a, int32_t b)
{
    // Signed overflow is undefined in C++, so the sum is formed in unsigned arithmetic, where it
    // wraps.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr int32_t Mul(int32_t a, int32_t b)
{
    // One factor is a plain row or column count and the other a 16.16 step, so the product is
    // already 16.16 and needs no shift.
    return Wrap(int64_t{a} * b);
}

// 1.0 / w in 16.16. A plane seen edge-on (w = 0) has no coordinate there; it reads as 0
// rather than dividing by zero.
constexpr int32_t Reciprocal(int32_t w)
{
    // 2^32 / w is 1 / w with both sides in 16.16: w = 0x20000 (2.0) gives 0x8000 (0.5).
    return w != 0 ? Wrap((int64_t{1} << 32) / w) : 0;
}

// Float with the value v / 65536.
float ToFloat(int32_t v)
{
    return static_cast<float>(v) * (1.0f / 65536.0f);
}
int32_t ToFix(float v)
{
    return eRGL_TruncToInt(static_cast<double>(v) * 65536.0);
}

struct Vec3f {
    float x, y, z;
};

Vec3f Cross(const Vec3f& a, const Vec3f& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vec3f ToFloat(const eRGL_Vec3& v)
{
    return {ToFloat(v.x), ToFloat(v.y), ToFloat(v.z)};
}

// Inverts p = origin + s * u + t * v by Cramer's rule and scales s and t to texels. With u = (64,
// 0), v = (0, 32) and a 128 x 32 texture, det is 2048, so sw = 128 / 2048 = 0.0625 and duDx = 32 *
// 0.0625 = 2 texels per pixel; dvDy = 64 * 32 / 2048 = 1.
void FlatFrame(const eRGL_RenderState& s, uint32_t textureWidth, uint32_t textureHeight, eRGL_TextureGradients& g)
{
    const eRGL_Vec2 origin{s.GetInt(eRGL_RS_ORIGIN_X), s.GetInt(eRGL_RS_ORIGIN_Y)};
    const eRGL_Vec2 u{s.GetInt(eRGL_RS_UAXIS_X), s.GetInt(eRGL_RS_UAXIS_Y)};
    const eRGL_Vec2 v{s.GetInt(eRGL_RS_VAXIS_X), s.GetInt(eRGL_RS_VAXIS_Y)};
    const int32_t det = Cross2D(u, v);
    // These stay at 1.0 for parallel or zero axes, so the division by det is skipped and the
    // record still gets defined values.
    int32_t sw = eRGL_ONE, sh = eRGL_ONE;
    if (det == 0)
        eRGL_DebugPrint("ERROR: Illegal 2d textureframe. Check UAXIS and VAXIS renderstates.\n");
    else {
        // The shift by 32 makes up for det being 16.16 and leaves the quotient in 16.16 as well.
        sw = Wrap((int64_t{textureWidth} << 32) / det);
        sh = Wrap((int64_t{textureHeight} << 32) / det);
    }
    g.duDx = eRGL_FixMul(v.y, sw);
    g.duDy = eRGL_FixMul(Wrap(-int64_t{sw}), v.x);
    g.dvDx = eRGL_FixMul(Wrap(-int64_t{sh}), u.y);
    g.dvDy = eRGL_FixMul(sh, u.x);
    // Coordinates are taken at pixel centres.
    const int32_t cy = Wrap(int64_t{0x8000} - origin.y), cx = Wrap(int64_t{0x8000} - origin.x);
    // The base belongs to pixel (0, 0), which lets the sink multiply by whole rows and columns.
    // With origin.x = 10 and duDx = 2, the x part is (0.5 - 10) * 2 = -19.
    g.uBase = Add(eRGL_FixMul(cy, g.duDy), eRGL_FixMul(cx, g.duDx));
    g.vBase = Add(eRGL_FixMul(cy, g.dvDy), eRGL_FixMul(cx, g.dvDx));
}

// A screen point stands for the ray r = (x - cx, y - cy, 1). Where it meets the plane o + s * u +
// t * v, s = r.(v x o) / r.(u x v) and t = r.(o x u) / r.(u x v). Both numerators and the shared
// denominator are linear in x and y, so they step like flat coordinates, and only the quotient has
// to be taken per position.
void PerspectiveFrame(const eRGL_Bitmap& b, const eRGL_RenderState& s, uint32_t textureWidth, uint32_t textureHeight,
                      eRGL_TextureGradients& g)
{
    // Only the diagonal of the projection matrix takes part; it scales the frame's three vectors
    // axis by axis.
    const eRGL_Vec3 d{b.projection.m[0][0], b.projection.m[1][1], b.projection.m[2][2]};
    const Vec3f o =
        ToFloat(ScaleVec3({s.GetInt(eRGL_RS_ORIGIN_X), s.GetInt(eRGL_RS_ORIGIN_Y), s.GetInt(eRGL_RS_ORIGIN_Z)}, d));
    const Vec3f u =
        ToFloat(ScaleVec3({s.GetInt(eRGL_RS_UAXIS_X), s.GetInt(eRGL_RS_UAXIS_Y), s.GetInt(eRGL_RS_UAXIS_Z)}, d));
    const Vec3f v =
        ToFloat(ScaleVec3({s.GetInt(eRGL_RS_VAXIS_X), s.GetInt(eRGL_RS_VAXIS_Y), s.GetInt(eRGL_RS_VAXIS_Z)}, d));
    const float m00 = ToFloat(d.x), m11 = ToFloat(d.y), m22 = ToFloat(d.z);
    const float cx = ToFloat(b.origin.x), cy = ToFloat(b.origin.y);
    const auto w = static_cast<float>(textureWidth), h = static_cast<float>(textureHeight);
    // N only scales all nine values alike, keeping them in the 16.16 range.
    const float n = 1.0f / (((m22 * m11) * m00) * (cy * cx));
    const Vec3f pu = Cross(v, o), pv = Cross(o, u), pw = Cross(u, v);
    g.duDx = ToFix((w * pu.x) * n);
    g.duDy = ToFix((w * pu.y) * n);
    // Expanding r moves the screen origin into the constant term, so the base is the value at
    // column 0, row 0.
    g.uBase = ToFix(((pu.z - cx * pu.x - cy * pu.y) * w) * n);
    g.dvDx = ToFix((h * pv.x) * n);
    g.dvDy = ToFix((h * pv.y) * n);
    g.vBase = ToFix(((pv.z - cx * pv.x - cy * pv.y) * h) * n);
    g.dwDx = ToFix(n * pw.x);
    g.dwDy = ToFix(n * pw.y);
    g.wBase = ToFix((pw.z - cx * pw.x - cy * pw.y) * n);
}

// ---- Per-pixel operations -----------------------------------------------------------------

template <class Dst> struct CopyOp {
    using Texel = typename Dst::Pixel;
    void operator()(typename Dst::Pixel& p, Texel t) const { p = t; }
};

template <class Dst> struct CopyAlphaOp {
    using Texel = typename Dst::Pixel;
    uint32_t alpha;
    // Full alpha stores the texel directly, without going through the blend.
    void operator()(typename Dst::Pixel& p, Texel t) const { p = alpha == 255 ? t : Dst::BlendPixel(p, t, alpha); }
};

template <class Dst> struct AddOp {
    using Texel = typename Dst::Pixel;
    // The alpha states have no influence on this operation.
    void operator()(typename Dst::Pixel& p, Texel t) const { p = AddSaturate(p, t); }
};

// The texel is an 8-bit weight for one fixed colour. The two extremes bypass the blend: 255 stores
// the colour and 0 leaves the destination as it is.
template <class Dst> struct ColourOp {
    using Texel = uint8_t;
    typename Dst::Pixel colour;
    void operator()(typename Dst::Pixel& p, Texel t) const
    {
        if (t == 255)
            p = colour;
        else if (t != 0)
            p = Dst::BlendPixel(p, colour, t);
    }
};

template <class Dst> struct ColourAlphaOp {
    using Texel = uint8_t;
    typename Dst::Pixel colour;
    uint32_t alpha;
    void operator()(typename Dst::Pixel& p, Texel t) const
    {
        // The product peaks at (255 * 255) >> 8 = 254, so there is no opaque case to single out as
        // ColourOp does. Small weights can round to 0 and then leave the pixel alone.
        const uint32_t a = (t * alpha) >> 8;
        if (a != 0)
            p = Dst::BlendPixel(p, colour, a);
    }
};

// ---- Spans ----------------------------------------------------------------------------

struct TexelGrid {
    const void* texels;
    uint32_t log2Width;
    uint32_t widthMask;
    uint32_t heightMask;

    template <class Texel> Texel At(int32_t u, int32_t v) const
    {
        // The masks make the texture repeat, also for negative coordinates, because the shift
        // rounds down. With masks of 63 and log2Width = 6, u = -1.0 reads column 63 and v = 2.5
        // reads row 2, giving index 63 + (2 << 6) = 191.
        const uint32_t index =
            (static_cast<uint32_t>(u >> 16) & widthMask) + ((static_cast<uint32_t>(v >> 16) & heightMask) << log2Width);
        return static_cast<const Texel*>(texels)[index];
    }
};

// Turns the scan's callbacks into pixels. Begin has to come first, and EndRow has to follow every
// row, including one without spans, because Span takes its coordinates from the running row values
// and uses the row number only to find the pixel address.
template <class Dst, class Op, bool Perspective> class TexturedSink final : public eRGL_PolygonScanSink {
public:
    TexturedSink(eRGL_Bitmap& bitmap, const eRGL_TextureGradients& g, const TexelGrid& grid, const Op& op)
        : bitmap_(bitmap), g_(g), grid_(grid), op_(op)
    {}

    void Begin(int32_t firstRow) override
    {
        // The start row is reached by one multiplication and later rows by addition. Both wrap
        // modulo 2^32, so they give identical values.
        uRow_ = Add(g_.uBase, Mul(firstRow, g_.duDy));
        vRow_ = Add(g_.vBase, Mul(firstRow, g_.dvDy));
        // Only the perspective frame sets the w terms. They are stepped in the other modes too,
        // but AffineSpan does not read them.
        wRow_ = Add(g_.wBase, Mul(firstRow, g_.dwDy));
    }

    void EndRow() override
    {
        uRow_ = Add(uRow_, g_.duDy);
        vRow_ = Add(vRow_, g_.dvDy);
        wRow_ = Add(wRow_, g_.dwDy);
    }

    void Span(int32_t row, int32_t left, int32_t right) override
    {
        // Both end columns are drawn: left = 3.0 and right = 5.5 cover columns 3, 4 and 5. No
        // clipping happens here, so row and columns must already lie inside the bitmap.
        const int32_t c0 = left >> 16, c1 = right >> 16;
        if (c1 < c0)
            return;
        typename Dst::Pixel* p = eRGL_PixelAt<Dst>(bitmap_, row, c0);
        if constexpr (Perspective)
            PerspectiveSpan(p, c0, c1);
        else
            AffineSpan(p, c0, c1);
    }

private:
    using Texel = typename Op::Texel;

    void AffineSpan(typename Dst::Pixel* p, int32_t c0, int32_t c1)
    {
        // Starting from column 0 rather than from the previous span keeps several spans in one row
        // independent of each other.
        int32_t u = Add(uRow_, Mul(c0, g_.duDx)), v = Add(vRow_, Mul(c0, g_.dvDx));
        for (int32_t c = c0; c <= c1; ++c, ++p) {
            op_(*p, grid_.At<Texel>(u, v));
            u = Add(u, g_.duDx);
            v = Add(v, g_.dvDx);
        }
    }

    // Texel coordinates u / w and v / w exactly every 8 pixels, linear in between.
    void PerspectiveSpan(typename Dst::Pixel* p, int32_t c0, int32_t c1)
    {
        // Span has already rejected empty ranges, so n is at least 1.
        const int32_t n = c1 - c0 + 1;
        int32_t w = Add(wRow_, Mul(c0, g_.dwDx));
        int32_t u = Add(uRow_, Mul(c0, g_.duDx));
        int32_t v = Add(vRow_, Mul(c0, g_.dvDx));
        int32_t r = Reciprocal(w);
        // u and v carry the same scale as w; multiplying by the reciprocal yields real texel
        // coordinates.
        int32_t tu = eRGL_FixMul(u, r), tv = eRGL_FixMul(v, r);
        for (int32_t block = 0; block < n / 8; ++block) {
            w = Add(w, Mul(8, g_.dwDx));
            u = Add(u, Mul(8, g_.duDx));
            v = Add(v, Mul(8, g_.dvDx));
            r = Reciprocal(w);
            // These are the coordinates of the pixel just after the block, which is also the first
            // pixel of the next one.
            const int32_t tu8 = eRGL_FixMul(u, r), tv8 = eRGL_FixMul(v, r);
            // The division truncates, so eight steps may fall short: a raw difference of 100 gives
            // a step of 12 and reaches only 96.
            const int32_t du = Wrap(int64_t{tu8} - tu) / 8, dv = Wrap(int64_t{tv8} - tv) / 8;
            for (int i = 0; i < 8; ++i, ++p) {
                op_(*p, grid_.At<Texel>(tu, tv));
                tu = Add(tu, du);
                tv = Add(tv, dv);
            }
            // Restarting from the exact values keeps that shortfall from adding up across blocks.
            tu = tu8;
            tv = tv8;
        }
        // A span of 21 pixels has two full blocks and k = 5 left over. Leaving at k = 0 also
        // protects the divisions by k below.
        const int32_t k = n % 8;
        if (k == 0)
            return;
        // The exact end point is taken k pixels on, so the slope fits the short rest instead of a
        // full block.
        r = Reciprocal(Add(w, Mul(k, g_.dwDx)));
        const int32_t du = Wrap(int64_t{eRGL_FixMul(Add(u, Mul(k, g_.duDx)), r)} - tu) / k;
        const int32_t dv = Wrap(int64_t{eRGL_FixMul(Add(v, Mul(k, g_.dvDx)), r)} - tv) / k;
        for (int32_t i = 0; i < k; ++i, ++p) {
            op_(*p, grid_.At<Texel>(tu, tv));
            tu = Add(tu, du);
            tv = Add(tv, dv);
        }
    }

    eRGL_Bitmap& bitmap_;
    const eRGL_TextureGradients& g_;
    TexelGrid grid_;
    Op op_;
    int32_t uRow_ = 0;
    int32_t vRow_ = 0;
    int32_t wRow_ = 0;
};

// The mapping kind and operation become template arguments here, so the pixel loops contain no
// test for either.
template <class Dst, class Op>
void Scan(eRGL_Bitmap& bitmap, const void* points, uint32_t count, uint32_t stride, const eRGL_TextureGradients& g,
          const TexelGrid& grid, bool perspective, const Op& op)
{
    if (perspective) {
        TexturedSink<Dst, Op, true> sink(bitmap, g, grid, op);
        eRGL_ScanPolygon(points, count, stride, sink);
    } else {
        TexturedSink<Dst, Op, false> sink(bitmap, g, grid, op);
        eRGL_ScanPolygon(points, count, stride, sink);
    }
}

// The colour of blend mode 3 in the destination's own bits.
template <class Dst> typename Dst::Pixel NativeColour(uint32_t colour);
template <> eRGL_RGB32::Pixel NativeColour<eRGL_RGB32>(uint32_t colour)
{
    return colour & 0xFFFFFF;
}
template <> eRGL_RGB565::Pixel NativeColour<eRGL_RGB565>(uint32_t colour)
{
    // The low 16 bits are used unchanged, so the colour state must already be in 5-6-5 layout for
    // this destination.
    return static_cast<eRGL_RGB565::Pixel>(colour & 0xFFFF);
}

} // namespace

// Channels are added one at a time so that a carry cannot spill into the next: 0xF0 + 0x20 = 0x110
// becomes 0xFF. The top byte of the result is 0.
uint32_t AddSaturate(eRGL_RGB32::Pixel a, eRGL_RGB32::Pixel b)
{
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t sum = ((a >> shift) & 0xFF) + ((b >> shift) & 0xFF);
        result |= (sum > 255 ? 255 : sum) << shift;
    }
    return result;
}

// Each channel is moved to the top of 8 bits, so one limit of 255 serves both 5-bit and 6-bit
// channels. Red 31 + 1 becomes 248 + 8 = 256, is limited to 255, and masks back to 248, which is
// 31.
uint16_t AddSaturate(eRGL_RGB565::Pixel a, eRGL_RGB565::Pixel b)
{
    auto clamp = [](uint32_t v) { return v > 255 ? 255u : v; };
    const uint32_t r = clamp(((a >> 8) & 0xF8u) + ((b >> 8) & 0xF8u));
    const uint32_t g = clamp(((a >> 3) & 0xFCu) + ((b >> 3) & 0xFCu));
    const uint32_t bl = clamp(((a << 3) & 0xFFu) + ((b << 3) & 0xFFu));
    return static_cast<uint16_t>(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (bl >> 3));
}

int32_t Cross2D(const eRGL_Vec2& a, const eRGL_Vec2& b)
{
    return Wrap(int64_t{eRGL_FixMul(a.x, b.y)} - eRGL_FixMul(b.x, a.y));
}

eRGL_Vec3 ScaleVec3(const eRGL_Vec3& a, const eRGL_Vec3& s)
{
    return {eRGL_FixMul(a.x, s.x), eRGL_FixMul(a.y, s.y), eRGL_FixMul(a.z, s.z)};
}

// Fills the record from the current states. An unknown mode returns false and leaves the record
// untouched.
bool eRGL_ComputeTextureGradients(const eRGL_Bitmap& destination, const eRGL_RenderState& states, uint32_t textureWidth,
                                  uint32_t textureHeight, eRGL_TextureGradients& g)
{
    switch (states.GetInt(eRGL_RS_TEXTUREMODE)) {
    case kModeGradients:
        g.uBase = states.GetInt(eRGL_RS_ORIGIN_X);
        g.vBase = states.GetInt(eRGL_RS_ORIGIN_Y);
        g.duDx = states.GetInt(eRGL_RS_UAXIS_X);
        g.duDy = states.GetInt(eRGL_RS_UAXIS_Y);
        g.dvDx = states.GetInt(eRGL_RS_VAXIS_X);
        g.dvDy = states.GetInt(eRGL_RS_VAXIS_Y);
        break;
    case kModeFlat:
        FlatFrame(states, textureWidth, textureHeight, g);
        break;
    case kModePerspective:
        PerspectiveFrame(destination, states, textureWidth, textureHeight, g);
        break;
    default:
        return false;
    }
    // The size is kept so that FillPolygonTextured can tell when a different texture makes the
    // record stale.
    g.textureWidth = textureWidth;
    g.textureHeight = textureHeight;
    return true;
}

// Unusable states end the call before any pixel is written. Only level 0 of the texture is
// sampled.
template <class Dst> void FillPolygonTextured(eRGL_Bitmap& bitmap, const void* points, uint32_t count, uint32_t stride)
{
    eRGL_RenderState* states = bitmap.RenderStates();
    if (states == nullptr)
        return;
    auto* texture = states->Get<eRGL_Texture>(eRGL_RS_TEXTURE);
    if (texture == nullptr)
        return;
    const eRGL_Bitmap* level = texture->GetBitmap(0);
    if (level == nullptr)
        return;
    const int32_t blendMode = states->GetInt(eRGL_RS_BLENDMODE);
    // Colour mode reads texels as 8-bit weights, so the texture does not share the destination's
    // format; the other modes move texels straight into pixels and need equal formats.
    if (blendMode == kBlendColour) {
        eRGL_ASSERT_AT(kSource, 1026, level->format == eRGL_FORMAT_A8,
                       "texture has to be alpha8 type for color blendmode");
    } else if (level->format != bitmap.format) {
        eRGL_REPORT_AT(kSource, 1031, "texture format does not match destination format");
        return;
    }
    // A texture without texels (a side of 0, no memory) has nothing to sample.
    if (level->pixels == nullptr || level->width == 0 || level->height == 0)
        return;

    auto* g = states->Get<eRGL_TextureGradients>(eRGL_RS_GRADIENTS);
    const int32_t mode = states->GetInt(eRGL_RS_TEXTUREMODE);
    // Since unknown modes stop here, the result of eRGL_ComputeTextureGradients below needs no
    // check.
    if (g == nullptr || (mode != kModeFlat && mode != kModePerspective && mode != kModeGradients))
        return;
    const uint32_t w = level->width, h = level->height;
    // The frames scale with the texture size, so a texture of another size than the one the
    // record was made for makes it stale as well.
    const bool sameTexture = mode == kModeGradients || (g->textureWidth == w && g->textureHeight == h);
    // The record is reused between fills until the flag is cleared or the size differs: a record
    // made for 64 x 64 is rebuilt for a 128 x 64 texture. A change to the frame states takes
    // effect only once the flag is cleared.
    if (!states->GetBool(eRGL_RS_GRADIENTS_VALID) || !sameTexture) {
        eRGL_ComputeTextureGradients(bitmap, *states, w, h, *g);
        states->SetBool(eRGL_RS_GRADIENTS_VALID, 1);
    }
    const bool perspective = mode == kModePerspective;
    // Sampling uses the texture's own masks: they describe the memory its levels were made with.
    const TexelGrid grid{level->pixels, texture->Log2Width(), texture->WidthMask(), texture->HeightMask()};
    const bool alphaOn = states->GetBool(eRGL_RS_ALPHA_ENABLE);
    // The mask limits alpha to 0..255, the range the operations work with.
    const auto alpha = static_cast<uint32_t>(states->GetInt(eRGL_RS_ALPHA)) & 0xFF;
    switch (blendMode) {
    case kBlendCopy:
        if (alphaOn)
            Scan<Dst>(bitmap, points, count, stride, *g, grid, perspective, CopyAlphaOp<Dst>{alpha});
        else
            Scan<Dst>(bitmap, points, count, stride, *g, grid, perspective, CopyOp<Dst>{});
        break;
    case kBlendAdd:
        Scan<Dst>(bitmap, points, count, stride, *g, grid, perspective, AddOp<Dst>{});
        break;
    case kBlendColour: {
        const auto colour = NativeColour<Dst>(static_cast<uint32_t>(states->GetInt(eRGL_RS_COLOR)));
        if (alphaOn)
            Scan<Dst>(bitmap, points, count, stride, *g, grid, perspective, ColourAlphaOp<Dst>{colour, alpha});
        else
            Scan<Dst>(bitmap, points, count, stride, *g, grid, perspective, ColourOp<Dst>{colour});
        break;
    }
    // An unknown blend mode draws nothing, although the gradient record may have been refreshed by
    // then.
    default:
        break;
    }
}

// The template is defined in this source file, so other sources can link only to the
// instantiations listed here. A further destination type also needs its own NativeColour and an
// AddSaturate for its pixel type.
template void FillPolygonTextured<eRGL_RGB32>(eRGL_Bitmap&, const void*, uint32_t, uint32_t);
template void FillPolygonTextured<eRGL_RGB565>(eRGL_Bitmap&, const void*, uint32_t, uint32_t);
