#pragma once
// The details of one traffic message for the TMC message popup: its distance, the road
// number sign with its colours and pictures, its texts and the avoid or ignore state shown.
#include <cstdint>

#include "base/text_string.h"
#include "navmgmt/frame/nav_formatter.h"
#include "navmgmt/tmc/sign_post.h"

struct SignPostInfoData {
    uint32_t id = 0;
    CTextString distanceValue; // empty when the distance is unknown or not shown
    CTextString distanceUnit;
    CTextString countryCode;
    CTextString roadNumber;
    uint32_t background = 0;
    uint32_t foreground = 0;
    uint32_t pictures[kSignPictureSlots] = {}; // picture ids from the first slot, 0 none
    int32_t decisionState = 1;                 // 1 no choice shown, 2 ignored, 3 avoided
    uint8_t flag = 0;
    CTextString locationTexts[4]; // empty for a message of free text only
    CTextString mainText;
    bool hasLocation = false;
};

class CSignPostInfoFormatter : public CNavFormatter {
public:
    explicit CSignPostInfoFormatter(uint32_t messageId) : m_messageId(messageId) {}

    // False, filling nothing, when the TMC manager has no message of the id.
    bool GetData(SignPostInfoData& d);

private:
    uint32_t m_messageId;
};
