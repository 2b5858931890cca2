#pragma once
// The application's main object, as far as the settings use it.
#include <array>
#include <cstdint>
#include <string>

#include "base/services/app_functionality.h"

// The language and voice the user chose, handed around by value.
struct VoiceSelection {
    virtual ~VoiceSelection() = default;

    int32_t language = -1;
    int32_t textLanguage = -1; // the secondary language: map names and traffic texts
    std::wstring voiceName;    // the voice family ("standard")
    // The kind (1 text-to-speech, 0 recorded voice), then the two voice parameters.
    std::array<int32_t, 3> options{};
    std::wstring voicePath; // explicit voice language name; empty = derived
};
using LanguageSelection = VoiceSelection;

// The speech output's form of the same choice; the only place the two meet.
inline LanguageSettings ToLanguageSettings(const VoiceSelection& selection)
{
    LanguageSettings settings;
    settings.languageId = selection.language;
    settings.mapLanguageId = selection.textLanguage;
    settings.voiceFamily = selection.voiceName;
    settings.speechOutputType = selection.options[0];
    settings.streetNameOptionsLow = selection.options[1];
    settings.streetNameOptionsHigh = selection.options[2];
    settings.voiceName = selection.voicePath;
    return settings;
}

class INavAppCore {
public:
    virtual ~INavAppCore() = default;
    // Loads the language and passes it to the speech output and the plug-ins.
    virtual void SetLanguage(const VoiceSelection& selection) = 0;
};
