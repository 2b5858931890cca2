#pragma once
// The TMC dialog's list of traffic messages: the messages of the group the user selected
// (kept in the main object's state word), each with its distance, road number sign and the
// avoid or ignore state shown.
#include <cstdint>
#include <vector>

#include "base/text_string.h"
#include "navmgmt/frame/nav_formatter.h"
#include "navmgmt/tmc/sign_post.h"

struct TmcMessageListEntry {
    uint32_t messageId = 0;
    CTextString distanceValue; // the 1-based list position when no distance is shown
    CTextString distanceUnit;  // empty when no distance is shown
    CTextString countryCode;
    CTextString roadNumber;
    // What happened and where, as the message's details name them: a row of bare numbers and
    // codes tells a driver nothing. A free-text message has only its text, in the event line.
    CTextString eventText;
    CTextString locationText;
    uint32_t background = 0;
    uint32_t foreground = 0;
    uint32_t pictures[kSignPictureSlots] = {};
    int32_t decisionState = 1; // 1 no choice shown, 2 ignored, 3 avoided
};

struct TmcMessageListData {
    CTextString title; // the message count, a blank, text 250
    CTextString groupText;
    int32_t automaticMode = 0; // written only when the group has a message: 0 manual, else 1
    std::vector<TmcMessageListEntry> messages;
    uint8_t live = 1; // 0 while a GPS log replay runs
};

// The six groups of the list: their text ids and the TMC manager's category masks.
constexpr int kTmcGroupCount = 6;
constexpr int32_t kTmcGroupTexts[kTmcGroupCount] = {788, 251, 252, 253, 254, 255};
constexpr int32_t kTmcGroupMasks[kTmcGroupCount] = {15, 1, 6, 2, 4, 8};

class CTMCMessageFormatter : public CNavFormatter {
public:
    // False, with the list emptied, for a group outside 0 to 5.
    bool GetData(TmcMessageListData& d);
};
