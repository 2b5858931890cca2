#include "poi/iterator_result_lists.h"

#include <new>

#include "base/services/app_functionality.h"

namespace {

six::RefCntPtr<StreetIndexEngine> StreetIndexOf(const six::IntfPtr<IComponentContext>& context) {
    six::RefCntPtr<StreetIndexEngine> engine;
    if (context)
        context->GetStreetIndex(engine);
    return engine;
}

ResultItemPtr Duplicate(const ResultItemPtr& element) {
    ResultItemImpl* impl = AsResultItemImpl(element);
    return impl ? MakeResultItemPtr(impl->Clone()) : ResultItemPtr();
}

template <class Kind> six::RefCntPtr<Kind> NewElement(const six::IntfPtr<IComponentContext>& context) {
    six::RefCntPtr<Kind> element(new (std::nothrow) Kind);
    if (element)
        element->SetFilter(context);
    return element;
}

StreetRef RefOfHit(const AddressHit& hit) {
    const uint32_t* words = hit.GetReference();
    return StreetRef{{words[0], words[1]}};
}

} // namespace

StreetRef StreetKeyOfChain(const ResultItemPtr& chain) {
    ResultItemPtr street = FindResultItemOfType(chain, kResultStreet);
    if (auto* kind = dynamic_cast<ResultItemKind9*>(AsResultItemImpl(street)))
        return kind->GetStreetKey();
    return StreetRef{{0xFFFFFFFFu, 0xFFFFFFFFu}};
}

AddressFilter FilterOfParameters(const SearchParameters& parameters) {
    AddressFilter filter;
    filter.region = static_cast<uint32_t>(parameters.countryNumber) & 0xFF;
    filter.regionKey = parameters.stateId;
    if (filter.regionKey != 0 && filter.regionKey < 0x100)
        filter.regionKey |= filter.region << 8;
    filter.thirdValue = static_cast<uint32_t>(parameters.language);
    filter.thirdMode = static_cast<uint32_t>(parameters.mode);
    filter.option1 = parameters.secondaryMask;
    filter.option2 = parameters.mask;
    filter.option3 = parameters.flag;
    return filter;
}

// The iterator-driven base.

void IteratorResultList::ResetCounters() {
    ResultListImpl::ResetCounters();
    anchor_.Reset();
    iterator_.Reset();
    reader_.Reset();
}

void IteratorResultList::GetFirst(ResultItemPtr& out) {
    out.Reset();
    ResetCounters();
    if (Start())
        ProduceCurrent(out);
}

void IteratorResultList::GetNext(ResultItemPtr& out) {
    out.Reset();
    if (!iterator_ || !iterator_->IsValid())
        return;
    iterator_->Next();
    ProduceCurrent(out);
}

six::RefCntPtr<AddressDataReader> IteratorResultList::Reader(const SearchParameters& parameters) {
    six::RefCntPtr<StreetIndexEngine> index = StreetIndexOf(Context());
    if (!IsNaviLibOpen(Context()) || !index)
        return {};
    iterator_.Reset();
    reader_ = index->CreateAddressDataReader();
    if (reader_)
        reader_->SetFilter(FilterOfParameters(parameters));
    return reader_;
}

SearchParameters IteratorResultList::ParametersOfParent(int32_t mode) {
    SearchParameters parameters;
    GetChainAreaCode(Parent(), 0, &parameters.countryNumber);
    GetChainAreaCode(Parent(), 2, &parameters.stateId);
    if (parameters.stateId == 0xFFFF)
        parameters.stateId = 0;
    std::shared_ptr<IAppFunctionality> app = Context() ? Context()->GetAppFunctionality() : nullptr;
    parameters.language = app ? app->GetLanguage() : 0;
    parameters.mode = mode;
    parameters.mask = MatchMaskOfKind(GetKind());
    return parameters;
}

// Cities of a street.

StreetCityResultList::StreetCityResultList(const ResultItemPtr& parent, const wchar_t* text, int32_t kind,
                                           bool secondaryMask)
    : IteratorResultList(parent, text, kind), secondaryMask_(secondaryMask) {}

StreetCityResultList::StreetCityResultList(const StreetCityResultList& other)
    : IteratorResultList(other), secondaryMask_(other.secondaryMask_) {
    iterator_.Reset();
    reader_.Reset();
    source_.Reset();
    count_ = -1;
}

six::RefCntPtr<IResultList> StreetCityResultList::Clone() const {
    return six::RefCntPtr<IResultList>(new (std::nothrow) StreetCityResultList(*this));
}

bool StreetCityResultList::IsSearchable() {
    return ReadinessPasses() && static_cast<bool>(FindResultItemOfType(Parent(), kResultStreet));
}

void StreetCityResultList::ResetCounters() {
    IteratorResultList::ResetCounters();
    source_.Reset();
    cityReader_.Reset();
    count_ = -1;
}

bool StreetCityResultList::Prepare() {
    TestAndSetPrepared();
    if (iterator_)
        return true;
    ResultItemPtr street = FindResultItemOfType(Parent(), kResultStreet);
    if (!street)
        return false;
    const StreetRef key = StreetKeyOfChain(Parent());
    // The source keeps the parent's own elements: their chains are copied for each result.
    source_ = Parent();
    while (source_ && source_->GetType() != kResultStreet && source_->GetType() != kResultCrossing &&
           source_->GetType() != kResultHouseNumber)
        source_ = source_->GetNext();
    ResultItemPtr crossing = FindResultItemOfType(Parent(), kResultCrossing);
    ResultItemPtr number = crossing ? ResultItemPtr() : FindResultItemOfType(Parent(), kResultHouseNumber);
    anchor_ = street->GetNext();
    while (anchor_ && anchor_->GetType() >= kResultPlace)
        anchor_ = anchor_->GetNext();
    // The map's version is not known to the lists here: names of any language (mode 2).
    SearchParameters parameters = ParametersOfParent(2);
    parameters.secondaryMask = secondaryMask_ ? 7 : 0;
    parameters.flag = 1;
    six::RefCntPtr<AddressDataReader> reader = Reader(parameters);
    six::RefCntPtr<StreetIndexEngine> index = StreetIndexOf(Context());
    if (!reader || !index)
        return false;
    cityReader_ = index->CreateAddressDetailReader();
    if (!cityReader_)
        return false;
    uint32_t count = 0;
    if (auto* crossingKind = dynamic_cast<ResultItemKind11*>(AsResultItemImpl(crossing))) {
        iterator_ = reader->FindCitiesOfCrossing(key, crossingKind->GetCrossingKey(), GetText(), count, SearchData());
    } else if (auto* numberKind = dynamic_cast<ResultItemKind16*>(AsResultItemImpl(number))) {
        const uint32_t value = static_cast<uint32_t>(numberKind->GetHouseNumberValue());
        iterator_ = reader->FindCitiesOfHouseNumber(key, value, GetText(), count, SearchData());
    } else {
        iterator_ = reader->FindCitiesOfStreet(key, GetText(), count, SearchData());
    }
    count_ = static_cast<int32_t>(count);
    return static_cast<bool>(iterator_);
}

uint32_t StreetCityResultList::CountUpTo(uint32_t limit) {
    if (GetText()[0] == 0 && Prepare() && count_ >= 0)
        return static_cast<uint32_t>(count_);
    return ResultListImpl::CountUpTo(limit);
}

void StreetCityResultList::ProduceCurrent(ResultItemPtr& out) {
    out.Reset();
    // Records without a city are passed over in a loop, never by recursion.
    for (; iterator_ && iterator_->IsValid(); iterator_->Next()) {
        AddressHitPtr hit = iterator_->Current();
        if (!hit || !cityReader_)
            continue;
        six::RefCntPtr<ResultItemKind6> city = MakeCityOfHit(Context(), *cityReader_, *hit);
        if (!city)
            continue;
        CurrentEntryData() = hit->GetHighlightMask();
        if (anchor_)
            city->SetNext(Duplicate(anchor_));
        ResultItemPtr top = Duplicate(source_);
        if (!top)
            return;
        if (top->GetType() != kResultStreet) {
            ResultItemPtr below = top->GetNext();
            if (below && below->GetType() == kResultStreet)
                AsResultItemImpl(top)->SetNext(Duplicate(below));
        }
        AttachResultChain(top, MakeResultItemPtr(city));
        out = top;
        return;
    }
}

// Crossings and house numbers of a street outside any city.

six::RefCntPtr<IResultList> CrossingResultList::Clone() const {
    auto* copy = new (std::nothrow) CrossingResultList(*this);
    if (copy)
        copy->iterator_.Reset(), copy->reader_.Reset();
    return six::RefCntPtr<IResultList>(copy);
}

bool CrossingResultList::Start() {
    anchor_ = FindResultItemOfType(Parent(), kResultStreet);
    six::RefCntPtr<AddressDataReader> reader = Reader(ParametersOfParent(1));
    if (!anchor_ || !reader)
        return false;
    iterator_ = reader->FindCrossingStreets(StreetKeyOfChain(anchor_), GetText(), SearchData());
    return iterator_ && iterator_->IsValid();
}

void CrossingResultList::ProduceCurrent(ResultItemPtr& out) {
    out.Reset();
    AddressHitPtr hit = iterator_ && iterator_->IsValid() ? iterator_->Current() : AddressHitPtr();
    auto crossing = hit ? NewElement<ResultItemKind11>(Context()) : six::RefCntPtr<ResultItemKind11>();
    if (!crossing)
        return;
    CurrentEntryData() = hit->GetHighlightMask();
    crossing->SetName(hit->GetName().c_str());
    crossing->SetCrossingKey(RefOfHit(*hit));
    crossing->SetNext(Duplicate(anchor_));
    out = MakeResultItemPtr(crossing);
}

six::RefCntPtr<IResultList> HouseNumberResultList::Clone() const {
    auto* copy = new (std::nothrow) HouseNumberResultList(*this);
    if (copy)
        copy->iterator_.Reset(), copy->reader_.Reset();
    return six::RefCntPtr<IResultList>(copy);
}

bool HouseNumberResultList::Start() {
    anchor_ = FindResultItemOfType(Parent(), kResultStreet);
    six::RefCntPtr<AddressDataReader> reader = Reader(ParametersOfParent(1));
    if (!anchor_ || !reader)
        return false;
    iterator_ = reader->FindHouseNumbers(StreetKeyOfChain(anchor_), GetText(), SearchData());
    return iterator_ && iterator_->IsValid();
}

void HouseNumberResultList::ProduceCurrent(ResultItemPtr& out) {
    out.Reset();
    AddressHitPtr hit = iterator_ && iterator_->IsValid() ? iterator_->Current() : AddressHitPtr();
    auto number = hit ? NewElement<ResultItemKind16>(Context()) : six::RefCntPtr<ResultItemKind16>();
    if (!number)
        return;
    CurrentEntryData() = hit->GetHighlightMask();
    number->SetName(hit->GetName().c_str());
    number->SetNext(Duplicate(anchor_));
    out = MakeResultItemPtr(number);
}

// Streets of a federal state.

six::RefCntPtr<IResultList> StateStreetResultList::Clone() const {
    auto* copy = new (std::nothrow) StateStreetResultList(*this);
    if (copy)
        copy->iterator_.Reset(), copy->reader_.Reset();
    return six::RefCntPtr<IResultList>(copy);
}

bool StateStreetResultList::IsSearchable() {
    int32_t country = 0;
    uint16_t state = 0;
    GetChainAreaCode(Parent(), 0, &country);
    GetChainAreaCode(Parent(), 2, &state);
    return ReadinessPasses() && country != 0 && state != 0;
}

bool StateStreetResultList::Start() {
    anchor_ = FindResultItemOfType(Parent(), kResultFederalState);
    six::RefCntPtr<AddressDataReader> reader = Reader(ParametersOfParent(1));
    if (!anchor_ || !reader)
        return false;
    iterator_ = reader->FindStreets(GetText(), SearchData());
    return true;
}

void StateStreetResultList::ProduceCurrent(ResultItemPtr& out) {
    out.Reset();
    AddressHitPtr hit = iterator_ && iterator_->IsValid() ? iterator_->Current() : AddressHitPtr();
    auto street = hit ? NewElement<ResultItemKind9>(Context()) : six::RefCntPtr<ResultItemKind9>();
    if (!street)
        return;
    CurrentEntryData() = hit->GetHighlightMask();
    street->SetName(hit->GetName().c_str());
    street->SetStreetKey(RefOfHit(*hit));
    street->SetNext(Duplicate(anchor_));
    out = MakeResultItemPtr(street);
}
