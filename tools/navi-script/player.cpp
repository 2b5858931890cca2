#include "tools/navi-script/player.h"

#include "tools/navi-script/layout_check.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <fstream>
#include <iterator>
#include <typeinfo>

#include "app/dialog_table.h"
#include "app/my_gui.h"
#include "appcore/ui_names.h"
#include "appcore/nav_session_state.h"
#include "appcore/screenshot_service.h"
#include "base/services/tmc_manager.h"
#include "extcomp/ergl/comps/ergl/code/ergl_lock.h"
#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_command.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_event_handler.h"
#include "extcomp/gui/core/gui_event.h"
#include "extcomp/gui/core/gui_input_field.h"
#include "extcomp/gui/core/gui_radio_button.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_text_field.h"
#include "extcomp/gui/core/gui_trace.h"
#include "extcomp/gui/core/gui_windows_input_source.h"
#include "navilib/map_control_impl.h"
#include "navilib/navilib_core_impl.h"
#include "app/controls/complex_list.h"
#include "app/controls/picture_animator.h"
#include "app/controls/countdown.h"
#include "app/controls/db_text_field.h"
#include "app/controls/generic_button.h"
#include "app/controls/generic_button_toggle.h"
#include "app/controls/route_list_entry.h"
#include "app/controls/info.h"
#include "app/controls/image.h"
#include "app/controls/scrollable_list.h"
#include "app/controls/settings_control.h"
#include "app/controls/volume.h"
#include "platform/clock.h"
#include "platform/device_listeners.h"
#include "platform/memory.h"
#include "platform/process.h"
#include "platform/window.h"
#include "tools/imagewriter/image_writers.h"
#include "tools/navi-script/layout_check.h"
#include "tools/navi-script/reference_picture.h"
#include "tools/navi-script/translate.h"

namespace naviscript {

namespace {

// What compare-redraw fills the surface with before it draws the window again: magenta.
constexpr uint16_t kUndrawnPixel = 0xF81F;

// How long compare-redraw waits for a pass that leaves nothing to draw.
constexpr uint64_t kSettleMs = 200;
// How long a named frame has to reach its reference picture, and how long after its stop
// --update-references takes it.
constexpr uint64_t kReferenceWithinMs = 6000;
constexpr uint64_t kReferenceSettleMs = 1500;

// Dialog numbers the report looks for (the table holds fewer).
constexpr int32_t kDialogNumbers = 100;

CMyGUI* Gui()
{
    return dynamic_cast<CMyGUI*>(CGUI::GetInstance());
}

std::shared_ptr<MapControlImpl> CoreMapControl()
{
    if (!IsNaviLibCoreCreated())
        return nullptr;
    const six::RefCntPtr<NaviLibCoreImpl> core = GetNaviLibCoreImpl();
    return core ? core->GetWholeMapControl(true) : nullptr;
}

void Walk(CGUIObject& object, std::vector<CGUIObject*>& shown)
{
    if (object.IsInvisible())
        return;
    shown.push_back(&object);
    if (auto* composite = dynamic_cast<CGUICompositeObject*>(&object))
        for (uint32_t i = 0; i < composite->GetNumberOfObjects(); ++i)
            if (CGUIObject* child = composite->GetObjectByIndex(i))
                Walk(*child, shown);
}

// The first shown object below the given one whose label holds the text.
CGUIObject* ShownLabelled(CGUIObject& object, const std::string& text)
{
    std::vector<CGUIObject*> shown;
    Walk(object, shown);
    for (CGUIObject* o : shown)
        if (o != &object && CScriptPlayer::LabelOf(*o).find(text) != std::string::npos && CScriptPlayer::IsShown(*o))
            return o;
    return nullptr;
}

// A settings row that shows its choices side by side (mode 1), holding one whose text is the
// given one: the rectangle of that choice's text on the screen, where a tap chooses it.
bool ShownChoice(CGUIObject& object, const std::string& text, CNavRect& rect)
{
    std::vector<CGUIObject*> shown;
    Walk(object, shown);
    for (CGUIObject* o : shown) {
        auto* setting = dynamic_cast<CNavSettingsControl*>(o);
        if (!setting || setting->GetMode() != 1 || !CScriptPlayer::IsShown(*o))
            continue;
        for (const CNavSettingsControl::Entry& entry : setting->GetEntries()) {
            if (!entry.text || std::string(entry.text->GetText().GetData()) != text)
                continue;
            const CNavRect row = setting->GetScreenRect();
            rect.x1 = row.x1 + entry.text->GetOffsetX();
            rect.x2 = rect.x1 + entry.text->GetWidth();
            rect.y1 = row.y1;
            rect.y2 = row.y2;
            return true;
        }
    }
    return false;
}

std::string TextOf(const CGUIText* text)
{
    return text ? std::string(text->GetText().GetData()) : std::string();
}

// RGB565 pixels, rows top-down, as a 24-bit bitmap in the file's bottom-up order.
bool WritePixels(const std::vector<uint16_t>& pixels, int32_t width, int32_t height, const std::filesystem::path& file)
{
    BmpSpec spec;
    spec.width = width;
    spec.height = height;
    for (int32_t row = height - 1; row >= 0; --row) {
        std::vector<uint8_t> line;
        for (int32_t x = 0; x < width; ++x) {
            const uint16_t p = pixels[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(x)];
            line.push_back(static_cast<uint8_t>((p & 0x1F) << 3));
            line.push_back(static_cast<uint8_t>((p >> 5 & 0x3F) << 2));
            line.push_back(static_cast<uint8_t>((p >> 11 & 0x1F) << 3));
        }
        spec.rows.push_back(std::move(line));
    }
    const std::vector<uint8_t> bytes = WriteBmp(spec);
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// The window's frame as shown.
bool WriteScreenshot(const plat::Window& window, const std::filesystem::path& file)
{
    std::vector<uint16_t> pixels;
    int32_t width = 0, height = 0;
    window.CaptureFrame(pixels, width, height);
    return WritePixels(pixels, width, height, file);
}

} // namespace

CScriptPlayer::CScriptPlayer(Script script, std::filesystem::path reportFolder, std::filesystem::path transcript)
    : m_script(std::move(script)), m_reportFolder(std::move(reportFolder)), m_transcript(std::move(transcript)),
      m_startTick(plat::GetTickCount64())
{}

bool CScriptPlayer::SetTimings(const std::filesystem::path& file)
{
    m_timings.open(file, std::ios::binary | std::ios::trunc);
    if (!m_timings)
        return false;
    m_timings << "# ms\tline\tresident_kb\tpeak_kb\tframes\tmap_frames\tcommand\n";
    m_timings.flush();
    return true;
}

uint64_t CScriptPlayer::PresentedFrames()
{
    CMyGUI* gui = Gui();
    const plat::Window* window = gui ? gui->GetWindow() : nullptr;
    return window ? window->PresentCount() : 0;
}

int32_t CScriptPlayer::FixSecondOfDay()
{
    const std::shared_ptr<CNavSessionState> session = CNavSessionState::Instance();
    const GpsPositionPtr position = session ? session->GetPosition() : GpsPositionPtr();
    const GPSInfo* gps = position && position->GetFixClass() == kGpsValidFix ? position->GetGPSInfo() : nullptr;
    return gps ? gps->hour * 3600 + gps->minute * 60 + gps->second : -1;
}

uint64_t CScriptPlayer::MapFrames()
{
    const std::shared_ptr<MapControlImpl> control = CoreMapControl();
    return control ? control->GetFrameCount() : 0;
}

uint64_t CScriptPlayer::LentMapFrames()
{
    const std::shared_ptr<MapControlImpl> control = CoreMapControl();
    return control ? control->GetLentFrameCount() : 0;
}

void CScriptPlayer::NoteCompletion(const Command& command, uint64_t now)
{
    m_framesAtLastEnd = PresentedFrames();
    m_mapFramesAtLastEnd = MapFrames();
    m_driveStartSecond = -1;
    if (!m_timings.is_open())
        return;
    const plat::ResidentMemory memory = plat::ProcessResidentMemory();
    m_timings << (now - m_startTick) << '\t' << command.line << '\t' << memory.current / 1024 << '\t'
              << memory.peak / 1024 << '\t' << m_framesAtLastEnd << '\t' << MapFrames() << '\t' << command.source;
    // What a wait-text found: the object's label, or the labels shown below it.
    CMyGUI* gui = Gui();
    CGUIObject* object = command.op == Op::WaitText && gui ? gui->GetObjectByID(command.number) : nullptr;
    if (object) {
        std::string seen = LabelOf(*object);
        if (seen.empty()) {
            std::vector<CGUIObject*> shown;
            Walk(*object, shown);
            for (CGUIObject* o : shown)
                if (const std::string label = o != object ? LabelOf(*o) : std::string(); !label.empty())
                    seen += (seen.empty() ? "" : " | ") + label;
        }
        m_timings << "\tseen \"" << seen << '"';
    }
    // The screen changed before the player looked: a pass presents the frame, the next one's
    // start (after the loop's pause) sees it.
    const plat::Window* window = command.op == Op::WaitFrame && gui ? gui->GetWindow() : nullptr;
    if (window && window->LastPresentTick() >= m_startTick)
        m_timings << "\tpresented " << (window->LastPresentTick() - m_startTick);
    m_timings << '\n';
    m_timings.flush();
}

CScriptPlayer::~CScriptPlayer()
{
    CGUITrace::Instance().RemoveObserver(this);
}

void CScriptPlayer::Attach()
{
    CGUIInputSource* current = CGUIInputSource::GetCurrent();
    if (current == this)
        return;
    m_inner.reset(current);
    CGUIInputSource::SetCurrent(this);
    NotePlayedStartAnimations();
    // A program that ends before the script does fails the run; the script's end or quit
    // sets the status it ends with.
    plat::SetShutdownExitStatus(kExitStatusScriptFailed);
}

std::unique_ptr<CGUIEvent> CScriptPlayer::GetEvent()
{
    if (!m_ended)
        Step();
    return m_inner ? m_inner->GetEvent() : nullptr;
}

void CScriptPlayer::OnNotification(const char* text)
{
    const std::string report = text ? text : "";
    if (report.find("ERROR: ") == std::string::npos)
        return;
    std::fprintf(stderr, "navi-script: trace: %s%s", report.c_str(),
                 !report.empty() && report.back() == '\n' ? "" : "\n");
    std::lock_guard<std::mutex> guard(m_reportLock);
    m_reports.push_back(report);
    if (m_reports.size() > kKeptReports)
        m_reports.pop_front();
    for (const std::string& allowed : m_script.allowed)
        if (report.find(allowed) != std::string::npos)
            return;
    if (m_refused.empty())
        m_refused = report;
}

void CScriptPlayer::Step()
{
    const uint64_t now = plat::GetTickCount64();
    NotePlayedStartAnimations();
    while (!m_ended) {
        {
            std::string refused;
            {
                std::lock_guard<std::mutex> guard(m_reportLock);
                refused = m_refused;
            }
            if (!refused.empty()) {
                Fail("an error report the script does not allow: " + refused);
                return;
            }
        }
        if (m_next >= m_script.commands.size()) {
            Finish(plat::kExitStatusShutdown); // the end of the script is a quit
            return;
        }
        const Command& command = m_script.commands[m_next];
        if (!m_started) {
            m_started = true;
            m_commandStart = now;
            m_redrawMet = false;
            m_handled.Reset();
        }
        if (!Run(command, now))
            return;
        NoteCompletion(command, plat::GetTickCount64());
        ++m_next;
        m_started = false;
    }
}

bool CScriptPlayer::Run(const Command& command, uint64_t now)
{
    CMyGUI* gui = Gui();
    switch (command.op) {
    case Op::Click: {
        CGUIObject* object = gui ? gui->GetObjectByID(command.number) : nullptr;
        if (!object) {
            Fail("no object " + std::to_string(command.number) + " to click");
            return false;
        }
        CGUIObject* target = command.text.empty() ? object : ShownLabelled(*object, command.text);
        CNavRect rect;
        const bool choice = !target && !command.text.empty() && ShownChoice(*object, command.text, rect);
        // The press goes once no running command blocks input: one that came sooner would be
        // dropped, as a busy machine makes a fixed sleep too short. A hidden or greyed target
        // is pressed where it lies (a script may show that the press does nothing).
        // The input before it is handled first: it may move or replace what lies there.
        if (((!target && !choice) || InputBlocked() || !InputHandled()) && now - m_commandStart < command.withinMs)
            return false;
        if (!target && !choice) {
            Fail("nothing shown below " + std::to_string(command.number) + " is labelled \"" + command.text + "\"");
            return false;
        }
        if (InputBlocked()) {
            Fail("no press after " + std::to_string(command.withinMs) + " ms (input-blocked)");
            return false;
        }
        if (target)
            rect = target->GetScreenRect();
        Push(ClickEvents(rect.x1, rect.y1, rect.x2, rect.y2));
        return true;
    }
    case Op::Key: {
        // The parser and the translation keep their key names apart: a name one lacks fails.
        const std::vector<plat::WindowEvent> events = KeyEvents(command.name);
        if (events.empty()) {
            Fail("no key is named " + command.name);
            return false;
        }
        // As a press: a key while a running command blocks input would be dropped.
        if (!KeysTaken(command, now))
            return false;
        Push(events);
        return true;
    }
    case Op::Type:
        if (!KeysTaken(command, now))
            return false;
        m_lastTyped = command.text;
        Push(TypeEvents(command.text));
        return true;
    case Op::HwKey: {
        const std::vector<plat::WindowEvent> events =
            HardwareKeyEvents(command.name, plat::GetHardwareKeyMap(), ScreenshotService::Instance().GetTrigger());
        // The keys are connected by a command after the safety notice's acceptance: the map
        // is empty until it has run.
        if (events.empty() && now - m_commandStart < command.withinMs)
            return false;
        if (events.empty()) {
            Fail("the hardware key map has no key for " + command.name);
            return false;
        }
        Push(events);
        return true;
    }
    case Op::CompareRedraw:
        return CompareRedraw(command, now);
    case Op::Sleep:
        return now - m_commandStart >= static_cast<uint64_t>(command.number);
    case Op::Quit:
        Finish(plat::kExitStatusShutdown);
        return false;
    case Op::Mask:
        m_masked.push_back(command.number);
        return true;
    case Op::MaskBelow:
        m_maskedBelow.push_back(command.number);
        return true;
    case Op::Unmask:
        std::erase(m_masked, command.number);
        std::erase(m_maskedBelow, command.number);
        return true;
    case Op::Screenshot:
        // The screenshot key's shot of the screen as this pass found it, taken at once: the
        // key reaches the program a pass or more later, when the screen may have moved on.
        if (!ScreenshotService::Instance().TakeScreenshot()) {
            Fail("the screenshot could not be taken");
            return false;
        }
        return true;
    case Op::CheckLayout: {
        CGUI* root = CGUI::GetInstance();
        if (!root) {
            Fail("no interface to check");
            return false;
        }
        LayoutRules rules;
        rules.arrows = m_arrows;
        rules.screenWidth = root->GetWidth() >> 16;
        rules.screenHeight = root->GetHeight() >> 16;
        std::string faults;
        for (const LayoutFault& fault : CheckLayout(*root, rules))
            faults += "\n  " + fault.Text();
        if (!faults.empty()) {
            Fail("the layout has faults:" + faults);
            return false;
        }
        return true;
    }
    case Op::WaitDialog:
    case Op::WaitVisible:
    case Op::WaitHidden:
    case Op::WaitUsable:
    case Op::WaitResult:
    case Op::WaitText:
    case Op::WaitSpeech:
    case Op::WaitFix:
    case Op::WaitDriven:
    case Op::WaitFrame:
    case Op::WaitRouteDrawn:
    case Op::WaitIdle:
    case Op::WaitTraffic:
    case Op::WaitMapDrawn:
    case Op::WaitArrivalShown:
        if (Condition(command))
            return true;
        if (now - m_commandStart < command.withinMs)
            return false;
        if (command.soft) {
            m_unmet.push_back("line " + std::to_string(command.line) + " (" + command.source + "): timed out after " +
                              std::to_string(command.withinMs) + " ms" + WaitReason(command) + ShownSummary());
            std::fprintf(stderr, "navi-script: not met: %s\n", m_unmet.back().c_str());
            return true;
        }
        Fail("timed out after " + std::to_string(command.withinMs) + " ms" + WaitReason(command));
        return false;
    }
    return false;
}

bool CScriptPlayer::CompareRedraw(const Command& command, uint64_t now)
{
    // The window drawn from scratch takes the map's newest frame: a moving map's drawing thread
    // may hand over the next one between the pass that showed a frame and this check, and on
    // a busy machine after every pass. Held for the check, the map shows the same frame twice.
    CMyGUI* gui = Gui();
    CGUIObject* map = gui ? gui->GetObjectByID(ui::OBJ_MAP_CONTROL) : nullptr;
    if (!m_heldMap && !m_redrawMet && map && IsShown(*map))
        if (std::shared_ptr<MapControlImpl> control = CoreMapControl(); control && !control->IsDrawingPaused()) {
            control->PauseDrawing(true);
            m_heldMap = std::move(control);
        }
    const bool done = CompareHeld(command, now);
    // Matched, the map draws on: its reference picture is met as drawn from scratch, and the
    // frame it showed when held may be one it was still drawing towards.
    if ((done || m_failed || m_redrawMet) && m_heldMap) {
        m_heldMap->PauseDrawing(false);
        m_heldMap->Redraw(false);
        m_heldMap.reset();
    }
    return done;
}

bool CScriptPlayer::CompareHeld(const Command& command, uint64_t now)
{
    CMyGUI* gui = Gui();
    plat::Window* window = gui ? gui->GetWindow() : nullptr;
    CGfxWrap* gfx = CurrentGfxWrap;
    if (!window || !gfx) {
        Fail("no window to draw again");
        return false;
    }
    const uint64_t elapsed = now - m_commandStart;
    const bool lastTry = elapsed >= command.withinMs;
    // A press or key still queued changes the screen after the check: it is not the one to
    // judge, nor the one to keep.
    if (!InputHandled() && !lastTry)
        return false;
    // A change not drawn yet is the next pass's: the frame shown is not the one to judge. The
    // map asks for a redraw on every pass and is judged as it stands.
    if (gfx->GetInvalidArea().valid && elapsed < std::min<uint64_t>(kSettleMs, command.withinMs))
        return false;
    std::vector<uint16_t> shown, redrawn, judged;
    int32_t width = 0, height = 0;
    CNavRect differing;
    size_t count = 0;
    {
        // Other threads draw with the same renderer and present too.
        eRGL_DrawGuard frame(eRGL_DrawLock());
        window->CaptureFrame(shown, width, height);
        const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height);
        const std::vector<uint16_t> kept(window->Pixels(), window->Pixels() + size);
        const CNavRect pending = gfx->GetInvalidArea();
        // From scratch: a pixel that no object draws keeps this colour, not the screen before.
        std::fill(window->Pixels(), window->Pixels() + size, kUndrawnPixel);
        gfx->SetInvalidArea(gui->GetScreenRect());
        gui->HandleDraw(CNavRect(0, 0, INT32_MAX, INT32_MAX));
        redrawn.assign(window->Pixels(), window->Pixels() + size);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
                if (shown.size() == size && shown[at] == redrawn[at])
                    continue;
                ++count;
                differing.Unite(CNavRect(x, y, x + 1, y + 1));
            }
        if (!command.text.empty() && !m_references.empty() && (count == 0 || m_redrawMet))
            judged = ReferenceFrame(*gui, *window, *gfx, size);
        // The surface as it was: a check changes nothing the next one judges.
        std::copy(kept.begin(), kept.end(), window->Pixels());
        gfx->ResetInvalidArea();
        if (pending.valid)
            gfx->SetInvalidArea(pending);
    }
    if (!command.text.empty())
        WritePixels(redrawn, width, height, m_reportFolder / (command.text + ".bmp"));
    // Once the window matched its redraw, the frame goes on to its reference picture; a later
    // pass that is still drawing is judged as drawn from scratch.
    if (count == 0 || m_redrawMet) {
        m_redrawMet = true;
        return command.text.empty() || m_references.empty() ||
               MeetReference(command.text, std::move(judged), width, height, elapsed);
    }
    if (!lastTry)
        return false;
    const std::string name = command.text.empty() ? "redraw" : command.text;
    WritePixels(shown, width, height, m_reportFolder / (name + "-shown.bmp"));
    WritePixels(redrawn, width, height, m_reportFolder / (name + "-redrawn.bmp"));
    Fail(std::to_string(count) + " pixels differ from the window drawn from scratch, within (" +
         std::to_string(differing.x1) + "," + std::to_string(differing.y1) + ")-(" + std::to_string(differing.x2) +
         "," + std::to_string(differing.y2) + ") (" + name + "-shown.bmp, " + name + "-redrawn.bmp)");
    return false;
}

std::vector<uint16_t> CScriptPlayer::ReferenceFrame(CMyGUI& gui, plat::Window& window, CGfxWrap& gfx, size_t size)
{
    // A blinking cursor's phase is the clock's: each is drawn lit, so a reference shows it.
    std::vector<CGUIObject*> shown;
    Walk(gui, shown);
    std::vector<CGUICursor*> unlit;
    for (CGUIObject* object : shown)
        if (auto* cursor = dynamic_cast<CGUICursor*>(object); cursor && !cursor->IsOn()) {
            cursor->DoAnimate(0);
            unlit.push_back(cursor);
        }
    // A backdrop masked from below is left out, so that what lies over it, the corners its
    // buttons let it show through included, is drawn over the mask's grey. One holding the
    // focus stays: hiding it would take the focus away.
    const CGUIEventHandler* events = CGUIEventHandler::GetInstance();
    CGUIObject* focused = events ? events->GetFocusedObject() : nullptr;
    std::vector<CGUIObject*> hidden;
    for (int32_t id : m_maskedBelow)
        if (CGUIObject* object = gui.GetObjectByID(id);
            object && !object->IsInvisible() && !(focused && (focused == object || focused->IsDescendantOf(object)))) {
            object->SetInvisible(true);
            hidden.push_back(object);
        }
    std::fill(window.Pixels(), window.Pixels() + size, hidden.empty() ? kUndrawnPixel : kMaskPixel);
    gfx.SetInvalidArea(gui.GetScreenRect());
    gui.HandleDraw(CNavRect(0, 0, INT32_MAX, INT32_MAX));
    std::vector<uint16_t> frame(window.Pixels(), window.Pixels() + size);
    for (CGUIObject* object : hidden)
        object->SetInvisible(false);
    for (CGUICursor* cursor : unlit)
        cursor->DoAnimate(0);
    return frame;
}

namespace {

// Its dialog, the ancestor just below the interface's root, is shown.
bool InShownDialog(CGUIObject& object)
{
    CGUIObject* dialog = &object;
    while (dialog->GetParent() && dialog->GetParent()->GetParent())
        dialog = dialog->GetParent();
    return !dialog->IsInvisible();
}

} // namespace

bool CScriptPlayer::MeetReference(const std::string& name, std::vector<uint16_t> pixels, int32_t width, int32_t height,
                                  uint64_t elapsed)
{
    Frame frame{width, height, std::move(pixels)};
    // The object's place while its dialog is shown, whether or not the object counts as shown:
    // a popup hides the dialog's objects behind the dimmed picture of the screen before it.
    // Each shown dialog's own copy of it too.
    std::vector<CGUIObject*> masked;
    if (CMyGUI* gui = Gui(); gui && !m_masked.empty()) {
        for (int32_t number : ShownDialogs())
            if (CGUIObject* root = gui->GetObjectByID(GetDialogTable().Find(number)->objectId))
                Walk(*root, masked);
        for (int32_t id : m_masked)
            if (CGUIObject* object = gui->GetObjectByID(id); object && InShownDialog(*object))
                masked.push_back(object);
    }
    for (CGUIObject* object : masked) {
        if (std::find(m_masked.begin(), m_masked.end(), object->GetID()) == m_masked.end())
            continue;
        const CNavRect rect = object->GetScreenRect();
        const int32_t x1 = std::max(0, rect.x1 >> 16), y1 = std::max(0, rect.y1 >> 16);
        const int32_t x2 = std::min(width, (rect.x2 + 0xFFFF) >> 16), y2 = std::min(height, (rect.y2 + 0xFFFF) >> 16);
        for (int32_t y = y1; y < y2; ++y)
            std::fill_n(frame.pixels.begin() + static_cast<ptrdiff_t>(y) * width + x1, std::max(0, x2 - x1),
                        kMaskPixel);
    }
    // A stop whose screen is known wrong keeps no reference until it is mended: the folder's
    // "left-out.txt" names it, a line each ("<name> <why>").
    {
        std::ifstream leftOut(m_references / "left-out.txt", std::ios::binary);
        std::string line;
        while (std::getline(leftOut, line))
            if (line.substr(0, line.find_first_of(" \t\r")) == name)
                return true;
    }
    const std::filesystem::path file = m_references / (name + ".png");
    std::string error;
    if (m_updateReferences) {
        // A frame a moment after the screen first settled: a button greyed until a search ends
        // or a focus that moves on is kept as it stays.
        if (elapsed < kReferenceSettleMs)
            return false;
        if (WriteReference(file, frame, error))
            return true;
        Fail(error);
        return false;
    }
    Frame reference;
    if (!ReadReference(file, reference, error)) {
        WriteReference(m_reportFolder / (name + "-masked.png"), frame, error);
        Fail("no reference picture for " + name + " (" + error + "); look at " + name +
             "-masked.png and keep it with --update-references");
        return false;
    }
    const Tolerance tolerance;
    const Comparison comparison = CompareWithReference(frame, reference, tolerance);
    if (comparison.Passes(tolerance))
        return true;
    // The screen may still be on its way to the state kept.
    if (elapsed < kReferenceWithinMs)
        return false;
    WriteReference(m_reportFolder / (name + "-masked.png"), frame, error);
    if (comparison.sizeDiffers) {
        Fail(name + " is " + std::to_string(width) + "x" + std::to_string(height) + ", its reference picture " +
             std::to_string(reference.width) + "x" + std::to_string(reference.height));
        return false;
    }
    WriteReference(m_reportFolder / (name + "-difference.png"), comparison.difference, error);
    Fail(std::to_string(comparison.differing) + " pixels of " + name + " differ from its reference picture " +
         file.string() + ", within (" + std::to_string(comparison.x1) + "," + std::to_string(comparison.y1) + ")-(" +
         std::to_string(comparison.x2) + "," + std::to_string(comparison.y2) + ") (" + name + "-difference.png, " +
         name + "-masked.png)");
    return false;
}

bool CScriptPlayer::Condition(const Command& command)
{
    CMyGUI* gui = Gui();
    switch (command.op) {
    case Op::WaitDialog:
        for (int32_t number : ShownDialogs())
            if (number == command.number)
                return true;
        return m_playedStartDialogs.Has(command.number);
    case Op::WaitVisible:
    case Op::WaitText: {
        CGUIObject* object = gui ? gui->GetObjectByID(command.number) : nullptr;
        if (!object || !IsShown(*object))
            return false;
        return command.op == Op::WaitVisible || ShowsText(*object, command.text);
    }
    case Op::WaitHidden: {
        CGUIObject* object = gui ? gui->GetObjectByID(command.number) : nullptr;
        return !object || !IsShown(*object);
    }
    case Op::WaitUsable: {
        // A click on a greyed button, or while a running command blocks input, is dropped: on a
        // slow machine a search may still hold the button when a fixed sleep has passed.
        CGUIObject* object = gui ? gui->GetObjectByID(command.number) : nullptr;
        return object && IsUsable(*object) && InputHandled();
    }
    case Op::WaitResult: {
        // Enter before the typed text's first result has come chooses nothing, and the
        // following lines then type into a list the script thinks it has left.
        // The typed text compared: the keys are queued, and until the list has taken them all
        // it may still offer the results of what it held before.
        auto* list = dynamic_cast<CNavComplexList*>(gui ? gui->GetObjectByID(command.number) : nullptr);
        CNavExtended3LineTextField* header = list ? list->GetHeader() : nullptr;
        // Typed on to a text it held ("Wil", then "v"), the list holds more than the last line.
        const std::string typed = list ? list->GetTypedText().GetData() : "";
        return header && IsShown(*list) && InputHandled() && typed.size() >= m_lastTyped.size() &&
               typed.compare(typed.size() - m_lastTyped.size(), m_lastTyped.size(), m_lastTyped) == 0 &&
               header->GetData() != 0;
    }
    case Op::WaitSpeech: {
        std::ifstream in(m_transcript, std::ios::binary);
        std::string line;
        while (std::getline(in, line))
            if (line.find(command.text) != std::string::npos)
                return true;
        return false;
    }
    case Op::WaitFix: {
        const std::shared_ptr<CNavSessionState> session = CNavSessionState::Instance();
        if (!session)
            return false;
        const GpsPositionPtr position = session->GetPosition();
        return position && position->GetFixClass() == kGpsValidFix;
    }
    case Op::WaitDriven: {
        // The recording's clock, not the machine's: a starved program plays the drive slower,
        // and a stretch of wall time holds less of it.
        const int32_t second = FixSecondOfDay();
        if (second < 0)
            return false;
        if (m_driveStartSecond < 0)
            m_driveStartSecond = second;
        constexpr int32_t kDay = 24 * 3600;
        return (second - m_driveStartSecond + kDay) % kDay >= command.number;
    }
    case Op::WaitFrame: {
        // The screen took a map frame drawn after the line before: a frame of the status bar
        // alone may show the map as it was. The pass that took it for the screen presented it
        // before this look, at the start of a later pass.
        return LentMapFrames() > m_mapFramesAtLastEnd && PresentedFrames() > m_framesAtLastEnd;
    }
    case Op::WaitRouteDrawn: {
        // The trip box shows the route's length before the drawing thread has drawn its line
        // and the map has put that frame on the screen.
        // A pass after it may still draw the map anew (a zoom that fits the route): the last
        // frame asked for is the one to hold the line.
        const std::shared_ptr<MapControlImpl> control = CoreMapControl();
        return control && control->IsRouteShown() && !plat::HardwareKeysPending() && control->IsMapSettled();
    }
    case Op::WaitIdle: {
        // The loop handles one input a pass and runs the commands and draws after it: none
        // left at a pass's start means the pass before handled and drew the last.
        CGUICommandHandler* commands = CGUICommandHandler::GetInstance();
        return InputHandled() && !plat::HardwareKeysPending() && !InputBlocked() &&
               (!commands || commands->GetWorkingCount() == 0);
    }
    case Op::WaitMapDrawn: {
        // The frame on the screen may be the one before a mode's or a zoom's change: the
        // drawing thread draws the new one meanwhile. Taken in a pass, a frame is shown by the
        // next one's start.
        const std::shared_ptr<MapControlImpl> control = CoreMapControl();
        return control && InputHandled() && !plat::HardwareKeysPending() && control->IsMapSettled();
    }
    case Op::WaitArrivalShown: {
        // A simulated drive's end holds the car where its arrival was told until the screen
        // took that frame; the receiver's parked car follows at once. The frame on the screen
        // is that one still, and a pass has presented it.
        const std::shared_ptr<MapControlImpl> control = CoreMapControl();
        const uint32_t arrival = control ? control->GetLatestPositionFrame() : 0;
        return arrival != 0 && LentMapFrames() == arrival && PresentedFrames() > m_framesAtLastEnd;
    }
    case Op::WaitTraffic: {
        // The list is filled when it opens and stays as filled: opened before the receiver's
        // first message, it says "0 messages" however long it is shown.
        if (!IsNaviLibCoreCreated())
            return false;
        const six::RefCntPtr<NaviLibCoreImpl> core = GetNaviLibCoreImpl();
        const std::shared_ptr<ITmcManager> tmc = core ? core->GetTMCManager(false) : nullptr;
        const std::unique_ptr<TmcMessageList> messages =
            tmc ? tmc->GetMessageList(kTmcOnRoute | kTmcJam | kTmcObstruction | kTmcWeather) : nullptr;
        return messages && messages->Count() >= std::max(command.number, 1);
    }
    default:
        return true;
    }
}

void CScriptPlayer::Push(const std::vector<plat::WindowEvent>& events)
{
    CMyGUI* gui = Gui();
    plat::Window* window = gui ? gui->GetWindow() : nullptr;
    if (!window)
        return;
    for (const plat::WindowEvent& event : events)
        window->Push(event);
    m_handled.Reset();
}

std::vector<int32_t> CScriptPlayer::ShownDialogs()
{
    std::vector<int32_t> shown;
    CMyGUI* gui = Gui();
    if (!gui)
        return shown;
    for (int32_t number = 0; number < kDialogNumbers; ++number) {
        // Find, not the application's lookup: that reports an unknown number as an error.
        const DialogInfo* info = GetDialogTable().Find(number);
        CGUIObject* root = info && info->objectId > 0 ? gui->GetObjectByID(info->objectId) : nullptr;
        if (root && IsShown(*root))
            shown.push_back(number);
    }
    return shown;
}

void PlayedStartAnimations::Look(const std::function<int32_t(int32_t)>& rootOf,
                                 const std::function<bool(int32_t)>& played)
{
    if (m_firstPlayed && m_secondPlayed)
        return;
    for (int32_t number = 0; number < kDialogNumbers; ++number) {
        const int32_t root = rootOf(number);
        const bool first = root == CNavPictureAnimator::kFirstStartAnimation;
        if ((first || root == CNavPictureAnimator::kSecondStartAnimation) && played(root)) {
            m_dialogs.insert(number);
            (first ? m_firstPlayed : m_secondPlayed) = true;
        }
    }
}

void CScriptPlayer::NotePlayedStartAnimations()
{
    CMyGUI* gui = Gui();
    if (!gui)
        return;
    m_playedStartDialogs.Look(
        [](int32_t number) {
            // Find, not the application's lookup: that reports an unknown number as an error.
            const DialogInfo* info = GetDialogTable().Find(number);
            return info ? static_cast<int32_t>(info->objectId) : 0;
        },
        [gui](int32_t objectId) {
            auto* animator = dynamic_cast<CNavPictureAnimator*>(gui->GetObjectByID(objectId));
            return animator && animator->HasPlayed();
        });
}

// The dialogs shown when an expectation failed: which page a click reached instead.
std::string CScriptPlayer::ShownSummary()
{
    std::string text = "; dialogs shown:";
    for (int32_t number : ShownDialogs())
        text += " " + std::to_string(number);
    return text;
}

bool CScriptPlayer::IsShown(CGUIObject& object)
{
    for (CGUIObject* o = &object; o; o = o->GetParent())
        if (o->IsInvisible())
            return false;
    return true;
}

// Why the object a wait-usable or wait-result line waited for did not do, for the report.
std::string CScriptPlayer::WaitReason(const Command& command)
{
    if (command.op != Op::WaitUsable && command.op != Op::WaitResult)
        return "";
    CMyGUI* gui = Gui();
    CGUIObject* object = gui ? gui->GetObjectByID(command.number) : nullptr;
    if (!object || !IsShown(*object))
        return " (not shown)";
    if (command.op == Op::WaitResult) {
        auto* list = dynamic_cast<CNavComplexList*>(object);
        if (!list)
            return " (no search list)";
        return " (typed \"" + std::string(list->GetTypedText().GetData()) + "\", " +
               (list->GetHeader() && list->GetHeader()->GetData() != 0 ? "a result" : "no result") + ")";
    }
    std::string reason;
    if (object->IsGrayedOut())
        reason += " greyed";
    if (object->IsPassive())
        reason += " passive";
    if (InputBlocked())
        reason += " input-blocked";
    if (!InsideModal(*object))
        reason += " outside-the-modal-dialog";
    if (!InputHandled()) {
        // What the input still waits for, by class.
        reason += " input-not-handled, waiting:";
        if (CGUICommandHandler* commands = CGUICommandHandler::GetInstance())
            for (CGUICommand* waiting : commands->GetWaitingCommands()) {
                int status = 0;
                char* name = abi::__cxa_demangle(typeid(*waiting).name(), nullptr, nullptr, &status);
                reason += std::string(" ") + (status == 0 && name ? name : typeid(*waiting).name());
                std::free(name);
            }
    }
    return reason.empty() ? "" : " (" + reason.substr(1) + ")";
}

bool CScriptPlayer::IsUsable(CGUIObject& object)
{
    return IsShown(object) && !object.IsGrayedOut() && !object.IsPassive() && !InputBlocked() && InsideModal(object);
}

// The event handler ignores a press outside the modal dialog.
bool CScriptPlayer::InsideModal(CGUIObject& object)
{
    CGUIEventHandler* handler = CGUIEventHandler::GetInstance();
    CGUIObject* modal = handler ? handler->GetModalDialog() : nullptr;
    return !modal || &object == modal || object.IsDescendantOf(modal);
}

bool CScriptPlayer::KeysTaken(const Command& command, uint64_t now)
{
    if (!InputBlocked())
        return true;
    if (now - m_commandStart >= command.withinMs)
        Fail("input stayed blocked for " + std::to_string(command.withinMs) + " ms");
    return false;
}

bool CScriptPlayer::InputHandled() const
{
    // A command the input posted runs in a later pass: a button's own command is often set so.
    auto* source = dynamic_cast<CGUIWindowsInputSource*>(m_inner.get());
    if (source && source->HasPendingInput()) {
        m_handled.Reset();
        return false;
    }
    CGUICommandHandler* commands = CGUICommandHandler::GetInstance();
    return !commands || commands->GetWaitingCount() == 0 || m_handled.Drained(*commands);
}

bool CommandGenerations::Drained(CGUICommandHandler& commands)
{
    if (m_generations > 0 && commands.IsWaitingSince(m_awaitedPost))
        return false;
    if (m_generations == kGenerations)
        return true;
    m_awaitedPost = commands.GetPostCount();
    ++m_generations;
    return false;
}

bool CScriptPlayer::InputBlocked()
{
    CGUIEventHandler* handler = CGUIEventHandler::GetInstance();
    return handler && handler->IsInputLocked();
}

bool CScriptPlayer::ShowsText(CGUIObject& object, const std::string& text)
{
    // A list's entries have no ids: the text may show on one of them.
    if (LabelOf(object).find(text) != std::string::npos || ShownLabelled(object, text) != nullptr)
        return true;
    // A button's or a route list row's second label (the row's advice); clicks never match it.
    std::vector<CGUIObject*> shown;
    Walk(object, shown);
    for (CGUIObject* o : shown) {
        const CGUIText* second = nullptr;
        if (auto* button = dynamic_cast<CNavGenericButton*>(o))
            second = button->GetSecondLabel();
        else if (auto* row = dynamic_cast<CNavRouteListEntry*>(o))
            second = row->GetSecondLabel();
        if (TextOf(second).find(text) != std::string::npos && !TextOf(second).empty() && IsShown(*o))
            return true;
    }
    return false;
}

std::string CScriptPlayer::LabelOf(CGUIObject& object)
{
    // A setting's name and the value it shows ("Route type Fastest", "POIs on the map Selected: 2 of 3").
    if (auto* setting = dynamic_cast<CNavSettingsControl*>(&object)) {
        const std::string name = TextOf(setting->GetLabel()), value = TextOf(setting->GetCurrentText());
        return value.empty() ? name : name + " " + value;
    }
    if (auto* button = dynamic_cast<CGUIButton*>(&object))
        return TextOf(button->GetLabel());
    if (auto* field = dynamic_cast<CGUITextField*>(&object))
        return TextOf(field->GetLabel());
    if (auto* radio = dynamic_cast<CGUIRadioButton*>(&object))
        return TextOf(radio->GetLabel());
    if (auto* toggle = dynamic_cast<CNavGenericButtonToggle*>(&object))
        return TextOf(toggle->GetLabel());
    if (auto* image = dynamic_cast<CNavImage*>(&object))
        return TextOf(image->GetLabel());
    // A page list's title, which names the page shown, and its page counter ("2 of 6").
    if (auto* list = dynamic_cast<CNavScrollableList*>(&object)) {
        const std::string title = TextOf(list->GetHeaderText()), page = TextOf(list->GetPageIndicatorText());
        return page.empty() ? title : title + " " + page;
    }
    // The lines of the search lists' headers and entries.
    if (auto* input = dynamic_cast<CGUIInputField*>(&object))
        return TextOf(input->GetContent());
    // A countdown's "Closes in 5 s".
    if (auto* countdown = dynamic_cast<CNavCountdown*>(&object))
        return TextOf(countdown->GetText());
    // The volume bar's lit segments ("level 4 of 7"): what a step changed before its frame is
    // kept.
    if (auto* volume = dynamic_cast<CNavVolume*>(&object))
        return "level " + std::to_string(volume->GetLevel()) + " of " + std::to_string(volume->GetSteps());
    // A value and its unit, such as the route's length in the map's trip box.
    if (auto* info = dynamic_cast<CNavTextInfo*>(&object)) {
        const std::string value = TextOf(info->GetFirstText()), unit = TextOf(info->GetSecondText());
        return unit.empty() ? value : value + " " + unit;
    }
    return {};
}

void CScriptPlayer::Fail(const std::string& reason)
{
    const Command* command = m_next < m_script.commands.size() ? &m_script.commands[m_next] : nullptr;
    m_failure = command ? "line " + std::to_string(command->line) + " (" + command->source + "): " + reason : reason;
    m_failed = true;
    std::fprintf(stderr, "navi-script: %s\n", m_failure.c_str());
    WriteReport(m_failure);
    Finish(kExitStatusScriptFailed);
}

void CScriptPlayer::Finish(int status)
{
    if (!m_ended && !m_failed && !m_unmet.empty()) {
        std::string all = std::to_string(m_unmet.size()) + " expectation(s) not met:";
        for (const std::string& unmet : m_unmet)
            all += "\n  " + unmet;
        m_failure = all;
        m_failed = true;
        std::fprintf(stderr, "navi-script: %s\n", m_failure.c_str());
        WriteReport(m_failure);
        status = kExitStatusScriptFailed;
    }
    m_ended = true;
    // The navigation shutdown ends the process with it; without a core the entry returns it.
    plat::SetShutdownExitStatus(status);
    if (CGUI* gui = CGUI::GetInstance())
        gui->Quit();
}

void CScriptPlayer::WriteReport(const std::string& reason)
{
    std::error_code ec;
    std::filesystem::create_directories(m_reportFolder, ec);
    std::ofstream out(m_reportFolder / "report.txt", std::ios::binary);
    out << "failure: " << reason << "\n";
    if (!m_unmet.empty() && reason.find("not met:") == std::string::npos) {
        out << "expectations not met before it:\n";
        for (const std::string& unmet : m_unmet)
            out << "  " << unmet << '\n';
    }
    out << "dialogs shown:";
    for (int32_t number : ShownDialogs())
        out << ' ' << number;
    out << "\nvisible objects:\n";
    if (CMyGUI* gui = Gui()) {
        std::vector<CGUIObject*> shown;
        Walk(*gui, shown);
        for (CGUIObject* object : shown) {
            if (object == gui)
                continue;
            out << "  " << object->GetID();
            const std::string label = LabelOf(*object);
            if (!label.empty())
                out << " \"" << label << '"';
            // Where it lies on the screen, in whole pixels: a press meant for it lands there.
            const CNavRect rect = object->GetScreenRect();
            out << " at " << (rect.x1 >> 16) << ',' << (rect.y1 >> 16) << ' ' << ((rect.x2 - rect.x1) >> 16) << 'x'
                << ((rect.y2 - rect.y1) >> 16) << '\n';
        }
    }
    out << "last trace reports:\n";
    {
        std::lock_guard<std::mutex> guard(m_reportLock);
        for (const std::string& report : m_reports)
            out << "  " << report << (!report.empty() && report.back() == '\n' ? "" : "\n");
    }
    const std::filesystem::path screenshot = m_reportFolder / "screenshot.bmp";
    CMyGUI* gui = Gui();
    const plat::Window* window = gui ? gui->GetWindow() : nullptr;
    if (window && WriteScreenshot(*window, screenshot))
        out << "screenshot: " << screenshot.string() << '\n';
    else
        out << "screenshot: none (no window)\n";
}

} // namespace naviscript
