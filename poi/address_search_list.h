#pragma once
// A result list as the address search runs it: the search's own fields (mode, database
// information, next-character flag) around the list.
#include "addresssearch/address_search.h"
#include "poi/result_list.h"

class AddressSearchResultList : public IAddressSearchList {
public:
    explicit AddressSearchResultList(const six::RefCntPtr<IResultList>& list) : list_(list) {}

    uint32_t CountUpTo(uint32_t limit) override { return list_ ? list_->CountUpTo(limit) : 0; }
    void SetContext(const six::IntfPtr<IComponentContext>& context) override;
    void GetFirst(AddressResultItem& out) override;
    void GetNext(AddressResultItem& out) override;
    bool CanSearch() override { return list_ && list_->IsSearchable(); }
    six::RefCntPtr<IAddressSearchList> Clone() const override;

    void SetAsynchronous(bool on) override { asynchronous_ = on; }
    bool IsAsynchronous() const override { return asynchronous_; }
    // Also the list's readiness: whether the street index's address files are open.
    void SetDatabaseInfo(const six::IntfPtr<AddressDatabaseInfo>& info) override;
    // Also the list's statistics switch: its searches then fill the next-character set.
    void SetNextCharacterFlag(bool on) override;
    bool GetNextCharacterFlag() const override { return nextCharacterFlag_; }
    CharSet256 GetHighlightMask() const override;
    CharSet256 GetNextCharacterSet() const override;
    void SetCancelCheck(std::function<bool()> check) override;

    const six::RefCntPtr<IResultList>& List() const { return list_; }
    const six::IntfPtr<AddressDatabaseInfo>& DatabaseInfo() const { return databaseInfo_; }

private:
    six::RefCntPtr<IResultList> list_;
    six::IntfPtr<AddressDatabaseInfo> databaseInfo_;
    bool asynchronous_ = false;
    bool nextCharacterFlag_ = false;
};
