// The queued edge blends against BlendPixel pixel by pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "extcomp/ergl/comps/ergl/code/ergl_edgeblends.h"

namespace {

// Every factor, on extreme and random pixels and colours, with counts that leave a partial
// batch for Flush and weights of 0 among them.
template <class Dst> void CompareWithBlendPixel()
{
    using P = typename Dst::Pixel;
    std::mt19937 random(98);
    const std::vector<P> extremes = {0, static_cast<P>(~P{0}), static_cast<P>(Dst::MakeColor(255, 0, 0)),
                                     static_cast<P>(Dst::MakeColor(0, 255, 0)),
                                     static_cast<P>(Dst::MakeColor(0, 0, 255))};
    // Indexes past the extremes give random pixels; below, random() % 6 picks an extreme five
    // times out of six.
    auto pixel = [&](size_t i) { return i < extremes.size() ? extremes[i] : static_cast<P>(random()); };
    for (size_t c = 0; c < extremes.size() + 20; ++c) {
        const P colour = pixel(c);
        // 7, 8 and 9 lie around a batch of eight, and 261 leaves five pixels over for Flush.
        for (int32_t count : {1, 7, 8, 9, 256, 261}) {
            std::vector<P> queued(static_cast<size_t>(count)), reference(static_cast<size_t>(count));
            std::vector<int32_t> weights(static_cast<size_t>(count));
            for (size_t i = 0; i < queued.size(); ++i) {
                queued[i] = reference[i] = pixel(random() % (extremes.size() + 1));
                // From 256 pixels on, the weights run through 0 to 255 so that none is missed.
                weights[i] = count >= 256 ? static_cast<int32_t>(i % 256) : static_cast<int32_t>(random() % 256);
            }
            eRGL_EdgeBlends<Dst> edges(colour);
            for (size_t i = 0; i < queued.size(); ++i) {
                // Add keeps the pointer and may write later, so the vector must not be resized
                // before Flush.
                edges.Add(&queued[i], weights[i]);
                // Weight 0 must leave the pixel untouched. BlendPixel cannot stand in for that,
                // since on RGB32 it clears the top byte.
                if (weights[i] > 0)
                    reference[i] = Dst::BlendPixel(reference[i], colour, static_cast<uint32_t>(weights[i]));
            }
            // Until this call the last pixels may still be waiting, so comparing earlier would
            // fail.
            edges.Flush();
            for (size_t i = 0; i < queued.size(); ++i)
                ASSERT_EQ(queued[i], reference[i])
                    << "colour " << colour << " count " << count << " pixel " << i << " weight " << weights[i];
        }
    }
}

TEST(ErglEdgeBlends, SameAsBlendPixelOnRgb565)
{
    CompareWithBlendPixel<eRGL_RGB565>();
}

TEST(ErglEdgeBlends, SameAsBlendPixelOnRgb32)
{
    CompareWithBlendPixel<eRGL_RGB32>();
}

} // namespace
