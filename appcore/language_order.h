#pragma once
// Where the user picks a language or a voice: the languages in the order of their names in
// the interface's language, and the voice of a new language that corresponds to the voice
// chosen before.
#include <cstdint>
#include <string>
#include <vector>

#include "base/xml_path.h"

class SettingsCategory;

// Reorders the decimal language codes by their localised names (UTF-16 order, no locale
// rules). A code without a name sorts by its own text and comes back unchanged; codes whose
// names are equal come back as the first code of that name. The category only lends its
// GetLocalisedText.
void SortLanguageCodesByName(const SettingsCategory& category, std::vector<std::wstring>& codes);

// The 1-based position in the voice list ("DisplayName", "SpeakerType", "Language", "Name"
// per voice) of the voice of the language with the reference voice's display name; else the
// last standard voice of the language with the reference voice's speaker type, else the
// last standard voice of the language, else 1. A reference outside 1 .. count names no voice.
int32_t FindVoicePosition(const std::vector<XmlStringMap>& voices, int32_t reference, int32_t language);
