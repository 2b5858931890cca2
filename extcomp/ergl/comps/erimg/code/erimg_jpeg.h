#pragma once
// Decoder of JPEG files of 8-bit precision with Huffman coding: sequential (SOF0, SOF1) or
// progressive (SOF2), grey or YCbCr in the layouts H1V1, H2V1, H1V2 and H2V2, with or
// without restart intervals. Input comes through the stream in blocks of 4096 bytes; the
// picture is produced one MCU row at a time with an integer inverse DCT and table-driven
// colour conversion. Progressive pictures, and sequential ones whose components come in
// separate scans, are first decoded whole into per-component coefficient stores.
#include <cstdint>
#include <memory>

#include "extcomp/ergl/comps/erimg/code/erimg_decoder.h"
#include "extcomp/ergl/comps/erimg/code/erimg_jpeg_sample.h"

class CFileBase;

// Error codes (GetError). They stay inside the decoder: a load only sees the refusal or the
// rows that were not written.
enum : int32_t {
    eRImg_JPEG_OK = 0,
    eRImg_JPEG_HUFFMAN_TABLE = -200,  // counts sum to 256 or more, or over-subscribe the code space
    eRImg_JPEG_HUFFMAN_SLOT = -201,   // table slot above 7
    eRImg_JPEG_HUFFMAN_LENGTH = -202, // segment shorter than its tables
    eRImg_JPEG_QUANT_LENGTH = -203,   // segment length below 2
    eRImg_JPEG_QUANT_NUMBER = -204,   // table number above 3
    eRImg_JPEG_PRECISION = -205,      // sample precision other than 8
    eRImg_JPEG_HEIGHT = -206,         // 0 or above 8192
    eRImg_JPEG_WIDTH = -207,          // 0 or above 8192
    eRImg_JPEG_COMPONENTS = -208,     // more than 4 in the frame header
    eRImg_JPEG_FRAME_LENGTH = -209,   // frame header length not 8 + 3 x components
    eRImg_JPEG_SEGMENT_LENGTH = -210, // skipped segment with a length below 2
    eRImg_JPEG_RESTART_LENGTH = -211, // restart interval segment length not 4
    eRImg_JPEG_SCAN_HEADER = -212,    // scan header length or component list wrong
    eRImg_JPEG_SCAN_COMPONENT = -213, // scan names a component the frame lacks
    eRImg_JPEG_ARITHMETIC = -215,     // arithmetic coding
    eRImg_JPEG_UNEXPECTED_MARKER = -216,
    eRImg_JPEG_NO_IMAGE = -217,    // no start of image within the first 513 bytes
    eRImg_JPEG_FRAME_TYPE = -218,  // frame other than SOF0, SOF1, SOF2
    eRImg_JPEG_QUANT_SHORT = -219, // quantisation segment shorter than its table
    eRImg_JPEG_NO_QUANT_TABLE = -222,
    eRImg_JPEG_NO_HUFFMAN_TABLE = -223,
    eRImg_JPEG_COLOUR_LAYOUT = -225, // component count not 1 or 3
    eRImg_JPEG_SAMPLING = -226,
    eRImg_JPEG_CORRUPT_DATA = -227, // also the answer of a line whose MCU row failed
    eRImg_JPEG_RESTART = -228,      // restart marker missing or out of sequence
    eRImg_JPEG_TOO_WIDE = -229,     // MCU row or coefficient store out of range
    eRImg_JPEG_SPECTRAL = -230,
    eRImg_JPEG_APPROXIMATION = -231,
    eRImg_JPEG_READ = -232, // the stream's read failed
    eRImg_JPEG_NO_MEMORY = -233,
};

class eRImg_JpegDecoder : public eRImg_Decoder {
public:
    eRImg_JpegDecoder();
    ~eRImg_JpegDecoder() override;

    // A start-of-image marker within the first 513 bytes and markers that parse up to a
    // supported frame header.
    bool Open(CFileBase* stream) override;
    int32_t GetWidth() override { return opened_ ? width_ : 0; }
    int32_t GetHeight() override { return opened_ ? height_ : 0; }
    bool HasAlpha() override { return false; }
    // False when the picture cannot start (unsupported layout, missing tables, no scan,
    // no memory): no row is written then. A picture whose data breaks off or is damaged
    // further on still answers true; the rows from its failed MCU row on stay as they were.
    bool Decode(eRGL_Bitmap* bitmap) override;

    // Frame set-up and the first scan, or every scan for pictures decoded into coefficient
    // stores; 0, or -1 on error. A second start does nothing.
    int32_t StartDecode();
    // 0 with the next output line (colour: 0x00RRGGBB words; grey: one byte a pixel) and
    // its length in bytes; 1 after the last line; -1 in error or before the start; -227
    // when the MCU row of that line failed.
    int32_t ReadLine(const uint8_t** line, uint32_t* bytes);
    bool IsGrey() const { return layout_ == kGrey; }
    // The error that stopped the last picture, 0 when none.
    int32_t GetError() const { return error_; }

private:
    enum Layout { kNone, kGrey, kH1V1, kH2V1, kH1V2, kH2V2 };
    static constexpr int kMaxComponents = 4;
    static constexpr int kMaxBlocksPerMcu = 10;
    static constexpr uint32_t kInputBlock = 4096;
    static constexpr uint32_t kPushRoom = 128;
    static constexpr int kTreeNodes = 1024;
    static constexpr int kFastBits = 10;

    struct Component {
        int id = 0;
        int h = 1; // sampling factors as used for the layout (grey: 1 x 1)
        int v = 1;
        int quant = 0;
        int blocksWide = 0; // blocks holding picture samples
        int blocksHigh = 0;
        int storeWide = 0; // blocks of the coefficient store (whole MCUs)
        int storeHigh = 0;
        std::unique_ptr<int16_t[]> store; // 64 coefficients a block, zigzag order, not dequantised
    };

    struct HuffmanTable {
        bool present = false;
        // First 8 bits of the code: a symbol (0 or more) with its length, a link to a tree
        // node for longer codes (-1 - node), or kInvalidCode.
        int16_t look[256];
        uint8_t lookLength[256];
        int16_t tree[2 * kTreeNodes];
        // Derived for speed from the first kFastBits bits: (length << 8) | symbol of a code
        // that fits, else 0; and for AC codes whose magnitude bits fit as well, the extended
        // value times 65536 + (run << 8) + length of code and bits, else 0.
        uint16_t fastSymbol[1 << kFastBits];
        int32_t fastAc[1 << kFastBits];
    };

    enum ScanKind { kSequential, kDcFirst, kDcRefine, kAcFirst, kAcRefine };

    void Reset();
    void ReleasePicture();
    template <typename T> void Allocate(std::unique_ptr<T[]>& block, uint64_t count);

    // Input.
    bool Refill();
    int ReadByte();
    void PushBack(uint8_t byte);
    int ReadWord();
    void Skip(uint32_t count);
    int EntropyByte();

    // Bit reader of entropy-coded data.
    void FillBits();
    int GetBits(int count);
    int DecodeSymbol(const HuffmanTable& table);
    void ResetBits();

    // Markers and segments.
    void FindStartOfImage();
    int NextMarker();
    int ReadMarkers();
    void ReadFrameHeader();
    void ReadHuffmanTables();
    void BuildHuffmanTable(HuffmanTable& table, const uint8_t* counts, const uint8_t* symbols);
    static void BuildFastTables(HuffmanTable& table, const uint8_t* counts, const uint8_t* symbols);
    int DecodeSymbolSlow(const HuffmanTable& table);
    void ReadQuantTables();
    void ReadRestartInterval();
    void SkipSegment();
    bool StartScan();
    void ReadScanHeader();
    void CheckScanTables();
    void HandleRestart();

    // Decoding.
    void SetUpFrame();
    // Coefficient k of the zigzag order goes to block[order[k]].
    void DecodeBlock(int16_t* block, int scanIndex, const uint16_t* quant, const uint8_t* order);
    void DecodeRow();
    void ProduceRow();
    void ConvertLine(int row);

    // Coefficient stores (erimg_jpeg_progressive.cpp).
    void AllocateStores();
    void DecodeAllScans();
    void CheckProgressiveScan();
    void DecodeScanIntoStores();
    void DecodeStoreBlock(int scanIndex, int blockX, int blockY);
    void DecodeDcFirst(int16_t* block, int scanIndex);
    void DecodeDcRefine(int16_t* block);
    void DecodeAcFirst(int16_t* block, int scanIndex);
    void DecodeAcRefine(int16_t* block, int scanIndex);
    void LoadRowFromStores();

    // Input state.
    CFileBase* stream_ = nullptr;
    uint8_t input_[kPushRoom + kInputBlock];
    uint32_t inPos_ = kPushRoom;
    uint32_t inEnd_ = kPushRoom;
    bool inputEnded_ = false;
    bool fillerToggle_ = false;
    bool fillerGiven_ = false; // bytes past the end were handed out
    uint64_t bits_ = 0;        // next bit in bit 63
    int bitCount_ = 0;
    bool markerHit_ = false; // entropy data ran into a marker; 1-bits until it is handled

    // Frame and tables.
    bool opened_ = false;
    bool progressive_ = false;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int componentCount_ = 0;
    Component components_[kMaxComponents];
    uint16_t quant_[4][64]; // zigzag order
    bool quantPresent_[4] = {};
    HuffmanTable huffman_[8]; // slots: DC 0-3, AC 4-7

    // Scan.
    int scanCount_ = 0;
    int scanComponent_[kMaxComponents] = {};
    int dcSlot_[kMaxComponents] = {};
    int acSlot_[kMaxComponents] = {};
    int spectralStart_ = 0;
    int spectralEnd_ = 63;
    int approxHigh_ = 0;
    int approxLow_ = 0;
    ScanKind scanKind_ = kSequential;
    int restartInterval_ = 0;
    int restartsLeft_ = 0;
    int nextRestart_ = 0;
    int lastDc_[kMaxComponents] = {};
    uint32_t endOfBandRun_ = 0;
    // MCU of the current scan: per block the scan component and the block's slot in the
    // layout's MCU order.
    int scanBlocks_ = 0;
    int scanBlockComponent_[kMaxBlocksPerMcu] = {};
    int scanBlockSlot_[kMaxBlocksPerMcu] = {};

    // Geometry.
    Layout layout_ = kNone;
    int mcuWidth_ = 8;
    int mcuHeight_ = 8;
    int mcusPerRow_ = 0;
    int mcusPerColumn_ = 0;
    int blocksPerMcu_ = 0;
    int mcuComponent_[kMaxBlocksPerMcu] = {};
    uint32_t lineBytes_ = 0;

    // Working buffers of the picture.
    std::unique_ptr<int16_t[]> coefficients_; // one MCU row, dequantised
    std::unique_ptr<uint8_t[]> samples_;      // one MCU row, 64 samples a block
    std::unique_ptr<uint32_t[]> lines_[2];
    eRImg_JpegColour colour_;

    // Progress.
    bool storeMode_ = false;
    bool ready_ = false;
    int32_t error_ = 0;
    int32_t linesLeft_ = 0;
    int linesLeftInRow_ = 0;
    int mcuRow_ = 0;
};

// The bit reader's hot paths, shared by the decoder's source files.
inline int eRImg_JpegDecoder::GetBits(int count)
{
    if (count == 0)
        return 0;
    if (bitCount_ < count)
        FillBits();
    const int value = static_cast<int>(bits_ >> (64 - count));
    bits_ <<= count;
    bitCount_ -= count;
    return value;
}

inline int eRImg_JpegDecoder::DecodeSymbol(const HuffmanTable& table)
{
    if (bitCount_ < 16)
        FillBits();
    const unsigned fast = table.fastSymbol[bits_ >> (64 - kFastBits)];
    if (fast != 0) {
        const int length = static_cast<int>(fast >> 8);
        bits_ <<= length;
        bitCount_ -= length;
        return static_cast<int>(fast & 0xFF);
    }
    return DecodeSymbolSlow(table);
}
