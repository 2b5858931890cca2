#pragma once
// The device's user flash: a 16-byte area that outlives a reset of the settings and a change
// of the memory card. A desktop has no such flash; it is one record file of its own at the top
// of the device root ("\UserFlash.bin"), apart from the program's settings files and the
// memory card's folder. A missing file reads as erased flash (every byte 0xFF); a file of
// another length is damaged and every read fails. A write replaces the whole file, so it
// lands whole or not at all and a failed write leaves the previous record.
#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

constexpr size_t kFlashSize = 16;
constexpr uint8_t kErasedFlashByte = 0xFF;

// The record file (a device path).
std::wstring FlashRecordPath();

// False for a range beyond the area, a missing buffer or a damaged record; buffer untouched.
bool ReadFlash(uint32_t offset, void* buffer, size_t length);
// The rest of the area keeps what it held. False when the range is beyond the area, the
// record is damaged or the new file cannot be written; the previous record then stays.
bool WriteFlash(uint32_t offset, const void* buffer, size_t length);

} // namespace plat
