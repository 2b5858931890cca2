#pragma once
// Elements of the administrative hierarchy (country, federal state, areas, places) and the
// completers that add the ones a map object lies in to a chain.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "mapdata/address_entries.h"
#include "mapdata/address_tables.h"
#include "poi/result_item.h"

// Base of every completer: holds the context, passes everything.
class CallbackAdapter : public IResultCompleter {
public:
    explicit CallbackAdapter(const six::IntfPtr<IComponentContext>& context) : context_(context) {}
    bool Complete(ResultItemPtr& chain) override { return Finish(chain); }
    // The operation for routing.
    bool CompleteForRoute(ResultItemPtr& chain) override { return Finish(chain); }
    virtual bool Finish(ResultItemPtr& /*chain*/) { return true; }

protected:
    six::IntfPtr<IComponentContext> context_;
};

// Adds the element of type `type` named after the area of `level` that holds the top element's
// map object, then hands the chain on to the inner completer.
class AreaCompleter : public CallbackAdapter {
public:
    AreaCompleter(const six::IntfPtr<IComponentContext>& context, std::unique_ptr<CallbackAdapter> inner, int32_t level,
                  int32_t type)
        : CallbackAdapter(context), inner_(std::move(inner)), level_(level), type_(type)
    {}
    bool Complete(ResultItemPtr& chain) override { return Process(chain, false); }
    bool Finish(ResultItemPtr& chain) override { return Process(chain, true); }
    virtual bool Process(ResultItemPtr& chain, bool final);
    virtual bool Accept(ResultItemImpl& /*element*/, MapObject* /*object*/) { return true; }

private:
    std::unique_ptr<CallbackAdapter> inner_;
    int32_t level_;
    int32_t type_;
};

class CountryCompleter : public AreaCompleter {
public:
    explicit CountryCompleter(const six::IntfPtr<IComponentContext>& context);
    bool Accept(ResultItemImpl& element, MapObject* object) override;
};

class StateCompleter : public AreaCompleter {
public:
    explicit StateCompleter(const six::IntfPtr<IComponentContext>& context);
    bool Accept(ResultItemImpl& element, MapObject* object) override;
};

// The completer an element of the type makes (types 0-5 and 7); null for others.
std::unique_ptr<CallbackAdapter> MakeAreaCompleter(int32_t type, const six::IntfPtr<IComponentContext>& context);

class CountryResultItem : public ResultItemImpl {
public:
    CountryResultItem() : ResultItemImpl(kResultCountry) {}
    bool IsSameAs(const ResultItemPtr& other) const override;
    const wchar_t* GetName() override;
    six::IntfPtr<IResultValues> GetPayload() override;
    std::unique_ptr<IResultCompleter> CreateCompleter() override;
    six::RefCntPtr<ResultItemImpl> Clone() const override;
    std::wstring WriteText(bool escaped) override;
    const wchar_t* ReadText(const wchar_t* fields, bool escaped) override;

    void SetCountryNumber(int32_t number);
    int32_t GetCountryNumber() const;
    void SetRecord(const CountryEntryPtr& record);
    CountryEntryPtr GetRecord() const { return record_; }

private:
    CountryEntryPtr record_;
    int32_t languageSeen_ = -1;
};

class FederalStateResultItem : public ResultItemImpl {
public:
    FederalStateResultItem() : ResultItemImpl(kResultFederalState) {}
    bool IsSameAs(const ResultItemPtr& other) const override;
    const wchar_t* GetName() override;
    six::IntfPtr<IResultValues> GetPayload() override;
    std::unique_ptr<IResultCompleter> CreateCompleter() override;
    six::RefCntPtr<ResultItemImpl> Clone() const override;
    // The reference name takes the text's place.
    std::wstring WriteText(bool escaped) override;
    const wchar_t* ReadText(const wchar_t* fields, bool escaped) override;
    bool NeedsEscape() const override;

    void SetStateId(int32_t id);
    // -1 without one.
    int32_t GetStateId() const;
    void SetRecord(const FederalStateEntryPtr& record);
    FederalStateEntryPtr GetRecord() const { return record_; }
    const std::wstring& ReferenceName() const { return referenceName_; }
    // From a text form: the hint for the first look-up.
    void SetReferenceName(const std::wstring& name)
    {
        referenceName_ = name;
        referenceFromRecord_ = false;
    }

private:
    FederalStateEntryPtr record_;
    int32_t languageSeen_ = -1;
    std::wstring referenceName_;
    bool referenceFromRecord_ = false;
};

// Types 1, 3, 4 and 7: differ in their type and their completer.
class AreaResultItem : public ResultItemImpl {
public:
    explicit AreaResultItem(int32_t type) : ResultItemImpl(type) {}
    std::unique_ptr<IResultCompleter> CreateCompleter() override { return MakeAreaCompleter(GetType(), Context()); }
    six::RefCntPtr<ResultItemImpl> Clone() const override;
};

// Type 5: a place found by name (its id) and a counted postal code record with its rectangle.
class PlaceResultItem : public ResultItemImpl {
public:
    PlaceResultItem() : ResultItemImpl(kResultPlace) {}
    bool IsSameAs(const ResultItemPtr& other) const override;
    std::unique_ptr<IResultCompleter> CreateCompleter() override { return MakeAreaCompleter(GetType(), Context()); }
    six::RefCntPtr<ResultItemImpl> Clone() const override;
    std::wstring WriteText(bool escaped) override;
    const wchar_t* ReadText(const wchar_t* fields, bool escaped) override;
    // Value 4 (the position) is taken from the place's map object first.
    six::IntfPtr<IResultValues> GetPayload() override;

    int32_t GetPlaceId() const { return placeId_; }
    void SetPlaceId(int32_t id) { placeId_ = id; }
    const PostalCodeEntryPtr& GetPostalRecord() const { return postal_; }
    void SetPostalRecord(const PostalCodeEntryPtr& record) { postal_ = record; }
    // The search record the place was made from: the place id is its area, named through the
    // map's area names; the text is the record's code. Empty: no name, text or id.
    void SetRecord(const PostalCodeEntryPtr& record);

private:
    int32_t placeId_ = -1;
    PostalCodeEntryPtr postal_;
};

// Hands the kinds above to CreateResultItem's table.
void RegisterAreaResultKinds(const std::function<void(int32_t, ResultItemFactory)>& add);
