/*
 * Builds a target's display lines one after the other, in a fixed order from the most specific to
 * the country. GetEntries keeps the caller's list and the line limit in the object and picks a
 * path by the target's kind and by the result elements it holds. The line helpers push through
 * Add, which refuses a line once the limit is reached, and GetEntries asks Full between steps to
 * stop early. The two text providers at the end sit on top: one joins the lines, the other reads
 * just the name.
 */
#include "appcore/target_formatter.h"

#include <charconv>
#include <cmath>

#include "base/settings_manager.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navilib/navilib_core_impl.h"
#include "poi/result_text.h"

namespace {

// Target kinds.
constexpr int32_t kKindHome = 1;
constexpr int32_t kKindMapPosition = 2;

// The country whose addresses put the house number first.
constexpr int32_t kHouseNumberFirstCountry = 49;

// The line is built in a buffer of this many wide characters, terminator included.
constexpr size_t kCoordinateLineBuffer = 128;

const wchar_t kDegreeSign = L'\u00B0';

// Pads with one zero and does not cut longer numbers: 5 gives "05", 123 gives "123".
std::wstring TwoDigits(int32_t value)
{
    std::wstring text = value < 10 ? L"0" : L"";
    return text + std::to_wstring(value);
}

// The sign is dropped here, so the letter alone tells the hemisphere. Each part is truncated, not
// rounded, which keeps minutes and seconds below 60. 8.8125 leaves 0.8125 * 60 = 48.75 minutes,
// then 0.75 * 60 = 45 seconds: 08°48'45".
std::wstring DegreesMinutesSeconds(float value, const wchar_t* letter)
{
    const float v = std::fabs(value);
    const auto degrees = static_cast<int32_t>(v);
    const float m = (v - static_cast<float>(degrees)) * 60.0f;
    const auto minutes = static_cast<int32_t>(m);
    const auto seconds = static_cast<int32_t>((m - static_cast<float>(minutes)) * 60.0f);
    return TwoDigits(degrees) + kDegreeSign + TwoDigits(minutes) + L"'" + TwoDigits(seconds) + L"\"" + letter;
}

// "%f" in the "C" locale: six decimals.
std::wstring Fixed(float value)
{
    if (std::isnan(value))
        return value < 0 ? L"-nan" : L"nan";
    if (std::isinf(value))
        return value < 0 ? L"-inf" : L"inf";
    // Large enough for the longest float: a sign, 39 digits, the point and six decimals make 47
    // characters.
    char buffer[64];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::fixed, 6).ptr;
    return std::wstring(buffer, end);
}

// Without a localisation handler the text is empty, yet AddText still adds it as a line that
// counts towards the limit.
std::wstring Localised(int32_t id)
{
    const CGUILocalisationHandler* handler = CGUILocalisationHandler::GetInstance();
    return handler ? ToWString(handler->GetText(id)) : std::wstring();
}

CTextString ToText(const std::wstring& text)
{
    return CTextString(text.c_str());
}

} // namespace

void FormatCoordinateText(float longitude, float latitude, CTextString& longitudeText, CTextString& latitudeText)
{
    // The comparisons are strict, so 0 and 180, and values beyond the range, get no letter. The
    // latitude below does the same with 0 and 90.
    const wchar_t* east = longitude > 0.0f && longitude < 180.0f    ? L"E"
                          : longitude < 0.0f && longitude > -180.0f ? L"W"
                                                                    : L"";
    const wchar_t* north = latitude > 0.0f && latitude < 90.0f    ? L"N"
                           : latitude < 0.0f && latitude > -90.0f ? L"S"
                                                                  : L"";
    longitudeText = ToText(DegreesMinutesSeconds(longitude, east));
    latitudeText = ToText(DegreesMinutesSeconds(latitude, north));
}

CTargetFormatter::CTargetFormatter(TargetPtr target) : m_target(std::move(target)) {}

CTargetFormatter::CTargetFormatter(const ResultItemPtr& element)
{
    six::RefCntPtr<NaviLibCoreImpl> core =
        IsNaviLibCoreCreated() ? GetNaviLibCoreImpl() : six::RefCntPtr<NaviLibCoreImpl>();
    // The target stays empty then, and GetEntries leaves the list as it is.
    if (!core)
        return;
    m_target = ::CreateTarget(core->GetContext());
    if (m_target)
        m_target->SetResultChain(element);
}

CTargetFormatter::~CTargetFormatter() = default;

void CTargetFormatter::GetEntries(CGUIStringList& list, uint32_t maxLines)
{
    if (!list.IsEmpty())
        throw CGUITrace::ReportError("ERROR: ", "CTargetFormatter::GetEntries: Got a non-empty list to be filled.\n");
    // Add and Full work on these two members, so they are set before the first line is added.
    m_list = &list;
    m_max = maxLines;
    // The helpers below use m_target without a check of their own; this return is what protects
    // them.
    if (!m_target || maxLines == 0)
        return;
    ITarget& target = *m_target;
    // A map position shows its heading and then the coordinates or the unknown-position text. With
    // a limit of 1 only the heading appears.
    if (target.GetKind() == kKindMapPosition) {
        AddText(kMapPositionText);
        if (Full())
            return;
        GeoPoint position;
        if (target.GetPosition(position))
            AddCoordinateLine(position.x, position.y);
        else
            AddText(kNoPositionText);
        return;
    }
    // The home heading stands in for the target's name: once it is in the list, the list is no
    // longer empty and the name step below is skipped.
    if (target.GetKind() == kKindHome && AddText(kHomeText) && Full())
        return;
    // The target's own name, when it heads the lines without a second text.
    const wchar_t* nameAbove = nullptr;
    if (list.IsEmpty() && target.GetName()) {
        // A target with a description gets its name marked with a star, and nameAbove stays null,
        // so the POI name below is not compared with it.
        std::wstring line = target.GetDescription() ? L"*" : L"";
        Add(line + target.GetName());
        if (!target.GetDescription())
            nameAbove = target.GetName();
        if (Full())
            return;
    }
    const int32_t country = CountryNumber();
    // The first matching element type decides the line, so a POI wins over a street. A target with
    // none of these types starts directly with the place line; the others get the place line after
    // their own.
    if (target.HasElementOfType(kResultPoi)) {
        // A POI stored under its own name is named once.
        const wchar_t* name = Name(kResultPoi);
        if (name && !RepeatsText(name, nameAbove))
            Add(name);
    } else if (target.HasElementOfType(kResultObject) || target.HasElementOfType(kResultStreet)) {
        AddStreetLine(country);
    } else if (target.HasElementOfType(kResultPosition)) {
        const wchar_t* name = Name(kResultPosition);
        // A position without a name still takes one line, an empty one.
        Add(name ? name : L"");
    } else {
        AddPlaceLine(country);
        if (!Full())
            AddCountryLine();
        return;
    }
    if (Full())
        return;
    AddPlaceLine(country);
    if (!Full())
        AddCountryLine();
}

bool CTargetFormatter::Full() const
{
    return m_list && m_list->GetCount() >= m_max;
}

// The result tells whether the line went in; a full list is left unchanged.
bool CTargetFormatter::Add(const std::wstring& line)
{
    if (!m_list || Full())
        return false;
    m_list->PushBack(ToText(line));
    return true;
}

bool CTargetFormatter::AddText(int32_t textId)
{
    return Add(Localised(textId));
}

const wchar_t* CTargetFormatter::Name(int32_t type) const
{
    return m_target->GetElementName(type);
}

const wchar_t* CTargetFormatter::Text(int32_t type) const
{
    return m_target->GetElementText(type);
}

// Each missing step yields 0, which differs from the house-number-first country, so the street or
// the postcode then leads.
int32_t CTargetFormatter::CountryNumber() const
{
    if (!m_target->HasElementOfType(kResultCountry))
        return 0;
    const ResultItemPtr country = FindResultItemOfType(m_target->GetResultChain(false), kResultCountry);
    six::IntfPtr<IResultValues> values = country ? country->GetPayload() : six::IntfPtr<IResultValues>();
    int32_t number = 0;
    if (!values || !values->GetNumber(kValueCountryNumber, number))
        return 0;
    return number;
}

void CTargetFormatter::AddStreetLine(int32_t country)
{
    const wchar_t* house = Name(kResultHouseNumber);
    // An object's name goes before the street's. Without either there is no line, even when a
    // house number is known.
    const wchar_t* street = Name(kResultObject);
    if (!street && Name(kResultStreet)) {
        // An address point named by its house number names no street.
        const wchar_t* point = Name(kResultAddressPoint);
        street = point && !RepeatsText(point, house) ? point : Name(kResultStreet);
    }
    if (!street)
        return;
    std::wstring line;
    if (!house) {
        line = street;
        // The crossing is used only without a house number: "Main Street - Oak Road".
        if (const wchar_t* crossing = Name(kResultCrossing))
            line += std::wstring(L" - ") + crossing;
    } else if (country == kHouseNumberFirstCountry) {
        // House "12" in "Main Street" gives "12 Main Street" here and "Main Street 12" in the
        // other countries.
        line = std::wstring(house) + L" " + street;
    } else {
        line = std::wstring(street) + L" " + house;
    }
    Add(line);
}

void CTargetFormatter::AddPlaceLine(int32_t country)
{
    // The first part is the text of the most specific element that has one; the second is the name
    // of the place, area or city, whichever is found first.
    std::wstring first;
    for (int32_t type : {kResultAddressPoint, kResultHouseNumber, kResultCrossing, kResultObject, kResultStreet,
                         kResultPoi, kResultFullPostcode, kResultPlace, kResultArea1, kResultCity}) {
        if (const wchar_t* text = Text(type)) {
            first = text;
            break;
        }
    }
    std::wstring second;
    for (int32_t type : {kResultPlace, kResultArea1, kResultCity}) {
        if (const wchar_t* name = Name(type)) {
            second = name;
            break;
        }
    }
    // Both parts can come from the same element, since the place types are in both lists; the name
    // is then shown once.
    if (RepeatsText(first.c_str(), second.c_str())) {
        Add(second);
        return;
    }
    std::wstring line;
    // With "12345" and "Smalltown" this order gives "Smalltown 12345", the other "12345
    // Smalltown".
    if (country == kHouseNumberFirstCountry) {
        line = second;
        if (!line.empty())
            line += L' ';
        line += first;
    } else {
        line = first;
        if (!line.empty())
            line += L' ';
        line += second;
    }
    if (!line.empty())
        Add(line);
}

void CTargetFormatter::AddCountryLine()
{
    if (m_target->HasElementOfType(kResultCountry))
        if (const wchar_t* name = Name(kResultCountry))
            Add(name);
}

void CTargetFormatter::AddCoordinateLine(float longitude, float latitude)
{
    // Starting at 0 means decimals when there is no settings manager: "Long: 8.812500, Lat:
    // 48.500000". Any other value selects degrees, minutes and seconds.
    int32_t format = 0;
    if (six::RefCntPtr<CSettingsManager> settings = CSettingsManager::GetInstance())
        settings->GetInt(kSettingsUser, L"/Settings/CoordinatesFormat", format);
    std::wstring line;
    if (format != 0) {
        CTextString x;
        CTextString y;
        FormatCoordinateText(longitude, latitude, x, y);
        line = L"Long: " + ToWString(x) + L", Lat: " + ToWString(y);
    } else {
        line = L"Long: " + Fixed(longitude) + L", Lat: " + Fixed(latitude);
    }
    // Cuts to 127 characters, leaving room for the terminator.
    if (line.size() >= kCoordinateLineBuffer)
        line.resize(kCoordinateLineBuffer - 1);
    Add(line);
}

void CTargetTextProvider::GetText(std::wstring& out, const TargetPtr& target)
{
    out.clear();
    CTargetFormatter formatter(target);
    CGUIStringList lines;
    // The list is new and so empty, as GetEntries demands. An empty target yields no lines and
    // leaves the text empty.
    formatter.GetEntries(lines, 3);
    bool first = true;
    for (auto it = lines.GetFirst(); it.IsValid(); ++it) {
        // The break goes before each line but the first, so none trails the last one.
        if (!first)
            out += L'\n';
        out += ToWString(*it);
        first = false;
    }
}

void CTargetNameProvider::GetText(std::wstring& out, const TargetPtr& target)
{
    out.clear();
    // This test comes before the home test, so a home target without a name gives an empty text
    // too.
    if (!target || !target->GetName())
        return;
    out = target->GetKind() == kKindHome ? Localised(kHomeNameText) : std::wstring(target->GetName());
}
