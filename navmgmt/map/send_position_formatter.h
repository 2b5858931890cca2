#pragma once
// The send-position popup's address: the session's current position in two display lines, as
// the target formatter writes a position's target. Read afresh on every call, on the interface
// thread.
#include "base/text_string.h"
#include "navmgmt/frame/nav_formatter.h"

struct SendPositionData {
    CTextString first;
    CTextString second;
};

class CSendPositionFormatter : public CNavFormatter {
public:
    // False without a position, or when no target stands for it; a line the target does not
    // give is empty.
    bool GetData(SendPositionData& out);
};
