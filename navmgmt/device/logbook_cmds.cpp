#include "navmgmt/device/logbook_cmds.h"

#include <iterator>
#include <memory>
#include <utility>

#include "appcore/message_box_style.h"
#include "appcore/ui_names.h"
#include "base/xml_path.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "navilib/log_facility.h"
#include "navmgmt/frame/interface_services.h"
#include "navmgmt/frame/nav_access.h"
#include "navmgmt/frame/localised_text.h"

namespace {

constexpr int32_t kFirstColumnText = ui::TXT_LOGBOOK_COLUMN_0;
constexpr int32_t kTextNoFix = ui::TXT_LOGBOOK_NO_GPS;
constexpr int32_t kTextOk = ui::TXT_OK;
constexpr int32_t kValidFix = 2;
// Text ids of the purposes 0 to 7, in the order of the popup's list.
constexpr int32_t kPurposeTexts[] = {305, 306, 782, 783, 786, 787, 784, 785};

using navmgmt::Localised;

std::wstring LocalisedWide(int32_t id)
{
    return ToWString(Localised(id));
}

std::shared_ptr<ILogFacility> Logbook()
{
    const six::RefCntPtr<NaviLibCoreImpl> core = navmgmt::Core();
    return core ? core->GetWholeLogFacility(true) : nullptr;
}

bool IsSeparator(wchar_t c)
{
    return c == L'/' || c == L'\\';
}

} // namespace

namespace navmgmt {

std::wstring LogbookFilePath()
{
    std::wstring file = L"./LogBook.xls";
    const six::RefCntPtr<CSettingsManager> store = Settings();
    if (store)
        store->GetString(kSettingsApplication, L"/Settings/LogBook/QX6File", file);
    if (file.empty() || file[0] != L'.' || !store)
        return file;
    // The base folder ends with a separator and the rest usually begins with one: one of them.
    std::wstring base = store->GetBasePath();
    std::wstring rest = file.substr(1);
    while (!base.empty() && IsSeparator(base.back()))
        base.pop_back();
    if (!rest.empty() && !IsSeparator(rest.front()))
        rest.insert(rest.begin(), L'/');
    return base + rest;
}

std::wstring TripPurposeText(TripPurpose purpose)
{
    if (purpose < 0 || purpose >= static_cast<TripPurpose>(std::size(kPurposeTexts)))
        return {};
    return LocalisedWide(kPurposeTexts[purpose]);
}

TripPurpose TripPurposeFromText(const std::wstring& text)
{
    // The texts in the order of their ids; the first equal one decides.
    static constexpr struct {
        int32_t textId;
        TripPurpose purpose;
    } kByText[] = {{305, 0}, {306, 1}, {782, 2}, {783, 3}, {784, 6}, {785, 7}, {786, 4}, {787, 5}};
    for (const auto& entry : kByText) {
        if (LocalisedWide(entry.textId) == text)
            return entry.purpose;
    }
    return -1;
}

std::vector<std::wstring> LogbookColumnTitles()
{
    std::vector<std::wstring> titles;
    LogFacilityImpl::GetColumnNames(titles);
    titles.resize(LogFacilityImpl::kColumnCount);
    for (size_t column = 0; column < titles.size(); ++column)
        titles[column] = LocalisedWide(kFirstColumnText + static_cast<int32_t>(column));
    return titles;
}

int32_t ReadMileage(const std::wstring& text)
{
    return XmlPath::ParseInt(text);
}

} // namespace navmgmt

void CStartLogbookTripCmd::Execute()
{
    const std::wstring file = navmgmt::LogbookFilePath();
    const std::wstring purposeText = navmgmt::TripPurposeText(m_purpose);
    if (const std::shared_ptr<ILogFacility> log = Logbook()) {
        // Refused while a trip is open; the trip keeps the titles it started with.
        log->SetExportSettings(navmgmt::LogbookColumnTitles());
        log->StartTrip(&file, &m_comment, navmgmt::ReadMileage(m_mileage), &purposeText, LogFacilityImpl::kAtFirstFix,
                       true, m_purpose);
    }
    // Without a fix the logbook holds the trip until the next one; the user is told.
    const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    const GpsPositionPtr position = session ? session->GetPosition() : GpsPositionPtr();
    if (!position || position->GetFixClass() != kValidFix)
        navmgmt::ShowMessage(Localised(kTextNoFix), MessageBoxIcon::kWarning, Localised(kTextOk), nullptr,
                             INavRequesters::Flags{{1, 0, 1}});
}

void CLogbookEntryCmd::Execute()
{
    const std::wstring purposeText = navmgmt::TripPurposeText(m_purpose);
    if (const std::shared_ptr<ILogFacility> log = Logbook())
        log->UpdateTrip(&m_comment, &purposeText, m_purpose);
}

void CFinishLogbookTripCmd::Execute()
{
    if (const std::shared_ptr<ILogFacility> log = Logbook())
        log->EndTrip(nullptr, nullptr);
}
