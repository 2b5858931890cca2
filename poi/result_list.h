#pragma once
// Base of every result list: one search step that hands out its results one at a time as
// result chains, plus the helpers the lists and elements share.
#include <cstdint>
#include <memory>
#include <string>

#include "addresssearch/address_search_readiness.h"
#include "addresssearch/char_set256.h"
#include "base/component_context.h"
#include "base/ref_cnt_ptr.h"
#include "poi/result_item.h"

class NameMatcherSet;

// Display data of a result (match positions), eight 32-bit words.
using FormatterEntryData = CharSet256;

class IResultList {
public:
    virtual ~IResultList() = default;
    virtual const wchar_t* GetText() const = 0;
    // A clone with the given text (when not null) and kind (when not -1), not yet prepared.
    virtual six::RefCntPtr<IResultList> CreateRefined(const wchar_t* text, int32_t kind) = 0;
    virtual int32_t GetKind() const = 0;
    // Results counted up to limit; 1 whenever there is a first result.
    virtual uint32_t CountUpTo(uint32_t limit) = 0;
    virtual void SetContext(const six::IntfPtr<IComponentContext>& context) = 0;
    // Restarts the search; empty at the end.
    virtual void GetFirst(ResultItemPtr& out) = 0;
    virtual void GetNext(ResultItemPtr& out) = 0;
    virtual bool IsSearchable() = 0;
    virtual void ResetCounters() = 0;
    // The previous prepared flag; sets it.
    virtual bool TestAndSetPrepared() = 0;
    virtual six::RefCntPtr<IResultList> Clone() const = 0;
};

class ResultListImpl : public IResultList {
public:
    ResultListImpl(const wchar_t* text, int32_t kind);
    // The copy every Clone starts from; the search entry data start at zero.
    ResultListImpl(const ResultListImpl& other);
    ResultListImpl& operator=(const ResultListImpl&) = delete;
    ~ResultListImpl() override;

    const wchar_t* GetText() const override { return text_.c_str(); }
    six::RefCntPtr<IResultList> CreateRefined(const wchar_t* text, int32_t kind) override;
    int32_t GetKind() const override { return kind_; }
    uint32_t CountUpTo(uint32_t limit) override;
    void SetContext(const six::IntfPtr<IComponentContext>& context) override { context_ = context; }
    bool IsSearchable() override { return true; }
    void ResetCounters() override;
    bool TestAndSetPrepared() override;

    void SetReadiness(const six::IntfPtr<AddressSearchReadiness>& readiness) { readiness_ = readiness; }
    void SetStatistics(bool on) { statistics_ = on; }
    bool Statistics() const { return statistics_; }
    // True without a readiness object.
    bool ReadinessPasses() const;
    const FormatterEntryData& CurrentEntryData() const { return current_; }
    FormatterEntryData& CurrentEntryData() { return current_; }
    FormatterEntryData& SearchEntryData() { return search_; }
    const six::IntfPtr<IComponentContext>& Context() const { return context_; }
    bool IsPrepared() const { return prepared_; }

private:
    std::wstring text_;
    int32_t kind_;
    six::IntfPtr<IComponentContext> context_;
    six::IntfPtr<AddressSearchReadiness> readiness_;
    FormatterEntryData current_;
    FormatterEntryData search_;
    bool prepared_ = false;
    bool statistics_ = false;
};

// Word-class mask of a list kind: 1 -> 7, 2 -> 39, 3 -> 295, 4 -> 2343, else 1.
uint32_t ResultTypeToListKind(int32_t kind);

// Whether a name matches the typed text in the selected word classes.
class ResultTextMatcher {
public:
    ResultTextMatcher(const wchar_t* text, uint32_t mask);
    ~ResultTextMatcher();
    ResultTextMatcher(const ResultTextMatcher&) = delete;
    ResultTextMatcher& operator=(const ResultTextMatcher&) = delete;

    // Fills entry with the match positions.
    bool Matches(const wchar_t* name, FormatterEntryData& entry);

private:
    std::unique_ptr<NameMatcherSet> matcher_;
};

// Name orders of the lists; a null text on either side gives 0.
int CompareNames(const wchar_t* a, const wchar_t* b);
int CompareNamesNoCase(const wchar_t* a, const wchar_t* b);

// which 0: the chain's country number (32 bits); which 2: its federal state id (16 bits, 0xFFFF
// for a state without one). False (nothing written) for another which, an empty chain or null out.
bool GetChainAreaCode(ResultItemPtr chain, int32_t which, void* out);
