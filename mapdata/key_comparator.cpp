#include "mapdata/key_comparator.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "mapdata/collation_tables.h"
#include "platform/text.h"

namespace {

template <class T> T ReadLE(const uint8_t* p)
{
    using U = std::make_unsigned_t<T>;
    U v = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        v |= static_cast<U>(static_cast<U>(p[i]) << (8 * i));
    return static_cast<T>(v);
}

template <class T> class IntegerComparator final : public KeyComparator {
public:
    int Compare(const uint8_t* key, size_t keyLength, const uint8_t* entry, size_t entryLength) const override
    {
        if (keyLength < sizeof(T) || entryLength < sizeof(T))
            return 0;
        const T k = ReadLE<T>(key);
        const T e = ReadLE<T>(entry);
        return k < e ? -1 : (k > e ? 1 : 0);
    }
};

template <class F, class Bits> class FloatComparator final : public KeyComparator {
public:
    int Compare(const uint8_t* key, size_t keyLength, const uint8_t* entry, size_t entryLength) const override
    {
        if (keyLength < sizeof(F) || entryLength < sizeof(F))
            return 0;
        const F k = std::bit_cast<F>(ReadLE<Bits>(key));
        const F e = std::bit_cast<F>(ReadLE<Bits>(entry));
        // NaN is neither less nor greater: equal.
        return k < e ? -1 : (k > e ? 1 : 0);
    }
};

class TextComparator final : public KeyComparator {
public:
    explicit TextComparator(uint32_t variant) : variant_(variant) {}
    int Compare(const uint8_t* key, size_t keyLength, const uint8_t* entry, size_t entryLength) const override
    {
        // The parts are already cut to the field.
        return CompareFieldText(GetCollationTable(variant_).data(), key, keyLength, entry, entryLength, keyLength);
    }

private:
    uint32_t variant_;
};

class ContainsComparator final : public KeyComparator {
public:
    int Compare(const uint8_t* key, size_t keyLength, const uint8_t* entry, size_t entryLength) const override
    {
        return ContainsText(key, keyLength, entry, entryLength) ? 0 : 1;
    }
};

const IntegerComparator<int8_t> kInt8;
const IntegerComparator<uint8_t> kUInt8;
const IntegerComparator<int16_t> kInt16;
const IntegerComparator<uint16_t> kUInt16;
const IntegerComparator<int32_t> kInt32;
const IntegerComparator<uint32_t> kUInt32;
// Two's complement 64-bit order is the order of (high word signed, low word unsigned).
const IntegerComparator<int64_t> kInt64;
const IntegerComparator<uint64_t> kUInt64;
const FloatComparator<float, uint32_t> kFloat;
const FloatComparator<double, uint64_t> kDouble;
const TextComparator kText[kCollationVariantCount] = {TextComparator(0), TextComparator(1), TextComparator(2),
                                                      TextComparator(3), TextComparator(4), TextComparator(5),
                                                      TextComparator(6)};
const ContainsComparator kContains;

bool Skippable(const uint8_t* text, size_t position, const std::array<uint8_t, 256>& fold)
{
    if (position == 0)
        return false;
    const uint8_t c = fold[text[position]];
    const uint8_t previous = fold[text[position - 1]];
    return (c == 'E' && (previous == 'A' || previous == 'O' || previous == 'U')) || (c == 'S' && previous == 'S');
}

bool MatchesAt(const uint8_t* key, size_t keyLength, const uint8_t* entry, size_t entryLength, size_t start)
{
    const auto& fold = GetFoldingTable();
    size_t i = 0;
    size_t j = start;
    bool matched = false;
    while (i < keyLength && key[i] != 0) {
        if (matched && Skippable(key, i, fold)) {
            ++i;
            continue;
        }
        const bool entryEnds = j >= entryLength || entry[j] == 0;
        if (matched && !entryEnds && Skippable(entry, j, fold)) {
            ++j;
            continue;
        }
        if (entryEnds || fold[key[i]] != fold[entry[j]])
            return false;
        ++i;
        ++j;
        matched = true;
    }
    return true;
}

// Weight of a wide character under a table: its code-page byte when it has one.
int32_t WideWeight(const CollationTable& weights, wchar_t c, bool foldCase)
{
    const uint32_t u = static_cast<uint32_t>(c);
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return weights[u];
    const char byte = plat::WideToCodePage(c, '\0');
    if (byte != '\0')
        return weights[static_cast<uint8_t>(byte)];
    const uint32_t folded = foldCase ? static_cast<uint32_t>(plat::ToUpperWide(c)) : u;
    return static_cast<int32_t>(0x10000u + std::min<uint32_t>(folded, 0x7FFE0000u));
}

template <class Char, class Weight> int CompareTexts(const Char* p, const Char* q, Weight weight)
{
    if (!p || !q)
        return 0;
    for (; *p != 0 && *q != 0; ++p, ++q) {
        const int32_t wp = weight(*p);
        const int32_t wq = weight(*q);
        if (wp != wq)
            return wp - wq;
    }
    if (*p == 0 && *q == 0)
        return 0;
    return *q == 0 ? weight(*p) : -weight(*q);
}

} // namespace

namespace {

KeyCompareKind InlineKind(uint32_t type)
{
    switch (type) {
    case kFieldInt8:
        return KeyCompareKind::Int8;
    case kFieldUInt8:
        return KeyCompareKind::UInt8;
    case kFieldInt16:
        return KeyCompareKind::Int16;
    case kFieldUInt16:
        return KeyCompareKind::UInt16;
    case kFieldInt32:
        return KeyCompareKind::Int32;
    case kFieldUInt32:
        return KeyCompareKind::UInt32;
    default:
        return KeyCompareKind::Virtual;
    }
}

// As IntegerComparator<T>::Compare.
template <class T>
inline int CompareInline(const uint8_t* key, size_t keyLength, const uint8_t* entry, size_t entryLength)
{
    if (keyLength < sizeof(T) || entryLength < sizeof(T))
        return 0;
    const T k = ReadLE<T>(key);
    const T e = ReadLE<T>(entry);
    return k < e ? -1 : (k > e ? 1 : 0);
}

} // namespace

const KeyComparator* SelectKeyComparator(uint32_t type, uint32_t variant, bool prefix)
{
    if (variant >= kCollationVariantCount)
        variant = 0;
    switch (type) {
    case kFieldInt8:
        return &kInt8;
    case kFieldUInt8:
        return &kUInt8;
    case kFieldInt16:
        return &kInt16;
    case kFieldUInt16:
        return &kUInt16;
    case kFieldInt32:
        return &kInt32;
    case kFieldUInt32:
        return &kUInt32;
    case kFieldFloat:
        return &kFloat;
    case kFieldDouble:
        return &kDouble;
    case kFieldInt64:
        return &kInt64;
    case kFieldUInt64:
        return &kUInt64;
    default:
        break;
    }
    if (!IsTextFieldType(type))
        return nullptr;
    return &kText[prefix && variant == 6 ? 5 : variant];
}

KeyComparatorListPtr BuildKeyComparators(const TableFieldList& fields, uint32_t variant, bool prefix)
{
    KeyComparatorListPtr list(new (std::nothrow) KeyComparatorList);
    if (!list)
        return {};
    const size_t count = std::min<size_t>(fields.keyFieldCount, fields.fields.size());
    list->entries.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const TableField& f = fields.fields[i];
        list->entries.push_back({SelectKeyComparator(f.type, variant, prefix), f.offset, f.width, InlineKind(f.type)});
    }
    return list;
}

KeyComparatorListPtr BuildContainsComparators(const TableFieldList& fields)
{
    KeyComparatorListPtr list(new (std::nothrow) KeyComparatorList);
    if (!list)
        return {};
    const size_t count = std::min<size_t>(fields.keyFieldCount, fields.fields.size());
    for (size_t i = 0; i < count; ++i)
        list->entries.push_back({&kContains, fields.fields[i].offset, fields.fields[i].width});
    list->lastFieldOnly = true;
    return list;
}

int CompareKey(const KeyComparatorList& list, const uint8_t* key, size_t keyLength, const uint8_t* entry,
               size_t entryLength)
{
    const auto& entries = list.entries;
    size_t first = 0;
    if (list.lastFieldOnly && !entries.empty())
        first = entries.size() - 1;
    for (size_t i = first; i < entries.size(); ++i) {
        const KeyComparatorEntry& e = entries[i];
        if (e.offset >= keyLength || e.offset >= entryLength)
            return 0;
        if (!e.comparator)
            continue;
        const size_t keyPart = std::min<size_t>(e.size, keyLength - e.offset);
        const size_t entryPart = std::min<size_t>(e.size, entryLength - e.offset);
        const uint8_t* k = key + e.offset;
        const uint8_t* v = entry + e.offset;
        int result;
        switch (e.kind) {
        case KeyCompareKind::Int8:
            result = CompareInline<int8_t>(k, keyPart, v, entryPart);
            break;
        case KeyCompareKind::UInt8:
            result = CompareInline<uint8_t>(k, keyPart, v, entryPart);
            break;
        case KeyCompareKind::Int16:
            result = CompareInline<int16_t>(k, keyPart, v, entryPart);
            break;
        case KeyCompareKind::UInt16:
            result = CompareInline<uint16_t>(k, keyPart, v, entryPart);
            break;
        case KeyCompareKind::Int32:
            result = CompareInline<int32_t>(k, keyPart, v, entryPart);
            break;
        case KeyCompareKind::UInt32:
            result = CompareInline<uint32_t>(k, keyPart, v, entryPart);
            break;
        default:
            result = e.comparator->Compare(k, keyPart, v, entryPart);
            break;
        }
        if (result != 0)
            return result;
    }
    return 0;
}

int CompareFieldText(const int32_t* weights, const uint8_t* key, size_t keyLength, const uint8_t* entry,
                     size_t entryLength, size_t fieldSize)
{
    if (keyLength == 0 || key[0] == 0)
        return 0;
    for (size_t i = 0; i < fieldSize && i < keyLength && key[i] != 0; ++i) {
        const int32_t k = weights[key[i]];
        const int32_t e = weights[i < entryLength ? entry[i] : 0];
        if (k < e)
            return -1;
        if (k > e)
            return 1;
    }
    return 0;
}

bool ContainsText(const uint8_t* key, size_t keyLength, const uint8_t* entry, size_t entryLength)
{
    if (keyLength == 0 || key[0] == 0)
        return true;
    for (size_t start = 0; start < entryLength && entry[start] != 0; ++start) {
        if (MatchesAt(key, keyLength, entry, entryLength, start))
            return true;
    }
    return false;
}

int CompareTextNoCase(const wchar_t* a, const wchar_t* b)
{
    const CollationTable& w = GetCollationTable(5);
    return CompareTexts(a, b, [&](wchar_t c) { return WideWeight(w, c, true); });
}

uint64_t TextNoCaseDigest(const wchar_t* text)
{
    const CollationTable& w = GetCollationTable(5);
    uint64_t digest = 14695981039346656037ull; // FNV-1a over the weights
    for (; text && *text != 0; ++text) {
        const int32_t weight = WideWeight(w, *text, true);
        if (weight == 0)
            break;
        digest = (digest ^ static_cast<uint32_t>(weight)) * 1099511628211ull;
    }
    return digest;
}

int CompareNameText(const char* a, const char* b)
{
    const CollationTable& w = GetCollationTable(5);
    return CompareTexts(a, b, [&](char c) { return w[static_cast<uint8_t>(c)]; });
}

int CompareTextAccents(const wchar_t* a, const wchar_t* b)
{
    const CollationTable& w = GetCollationTable(4);
    return CompareTexts(a, b, [&](wchar_t c) { return WideWeight(w, c, false); });
}

KeyProbe::KeyProbe(const KeyComparatorList& list, const uint8_t* key, size_t keyLength)
    : list_(&list), key_(key), keyLength_(keyLength)
{
    // The fast form: the first compared field is an inline integer that the key holds whole,
    // and no later field starts inside the key, so the record compare stops after it.
    const auto& entries = list.entries;
    if (list.lastFieldOnly || entries.empty())
        return;
    const KeyComparatorEntry& e = entries[0];
    if (!e.comparator || e.kind == KeyCompareKind::Virtual || e.offset >= keyLength)
        return;
    uint32_t width = 0;
    switch (e.kind) {
    case KeyCompareKind::Int8:
    case KeyCompareKind::UInt8:
        width = 1;
        break;
    case KeyCompareKind::Int16:
    case KeyCompareKind::UInt16:
        width = 2;
        break;
    default:
        width = 4;
        break;
    }
    if (std::min<size_t>(e.size, keyLength - e.offset) < width || e.size < width)
        return;
    for (size_t i = 1; i < entries.size(); ++i) {
        if (entries[i].offset < keyLength)
            return;
    }
    kind_ = e.kind;
    offset_ = e.offset;
    value_ = ReadField(key + e.offset);
    single_ = true;
}

int64_t KeyProbe::ReadField(const uint8_t* p) const
{
    switch (kind_) {
    case KeyCompareKind::Int8:
        return ReadLE<int8_t>(p);
    case KeyCompareKind::UInt8:
        return ReadLE<uint8_t>(p);
    case KeyCompareKind::Int16:
        return ReadLE<int16_t>(p);
    case KeyCompareKind::UInt16:
        return ReadLE<uint16_t>(p);
    case KeyCompareKind::Int32:
        return ReadLE<int32_t>(p);
    default:
        return ReadLE<uint32_t>(p);
    }
}
