/*
 * Turns street index and map queries into result chains: cities of a street, crossings and house
 * numbers on it, streets of a federal state, and points of interest of a category. In the
 * iterator-driven lists, GetFirst clears the old state, Start opens a reader and an iterator, and
 * ProduceCurrent builds a chain from the hit the iterator stands on; GetNext steps first and then
 * builds. The category list instead collects and sorts its matches in GetFirst and walks them with
 * a cursor. Parent elements are duplicated before being linked into a result, so that results do
 * not relink the parent chain.
 */
#include "poi/iterator_result_lists.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "base/system.h"
#include "poi/area_result_items.h"

#include "base/services/app_functionality.h"

namespace {

// Empty without a context or when the context sets no engine, so callers test the result before
// use.
six::RefCntPtr<StreetIndexEngine> StreetIndexOf(const six::IntfPtr<IComponentContext>& context)
{
    six::RefCntPtr<StreetIndexEngine> engine;
    if (context)
        context->GetStreetIndex(engine);
    return engine;
}

// Gives an empty pointer for an element without an implementation, which lets callers pass an
// unset anchor and simply get a chain that ends there.
ResultItemPtr Duplicate(const ResultItemPtr& element)
{
    ResultItemImpl* impl = AsResultItemImpl(element);
    return impl ? MakeResultItemPtr(impl->Clone()) : ResultItemPtr();
}

// Empty when memory runs out; the callers then leave their output empty.
template <class Kind> six::RefCntPtr<Kind> NewElement(const six::IntfPtr<IComponentContext>& context)
{
    six::RefCntPtr<Kind> element(new (std::nothrow) Kind);
    if (element)
        element->SetFilter(context);
    return element;
}

// Takes the first two words of the hit's reference as the key, so the reference must hold at least
// two words.
StreetRef RefOfHit(const AddressHit& hit)
{
    const uint32_t* words = hit.GetReference();
    return StreetRef{{words[0], words[1]}};
}

} // namespace

// Looks for the street anywhere in the chain. A chain without a street element of the expected
// class gives the key with both words all ones, so callers that need a real street check for one
// themselves.
StreetRef StreetKeyOfChain(const ResultItemPtr& chain)
{
    ResultItemPtr street = FindResultItemOfType(chain, kResultStreet);
    if (auto* kind = dynamic_cast<ResultItemKind9*>(AsResultItemImpl(street)))
        return kind->GetStreetKey();
    return StreetRef{{0xFFFFFFFFu, 0xFFFFFFFFu}};
}

AddressFilter FilterOfParameters(const SearchParameters& parameters)
{
    AddressFilter filter;
    filter.region = static_cast<uint32_t>(parameters.countryNumber) & 0xFF;
    filter.regionKey = parameters.stateId;
    // A state id that fits in one byte gets the country number as its high byte: country 49 (0x31)
    // and state 9 give 0x3109. An id of 0x100 or more is taken as already complete, and 0 stays 0,
    // without the country byte.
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

void IteratorResultList::ResetCounters()
{
    ResultListImpl::ResetCounters();
    anchor_.Reset();
    iterator_.Reset();
    reader_.Reset();
}

// The reset must come before Start: it drops the previous iterator, so that a repeated call
// searches again from the beginning. When Start fails, the output stays empty.
void IteratorResultList::GetFirst(ResultItemPtr& out)
{
    out.Reset();
    ResetCounters();
    if (Start())
        ProduceCurrent(out);
}

void IteratorResultList::GetNext(ResultItemPtr& out)
{
    out.Reset();
    // Past the last hit, or before a search has been started, the output stays empty and the
    // iterator is not moved.
    if (!iterator_ || !iterator_->IsValid())
        return;
    iterator_->Next();
    ProduceCurrent(out);
}

// Opens a new reader filtered by the parameters and keeps it in reader_ for as long as the
// iterators made from it are used. Gives an empty pointer when the map library is not open or
// there is no street index; callers must test for that.
six::RefCntPtr<AddressDataReader> IteratorResultList::Reader(const SearchParameters& parameters)
{
    six::RefCntPtr<StreetIndexEngine> index = StreetIndexOf(Context());
    if (!IsNaviLibOpen(Context()) || !index)
        return {};
    // The old iterator goes before its reader is replaced, so that no iterator of the former
    // reader remains.
    iterator_.Reset();
    reader_ = index->CreateAddressDataReader();
    if (reader_)
        reader_->SetFilter(FilterOfParameters(parameters));
    return reader_;
}

// Builds the filter values from the country and state of the parent chain, the application's
// language (0 when there is no application object) and the match mask of this list's kind. The
// mode is the caller's: the lists here pass 1 for their own streets, crossings and numbers, and 2
// for city names.
SearchParameters IteratorResultList::ParametersOfParent(int32_t mode)
{
    SearchParameters parameters;
    GetChainAreaCode(Parent(), 0, &parameters.countryNumber);
    GetChainAreaCode(Parent(), 2, &parameters.stateId);
    // 0xFFFF is turned into 0 so that FilterOfParameters does not take it for a complete region
    // key.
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
    : IteratorResultList(parent, text, kind), secondaryMask_(secondaryMask)
{}

// The copy gives up the search state. If it kept the iterator, Prepare would return early on it
// and the clone would go on from the original's position instead of searching for itself.
StreetCityResultList::StreetCityResultList(const StreetCityResultList& other)
    : IteratorResultList(other), secondaryMask_(other.secondaryMask_)
{
    iterator_.Reset();
    reader_.Reset();
    source_.Reset();
    count_ = -1;
}

six::RefCntPtr<IResultList> StreetCityResultList::Clone() const
{
    return six::RefCntPtr<IResultList>(new (std::nothrow) StreetCityResultList(*this));
}

bool StreetCityResultList::IsSearchable()
{
    return ReadinessPasses() && static_cast<bool>(FindResultItemOfType(Parent(), kResultStreet));
}

void StreetCityResultList::ResetCounters()
{
    IteratorResultList::ResetCounters();
    source_.Reset();
    cityReader_.Reset();
    count_ = -1;
}

// Sets up everything ProduceCurrent needs: the element the results start with, the anchor below
// the new city, the detail reader and the iterator. The count is a by-product of the same query
// and is used by CountUpTo.
bool StreetCityResultList::Prepare()
{
    TestAndSetPrepared();
    // A running iterator means the query is already made, so asking for the count twice does not
    // repeat it. ResetCounters has to clear the iterator before a new search can begin.
    if (iterator_)
        return true;
    ResultItemPtr street = FindResultItemOfType(Parent(), kResultStreet);
    if (!street)
        return false;
    const StreetRef key = StreetKeyOfChain(Parent());
    // The source keeps the parent's own elements: their chains are copied for each result.
    source_ = Parent();
    // Stops at the first street, crossing or house number from the top. For a chain of house
    // number, street and city, the source is the house number, so the results keep it above the
    // street.
    while (source_ && source_->GetType() != kResultStreet && source_->GetType() != kResultCrossing &&
           source_->GetType() != kResultHouseNumber)
        source_ = source_->GetNext();
    // A crossing takes precedence: the house number is looked for only when the chain has no
    // crossing.
    ResultItemPtr crossing = FindResultItemOfType(Parent(), kResultCrossing);
    ResultItemPtr number = crossing ? ResultItemPtr() : FindResultItemOfType(Parent(), kResultHouseNumber);
    anchor_ = street->GetNext();
    // Skips what lies directly below the street with a type of kResultPlace or higher. The city
    // found takes the place of those elements, and the anchor is what remains below it, possibly
    // nothing.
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
    // The narrowest query is chosen: cities of the crossing, else of the house number, else of the
    // whole street. All three write the count and apply the text of the list.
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

uint32_t StreetCityResultList::CountUpTo(uint32_t limit)
{
    // Without a search text the count delivered by the query is returned as it is, and the limit
    // plays no part. With a text, or when the query cannot be made, the base class does the
    // counting.
    if (GetText()[0] == 0 && Prepare() && count_ >= 0)
        return static_cast<uint32_t>(count_);
    return ResultListImpl::CountUpTo(limit);
}

// Moves on to the next record that gives a city and leaves the iterator standing on it, because
// GetNext steps forward before it calls this again.
void StreetCityResultList::ProduceCurrent(ResultItemPtr& out)
{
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
        // Below a crossing or house number the street is copied as well. The city chain is then
        // attached to a result that has its own street element, not the one shared with the parent
        // chain.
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

six::RefCntPtr<IResultList> CrossingResultList::Clone() const
{
    auto* copy = new (std::nothrow) CrossingResultList(*this);
    if (copy)
        copy->iterator_.Reset(), copy->reader_.Reset();
    return six::RefCntPtr<IResultList>(copy);
}

// The street of the parent chain serves both as the search key and as the anchor under each
// crossing. False when there is no street, no reader or no first hit, and GetFirst then gives an
// empty result.
bool CrossingResultList::Start()
{
    anchor_ = FindResultItemOfType(Parent(), kResultStreet);
    six::RefCntPtr<AddressDataReader> reader = Reader(ParametersOfParent(1));
    if (!anchor_ || !reader)
        return false;
    iterator_ = reader->FindCrossingStreets(StreetKeyOfChain(anchor_), GetText(), SearchData());
    return iterator_ && iterator_->IsValid();
}

void CrossingResultList::ProduceCurrent(ResultItemPtr& out)
{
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

six::RefCntPtr<IResultList> HouseNumberResultList::Clone() const
{
    auto* copy = new (std::nothrow) HouseNumberResultList(*this);
    if (copy)
        copy->iterator_.Reset(), copy->reader_.Reset();
    return six::RefCntPtr<IResultList>(copy);
}

bool HouseNumberResultList::Start()
{
    anchor_ = FindResultItemOfType(Parent(), kResultStreet);
    six::RefCntPtr<AddressDataReader> reader = Reader(ParametersOfParent(1));
    if (!anchor_ || !reader)
        return false;
    iterator_ = reader->FindHouseNumbers(StreetKeyOfChain(anchor_), GetText(), SearchData());
    return iterator_ && iterator_->IsValid();
}

void HouseNumberResultList::ProduceCurrent(ResultItemPtr& out)
{
    out.Reset();
    AddressHitPtr hit = iterator_ && iterator_->IsValid() ? iterator_->Current() : AddressHitPtr();
    auto number = hit ? NewElement<ResultItemKind16>(Context()) : six::RefCntPtr<ResultItemKind16>();
    if (!number)
        return;
    CurrentEntryData() = hit->GetHighlightMask();
    // The element gets its own copy of the hit's record, so it does not depend on the iterator's
    // current hit. When the hit is of another class or the copy cannot be allocated, the record
    // stays empty and the plain name is set below.
    if (const auto* entry = dynamic_cast<const HouseNumberHit*>(hit.Get()))
        number->SetHouseNumberRecord(six::RefCntPtr<HouseNumberHit>(new (std::nothrow) HouseNumberHit(*entry)));
    if (!number->GetHouseNumberRecord())
        number->SetName(hit->GetName().c_str());
    number->SetNext(Duplicate(anchor_));
    out = MakeResultItemPtr(number);
}

// Streets of a federal state.

six::RefCntPtr<IResultList> StateStreetResultList::Clone() const
{
    // The clone drops the iterator and both readers, so its own GetFirst opens new ones and
    // neither list moves the other's position.
    auto* copy = new (std::nothrow) StateStreetResultList(*this);
    if (copy)
        copy->iterator_.Reset(), copy->reader_.Reset(), copy->townReader_.Reset();
    return six::RefCntPtr<IResultList>(copy);
}

void StateStreetResultList::ResetCounters()
{
    IteratorResultList::ResetCounters();
    townReader_.Reset();
}

// Both a country and a state are required, since the search has no street or city to narrow it.
bool StateStreetResultList::IsSearchable()
{
    int32_t country = 0;
    uint16_t state = 0;
    GetChainAreaCode(Parent(), 0, &country);
    GetChainAreaCode(Parent(), 2, &state);
    return ReadinessPasses() && country != 0 && state != 0;
}

bool StateStreetResultList::Start()
{
    anchor_ = FindResultItemOfType(Parent(), kResultFederalState);
    six::RefCntPtr<AddressDataReader> reader = Reader(ParametersOfParent(1));
    if (!anchor_ || !reader)
        return false;
    iterator_ = reader->FindStreets(GetText(), SearchData());
    // The towns are read through a reader of their own, so that the street search's queries
    // and cache stay as they are; names of any language, as the town lists read them.
    six::RefCntPtr<StreetIndexEngine> index = StreetIndexOf(Context());
    townReader_ = index ? index->CreateAddressDataReader() : six::RefCntPtr<AddressDataReader>();
    // The town reader is optional: without it the streets are still listed, and TownsOf gives an
    // empty text.
    if (townReader_) {
        SearchParameters parameters = ParametersOfParent(2);
        parameters.flag = 1;
        townReader_->SetFilter(FilterOfParameters(parameters));
    }
    // True even when the query has no hit; ProduceCurrent checks the iterator itself and leaves
    // the output empty.
    return true;
}

// Joins the distinct town names of a street in the order found: hits A, B, A give "A, B". Hits
// without a name are passed over.
std::wstring StateStreetResultList::TownsOf(const StreetRef& street)
{
    if (!townReader_)
        return {};
    uint32_t count = 0;
    std::vector<std::wstring> names;
    bool more = false;
    for (AddressHitIteratorPtr towns = townReader_->FindCitiesOfStreet(street, L"", count, nullptr);
         towns && towns->IsValid(); towns->Next()) {
        AddressHitPtr hit = towns->Current();
        const std::wstring name = hit ? hit->GetName() : std::wstring();
        if (name.empty() || std::find(names.begin(), names.end(), name) != names.end())
            continue;
        // This test comes after the check for duplicates, so only a further distinct name sets the
        // flag. Exactly kMostTownsNamed names are listed without the dots; one more town ends the
        // loop and adds ", ...".
        if (names.size() == kMostTownsNamed) {
            more = true;
            break;
        }
        names.push_back(name);
    }
    std::wstring text;
    for (const std::wstring& name : names)
        text += (text.empty() ? L"" : L", ") + name;
    return more ? text + L", ..." : text;
}

void StateStreetResultList::ProduceCurrent(ResultItemPtr& out)
{
    out.Reset();
    AddressHitPtr hit = iterator_ && iterator_->IsValid() ? iterator_->Current() : AddressHitPtr();
    auto street = hit ? NewElement<ResultItemKind9>(Context()) : six::RefCntPtr<ResultItemKind9>();
    if (!street)
        return;
    CurrentEntryData() = hit->GetHighlightMask();
    street->SetName(hit->GetName().c_str());
    street->SetStreetKey(RefOfHit(*hit));
    // The towns become the element's secondary text, which tells apart streets of the same name
    // within the state. This costs one extra query for each street produced.
    const std::wstring towns = TownsOf(RefOfHit(*hit));
    street->SetText(towns.c_str());
    street->SetNext(Duplicate(anchor_));
    out = MakeResultItemPtr(street);
}

// Points of interest of a category.

namespace {

// Whether the object's type belongs to the category: codes are compared with and without the
// overmap flag, as the map may give either.
bool InCategory(const MapObjectKey& key, int32_t code)
{
    // The second test sets the flag and the third clears it: code 0x812 also matches a stored
    // 0x012, and code 0x012 a stored 0x812.
    return key.Contains(code) || key.Contains(code | 0x800) || key.Contains(code & 0x7FF);
}

} // namespace

CategoryPoiResultList::CategoryPoiResultList(const ResultItemPtr& parent, const wchar_t* text, int32_t kind)
    : ParentedResultList(parent, text, kind),
      matcher_(std::make_unique<NameMatcherSet>(GetText(), MatchMaskOfKind(kind), true))
{
    ResetCounters();
}

// The matcher is held by a unique pointer and cannot be shared, so the copy builds its own from
// the same text and kind.
CategoryPoiResultList::CategoryPoiResultList(const CategoryPoiResultList& other)
    : ParentedResultList(other),
      matcher_(std::make_unique<NameMatcherSet>(GetText(), MatchMaskOfKind(GetKind()), true)), country_(other.country_),
      category_(other.category_), countryNumber_(other.countryNumber_)
{}

six::RefCntPtr<IResultList> CategoryPoiResultList::Clone() const
{
    return six::RefCntPtr<IResultList>(new (std::nothrow) CategoryPoiResultList(*this));
}

bool CategoryPoiResultList::IsSearchable()
{
    return Parent() && (FindResultItemOfType(Parent(), kResultPoiSubcategory) ||
                        FindResultItemOfType(Parent(), kResultPoiCategory));
}

void CategoryPoiResultList::ResetCounters()
{
    ResultListImpl::ResetCounters();
    cursor_ = 0;
    country_.Reset();
    category_.Reset();
    countryNumber_ = 0;
}

// Runs the whole search at once: it fixes the area and the category, collects the matching
// objects, sorts them and produces the first. GetNext afterwards only moves through the sorted
// entries.
void CategoryPoiResultList::GetFirst(ResultItemPtr& out)
{
    out.Reset();
    ResetCounters();
    ranked_.clear();
    const six::IntfPtr<IComponentContext>& context = Context();
    six::RefCntPtr<StreetIndexEngine> index = StreetIndexOf(context);
    six::IntfPtr<IRetrievalEngine> engine;
    if (context)
        context->GetRetrievalEngine(engine);
    if (!IsNaviLibOpen(context) || !Parent() || !index || !engine)
        return;
    GeoRect rect;
    engine->GetBoundingRect(rect);
    country_ = FindResultItemOfType(Parent(), kResultCountry);
    if (auto* country = dynamic_cast<CountryResultItem*>(AsResultItemImpl(country_))) {
        // The element's own record is preferred; without one, the index is asked by country
        // number. If neither gives a record, the whole map is searched and countryNumber_ stays 0,
        // which turns off the country check in Produce.
        CountryEntryPtr record = country->GetRecord();
        if (!record)
            record = index->GetCountry(static_cast<uint16_t>(country->GetCountryNumber()), 0);
        if (record) {
            // A country the index knows no rectangle of is searched over the whole map.
            const GeoRect countryRect = record->GetRect();
            if (countryRect.x1 != countryRect.x2 && countryRect.y1 != countryRect.y2)
                rect = countryRect;
            countryNumber_ = record->GetNumber();
        }
    }
    category_ = FindResultItemOfType(Parent(), kResultPoiSubcategory);
    if (!category_)
        category_ = FindResultItemOfType(Parent(), kResultPoiCategory);
    auto* category = dynamic_cast<ResultItemKind13*>(AsResultItemImpl(category_));
    if (!category)
        return;
    const MapObjectKey& key = category->GetObjectKey();
    int32_t first = key.rangeLow;
    int32_t end = key.rangeHigh;
    // An explicit set of types overrides the key's range. The end is exclusive: types 0x810 and
    // 0x815 give the range 0x810 to 0x816, and an object of type 0x812 in between is dropped later
    // by InCategory.
    if (!key.types.empty()) {
        first = *key.types.begin();
        end = *key.types.rbegin() + 1;
    }
    // Both ends must carry the overmap flag; otherwise nothing is queried and the list stays
    // empty.
    if ((first & 0x800) == 0 || (end & 0x800) == 0)
        return;
    ObjectIteratorPtr objects;
    engine->QueryObjects(objects, rect, first, end);
    // The query's range spans every code between the set's ends; only the set's own types are
    // taken. Names are matched as they come, so that the cap counts results, not candidates.
    size_t seen = 0;
    for (MapObjectPtr object; objects && objects->Next();) {
        // Cancelling is checked once in 256 objects, counted before any filtering, so that a long
        // run without matches can also be stopped.
        if ((++seen & 0xFF) == 0 && Cancelled())
            return;
        objects->GetCurrent(object);
        if (!object || !InCategory(key, object->GetTypeCode()))
            continue;
        ListEntry<Candidate> entry;
        entry.record = {object, object->GetName()};
        entry.classIndex = MatchName(*matcher_, entry.record.name, entry.mask, &SearchEntryData());
        // The cast makes a negative class a very large number, so one comparison rejects both a
        // result such as -1 and a class at or beyond the end.
        if (static_cast<uint32_t>(entry.classIndex) >= static_cast<uint32_t>(matcher_->End()))
            continue;
        ranked_.push_back(std::move(entry));
        // The cap applies to matches in the order the map delivers them, before sorting.
        if (ranked_.size() >= kMaxCollected)
            break;
    }
    if (Cancelled())
        return;
    // Best match first; within one match, by name (nameless ones first).
    std::stable_sort(ranked_.begin(), ranked_.end(), [](const auto& a, const auto& b) {
        // A lower class index is the better match. As the sort is stable, entries equal in class
        // and name keep the map's order.
        if (a.classIndex != b.classIndex)
            return a.classIndex < b.classIndex;
        return CompareNames(a.record.name.c_str(), b.record.name.c_str()) < 0;
    });
    cursor_ = 0;
    Produce(out);
}

void CategoryPoiResultList::GetNext(ResultItemPtr& out)
{
    out.Reset();
    // The cursor stands on the entry last produced, so it moves first. It stops at the end of the
    // list, where further calls give an empty result.
    if (cursor_ < ranked_.size())
        ++cursor_;
    Produce(out);
}

// Builds the chain for the first acceptable entry at or after the cursor: the point of interest,
// its subcategory and category, then the country. The cursor stays on the entry used.
void CategoryPoiResultList::Produce(ResultItemPtr& out)
{
    out.Reset();
    const six::IntfPtr<IComponentContext>& context = Context();
    six::RefCntPtr<StreetIndexEngine> index = StreetIndexOf(context);
    for (; cursor_ < ranked_.size(); ++cursor_) {
        const ListEntry<Candidate>& entry = ranked_[cursor_];
        const MapObjectPtr& object = entry.record.object;
        if (!object)
            continue;
        // The search area is a rectangle and can reach into neighbouring countries, so objects
        // with another country number are skipped here.
        if (countryNumber_ != 0 && object->GetCountryNumber() != countryNumber_) {
            DebugTrace(L"ATTENTION: Skipped Result %s, CountryCode: %d\n", entry.record.name.c_str(),
                       static_cast<int>(object->GetCountryNumber()));
            continue;
        }
        break;
    }
    if (cursor_ >= ranked_.size() || !index)
        return;
    const ListEntry<Candidate>& entry = ranked_[cursor_];
    CurrentEntryData() = entry.mask;
    auto poi = NewElement<ResultItemKind15>(context);
    if (!poi)
        return;
    poi->SetPoiObject(
        index->GetStreetOfObject(static_cast<uint32_t>(entry.record.object->GetObjectId()), entry.record.name, -1, -1));
    // The name from the map object fills in when the element has none after the index lookup.
    if (poi->Name().empty())
        poi->SetName(entry.record.name.c_str());
    ResultItemPtr chain = Duplicate(category_);
    if (!chain)
        return;
    // The category below a subcategory is copied too, because the link of the lowest category
    // element is rewritten next and must not be changed in the parent chain.
    if (chain->GetType() == kResultPoiSubcategory) {
        ResultItemPtr below = chain->GetNext();
        if (below && below->GetType() == kResultPoiCategory)
            AsResultItemImpl(chain)->SetNext(Duplicate(below));
    }
    // The lowest category element stands over the country.
    ResultItemPtr lowest = chain;
    while (lowest->GetNext() && lowest->GetNext()->GetType() >= kResultPoiCategory)
        lowest = lowest->GetNext();
    // Replaces whatever followed the categories, so the chain ends with a copy of the country, or
    // with the categories when no country was found.
    AsResultItemImpl(lowest)->SetNext(country_ ? Duplicate(country_) : ResultItemPtr());
    poi->SetNext(chain);
    out = MakeResultItemPtr(poi);
    // The completer runs last, since it works on the finished chain in the output.
    if (std::unique_ptr<IResultCompleter> completer = poi->CreateCompleter())
        completer->Complete(out);
}
