#pragma once
// The route search's record of the links driven before, which the link iterator reads for
// manoeuvre restrictions over several links, and its store of pending restrictions.
#include <compare>
#include <cstdint>
#include <map>
#include <vector>

// A node position as key: ordered by page, then offset.
struct KwaNodeKey {
    uint16_t page = 0;
    uint16_t offset = 0;
    auto operator<=>(const KwaNodeKey&) const = default;
};

using KwaPendingRestrictions = std::multimap<KwaNodeKey, std::vector<uint16_t>>;

class KwaManoeuvreHistory {
public:
    virtual ~KwaManoeuvreHistory() = default;
    // Advances the walk to the link driven before.
    virtual void StepBack() = 0;
    // The walk stands on a link.
    virtual bool IsValid() const = 0;
    // Rewinds the walk to where it started.
    virtual void Seek() = 0;
    // Link index at the walk's current position.
    virtual uint32_t GetEntrySlot() const = 0;
    virtual KwaPendingRestrictions& GetMap() = 0;
};
