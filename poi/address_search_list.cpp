/*
 * Wraps a result list as an address search list. Plain calls go straight to the inner list, while
 * settings and character sets go through dynamic_cast to the interfaces it may implement. A
 * missing inner list, or one without the interface, makes a call do nothing or return a default
 * value.
 */
#include "poi/address_search_list.h"

#include <new>

#include "poi/result_lists.h"

namespace {

// Ready when the street index has its address files (streets, their areas, crossings and
// house numbers), which the lists of a street's cities and of a state's streets search.
class DatabaseReadiness : public AddressSearchReadiness {
public:
    explicit DatabaseReadiness(const six::IntfPtr<AddressDatabaseInfo>& info) : info_(info) {}
    // Asks the database at each call instead of storing the answer, so it follows a change in the
    // data.
    bool IsReady() override { return info_ && info_->HasCrossingData(); }

private:
    six::IntfPtr<AddressDatabaseInfo> info_;
};

} // namespace

void AddressSearchResultList::SetDatabaseInfo(const six::IntfPtr<AddressDatabaseInfo>& info)
{
    databaseInfo_ = info;
    if (auto* settings = dynamic_cast<AddressStepSettings*>(list_.Get()))
        settings->SetDatabaseInfo(info);
    if (auto* impl = dynamic_cast<ResultListImpl*>(list_.Get())) {
        // Stays empty when info is null or the allocation fails, and the inner list is then given
        // an empty readiness.
        six::RefCntPtr<AddressSearchReadiness> readiness;
        if (info)
            readiness = six::RefCntPtr<AddressSearchReadiness>(new (std::nothrow) DatabaseReadiness(info));
        impl->SetReadiness(six::IntfPtr<AddressSearchReadiness>(readiness));
    }
}

void AddressSearchResultList::SetNextCharacterFlag(bool on)
{
    nextCharacterFlag_ = on;
    if (auto* settings = dynamic_cast<AddressStepSettings*>(list_.Get()))
        settings->SetNextCharacterFlag(on);
    if (auto* impl = dynamic_cast<ResultListImpl*>(list_.Get()))
        impl->SetStatistics(on);
}

void AddressSearchResultList::SetContext(const six::IntfPtr<IComponentContext>& context)
{
    if (list_)
        list_->SetContext(context);
}

void AddressSearchResultList::GetFirst(AddressResultItem& out)
{
    // Cleared first, so without an inner list the caller gets a blank item, not the previous one.
    out.Reset();
    if (list_)
        list_->GetFirst(out);
}

void AddressSearchResultList::GetNext(AddressResultItem& out)
{
    out.Reset();
    if (list_)
        list_->GetNext(out);
}

six::RefCntPtr<IAddressSearchList> AddressSearchResultList::Clone() const
{
    auto* copy = new AddressSearchResultList(list_ ? list_->Clone() : six::RefCntPtr<IResultList>());
    // Copied directly, not through the setters, so the cloned inner list is not configured again
    // here.
    copy->databaseInfo_ = databaseInfo_;
    copy->asynchronous_ = asynchronous_;
    copy->nextCharacterFlag_ = nextCharacterFlag_;
    return six::RefCntPtr<IAddressSearchList>(copy);
}

CharSet256 AddressSearchResultList::GetHighlightMask() const
{
    if (const auto* impl = dynamic_cast<const ResultListImpl*>(list_.Get()))
        return impl->CurrentEntryData();
    return CharSet256();
}

CharSet256 AddressSearchResultList::GetNextCharacterSet() const
{
    if (auto* impl = dynamic_cast<ResultListImpl*>(list_.Get()))
        return impl->SearchEntryData();
    return CharSet256();
}

void AddressSearchResultList::SetCancelCheck(std::function<bool()> check)
{
    // The check is not kept in the wrapper: it is dropped when the inner list does not take step
    // settings.
    if (auto* settings = dynamic_cast<AddressStepSettings*>(list_.Get()))
        settings->SetCancelCheck(std::move(check));
}
