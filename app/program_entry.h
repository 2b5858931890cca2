#pragma once
// The program's entry: the command line rebuilt from the arguments, the application object
// made, a second start handed over, the interface started, run and ended.
#include <string>
#include <vector>

#include "base/text_string.h"

// Exit status of a start that failed (the command line, the application object or its Init).
constexpr int kExitStatusFailedStart = 1;

// The arguments after the program name joined by blanks into the device's one command line:
// an argument holding a blank is quoted, a switch (-X...) as -X"rest" with the rest's own
// double quotes dropped first, so the splitter gives the same texts back.
CTextString RebuildCommandLine(const std::vector<std::string>& arguments);

// Arguments as main has them (UTF-8). 0 after a normal end and after a start handed to the
// running instance; kExitStatusFailedStart after a failed start.
int NaviMain(int argc, const char* const* argv);
