// Apart from the stored target search: the text providers here and the target storage's own
// provider interface share one name, so no file may see both.
#include "appcore/target_formatter.h"
#include "navmgmt/search/stored_target_search.h"

namespace navmgmt {

std::wstring StoredTargetMatchText(bool favourites, const TargetPtr& target)
{
    std::wstring text;
    if (favourites)
        CTargetNameProvider().GetText(text, target);
    else
        CTargetTextProvider().GetText(text, target);
    return text;
}

std::vector<std::wstring> StoredTargetLines(const TargetPtr& target)
{
    std::vector<std::wstring> out;
    if (!target)
        return out;
    CTargetFormatter formatter(target);
    CGUIStringList lines;
    formatter.GetEntries(lines, 3);
    for (auto it = lines.GetFirst(); it.IsValid(); ++it)
        out.push_back(ToWString(*it));
    return out;
}

} // namespace navmgmt
