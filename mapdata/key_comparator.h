#pragma once
// Key order of the map's tables: one comparator per field type, the comparator lists a
// table builds from its field list, the record compare that walks such a list, and the
// free-standing name compares of the address search and the result lists. The map
// compiler sorted the tables this way; every lookup must order keys exactly alike.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "base/ref_cnt_ptr.h"
#include "mapdata/table_field_list.h"

// A stateless, shared comparator of one field. The parts are the field's bytes of the key
// and of the entry; a part may be shorter than the field where the key or the entry ends
// inside it (missing text characters read as the text's end, a cut number compares equal).
class KeyComparator {
public:
    virtual ~KeyComparator() = default;
    // Negative, 0 or positive: the key before, equal to or after the entry.
    virtual int Compare(const uint8_t* key, size_t keyLength, const uint8_t* entry, size_t entryLength) const = 0;
};

// Integer fields are compared in line by the record compare, the others through their
// comparator; both give the same order.
enum class KeyCompareKind : uint8_t { Virtual, Int8, UInt8, Int16, UInt16, Int32, UInt32 };

struct KeyComparatorEntry {
    const KeyComparator* comparator = nullptr; // nullptr: the field takes no part (type 16)
    uint32_t offset = 0;
    uint32_t size = 0;
    KeyCompareKind kind = KeyCompareKind::Virtual;
};

struct KeyComparatorList {
    std::vector<KeyComparatorEntry> entries;
    bool lastFieldOnly = false;
};

using KeyComparatorListPtr = six::RefCntPtr<KeyComparatorList>;

// The comparator of a field type: full keys compare texts over the variant's weights; prefix
// keys over variant 5 where the variant is 6. nullptr for type 16 and unknown types.
const KeyComparator* SelectKeyComparator(uint32_t type, uint32_t variant, bool prefix);

// One entry per key field of the list (its leading key-field-count fields), in field order.
// Empty when out of memory.
KeyComparatorListPtr BuildKeyComparators(const TableFieldList& fields, uint32_t variant, bool prefix);
// The contains matcher on every key field, only the last one compared.
KeyComparatorListPtr BuildContainsComparators(const TableFieldList& fields);

// Record compare: field by field until a field lies at or behind the end of the key or of
// the entry (then 0, so a short key matches on its leading fields).
int CompareKey(const KeyComparatorList& list, const uint8_t* key, size_t keyLength, const uint8_t* entry,
               size_t entryLength);

// CompareKey of one key against many entries (a binary search): what depends on the key
// alone is worked out once. Same results as CompareKey.
class KeyProbe {
    // Defined before Visit, which deduces its result from them.
    template <class T> auto Typed() const
    {
        return [value = value_, offset = offset_](const uint8_t* entry, size_t entryLength) {
            // One integer field decides: entries too short for it compare equal.
            if (offset >= entryLength || entryLength - offset < sizeof(T))
                return 0;
            using U = std::make_unsigned_t<T>;
            U bits = 0;
            for (size_t i = 0; i < sizeof(T); ++i)
                bits |= static_cast<U>(static_cast<U>(entry[offset + i]) << (8 * i));
            const int64_t e = static_cast<T>(bits);
            return value < e ? -1 : (value > e ? 1 : 0);
        };
    }

public:
    KeyProbe(const KeyComparatorList& list, const uint8_t* key, size_t keyLength);

    // Calls fn with a compare of (entry, entryLength) typed for this key, so that a binary
    // search runs without a dispatch per step.
    template <class Fn> decltype(auto) Visit(Fn&& fn) const
    {
        switch (single_ ? kind_ : KeyCompareKind::Virtual) {
        case KeyCompareKind::Int8:
            return fn(Typed<int8_t>());
        case KeyCompareKind::UInt8:
            return fn(Typed<uint8_t>());
        case KeyCompareKind::Int16:
            return fn(Typed<int16_t>());
        case KeyCompareKind::UInt16:
            return fn(Typed<uint16_t>());
        case KeyCompareKind::Int32:
            return fn(Typed<int32_t>());
        case KeyCompareKind::UInt32:
            return fn(Typed<uint32_t>());
        default:
            return fn([this](const uint8_t* entry, size_t entryLength) {
                return CompareKey(*list_, key_, keyLength_, entry, entryLength);
            });
        }
    }

private:
    int64_t ReadField(const uint8_t* p) const;

    const KeyComparatorList* list_;
    const uint8_t* key_;
    size_t keyLength_;
    bool single_ = false;
    KeyCompareKind kind_ = KeyCompareKind::Virtual;
    uint32_t offset_ = 0;
    int64_t value_ = 0;
};

// Text compare of one field over a weight table (the key's end decides: a key that is a
// prefix of the entry is equal to it). Exposed for the table writer and tests.
int CompareFieldText(const int32_t* weights, const uint8_t* key, size_t keyLength, const uint8_t* entry,
                     size_t entryLength, size_t fieldSize);
// True when the key occurs in the entry under the folding, umlaut spellings tolerated.
bool ContainsText(const uint8_t* key, size_t keyLength, const uint8_t* entry, size_t entryLength);

// Variant 5 order of wide texts, each character taken as its Windows-1252 code; characters
// the code page lacks weigh above every 8-bit character, case-folded, in code order. A null
// text on either side gives 0.
int CompareTextNoCase(const wchar_t* a, const wchar_t* b);
// A digest of the text under that order: texts that compare equal have equal digests (a text
// ends for it at its first character of weight 0, as a longer text that goes on with such a
// character compares equal to the shorter one).
uint64_t TextNoCaseDigest(const wchar_t* text);
// Variant 5 order of 8-bit names; a null name on either side gives 0.
int CompareNameText(const char* a, const char* b);
// Variant 4 order of wide texts (accents after their base letter, case-sensitive).
int CompareTextAccents(const wchar_t* a, const wchar_t* b);
