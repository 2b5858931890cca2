#pragma once
// A graphics wrapper for tests: it draws nothing, records every drawing call as one line of
// text, counts refreshes and measures text with fixed metrics.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "extcomp/gui/core/gfx_wrap.h"

class RecordingGfxWrap : public CGfxWrap {
public:
    // Whole pixels.
    RecordingGfxWrap(int32_t screenWidth = 320, int32_t screenHeight = 240);

    bool Init() override { return true; }
    bool DeInit() override { return true; }
    bool LockScreen() override { return true; }
    bool UnlockScreen() override { return true; }
    bool RefreshScreen() override;
    bool CreateScreen(int32_t width, int32_t height) override;
    void DestroyScreen() override {}
    int32_t GetScreenWidth() override { return screenWidth; }
    int32_t GetScreenHeight() override { return screenHeight; }
    void SetForegroundColorRGB(uint8_t red, uint8_t green, uint8_t blue) override;
    void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    void DrawRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    void FillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    void FillEllipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool filled) override;
    void DrawText(int32_t x, int32_t y, const CTextString& text) override;
    // Counts every replacement of the invalid area.
    using CGfxWrap::SetInvalidArea;
    void SetInvalidArea(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    void LoadImg(const CTextString& path, int32_t imageId) override;
    void UnloadImg(int32_t imageId) override;
    using CGfxWrap::BlitImage;
    void BlitImage(int32_t imageId, int32_t sourceX, int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight,
                   int32_t x, int32_t y, int32_t width, int32_t height, uint8_t alpha) override;
    // Images given with SetImageSize; 0 for others.
    int32_t GetImgWidth(int32_t imageId) override;
    int32_t GetImgHeight(int32_t imageId) override;
    // Every character is charWidth pixels wide, a line lineHeight pixels high (16.16 out), unless
    // measure is set: it then measures in the current font.
    void GetTextExtent(const CTextString& text, int32_t& width, int32_t& height) override;
    void LoadFont(int32_t fontId) override;
    void UnloadFont(int32_t fontId) override;

    void SetImageSize(int32_t imageId, int32_t width, int32_t height) { images[imageId] = {width, height}; }
    void Clear()
    {
        std::lock_guard<std::mutex> guard(m_recordLock);
        calls.clear();
    }

    int32_t screenWidth;
    int32_t screenHeight;
    int32_t charWidth = 8;
    int32_t lineHeight = 12;
    std::function<void(int32_t font, const CTextString& text, int32_t& width, int32_t& height)> measure;
    int refreshes = 0;
    int invalidations = 0;
    std::vector<std::string> calls;
    std::map<int32_t, std::pair<int32_t, int32_t>> images;

private:
    // A picture animator draws from its own thread while the interface thread loads and frees.
    void Record(std::string line)
    {
        std::lock_guard<std::mutex> guard(m_recordLock);
        calls.push_back(std::move(line));
    }
    std::mutex m_recordLock;
};

// Makes a wrapper current for a scope and the previous one current again afterwards.
class CurrentGfxWrapScope {
public:
    explicit CurrentGfxWrapScope(CGfxWrap* wrap) : m_previous(CurrentGfxWrap) { CGfxWrap::SetCurrent(wrap); }
    ~CurrentGfxWrapScope() { CGfxWrap::SetCurrent(m_previous); }
    CurrentGfxWrapScope(const CurrentGfxWrapScope&) = delete;
    CurrentGfxWrapScope& operator=(const CurrentGfxWrapScope&) = delete;

private:
    CGfxWrap* m_previous;
};
