/*
 * Draws the interface through the eRGL library and keeps images in tables indexed by id. LoadImg
 * only notes a path; the size queries ask the file's decoder, and the first use that needs pixels
 * decodes the bitmaps. Scaled copies of images with alpha are cached for later draws. Init must
 * come first and a screen second, as decoding and drawing need both. Between refreshes the screen
 * stays locked for drawing. The draw lock covers the library and the screen; the image lock is
 * added for decoding and for exchanging the screen.
 */
#include "extcomp/gui/core/gfx_wrap_ergl.h"

#include <algorithm>
#include <new>
#include <thread>

#include "base/file_base.h"
#include "extcomp/ergl/comps/ergl/code/ergl.h"
#include "extcomp/ergl/comps/ergl/code/ergl_lock.h"
#include "extcomp/ergl/comps/ergl/code/ergl_primdraw.h"
#include "extcomp/ergl/comps/ergl/code/ergl_primitive.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "extcomp/ergl/comps/ergl/code/ergl_stretch.h"
#include "extcomp/ergl/comps/erimg/code/erimg.h"
#include "extcomp/gui/core/gui_image_cache.h"
#include "extcomp/gui/core/gui_resource_file_handler.h"
#include "extcomp/gui/core/gui_trace.h"
#include "platform/sync.h"

namespace {

constexpr int32_t kOne = 1 << 16;
constexpr uint32_t kBlitFlags = 0x40000;
constexpr uint32_t kPrimitiveFilled = 0x10004;
constexpr uint32_t kPrimitiveOutline = 0x10002;
constexpr uint32_t kArcSegments = 64;
constexpr uint32_t kArcKind = 2;

// The exception is returned, not thrown: some callers throw it, others drop it after the report
// and go on with an empty result.
CGUIException Report(const CTextString& text)
{
    return CGUITrace::ReportError("ERROR: ", text);
}

// Rounds down rather than towards zero: 2.5 (0x28000) gives 2, and -0.5 (-0x8000) gives -1.
int32_t Whole(int32_t fixed)
{
    return fixed >> 16;
}

// Tells the image cache that the id is in use; without a cache this does nothing.
void Touch(int32_t imageId)
{
    if (CGUIImageCache* cache = CGUIImageCache::GetInstance())
        cache->TouchImage(imageId);
}

// The image lock, then the draw lock, for one scope. Nobody blocks on the draw lock while
// holding the image lock: a thread that keeps a whole frame (draw lock held) may itself wait
// for the image lock, when drawing brings an evicted image back. So the draw lock is only
// tried, and on failure the image lock is given up before trying again.
class ImageAndDrawLock {
public:
    explicit ImageAndDrawLock(CSemaphore& imageLock) : imageLock_(imageLock)
    {
        for (;;) {
            // A failed wait does not stop the loop. The scope then runs under the draw lock alone,
            // and held_ keeps the destructor from releasing what was not taken.
            held_ = imageLock_.Wait(plat::kInfinite);
            if (eRGL_DrawLock().try_lock())
                return;
            if (held_)
                imageLock_.Release();
            // Lets the thread that holds the draw lock run, instead of spinning against it.
            std::this_thread::yield();
        }
    }
    ~ImageAndDrawLock()
    {
        // Given back in reverse order of taking.
        eRGL_DrawLock().unlock();
        if (held_)
            imageLock_.Release();
    }
    ImageAndDrawLock(const ImageAndDrawLock&) = delete;
    ImageAndDrawLock& operator=(const ImageAndDrawLock&) = delete;

private:
    CSemaphore& imageLock_;
    bool held_ = false; // false when the lock was never created
};

// Opens the file through the resource handler, hands it to use and closes it again, also when
// use throws (the exception goes on). False when the file cannot be opened.
template <class Use> bool WithResourceFile(const CTextString& path, Use&& use)
{
    CGUIResourceFileHandler* handler = CGUIResourceFileHandler::GetInstance();
    // Without a handler the result is the same as for a file that cannot be opened.
    CFileBase* file = handler ? handler->Open(path) : nullptr;
    if (!file)
        return false;
    try {
        use(file);
        // The file goes back to its start before it is closed, as use may have read any part of
        // it.
        file->Rewind();
    } catch (...) {
        // An exception from Close is swallowed here so that the one thrown by use is the one that
        // reaches the caller.
        try {
            handler->Close(file);
        } catch (...) {
        }
        throw;
    }
    handler->Close(file);
    return true;
}

} // namespace

CGfxWrapeRGL::CGfxWrapeRGL()
{
    m_imageLock.Create(kImageLockName);
}

CGfxWrapeRGL::~CGfxWrapeRGL()
{
    // A wrapper deleted without DeInit still gives everything back.
    if (m_images || m_screen || m_library)
        DeInit();
    m_imageLock.Close();
}

// Refuses when any wrapper is already current. The new object is owned through CurrentGfxWrap
// until DeleteInstance; Init and the screen are separate steps that the caller still has to take.
bool CGfxWrapeRGL::CreateInstance()
{
    if (CurrentGfxWrap)
        return false;
    CGfxWrap::SetCurrent(new CGfxWrapeRGL);
    return true;
}

void CGfxWrapeRGL::DeleteInstance()
{
    delete CurrentGfxWrap; // clears the current pointer
}

bool CGfxWrapeRGL::Init()
{
    try {
        // make_unique zeroes these arrays, so each id starts without an image, not noted, and with
        // width 0, which NotedSize reads as not yet known.
        m_images = std::make_unique<std::unique_ptr<CGfxImage>[]>(kImageCount);
        m_files = std::make_unique<CTextString[]>(kImageCount);
        m_noted = std::make_unique<uint8_t[]>(kImageCount);
        m_fromFile = std::make_unique<uint8_t[]>(kImageCount);
        m_notedWidth = std::make_unique<int32_t[]>(kImageCount);
        m_notedHeight = std::make_unique<int32_t[]>(kImageCount);
    } catch (const std::bad_alloc&) {
        throw Report("CGfxWrapeRGL::Init: Could not initialize image buffer.\n");
    }
    eRGL_DrawGuard draw(eRGL_DrawLock());
    m_library = eRGL_GetInstance();
    if (!m_library) {
        eRGL_ReleaseInstance(); // a failed creation still counted the user
        throw Report("CGfxWrapeRGL::Init: Could not initialize eRGL library.\n");
    }
    // Reached only with a library, which is why DeInit calls eRImg_Exit only when m_library is
    // set.
    eRImg_Init();
    return true;
}

bool CGfxWrapeRGL::DeInit()
{
    // Images go before the screen and the library, because their bitmaps return memory to the
    // library instance. The tables themselves stay allocated, so the destructor runs DeInit again
    // after an explicit call; by then the entries are empty and m_library is null.
    if (m_images)
        for (int32_t id = kFirstImageId; id <= kLastImageId; ++id)
            UnloadImg(id);
    for (int32_t id = kFirstFontId; id <= kLastFontId; ++id)
        UnloadFont(id);
    // Other threads may be decoding with the screen and the decoders: tear down under the
    // image lock.
    ImageAndDrawLock locks(m_imageLock);
    DestroyScreenHoldingImageLock();
    if (m_library) {
        eRImg_Exit();
        eRGL_ReleaseInstance();
        m_library = nullptr;
    }
    return true;
}

bool CGfxWrapeRGL::LockScreen()
{
    eRGL_DrawGuard draw(eRGL_DrawLock());
    if (m_screen)
        m_screen->Lock();
    return true;
}

bool CGfxWrapeRGL::UnlockScreen()
{
    eRGL_DrawGuard draw(eRGL_DrawLock());
    if (m_screen)
        m_screen->Unlock(0, 0, 0, 0);
    return true;
}

bool CGfxWrapeRGL::RefreshScreen()
{
    if (!m_invalidArea.IsValid() || !m_screen)
        return true;
    eRGL_DrawGuard draw(eRGL_DrawLock());
    // The screen was left locked for drawing. It is unlocked with the changed area in whole
    // pixels, flipped, and locked again for the next frame. The invalid area is not cleared here;
    // that is left to the caller.
    m_screen->Unlock(Whole(m_invalidArea.x1), Whole(m_invalidArea.y1), Whole(m_invalidArea.x2),
                     Whole(m_invalidArea.y2));
    m_screen->Flip(0);
    m_screen->Lock();
    return true;
}

bool CGfxWrapeRGL::CreateScreen(int32_t width, int32_t height)
{
    eRGL_Screen* screen = nullptr;
    if (m_library) {
        eRGL_DrawGuard draw(eRGL_DrawLock());
        // The new screen is made before the old one is given up, so if this fails the exception
        // leaves the old screen in use.
        screen = m_library->CreateScreenForMode(0, eRGL_FORMAT_RGB565_DEVICE, static_cast<uint32_t>(width),
                                                static_cast<uint32_t>(height), 1, 0);
    }
    if (!screen)
        throw Report("CGfxWrapeRGL::CreateScreen: Could not create screen.\n");
    return AdoptScreen(screen, width, height);
}

// Takes over the caller's reference to the screen and releases the previous one. The exchange
// needs both locks, since another thread may be decoding with the old screen; the set-up after it
// needs only the draw lock. The result tells whether the first Lock succeeded.
bool CGfxWrapeRGL::AdoptScreen(eRGL_Screen* screen, int32_t width, int32_t height)
{
    {
        ImageAndDrawLock locks(m_imageLock);
        DestroyScreenHoldingImageLock();
        m_screen = screen;
    }
    eRGL_DrawGuard draw(eRGL_DrawLock());
    // Vertical over horizontal resolution in 16.16: 72 over 72 gives 65536, that is 1.0. The
    // 64-bit step keeps the shift from overflowing.
    const int32_t aspect = static_cast<int32_t>((static_cast<int64_t>(GetDpiY()) << 16) / GetDpiX());
    screen->SetProjection(aspect, eRGL_Vec2{kOne, kOne}, eRGL_Vec2{0, 0}, kOne, 1000 * kOne, 75 * kOne);
    // A new screen starts with white, whatever colour was set on the one before.
    screen->RenderStates()->SetInt(eRGL_RS_COLOR, static_cast<int32_t>(screen->ColorFromRGB(0x00FFFFFF)));
    m_screenWidth = width;
    m_screenHeight = height;
    // The render states belong to the screen, so a width set earlier, even without a screen, has
    // to be carried over.
    screen->RenderStates()->SetInt(eRGL_RS_LINE_WIDTH, m_lineWidth);
    m_clipEmpty = false;
    return screen->Lock() != nullptr;
}

void CGfxWrapeRGL::DestroyScreen()
{
    ImageAndDrawLock locks(m_imageLock);
    DestroyScreenHoldingImageLock();
}

// The caller holds the image lock. DeInit, AdoptScreen and DestroyScreen come here with the draw
// lock held as well, so taking it again relies on that lock being recursive.
void CGfxWrapeRGL::DestroyScreenHoldingImageLock()
{
    if (!m_screen)
        return;
    eRGL_DrawGuard draw(eRGL_DrawLock());
    // The copies were created by this screen, so they are released while it still exists. Id 0
    // means the copies of all images.
    DropStretchedCopies(0); // the screen's bitmaps
    m_screen->Release();
    m_screen = nullptr;
}

void CGfxWrapeRGL::SetForegroundColorRGB(uint8_t red, uint8_t green, uint8_t blue)
{
    // Without a screen there is nowhere to keep the colour, so the call has no effect.
    if (!m_screen)
        return;
    eRGL_DrawGuard draw(eRGL_DrawLock());
    m_screen->RenderStates()->SetInt(eRGL_RS_COLOR, static_cast<int32_t>(m_screen->MakeColor(red, green, blue)));
}

// The screen gets the width at once; the base stores it, also without a screen, and returns the
// previous one.
int32_t CGfxWrapeRGL::SetLineWidth(int32_t width)
{
    if (m_screen) {
        eRGL_DrawGuard draw(eRGL_DrawLock());
        m_screen->RenderStates()->SetInt(eRGL_RS_LINE_WIDTH, width);
    }
    return CGfxWrap::SetLineWidth(width);
}

void CGfxWrapeRGL::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (!m_screen || m_clipEmpty)
        return;
    eRGL_DrawGuard draw(eRGL_DrawLock());
    // The current colour is kept only in the screen's render states, so each drawing call reads it
    // back from there.
    const auto colour = static_cast<uint32_t>(m_screen->RenderStates()->GetInt(eRGL_RS_COLOR));
    // The fourth value is the opacity 1.0 as the library reads it.
    m_screen->DrawLine(eRGL_Vec2{x1, y1}, eRGL_Vec2{x2, y2}, colour, kOne, m_lineWidth, m_lineWidth);
}

void CGfxWrapeRGL::DrawRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    // The right and bottom edges are exclusive: a box from 10 to 20 has its lines at 10 and 19.
    const int32_t right = x2 - kOne;
    const int32_t bottom = y2 - kOne;
    eRGL_DrawGuard draw(eRGL_DrawLock()); // the outline is one picture for other threads
    DrawLine(x1, y1, right, y1);
    DrawLine(right, y1, right, bottom);
    DrawLine(right, bottom, x1, bottom);
    DrawLine(x1, bottom, x1, y1);
}

void CGfxWrapeRGL::FillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    // Reversed corners draw nothing; the size passed on below would be negative.
    if (!m_screen || m_clipEmpty || x2 < x1 || y2 < y1)
        return;
    eRGL_DrawGuard draw(eRGL_DrawLock());
    const auto colour = static_cast<uint32_t>(m_screen->RenderStates()->GetInt(eRGL_RS_COLOR));
    // The size is truncated from the difference, not from each corner: a box from 1.5 to 4.0 is 2
    // pixels wide and starts at pixel 1.
    m_screen->FillRect(Whole(x2 - x1), Whole(y2 - y1), Whole(x1), Whole(y1), colour, 0);
}

void CGfxWrapeRGL::FillEllipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool filled)
{
    if (!m_screen || m_clipEmpty)
        return;
    eRGL_DrawGuard draw(eRGL_DrawLock());
    const auto colour = static_cast<uint32_t>(m_screen->RenderStates()->GetInt(eRGL_RS_COLOR));
    // A filled circle is drawn as a dot: a box from 10 to 30 both ways gives centre 20 and radius
    // 10. Outlines and unequal sides go through the arc primitive.
    if (x2 - x1 == y2 - y1 && filled) {
        m_screen->DrawDot((x1 + x2) / 2, (y1 + y2) / 2, (x2 - x1) / 2, colour, kOne);
        return;
    }
    eRGL_ArcBuilder builder;
    eRGL_Primitive* arc =
        eRGL_BuildArcPrimitive(builder, m_screen, x1, y1, x2, y2, kArcKind, kArcSegments, 0, 360 * kOne, 0);
    // No primitive means nothing to draw and nothing to release.
    if (!arc)
        return;
    m_screen->DrawPreparedPrimitive(arc, filled ? kPrimitiveFilled : kPrimitiveOutline);
    eRGL_ReleasePrimitive(arc);
}

void CGfxWrapeRGL::SetCliprect(const CNavRect& rect)
{
    CGfxWrap::SetCliprect(rect);
    // Assumed empty until a visible part is found, so each early return below leaves drawing
    // switched off. Without this the screen would go on drawing with its previous clip.
    m_clipEmpty = true;
    if (!m_clipRect.IsValid())
        return;
    const int32_t x1 = Whole(std::max(m_clipRect.x1, 0));
    const int32_t y1 = Whole(std::max(m_clipRect.y1, 0));
    // The right and bottom corners are limited to the screen size, so on a 320 pixel wide screen
    // x2 ends at 320 at most.
    const int32_t x2 = Whole(std::clamp(m_clipRect.x2, 0, m_screenWidth << 16));
    const int32_t y2 = Whole(std::clamp(m_clipRect.y2, 0, m_screenHeight << 16));
    // Less than one whole pixel counts as empty: a clip from 10.0 to 10.5 becomes 10 to 10, width
    // 0.
    if (x2 - x1 < 1 || y2 - y1 < 1)
        return;
    m_clipEmpty = false;
    if (!m_screen)
        return;
    eRGL_DrawGuard draw(eRGL_DrawLock());
    // The screen takes inclusive corners, hence the minus one: 0 to 320 is passed as 0 to 319.
    m_screen->SetClipRect(x1, y1, x2 - 1, y2 - 1);
}

// A bad id is reported but not thrown, so the callers return without doing anything.
bool CGfxWrapeRGL::ImageIdInRange(int32_t imageId, const char* operation)
{
    if (imageId >= kFirstImageId && imageId <= kLastImageId)
        return true;
    Report(CTextString("CGfxWrapeRGL::") + operation + ": Illegal image ID (" + CTextString(imageId) + ") supplied.\n");
    return false;
}

void CGfxWrapeRGL::LoadImg(const CTextString& path, int32_t imageId)
{
    if (!ImageIdInRange(imageId, "LoadImg") || !m_images)
        return;
    const uint32_t index = static_cast<uint32_t>(imageId - kFirstImageId);
    // The first path wins: an id that is noted or already decoded keeps what it has until
    // UnloadImg. An id whose decoding failed is neither, so it can be noted again.
    if (m_images[index] || m_noted[index])
        return;
    m_files[index] = path;
    m_noted[index] = 1;
}

// Returns the image held for the id and decodes its noted file on first use. The pointer stays
// owned by the table and ends with UnloadImg. Null means a bad id, nothing noted, no screen yet or
// a failed decoding.
CGfxImage* CGfxWrapeRGL::Decoded(int32_t imageId)
{
    if (imageId < kFirstImageId || imageId > kLastImageId || !m_images)
        return nullptr;
    const uint32_t index = static_cast<uint32_t>(imageId - kFirstImageId);
    std::unique_ptr<CGfxImage>& entry = m_images[index];
    // Without a screen nothing can be decoded: the file stays noted for later.
    if (entry || !m_noted[index] || !m_screen)
        return entry.get();
    // Copied because the table entry is cleared before the path is used for opening and for the
    // report.
    const CTextString path = m_files[index];
    // The note is taken away before decoding, so a broken file is tried and reported once and not
    // again at each draw.
    m_noted[index] = 0;
    m_files[index] = CTextString();
    m_notedWidth[index] = 0;
    m_notedHeight[index] = 0;
    try {
        WithResourceFile(path, [&](CFileBase* file) { entry.reset(LoadImageThreadsafe(file)); });
    } catch (...) {
        throw Report("CGfxWrapeRGL::LoadImg: Problem while loading image.\n");
    }
    // A file that did not open and one that did not decode both end here, with a report and a null
    // result; only exceptions are passed on as a throw.
    if (!entry)
        Report("CGfxWrapeRGL::LoadImg: eRGL could not load image '" + path + "'.\n");
    else
        m_fromFile[index] = 1;
    return entry.get();
}

// Finds the size of a noted image without decoding its pixels, so that laying out does not load
// every picture. False sends the caller on to Decoded.
bool CGfxWrapeRGL::NotedSize(int32_t imageId, int32_t& width, int32_t& height)
{
    if (imageId < kFirstImageId || imageId > kLastImageId || !m_images)
        return false;
    const uint32_t index = static_cast<uint32_t>(imageId - kFirstImageId);
    if (m_images[index] || !m_noted[index])
        return false;
    // Width 0 means not asked yet. Once found, the size is kept until the image is decoded or
    // unloaded, so the file is opened for it once.
    if (m_notedWidth[index] == 0) {
        try {
            const bool opened = WithResourceFile(m_files[index], [&](CFileBase* file) {
                // The decoder is looked up and asked while the load lock is held.
                eRImg_LoadLock lock;
                if (eRImg_Decoder* decoder = eRImg_FindDecoder(file)) {
                    // Only a size the decoder would give the bitmaps.
                    if (decoder->GetWidth() > 0 && decoder->GetHeight() > 0) {
                        m_notedWidth[index] = decoder->GetWidth();
                        m_notedHeight[index] = decoder->GetHeight();
                    }
                }
            });
            if (!opened)
                return false;
        } catch (...) {
            return false; // the decoding reports it
        }
        // The file opened, but no decoder gave a usable size.
        if (m_notedWidth[index] == 0)
            return false;
    }
    width = m_notedWidth[index];
    height = m_notedHeight[index];
    return true;
}

void CGfxWrapeRGL::UnloadImg(int32_t imageId)
{
    if (!ImageIdInRange(imageId, "UnloadImg") || !m_images)
        return;
    const uint32_t index = static_cast<uint32_t>(imageId - kFirstImageId);
    // Clearing the note first also covers an image that was never decoded: there is then no bitmap
    // to release, but LoadImg can note a new file.
    m_noted[index] = 0;
    m_files[index] = CTextString();
    m_notedWidth[index] = 0;
    m_notedHeight[index] = 0;
    std::unique_ptr<CGfxImage>& entry = m_images[index];
    if (!entry)
        return;
    // Only images decoded from a file can have stretched copies. They must go with the image, or a
    // new image under the same id would be drawn with the old pixels.
    if (m_fromFile[index]) {
        eRGL_DrawGuard draw(eRGL_DrawLock());
        DropStretchedCopies(imageId);
    }
    m_fromFile[index] = 0;
    // The bitmaps are released only if the holder owns them; the holder itself is deleted in both
    // cases.
    ReleaseImage(entry.get());
    entry.reset();
}

// Null means that the table took the image over. Otherwise the caller still owns what it passed
// in: it gets the same pointer back for a bad id or before Init, or the image already held if the
// id is occupied. A noted file counts as occupying the id when it decodes.
CGfxImage* CGfxWrapeRGL::SetImage(CGfxImage* image, int32_t imageId)
{
    if (!ImageIdInRange(imageId, "SetImage") || !m_images)
        return image;
    if (CGfxImage* held = Decoded(imageId))
        return held;
    m_images[imageId - kFirstImageId].reset(image);
    return nullptr;
}

CGfxImage* CGfxWrapeRGL::GetImage(int32_t imageId)
{
    if (!ImageIdInRange(imageId, "GetImage") || !m_images)
        return nullptr;
    return Decoded(imageId);
}

uint32_t CGfxWrapeRGL::ComputeImageSize(int32_t imageId)
{
    if (imageId < kFirstImageId || imageId > kLastImageId) {
        Report("CGfxWrapeRGL::ComputeImageSize: Illegal ImageID (" + CTextString(imageId) + ") supplied.\n");
        return 0;
    }
    const CGfxImage* image = Decoded(imageId);
    if (!image)
        return 0;
    // Checked after the null test, so an empty entry 0 gives size 0 and only a filled one throws.
    if (imageId == 0)
        throw Report("CGfxWrapeRGL::ComputeImageSize: Tried to access DUMMY_IMAGE! ImageResource is not set!\n");
    if (!image->colour)
        return 0;
    const uint32_t pixels = image->colour->width * image->colour->height;
    // Counts four bytes for each pixel and one more with alpha: 100 by 50 pixels with alpha give
    // 25000.
    return pixels * (image->alpha ? 5 : 4);
}

int32_t CGfxWrapeRGL::GetImgWidth(int32_t imageId)
{
    if (imageId < kFirstImageId || imageId > kLastImageId) {
        Report("CGfxWrapeRGL::GetImgWidth: Illegal image ID (" + CTextString(imageId) + ") supplied.\n");
        return 0;
    }
    // The use is reported to the cache even when only the size is wanted; id 0 is kept out of it.
    if (imageId != 0)
        Touch(imageId);
    int32_t width = 0;
    int32_t height = 0;
    // Tried before Decoded, so asking for the size of a noted image normally does not decode it.
    if (NotedSize(imageId, width, height))
        return width;
    const CGfxImage* image = Decoded(imageId);
    if (!image)
        return 0;
    if (imageId == 0)
        throw Report("CGfxWrapeRGL::GetImgWidth: Tried to acess DUMMY_IMAGE! ImageResource is not set!\n");
    return image->colour ? static_cast<int32_t>(image->colour->width) : 0;
}

int32_t CGfxWrapeRGL::GetImgHeight(int32_t imageId)
{
    if (imageId < kFirstImageId || imageId > kLastImageId) {
        Report("CGfxWrapeRGL::GetImgHeight: Illegal ImageID (" + CTextString(imageId) + ") supplied.\n");
        return 0;
    }
    if (imageId != 0)
        Touch(imageId);
    int32_t width = 0;
    int32_t height = 0;
    // Width and height are found together, so after GetImgWidth this is answered from the table.
    if (NotedSize(imageId, width, height))
        return height;
    const CGfxImage* image = Decoded(imageId);
    if (!image)
        return 0;
    if (imageId == 0)
        throw Report("CGfxWrapeRGL::GetImgHeight: Tried to access DUMMY_IMAGE! ImageResource is not set!\n");
    return image->colour ? static_cast<int32_t>(image->colour->height) : 0;
}

void CGfxWrapeRGL::BlitImage(int32_t imageId, int32_t sourceX, int32_t sourceY, int32_t sourceWidth,
                             int32_t sourceHeight, int32_t x, int32_t y, int32_t width, int32_t height, uint8_t alpha)
{
    if (imageId == 0 || !ImageIdInRange(imageId, "BlitImage"))
        return;
    Touch(imageId);
    // Fetched before the draw lock is taken here, because decoding takes the image lock first. It
    // also comes before the clip test, so a draw that is clipped away still decodes the image.
    const CGfxImage* image = Decoded(imageId);
    if (!image || !image->colour || !m_screen || m_clipEmpty)
        return;
    eRGL_DrawGuard draw(eRGL_DrawLock());
    // The source is in whole pixels, the box in 16.16: a 20 pixel source matches only the width
    // 1310720. A box of 20.5 takes the stretch path, where it is cut to 20.
    if ((sourceWidth << 16) == width && (sourceHeight << 16) == height) {
        if (image->alpha)
            m_screen->BlitAlpha(image->colour, image->alpha, sourceWidth, sourceHeight, sourceX, sourceY, Whole(x),
                                Whole(y), kBlitFlags, alpha);
        else
            m_screen->Blit(image->colour, sourceWidth, sourceHeight, sourceX, sourceY, Whole(x), Whole(y), kBlitFlags,
                           alpha);
        return;
    }
    if (image->alpha) {
        // The same samples as the stretch would take: the clip only cuts the copy's span.
        if (const StretchedCopy* copy =
                Stretched(imageId, *image, sourceX, sourceY, sourceWidth, sourceHeight, Whole(width), Whole(height)))
            m_screen->BlitAlpha(copy->colour, copy->alpha, copy->width, copy->height, 0, 0, Whole(x), Whole(y),
                                kBlitFlags, alpha);
        else
            m_screen->StretchblitAlpha(image->colour, image->alpha, sourceWidth, sourceHeight, sourceX, sourceY,
                                       Whole(width), Whole(height), Whole(x), Whole(y), kBlitFlags, alpha);
    } else
        m_screen->Stretchblit(image->colour, sourceWidth, sourceHeight, sourceX, sourceY, Whole(width), Whole(height),
                              Whole(x), Whole(y), kBlitFlags, alpha);
}

// Finds or makes a scaled copy of an image part, so that repeated draws at one size become plain
// blits. Null sends the caller to the direct stretch. The caller holds the draw lock and must use
// the result before the list changes again, as the pointer leads into the list.
const CGfxWrapeRGL::StretchedCopy* CGfxWrapeRGL::Stretched(int32_t imageId, const CGfxImage& image, int32_t sourceX,
                                                           int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight,
                                                           int32_t width, int32_t height)
{
    // Only images decoded here: a holder set from outside may change its bitmaps unseen.
    if (!m_fromFile[imageId - kFirstImageId] || !image.alpha || image.colour->width != image.alpha->width ||
        image.colour->height != image.alpha->height || width < 1 || height < 1)
        return nullptr;
    for (auto it = m_stretched.begin(); it != m_stretched.end(); ++it) {
        if (it->imageId != imageId || it->sourceX != sourceX || it->sourceY != sourceY ||
            it->sourceWidth != sourceWidth || it->sourceHeight != sourceHeight || it->width != width ||
            it->height != height)
            continue;
        // Moves the hit to the front and keeps the order of the rest: A B C with a hit on C
        // becomes C A B. The least recently used copy is therefore at the back.
        std::rotate(m_stretched.begin(), it, it + 1);
        return &m_stretched.front();
    }
    const uint64_t bytesPerPixel = image.colour->format == eRGL_FORMAT_RGB32 ? 4 : 2;
    // Colour bytes plus one for alpha: 200 by 100 at two colour bytes is 60000. It is worked out
    // in 64 bits, as large boxes would overflow 32.
    const uint64_t bytes = uint64_t{static_cast<uint32_t>(width)} * static_cast<uint32_t>(height) * (bytesPerPixel + 1);
    // A copy larger than the whole budget could not fit even with the list empty, so it is not
    // made.
    if (bytes > kStretchedCopyBytes || !m_screen)
        return nullptr;
    StretchedCopy copy{imageId, sourceX, sourceY, sourceWidth, sourceHeight,
                       width,   height,  nullptr, nullptr,     static_cast<uint32_t>(bytes)};
    const auto w = static_cast<uint32_t>(width);
    const auto h = static_cast<uint32_t>(height);
    copy.colour = m_screen->CreateBitmap(image.colour->format, w, h, false, nullptr);
    copy.alpha = m_screen->CreateBitmap(eRGL_FORMAT_A8, w, h, false, nullptr);
    // Whole: every pixel of the copy gets its sample, as the screen's stretch would take it.
    eRGL_StretchSpan span{};
    // If a bitmap is missing or the stretch would not fill the whole copy, both bitmaps are given
    // back and the list stays as it was.
    if (!copy.colour || !copy.alpha || !copy.colour->pixels || !copy.alpha->pixels ||
        !StretchSetup(*image.colour, image.alpha, *copy.colour, sourceWidth, sourceHeight, sourceX, sourceY, width,
                      height, 0, 0, kBlitFlags, span) ||
        span.columns != width || span.rows != height) {
        ReleaseCopy(copy);
        return nullptr;
    }
    copy.colour->Lock();
    // The copy is made at full opacity and the caller's alpha is applied when it is blitted. That
    // is why alpha is not part of the key, and one copy serves a whole fade.
    copy.colour->Stretchblit(image.colour, sourceWidth, sourceHeight, sourceX, sourceY, width, height, 0, 0, kBlitFlags,
                             255);
    copy.colour->Unlock(0, 0, width - 1, height - 1);
    copy.alpha->Lock();
    copy.alpha->Stretchblit(image.alpha, sourceWidth, sourceHeight, sourceX, sourceY, width, height, 0, 0, kBlitFlags,
                            255);
    copy.alpha->Unlock(0, 0, width - 1, height - 1);
    // Makes room from the back, only once the new copy is complete. The size test above ensures
    // that the loop ends with enough room.
    while (!m_stretched.empty() && m_stretchedBytes + copy.bytes > kStretchedCopyBytes) {
        m_stretchedBytes -= m_stretched.back().bytes;
        ReleaseCopy(m_stretched.back());
        m_stretched.pop_back();
    }
    m_stretched.insert(m_stretched.begin(), copy);
    m_stretchedBytes += copy.bytes;
    return &m_stretched.front();
}

// Drops the copies of one image, or all of them for id 0. Each caller holds the draw lock, since
// releasing a bitmap gives memory back to the library.
void CGfxWrapeRGL::DropStretchedCopies(int32_t imageId)
{
    for (auto it = m_stretched.begin(); it != m_stretched.end();) {
        if (imageId != 0 && it->imageId != imageId) {
            ++it;
            continue;
        }
        m_stretchedBytes -= it->bytes;
        ReleaseCopy(*it);
        it = m_stretched.erase(it);
    }
}

// Copes with a half-made copy, in which one or both bitmaps are missing.
void CGfxWrapeRGL::ReleaseCopy(StretchedCopy& copy)
{
    if (copy.colour)
        copy.colour->Release();
    if (copy.alpha)
        copy.alpha->Release();
    copy.colour = nullptr;
    copy.alpha = nullptr;
}

// Decodes under both locks, so the screen cannot be exchanged meanwhile. The caller owns the
// returned holder; null means no file, no screen or a file that could not be decoded.
CGfxImage* CGfxWrapeRGL::LoadImageThreadsafe(CFileBase* file)
{
    ImageAndDrawLock locks(m_imageLock);
    try {
        // The screen is tested again under the locks, as it may have gone since Decoded looked.
        if (!file || !m_screen)
            return nullptr;
        auto image = std::make_unique<CGfxImage>();
        eRImg_BitmapPair pair;
        // Colour is converted to the screen's 565 format and alpha to eight bits, so blitting
        // needs no conversion.
        const bool loaded =
            eRImg_LoadImageWithAlpha(file, m_screen, &pair, eRGL_FORMAT_RGB565_DEVICE, eRGL_FORMAT_A8, 0, 0, 0);
        if (!loaded)
            return nullptr;
        image->colour = pair.colour;
        image->alpha = pair.alpha;
        return image.release();
    } catch (...) {
        throw Report("CGfxWrapeRGL::LoadImageThreadsafe: Caught an exception.\n");
    }
}

// Gives back the bitmaps but not the holder, which the caller deletes. Bitmaps that the holder
// does not own are left alone.
void CGfxWrapeRGL::ReleaseImage(CGfxImage* image)
{
    if (!image || !image->ownsBitmaps)
        return;
    eRGL_DrawGuard draw(eRGL_DrawLock()); // the bitmaps give their memory back to the instance
    if (image->colour)
        image->colour->Release();
    if (image->alpha)
        image->alpha->Release();
    // With the pointers cleared, a second call on the same holder releases nothing.
    image->colour = nullptr;
    image->alpha = nullptr;
}
