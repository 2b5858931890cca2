#pragma once
// The drawing state of one map control, shared by reference between the control, the map
// drawer and the layer drawers: drawing options with fixed defaults and the map style code's
// drawing context with its style item cache and its font, icon and brush caches.
#include <cstdint>
#include <memory>

#include "base/ref_cnt_ptr.h"

// Records of the map style code; only passed through here.
struct StyleDrawSettings;
struct StyleDrawState;

// The map style code's drawing context as the holder uses it.
class IStyleDrawContext {
public:
    virtual ~IStyleDrawContext() = default;
    virtual void ClearStyleCache() = 0;
    // Sets the origin offset and rebuilds the context's state.
    virtual void ApplyDrawOffset(int32_t x, int32_t y) = 0;
    // Applies the settings when they are flagged valid, rebuilds and takes their origin,
    // negated, as its offset.
    virtual void Configure(int32_t first, int32_t second, const StyleDrawSettings& settings) = 0;
    virtual void GetState(StyleDrawState& state, int32_t& first, int32_t& second) const = 0;
};

// The font, icon and brush caches of the map style code.
class IStyleCacheSet {
public:
    virtual ~IStyleCacheSet() = default;
};

class StyleHolder {
public:
    // The options subsystem 9 reads; only the named ones are read by the map styles.
    struct Options {
        bool flags[8] = {true, true, true, false, true, false, false, false};
        // The drawing pass's connection overlays, 0x00BBGGRR; 0 switches one off.
        int32_t debugColours[5] = {};
        float scaleDivisor = 1.0f;
        bool reserved = false;
        bool scaleWidths = true;
        float referenceScale = 4.0f;
        int32_t maxLabelTilt = 30; // degrees
        bool extraFlags[5] = {};
        // The drawing pass: labels of the special road types, and whether the listener's
        // cancel check is asked after each object.
        bool labels = true;
        bool noCancel = false;
        // The drawing pass's house-number overlay.
        bool houseNumbers = false;
    };

    // Owned by the holder; the caches go before the context.
    struct DrawingState {
        uint32_t bookkeeping[4] = {};
        std::unique_ptr<IStyleDrawContext> context;
        std::unique_ptr<IStyleCacheSet> caches;
        uint32_t colour = 16777215; // 0x00BBGGRR
        bool flag = true;
        ~DrawingState() { caches.reset(); }
    };

    // The holder over the map style code's context and caches (either may be absent, then
    // the operations on it do nothing); the context's origin is set to (0, 0). Empty when
    // out of memory.
    static six::RefCntPtr<StyleHolder> Create(std::unique_ptr<IStyleDrawContext> context = {},
                                              std::unique_ptr<IStyleCacheSet> caches = {});
    ~StyleHolder();
    StyleHolder(const StyleHolder&) = delete;
    StyleHolder& operator=(const StyleHolder&) = delete;

    // nullptr for an empty reference.
    static DrawingState* GetStyle(const six::RefCntPtr<StyleHolder>& holder);

    void ClearCache();
    void Configure(const StyleDrawSettings& settings, int32_t first, int32_t second);
    void GetState(StyleDrawState& state, int32_t& first, int32_t& second) const;

    Options& GetOptions() { return options_; }
    const Options& GetOptions() const { return options_; }

private:
    StyleHolder() = default;

    Options options_;
    std::unique_ptr<DrawingState> state_;
};

using StyleHolderPtr = six::RefCntPtr<StyleHolder>;
