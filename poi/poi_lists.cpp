/*
 * Searches points of interest by name through the street index and builds a chained result element
 * for a hit it accepts. GetFirst resets the list, finds the category, puts the query options on
 * the index and only then asks the subclass for a cursor; GetNext moves that cursor on. Both
 * finish in BuildCurrent, which passes over hits until the name test and the subclass's Build
 * agree on one. The subclasses differ in the area they query, in the category they accept and in
 * the chain they hang below the result. Category and cursor live in the list between calls, so
 * GetNext yields nothing before GetFirst has run.
 */
#include "poi/poi_lists.h"

#include <cmath>
#include <cwchar>
#include <new>

#include "mapdata/map_info.h"
#include "poi/area_result_items.h"
#include "poi/country_codes.h"

#include "poi/place_result_items.h"
#include "poi/poi_category_table.h"

namespace {

// The subcategory is looked for first, so the narrower choice wins when the chain holds both.
ResultItemPtr CategoryOf(const ResultItemPtr& parent)
{
    if (!parent)
        return {};
    ResultItemPtr category = FindResultItemOfType(parent, kResultPoiSubcategory);
    return category ? category : FindResultItemOfType(parent, kResultPoiCategory);
}

} // namespace

PoiNameList::PoiNameList(const ResultItemPtr& parent, const wchar_t* text, int32_t kind)
    : ResultListImpl(text, kind), parent_(parent),
      matcher_(std::make_unique<ResultTextMatcher>(text, ResultTypeToListKind(kind)))
{}

// The matcher has a single owner and cannot be shared, so the copy builds its own from the same
// text and kind. Category and cursor are left empty: a copy has to start with GetFirst, however
// far the other list has got.
PoiNameList::PoiNameList(const PoiNameList& other)
    : ResultListImpl(other), parent_(other.parent_),
      matcher_(std::make_unique<ResultTextMatcher>(other.GetText(), ResultTypeToListKind(other.GetKind())))
{}

PoiNameList::~PoiNameList() = default;

// Parent and matcher stay, so the same search can be run again. GetFirst calls this virtually,
// which clears the subclass's remembered elements as well.
void PoiNameList::Reset()
{
    ResetCounters();
    cursor_.Reset();
    category_.Reset();
}

// The options are set on the index itself, not passed with the query, so this has to run before
// Query. It reads category_, which must be found by then.
void PoiNameList::SetQueryOptions(StreetIndexEngine& index)
{
    StreetQueryOptions options;
    options.mask = ResultTypeToListKind(GetKind());
    options.distanceOrder = DistanceOrder() ? 1 : 0;
    options.noAlternates = 1;
    const auto* category = category_ ? dynamic_cast<const ResultItemKind13*>(category_.Get()) : nullptr;
    // A category element of another class, or one without a valid key, counts as no category: the
    // search then takes the whole catalogue or, where CatalogueTypes says no, runs without a type
    // set.
    if (category && category->GetObjectKey().IsValid()) {
        const MapObjectKey& key = category->GetObjectKey();
        options.typeFrom = key.rangeLow;
        options.typeTo = key.rangeHigh;
        for (int32_t type : key.types)
            options.typeSet.insert(static_cast<uint16_t>(type));
    } else if (Context() && CatalogueTypes()) {
        // The holder keeps the table referenced while the plain pointer below is in use. Without a
        // table the set stays empty and the search goes on without type restriction from here.
        six::RefCntPtr<IPoiCategoryTable> holder;
        if (INaviLibCoreComponents* core = Context()->GetCore())
            holder = core->GetPoiCategories();
        std::set<int32_t> types;
        if (auto* table = dynamic_cast<POICategoryTable*>(holder.Get()))
            table->GetAllTypes(types);
        for (int32_t type : types)
            options.typeSet.insert(static_cast<uint16_t>(type));
    }
    // In ResultListL this call also fixes the language that its Build uses for country and state
    // names, so it must come before the first hit is built.
    options.subCode = SubCode();
    index.SetQueryOptions(options);
}

ResultItemPtr PoiNameList::FindCategory() const
{
    return CategoryOf(parent_);
}

// The result stays empty when the library is not open, when there is no index or when no hit is
// accepted; the caller cannot tell these apart.
void PoiNameList::GetFirst(ResultItemPtr& out)
{
    out.Reset();
    Reset();
    if (!IsNaviLibOpen(Context()))
        return;
    six::RefCntPtr<StreetIndexEngine> index;
    Context()->GetStreetIndex(index);
    if (!index)
        return;
    // This comes after Reset, which would clear it again, and before the options and the hits,
    // which both read it.
    category_ = FindCategory();
    SetQueryOptions(*index);
    cursor_ = Query(*index);
    BuildCurrent(out);
}

// The cursor still stands on the hit delivered last, so it is moved on first; without that step
// the same element would come back for ever.
void PoiNameList::GetNext(ResultItemPtr& out)
{
    out.Reset();
    if (cursor_ && cursor_->IsValid())
        cursor_->Next();
    BuildCurrent(out);
}

void PoiNameList::BuildCurrent(ResultItemPtr& out)
{
    out.Reset();
    if (!cursor_)
        return;
    // Returning from inside the loop leaves the cursor on the accepted hit. If the first hit fails
    // the name test, Build refuses the second and accepts the third, the third is returned and the
    // next GetNext starts at the fourth.
    for (; cursor_->IsValid(); cursor_->Next()) {
        StreetElementPtr hit = cursor_->Current();
        if (!hit)
            continue;
        const std::wstring name = hit->GetName();
        if (!matcher_->Matches(name.c_str(), CurrentEntryData()))
            continue;
        out = Build(hit, name);
        if (out)
            return;
    }
}

ResultListH::ResultListH(const ResultItemPtr& parent, const wchar_t* text, int32_t kind, const GeoPoint& position,
                         uint32_t innerRadius, int32_t outerRadius)
    : PoiNameList(parent, text, kind), position_(position), innerRadius_(innerRadius), outerRadius_(outerRadius)
{}

six::RefCntPtr<IResultList> ResultListH::Clone() const
{
    return six::RefCntPtr<IResultList>(new ResultListH(*this));
}

// The index is given the outer radius only; the inner one is applied hit by hit in Build.
StreetIteratorPtr ResultListH::Query(StreetIndexEngine& index)
{
    return index.FindStreetsAround(position_, outerRadius_, GetText(), nullptr);
}

ResultItemPtr ResultListH::Build(const StreetElementPtr& hit, const std::wstring& name)
{
    six::RefCntPtr<ResultItemKind15> poi(new ResultItemKind15(2));
    poi->SetFilter(Context());
    poi->SetName(name.c_str());
    poi->SetPoiObject(hit);
    // Distance to where the POI lies; one without a place counts as 0. Nearer than the inner
    // radius: passed over silently.
    const GeoPoint at = poi->GetPosition();
    const double distance =
        at.x == 0.0f && at.y == 0.0f ? 0.0 : std::floor(GeoDistance(position_.x, position_.y, at.x, at.y));
    // The distance was cut to a whole number before this test: with an inner radius of 500, a POI
    // at 499.9 counts as 499 and is dropped, one at 500.4 counts as 500 and stays. An inner radius
    // of 0 switches the test off; with any other, a POI without a place is dropped too.
    if (innerRadius_ != 0 && distance < static_cast<double>(innerRadius_))
        return {};
    // The lists show it in place of the address.
    poi->Values().SetNumber(kValuePoiValue, static_cast<int32_t>(distance));
    // Completion comes last, when name, object and distance are already in the element.
    ResultItemPtr result = MakeResultItemPtr(poi);
    if (std::unique_ptr<IResultCompleter> completer = poi->CreateCompleter())
        completer->Complete(result);
    return result;
}

void CreateResultListH(six::RefCntPtr<IResultList>& out, const ResultItemPtr& parent, const wchar_t* text, int32_t kind,
                       const GeoPoint& position, uint32_t innerRadius, int32_t outerRadius)
{
    out = six::RefCntPtr<IResultList>(new ResultListH(parent, text, kind, position, innerRadius, outerRadius));
}

namespace {

// A copy of a category element with its key, linked over below.
ResultItemPtr CopyCategory(const ResultItemPtr& category, const ResultItemPtr& below)
{
    // The clone gets the new link because the original belongs to the parent's chain; relinking
    // that one would change the chain for everybody who holds it.
    ResultItemImpl* source = AsResultItemImpl(category);
    six::RefCntPtr<ResultItemImpl> copy = source ? source->Clone() : six::RefCntPtr<ResultItemImpl>();
    if (!copy)
        return {};
    copy->SetNext(below);
    return MakeResultItemPtr(copy);
}

ResultItemPtr RunCompleter(const six::RefCntPtr<ResultItemKind15>& poi)
{
    ResultItemPtr result = MakeResultItemPtr(poi);
    if (std::unique_ptr<IResultCompleter> completer = poi->CreateCompleter())
        completer->Complete(result);
    return result;
}

} // namespace

// POIs of a place.

ResultListG::ResultListG(const ResultItemPtr& parent, const wchar_t* text, int32_t kind)
    : PoiNameList(parent, text, kind)
{}

// The copy constructor takes over the remembered place and the counters, so the copy is reset to
// begin a search of its own. Out of memory gives an empty pointer.
six::RefCntPtr<IResultList> ResultListG::Clone() const
{
    auto* copy = new (std::nothrow) ResultListG(*this);
    if (copy)
        copy->Reset();
    return six::RefCntPtr<IResultList>(copy);
}

// A city is enough by itself. A postal code area also needs a country number other than 0, since
// Query looks the code up within its country.
bool ResultListG::IsSearchable()
{
    if (FindResultItemOfType(Parent(), kResultCity))
        return true;
    int32_t country = 0;
    return FindResultItemOfType(Parent(), kResultPlace) && GetChainAreaCode(Parent(), 0, &country) && country != 0;
}

void ResultListG::Reset()
{
    PoiNameList::Reset();
    place_.Reset();
}

StreetIteratorPtr ResultListG::Query(StreetIndexEngine& index)
{
    if (!Parent())
        return {};
    CharSet256* next = NextCharacterFlag() ? &SearchEntryData() : nullptr;
    // The city's number is its area's key, which the street index searches by (the town's
    // cities have no map object of their own).
    if (ResultItemPtr city = FindResultItemOfType(Parent(), kResultCity)) {
        // Remembered for Build, which hangs it below each result of this query.
        place_ = city;
        auto* element = dynamic_cast<ResultItemKind6*>(AsResultItemImpl(city));
        // An element of another class counts as a city without a number. Either way the search
        // ends without a cursor; the postal code area below is not tried instead.
        const int32_t number = element ? element->GetCityNumber() : -1;
        return number == -1 ? StreetIteratorPtr() : index.FindStreetsOfArea(number, GetText(), next);
    }
    place_ = FindResultItemOfType(Parent(), kResultPlace);
    int32_t country = 0;
    GetChainAreaCode(Parent(), 0, &country);
    ResultItemImpl* postal = AsResultItemImpl(place_);
    if (!postal || country == 0)
        return {};
    const wchar_t* code = postal->GetText();
    return index.FindStreetsOfNamedArea(static_cast<uint16_t>(country), code ? code : L"", -1, GetText(), next);
}

// The chain is put together from the bottom up. With a subcategory chosen it reads POI,
// subcategory, category, place; with a category, POI, category, place; with neither, POI, place.
ResultItemPtr ResultListG::Build(const StreetElementPtr& hit, const std::wstring& name)
{
    six::RefCntPtr<ResultItemKind15> poi(new (std::nothrow) ResultItemKind15(1));
    if (!poi)
        return {};
    poi->SetFilter(Context());
    poi->SetName(name.c_str());
    poi->SetPoiObject(hit);
    ResultItemPtr below = place_;
    if (ResultItemPtr category = Category()) {
        // A subcategory comes with its category: both are repeated, the subcategory on top.
        const bool sub = category->GetType() == kResultPoiSubcategory;
        // A subcategory with no category above it in the chain is simply linked straight over the
        // place.
        ResultItemPtr main = sub ? FindResultItemOfType(category, kResultPoiCategory) : category;
        ResultItemPtr copied = main ? CopyCategory(main, below) : below;
        below = sub ? CopyCategory(category, copied) : copied;
    }
    poi->SetNext(below);
    return RunCompleter(poi);
}

void CreateResultListG(six::RefCntPtr<IResultList>& out, const ResultItemPtr& parent, const wchar_t* text, int32_t kind)
{
    out = six::RefCntPtr<IResultList>(new (std::nothrow) ResultListG(parent, text, kind));
}

// POIs of a country.

ResultListL::ResultListL(const ResultItemPtr& parent, const wchar_t* text, int32_t kind)
    : PoiNameList(parent, text, kind)
{}

six::RefCntPtr<IResultList> ResultListL::Clone() const
{
    auto* copy = new (std::nothrow) ResultListL(*this);
    if (copy)
        copy->Reset();
    return six::RefCntPtr<IResultList>(copy);
}

// Without database information the search is allowed; only a database that says it has no global
// POIs rules it out.
bool ResultListL::IsSearchable()
{
    return !DatabaseInfo() || DatabaseInfo()->HasGlobalPois();
}

void ResultListL::Reset()
{
    PoiNameList::Reset();
    country_.Reset();
    language_ = -1;
}

// A subcategory in the chain is not considered here, only a category element restricts the search.
ResultItemPtr ResultListL::FindCategory() const
{
    return Parent() ? FindResultItemOfType(Parent(), kResultPoiCategory) : ResultItemPtr();
}

bool IsVersionNewer(const std::wstring& version, const std::wstring& than)
{
    if (version.empty())
        return false;
    const wchar_t* a = version.c_str();
    const wchar_t* b = than.c_str();
    while (*a || *b) {
        wchar_t* end = nullptr;
        // A side that has run out counts as 0, which makes 6.2 equal to 6.2.0 and older than
        // 6.2.12. Where no digits follow, wcstol leaves the pointer in place, and only the break
        // further down keeps the loop from running for ever.
        const long va = *a ? std::wcstol(a, &end, 10) : 0;
        a = *a ? end : a;
        const long vb = *b ? std::wcstol(b, &end, 10) : 0;
        b = *b ? end : b;
        if (va != vb)
            return va > vb;
        // Past the dot, or stuck on something that is not a number: stop there.
        if (*a == L'.')
            ++a;
        else if (*a)
            break;
        if (*b == L'.')
            ++b;
        else if (*b)
            break;
    }
    return false;
}

int32_t ResultListL::SubCode()
{
    // Asked before the query: the language serves the query and the records of its results.
    language_ = ListLanguage(Context());
    // Maps after 6.2.12 file their POIs of a country by language as well.
    six::RefCntPtr<StreetIndexEngine> index;
    if (Context())
        Context()->GetStreetIndex(index);
    if (!index)
        return -1;
    const std::wstring version = ReadMapImportVersion(index->GetFolder() + L"MapInfo.txt");
    // Version 6.2.13 or 6.3 gives the language; 6.2.12 itself, anything older and an empty version
    // give -1, any.
    return IsVersionNewer(version, L"6.2.12") ? language_ : -1;
}

// The country element is kept as the base of the result chains. Number 0 goes to the index when
// the parent has no country element.
StreetIteratorPtr ResultListL::Query(StreetIndexEngine& index)
{
    if (!Context() || !Context()->GetAppFunctionality())
        return {};
    int32_t country = 0;
    if (Parent()) {
        country_ = FindResultItemOfType(Parent(), kResultCountry);
        if (auto* element = dynamic_cast<CountryResultItem*>(AsResultItemImpl(country_)))
            country = element->GetCountryNumber();
    }
    CharSet256* next = NextCharacterFlag() ? &SearchEntryData() : nullptr;
    return index.FindStreetsOfCode(GetText(), static_cast<uint16_t>(country), next);
}

ResultItemPtr ResultListL::Build(const StreetElementPtr& hit, const std::wstring& name)
{
    six::RefCntPtr<ResultItemKind15> poi(new (std::nothrow) ResultItemKind15(0));
    if (!poi)
        return {};
    const six::IntfPtr<IComponentContext>& context = Context();
    poi->SetFilter(context);
    poi->SetName(name.c_str());
    poi->SetPoiObject(hit);
    six::IntfPtr<IRetrievalEngine> engine;
    six::RefCntPtr<StreetIndexEngine> index;
    if (context) {
        context->GetRetrievalEngine(engine);
        context->GetStreetIndex(index);
    }
    const int32_t objectId = MapObjectNumber(hit->GetKey());
    MapObjectPtr object;
    if (engine)
        engine->GetObject(object, objectId);
    // The parent's country is the base for all results. Without one, the object's own country
    // number is looked up for each hit, in the language SubCode has fixed.
    ResultItemPtr chain = country_;
    if (!chain && object && index) {
        six::RefCntPtr<CountryResultItem> country(new (std::nothrow) CountryResultItem);
        CountryEntryPtr record = index->GetCountry(object->GetCountryNumber(), language_);
        if (country && record) {
            country->SetFilter(context);
            country->SetRecord(record);
            chain = MakeResultItemPtr(country);
        }
    }
    // The chain is captured by reference, so each call works on what the step before has left.
    const auto area = [&](int32_t type, int32_t level) {
        ResultItemPtr element = CreateResultItem(type, 0);
        if (ResultItemImpl* made = AsResultItemImpl(element))
            made->SetFilter(context);
        AddAncestorLevel(chain, type, objectId, level, engine.Get(), element);
    };
    // The order of these steps is the order of the chain, from the country towards the POI: level
    // 9, federal state, level 3, level 20, then the category and last the POI. An object with
    // state number 0, or a state without a record, just leaves that link out.
    if (engine) {
        area(kResultArea9, 9);
        if (object && object->GetFederalStateNumber() != 0) {
            FederalStateEntryPtr record =
                LookupFederalStateRecord(object->GetFederalStateNumber(), language_, context, nullptr);
            six::RefCntPtr<FederalStateResultItem> state(new (std::nothrow) FederalStateResultItem);
            if (state && record) {
                state->SetFilter(context);
                state->SetRecord(record);
                state->SetNext(chain);
                chain = MakeResultItemPtr(state);
            }
        }
        area(kResultArea3, 3);
        area(kResultArea20, 20);
    }
    if (Category())
        chain = CopyCategory(Category(), chain);
    poi->SetNext(chain);
    // No completer runs here, unlike in the other two lists; the chain has been filled in above.
    return MakeResultItemPtr(poi);
}

void CreateResultListL(six::RefCntPtr<IResultList>& out, const ResultItemPtr& parent, const wchar_t* text, int32_t kind)
{
    out = six::RefCntPtr<IResultList>(new (std::nothrow) ResultListL(parent, text, kind));
}
