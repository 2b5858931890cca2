#pragma once
// The graphics wrapper over the software graphics library: one library instance, one screen
// with one buffer in the device format, lines, rectangles, ellipses and image blits, and the
// table of decoded images addressed by image id (-47 to 1882). It draws no text.
//
// Threads: the wrapper belongs to the interface thread, except LoadImageThreadsafe and
// ReleaseImage. Decoding holds the image lock ("GfxWrapeRGLSemaphore"); every call into the
// library holds the renderer's draw lock (eRGL_DrawLock) for that call only. A caller that
// must keep a whole frame of the screen to itself holds the draw lock around it, and may
// then still load an image; so the image lock comes first and, while it is held, the draw
// lock is only tried, never waited for.
#include <cstdint>
#include <memory>

#include "base/semaphore.h"
#include "extcomp/gui/core/gfx_wrap.h"

class CFileBase;
class eRGL_Bitmap;
class eRGL_Instance;
class eRGL_Screen;

// One decoded image: colour in the screen's format, an 8-bit alpha bitmap when transparent.
struct CGfxImage {
    eRGL_Bitmap* colour = nullptr;
    eRGL_Bitmap* alpha = nullptr;
    bool ownsBitmaps = true; // ReleaseImage deletes the bitmaps only when set
};

class CGfxWrapeRGL : public CGfxWrap {
public:
    static constexpr int32_t kFirstImageId = -47;
    static constexpr int32_t kLastImageId = 1882;
    static constexpr uint32_t kImageCount = 1930;
    static constexpr const char* kImageLockName = "GfxWrapeRGLSemaphore";

    CGfxWrapeRGL();
    ~CGfxWrapeRGL() override;

    // Creates a wrapper and makes it current; false when one exists already.
    static bool CreateInstance();
    // Deletes the current wrapper, if any.
    static void DeleteInstance();

    bool Init() override;
    bool DeInit() override;
    bool LockScreen() override;
    bool UnlockScreen() override;
    bool RefreshScreen() override;
    bool CreateScreen(int32_t width, int32_t height) override;
    void DestroyScreen() override;
    int32_t GetScreenWidth() override { return m_screenWidth; }
    int32_t GetScreenHeight() override { return m_screenHeight; }
    void SetForegroundColorRGB(uint8_t red, uint8_t green, uint8_t blue) override;
    int32_t SetLineWidth(int32_t width) override;
    void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    void DrawRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    void FillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    void FillEllipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool filled) override;
    void DrawText(int32_t /*x*/, int32_t /*y*/, const CTextString& /*text*/) override {}
    // An empty clip (nothing of the rectangle on the screen, or less than a pixel) draws nothing.
    void SetCliprect(const CNavRect& rect) override;
    void LoadImg(const CTextString& path, int32_t imageId) override;
    void UnloadImg(int32_t imageId) override;
    uint32_t ComputeImageSize(int32_t imageId) override;
    using CGfxWrap::BlitImage;
    void BlitImage(int32_t imageId, int32_t sourceX, int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight,
                   int32_t x, int32_t y, int32_t width, int32_t height, uint8_t alpha) override;
    int32_t GetImgWidth(int32_t imageId) override;
    int32_t GetImgHeight(int32_t imageId) override;

    // Stores the holder when the id's entry is empty and returns what was there before; a
    // taken entry is kept and returned. An id out of range stores nothing and returns the
    // holder given.
    virtual CGfxImage* SetImage(CGfxImage* image, int32_t imageId);
    virtual CGfxImage* GetImage(int32_t imageId);

    // A new holder decoded from the file, or none (no file, no screen, not decodable). Any
    // thread; the caller opens and closes the file.
    CGfxImage* LoadImageThreadsafe(CFileBase* file);
    // Deletes the holder's bitmaps when it owns them; the holder stays the owner's. Any thread.
    static void ReleaseImage(CGfxImage* image);

    eRGL_Screen* GetLibraryScreen() const { return m_screen; }

protected:
    // Takes a screen the library made for the size and prepares it as CreateScreen does.
    bool AdoptScreen(eRGL_Screen* screen, int32_t width, int32_t height);
    // Whether the id indexes the table; reports it otherwise, naming the operation.
    static bool ImageIdInRange(int32_t imageId, const char* operation);
    void DestroyScreenHoldingImageLock();

    eRGL_Instance* m_library = nullptr;
    eRGL_Screen* m_screen = nullptr; // changed under the image lock: decoders read it
    int32_t m_screenWidth = 0;
    int32_t m_screenHeight = 0;
    std::unique_ptr<std::unique_ptr<CGfxImage>[]> m_images; // index = image id + 47
    CSemaphore m_imageLock;
    bool m_clipEmpty = false; // the library cannot express an empty clip: drawing checks this
};
