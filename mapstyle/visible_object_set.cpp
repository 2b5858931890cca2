/*
 * Keeps the objects to draw for one map rectangle, sorted into draw classes. Fill queries the
 * index, drops what the scale hides or the rectangle misses, and stores each survivor's result
 * index with a copy of its attributes. Get later uses both to fetch the record from the same
 * result set, so entries must not be kept across a refill.
 */
#include "mapstyle/visible_object_set.h"

#include "base/component_error.h"
#include "mapdata/map_dataset.h"
#include "mapstyle/map_style_painter.h"

namespace {

constexpr int32_t kMissingRecord = 14;

bool SameRect(const IntRect& a, const IntRect& b)
{
    return a.left == b.left && a.bottom == b.bottom && a.right == b.right && a.top == b.top;
}

} // namespace

int32_t VisibleObjectSet::ObjectTypeGroup(uint8_t typeLetter)
{
    if (typeLetter == 't')
        return 0;
    if (typeLetter == 'y' || typeLetter == 'z')
        return 2;
    return 1;
}

void VisibleObjectSet::Fill(MapDataset* dataset, const IntRect& rect, const VisibilityTable& visibility,
                            float resolution)
{
    // Another level's data set cannot be read through the old record set: refill then.
    if (dataset != dataset_) {
        dataset_ = dataset;
        filled_ = false;
    }
    // The visibility table and resolution are not compared; after a change of those alone, only
    // Clear makes the next call filter again.
    if (filled_ && SameRect(rect, rect_))
        return;
    rect_ = rect;
    // Set before the query, so an empty or invalid result also counts as filled and is not queried
    // again for the same rectangle.
    filled_ = true;
    results_.Reset();
    classes_.clear();
    total_ = 0;
    if (!dataset_)
        return;
    results_ = dataset_->GetObjectIndex().Query(rect);
    if (!results_ || !results_->IsValid())
        return;
    const uint32_t count = results_->GetCount();
    for (uint32_t i = 0; i < count; ++i) {
        // The index entry tells the type: an object the scale hides is never read from the data.
        const ObjectAttributes* entry = results_->GetAttributesAt(i);
        // A limit equal to the resolution hides the object: 500 shows at 499 but not at 500.
        // Without an index entry the decision waits for the record below.
        if (entry && !(visibility.Get(entry->typeCode).scaleLimit > resolution))
            continue;
        const ShapeRecord* record = results_->GetAt(i);
        if (!record || !record->attributes) {
            RaiseComponentError(kComponentMapStyles, kMissingRecord, kSeverityWarning, L"");
            continue;
        }
        const ObjectAttributes& a = *record->attributes;
        if (!(visibility.Get(a.typeCode).scaleLimit > resolution))
            continue;
        const IntRect& box = record->rect;
        // Boxes that only touch the rectangle's edge are kept.
        if (box.right < rect.left || box.left > rect.right || box.top < rect.bottom || box.bottom > rect.top)
            continue;
        classes_[a.attribute].push_back({i, a});
        ++total_;
    }
}

void VisibleObjectSet::Clear()
{
    classes_.clear();
    total_ = 0;
    filled_ = false; // the next fill queries again
}

void VisibleObjectSet::Reset()
{
    Clear();
    results_.Reset();
    dataset_ = nullptr;
    filled_ = false;
}

const ShapeRecord* VisibleObjectSet::Get(const Entry& entry)
{
    const ShapeRecord* record = results_ ? results_->GetAt(entry.index, entry.attributes) : nullptr;
    if (!record || !record->attributes) {
        RaiseComponentError(kComponentMapStyles, kMissingRecord, kSeverityWarning, L"");
        return nullptr;
    }
    return record;
}

size_t VisibleObjectSet::Count(uint8_t drawClass) const
{
    // 255 asks for the total over all classes, so it cannot name a single class here.
    if (drawClass == 255)
        return total_;
    const auto it = classes_.find(drawClass);
    return it == classes_.end() ? 0 : it->second.size();
}
