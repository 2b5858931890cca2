/*
 * Turns the process arguments into one command line, parses it, then runs the interface from
 * construction to shutdown and maps the outcome to an exit status. Parsing comes before the
 * application object is made, so a refused command line starts no watcher thread. Exceptions from
 * the object's construction, start, run or shutdown all end in one handler.
 */
#include "app/program_entry.h"

#include <cstdio>
#include <memory>

#include "app/command_line_handler.h"
#include "app/my_gui.h"
#include "extcomp/gui/core/gui_exception.h"
#include "platform/window.h"

namespace {

// No show command on a desktop: the window is shown when it is made.
constexpr int32_t kShowNormal = 1;

std::string WithoutQuotes(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != '"')
            out += c;
    return out;
}

} // namespace

CTextString RebuildCommandLine(const std::vector<std::string>& arguments)
{
    std::string line;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (i > 0)
            line += ' ';
        // An argument without a blank passes unchanged, its own quotes included; -Ta "b" c becomes
        // -T"a b c".
        if (argument.find(' ') == std::string::npos)
            line += argument;
        else if (argument.size() >= 2 && argument[0] == '-')
            line += argument.substr(0, 2) + '"' + WithoutQuotes(argument.substr(2)) + '"';
        else
            line += '"' + WithoutQuotes(argument) + '"';
    }
    CTextString text;
    text.AssignUtf8(line.c_str());
    return text;
}

int NaviMain(int argc, const char* const* argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    // 1.
    if (!GetCommandLineHandler().ParseCommandLine(RebuildCommandLine(arguments))) {
        std::fputs("GET_COMMAND_LINE_HANDLER.ParseCommandLine failed.\n", stdout);
        return kExitStatusFailedStart;
    }
    std::unique_ptr<CMyGUI> gui;
    try {
        // 2, 3.
        int32_t width = 0, height = 0;
        plat::GetScreenSize(width, height);
        // The shift by 16 gives 16.16 sizes: 800 pixels become 52428800.
        gui = std::make_unique<CMyGUI>(kShowNormal, 0, 0, width << 16, height << 16, 1);
        if (gui->ActivateRunningInstance())
            return 0;
        // 4, 5: with a navigation core the shutdown ends the process itself.
        gui->Init();
        gui->Run();
        gui->RemoveAllObjects();
        gui.reset();
        return 0;
    } catch (...) {
        // 6: Init ran the shutdown already; a start that only raised the running instance
        // handed over.
        const bool handedOver = gui && gui->IsSecondStart();
        // The flag is read before this line because the reset destroys the object; gui is still
        // null here when the construction itself threw.
        gui.reset();
        return handedOver ? 0 : kExitStatusFailedStart;
    }
}
