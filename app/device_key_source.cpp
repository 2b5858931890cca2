/*
 * Supplies the interface loop with one event per call, asking the hardware key queue first and the
 * window second. When both are empty it compares the time since the last input with the demo
 * player's span and starts the player once that is exceeded. Every restart of the interval goes
 * through m_lastInput, which real input, the start animation, a running demo and the demo start
 * itself all renew. Create installs the single instance as the current source, and the destructor
 * withdraws it.
 */
#include "app/device_key_source.h"

#include <string>
#include <utility>

#include "app/controls/demo_player.h"
#include "appcore/ui_names.h"
#include "base/service_slot.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_event.h"
#include "extcomp/gui/core/gui_timer.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

constexpr ui::ObjectId kStartAnimationId = ui::OBJ_START_ANIMATION_ROOT;
constexpr ui::ObjectId kWaitAnimationId = ui::OBJ_BUSY_ANIMATION_ROOT;

CDeviceKeySource* g_instance = nullptr;

// A function-local static is built on first use, so a query can be installed at any time, even
// before a source exists.
CDeviceKeySource::AnimationQuery& Query()
{
    static CDeviceKeySource::AnimationQuery query;
    return query;
}

uint64_t Now()
{
    CGUITimer* timer = CGUITimer::GetInstance();
    return timer ? timer->GetTime() : 0;
}

// The arrows and return; the other hardware keys have no key event.
std::unique_ptr<CGUIEvent> KeyEventOf(int32_t code)
{
    struct Key {
        int32_t virtualKey;
        int32_t keyCode;
    };
    // Indexed by the queue's code, so the order matters: code 0 is up, 1 down, 2 right, 3 left and
    // 4 return. Code 2, for example, yields virtual key 39 with kRight.
    static constexpr Key kKeys[] = {
        {38, CGUIEvent::kUp},   {40, CGUIEvent::kDown},  {39, CGUIEvent::kRight},
        {37, CGUIEvent::kLeft}, {13, CGUIEvent::kEnter},
    };
    if (code < 0 || code > 4)
        return nullptr;
    return std::make_unique<CGUIKeyEvent>(CGUIEvent::kKeyDown, kKeys[code].virtualKey, kKeys[code].keyCode);
}

} // namespace

CDeviceKeySource* CDeviceKeySource::Create(plat::Window& window)
{
    // The window passed to a repeated call is ignored.
    if (g_instance)
        return g_instance;
    g_instance = new CDeviceKeySource(window);
    CGUIInputSource::SetCurrent(g_instance);
    return g_instance;
}

CDeviceKeySource* CDeviceKeySource::GetInstance()
{
    return g_instance;
}

// Starting from the current time rather than 0 gives the first inactivity interval its full
// length.
CDeviceKeySource::CDeviceKeySource(plat::Window& window) : CGUIWindowsInputSource(window), m_lastInput(Now()) {}

CDeviceKeySource::~CDeviceKeySource()
{
    if (g_instance == this)
        g_instance = nullptr;
    // Another source may have been made current since, and that one must stay installed.
    if (CGUIInputSource::GetCurrent() == this)
        CGUIInputSource::SetCurrent(nullptr);
}

void CDeviceKeySource::SetAnimationQuery(AnimationQuery query)
{
    Query() = std::move(query);
}

void CDeviceKeySource::RestartInactivity()
{
    m_lastInput = Now();
}

std::unique_ptr<CGUIEvent> CDeviceKeySource::GetEvent()
{
    // The shared pointer keeps the queue alive while the key is taken, even if the service is
    // replaced meanwhile.
    if (std::shared_ptr<IHardwareKeyQueue> queue = ServiceSlot<IHardwareKeyQueue>::Get()) {
        const int32_t code = queue->PopKey();
        if (code != kEmptyQueue) {
            // Any other code is used up without an event, and no window event is read this pass.
            std::unique_ptr<CGUIEvent> key = KeyEventOf(code);
            // A code without an event, such as 7, returns null and does not count as input.
            if (key)
                RestartInactivity();
            return key;
        }
    }

    if (std::unique_ptr<CGUIEvent> event = CGUIWindowsInputSource::GetEvent()) {
        RestartInactivity();
        return event;
    }

    CGUI* root = CGUI::GetInstance();
    // The start animation on the screen counts as input.
    CGUIObject* first = root && root->GetNumberOfObjects() > 0 ? root->GetObjectByIndex(0) : nullptr;
    if (first && first->GetID() == kStartAnimationId) {
        RestartInactivity();
        return nullptr;
    }

    const DemoPlayerState& demo = GetDemoPlayerState();
    if (demo.inactivityTimeSpan == 0)
        return nullptr;
    // The span must be exceeded, not just reached: with last input at 100000 and a span of 60000,
    // time 160000 does nothing and 160001 goes on.
    const uint64_t now = Now();
    // A negative span (damaged setting) is taken as never reached, as 0 is.
    if (demo.inactivityTimeSpan < 0 || now - m_lastInput <= static_cast<uint64_t>(demo.inactivityTimeSpan))
        return nullptr;

    CGUIObject* animation = root ? root->GetObjectByID(kWaitAnimationId) : nullptr;
    // Restarting here means a full interval has to pass after the demo or the animation ends.
    // Query() is tested before it is called because calling an empty std::function throws.
    if (demo.blocked || demo.shown || (animation && Query() && Query()(*animation))) {
        RestartInactivity();
        return nullptr;
    }

    // Reported, not thrown: the elapsed time is a trace line for the developers.
    CGUITrace::ReportError("ERROR: ", CTextString((std::to_string(now - m_lastInput) + "\n").c_str()));
    if (root) {
        if (auto* player = dynamic_cast<CNavDemoPlayer*>(root->GetObjectByID(CNavDemoPlayer::kObjectId)))
            player->Start();
    }
    // Done even when no player was found; otherwise the trace line above would be written again on
    // each idle pass.
    RestartInactivity();
    return nullptr;
}
