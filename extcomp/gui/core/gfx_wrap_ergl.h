#pragma once
// The graphics wrapper over the software graphics library: one library instance, one screen
// with one buffer in the device format, lines, rectangles, ellipses and image blits, and the
// table of decoded images addressed by image id (-47 to 1882). It draws no text.
//
// LoadImg only notes the file: the image is decoded on its first use (a draw, its size, the
// entry asked for), so that the pictures a dialog holds for states and popups it never shows
// cost no decoding. An image of a file drawn stretched keeps its stretched copies, the most
// recent within kStretchedCopyBytes, until it is unloaded.
//
// Threads: the wrapper belongs to the interface thread, except LoadImageThreadsafe and
// ReleaseImage. Decoding holds the image lock ("GfxWrapeRGLSemaphore"); every call into the
// library holds the renderer's draw lock (eRGL_DrawLock) for that call only. A caller that
// must keep a whole frame of the screen to itself holds the draw lock around it, and may
// then still load an image; so the image lock comes first and, while it is held, the draw
// lock is only tried, never waited for.
#include <cstdint>
#include <memory>
#include <vector>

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
    // Room for the stretched copies of all images together (colour and alpha).
    static constexpr uint32_t kStretchedCopyBytes = 1u << 20;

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
    // Notes the file; nothing when the id has an image or a file noted already.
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
    // The stretched copies kept, and their bytes.
    size_t GetStretchedCopyCount() const { return m_stretched.size(); }
    uint32_t GetStretchedCopyBytes() const { return m_stretchedBytes; }

protected:
    // Takes a screen the library made for the size and prepares it as CreateScreen does.
    bool AdoptScreen(eRGL_Screen* screen, int32_t width, int32_t height);
    // Whether the id indexes the table; reports it otherwise, naming the operation.
    static bool ImageIdInRange(int32_t imageId, const char* operation);
    void DestroyScreenHoldingImageLock();

private:
    struct StretchedCopy {
        int32_t imageId;
        int32_t sourceX, sourceY, sourceWidth, sourceHeight;
        int32_t width, height;
        eRGL_Bitmap* colour;
        eRGL_Bitmap* alpha;
        uint32_t bytes;
    };

    // The id's image, decoded now when LoadImg noted its file; none out of range.
    CGfxImage* Decoded(int32_t imageId);
    // The size of a noted image from its file's header, without decoding it; false when the
    // id has no noted file or the header gives none (decoding tells why).
    bool NotedSize(int32_t imageId, int32_t& width, int32_t& height);
    // The copy of an image of a file with alpha stretched to width x height (whole pixels),
    // made when missing; none when it cannot be made whole or would not fit. Draw lock held.
    const StretchedCopy* Stretched(int32_t imageId, const CGfxImage& image, int32_t sourceX, int32_t sourceY,
                                   int32_t sourceWidth, int32_t sourceHeight, int32_t width, int32_t height);
    // The copies of the id (0: of every image).
    void DropStretchedCopies(int32_t imageId);
    static void ReleaseCopy(StretchedCopy& copy);

protected:
    eRGL_Instance* m_library = nullptr;
    eRGL_Screen* m_screen = nullptr; // changed under the image lock: decoders read it
    int32_t m_screenWidth = 0;
    int32_t m_screenHeight = 0;
    std::unique_ptr<std::unique_ptr<CGfxImage>[]> m_images; // index = image id + 47
    std::unique_ptr<CTextString[]> m_files;                 // noted by LoadImg, not decoded yet
    std::unique_ptr<uint8_t[]> m_noted;                     // 1: m_files holds the id's file
    std::unique_ptr<uint8_t[]> m_fromFile;                  // 1: the image was decoded here
    std::unique_ptr<int32_t[]> m_notedWidth;                // of a noted file, 0: not read yet
    std::unique_ptr<int32_t[]> m_notedHeight;
    std::vector<StretchedCopy> m_stretched; // most recently used first
    uint32_t m_stretchedBytes = 0;
    CSemaphore m_imageLock;
    bool m_clipEmpty = false; // the library cannot express an empty clip: drawing checks this
};
