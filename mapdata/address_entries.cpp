/*
 * Looks up countries, federal states and areas of a map data set and returns them as entry
 * objects. Countries and federal states are put together from runs of table records by ReadNamed,
 * and find their area key on first demand by comparing names in the first area tree, read as
 * numbers, with their own number. Areas come either from an area tree record or from a point
 * object and its name file entry. Entries note the data set's generation when built, and their
 * later reads from the data set go ahead only while it is unchanged. An area key holds the tree in
 * its lowest bit and the record number above it.
 */
#include "mapdata/address_entries.h"

#include <cstring>
#include <new>

#include "base/byte_order.h"
#include "mapdata/street_index_engine_interface.h"
#include "base/component_error.h"
#include "mapdata/address_tables.h"
#include "mapdata/char_tables.h"
#include "mapdata/map_dataset.h"
#include "mapdata/map_object.h"
#include "platform/text.h"

namespace {

constexpr size_t kNameChars = 63; // 64 with the terminator

using byteorder::ReadLE16;

// Skips leading blanks and stops at the first non-digit: "  49x" gives 49, and a name without
// leading digits gives 0.
int32_t DecimalName(const std::string& name)
{
    int32_t value = 0;
    size_t i = 0;
    while (i < name.size() && name[i] == ' ')
        ++i;
    for (; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i)
        value = value * 10 + (name[i] - '0');
    return value;
}

void Append(std::wstring& to, std::wstring text)
{
    // Each piece is title-cased by itself before it is joined, with no separator added; the joined
    // name is cut at the limit.
    TitleCaseName(std::span<wchar_t>(text.data(), text.size()));
    to += text;
    if (to.size() > kNameChars)
        to.resize(kNameChars);
}

// Name runs of one number in the countries or federal states table.
template <class Entry>
six::RefCntPtr<Entry> ReadNamed(MapDataset& dataset, IStreetIndexEngine* engine, const TableFile& table,
                                uint16_t number, int32_t language)
{
    if (!table.IsOpen())
        return {};
    const uint8_t key[2] = {uint8_t(number), uint8_t(number >> 8)};
    std::wstring name;
    std::wstring alternative;
    int32_t alternativeLanguage = language;
    bool found = false;
    for (FilteredTableIterator it = table.Find(key, sizeof key, false); it.IsValid(); it.Next()) {
        // Set before the size test, so a number whose records are all too short still gives an
        // entry, with empty names. Only a number without records gives none.
        found = true;
        const uint8_t* r = it.GetRecord();
        if (it.GetRecordSize() < 4)
            continue;
        const char* text = reinterpret_cast<const char*>(r + 4);
        // The text may fill the record without a terminator, so its length is bounded by the bytes
        // behind the four-byte head.
        const std::wstring wide = plat::CodePageToWide(std::string_view(text, strnlen(text, it.GetRecordSize() - 4)));
        const uint16_t recordLanguage = ReadLE16(r + 2);
        if (recordLanguage == language)
            Append(name, wide);
        // Codes from 100 up mark an alternative name in the language 100 lower: 107 is an
        // alternative in language 7.
        if (recordLanguage > 99) {
            Append(alternative, wide);
            alternativeLanguage = recordLanguage - 100;
        }
    }
    if (!found)
        return {};
    int32_t entryLanguage = language;
    // With no name in the wanted language the alternative stands in, and the entry then reports
    // the alternative's language.
    if (name.empty()) {
        name = alternative;
        entryLanguage = alternativeLanguage;
    }
    return six::RefCntPtr<Entry>(new (std::nothrow) Entry(&dataset, engine, number, entryLanguage, name, alternative));
}

// The child of the record whose name read as a number is the value; its key, or -1.
int32_t ChildNamed(const AreaTree& tree, const AreaRecord& parent, int32_t value)
{
    for (uint32_t child : parent.children) {
        AreaRecord record;
        // The first match wins and unreadable children are passed over. Doubling leaves the lowest
        // bit clear, which marks the first tree: record 21 becomes key 42.
        if (tree.ReadRecord(child, record) && DecimalName(record.name) == value)
            return static_cast<int32_t>(child * 2);
    }
    return -1;
}

} // namespace

CountryEntry::CountryEntry(MapDataset* dataset, IStreetIndexEngine* engine, uint16_t number, int32_t language,
                           std::wstring name, std::wstring alternative)
    : dataset_(dataset), generation_(dataset ? dataset->GetGeneration() : 0), engine_(engine), number_(number),
      language_(language), name_(std::move(name)), alternative_(std::move(alternative))
{}

GeoRect CountryEntry::GetRect() const
{
    return engine_ ? engine_->GetCountryRect(number_) : GeoRect{};
}

int32_t CountryEntry::GetAreaKey()
{
    // The search runs once: a failed one also counts as known. While the generation differs
    // nothing is searched and the stored key is returned as it is.
    if (!areaKnown_ && dataset_ && dataset_->GetGeneration() == generation_ && generation_ != 0) {
        const AreaTree& tree = dataset_->GetTables().GetAreaIndex().GetFirstTree();
        AreaRecord root;
        if (tree.ReadRecord(0, root))
            areaKey_ = ChildNamed(tree, root, number_);
        areaKnown_ = true;
    }
    return areaKey_;
}

GeoRect FederalStateEntry::GetRect() const
{
    GeoRect rect;
    // Uses the key GetAreaKey has stored and doesn't search for it, so GetAreaKey has to run first
    // for the rectangle to be read.
    if (dataset_ && dataset_->GetGeneration() == generation_ && areaKey_ != -1)
        dataset_->GetAreaRect(rect, areaKey_);
    return rect;
}

int32_t FederalStateEntry::GetAreaKey()
{
    if (areaKnown_ || !dataset_ || dataset_->GetGeneration() != generation_ || generation_ == 0)
        return areaKey_;
    // Set ahead of the search, so that none of the failing returns below leads to a second
    // attempt.
    areaKnown_ = true;
    const AreaTree& tree = dataset_->GetTables().GetAreaIndex().GetFirstTree();
    AreaRecord root;
    AreaRecord country;
    if (!tree.ReadRecord(0, root))
        return areaKey_;
    // The number is country * 256 + state: 515 is state 3 of country 2. The high byte finds the
    // country, but the state's name is compared with the whole 515.
    const int32_t countryKey = ChildNamed(tree, root, number_ >> 8);
    if (countryKey == -1 || !tree.ReadRecord(static_cast<uint32_t>(countryKey) >> 1, country))
        return areaKey_;
    AreaRecord first;
    // The first child decides for the whole country. If its type isn't 8, the children are groups
    // and the states lie one level lower; otherwise the states are direct children.
    if (!country.children.empty() && tree.ReadRecord(country.children[0], first) && first.type != 8) {
        for (uint32_t child : country.children) {
            AreaRecord group;
            // The assignment inside the condition keeps the key found; a group without the state
            // puts back -1 and the loop goes on.
            if (tree.ReadRecord(child, group) && (areaKey_ = ChildNamed(tree, group, number_)) != -1)
                break;
        }
    } else {
        areaKey_ = ChildNamed(tree, country, number_);
    }
    return areaKey_;
}

// name is copied into name_ and then moved into second_. Members are initialised in declaration
// order, so name_ must stay declared before second_ or it would copy a moved-from string.
AreaEntry::AreaEntry(MapDataset* dataset, std::wstring name, int32_t objectId, int32_t areaKey, std::wstring label)
    : dataset_(dataset), generation_(dataset ? dataset->GetGeneration() : 0), name_(name), second_(std::move(name)),
      objectId_(objectId), areaKey_(areaKey), label_(std::move(label))
{}

GeoRect AreaEntry::GetRect()
{
    if (rectKnown_)
        return rect_;
    // An entry of a changed data set returns an empty rectangle without storing it, since its
    // object id may mean nothing there.
    if (!dataset_ || generation_ == 0 || dataset_->GetGeneration() != generation_)
        return {};
    ObjectShapePtr shape;
    dataset_->CreateLayerObject(shape, objectId_);
    if (shape && shape->GetBoundingRect())
        SetRect(GeoRect::FromMicroDegrees(*shape->GetBoundingRect()));
    return rect_;
}

CountryEntryPtr GetCountry(MapDataset& dataset, IStreetIndexEngine* engine, uint16_t number, int32_t language)
{
    return ReadNamed<CountryEntry>(dataset, engine, dataset.GetTables().GetCountries(), number, language);
}

std::vector<CountryEntryPtr> GetCountries(MapDataset& dataset, IStreetIndexEngine* engine, int32_t language)
{
    std::vector<CountryEntryPtr> out;
    MapTableFlags flags = 0;
    dataset.GetTableFlags(flags);
    // Tested once up front, so a missing table gives a single warning and an empty list.
    if (!(flags & kTableCountries)) {
        RaiseComponentError(kComponentStreetIndex, kAddressErrorNoCountries, kSeverityWarning, L"");
        return out;
    }
    // Numbers without records give a null entry and are left out, so the list is in number order
    // but its index is not the country number.
    for (uint16_t n = 0; n <= 82; ++n)
        if (CountryEntryPtr entry = GetCountry(dataset, engine, n, language))
            out.push_back(entry);
    return out;
}

FederalStateEntryPtr GetFederalState(MapDataset& dataset, uint16_t number, int32_t language)
{
    // Federal states get no engine; their rectangle comes from the area tree instead.
    return ReadNamed<FederalStateEntry>(dataset, nullptr, dataset.GetTables().GetFederalStates(), number, language);
}

std::vector<FederalStateEntryPtr> GetFederalStates(MapDataset& dataset, uint16_t country, int32_t language)
{
    std::vector<FederalStateEntryPtr> out;
    MapTableFlags flags = 0;
    dataset.GetTableFlags(flags);
    if (!(flags & kTableFederalStates)) {
        RaiseComponentError(kComponentStreetIndex, kAddressErrorNoFederalStates, kSeverityWarning, L"");
        return out;
    }
    // For country 2 this tries the numbers 513 to 566.
    for (uint16_t s = 1; s <= 54; ++s)
        if (FederalStateEntryPtr entry = GetFederalState(dataset, static_cast<uint16_t>(country * 256 + s), language))
            out.push_back(entry);
    return out;
}

AreaEntryPtr GetAreaByKey(MapDataset& dataset, int32_t key)
{
    // Both values mean no area. They must be caught before the key is split, where -1 would read
    // as a record of the second tree.
    if (key == -1 || key == -2)
        return {};
    const AreaIndex& areas = dataset.GetTables().GetAreaIndex();
    // Key 43 is record 21 of the second tree, key 42 record 21 of the first.
    const bool second = (key & 1) != 0;
    if (second && !areas.HasSecondTree()) {
        RaiseComponentError(kComponentStreetIndex, kAddressErrorNoSecondTree, kSeverityError, L"");
        return {};
    }
    AreaRecord record;
    const AreaTree& tree = second ? areas.GetSecondTree() : areas.GetFirstTree();
    if (!tree.ReadRecord(static_cast<uint32_t>(key) >> 1, record))
        return {};
    // Other record types in either tree are not offered as areas.
    if (second ? record.type != 20 : (record.type != 1 && record.type != 2))
        return {};
    const int32_t objectId = static_cast<int32_t>(record.objectId);
    if (objectId == 0 || objectId == -1)
        return {};
    std::string name = record.name.substr(0, 255);
    MapObjectPtr object;
    dataset.CreateObject(object, objectId);
    // The label is the map object's own name, or empty when the object can't be created; the entry
    // is returned either way.
    AreaEntryPtr entry(new (std::nothrow) AreaEntry(&dataset, plat::CodePageToWide(name), objectId, key,
                                                    object ? object->GetName() : std::wstring()));
    if (entry)
        entry->SetRect(record.rect);
    return entry;
}

AreaEntryPtr GetAreaByObject(MapDataset& dataset, int32_t objectId, int32_t language)
{
    // The order of the tests matters: attributes is looked at only after FindObject has filled the
    // shape and the pointer has proved set.
    ShapeRecord shape;
    if (objectId == 0 || objectId == -1 || !dataset.GetObjectIndex().FindObject(objectId, shape) || !shape.attributes ||
        !shape.attributes->IsPoint())
        return {};
    const ObjectAttributes& a = *shape.attributes;
    // The entry's parts: length byte, text, code byte; the end flag stands in a length byte.
    std::vector<uint8_t> raw;
    if (!dataset.GetNameFile().GetRawEntry(a.link, raw))
        return {};
    const uint16_t end = dataset.GetNameFile().GetSeparators().end;
    std::vector<std::pair<std::wstring, int32_t>> names;
    for (size_t at = 0; at < raw.size() && raw[at] != end;) {
        const size_t length = raw[at];
        // A part that runs past the entry ends the reading, but the names before it are kept. A
        // length byte of 3 makes a part of five bytes with its code.
        if (at + 2 + length > raw.size())
            break;
        const char* text = reinterpret_cast<const char*>(raw.data() + at + 1);
        names.emplace_back(plat::CodePageToWide(std::string_view(text, length)), raw[at + 1 + length]);
        at += length + 2;
    }
    if (names.empty())
        return {};
    // With the lowest flag bit set, the key has to be worked out from the attributes and the
    // rectangle comes from the area tree. Otherwise the attribute is the key itself and the
    // shape's own rectangle is converted from micro-degrees.
    const bool fromCookies = (a.flags & 1u) != 0;
    int32_t key;
    GeoRect rect;
    if (fromCookies) {
        key = dataset.GetAreaKeyOfAttributes(objectId, a);
        if (key == -1 || key == -2)
            return {};
        dataset.GetAreaRect(rect, key);
    } else {
        key = a.attribute;
        rect = GeoRect::FromMicroDegrees(shape.rect);
    }
    // The first name in the wanted language is chosen; without one, index 0 stays, which is there
    // because names isn't empty.
    size_t chosen = 0;
    bool matched = false;
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i].second == language) {
            chosen = i;
            matched = true;
            break;
        }
    // Taken from the first name even when another one was chosen.
    std::wstring label = names[0].first.substr(0, 16);
    AreaEntryPtr entry(new (std::nothrow) AreaEntry(&dataset, names[chosen].first, objectId, key, label));
    if (!entry)
        return {};
    // Without a match the language passed on is the first name's own code, not the one asked for.
    entry->SetNames(names[0].first, matched ? language : names[0].second, fromCookies);
    entry->SetRect(rect);
    return entry;
}
