/*
 * Lists the POI categories that match the typed text, either source by source or merged into one
 * sorted run. GetFirst resets the state, lets Prepare find the place in the parent chain and has
 * NextSource load catalogue iterators, which BuildCurrent walks to the next match. GetNext
 * continues from the iterator left there, so it depends on GetFirst. CountCategories asks the
 * catalogue directly and applies neither the text nor the map list.
 */
#include "poi/poi_category_list.h"

#include "poi/place_result_items.h"

FilteredResultList::FilteredResultList(const ResultItemPtr& parent, const wchar_t* text, int32_t kind,
                                       const CategoryListOptions& options)
    : ResultListImpl(text, kind), parent_(parent),
      matcher_(std::make_unique<ResultTextMatcher>(text, ResultTypeToListKind(kind))), options_(options),
      globalPosition_(options.globalPosition)
{}

// The matcher is held by a unique_ptr and is built anew from the same text and kind. The iterator
// is not taken over, so a copy gives nothing until its own GetFirst.
FilteredResultList::FilteredResultList(const FilteredResultList& other)
    : ResultListImpl(other), parent_(other.parent_),
      matcher_(std::make_unique<ResultTextMatcher>(other.GetText(), ResultTypeToListKind(other.GetKind()))),
      scope_(other.scope_), options_(other.options_), globalPosition_(other.options_.globalPosition),
      catalogue_(other.catalogue_)
{}

FilteredResultList::~FilteredResultList() = default;

six::RefCntPtr<IResultList> FilteredResultList::Clone() const
{
    return six::RefCntPtr<IResultList>(new FilteredResultList(*this));
}

POICategoryTable* FilteredResultList::Catalogue()
{
    if (!catalogue_ && Context())
        if (INaviLibCoreComponents* core = Context()->GetCore())
            catalogue_ = core->GetPoiCategories();
    // The result is null both without a catalogue and when the catalogue is of another class;
    // callers treat the two alike.
    return dynamic_cast<POICategoryTable*>(catalogue_.Get());
}

bool FilteredResultList::CanSearch() const
{
    if (!options_.needsPlace || options_.countryMode)
        return true;
    // A country alone does not satisfy this test, although Prepare accepts one as scope.
    return parent_ && (FindResultItemOfType(parent_, kResultCity) || FindResultItemOfType(parent_, kResultPlace));
}

void FilteredResultList::Reset()
{
    ResetCounters();
    scope_.Reset();
    current_.Reset();
    mergedKeys_.clear();
    mapIndex_ = 0;
    globalPosition_ = options_.globalPosition;
    done_ = false;
}

bool FilteredResultList::Prepare()
{
    if (!IsNaviLibOpen(Context()))
        return false;
    scope_.Reset();
    // The first hit wins in the order city, postal area, country. Finding none is no failure: the
    // scope stays empty.
    if (parent_) {
        scope_ = FindResultItemOfType(parent_, kResultCity);
        if (!scope_)
            scope_ = FindResultItemOfType(parent_, kResultPlace);
        if (!scope_)
            scope_ = FindResultItemOfType(parent_, kResultCountry);
    }
    return true;
}

int32_t FilteredResultList::CountCategories()
{
    if (!Prepare())
        return -1;
    POICategoryTable* catalogue = Catalogue();
    return catalogue ? catalogue->CountCategories(scope_, options_.countryMode) : -1;
}

uint32_t FilteredResultList::CountUpTo(uint32_t /*limit*/)
{
    const int32_t count = CountCategories();
    return count < 0 ? 0 : static_cast<uint32_t>(count);
}

// Loads the next source that has categories and skips empty ones. With globalPosition 1 and two
// maps the order is first map, global catalogue (key 0), second map.
bool FilteredResultList::NextSource()
{
    POICategoryTable* catalogue = Catalogue();
    if (!catalogue)
        return false;
    for (;;) {
        if (done_)
            return false;
        int32_t mapKey = -1;
        if (options_.allMaps) {
            done_ = true;
        } else if (globalPosition_ >= 0 && mapIndex_ == static_cast<size_t>(globalPosition_)) {
            mapKey = 0;
            // This branch does not advance mapIndex_, so the position must be cleared or the
            // global catalogue would be asked again and again.
            globalPosition_ = -1;
        } else if (mapIndex_ < options_.maps.size()) {
            const MapFileEntryPtr& map = options_.maps[mapIndex_++];
            mapKey = map ? static_cast<int32_t>(map->mapKey) : -1;
        } else {
            return false;
        }
        current_ = catalogue->GetCategories(scope_, options_.countryMode, mapKey);
        if (current_ && current_->IsValid())
            return true;
    }
}

void FilteredResultList::GetFirst(ResultItemPtr& out)
{
    out.Reset();
    Reset();
    POICategoryTable* catalogue = Prepare() ? Catalogue() : nullptr;
    if (!catalogue)
        return;
    if (options_.merged) {
        // Collects the keys of all sources first. The set sorts them and drops repeats, for
        // example when a map is listed twice.
        while (NextSource())
            for (; current_->IsValid(); current_->Next())
                mergedKeys_.insert(current_->Current().GetIds());
        current_ = IterateCategoryKeys(catalogue->Snapshot(), mergedKeys_);
    } else if (!NextSource()) {
        return;
    }
    BuildCurrent(out);
}

void FilteredResultList::GetNext(ResultItemPtr& out)
{
    out.Reset();
    if (!current_)
        return;
    // BuildCurrent leaves the iterator on the item it gave out, so that item has to be passed
    // first.
    if (current_->IsValid())
        current_->Next();
    BuildCurrent(out);
}

void FilteredResultList::BuildCurrent(ResultItemPtr& out)
{
    out.Reset();
    for (;;) {
        while (current_ && current_->IsValid()) {
            const MapObjectKey& key = current_->Current();
            FormatterEntryData& mask = CurrentEntryData();
            mask.Clear();
            const bool matches = matcher_->Matches(key.GetName().c_str(), mask);
            const CategoryKey ids = key.GetIds();
            const bool firstGlobal = ids.id == 1 && ids.mapKey == 0;
            // Category 1 of the global file is given out only when the match left the mask empty;
            // for other categories a match is enough.
            if (matches && (!firstGlobal || mask.IsEmpty())) {
                six::RefCntPtr<ResultItemKind13> element(new ResultItemKind13(kResultPoiCategory));
                element->SetFilter(Context());
                element->SetObjectKey(key);
                if (scope_)
                    element->SetNext(scope_);
                out = MakeResultItemPtr(element);
                return;
            }
            current_->Next();
        }
        // A merged run already holds the keys of all sources, so its end is the end of the list.
        if (options_.merged || !NextSource())
            return;
    }
}

six::RefCntPtr<FilteredResultList> CreateFilteredResultList(const ResultItemPtr& parent, const wchar_t* text,
                                                            int32_t kind, const CategoryListOptions& options)
{
    return six::RefCntPtr<FilteredResultList>(new FilteredResultList(parent, text, kind, options));
}
