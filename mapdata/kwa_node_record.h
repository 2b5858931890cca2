#pragma once
// A node record of the routing graph in the working layout, read in place and checked
// against its page: header, link entries, turn-ban table, extension block with its four
// lists, upper-node word and link ids.
#include <cstdint>

#include "mapdata/kwa_graph.h"
#include "mapdata/kwa_page.h"

struct KwaNodeRef {
    uint16_t page = 0xFFFF;
    uint16_t offset = 0xFFFF;
    int32_t linkIndex = -1; // -1: the reference names only the node
    uint16_t level = 0;

    uint32_t Packed() const { return KwaPackPosition(page, offset); }
    bool operator==(const KwaNodeRef&) const = default;
};

// Vehicle class code of a vehicle mode: modes 1 to 11 their own number, 12 gives 15, others 0.
constexpr uint32_t KwaVehicleClassForMode(uint32_t mode)
{
    return mode >= 1 && mode <= 11 ? mode : mode == 12 ? 15 : 0;
}

// Road classes with rules of their own.
constexpr uint32_t kKwaClassFerry = 24;

// One item of an exit or manoeuvre list: a sequence of link indices.
class KwaSequenceItem {
public:
    explicit KwaSequenceItem(const uint8_t* item = nullptr) : item_(item) {}
    uint32_t GetVehicleClass() const { return (Header() >> 4) & 0xF; }
    uint32_t GetLength() const { return (Header() >> 8) & 0xF; }
    // Link index at position k; 15 (no link) past the item's length.
    uint32_t GetLink(uint32_t k) const;
    // Manoeuvre items: class 0, the mode's class, or 15 for the classes 1, 4, 5, 7, 10, 11.
    bool AppliesTo(uint32_t mode) const;
    // Words the item occupies.
    static uint32_t WordsFor(uint32_t length) { return length <= 5 ? 1 : 2 + (length - 6) / 4; }

private:
    uint16_t Header() const { return KwaRead16(item_); }
    const uint8_t* item_;
};

class KwaSequenceList {
public:
    KwaSequenceList() = default;
    KwaSequenceList(const uint8_t* data, uint32_t count) : data_(data), count_(count) {}
    uint32_t GetCount() const { return count_; }
    // Visits the items in order.
    class Iterator {
    public:
        Iterator(const uint8_t* at, uint32_t left) : at_(at), left_(left) {}
        bool IsValid() const { return left_ > 0; }
        KwaSequenceItem Current() const { return KwaSequenceItem(at_); }
        void Next();

    private:
        const uint8_t* at_;
        uint32_t left_;
    };
    Iterator Begin() const { return Iterator(data_, count_); }

private:
    const uint8_t* data_ = nullptr;
    uint32_t count_ = 0;
};

// One 16-bit item of a start access or vehicle access list.
class KwaAccessItem {
public:
    explicit KwaAccessItem(uint16_t bits = 0) : bits_(bits) {}
    uint32_t GetLink() const { return bits_ & 0xF; }
    uint32_t GetAccess() const { return (bits_ >> 4) & 0x3; }
    uint32_t GetFirstClass() const { return (bits_ >> 6) & 0xF; }
    uint32_t GetSecondClass() const { return (bits_ >> 10) & 0xF; }
    bool IsConditional() const { return (bits_ & 0x4000) != 0; }
    uint16_t GetBits() const { return bits_; }

private:
    uint16_t bits_;
};

class KwaAccessList {
public:
    KwaAccessList() = default;
    KwaAccessList(const uint8_t* data, uint32_t count) : data_(data), count_(count) {}
    uint32_t GetCount() const { return count_; }
    KwaAccessItem At(uint32_t i) const { return KwaAccessItem(KwaRead16(data_ + 2 * i)); }
    // Visits every item, one with a second vehicle class twice (once per class).
    class Iterator {
    public:
        Iterator(const uint8_t* data, uint32_t count) : data_(data), count_(count) {}
        bool IsValid() const { return index_ < count_; }
        KwaAccessItem Current() const { return KwaAccessItem(KwaRead16(data_ + 2 * index_)); }
        uint32_t GetVehicleClass() const { return second_ ? Current().GetSecondClass() : Current().GetFirstClass(); }
        uint32_t GetAccess() const { return Current().GetAccess(); }
        uint32_t GetLink() const { return Current().GetLink(); }
        void Next();

    private:
        const uint8_t* data_;
        uint32_t count_;
        uint32_t index_ = 0;
        bool second_ = false;
    };
    Iterator Begin() const { return Iterator(data_, count_); }

private:
    const uint8_t* data_ = nullptr;
    uint32_t count_ = 0;
};

// The four lists of a node's extension block.
class KwaNodeExtension {
public:
    KwaNodeExtension(KwaSequenceList exits, KwaSequenceList manoeuvres, KwaAccessList startAccess,
                     KwaAccessList vehicleAccess)
        : exits_(exits), manoeuvres_(manoeuvres), startAccess_(startAccess), vehicleAccess_(vehicleAccess)
    {}
    KwaSequenceList::Iterator GetExitList() const { return exits_.Begin(); }
    KwaSequenceList::Iterator GetManoeuvreList() const { return manoeuvres_.Begin(); }
    KwaAccessList::Iterator GetStartAccessList() const { return startAccess_.Begin(); }
    KwaAccessList::Iterator GetVehicleAccessList() const { return vehicleAccess_.Begin(); }

private:
    KwaSequenceList exits_;
    KwaSequenceList manoeuvres_;
    KwaAccessList startAccess_;
    KwaAccessList vehicleAccess_;
};

class KwaNodeRecord {
public:
    KwaNodeRecord() = default;
    // Reads the record at data, `available` bytes before its page ends. False, with no record
    // and a kKwaErrorDamagedData component error, when any part lies outside the page.
    bool Parse(const uint8_t* data, uint32_t available);
    // The same for a record handed out by a level; the record keeps its page pinned.
    bool Parse(const KwaRecordSpan& span);
    bool IsValid() const { return data_ != nullptr; }
    void Reset()
    {
        data_ = nullptr;
        pin_.reset();
    }

    const uint8_t* GetData() const { return data_; }
    uint32_t GetAvailable() const { return available_; }
    uint32_t GetSize() const { return size_; }
    uint32_t GetHeader() const { return KwaRead32(data_); }
    uint32_t GetId() const { return GetHeader() & kKwaNodeIdMask; }
    uint32_t GetLinkCount() const { return data_[3] & 0xF; }
    bool HasTurnBans() const { return (GetHeader() & kKwaTurnBansBit) != 0; }
    bool HasUpperNode() const { return (GetHeader() & kKwaUpperNodeBit) != 0; }
    bool HasExtension() const { return (GetHeader() & kKwaExtensionBit) != 0; }

    // Link entries, i below the link count.
    uint16_t GetTargetPage(uint32_t i) const { return KwaRead16(Entry(i)); }
    uint16_t GetTargetOffset(uint32_t i) const { return KwaRead16(Entry(i) + 2); }
    uint32_t GetTargetPosition(uint32_t i) const { return KwaRead32(Entry(i)); }
    uint32_t GetLengthField(uint32_t i) const { return KwaRead16(Entry(i) + 4) & 0x7FFF; }
    uint16_t GetAttributes(uint32_t i) const { return KwaRead16(Entry(i) + 6); }
    uint32_t GetLinkId(uint32_t i) const { return KwaRead32(data_ + idsOffset_ + 4 * i); }

    uint32_t GetTurnBanCount() const { return HasTurnBans() ? data_[turnBansOffset_] : 0; }
    // Low nibble entry link, high nibble exit link.
    uint8_t GetTurnBan(uint32_t i) const { return data_[turnBansOffset_ + 4 * (i / 3) + i % 3 + 1]; }
    // A U-turn onto the link just used is always banned; indices of 15 and above never are.
    bool IsTurnBanned(uint32_t entry, uint32_t exit) const;

    // Packed position of the same node on the next higher level; kKwaNoPosition without one.
    uint32_t GetUpperNodePosition() const { return HasUpperNode() ? KwaRead32(data_ + upperOffset_) : kKwaNoPosition; }

    KwaSequenceList GetExitList() const { return exits_; }
    KwaSequenceList GetManoeuvreList() const { return manoeuvres_; }
    KwaAccessList GetStartAccessList() const { return startAccess_; }
    KwaAccessList GetVehicleAccessList() const { return vehicleAccess_; }
    KwaNodeExtension GetExtension() const
    {
        return KwaNodeExtension(exits_, manoeuvres_, startAccess_, vehicleAccess_);
    }

private:
    const uint8_t* Entry(uint32_t i) const { return data_ + 4 + 8 * i; }
    bool ParseSequenceList(const uint8_t* list, uint32_t words, KwaSequenceList& out);
    static KwaAccessList ParseAccessList(const uint8_t* list, uint32_t words);

    const uint8_t* data_ = nullptr;
    KwaPagePin pin_;
    uint32_t available_ = 0;
    uint32_t size_ = 0;
    uint32_t turnBansOffset_ = 0;
    uint32_t upperOffset_ = 0;
    uint32_t idsOffset_ = 0;
    KwaSequenceList exits_;
    KwaSequenceList manoeuvres_;
    KwaAccessList startAccess_;
    KwaAccessList vehicleAccess_;
};
