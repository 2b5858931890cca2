#pragma once
// The speech and sound output component of the navigation library, as far as the settings
// and the demo player use it.
#include <cstdint>
#include <string>

#include "base/services/speed_volume_table.h"

class IAppFunctionality {
public:
    virtual ~IAppFunctionality() = default;
    virtual int32_t GetLanguage() = 0;
    virtual void SetDistanceUnit(int32_t unit) = 0;
    virtual int32_t GetDistanceUnit() = 0;
    // Plays a sound file of an archive; nothing for a null name.
    virtual void PlaySoundFile(const wchar_t* soundName, const std::wstring& archivePath) = 0;
    virtual void SetVolume(int32_t percent) = 0;
    virtual void SetSpeedDependentVolume(bool on) = 0;
    virtual void SetSpeedVolumeTable(const SpeedVolumeTable& table) = 0;
    virtual void SetOutputMode(int32_t mode) = 0;
    virtual void StopOutput() = 0;
    virtual void SetMute(bool on) = 0;
};
