#pragma once
// The application's main object, as far as the settings use it.
#include <array>
#include <cstdint>
#include <string>

struct LanguageSelection {
    int32_t language = 0;
    int32_t textLanguage = 0;
    std::wstring voiceName;
    std::array<int32_t, 3> options{};
};

class INavAppCore {
public:
    virtual ~INavAppCore() = default;
    // Loads the language and passes it to the speech output and the plug-ins.
    virtual void SetLanguage(const LanguageSelection& selection) = 0;
};
