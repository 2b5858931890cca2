#pragma once
// The TMC popups' commands and the list selection: the user's avoid or ignore choice for a
// message, a message asked for on the map, the group the TMC list shows and the number of
// messages in each group.
#include <cstdint>
#include <map>

#include "navmgmt/frame/nav_command.h"
#include "navmgmt/frame/nav_formatter.h"

// Records the user's choice in the main object's exception list: with avoid given, the id is
// in the list exactly when the choice reverses the message's default decision; without, the
// id's entry is toggled, whether the message exists or not.
class CApplyListSelectionCmd : public CNavCommand {
public:
    CApplyListSelectionCmd(uint32_t messageId, bool avoid) : m_messageId(messageId), m_avoid(avoid), m_toggle(false) {}
    explicit CApplyListSelectionCmd(uint32_t messageId) : m_messageId(messageId), m_avoid(false), m_toggle(true) {}

protected:
    void Execute() override;

private:
    uint32_t m_messageId;
    bool m_avoid;
    bool m_toggle;
};

namespace NavigationManagement {

// The map view manager shows the message next, fitted into the route's rectangle.
class CShowTmcMessageOnMapCmd : public CNavCommand {
public:
    explicit CShowTmcMessageOnMapCmd(uint32_t messageId) : m_messageId(messageId) {}

protected:
    void Execute() override;

private:
    uint32_t m_messageId;
};

} // namespace NavigationManagement

// The group (0 to 5) the TMC list shows, kept in the main object's state word.
class CSelectTmcListCmd : public CNavCommand {
public:
    explicit CSelectTmcListCmd(int32_t listIndex) : m_listIndex(listIndex) {}

protected:
    void Execute() override;

private:
    int32_t m_listIndex;
};

struct TmcMessageCounts {
    int32_t selected = 0;
    std::map<int32_t, int32_t> counts; // group 0 to 5 -> its messages, 0 without a list
};

class CTmcMessageCountFormatter : public CNavFormatter {
public:
    bool GetData(TmcMessageCounts& c);
};
