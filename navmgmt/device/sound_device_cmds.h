#pragma once
// The small commands and formatters between the interface's controls and the sound output,
// the trip logbook, the settings store and the device: volume and mute, the logbook dialog's
// data, the demonstration overlay's inactivity time, the media player, the POI pictures after
// a screen change and the device information text. Interface thread.
#include <cstdint>
#include <string>

#include "base/text_string.h"
#include "navmgmt/frame/nav_command.h"
#include "navmgmt/frame/nav_formatter.h"

// 0 mutes (the stored volume stays); 1 to 100 set, announce and store the volume; anything
// else changes nothing.
class CSetVolumeCmd : public CNavCommand {
public:
    explicit CSetVolumeCmd(int32_t volume) : m_volume(volume) {}
    int32_t GetVolume() const { return m_volume; }

protected:
    void Execute() override;

private:
    int32_t m_volume;
};

class CSetMuteCmd : public CNavCommand {
public:
    explicit CSetMuteCmd(int32_t mute) : m_mute(static_cast<uint8_t>(mute)) {}
    uint8_t GetMute() const { return m_mute; }

protected:
    void Execute() override;

private:
    uint8_t m_mute;
};

class CLogBookActiveFormatter : public CNavFormatter {
public:
    // Always true.
    bool GetData(uint8_t& active);
};

struct LogBookTripData {
    CTextString mileage; // "<number> <unit>"
    CTextString comment;
    int32_t purpose = 0; // 0 to 7
};

namespace navmgmt {
// The trip's mileage and the unit of long distances in the user's system ("km", "mi").
std::wstring LogbookMileageText(int32_t mileage);
} // namespace navmgmt

class CLogBookTripFormatter : public CNavFormatter {
public:
    // False without an open trip or for a purpose text that is none of the eight.
    bool GetData(LogBookTripData& out);
};

class CDemoInactivityFormatter : public CNavFormatter {
public:
    // Milliseconds.
    bool GetData(int32_t& milliseconds);
};

// The device's media player; none exists here, so the command starts nothing.
class CStartMediaPlayerCmd : public CNavCommand {
protected:
    void Execute() override;
};

class CClearPoiPictureCacheCmd : public CNavCommand {
protected:
    void Execute() override;
};

// The device information page's text (item 15 of the device library); the library's answer.
bool GetDeviceInfoText(wchar_t* buffer, uint32_t length);
