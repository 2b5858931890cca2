/*
 * Opens the address tables lying beside a map file and answers prefix queries on them.
 * OpenAddressDatasets must run first: it settles which record layout the postal code table has,
 * and that layout number then steers both how the search key is built and how records are decoded.
 * A query takes the set's lock, builds a key from country and code, and hands the table iterator
 * to a wrapper that turns raw little-endian bytes into records or entries. The rectangle query
 * runs the same postal code iterator to its end or to the first matching area.
 */
#include "mapdata/address_tables.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/byte_order.h"
#include "base/component_error.h"
#include "base/ini_file.h"
#include "mapdata/map_dataset_tables.h"
#include "mapdata/table_record_lookup.h"
#include "mapdata/table_field_list.h"
#include "platform/text.h"

namespace {

using byteorder::ReadLE16;
using byteorder::ReadLE32;
using byteorder::ReadLEFloat;

// Reads a 16-byte text field but at most 15 bytes of it, so a field without a terminator cannot
// run on into the next one.
std::wstring Text16(const uint8_t* p)
{
    const char* text = reinterpret_cast<const char*>(p);
    return plat::CodePageToWide(std::string_view(text, strnlen(text, 15)));
}

GeoRect ReadRect(const uint8_t* p)
{
    return {ReadLEFloat(p), ReadLEFloat(p + 4), ReadLEFloat(p + 8), ReadLEFloat(p + 12)};
}

void Raise(AddressTableError code, int32_t severity)
{
    RaiseComponentError(kComponentStreetIndex, code, severity, L"");
}

} // namespace

TableFileSet::TableFileSet(const MapFileCachePtr& cache)
    : globalPois_(cache), postalCodes_(cache), fullPostalCodes_(cache)
{}

TableFileSet::~TableFileSet()
{
    Close();
}

// The layout is reset together with the files because the postal code queries test the layout, not
// the table, to learn whether they may search.
void TableFileSet::Close()
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    globalPois_.Close();
    postalCodes_.Close();
    fullPostalCodes_.Close();
    postalCodeLayout_ = kNoLayout;
}

bool OpenAddressDatasets(TableFileSet& set, const std::wstring& mapPath, bool (&flags)[4])
{
    std::lock_guard<std::recursive_mutex> guard(set.lock_);
    // Closing first lets the same set be opened again for another map.
    set.globalPois_.Close();
    set.postalCodes_.Close();
    set.fullPostalCodes_.Close();
    // The tables are looked up in the map file's own folder: D:\maps\a.map gives D:\maps, and then
    // D:\maps\PLZes.fsr.
    const size_t cut = mapPath.find_last_of(L"\\/");
    const std::wstring folder = cut == std::wstring::npos ? std::wstring() : mapPath.substr(0, cut);
    auto in = [&folder](const wchar_t* name) { return folder + L"\\" + name; };
    const bool archive = MapTablesReadArchives();
    auto open = [archive](TableFile& table, const std::wstring& path) {
        return archive ? table.Open(path) : table.OpenDirect(path);
    };

    set.postalCodeLayout_ = TableFileSet::kNoLayout;
    if (open(set.postalCodes_, in(L"PLZes.fsr"))) {
        const TableFile& t = set.postalCodes_;
        if (t.CheckFields({kFieldText16}))
            set.postalCodeLayout_ = 0;
        else if (t.CheckFields({kFieldText16, kFieldFloat, kFieldFloat, kFieldFloat, kFieldFloat}))
            set.postalCodeLayout_ = 1;
        else if (t.CheckFields({kFieldUInt16, kFieldText16, kFieldFloat, kFieldFloat, kFieldFloat, kFieldFloat}))
            set.postalCodeLayout_ = 2;
        else if (t.CheckFields(
                     {kFieldUInt16, kFieldText16, kFieldUInt32, kFieldFloat, kFieldFloat, kFieldFloat, kFieldFloat}))
            set.postalCodeLayout_ = 3;
        // A table that opens but matches none of the four layouts is closed again, so an open
        // table and a known layout go together.
        if (set.postalCodeLayout_ == TableFileSet::kNoLayout)
            set.postalCodes_.Close();
    }
    flags[1] = set.postalCodeLayout_ != TableFileSet::kNoLayout;

    flags[0] = open(set.globalPois_, in(L"GlobalPois.fsr")) &&
               set.globalPois_.CheckFields({kFieldUInt16, kFieldUInt16, kFieldText64, kFieldInt32, kFieldUInt16});
    if (!flags[0])
        set.globalPois_.Close();

    const std::wstring infoRte = in(L"Info.rte");
    // The fallback is 1, so geographic streets count as present unless the file gives another
    // value.
    const int32_t geoStreets = archive ? IniGetIntEx(L"MAPINFO", L"GEOSTREETS", infoRte, 1, true)
                                       : IniGetInt(L"MAPINFO", L"GEOSTREETS", infoRte, 1);

    flags[3] = open(set.fullPostalCodes_, in(L"FullPostalCode.fsr")) &&
               set.fullPostalCodes_.CheckFields({kFieldInt16, kFieldText16, kFieldFloat, kFieldFloat});
    if (!flags[3])
        set.fullPostalCodes_.Close();

    const std::wstring mapInfo = in(L"MapInfo.txt");
    auto version = [&](const wchar_t* key) {
        return archive ? IniGetIntEx(L"FileVersions", key, mapInfo, 0, true)
                       : IniGetInt(L"FileVersions", key, mapInfo, 0);
    };
    // The accepted version is 0, which is also the fallback for a missing entry, so a folder
    // without version information passes. Testing the flag first keeps the warning to tables that
    // did open.
    if (flags[0] && version(L"GlobalPOIsVersion") != 0) {
        set.globalPois_.Close();
        Raise(kAddressErrorPoisVersion, kSeverityWarning);
        flags[0] = false;
    }
    if (flags[1] && version(L"PostalCodesVersion") != 0) {
        set.postalCodes_.Close();
        set.postalCodeLayout_ = TableFileSet::kNoLayout;
        Raise(kAddressErrorPostalCodesVersion, kSeverityWarning);
        flags[1] = false;
    }
    if (flags[3] && version(L"ExtendedPostalCodesVersion") != 0) {
        set.fullPostalCodes_.Close();
        Raise(kAddressErrorFullPostalCodesVersion, kSeverityWarning);
        flags[3] = false;
    }
    set.geographicStreets_ = geoStreets == 1;
    flags[2] = set.geographicStreets_;
    return true;
}

// Layouts 2 and 3 start with the country number, so it leads the key in the record's byte order:
// country 49 becomes 0x31 0x00, followed by the code. Layouts 0 and 1 hold no country and are
// searched by code alone. Callers hold the lock and have ruled out kNoLayout.
KeyedTableIterator TableFileSet::FindPostalCodeRecords(const std::wstring& prefix, uint16_t country) const
{
    TableKeyValue code(kFieldText16);
    code.SetText(prefix);
    if (postalCodeLayout_ == 2 || postalCodeLayout_ == 3) {
        TableKeyValue number(kFieldUInt16);
        const uint8_t raw[2] = {uint8_t(country), uint8_t(country >> 8)};
        number.Set(raw, kFieldUInt16);
        return postalCodes_.FindByValues({number, code}, true);
    }
    return postalCodes_.FindFirst(code, true);
}

GeoRect TableFileSet::GetPostalCodeRect(const std::wstring& prefix, uint16_t country, int32_t areaId)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    GeoRect result;
    if (postalCodeLayout_ == kNoLayout) {
        Raise(kAddressErrorNoPostalCodes, kSeverityWarning);
        return result;
    }
    bool first = true;
    for (PostalCodeIterator it(FindPostalCodeRecords(prefix, country), postalCodeLayout_, country); it.IsValid();
         it.Next()) {
        const PostalCodeRecord& record = it.GetRecord();
        // For -1 and -2 the first record seeds the union; starting from the zero rectangle would
        // pull the origin into it. Records spanning x 1 to 3 and 2 to 5 give 1 to 5. With any
        // other id, layouts 0 to 2 never match, as their records keep the area id of all ones.
        if (areaId == -1 || areaId == -2) {
            if (first) {
                result = record.rect;
                first = false;
            } else {
                result.x1 = std::min(result.x1, record.rect.x1);
                result.y1 = std::min(result.y1, record.rect.y1);
                result.x2 = std::max(result.x2, record.rect.x2);
                result.y2 = std::max(result.y2, record.rect.y2);
            }
        } else if (record.areaId == static_cast<uint32_t>(areaId)) {
            return record.rect;
        }
    }
    return result;
}

PostalCodeIteratorPtr TableFileSet::FindPostalCodes(const std::wstring& prefix, uint16_t country)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (postalCodeLayout_ == kNoLayout) {
        Raise(kAddressErrorNoPostalCodes, kSeverityError);
        return {};
    }
    return PostalCodeIteratorPtr(
        new (std::nothrow) PostalCodeIterator(FindPostalCodeRecords(prefix, country), postalCodeLayout_, country));
}

FullPostalCodeIteratorPtr TableFileSet::FindFullPostalCodes(const std::wstring& prefix, int16_t country)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!fullPostalCodes_.IsOpen()) {
        Raise(kAddressErrorNoFullPostalCodes, kSeverityWarning);
        return {};
    }
    // Country number, then 16 bytes of postal code text.
    uint8_t key[2 + 16] = {uint8_t(country), uint8_t(uint16_t(country) >> 8)};
    const std::string text = plat::WideToCodePage(prefix);
    // The text is cut to 15 bytes, which keeps the copy inside the 18-byte key and matches what
    // Text16 reads back.
    std::memcpy(key + 2, text.data(), std::min<size_t>(text.size(), 15));
    // Just the filled part of the key is compared, which makes this a prefix search: a four-digit
    // prefix gives length 6, two bytes of country and four of text.
    const size_t length = 2 + std::min<size_t>(text.size(), 15);
    return FullPostalCodeIteratorPtr(new (std::nothrow)
                                         FullPostalCodeIterator(fullPostalCodes_.Find(key, length, true), country));
}

PostalCodeIterator::PostalCodeIterator(KeyedTableIterator it, int32_t layout, uint16_t country)
    : it_(std::move(it)), layout_(layout), country_(country)
{
    // Decoding here makes the first record available before any call of Next.
    Decode();
}

bool PostalCodeIterator::Next()
{
    it_.Next();
    Decode();
    return IsValid();
}

void PostalCodeIterator::Decode()
{
    if (!it_.IsValid())
        return;
    const uint8_t* r = it_.GetRecord();
    const uint32_t size = it_.GetRecordSize();
    PostalCodeRecord decoded;
    // The rectangle carries over while the other fields start from their defaults. A record too
    // short for its layout therefore adds nothing new to a union that already holds its
    // predecessor.
    decoded.rect = record_.rect;
    switch (layout_) {
    case 0:
        if (size >= 16)
            decoded.code = Text16(r);
        break;
    case 1:
        if (size >= 32) {
            decoded.code = Text16(r);
            decoded.rect = ReadRect(r + 16);
        }
        break;
    case 2:
        if (size >= 34) {
            decoded.country = ReadLE16(r);
            decoded.code = Text16(r + 2);
            decoded.rect = ReadRect(r + 18);
        }
        break;
    case 3:
        // The offsets follow from the field sizes: country at 0, text at 2, area id at 18,
        // rectangle at 22, which ends at 38. The size test has to cover the last byte read.
        if (size >= 38) {
            decoded.country = ReadLE16(r);
            decoded.code = Text16(r + 2);
            decoded.areaId = ReadLE32(r + 18);
            decoded.rect = ReadRect(r + 22);
        }
        break;
    default:
        break;
    }
    record_ = decoded;
}

// The entry is built from the decoded record, not from the table's page. The pointer is empty past
// the last record or when the entry cannot be allocated.
PostalCodeEntryPtr PostalCodeIterator::GetCurrent() const
{
    if (!IsValid())
        return {};
    return PostalCodeEntryPtr(new (std::nothrow) PostalCodeEntry(record_.code, record_.areaId, record_.rect));
}

bool FullPostalCodeIterator::Next()
{
    it_.Next();
    return IsValid();
}

FullPostalCodeEntryPtr FullPostalCodeIterator::GetCurrent() const
{
    // A record needs 2 + 16 + 4 + 4 = 26 bytes. A shorter one gives an empty pointer although the
    // iterator is still valid, so loops should end on IsValid and not on an empty entry.
    if (!IsValid() || it_.GetRecordSize() < 26)
        return {};
    const uint8_t* r = it_.GetRecord();
    return FullPostalCodeEntryPtr(new (std::nothrow) FullPostalCodeEntry(
        Text16(r + 2), static_cast<int16_t>(ReadLE16(r)), GeoPoint{ReadLEFloat(r + 18), ReadLEFloat(r + 22)}));
}

bool TableFileSet::GetGlobalPoi(uint16_t key, TableRecord& out, ITableRecordReader& reader)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // The open test comes first, so a closed table answers false without being searched.
    return globalPois_.IsOpen() && FindRecordByShortKey(globalPois_, key, reader, out);
}
