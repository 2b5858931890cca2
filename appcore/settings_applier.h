#pragma once
// The general settings page (type 2): language and voice, the map display switches, units,
// time and coordinate formats, day and night brightness, the speed warning thresholds, the POI
// warner switch and the speed-dependent volume. Some options act at once while the page is
// edited; Save pushes the whole set into the speech output, the map and the device.
// Interface thread only: the process-wide voice state below has no lock for that reason.
#include <cstdint>
#include <string>
#include <vector>

#include "appcore/settings_category.h"

class CSettingsApplier final : public SettingsCategory {
public:
    CSettingsApplier();
    ~CSettingsApplier() override;

    bool Save() override;
    bool ApplyLive(CDialogPage& options) override;
    // 656 (the POI warner's information) marks the information as shown; always true.
    bool HandleAction(int32_t actionId) override;
    int32_t GetType() const override { return 2; }
    // True: language and voice stem from the stored settings again, and a voice chosen on
    // the page but not saved is forgotten.
    void SetVoiceCommitted(bool committed) override;

    static bool IsVoiceCommitted() { return sVoiceCommitted; }
    static int32_t GetVoiceLanguage() { return sVoiceLanguage; }
    static int32_t GetVoiceNumber() { return sVoiceNumber; }
    // The state at program start (committed, language and voice 0, nothing to save).
    static void ResetVoiceState();

    int32_t GetBrightnessDayLevel() const { return brightnessDayLevel; }
    int32_t GetBrightnessNightLevel() const { return brightnessNightLevel; }
    const std::vector<SettingsOptionItemBase*>& GetSpeedAdviceItems() const { return speedAdviceItems; }

private:
    // The voice keys Save writes: the voice picked on the page, or the standard voice a
    // language change switched to. Process-wide, since a language change rebuilds the page
    // before it is saved.
    struct ChosenVoice {
        bool pending = false;
        std::wstring displayName; // "/Settings/SfsSound/Name"
        std::wstring type;        // "/Settings/SfsSound/Type": "tts" or "sound"
        std::wstring name;        // "/Settings/SfsSound/Sound"
    };

    void AddLanguageOption();
    void AddVoiceOption();
    void AddSpeedAdviceOptions();
    void ApplyBrightnessLevel(int32_t& shown, uint32_t index);
    void ApplyVoice(CSettingsOption& option, const SettingsOptionItemBase& item, uint32_t index);

    int32_t brightnessDayLevel = 0;                        // step 1..8 of the day bar last shown
    int32_t brightnessNightLevel = 0;                      // step 1..8 of the night bar last shown
    std::vector<SettingsOptionItemBase*> speedAdviceItems; // owned by the item list
    bool m_languageChanged = false;                        // in the current ApplyLive pass

    static bool sVoiceCommitted;
    static int32_t sVoiceLanguage;
    static int32_t sVoiceNumber;
    static ChosenVoice sChosenVoice;
};

// Option ids of the general page that others name.
constexpr int32_t kJunctionViewOptionId = 804;
constexpr int32_t kPoiWarnerOptionId = 211;
constexpr int32_t kDistanceUnitOptionId = 215;
constexpr int32_t kBrightnessDayOptionId = 223;
constexpr int32_t kBrightnessNightOptionId = 224;
constexpr int32_t kSpeedDependentOptionId = 219;
constexpr int32_t kPoiWarnerInfoActionId = 656;
