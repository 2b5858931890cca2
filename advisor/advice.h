#pragma once
// The advice record: one announced junction of the route with its manoeuvre, streets, route
// numbers, signpost, lanes, distances and its sentence key (later the composed sentence).
// Advices are values copied freely; their few shared parts are counted references.
#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "advisor/advisor_types.h"
#include "base/geo.h"
#include "base/ref_cnt_ptr.h"
#include "mapdata/junction_view_info.h"
#include "routing/route_item_sequence.h"

// A text field of N wide characters. Longer values are cut so that a terminator always lies
// inside the field: at most N - 1 characters are kept.
template <size_t N> class FixedText {
public:
    static constexpr size_t kCapacity = N;

    FixedText() = default;
    explicit FixedText(std::wstring_view text) { Set(text); }

    void Set(std::wstring_view text)
    {
        chars_.fill(L'\0');
        const size_t n = text.size() < N - 1 ? text.size() : N - 1;
        for (size_t i = 0; i < n; ++i)
            chars_[i] = text[i];
    }
    // Up to the first zero character, never beyond the field.
    std::wstring Get() const
    {
        size_t n = 0;
        while (n < N && chars_[n] != L'\0')
            ++n;
        return std::wstring(chars_.data(), n);
    }
    bool IsEmpty() const { return chars_[0] == L'\0'; }
    bool operator==(const FixedText& other) const { return Get() == other.Get(); }

private:
    std::array<wchar_t, N> chars_{};
};

using Text64 = FixedText<64>;
using Text16 = FixedText<16>;
using Text3 = FixedText<3>;

// The signpost found for a junction. The map's own signpost record is SignpostInfo.
struct AdviceSignpost {
    uint8_t found = 0; // 1 when the search filled any text
    int32_t id = -1;   // route item the signpost leads to; -1 none
    Text64 text;       // destinations
    Text16 routeNumber;
    Text16 exitNumber;
};

// The geometry from which the manoeuvre arrow of an advice is drawn. Angles in degrees, 0
// straight up, positive clockwise.
struct ManoeuvrePictogram {
    enum Kind : int32_t {
        kJunction = 0,
        kPluralJunction = 3,
        kHighwayBifurcationLeft = 4,
        kHighwayBifurcationRight = 5,
        kLeftNotStraightAhead = 8,
        kRightNotStraightAhead = 9,
        kRoundabout = 10,
        kDestination = 11,
        kUTurn = 12,
    };
    int32_t kind = kJunction;
    float targetAngle = 0.0f;        // the street to take
    std::vector<float> firstAngles;  // the other streets the route could turn into
    std::vector<float> secondAngles; // the remaining streets of the junction
    uint8_t rightHandTraffic = 1;
};

// The junction view record that every advice refers to. Advices are read on other threads
// (the junction view drawing) while the advisor writes it, so both go through its lock.
class SharedJunctionView {
public:
    JunctionViewInfo Get() const
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return view_;
    }
    void Set(const JunctionViewInfo& view)
    {
        std::lock_guard<std::mutex> guard(mutex_);
        view_ = view;
    }
    // No view: the active item -1, the rest kept.
    void ClearActive()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        view_.activeItem = -1;
    }

    // The process-wide record, made empty at first use and kept to process end.
    static SharedJunctionView& Instance();

private:
    mutable std::mutex mutex_;
    JunctionViewInfo view_; // guarded by mutex_
};

struct AdviceBase {
    AdviceBase(); // allocates a new empty signpost record

    int32_t GetManoeuvreCode() const { return manoeuvreCode; }

    int32_t remainingLength = 0; // metres to the route's end
    float remainingDuration = 0; // seconds
    Text64 fromStreet;
    Text64 toStreet;      // route number and voice name of the street turned into
    int32_t distance = 0; // metres from the previous junction, later from the vehicle
    float duration = 0;   // seconds, likewise
    int32_t manoeuvreCode = -1;
    Text64 countryName;
    Text64 streetName;
    uint8_t nameMatch = 0;
    Text64 areaName;
    GeoPoint junctionPosition; // last shape point of the junction item
    RouteItemSequencePtr junctionIterator;
    int16_t approachProgress = 0; // per cent
    uint8_t combined = 0;         // the sentence also announces the following manoeuvre
    uint8_t rightHandTraffic = 1;
    std::vector<six::RefCntPtr<ManoeuvrePictogram>> pictograms;
    int32_t junctionItemId = 0;
    int32_t nextItemId = 0; // -1 at the route's end
    six::RefCntPtr<AdviceSignpost> signpostRef;
    SharedJunctionView* junctionView; // not owned: the process-wide record
    Text64 toStreetVoiceName;
    Text64 toStreetRouteNumber;
    int32_t toStreetLanguage = -1; // map language code; -1 none
    LaneInfo lanes;
    int32_t laneDistance = 0; // metres, never negative
    int32_t laneDuration = 0; // seconds, never negative
    // Metres from the junction within which "Now ..." may be said, from the vehicle's speed
    // and the last node before the junction; 0: the distance table's alone.
    int32_t nowDistance = 0;
};

// Plain data, copied as one block.
struct AdviceDetails {
    static constexpr uint8_t kDestinationFollows = 0x01;
    static constexpr uint8_t kMinorConnection = 0x02;

    int16_t exitNumber = 0;
    Text16 previousRouteNumber;
    Text16 routeNumber;
    Text64 highwayRouteNumber;
    Text64 decisionKey; // the junction's module, e.g. "Roundabouts"
    Text64 nextDirection;
    Text64 extraText;
    Text3 streetType;             // road letter and "t" (built-up) or "c"
    Text64 destinationSide;       // "DestLeft", "DestRight" or "DestUnknown"
    int32_t walkIndex = 0;        // identifies the advice
    int32_t approachLength = 0;   // metres from the previous junction
    int32_t approachDuration = 0; // seconds
    uint8_t flags = 0;
};

class Advice {
public:
    Advice() = default;

    void SetBase(AdviceBase base) { this->base = std::move(base); }
    AdviceDetails& GetDetails() { return details; }
    const AdviceDetails& GetDetails() const { return details; }
    void SetDetails(AdviceDetails details) { this->details = details; }
    void SetSignpost(AdviceSignpost signpost, int32_t language)
    {
        this->signpost = signpost;
        signpostLanguage = language;
    }
    // An empty text means the record holds no advice.
    bool HasText() const { return !text.empty(); }

    AdviceBase base;
    AdviceDetails details;
    std::wstring text; // the sentence key, then the composed sentence
    AdviceSignpost signpost;
    int32_t signpostLanguage = -1; // map language code of the signpost text; -1 never set
};

// An advice and the one that follows it.
struct AdvicePair {
    AdvicePair(const Advice& first, const Advice& second) : first(first), second(second) {}
    bool IsCombined() const { return first.base.combined != 0; }

    Advice first;
    Advice second;
};
