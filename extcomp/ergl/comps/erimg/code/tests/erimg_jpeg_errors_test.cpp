/*
 * Feeds damaged JPEG files to the decoder and checks which error code it reports and how far it
 * got. A case patches a header field of a small valid picture, inserts bytes into it, or builds a
 * file by hand, so that a rule of the format is broken. DecodeJpeg from the fixture reports
 * whether Open and Decode succeeded, the last error and the pixels, where the marker colour shows
 * what stayed unwritten. The outcomes told apart are refusal by Open, a picture that never starts,
 * and one that stops part way. Two further tests cover the rows kept before a fault, and failing
 * reads and allocations.
 */
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <algorithm>
#include <functional>
#include <string>

#include "extcomp/ergl/comps/erimg/code/tests/erimg_jpeg_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Valid base file for the patched cases. It has three components, which fixes the header offsets
// they use: the frame header is 17 bytes long and the scan header 12, both without the marker.
Bytes Sequential444()
{
    return TurboCompress(MakePicture(16, 16, 3), TJSAMP_444, 90, false);
}

Bytes Progressive(const std::vector<JpegScan>& scans)
{
    JpegEncoding encoding;
    encoding.progressive = true;
    encoding.scans = scans;
    return EncodeJpeg(MakePicture(16, 16, 3), encoding);
}

// Offsets count from the 0xFF of the marker. In a frame header 1 is the marker code, 2-3 the
// length, 4 the precision, 5-6 the height, 7-8 the width, 9 the component count, then three bytes
// per component from 10: id, sampling, quantisation table. In a scan header 4 is the component
// count, followed from 5 by two bytes per component: id and table selectors.
void SetByte(Bytes& file, int marker, long offset, uint8_t value)
{
    const long at = FindMarker(file, marker);
    // A failed ASSERT leaves only this helper: the test is marked as failed, but the calling
    // lambda goes on and returns the file unpatched.
    ASSERT_GE(at, 0);
    file[at + offset] = value;
}

// The high nibble of classAndNumber is the class (0 DC, 1 AC), the low one the table number. Entry
// i of counts is the number of codes of i + 1 bits. Nothing checks that the counts add up to the
// number of symbols, which lets the cases build contradictory tables.
Bytes Huffman(int classAndNumber, std::vector<uint8_t> counts, const Bytes& symbols)
{
    Bytes payload{static_cast<uint8_t>(classAndNumber)};
    // Lets a case name just the short code lengths: {3} becomes three 1-bit codes and fifteen zero
    // counts.
    counts.resize(16);
    payload.insert(payload.end(), counts.begin(), counts.end());
    payload.insert(payload.end(), symbols.begin(), symbols.end());
    return Segment(0xC4, payload);
}

// For tables where only the number of symbols matters: all of them are 0. A case that needs
// particular symbol values has to pass a Bytes object, as a plain number picks this overload.
Bytes Huffman(int classAndNumber, std::vector<uint8_t> counts, size_t symbols)
{
    return Huffman(classAndNumber, std::move(counts), Bytes(symbols, 0));
}

// Offset 2 is directly behind the start-of-image marker, so the inserted bytes are parsed before
// any of the file's own segments.
Bytes WithAfterStart(Bytes file, const Bytes& bytes)
{
    InsertAt(file, 2, bytes);
    return file;
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// An 8 x 8 grey picture with hand-made tables and entropy-coded data.
Bytes Handmade(int frame, std::initializer_list<Bytes> scans)
{
    Bytes file{0xFF, 0xD8};
    // The quantisation table holds only ones, so coefficients keep their coded value. The frame
    // payload reads: precision 8, height 8, width 8, one component with id 1, sampling 1 x 1 and
    // table 0. The frame argument is the marker code, 0xC0 for sequential and 0xC2 for
    // progressive.
    file =
        Concat({file, Segment(0xDB, Concat({{0x00}, Bytes(64, 1)})), Segment(frame, {8, 0, 8, 0, 8, 1, 1, 0x11, 0})});
    for (const Bytes& scan : scans)
        file = Concat({file, scan});
    return Concat({file, {0xFF, 0xD9}});
}

// kRefused means Open returned false; kNotStarted that Open succeeded, Decode failed and no pixel
// was touched; kStopped that Decode returned true although an error is set and some pixels are
// missing.
enum Outcome { kRefused, kNotStarted, kStopped };

struct ErrorCase {
    const char* name;
    // A function rather than the bytes, so that the file is built inside the loop, under
    // SCOPED_TRACE, and a failure while patching carries the name of the case.
    std::function<Bytes()> make;
    Outcome outcome;
    int32_t code;
};

TEST_F(JpegTest, DamagedFilesGiveTheirErrorCode)
{
    const ErrorCase cases[] = {
        // Refused by Open: the loader goes on to the next decoder.
        {"Huffman counts sum to 256",
         [] {
             // 255 codes of 15 bits and one of 16 leave plenty of code space unused, so the total
             // of 256 is what gets this table refused.
             return WithAfterStart(Sequential444(),
                                   Huffman(0x00, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 1}, 256));
         },
         kRefused, eRImg_JPEG_HUFFMAN_TABLE},
        {"Huffman codes over-subscribed", [] { return WithAfterStart(Sequential444(), Huffman(0x00, {3}, 3)); },
         kRefused, eRImg_JPEG_HUFFMAN_TABLE},
        {"Huffman codes over-subscribed past 8 bits",
         [] {
             // 127 of the 128 possible 7-bit codes are taken. The one left over extends to four
             // 9-bit codes, but five are asked for.
             return WithAfterStart(Sequential444(), Huffman(0x10, {0, 0, 0, 0, 0, 0, 127, 0, 5}, 132));
         },
         kRefused, eRImg_JPEG_HUFFMAN_TABLE},
        {"Huffman slot above 7", [] { return WithAfterStart(Sequential444(), Huffman(0x14, {1}, 1)); }, kRefused,
         eRImg_JPEG_HUFFMAN_SLOT},
        {"Huffman segment shorter than its table",
         [] { return WithAfterStart(Sequential444(), Huffman(0x00, {2}, 1)); }, kRefused, eRImg_JPEG_HUFFMAN_LENGTH},
        {"quantisation segment length 1",
         [] {
             // A segment length counts its own two bytes, so 2 is the smallest possible value.
             return WithAfterStart(Sequential444(), {0xFF, 0xDB, 0x00, 0x01});
         },
         kRefused, eRImg_JPEG_QUANT_LENGTH},
        {"quantisation table 4",
         [] {
             return WithAfterStart(Sequential444(), Segment(0xDB, Concat({{0x04}, Bytes(64, 1)})));
         },
         kRefused, eRImg_JPEG_QUANT_NUMBER},
        {"8-bit quantisation table cut",
         [] {
             return WithAfterStart(Sequential444(), Segment(0xDB, Concat({{0x00}, Bytes(32, 1)})));
         },
         kRefused, eRImg_JPEG_QUANT_SHORT},
        {"16-bit quantisation table cut",
         [] {
             // High nibble 1 announces 16-bit entries, so the table needs 128 bytes, and 64 are
             // there.
             return WithAfterStart(Sequential444(), Segment(0xDB, Concat({{0x10}, Bytes(64, 1)})));
         },
         kRefused, eRImg_JPEG_QUANT_SHORT},
        {"12-bit samples",
         [] {
             Bytes f = Sequential444();
             SetByte(f, 0xC0, 4, 12);
             return f;
         },
         kRefused, eRImg_JPEG_PRECISION},
        {"height 0",
         [] {
             Bytes f = Sequential444();
             SetByte(f, 0xC0, 5, 0);
             SetByte(f, 0xC0, 6, 0);
             return f;
         },
         kRefused, eRImg_JPEG_HEIGHT},
        {"height 8193",
         [] {
             Bytes f = Sequential444();
             // 0x2001 is 8193, one more than the largest size accepted.
             SetByte(f, 0xC0, 5, 0x20);
             SetByte(f, 0xC0, 6, 0x01);
             return f;
         },
         kRefused, eRImg_JPEG_HEIGHT},
        {"width 8193",
         [] {
             Bytes f = Sequential444();
             SetByte(f, 0xC0, 7, 0x20);
             SetByte(f, 0xC0, 8, 0x01);
             return f;
         },
         kRefused, eRImg_JPEG_WIDTH},
        {"5 components",
         [] {
             Bytes f = Sequential444();
             SetByte(f, 0xC0, 9, 5);
             return f;
         },
         kRefused, eRImg_JPEG_COMPONENTS},
        {"frame header length",
         [] {
             Bytes f = Sequential444();
             SetByte(f, 0xC0, 3, 20);
             return f;
         },
         kRefused, eRImg_JPEG_FRAME_LENGTH},
        {"segment length 1",
         [] {
             return WithAfterStart(Sequential444(), {0xFF, 0xE1, 0x00, 0x01});
         },
         kRefused, eRImg_JPEG_SEGMENT_LENGTH},
        {"restart interval length 5",
         [] {
             // The length of this segment has to be 4: two bytes for itself and two for the
             // interval.
             return WithAfterStart(Sequential444(), {0xFF, 0xDD, 0x00, 0x05, 0, 1, 0});
         },
         kRefused, eRImg_JPEG_RESTART_LENGTH},
        {"arithmetic conditioning",
         [] {
             return WithAfterStart(Sequential444(), Segment(0xCC, {0x00, 0x10}));
         },
         kRefused, eRImg_JPEG_ARITHMETIC},
        {"arithmetic frame",
         [] {
             Bytes f = Sequential444();
             SetByte(f, 0xC0, 1, 0xC9);
             return f;
         },
         kRefused, eRImg_JPEG_ARITHMETIC},
        {"TEM marker",
         [] {
             return WithAfterStart(Sequential444(), {0xFF, 0x01});
         },
         kRefused, eRImg_JPEG_UNEXPECTED_MARKER},
        {"restart marker before the frame",
         [] {
             return WithAfterStart(Sequential444(), {0xFF, 0xD3});
         },
         kRefused, eRImg_JPEG_UNEXPECTED_MARKER},
        {"no start of image",
         [] {
             // 600 bytes of filler push the start marker out of the range at the head of the file
             // that is searched for it.
             return Concat({Bytes(600, 'x'), Sequential444()});
         },
         kRefused, eRImg_JPEG_NO_IMAGE},
        {"start marker found late without a marker after it",
         [] {
             // The first 0xFF 0xD8 is followed by 0x00 instead of a marker. The file is refused
             // there, although an intact picture begins at offset 4.
             return Concat({{'x', 0xFF, 0xD8, 0x00}, Sequential444()});
         },
         kRefused, eRImg_JPEG_NO_IMAGE},
        {"lossless frame",
         [] {
             Bytes f = Sequential444();
             SetByte(f, 0xC0, 1, 0xC3);
             return f;
         },
         kRefused, eRImg_JPEG_FRAME_TYPE},
        {"end of image before a frame",
         [] {
             return Bytes{0xFF, 0xD8, 0xFF, 0xD9};
         },
         kRefused, eRImg_JPEG_FRAME_TYPE},

        // Accepted by Open, but the picture cannot start: Decode writes nothing and fails.
        {"scan header length",
         [] {
             Bytes f = Sequential444();
             SetByte(f, 0xDA, 3, 13);
             return f;
         },
         kNotStarted, eRImg_JPEG_SCAN_HEADER},
        {"scan naming a component twice",
         [] {
             Bytes f = Sequential444();
             // Offset 7 is the id of the scan's second component, which now repeats the first
             // one's.
             SetByte(f, 0xDA, 7, 1);
             return f;
         },
         kNotStarted, eRImg_JPEG_SCAN_HEADER},
        {"scan naming an unknown component",
         [] {
             Bytes f = Sequential444();
             SetByte(f, 0xDA, 5, 9);
             return f;
         },
         kNotStarted, eRImg_JPEG_SCAN_COMPONENT},
        {"quantisation table not defined",
         [] {
             Bytes f = Sequential444();
             // Table 2 is a legal number, but the file does not define it; the next case uses a
             // number that cannot exist at all.
             SetByte(f, 0xC0, 12, 2);
             return f;
         },
         kNotStarted, eRImg_JPEG_NO_QUANT_TABLE},
        {"quantisation selector beyond the tables",
         [] {
             Bytes f = Sequential444();
             SetByte(f, 0xC0, 12, 200);
             return f;
         },
         kNotStarted, eRImg_JPEG_NO_QUANT_TABLE},
        {"DC table not defined",
         [] {
             Bytes f = Sequential444();
             // The high nibble selects the DC table and the low one the AC table, so 0x20 asks for
             // DC table 2 and leaves the AC selector at 0.
             SetByte(f, 0xDA, 6, 0x20);
             return f;
         },
         kNotStarted, eRImg_JPEG_NO_HUFFMAN_TABLE},
        {"DC selector beyond the slots",
         [] {
             Bytes f = Sequential444();
             SetByte(f, 0xDA, 6, 0xF0);
             return f;
         },
         kNotStarted, eRImg_JPEG_NO_HUFFMAN_TABLE},
        {"AC selector beyond the slots",
         [] {
             Bytes f = Sequential444();
             SetByte(f, 0xDA, 6, 0x0F);
             return f;
         },
         kNotStarted, eRImg_JPEG_NO_HUFFMAN_TABLE},
        {"no scan",
         [] {
             Bytes f = Sequential444();
             // Drops everything from the scan header on, so the end marker follows the tables and
             // the frame directly.
             f.resize(FindMarker(f, 0xDA));
             return Concat({f, {0xFF, 0xD9}});
         },
         kNotStarted, eRImg_JPEG_UNEXPECTED_MARKER},
        {"CMYK", [] { return TurboCompressCmyk(16, 16, false); }, kNotStarted, eRImg_JPEG_COLOUR_LAYOUT},
        {"progressive CMYK", [] { return TurboCompressCmyk(16, 16, true); }, kNotStarted, eRImg_JPEG_COLOUR_LAYOUT},
        {"luma 4 x 1",
         [] {
             Bytes f = Sequential444();
             SetByte(f, 0xC0, 11, 0x41);
             return f;
         },
         kNotStarted, eRImg_JPEG_SAMPLING},
        {"chroma 2 x 2",
         [] {
             Bytes f = Sequential444();
             SetByte(f, 0xC0, 14, 0x22);
             return f;
         },
         kNotStarted, eRImg_JPEG_SAMPLING},
        {"spectral band over two components",
         [] {
             // A scan entry lists its components, the first and last coefficient, then the
             // previous and the new bit position. The second scan is at fault: a band of AC
             // coefficients may belong to one component only. Although the first scan is valid, no
             // pixel may be written.
             return Progressive({{{0, 1, 2}, 0, 0, 0, 0}, {{1, 2}, 1, 63, 0, 0}});
         },
         kNotStarted, eRImg_JPEG_SPECTRAL},
        {"spectral end before start",
         [] {
             return Progressive({{{0}, 1, 63, 0, 0}, {{0}, 9, 3, 0, 0}});
         },
         kNotStarted, eRImg_JPEG_SPECTRAL},
        {"DC scan with AC band",
         [] {
             // In a progressive file coefficient 0 has to be sent in scans of its own, so the band
             // 0 to 5 is illegal.
             return Progressive({{{0}, 1, 63, 0, 0}, {{0}, 0, 5, 0, 0}});
         },
         kNotStarted, eRImg_JPEG_SPECTRAL},
        {"successive approximation 3 then 1",
         [] {
             // A refinement adds exactly one bit, so the previous position must be the new one
             // plus 1; going from 3 to 1 skips a bit.
             return Progressive({{{0, 1, 2}, 0, 0, 0, 1}, {{0, 1, 2}, 0, 0, 3, 1}});
         },
         kNotStarted, eRImg_JPEG_APPROXIMATION},
        {"refinement of size 2",
         [] {
             // Both tables have a single 1-bit code, 0, and 0x7F supplies that bit followed by
             // padding ones. The first scan thus codes a DC difference of 0. In the second, a
             // refinement from bit 1 to bit 0, the code yields symbol 0x02, that is run 0 and size
             // 2, while a refinement can only introduce coefficients of size 1.
             return Handmade(0xC2, {Huffman(0x00, {1}, 1),
                                    Segment(0xDA, {1, 1, 0x00, 0, 0, 0x00}),
                                    {0x7F},
                                    Huffman(0x10, {1}, Bytes{0x02}),
                                    Segment(0xDA, {1, 1, 0x00, 1, 63, 0x10}),
                                    {0x7F}});
         },
         kNotStarted, eRImg_JPEG_CORRUPT_DATA},

        // The picture starts; the damaged MCU row and all below it stay unwritten.
        {"AC run past the block",
         [] {
             // The AC codes are 00 for end of block and 01 for a run of 16 zeros. The data bits
             // are 0 for the DC value, then 01 four times, the last one completed by the first bit
             // of the stuffed 0xFF. Starting at coefficient 1, three runs reach 49 and the fourth
             // 65, past the last index 63.
             return Handmade(0xC0, {Huffman(0x00, {1}, 1),
                                    Huffman(0x10, {0, 2}, Bytes{0x00, 0xF0}),
                                    Segment(0xDA, {1, 1, 0x00, 0, 63, 0}),
                                    {0x2A, 0xFF, 0x00}});
         },
         kStopped, eRImg_JPEG_CORRUPT_DATA},
        {"restart marker out of sequence",
         [] {
             JpegEncoding encoding;
             encoding.restartInterval = 2;
             Bytes f = EncodeJpeg(MakePicture(32, 32, 3), encoding);
             // The second restart marker claims to be number 5 instead of 1.
             SetByte(f, 0xD1, 1, 0xD5);
             return f;
         },
         kStopped, eRImg_JPEG_RESTART},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        const JpegResult result = DecodeJpeg(c.make());
        EXPECT_EQ(result.error, c.code);
        EXPECT_EQ(result.opened, c.outcome != kRefused);
        // A refused file leaves the pixels empty, so there is nothing more to compare.
        if (!result.opened)
            continue;
        EXPECT_EQ(result.decoded, c.outcome == kStopped);
        const auto unwritten = std::count(result.pixels.begin(), result.pixels.end(), kUnwritten);
        if (c.outcome == kNotStarted)
            EXPECT_EQ(unwritten, static_cast<long>(result.pixels.size()));
        else
            EXPECT_GT(unwritten, 0);
    }
}

TEST_F(JpegTest, RowsBeforeABadRestartMarkerAreKept)
{
    JpegEncoding encoding;
    encoding.restartInterval = 2; // 2 MCUs of 4 in a row
    Bytes file = EncodeJpeg(MakePicture(32, 32, 3), encoding);
    const JpegResult whole = DecodeJpeg(file);
    // With a restart every 2 MCUs, marker 0xD4 is the fifth and follows MCU 10. Rows hold 4 MCUs,
    // so that is half way through the third row.
    SetByte(file, 0xD4, 1, 0xD7); // the restart in the middle of the third MCU row
    const JpegResult broken = DecodeJpeg(file);
    ASSERT_TRUE(broken.decoded);
    EXPECT_EQ(broken.error, eRImg_JPEG_RESTART);
    // Two MCU rows are 16 lines of 32 pixels. The third row stays unwritten as a whole, although
    // its first two MCUs come before the bad marker.
    EXPECT_TRUE(std::equal(whole.pixels.begin(), whole.pixels.begin() + 16 * 32, broken.pixels.begin()));
    EXPECT_TRUE(std::all_of(broken.pixels.begin() + 16 * 32, broken.pixels.end(),
                            [](uint32_t pixel) { return pixel == kUnwritten; }));
}

// A stream whose reads fail once the first block has been read.
class FailingFile : public CFileBase {
public:
    explicit FailingFile(Bytes data) : data_(std::move(data)) { mode_ = kModeRead; }
    uint32_t Read(void* buffer, uint32_t count) override
    {
        // The test looks at where a read starts, not where it ends: a read beginning below 4096
        // succeeds even if it goes past that point. Seeking back makes the stream readable again.
        if (position_ >= 4096) {
            lastError_ = kErrorNotReadable;
            return 0;
        }
        count = std::min<uint32_t>(count, static_cast<uint32_t>(data_.size()) - position_);
        std::memcpy(buffer, data_.data() + position_, count);
        position_ += count;
        // At the end of the data Read also returns 0, so the error field is what tells a failure
        // from a normal end.
        lastError_ = kErrorNone;
        return count;
    }
    uint32_t Read16(uint16_t*, uint32_t) override { return 0; }
    uint32_t Read32(uint32_t*, uint32_t) override { return 0; }
    uint32_t Write(const void*, uint32_t) override { return 0; }
    uint32_t Write16(const uint16_t*, uint32_t) override { return 0; }
    uint32_t Write32(const uint32_t*, uint32_t) override { return 0; }
    bool Seek(int32_t offset, uint32_t origin) override
    {
        // Takes absolute positions only; other origins are rejected.
        if (origin != 0 || offset < 0)
            return false;
        position_ = static_cast<uint32_t>(offset);
        return true;
    }
    uint32_t GetSize() override { return static_cast<uint32_t>(data_.size()); }
    uint32_t GetPosition() override { return position_; }

private:
    Bytes data_;
    uint32_t position_ = 0;
};

TEST_F(JpegTest, ReadFailureAndMemoryShortageAreErrors)
{
    const Bytes file = TurboCompress(MakePicture(200, 200, 3), TJSAMP_444, 98, false);
    // The file has to reach well past the first block, otherwise the decoder would have all its
    // data before a read fails.
    ASSERT_GT(file.size(), 3 * 4096u);
    FailingFile stream(file);
    eRImg_JpegDecoder decoder;
    // Open must succeed, so the headers have to be within reach before the stream starts failing.
    ASSERT_TRUE(decoder.Open(&stream));
    eRGL_Bitmap* bitmap = screen->CreateBitmap(eRGL_FORMAT_RGB32, 200, 200, false, nullptr);
    ASSERT_NE(bitmap, nullptr);
    decoder.Decode(bitmap);
    EXPECT_EQ(decoder.GetError(), eRImg_JPEG_READ);
    bitmap->Release();

    // An allocation the heap refuses (here: beyond the loader's limit) fails the start.
    eRImg_SetMemoryLimit(4096);
    // A progressive picture needs its coefficients kept between scans: 3 x 64 x 64 = 12288 of them
    // here, which cannot fit into 4096 bytes. Open still succeeds, so the shortage has to show up
    // in Decode.
    const JpegResult result = DecodeJpeg(TurboCompress(MakePicture(64, 64, 3), TJSAMP_444, 90, true));
    EXPECT_TRUE(result.opened);
    EXPECT_FALSE(result.decoded);
    EXPECT_EQ(result.error, eRImg_JPEG_NO_MEMORY);
}

} // namespace
