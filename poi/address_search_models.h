#pragma once
// The search models of the steps after a chosen house number or crossing: the house number's
// places, run on the address search's worker (kind 5), and two-level searches run in the
// caller's thread behind a wait animation: the crossing's places in every city of the street
// (kind 8) and the house number's places in every city of the street (kind 6).
#include <cstdint>
#include <mutex>
#include <string>

#include "addresssearch/address_search.h"
#include "poi/search_result_model.h"

// The search session's selected result chain; navigation management installs it.
class ISearchSelection {
public:
    virtual ~ISearchSelection() = default;
    virtual ResultItemPtr GetSelectedResult() = 0;
};

// The wait animation of the interface (the picture animator of its object 379); none installed:
// no animation.
class ISearchWaitAnimation {
public:
    virtual ~ISearchWaitAnimation() = default;
    // Restarts the animation; false when the interface has no such object.
    virtual bool StartAnimation() = 0;
    virtual void StopAnimation() = 0;
};

// The core's address search, made on request; the core installs it.
class ICoreAddressSearchSource {
public:
    virtual ~ICoreAddressSearchSource() = default;
    virtual six::RefCntPtr<IAddressSearch> GetAddressSearch() = 0;
};

// Pausing, resuming and cancelling go to the address search as well.
class AddressSearchModelBase : public CSearchResultModel {
public:
    using CSearchResultModel::CSearchResultModel;
    bool Stop() override;
    bool Resume() override;
    bool Cancel() override;

protected:
    static ResultItemPtr SelectedResult();
    static six::RefCntPtr<IAddressSearch> AddressSearch();
    static AddressSearchListPtr AsSearchList(const six::RefCntPtr<IResultList>& list);

    using InnerList = six::RefCntPtr<IResultList> (*)(const ResultItemPtr& city, const std::wstring& name);
    // The two-level search: the cities of the selected chain (which must hold a street and an
    // element of topType), each searched with its inner list, every inner result added; the
    // wait animation plays meanwhile.
    bool RunNested(int32_t topType, const wchar_t* outerText, InnerList inner);
};

class AddressSearchResultModel : public AddressSearchModelBase {
public:
    AddressSearchResultModel(const std::wstring& name, uint32_t resultLimit);
    ~AddressSearchResultModel() override;
    int GetKind() override { return 5; }
    bool Start() override;
    // -1 when there is nothing to search; never more than 2, which tells one place from several.
    int CountResults();
    // Empty when there is nothing to search or no place.
    ResultItemPtr GetFirstResult();

private:
    // The list of the selected chain's house number, kept while the selection stays the same
    // element; empty when there is none.
    six::RefCntPtr<IResultList> Prepare();

    std::mutex prepareLock_;           // never held across a call of the address search
    six::RefCntPtr<IResultList> list_; // guarded by prepareLock_
    ResultItemPtr source_;             // guarded by prepareLock_
};

// The crossing's places in every city of the selected street.
class NestedListResultModel : public AddressSearchModelBase {
public:
    explicit NestedListResultModel(const std::wstring& name) : AddressSearchModelBase(name, 0) {}
    int GetKind() override { return 8; }
    // Returns when every result has been added; false without a selected crossing on a street.
    bool Start() override;
};

// The house number's places in every city of the selected street.
class NestedCriteriaResultModel : public AddressSearchModelBase {
public:
    NestedCriteriaResultModel() : AddressSearchModelBase(L"", 0) {}
    int GetKind() override { return 6; }
    bool Start() override;
};
