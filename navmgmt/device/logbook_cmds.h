#pragma once
// The logbook popups' commands: open a trip, record an intermediate entry, close the trip. The
// commands choose the logbook file, the column titles and the purpose texts; the trip logbook
// of the navigation library writes the file.
#include <cstdint>
#include <string>
#include <vector>

#include "navmgmt/frame/nav_command.h"

// The purpose chosen in the popup's list, 0 to 7.
using TripPurpose = int32_t;

namespace navmgmt {

// "/Settings/LogBook/QX6File" of the application settings, "./LogBook.xls" when absent; a
// leading "." stands for the base folder, joined with one separator.
std::wstring LogbookFilePath();
// The localised text of the purpose; empty outside 0 to 7.
std::wstring TripPurposeText(TripPurpose purpose);
// The purpose whose localised text equals the text; -1 for none.
TripPurpose TripPurposeFromText(const std::wstring& text);
// The logbook's 19 column titles, each the localised text 734 + column.
std::vector<std::wstring> LogbookColumnTitles();
// The leading decimal number of the text the user typed; 0 without one, saturated to 32 bits.
int32_t ReadMileage(const std::wstring& text);

} // namespace navmgmt

class CStartLogbookTripCmd : public CNavCommand {
public:
    CStartLogbookTripCmd(std::wstring mileage, std::wstring comment, TripPurpose purpose)
        : m_mileage(std::move(mileage)), m_comment(std::move(comment)), m_purpose(purpose)
    {}

protected:
    void Execute() override;

private:
    std::wstring m_mileage;
    std::wstring m_comment;
    TripPurpose m_purpose;
};

class CLogbookEntryCmd : public CNavCommand {
public:
    CLogbookEntryCmd(std::wstring comment, TripPurpose purpose) : m_comment(std::move(comment)), m_purpose(purpose) {}

protected:
    void Execute() override;

private:
    std::wstring m_comment;
    TripPurpose m_purpose;
};

class CFinishLogbookTripCmd : public CNavCommand {
protected:
    void Execute() override;
};
