#pragma once
// The recent destinations' and the favourites' lists filtered by a typed text, run at once on
// the interface thread over the storage the search mode selects (0 recent destinations, 1
// favourites). A handle of these lists is the entry's 1-based position in its storage, not an
// identity: the formatter reads the storage of the search mode current when it runs.
#include <string>
#include <vector>

#include "base/text_string.h"
#include "appcore/ui_names.h"
#include "navilib/target.h"
#include "navmgmt/frame/nav_command.h"
#include "navmgmt/search/complex_list_formatter.h"

// Up to three description lines of the stored entry and its picture: 248 for home, else the
// picture of its point of interest.
class CStoredTargetListFormatter : public BaseComplexListFormatter {
public:
    static constexpr int32_t kHomeIcon = ui::IMG_HOME;
    bool GetData(CListEntryData* entry) override;
};

// The filler (an interface command whose formatter receives the entries) stays the command
// handler's; it is posted once the entries are queued.
class CStoredTargetSearchCmd : public CNavCommand {
public:
    CStoredTargetSearchCmd(CGUICommand* filler, const CTextString& text);

protected:
    void Execute() override;

private:
    CGUICommand* m_filler;
    std::wstring m_text;
};

namespace navmgmt {

// The text a stored entry is matched by: the favourites' name (text 50 for home), the recent
// destinations' description lines joined with line feeds.
std::wstring StoredTargetMatchText(bool favourites, const TargetPtr& target);
// The entry's description lines, three at most.
std::vector<std::wstring> StoredTargetLines(const TargetPtr& target);

} // namespace navmgmt
