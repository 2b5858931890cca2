#pragma once
// The info popup's and the save-target popup's commands on a search result or a list entry:
// the search session's selected result saved as a named favourite, and an entry of the route
// plan the popup pages through made the current target. Interface thread only.
#include <cstdint>
#include <string>

#include "base/text_string.h"
#include "navmgmt/frame/nav_command.h"
#include "navmgmt/frame/nav_formatter.h"

// The selected result becomes the current target under the name and a copy of it goes into
// the favourites unless they are full (message 570). Nothing without a name, a selected result
// or a result that makes no destination (a country, a state, a POI category).
class CSaveResultAsFavoriteCmd : public CNavCommand {
public:
    explicit CSaveResultAsFavoriteCmd(const CTextString& name) : m_name(ToWString(name)) {}

protected:
    void Execute() override;

private:
    std::wstring m_name;
};

// Point index (from 0) of the session's route plan, whose points are the entries the info
// popup shows in its list mode, becomes the current target. An index outside the plan changes
// nothing.
class CSetListEntryAsTargetCmd : public CNavCommand {
public:
    explicit CSetListEntryAsTargetCmd(int32_t index) : m_index(index) {}
    int32_t GetIndex() const { return m_index; }

protected:
    void Execute() override;

private:
    int32_t m_index;
};
