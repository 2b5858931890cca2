#include "poi/address_search_list.h"

void AddressSearchResultList::SetContext(const six::IntfPtr<IComponentContext>& context) {
    if (list_)
        list_->SetContext(context);
}

void AddressSearchResultList::GetFirst(AddressResultItem& out) {
    out.Reset();
    if (list_)
        list_->GetFirst(out);
}

void AddressSearchResultList::GetNext(AddressResultItem& out) {
    out.Reset();
    if (list_)
        list_->GetNext(out);
}

six::RefCntPtr<IAddressSearchList> AddressSearchResultList::Clone() const {
    auto* copy = new AddressSearchResultList(list_ ? list_->Clone() : six::RefCntPtr<IResultList>());
    copy->databaseInfo_ = databaseInfo_;
    copy->asynchronous_ = asynchronous_;
    copy->nextCharacterFlag_ = nextCharacterFlag_;
    return six::RefCntPtr<IAddressSearchList>(copy);
}

CharSet256 AddressSearchResultList::GetHighlightMask() const {
    if (const auto* impl = dynamic_cast<const ResultListImpl*>(list_.Get()))
        return impl->CurrentEntryData();
    return CharSet256();
}

CharSet256 AddressSearchResultList::GetNextCharacterSet() const {
    if (auto* impl = dynamic_cast<ResultListImpl*>(list_.Get()))
        return impl->SearchEntryData();
    return CharSet256();
}
