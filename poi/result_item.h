#pragma once
// Result elements and result chains. A chain runs from its most specific element (a house
// number, a POI) down to the country; type numbers strictly fall along it, and lower elements
// are shared between chains, so a chain handed on is never changed in place by anyone else.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "base/component_context.h"
#include "base/ref_cnt_ptr.h"
#include "mapdata/map_object.h"
#include "poi/result_values.h"

// Element types (part of the stored text form).
enum ResultType : int32_t {
    kResultCountry = 0,
    kResultArea9 = 1,
    kResultFederalState = 2,
    kResultArea3 = 3,
    kResultArea20 = 4,
    kResultPlace = 5,
    kResultCity = 6,
    kResultArea1 = 7,
    kResultObject = 8,
    kResultStreet = 9,
    kResultPosition = 10,
    kResultCrossing = 11,
    kResultFullPostcode = 12,
    kResultPoiCategory = 13,
    kResultPoiSubcategory = 14,
    kResultPoi = 15,
    kResultHouseNumber = 16,
    kResultAddressPoint = 17,
    kResultTypeCount = 18,
};

// Value keys in use across kinds.
constexpr int32_t kValueCountryNumber = 0;
constexpr int32_t kValueStateNumber = 1;
constexpr int32_t kValueCountryCode = 2;
constexpr int32_t kValueStateName = 3;
constexpr int32_t ResultAttributePosition = 4;
constexpr int32_t ResultAttributeExtended = 7;

class IResultItem {
public:
    virtual ~IResultItem() = default;
    virtual bool IsSameAs(const six::IntfPtr<IResultItem>& other) const = 0;
    virtual bool IsNotSameAs(const six::IntfPtr<IResultItem>& other) const = 0;
    virtual six::IntfPtr<IResultItem> GetNext() const = 0;
    virtual int32_t GetType() const = 0;
    // Null when empty.
    virtual const wchar_t* GetName() = 0;
    virtual const wchar_t* GetText() const = 0;
    // The element's values; the caller shares them and may keep them past the element.
    virtual six::IntfPtr<IResultValues> GetPayload() = 0;
};

using ResultItemPtr = six::IntfPtr<IResultItem>;

// Adds to a chain the elements its top element implies (country, state, areas).
class IResultCompleter {
public:
    virtual ~IResultCompleter() = default;
    // True when the chain was completed; chain may be replaced by a new top.
    virtual bool Complete(ResultItemPtr& chain) = 0;
    // The same for routing: the elements are also tied to their map objects.
    virtual bool CompleteForRoute(ResultItemPtr& chain) { return Complete(chain); }
};

class ResultItemImpl : public IResultItem, public IResultValueSource {
public:
    explicit ResultItemImpl(int32_t type);
    // Copy construction of a kind: references shared, values copied into a new map.
    ResultItemImpl(const ResultItemImpl& other);
    ResultItemImpl& operator=(const ResultItemImpl&) = delete;
    ~ResultItemImpl() override;

    bool IsSameAs(const ResultItemPtr& other) const override;
    bool IsNotSameAs(const ResultItemPtr& other) const override { return !IsSameAs(other); }
    ResultItemPtr GetNext() const override { return next_; }
    int32_t GetType() const override { return type_; }
    const wchar_t* GetName() override { return name_.empty() ? nullptr : name_.c_str(); }
    const wchar_t* GetText() const override { return text_.empty() ? nullptr : text_.c_str(); }
    six::IntfPtr<IResultValues> GetPayload() override;

    void Assign(const ResultItemImpl& other);
    void SetName(const wchar_t* name) { name_ = name ? name : L""; }
    void SetText(const wchar_t* text) { text_ = text ? text : L""; }
    void SetNext(const ResultItemPtr& lower);
    void SetMapObject(const six::RefCntPtr<MapObject>& object)
    {
        std::lock_guard lock(lazy_);
        mapObject_ = object;
    }
    virtual six::RefCntPtr<MapObject> GetMapObject()
    {
        std::lock_guard lock(lazy_);
        return mapObject_;
    }
    void SetFilter(const six::IntfPtr<IComponentContext>& context) { context_ = context; }
    const six::IntfPtr<IComponentContext>& Context() const { return context_; }
    // This kind's chain completer, or null.
    virtual std::unique_ptr<IResultCompleter> CreateCompleter() { return nullptr; }
    // Fills a value on first read when the kind can; nothing here.
    void LoadValue(int32_t /*key*/) override {}
    // A new element of the same kind with the same state (see the copy constructor).
    virtual six::RefCntPtr<ResultItemImpl> Clone() const;

    // Text form: this element's part ("[type]|name|text" and the kind's fields); escaped: the
    // names are written escaped (the chain's text then carries the marker).
    virtual std::wstring WriteText(bool escaped);
    // Reads the part after the type (it begins at the first "|"); the position of the "|" after
    // the last field consumed, or null when nothing follows or a field is missing.
    virtual const wchar_t* ReadText(const wchar_t* fields, bool escaped);
    // Whether a name of this element needs the escaped form.
    virtual bool NeedsEscape() const;
    // The text form of the chain from this element down.
    std::wstring ChainToText();

    const std::wstring& Name() const { return name_; }
    const std::wstring& Text() const { return text_; }
    ResultValueMap& Values() { return *values_; }
    const ResultValueMap& Values() const { return *values_; }

protected:
    // Guards what kinds fill on first use: elements are shared between the search worker and
    // the interface, and either may ask first. Taken before the value map's own lock.
    std::recursive_mutex& LazyMutex() const { return lazy_; }

private:
    mutable std::recursive_mutex lazy_;
    int32_t type_;
    std::wstring name_;
    std::wstring text_;
    ResultItemPtr next_;
    six::RefCntPtr<MapObject> mapObject_; // guarded by lazy_
    six::IntfPtr<IComponentContext> context_;
    six::RefCntPtr<ResultValueMap> values_; // never empty
};

// The element behind an IResultItem pointer when it is one of ours.
ResultItemImpl* AsResultItemImpl(const ResultItemPtr& item);
// Wraps an element in a new holder.
ResultItemPtr MakeResultItemPtr(const six::RefCntPtr<ResultItemImpl>& item);

// Makes an empty element of a type; kinds register their factory. Types without a registered
// kind get the base element.
using ResultItemFactory = std::function<six::RefCntPtr<ResultItemImpl>(int32_t type)>;
void RegisterResultItemKind(int32_t type, ResultItemFactory factory);
// Empty when the type is outside 0..17 or reserved is not 0.
ResultItemPtr CreateResultItem(int32_t type, int32_t reserved);

// Copies the chain's elements down to lowestType (types 4-9, 11, 16, 17 only; any other type
// on the way gives empty); the copy shares the elements below.
ResultItemPtr CopyResultItem(const ResultItemPtr& chain, int32_t lowestType);
ResultItemPtr FindResultItemOfType(const ResultItemPtr& chain, int32_t type);
// Splices element's top into chain where its type belongs (replacing an element of that type).
// The chain's top is changed in place; the elements below it on the way are copied first, as
// other chains may share them.
void AttachResultChain(ResultItemPtr chain, ResultItemPtr element);

// Value of key in a "~"-separated "key=value" text, within a section opened by "section=name"
// when section is not empty; keys and section names ignore letter case. completeRecordsOnly:
// a last record without its closing separator is never examined (navigation management's
// reading of the POI info text); otherwise it counts as the others.
std::wstring FindSectionValue(const std::wstring& text, const std::wstring& section, const std::wstring& key,
                              const std::wstring& defaultValue, wchar_t separator, bool completeRecordsOnly = false);
std::wstring GetResultAttribute(const ResultItemPtr& item, const std::wstring& section, const std::wstring& key,
                                const std::wstring& defaultValue, wchar_t separator, bool completeRecordsOnly = false);
