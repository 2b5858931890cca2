/*
 * Answers questions about a route item by finding its street in the map and combining the street's
 * country number, class and route numbers with the general settings. The country number becomes a
 * name, and that name is the prefix of the settings keys, so driving side and road category both
 * depend on GetCountryName. The street is looked up afresh for a query; nothing is kept between
 * calls.
 */
#include "advisor/country_rules.h"

#include "advisor/advisor_street.h"
#include "advisor/advisor_types.h"

namespace {

struct CountryRow {
    int32_t number;
    const wchar_t* name;
};

// These spellings are parts of settings keys: number 48 gives England, and its driving side is
// then read from England.Drivingside. With a changed spelling the lookup misses and the defaults
// apply.
constexpr CountryRow kCountries[] = {
    {3, L"Australia"},    {4, L"Austria"},      {6, L"Belgium"},        {10, L"Canada"},     {12, L"Denmark"},
    {15, L"Finland"},     {16, L"France"},      {17, L"Germany"},       {19, L"Greece"},     {20, L"Vatican"},
    {23, L"Ireland"},     {24, L"Italy"},       {26, L"Liechtenstein"}, {28, L"Luxembourg"}, {32, L"Monaco"},
    {33, L"Netherlands"}, {34, L"Norway"},      {35, L"Poland"},        {36, L"Portugal"},   {39, L"SanMarino"},
    {43, L"Spain"},       {44, L"Sweden"},      {45, L"Switzerland"},   {46, L"Turkey"},     {48, L"England"},
    {49, L"USA"},         {61, L"SouthAfrica"},
};

constexpr int32_t kTopRoadClass = 1010;
constexpr int32_t kAreaClassFirst = 920;
constexpr int32_t kAreaClassEnd = 924; // exclusive

} // namespace

std::wstring CountryNameOf(int32_t countryNumber)
{
    for (const CountryRow& row : kCountries)
        if (row.number == countryNumber)
            return row.name;
    return L"Germany";
}

bool CCountrySpecifics::GetCountryName(int32_t itemId, std::wstring& out) const
{
    const AdvisorStreet street = AdvisorStreet::Find(map_.Get(), itemId);
    if (!street.IsValid())
        return false;
    out = CountryNameOf(street.GetCountryNumber());
    return true;
}

bool CCountrySpecifics::GetDrivingSide(int32_t itemId, std::wstring& out) const
{
    std::wstring country;
    if (!GetCountryName(itemId, country))
        return false;
    // The settings text is passed on as it stands; the junction classifier compares it with its
    // own words for right and left.
    const auto it = generalSettings_.find(country + L".Drivingside");
    out = it == generalSettings_.end() ? std::wstring(L"Right") : it->second;
    return true;
}

bool CCountrySpecifics::GetRoadCategory(int32_t itemId, std::wstring& out) const
{
    out.clear();
    const AdvisorStreet street = AdvisorStreet::Find(map_.Get(), itemId);
    if (!street.IsValid())
        return false;
    std::vector<std::wstring> routeNumbers;
    street.GetRouteNumbers(routeNumbers);
    const int32_t roadClass = street.GetRoadClass();
    // The top class is A in every country, whatever its route numbers say, so this comes before
    // the country lookup.
    if (roadClass == kTopRoadClass) {
        out = L"A";
        return true;
    }
    std::wstring country;
    if (!GetCountryName(itemId, country))
        return false;
    // B needs both a main class and a matching number: class 1030 with B27 is B when the country's
    // RoadB value is B, while class 1060 with the same number is S.
    out = IsMainRoadClass(roadClass) && MatchesRoadList(country, L"B", routeNumbers) ? L"B" : L"S";
    return true;
}

bool CCountrySpecifics::MatchesRoadList(const std::wstring& country, const std::wstring& letter,
                                        const std::vector<std::wstring>& routeNumbers) const
{
    const auto it = generalSettings_.find(country + L".Road" + letter);
    if (it == generalSettings_.end() || it->second.empty())
        return false;
    // The value may stand anywhere in the number, so B matches B27 and also AB1.
    for (const std::wstring& number : routeNumbers)
        if (number.find(it->second) != std::wstring::npos)
            return true;
    return false;
}

bool CCountrySpecifics::IsMainRoadClass(int32_t roadClass)
{
    return roadClass == 1020 || roadClass == 1030 || roadClass == 1040 || roadClass == 1050;
}

bool CCountrySpecifics::GetStreetName(int32_t itemId, std::wstring& out) const
{
    const AdvisorStreet street = AdvisorStreet::Find(map_.Get(), itemId);
    if (!street.IsValid())
        return false;
    // The map keeps two kinds of names: the street's own names and its route numbers. A
    // street without a name of its own is named by its first route number.
    std::vector<std::wstring> names;
    street.GetNames(names);
    if (!names.empty() && !names[0].empty()) {
        out = names[0];
        return true;
    }
    street.GetRouteNumbers(names);
    if (names.empty())
        return false;
    out = names[0];
    return true;
}

bool CCountrySpecifics::GetAreaName(int32_t itemId, Text64& out) const
{
    const AdvisorStreet street = AdvisorStreet::Find(map_.Get(), itemId);
    // The street's attribute word is tested with the same bit as the route item flags.
    if (!street.IsValid() || !(street.GetAttributes() & kItemPartOfIntersection))
        return false;
    ObjectIteratorPtr objects;
    map_->QueryObjects(objects, street.GetBounds(), kAreaClassFirst, kAreaClassEnd);
    if (!objects || !objects->IsValid())
        return false;
    MapObjectPtr area;
    objects->GetCurrent(area);
    if (!area)
        return false;
    out.Set(area->GetName());
    return true;
}
