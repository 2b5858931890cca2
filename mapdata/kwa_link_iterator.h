#pragma once
// Walks the links of a node for one vehicle mode, leaving the node or arriving at it,
// applying access codes, the exit list, start access, road class rules, turn bans and
// manoeuvre restrictions (also those over several links, through the route search's
// manoeuvre history). A simple iterator visits every link from a start link on.
#include <cstdint>
#include <vector>

#include "base/ref_cnt_ptr.h"
#include "mapdata/kwa_graph.h"
#include "mapdata/kwa_node_record.h"
#include "mapdata/manoeuvre_history.h"

class KwaNodeAccessor;

enum class KwaDirection : uint8_t { Leaving, Arriving };

// Entry link index meaning "none".
constexpr uint32_t kKwaNoEntryLink = 31;

class KwaLinkIterator {
public:
    KwaLinkIterator() = default;

    // Metres.
    uint32_t GetLength() const;
    // Road class, with street attributes: bit 5 for the street flag and bit 5 + code for
    // street attribute codes 1 to 7.
    uint32_t GetClassFlags() const;
    uint32_t GetLinkId() const;
    // Access code 0 to 3 for the vehicle mode.
    uint32_t GetAccess() const;
    uint32_t GetRouteFlags() const;
    // Moves to the next usable link; IsValid turns false at the end.
    void Next();
    // Link index -1.
    KwaNodeRef GetTargetRef() const;
    bool IsValid() const { return ValidAt(index_); }
    uint32_t GetReverseIndex() const { return InRange(index_) ? (Attributes(index_) >> 3) & 0xF : 0; }
    // -1 when the target has no record.
    int32_t GetTargetId() const;
    bool IsOptimized() const;
    // Starts at the first usable link of the node for the direction.
    void ResetFiltered(const KwaNodeAccessor& node, KwaDirection direction, uint32_t entryLink, uint32_t mode,
                       KwaManoeuvreHistory* history);
    // Every link is usable; Next moves to the following index.
    void ResetSimple(const KwaNodeAccessor& node, uint32_t startLink, uint32_t mode);
    // Start access code for the mode, 0 when none applies.
    uint32_t GetStartAccess() const { return InRange(index_) ? StartAccessAt(uint32_t(index_)) : 0; }
    bool MayDependOnHistory() const { return InRange(index_) && (Attributes(index_) & 0x4) != 0; }
    int32_t GetIndex() const { return index_; }
    // Road class 0 to 31; 26 reads as 24.
    uint32_t GetRoadClass() const { return InRange(index_) ? RoadClass(Attributes(index_)) : 0; }

private:
    static uint32_t RoadClass(uint16_t attributes)
    {
        const uint32_t roadClass = (attributes >> 7) & 0x1F;
        return roadClass == 26 ? 24 : roadClass;
    }
    bool InRange(int32_t i) const { return record_.IsValid() && i >= 0 && uint32_t(i) < record_.GetLinkCount(); }
    uint16_t Attributes(int32_t i) const { return record_.GetAttributes(uint32_t(i)); }
    void Reset(const KwaNodeAccessor& node, uint32_t mode);
    bool ValidAt(int32_t i) const;
    bool UsableAt(uint32_t i) const;
    bool TurnRefused(uint32_t i) const;
    bool Accepts(int32_t i) const;
    uint32_t AccessAt(uint32_t i) const;
    uint32_t StartAccessAt(uint32_t i) const;
    bool ExitListBans(uint32_t i) const;
    bool HistoryForbids(uint32_t i) const;
    // Compares the item's links from position 1 on with the history; rewinds it.
    bool HistoryGives(const uint16_t* values, uint32_t count) const;
    void AddPendingRestriction(const KwaSequenceItem& item) const;
    bool Leaving() const { return direction_ == KwaDirection::Leaving; }

    KwaGraphLevel* level_ = nullptr;
    KwaNodeRecord record_;
    int32_t index_ = -1;
    uint16_t levelNumber_ = 0;
    uint32_t entry_ = kKwaNoEntryLink;
    KwaDirection direction_ = KwaDirection::Leaving;
    uint32_t mode_ = 0;
    uint32_t modeClass_ = 0;
    bool simple_ = false;
    bool streetAttributes_ = false;
    uint32_t optimizationStart_ = 0xFFFFFFFFu;
    KwaManoeuvreHistory* history_ = nullptr;
};

// A new iterator on the node's first usable link; empty when out of memory.
six::RefCntPtr<KwaLinkIterator> KwaCreateLinkIterator(const KwaNodeAccessor& node, KwaDirection direction,
                                                      uint32_t entryLink, uint32_t mode, KwaManoeuvreHistory* history);
six::RefCntPtr<KwaLinkIterator> KwaCreateSimpleLinkIterator(const KwaNodeAccessor& node, uint32_t startLink,
                                                            uint32_t mode);
