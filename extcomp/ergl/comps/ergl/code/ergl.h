#pragma once
// The graphics library: one process-wide instance through which screens are made and bitmap
// memory is obtained. Checks report and go on (ergl_debug.h); creators answer none on failure.
#include <cstdint>

class eRGL_Screen;

// Pixel format codes stored in every bitmap.
using eRGL_PixelFormat = uint32_t;
constexpr eRGL_PixelFormat eRGL_FORMAT_RGB32 = 1;         // 32-bit 0x00RRGGBB, pitch width * 4
constexpr eRGL_PixelFormat eRGL_FORMAT_A8 = 2;            // one byte of alpha, pitch width
constexpr eRGL_PixelFormat eRGL_FORMAT_RGB565 = 3;        // generic 16-bit: refused by the screens
constexpr eRGL_PixelFormat eRGL_FORMAT_RGB555 = 4;        // refused by the screens
constexpr eRGL_PixelFormat eRGL_FORMAT_RGB565_DEVICE = 6; // red 11-15, green 5-10, blue 0-4

// Bits per pixel of formats 1 to 4; 0 for any other code, the device format 6 included.
uint32_t eRGL_BitsPerPixel(eRGL_PixelFormat format);

// Draw flags shared by the drawing operations (one 32-bit word per call).
constexpr uint32_t eRGL_DRAW_RENDERSTATES = 0x1;
constexpr uint32_t eRGL_DRAW_ANTIALIAS = 0x10000;
constexpr uint32_t eRGL_DRAW_FILTERED = 0x20000;
// The caller guarantees the drawing lies inside the clip rectangle (and the source).
constexpr uint32_t eRGL_DRAW_NOCLIP = 0x100000;

class eRGL_Instance {
public:
    using CallbackFunction = uint32_t (*)(uint32_t argument);

    eRGL_Instance();
    virtual ~eRGL_Instance();
    eRGL_Instance(const eRGL_Instance&) = delete;
    eRGL_Instance& operator=(const eRGL_Instance&) = delete;

    // Off-screen screen (kind 1) over the caller's memory: bufferCount entries of memory, each
    // may be none. None after a report when the screen cannot be made.
    virtual eRGL_Screen* CreateScreen(eRGL_PixelFormat format, uint32_t width, uint32_t height, uint32_t bufferCount,
                                      void* const* memory, bool external);
    // Screen whose buffers take their memory from the instance; bitsPerPixel 0 = the format's
    // own. A format without bits per pixel (the device's 6) gives a screen without buffers.
    virtual eRGL_Screen* CreateScreenForMode(uint32_t kind, eRGL_PixelFormat format, uint32_t width, uint32_t height,
                                             uint32_t bufferCount, uint32_t bitsPerPixel);
    virtual bool QueryFlag();
    // Result of the function registered under the identifier; 0 when there is none.
    virtual uint32_t CallCallback(uint32_t identifier, uint32_t argument);
    // Uninitialised pixel memory of width x height for formats 1 to 4; none with the
    // external flag (the caller brings memory), for other formats or when the heap is empty.
    virtual void* AllocBitmapMemory(eRGL_PixelFormat format, bool external, uint32_t width, uint32_t height);
    virtual void FreeBitmapMemory(void* memory, bool external);
    virtual uint32_t QueryValue1();
    virtual uint32_t QueryValue2();
    virtual uint32_t QueryPair(uint32_t* first, uint32_t* second);
    // 1 after adding the entry in front; 0 when the identifier is taken.
    virtual uint32_t RegisterCallback(uint32_t identifier, CallbackFunction function);
    virtual void Init();
    virtual void Exit();

    bool initialised() const { return initialised_; }

protected:
    friend eRGL_Instance* eRGL_GetInstance();
    friend void eRGL_ReleaseInstance();

    struct CallbackEntry {
        uint32_t identifier;
        CallbackFunction function;
        CallbackEntry* next;
    };

    void FreeCallbacks();

    bool flag_ = false;
    bool initialised_ = false;
    uint32_t unread_ = 0;
    CallbackEntry* callbacks_ = nullptr; // newest first
};

// Adds a user and returns the instance, creating it (with the library's tables) when there
// is none. A failed creation answers none and still counts the user.
eRGL_Instance* eRGL_GetInstance();
// Drops a user; the last one destroys the instance and frees the tables.
void eRGL_ReleaseInstance();

// For diagnosis and tests: the current instance (none) and the user count.
eRGL_Instance* eRGL_CurrentInstance();
int32_t eRGL_UserCount();
