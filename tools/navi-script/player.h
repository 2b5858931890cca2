#pragma once
// The script player: the interface loop's input source wrapped around the window's own (the
// device key source), checking the script's conditions between passes, when the loop asks for
// an event, and putting the script's input into the window's queue so the real dispatch runs
// on it. It watches the interface's error trace from every thread; a report the script does
// not allow, or a wait that times out, fails the run: a report (the dialogs shown, the visible
// objects with their labels, the last trace reports and a screenshot) is written, the failure
// status is handed to the shutdown and the program quits through its normal end.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "extcomp/gui/core/gui_input_source.h"
#include "extcomp/gui/core/gui_subject.h"
#include "tools/navi-script/script.h"

class CGUICommand;
class CGUICommandHandler;
class CGUIObject;
class CGfxWrap;
class CMyGUI;
class MapControlImpl;

namespace plat {
class Window;
struct WindowEvent;
} // namespace plat

namespace naviscript {

// Exit status of a run whose script failed.
constexpr int kExitStatusScriptFailed = 3;

// Whether the commands the input left waiting have run: those waiting at the first look, then
// those waiting once they had run, some generations deep (what a command posted runs after
// it). While the car drives, persistent fillers are posted again all the time (a map frame's
// ten times a second) and on a loaded machine one of them waits at every look: a command is
// told by the post that put it in the queue, not by its address.
class CommandGenerations {
public:
    static constexpr int kGenerations = 3;

    // Input given: the generations start again.
    void Reset() { m_generations = 0; }
    // One look, once the input is taken; true once every generation has left the queue.
    bool Drained(CGUICommandHandler& commands);

private:
    int m_generations = 0;
    uint64_t m_awaitedPost = 0; // the last post of the generation looked for
};

// The dialogs of the two start animations that have played. The player looks before each
// step (the first look can come after both have ended on a slow start); once both animations
// are noted, the dialog table is not walked again.
class PlayedStartAnimations {
public:
    // rootOf: a dialog number's root object id (0 for none); played: whether the animator of
    // that object has played (false when there is none).
    void Look(const std::function<int32_t(int32_t dialog)>& rootOf,
              const std::function<bool(int32_t objectId)>& played);
    bool Has(int32_t dialog) const { return m_dialogs.count(dialog) != 0; }

private:
    std::set<int32_t> m_dialogs;
    bool m_firstPlayed = false;
    bool m_secondPlayed = false;
};

class CScriptPlayer : public CGUIInputSource, public CGUIObserver {
public:
    static constexpr size_t kKeptReports = 20;

    // The report goes to reportFolder ("report.txt", "screenshot.bmp"); wait-speech reads the
    // transcript file.
    CScriptPlayer(Script script, std::filesystem::path reportFolder, std::filesystem::path transcript);
    ~CScriptPlayer() override;

    // Takes over the current input source and becomes current in its place. Interface thread.
    void Attach();
    std::unique_ptr<CGUIEvent> GetEvent() override;
    // The trace's reports, from any thread.
    void OnNotification(const char* text) override;

    // Which way the arrow pictures point, for check-layout (ArrowPictures).
    void SetArrowPictures(std::map<int32_t, std::string> arrows) { m_arrows = std::move(arrows); }

    // Named compare-redraw frames meet the reference pictures of this folder (<name>.png); with
    // update, they replace them instead.
    void SetReferences(std::filesystem::path folder, bool update)
    {
        m_references = std::move(folder);
        m_updateReferences = update;
    }

    // Each command's completion goes to the file as a line: milliseconds since the player was
    // made, the script line, the resident and peak resident memory (KB), the frames presented,
    // the line itself and, for wait-text, the label found.
    bool SetTimings(const std::filesystem::path& file);

    bool HasEnded() const { return m_ended; }
    bool HasFailed() const { return m_failed; }
    // What failed ("" while none did).
    const std::string& FailureText() const { return m_failure; }

    // The label text of an object that shows one (buttons, text fields, images, input
    // lines); empty else.
    static std::string LabelOf(CGUIObject& object);
    // The object's label, or that of a shown object below it, holds the text.
    static bool ShowsText(CGUIObject& object, const std::string& text);
    // Shown: the object and every parent up to the root without the invisible flag.
    static bool IsShown(CGUIObject& object);
    // A click on it now reaches it: shown, neither greyed nor passive, input not blocked, and
    // inside the modal dialog when there is one.
    static bool IsUsable(CGUIObject& object);
    // Every input the script gave has been handed to the interface and handled in a pass
    // before this one, and no command it posted waits to run.
    bool InputHandled() const;
    // A running command blocks input: the event handler drops what comes meanwhile.
    static bool InputBlocked();
    // True once no running command blocks the keys; fails the run after the command's time.
    bool KeysTaken(const Command& command, uint64_t now);
    // No modal dialog, or the object lies in it.
    static bool InsideModal(CGUIObject& object);

private:
    std::string WaitReason(const Command& command);
    std::string ShownSummary();
    void NotePlayedStartAnimations();
    void Step();
    // True when the command is done; false while it waits. A failure ends the run.
    bool Run(const Command& command, uint64_t now);
    bool Condition(const Command& command);
    // compare-redraw: true when the frame shown equals the window drawn from scratch, the
    // map's drawing held meanwhile.
    bool CompareRedraw(const Command& command, uint64_t now);
    bool CompareHeld(const Command& command, uint64_t now);
    // The frame, its masked objects painted grey, against its reference picture (or kept as
    // the new one); false while it may still reach it, a difference at the end fails the run.
    bool MeetReference(const std::string& name, std::vector<uint16_t> pixels, int32_t width, int32_t height,
                       uint64_t elapsed);
    // The window drawn from scratch once more as a reference picture judges it: every shown
    // cursor lit and the mask-below objects left out over the mask's grey; the surface is left
    // as drawn (the caller puts it back).
    std::vector<uint16_t> ReferenceFrame(CMyGUI& gui, plat::Window& window, CGfxWrap& gfx, size_t size);
    void Push(const std::vector<plat::WindowEvent>& events);
    static uint64_t PresentedFrames();
    // The frames the map's drawing thread has finished (0 without a map).
    static uint64_t MapFrames();
    // The valid fix's time of day in seconds (the recording's, in a simulation); -1 without.
    static int32_t FixSecondOfDay();
    // The number of the map's frame the screen last took (0 before any).
    static uint64_t LentMapFrames();
    void NoteCompletion(const Command& command, uint64_t now);
    void Fail(const std::string& reason);
    void Finish(int status);
    void WriteReport(const std::string& reason);
    std::vector<int32_t> ShownDialogs();

    Script m_script;
    std::map<int32_t, std::string> m_arrows;
    std::filesystem::path m_reportFolder;
    std::filesystem::path m_transcript;
    std::filesystem::path m_references; // empty: no reference pictures
    bool m_updateReferences = false;
    std::vector<int32_t> m_masked;      // the objects of the mask lines played so far
    std::vector<int32_t> m_maskedBelow; // and of the mask-below lines
    std::unique_ptr<CGUIInputSource> m_inner;
    size_t m_next = 0;           // the command running
    uint64_t m_commandStart = 0; // when it started, on the platform's clock
    // The commands waiting when the input had been taken, and the generations of them seen run.
    mutable CommandGenerations m_handled;
    bool m_redrawMet = false;                  // compare-redraw: the window has matched its redraw once
    std::shared_ptr<MapControlImpl> m_heldMap; // compare-redraw: the map whose drawing it paused
    std::string m_lastTyped;                   // the text of the last type line, UTF-8
    bool m_started = false;
    bool m_ended = false;
    bool m_failed = false;
    std::string m_failure;
    std::vector<std::string> m_unmet; // the expect lines that timed out, with their reasons
    PlayedStartAnimations m_playedStartDialogs;
    uint64_t m_startTick = 0;
    uint64_t m_framesAtLastEnd = 0;    // frames presented when the last command ended
    uint64_t m_mapFramesAtLastEnd = 0; // frames the map had drawn then
    // wait-driven: the fix's second of the day when the line first saw a fix; -1 until then.
    int32_t m_driveStartSecond = -1;
    std::ofstream m_timings; // --timings: a line per command completed

    std::mutex m_reportLock;           // guards the two below: reports come from any thread
    std::deque<std::string> m_reports; // the last trace reports
    std::string m_refused;             // the first report the script does not allow
};

} // namespace naviscript
