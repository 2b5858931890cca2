#pragma once
// The reference pictures of the tours: a frame that was right, kept as a small PNG in the
// repository, and the comparison of a run's frame with it. Frames are the window's RGB565
// pixels, rows top-down; a PNG holds them at 8 bits a channel (the low bits zero), so a frame
// written and read again is the same frame.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace naviscript {

struct Frame {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint16_t> pixels;
};

// What the comparison forgives: a channel off by a few steps, and a pixel that matches one of
// the reference's neighbours within a pixel (an anti-aliased edge drawn a pixel over).
struct Tolerance {
    int channelSteps = 2;   // of the 5-bit red and blue and the 6-bit green (doubled)
    int shift = 1;          // pixels an edge may lie off
    size_t strayPixels = 8; // differing pixels that still pass (a glyph's lone corner)
};

struct Comparison {
    bool sizeDiffers = false;
    size_t differing = 0;                   // pixels beyond the tolerance
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0; // their bounding box, x2/y2 exclusive
    // The run's frame dimmed, the differing pixels in full red: what a reviewer looks at.
    Frame difference;

    bool Passes(const Tolerance& tolerance) const { return !sizeDiffers && differing <= tolerance.strayPixels; }
};

// The colour a masked area is painted in, in the frame and in its reference alike.
constexpr uint16_t kMaskPixel = 0x7BEF; // mid grey

// False with the reason when the file is missing, is no PNG or not 8-bit RGB or a palette.
bool ReadReference(const std::filesystem::path& file, Frame& frame, std::string& error);
// A palette PNG when the frame has 256 colours at most, else RGB: the smallest file libpng
// makes at its strongest compression. Written beside and renamed, so a failed write keeps the
// reference before.
bool WriteReference(const std::filesystem::path& file, const Frame& frame, std::string& error);

Comparison CompareWithReference(const Frame& shown, const Frame& reference, const Tolerance& tolerance);

} // namespace naviscript
