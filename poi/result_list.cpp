/*
 * Holds what the result lists have in common: text, kind, context and the prepared flag, with
 * counting and refining built on the virtual GetFirst, GetNext and Clone. A derived list gathers
 * its results once, behind the flag that TestAndSetPrepared raises; a refined clone has the flag
 * lowered again so that it searches for its own text. The free functions turn a list kind into a
 * word mask, compare names and read area numbers from a chain.
 */
#include "poi/result_list.h"

#include <cstring>

#include "addresssearch/name_matcher_set.h"
#include "mapdata/key_comparator.h"
#include "platform/text.h"

ResultListImpl::ResultListImpl(const wchar_t* text, int32_t kind) : text_(text ? text : L""), kind_(kind) {}

// The prepared flag is copied too, so a derived copy constructor has to copy what its preparation
// gathered, or the clone would count as prepared with nothing in it.
ResultListImpl::ResultListImpl(const ResultListImpl& other)
    : IResultList(), text_(other.text_), kind_(other.kind_), context_(other.context_), readiness_(other.readiness_),
      current_(other.current_), prepared_(other.prepared_), statistics_(other.statistics_)
{}

ResultListImpl::~ResultListImpl()
{
    readiness_.Reset();
    context_.Reset();
}

six::RefCntPtr<IResultList> ResultListImpl::CreateRefined(const wchar_t* text, int32_t kind)
{
    std::wstring ownText = text_;
    const int32_t ownKind = kind_;
    if (text)
        text_ = text;
    if (kind != -1)
        kind_ = kind;
    // The new text and kind stand in this list while Clone runs, because derived copy constructors
    // build their matchers from GetText and GetKind. Until they are put back, no other thread may
    // use the list.
    six::RefCntPtr<IResultList> copy = Clone();
    text_ = std::move(ownText);
    kind_ = ownKind;
    if (auto* impl = dynamic_cast<ResultListImpl*>(copy.Get()))
        impl->prepared_ = false;
    return copy;
}

// Counting restarts the search and leaves the list at the last result counted: with limit 3 and
// five results it stops on the third.
uint32_t ResultListImpl::CountUpTo(uint32_t limit)
{
    ResultItemPtr item;
    GetFirst(item);
    if (!item)
        return 0;
    uint32_t count = 1;
    while (count < limit) {
        GetNext(item);
        if (!item)
            break;
        ++count;
    }
    return count;
}

void ResultListImpl::ResetCounters()
{
    search_.Clear();
    current_.Clear();
}

bool ResultListImpl::TestAndSetPrepared()
{
    const bool was = prepared_;
    prepared_ = true;
    return was;
}

bool ResultListImpl::ReadinessPasses() const
{
    return !readiness_ || readiness_->IsReady();
}

uint32_t ResultTypeToListKind(int32_t kind)
{
    switch (kind) {
    case 1:
        return 7;
    case 2:
        return 39;
    case 3:
        return 295;
    case 4:
        return 2343;
    default:
        return 1;
    }
}

ResultTextMatcher::ResultTextMatcher(const wchar_t* text, uint32_t mask)
    : matcher_(std::make_unique<NameMatcherSet>(text ? text : L"", mask, true))
{}

ResultTextMatcher::~ResultTextMatcher() = default;

bool ResultTextMatcher::Matches(const wchar_t* name, FormatterEntryData& entry)
{
    if (!name)
        return false;
    // Stored names are Windows-1252: one byte per character, whatever the text holds.
    const std::string narrow = plat::WideToCodePage(name);
    const int32_t index = matcher_->Match(narrow.c_str(), entry, nullptr);
    // A negative index becomes a large unsigned number, -1 for instance 4294967295, and so fails
    // the test just as End itself does.
    return static_cast<uint32_t>(index) < static_cast<uint32_t>(matcher_->End());
}

int CompareNames(const wchar_t* a, const wchar_t* b)
{
    return CompareTextAccents(a, b);
}

int CompareNamesNoCase(const wchar_t* a, const wchar_t* b)
{
    return CompareTextNoCase(a, b);
}

bool GetChainAreaCode(ResultItemPtr chain, int32_t which, void* out)
{
    if (!chain || !out || (which != 0 && which != 2))
        return false;
    ResultItemPtr element = FindResultItemOfType(chain, which == 0 ? kResultCountry : kResultFederalState);
    int32_t number = 0;
    bool has = false;
    if (element) {
        six::IntfPtr<IResultValues> values = element->GetPayload();
        has = values && values->GetNumber(which == 0 ? kValueCountryNumber : kValueStateNumber, number);
    }
    if (which == 0) {
        const int32_t value = has ? number : 0;
        std::memcpy(out, &value, sizeof value);
        return static_cast<bool>(element);
    }
    const uint16_t id = !element ? 0 : has ? static_cast<uint16_t>(number) : 0xFFFF;
    std::memcpy(out, &id, sizeof id);
    return id != 0;
}
