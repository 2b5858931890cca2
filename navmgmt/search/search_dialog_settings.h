#pragma once
// The record the search dialog filler shows: the country button, four input lines and the
// country line with their texts and pictures, the info button, the option menu entries, the
// start button and which control takes the focus. The POI search dialogs' formatters and the
// destination input formatters fill it; the filler above this layer reads it.
#include <cstdint>

#include "base/text_string.h"

struct SearchDialogLine {
    CTextString text;
    CTextString secondText; // the filler's own
    bool active = false;    // the line whose search runs: the filler leaves its text to the typing
    int32_t firstWord = 0;  // the filler's own
    int32_t picture = 0;    // image id, 0 none
    bool grayed = true;
    int32_t secondWord = -1; // the filler's own

    // Back to the defaults above.
    void Reset();
};

// Focus targets.
enum SearchDialogFocus : int32_t {
    kFocusUnchanged = 0,
    kFocusInfoButton = 1,
    kFocusCountryButton = 2,
    kFocusLine1 = 3, // lines 1 to 4 are 3 to 6
    kFocusCountryList = 7,
    kFocusStartButton = 8,
};

// Start button states: 0 and 1 usable in the filler's two presentations, 2 grayed.
constexpr int32_t kStartUsable = 0;
constexpr int32_t kStartUsableComplete = 1;
constexpr int32_t kStartGrayed = 2;

struct SearchDialogSettings {
    static constexpr int kInputLines = 4;
    static constexpr int kCountryLine = 4; // index of the country line in lines
    static constexpr int kOptions = 6;

    bool openCountryList = false;
    CTextString countryText;
    bool infoEnabled = true;
    SearchDialogLine lines[kInputLines + 1]; // input lines 1 to 4, then the country line
    bool optionEnabled[kOptions] = {true, true, true, true, true, true};
    int32_t focus = kFocusUnchanged;
    int32_t startState = kStartGrayed;

    // Input line n (1 to 4).
    SearchDialogLine& Line(int n) { return lines[n - 1]; }
    const SearchDialogLine& Line(int n) const { return lines[n - 1]; }
    SearchDialogLine& CountryLine() { return lines[kCountryLine]; }
    const SearchDialogLine& CountryLine() const { return lines[kCountryLine]; }

    // Back to the defaults above.
    void Reset();
};
