#pragma once
// The application around a GUI command under test, extending the fillers' kit.
//
//   CommandTestKit kit;                             // root id 1, object 379, builders installed
//   kit.dialogs.Add(12, 120, KitDialogs::Dialog(120, ""));
//   kit.dialogs.Install();                          // then the dialog table holds 12 -> 120
//   kit.RegisterSwitchTo("CNavSwitchToSettingsDialogCommand", [&](KitSwitchTo&) { ... });
//   kit.PostOnce(new CNavSwitchDialogCommand(ui::DLG_TARGET_SELECTION, ui::DLG_SETTINGS, ui::ObjectId{}, nullptr,
//   false)); kit.PumpUntil([&] { return kit.Object(120) != nullptr; }); kit.history->log // "leave 9 0", "show 12 5",
//   ...
//
// It holds: the fillers' kit (navigation management's test application with the real command
// handler and event hub, the fillers' services, the trace recorder) with its root renamed to id
// 1, the parent of every switch; KitDialogs for dialogs by number; a driven clock, which every
// plat::Sleep steps; the busy animation (object 379 under the root), a real picture animator
// whose thread runs until an immediate stop; a do-nothing initial filler of the demo player
// unless one is installed; the process's dialog history reset to a root entry
// (dialog 9) of recording entries; the switch builders (InstallSwitchDialogBuilders). Global
// integer property 3 is 1 (switches go directly) unless a test sets it. Taken down in reverse;
// the switch-to classes it registered are withdrawn. Interface thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/commands/base_switch_dialog_command.h"
#include "app/controls/picture_animator.h"
#include "app/fillers/tests/support/filler_test_kit.h"
#include "app/fillers/tests/support/kit_dialogs.h"
#include "appcore/dialog_history.h"
#include "extcomp/gui/core/tests/support/scripted_input_source.h"

// A switch-to command whose own set-up (and failure follow-up) the test gives.
class KitSwitchTo : public CNavBaseSwitchDialogCommand {
public:
    using Step = std::function<void(KitSwitchTo&)>;
    KitSwitchTo(ui::DialogId source, ui::DialogId target, ui::ObjectId parent, ui::ObjectId trigger, Step setUp,
                Step onFailure)
        : CNavBaseSwitchDialogCommand(source, target, parent), trigger(trigger), m_setUp(std::move(setUp)),
          m_onFailure(std::move(onFailure))
    {}
    void Do() override
    {
        RunSwitchTo(
            "KitSwitchTo",
            [&] {
                if (m_setUp)
                    m_setUp(*this);
            },
            [&] {
                if (m_onFailure)
                    m_onFailure(*this);
            });
    }
    int32_t trigger;

private:
    Step m_setUp;
    Step m_onFailure;
};

// The busy animation: a loop of two frames, and a thread that waits for the immediate stop.
class KitBusyAnimation : public CNavPictureAnimator {
public:
    explicit KitBusyAnimation(CGUICompositeObject* parent);
    ~KitBusyAnimation() override;

protected:
    bool WaitForNextFrame(uint32_t milliseconds) override;
};

// History entries that record what the history asks of them into a shared log.
struct KitHistory {
    std::vector<std::string> log; // "show <type> <parameter>", "leave <type> <parameter>"
    bool refuseLeave = false;
};

class CommandTestKit {
public:
    explicit CommandTestKit(FillerTestKitOptions options = {});
    ~CommandTestKit();
    CommandTestKit(const CommandTestKit&) = delete;
    CommandTestKit& operator=(const CommandTestKit&) = delete;

    CGUI* Root() const { return fillers.Root(); }
    CGUIObject* Object(int32_t id) const { return fillers.Object(id); }
    CGUICommandHandler& Handler() { return fillers.Handler(); }
    void PostOnce(CGUICommand* command) { fillers.PostOnce(command); }

    // One pass: the command handler, then the timer after the clock moved by stepMs.
    void Pass(uint32_t stepMs = 10);
    // Passes until nothing waits or works in the handler (multi-pass commands included); a
    // failure after maxPasses.
    void Pump(int maxPasses = 100);
    // Passes until the condition holds; false (and a failure) after maxPasses.
    bool PumpUntil(const std::function<bool()>& condition, int maxPasses = 100);

    // Registers a KitSwitchTo under a switch-to class name of the target table; the commands
    // it builds are recorded in built (with their trigger). Withdrawn by the kit's destructor.
    void RegisterSwitchTo(const char* className, KitSwitchTo::Step setUp = {}, KitSwitchTo::Step onFailure = {});
    struct Built {
        int32_t source, target, parent, trigger;
    };
    std::vector<Built> built;

    // Global integer property 3.
    void SetDirectSwitch(bool direct);
    bool InputLocked() const;
    KitBusyAnimation* Busy() const { return busy_; }

    DrivenClock clock;
    FillerTestKit fillers;
    KitDialogs dialogs;
    std::shared_ptr<KitHistory> history = std::make_shared<KitHistory>();

private:
    KitBusyAnimation* busy_ = nullptr; // the root's
    std::vector<std::string> registered_;
    bool demoFillerInstalled_ = false;
};
