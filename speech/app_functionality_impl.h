#pragma once
// The speech output component: decorates token texts ("[Beep]" before, "[EOF]" after),
// applies the speed-dependent volume and hands them to the core's current voice, which it
// fetches anew on every call. It owns the guidance settings and pushes them to the onboard
// server whenever a speech setting changes, and tells the server, the TMC manager and the POI
// categories the language.
//
// Called from the interface thread and the routing worker: every operation holds the
// component's lock. The voice's speaking notifications are forwarded without it.
#include <cstdint>
#include <string>

#include "base/basic_comp.h"
#include "base/listener_list.h"
#include "base/services/app_functionality.h"
#include "base/services/speech_services.h"
#include "speech/speak_options.h"
#include "speech/voice.h"

class AppFunctionalityImpl : public IAppFunctionality, public BasicComp, public ListenerTarget {
public:
    explicit AppFunctionalityImpl(const six::IntfPtr<IComponentContext>& context);
    ~AppFunctionalityImpl() override;

    int32_t LoadPoiCategories(const wchar_t* categoryFile) override;
    void SetLanguage(int32_t languageId, int32_t mapLanguageId) override;
    void SetLanguageSettings(const LanguageSettings& settings) override;
    void GetLanguageSettings(LanguageSettings& out) override;
    int32_t GetLanguage() override;
    void SetDistanceUnit(int32_t unit) override;
    int32_t GetDistanceUnit() override;
    void SetAnnouncementBeep(bool on) override;
    bool GetAnnouncementBeep() override;
    void Announce(int32_t kind) override;
    void PlaySoundFile(const wchar_t* soundName, const std::wstring& archivePath) override;
    void SetVolume(int32_t percent) override;
    int32_t GetVolume() override;
    void SetSpeedDependentVolume(bool on) override;
    bool GetSpeedDependentVolume() override;
    void SetSpeedVolumeTable(const SpeedVolumeTable& table) override;
    bool SetOutputMode(int32_t mode) override;
    int32_t GetOutputMode() override;
    void StopOutput() override;
    void SetMute(bool on) override;
    bool IsMuted() override;
    std::wstring GetProgramFolder() override;
    void SetSoundFolder(const wchar_t* path) override;
    void ReleaseCaches() override;

    // Replaces the process-wide program folder; the sound folder becomes its "sound".
    void SetProgramFolder(const std::wstring& path);
    // When the core opens: the onboard server's default language unless one is set, then the
    // stored language settings.
    void Open();
    // Nothing for a null text.
    void Speak(const wchar_t* text, SpeakOptions options);
    // 9 and 12 choose their distance variants; 12 is on foot.
    void SetTravelProfile(int32_t profile);
    // The voice language name and the language code of a language number.
    static int32_t GetVoiceLanguageName(int32_t languageId, std::wstring& name);

    GuidanceSettings GetGuidanceSettings();
    std::wstring GetSoundFolder();
    std::wstring GetVoiceLanguage();

private:
    bool CoreOpen() const;
    six::RefCntPtr<IVoice> FetchVoice() const;
    bool Ready(const six::RefCntPtr<IVoice>& voice) const { return voice && voiceReady_; }
    void SetVoiceVolume(int32_t percent);
    void InitVoice(const std::wstring& languageName);
    void PushGuidanceSettings();
    void StopSpeech();
    // The speaking forwarding: one connector on the voice at most.
    void Forward(const six::RefCntPtr<IVoice>& voice);
    void NotifySpeaking(bool speaking);

    CountedMutex lock_; // guards every field below
    bool voiceReady_ = false;
    GuidanceSettings guidance_;
    int32_t baseVolume_ = -1;
    SpeedVolumeTable speedVolumeTable_;
    bool speedDependentVolume_ = false;
    std::wstring soundFolder_;
    int32_t currentVolume_ = 0;
    LanguageSettings languageSettings_;
    bool muted_ = false;
    std::wstring voiceLanguage_;
};
