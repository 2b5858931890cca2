#pragma once
// The base of every dialog filler: a command that fills one object of the current dialog (its
// target, named by object id) with what its data source gives. A filler is one-shot (removed
// after its first Do) or persistent (kept by the command handler and posted again by the
// event hub on each event of its kinds). Fillers are built in code, never streamed.
//
// A derived Do keeps one shape, the frame RunDo gives it (CFooFillerCmd derives
// CFillerCmdOf<FooRecord>): the base Do, nothing more without a source or a target, the body,
// and every exception ending in the catch-all that reports "CFooFillerCmd::Do: Caught an
// exception.\n". The protected helpers below carry the other texts each class gives:
//
//     void CFooFillerCmd::Do()
//     {
//         RunDo("CFooFillerCmd", [&] {
//             CGUICompositeObject* parent = CheckedParent("CFooFillerCmd");   // where needed
//             FooRecord record;
//             if (!GetDataGuarded(*Source(), record, GetDataFailureText("CFooFillerCmd", "CFooFormatter")))
//                 return;
//             if (!StateChanged(m_last, record.state)) return;               // where kept
//             ... apply to the target, invalidate ...
//         });
//     }
//
// A class whose frame differs says how in a DoFrame, e.g. RunDo("CFooFillerCmd", {.needs =
// DoFrame::kTarget, .finishOnCatch = true}, [&] { ... }); work that must follow even a caught
// exception comes after RunDo. Only runs that never call the base Do (the list box, the PIN
// popup, the search dialog) keep frames of their own.
#include <cstdint>
#include <memory>

#include "appcore/filler_data_source.h"
#include "appcore/ui_names.h"
#include "base/text_string.h"
#include "extcomp/gui/core/gui_command.h"
#include "poi/search_model_services.h"

class CGUIObject;
class CGUICompositeObject;

class CFillerCmd : public CGUICommand, public ISearchResultCommand {
public:
    // Priority 0; registers with the command handler, which must exist. The filler owns the
    // data source, which may be null.
    CFillerCmd(ui::ObjectId targetId, std::unique_ptr<CFillerDataSource> formatter);
    // Deletes the data source: it lives exactly as long as the filler.
    ~CFillerCmd() override;

    ui::ObjectId GetTargetID() const { return m_targetId; }
    // The owned data source; ownership stays here.
    CFillerDataSource* GetDataSource() const { return m_formatter.get(); }
    // The data source as a search model's listener; null when it is none.
    IResultListener* GetFormatter() override;
    void SetPersistent(bool persistent) { m_persistent = persistent; }
    bool IsPersistent() const { return m_persistent; }
    // Set when a run found no target; never cleared.
    bool HasError() const { return m_error; }
    // The target the last run found; null before the first, after a missing target and after
    // a caught failure.
    CGUIObject* GetTarget() const { return m_target; }

    // The frame every derived Do starts with: finds the target, greys out and makes passive
    // the exit button (object 25) whatever the target, and removes the filler when it is
    // one-shot or its target has gone (persistent: through the hub, out of all its kinds).
    // A missing target is silent.
    void Do() override;

    // Object 25 of the destination selection dialog: every run greys it out.
    static constexpr ui::ObjectId kExitButtonId = ui::OBJ_EXIT_BUTTON;

protected:
    // The target's parent; none: reports "<className>::Do: The parent pointer is NULL.\n"
    // and throws it.
    CGUICompositeObject* CheckedParent(const char* className) const;
    // GetData of the source; an exception in it is reported with the text and answers false.
    template <class Record>
    static bool GetDataGuarded(IFillerDataSource<Record>& source, Record& record, const CTextString& failureText)
    {
        try {
            return source.GetData(record);
        } catch (...) {
            ReportFailure(failureText);
            return false;
        }
    }
    // The usual wording of a failed GetData: "<className>::Do: Caught an exception while
    // executing <formatterName>::GetData.\n".
    static CTextString GetDataFailureText(const char* className, const char* formatterName);
    // True, with the new state stored, when it differs from the last one; false leaves the
    // target alone (no redraw).
    template <class State> static bool StateChanged(State& last, const State& now)
    {
        if (last == now)
            return false;
        last = now;
        return true;
    }
    // How a derived Do's frame differs from the usual one.
    struct DoFrame {
        // What the body needs before it runs; with less, the body checks the rest itself.
        enum Needs { kSourceAndTarget, kTarget, kNothing };
        Needs needs = kSourceAndTarget;
        // Where a class words its catch text otherwise: what follows "<className>::Do: ".
        const char* caught = nullptr;
        // A caught exception also sets the finished flag.
        bool finishOnCatch = false;
    };
    // The frame of a derived Do (see above).
    template <class Body> void RunDo(const char* className, Body&& body) { RunDo(className, DoFrame{}, body); }
    template <class Body> void RunDo(const char* className, const DoFrame& frame, Body&& body)
    {
        try {
            CFillerCmd::Do();
            if (frame.needs != DoFrame::kNothing && !m_target)
                return;
            if (frame.needs == DoFrame::kSourceAndTarget && !m_formatter)
                return;
            body();
        } catch (...) {
            ReportCaught(frame.caught ? CTextString(className) + "::Do: " + frame.caught : CaughtText(className));
            if (frame.finishOnCatch)
                SetFinished(true);
        }
    }
    // The end of a derived Do's catch-all: clears the resolved target and reports the class's
    // text; the registration stays as the base Do left it.
    void ReportCaught(const CTextString& text);
    // The catch-all's text: "<className>::Do: Caught an exception.\n".
    static CTextString CaughtText(const char* className);

    static void ReportFailure(const CTextString& text);

private:
    std::unique_ptr<CFillerDataSource> m_formatter;
    CGUIObject* m_target = nullptr; // not owned
    ui::ObjectId m_targetId;
    bool m_persistent = false;
    bool m_error = false;
};

// A filler reading one record layout: its data source is typed.
template <class Record> class CFillerCmdOf : public CFillerCmd {
public:
    CFillerCmdOf(ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<Record>> formatter)
        : CFillerCmd(targetId, std::move(formatter)),
          m_source(dynamic_cast<IFillerDataSource<Record>*>(GetDataSource()))
    {}

protected:
    // Null when the filler has none.
    IFillerDataSource<Record>* Source() const { return m_source; }

private:
    IFillerDataSource<Record>* m_source; // owned through the base
};
