#pragma once
// The destination dialogs' commands on stored routes and targets: storing the route plan under
// a name, renaming the stored route the user selected, and making the selected recent
// destination or favourite the current target. The selection is the search session's
// selected index (1-based, 0 none); search mode 0 lists the recent destinations, 1 the
// favourites. Interface thread only.
//
// Names elsewhere: CRenameRouteCmd is CRenameStoredRouteCmd.
#include <string>

#include "base/text_string.h"
#include "navmgmt/frame/nav_command.h"

// A name the route storage refuses (empty, a separator, "." or "..") takes the same road as a
// name that exists: without overwrite the question 574, with it the message 575.
class CStoreRouteCmd : public CNavCommand {
public:
    CStoreRouteCmd(const CTextString& name, bool overwrite);

protected:
    void Execute() override;

private:
    std::wstring m_name;
    bool m_overwrite;
};

// A refused rename (the same file, the entry's file gone, a name the storage refuses) asks
// question 574 without overwrite, else shows message 573.
class CRenameStoredRouteCmd : public CNavCommand {
public:
    CRenameStoredRouteCmd(const CTextString& name, bool overwrite);

protected:
    void Execute() override;

private:
    std::wstring m_name;
    bool m_overwrite;
};

// The selection goes in any case; only a resolved entry becomes the current target.
class CSelectStoredTargetCmd : public CNavCommand {
protected:
    void Execute() override;
};
