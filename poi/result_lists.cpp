/*
 * Runs the steps of an address search over the street index and the map data: countries with their
 * states, cities, crossings, house numbers and postal codes. Countries, crossings and house
 * numbers are gathered once in Prepare and then walked with a cursor, while cities and postal
 * codes are read from live index iterators that GetFirst opens or resets. A caller starts with
 * GetFirst and goes on with GetNext until the result comes back empty. A result is a new element
 * put on top of a chain that holds the parent's street, or the country with the state and areas
 * placed by type number. The Create functions pick the list class, some of them by what the parent
 * chain contains.
 */
#include "poi/result_lists.h"

#include <algorithm>
#include <cwchar>
#include <new>

#include "base/services/app_functionality.h"
#include "mapdata/map_dataset.h"
#include "base/system.h"
#include "platform/text.h"
#include "poi/area_result_items.h"
#include "poi/country_codes.h"
#include "poi/iterator_result_lists.h"
#include "poi/place_result_items.h"

namespace {

six::RefCntPtr<StreetIndexEngine> StreetIndexOf(const six::IntfPtr<IComponentContext>& context)
{
    six::RefCntPtr<StreetIndexEngine> engine;
    if (context)
        context->GetStreetIndex(engine);
    return engine;
}

six::IntfPtr<IRetrievalEngine> RetrievalOf(const six::IntfPtr<IComponentContext>& context)
{
    six::IntfPtr<IRetrievalEngine> engine;
    if (context)
        context->GetRetrievalEngine(engine);
    return engine;
}

// A failed allocation gives an empty pointer, which the callers test, and the context is in place
// before any record is set on the element.
template <class Kind> six::RefCntPtr<Kind> NewElement(const six::IntfPtr<IComponentContext>& context)
{
    six::RefCntPtr<Kind> element(new (std::nothrow) Kind);
    if (element)
        element->SetFilter(context);
    return element;
}

// A missing record gives an empty chain, so the result of a lookup can be passed in unchecked.
ResultItemPtr CountryElement(const CountryEntryPtr& record, const six::IntfPtr<IComponentContext>& context)
{
    auto country = NewElement<CountryResultItem>(context);
    if (!country || !record)
        return {};
    country->SetRecord(record);
    return MakeResultItemPtr(country);
}

ResultItemPtr StateElement(const FederalStateEntryPtr& record, const ResultItemPtr& below,
                           const six::IntfPtr<IComponentContext>& context)
{
    auto state = NewElement<FederalStateResultItem>(context);
    if (!state || !record)
        return {};
    state->SetRecord(record);
    state->SetNext(below);
    return MakeResultItemPtr(state);
}

void SkipLog(const std::wstring& name)
{
    DebugTrace(L"ATTENTION: Skipped Result %s\n", name.c_str());
}

int32_t CountryNumberOfChain(const ResultItemPtr& chain)
{
    // GetChainAreaCode writes nothing for an empty chain, so the starting 0 is what the caller
    // then gets.
    int32_t number = 0;
    GetChainAreaCode(chain, 0, &number);
    return number;
}

int32_t StateNumberOfChain(const ResultItemPtr& chain)
{
    uint16_t id = 0;
    GetChainAreaCode(chain, 2, &id);
    // A state without a number reads as 0 here, the same as no state at all.
    return id == 0xFFFF ? 0 : id;
}

} // namespace

int32_t MatchName(NameMatcherSet& matcher, const std::wstring& name, CharSet256& highlight, CharSet256* next)
{
    // Stored names are Windows-1252: one byte per character.
    const std::string narrow = plat::WideToCodePage(name);
    // The mask is emptied first so that it holds no positions of the name tried before; next is
    // handed on as it stands. The index returned counts as a match when it lies below the
    // matcher's End.
    highlight.Clear();
    return matcher.Match(narrow.c_str(), highlight, next);
}

// Gives -1 without a context or application object. The country and city lists give up on that
// value, while the postal code list carries on with 0.
int32_t ListLanguage(const six::IntfPtr<IComponentContext>& context)
{
    std::shared_ptr<IAppFunctionality> app = context ? context->GetAppFunctionality() : nullptr;
    return app ? MapLanguageCode(app->GetLanguage()) : -1;
}

// Parented and country-scoped lists.

ParentedResultList::ParentedResultList(const ResultItemPtr& parent, const wchar_t* text, int32_t kind)
    : ResultListImpl(text, kind), parent_(parent)
{}

// Looks the country up afresh and keeps its element in country_ as a side effect, also when called
// from IsSearchable. The result is 0 when the parent chain has no country element of the expected
// class.
int32_t CountryScopedResultList::ResolveCountry()
{
    country_ = FindResultItemOfType(Parent(), kResultCountry);
    auto* country = dynamic_cast<CountryResultItem*>(AsResultItemImpl(country_));
    return country ? country->GetCountryNumber() : 0;
}

bool CountryScopedResultList::IsSearchable()
{
    return Parent() && ResolveCountry() != 0;
}

void CountryScopedResultList::ResetCounters()
{
    ResultListImpl::ResetCounters();
    // The country goes with the reset, so ResolveCountry has to run after this, as it does in the
    // postal code list's GetFirst.
    country_.Reset();
}

// Countries and federal states.

ResultListC::ResultListC(const wchar_t* text, int32_t kind, int32_t language, bool withStates)
    : ResultListImpl(text, kind), matcher_(std::make_unique<NameMatcherSet>(GetText(), MatchMaskOfKind(kind), true)),
      language_(language), withStates_(withStates)
{}

// The matcher cannot be shared and is built anew from this object's own text and kind. During
// CreateRefined these are the refined ones, so the clone matches the new text although the entries
// still come from the old list until it is prepared.
ResultListC::ResultListC(const ResultListC& other)
    : ResultListImpl(other), AddressStepSettings(other),
      matcher_(std::make_unique<NameMatcherSet>(GetText(), MatchMaskOfKind(GetKind()), true)), entries_(other.entries_),
      language_(other.language_), withStates_(other.withStates_)
{}

six::RefCntPtr<IResultList> ResultListC::Clone() const
{
    return six::RefCntPtr<IResultList>(new (std::nothrow) ResultListC(*this));
}

// Matches all countries, and their states if wanted, in one pass and keeps the hits in entries_.
// The flag goes up before the checks, so later calls return at once whatever the first one found.
bool ResultListC::Prepare()
{
    if (TestAndSetPrepared())
        return true;
    const six::IntfPtr<IComponentContext>& context = Context();
    six::RefCntPtr<StreetIndexEngine> index = StreetIndexOf(context);
    if (!IsNaviLibOpen(context) || !index)
        return false;
    int32_t language = language_;
    // -1 asks for the application's language, which ListLanguage has mapped already; a language
    // given by the caller still has to be mapped.
    if (language == -1) {
        language = ListLanguage(context);
        if (language == -1)
            return false;
    } else {
        language = MapLanguageCode(language);
    }
    std::vector<CountryEntryPtr> countries = index->GetCountries(language);
    const auto byName = [](const auto& a, const auto& b) {
        return CompareNames(a->GetName().c_str(), b->GetName().c_str()) < 0;
    };
    std::stable_sort(countries.begin(), countries.end(), byName);
    CharSet256* next = &SearchEntryData();
    entries_.Clear();
    for (const CountryEntryPtr& country : countries) {
        if (!country)
            continue;
        // The outcome for the country is not consulted below: its states are offered in any case,
        // so a state can be found by its own name when its country does not match the text.
        entries_.Offer(*matcher_, country->GetName(), {country, {}}, next);
        if (!withStates_ || country->GetNumber() == 0)
            continue;
        int32_t stateLanguage = language;
        // When the country's record read with language 0 is in the wanted language, the states are
        // asked for under that language plus 100, for example 107 instead of 7. Values from 100 up
        // are left as they are.
        CountryEntryPtr own = index->GetCountry(country->GetNumber(), 0);
        if (own && own->GetLanguage() == language && language < 100)
            stateLanguage = language + 100;
        std::vector<FederalStateEntryPtr> states = index->GetStates(country->GetNumber(), stateLanguage);
        std::stable_sort(states.begin(), states.end(), byName);
        for (const FederalStateEntryPtr& state : states)
            if (state)
                entries_.Offer(*matcher_, state->GetName(), {country, state}, next);
    }
    entries_.Finish();
    cursor_ = 0;
    return true;
}

// The limit plays no part, as Prepare has matched everything already. On a prepared list the
// cursor stays where it is, unlike with the base class's count, which restarts the search.
uint32_t ResultListC::CountUpTo(uint32_t /*limit*/)
{
    Prepare();
    return static_cast<uint32_t>(entries_.Size());
}

void ResultListC::ResetCounters()
{
    ResultListImpl::ResetCounters();
    cursor_ = 0;
}

void ResultListC::GetFirst(ResultItemPtr& out)
{
    ResetCounters();
    Prepare();
    GetNext(out);
}

void ResultListC::GetNext(ResultItemPtr& out)
{
    out.Reset();
    if (cursor_ >= entries_.Size())
        return;
    const ListEntry<CountryOrState>& entry = entries_.At(cursor_);
    CurrentEntryData() = entry.mask;
    // The cursor moves on only after an element has been built. If building fails, the result is
    // empty and the next call tries the same entry again.
    ResultItemPtr country = CountryElement(entry.record.country, Context());
    if (!country)
        return;
    if (entry.record.state) {
        ResultItemPtr state = StateElement(entry.record.state, country, Context());
        if (!state)
            return;
        out = state;
    } else {
        out = country;
    }
    ++cursor_;
}

// Chain building.

bool AddAncestorLevel(ResultItemPtr& chain, int32_t type, int32_t objectNumber, int32_t level, IRetrievalEngine* engine,
                      const ResultItemPtr& element)
{
    // Adds the area of the given level that the map object lies in, as an element of the given
    // type, and names it through the engine. The result is true as well when the type is already
    // present below the top. On false the chain is as it was, so callers that can do without a
    // level ignore the result.
    ResultItemImpl* made = AsResultItemImpl(element);
    if (!engine || !chain || !made)
        return false;
    if (chain->GetType() == type)
        return false;
    if (FindResultItemOfType(chain, type))
        return true;
    if (objectNumber == -1)
        return false;
    MapObjectPtr object;
    engine->GetObject(object, objectNumber);
    if (!object)
        return false;
    std::vector<int32_t> areas;
    object->GetAreasOfType(areas, level);
    if (areas.empty() || areas[0] == -1 || areas[0] == -2)
        return false;
    std::wstring name;
    engine->GetAreaName(name, areas[0]);
    if (name.empty())
        return false;
    made->SetName(name.c_str());
    // Type numbers fall along a chain, so a higher type becomes the new top and a lower one is
    // spliced in. With the country (0) on top, area 9 (type 1) goes above it; with a state (2) on
    // top, it goes between state and country. The splice changes the chain's top in place, so that
    // top must belong to the caller alone.
    if (chain->GetType() < type) {
        made->SetNext(chain);
        chain = element;
    } else {
        AttachResultChain(chain, element);
    }
    return true;
}

int32_t FindAreaIdForCity(const six::IntfPtr<IComponentContext>& context, int32_t objectId)
{
    six::IntfPtr<IRetrievalEngine> engine = RetrievalOf(context);
    if (!engine || objectId == -1)
        return -1;
    MapObjectPtr object;
    engine->GetObject(object, objectId);
    if (!object)
        return -1;
    // The order is a preference: the first area of level 1 wins, then that of level 2, then that
    // of level 20.
    for (int32_t level : {1, 2, 20}) {
        std::vector<int32_t> areas;
        object->GetAreasOfType(areas, level);
        if (!areas.empty() && areas[0] != -1)
            return areas[0];
    }
    return -1;
}

// Cities.

ResultListB::ResultListB(const ResultItemPtr& parent, const wchar_t* text, int32_t kind, bool shortText)
    : ParentedResultList(parent, text, kind), shortText_(shortText)
{}

// The cursor and the readers are not copied, so a clone yields nothing from GetNext until its own
// GetFirst has started a query.
ResultListB::ResultListB(const ResultListB& other)
    : ParentedResultList(other), country_(other.country_), countryNumber_(other.countryNumber_),
      stateNumber_(other.stateNumber_), language_(other.language_), shortText_(other.shortText_)
{}

six::RefCntPtr<IResultList> ResultListB::Clone() const
{
    return six::RefCntPtr<IResultList>(new (std::nothrow) ResultListB(*this));
}

bool ResultListB::IsSearchable()
{
    // Works without a parent, or below one whose top is a country, a state or one of the areas
    // numbered under 5; a chain that already starts at a place or city is refused.
    return !Parent() || Parent()->GetType() < kResultPlace;
}

void ResultListB::ResetCounters()
{
    ResultListImpl::ResetCounters();
    country_.Reset();
    cursor_.Reset();
    reader_.Reset();
    cityReader_.Reset();
    countryNumber_ = 0;
    stateNumber_ = 0;
    language_ = 0;
}

// Opens a new city query from the parent's country and state and leaves the cursor on the first
// hit. False means that there is nothing to read, whether a service is missing or no city was
// found.
bool ResultListB::StartQuery()
{
    ResetCounters();
    const six::IntfPtr<IComponentContext>& context = Context();
    six::RefCntPtr<StreetIndexEngine> index = StreetIndexOf(context);
    if (!IsNaviLibOpen(context) || !index)
        return false;
    language_ = ListLanguage(context);
    reader_ = index->CreateAddressDataReader();
    cityReader_ = index->CreateAddressDetailReader();
    if (language_ == -1 || !reader_ || !cityReader_)
        return false;
    if (Parent() && DatabaseInfo()) {
        countryNumber_ = CountryNumberOfChain(Parent());
        stateNumber_ = StateNumberOfChain(Parent());
    }
    AddressFilter filter;
    filter.region = static_cast<uint32_t>(countryNumber_) & 0xFF;
    // A state stored under its bare number still belongs to the country's region.
    filter.regionKey = static_cast<uint32_t>(stateNumber_) & 0xFFFF;
    // Country 49 (0x31) with state 5 gives 0x3105. A key of 0x100 or more is kept as it is, and 0
    // stays 0, so a missing state is not turned into a key.
    if (filter.regionKey != 0 && filter.regionKey < 0x100)
        filter.regionKey |= filter.region << 8;
    filter.thirdValue = static_cast<uint32_t>(language_);
    filter.thirdMode = 2;
    filter.option1 = shortText_ ? 7 : 0;
    filter.option2 = MatchMaskOfKind(GetKind());
    filter.option3 = 1;
    reader_->SetFilter(filter);
    cursor_ = reader_->FindCities(GetText(), NextCharacterFlag() ? &SearchEntryData() : nullptr);
    if (!cursor_ || !cursor_->IsValid())
        return false;
    // This one element serves as the lower end of all the chains of the query. Without a country
    // number it stays empty, and MakeCityChain makes a country for each city from its map object.
    if (countryNumber_ != 0)
        country_ = FindResultItemOfType(Parent(), kResultCountry);
    return true;
}

void ResultListB::GetFirst(ResultItemPtr& out)
{
    out.Reset();
    if (StartQuery())
        BuildCurrent(out);
}

void ResultListB::GetNext(ResultItemPtr& out)
{
    out.Reset();
    if (!cursor_ || !cursor_->IsValid())
        return;
    // BuildCurrent leaves the cursor on the hit it has returned, so that hit has to be stepped
    // over first; GetFirst builds without this step.
    cursor_->Next();
    BuildCurrent(out);
}

void ResultListB::BuildCurrent(ResultItemPtr& out)
{
    out.Reset();
    // Hits without a usable city are passed over in a loop, never by recursion: a long run of
    // them must not deepen the stack.
    for (; cursor_ && cursor_->IsValid(); cursor_->Next()) {
        AddressHitPtr hit = cursor_->Current();
        if (!hit)
            continue;
        // Set before the chain is built, and overwritten by the next hit if this one is passed
        // over, so after a result the display data belong to that result.
        CurrentEntryData() = hit->GetHighlightMask();
        out = MakeCityChain(*hit);
        if (out)
            return;
    }
}

// Turns a hit of the city search into a city element without anything below it. The result is
// empty for a hit of another class, a missing area, a failed allocation or a city for which no
// number can be found; BuildCurrent then tries the next hit.
six::RefCntPtr<ResultItemKind6> MakeCityOfHit(const six::IntfPtr<IComponentContext>& context,
                                              AddressDetailReader& reader, const AddressHit& hit)
{
    const auto* cityHit = dynamic_cast<const CityHit*>(&hit);
    if (!cityHit)
        return {};
    MapAreaResultPtr area = reader.MakeAreaResult(*cityHit);
    if (!area)
        return {};
    six::RefCntPtr<StreetIndexEngine> index = StreetIndexOf(context);
    six::IntfPtr<IRetrievalEngine> engine = RetrievalOf(context);
    const int32_t objectId = static_cast<int32_t>(area->GetObjectNumber());
    // A record of the area table is the city's area itself: its key is the city's own number,
    // whether or not the area has a map object of its own.
    const int32_t areaKey = area->IsTableRecord() ? static_cast<int32_t>(*cityHit->GetReference()) : -1;
    // The index's own record is preferred. If the hit is no table record, or the lookup gives
    // nothing, a record is put together from the area: its display name, label, key and, if there
    // is one, its rectangle. Object number 0 is stored as -1, the value tested later for a city
    // without a map object.
    AreaEntryPtr record;
    if (areaKey != -1 && index)
        record = index->LookupArea(areaKey);
    if (!record) {
        record =
            AreaEntryPtr(new (std::nothrow) AreaEntry(dynamic_cast<MapDataset*>(engine.Get()), area->GetDisplayName(),
                                                      objectId == 0 ? -1 : objectId, areaKey, area->GetLabel()));
        if (record && area->HasRect())
            record->SetRect(area->GetRect());
    }
    if (!record)
        return {};
    // The area key is the city's number when there is one; otherwise the number comes from the
    // areas around the map object. With neither, the city is dropped.
    int32_t cityNumber = record->GetAreaKey();
    if (cityNumber == -1)
        cityNumber = FindAreaIdForCity(context, objectId);
    if (cityNumber == -1)
        return {};
    auto city = NewElement<ResultItemKind6>(context);
    // The element gets its own copy of the hit, because the one passed in is only borrowed for
    // this call.
    six::RefCntPtr<CityHit> kept(new (std::nothrow) CityHit(*cityHit));
    if (!city || !kept)
        return {};
    // The hit first: setting it starts the element afresh.
    city->SetSearchRecord(kept);
    city->SetCityRecord(record);
    city->SetCityNumber(cityNumber);
    city->SetCityClass(cityHit->GetKind());
    return city;
}

ResultItemPtr ResultListB::MakeCityChain(const AddressHit& hit)
{
    if (!cityReader_)
        return {};
    const six::IntfPtr<IComponentContext>& context = Context();
    six::RefCntPtr<ResultItemKind6> city = MakeCityOfHit(context, *cityReader_, hit);
    if (!city)
        return {};
    // The holder refers to the same element as city, so the lower chain set at the end shows in
    // out as well. Without index or engine the city is returned alone.
    ResultItemPtr out = MakeResultItemPtr(city);
    six::RefCntPtr<StreetIndexEngine> index = StreetIndexOf(context);
    six::IntfPtr<IRetrievalEngine> engine = RetrievalOf(context);
    if (!index || !engine)
        return out;
    const int32_t objectId = city->GetCityRecord()->GetObjectId();
    MapObjectPtr object;
    if (objectId != -1)
        engine->GetObject(object, objectId);
    ResultItemPtr chain;
    // The parent's country is shared if the query was limited to one. Otherwise the country comes
    // from the map object, and without that the chain stays empty and the city stands alone.
    if (countryNumber_ != 0 && country_) {
        chain = country_;
    } else if (object) {
        chain = CountryElement(index->GetCountry(object->GetCountryNumber(), language_), context);
    }
    if (chain) {
        // Levels are added in rising type order: area 9 (1), state (2), area 3 (3), area 20 (4).
        // Each thus becomes a new top and the shared country element below is not changed; in
        // another order AttachResultChain would have to write into the chain. A level that cannot
        // be found is simply left out, which for a city without a map object concerns all three
        // area levels.
        AddAncestorLevel(chain, kResultArea9, objectId, 9, engine.Get(), CreateResultItem(kResultArea9, 0));
        // A city without a map object of its own takes its area's state.
        const uint16_t stateNumber =
            object ? object->GetFederalStateNumber() : engine->GetFederalStateNumber(city->GetCityNumber());
        if (stateNumber != 0) {
            FederalStateEntryPtr state = LookupFederalStateRecord(stateNumber, language_, context, nullptr);
            if (ResultItemPtr element = StateElement(state, chain, context))
                chain = element;
        }
        for (const auto& [type, level] : {std::pair{kResultArea3, 3}, std::pair{kResultArea20, 20}}) {
            ResultItemPtr element = CreateResultItem(type, 0);
            if (ResultItemImpl* made = AsResultItemImpl(element))
                made->SetFilter(context);
            AddAncestorLevel(chain, type, objectId, level, engine.Get(), element);
        }
        city->SetNext(chain);
    }
    return out;
}

// Crossings.

namespace {

// The parent's street element: a street of several map objects, else one of the map.
ResultItemPtr StreetOfParent(const ResultItemPtr& parent)
{
    ResultItemPtr street = FindResultItemOfType(parent, kResultStreet);
    return street ? street : FindResultItemOfType(parent, kResultObject);
}

} // namespace

ResultListE::ResultListE(const ResultItemPtr& parent, const wchar_t* text, int32_t kind)
    : ParentedResultList(parent, text, kind),
      matcher_(std::make_unique<NameMatcherSet>(GetText(), MatchMaskOfKind(kind), true))
{}

// Builds its own matcher from the text and kind in force, and leaves the cursor out, so that a
// clone begins at the first entry.
ResultListE::ResultListE(const ResultListE& other)
    : ParentedResultList(other),
      matcher_(std::make_unique<NameMatcherSet>(GetText(), MatchMaskOfKind(GetKind()), true)), street_(other.street_),
      entries_(other.entries_)
{}

six::RefCntPtr<IResultList> ResultListE::Clone() const
{
    return six::RefCntPtr<IResultList>(new (std::nothrow) ResultListE(*this));
}

bool ResultListE::IsSearchable()
{
    return static_cast<bool>(StreetOfParent(Parent()));
}

void ResultListE::ResetCounters()
{
    ResultListImpl::ResetCounters();
    cursor_ = 0;
}

// Collects the crossings of the parent's street and keeps those offered under their second name.
// Points where two chosen streets meet take precedence; failing these, the candidates come from
// the street element itself.
bool ResultListE::Prepare()
{
    if (TestAndSetPrepared())
        return true;
    std::vector<CrossingHitPtr> candidates;
    // Set before anything else: the branches below read it, and GetNext puts it under each
    // crossing it hands out.
    street_ = StreetOfParent(Parent());
    // A crossing street chosen already: the points where the two streets cross in the city.
    if (!CrossingPointsInCity(candidates)) {
        if (auto* group = dynamic_cast<ResultItemKind9*>(AsResultItemImpl(street_))) {
            if (StreetGroupPtr record = group->ResolveMapObjects())
                candidates = record->FindCrossings();
        } else if (auto* single = dynamic_cast<ResultItemKind8*>(AsResultItemImpl(street_))) {
            if (StreetElementPtr element = single->GetStreetElement())
                element->FindCrossings(candidates);
        } else {
            // Neither kind of street element can be asked for crossings here, so the entries are
            // left untouched.
            return false;
        }
    }
    entries_.Clear();
    for (const CrossingHitPtr& crossing : candidates)
        if (crossing)
            entries_.Offer(*matcher_, crossing->GetSecondName(), crossing, &SearchEntryData());
    entries_.Finish();
    cursor_ = 0;
    return true;
}

// Applies when the parent chain already holds a crossing, a street and a city. The crossing needs
// a key, as two words of all ones mean none, and the city needs the hit it was found by. False
// sends Prepare on to the crossings of the whole street.
bool ResultListE::CrossingPointsInCity(std::vector<CrossingHitPtr>& out)
{
    auto* crossing = dynamic_cast<ResultItemKind11*>(AsResultItemImpl(FindResultItemOfType(Parent(), kResultCrossing)));
    auto* street = dynamic_cast<ResultItemKind9*>(AsResultItemImpl(FindResultItemOfType(Parent(), kResultStreet)));
    auto* city = dynamic_cast<ResultItemKind6*>(AsResultItemImpl(FindResultItemOfType(Parent(), kResultCity)));
    if (!crossing || !street || !city)
        return false;
    const StreetRef& key = crossing->GetCrossingKey();
    if (key.words[0] == 0xFFFFFFFFu && key.words[1] == 0xFFFFFFFFu)
        return false;
    six::RefCntPtr<CityHit> hit = city->GetSearchRecord();
    if (!hit || !IsNaviLibOpen(Context()))
        return false;
    six::RefCntPtr<StreetIndexEngine> index = StreetIndexOf(Context());
    six::RefCntPtr<AddressDetailReader> reader;
    if (index)
        reader = index->CreateAddressDetailReader();
    if (!reader)
        return false;
    uint8_t found = 0;
    // A failed search may have left something in the list, so it is emptied and Prepare falls back
    // with no candidates.
    if (!reader->FindCrossingsInArea(street->GetStreetKey(), street->Name(), key, crossing->Name(), *hit, out, found))
        out.clear();
    return !out.empty();
}

uint32_t ResultListE::CountUpTo(uint32_t /*limit*/)
{
    Prepare();
    return static_cast<uint32_t>(entries_.Size());
}

void ResultListE::GetFirst(ResultItemPtr& out)
{
    ResetCounters();
    Prepare();
    GetNext(out);
}

void ResultListE::GetNext(ResultItemPtr& out)
{
    out.Reset();
    if (cursor_ >= entries_.Size())
        return;
    const ListEntry<CrossingHitPtr>& entry = entries_.At(cursor_);
    CurrentEntryData() = entry.mask;
    auto crossing = NewElement<ResultItemKind11>(Context());
    if (!crossing)
        return;
    crossing->SetCrossingRecord(entry.record);
    // All results share the parent's street chain at this point; it must not be altered through
    // any one of them.
    crossing->SetNext(street_);
    out = MakeResultItemPtr(crossing);
    // With several entries, each crossing may get a chain of its own that names the areas it lies
    // in. If that fails the result is ignored and the crossing stays on the shared street; a
    // single entry is left on it from the start.
    if (entries_.Size() > 1 && entry.record)
        AddCrossingAreas(out, static_cast<int32_t>(entry.record->GetSecondObject()), Context());
    ++cursor_;
}

// Puts the areas around the crossing street's map object into the chain below the crossing. The
// chain is copied first and attached at the very end, so a false result leaves the crossing with
// the chain it had.
bool AddCrossingAreas(const ResultItemPtr& result, int32_t crossingStreetObjectNumber,
                      const six::IntfPtr<IComponentContext>& context)
{
    ResultItemImpl* top = AsResultItemImpl(result);
    if (!top || !IsNaviLibOpen(context) || crossingStreetObjectNumber == -1)
        return false;
    six::IntfPtr<IRetrievalEngine> engine = RetrievalOf(context);
    if (!engine)
        return false;
    MapObjectPtr object;
    engine->GetObject(object, MapObjectNumber(static_cast<uint32_t>(crossingStreetObjectNumber)));
    if (!object)
        return false;
    // No area at a level, or a first entry of -2, is reduced to the single value -1 that the code
    // below tests.
    const auto firstArea = [&object](int32_t level) {
        std::vector<int32_t> areas;
        object->GetAreasOfType(areas, level);
        return areas.empty() || areas[0] == -2 ? -1 : areas[0];
    };
    int32_t a = firstArea(1);
    int32_t b = firstArea(20);
    const int32_t level2 = firstArea(2);
    if (b != -1 && level2 != -1) {
        GeoRect r20, r2;
        engine->GetAreaRect(r20, b);
        engine->GetAreaRect(r2, level2);
        // An edge on the level 2 area's edge does not reach beyond it.
        const bool beyond = r20.x1 < r2.x1 && r20.y1 < r2.y1 && r20.x2 > r2.x2 && r20.y2 > r2.y2;
        if (!beyond) {
            a = b;
            b = -1;
        }
    }
    ResultItemPtr copy;
    // The copy reaches down to the lowest type that is to be spliced in, type 4 with a level 20
    // area, otherwise type 7. What lies above that point can then be changed without touching the
    // street that the other crossings share.
    if (b != -1)
        copy = CopyResultItem(top->GetNext(), kResultArea20);
    else if (a != -1)
        copy = CopyResultItem(top->GetNext(), kResultArea1);
    else
        return false;
    if (!copy)
        return false;
    const auto splice = [&](int32_t type, int32_t area) {
        std::wstring name;
        engine->GetAreaName(name, area);
        ResultItemPtr element = CreateResultItem(type, 0);
        ResultItemImpl* made = AsResultItemImpl(element);
        if (!made)
            return;
        made->SetFilter(context);
        made->SetName(name.c_str());
        // Replaces an element of the same type if the copy has one, so the area of this crossing
        // takes the place of the area that came with the street.
        AttachResultChain(copy, element);
    };
    if (b != -1)
        splice(kResultArea20, b);
    if (a != -1)
        splice(kResultArea1, a);
    top->SetNext(copy);
    return true;
}

// House numbers.

namespace {

// Reads the digits at the front: "12a" gives 12, and a text without leading digits gives 0.
long LeadingValue(const std::wstring& text)
{
    return std::wcstol(text.c_str(), nullptr, 10);
}

} // namespace

// Sorts by value first and by name among equal values: "10a", "2", "10" becomes "2", "10", "10a",
// where plain text order would put "10" before "2". Texts without leading digits count as 0 and
// come before 1.
void SortHouseNumbers(std::vector<std::wstring>& numbers)
{
    std::stable_sort(numbers.begin(), numbers.end(), [](const std::wstring& a, const std::wstring& b) {
        const long va = LeadingValue(a), vb = LeadingValue(b);
        if (va != vb)
            return va < vb;
        return CompareNames(a.c_str(), b.c_str()) < 0;
    });
}

ResultListF::ResultListF(const ResultItemPtr& parent, const wchar_t* text, int32_t kind)
    : ParentedResultList(parent, text, kind),
      matcher_(std::make_unique<ResultTextMatcher>(GetText(), MatchMaskOfKind(kind)))
{}

// The collected numbers are copied along with the prepared flag of the base class, so a plain
// clone need not query again; the matcher is its own.
ResultListF::ResultListF(const ResultListF& other)
    : ParentedResultList(other), matcher_(std::make_unique<ResultTextMatcher>(GetText(), MatchMaskOfKind(GetKind()))),
      street_(other.street_), numbers_(other.numbers_)
{}

six::RefCntPtr<IResultList> ResultListF::Clone() const
{
    return six::RefCntPtr<IResultList>(new (std::nothrow) ResultListF(*this));
}

bool ResultListF::IsSearchable()
{
    return static_cast<bool>(StreetOfParent(Parent()));
}

void ResultListF::ResetCounters()
{
    ResultListImpl::ResetCounters();
    cursor_ = 0;
}

// Gathers the house numbers of the parent's street. With the next-character flag the index filters
// them by the typed text and fills the search entry data; without it the numbers come unfiltered,
// and GetNext does the matching.
bool ResultListF::Prepare()
{
    if (TestAndSetPrepared())
        return true;
    six::RefCntPtr<StreetIndexEngine> index = StreetIndexOf(Context());
    if (!index || !Parent())
        return false;
    // The options belong to the index, not to this query. They are read, changed and written back,
    // so the fields not named here keep their values, and the new settings stay in force after
    // this method.
    StreetQueryOptions options = index->GetQueryOptions();
    options.typeFrom = -1;
    options.typeTo = -1;
    options.typeSet.clear();
    options.mask = MatchMaskOfKind(GetKind());
    options.distanceOrder = 0;
    options.noAlternates = 1;
    options.noRelatedStreets = 0;
    options.noUmlautForms = 0;
    options.subCode = -1;
    index->SetQueryOptions(options);
    street_ = StreetOfParent(Parent());
    SearchEntryData().Clear();
    numbers_.clear();
    if (auto* group = dynamic_cast<ResultItemKind9*>(AsResultItemImpl(street_))) {
        StreetGroupPtr record = group->ResolveMapObjects();
        // A street whose record cannot be resolved counts as a street without house numbers, not
        // as a failure.
        if (!record)
            return true;
        if (NextCharacterFlag())
            index->FilterGroupHouseNumbers(numbers_, GetText(), *record, &SearchEntryData());
        else
            record->CollectHouseNumbers(numbers_, kMaxNumbers);
    } else if (auto* single = dynamic_cast<ResultItemKind8*>(AsResultItemImpl(street_))) {
        StreetElementPtr element = single->GetStreetElement();
        if (!element)
            return true;
        if (NextCharacterFlag())
            index->FilterHouseNumbers(numbers_, GetText(), *element, &SearchEntryData());
        else
            element->CollectHouseNumbers(numbers_, kMaxNumbers);
    } else {
        return false;
    }
    // The filtering calls take no limit, so the cap is applied here for both ways.
    if (numbers_.size() > kMaxNumbers)
        numbers_.resize(kMaxNumbers);
    return true;
}

uint32_t ResultListF::CountUpTo(uint32_t limit)
{
    // With typed text and no next-character flag, numbers_ still holds numbers that do not match,
    // so they have to be counted by walking the list, which moves the cursor. In the other cases
    // the size is taken as it is and the limit is not applied.
    if (!NextCharacterFlag() && GetText()[0] != 0)
        return ResultListImpl::CountUpTo(limit);
    Prepare();
    return static_cast<uint32_t>(numbers_.size());
}

void ResultListF::GetFirst(ResultItemPtr& out)
{
    ResetCounters();
    Prepare();
    // Prepare leaves the numbers in the order of the index, so they are sorted before the first
    // one is handed out; a repeated GetFirst sorts a list already in order.
    SortHouseNumbers(numbers_);
    cursor_ = 0;
    GetNext(out);
}

void ResultListF::GetNext(ResultItemPtr& out)
{
    out.Reset();
    for (; cursor_ < numbers_.size(); ++cursor_) {
        const std::wstring& text = numbers_[cursor_];
        // The query with the next-character set has already filtered the numbers by the text.
        if (NextCharacterFlag() || matcher_->Matches(text.c_str(), CurrentEntryData()))
            break;
        SkipLog(text);
    }
    if (cursor_ >= numbers_.size())
        return;
    auto number = NewElement<ResultItemKind16>(Context());
    if (!number)
        return;
    number->SetName(numbers_[cursor_].c_str());
    number->SetNext(street_);
    out = MakeResultItemPtr(number);
    ++cursor_;
}

// Factories.

namespace {

// A street found in the street index outside any city or postal code area.
bool StreetWithoutPlace(const ResultItemPtr& parent)
{
    if (!parent || FindResultItemOfType(parent, kResultCity) || FindResultItemOfType(parent, kResultPlace))
        return false;
    // A second key word of all ones means that the chain has no street key, and such a parent gets
    // the ordinary lists.
    return StreetKeyOfChain(parent).words[1] != 0xFFFFFFFFu;
}

template <class List, class... Args> void Make(six::RefCntPtr<IResultList>& out, Args&&... args)
{
    out = six::RefCntPtr<IResultList>(new (std::nothrow) List(std::forward<Args>(args)...));
}

} // namespace

void CreateResultListB(six::RefCntPtr<IResultList>& out, const ResultItemPtr& parent, const wchar_t* text, int32_t kind,
                       bool shortText)
{
    // A parent topped by a type above 8, such as a street, asks for the cities of that street.
    // Other parents get the ordinary city list, which reports itself as not searchable for the
    // types 5 to 8.
    if (parent && parent->GetType() > kResultObject)
        Make<StreetCityResultList>(out, parent, text, kind, shortText);
    else
        Make<ResultListB>(out, parent, text, kind, shortText);
}

void CreateResultListC(six::RefCntPtr<IResultList>& out, const wchar_t* text, int32_t kind, int32_t language)
{
    Make<ResultListC>(out, text, kind, language);
}

void CreateResultListD(six::RefCntPtr<IResultList>& out, const wchar_t* text, int32_t kind, int32_t language)
{
    Make<ResultListD>(out, text, kind, language);
}

void CreateResultListE(six::RefCntPtr<IResultList>& out, const ResultItemPtr& parent, const wchar_t* text, int32_t kind)
{
    // A street without a city or place has no surrounding area to search in, so it gets the list
    // made for a bare street key; house numbers are split in the same way.
    if (StreetWithoutPlace(parent))
        Make<CrossingResultList>(out, parent, text, kind);
    else
        Make<ResultListE>(out, parent, text, kind);
}

void CreateResultListF(six::RefCntPtr<IResultList>& out, const ResultItemPtr& parent, const wchar_t* text, int32_t kind)
{
    if (StreetWithoutPlace(parent))
        Make<HouseNumberResultList>(out, parent, text, kind);
    else
        Make<ResultListF>(out, parent, text, kind);
}

void CreateResultListA(six::RefCntPtr<IResultList>& out, const ResultItemPtr& parent, const wchar_t* text)
{
    Make<ResultListA>(out, parent, text);
}

// Postal codes.

bool NextPostalCodeVariant(std::wstring& text, const std::wstring& typed, int32_t& state)
{
    // Produces the spellings of a typed code one per call, with state as the memory between calls;
    // it starts at 0, and text must come back as the last call left it. "12345" gives "12345", "12
    // 345", "123 45" and "1234 5", then false. "12 345" gives itself and "12345", then false.
    const auto removeBlanks = [&text] {
        const size_t before = text.size();
        text.erase(std::remove(text.begin(), text.end(), L' '), text.end());
        return text.size() != before;
    };
    if (state == 0) {
        text = typed;
        state = 1;
        return true;
    }
    if (state == 1) {
        // Texts of fewer than three characters are tried only as typed.
        if (text.size() < 3)
            return false;
        state = 2;
        // A text typed with blanks gets just one more spelling, the one without them. State -1
        // makes the next call fail the range test below. A text without blanks goes straight on to
        // the first inserted blank.
        if (removeBlanks()) {
            state = -1;
            return true;
        }
    }
    if (state < 2 || state > 6)
        return false;
    // Takes out the blank that the previous call put in, so that there is one at a time. The
    // length test then stops before a blank would land at the end.
    removeBlanks();
    if (static_cast<size_t>(state) >= text.size())
        return false;
    text.insert(static_cast<size_t>(state), 1, L' ');
    ++state;
    return true;
}

ResultListA::ResultListA(const ResultItemPtr& parent, const wchar_t* text) : CountryScopedResultList(parent, text, 0)
{
    SetSearchText(GetText());
}

// The iterators are not copied, and the matcher is built again from the clone's own text, so a
// search in the clone starts with GetFirst.
ResultListA::ResultListA(const ResultListA& other)
    : CountryScopedResultList(other), countryNumber_(other.countryNumber_), language_(other.language_)
{
    SetSearchText(GetText());
}

six::RefCntPtr<IResultList> ResultListA::Clone() const
{
    return six::RefCntPtr<IResultList>(new (std::nothrow) ResultListA(*this));
}

void ResultListA::SetSearchText(const std::wstring& text)
{
    // Text and matcher change together, because the Build methods check each hit against the
    // matcher and it has to fit the spelling the iterator was opened with. GetNext passes current_
    // itself, for which the assignment changes nothing.
    current_ = text;
    matcher_ = std::make_unique<NameMatcherSet>(current_, MatchMaskOfKind(0), true);
}

bool ResultListA::IsSearchable()
{
    // Only a database that is known to lack postal codes rules the search out; without database
    // information the parent's country decides.
    if (DatabaseInfo() && !DatabaseInfo()->HasPostalCodes())
        return false;
    return CountryScopedResultList::IsSearchable();
}

bool ResultListA::HasFullPostcodes()
{
    // The country number is known only after GetFirst has resolved it; until then it is 0 and the
    // answer is false.
    return (countryNumber_ == 48 || countryNumber_ == 33) && DatabaseInfo() && DatabaseInfo()->HasFullPostalCodes();
}

void ResultListA::ResetCounters()
{
    CountryScopedResultList::ResetCounters();
    postal_.Reset();
    full_.Reset();
    // A country number of 0 also makes GetNext return nothing until GetFirst has found a country.
    countryNumber_ = 0;
    onFull_ = false;
    language_ = 0;
    variant_ = 0;
}

void ResultListA::GetFirst(ResultItemPtr& out)
{
    out.Reset();
    ResetCounters();
    six::RefCntPtr<StreetIndexEngine> index = StreetIndexOf(Context());
    if (!IsNaviLibOpen(Context()) || !Parent() || !index)
        return;
    countryNumber_ = ResolveCountry();
    if (countryNumber_ == 0)
        return;
    language_ = std::max(ListLanguage(Context()), 0);
    SetSearchText(GetText());
    // With the next-character flag only the text as typed is searched, so both iterators are
    // opened here. Otherwise they stay empty, and GetNext opens them spelling by spelling,
    // beginning with the typed one.
    if (NextCharacterFlag()) {
        postal_ = index->FindPostalCodes(current_, static_cast<uint16_t>(countryNumber_));
        if (HasFullPostcodes())
            full_ = index->FindFullPostalCodes(current_, static_cast<int16_t>(countryNumber_));
    }
    GetNext(out);
}

// Runs through the postal codes in all spellings first and then, for the countries that have them,
// through the full postal codes. onFull_ records which of the two is being read, so that later
// calls resume there.
void ResultListA::GetNext(ResultItemPtr& out)
{
    out.Reset();
    six::RefCntPtr<StreetIndexEngine> index = StreetIndexOf(Context());
    if (!index || countryNumber_ == 0)
        return;
    // Each spelling is searched when the one before has run dry; a loop, however many
    // spellings give nothing.
    while (!onFull_) {
        if (postal_ && postal_->IsValid()) {
            BuildPostal(out);
            if (out) {
                // BuildPostal leaves the iterator on the entry it used, so it is moved on here,
                // ready for the next call.
                postal_->Next();
                return;
            }
        }
        if (NextCharacterFlag() || !NextPostalCodeVariant(current_, GetText(), variant_)) {
            if (!HasFullPostcodes())
                return;
            // The full codes go through the same spellings, so the variant count and the search
            // text return to what was typed.
            onFull_ = true;
            variant_ = NextCharacterFlag() ? 1 : 0;
            SetSearchText(GetText());
            break;
        }
        // The new spelling needs both a fresh matcher and a fresh iterator before the loop tries
        // again.
        SetSearchText(current_);
        postal_ = index->FindPostalCodes(current_, static_cast<uint16_t>(countryNumber_));
    }
    for (;;) {
        if (full_ && full_->IsValid()) {
            BuildFull(out);
            if (out) {
                full_->Next();
                return;
            }
        }
        if (NextCharacterFlag() || !NextPostalCodeVariant(current_, GetText(), variant_))
            return;
        SetSearchText(current_);
        full_ = index->FindFullPostalCodes(current_, static_cast<int16_t>(countryNumber_));
    }
}

// Tells whether any street is stored under the postal code by opening a search with an empty name
// and looking for a first hit. This replaces the index's query options, which stay changed
// afterwards.
bool ResultListA::HasContent(const PostalCodeEntry& entry)
{
    six::RefCntPtr<StreetIndexEngine> index = StreetIndexOf(Context());
    if (!index)
        return false;
    StreetQueryOptions options;
    options.mask = 1;
    options.noAlternates = 1;
    index->SetQueryOptions(options);
    const int32_t number = static_cast<int32_t>(entry.GetAreaId());
    const auto country = static_cast<uint16_t>(countryNumber_);
    // Where the database has geo streets they are searched as groups, otherwise as single streets;
    // both kinds of lookup exist by area number and by name.
    const bool groups = DatabaseInfo() && DatabaseInfo()->HasGeoStreets();
    // A postal code with an area of its own holds the streets of that area; one without is
    // looked up by its name.
    if (number != -1) {
        if (groups) {
            GroupIteratorPtr found = index->FindGroupsOfArea(number, L"", nullptr);
            return found && found->IsValid();
        }
        StreetIteratorPtr found = index->FindStreetsOfArea(number, L"", nullptr);
        return found && found->IsValid();
    }
    if (groups) {
        GroupIteratorPtr groups = index->FindGroupsOfNamedArea(country, entry.GetPostalCode(), L"", number, nullptr);
        return groups && groups->IsValid();
    }
    StreetIteratorPtr streets = index->FindStreetsOfNamedArea(country, entry.GetPostalCode(), number, L"", nullptr);
    return streets && streets->IsValid();
}

// Moves to the next postal code that matches and has streets, and makes a place element for it
// with country, state and areas below. The result is empty when the iterator runs out.
void ResultListA::BuildPostal(ResultItemPtr& out)
{
    out.Reset();
    CharSet256* next = NextCharacterFlag() ? &SearchEntryData() : nullptr;
    PostalCodeEntryPtr entry;
    for (; postal_ && postal_->IsValid(); postal_->Next()) {
        entry = postal_->GetCurrent();
        if (!entry)
            continue;
        const int32_t index = MatchName(*matcher_, entry->GetPostalCode(), CurrentEntryData(), next);
        // The name test comes first, so the index is asked for streets only where the code
        // matches.
        if (static_cast<uint32_t>(index) < static_cast<uint32_t>(matcher_->End()) && HasContent(*entry))
            break;
        SkipLog(entry->GetPostalCode());
    }
    // entry may still hold the last code rejected, so the iterator has to be asked whether the
    // loop ended on a hit.
    if (!postal_ || !postal_->IsValid() || !entry)
        return;
    const six::IntfPtr<IComponentContext>& context = Context();
    auto place = NewElement<PlaceResultItem>(context);
    if (!place)
        return;
    const int32_t objectNumber = static_cast<int32_t>(entry->GetAreaId());
    place->SetPlaceId(objectNumber);
    place->SetPostalRecord(entry);
    place->SetText(entry->GetPostalCode().c_str());
    std::wstring name;
    six::IntfPtr<IRetrievalEngine> engine = RetrievalOf(context);
    MapObjectPtr object;
    if (engine && objectNumber != -1)
        engine->GetObject(object, objectNumber);
    if (object)
        name = object->GetName();
    // The text is the code in any case; the name is that of the map object, or the code again if
    // there is no object or its name is empty.
    place->SetName((name.empty() ? entry->GetPostalCode() : name).c_str());
    ResultItemPtr chain = CountryElement();
    if (chain && engine && object) {
        // Here the state is added before area 9, unlike in the city chains. Area 9 (1) is then
        // spliced between the state (2) and the country (0), which writes into the state element;
        // that is allowed because the element was made just above. Areas 3 and 20 go on top.
        if (const uint16_t stateNumber = object->GetFederalStateNumber()) {
            FederalStateEntryPtr state = LookupFederalStateRecord(stateNumber, language_, context, nullptr);
            if (ResultItemPtr element = StateElement(state, chain, context))
                chain = element;
        }
        for (const auto& [type, level] :
             {std::pair{kResultArea9, 9}, std::pair{kResultArea3, 3}, std::pair{kResultArea20, 20}}) {
            ResultItemPtr element = CreateResultItem(type, 0);
            if (ResultItemImpl* made = AsResultItemImpl(element))
                made->SetFilter(context);
            AddAncestorLevel(chain, type, objectNumber, level, engine.Get(), element);
        }
    }
    place->SetNext(chain);
    out = MakeResultItemPtr(place);
}

// Works like BuildPostal, but takes the first code that matches without looking for streets, and
// puts the country directly below it.
void ResultListA::BuildFull(ResultItemPtr& out)
{
    out.Reset();
    CharSet256* next = NextCharacterFlag() ? &SearchEntryData() : nullptr;
    FullPostalCodeEntryPtr entry;
    for (; full_ && full_->IsValid(); full_->Next()) {
        entry = full_->GetCurrent();
        if (!entry)
            continue;
        const int32_t index = MatchName(*matcher_, entry->GetPostalCode(), CurrentEntryData(), next);
        if (static_cast<uint32_t>(index) < static_cast<uint32_t>(matcher_->End()))
            break;
        SkipLog(entry->GetPostalCode());
    }
    if (!full_ || !full_->IsValid() || !entry)
        return;
    auto postcode = NewElement<ResultItemKind12>(Context());
    if (!postcode)
        return;
    postcode->SetPostcodeRecord(entry);
    postcode->SetNext(CountryElement());
    out = MakeResultItemPtr(postcode);
}
