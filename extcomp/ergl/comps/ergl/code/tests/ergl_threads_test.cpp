// Two threads draw at once, each into its own screen, without a lock: every picture equals the
// same drawing done alone, and every thread reads back its own reports.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "extcomp/ergl/comps/ergl/code/ergl.h"
#include "extcomp/ergl/comps/ergl/code/ergl_debug.h"
#include "extcomp/ergl/comps/ergl/code/ergl_linerun.h"
#include "extcomp/ergl/comps/ergl/code/ergl_primdraw.h"
#include "extcomp/ergl/comps/ergl/code/ergl_primitive.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "extcomp/ergl/comps/ergl/code/ergl_texture.h"

namespace {

constexpr int32_t kOne = 0x10000;
constexpr uint32_t kWidth = 96, kHeight = 72, kTexels = 16;
// Arc segment counts from here on do not fit the 16-bit point counts: the builder reports them.
constexpr uint32_t kTooManySegments = 0xFFFF;

// Converts to 16.16 fixed point. The cast cuts toward zero, so Fix(0.3) is 19660 and not 19661,
// and the value must lie within about -32768 to 32768 to fit the 32-bit result.
int32_t Fix(double v)
{
    return static_cast<int32_t>(v * 65536.0);
}

// A screen with its texture and line pattern; variant makes the two threads' pictures differ.
class Canvas {
public:
    // A failed step leaves its pointer null instead of throwing, so callers must ask Ready()
    // before the first Round.
    explicit Canvas(int variant) : variant_(variant)
    {
        void* none = nullptr;
        screen_ = eRGL_CurrentInstance()->CreateScreen(eRGL_FORMAT_RGB565_DEVICE, kWidth, kHeight, 1, &none, false);
        if (screen_ == nullptr)
            return;
        // Different depth ranges per variant: the primitive draws set the range of their target.
        screen_->SetProjection(eRGL_FixDiv(kHeight << 16, kWidth << 16), {kOne, kOne}, {0, 0}, (1 + variant) * kOne,
                               (200 + 300 * variant) * kOne, (60 + 15 * variant) * kOne);
        texture_ = screen_->CreateTexture(eRGL_FORMAT_RGB565_DEVICE, kTexels, kTexels, 0);
        if (texture_ != nullptr) {
            eRGL_Bitmap* level = texture_->Lock(0, true);
            // Column goes into the red bits and row into the green bits, so every texel of the
            // texture differs. The low bits hold variant + 1, which keeps texels non-zero and
            // makes the two threads' textures distinct. Rows are stepped by pitch, which counts
            // bytes, hence the cast to a byte pointer first.
            for (uint32_t j = 0; j < kTexels; ++j)
                for (uint32_t i = 0; i < kTexels; ++i)
                    reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(level->pixels) + j * level->pitch)[i] =
                        static_cast<uint16_t>((i << 11) | (j << 5) | (variant + 1));
            texture_->Unlock(0, 0, 0, 0);
        }
        std::vector<uint32_t> keys(256);
        for (uint32_t i = 0; i < 256; ++i)
            keys[i] = (i * (7 + variant)) & 0xFF;
        // The screen stays locked from here until the destructor, so Round and Pixels work on it
        // without locking again.
        screen_->Lock();
        pattern_ = screen_->CreateLinePattern(keys.data(), 256, screen_->GetDrawBuffer());
    }
    // The pattern and texture were created through the screen, so they go first; then the
    // constructor's Lock is paired with Unlock before the screen is released. After a failed
    // construction the null pointers make each step a no-op or skip it.
    ~Canvas()
    {
        delete pattern_;
        delete texture_;
        if (screen_ != nullptr) {
            screen_->Unlock(0, 0, 0, 0);
            screen_->Release();
        }
    }
    // The class owns raw pointers, so a copy would delete them twice.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    bool Ready() const { return screen_ != nullptr && texture_ != nullptr && pattern_ != nullptr; }

    // One round of everything that uses the library's working state; false when a report read
    // back is not the one this thread just made.
    bool Round(int round)
    {
        eRGL_Screen& s = *screen_;
        eRGL_RenderState& rs = *s.RenderStates();
        // Removes the previous round's pixels, since the caller compares one whole picture per
        // round.
        s.Clear(0);
        const int v = variant_;
        // Moves the shapes from round to round within 0 to 16. Because 3 and 17 share no factor,
        // 17 successive rounds use every value once; variant 1 runs 5 ahead, so round 0 gives 0
        // for one thread and 5 for the other.
        const int shift = (round * 3 + v * 5) % 17;

        // The report of this thread, read back after all the drawing below.
        eRGL_ArcBuilder failing;
        // No two calls in the test's concurrent part share a number: with 150 rounds, variant 0
        // uses 65535 to 65684 and variant 1 uses 66535 to 66684. A report from the other thread or
        // from an earlier round therefore cannot match.
        const uint32_t badCount = kTooManySegments + static_cast<uint32_t>(v * 1000 + round);
        eRGL_BuildArcPrimitive(failing, &s, 0, 0, kOne, kOne, 0, badCount, 0, 360 * kOne, 0);
        const std::string expected = "illegal arc segment count " + std::to_string(badCount);

        // Polygons under different clip windows, hard and anti-aliased.
        s.SetClipRect(2 + shift, 3 + v, static_cast<int32_t>(kWidth) - 4 - v * 9, static_cast<int32_t>(kHeight) - 5);
        // The outline crosses itself, its second edge meeting its fourth, so the fill has to
        // handle more than one span on a row.
        eRGL_Vec2 star[5] = {{Fix(10 + shift), Fix(4)},
                             {Fix(80 - v * 10), Fix(20 + shift)},
                             {Fix(15), Fix(60 - v)},
                             {Fix(60), Fix(66)},
                             {Fix(4), Fix(30)}};
        s.DrawPolygon(star, 5, 0x07E0 + static_cast<uint32_t>(v), 0);
        eRGL_Vec2 aa[4] = {
            {Fix(20.3), Fix(8.6)}, {Fix(70.7 - shift), Fix(14.2)}, {Fix(50.1), Fix(50.9 + v)}, {Fix(12.4), Fix(40.5)}};
        s.DrawPolygon(aa, 4, 0xF800, eRGL_DRAW_ANTIALIAS);

        // Wide anti-aliased lines with caps, then a patterned one.
        s.SetClipRect(0, 0, static_cast<int32_t>(kWidth) - 1 - shift, static_cast<int32_t>(kHeight) - 1);
        // Both ends lie outside the 96-pixel width, at -5 and 100, so the line has to be clipped
        // on the left and the right.
        s.DrawLine({Fix(-5), Fix(10 + v)}, {Fix(100), Fix(60 - shift)}, 0x001F,
                   eRGL_DRAW_ANTIALIAS | eRGL_LINE_CAPSTART | eRGL_LINE_CAPEND, Fix(5.5), Fix(2.5));
        rs.SetPointer(eRGL_RS_LINE_PATTERN, pattern_);
        rs.SetInt(eRGL_RS_LINE_PATTERN_LENGTH, Fix(6 + v));
        rs.SetInt(eRGL_RS_LINE_PATTERN_PHASE, 0);
        s.DrawLine({Fix(8), Fix(70)}, {Fix(90 - shift), Fix(2)}, 0xFFFF, eRGL_LINE_PATTERN | eRGL_DRAW_ANTIALIAS,
                   Fix(3), Fix(3));
        // The pattern is taken out of the render state again, so it is not left set for the
        // primitives below or for the next round.
        rs.SetPointer(eRGL_RS_LINE_PATTERN, nullptr);
        s.SetClipRect(0, 0, static_cast<int32_t>(kWidth) - 1, static_cast<int32_t>(kHeight) - 1);

        // A textured quad in perspective, then coloured triangles cut at the near plane.
        eRGL_Primitive* quad = s.CreatePrimitive(eRGL_PRIM_3D, 4);
        // Failure here returns false and so is counted by the caller as a wrong report.
        if (quad == nullptr)
            return false;
        auto* corners = static_cast<eRGL_Vec3*>(quad->Lock(BT_COORD, eRGL_LOCK_WRITE));
        const int32_t square[4][2] = {{0, 0}, {kOne, 0}, {kOne, kOne}, {0, kOne}};
        for (int i = 0; i < 4; ++i)
            corners[i] = {square[i][0], square[i][1], 0};
        quad->Unlock(BT_COORD);
        // The columns are the images of the x and y axes; the third may be zero because every
        // corner has z = 0. The y axis adds 10 + shift to the depth and the x axis adds 2, so the
        // quad is tilted away and the texture needs perspective.
        const eRGL_Mat3 m{{{4 * kOne, kOne, 0}, {kOne / 2, -3 * kOne, 0}, {2 * kOne, (10 + shift) * kOne, 0}}};
        const eRGL_Vec3 t{-2 * kOne, 2 * kOne, (5 + v) * kOne};
        rs.SetBool(eRGL_RS_TEXTURE_ENABLE, 1);
        rs.SetPointer(eRGL_RS_TEXTURE, texture_);
        rs.SetInt(eRGL_RS_TEXTUREMODE, 2);
        rs.SetInt(eRGL_RS_BLENDMODE, 0);
        // The texture frame repeats the quad's placement: the origin t, then the first and second
        // columns of m. The loop writes them to nine consecutive state numbers starting at
        // eRGL_RS_ORIGIN_X, so the order here must follow the order of those states.
        const int32_t frame[9] = {t.x, t.y, t.z, m.m[0][0], m.m[1][0], m.m[2][0], m.m[0][1], m.m[1][1], m.m[2][1]};
        for (uint32_t i = 0; i < 9; ++i)
            rs.SetInt(eRGL_RS_ORIGIN_X + i, frame[i]);
        s.DrawPrimitive(quad, m, t, eRGL_DRAWPRIM_TRIANGLES);
        // Texturing is switched off so that the triangles below take the plain colour state.
        rs.SetBool(eRGL_RS_TEXTURE_ENABLE, 0);
        eRGL_ReleasePrimitive(quad);

        eRGL_Primitive* tri = s.CreatePrimitive(eRGL_PRIM_3D, 3);
        if (tri == nullptr)
            return false;
        auto* p = static_cast<eRGL_Vec3*>(tri->Lock(BT_COORD, eRGL_LOCK_WRITE));
        // This corner's depth of 0.5 lies before the start of the depth range, 1 or 2 depending on
        // the variant, while the other two corners lie inside it, so the triangle must be cut.
        p[0] = {Fix(-3), Fix(-2), Fix(0.5)};
        p[1] = {Fix(3), Fix(-2), Fix(12 + shift)};
        p[2] = {Fix(0), Fix(3), Fix(9)};
        tri->Unlock(BT_COORD);
        rs.SetInt(eRGL_RS_COLOR, 0xFFE0 - v);
        rs.SetInt(eRGL_RS_LINE_WIDTH, 2 * kOne);
        s.DrawPreparedPrimitive(tri, eRGL_DRAWPRIM_TRIANGLES);
        // The identity matrix with an offset of one unit in x draws the outline beside the filled
        // triangle, not exactly on its edges.
        s.DrawPrimitive(tri, eRGL_Mat3{{{kOne, 0, 0}, {0, kOne, 0}, {0, 0, kOne}}}, eRGL_Vec3{kOne, 0, 0},
                        eRGL_DRAWPRIM_LINES | eRGL_DRAW_ANTIALIAS);
        eRGL_ReleasePrimitive(tri);

        // A filled ellipse from the arc table.
        eRGL_ArcBuilder builder;
        if (eRGL_Primitive* arc = eRGL_BuildArcPrimitive(builder, &s, Fix(40 + shift), Fix(10), Fix(90), Fix(40 + v), 0,
                                                         64, 0, 360 * kOne, 0)) {
            rs.SetInt(eRGL_RS_COLOR, 0x8410 + v);
            s.DrawPreparedPrimitive(arc, eRGL_DRAWPRIM_TRIANGLES | eRGL_DRAW_ANTIALIAS);
            eRGL_ReleasePrimitive(arc);
        }
        // Read only now, after the other thread has had time to make reports of its own. A
        // substring search is used because the report may carry text around the message.
        return eRGL_LastReport() != nullptr && std::strstr(eRGL_LastReport(), expected.c_str()) != nullptr;
    }

    // Copies the visible part row by row, because pitch may be larger than the row's pixels; any
    // padding would make equal pictures compare unequal.
    std::vector<uint16_t> Pixels() const
    {
        std::vector<uint16_t> out;
        for (uint32_t y = 0; y < kHeight; ++y) {
            const auto* row =
                reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(screen_->pixels) + y * screen_->pitch);
            out.insert(out.end(), row, row + kWidth);
        }
        return out;
    }

private:
    int variant_;
    eRGL_Screen* screen_ = nullptr;
    eRGL_Texture* texture_ = nullptr;
    eRGL_LinePattern* pattern_ = nullptr;
};

TEST(ErglThreads, TwoThreadsDrawAtOnceAsEachDoesAlone)
{
    // Held until both sets of threads have been joined, since each Canvas reaches the instance
    // through eRGL_CurrentInstance without taking its own.
    ASSERT_NE(eRGL_GetInstance(), nullptr);
    constexpr int kRounds = 150;
    // Alone, one thread after the other: the pictures of every round.
    std::vector<std::vector<uint16_t>> alone[2];
    for (int v = 0; v < 2; ++v) {
        // Joined at once, so the two variants never overlap and these pictures can serve as the
        // reference.
        std::thread([&, v] {
            Canvas canvas(v);
            if (!canvas.Ready())
                return;
            for (int r = 0; r < kRounds; ++r) {
                EXPECT_TRUE(canvas.Round(r)) << "alone " << v << " round " << r;
                alone[v].push_back(canvas.Pixels());
            }
        }).join();
    }
    // A canvas that was not ready leaves its list empty. Stopping here protects the threads below,
    // which index the list by round.
    ASSERT_EQ(alone[0].size(), static_cast<size_t>(kRounds));
    ASSERT_EQ(alone[1].size(), static_cast<size_t>(kRounds));
    // If both variants drew the same picture, pixels landing on the wrong screen could go
    // unnoticed.
    EXPECT_NE(alone[0].back(), alone[1].back());
    size_t painted = 0;
    for (uint16_t px : alone[0].front())
        painted += px != 0 ? 1 : 0;
    // Guards against comparing blank pictures: more than 96 * 72 / 4 = 1728 pixels must be
    // non-zero.
    EXPECT_GT(painted, kWidth * kHeight / 4);

    // Both at once, started together.
    std::atomic<int> ready{0};
    std::atomic<int> wrongPictures[2] = {0, 0};
    std::atomic<int> wrongReports[2] = {0, 0};
    std::vector<std::thread> threads;
    for (int v = 0; v < 2; ++v) {
        threads.emplace_back([&, v] {
            Canvas canvas(v);
            // Counted before the Ready check, so a canvas that failed still lets the other thread
            // out of its wait.
            ++ready;
            while (ready < 2) {
            }
            if (!canvas.Ready())
                return;
            for (int r = 0; r < kRounds; ++r) {
                if (!canvas.Round(r))
                    ++wrongReports[v];
                // The reference pictures are only read from here on, so both threads can share
                // them without a lock.
                if (canvas.Pixels() != alone[v][static_cast<size_t>(r)])
                    ++wrongPictures[v];
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    for (int v = 0; v < 2; ++v) {
        EXPECT_EQ(wrongPictures[v].load(), 0) << "thread " << v;
        EXPECT_EQ(wrongReports[v].load(), 0) << "thread " << v;
    }
    eRGL_ReleaseInstance();
}

// Threads take and let go of the one instance at once; the count stays exact.
TEST(ErglThreads, InstanceUsersAreCountedAcrossThreads)
{
    // This use keeps the count at one or more while the threads run, so the instance cannot go
    // away between their calls and its address must stay the same.
    ASSERT_NE(eRGL_GetInstance(), nullptr);
    eRGL_Instance* instance = eRGL_CurrentInstance();
    std::vector<std::thread> threads;
    std::atomic<int> others{0};
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            for (int k = 0; k < 200; ++k) {
                if (eRGL_GetInstance() != instance)
                    ++others;
                eRGL_ReleaseInstance();
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(others.load(), 0);
    // The 4 * 200 = 800 pairs of get and release cancel out, leaving the one use taken above; a
    // lost update would leave another number.
    EXPECT_EQ(eRGL_UserCount(), 1);
    eRGL_ReleaseInstance();
    EXPECT_EQ(eRGL_CurrentInstance(), nullptr);
}

} // namespace
