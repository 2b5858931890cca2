/*
 * Puts the logbook status filler's factory function into the shared program command builders, or
 * replaces it with an empty entry.
 */
#include "app/commands/logbook_status_builder.h"

#include "app/commands/program_commands.h"
#include "app/fillers/logbook_status_filler.h"

void InstallLogbookStatusFillerBuilder()
{
    GetProgramCommandBuilders().logbookStatusFillerCmd.Install(NewLogbookStatusFillerCmd);
}

void UninstallLogbookStatusFillerBuilder()
{
    GetProgramCommandBuilders().logbookStatusFillerCmd.Install({});
}
