#include "mapdata/style_holder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct StyleDrawSettings {
    bool valid = false;
    int32_t x = 0;
};
struct StyleDrawState {
    int32_t offset = 0;
};

namespace {

std::vector<std::string> g_calls;

class FakeContext : public IStyleDrawContext {
public:
    ~FakeContext() override { g_calls.push_back("context gone"); }
    void ClearStyleCache() override { g_calls.push_back("clear"); }
    void ApplyDrawOffset(int32_t x, int32_t y) override
    {
        g_calls.push_back("offset " + std::to_string(x) + "," + std::to_string(y));
    }
    void Configure(int32_t first, int32_t second, const StyleDrawSettings& settings) override
    {
        g_calls.push_back("configure " + std::to_string(first) + "," + std::to_string(second));
        if (settings.valid)
            offset_ = -settings.x;
    }
    void GetState(StyleDrawState& state, int32_t& first, int32_t& second) const override
    {
        state.offset = offset_;
        first = 11;
        second = 12;
    }

private:
    int32_t offset_ = 0;
};

class FakeCaches : public IStyleCacheSet {
public:
    ~FakeCaches() override { g_calls.push_back("caches gone"); }
};

TEST(StyleHolderTest, DefaultsAndForwarding)
{
    g_calls.clear();
    {
        StyleHolderPtr holder = StyleHolder::Create(std::make_unique<FakeContext>(), std::make_unique<FakeCaches>());
        ASSERT_TRUE(holder);
        const StyleHolder::Options& options = holder->GetOptions();
        const bool flags[8] = {true, true, true, false, true, false, false, false};
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(options.flags[i], flags[i]) << i;
        EXPECT_EQ(options.scaleDivisor, 1.0f);
        EXPECT_FALSE(options.reserved);
        EXPECT_TRUE(options.scaleWidths);
        EXPECT_EQ(options.referenceScale, 4.0f);
        EXPECT_EQ(options.maxLabelTilt, 30);
        StyleHolder::DrawingState* state = StyleHolder::GetStyle(holder);
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->colour, 16777215u);
        EXPECT_TRUE(state->flag);

        holder->ClearCache();
        holder->Configure(StyleDrawSettings{true, 40}, 1, 2);
        StyleDrawState drawState;
        int32_t first = 0;
        int32_t second = 0;
        holder->GetState(drawState, first, second);
        EXPECT_EQ(drawState.offset, -40);
        EXPECT_EQ(first, 11);
        EXPECT_EQ(second, 12);
    }
    // The caches are released before the context.
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"offset 0,0", "clear", "configure 1,2", "caches gone", "context gone"}));
    EXPECT_EQ(StyleHolder::GetStyle(StyleHolderPtr()), nullptr);
}

TEST(StyleHolderTest, WithoutContextOperationsDoNothing)
{
    StyleHolderPtr holder = StyleHolder::Create();
    ASSERT_TRUE(holder);
    holder->ClearCache();
    holder->Configure(StyleDrawSettings{true, 1}, 1, 2);
    StyleDrawState state;
    int32_t first = 5;
    int32_t second = 6;
    holder->GetState(state, first, second);
    EXPECT_EQ(first, 5);
    EXPECT_EQ(second, 6);
}

} // namespace
