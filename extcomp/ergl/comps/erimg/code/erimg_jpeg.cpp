/*
 * Decodes sequential and progressive Huffman-coded JPEG pictures, grey or with three components,
 * into RGB32 rows. Open reads marker segments up to the frame header; Decode then sets up the
 * frame, starts the first scan and pulls the picture line by line through ReadLine. ReadLine has
 * one row of MCUs decoded and transformed at a time and converts its samples to colour as lines
 * are asked for. Pictures spread over several scans are first decoded completely into coefficient
 * stores. Errors raised with Fail unwind to Open, StartDecode or ReadLine, which keep the code in
 * error_ and release the buffers.
 */
#include "extcomp/ergl/comps/erimg/code/erimg_jpeg.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <new>

#include "base/file_base.h"
#include "extcomp/ergl/comps/erimg/code/erimg.h"
#include "extcomp/ergl/comps/erimg/code/erimg_jpeg_internal.h"

using namespace erimg_jpeg;

eRImg_JpegDecoder::eRImg_JpegDecoder()
{
    Reset();
}

eRImg_JpegDecoder::~eRImg_JpegDecoder() = default;

// Brings the object back to the state before an Open, so that nothing of one picture reaches the
// next. The constructor, Open and Decode rely on it.
void eRImg_JpegDecoder::Reset()
{
    ReleasePicture();
    stream_ = nullptr;
    // Equal positions mean an empty buffer. They start at kPushRoom rather than 0 so that PushBack
    // has room in front of the first byte.
    inPos_ = inEnd_ = kPushRoom;
    inputEnded_ = false;
    fillerToggle_ = false;
    fillerGiven_ = false;
    ResetBits();
    opened_ = false;
    progressive_ = false;
    width_ = height_ = 0;
    componentCount_ = 0;
    for (Component& c : components_)
        c = Component{};
    std::fill(std::begin(quantPresent_), std::end(quantPresent_), false);
    // Clearing the flag is enough: CheckScanTables refuses a slot that is not present, so old
    // table contents are not used.
    for (int slot = 0; slot < 8; ++slot)
        huffman_[slot].present = false;
    scanCount_ = 0;
    restartInterval_ = 0;
    endOfBandRun_ = 0;
    layout_ = kNone;
    storeMode_ = false;
    ready_ = false;
    error_ = 0;
    linesLeft_ = 0;
    linesLeftInRow_ = 0;
    mcuRow_ = 0;
}

// Frees the large blocks but keeps error_, the sizes and the tables. It may be called repeatedly,
// since resetting an empty pointer does nothing.
void eRImg_JpegDecoder::ReleasePicture()
{
    coefficients_.reset();
    samples_.reset();
    lines_[0].reset();
    lines_[1].reset();
    for (Component& c : components_)
        c.store.reset();
}

template <typename T> void eRImg_JpegDecoder::Allocate(std::unique_ptr<T[]>& block, uint64_t count)
{
    // The loader's limit on one bitmap also bounds each block here: a picture the loader
    // takes never needs a larger one.
    const uint64_t bytes = count * sizeof(T);
    // The product is formed in 64 bits, so a large count is compared with the limit before it
    // could wrap in a smaller type.
    if (count == 0 || bytes > eRImg_GetMemoryLimit())
        Fail(eRImg_JPEG_NO_MEMORY);
    // The trailing parentheses zero the block. The nothrow form gives a null pointer when memory
    // runs out, so that this too is reported through Fail.
    block.reset(new (std::nothrow) T[count]());
    if (!block)
        Fail(eRImg_JPEG_NO_MEMORY);
}

// The coefficient stores are allocated from the other source file.
template void eRImg_JpegDecoder::Allocate<int16_t>(std::unique_ptr<int16_t[]>&, uint64_t);

// ---- Input -------------------------------------------------------------------------------

bool eRImg_JpegDecoder::Refill()
{
    // Callers come here only with the buffer used up, because the new bytes overwrite it from
    // kPushRoom on. False means that no byte could be added.
    if (inputEnded_)
        return false;
    inPos_ = inEnd_ = kPushRoom;
    while (inEnd_ < kPushRoom + kInputBlock && !inputEnded_) {
        const uint32_t size = stream_->GetSize();
        const uint32_t position = stream_->GetPosition();
        // The request is cut to what the stream still has: with size 100 and position 90 at most
        // 10 bytes are asked for. A position at or past the size gives 0 instead of wrapping
        // round.
        const uint32_t want =
            std::min<uint32_t>(kPushRoom + kInputBlock - inEnd_, size > position ? size - position : 0);
        const uint32_t got = want > 0 ? stream_->Read(input_ + inEnd_, want) : 0;
        const uint32_t error = stream_->GetLastError();
        if (got > want || error == CFileBase::kErrorNotOpen || error == CFileBase::kErrorNotReadable)
            Fail(eRImg_JPEG_READ);
        inEnd_ += got;
        // A read that brings nothing ends the input too, so a stream that stops moving
        // cannot hold the decoder in this loop.
        if (error == CFileBase::kErrorEnd || stream_->GetRemaining() == 0 || got == 0)
            inputEnded_ = true;
    }
    return inEnd_ > inPos_;
}

// Byte source for markers and segments; compressed data comes through EntropyByte instead. It does
// not fail at the end of the input: the pair 0xFF, 0xD9 it then repeats makes NextMarker stop with
// an end-of-image marker, where real silence would leave it looping. fillerGiven_ records that
// invented bytes were handed out.
int eRImg_JpegDecoder::ReadByte()
{
    if (inPos_ == inEnd_ && !Refill()) {
        // Past the end: an end-of-image marker, over and over.
        fillerGiven_ = true;
        fillerToggle_ = !fillerToggle_;
        return fillerToggle_ ? 0xFF : 0xD9;
    }
    return input_[inPos_++];
}

void eRImg_JpegDecoder::PushBack(uint8_t byte)
{
    // At most two bytes go back after a refill, well inside the room before the block.
    input_[--inPos_] = byte;
}

int eRImg_JpegDecoder::ReadWord()
{
    // The high byte is read in a statement of its own because C++ does not fix the order in which
    // the operands of | are evaluated. Bytes 0x01, 0x02 give 258.
    const int high = ReadByte();
    return (high << 8) | ReadByte();
}

void eRImg_JpegDecoder::Skip(uint32_t count)
{
    while (count > 0) {
        if (inPos_ == inEnd_) {
            if (!Refill())
                return; // the filler after the end needs no skipping
        }
        // Skipping may span several refills: with 300 bytes buffered and 1000 to skip, 300 go now
        // and 700 after the next refill.
        const uint32_t step = std::min(count, inEnd_ - inPos_);
        inPos_ += step;
        count -= step;
    }
}

// Byte source for the bit buffer, which removes byte stuffing and stops at markers. The pair 0xFF
// 0x00 gives one data byte 0xFF. With 0xFF 0xD9 both bytes stay in the input, and this call and
// later ones answer 0xFF until ResetBits clears markerHit_. Running out of input gives 0xFF as
// well, so a decoder in the middle of a block still gets bits.
int eRImg_JpegDecoder::EntropyByte()
{
    if (markerHit_)
        return 0xFF;
    if (inPos_ == inEnd_ && !Refill()) {
        fillerGiven_ = true;
        return 0xFF;
    }
    const int byte = input_[inPos_++];
    if (byte != 0xFF)
        return byte;
    if (inPos_ == inEnd_ && !Refill()) {
        fillerGiven_ = true;
        return 0xFF;
    }
    // The byte after 0xFF is looked at without being taken, so a marker can be left whole. The
    // refill above makes sure that it is there even when the pair straddles two buffer loads.
    if (input_[inPos_] == 0x00) {
        ++inPos_; // stuffed zero after a data 0xFF
        return 0xFF;
    }
    // A marker: it stays in the input, and the data reads as 1-bits until it is handled.
    PushBack(0xFF);
    markerHit_ = true;
    return 0xFF;
}

// ---- Bits --------------------------------------------------------------------------------

void eRImg_JpegDecoder::ResetBits()
{
    // bits_ holds the unread bits left-aligned, the next one in bit 63, and bitCount_ says how
    // many are valid. The bits below them are kept 0, which lets FillBits add new ones with a
    // plain OR.
    bits_ = 0;
    bitCount_ = 0;
    markerHit_ = false;
}

// Tops up the bit buffer to at least 57 bits. It does not take bytes from beyond a marker, a fact
// HandleRestart depends on when it drops the buffered bits.
void eRImg_JpegDecoder::FillBits()
{
    // Plain bytes straight from the buffer; a 0xFF, a marker or the buffer's end take the
    // byte source below.
    if (!markerHit_ && inEnd_ - inPos_ >= 8 && bitCount_ <= 56) {
        uint64_t word;
        std::memcpy(&word, input_ + inPos_, sizeof(word));
        const uint64_t inverted = ~word;
        // Inverting turns a 0xFF byte into 0, and the expression is the usual test for a zero byte
        // in a word: subtracting 1 from a zero byte sets its top bit, which the inverted copy lets
        // through.
        if (((inverted - 0x0101010101010101u) & ~inverted & 0x8080808080808080u) == 0) {
            // No 0xFF among the next eight bytes: as many as fit go in at once.
            if constexpr (std::endian::native == std::endian::little)
                word = __builtin_bswap64(word);
            // With 20 bits held, bytes is 44 >> 3 = 5 and kept is 60; the mask then clears the
            // lowest 4 bits, which belong to a byte not taken yet. The limit of 56 on entry keeps
            // the count at 1 to 8 bytes and the shift below 64.
            const int bytes = (64 - bitCount_) >> 3;
            const int kept = bitCount_ + 8 * bytes;
            bits_ |= (word >> bitCount_) & (~uint64_t{0} << (64 - kept));
            bitCount_ = kept;
            inPos_ += static_cast<uint32_t>(bytes);
            return;
        }
        // There is a 0xFF among the next eight bytes, so the loop stops at it or when the bits are
        // full, before it could leave the buffer.
        const uint8_t* in = input_ + inPos_;
        while (bitCount_ <= 56 && *in != 0xFF) {
            bits_ |= static_cast<uint64_t>(*in++) << (56 - bitCount_);
            bitCount_ += 8;
        }
        inPos_ = static_cast<uint32_t>(in - input_);
    }
    // Reached near the buffer's end, at a 0xFF or after a marker. EntropyByte sorts out stuffing
    // and refills, and supplies 1-bits where no data is left.
    while (bitCount_ <= 56) {
        bits_ |= static_cast<uint64_t>(EntropyByte()) << (56 - bitCount_);
        bitCount_ += 8;
    }
}

// Decodes one Huffman symbol by the complete tables. The next 8 bits index look: an entry of 0 or
// more is the symbol, and only its real code length is consumed. A negative entry leads to a tree
// node for codes longer than 8 bits, followed one bit at a time; -3, for example, means node 2,
// whose children are tree[4] and tree[5].
int eRImg_JpegDecoder::DecodeSymbolSlow(const HuffmanTable& table)
{
    const unsigned index = static_cast<unsigned>(bits_ >> 56);
    int value = table.look[index];
    if (value >= 0) {
        const int length = table.lookLength[index];
        bits_ <<= length;
        bitCount_ -= length;
        return value;
    }
    bits_ <<= 8;
    bitCount_ -= 8;
    while (value != kInvalidCode) {
        const int node = -1 - value;
        value = table.tree[2 * node + GetBits(1)];
        if (value >= 0)
            return value;
    }
    Fail(eRImg_JPEG_CORRUPT_DATA); // a code the table does not hold
}

// ---- Markers and segments ----------------------------------------------------------------

void eRImg_JpegDecoder::FindStartOfImage()
{
    // A start-of-image marker in the first two bytes is taken at once. Otherwise up to 511 further
    // bytes are searched, and a marker found there must be followed by 0xFF, the start of the next
    // marker, because the pair could also turn up by chance in leading data.
    int previous = ReadByte();
    int current = ReadByte();
    if (previous == 0xFF && current == kSOI)
        return;
    for (int i = 0; i < 511; ++i) {
        previous = current;
        current = ReadByte();
        if (previous == 0xFF && current == kSOI) {
            const int next = ReadByte();
            if (next != 0xFF)
                Fail(eRImg_JPEG_NO_IMAGE);
            // The byte goes back so that NextMarker sees the complete next marker.
            PushBack(static_cast<uint8_t>(next));
            return;
        }
    }
    Fail(eRImg_JPEG_NO_IMAGE);
}

// Finds the next marker code and leaves the input just behind it. Other bytes before the marker
// and repeated 0xFF fill bytes are passed over, so 0x12 0xFF 0xFF 0xC4 gives 0xC4; the pair 0xFF
// 0x00 is stuffed data and the search goes on.
int eRImg_JpegDecoder::NextMarker()
{
    for (;;) {
        int byte = ReadByte();
        while (byte != 0xFF)
            byte = ReadByte();
        while (byte == 0xFF)
            byte = ReadByte();
        if (byte != 0x00)
            return byte;
    }
}

// Handles table segments on the way and returns at the first marker that the caller has to judge:
// a frame, start of scan, or start or end of image. The segment of that marker is still unread.
// Since tables may stand before the frame and between scans, both Open and StartScan go through
// here.
int eRImg_JpegDecoder::ReadMarkers()
{
    for (;;) {
        const int marker = NextMarker();
        switch (marker) {
        case 0xC0:
        case 0xC1:
        case 0xC2:
        case 0xC3:
        case 0xC5:
        case 0xC6:
        case 0xC7:
        case 0xC9:
        case 0xCA:
        case 0xCB:
        case 0xCD:
        case 0xCE:
        case 0xCF:
        case kSOI:
        case kEOI:
        case kSOS:
            return marker;
        case kDHT:
            ReadHuffmanTables();
            break;
        case kDQT:
            ReadQuantTables();
            break;
        case kDRI:
            ReadRestartInterval();
            break;
        case kDAC:
            // Fail does not return, so this case cannot run on into the next.
            Fail(eRImg_JPEG_ARITHMETIC);
        // Restart markers and 0x01 have no length word, so SkipSegment could not step over them.
        case 0x01:
        case 0xC8:
        case 0xD0:
        case 0xD1:
        case 0xD2:
        case 0xD3:
        case 0xD4:
        case 0xD5:
        case 0xD6:
        case 0xD7:
            Fail(eRImg_JPEG_UNEXPECTED_MARKER);
        default:
            SkipSegment();
            break;
        }
    }
}

void eRImg_JpegDecoder::SkipSegment()
{
    // The length counts its own two bytes: a value of 16 leaves 14 to skip, and anything below 2
    // would make the subtraction negative.
    const int length = ReadWord();
    if (length < 2)
        Fail(eRImg_JPEG_SEGMENT_LENGTH);
    Skip(static_cast<uint32_t>(length - 2));
}

// Reads the picture size and component list, with the input just behind the frame marker. Whether
// the sampling factors form a supported layout is left to SetUpFrame.
void eRImg_JpegDecoder::ReadFrameHeader()
{
    const int length = ReadWord();
    if (ReadByte() != 8)
        Fail(eRImg_JPEG_PRECISION);
    // Height comes before width in the segment. A height of 0, which the JPEG format allows when
    // the line count follows later, is refused.
    height_ = ReadWord();
    if (height_ < 1 || height_ > kMaxSide)
        Fail(eRImg_JPEG_HEIGHT);
    width_ = ReadWord();
    if (width_ < 1 || width_ > kMaxSide)
        Fail(eRImg_JPEG_WIDTH);
    componentCount_ = ReadByte();
    if (componentCount_ > kMaxComponents)
        Fail(eRImg_JPEG_COMPONENTS);
    // Three components need exactly 8 + 9 = 17 bytes, the length word included.
    if (length != 8 + 3 * componentCount_)
        Fail(eRImg_JPEG_FRAME_LENGTH);
    for (int i = 0; i < componentCount_; ++i) {
        Component& c = components_[i];
        c.id = ReadByte();
        const int factors = ReadByte();
        // Two factors share a byte: 0x21 gives h = 2 and v = 1.
        c.h = factors >> 4;
        c.v = factors & 15;
        c.quant = ReadByte();
    }
}

void eRImg_JpegDecoder::ReadHuffmanTables()
{
    int remaining = ReadWord();
    if (remaining < 2)
        Fail(eRImg_JPEG_HUFFMAN_LENGTH);
    remaining -= 2;
    // One segment can hold several tables, each taking 17 bytes plus one per symbol. The remaining
    // length is checked before each part, so a table cannot run past its segment.
    while (remaining > 0) {
        if (remaining < 17)
            Fail(eRImg_JPEG_HUFFMAN_LENGTH);
        const int classAndNumber = ReadByte();
        uint8_t counts[17] = {};
        int sum = 0;
        for (int length = 1; length <= 16; ++length) {
            counts[length] = static_cast<uint8_t>(ReadByte());
            sum += counts[length];
        }
        // The sum is at most 255 after this, which also keeps the reads below inside symbols[256].
        if (sum >= 256)
            Fail(eRImg_JPEG_HUFFMAN_TABLE);
        if (remaining < 17 + sum)
            Fail(eRImg_JPEG_HUFFMAN_LENGTH);
        // The upper half of the byte tells DC from AC and the lower half is the number: 0x01 goes
        // to slot 1, 0x11 to slot 5. ReadScanHeader adds the same 4 to its AC numbers.
        const int slot = (classAndNumber & 15) + 4 * ((classAndNumber >> 4) & 1);
        if (slot > 7)
            Fail(eRImg_JPEG_HUFFMAN_SLOT);
        uint8_t symbols[256];
        for (int i = 0; i < sum; ++i)
            symbols[i] = static_cast<uint8_t>(ReadByte());
        BuildHuffmanTable(huffman_[slot], counts, symbols);
        remaining -= 17 + sum;
    }
}

// Assigns the canonical codes, which count upwards within a length and double from one length to
// the next, and stores them for DecodeSymbolSlow. Codes of up to 8 bits fill the look table;
// longer ones start from the look entry of their first 8 bits and continue in the tree.
void eRImg_JpegDecoder::BuildHuffmanTable(HuffmanTable& table, const uint8_t* counts, const uint8_t* symbols)
{
    // A table that is replaced stays unusable until the new one is complete.
    table.present = false;
    std::fill(std::begin(table.look), std::end(table.look), kInvalidCode);
    std::fill(std::begin(table.lookLength), std::end(table.lookLength), uint8_t{0});
    std::fill(std::begin(table.tree), std::end(table.tree), kInvalidCode);
    int nodes = 0;
    uint32_t code = 0;
    int next = 0;
    for (int length = 1; length <= 16; ++length) {
        for (int i = 0; i < counts[length]; ++i, ++code) {
            // Counts whose sum is fine can still ask for more codes of a length than exist;
            // such a code would land outside the look-up table.
            if (code >= (1u << length))
                Fail(eRImg_JPEG_HUFFMAN_TABLE);
            const int16_t symbol = symbols[next++];
            if (length <= 8) {
                // A short code owns the entries that begin with it. Code 101 of length 3 fills 160
                // to 191, so whatever bits follow it in the stream, one look-up finds the symbol.
                const uint32_t first = code << (8 - length);
                const uint32_t last = (code + 1) << (8 - length);
                for (uint32_t e = first; e < last; ++e) {
                    table.look[e] = symbol;
                    table.lookLength[e] = static_cast<uint8_t>(length);
                }
                continue;
            }
            int16_t* entry = &table.look[code >> (length - 8)];
            // Walks the bits after the first 8, highest first, creating nodes where none exist. A
            // code of 10 bits passes two nodes. Node n is stored as -1 - n to stay apart from
            // symbols, which are 0 or more.
            for (int bit = length - 9; bit >= 0; --bit) {
                if (*entry == kInvalidCode) {
                    if (nodes == kTreeNodes)
                        Fail(eRImg_JPEG_HUFFMAN_TABLE);
                    *entry = static_cast<int16_t>(-1 - nodes++);
                } else if (*entry >= 0) {
                    // A symbol already standing on the path means that a shorter code is the
                    // beginning of this one, and such a table cannot be decoded.
                    Fail(eRImg_JPEG_HUFFMAN_TABLE);
                }
                entry = &table.tree[2 * (-1 - *entry) + ((code >> bit) & 1)];
            }
            if (*entry != kInvalidCode)
                Fail(eRImg_JPEG_HUFFMAN_TABLE);
            *entry = symbol;
        }
        code <<= 1;
    }
    BuildFastTables(table, counts, symbols);
    table.present = true;
}

// Builds the one-step tables indexed by the next kFastBits bits. fastSymbol holds code length and
// symbol, 0 where the code is longer. fastAc goes further and holds a finished AC coefficient,
// provided that the code and its value bits fit the index together; DecodeBlock takes 0 there as a
// sign to use the normal way.
void eRImg_JpegDecoder::BuildFastTables(HuffmanTable& table, const uint8_t* counts, const uint8_t* symbols)
{
    std::fill(std::begin(table.fastSymbol), std::end(table.fastSymbol), uint16_t{0});
    std::fill(std::begin(table.fastAc), std::end(table.fastAc), 0);
    uint32_t code = 0;
    int next = 0;
    for (int length = 1; length <= kFastBits; ++length) {
        for (int i = 0; i < counts[length]; ++i, ++code) {
            const int symbol = symbols[next++];
            const int run = symbol >> 4;
            const int size = symbol & 15;
            const uint32_t first = code << (kFastBits - length);
            const uint32_t last = (code + 1) << (kFastBits - length);
            for (uint32_t e = first; e < last; ++e) {
                table.fastSymbol[e] = static_cast<uint16_t>((length << 8) | symbol);
                if (size != 0 && length + size <= kFastBits) {
                    // The value bits follow the code inside the index, so they can be cut out of e
                    // now instead of being read from the stream later.
                    const int raw = static_cast<int>(e >> (kFastBits - length - size)) & ((1 << size) - 1);
                    // The value sits in the upper 16 bits, the zero run in bits 8-15 and the bits
                    // to consume in the low byte. Value 1 after a run of 1, with a code of 2 bits
                    // and 1 value bit, gives 65536 + 256 + 3 = 65795. Multiplying also serves
                    // negative values, and the low parts come out unchanged.
                    table.fastAc[e] = Extend(raw, size) * 65536 + (run << 8) + length + size;
                }
            }
        }
        code <<= 1;
    }
}

void eRImg_JpegDecoder::ReadQuantTables()
{
    int remaining = ReadWord();
    if (remaining < 2)
        Fail(eRImg_JPEG_QUANT_LENGTH);
    remaining -= 2;
    while (remaining > 0) {
        const int precisionAndNumber = ReadByte();
        const int number = precisionAndNumber & 15;
        if (number > 3)
            Fail(eRImg_JPEG_QUANT_NUMBER);
        const bool wide = (precisionAndNumber >> 4) != 0;
        // One number byte plus 64 entries of one or two bytes. A segment of length 132 thus holds
        // two tables of 65 bytes.
        const int needed = wide ? 129 : 65;
        if (remaining < needed)
            Fail(eRImg_JPEG_QUANT_SHORT);
        quantPresent_[number] = false;
        // The entries stay in the order of the file, the same zigzag order in which DecodeBlock
        // counts k, so quant[k] needs no reordering.
        for (int k = 0; k < 64; ++k)
            quant_[number][k] = static_cast<uint16_t>(wide ? ReadWord() : ReadByte());
        quantPresent_[number] = true;
        remaining -= needed;
    }
}

void eRImg_JpegDecoder::ReadRestartInterval()
{
    // The interval counts MCUs. A value of 0 switches restarts off, as DecodeRow tests for it.
    if (ReadWord() != 4)
        Fail(eRImg_JPEG_RESTART_LENGTH);
    restartInterval_ = ReadWord();
}

// Moves to the next scan and prepares its tables, block list and predictors. False means the end
// of the image, which the filler of ReadByte also signals when the file simply stops. The sampling
// factors must be final here, so SetUpFrame has to run first.
bool eRImg_JpegDecoder::StartScan()
{
    const int marker = ReadMarkers();
    if (marker == kEOI)
        return false;
    if (marker != kSOS)
        Fail(eRImg_JPEG_UNEXPECTED_MARKER);
    ReadScanHeader();
    CheckScanTables();

    // MCU block list: per scan component in scan order its h x v blocks, each put at its
    // component's place in the layout so that the colour conversion finds it.
    scanBlocks_ = 0;
    for (int s = 0; s < scanCount_; ++s) {
        const int index = scanComponent_[s];
        const Component& c = components_[index];
        int base = 0;
        for (int i = 0; i < index; ++i)
            base += components_[i].h * components_[i].v;
        // A scan of a single component codes one block at a time whatever its factors. In a kH2V2
        // picture component 0 has base 0 and four blocks, component 1 base 4 and component 2 base
        // 5.
        const int blocks = scanCount_ == 1 ? 1 : c.h * c.v;
        // Keeps the two lists below within kMaxBlocksPerMcu entries.
        if (scanBlocks_ + blocks > kMaxBlocksPerMcu)
            Fail(eRImg_JPEG_SAMPLING);
        for (int b = 0; b < blocks; ++b) {
            scanBlockComponent_[scanBlocks_] = s;
            scanBlockSlot_[scanBlocks_] = base + b;
            ++scanBlocks_;
        }
    }
    // DC values are coded as differences, so the predictors start at 0 with each scan, and a run
    // of empty blocks does not reach over from the previous one.
    std::fill(std::begin(lastDc_), std::end(lastDc_), 0);
    endOfBandRun_ = 0;
    restartsLeft_ = restartInterval_;
    nextRestart_ = 0;
    ResetBits();
    return true;
}

void eRImg_JpegDecoder::ReadScanHeader()
{
    const int length = ReadWord();
    scanCount_ = ReadByte();
    // The length must match the count exactly: 3 components give 6 + 6 = 12.
    if (scanCount_ < 1 || scanCount_ > kMaxComponents || length != 6 + 2 * scanCount_)
        Fail(eRImg_JPEG_SCAN_HEADER);
    for (int s = 0; s < scanCount_; ++s) {
        const int id = ReadByte();
        const int tables = ReadByte();
        // Scans name components by the id given in the frame header, and the rest of the decoder
        // works with the index found here.
        int index = 0;
        while (index < componentCount_ && components_[index].id != id)
            ++index;
        if (index == componentCount_)
            Fail(eRImg_JPEG_SCAN_COMPONENT);
        // A component named twice would give its blocks twice to one MCU.
        for (int earlier = 0; earlier < s; ++earlier)
            if (scanComponent_[earlier] == index)
                Fail(eRImg_JPEG_SCAN_HEADER);
        scanComponent_[s] = index;
        // A byte of 0x11 selects DC slot 1 and AC slot 5, as the AC tables are kept in slots 4 to
        // 7.
        dcSlot_[s] = tables >> 4;
        acSlot_[s] = (tables & 15) + 4;
    }
    spectralStart_ = ReadByte();
    spectralEnd_ = ReadByte();
    const int approximation = ReadByte();
    approxHigh_ = approximation >> 4;
    approxLow_ = approximation & 15;
    // A sequential scan carries whole blocks, so the band is set to 0 to 63 whatever the file
    // says. CheckScanTables then asks for both a DC and an AC table.
    if (!progressive_) {
        spectralStart_ = 0;
        spectralEnd_ = 63;
        approxHigh_ = approxLow_ = 0;
    }
}

// Runs after each scan header, because tables can arrive or be replaced between scans. A DC table
// is needed only when the band starts at 0 and an AC table only when it reaches beyond 0, which
// lets a progressive scan come without the other kind.
void eRImg_JpegDecoder::CheckScanTables()
{
    for (int s = 0; s < scanCount_; ++s) {
        const int quant = components_[scanComponent_[s]].quant;
        // Selectors come from the file: one beyond the four slots names no table.
        if (quant > 3 || !quantPresent_[quant])
            Fail(eRImg_JPEG_NO_QUANT_TABLE);
        if (spectralStart_ == 0 && (dcSlot_[s] > 3 || !huffman_[dcSlot_[s]].present))
            Fail(eRImg_JPEG_NO_HUFFMAN_TABLE);
        if (spectralEnd_ > 0 && (acSlot_[s] > 7 || !huffman_[acSlot_[s]].present))
            Fail(eRImg_JPEG_NO_HUFFMAN_TABLE);
    }
}

void eRImg_JpegDecoder::HandleRestart()
{
    // The bits left belong to the padding before the marker.
    ResetBits();
    // Both loops share this limit, so damaged data is searched for at most 1536 bytes and not to
    // the end of the file.
    int budget = 1536;
    int byte;
    do {
        if (budget-- == 0)
            Fail(eRImg_JPEG_RESTART);
        byte = ReadByte();
    } while (byte != 0xFF);
    do {
        if (budget-- == 0)
            Fail(eRImg_JPEG_RESTART);
        byte = ReadByte();
    } while (byte == 0xFF);
    // The markers are numbered 0 to 7 in turn, and after 7 comes 0 again. A different number means
    // that data was lost or repeated.
    if (byte != kRST0 + nextRestart_)
        Fail(eRImg_JPEG_RESTART);
    // The part after a restart is coded independently of what came before, so the predictors and
    // the end-of-band run start afresh.
    std::fill(std::begin(lastDc_), std::end(lastDc_), 0);
    endOfBandRun_ = 0;
    restartsLeft_ = restartInterval_;
    nextRestart_ = (nextRestart_ + 1) & 7;
}

// ---- Open and decode ---------------------------------------------------------------------

bool eRImg_JpegDecoder::Open(CFileBase* stream)
{
    // Drops an earlier picture, whether or not the new stream is accepted.
    Reset();
    if (stream == nullptr)
        return false;
    // The stream is borrowed, not owned. Decode goes on reading it, so it must outlive that call.
    stream_ = stream;
    try {
        FindStartOfImage();
        // Tables that stand before the frame header are read and kept on the way.
        const int marker = ReadMarkers();
        if (marker == kSOF2)
            progressive_ = true;
        else if (marker == kSOF9)
            Fail(eRImg_JPEG_ARITHMETIC);
        else if (marker != kSOF0 && marker != kSOF1)
            Fail(eRImg_JPEG_FRAME_TYPE);
        ReadFrameHeader();
        opened_ = true;
        return true;
    } catch (const Failure& failure) {
        error_ = failure.code;
    }
    // error_ keeps the reason for the refusal until the next Reset.
    ReleasePicture();
    stream_ = nullptr;
    return false;
}

// Chooses the layout from the sampling factors, derives the MCU and block counts and allocates the
// buffers for one row of MCUs. It accepts one component, or three where the last two have factors
// of 1 x 1 and the first has 1 or 2 each way.
void eRImg_JpegDecoder::SetUpFrame()
{
    if (componentCount_ == 1) {
        layout_ = kGrey;
        // One component is coded in blocks of its own whatever its factors say.
        components_[0].h = components_[0].v = 1;
    } else if (componentCount_ == 3) {
        const Component& y = components_[0];
        for (int i = 1; i < 3; ++i)
            if (components_[i].h != 1 || components_[i].v != 1)
                Fail(eRImg_JPEG_SAMPLING);
        if (y.h == 1 && y.v == 1)
            layout_ = kH1V1;
        else if (y.h == 2 && y.v == 1)
            layout_ = kH2V1;
        else if (y.h == 1 && y.v == 2)
            layout_ = kH1V2;
        else if (y.h == 2 && y.v == 2)
            layout_ = kH2V2;
        else
            Fail(eRImg_JPEG_SAMPLING);
    } else {
        Fail(eRImg_JPEG_COLOUR_LAYOUT);
    }
    // The other components were held to 1 x 1 above, so component 0 has the largest factors and
    // sets the MCU size.
    const int maxH = components_[0].h;
    const int maxV = components_[0].v;
    mcuWidth_ = 8 * maxH;
    mcuHeight_ = 8 * maxV;
    // Rounded up, so the last MCU may reach beyond the picture: a width of 100 with MCUs of 16
    // gives 7, which cover 112 pixels.
    mcusPerRow_ = (width_ + mcuWidth_ - 1) / mcuWidth_;
    mcusPerColumn_ = (height_ + mcuHeight_ - 1) / mcuHeight_;
    blocksPerMcu_ = 0;
    for (int i = 0; i < componentCount_; ++i) {
        Component& c = components_[i];
        for (int b = 0; b < c.h * c.v; ++b)
            mcuComponent_[blocksPerMcu_++] = i;
        // blocksWide counts the blocks that hold picture samples, storeWide also those that pad
        // the last MCU. At width 100 in kH2V2, component 0 has 13 and 14, the other two 7 and 7.
        // The difference matters because a JPEG scan of one component leaves the padding blocks
        // out, while an interleaved scan codes them.
        const int samplesWide = (width_ * c.h + maxH - 1) / maxH;
        const int samplesHigh = (height_ * c.v + maxV - 1) / maxV;
        c.blocksWide = (samplesWide + 7) / 8;
        c.blocksHigh = (samplesHigh + 7) / 8;
        c.storeWide = mcusPerRow_ * c.h;
        c.storeHigh = mcusPerColumn_ * c.v;
    }
    const int blocksPerRow = mcusPerRow_ * blocksPerMcu_;
    if (blocksPerRow > kMaxBlocksPerRow)
        Fail(eRImg_JPEG_TOO_WIDE);
    const bool grey = layout_ == kGrey;
    lineBytes_ = static_cast<uint32_t>(width_) * (grey ? 1 : 4);
    // Rounded up to a multiple of 16 because ConvertLine writes whole MCUs: at width 100 it may
    // fill 112 pixels, though lineBytes_ covers just 100.
    const uint32_t linePixels = (static_cast<uint32_t>(width_) + 15) & ~15u;
    Allocate(coefficients_, uint64_t{64} * blocksPerRow);
    Allocate(samples_, uint64_t{64} * blocksPerRow);
    Allocate(lines_[0], linePixels);
    Allocate(lines_[1], linePixels);
    linesLeft_ = height_;
    linesLeftInRow_ = 0;
    mcuRow_ = 0;
    colour_.Build();
}

// Prepares for ReadLine: 0 when lines can be read, -1 on failure. A repeated call after success
// does nothing, and one after an error fails again without touching the stream.
int32_t eRImg_JpegDecoder::StartDecode()
{
    if (ready_)
        return 0;
    if (!opened_ || error_ != 0)
        return -1;
    try {
        SetUpFrame();
        if (!StartScan())
            Fail(eRImg_JPEG_UNEXPECTED_MARKER); // no scan at all
        // Sequential pictures whose first scan lacks components have them in later scans:
        // they go through the coefficient stores like progressive ones.
        storeMode_ = progressive_ || scanCount_ < componentCount_;
        // In store mode the scans are decoded before the first line is produced, since a later
        // scan can still add to the first block. Otherwise ProduceRow decodes the stream as it
        // goes and memory for one row of MCUs is enough.
        if (storeMode_) {
            AllocateStores();
            DecodeAllScans();
        }
        ready_ = true;
        return 0;
    } catch (const Failure& failure) {
        error_ = failure.code;
    }
    ReleasePicture();
    return -1;
}

// Decodes one block of a sequential scan and multiplies by the quantisation table on the way. Zero
// coefficients are skipped, not written, so the block must be zeroed beforehand. order turns the
// running number k into the place within the block, while quant is indexed by k itself.
void eRImg_JpegDecoder::DecodeBlock(int16_t* block, int scanIndex, const uint16_t* quant, const uint8_t* order)
{
    const HuffmanTable& dc = huffman_[dcSlot_[scanIndex]];
    const HuffmanTable& ac = huffman_[acSlot_[scanIndex]];
    const int size = DecodeSymbol(dc);
    if (size > 16)
        Fail(eRImg_JPEG_CORRUPT_DATA);
    int& last = lastDc_[scanComponent_[scanIndex]];
    // The stream holds the difference from the previous block of the same component. The cast
    // keeps the predictor within 16 bits even when damaged data adds up to more.
    last = static_cast<int16_t>(last + Extend(GetBits(size), size));
    block[0] = static_cast<int16_t>(last * quant[0]);
    for (int k = 1; k < 64; ++k) {
        // The index below reads bits_ directly, so enough bits must be there before the look-up.
        if (bitCount_ < 16)
            FillBits();
        const int32_t fast = ac.fastAc[bits_ >> (64 - kFastBits)];
        if (fast != 0) {
            const int length = fast & 0xFF;
            bits_ <<= length;
            bitCount_ -= length;
            // The entry gives the zeros to pass before the coefficient. Damaged data can push k
            // past 63, so this is checked before block and quant are indexed.
            k += (fast >> 8) & 0xFF;
            if (k > 63)
                Fail(eRImg_JPEG_CORRUPT_DATA);
            block[order[k]] = static_cast<int16_t>((fast >> 16) * quant[k]);
            continue;
        }
        const int symbol = DecodeSymbol(ac);
        const int run = symbol >> 4;
        const int bits = symbol & 15;
        if (bits != 0) {
            // Symbol 0x32 at k = 1 means three zeros and a value of 2 bits: it goes to k = 4, and
            // the loop continues with 5.
            k += run;
            if (k > 63)
                Fail(eRImg_JPEG_CORRUPT_DATA);
            block[order[k]] = static_cast<int16_t>(Extend(GetBits(bits), bits) * quant[k]);
        } else if (run == 15) {
            if (k + 15 > 63)
                Fail(eRImg_JPEG_CORRUPT_DATA);
            // This symbol stands for 16 zeros: 15 are added here and the loop's own step adds the
            // last.
            k += 15;
        } else {
            break; // end of block
        }
    }
}

// Decodes one row of MCUs straight from the stream. It is used when the first scan holds all
// components, so the scan's block list fills the whole MCU.
void eRImg_JpegDecoder::DecodeRow()
{
    for (int mcu = 0; mcu < mcusPerRow_; ++mcu) {
        if (restartInterval_ != 0) {
            // The marker is looked for just before the MCU that needs it, so none is expected
            // after the last MCU of the picture. The count runs on across rows.
            if (restartsLeft_ == 0)
                HandleRestart();
            --restartsLeft_;
        }
        // With 6 blocks per MCU, MCU 3 starts at coefficient 64 * 3 * 6 = 1152.
        int16_t* mcuBlocks = coefficients_.get() + 64 * mcu * blocksPerMcu_;
        for (int b = 0; b < scanBlocks_; ++b) {
            const int s = scanBlockComponent_[b];
            DecodeBlock(mcuBlocks + 64 * scanBlockSlot_[b], s, quant_[components_[scanComponent_[s]].quant], kNatural);
        }
    }
}

void eRImg_JpegDecoder::ProduceRow()
{
    const int blocks = mcusPerRow_ * blocksPerMcu_;
    // Needed before each row, because DecodeBlock leaves zero coefficients untouched and old
    // values would show through.
    std::memset(coefficients_.get(), 0, sizeof(int16_t) * 64 * blocks);
    if (storeMode_)
        LoadRowFromStores();
    else
        DecodeRow();
    ++mcuRow_;
    // Samples take the same block positions as the coefficients, 64 bytes per block, and
    // ConvertLine computes its offsets from that.
    for (int b = 0; b < blocks; ++b)
        eRImg_JpegIdct(coefficients_.get() + 64 * b, samples_.get() + 64 * b);
}

// Turns one line of the current MCU row into output pixels, row being counted from the top of that
// MCU row. For kH1V2 and kH2V2 it also writes the line below to lines_[1], since both share their
// chroma samples; row must then be even. Lines are written in whole MCUs, past the picture's width
// where it ends inside one.
void eRImg_JpegDecoder::ConvertLine(int row)
{
    const uint8_t* samples = samples_.get();
    const int blockBytes = 64 * blocksPerMcu_;
    if (layout_ == kGrey) {
        auto* out = reinterpret_cast<uint8_t*>(lines_[0].get());
        for (int mcu = 0; mcu < mcusPerRow_; ++mcu, out += 8)
            std::memcpy(out, samples + mcu * blockBytes + row * 8, 8);
        return;
    }
    uint32_t* first = lines_[0].get();
    uint32_t* second = lines_[1].get();
    const eRImg_JpegColour& colour = colour_;
    // One loop per layout over the whole line; each chroma pair is looked up once for the
    // pixels it serves.
    switch (layout_) {
    case kH1V1:
        for (int mcu = 0; mcu < mcusPerRow_; ++mcu) {
            const uint8_t* y = samples + mcu * blockBytes + row * 8;
            const uint8_t* cb = y + 64;
            const uint8_t* cr = y + 128;
            for (int x = 0; x < 8; ++x)
                *first++ = eRImg_JpegColour::Pixel(y[x], colour.LookupOf(cb[x], cr[x]));
        }
        break;
    case kH2V1:
        for (int mcu = 0; mcu < mcusPerRow_; ++mcu) {
            const uint8_t* m = samples + mcu * blockBytes + row * 8;
            const uint8_t* cb = m + 128;
            const uint8_t* cr = m + 192;
            for (int x = 0; x < 8; ++x) {
                // The first four chroma samples serve the left block, the other four the right
                // one: x = 5 reads from m + 64 + 2, the third and fourth pixel there.
                const uint8_t* y = x < 4 ? m + 2 * x : m + 64 + 2 * (x - 4);
                const eRImg_JpegColour::Lookup lookup = colour.LookupOf(cb[x], cr[x]);
                first[0] = eRImg_JpegColour::Pixel(y[0], lookup);
                first[1] = eRImg_JpegColour::Pixel(y[1], lookup);
                first += 2;
            }
        }
        break;
    case kH1V2:
        for (int mcu = 0; mcu < mcusPerRow_; ++mcu) {
            const uint8_t* m = samples + mcu * blockBytes;
            const uint8_t* y = m + (row < 8 ? row * 8 : 64 + (row - 8) * 8);
            const uint8_t* cb = m + 128 + (row / 2) * 8;
            const uint8_t* cr = m + 192 + (row / 2) * 8;
            for (int x = 0; x < 8; ++x) {
                const eRImg_JpegColour::Lookup lookup = colour.LookupOf(cb[x], cr[x]);
                *first++ = eRImg_JpegColour::Pixel(y[x], lookup);
                *second++ = eRImg_JpegColour::Pixel(y[x + 8], lookup);
            }
        }
        break;
    case kH2V2:
        for (int mcu = 0; mcu < mcusPerRow_; ++mcu) {
            const uint8_t* m = samples + mcu * blockBytes;
            const uint8_t* top = m + (row < 8 ? 0 : 128) + (row & 7) * 8;
            const uint8_t* cb = m + 256 + (row / 2) * 8;
            const uint8_t* cr = m + 320 + (row / 2) * 8;
            for (int half = 0; half < 2; ++half) {
                const uint8_t* y = top + 64 * half;
                for (int x = 0; x < 4; ++x, y += 2) {
                    const eRImg_JpegColour::Lookup lookup = colour.LookupOf(cb[4 * half + x], cr[4 * half + x]);
                    first[0] = eRImg_JpegColour::Pixel(y[0], lookup);
                    first[1] = eRImg_JpegColour::Pixel(y[1], lookup);
                    second[0] = eRImg_JpegColour::Pixel(y[8], lookup);
                    second[1] = eRImg_JpegColour::Pixel(y[9], lookup);
                    first += 2;
                    second += 2;
                }
            }
        }
        break;
    default:
        break;
    }
}

// Hands out the next line: 0 with a line, 1 after the last, another value on failure. The line
// belongs to the decoder and is overwritten by later calls, so the caller must copy it first. Grey
// pictures give one byte per pixel, the others four.
int32_t eRImg_JpegDecoder::ReadLine(const uint8_t** line, uint32_t* bytes)
{
    if (!ready_ || error_ != 0)
        return -1;
    // The count follows the picture height, so padding lines are not handed out: at height 20 with
    // MCUs of 16 lines, the second row gives 4.
    if (linesLeft_ == 0)
        return 1;
    if (linesLeftInRow_ == 0) {
        try {
            ProduceRow();
        } catch (const Failure& failure) {
            error_ = failure.code;
            ReleasePicture();
            return eRImg_JPEG_CORRUPT_DATA;
        }
        linesLeftInRow_ = mcuHeight_;
    }
    // With 16 lines per MCU row and 13 left, this is row 3.
    const int row = mcuHeight_ - linesLeftInRow_;
    const bool twoLines = layout_ == kH1V2 || layout_ == kH2V2;
    const uint32_t* buffer = lines_[0].get();
    // In the layouts that convert two lines together, an odd row was already written to lines_[1]
    // by the call before and is just handed out.
    if (!twoLines || (row & 1) == 0)
        ConvertLine(row);
    else
        buffer = lines_[1].get();
    --linesLeftInRow_;
    --linesLeft_;
    *line = reinterpret_cast<const uint8_t*>(buffer);
    *bytes = lineBytes_;
    return 0;
}

bool eRImg_JpegDecoder::Decode(eRGL_Bitmap* bitmap)
{
    const int32_t width = GetWidth();
    const int32_t height = GetHeight();
    uint8_t* pixels = opened_ ? eRImg_LockWorkBitmap(bitmap, width, height) : nullptr;
    bool started = false;
    if (pixels != nullptr) {
        started = StartDecode() == 0;
        // Asked after StartDecode, because SetUpFrame chooses the layout.
        const bool grey = IsGrey();
        for (int32_t y = 0; started && y < height; ++y) {
            const uint8_t* line = nullptr;
            uint32_t length = 0;
            if (ReadLine(&line, &length) != 0)
                break; // every later line fails the same way
            auto* row = reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * bitmap->pitch);
            if (grey) {
                // Multiplying copies the grey value into red, green and blue: 0x80 becomes
                // 0x00808080, with bits 24-31 left 0.
                for (int32_t x = 0; x < width; ++x)
                    row[x] = line[x] * 0x010101u;
            } else {
                std::memcpy(row, line, length);
            }
        }
        bitmap->Unlock(0, 0, width - 1, height - 1);
    }
    // Reset drops the picture even when the bitmap was refused. It would clear the error code too,
    // so that is carried across.
    const int32_t error = error_;
    Reset();
    error_ = error;
    return started;
}
