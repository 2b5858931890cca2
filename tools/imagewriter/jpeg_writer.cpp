/*
 * Encodes pictures as JPEG with full control over sampling, quantisation, restart intervals and
 * the scan script, and offers helpers that generate pictures, compress and decode through
 * TurboJPEG, and find or insert marker segments. The encoder first turns the whole picture into
 * quantised coefficients. Each scan then records its symbols and raw bits in a list, derives
 * Huffman tables from the symbol counts, and only then writes tables, scan header and coded data.
 * Predictors and end-of-band runs are state shared by the blocks of one scan, so blocks must be
 * coded in scan order.
 */
#include "tools/imagewriter/jpeg_writer.h"

#include <turbojpeg.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <numbers>

#include "base/byte_order.h"

namespace {
// Maps a position in zigzag order to the index row * 8 + column: position 2 is index 8, the first
// coefficient of the second row.
constexpr uint8_t kZigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
                                 41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
                                 30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// Number of bits needed for a non-negative value, which is also JPEG's size category: 0 gives 0, 5
// gives 3.
int BitLength(int magnitude)
{
    int n = 0;
    while (magnitude > 0) {
        ++n;
        magnitude >>= 1;
    }
    return n;
}

// Code lengths for the symbols of one table from their counts: the optimal-table procedure
// of the JPEG standard with a reserved symbol so that no code is all 1-bits, limited to 16.
void BuildTable(const std::array<long, 256>& counts, uint8_t bits[17], std::vector<uint8_t>& values)
{
    long freq[257];
    std::copy(counts.begin(), counts.end(), freq);
    // At least one real count must be above zero, as WriteScan ensures. Symbol 0 counted 3 times
    // and symbol 5 once, plus this reserved one, get lengths 1, 2 and 2; without the reserved
    // code, 0 is coded as 0 and 5 as 10, and 11 stays free.
    freq[256] = 1;
    int codeSize[257] = {};
    int others[257];
    std::fill(std::begin(others), std::end(others), -1);
    for (;;) {
        int c1 = -1;
        long least = LONG_MAX;
        for (int i = 0; i <= 256; ++i)
            if (freq[i] > 0 && freq[i] <= least) {
                least = freq[i];
                c1 = i;
            }
        int c2 = -1;
        least = LONG_MAX;
        for (int i = 0; i <= 256; ++i)
            if (freq[i] > 0 && freq[i] <= least && i != c1) {
                least = freq[i];
                c2 = i;
            }
        if (c2 < 0)
            break;
        // Joins the two rarest groups. Each member of both moves one level down the tree, so its
        // code grows by one bit; the others array chains the members of a group, and the second
        // chain is hung on the tail of the first.
        freq[c1] += freq[c2];
        freq[c2] = 0;
        ++codeSize[c1];
        while (others[c1] >= 0) {
            c1 = others[c1];
            ++codeSize[c1];
        }
        others[c1] = c2;
        ++codeSize[c2];
        while (others[c2] >= 0) {
            c2 = others[c2];
            ++codeSize[c2];
        }
    }
    int lengthCount[64] = {};
    for (int i = 0; i <= 256; ++i)
        if (codeSize[i] > 0)
            ++lengthCount[std::min(codeSize[i], 63)];
    // Codes of the greatest length come in pairs. One of the pair moves up to take their common
    // prefix; the other joins a shorter code of length j, which is split into two of length j + 1.
    // The number of codes and the code space they fill stay the same.
    for (int i = 63; i > 16; --i) {
        while (lengthCount[i] > 0) {
            int j = i - 2;
            while (lengthCount[j] == 0)
                --j;
            lengthCount[i] -= 2;
            ++lengthCount[i - 1];
            lengthCount[j + 1] += 2;
            --lengthCount[j];
        }
    }
    int last = 16;
    while (lengthCount[last] == 0)
        --last;
    --lengthCount[last]; // the reserved symbol
    bits[0] = 0;
    for (int i = 1; i <= 16; ++i)
        bits[i] = static_cast<uint8_t>(lengthCount[i]);
    values.clear();
    // Only the order of the symbols matters here, so the sizes from before the limiting still
    // serve: frequent symbols come first and get the shorter codes. The reserved symbol, 256, is
    // never listed.
    for (int size = 1; size < 64; ++size)
        for (int s = 0; s < 256; ++s)
            if (codeSize[s] == size)
                values.push_back(static_cast<uint8_t>(s));
}

// The code is right-aligned in its field; length 0 marks a symbol that the scan does not use.
struct Code {
    uint16_t code = 0;
    uint8_t length = 0;
};

// One recorded step of a scan. The value is a Huffman symbol, raw bits of the given count, or a
// restart number from 0 to 7, depending on the kind. Recording is needed because the tables stand
// in the file before the data they are made from.
struct Op {
    enum Kind : uint8_t { kSymbol, kBits, kRestart } kind;
    uint8_t table; // DC 0-3, AC 4-7
    uint8_t count;
    uint32_t value;
};

// Packs bits into bytes, most significant first. Whole bytes go straight to the shared output, so
// after Flush the owner may append markers there directly.
class BitWriter {
public:
    explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
    void Put(uint32_t value, int count)
    {
        for (int i = count - 1; i >= 0; --i) {
            byte_ = static_cast<uint8_t>((byte_ << 1) | ((value >> i) & 1));
            if (++filled_ == 8)
                Emit();
        }
    }
    void Flush()
    {
        // Fills a started byte with 1-bits, as JPEG asks before a marker; on a byte boundary it
        // adds nothing.
        while (filled_ != 0)
            Put(1, 1);
    }

private:
    void Emit()
    {
        out_.push_back(byte_);
        // A zero follows each FF in coded data, so that a decoder doesn't take it for the start of
        // a marker.
        if (byte_ == 0xFF)
            out_.push_back(0x00);
        byte_ = 0;
        filled_ = 0;
    }
    std::vector<uint8_t>& out_;
    uint8_t byte_ = 0;
    int filled_ = 0;
};

struct Plane {
    int h = 1;
    int v = 1;
    // Rounded up to whole MCUs, as interleaved scans need. At width 17 with double horizontal
    // sampling, the first component is 4 blocks wide here, while its samples reach into only 3.
    int blocksWide = 0; // whole MCUs
    int blocksHigh = 0;
    int codedWide = 0; // blocks holding samples: a scan of this component alone
    int codedHigh = 0;
    std::vector<int> coefficients; // 64 a block, natural order, quantised
    int* Block(int x, int y) { return &coefficients[64 * (static_cast<size_t>(y) * blocksWide + x)]; }
};

// Keeps references to picture and encoding, so both must outlive it. It is meant for one Run,
// which leaves its output in the object.
class Encoder {
public:
    Encoder(const JpegPicture& picture, const JpegEncoding& encoding) : picture_(picture), encoding_(encoding) {}
    std::vector<uint8_t> Run();

private:
    void MakePlanes();
    void WriteScan(const JpegScan& scan);
    void EncodeBlock(const JpegScan& scan, int component, int* block);
    void Symbol(int table, int symbol)
    {
        ops_.push_back({Op::kSymbol, static_cast<uint8_t>(table), 0, uint32_t(symbol)});
    }
    void Bits(int value, int count)
    {
        // The mask turns a lowered negative number into JPEG's form: -5 has size 3 and is passed
        // as -6, whose low three bits are 010, the complement of 101.
        if (count > 0)
            ops_.push_back({Op::kBits, 0, static_cast<uint8_t>(count), uint32_t(value) & ((1u << count) - 1)});
    }
    // Codes a non-zero coefficient after a run of zeros. The run must be at most 15 to fit its
    // four bits: run 2 and value -5 give symbol 23 hex and the bits 010.
    void Magnitude(int table, int run, int value)
    {
        const int size = BitLength(std::abs(value));
        Symbol(table, (run << 4) | size);
        Bits(value < 0 ? value - 1 : value, size);
    }
    void FlushEndOfBand();
    int DcTable(int component) const { return component == 0 ? 0 : 1; }
    int AcTable(int component) const { return 4 + (component == 0 ? 0 : 1); }
    void Word(int value) { byteorder::AppendBE(out_, 2, static_cast<uint16_t>(value)); }

    const JpegPicture& picture_;
    const JpegEncoding& encoding_;
    std::vector<Plane> planes_;
    int mcusWide_ = 0;
    int mcusHigh_ = 0;
    uint16_t quant_[2][64] = {}; // zigzag order
    std::vector<uint8_t> out_;
    std::vector<Op> ops_;
    int lastDc_[3] = {};
    int endOfBand_ = 0;
    std::vector<uint8_t> endOfBandBits_; // refinement bits that follow the pending run
    int acTable_ = 4;
};

// Fills everything the scans and headers read: MCU counts, quantisation tables and the
// coefficients of each component. Colour is converted at full resolution, and the second and third
// components are then averaged down to the sampling of the first.
void Encoder::MakePlanes()
{
    const int w = picture_.width;
    const int h = picture_.height;
    const int count = picture_.components;
    // A picture with one component ignores the sampling factors, so its MCU is a single block.
    const int maxH = count == 1 ? 1 : encoding_.h0;
    const int maxV = count == 1 ? 1 : encoding_.v0;
    mcusWide_ = (w + 8 * maxH - 1) / (8 * maxH);
    mcusHigh_ = (h + 8 * maxV - 1) / (8 * maxV);
    for (int i = 0; i < 64; ++i) {
        quant_[0][i] = static_cast<uint16_t>((2 + i / 3) * encoding_.quantScale);
        quant_[1][i] = static_cast<uint16_t>((3 + i / 2) * encoding_.quantScale);
    }
    // Full-resolution component samples.
    std::vector<std::vector<double>> full(count, std::vector<double>(static_cast<size_t>(w) * h));
    for (int i = 0; i < w * h; ++i) {
        if (count == 1) {
            full[0][i] = picture_.samples[i];
            continue;
        }
        const double r = picture_.samples[3 * i];
        const double g = picture_.samples[3 * i + 1];
        const double b = picture_.samples[3 * i + 2];
        // The usual JFIF conversion to luminance and two colour differences. Equal r, g and b give
        // that same value and 128 twice.
        full[0][i] = 0.299 * r + 0.587 * g + 0.114 * b;
        full[1][i] = -0.168735892 * r - 0.331264108 * g + 0.5 * b + 128;
        full[2][i] = 0.5 * r - 0.418687589 * g - 0.081312411 * b + 128;
    }
    double cosines[8][8];
    for (int x = 0; x < 8; ++x)
        for (int u = 0; u < 8; ++u)
            cosines[x][u] = std::cos((2 * x + 1) * u * std::numbers::pi / 16) * (u == 0 ? std::sqrt(0.5) : 1.0) / 2;
    planes_.resize(count);
    for (int c = 0; c < count; ++c) {
        Plane& p = planes_[c];
        p.h = c == 0 ? maxH : 1;
        p.v = c == 0 ? maxV : 1;
        p.blocksWide = mcusWide_ * p.h;
        p.blocksHigh = mcusHigh_ * p.v;
        // First the component's own size, rounded up, then its blocks, rounded up again. At width
        // 17 and maximum 2, a component with factor 1 has 9 samples and so 2 blocks.
        p.codedWide = ((w * p.h + maxH - 1) / maxH + 7) / 8;
        p.codedHigh = ((h * p.v + maxV - 1) / maxV + 7) / 8;
        p.coefficients.assign(64 * static_cast<size_t>(p.blocksWide) * p.blocksHigh, 0);
        const int stepX = maxH / p.h;
        const int stepY = maxV / p.v;
        const uint16_t* q = quant_[c == 0 ? 0 : 1];
        for (int by = 0; by < p.blocksHigh; ++by) {
            for (int bx = 0; bx < p.blocksWide; ++bx) {
                double s[8][8];
                for (int y = 0; y < 8; ++y)
                    for (int x = 0; x < 8; ++x) {
                        double sum = 0;
                        for (int dy = 0; dy < stepY; ++dy)
                            for (int dx = 0; dx < stepX; ++dx) {
                                // Positions beyond the picture repeat its last column or row,
                                // which keeps the padding of edge blocks free of hard steps.
                                const int fx = std::min(((bx * 8 + x) * stepX + dx), w - 1);
                                const int fy = std::min(((by * 8 + y) * stepY + dy), h - 1);
                                sum += full[c][static_cast<size_t>(fy) * w + fx];
                            }
                        // The average of the covered samples, moved from 0..255 to be centred on
                        // zero as the transform expects.
                        s[y][x] = sum / (stepX * stepY) - 128;
                    }
                int* block = p.Block(bx, by);
                for (int k = 0; k < 64; ++k) {
                    const int natural = kZigzag[k];
                    const int u = natural % 8;
                    const int v = natural / 8;
                    double sum = 0;
                    for (int y = 0; y < 8; ++y)
                        for (int x = 0; x < 8; ++x)
                            sum += s[y][x] * cosines[x][u] * cosines[y][v];
                    // The divisor is looked up by zigzag position, but the result is stored in
                    // natural order; users of the block go through kZigzag again.
                    block[natural] = static_cast<int>(std::lround(sum / q[k]));
                }
            }
        }
    }
}

// Writes the pending run of blocks that have nothing more in this band. A run of 5 has size 2,
// giving symbol 20 hex and the low bits 01; the leading 1 is implied. The correction bits gathered
// from those blocks must follow directly.
void Encoder::FlushEndOfBand()
{
    if (endOfBand_ > 0) {
        const int size = BitLength(endOfBand_) - 1;
        Symbol(acTable_, size << 4);
        Bits(endOfBand_, size);
        endOfBand_ = 0;
    }
    for (uint8_t bit : endOfBandBits_)
        Bits(bit, 1);
    endOfBandBits_.clear();
}

// Handles four kinds of block: sequential or first DC pass, DC refinement, first AC pass and AC
// refinement. It only records steps, and in the AC passes it may leave a block's end in the
// pending run, so the caller must flush at restarts and at the end of the scan.
void Encoder::EncodeBlock(const JpegScan& scan, int component, int* block)
{
    const bool progressive = encoding_.progressive;
    const int al = scan.al;
    if (!progressive || (scan.ss == 0 && scan.ah == 0)) {
        // DC is shifted as a signed number and rounds down, while AC values further on shift their
        // magnitude and round towards zero. With -3 and al 1 this sends -2, and the later
        // refinement bit 1 restores -2 * 2 + 1 = -3.
        const int dc = block[0] >> al;
        const int diff = dc - lastDc_[component];
        lastDc_[component] = dc;
        const int size = BitLength(std::abs(diff));
        Symbol(DcTable(component), size);
        Bits(diff < 0 ? diff - 1 : diff, size);
        // A progressive DC scan carries no AC coefficients.
        if (progressive)
            return;
        int run = 0;
        for (int k = 1; k < 64; ++k) {
            const int value = block[kZigzag[k]];
            if (value == 0) {
                ++run;
                continue;
            }
            // Symbol F0 stands for 16 zeros. A run of 35 takes two of them and leaves 3 for the
            // coefficient's own symbol.
            for (; run > 15; run -= 16)
                Symbol(AcTable(component), 0xF0);
            Magnitude(AcTable(component), run, value);
            run = 0;
        }
        // Ends the block early. When the last coefficient is non-zero the run is 0, and no end
        // symbol may follow.
        if (run > 0)
            Symbol(AcTable(component), 0x00);
        return;
    }
    // One plain bit per block and no symbol, so a DC refinement scan needs no Huffman table.
    if (scan.ss == 0) {
        Bits((block[0] >> al) & 1, 1);
        return;
    }
    if (scan.ah == 0) {
        int run = 0;
        for (int k = scan.ss; k <= scan.se; ++k) {
            int value = block[kZigzag[k]];
            const int magnitude = std::abs(value) >> al;
            if (magnitude == 0) {
                ++run;
                continue;
            }
            // The pending run describes earlier blocks and has to be written before the first
            // symbol of this one. Long zero runs also wait until a non-zero value is met, so zeros
            // at the end of the band cost no F0 symbols.
            FlushEndOfBand();
            for (; run > 15; run -= 16)
                Symbol(acTable_, 0xF0);
            Magnitude(acTable_, run, value < 0 ? -magnitude : magnitude);
            run = 0;
        }
        // 7FFF is the longest run that the largest run symbol, with its 14 extra bits, can
        // express.
        if (run > 0 && ++endOfBand_ == 0x7FFF)
            FlushEndOfBand();
        return;
    }
    // Refinement: the last coefficient that becomes non-zero in this bit plane ends what
    // the symbols must cover; the rest goes into the end-of-band run.
    int magnitudes[64];
    int lastNew = 0;
    for (int k = scan.ss; k <= scan.se; ++k) {
        magnitudes[k] = std::abs(block[kZigzag[k]]) >> al;
        // Magnitude 1 means that this plane brings the coefficient's first set bit. Larger ones
        // were non-zero in earlier passes and need only a correction bit. Since the band starts at
        // 1 or later, 0 means no new coefficient.
        if (magnitudes[k] == 1)
            lastNew = k;
    }
    int run = 0;
    std::vector<uint8_t> pending; // correction bits since the last symbol
    for (int k = scan.ss; k <= scan.se; ++k) {
        const int magnitude = magnitudes[k];
        if (magnitude == 0) {
            ++run;
            continue;
        }
        // Past the last new coefficient the zeros can go into the end-of-band run, so F0 is used
        // only up to there. The run counts just the coefficients that are still zero; corrections
        // for those passed on the way follow the symbol.
        while (run > 15 && k <= lastNew) {
            FlushEndOfBand();
            Symbol(acTable_, 0xF0);
            run -= 16;
            for (uint8_t bit : pending)
                Bits(bit, 1);
            pending.clear();
        }
        if (magnitude > 1) {
            // Held back, because a decoder reads the correction bits only after the symbol whose
            // run passes over these coefficients.
            pending.push_back(static_cast<uint8_t>(magnitude & 1));
            continue;
        }
        FlushEndOfBand();
        // The size is 1 for each new coefficient, and the next bit is its sign, 1 for positive.
        // The held corrections come after the sign.
        Symbol(acTable_, (run << 4) | 1);
        Bits(block[kZigzag[k]] < 0 ? 0 : 1, 1);
        for (uint8_t bit : pending)
            Bits(bit, 1);
        pending.clear();
        run = 0;
    }
    if (run > 0 || !pending.empty()) {
        // Trailing zeros or unsent corrections put this block into the run. Its bits are appended
        // behind those of earlier blocks, so they come out in block order.
        ++endOfBand_;
        endOfBandBits_.insert(endOfBandBits_.end(), pending.begin(), pending.end());
        if (endOfBand_ == 0x7FFF)
            FlushEndOfBand();
    }
}

// Works in two passes over the same data: the blocks are first recorded as steps, which are
// counted to build tables, and then the steps are written with the finished codes. The scan must
// name at least one component.
void Encoder::WriteScan(const JpegScan& scan)
{
    ops_.clear();
    std::fill(std::begin(lastDc_), std::end(lastDc_), 0);
    endOfBand_ = 0;
    endOfBandBits_.clear();
    acTable_ = AcTable(scan.components[0]);
    const bool single = scan.components.size() == 1;
    const Plane& first = planes_[scan.components[0]];
    // With one component the MCU is one block and the padding blocks are left out; a scan of
    // several components codes them too.
    const int wide = single ? first.codedWide : mcusWide_;
    const int high = single ? first.codedHigh : mcusHigh_;
    int mcus = 0;
    int restarts = 0;
    for (int my = 0; my < high; ++my) {
        for (int mx = 0; mx < wide; ++mx, ++mcus) {
            // Tested before an MCU is coded, so no marker stands ahead of the first or after the
            // last one.
            if (encoding_.restartInterval > 0 && mcus > 0 && mcus % encoding_.restartInterval == 0) {
                // A run may not reach across a restart, and the DC predictors begin again at zero
                // after it, so that decoding can resume there.
                FlushEndOfBand();
                ops_.push_back({Op::kRestart, 0, 0, uint32_t(restarts++ & 7)});
                std::fill(std::begin(lastDc_), std::end(lastDc_), 0);
            }
            if (single) {
                EncodeBlock(scan, scan.components[0], planes_[scan.components[0]].Block(mx, my));
                continue;
            }
            for (int c : scan.components) {
                Plane& p = planes_[c];
                for (int y = 0; y < p.v; ++y)
                    for (int x = 0; x < p.h; ++x)
                        EncodeBlock(scan, c, p.Block(mx * p.h + x, my * p.v + y));
            }
        }
    }
    FlushEndOfBand();

    std::array<long, 256> counts[8] = {};
    bool used[8] = {};
    for (const Op& op : ops_)
        if (op.kind == Op::kSymbol) {
            ++counts[op.table][op.value];
            used[op.table] = true;
        }
    Code codes[8][256];
    for (int t = 0; t < 8; ++t) {
        // A table without symbols is neither built nor written.
        if (!used[t])
            continue;
        uint8_t bits[17];
        std::vector<uint8_t> values;
        BuildTable(counts[t], bits, values);
        // The high four bits give the class and the low four the number: index 5 becomes 11 hex,
        // AC table 1.
        std::vector<uint8_t> payload{static_cast<uint8_t>(t < 4 ? t : 0x10 | (t - 4))};
        payload.insert(payload.end(), bits + 1, bits + 17);
        payload.insert(payload.end(), values.begin(), values.end());
        const std::vector<uint8_t> segment = Segment(0xC4, payload);
        out_.insert(out_.end(), segment.begin(), segment.end());
        // Codes are handed out in counting order and doubled at each new length. A decoder repeats
        // this from the counts and symbols alone, so the order of values must match the one
        // written above.
        uint32_t code = 0;
        size_t next = 0;
        for (int length = 1; length <= 16; ++length, code <<= 1)
            for (int i = 0; i < bits[length]; ++i, ++code)
                codes[t][values[next++]] = Code{static_cast<uint16_t>(code), static_cast<uint8_t>(length)};
    }
    std::vector<uint8_t> header{static_cast<uint8_t>(scan.components.size())};
    for (int c : scan.components) {
        // Components are numbered from 1 in the file, as in the frame header that Run writes.
        header.push_back(static_cast<uint8_t>(c + 1));
        header.push_back(static_cast<uint8_t>((DcTable(c) << 4) | (AcTable(c) - 4)));
    }
    header.push_back(static_cast<uint8_t>(scan.ss));
    header.push_back(static_cast<uint8_t>(scan.se));
    header.push_back(static_cast<uint8_t>((scan.ah << 4) | scan.al));
    const std::vector<uint8_t> sos = Segment(0xDA, header);
    out_.insert(out_.end(), sos.begin(), sos.end());
    BitWriter writer(out_);
    for (const Op& op : ops_) {
        if (op.kind == Op::kSymbol) {
            const Code& code = codes[op.table][op.value];
            writer.Put(code.code, code.length);
        } else if (op.kind == Op::kBits) {
            writer.Put(op.value, op.count);
        } else {
            // Completes the byte, then writes the marker around the bit writer, which would
            // otherwise put a zero behind FF.
            writer.Flush();
            out_.push_back(0xFF);
            out_.push_back(static_cast<uint8_t>(0xD0 + op.value));
        }
    }
    writer.Flush();
}

// Calls MakePlanes first, because the headers need its tables and sampling factors. Tables and
// frame header precede the scans, and each scan brings its own Huffman tables.
std::vector<uint8_t> Encoder::Run()
{
    MakePlanes();
    out_ = {0xFF, 0xD8};
    const int count = picture_.components;
    for (int t = 0; t < std::min(count, 2); ++t) {
        std::vector<uint8_t> payload{static_cast<uint8_t>((encoding_.quant16 ? 0x10 : 0) | t)};
        for (int k = 0; k < 64; ++k) {
            // Without quant16 only the low byte is stored. The largest entry is 34 times
            // quantScale, so a scale of 7 gives 238 and still fits, while 8 gives 272 and needs 16
            // bits.
            if (encoding_.quant16)
                payload.push_back(static_cast<uint8_t>(quant_[t][k] >> 8));
            payload.push_back(static_cast<uint8_t>(quant_[t][k]));
        }
        const std::vector<uint8_t> dqt = Segment(0xDB, payload);
        out_.insert(out_.end(), dqt.begin(), dqt.end());
    }
    std::vector<uint8_t> frame{8,
                               static_cast<uint8_t>(picture_.height >> 8),
                               static_cast<uint8_t>(picture_.height),
                               static_cast<uint8_t>(picture_.width >> 8),
                               static_cast<uint8_t>(picture_.width),
                               static_cast<uint8_t>(count)};
    for (int c = 0; c < count; ++c) {
        frame.push_back(static_cast<uint8_t>(c + 1));
        frame.push_back(static_cast<uint8_t>((planes_[c].h << 4) | planes_[c].v));
        frame.push_back(static_cast<uint8_t>(c == 0 ? 0 : 1));
    }
    // Baseline, C0, allows only 8-bit quantisation tables, so 16-bit ones take the extended type
    // C1.
    const int type = encoding_.progressive ? 0xC2 : encoding_.quant16 ? 0xC1 : 0xC0;
    const std::vector<uint8_t> sof = Segment(type, frame);
    out_.insert(out_.end(), sof.begin(), sof.end());
    if (encoding_.restartInterval > 0) {
        const std::vector<uint8_t> dri = Segment(0xDD, {static_cast<uint8_t>(encoding_.restartInterval >> 8),
                                                        static_cast<uint8_t>(encoding_.restartInterval)});
        out_.insert(out_.end(), dri.begin(), dri.end());
    }
    std::vector<JpegScan> scans = encoding_.scans;
    // Without a script, all components go into a single interleaved scan.
    if (scans.empty()) {
        JpegScan all;
        for (int c = 0; c < count; ++c)
            all.components.push_back(c);
        scans.push_back(all);
    }
    for (const JpegScan& scan : scans)
        WriteScan(scan);
    out_.push_back(0xFF);
    out_.push_back(0xD9);
    return out_;
}

// A linear congruential step that wraps at 32 bits. The top byte is returned because the low bits
// of such a generator repeat after short periods.
uint32_t Next(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 24;
}
} // namespace

// Gives the same picture for the same arguments: gradients, hard-edged bands, an inverted disc and
// noise, so both smooth and busy blocks occur. There are three channel values, so components must
// be 1 to 3.
JpegPicture MakePicture(int width, int height, int components, uint32_t seed)
{
    JpegPicture picture;
    picture.width = width;
    picture.height = height;
    picture.components = components;
    picture.samples.resize(static_cast<size_t>(width) * height * components);
    uint32_t state = seed;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Drawn once per pixel, from -12 to 11, and added to each channel alike.
            const int noise = static_cast<int>(Next(state) % 24) - 12;
            const bool edge = ((x / 11) + (y / 7)) % 3 == 0;
            // The lower limit of 1 avoids dividing by zero when the picture is one pixel wide.
            const int r = x * 255 / std::max(1, width - 1);
            const int g = y * 255 / std::max(1, height - 1);
            const int b = edge ? 220 : 40;
            const int dx = x - width / 2;
            const int dy = y - height / 2;
            // The radius is a quarter of the diagonal: 64 by 48 gives (4096 + 2304) / 16 = 400, so
            // 20 pixels.
            const bool disc = dx * dx + dy * dy < (width * width + height * height) / 16;
            const int channel[3] = {disc ? 255 - r : r, g, (b + x + y) & 255};
            uint8_t* out = &picture.samples[(static_cast<size_t>(y) * width + x) * components];
            for (int c = 0; c < components; ++c) {
                const int v = components == 1 ? (channel[0] + channel[1] + channel[2]) / 3 : channel[c];
                out[c] = static_cast<uint8_t>(std::clamp(v + noise, 0, 255));
            }
        }
    return picture;
}

std::vector<uint8_t> EncodeJpeg(const JpegPicture& picture, const JpegEncoding& encoding)
{
    return Encoder(picture, encoding).Run();
}

// DC scans take all components together, while AC scans take one each, as progressive JPEG
// requires. A magnitude of 13 is sent as 13 >> 2 = 3, then refined by bit 0 to 6 and by bit 1 to
// 13. Each refinement must come after the pass that left off one bit above it.
std::vector<JpegScan> FullProgressiveScript(int components)
{
    std::vector<int> all;
    for (int c = 0; c < components; ++c)
        all.push_back(c);
    std::vector<JpegScan> scans;
    scans.push_back({all, 0, 0, 0, 1});
    for (int c = 0; c < components; ++c)
        scans.push_back({{c}, 1, 5, 0, 2});
    for (int c = 0; c < components; ++c)
        scans.push_back({{c}, 6, 63, 0, 2});
    for (int c = 0; c < components; ++c)
        scans.push_back({{c}, 1, 63, 2, 1});
    scans.push_back({all, 0, 0, 1, 0});
    for (int c = 0; c < components; ++c)
        scans.push_back({{c}, 1, 63, 1, 0});
    return scans;
}

namespace {
// Returns the compressed file, or nothing when TurboJPEG fails.
std::vector<uint8_t> Compress(const uint8_t* pixels, int width, int height, int format, int subsampling, int quality,
                              bool progressive)
{
    tjhandle handle = tjInitCompress();
    if (handle == nullptr)
        return {};
    // Starting from null lets the library allocate the buffer, which therefore goes back through
    // tjFree on success and failure alike.
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    const int flags = TJFLAG_ACCURATEDCT | (progressive ? TJFLAG_PROGRESSIVE : 0);
    std::vector<uint8_t> file;
    if (tjCompress2(handle, pixels, width, 0, height, format, &jpeg, &size, subsampling, quality, flags) == 0)
        file.assign(jpeg, jpeg + size);
    tjFree(jpeg);
    tjDestroy(handle);
    return file;
}
} // namespace

// A grey picture uses grey sampling whatever subsampling was passed.
std::vector<uint8_t> TurboCompress(const JpegPicture& picture, int subsampling, int quality, bool progressive)
{
    const bool grey = picture.components == 1;
    return Compress(picture.samples.data(), picture.width, picture.height, grey ? TJPF_GRAY : TJPF_RGB,
                    grey ? TJSAMP_GRAY : subsampling, quality, progressive);
}

std::vector<uint8_t> TurboCompressCmyk(int width, int height, bool progressive)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    // The bytes wrap at 256; as 7 is odd, all 256 values occur before the pattern repeats.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(i * 7);
    return Compress(pixels.data(), width, height, TJPF_CMYK, TJSAMP_444, 90, progressive);
}

// Gives one value per pixel with red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. The
// result is empty when decoding fails, though the size may still be reported from the header.
// Either size pointer may be null.
std::vector<uint32_t> TurboDecode(const std::vector<uint8_t>& file, int* width, int* height)
{
    tjhandle handle = tjInitDecompress();
    if (handle == nullptr)
        return {};
    int w = 0;
    int h = 0;
    int subsampling = 0;
    int colourspace = 0;
    std::vector<uint32_t> pixels;
    auto* data = const_cast<unsigned char*>(file.data());
    if (tjDecompressHeader3(handle, data, file.size(), &w, &h, &subsampling, &colourspace) == 0) {
        std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
        const int result = tjDecompress2(handle, data, file.size(), rgb.data(), w, 0, h, TJPF_RGB,
                                         TJFLAG_ACCURATEDCT | TJFLAG_FASTUPSAMPLE);
        // TurboJPEG reports a mere warning as a failure too, although it has filled the pixels, so
        // such pictures are kept.
        if (result == 0 || tjGetErrorCode(handle) == TJERR_WARNING) {
            pixels.resize(static_cast<size_t>(w) * h);
            for (size_t i = 0; i < pixels.size(); ++i)
                pixels[i] = (uint32_t{rgb[3 * i]} << 16) | (uint32_t{rgb[3 * i + 1]} << 8) | rgb[3 * i + 2];
        }
    }
    tjDestroy(handle);
    if (width != nullptr)
        *width = w;
    if (height != nullptr)
        *height = h;
    return pixels;
}

// Returns the offset of the FF byte of the wanted marker, or -1; occurrence counts from 0. It
// walks from segment to segment starting at the first FF D8, so bytes inside a payload that look
// like a marker are not matched.
long FindMarker(const std::vector<uint8_t>& file, int code, int occurrence)
{
    size_t pos = 0;
    while (pos + 1 < file.size() && !(file[pos] == 0xFF && file[pos + 1] == 0xD8))
        ++pos;
    bool inData = false;
    while (pos + 1 < file.size()) {
        if (inData) {
            // In coded data FF 00 is a data byte and FF FF is fill, so only another pair ends the
            // data.
            while (pos + 1 < file.size() && !(file[pos] == 0xFF && file[pos + 1] != 0x00 && file[pos + 1] != 0xFF))
                ++pos;
            inData = false;
            continue;
        }
        if (file[pos] != 0xFF)
            return -1;
        const int marker = file[pos + 1];
        if (marker == 0xFF) {
            ++pos;
            continue;
        }
        // The counter drops only when the code matches, because the second test is skipped
        // otherwise.
        if (marker == code && occurrence-- == 0)
            return static_cast<long>(pos);
        // These markers have no length field. After a restart marker, D0 to D7, coded data goes
        // on.
        if (marker == 0xD8 || marker == 0xD9 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            inData = marker >= 0xD0 && marker <= 0xD7;
            pos += 2;
            continue;
        }
        if (pos + 3 >= file.size())
            return -1;
        // The length counts its own two bytes but not the marker's: a length of 17 moves on by 19.
        pos += 2 + ((file[pos + 2] << 8) | file[pos + 3]);
        inData = marker == 0xDA;
    }
    return -1;
}

// Builds marker, big-endian length and payload. The length includes its own two bytes, so 3
// payload bytes store 5, and a payload can have at most 65533.
std::vector<uint8_t> Segment(int code, const std::vector<uint8_t>& payload)
{
    // Sized whole at once: a payload inserted behind the four marker bytes makes GCC's
    // optimiser warn of bounds.
    std::vector<uint8_t> out(4 + payload.size());
    out[0] = 0xFF;
    out[1] = static_cast<uint8_t>(code);
    byteorder::WriteBE16(out.data(), 2, static_cast<uint16_t>(payload.size() + 2));
    std::copy(payload.begin(), payload.end(), out.begin() + 4);
    return out;
}

// The offset must lie between 0 and the file's size, and bytes must be a different vector from
// file. Offsets found earlier at or behind this place move by the inserted length.
void InsertAt(std::vector<uint8_t>& file, long offset, const std::vector<uint8_t>& bytes)
{
    file.insert(file.begin() + offset, bytes.begin(), bytes.end());
}
