// Pictures decoded whole before their first line: progressive ones, and sequential ones
// whose components come in separate scans. Every scan adds to per-component coefficient
// stores; the output pass then builds the MCU rows from them.
#include <cstring>

#include "extcomp/ergl/comps/erimg/code/erimg_jpeg.h"
#include "extcomp/ergl/comps/erimg/code/erimg_jpeg_internal.h"

using namespace erimg_jpeg;

namespace {
// Stores keep coefficients as coded; the output pass dequantises them.
constexpr uint16_t kUnquantised[64] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                       1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                       1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
} // namespace

// Blocks have to start out as zeros: the AC passes write only non-zero coefficients, and
// refinement tells new coefficients from known ones by testing for zero. The size is multiplied in
// 64 bits so that it cannot wrap in int.
void eRImg_JpegDecoder::AllocateStores()
{
    for (int i = 0; i < componentCount_; ++i) {
        Component& c = components_[i];
        Allocate(c.store, uint64_t{64} * static_cast<uint64_t>(c.storeWide) * static_cast<uint64_t>(c.storeHigh));
    }
}

void eRImg_JpegDecoder::DecodeAllScans()
{
    // The first scan has been started. A picture whose data breaks off keeps what its
    // scans brought so far, as a sequential one keeps its rows.
    for (;;) {
        try {
            CheckProgressiveScan();
            DecodeScanIntoStores();
            if (!StartScan())
                break;
        } catch (const Failure&) {
            // Once filler bytes have been handed out, the failure counts as the data breaking off
            // and the stores are shown as they stand. A failure on real bytes goes on to the
            // caller.
            if (!fillerGiven_)
                throw;
            break;
        }
    }
    // The scans store undequantised levels, so tables matter only now, and those in force after
    // the last scan apply to the whole picture. The check also keeps LoadRowFromStores from
    // indexing quant_ past its four tables.
    for (int i = 0; i < componentCount_; ++i) {
        const int quant = components_[i].quant;
        if (quant > 3 || !quantPresent_[quant])
            Fail(eRImg_JPEG_NO_QUANT_TABLE);
    }
    mcuRow_ = 0;
}

void eRImg_JpegDecoder::CheckProgressiveScan()
{
    if (!progressive_) {
        scanKind_ = kSequential;
        return;
    }
    if (spectralEnd_ < spectralStart_ || spectralEnd_ > 63)
        Fail(eRImg_JPEG_SPECTRAL);
    // An AC band must belong to one component, and a scan with DC must hold nothing else: 1 to 5
    // with three components is refused, and so is 0 to 5.
    if (spectralStart_ > 0 ? scanCount_ != 1 : spectralEnd_ != 0)
        Fail(eRImg_JPEG_SPECTRAL);
    // Refinement adds exactly one bit of precision: high 2 with low 1 passes, high 3 with low 1
    // does not. High 0 marks a first pass.
    if (approxHigh_ != 0 && approxHigh_ != approxLow_ + 1)
        Fail(eRImg_JPEG_APPROXIMATION);
    if (spectralStart_ == 0)
        scanKind_ = approxHigh_ == 0 ? kDcFirst : kDcRefine;
    else
        scanKind_ = approxHigh_ == 0 ? kAcFirst : kAcRefine;
}

void eRImg_JpegDecoder::DecodeScanIntoStores()
{
    const bool single = scanCount_ == 1;
    const Component& only = components_[scanComponent_[0]];
    // A scan of one component has single blocks as its MCUs and leaves out the padding blocks.
    // With h = 2 and 17 samples across, it codes 3 blocks a row, where an interleaved scan codes
    // 4.
    const int mcusWide = single ? only.blocksWide : mcusPerRow_;
    const int mcusHigh = single ? only.blocksHigh : mcusPerColumn_;
    for (int my = 0; my < mcusHigh; ++my) {
        for (int mx = 0; mx < mcusWide; ++mx) {
            if (restartInterval_ != 0) {
                // Testing before an MCU instead of after it means that no restart marker is
                // expected behind the scan's last MCU.
                if (restartsLeft_ == 0)
                    HandleRestart();
                --restartsLeft_;
            }
            if (single) {
                if (scanKind_ == kAcRefine) {
                    // The bulk of a progressive picture: straight to its block decoder.
                    Component& c = components_[scanComponent_[0]];
                    // This path bypasses DecodeStoreBlock, so it needs the same bounds check
                    // before forming the pointer.
                    if (mx >= c.storeWide || my >= c.storeHigh)
                        Fail(eRImg_JPEG_TOO_WIDE);
                    DecodeAcRefine(c.store.get() + 64 * (static_cast<size_t>(my) * c.storeWide + mx), 0);
                } else {
                    DecodeStoreBlock(0, mx, my);
                }
                continue;
            }
            for (int s = 0; s < scanCount_; ++s) {
                const Component& c = components_[scanComponent_[s]];
                for (int y = 0; y < c.v; ++y)
                    for (int x = 0; x < c.h; ++x)
                        DecodeStoreBlock(s, mx * c.h + x, my * c.v + y);
            }
        }
    }
}

void eRImg_JpegDecoder::DecodeStoreBlock(int scanIndex, int blockX, int blockY)
{
    Component& c = components_[scanComponent_[scanIndex]];
    if (blockX >= c.storeWide || blockY >= c.storeHigh)
        Fail(eRImg_JPEG_TOO_WIDE);
    int16_t* block = c.store.get() + 64 * (static_cast<size_t>(blockY) * c.storeWide + blockX);
    switch (scanKind_) {
    case kSequential:
        std::memset(block, 0, 64 * sizeof(int16_t)); // a component coded twice keeps its last scan
        // Factors of 1 and the identity order make DecodeBlock leave raw levels in zigzag order,
        // the form the progressive passes write, so one output pass serves both.
        DecodeBlock(block, scanIndex, kUnquantised, kZigzag.data());
        break;
    case kDcFirst:
        DecodeDcFirst(block, scanIndex);
        break;
    case kDcRefine:
        DecodeDcRefine(block);
        break;
    case kAcFirst:
        DecodeAcFirst(block, scanIndex);
        break;
    case kAcRefine:
        DecodeAcRefine(block, scanIndex);
        break;
    }
}

void eRImg_JpegDecoder::DecodeDcFirst(int16_t* block, int scanIndex)
{
    const int size = DecodeSymbol(huffman_[dcSlot_[scanIndex]]);
    if (size > 16)
        Fail(eRImg_JPEG_CORRUPT_DATA);
    int& last = lastDc_[scanComponent_[scanIndex]];
    // The prediction is kept per component and before scaling. With last = 10, size 3 and bits
    // 010, Extend gives -5, so last becomes 5; with approxLow_ = 1 the block receives 10.
    last = static_cast<int16_t>(last + Extend(GetBits(size), size));
    block[0] = static_cast<int16_t>(last * (1 << approxLow_));
}

void eRImg_JpegDecoder::DecodeDcRefine(int16_t* block)
{
    // The bit comes raw, without Huffman code or prediction. OR also suits negative values in
    // two's complement: -4 with bit value 2 becomes -2.
    if (GetBits(1) != 0)
        block[0] = static_cast<int16_t>(block[0] | (1 << approxLow_));
}

void eRImg_JpegDecoder::DecodeAcFirst(int16_t* block, int scanIndex)
{
    // An earlier block's end-of-band run covers this one: it has no bits in the stream, and
    // reading any would put the following blocks out of step.
    if (endOfBandRun_ > 0) {
        --endOfBandRun_;
        return;
    }
    const HuffmanTable& table = huffman_[acSlot_[scanIndex]];
    for (int k = spectralStart_; k <= spectralEnd_; ++k) {
        if (bitCount_ < 16)
            FillBits();
        // One lookup yields code and magnitude together. An entry for value -3, run 2 and length 6
        // is -196608 + 512 + 6; the arithmetic shift by 16 gives back -3. Zero means nothing was
        // consumed and the general path decodes the same bits.
        const int32_t fast = table.fastAc[bits_ >> (64 - kFastBits)];
        if (fast != 0) {
            const int length = fast & 0xFF;
            bits_ <<= length;
            bitCount_ -= length;
            k += (fast >> 8) & 0xFF;
            if (k > 63)
                Fail(eRImg_JPEG_CORRUPT_DATA);
            block[k] = static_cast<int16_t>((fast >> 16) * (1 << approxLow_));
            continue;
        }
        const int symbol = DecodeSymbol(table);
        const int run = symbol >> 4;
        const int size = symbol & 15;
        if (size != 0) {
            k += run;
            if (k > 63)
                Fail(eRImg_JPEG_CORRUPT_DATA);
            block[k] = static_cast<int16_t>(Extend(GetBits(size), size) * (1 << approxLow_));
        } else if (run == 15) {
            // Sixteen zeros are skipped: 15 here and one by the loop's own step.
            k += 15;
        } else {
            // This block is the first of the run.
            endOfBandRun_ = (1u << run) + static_cast<uint32_t>(GetBits(run)) - 1;
            break;
        }
    }
}

void eRImg_JpegDecoder::DecodeAcRefine(int16_t* block, int scanIndex)
{
    const int plus = 1 << approxLow_;
    const int minus = -plus;
    const HuffmanTable& table = huffman_[acSlot_[scanIndex]];
    int k = spectralStart_;
    const int end = spectralEnd_;
    // A coefficient that is already non-zero takes one correction bit wherever the walk
    // passes it; zeros count down the run of the symbol.
    // The bit is taken without a branch on its value, which is close to random.
    auto correct = [&](int16_t& coefficient) {
        const int bit = GetBits(1);
        const int value = coefficient;
        const int apply = bit & static_cast<int>((value & plus) == 0);
        // The correction moves the value away from zero: with plus = 2, 4 becomes 6 and -4 becomes
        // -6. A value that already has this bit set stays unchanged, though its bit has been read.
        coefficient = static_cast<int16_t>(value + ((value >= 0 ? plus : minus) & -apply));
    };
    if (endOfBandRun_ == 0) {
        for (; k <= end; ++k) {
            const int symbol = DecodeSymbol(table);
            int run = symbol >> 4;
            int size = symbol & 15;
            int value = 0;
            if (size != 0) {
                if (size != 1)
                    Fail(eRImg_JPEG_CORRUPT_DATA);
                // The sign precedes the correction bits of the coefficients passed on the way, so
                // it must be read before the walk.
                value = GetBits(1) != 0 ? plus : minus;
            } else if (run != 15) {
                // Unlike in DecodeAcFirst, nothing is subtracted: the tail of this same block is
                // still corrected below, and the decrement there counts it.
                endOfBandRun_ = (1u << run) + static_cast<uint32_t>(GetBits(run));
                break;
            }
            do {
                // Four zeros inside the run take no bits.
                if (run >= 4 && end - k >= 3) {
                    uint64_t four;
                    std::memcpy(&four, block + k, sizeof(four));
                    if (four == 0) {
                        // With run 4, four zeros bring it to 0 and the next zero is the landing
                        // place, just as when counting singly. The continue still tests k <= end.
                        run -= 4;
                        k += 4;
                        continue;
                    }
                }
                int16_t& coefficient = block[k];
                if (coefficient != 0)
                    correct(coefficient);
                else if (--run < 0)
                    break;
                ++k;
            } while (k <= end);
            if (value != 0) {
                // The walk found no free zero in the band for the new coefficient.
                if (k > end)
                    Fail(eRImg_JPEG_CORRUPT_DATA);
                block[k] = static_cast<int16_t>(value);
            }
        }
    }
    // Not an else: a block that has just begun a run continues from its current k, while a block
    // inside a run starts at spectralStart_.
    if (endOfBandRun_ > 0) {
        while (k <= end) {
            // Zeros take no bits: four at a time where the band allows.
            uint64_t four = 1;
            if (end - k >= 3)
                std::memcpy(&four, block + k, sizeof(four));
            if (four == 0) {
                k += 4;
                continue;
            }
            int16_t& coefficient = block[k];
            if (coefficient != 0)
                correct(coefficient);
            ++k;
        }
        --endOfBandRun_;
    }
}

void eRImg_JpegDecoder::LoadRowFromStores()
{
    for (int mcu = 0; mcu < mcusPerRow_; ++mcu) {
        // Blocks follow each other by component, then row, then column within the MCU; out moves
        // on by 64 coefficients for each, skipped groups or not.
        int16_t* out = coefficients_.get() + 64 * mcu * blocksPerMcu_;
        for (int i = 0; i < componentCount_; ++i) {
            const Component& c = components_[i];
            const uint16_t* quant = quant_[c.quant];
            for (int y = 0; y < c.v; ++y) {
                for (int x = 0; x < c.h; ++x, out += 64) {
                    const int blockX = mcu * c.h + x;
                    const int blockY = mcuRow_ * c.v + y;
                    if (blockX >= c.storeWide || blockY >= c.storeHigh)
                        Fail(eRImg_JPEG_TOO_WIDE);
                    const int16_t* in = c.store.get() + 64 * (static_cast<size_t>(blockY) * c.storeWide + blockX);
                    // High bands are mostly zero: groups of four zeros are left as the
                    // cleared row has them.
                    for (int k = 0; k < 64; k += 4) {
                        uint64_t four;
                        std::memcpy(&four, in + k, sizeof(four));
                        if (four == 0)
                            continue;
                        // Levels and quantisers share the zigzag index and only the target is
                        // reordered: n = 2 is multiplied by quant[2] and lands at out[8], the
                        // start of the second row.
                        for (int n = k; n < k + 4; ++n)
                            out[kNatural[n]] = static_cast<int16_t>(in[n] * quant[n]);
                    }
                }
            }
        }
    }
}
