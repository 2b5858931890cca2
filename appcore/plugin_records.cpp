/*
 * Converts between the host's values and the module's fixed-offset byte records. Four small
 * helpers move integers and doubles byte by byte, so neither the host's byte order nor alignment
 * matters, and PutRecordText writes bounded texts. The decoders fill a struct from a record. The
 * encoders clear the whole record before writing, so gaps and unset fields reach the module as
 * zeros.
 */
#include "appcore/plugin_records.h"

#include <cstring>
#include <vector>

#include "platform/text.h"

namespace {

// Shifting the unsigned form keeps negative values well defined: 300 is stored as 2C 01 00 00, -1
// as four FF bytes.
void PutI32(uint8_t* record, size_t offset, int32_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        record[offset + i] = static_cast<uint8_t>(bits >> (8 * i));
}

// The double's bit pattern is copied out with memcpy, since reading it through a cast pointer
// would break the aliasing rules.
void PutF64(uint8_t* record, size_t offset, double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i)
        record[offset + i] = static_cast<uint8_t>(bits >> (8 * i));
}

int32_t GetI32(const uint8_t* record, size_t offset)
{
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<uint32_t>(record[offset + i]) << (8 * i);
    return static_cast<int32_t>(bits);
}

double GetF64(const uint8_t* record, size_t offset)
{
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= static_cast<uint64_t>(record[offset + i]) << (8 * i);
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

// The record needs space for maxUnits + 1 units at the offset, because the 0 unit comes on top. A
// null text is written as an empty one.
void PutRecordText(uint8_t* record, size_t offset, const wchar_t* text, size_t maxUnits)
{
    std::vector<uint8_t> units = plat::EncodeUtf16LE(text ? text : L"");
    size_t count = units.size() / 2;
    if (count > maxUnits) {
        count = maxUnits;
        // The last kept unit is rebuilt to see whether it opens a surrogate pair. With room for 11
        // units and a pair in units 11 and 12, the cut leaves half a pair, so 10 units are
        // written.
        const uint16_t last = static_cast<uint16_t>(units[2 * count - 2] | units[2 * count - 1] << 8);
        if (last >= 0xD800 && last <= 0xDBFF)
            --count;
    }
    std::memcpy(record + offset, units.data(), 2 * count);
    record[offset + 2 * count] = 0;
    record[offset + 2 * count + 1] = 0;
}

PluginCommand DecodePluginCommand(const uint8_t (&record)[QX_CMD_RECORD_SIZE])
{
    PluginCommand command;
    command.type = GetI32(record, QX_CMD_TYPE);
    command.longitude = GetF64(record, QX_CMD_LONGITUDE);
    command.latitude = GetF64(record, QX_CMD_LATITUDE);
    command.postalCode = plat::DecodeUtf16LEz(record + QX_CMD_TEXT1, QX_CMD_TEXT1_UNITS);
    command.city = plat::DecodeUtf16LEz(record + QX_CMD_TEXT2, QX_CMD_TEXT2_UNITS);
    command.street = plat::DecodeUtf16LEz(record + QX_CMD_TEXT3, QX_CMD_TEXT3_UNITS);
    return command;
}

PluginMapObject DecodeMapObject(const uint8_t (&record)[QX_OBJ_RECORD_SIZE])
{
    PluginMapObject object;
    // The handle passes through the signed reader; the cast back restores its 32 bits unchanged,
    // even with the top bit set.
    object.entry = static_cast<uint32_t>(GetI32(record, QX_OBJ_ENTRY));
    object.minScale = GetI32(record, QX_OBJ_MIN_SCALE);
    object.maxScale = GetI32(record, QX_OBJ_MAX_SCALE);
    object.longitude = GetF64(record, QX_OBJ_LONGITUDE);
    object.latitude = GetF64(record, QX_OBJ_LATITUDE);
    object.offsetX = GetI32(record, QX_OBJ_OFFSET_X);
    object.offsetY = GetI32(record, QX_OBJ_OFFSET_Y);
    object.screenX = GetI32(record, QX_OBJ_SCREEN_X);
    object.screenY = GetI32(record, QX_OBJ_SCREEN_Y);
    object.text = plat::DecodeUtf16LEz(record + QX_OBJ_TEXT, QX_OBJ_TEXT_UNITS);
    return object;
}

void EncodeGpsRecord(const PluginGpsValues& values, uint8_t (&out)[QX_GPS_RECORD_SIZE])
{
    std::memset(out, 0, sizeof out);
    PutI32(out, QX_GPS_SPEED, values.speed);
    // The heading is mirrored: 90 becomes 270, and 0 becomes 360 rather than 0.
    PutI32(out, QX_GPS_HEADING, 360 - values.heading);
    PutI32(out, QX_GPS_STATUS, values.status);
    out[QX_GPS_FIX] = values.fixClass == 2 ? 1 : 0;
    PutF64(out, QX_GPS_LONGITUDE, values.longitude);
    PutF64(out, QX_GPS_LATITUDE, values.latitude);
}

void EncodeNoTarget(uint8_t (&out)[QX_TARGET_RECORD_SIZE])
{
    std::memset(out, 0, sizeof out);
}

bool EncodeTargetRecord(const ITarget& target, uint8_t (&out)[QX_TARGET_RECORD_SIZE])
{
    // Clearing first means the early return below leaves a valid "no target" record.
    EncodeNoTarget(out);
    GeoPoint at;
    if (!target.GetPosition(at))
        return false;
    out[QX_TARGET_GIVEN] = 1;
    PutF64(out, QX_TARGET_LONGITUDE, at.x);
    PutF64(out, QX_TARGET_LATITUDE, at.y);
    // GetResultChain is not const; the chain's text is read through a copy of the holder.
    if (ResultItemPtr chain = const_cast<ITarget&>(target).GetResultChain(false))
        if (const wchar_t* text = chain->GetText())
            PutRecordText(out, QX_TARGET_TEXT, text, 11);
    // Tells whether the element exists, not whether its name has text, so an existing element with
    // an empty name still ends the || chain it is in. The kind is overwritten by each successful
    // call.
    const auto put = [&](size_t offset, int32_t type, size_t units, int32_t kind) {
        if (!target.HasElementOfType(type))
            return false;
        PutRecordText(out, offset, target.GetElementName(type), units);
        PutI32(out, QX_TARGET_KIND, kind);
        return true;
    };
    // The first element found wins. The 49-unit variant starts at offset 24 and can reach byte
    // 124, across the city field, which is free because this branch runs only without a city. It
    // also replaces the chain text written above.
    put(QX_TARGET_CITY, kResultCity, 49, 1) || put(QX_TARGET_TEXT, kResultPlace, 49, 0) ||
        put(QX_TARGET_TEXT, kResultFullPostcode, 49, 0);
    put(QX_TARGET_STREET, kResultObject, 79, 2) || put(QX_TARGET_STREET, kResultStreet, 79, 2);
    // Last group, so its kind stands if it writes: city, street and POI end with kind 5, city and
    // street alone with 2.
    put(QX_TARGET_PLACE, kResultPoi, 79, 5) || put(QX_TARGET_PLACE, kResultHouseNumber, 79, 4) ||
        put(QX_TARGET_PLACE, kResultCrossing, 79, 3);
    return true;
}

std::wstring BuildClickText(ITarget& target)
{
    std::wstring text;
    // A null value still adds its "#", so field positions stay fixed: a target with nothing but
    // the city name "Ulm" gives "Ulm" and seven "#".
    const auto field = [&text](const wchar_t* value) {
        if (value)
            text += value;
        text += L'#';
    };
    for (int32_t type : {kResultCity, kResultArea1, kResultCountry, kResultPoi, kResultObject})
        field(target.GetElementName(type));
    field(target.GetElementText(kResultCity));
    ResultItemPtr chain = target.GetResultChain(false);
    field(chain ? target.GetElementText(chain->GetType()) : nullptr);
    return text;
}

void EncodeClickRecord(const std::wstring& text, uint8_t (&out)[QX_CLICK_RECORD_SIZE])
{
    // Also provides the leading int32 0, as the text begins at byte 4.
    std::memset(out, 0, sizeof out);
    PutRecordText(out, QX_CLICK_TEXT, text.c_str(), QX_CLICK_TEXT_UNITS);
}
