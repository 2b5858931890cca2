/*
 * Runs a name query on the street index for the city or postal code area in the parent chain and
 * turns matching records into result elements one at a time. GetFirst resets the state, has
 * StartQuery choose scope and cursor, and builds the first element; GetNext moves the same cursor
 * on. The template does the querying and text matching, while the two subclasses supply the index
 * call and Build. The cursor rests on the record last built, so GetNext gives nothing before
 * GetFirst or after ResetCounters.
 */
#include "poi/place_street_lists.h"

#include <new>
#include <set>

#include "addresssearch/address_search.h"
#include "base/system.h"
#include "poi/address_text_list.h"
#include "poi/iterator_result_lists.h"
#include "poi/place_result_items.h"

namespace {

constexpr int32_t kRangeLow = 1001;
constexpr int32_t kRangeHigh = 1091;

int32_t CountryOfChain(const ResultItemPtr& chain)
{
    int32_t number = 0;
    GetChainAreaCode(chain, 0, &number);
    return number;
}

// A city is enough by itself, since its objects are queried by city number. A postal code area
// also needs a country, because its query is keyed by country and code together.
bool HasPlace(const ResultItemPtr& parent)
{
    return FindResultItemOfType(parent, kResultCity) ||
           (FindResultItemOfType(parent, kResultPlace) && CountryOfChain(parent) != 0);
}

// A map object number whose bit 27 is set is used whole, otherwise its low 28 bits.
MapObjectPtr ObjectOf(IRetrievalEngine& engine, uint32_t number)
{
    MapObjectPtr object;
    engine.GetObject(object, MapObjectNumber(number));
    return object;
}

// A town read back from a stored destination keeps its name and position but not its number
// in the street index: found again by both, so its streets can be listed.
int32_t CityNumberOf(ResultItemKind6& city, int32_t country, const six::IntfPtr<IComponentContext>& context)
{
    if (city.GetCityNumber() != -1)
        return city.GetCityNumber();
    AddressRecord address;
    address.countryNumber = country;
    address.city = city.Name();
    city.Values().GetPoint(ResultAttributePosition, address.longitude, address.latitude);
    six::RefCntPtr<IResultList> list;
    CreateAddressTextResultList(list, address);
    ResultItemPtr found;
    if (list) {
        list->SetContext(context);
        list->GetFirst(found);
    }
    // Only the first hit is looked at, and the city may lie further down its chain. The number is
    // stored in the element itself, so later queries skip the search; if nothing is found it stays
    // -1 and the next query tries again.
    auto* again = dynamic_cast<ResultItemKind6*>(AsResultItemImpl(FindResultItemOfType(found, kResultCity)));
    if (again && again->GetCityNumber() != -1)
        city.SetCityNumber(again->GetCityNumber());
    return city.GetCityNumber();
}

} // namespace

template <class Record>
PlaceStreetList<Record>::PlaceStreetList(const ResultItemPtr& parent, const wchar_t* text, int32_t kind, bool range)
    : ParentedResultList(parent, text, kind),
      matcher_(std::make_unique<ResultTextMatcher>(GetText(), MatchMaskOfKind(kind))), range_(range)
{}

// Copies the settings but neither cursor nor scope, so a clone has no run until its own GetFirst.
// The matcher is held by unique_ptr and is therefore built anew from the copied text and kind.
template <class Record>
PlaceStreetList<Record>::PlaceStreetList(const PlaceStreetList& other)
    : ParentedResultList(other), matcher_(std::make_unique<ResultTextMatcher>(GetText(), MatchMaskOfKind(GetKind()))),
      range_(other.range_)
{}

template <class Record> bool PlaceStreetList<Record>::IsSearchable()
{
    if (!Parent())
        return false;
    // The two subclasses answer NeedsGeoStreets differently, so for a known database only one of
    // them can be searchable. Without database info this test is passed over.
    if (DatabaseInfo() && DatabaseInfo()->HasGeoStreets() != NeedsGeoStreets())
        return false;
    return HasPlace(Parent());
}

template <class Record> void PlaceStreetList<Record>::ResetCounters()
{
    ResultListImpl::ResetCounters();
    scope_.Reset();
    cursor_.Reset();
}

template <class Record> void PlaceStreetList<Record>::GetFirst(ResultItemPtr& out)
{
    out.Reset();
    ResetCounters();
    if (StartQuery())
        BuildCurrent(out);
}

template <class Record> void PlaceStreetList<Record>::GetNext(ResultItemPtr& out)
{
    out.Reset();
    if (!cursor_ || !cursor_->IsValid())
        return;
    cursor_->Next();
    BuildCurrent(out);
}

template <class Record> bool PlaceStreetList<Record>::StartQuery()
{
    if (NeedsGeoStreets() && !IsNaviLibOpen(Context()))
        return false;
    six::RefCntPtr<StreetIndexEngine> index;
    if (Context())
        Context()->GetStreetIndex(index);
    if (!index || !Parent())
        return false;
    StreetQueryOptions options;
    options.mask = MatchMaskOfKind(GetKind());
    options.noAlternates = 1;
    if (range_) {
        options.typeFrom = kRangeLow;
        options.typeTo = kRangeHigh;
    } else {
        std::set<uint32_t> types;
        AddressSearchImpl::GetSearchablePoiTypes(types);
        for (uint32_t type : types)
            options.typeSet.insert(static_cast<uint16_t>(type));
    }
    // The Find calls take no options of their own, so these have to be set on the index before the
    // cursor is made.
    index->SetQueryOptions(options);
    CharSet256* next = NextCharacterFlag() ? &SearchEntryData() : nullptr;
    // A city takes precedence when the chain has a postal code area as well. An element that is
    // not a ResultItemKind6 is queried with -1 as its number.
    if (ResultItemPtr city = FindResultItemOfType(Parent(), kResultCity)) {
        auto* element = dynamic_cast<ResultItemKind6*>(AsResultItemImpl(city));
        scope_ = city;
        cursor_ = QueryCity(*index, element ? CityNumberOf(*element, CountryOfChain(Parent()), Context()) : -1, next);
        return true;
    }
    scope_ = FindResultItemOfType(Parent(), kResultPlace);
    const int32_t country = CountryOfChain(Parent());
    ResultItemImpl* postal = AsResultItemImpl(scope_);
    const wchar_t* code = postal ? postal->GetText() : nullptr;
    if (!code || country == 0)
        return false;
    cursor_ = QueryPostalCode(*index, static_cast<uint16_t>(country), code, next);
    return true;
}

template <class Record> void PlaceStreetList<Record>::BuildCurrent(ResultItemPtr& out)
{
    out.Reset();
    if (!cursor_)
        return;
    // Stops on the first record whose name matches and leaves the cursor there; empty records and
    // mismatches are passed over. If none matches, the cursor runs to its end and out stays empty.
    for (; cursor_->IsValid(); cursor_->Next()) {
        six::RefCntPtr<Record> record = cursor_->Current();
        if (!record)
            continue;
        const std::wstring name = record->GetName();
        if (matcher_->Matches(name.c_str(), CurrentEntryData()))
            break;
        DebugTrace(L"ATTENTION: Skipped Result %s\n", name.c_str());
    }
    if (!cursor_->IsValid())
        return;
    six::IntfPtr<IRetrievalEngine> engine;
    if (Context())
        Context()->GetRetrievalEngine(engine);
    if (engine)
        out = Build(cursor_->Current(), *engine);
}

// The member definitions are in this source file, so both record types have to be instantiated
// here; another record type would need its own line or fail to link.
template class PlaceStreetList<StreetElement>;
template class PlaceStreetList<StreetGroup>;

// Objects of a map without geo streets.

six::RefCntPtr<IResultList> ResultListJ::Clone() const
{
    return six::RefCntPtr<IResultList>(new (std::nothrow) ResultListJ(*this));
}

ResultListJ::Cursor ResultListJ::QueryCity(StreetIndexEngine& index, int32_t city, CharSet256* next)
{
    return index.FindStreetsOfArea(city, GetText(), next);
}

ResultListJ::Cursor ResultListJ::QueryPostalCode(StreetIndexEngine& index, uint16_t country, const std::wstring& code,
                                                 CharSet256* next)
{
    return index.FindStreetsOfNamedArea(country, code, -1, GetText(), next);
}

ResultItemPtr ResultListJ::Build(const StreetElementPtr& record, IRetrievalEngine& engine)
{
    six::RefCntPtr<ResultItemKind8> element;
    // In range mode the object is not fetched and a type 8 element is made at once. Otherwise type
    // group 0 selects type 15, other groups stay type 8, and an object that cannot be fetched
    // gives an empty result.
    if (!Range()) {
        MapObjectPtr object = ObjectOf(engine, record->GetKey());
        if (!object)
            return {};
        if (object->GetTypeGroup() == 0) {
            six::RefCntPtr<ResultItemKind15> poi(new (std::nothrow) ResultItemKind15);
            if (poi)
                poi->SetPoiObject(record);
            element = poi;
        }
    }
    if (!element) {
        element = six::RefCntPtr<ResultItemKind8>(new (std::nothrow) ResultItemKind8);
        if (!element)
            return {};
        element->SetStreetElement(record);
    }
    element->SetFilter(Context());
    element->SetName(record->GetName().c_str());
    element->SetNext(Scope());
    ResultItemPtr out = MakeResultItemPtr(element);
    if (std::unique_ptr<IResultCompleter> completer = element->CreateCompleter())
        completer->Complete(out);
    return out;
}

// Streets of a map with geo streets.

six::RefCntPtr<IResultList> ResultListK::Clone() const
{
    return six::RefCntPtr<IResultList>(new (std::nothrow) ResultListK(*this));
}

ResultListK::Cursor ResultListK::QueryCity(StreetIndexEngine& index, int32_t city, CharSet256* next)
{
    return index.FindGroupsOfArea(city, GetText(), next);
}

ResultListK::Cursor ResultListK::QueryPostalCode(StreetIndexEngine& index, uint16_t country, const std::wstring& code,
                                                 CharSet256* next)
{
    // Here the -1 follows the text, while FindStreetsOfNamedArea takes it before the text.
    return index.FindGroupsOfNamedArea(country, code, GetText(), -1, next);
}

// A group of several objects becomes a type 9 street. A single object outside range mode may
// become type 15 instead: for ids {7} its type group is read, for {7, 9} it is not.
ResultItemPtr ResultListK::Build(const StreetGroupPtr& record, IRetrievalEngine& engine)
{
    const std::vector<uint32_t> ids = record->GetIds();
    if (ids.empty())
        return {};
    six::RefCntPtr<ResultItemImpl> element;
    if (ids.size() == 1 && !Range()) {
        MapObjectPtr object = ObjectOf(engine, ids[0]);
        if (!object)
            return {};
        six::RefCntPtr<StreetIndexEngine> index;
        Context()->GetStreetIndex(index);
        // Type 15 is built on a street element, not on a group, so the index is asked for the one
        // belonging to this object and name. If that gives none, the record becomes a type 9
        // street after all.
        StreetElementPtr single;
        if (object->GetTypeGroup() == 0 && index)
            single = index->GetStreetOfObject(ids[0], record->GetName(), -1, -1);
        if (single) {
            six::RefCntPtr<ResultItemKind15> poi(new (std::nothrow) ResultItemKind15);
            if (!poi)
                return {};
            poi->SetPoiObject(single);
            element = poi;
        }
    }
    if (!element) {
        six::RefCntPtr<ResultItemKind9> street(new (std::nothrow) ResultItemKind9);
        if (!street)
            return {};
        street->SetStreetRecord(record);
        element = street;
    }
    element->SetFilter(Context());
    element->SetName(record->GetName().c_str());
    ResultItemPtr below = Scope();
    // Under a city the street's area of level 1 tells same-named streets apart.
    if (below && below->GetType() == kResultCity) {
        ResultItemPtr area = CreateResultItem(kResultArea1, 0);
        if (ResultItemImpl* made = AsResultItemImpl(area))
            made->SetFilter(Context());
        // The first id stands for the whole group here, so the list must not be empty. The call
        // gets the local pointer below, and scope_ keeps pointing at the city for the next record.
        AddAncestorLevel(below, kResultArea1, MapObjectNumber(ids[0]), 1, &engine, area);
    }
    element->SetNext(below);
    return MakeResultItemPtr(element);
}

void CreateResultListJ(six::RefCntPtr<IResultList>& out, const ResultItemPtr& parent, const wchar_t* text, int32_t kind,
                       bool range)
{
    out = six::RefCntPtr<IResultList>(new (std::nothrow) ResultListJ(parent, text, kind, range));
}

void CreateResultListK(six::RefCntPtr<IResultList>& out, const ResultItemPtr& parent, const wchar_t* text, int32_t kind,
                       bool range)
{
    // A null parent also ends up with ResultListK, whose IsSearchable then answers false.
    if (parent && !FindResultItemOfType(parent, kResultCity) && !FindResultItemOfType(parent, kResultPlace))
        out = six::RefCntPtr<IResultList>(new (std::nothrow) StateStreetResultList(parent, text, kind));
    else
        out = six::RefCntPtr<IResultList>(new (std::nothrow) ResultListK(parent, text, kind, range));
}
