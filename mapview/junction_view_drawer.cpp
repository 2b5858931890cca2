/*
 * Turns the junction selected by the current advice into one finished bitmap. OnAdvice passes the
 * record's selection to OnJunctionView, which stores it, has Compose draw it when it differs from
 * the last one, and then tells the listeners. Compose loads the layers from the bank and publishes
 * the result through SwapPicture, from where GetBitmap lends it out. Nothing is drawn until
 * SetSize has opened the bank and made a canvas; a selection that comes earlier is only
 * remembered, and Reload can draw it later.
 */
#include "mapview/junction_view_drawer.h"

#include <cstring>
#include <utility>

#include "advisor/advice.h"
#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "extcomp/ergl/comps/ergl/code/ergl_lock.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "mapstyle/bitmap_renderer.h"

namespace {

// 0x00BBGGRR.
uint32_t BackgroundColour(int32_t background)
{
    // The low byte is red: 0xE6D2AA is red 0xAA, green 0xD2 and blue 0xE6, a light blue.
    switch (background) {
    case 4:
    case 5:
        return 0x404040; // tunnel
    case 0:
        return 0xB4B4B4; // urban
    default:
        return 0xE6D2AA; // open country: sky
    }
}

// Swaps each row end for end.
void Mirror(eRGL_Bitmap* bitmap, size_t pixelBytes)
{
    if (bitmap == nullptr || bitmap->Lock() == nullptr)
        return;
    auto* row = static_cast<uint8_t*>(bitmap->pixels);
    const size_t width = bitmap->width;
    // Holds one pixel during the exchange, so pixelBytes must not exceed 8; Compose passes 2 and
    // 1.
    uint8_t swap[8];
    // Rows are pitch bytes apart, which may be more than the pixels need. A width of 5 swaps
    // columns 0 and 4, then 1 and 3, and leaves 2; a width of 0 would wrap r, so the loop tests it
    // first.
    for (uint32_t y = 0; y < bitmap->height; ++y, row += bitmap->pitch)
        for (size_t l = 0, r = width - 1; width != 0 && l < r; ++l, --r) {
            std::memcpy(swap, row + l * pixelBytes, pixelBytes);
            std::memcpy(row + l * pixelBytes, row + r * pixelBytes, pixelBytes);
            std::memcpy(row + r * pixelBytes, swap, pixelBytes);
        }
    bitmap->Unlock(0, 0, static_cast<int32_t>(bitmap->width) - 1, static_cast<int32_t>(bitmap->height) - 1);
}

// The renderer is given the picture's centre in hundredths of a pixel, while x and y are its top
// left corner: x 10 with a width of 100 gives (10 + 50) * 100 = 6000.
bool DrawAt(BitmapRenderer& renderer, const IBitmapContextFPtr& picture, int32_t x, int32_t y)
{
    if (!picture)
        return false;
    const int32_t w = picture->GetWidth();
    const int32_t h = picture->GetHeight();
    return renderer.DrawBitmap({(x + w / 2) * 100, (y + h / 2) * 100}, picture.Get(), 0.0f);
}

} // namespace

JunctionViewDrawerImpl::JunctionViewDrawerImpl(six::IntfPtr<IComponentContext> context,
                                               std::function<std::wstring()> mapPath)
    : context_(std::move(context)), mapPath_(std::move(mapPath))
{
    ListenerList::Create(listeners_);
}

JunctionViewDrawerImpl::~JunctionViewDrawerImpl()
{
    // Advices arrive on another thread: no more of them once the wires are gone.
    DisconnectAll();
    // Only after DisconnectAll, since a late advice would still notify through this list.
    ListenerList::Delete(listeners_);
    eRGL_DrawGuard draw(eRGL_DrawLock());
    SwapPicture({});
    canvas_.Reset();
}

void JunctionViewDrawerImpl::GetBitmap(IBitmapContextFPtr& out)
{
    std::lock_guard<std::mutex> hold(lock_);
    out = picture_;
}

void JunctionViewDrawerImpl::SwapPicture(IBitmapContextFPtr picture)
{
    {
        std::lock_guard<std::mutex> hold(lock_);
        // The swap leaves the old picture in the parameter, so it is released below, after lock_
        // is free, and GetBitmap never waits for that release.
        picture_.Swap(picture);
    }
    picture.Reset();
}

bool JunctionViewDrawerImpl::SetLayout(const JunctionViewLayout& layout)
{
    std::lock_guard<std::mutex> hold(bankLock_);
    if (!bank_.IsOpen())
        return false;
    bank_.SetLayout(layout);
    return true;
}

bool JunctionViewDrawerImpl::OpenBank()
{
    if (bank_.IsOpen())
        return true;
    if (!IsNaviLibOpen(context_) || !mapPath_)
        return false;
    const std::wstring map = mapPath_();
    const size_t slash = map.find_last_of(L"\\/");
    const std::wstring folder = slash != std::wstring::npos ? map.substr(0, slash) : std::wstring();
    if (map.empty())
        return false;
    // Read before the bank is opened and handed back afterwards, so offsets set for the previous
    // map's bank carry over to the new one.
    const JunctionViewLayout layout = bank_.GetLayout();
    for (const wchar_t* view : {L"JunctionView", L"RealityView"})
        if (bank_.Open(folder + L"\\" + view + L"\\" + JunctionPictureBank::kFileName)) {
            bank_.SetLayout(layout);
            return true;
        }
    return false;
}

bool JunctionViewDrawerImpl::SetSize(int32_t width, int32_t height)
{
    std::lock_guard<std::mutex> hold(bankLock_);
    OpenBank();
    // The test for a missing canvas retries a creation that failed at the same size. A new size
    // drops the picture without composing another: that takes Reload with redraw or a changed
    // selection.
    if (width != width_ || height != height_ || !canvas_) {
        eRGL_DrawGuard draw(eRGL_DrawLock());
        width_ = width;
        height_ = height;
        canvas_ = width > 0 && height > 0 ? CreateIBitmapContext(width, height) : IBitmapContextFPtr();
        SwapPicture({});
    }
    return bank_.IsOpen() && canvas_;
}

void JunctionViewDrawerImpl::ReleasePictures()
{
    std::lock_guard<std::mutex> hold(bankLock_);
    eRGL_DrawGuard draw(eRGL_DrawLock());
    // The stored selection and the canvas stay, so a later Reload can draw the same junction
    // again.
    SwapPicture({});
    bank_.Close();
}

void JunctionViewDrawerImpl::Reload(bool redraw)
{
    std::lock_guard<std::mutex> hold(bankLock_);
    bank_.Close();
    OpenBank();
    const JunctionViewInfo info = GetSelection();
    if (redraw) {
        // Compose takes the drawing lock itself, so only the other branch takes it here. If the
        // new bank did not open, Compose clears the picture.
        Compose(info);
    } else {
        eRGL_DrawGuard draw(eRGL_DrawLock());
        SwapPicture({});
    }
}

JunctionViewInfo JunctionViewDrawerImpl::GetSelection()
{
    std::lock_guard<std::mutex> hold(lock_);
    return info_;
}

void JunctionViewDrawerImpl::OnJunctionView(const JunctionViewInfo& info)
{
    bool changed = false;
    {
        std::lock_guard<std::mutex> hold(lock_);
        changed = info.activeItem != info_.activeItem || info.viewItem != info_.viewItem ||
                  info.background != info_.background || info.firstLayerPicture != info_.firstLayerPicture ||
                  info.secondLayerPicture != info_.secondLayerPicture || info.arrowPicture != info_.arrowPicture ||
                  info.mirrored != info_.mirrored || info.fourthLayerPicture != info_.fourthLayerPicture;
        info_ = info;
    }
    // Advices repeat the same selection; without this test each would be drawn and announced
    // again.
    if (!changed)
        return;
    {
        // The block ends before the listeners are told, so a listener may call back into SetSize
        // or GetBitmap without blocking on a lock held here.
        std::lock_guard<std::mutex> hold(bankLock_);
        Compose(info);
    }
    // Taken from the item ids alone, not from the outcome of Compose: the first flag can be true
    // while GetBitmap still gives an empty picture.
    const WordAndFlag<bool> event{info.activeItem != -1 && info.viewItem != -1, info.activeItem != -1};
    NotifyListeners(listeners_, event);
}

void JunctionViewDrawerImpl::OnAdvice(const Advice* advice)
{
    if (advice == nullptr || advice->base.junctionView == nullptr)
        return;
    OnJunctionView(advice->base.junctionView->Get());
}

// The caller holds the bank lock. Each early exit clears the picture, so the previous junction's
// view does not stay up for a new one.
void JunctionViewDrawerImpl::Compose(const JunctionViewInfo& info)
{
    // Drawing may go on elsewhere with the library at the same time: one picture stays whole.
    eRGL_DrawGuard draw(eRGL_DrawLock());
    if (!info.HasView() || !bank_.IsOpen() || !canvas_) {
        SwapPicture({});
        return;
    }
    // A new canvas for every picture: one lent out is never drawn into again.
    IBitmapContextFPtr canvas = CreateIBitmapContext(width_, height_);
    eRGL_Screen* screen = canvas ? canvas->GetSurface() : nullptr;
    if (screen == nullptr) {
        SwapPicture({});
        return;
    }
    BitmapRenderer renderer(screen, nullptr, 1.0f);
    const JunctionViewLayout& layout = bank_.GetLayout();
    const IntPoint all[4] = {{0, 0}, {width_ * 100, 0}, {width_ * 100, height_ * 100}, {0, height_ * 100}};
    renderer.SetFillColour(BackgroundColour(info.background));
    renderer.FillPolygon(all, 4, CMapRenderer::kScreenPoints);

    const IBitmapContextFPtr first = bank_.Load(info.firstLayerPicture, screen);
    IBitmapContextFPtr arrow = bank_.Load(info.arrowPicture, screen);
    if (!first || !arrow) {
        SwapPicture({});
        return;
    }
    DrawAt(renderer, first, layout.XOffset, layout.YOffset);
    const bool tunnel = info.background == 4 || info.background == 5;
    if (!tunnel && info.secondLayerPicture != -1)
        DrawAt(renderer, bank_.Load(info.secondLayerPicture, screen), layout.XOffset, layout.YOffset);
    if (info.mirrored != 0) {
        // Colours have two bytes a pixel and the mask one. Both are flipped, or the mask would cut
        // the arrow out on the wrong side.
        Mirror(arrow->GetBitmap(), 2);
        Mirror(arrow->GetAlphaMask(), 1);
    }
    DrawAt(renderer, arrow, layout.XOffset, layout.YOffset);
    if (info.fourthLayerPicture != -1)
        DrawAt(renderer, bank_.Load(info.fourthLayerPicture, screen), layout.XSignBoardOffset, layout.YSignBoardOffset);
    SwapPicture(canvas);
}
