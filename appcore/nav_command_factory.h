#pragma once
// The process-wide maker of the dialog switch command, so that the dialog history and the start
// flow do not depend on the command's constructor. The command belongs to the interface above
// the application services; the layer that owns it installs the builder. Used on the interface
// thread only, before other threads run: the accessors take no lock.
#include <cstdint>
#include <functional>
#include <memory>

class CGUICommand;

class CNavCommandFactory {
public:
    // Source dialog, target dialog, focus object, follow-up (it belongs to the made command),
    // check flag; the new command registered with the command handler and not yet posted.
    using SwitchDialogBuilder = std::function<CGUICommand*(int32_t, int32_t, int32_t, CGUICommand*, bool)>;

    // Made on the first call unless released; empty after Release, and never made again.
    static std::shared_ptr<CNavCommandFactory> Instance();
    // The shutdown's release: sets the released flag and drops the process-wide reference.
    static void Release();
    // Tests only: a released factory may be made again.
    static void RestartForTesting();
    // Installed by the layer that owns the switch command; empty withdraws it.
    static void SetSwitchDialogBuilder(SwitchDialogBuilder builder);

    CNavCommandFactory() = default;
    virtual ~CNavCommandFactory() = default;
    CNavCommandFactory(const CNavCommandFactory&) = delete;
    CNavCommandFactory& operator=(const CNavCommandFactory&) = delete;

    // The caller posts the command. Null without a builder; the follow-up then stays the
    // caller's.
    CGUICommand* CreateSwitchDialogCommand(int32_t from, int32_t to, int32_t focus, CGUICommand* followUp, bool check);
};
