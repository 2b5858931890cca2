// The script player's scripts, read as outside input: a script taken has commands in line
// order, each with a time-out above 0.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/navi-script/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const naviscript::Symbols symbols = {{"DLG_TARGET_SELECTION", 9}, {"OBJ_TARGET_SELECTION_ROOT", 14}};
    naviscript::Script script;
    std::string error;
    if (!naviscript::ParseScript(std::string(reinterpret_cast<const char*>(data), size), symbols, script, error)) {
        if (error.rfind("line ", 0) != 0)
            std::abort();
        return 0;
    }
    int line = 0;
    for (const naviscript::Command& command : script.commands) {
        if (command.line <= line || command.withinMs == 0)
            std::abort();
        line = command.line;
    }
    return 0;
}
