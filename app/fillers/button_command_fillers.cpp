/*
 * Sets button commands according to flags in a destination selection record. Each filler reads one
 * record through its source, with CheckedButton first making sure that there is a button and a
 * source. The enter destination filler chooses between two commands it already holds, while the
 * exit filler creates its command only when needed. Wrap adapts the concrete formatter to the
 * source interface, and Remove disposes of commands that were not handed over.
 */
#include "app/fillers/button_command_fillers.h"

#include <string>

#include "app/builders.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/route/route_cmds.h"

namespace {

// Lets a CTargetSelectionFormatter serve as the fillers' data source. GetData uses the formatter
// unchecked, so it must not be null; Wrap sees to that.
class CTargetSelectionStateSource : public IFillerDataSource<TargetSelectionData> {
public:
    explicit CTargetSelectionStateSource(std::unique_ptr<CTargetSelectionFormatter> formatter)
        : m_formatter(std::move(formatter))
    {}
    bool GetData(TargetSelectionData& record) override { return m_formatter->GetData(record); }

private:
    std::unique_ptr<CTargetSelectionFormatter> m_formatter;
};

std::unique_ptr<IFillerDataSource<TargetSelectionData>> Wrap(std::unique_ptr<CTargetSelectionFormatter> formatter)
{
    // A null formatter has to stay a null source: a wrapper around it would pass the source test
    // in CheckedButton and then fail in GetData.
    if (!formatter)
        return nullptr;
    return std::make_unique<CTargetSelectionStateSource>(std::move(formatter));
}

// Takes the pointer by reference and clears it, so a second call for the same member does nothing.
// The destructor relies on this after Do() has already removed one command.
void Remove(CGUICommand*& command)
{
    if (!command)
        return;
    if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
        handler->RemoveCommand(command);
    command = nullptr;
}

// Shared entry check of both Do() methods. className only serves the error text, which names the
// filler that failed.
CGUIButton* CheckedButton(CGUIObject* target, bool hasSource, const char* className)
{
    // The cast gives null for a missing target as well as for one that is no button, so both end
    // in the same report.
    auto* button = dynamic_cast<CGUIButton*>(target);
    if (!button || !hasSource)
        throw CGUITrace::ReportError(
            "ERROR: ",
            CTextString((std::string(className) + "::Do: Pointer to button or to formatter is NULL.\n").c_str()));
    return button;
}

} // namespace

CEnterDestinationButtonFillerCmd::CEnterDestinationButtonFillerCmd(
    ui::ObjectId targetId, CGUICommand* whenSet, CGUICommand* whenClear,
    std::unique_ptr<IFillerDataSource<TargetSelectionData>> formatter)
    : CFillerCmdOf<TargetSelectionData>(targetId, std::move(formatter)), m_whenSet(whenSet), m_whenClear(whenClear)
{}

CEnterDestinationButtonFillerCmd::CEnterDestinationButtonFillerCmd(ui::ObjectId targetId, CGUICommand* whenSet,
                                                                   CGUICommand* whenClear,
                                                                   std::unique_ptr<CTargetSelectionFormatter> formatter)
    : CEnterDestinationButtonFillerCmd(targetId, whenSet, whenClear, Wrap(std::move(formatter)))
{}

CEnterDestinationButtonFillerCmd::~CEnterDestinationButtonFillerCmd()
{
    Remove(m_whenSet);
    Remove(m_whenClear);
}

void CEnterDestinationButtonFillerCmd::Do()
{
    RunDo("CEnterDestinationButtonFillerCmd", {.needs = DoFrame::kNothing}, [&] {
        CGUIButton* button = CheckedButton(GetTarget(), Source() != nullptr, "CEnterDestinationButtonFillerCmd");
        TargetSelectionData record;
        if (!Source()->GetData(record))
            return;
        // These are references to the members, not copies, so clearing them below clears the
        // members. With bytes[0] equal to 1, chosen is m_whenSet and other is m_whenClear; with 0
        // they swap.
        CGUICommand*& chosen = record.bytes[0] != 0 ? m_whenSet : m_whenClear;
        CGUICommand*& other = record.bytes[0] != 0 ? m_whenClear : m_whenSet;
        button->SetCommand(chosen);
        // Cleared only after the button has the command: the destructor would otherwise remove a
        // command the button still uses. If SetCommand throws, the member is still set and the
        // destructor removes it.
        chosen = nullptr;
        Remove(other);
    });
}

CExitApplicationButtonFillerCmd::CExitApplicationButtonFillerCmd(
    ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<TargetSelectionData>> formatter)
    : CFillerCmdOf<TargetSelectionData>(targetId, std::move(formatter))
{}

CExitApplicationButtonFillerCmd::CExitApplicationButtonFillerCmd(ui::ObjectId targetId,
                                                                 std::unique_ptr<CTargetSelectionFormatter> formatter)
    : CExitApplicationButtonFillerCmd(targetId, Wrap(std::move(formatter)))
{}

void CExitApplicationButtonFillerCmd::Do()
{
    RunDo("CExitApplicationButtonFillerCmd", {.needs = DoFrame::kNothing}, [&] {
        CGUIButton* button = CheckedButton(GetTarget(), Source() != nullptr, "CExitApplicationButtonFillerCmd");
        TargetSelectionData record;
        // The flag is read only after GetData has delivered a record, and the command is created
        // only when the flag is set, so no unused command has to be removed.
        if (Source()->GetData(record) && record.bytes[kExitFlag] != 0)
            button->SetCommand(new CSuspendDeviceCmd);
    });
}

void InstallButtonCommandFillerBuilders()
{
    CAppBuilders& builders = GetAppBuilders();
    builders.enterDestinationButtonFillerCmd.Install(
        [](ui::ObjectId targetId, CGUICommand* whenSet, CGUICommand* whenClear) {
            // The cast makes the lambda return the base pointer type instead of the concrete
            // filler's.
            return static_cast<CGUICommand*>(new CEnterDestinationButtonFillerCmd(
                targetId, whenSet, whenClear, std::make_unique<CTargetSelectionFormatter>()));
        });
    builders.exitApplicationButtonFillerCmd.Install([](ui::ObjectId targetId) {
        return static_cast<CGUICommand*>(
            new CExitApplicationButtonFillerCmd(targetId, std::make_unique<CTargetSelectionFormatter>()));
    });
}
