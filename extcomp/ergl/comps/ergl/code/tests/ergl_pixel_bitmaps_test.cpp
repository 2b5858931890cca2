/*
 * Runs the RGB32, device RGB565 and A8 bitmaps through the shared eRGL_Bitmap calls and compares
 * pixels, colours and the text of the last report. Make hands out bitmaps that are already locked,
 * so a test about a missing lock has to unlock first. Failed checks show up only as report text,
 * which stays until the next report replaces it; a test therefore either clears it with
 * ForgetReports or expects a text that differs from the one before. Bitmaps over caller memory do
 * not go through Make and are released by the test itself.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "extcomp/ergl/comps/ergl/code/tests/ergl_pixel_fixture.h"

namespace {

using ErglPixelBitmaps = ErglPixels;

TEST_F(ErglPixelBitmaps, FormatsPitchesAndColours)
{
    // The pitch is the width of 3 times the bytes per pixel: 12, 6 and 3. For 0x123456 the 565
    // value keeps 5, 6 and 5 bits: 2, 13 and 10 pack to 0x11AA. The A8 values fit (r + 2g + b) /
    // 4: (18 + 104 + 86) / 4 = 52 = 0x34, and pure red gives 255 / 4 = 63.
    struct Case {
        eRGL_PixelFormat format;
        int32_t pitch;
        uint32_t white, red, fromRgb;
        const char* doubleLock;
    } cases[] = {
        {eRGL_FORMAT_RGB32, 12, 0xFFFFFF, 0xFF0000, 0x123456, "ergl_bitmaprgb32(51) Assert: bitmap already locked"},
        {eRGL_FORMAT_RGB565_DEVICE, 6, 0xFFFF, 0xF800, 0x11AA,
         "ergl_pocket_bitmap565(57) Assert: bitmap already locked"},
        {eRGL_FORMAT_A8, 3, 255, 63, 0x34, "ergl_bitmapa8(52) Assert: bitmap already locked"},
    };
    for (const Case& c : cases) {
        eRGL_Bitmap* bitmap = Make(c.format, 3, 2); // locked by Make
        EXPECT_EQ(bitmap->format, c.format);
        EXPECT_EQ(bitmap->pitch, c.pitch);
        EXPECT_NE(bitmap->pixels, nullptr);
        EXPECT_EQ(bitmap->GetScreen(), screen);
        EXPECT_EQ(bitmap->RenderStates(), screen->RenderStates());
        EXPECT_EQ(bitmap->MakeColor(255, 255, 255), c.white);
        EXPECT_EQ(bitmap->MakeColor(255, 0, 0), c.red);
        // The top byte 0xFF must leave no trace in any format's result.
        EXPECT_EQ(bitmap->ColorFromRGB(0xFF123456), c.fromRgb);
        ForgetReports();
        // This is the second lock, after the one in Make: it reports, yet still returns the
        // pixels.
        EXPECT_EQ(bitmap->Lock(), bitmap->pixels);
        EXPECT_EQ(LastReport(), c.doubleLock);
        // Two unlocks follow the two locks, so that the bitmap is surely unlocked for the FillRect
        // check below.
        bitmap->Unlock(0, 0, 0, 0);
        bitmap->Unlock(0, 0, 0, 0);
        EXPECT_FALSE(bitmap->locked);
        ForgetReports();
        // Only part of the text is compared, because the reporting place differs between the
        // formats.
        bitmap->FillRect(1, 1, 0, 0, 0, 0);
        EXPECT_NE(LastReport().find("bitmap not locked"), std::string::npos) << c.format;
    }
    EXPECT_EQ(Make(eRGL_FORMAT_A8, 1, 1)->ColorFromRGB(0x0000FF), 63u);
}

TEST_F(ErglPixelBitmaps, ExternalMemoryIsLeftAlone)
{
    // Released with the fixture: freeing memory the bitmap does not own would fail the
    // sanitizer run.
    std::vector<uint32_t> memory(16, 0);
    // The order counts: A8 must come last for the check of memory[0] below. The 16 words are
    // exactly the 64 bytes of a 4 x 4 RGB32 bitmap; the narrower formats use the front of them.
    for (eRGL_PixelFormat format : {eRGL_FORMAT_RGB32, eRGL_FORMAT_RGB565_DEVICE, eRGL_FORMAT_A8}) {
        eRGL_Bitmap* bitmap = screen->CreateBitmap(format, 4, 4, true, memory.data());
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->pixels, memory.data());
        bitmap->Lock();
        bitmap->Clear(0x01);
        // The fixture does not know this bitmap, so it is released here, while the vector still
        // holds the pixels.
        bitmap->Release();
    }
    EXPECT_EQ(memory[0], 0x01010101u); // the last clear was A8: one byte per pixel
    // With the external flag and no memory the instance gives none.
    eRGL_Bitmap* none = screen->CreateBitmap(eRGL_FORMAT_RGB32, 4, 4, true, nullptr);
    // Creation still succeeds and gives an object that needs its Release; just its pixels are
    // null.
    EXPECT_EQ(none->pixels, nullptr);
    none->Release();
}

TEST_F(ErglPixelBitmaps, A8BlitCopiesOrMovesHalfWay)
{
    eRGL_Bitmap* source = Make(eRGL_FORMAT_A8, 2, 1);
    eRGL_Bitmap* target = Make(eRGL_FORMAT_A8, 2, 1);
    At<uint8_t>(source, 0, 0) = 200;
    At<uint8_t>(source, 1, 0) = 0;
    target->Blit(source, 2, 1, 0, 0, 0, 0, 0, 255);
    EXPECT_EQ(At<uint8_t>(target, 0, 0), 200);
    EXPECT_EQ(At<uint8_t>(target, 1, 0), 0);
    // One pixel now has to rise and the other to fall, so both directions of the half-way step are
    // covered: 0 towards 200, and 201 towards 0.
    At<uint8_t>(target, 0, 0) = 0;
    At<uint8_t>(target, 1, 0) = 201;
    target->Blit(source, 2, 1, 0, 0, 0, 0, 0, 128);
    EXPECT_EQ(At<uint8_t>(target, 0, 0), 100);
    EXPECT_EQ(At<uint8_t>(target, 1, 0), 100); // 201 - 100.5 rounds down

    // Fills clip unless told not to; alpha and colour blits do nothing on A8.
    eRGL_Bitmap* mask = Make(eRGL_FORMAT_A8, 4, 4);
    Fill<uint8_t>(mask, 0);
    // The corners of the clip rectangle are inclusive: (2, 2) is filled and (3, 3) is not.
    mask->SetClipRect(1, 1, 2, 2);
    // Only the low byte of the colour reaches an A8 pixel, so 0x1FF is stored as 0xFF.
    mask->FillRect(4, 4, 0, 0, 0x1FF, 0);
    EXPECT_EQ(At<uint8_t>(mask, 0, 0), 0);
    EXPECT_EQ(At<uint8_t>(mask, 2, 2), 0xFF);
    EXPECT_EQ(At<uint8_t>(mask, 3, 3), 0);
    mask->FillRect(1, 1, 3, 3, 7, eRGL_DRAW_NOCLIP);
    EXPECT_EQ(At<uint8_t>(mask, 3, 3), 7);
    // The target (1, 1) lies inside the clip rectangle and the mask there is 200, so a blit of
    // colour 0 that did draw would lower the 0xFF.
    mask->BlitColor(source, 2, 1, 0, 0, 1, 1, 0, 0, 255);
    mask->BlitAlpha(source, source, 2, 1, 0, 0, 1, 1, 0, 255);
    EXPECT_EQ(At<uint8_t>(mask, 1, 1), 0xFF);
}

// Each check of the colour bitmaps reports from its own place: lock, mask type (A8) and source
// format, for the unscaled, stretching and rotating blits.
TEST_F(ErglPixelBitmaps, ColourBitmapChecksReportTheirOwnPlaces)
{
    using Op = void (*)(eRGL_Bitmap * target, eRGL_Bitmap * source, eRGL_Bitmap * mask);
    // The order matches the rows of Case::lines: plain, alpha and colour blit, first unscaled,
    // then stretching, then rotating. The plain ones ignore the mask and the colour ones ignore
    // the source, hence the zeros in those rows.
    const Op ops[] = {
        [](eRGL_Bitmap* t, eRGL_Bitmap* s, eRGL_Bitmap*) { t->Blit(s, 2, 2, 0, 0, 0, 0, 0, 255); },
        [](eRGL_Bitmap* t, eRGL_Bitmap* s, eRGL_Bitmap* m) { t->BlitAlpha(s, m, 2, 2, 0, 0, 0, 0, 0, 255); },
        [](eRGL_Bitmap* t, eRGL_Bitmap*, eRGL_Bitmap* m) { t->BlitColor(m, 2, 2, 0, 0, 0, 0, 1, 0, 255); },
        [](eRGL_Bitmap* t, eRGL_Bitmap* s, eRGL_Bitmap*) { t->Stretchblit(s, 2, 2, 0, 0, 4, 4, 0, 0, 0, 255); },
        [](eRGL_Bitmap* t, eRGL_Bitmap* s, eRGL_Bitmap* m) {
            t->StretchblitAlpha(s, m, 2, 2, 0, 0, 4, 4, 0, 0, 0, 255);
        },
        [](eRGL_Bitmap* t, eRGL_Bitmap*, eRGL_Bitmap* m) { t->StretchblitColor(m, 2, 2, 0, 0, 4, 4, 0, 0, 1, 0, 255); },
        [](eRGL_Bitmap* t, eRGL_Bitmap* s, eRGL_Bitmap*) {
            t->Rotblit(s, 2, 2, 0, 0, 0, 0, 0, 0, eRGL_ONE, eRGL_ONE, 0, 0, 255);
        },
        [](eRGL_Bitmap* t, eRGL_Bitmap* s, eRGL_Bitmap* m) {
            t->RotblitAlpha(s, m, 2, 2, 0, 0, 0, 0, 0, 0, eRGL_ONE, eRGL_ONE, 0, 0, 255);
        },
        [](eRGL_Bitmap* t, eRGL_Bitmap*, eRGL_Bitmap* m) {
            t->RotblitColor(m, 2, 2, 0, 0, 0, 0, 1, 0, 0, eRGL_ONE, eRGL_ONE, 0, 0, 255);
        },
    };
    // The numbers are part of the expected report. Row {108, 109, 134} means that BlitAlpha
    // reports from 108 when unlocked, from 109 for a mask that is not A8 and from 134 for an
    // unreadable source.
    struct Case {
        eRGL_PixelFormat format;
        const char* source;
        const char* scaledRefusal;
        int32_t lines[9][3]; // lock, mask type, source format (0: no such check)
    } cases[] = {
        {eRGL_FORMAT_RGB32,
         "ergl_bitmaprgb32",
         "blit not supported",
         {{67, 0, 98},
          {108, 109, 134},
          {145, 146, 0},
          {163, 0, 184},
          {195, 196, 219},
          {231, 232, 0},
          {253, 0, 262},
          {271, 272, 282},
          {293, 294, 0}}},
        {eRGL_FORMAT_RGB565_DEVICE,
         "ergl_pocket_bitmap565",
         "stretchblit not supported",
         {{73, 0, 116},
          {124, 125, 158},
          {165, 166, 0},
          {181, 0, 220},
          {229, 230, 268},
          {280, 281, 0},
          {302, 0, 311},
          {322, 323, 333},
          {346, 347, 0}}},
    };
    for (const Case& c : cases) {
        eRGL_Bitmap* target = Make(c.format, 4, 4);
        eRGL_Bitmap* source = Make(c.format, 4, 4);
        eRGL_Bitmap* mask = Make(eRGL_FORMAT_A8, 4, 4);
        // Its pixels are laid out as c.format; only the format field is changed, which is what the
        // source check looks at.
        eRGL_Bitmap* unread = Make(c.format, 4, 4);
        unread->format = eRGL_FORMAT_RGB565; // the generic 16-bit format: no bitmap reads it
        const auto report = [&](int32_t line, const char* text) {
            return std::string(c.source) + "(" + std::to_string(line) + ") Assert: " + text;
        };
        // No report is cleared in this loop: the expected line numbers are all different within a
        // format, so a stale report cannot pass for a new one.
        for (size_t op = 0; op < std::size(ops); ++op) {
            const int32_t* lines = c.lines[op];
            SCOPED_TRACE(testing::Message() << c.source << " operation " << op);
            // The target comes in locked, from Make or from the previous round, and each round
            // leaves it locked again.
            target->Unlock(0, 0, 0, 0);
            ops[op](target, source, mask);
            EXPECT_EQ(LastReport(), report(lines[0], "bitmap not locked"));
            target->Lock();
            if (lines[1] != 0) {
                // The colour bitmap stands in for the mask. The target is locked by now, so the
                // mask check is the one that reports.
                ops[op](target, source, source);
                EXPECT_EQ(LastReport(), report(lines[1], "alpha bitmap is not the right type"));
            }
            if (lines[2] != 0) {
                // With the lock and the mask in order, only the source format is left to refuse.
                // RGB565 words its refusal differently for the scaled and rotated blits, RGB32
                // does not.
                ops[op](target, unread, mask);
                EXPECT_EQ(LastReport(), report(lines[2], op < 3 ? "blit not supported" : c.scaledRefusal));
            }
        }
    }
}

} // namespace
