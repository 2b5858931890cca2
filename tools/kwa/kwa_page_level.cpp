/*
 * Answers record and coordinate lookups from one buffer of working pages and a map of positions
 * set by the caller, and keeps the levels of a graph.
 */
#include "tools/kwa/kwa_page_level.h"

#include <limits>

#include "mapdata/kwa_page.h"

namespace kwawriter {

PageLevel::PageLevel(std::vector<uint8_t> pages, uint32_t pageSize, uint32_t endPosition)
    : pages_(std::move(pages)), pageSize_(pageSize), endPosition_(endPosition)
{}

PageLevel::PageLevel(const Level& level, uint32_t pageSize) : PageLevel(level.working, pageSize, level.endPosition)
{
    crossings_ = uint32_t(level.positions.size());
}

KwaRecordSpan PageLevel::NodeAt(uint32_t packedPosition)
{
    const size_t page = KwaPositionPage(packedPosition);
    const uint32_t offset = KwaPositionOffset(packedPosition);
    // The whole page must lie in the buffer. The span returned runs to the end of the page, not of
    // the record, and points into pages_, so resizing that invalidates it.
    if (offset >= pageSize_ || (page + 1) * size_t(pageSize_) > pages_.size())
        return {};
    return {pages_.data() + page * pageSize_ + offset, pageSize_ - offset};
}

void PageLevel::NodePosition(const uint8_t*, uint32_t packedPosition, float& x, float& y)
{
    const auto it = positions_.find(packedPosition);
    if (it == positions_.end()) {
        x = y = std::numeric_limits<float>::max();
        return;
    }
    x = it->second.first;
    y = it->second.second;
}

PageLevel& PageGraph::Add(std::unique_ptr<PageLevel> level)
{
    // Levels are held by pointer, so a reference returned earlier survives growth of the vector.
    levels_.push_back(std::move(level));
    return *levels_.back();
}

KwaGraphLevel* PageGraph::GetGraphLevel(uint16_t level)
{
    return level < levels_.size() ? levels_[level].get() : nullptr;
}

} // namespace kwawriter
