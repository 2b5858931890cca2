#pragma once
// The speech and sound output component of the navigation library: the only way the system
// makes the device speak. The settings, the demo player and the core call it.
#include <cstdint>
#include <string>

#include "base/listener_list.h"
#include "base/speed_volume_table.h"

// The language and voice choice, copied field by field.
class LanguageSettings {
public:
    virtual ~LanguageSettings() = default;

    int32_t languageId = -1;           // interface and voice language number
    int32_t mapLanguageId = -1;        // map names and traffic texts; -1 = languageId
    std::wstring voiceFamily;          // family of the recorded voices ("standard")
    int32_t speechOutputType = 0;      // 0 recorded sounds, 1 text-to-speech
    int32_t streetNameOptionsLow = 0;  // 0 to 3
    int32_t streetNameOptionsHigh = 0; // 0 to 3
    std::wstring voiceName;            // explicit voice language name; empty = derived
};

class IAppFunctionality {
public:
    IAppFunctionality()
    {
        ListenerList::Create(volumeListeners_);
        ListenerList::Create(speakingListeners_);
    }
    virtual ~IAppFunctionality()
    {
        ListenerList::Delete(volumeListeners_);
        ListenerList::Delete(speakingListeners_);
    }
    IAppFunctionality(const IAppFunctionality&) = delete;
    IAppFunctionality& operator=(const IAppFunctionality&) = delete;

    // Reloads the POI categories of all open maps from the file, or from the program
    // folder's "poi.cat" for null; the reload's result, 0 without context.
    virtual int32_t LoadPoiCategories(const wchar_t* categoryFile) = 0;
    virtual void SetLanguage(int32_t languageId, int32_t mapLanguageId) = 0;
    virtual void SetLanguageSettings(const LanguageSettings& settings) = 0;
    virtual void GetLanguageSettings(LanguageSettings& out) = 0;
    virtual int32_t GetLanguage() = 0;
    // 1 imperial, anything else metric.
    virtual void SetDistanceUnit(int32_t unit) = 0;
    // 1 when the units are imperial, else 0.
    virtual int32_t GetDistanceUnit() = 0;
    virtual void SetAnnouncementBeep(bool on) = 0;
    virtual bool GetAnnouncementBeep() = 0;
    // One of the fixed announcements 0 to 5.
    virtual void Announce(int32_t kind) = 0;
    // Plays a sound file, from the archive when one is given; nothing for a null name.
    virtual void PlaySoundFile(const wchar_t* soundName, const std::wstring& archivePath) = 0;
    virtual void SetVolume(int32_t percent) = 0;
    virtual int32_t GetVolume() = 0;
    virtual void SetSpeedDependentVolume(bool on) = 0;
    virtual bool GetSpeedDependentVolume() = 0;
    virtual void SetSpeedVolumeTable(const SpeedVolumeTable& table) = 0;
    virtual bool SetOutputMode(int32_t mode) = 0;
    virtual int32_t GetOutputMode() = 0;
    // Stops what the voice says.
    virtual void StopOutput() = 0;
    virtual void SetMute(bool on) = 0;
    virtual bool IsMuted() = 0;
    virtual std::wstring GetProgramFolder() = 0;
    // Null or empty: the program folder's "sound".
    virtual void SetSoundFolder(const wchar_t* path) = 0;
    virtual void ReleaseCaches() = 0;

    // Notified with an int32_t volume in percent (0 when muted).
    ListenerSlot& VolumeListeners() { return volumeListeners_; }
    // Notified with a bool: true when the voice starts speaking, false when it has finished.
    ListenerSlot& SpeakingListeners() { return speakingListeners_; }

protected:
    ListenerSlot volumeListeners_;
    ListenerSlot speakingListeners_;
};
