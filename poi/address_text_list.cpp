/*
 * Turns a record of plain address texts into result chains. GetFirst cleans the texts, collects
 * candidate cities, narrows them by postal code or position, looks for the street in them and
 * stores one chain per street, or per city when no street is found. GetNext then steps through the
 * stored chains, and Produce extends the current one by a house number or crossing just before it
 * is handed out. GetFirst must therefore run before GetNext can deliver anything. When a text
 * finds nothing, it is shortened from its end and tried again.
 */
#include "poi/address_text_list.h"

#include <algorithm>
#include <new>

#include "mapdata/house_number.h"
#include "poi/iterator_result_lists.h"
#include "poi/result_resolver.h"

namespace {

constexpr wchar_t kShortenSet[] = L" .,:-;!?\u00a7$%\\&()/\r\n\t";
// Used in two ways: a city text needs at least this length to be searchable at all, while the
// shortening loops give up as soon as the shortened text is down to it. "Rome" is thus searched as
// given, but "Rom" is not tried after it.
constexpr size_t kMinSearchLength = 3;

six::RefCntPtr<StreetIndexEngine> StreetIndexOf(const six::IntfPtr<IComponentContext>& context)
{
    six::RefCntPtr<StreetIndexEngine> engine;
    if (context)
        context->GetStreetIndex(engine);
    return engine;
}

bool SameText(const std::wstring& a, const std::wstring& b)
{
    return CompareNamesNoCase(a.c_str(), b.c_str()) == 0;
}

// West and south edges belong to the rectangle, east and north edges do not.
bool HoldsPoint(const GeoRect& rect, float x, float y)
{
    return rect.x1 <= x && x < rect.x2 && rect.y1 <= y && y < rect.y2;
}

bool HoldsRect(const GeoRect& outer, const GeoRect& inner)
{
    return outer.x1 <= inner.x1 && outer.y1 <= inner.y1 && inner.x2 <= outer.x2 && inner.y2 <= outer.y2;
}

// Whether the city's area is one of the postal code's areas.
bool CityHasPostalCode(StreetIndexEngine& index, const ResultItemKind6& city, const std::wstring& code, int32_t country)
{
    // The area test only counts for an entry whose code equals the whole given code, so entries
    // the index may deliver for other codes are passed over.
    PostalCodeIteratorPtr it = index.FindPostalCodes(code, static_cast<uint16_t>(country));
    for (; it && it->IsValid(); it->Next()) {
        PostalCodeEntryPtr entry = it->GetCurrent();
        if (entry && entry->GetPostalCode() == code && static_cast<int32_t>(entry->GetAreaId()) == city.GetCityNumber())
            return true;
    }
    return false;
}

} // namespace

bool ReplaceLineBreaks(std::wstring& text)
{
    bool replaced = false;
    // The pair has become one space at this position, so the search goes on right behind it. Two
    // pairs in a row become two spaces.
    for (size_t at = text.find(L"\r\n"); at != std::wstring::npos; at = text.find(L"\r\n", at + 1)) {
        text.replace(at, 2, L" ");
        replaced = true;
    }
    return replaced;
}

bool TrimText(std::wstring& text, const wchar_t* set)
{
    const std::wstring leading = set ? set : L" \t";
    const std::wstring trailing = set ? set : L" \r\n\t";
    const size_t before = text.size();
    // The end is trimmed first. If the text holds nothing but characters of the set, this finds no
    // position and the whole text is erased; the std::min below then turns the second "not found"
    // into a length of zero.
    const size_t last = text.find_last_not_of(trailing);
    text.erase(last == std::wstring::npos ? 0 : last + 1);
    text.erase(0, std::min(text.find_first_not_of(leading), text.size()));
    return text.size() != before;
}

// With "Main St. 5" the digit goes first, then the blank and the full stop it leaves at the end,
// which gives "Main St". Each call on a text that is not empty removes at least one character, so
// loops built on it come to an end.
void ShortenText(std::wstring& text)
{
    if (!text.empty())
        text.pop_back();
    TrimText(text, kShortenSet);
}

AddressTextResultList::AddressTextResultList(const AddressRecord& address)
    : ResultListImpl(nullptr, 0), address_(address)
{}

// The results and the cursor are not copied: a clone carries the address only and has to run its
// own GetFirst.
AddressTextResultList::AddressTextResultList(const AddressTextResultList& other)
    : ResultListImpl(other), AddressStepSettings(other), address_(other.address_)
{}

six::RefCntPtr<IResultList> AddressTextResultList::Clone() const
{
    return six::RefCntPtr<IResultList>(new (std::nothrow) AddressTextResultList(*this));
}

void CreateAddressTextResultList(six::RefCntPtr<IResultList>& out, const AddressRecord& address)
{
    out = six::RefCntPtr<IResultList>(new (std::nothrow) AddressTextResultList(address));
}

bool AddressTextResultList::CoordinatesOnly() const
{
    return address_.city.empty() && address_.postalCode.empty() && address_.longitude != 0.0f &&
           address_.latitude != 0.0f;
}

bool AddressTextResultList::IsSearchable()
{
    return address_.city.size() >= kMinSearchLength || CoordinatesOnly();
}

void AddressTextResultList::ResetCounters()
{
    ResultListImpl::ResetCounters();
    cursor_ = 0;
}

// Starts over completely, so it can be called again at any time; the cleaned texts stay in the
// record, and cleaning them a second time changes nothing more.
void AddressTextResultList::GetFirst(ResultItemPtr& out)
{
    out.Reset();
    results_.clear();
    cursor_ = 0;
    if (!IsSearchable() || !IsNaviLibOpen(Context()))
        return;
    for (std::wstring* text : {&address_.city, &address_.postalCode, &address_.street, &address_.streetPostalCode,
                               &address_.crossing, &address_.houseNumber}) {
        if (!text->empty()) {
            ReplaceLineBreaks(*text);
            TrimText(*text);
        }
    }
    // Done after trimming, so a postal code of blanks counts as none. From here on the street's
    // postal code is empty only if the record has no postal code at all, and that decides how
    // FindStreets compares.
    if (address_.streetPostalCode.empty())
        address_.streetPostalCode = address_.postalCode;
    // A bare position bypasses results_, which stays empty, so this one chain is all the list
    // delivers and GetNext has nothing to follow it.
    if (CoordinatesOnly()) {
        six::RefCntPtr<CoordinateResultItem> position(new (std::nothrow) CoordinateResultItem);
        if (!position)
            return;
        position->SetFilter(Context());
        position->SetPosition(address_.longitude, address_.latitude);
        // The resolver ties the position to the map where it can; a bare position names no
        // object to look for, and it still is the destination the record gives.
        ResultItemPtr chain = MakeResultItemPtr(position);
        ResultResolver(Context()).Resolve(chain);
        out = chain;
        return;
    }
    std::vector<six::RefCntPtr<ResultItemKind6>> cities = FindCities();
    if (cities.empty())
        return;
    if (cities.size() >= 2 && !address_.postalCode.empty())
        ChooseByPostalCode(cities);
    if (!address_.street.empty())
        FindStreets(cities);
    // A street that was not found does not make the search fail: the cities themselves become the
    // results.
    if (results_.empty())
        for (const auto& city : cities)
            results_.push_back(MakeResultItemPtr(city));
    Produce(out);
}

// The cursor stops at the number of results, where Produce hands out an empty item; further calls
// leave it there.
void AddressTextResultList::GetNext(ResultItemPtr& out)
{
    out.Reset();
    if (cursor_ >= results_.size())
        return;
    ++cursor_;
    Produce(out);
}

// Searches the full city text first and shortens it only while there is no hit at all. A hit whose
// area belongs to the postal code is returned alone at once; a hit whose rectangle holds the
// position becomes the only candidate and ends the scan. The hits are tested in their order, so
// the first one to pass either test decides.
std::vector<six::RefCntPtr<ResultItemKind6>> AddressTextResultList::FindCities()
{
    std::vector<six::RefCntPtr<ResultItemKind6>> cities;
    six::RefCntPtr<StreetIndexEngine> index = StreetIndexOf(Context());
    six::RefCntPtr<AddressDataReader> reader =
        index ? index->CreateAddressDataReader() : six::RefCntPtr<AddressDataReader>();
    six::RefCntPtr<AddressDetailReader> decoder =
        index ? index->CreateAddressDetailReader() : six::RefCntPtr<AddressDetailReader>();
    if (!reader || !decoder)
        return cities;
    SearchParameters parameters;
    parameters.countryNumber = address_.countryNumber;
    parameters.mode = 2;
    parameters.mask = 7;
    parameters.flag = 1;
    reader->SetFilter(FilterOfParameters(parameters));
    const bool hasPosition = address_.longitude != 0.0f || address_.latitude != 0.0f;
    // A copy is shortened, because the comparison of duplicates below needs the city text as it
    // was given.
    std::wstring text = address_.city;
    for (;;) {
        AddressHitIteratorPtr it = reader->FindCities(text, nullptr);
        for (; it && it->IsValid(); it->Next()) {
            AddressHitPtr hit = it->Current();
            six::RefCntPtr<ResultItemKind6> city =
                hit ? MakeCityOfHit(Context(), *decoder, *hit) : six::RefCntPtr<ResultItemKind6>();
            if (!city)
                continue;
            if (!address_.postalCode.empty() &&
                CityHasPostalCode(*index, *city, address_.postalCode, address_.countryNumber)) {
                return {city};
            }
            AreaEntryPtr record = city->GetCityRecord();
            if (hasPosition && record && HoldsPoint(record->GetRect(), address_.longitude, address_.latitude)) {
                cities = {city};
                break;
            }
            cities.push_back(city);
        }
        if (!cities.empty())
            break;
        ShortenText(text);
        if (text.size() <= kMinSearchLength)
            break;
    }
    // The same city found twice: keep the better named one.
    for (size_t a = 0; a < cities.size(); ++a) {
        for (size_t b = a + 1; b < cities.size();) {
            if (cities[a]->GetCityNumber() != cities[b]->GetCityNumber()) {
                ++b;
                continue;
            }
            const bool aIsTheText = SameText(cities[a]->Name(), address_.city);
            const bool bIsTheText = SameText(cities[b]->Name(), address_.city);
            // The earlier hit stays if its name is the given text, or if neither name is and its
            // own name equals its own text. In all other cases the later hit stays.
            if (aIsTheText || (!bIsTheText && SameText(cities[a]->Name(), cities[a]->Text()))) {
                cities.erase(cities.begin() + static_cast<std::ptrdiff_t>(b));
            } else {
                cities.erase(cities.begin() + static_cast<std::ptrdiff_t>(a));
                // After the erase another city stands at this index, and it has not been compared
                // with the ones behind it yet, so the inner scan starts again.
                b = a + 1;
            }
        }
    }
    return cities;
}

// Second chance for the postal code, when no city matched it by area: the first city whose
// rectangle wholly encloses the rectangle of one of the code's entries becomes the only one. If
// none does, the candidates stay as they are.
void AddressTextResultList::ChooseByPostalCode(std::vector<six::RefCntPtr<ResultItemKind6>>& cities)
{
    six::RefCntPtr<StreetIndexEngine> index = StreetIndexOf(Context());
    if (!index)
        return;
    for (const auto& city : cities) {
        AreaEntryPtr record = city->GetCityRecord();
        if (!record)
            continue;
        const GeoRect rect = record->GetRect();
        int32_t country = address_.countryNumber;
        // The map object's own country is preferred, as the record's country may be 0 for any.
        if (MapObjectPtr object = city->GetMapObject())
            country = object->GetCountryNumber();
        PostalCodeIteratorPtr it = index->FindPostalCodes(address_.postalCode, static_cast<uint16_t>(country));
        for (; it && it->IsValid(); it->Next()) {
            PostalCodeEntryPtr entry = it->GetCurrent();
            if (entry && HoldsRect(rect, entry->GetRect())) {
                // The assignment replaces the vector this loop runs over. The braces copy the
                // pointer before that, and the return has to follow at once, since the loop's
                // iterators are no longer valid.
                cities = {city};
                return;
            }
        }
    }
}

// Fills results_ with one chain per street, street first and city behind it. Hits for the full
// street text in one city end the search and replace what was gathered; hits for a shortened text
// are only collected, and the remaining cities still get their turn.
void AddressTextResultList::FindStreets(const std::vector<six::RefCntPtr<ResultItemKind6>>& cities)
{
    six::RefCntPtr<StreetIndexEngine> index = StreetIndexOf(Context());
    if (!index)
        return;
    bool anyStreet = false;
    // The second mask is tried only if the first one found no street in any of the cities.
    for (uint32_t mask : {7u, 2343u}) {
        if (anyStreet)
            break;
        for (const auto& city : cities) {
            StreetQueryOptions options;
            options.typeFrom = 1001;
            options.typeTo = 1091;
            options.mask = mask;
            index->SetQueryOptions(options);
            const int32_t cityNumber = city->GetCityNumber();
            if (cityNumber == -1)
                continue;
            // Tells whether the street text is still unshortened, not whether a name matched:
            // every hit for the full text counts, even if only its beginning were alike.
            bool exactText = true;
            std::wstring text = address_.street;
            std::vector<StreetElementPtr> streets;
            for (;;) {
                std::vector<StreetElementPtr> exact, all;
                StreetIteratorPtr it = index->FindStreetsOfArea(cityNumber, text, nullptr);
                for (; it && it->IsValid(); it->Next()) {
                    StreetElementPtr street = it->Current();
                    if (!street)
                        continue;
                    bool match = false;
                    // Without any postal code the street's name or primary name has to equal the
                    // given text. With one, only the postal code of the street's first map object
                    // is compared, which separates streets of the same name within a city.
                    if (address_.streetPostalCode.empty()) {
                        match = SameText(street->GetName(), address_.street) ||
                                SameText(street->GetPrimaryName(), address_.street);
                    } else {
                        const std::vector<uint32_t>& ids = street->GetObjectIds();
                        MapObjectPtr object;
                        six::IntfPtr<IRetrievalEngine> engine;
                        Context()->GetRetrievalEngine(engine);
                        if (engine && !ids.empty())
                            engine->GetObject(object, MapObjectNumber(ids[0]));
                        match = object && object->GetPostalCode() == address_.streetPostalCode;
                    }
                    if (match)
                        exact.push_back(street);
                    all.push_back(street);
                }
                // Matching streets push the others aside; if none matches, all hits of this text
                // are taken.
                streets = !exact.empty() ? exact : all;
                if (!streets.empty())
                    break;
                exactText = false;
                ShortenText(text);
                if (text.size() <= kMinSearchLength)
                    break;
            }
            if (streets.empty())
                continue;
            anyStreet = true;
            std::vector<ResultItemPtr> chains;
            for (const StreetElementPtr& street : streets) {
                six::RefCntPtr<ResultItemKind8> element(new (std::nothrow) ResultItemKind8);
                if (!element)
                    continue;
                element->SetFilter(Context());
                element->SetStreetElement(street);
                element->SetNext(MakeResultItemPtr(city));
                chains.push_back(MakeResultItemPtr(element));
            }
            // Also drops chains that earlier cities contributed through shortened texts: if the
            // first city knew only "Main" and the second has "Main Street 5" as given, the second
            // city's streets alone remain.
            if (exactText) {
                results_ = std::move(chains);
                return;
            }
            results_.insert(results_.end(), chains.begin(), chains.end());
        }
    }
}

// Refines the stored chain each time it is handed out, without changing results_. The house number
// is tried first, then the crossing, and if neither can be found the plain chain goes out, so a
// wrong detail still leads to the street.
void AddressTextResultList::Produce(ResultItemPtr& out)
{
    out.Reset();
    if (cursor_ >= results_.size())
        return;
    ResultItemPtr chain = results_[cursor_];
    auto* street = dynamic_cast<ResultItemKind8*>(AsResultItemImpl(chain));
    StreetElementPtr record =
        street && chain->GetType() == kResultObject ? street->GetStreetElement() : StreetElementPtr();
    if (record && !address_.houseNumber.empty()) {
        std::vector<std::wstring> texts;
        record->CollectHouseNumbers(texts, ResultListF::kMaxNumbers);
        HouseNumber number;
        number.Parse(address_.houseNumber.c_str());
        const std::wstring formatted = std::to_wstring(number.number);
        // The street's number texts are searched for the bare number in digits, and that form also
        // becomes the element's name. A number that parses to 0 counts as none.
        if (number.number != 0 && std::find(texts.begin(), texts.end(), formatted) != texts.end()) {
            std::vector<MapPlaceResultPtr> places;
            record->FindHouseNumberPlaces(places, number, ResultListF::kMaxNumbers);
            six::RefCntPtr<ResultItemKind16> element(new (std::nothrow) ResultItemKind16);
            six::RefCntPtr<ResultItemKind17> point(new (std::nothrow) ResultItemKind17);
            // The finished chain reads point, house number, street, city; of several places only
            // the first is used.
            if (!places.empty() && places[0] && element && point) {
                element->SetFilter(Context());
                element->SetName(formatted.c_str());
                element->SetNext(chain);
                point->SetFilter(Context());
                point->SetAddressPoint(places[0]);
                point->SetNext(MakeResultItemPtr(element));
                out = MakeResultItemPtr(point);
                return;
            }
        }
    }
    if (record && !address_.crossing.empty()) {
        std::vector<CrossingHitPtr> crossings;
        record->FindCrossings(crossings);
        for (const CrossingHitPtr& crossing : crossings) {
            const std::wstring name = crossing ? crossing->GetSecondName() : std::wstring();
            // The given text has to begin with the crossing's name, not equal it, so "Mill Lane
            // (north)" matches "Mill Lane" while "Mill" does not. Upper and lower case count here.
            // The first match is taken.
            if (name.empty() || address_.crossing.compare(0, name.size(), name) != 0)
                continue;
            six::RefCntPtr<ResultItemKind11> element(new (std::nothrow) ResultItemKind11);
            if (!element)
                break;
            element->SetFilter(Context());
            element->SetCrossingRecord(crossing);
            element->SetNext(chain);
            out = MakeResultItemPtr(element);
            return;
        }
    }
    out = chain;
}
