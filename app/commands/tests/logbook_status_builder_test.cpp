// The logbook opening gets the real status filler on object 570 through its builder.
#include <gtest/gtest.h>

#include "app/commands/logbook_status_builder.h"
#include "app/commands/program_commands.h"
#include "app/commands/tests/support/command_test_kit.h"
#include "app/fillers/logbook_status_filler.h"

namespace {

// Asks the installed builder for the filler with the id constant of the logbook opening, and
// checks type, target and data source without running it.
TEST(LogbookStatusBuilder, TheLogbookOpeningGetsTheStatusFiller)
{
    CommandTestKit kit;
    InstallLogbookStatusFillerBuilder();
    CGUICommand* built = GetProgramCommandBuilders().logbookStatusFillerCmd(CNavOpenLogbookCmd::kStatusObjectId);
    auto* filler = dynamic_cast<CLogbookStatusFillerCmd*>(built);
    ASSERT_NE(filler, nullptr);
    EXPECT_EQ(filler->GetTargetID(), 570);
    EXPECT_NE(filler->GetDataSource(), nullptr);
    // The filler was never posted, so the test removes it itself, then empties the builder slot
    // for later tests.
    kit.Handler().RemoveCommand(built);
    UninstallLogbookStatusFillerBuilder();
}

} // namespace
