/*
 * Blocks the links of a route section in the planner and remembers them so that they can be lifted
 * again. Avoid collects links on a clone of the section's sequence before taking the lock, then
 * extends the shared list; Clear and Forget lift that list and empty it.
 */
#include "navilib/avoided_sections.h"

namespace {

// A blocked link as the route planner takes it: the top bit set in the link word.
constexpr uint32_t kBlockedLink = 0x80000000u;

int32_t LinkOf(const RouteItem& item)
{
    // Ids with the top bit set count as no link, which keeps that bit free for the blocked mark: 5
    // stays 5 and is blocked as 0x80000005, while 0x80000005 gives -1.
    return item.linkId > 0x7FFFFFFFu ? -1 : static_cast<int32_t>(item.linkId);
}

AvoidedLink Blocked(int32_t link)
{
    AvoidedLink out;
    out.link = static_cast<uint32_t>(link) | kBlockedLink;
    return out;
}

} // namespace

bool AvoidedSections::Avoid(const RouteDescriptionEntry& section, const RouteItemSequencePtr& routeItem, bool checkOnly,
                            RoutePlanner* planner)
{
    int32_t link = -1;
    if (routeItem && routeItem->IsValid())
        link = LinkOf(routeItem->Current());
    std::vector<AvoidedLink> walked;
    bool found = false;
    RouteItemSequencePtr walk = link != -1 && section.mapItem ? section.mapItem->Clone() : RouteItemSequencePtr();
    if (walk && walk->IsValid()) {
        // Next runs before the first read, so the item the sequence starts on is not collected.
        while (walk->Next()) {
            const int32_t id = LinkOf(walk->Current());
            if (id == link) {
                found = true;
                break;
            }
            // One step is enough for a yes; nothing is collected or blocked in this mode.
            if (checkOnly)
                return true;
            if (id != -1)
                walked.push_back(Blocked(id));
            if (id == section.sectionEndItem)
                break;
        }
    }
    if (checkOnly)
        return found;
    if (found)
        walked.push_back(Blocked(link));
    if (walked.empty() || !planner)
        return false;
    std::lock_guard<std::mutex> guard(lock_);
    // The planner keeps one record per distinct list: the previous whole list is lifted
    // before the longer one is blocked, so that clearing lifts every link again.
    if (!links_.empty())
        planner->RestoreLinks(links_);
    // With {A, B} blocked and C walked, the planner lifts {A, B} and then blocks {A, B, C}.
    links_.insert(links_.end(), walked.begin(), walked.end());
    return planner->AvoidLinks(links_, kBlockWeight);
}

bool AvoidedSections::Clear(bool queryOnly, RoutePlanner* planner)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (queryOnly || links_.empty())
        return !links_.empty();
    // Must come before the clear, as the planner needs the same list that was blocked.
    if (planner)
        planner->RestoreLinks(links_);
    links_.clear();
    return true;
}

void AvoidedSections::Forget(RoutePlanner* planner)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (planner && !links_.empty())
        planner->RestoreLinks(links_);
    links_.clear();
}

bool AvoidedSections::IsEmpty()
{
    std::lock_guard<std::mutex> guard(lock_);
    return links_.empty();
}

std::vector<AvoidedLink> AvoidedSections::Get()
{
    std::lock_guard<std::mutex> guard(lock_);
    // Returns a copy, so the caller can read it after the lock is released.
    return links_;
}
