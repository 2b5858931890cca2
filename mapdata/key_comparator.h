#pragma once
// Key order of the map's tables: one comparator per field type, the comparator lists a
// table builds from its field list, the record compare that walks such a list, and the
// free-standing name compares of the address search and the result lists. The map
// compiler sorted the tables this way; every lookup must order keys exactly alike.
#include <cstddef>
#include <cstdint>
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

struct KeyComparatorEntry {
    const KeyComparator* comparator = nullptr; // nullptr: the field takes no part (type 16)
    uint32_t offset = 0;
    uint32_t size = 0;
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
// Variant 5 order of 8-bit names; a null name on either side gives 0.
int CompareNameText(const char* a, const char* b);
// Variant 4 order of wide texts (accents after their base letter, case-sensitive).
int CompareTextAccents(const wchar_t* a, const wchar_t* b);
