/*
 * Keeps one factory and one builder for the process in a function-local static, and makes switch
 * commands by calling that builder.
 */
#include "appcore/nav_command_factory.h"

#include <utility>

namespace {

// Interface thread only (see the header).
struct FactoryState {
    std::shared_ptr<CNavCommandFactory> factory;
    bool released = false;
    // Stored beside the factory, not in it, so the builder outlasts Release and RestartForTesting.
    CNavCommandFactory::SwitchDialogBuilder builder;
};

FactoryState& State()
{
    static FactoryState state;
    return state;
}

} // namespace

std::shared_ptr<CNavCommandFactory> CNavCommandFactory::Instance()
{
    FactoryState& state = State();
    // The flag tells "not made yet" from "released"; without it a late caller during shutdown
    // would make a new factory.
    if (!state.factory && !state.released)
        state.factory = std::make_shared<CNavCommandFactory>();
    return state.factory;
}

void CNavCommandFactory::Release()
{
    FactoryState& state = State();
    state.released = true;
    state.factory.reset();
}

void CNavCommandFactory::RestartForTesting()
{
    State().released = false;
}

void CNavCommandFactory::SetSwitchDialogBuilder(SwitchDialogBuilder builder)
{
    State().builder = std::move(builder);
}

CGUICommand* CNavCommandFactory::CreateSwitchDialogCommand(int32_t from, int32_t to, int32_t focus,
                                                           CGUICommand* followUp, bool check)
{
    const SwitchDialogBuilder& builder = State().builder;
    // Calling an empty std::function would throw, hence the test.
    return builder ? builder(from, to, focus, followUp, check) : nullptr;
}
