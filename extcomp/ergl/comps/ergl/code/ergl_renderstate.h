#pragma once
// The render-state block every screen carries: 33 numbered values that steer drawing into
// the screen and all bitmaps it owns, each with an optional change callback. A cell is wide
// enough for a pointer; integer states use its low 32 bits, boolean states its low byte.
#include <cstdint>

class eRGL_Screen;

enum eRGL_RenderStateIndex : uint32_t {
    eRGL_RS_COLOR = 0,
    eRGL_RS_ALPHA = 2,
    eRGL_RS_ALPHA_ENABLE = 3,
    eRGL_RS_LINE_WIDTH = 4,
    eRGL_RS_DOT_RADIUS = 5,
    eRGL_RS_PROJECTION_SCALE = 6,
    eRGL_RS_CULL_MODE = 7,
    eRGL_RS_TEXTURE_ENABLE = 8,
    eRGL_RS_TEXTUREMODE = 9,
    eRGL_RS_ORIGIN_X = 10,
    eRGL_RS_ORIGIN_Y = 11,
    eRGL_RS_ORIGIN_Z = 12,
    eRGL_RS_UAXIS_X = 13,
    eRGL_RS_UAXIS_Y = 14,
    eRGL_RS_UAXIS_Z = 15,
    eRGL_RS_VAXIS_X = 16,
    eRGL_RS_VAXIS_Y = 17,
    eRGL_RS_VAXIS_Z = 18,
    eRGL_RS_TEXTURE = 19,
    eRGL_RS_BLENDMODE = 20,
    eRGL_RS_LINE_PATTERN = 21,
    eRGL_RS_LINE_PATTERN_ENABLE = 22,
    eRGL_RS_LINE_PATTERN_LENGTH = 23,
    eRGL_RS_LINE_PATTERN_PHASE = 24,
    eRGL_RS_LANDMARK_A = 26,
    eRGL_RS_LANDMARK_B = 27,
    eRGL_RS_GRADIENTS_VALID = 29,
    eRGL_RS_GRADIENTS = 30,
    eRGL_RS_LINE_PATTERN_SCALE = 31,
    eRGL_RS_LINE_PATTERN_LENGTH_COPY = 32,
};

constexpr uint32_t eRGL_RS_COUNT = 33;
// Index 31 with no pattern length: 1/32 in 16.16.
constexpr int32_t eRGL_RS_LINE_PATTERN_SCALE_START = 2048;

struct eRGL_RenderState {
    using Cell = intptr_t;
    // Called after a change of the index's cell.
    using Callback = void (*)(eRGL_RenderState* block, uint32_t index, Cell* cell);

    eRGL_Screen* owner;
    Cell value[eRGL_RS_COUNT];
    Callback callback[eRGL_RS_COUNT];

    // Clears everything, installs the derived-value callbacks, index 31 = 2048.
    static eRGL_RenderState* Initialise(eRGL_RenderState* block);

    // Each setter compares first: storing the value a cell already holds runs no callback.
    // The index must lie in 0..32.
    void SetBool(uint32_t index, uint8_t value);
    void SetInt(uint32_t index, int32_t value);
    void SetPointer(uint32_t index, void* pointer);
    void SetCallback(uint32_t index, Callback function);

    bool GetBool(uint32_t index) const { return static_cast<uint8_t>(value[index] & 0xFF) != 0; }
    int32_t GetInt(uint32_t index) const { return static_cast<int32_t>(value[index]); }
    void* GetPointer(uint32_t index) const { return reinterpret_cast<void*>(value[index]); }
    template <class T> T* Get(uint32_t index) const { return static_cast<T*>(GetPointer(index)); }
};
