#pragma once
// JPEG files for the decoder tests. libjpeg-turbo's TurboJPEG interface compresses and
// decodes the usual pictures; a small encoder of our own writes what it cannot: restart
// intervals, 16-bit quantisation tables, sequential pictures with one scan per component and
// chosen progressive scan scripts. Its Huffman tables are built per scan from the symbols
// the scan uses. Helpers edit files marker by marker for the damaged ones.
#include <cstdint>
#include <vector>

// One scan: frame component indexes, spectral selection and successive approximation.
struct JpegScan {
    std::vector<int> components;
    int ss = 0;
    int se = 63;
    int ah = 0;
    int al = 0;
};

struct JpegPicture {
    int width = 0;
    int height = 0;
    int components = 3;           // 1 (grey) or 3 (YCbCr from RGB)
    std::vector<uint8_t> samples; // RGB (or grey) row by row
};

struct JpegEncoding {
    int h0 = 1; // sampling factors of component 0; the others are 1 x 1
    int v0 = 1;
    bool progressive = false;
    int restartInterval = 0;
    bool quant16 = false;        // tables in 16-bit precision (frame type SOF1 when sequential)
    int quantScale = 1;          // multiplies the tables; above 255 needs quant16
    std::vector<JpegScan> scans; // none: one interleaved sequential scan of all components
};

// Test pictures: smooth gradients with edges and a little noise, deterministic per seed.
JpegPicture MakePicture(int width, int height, int components, uint32_t seed = 1);
std::vector<uint8_t> EncodeJpeg(const JpegPicture& picture, const JpegEncoding& encoding);

// A progressive script with DC and AC first scans at reduced precision, per-component
// spectral bands and refinement down to full precision.
std::vector<JpegScan> FullProgressiveScript(int components);

// TurboJPEG: subsampling TJSAMP_*; grey pictures ignore it.
std::vector<uint8_t> TurboCompress(const JpegPicture& picture, int subsampling, int quality, bool progressive);
// CMYK picture of 4 components (TurboJPEG's CMYK pixel format).
std::vector<uint8_t> TurboCompressCmyk(int width, int height, bool progressive);
// 0x00RRGGBB per pixel through the accurate integer DCT and replicating upsampling; empty
// when libjpeg-turbo refuses the file.
std::vector<uint32_t> TurboDecode(const std::vector<uint8_t>& file, int* width = nullptr, int* height = nullptr);

// File editing: the offset of the first marker 0xFF <code> found walking the segments from
// the start of image (the scan's entropy-coded data is stepped over up to its next marker);
// -1 when there is none.
long FindMarker(const std::vector<uint8_t>& file, int code, int occurrence = 0);
// A segment: marker, 16-bit length, payload.
std::vector<uint8_t> Segment(int code, const std::vector<uint8_t>& payload);
void InsertAt(std::vector<uint8_t>& file, long offset, const std::vector<uint8_t>& bytes);
