/*
 * Checks how the junction picture bank validates its index and how the drawer turns a selection
 * into a composed picture. A selection reaches the drawer directly or through an advice that
 * points to a shared record; the result is taken with GetBitmap and probed at single pixels, and a
 * listener logs the two flags sent on changes. SetSize comes first, since SetLayout fails while
 * the drawer has no bank. Releasing, reloading and changing the map path are tested on one living
 * drawer.
 */
#include "mapview/junction_view_drawer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "advisor/advice.h"
#include "base/tests/fake_component_context.h"
#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "mapview/tests/junction_fixture.h"

namespace {

// Receives the drawer's two flags.
class FlagsTarget : public ListenerTarget {
public:
    void OnFlags(bool picture, bool junction) { events.push_back({picture, junction}); }
    // Kept in order and compared whole, so a notification too many fails a test just as a missing
    // one does.
    std::vector<std::pair<bool, bool>> events;
};

// The coordinates are not checked against the size; callers stay inside the 200 x 100 picture.
uint16_t Pixel(const IBitmapContextFPtr& picture, int32_t x, int32_t y)
{
    eRGL_Bitmap* bitmap = picture->GetBitmap();
    uint16_t value = 0;
    std::memcpy(&value, static_cast<const uint8_t*>(bitmap->pixels) + y * bitmap->pitch + x * 2, 2);
    return value;
}

// Expected colours go through the picture's own surface, so they are reduced to 16 bits in the
// same format as the drawn pixels.
uint16_t Native(const IBitmapContextFPtr& picture, uint32_t rgb)
{
    return static_cast<uint16_t>(picture->GetSurface()->MakeColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
}

JunctionViewInfo View(int32_t background, bool mirrored)
{
    JunctionViewInfo info;
    info.activeItem = 7;
    info.viewItem = 3;
    info.background = background;
    info.firstLayerPicture = jct::kStreets;
    info.secondLayerPicture = jct::kBridge;
    info.arrowPicture = jct::kArrow;
    info.mirrored = mirrored ? 1 : 0;
    info.fourthLayerPicture = jct::kSign;
    return info;
}

class JunctionViewDrawerTest : public JunctionFixture {
protected:
    six::IntfPtr<IComponentContext> Context(bool open)
    {
        return six::IntfPtr<IComponentContext>(six::RefCntPtr<IComponentContext>(new FakeComponentContext(open)));
    }
    // The callback reads mapPath_ when the drawer calls it, so a test can change the map under a
    // living drawer; the fixture has to outlive the drawer.
    std::unique_ptr<JunctionViewDrawerImpl> Drawer(bool open = true)
    {
        return std::make_unique<JunctionViewDrawerImpl>(Context(open), [this] { return mapPath_; });
    }
    std::wstring mapPath_ = L"\\Maps\\Town.map";
};

TEST_F(JunctionViewDrawerTest, BankIndexIsCheckedBeforeAnythingIsRead)
{
    JunctionPictureBank bank;
    ASSERT_TRUE(bank.Open(L"\\Maps\\JunctionView\\JctPngs.bbf"));
    // The broken picture counts too: opening checks the index, not whether the bytes decode.
    EXPECT_EQ(bank.GetCount(), 5u);
    EXPECT_TRUE(bank.Has(jct::kArrow));
    EXPECT_FALSE(bank.Has(21));
    const auto put32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
    };
    // A 12-byte header holds magic, version and count; 12-byte entries of id, offset and length
    // follow. The first entry's offset is thus at 16 and the second's id at 24, where 9 falls
    // below the first id, 10.
    const Case damaged[] = {
        {"magic", 0, 0x42544358},
        {"version", 4, 2},
        {"count beyond the file", 8, 0x10000000},
        {"offset beyond the file", 12 + 4, 0xFFFFFF00},
        {"length beyond the file", 12 + 8, 0x7FFFFFFF},
        {"empty picture", 12 + 8, 0},
        {"ids out of order", 12 + 12, 9},
    };
    for (const Case& c : damaged) {
        std::vector<uint8_t> bytes = bank_;
        put32(bytes, c.at, c.value);
        WriteHost("Maps/Broken/JctPngs.bbf", Text(bytes));
        EXPECT_FALSE(bank.Open(L"\\Maps\\Broken\\JctPngs.bbf")) << c.what;
        // The bank was open from the good file before the first case, so a failed Open must also
        // drop what was open.
        EXPECT_FALSE(bank.IsOpen()) << c.what;
    }
    WriteHost("Maps/Broken/JctPngs.bbf", "JCTB");
    EXPECT_FALSE(bank.Open(L"\\Maps\\Broken\\JctPngs.bbf"));
    EXPECT_FALSE(bank.Open(L"\\Maps\\Missing\\JctPngs.bbf"));
}

TEST_F(JunctionViewDrawerTest, ComposesTheLayersOfTheSelectedView)
{
    auto drawer = Drawer();
    FlagsTarget target;
    ASSERT_TRUE(ConnectListener(drawer->GetListeners(), &target, &FlagsTarget::OnFlags));
    IBitmapContextFPtr picture;
    drawer->GetBitmap(picture);
    EXPECT_FALSE(picture);
    EXPECT_FALSE(drawer->SetLayout({20, 10, 150, 85, 0})) << "no bank yet";
    ASSERT_TRUE(drawer->SetSize(200, 100));
    ASSERT_TRUE(drawer->SetLayout({20, 10, 150, 85, 0}));

    drawer->OnJunctionView(View(0, false));
    drawer->GetBitmap(picture);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->GetWidth(), 200);
    // Layers and arrow start at (20, 10), the sign at (150, 85). So (5, 5) is outside them, (25,
    // 15) is arrow column 5, (50, 15) its clear column 30, (100, 35) layer row 25 inside the green
    // band and (100, 45) row 35 below it.
    EXPECT_EQ(Pixel(picture, 5, 5), Native(picture, 0xB4B4B4));    // urban background
    EXPECT_EQ(Pixel(picture, 25, 15), Native(picture, 0xFF0000));  // arrow
    EXPECT_EQ(Pixel(picture, 50, 15), Native(picture, 0x808080));  // streets through the arrow's clear half
    EXPECT_EQ(Pixel(picture, 100, 35), Native(picture, 0x00FF00)); // second layer
    EXPECT_EQ(Pixel(picture, 100, 45), Native(picture, 0x808080));
    EXPECT_EQ(Pixel(picture, 160, 90), Native(picture, 0x0000FF)); // sign board at its own offsets

    // Mirrored arrow, tunnel: no second layer.
    drawer->OnJunctionView(View(4, true));
    IBitmapContextFPtr tunnel;
    drawer->GetBitmap(tunnel);
    ASSERT_TRUE(tunnel);
    EXPECT_NE(tunnel.Get(), picture.Get()) << "a lent picture is never drawn into again";
    EXPECT_EQ(Pixel(picture, 25, 15), Native(picture, 0xFF0000));
    EXPECT_EQ(Pixel(tunnel, 5, 5), Native(tunnel, 0x404040));
    // Mirrored, arrow column 5 shows source column 34, which is clear, and column 30 shows source
    // column 9, which is red.
    EXPECT_EQ(Pixel(tunnel, 25, 15), Native(tunnel, 0x808080));
    EXPECT_EQ(Pixel(tunnel, 50, 15), Native(tunnel, 0xFF0000));
    EXPECT_EQ(Pixel(tunnel, 100, 35), Native(tunnel, 0x808080));

    // The same selection again tells nobody; an empty one clears the picture.
    drawer->OnJunctionView(View(4, true));
    drawer->OnJunctionView(JunctionViewInfo{});
    drawer->GetBitmap(picture);
    EXPECT_FALSE(picture);
    // Selected but not shown: the junction is there, no picture yet.
    JunctionViewInfo pending = View(0, false);
    pending.viewItem = -1;
    drawer->OnJunctionView(pending);
    // Five selections, four events: the repeated one is missing, while the change to the tunnel is
    // told although both flags stay true.
    const std::vector<std::pair<bool, bool>> expected = {{true, true}, {true, true}, {false, false}, {false, true}};
    EXPECT_EQ(target.events, expected);
    target.DisconnectAll();
}

TEST_F(JunctionViewDrawerTest, AdvicesHandOverTheRecordTheyReferTo)
{
    auto drawer = Drawer();
    ASSERT_TRUE(drawer->SetSize(200, 100));
    ASSERT_TRUE(drawer->SetLayout({20, 10, 150, 85, 0}));
    FlagsTarget target;
    ASSERT_TRUE(ConnectListener(drawer->GetListeners(), &target, &FlagsTarget::OnFlags));
    SharedJunctionView record;
    Advice advice;
    advice.base.junctionView = &record;
    drawer->OnAdvice(nullptr);
    drawer->OnAdvice(&advice); // the record is still empty
    IBitmapContextFPtr picture;
    drawer->GetBitmap(picture);
    EXPECT_FALSE(picture);

    record.Set(View(0, false));
    drawer->OnAdvice(&advice);
    drawer->GetBitmap(picture);
    ASSERT_TRUE(picture);
    EXPECT_EQ(Pixel(picture, 25, 15), Native(picture, 0xFF0000));
    EXPECT_EQ(drawer->GetSelection().activeItem, 7);
    drawer->OnAdvice(&advice); // unchanged: nobody is told

    // The advisor ends the view; advices without a record change nothing.
    record.ClearActive();
    Advice bare;
    bare.base.junctionView = nullptr;
    drawer->OnAdvice(&bare);
    drawer->GetBitmap(picture);
    // The record is already cleared, yet the picture stays until an advice that points to the
    // record arrives.
    EXPECT_TRUE(picture);
    drawer->OnAdvice(&advice);
    drawer->GetBitmap(picture);
    EXPECT_FALSE(picture);
    // Six advices, two events: the null, empty, unchanged and bare ones tell nobody.
    const std::vector<std::pair<bool, bool>> expected = {{true, true}, {false, false}};
    EXPECT_EQ(target.events, expected);
    target.DisconnectAll();
}

TEST_F(JunctionViewDrawerTest, MissingPicturesAndMissingBankDrawNothing)
{
    auto drawer = Drawer();
    ASSERT_TRUE(drawer->SetSize(200, 100));
    // The first id is in the bank but its bytes are no picture, the second is not in the bank at
    // all. The arrow is required, so either leaves nothing to show.
    for (int32_t bad : {jct::kBroken, 99}) {
        JunctionViewInfo info = View(0, false);
        info.arrowPicture = bad;
        drawer->OnJunctionView(info);
        IBitmapContextFPtr picture;
        drawer->GetBitmap(picture);
        EXPECT_FALSE(picture) << bad;
    }
    // Optional layers may be missing.
    JunctionViewInfo info = View(0, false);
    info.secondLayerPicture = -1;
    info.fourthLayerPicture = 99;
    drawer->OnJunctionView(info);
    IBitmapContextFPtr picture;
    drawer->GetBitmap(picture);
    EXPECT_TRUE(picture);

    // The map goes: pictures and bank are released; the next map has none.
    drawer->ReleasePictures();
    drawer->GetBitmap(picture);
    EXPECT_FALSE(picture);
    mapPath_ = L"\\Maps\\Other.map";
    mount_.Release();
    drawer->Reload(true);
    EXPECT_FALSE(drawer->SetSize(200, 100));
    // Back to the town, in its RealityView folder this time.
    WriteHost("Maps/RealityView/Town.jct", Text(jctwriter::BuildJunctionArchive(bank_)));
    MapArchiveMount reality;
    ASSERT_TRUE(reality.Mount(L"\\Maps\\RealityView\\Town.jct"));
    mapPath_ = L"\\Maps\\Town.map";
    drawer->Reload(true);
    EXPECT_TRUE(drawer->SetSize(200, 100));
    drawer->GetBitmap(picture);
    // No selection was sent since the release: the drawer kept the last one and composes it again
    // from the new bank.
    EXPECT_TRUE(picture);
    // The drawer lets go of its bank before the archive it came from is unmounted.
    drawer->ReleasePictures();
    reality.Release();

    // No core, no bank.
    auto closed = Drawer(false);
    EXPECT_FALSE(closed->SetSize(200, 100));
}

} // namespace
