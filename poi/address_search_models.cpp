/*
 * Runs the searches that follow a chosen house number or crossing, all of them starting from the
 * selected result chain. One model hands a cached result list to the address search; the other two
 * share a nested loop that walks the cities of the street and adds the inner results itself before
 * Start returns. The selection, the address search and the wait animation come from service slots
 * and are fetched anew on each use, so a slot that yields nothing has to be handled at each call.
 */
#include "poi/address_search_models.h"

#include <memory>

#include "base/service_slot.h"
#include "poi/address_search_list.h"
#include "poi/house_number_place_list.h"
#include "poi/result_lists.h"

namespace {

constexpr int32_t kNestedListKind = 4;

six::RefCntPtr<IResultList> CrossingsOf(const ResultItemPtr& result, const std::wstring& name)
{
    six::RefCntPtr<IResultList> list;
    CreateResultListE(list, result, name.c_str(), kNestedListKind);
    return list;
}

// The name goes unused here; the parameter makes the function fit the InnerList pointer type that
// RunNested takes, as CrossingsOf does.
six::RefCntPtr<IResultList> HouseNumberPlacesOf(const ResultItemPtr& result, const std::wstring& /*name*/)
{
    six::RefCntPtr<IResultList> list;
    CreateHouseNumberResultList(list, result);
    return list;
}

} // namespace

ResultItemPtr AddressSearchModelBase::SelectedResult()
{
    const std::shared_ptr<ISearchSelection> selection = ServiceSlot<ISearchSelection>::Get();
    return selection ? selection->GetSelectedResult() : ResultItemPtr();
}

six::RefCntPtr<IAddressSearch> AddressSearchModelBase::AddressSearch()
{
    const std::shared_ptr<ICoreAddressSearchSource> source = ServiceSlot<ICoreAddressSearchSource>::Get();
    return source ? source->GetAddressSearch() : six::RefCntPtr<IAddressSearch>();
}

// Each call makes a fresh wrapper, with flags of its own, around the same list. An empty list
// gives an empty pointer.
AddressSearchListPtr AddressSearchModelBase::AsSearchList(const six::RefCntPtr<IResultList>& list)
{
    return list ? AddressSearchListPtr(new (std::nothrow) AddressSearchResultList(list)) : AddressSearchListPtr();
}

// The model goes first: if it refuses to stop, the address search is not paused. Resume keeps the
// same order.
bool AddressSearchModelBase::Stop()
{
    if (!CSearchResultModel::Stop())
        return false;
    six::RefCntPtr<IAddressSearch> search = AddressSearch();
    return search && search->PauseSearch();
}

bool AddressSearchModelBase::Resume()
{
    if (!CSearchResultModel::Resume())
        return false;
    six::RefCntPtr<IAddressSearch> search = AddressSearch();
    return search && search->ContinueSearch();
}

// The order is the reverse of Stop: the address search must accept the stop before the model is
// cancelled. Without a search, or when it refuses, the model stays uncancelled and the result is
// false.
bool AddressSearchModelBase::Cancel()
{
    six::RefCntPtr<IAddressSearch> search = AddressSearch();
    if (!search || !search->StopSearch(true))
        return false;
    return CSearchResultModel::Cancel();
}

AddressSearchResultModel::AddressSearchResultModel(const std::wstring& name, uint32_t resultLimit)
    : AddressSearchModelBase(name, resultLimit)
{}

AddressSearchResultModel::~AddressSearchResultModel()
{
    std::lock_guard<std::mutex> guard(prepareLock_);
    source_.Reset();
    list_.Reset();
}

six::RefCntPtr<IResultList> AddressSearchResultModel::Prepare()
{
    const ResultItemPtr selected = SelectedResult();
    if (!selected)
        return {};
    std::lock_guard<std::mutex> guard(prepareLock_);
    // The cache goes by the identity of the selected element, not by its content, so another
    // element object with equal content has the list built again.
    if (list_ && source_.Get() == selected.Get())
        return list_;
    const ResultItemPtr number = FindResultItemOfType(selected, kResultHouseNumber);
    if (!number)
        return {};
    source_ = selected;
    CreateHouseNumberResultList(list_, number);
    return list_;
}

bool AddressSearchResultModel::Start()
{
    const six::RefCntPtr<IResultList> list = Prepare();
    if (!list)
        return false;
    CSearchResultModel::Start();
    if (six::RefCntPtr<IAddressSearch> search = AddressSearch())
        search->StartSearch(AsSearchList(list), false);
    return true;
}

int AddressSearchResultModel::CountResults()
{
    const six::RefCntPtr<IResultList> list = Prepare();
    six::RefCntPtr<IAddressSearch> search = AddressSearch();
    if (!list || !search)
        return -1;
    return search->CountResults(AsSearchList(list), 2);
}

ResultItemPtr AddressSearchResultModel::GetFirstResult()
{
    const six::RefCntPtr<IResultList> list = Prepare();
    six::RefCntPtr<IAddressSearch> search = AddressSearch();
    ResultItemPtr first;
    if (!list || !search)
        return first;
    std::unique_ptr<AddressResultIterator> cursor;
    search->CreateResultIterator(cursor, AsSearchList(list));
    if (cursor && cursor->IsValid())
        cursor->Current(first);
    return first;
}

bool AddressSearchModelBase::RunNested(int32_t topType, const wchar_t* outerText, InnerList inner)
{
    const ResultItemPtr selected = SelectedResult();
    // Tested before anything is started, so a false return leaves the animation and the model's
    // present results untouched.
    if (!selected || !FindResultItemOfType(selected, kResultStreet) || !FindResultItemOfType(selected, topType))
        return false;
    const std::shared_ptr<ISearchWaitAnimation> animation = ServiceSlot<ISearchWaitAnimation>::Get();
    // Remembered so that StopAnimation is called only for an animation that this call started.
    const bool animating = animation && animation->StartAnimation();
    six::RefCntPtr<IResultList> outer;
    CreateResultListB(outer, selected, outerText, kNestedListKind, false);
    CSearchResultModel::Start();
    six::RefCntPtr<IAddressSearch> search = AddressSearch();
    std::unique_ptr<AddressResultIterator> cities;
    if (search && outer)
        search->CreateResultIterator(cities, AsSearchList(outer));
    Reset();
    const FormatterEntryData noHighlight;
    for (; cities && cities->IsValid(); cities->Next()) {
        ResultItemPtr city;
        cities->Current(city);
        const six::RefCntPtr<IResultList> list = inner(city, GetName());
        std::unique_ptr<AddressResultIterator> results;
        // The search needs no test here: the city iterator is created only through it, and without
        // that iterator the loop body does not run.
        if (list)
            search->CreateResultIterator(results, AsSearchList(list));
        for (; results && results->IsValid(); results->Next()) {
            ResultItemPtr result;
            results->Current(result);
            AddResult(result, &noHighlight);
        }
    }
    // Reached on every path after the model's Start, also when there was no search, no outer list
    // or no city, so the model is finished even with nothing added.
    Finish();
    if (animating)
        animation->StopAnimation();
    return true;
}

bool NestedListResultModel::Start()
{
    return RunNested(kResultCrossing, L"", &CrossingsOf);
}

bool NestedCriteriaResultModel::Start()
{
    return RunNested(kResultHouseNumber, GetName().c_str(), &HouseNumberPlacesOf);
}
