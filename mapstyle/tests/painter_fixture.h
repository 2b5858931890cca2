/*
 * Lets a test draw into memory it owns and read the resulting pixels back. The pixel vector is the
 * memory handed to the eRGL screen, so At and Count read what the renderer and layer have drawn
 * there. View, renderer and layer are built in that order, because each takes raw pointers to
 * those before it.
 */
#pragma once
// A test-owned RGB565 screen with the stand-in view, renderer and layer over it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "extcomp/ergl/comps/ergl/code/ergl.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "mapstyle/testsupport/flat_view_transform.h"
#include "mapstyle/testsupport/stand_in_map_layer.h"
#include "mapstyle/bitmap_renderer.h"

class TestScreen {
public:
    TestScreen(int32_t width, int32_t height, const IntPoint& centre, float scale)
        : width_(width), pixels_(static_cast<size_t>(width) * height)
    {
        instance_ = eRGL_GetInstance();
        // The screen is given this address, so pixels_ must not be resized while the screen
        // exists.
        void* memory = pixels_.data();
        screen_ = instance_->CreateScreen(eRGL_FORMAT_RGB565_DEVICE, width, height, 1, &memory, true);
        view_ = std::make_unique<FlatViewTransform>(centre, scale, width, height);
        renderer_ = std::make_unique<BitmapRenderer>(screen_, view_.get(), scale);
        layer_ = std::make_unique<StandInMapLayer>(renderer_.get(), view_.get(), screen_, scale,
                                                   IntRect{0, height, width, 0});
    }
    ~TestScreen()
    {
        // The layer was given the screen's pointer, so it goes first. Members outlive this body,
        // so pixels_ still exists when the screen is released.
        layer_.reset();
        screen_->Release();
        eRGL_ReleaseInstance();
    }

    // The screen's pixel for a 0x00BBGGRR colour.
    uint16_t Native(uint32_t colour) const
    {
        // 0x0080FF gives red 255, green 128 and blue 0.
        return static_cast<uint16_t>(screen_->MakeColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
    }
    uint16_t At(int32_t x, int32_t y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    size_t Count(uint32_t colour) const
    {
        // Compared as RGB565: colours that differ only in the dropped low bits count as one.
        const uint16_t native = Native(colour);
        size_t n = 0;
        for (uint16_t p : pixels_)
            n += p == native ? 1 : 0;
        return n;
    }

    eRGL_Screen* Screen() { return screen_; }
    BitmapRenderer& Renderer() { return *renderer_; }
    StandInMapLayer& Layer() { return *layer_; }
    FlatViewTransform& View() { return *view_; }

private:
    int32_t width_;
    std::vector<uint16_t> pixels_;
    eRGL_Instance* instance_ = nullptr;
    eRGL_Screen* screen_ = nullptr;
    std::unique_ptr<FlatViewTransform> view_;
    std::unique_ptr<BitmapRenderer> renderer_;
    std::unique_ptr<StandInMapLayer> layer_;
};
