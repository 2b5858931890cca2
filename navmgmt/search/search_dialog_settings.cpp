/*
 * Puts the search dialog's record back to its initial state, so values from an earlier fill do not
 * linger; the values must match the initialisers in the header.
 */
#include "navmgmt/search/search_dialog_settings.h"

void SearchDialogLine::Reset()
{
    text.Clear();
    secondText.Clear();
    active = false;
    firstWord = 0;
    picture = 0;
    grayed = true;
    secondWord = -1;
}

void SearchDialogSettings::Reset()
{
    openCountryList = false;
    countryText.Clear();
    infoEnabled = true;
    for (SearchDialogLine& line : lines)
        line.Reset();
    for (bool& option : optionEnabled)
        option = true;
    focus = kFocusUnchanged;
    startState = kStartGrayed;
}
