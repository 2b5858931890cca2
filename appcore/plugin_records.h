#pragma once
// The records exchanged with the add-on module (plugin_module_api.h), built and read byte by
// byte at their offsets; texts are UTF-16LE.
#include <cstddef>
#include <cstdint>
#include <string>

#include "appcore/plugin_module_api.h"
#include "navilib/target.h"

struct PluginCommand {
    int32_t type = -1;
    double longitude = 0.0;
    double latitude = 0.0;
    std::wstring postalCode; // first text
    std::wstring city;       // second text
    std::wstring street;     // third text
};

// Reads each text at most to its room, so a module that leaves out the 0 unit cannot make
// the host read past the record.
PluginCommand DecodePluginCommand(const uint8_t (&record)[QX_CMD_RECORD_SIZE]);

struct PluginGpsValues {
    int32_t speed = 0;
    int32_t heading = 0; // degrees as matched
    int32_t status = 0;
    int32_t fixClass = 0;
    double longitude = 0.0;
    double latitude = 0.0;
};
void EncodeGpsRecord(const PluginGpsValues& values, uint8_t (&out)[QX_GPS_RECORD_SIZE]);

// The record of a stopped guidance: no target and every field zero.
void EncodeNoTarget(uint8_t (&out)[QX_TARGET_RECORD_SIZE]);
// False (out then says no target) when the target has no position.
bool EncodeTargetRecord(const ITarget& target, uint8_t (&out)[QX_TARGET_RECORD_SIZE]);

// Seven fields, each ended by "#": the names of the elements of types 6, 7, 0, 15 and 8,
// the text of type 6 and the text of the element of the target's own result type.
std::wstring BuildClickText(ITarget& target);
// Keeps at most 500 units of the text.
void EncodeClickRecord(const std::wstring& text, uint8_t (&out)[QX_CLICK_RECORD_SIZE]);

// One object of the module's map object list.
struct PluginMapObject {
    uint32_t entry = 0;
    int32_t minScale = 0;
    int32_t maxScale = 0;
    double longitude = 0.0;
    double latitude = 0.0;
    int32_t offsetX = 0; // pixels
    int32_t offsetY = 0;
    int32_t screenX = 0; // pixels, used when longitude and latitude are both 0
    int32_t screenY = 0;
    std::wstring text;
};
// The text is read at most to its room.
PluginMapObject DecodeMapObject(const uint8_t (&record)[QX_OBJ_RECORD_SIZE]);

// Writes at most maxUnits units of the text and a 0 unit (a pair cut in half is dropped).
void PutRecordText(uint8_t* record, size_t offset, const wchar_t* text, size_t maxUnits);
