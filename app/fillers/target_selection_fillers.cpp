/*
 * Puts what the navigation side reports onto the destination selection dialog and the
 * save-destination popup. Each command reads one record through a typed source and applies it to
 * objects at or below its target, inside the RunDo frame of the shared base. Small adapters let a
 * navigation formatter serve as such a source. Two of the commands form a chain: the map check
 * un-greys the whole dialog, then hands over to the filler that greys single buttons again from
 * the record's flags.
 */
#include "app/fillers/target_selection_fillers.h"

#include "app/general_helper.h"
#include "appcore/nav_unblock_input_cmd.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_object.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/route/favorite_cmds.h"
#include "navmgmt/start/map_check.h"

namespace {

// The navigation-management formatters as the fillers' typed sources; each owns its formatter.
class CTargetSelectionSource : public IFillerDataSource<TargetSelectionData> {
public:
    // GetData() uses the formatter without a test, so it must not be null; Wrap() below sees to
    // that.
    explicit CTargetSelectionSource(std::unique_ptr<CTargetSelectionFormatter> formatter)
        : m_formatter(std::move(formatter))
    {}
    bool GetData(TargetSelectionData& record) override { return m_formatter->GetData(record); }

private:
    std::unique_ptr<CTargetSelectionFormatter> m_formatter;
};

class CMapSelectedSource : public IFillerDataSource<uint8_t> {
public:
    explicit CMapSelectedSource(std::unique_ptr<CMapSelectedFormatter> formatter) : m_formatter(std::move(formatter)) {}
    bool GetData(uint8_t& record) override { return m_formatter->GetData(record); }

private:
    std::unique_ptr<CMapSelectedFormatter> m_formatter;
};

class CFalseFlagSource : public IFillerDataSource<uint8_t> {
public:
    explicit CFalseFlagSource(std::unique_ptr<CFalseFlagFormatter> formatter) : m_formatter(std::move(formatter)) {}
    // This formatter takes the record by pointer where the other two take a reference, hence the
    // address.
    bool GetData(uint8_t& record) override { return m_formatter->GetData(&record); }

private:
    std::unique_ptr<CFalseFlagFormatter> m_formatter;
};

// Turns a formatter into a source. The caller names Source and Record, while Formatter is deduced
// from the argument.
template <class Source, class Record, class Formatter>
std::unique_ptr<IFillerDataSource<Record>> Wrap(std::unique_ptr<Formatter> formatter)
{
    // A null formatter becomes a null source. An adapter around nothing would pass the Source()
    // tests in the Do() methods and then crash in GetData().
    if (!formatter)
        return nullptr;
    return std::make_unique<Source>(std::move(formatter));
}

// A button of the dialog greyed out or made available by one flag of the record.
struct ButtonFlag {
    int32_t objectId;
    const char* name;
    int byteIndex;   // into TargetSelectionData::bytes
    // With true a nonzero byte greys the button; with false a zero byte does.
    bool greyedWhen; // the flag's value that greys the button out
};
// Bytes 6 and 7 must be set for their buttons to be available, while the other listed bytes block
// theirs. The three POI buttons share byte 9 and so change together.
constexpr ButtonFlag kButtons[] = {
    {5, "GPS status button", 2, true},
    {6, "TMC button", 3, true},
    {7, "logbook button", 4, true},
    {33, "nearby button", 8, true},
    {38, "favorites button", 6, false},
    {39, "recent destinations button", 7, false},
    {29, "POI quick access button 1", 9, true},
    {30, "POI quick access button 2", 9, true},
    {31, "POI quick access button 3", 9, true},
};

} // namespace

CTargetSelectionFillerCmd::CTargetSelectionFillerCmd(ui::ObjectId targetId,
                                                     std::unique_ptr<IFillerDataSource<TargetSelectionData>> formatter)
    : CFillerCmdOf<TargetSelectionData>(targetId, std::move(formatter))
{}

CTargetSelectionFillerCmd::CTargetSelectionFillerCmd(ui::ObjectId targetId,
                                                     std::unique_ptr<CTargetSelectionFormatter> formatter)
    : CTargetSelectionFillerCmd(targetId, Wrap<CTargetSelectionSource, TargetSelectionData>(std::move(formatter)))
{}

void CTargetSelectionFillerCmd::Do()
{
    // The frame is told to need nothing because the body tests the source and the target itself:
    // their absence has to reach the unblocking at the end.
    RunDo("CTargetSelectionFillerCmd", {.needs = DoFrame::kNothing}, [&] {
        if (Source() && GetTarget()) {
            TargetSelectionData record;
            // Thrown before the loop, so a failed read leaves the buttons as they were.
            if (!Source()->GetData(record))
                throw CGUITrace::ReportError(
                    "ERROR: ",
                    CTextString("CTargetSelectionFillerCmd::Do: GetData() call of formatter returned false!\n"));
            for (const ButtonFlag& button : kButtons) {
                CGUIObject* object =
                    GetGeneralHelper().GetAndCheckObjectByID(GetTarget(), button.objectId, CTextString(button.name));
                // Byte 2 at 1 gives true == true and greys button 5; byte 6 at 1 gives true ==
                // false and frees button 38. Both directions are written, so the result does not
                // depend on an earlier run.
                object->SetGrayedOut((record.bytes[button.byteIndex] != 0) == button.greyedWhen);
            }
            // The dialog history ends the input block of a switch that got this far.
            return;
        }
        // Reached when the source or the target is missing.
        GetGeneralHelper().ExecuteCommand(new CNavUnblockInputCmd);
    });
}

CTargetSelectionCheckMapFillerCmd::CTargetSelectionCheckMapFillerCmd(
    ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<uint8_t>> formatter, CGUICommand* followUp)
    : CFillerCmdOf<uint8_t>(targetId, std::move(formatter)), m_followUp(followUp)
{}

CTargetSelectionCheckMapFillerCmd::CTargetSelectionCheckMapFillerCmd(ui::ObjectId targetId,
                                                                     std::unique_ptr<CMapSelectedFormatter> formatter,
                                                                     CGUICommand* followUp)
    : CTargetSelectionCheckMapFillerCmd(targetId, Wrap<CMapSelectedSource, uint8_t>(std::move(formatter)), followUp)
{}

void CTargetSelectionCheckMapFillerCmd::Do()
{
    // Shared by the two calls of postFollowUp, so that the follow-up is queued at most once per
    // run.
    bool followUpPosted = false;
    auto postFollowUp = [&] {
        if (followUpPosted || !m_followUp)
            return;
        // Set before the command is queued: if AddCommand throws, the second call below does not
        // try again.
        followUpPosted = true;
        if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
            handler->AddCommand(m_followUp);
    };
    // One-shot: the base frame hands this to the handler's removal on every path.
    RunDo("CTargetSelectionCheckMapFillerCmd", {.needs = DoFrame::kNothing}, [&] {
        // The cast of a null target gives null, so it may stand before the check. A null dialog
        // with a valid target means a plain object without children.
        auto* dialog = dynamic_cast<CGUICompositeObject*>(GetTarget());
        if (!GetTarget() || !Source())
            throw CGUITrace::ReportError(
                "ERROR: ",
                CTextString("CTargetSelectionCheckMapFillerCmd::Do: Dialog pointer is NULL or formatter is NULL.\n"));
        uint8_t mapAvailable = 0;
        // A failed read counts like a missing map: the dialog stays as it is, but the follow-up is
        // still posted.
        if (Source()->GetData(mapAvailable) && mapAvailable) {
            if (dialog)
                dialog->SetGrayedOutRecursively(false, false);
            else
                GetTarget()->SetGrayedOut(false);
            // Must come after the un-greying, which would otherwise undo its work. With byte 6 at
            // 0, button 38 is freed above and greyed again by this filler.
            GetGeneralHelper().ExecuteCommand(new CTargetSelectionFillerCmd(
                CTargetSelectionFillerCmd::kDialogId, std::make_unique<CTargetSelectionFormatter>()));
        }
        postFollowUp();
    });
    // After a caught exception too: nobody else posts the follow-up, which at the end of the start
    // flow is the battery warnings' subscription, and would otherwise never run.
    try {
        // Does nothing after a normal run, as the flag is already set. If the dialog was missing,
        // the throw skipped the first call and this one posts. An exception from posting ends
        // here.
        postFollowUp();
    } catch (...) {
    }
}

CSaveTargetFillerCmd::CSaveTargetFillerCmd(ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<uint8_t>> formatter)
    : CFillerCmdOf<uint8_t>(targetId, std::move(formatter))
{}

CSaveTargetFillerCmd::CSaveTargetFillerCmd(ui::ObjectId targetId, std::unique_ptr<CFalseFlagFormatter> formatter)
    : CSaveTargetFillerCmd(targetId, Wrap<CFalseFlagSource, uint8_t>(std::move(formatter)))
{}

void CSaveTargetFillerCmd::Do()
{
    RunDo("CSaveTargetFillerCmd", {.caught = "Caught an exception! \n"}, [&] {
        // Preset to 0 because the result of GetData() is ignored: a read that fails without
        // writing counts as voice not offered.
        uint8_t voiceOffered = 0;
        Source()->GetData(voiceOffered);
        // Deleted and not just hidden, since the recursive call below would show a hidden child
        // again. A later run does not bring the button back.
        if (!voiceOffered)
            delete GetTarget()->GetObjectByID(kVoiceButtonId);
        if (auto* popup = dynamic_cast<CGUICompositeObject*>(GetTarget()))
            popup->SetInvisibleRecursively(false, false);
    });
}
