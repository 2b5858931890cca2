#pragma once
// The commands the interface posts when the user picks an entry of a search result list: the
// entry's handle becomes the selected index, the selection turns it into the session's selected
// result (and, for a crossing or house number, takes the next step of the address entry at
// once), the selected result may become the target, and the target may join the route plan.
#include <cstdint>
#include <memory>
#include <string>

#include "navmgmt/frame/nav_command.h"
#include "appcore/ui_names.h"
#include "poi/result_item.h"

class CNavFormatter;
class CSearchResultModel;

// Language texts of the selection's list boxes and message.
constexpr int32_t kHouseNumberListTitle = ui::TXT_HOUSE_NUMBERS;
constexpr int32_t kCrossingListTitle = ui::TXT_CROSSINGS;
constexpr int32_t kSelectListText = ui::TXT_SELECT;
constexpr int32_t kAddressNotFoundText = ui::TXT_ADDRESS_NOT_FOUND;
constexpr int32_t kAddressNotFoundButtonText = ui::TXT_OK;

// The command a result list box runs on the user's choice or cancellation; the cancel path
// gives the previous selected result back. Installed by whoever builds it (ServiceSlot); none:
// the list box gets no command.
class IResultChoiceCommandFactory {
public:
    virtual ~IResultChoiceCommandFactory() = default;
    virtual CGUICommand* Create(const ResultItemPtr& previousSelection) = 0;
};

class CSetSelectedIndexCmd : public CNavCommand {
public:
    explicit CSetSelectedIndexCmd(int32_t handle) : m_handle(handle) {}

protected:
    void Execute() override;

private:
    int32_t m_handle;
};

class CSelectSearchResultCmd : public CNavCommand {
public:
    CSelectSearchResultCmd() = default;

protected:
    void Execute() override;

private:
    // The result of the selected index; empty when nothing is chosen or the table no longer
    // holds the handle.
    static ResultItemPtr GetSelectedHandleResult();
    // A house number (16) or crossing (11) whose place is known: its single result becomes
    // the selection, or a list box offers the candidates.
    void StartNextStep(int32_t type);
    // A house number or crossing without its place: the places are counted first.
    void ResolvePlaceFirst(int32_t type);
    void OpenList(int32_t title, std::unique_ptr<CNavFormatter> formatter, std::unique_ptr<CSearchResultModel> model);

    ResultItemPtr m_previous; // the selection before this command, for the list's cancel path
};

// Nothing without a selected result.
class CSetSelectedResultAsTargetCmd : public CNavCommand {
protected:
    void Execute() override;
};

// Positions besides an index of the plan.
constexpr int32_t kRoutePositionEnd = -1;
constexpr int32_t kRoutePositionAfterNext = -2;
constexpr int32_t kRoutePositionBeforeNext = -3;

class CAddTargetToRouteCmd : public CNavCommand {
public:
    explicit CAddTargetToRouteCmd(int32_t position) : m_position(position) {}

protected:
    void Execute() override;

private:
    int32_t m_position;
};

namespace navmgmt {

// The language text with its one string placeholder ("%s", "%ls" or "%S") replaced by the
// argument and "%%" read as "%"; nothing else of the text is interpreted.
std::wstring SubstituteTextArgument(const std::wstring& format, const std::wstring& argument);

} // namespace navmgmt
