/*
 * Writes the session's current position as two address lines: the position is turned into a
 * target, a clone of it goes to the target formatter, and the entries that come back are copied
 * out in order.
 */
#include "navmgmt/map/send_position_formatter.h"

#include <memory>

#include "appcore/target_formatter.h"
#include "navilib/gps_target_maker.h"
#include "navmgmt/frame/nav_access.h"

namespace {

// The popup's address field has two lines.
constexpr uint32_t kAddressLines = 2;

} // namespace

bool CSendPositionFormatter::GetData(SendPositionData& out)
{
    const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    const GpsPositionPtr position = session ? session->GetPosition() : GpsPositionPtr();
    const std::shared_ptr<ITarget> target = GetPositionTarget(position.Get());
    if (!target)
        return false;
    CGUIStringList lines;
    // A copy: the position keeps its own target.
    CTargetFormatter(target->Clone()).GetEntries(lines, kAddressLines);
    auto line = lines.GetFirst();
    // With a single entry, first receives it and second is cleared, so no text from an earlier
    // call stays behind.
    for (CTextString* text : {&out.first, &out.second}) {
        if (line.IsValid()) {
            *text = *line;
            ++line;
        } else {
            *text = CTextString();
        }
    }
    return true;
}
