/*
 * Keeps an ordered list of route targets in which entry 0 is the start and each later entry
 * carries the leg that leads to it. Most answers are derived on demand: the destination being
 * driven to is the first unreached entry after the start, and remaining lengths, times, counts and
 * leg results are worked out from there. Public calls do their work under lock_, while
 * CurrentIndex and the Locked helpers expect the caller to hold it already. Inserting or moving a
 * target drops the stored legs and starts the reached flags over, because both depend on the
 * order.
 */
#include "navilib/route_manager.h"

#include <algorithm>

#include "base/path_functions.h"
#include "base/sfs.h"
#include "navilib/navilib_factories.h"
#include "navilib/target_storage.h"
#include "platform/debug.h"

namespace {

constexpr float kRouteMargin = 0.0008f;
// A lone point has a box without width or height, so this margin is all that gives it a size,
// 0.0012 degrees across.
constexpr float kPointMargin = 0.0006f;

// The rectangle must already hold a real point, since min and max keep whatever is there: starting
// from an all-zero rectangle would pull (0, 0) into the result.
void Include(GeoRect& rect, const GeoPoint& p)
{
    rect.x1 = std::min(rect.x1, p.x);
    rect.y1 = std::min(rect.y1, p.y);
    rect.x2 = std::max(rect.x2, p.x);
    rect.y2 = std::max(rect.y2, p.y);
}

void Grow(GeoRect& rect, float margin)
{
    rect.x1 -= margin;
    rect.y1 -= margin;
    rect.x2 += margin;
    rect.y2 += margin;
}

// Takes in the geometry as well as the position of each item, so a curve that bulges out between
// two items still fits. A result without an object leaves the box as it was.
void IncludeRoute(GeoRect& rect, const RouteResult& result)
{
    RouteItemSequencePtr items = result.GetObject();
    if (!items)
        return;
    for (; items->IsValid(); items->Next()) {
        const RouteItem& item = items->Current();
        Include(rect, GeoPoint{item.x, item.y});
        for (const GeoPoint& p : item.geometry)
            Include(rect, p);
    }
}

} // namespace

// Folder and name are joined as they stand, so the folder has to end with its separator.
std::wstring RouteFilePath(const std::wstring& folder, const std::wstring& name)
{
    return EnsureFileExtension(folder + name, L".rte");
}

RouteManagerImpl::RouteManagerImpl(const six::IntfPtr<IComponentContext>& context) : BasicComp(context)
{
    plat::DebugOutputW(L"Constructor RouteManagerImpl\n");
}

RouteManagerImpl::~RouteManagerImpl()
{
    plat::DebugOutputW(L"Destructor RouteManagerImpl\n");
}

int32_t RouteManagerImpl::GetCount()
{
    std::lock_guard lock(lock_);
    return static_cast<int32_t>(targets_.size());
}

// An index out of range is reported by leaving out empty, so callers test the pointer.
void RouteManagerImpl::GetAt(TargetPtr& out, int32_t index)
{
    std::lock_guard lock(lock_);
    out.Reset();
    if (index >= 0 && index < static_cast<int32_t>(targets_.size()))
        out = targets_[static_cast<size_t>(index)];
}

// The index is the position the new target will have, with -1 as another way to say the end. In a
// list of three, 3 and -1 both append and 4 is refused. A refused call changes nothing.
bool RouteManagerImpl::Insert(const TargetPtr& target, int32_t index)
{
    std::lock_guard lock(lock_);
    if (!target)
        return false;
    if (target->GetKind() == kTargetCurrentPosition && index > 0)
        return false;
    const int32_t count = static_cast<int32_t>(targets_.size());
    if (index > count || index < -1)
        return false;
    if (index == -1)
        targets_.push_back(target);
    else
        targets_.insert(targets_.begin() + index, target);
    // Runs after the insertion so that the new target is covered too: a leg or reached flag it
    // brought along does not fit its new place.
    ForgetRoutesLocked();
    ResetReachedLocked();
    name_.clear();
    modified_ = true;
    return true;
}

// With reset false the remaining targets keep their legs and reached flags, and it is up to the
// caller to call ForgetRoutes and ResetReached when those no longer apply.
bool RouteManagerImpl::RemoveAt(int32_t index, bool reset)
{
    std::lock_guard lock(lock_);
    if (index < 0 || index >= static_cast<int32_t>(targets_.size()))
        return false;
    targets_.erase(targets_.begin() + index);
    modified_ = true;
    if (reset) {
        ForgetRoutesLocked();
        ResetReachedLocked();
    }
    return true;
}

void RouteManagerImpl::Clear()
{
    std::lock_guard lock(lock_);
    // Has to be read before the list is emptied below; clearing a list that holds nothing does not
    // count as a change.
    modified_ = !targets_.empty();
    name_.clear();
    optionsText_.clear();
    targets_.clear();
}

std::wstring RouteManagerImpl::GetOptionsText()
{
    std::lock_guard lock(lock_);
    return optionsText_;
}

void RouteManagerImpl::SetOptionsText(const std::wstring& text)
{
    std::lock_guard lock(lock_);
    // Leaves modified_ alone, as the text is not part of what a route file stores.
    optionsText_ = text;
}

// The offset counts places in the finished list. Moving index 1 of A B C D by 2 gives to = 3:
// erasing B leaves A C D, and inserting at 3 gives A C D B, so no correction for the erased
// element is needed.
bool RouteManagerImpl::Move(int32_t index, int32_t offset)
{
    std::lock_guard lock(lock_);
    const uint32_t count = static_cast<uint32_t>(targets_.size());
    // As unsigned: a move before the first element wraps to a huge index and fails the bound.
    const uint32_t to = static_cast<uint32_t>(index) + static_cast<uint32_t>(offset);
    if (offset == 0 || count <= 1 || static_cast<uint32_t>(index) >= count || to >= count)
        return false;
    // This copy keeps the target alive between the erase and the insert.
    TargetPtr target = targets_[static_cast<size_t>(index)];
    if (target->GetKind() == kTargetCurrentPosition)
        return false;
    targets_.erase(targets_.begin() + index);
    targets_.insert(targets_.begin() + static_cast<std::ptrdiff_t>(to), target);
    ForgetRoutesLocked();
    ResetReachedLocked();
    modified_ = true;
    return true;
}

bool RouteManagerImpl::IsModified()
{
    std::lock_guard lock(lock_);
    return modified_;
}

// The caller holds lock_. Returns the first unreached entry after the start, even if a later one
// is already reached: flags yes, yes, no, yes give 2. The result is -1 when there is no
// destination or all are reached, and otherwise at least 1.
int32_t RouteManagerImpl::CurrentIndex() const
{
    if (targets_.size() < 2)
        return -1;
    for (size_t i = 1; i < targets_.size(); ++i)
        if (!targets_[i]->IsReached())
            return static_cast<int32_t>(i);
    return -1;
}

bool RouteManagerImpl::GetCurrentDestination(TargetPtr& out)
{
    std::lock_guard lock(lock_);
    out.Reset();
    const int32_t index = CurrentIndex();
    if (index < 0)
        return false;
    out = targets_[static_cast<size_t>(index)];
    return true;
}

int32_t RouteManagerImpl::GetCurrentIndex()
{
    std::lock_guard lock(lock_);
    return CurrentIndex();
}

// Marks the first count entries as reached, the start included, and clears the rest. With five
// targets a count of 3 makes index 3 the current destination.
bool RouteManagerImpl::SetReachedCount(int32_t count)
{
    std::lock_guard lock(lock_);
    // The bounds keep the start reached and leave at least one destination to drive to.
    if (count <= 0 || count >= static_cast<int32_t>(targets_.size()))
        return false;
    for (size_t i = 0; i < targets_.size(); ++i)
        targets_[i]->SetReached(static_cast<int32_t>(i) < count);
    return true;
}

bool RouteManagerImpl::GetNextDestination(TargetPtr& out)
{
    std::lock_guard lock(lock_);
    out.Reset();
    const int32_t index = CurrentIndex();
    // While the last target is the current one there is nothing after it, so out stays empty.
    if (index < 0 || static_cast<size_t>(index) + 1 >= targets_.size())
        return false;
    out = targets_[static_cast<size_t>(index) + 1];
    return true;
}

void RouteManagerImpl::SetCurrentReached()
{
    std::lock_guard lock(lock_);
    const int32_t index = CurrentIndex();
    if (index >= 0)
        targets_[static_cast<size_t>(index)]->SetReached(true);
}

// The caller holds lock_. The start counts as reached from the outset, which makes entry 1 the
// current destination.
void RouteManagerImpl::ResetReachedLocked()
{
    for (size_t i = 0; i < targets_.size(); ++i)
        targets_[i]->SetReached(i == 0);
}

void RouteManagerImpl::ResetReached()
{
    std::lock_guard lock(lock_);
    ResetReachedLocked();
}

void RouteManagerImpl::ForgetRoutesLocked()
{
    for (const TargetPtr& target : targets_)
        target->ForgetRoute();
}

void RouteManagerImpl::ForgetRoutes()
{
    std::lock_guard lock(lock_);
    ForgetRoutesLocked();
}

// Tries three boxes in turn: around the legs if they are all usable, around a single point if no
// leg follows, and otherwise around the bare target positions. With fromCurrent only one leg or
// one destination is taken in. The result goes both to out and to the return value.
GeoRect RouteManagerImpl::GetBoundingRect(GeoRect& out, bool fromCurrent)
{
    std::lock_guard lock(lock_);
    out = GeoRect{};
    if (targets_.empty())
        return out;
    size_t first = 0;
    if (fromCurrent) {
        const int32_t current = CurrentIndex();
        // The current leg begins at the target before the destination: with current at 2, first is
        // 1 and the loops below start at 2.
        first = current > 0 ? static_cast<size_t>(current - 1) : 0;
    }
    GeoPoint anchor;
    bool found = false;
    std::shared_ptr<IGuidanceActivity> guidance = ServiceSlot<IGuidanceActivity>::Get();
    std::shared_ptr<ICurrentFixSource> fix = ServiceSlot<ICurrentFixSource>::Get();
    // During guidance the vehicle's own position anchors the box. Without a fix, the first target
    // from there on that has a position takes its place.
    if (IsNaviLibOpen(GetContext()) && guidance && guidance->IsGuidanceActive() && fix && fix->GetCurrentFix(anchor)) {
        found = true;
    }
    for (size_t i = first; !found && i < targets_.size(); ++i)
        found = targets_[i]->GetPosition(anchor);
    // Only exactly (0, 0) is no position.
    if (!found || (anchor.x == 0.0f && anchor.y == 0.0f))
        return out;
    GeoRect rect{anchor.x, anchor.y, anchor.x, anchor.y};
    bool lastUsable = false;
    for (size_t i = first + 1; i < targets_.size(); ++i) {
        const RouteResult result = targets_[i]->GetRouteResult();
        lastUsable = result.status == kRouteStatusUsable;
        // One unusable leg rules out the leg box altogether, so the legs after it need not be
        // read.
        if (!lastUsable)
            break;
        // One route object per leg here, the part from the vehicle included.
        IncludeRoute(rect, result);
        if (fromCurrent)
            break;
    }
    if (lastUsable) {
        Grow(rect, kRouteMargin);
    } else if (first + 1 >= targets_.size()) {
        // No target follows first, so the loop above did not run and the anchor is all there is to
        // show.
        rect = GeoRect{anchor.x, anchor.y, anchor.x, anchor.y};
        Grow(rect, kPointMargin);
    } else {
        // Starts again from the anchor, because rect may already have grown by the legs that came
        // before the unusable one.
        rect = GeoRect{anchor.x, anchor.y, anchor.x, anchor.y};
        for (size_t i = first + 1; i < targets_.size(); ++i) {
            GeoPoint p;
            if (targets_[i]->GetPosition(p))
                Include(rect, p);
            if (fromCurrent)
                break;
        }
        Grow(rect, kRouteMargin);
    }
    out = rect;
    return out;
}

// Legs with the value -1 are left out of the sum, so -1, 1200 and 800 give 2000. A sum of 0 is
// returned as -1, the same mark for an unknown value that a single target uses.
int32_t RouteManagerImpl::Total(bool time)
{
    std::lock_guard lock(lock_);
    int32_t sum = 0;
    for (const TargetPtr& target : targets_) {
        const int32_t value = time ? target->GetRouteTime() : target->GetRouteLength();
        if (value != -1)
            sum += value;
    }
    return sum == 0 ? -1 : sum;
}

// Sums the legs after the current destination; the leg being driven is not in it. With four
// targets and current at 1, the legs of entries 2 and 3 count.
int32_t RouteManagerImpl::Remaining(bool time)
{
    std::lock_guard lock(lock_);
    const int32_t current = CurrentIndex();
    if (current < 0)
        return 0;
    int32_t sum = 0;
    for (size_t i = static_cast<size_t>(current) + 1; i < targets_.size(); ++i) {
        const int32_t value = time ? targets_[i]->GetRouteTime() : targets_[i]->GetRouteLength();
        // Unlike in Total, one unknown leg voids the whole sum, so a partial figure is not passed
        // off as the remainder. A result of 0 can therefore also mean that nothing is left or
        // nothing is known.
        if (value == -1)
            return 0;
        sum += value;
    }
    return sum;
}

int32_t RouteManagerImpl::GetTotalLength()
{
    return Total(false);
}
int32_t RouteManagerImpl::GetTotalTime()
{
    return Total(true);
}
int32_t RouteManagerImpl::GetRemainingLength()
{
    return Remaining(false);
}
int32_t RouteManagerImpl::GetRemainingTime()
{
    return Remaining(true);
}

int32_t RouteManagerImpl::GetRemainingCount()
{
    std::lock_guard lock(lock_);
    const int32_t current = CurrentIndex();
    if (current < 0)
        return 0;
    // The current destination itself is not counted: five targets with current at 2 leave 2.
    return static_cast<int32_t>(targets_.size()) - current - 1;
}

bool RouteManagerImpl::Save(const wchar_t* folder, const wchar_t* name)
{
    std::lock_guard lock(lock_);
    if (!IsNaviLibOpen(GetContext()) || !folder || !name || !*folder || !*name)
        return false;
    const std::wstring dir = CreateDirectoryPath(folder);
    if (dir.empty())
        return false;
    std::shared_ptr<ITargetStorage> storage = CreateTargetStorage(GetContext(), RouteFilePath(dir, name), L"");
    if (!storage)
        return false;
    storage->SetChecked(true);
    // Keeping duplicates matters, as a plan may visit the same place twice and both stops must
    // come back in order.
    for (const TargetPtr& target : targets_)
        storage->Insert(target, kInsertAtEnd, kDuplicateKeepBoth);
    // Written even when empty; modified stays set when the file could not be written.
    if (!storage->Save(true))
        return false;
    modified_ = false;
    return true;
}

int32_t RouteManagerImpl::Load(const wchar_t* folder, const wchar_t* name, TargetPtr& failed)
{
    std::lock_guard lock(lock_);
    failed.Reset();
    // Checked before anything is cleared, so a call refused here leaves the loaded route in place.
    if (!IsNaviLibOpen(GetContext()) || !folder || !name || !*folder || !*name)
        return 0;
    name_.clear();
    optionsText_.clear(); // route files keep no options text
    targets_.clear();
    const std::wstring given(folder);
    const bool archive = SFS_CheckArchive(given);
    std::wstring path;
    if (archive) {
        // Inside an archive the name is used as given, without an extension being added, so it
        // must be the full entry name.
        path = JoinPathParts(given, name);
    } else {
        const std::wstring dir = CreateDirectoryPath(folder);
        if (dir.empty())
            return 0;
        path = RouteFilePath(dir, name);
    }
    std::shared_ptr<ITargetStorage> storage = CreateTargetStorage(GetContext(), path, archive ? given : L"");
    if (storage)
        storage->SetChecked(true);
    std::wstring routeName;
    // A route with a cut or damaged line is refused whole: loaded without it, a destination
    // or the start would be missing with no word to the driver.
    if (storage && storage->Load(routeName) && storage->IsWhole()) {
        name_ = routeName;
        const int32_t count = storage->GetCount();
        for (int32_t i = 0; i < count; ++i) {
            TargetPtr target = storage->GetAt(i);
            if (!target || !target->IsValid()) {
                failed = target;
                // Drops the targets read so far as well, which makes the returned count 0 instead
                // of that of a shortened route.
                targets_.clear();
                break;
            }
            targets_.push_back(target);
        }
    }
    modified_ = false;
    return static_cast<int32_t>(targets_.size());
}

const std::wstring& RouteManagerImpl::GetName()
{
    std::lock_guard lock(lock_);
    return name_;
}

// Begins with the current leg itself, unlike Remaining. Unusable legs are left out, so positions
// in the result need not line up with target indices.
std::vector<RouteResult> RouteManagerImpl::GetRemainingRouteResults()
{
    std::lock_guard lock(lock_);
    std::vector<RouteResult> results;
    const int32_t current = CurrentIndex();
    if (current < 0)
        return results;
    for (size_t i = static_cast<size_t>(current); i < targets_.size(); ++i) {
        RouteResult result = targets_[i]->GetRouteResult();
        if (result.status == kRouteStatusUsable)
            results.push_back(result);
    }
    return results;
}
