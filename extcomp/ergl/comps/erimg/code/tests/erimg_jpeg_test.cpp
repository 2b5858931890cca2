/*
 * Checks that the JPEG decoder turns valid and shortened files into the right pixels. Pictures are
 * encoded with TurboJPEG, or with the project's own encoder for variants that one does not write,
 * then decoded through the fixture. The results are compared with TurboJPEG's output within a
 * tolerance, with another decoding of the same picture exactly, or with pinned hashes. The last
 * test goes through the image loader and expects the same pixels as from the decoder used
 * directly.
 */
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "extcomp/ergl/comps/erimg/code/tests/erimg_jpeg_fixture.h"

namespace {

// The decoder's colour tables are centred half a step away from libjpeg-turbo's and its
// inverse DCT runs rows before columns, so colour channels may differ by a few steps, grey
// ones by one.
constexpr int kColourTolerance = 4;
constexpr int kGreyTolerance = 1;

// Average over the three colour channels; the top byte is ignored. The first picture must not be
// empty and the second must have at least as many pixels.
double MeanChannelDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        for (int shift = 0; shift <= 16; shift += 8)
            sum += std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF));
    return sum / (3.0 * static_cast<double>(a.size()));
}

// Being a helper, it returns early on a failed ASSERT without ending the test, so the caller's
// loop still runs the remaining cases, each under its own name.
void ExpectLikeTurbo(const JpegResult& result, const std::vector<uint8_t>& file, bool grey, const std::string& name)
{
    SCOPED_TRACE(name);
    ASSERT_TRUE(result.opened);
    ASSERT_TRUE(result.decoded) << result.error;
    int width = 0;
    int height = 0;
    const std::vector<uint32_t> expected = TurboDecode(file, &width, &height);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(result.width, width);
    EXPECT_EQ(result.height, height);
    // Two limits work together: the largest difference allows for a few steps of rounding at
    // single pixels, while the mean below 1.0 catches a small shift spread over the whole picture.
    EXPECT_LE(MaxChannelDifference(result.pixels, expected), grey ? kGreyTolerance : kColourTolerance);
    EXPECT_LT(MeanChannelDifference(result.pixels, expected), 1.0);
    // Grey output must repeat one value in all three channels with a top byte of 0: 0x80 has to
    // come out as 0x00808080.
    if (grey) {
        for (uint32_t pixel : result.pixels)
            ASSERT_EQ(pixel, (pixel & 0xFF) * 0x010101u);
    }
}

struct TurboCase {
    int components;
    int subsampling;
    bool progressive;
    int width;
    int height;
    int quality;
};

// Sizes such as 37 x 29 and 17 x 13 are no multiple of the MCU size, so the last column and row of
// MCUs are only partly visible. 1 x 1 is the extreme of that, and 8192 is the largest width the
// decoder accepts.
TEST_F(JpegTest, DecodesLikeLibjpegTurbo)
{
    const TurboCase cases[] = {
        {1, TJSAMP_GRAY, false, 37, 29, 90},  {3, TJSAMP_444, false, 37, 29, 90},  {3, TJSAMP_422, false, 37, 29, 90},
        {3, TJSAMP_440, false, 37, 29, 90},   {3, TJSAMP_420, false, 64, 48, 90},  {3, TJSAMP_420, false, 17, 13, 75},
        {3, TJSAMP_420, false, 1, 1, 90},     {3, TJSAMP_444, false, 40, 24, 100}, {3, TJSAMP_420, false, 40, 24, 20},
        {1, TJSAMP_GRAY, true, 37, 29, 90},   {3, TJSAMP_444, true, 37, 29, 90},   {3, TJSAMP_422, true, 37, 29, 90},
        {3, TJSAMP_440, true, 37, 29, 90},    {3, TJSAMP_420, true, 64, 48, 90},   {3, TJSAMP_420, true, 17, 13, 75},
        {1, TJSAMP_GRAY, false, 8192, 8, 80},
    };
    for (const TurboCase& c : cases) {
        const std::vector<uint8_t> file =
            TurboCompress(MakePicture(c.width, c.height, c.components), c.subsampling, c.quality, c.progressive);
        ExpectLikeTurbo(DecodeJpeg(file), file, c.components == 1,
                        "subsampling " + std::to_string(c.subsampling) + (c.progressive ? " progressive " : " ") +
                            std::to_string(c.width) + "x" + std::to_string(c.height));
    }
}

// Our own encoder for what TurboJPEG does not write.
struct OwnCase {
    const char* name;
    int components;
    // Sampling factors of the first component: 2 and 2 halve the chroma resolution in both
    // directions.
    int h0;
    int v0;
    // Counted in MCUs; 0 writes no restart markers.
    int restartInterval;
    // Separate from the scale, because 16-bit tables must also be read properly when their values
    // would fit into 8 bits.
    bool quant16;
    int quantScale;
    int script; // 0 one interleaved scan, 1 one scan per component, 2 full progressive
};

TEST_F(JpegTest, DecodesRestartsWideTablesSeparateScansAndProgressiveScripts)
{
    const OwnCase cases[] = {
        {"restart every MCU, H2V2", 3, 2, 2, 1, false, 1, 0},
        {"restart every 5 MCUs, H1V1", 3, 1, 1, 5, false, 1, 0},
        {"restart every 3 MCUs, grey", 1, 1, 1, 3, false, 1, 0},
        {"16-bit tables above 255", 3, 2, 1, 0, true, 30, 0},
        {"16-bit tables, small values", 3, 1, 2, 0, true, 1, 0},
        {"one scan per component, H2V2", 3, 2, 2, 0, false, 1, 1},
        {"one scan per component with restarts, H2V1", 3, 2, 1, 2, false, 1, 1},
        {"progressive with refinement, H2V2", 3, 2, 2, 0, false, 1, 2},
        {"progressive with restarts, H1V2", 3, 1, 2, 4, false, 1, 2},
        {"progressive grey with restarts", 1, 1, 1, 7, false, 1, 2},
    };
    for (const OwnCase& c : cases) {
        JpegEncoding encoding;
        encoding.h0 = c.h0;
        encoding.v0 = c.v0;
        encoding.restartInterval = c.restartInterval;
        encoding.quant16 = c.quant16;
        encoding.quantScale = c.quantScale;
        encoding.progressive = c.script == 2;
        // The components arrive in the order 2, 0, 1, so the decoder has to assign data by
        // component and may produce pixels only after the last scan. A scan of one component also
        // holds fewer blocks than the interleaved layout: at 45 x 37 with H2V2 the first component
        // has 6 x 5 = 30 blocks of its own, but 3 x 3 MCUs of four blocks make 36.
        if (c.script == 1)
            encoding.scans = {{{2}}, {{0}}, {{1}}};
        if (c.script == 2)
            encoding.scans = FullProgressiveScript(c.components);
        const std::vector<uint8_t> file = EncodeJpeg(MakePicture(45, 37, c.components), encoding);
        ExpectLikeTurbo(DecodeJpeg(file), file, c.components == 1, c.name);
    }
}

TEST_F(JpegTest, ProgressiveGivesTheSamplesOfItsSequentialEquivalent)
{
    // Flat areas make end-of-band runs over many blocks in the AC scans.
    JpegPicture picture = MakePicture(80, 56, 3, 7);
    for (size_t i = 0; i < picture.samples.size() / 2; ++i)
        picture.samples[i] = 90;
    JpegEncoding sequential;
    // With MCUs of 16 x 16 the height of 56 ends half way through the fourth MCU row, so scans of
    // one component have a row of blocks less than the interleaved file.
    sequential.h0 = sequential.v0 = 2;
    JpegEncoding progressive = sequential;
    progressive.progressive = true;
    progressive.scans = FullProgressiveScript(3);
    const JpegResult plain = DecodeJpeg(EncodeJpeg(picture, sequential));
    const JpegResult refined = DecodeJpeg(EncodeJpeg(picture, progressive));
    // Needed before the comparison: two failed decodings could leave equal pixels as well and
    // pass.
    ASSERT_TRUE(plain.decoded);
    ASSERT_TRUE(refined.decoded);
    // Exact equality is right here, because both files carry the same quantised coefficients and
    // differ only in how these are split into scans.
    EXPECT_EQ(plain.pixels, refined.pixels);
}

// Exact pixels, pinned as a hash per picture: the decoder's reconstruction is its own, and
// faster code paths must not change a single value. Cases cover every layout, restarts,
// large 16-bit tables (clamping and coefficient overflow), separate and progressive scans,
// a file cut short and damaged entropy-coded data.
TEST_F(JpegTest, PixelsStayExactlyAsTheyWere)
{
    struct PinnedCase {
        const char* name;
        int components;
        int h0;
        int v0;
        int restartInterval;
        bool quant16;
        int quantScale;
        int script;      // 0 one interleaved scan, 1 one scan per component, 2 full progressive
        int cutPercent;  // 0: whole file
        int flipPercent; // not 0: the byte at that share of the file inverted
        // 64-bit FNV-1a over the four bytes of each pixel, lowest byte first.
        uint64_t hash;
    };
    // Some hashes repeat on purpose. H2V2 plain, with restarts, with one scan per component and
    // progressive all code the same coefficients and must give the same pixels; so must the two
    // grey cases. If just one of such a group changes, look at the scan handling rather than at
    // the reconstruction.
    const PinnedCase cases[] = {
        {"grey", 1, 1, 1, 0, false, 1, 0, 0, 0, 10529246683570780187u},
        {"H1V1", 3, 1, 1, 0, false, 1, 0, 0, 0, 2287391641173082216u},
        {"H2V1", 3, 2, 1, 0, false, 2, 0, 0, 0, 3550822081450186214u},
        {"H1V2", 3, 1, 2, 0, false, 1, 0, 0, 0, 15483126555048292748u},
        {"H2V2", 3, 2, 2, 0, false, 1, 0, 0, 0, 960175839440284236u},
        {"H2V2 with restarts", 3, 2, 2, 3, false, 1, 0, 0, 0, 960175839440284236u},
        {"H2V2, large 16-bit tables", 3, 2, 2, 0, true, 200, 0, 0, 0, 15696432853669724188u},
        {"H1V1, large 16-bit tables", 3, 1, 1, 0, true, 3000, 0, 0, 0, 16566311522445103816u},
        {"H2V2, one scan per component", 3, 2, 2, 0, false, 1, 1, 0, 0, 960175839440284236u},
        {"H2V2 progressive", 3, 2, 2, 0, false, 1, 2, 0, 0, 960175839440284236u},
        {"grey progressive with restarts", 1, 1, 1, 5, false, 1, 2, 0, 0, 10529246683570780187u},
        {"H2V2 cut short", 3, 2, 2, 0, false, 1, 0, 60, 0, 5451348103263353637u},
        {"H2V2 progressive cut short", 3, 2, 2, 0, false, 1, 2, 70, 0, 5478866612372533555u},
        {"H2V2, damaged data", 3, 2, 2, 0, false, 1, 0, 0, 55, 5522167810544780984u},
        {"H1V1 with restarts, damaged data", 3, 1, 1, 2, false, 1, 0, 0, 40, 9721910283643959405u},
        {"H2V2 progressive, damaged data", 3, 2, 2, 0, false, 1, 2, 0, 80, 4930125168626267624u},
    };
    for (const PinnedCase& c : cases) {
        JpegEncoding encoding;
        encoding.h0 = c.h0;
        encoding.v0 = c.v0;
        encoding.restartInterval = c.restartInterval;
        encoding.quant16 = c.quant16;
        encoding.quantScale = c.quantScale;
        encoding.progressive = c.script == 2;
        if (c.script == 1)
            encoding.scans = {{{2}}, {{0}}, {{1}}};
        if (c.script == 2)
            encoding.scans = FullProgressiveScript(c.components);
        std::vector<uint8_t> file = EncodeJpeg(MakePicture(123, 77, c.components, 5), encoding);
        // Integer arithmetic: with 60, a file of 1001 bytes keeps 600.
        if (c.cutPercent != 0)
            file.resize(file.size() * static_cast<size_t>(c.cutPercent) / 100);
        // The percentage is below 100, so the index stays inside the file. Inverting all eight
        // bits guarantees that the byte changes.
        if (c.flipPercent != 0)
            file[file.size() * static_cast<size_t>(c.flipPercent) / 100] ^= 0xFF;
        const JpegResult result = DecodeJpeg(file);
        // Holds for the cut and damaged files too: once the picture has started, Decode returns
        // true even if rows are missing.
        ASSERT_TRUE(result.decoded) << c.name;
        uint64_t hash = 14695981039346656037u;
        // Unwritten pixels enter the hash with the marker colour, so it also pins which rows a
        // damaged file leaves out.
        for (uint32_t pixel : result.pixels)
            for (int shift = 0; shift < 32; shift += 8) {
                // XOR before multiplying is the FNV-1a order; swapping the two steps would
                // invalidate every pinned value.
                hash ^= (pixel >> shift) & 0xFF;
                hash *= 1099511628211u;
            }
        EXPECT_EQ(hash, c.hash) << c.name;
    }
}

TEST_F(JpegTest, SkipsSegmentsAndLeadingGarbage)
{
    const std::vector<uint8_t> plain = TurboCompress(MakePicture(24, 16, 3), TJSAMP_422, 85, false);
    const JpegResult reference = DecodeJpeg(plain);
    ASSERT_TRUE(reference.decoded);

    std::vector<uint8_t> segments = plain;
    InsertAt(segments, FindMarker(segments, 0xC0), Segment(0xFE, {'n', 'o', 't', 'e'}));
    // A payload of nothing but 0xFF looks like marker prefixes, so the segment has to be skipped
    // by its length and not by searching for the next marker.
    InsertAt(segments, FindMarker(segments, 0xDB), Segment(0xE1, std::vector<uint8_t>(300, 0xFF)));
    // An empty payload is the smallest legal segment: its length field is 2 and the next marker
    // follows at once.
    InsertAt(segments, 2, Segment(0xED, {}));
    EXPECT_EQ(DecodeJpeg(segments).pixels, reference.pixels);

    // The start marker must end within the first 513 bytes and be followed by a marker.
    for (size_t garbage : {size_t{1}, size_t{511}}) {
        // With 511 bytes of filler the start marker takes bytes 512 and 513 of the file, the last
        // place where it is still found.
        std::vector<uint8_t> file(garbage, 'x');
        file.insert(file.end(), plain.begin(), plain.end());
        EXPECT_EQ(DecodeJpeg(file).pixels, reference.pixels) << garbage;
    }
    // One byte more of filler moves the end of the start marker to byte 514, and the same picture
    // is refused.
    std::vector<uint8_t> late(512 + plain.size(), 'x');
    std::copy(plain.begin(), plain.end(), late.begin() + 512);
    EXPECT_EQ(DecodeJpeg(late).error, eRImg_JPEG_NO_IMAGE);
}

TEST_F(JpegTest, FileCutShortGivesAFullSizePicture)
{
    // Sequential: MCU rows up to the cut are delivered, the rest are not written.
    const std::vector<uint8_t> whole = TurboCompress(MakePicture(64, 64, 3), TJSAMP_420, 90, false);
    const JpegResult reference = DecodeJpeg(whole);
    // The scan header of three components takes 14 bytes with its marker, so this is the first
    // byte of entropy-coded data. The cut then keeps half of that data and all of the headers.
    const long data = FindMarker(whole, 0xDA) + 14;
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + data + (static_cast<long>(whole.size()) - data) / 2);
    const JpegResult partial = DecodeJpeg(cut);
    ASSERT_TRUE(partial.decoded);
    ASSERT_EQ(partial.pixels.size(), reference.pixels.size());
    // With 4:2:0 an MCU row is 16 lines of 64 pixels. Only the first of the four rows is compared,
    // and the last pixel must be unwritten; how far the decoder gets in between depends on the
    // data.
    EXPECT_TRUE(std::equal(partial.pixels.begin(), partial.pixels.begin() + 16 * 64, reference.pixels.begin()));
    EXPECT_EQ(partial.pixels.back(), kUnwritten);

    // Progressive: every row is written from the scans that arrived.
    const std::vector<uint8_t> refined = TurboCompress(MakePicture(64, 64, 3), TJSAMP_420, 90, true);
    const long lastScan = FindMarker(refined, 0xDA, 4);
    // Without this check a marker that was not found would give a meaningless cut position.
    ASSERT_GT(lastScan, 0);
    // Ends the file shortly after a later scan has begun, so the scans before it are complete and
    // this one is broken off.
    const std::vector<uint8_t> cutRefined(refined.begin(), refined.begin() + lastScan + 30);
    const JpegResult early = DecodeJpeg(cutRefined);
    ASSERT_TRUE(early.decoded) << early.error;
    EXPECT_EQ(std::count(early.pixels.begin(), early.pixels.end(), kUnwritten), 0);
    // The missing scans cost detail, so the tolerance is wide. The reference is the sequential
    // file of the same picture and quality.
    EXPECT_LE(MeanChannelDifference(early.pixels, reference.pixels), 16.0);
}

TEST_F(JpegTest, IsTheLoadersFirstDecoder)
{
    // Makes sure that the loader's JPEG slot holds this decoder; otherwise the comparisons below
    // would say nothing about it.
    ASSERT_NE(dynamic_cast<eRImg_JpegDecoder*>(eRImg_GetDecoder(eRImg_DecoderJpeg)), nullptr);
    const std::vector<uint8_t> file = TurboCompress(MakePicture(30, 20, 3), TJSAMP_420, 90, false);
    const JpegResult direct = DecodeJpeg(file);
    const Loaded loaded = Load(file);
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.colour, direct.pixels);
    const Loaded withAlpha = LoadWithAlpha(file);
    ASSERT_TRUE(withAlpha.ok);
    // JPEG carries no transparency, so a request for alpha must succeed with no alpha data and
    // unchanged colours.
    EXPECT_TRUE(withAlpha.alpha.empty());
    EXPECT_EQ(withAlpha.colour, direct.pixels);
    // The same decoder object serves the next picture from a clean state.
    const std::vector<uint8_t> grey = TurboCompress(MakePicture(9, 70, 1), TJSAMP_GRAY, 90, true);
    // The second picture differs in size, component count and coding mode, so state left over from
    // the first would show.
    const Loaded second = Load(grey);
    ASSERT_TRUE(second.ok);
    // DecodeJpeg creates a new decoder for each call, which makes it the clean reference for the
    // reused one.
    EXPECT_EQ(second.colour, DecodeJpeg(grey).pixels);
}

} // namespace
