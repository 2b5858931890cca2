/*
 * Sets up the surroundings of a GUI command and drives them by hand. The constructor prepares the
 * root, the busy animation, the switch builders and a dialog history that records into a shared
 * log. Pass is the single step of handler, clock and timer, and Pump and PumpUntil repeat it until
 * their goal is reached or the passes run out. The destructor withdraws what the kit put into
 * process-wide places, because the switch-to builders refer back to the kit.
 */
#include "app/commands/tests/support/command_test_kit.h"

#include <gtest/gtest.h>

#include "app/builders.h"
#include "app/commands/switch_dialog_builders.h"
#include "app/commands/switch_dialog_command.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_event_handler.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_timer.h"
#include "platform/sync.h"

namespace {

constexpr int32_t kDirectSwitchProperty = 3;

// Each entry shares ownership of the log, so an entry still held by the process's history can
// write to it after the kit has gone.
class KitHistoryEntry : public CDialogHistoryEntryBase {
public:
    KitHistoryEntry(std::shared_ptr<KitHistory> history, int32_t type, int32_t parameter)
        : history_(std::move(history)), type_(type), parameter_(parameter)
    {}
    bool Show() override
    {
        history_->log.push_back("show " + Name());
        return true;
    }
    bool Leave() override
    {
        // Written before the answer, so a refused leave appears in the log too. refuseLeave is
        // read at each call, and a test may change it midway.
        history_->log.push_back("leave " + Name());
        return !history_->refuseLeave;
    }
    bool Activate() override { return true; }
    int32_t GetType() const override { return type_; }
    int32_t GetParameter() const override { return parameter_; }
    bool CanShow() override { return true; }

private:
    std::string Name() const { return std::to_string(type_) + " " + std::to_string(parameter_); }
    std::shared_ptr<KitHistory> history_;
    int32_t type_;
    int32_t parameter_;
};

// The demo player's initial filler, posted when a switch makes the player: its class comes with
// the demo player's fillers, so the kit answers with a command that does nothing.
class KitDemoPlayerFiller : public CGUICommand {
public:
    KitDemoPlayerFiller() : CGUICommand(0) {}
    void Do() override {}
};

} // namespace

KitBusyAnimation::KitBusyAnimation(CGUICompositeObject* parent)
    : CNavPictureAnimator(0, 0, 10 << 16, 10 << 16, parent, kWaitAnimation, 2, 2, 50, false, nullptr)
{
    // A loop of one picture ends at once; two keep it running.
    SetFrame(0, 1, "");
    SetFrame(1, 2, "");
}

KitBusyAnimation::~KitBusyAnimation()
{
    // Has to happen in this destructor: the thread waits in this class's override without a time
    // limit, and once the body ends virtual calls no longer reach it.
    StopAnimation(true);
}

bool KitBusyAnimation::WaitForNextFrame(uint32_t)
{
    // Only the immediate stop wakes it; plat::kInfinite never reads the driven clock.
    plat::WaitObject* objects[] = {&StopEvent()};
    plat::WaitForObjects(objects, plat::kInfinite);
    return false;
}

CommandTestKit::CommandTestKit(FillerTestKitOptions options) : fillers(std::move(options))
{
    Root()->SetID(1);
    // Navigation management's kit stands a plain object in for 379; it stays that kit's, out
    // of the tree, so that lookups find the real animator.
    if (CGUIObject* standIn = Object(CNavPictureAnimator::kWaitAnimation))
        Root()->RemoveObject(standIn);
    busy_ = new KitBusyAnimation(Root());
    InstallSwitchDialogBuilders();
    // Fills the slot only if it is empty and remembers having done so, so that the destructor
    // leaves a filler installed by someone else alone.
    if (!GetAppBuilders().demoPlayerInitialFillerCmd.IsInstalled()) {
        GetAppBuilders().demoPlayerInitialFillerCmd.Install([](int32_t) { return new KitDemoPlayerFiller(); });
        demoFillerInstalled_ = true;
    }
    SetDirectSwitch(true);
    // The factory captures this copy and not the kit, so it needs only the log to stay alive.
    std::shared_ptr<KitHistory> log = history;
    CDialogHistory::SetEntryFactory([log](int32_t dialog, int32_t parameter) -> DialogHistoryEntryPtr {
        return std::make_shared<KitHistoryEntry>(log, dialog, parameter);
    });
    // Comes after the factory is set, so that the root entry is a recording one.
    CDialogHistory::Instance()->ResetToRoot();
}

CommandTestKit::~CommandTestKit()
{
    // Reset while the kit's factory is still installed; only then is the factory withdrawn.
    CDialogHistory::Instance()->ResetToRoot();
    CDialogHistory::SetEntryFactory({});
    // These builders capture the kit to fill built, so none may stay registered after it.
    for (const std::string& name : registered_)
        RegisterSwitchToClass(name.c_str(), {});
    UninstallSwitchDialogBuilders();
    if (demoFillerInstalled_)
        GetAppBuilders().demoPlayerInitialFillerCmd.Install({});
}

void CommandTestKit::Pass(uint32_t stepMs)
{
    Handler().Process();
    clock.now += stepMs;
    // Runs after the handler, so a command posted by a timer waits for the next pass.
    if (CGUITimer* timer = CGUITimer::GetInstance())
        timer->Process();
}

void CommandTestKit::Pump(int maxPasses)
{
    for (int pass = 0; pass < maxPasses; ++pass) {
        // Tested before the pass: with nothing to do the clock does not move. Idle and completed
        // commands do not count.
        if (Handler().GetWaitingCount() == 0 && Handler().GetWorkingCount() == 0)
            return;
        Pass();
    }
    ADD_FAILURE() << "commands still waiting after " << maxPasses << " passes";
}

bool CommandTestKit::PumpUntil(const std::function<bool()>& condition, int maxPasses)
{
    for (int pass = 0; pass < maxPasses; ++pass) {
        if (condition())
            return true;
        Pass();
    }
    // Looked at once more, because the last pass may be the one that fulfils it.
    if (condition())
        return true;
    ADD_FAILURE() << "the condition still fails after " << maxPasses << " passes";
    return false;
}

void CommandTestKit::RegisterSwitchTo(const char* className, KitSwitchTo::Step setUp, KitSwitchTo::Step onFailure)
{
    registered_.push_back(className);
    RegisterSwitchToClass(className, [this, setUp, onFailure](ui::DialogId source, ui::DialogId target,
                                                              ui::ObjectId parent, ui::ObjectId trigger) {
        // Recorded when the command is built, whether or not it runs later.
        built.push_back({source, target, parent, trigger});
        return new KitSwitchTo(source, target, parent, trigger, setUp, onFailure);
    });
}

void CommandTestKit::SetDirectSwitch(bool direct)
{
    CGUIProperties::GetInstance()->SetGlobalIntegerProperty(kDirectSwitchProperty, direct ? 1 : 0);
}

bool CommandTestKit::InputLocked() const
{
    return CGUIEventHandler::GetInstance()->IsInputLocked();
}
