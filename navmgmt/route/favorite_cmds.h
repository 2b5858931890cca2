#pragma once
// The save-target popup's and the destination flows' commands that put the current target or
// a selected list entry into the favourites under the user's name, and two inert objects of the
// same popups. The selection is the search session's (1-based, 0 none; mode 0 recent
// destinations, 1 favourites). Interface thread only.
//
// Names elsewhere: CAddTargetToFavoritesCmd is the home command (CSetHomeTargetCmd): the
// session state's home setter appends the target to the favourites as the home entry.
#include <cstdint>
#include <string>

#include "base/text_string.h"
#include "navmgmt/frame/nav_command.h"
#include "navmgmt/frame/nav_formatter.h"

// "/Settings/Favorites/MaxNumber" of the application settings: the most favourites that may be
// added; 0 or less (and absent) means no limit. Renaming keeps the count and is not limited.
inline constexpr const wchar_t* kFavoritesMaxNumberKey = L"/Settings/Favorites/MaxNumber";

class ITargetStorage;

namespace navmgmt {
// True when the limit allows one more favourite; otherwise the user is told (message 570) and
// nothing may be added.
bool RoomForOneMoreFavourite(ITargetStorage& favourites);
// Saves the favourites; when the file cannot be written (the previous one stays) the user is
// told (message 680), since the list shows what a restart would not.
bool SaveFavourites(ITargetStorage& favourites);
} // namespace navmgmt

// The current target as the home entry of the favourites; no limit applies.
class CAddTargetToFavoritesCmd : public CNavCommand {
protected:
    void Execute() override;
};

// Names the current target and appends a copy to the favourites unless they are full
// (message 570). An equal entry already there refuses the copy without a word.
class CSaveTargetAsFavoriteCmd : public CNavCommand {
public:
    explicit CSaveTargetAsFavoriteCmd(const CTextString& name) : m_name(ToWString(name)) {}

protected:
    void Execute() override;

private:
    std::wstring m_name;
};

// Mode 0: a named copy of the selected recent destination becomes the current target and goes
// into the favourites unless they are full. Mode 1: renames the selected favourite, which moves
// it to the end; a refused new entry puts the old one back there.
class CSaveListEntryAsFavoriteCmd : public CNavCommand {
public:
    explicit CSaveListEntryAsFavoriteCmd(const CTextString& name) : m_name(ToWString(name)) {}

protected:
    void Execute() override;

private:
    std::wstring m_name;
};

// A command without effect that the popups hand on where one is needed. It never removes
// itself: whoever posts it keeps it.
class CFlagCmd : public CNavCommand {
public:
    explicit CFlagCmd(uint8_t flag) : CNavCommand(nullptr, Owner::kButton), m_flag(flag) {}

protected:
    void Execute() override {}

private:
    [[maybe_unused]] uint8_t m_flag;
};

// Feeds the save-target popup's flag filler with false.
class CFalseFlagFormatter : public CNavFormatter {
public:
    virtual bool GetData(uint8_t* flag);
};
