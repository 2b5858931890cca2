#pragma once
// What a build of the program adds to the plain one, linked in beside main.cpp: navi adds
// nothing (plain_program.cpp); the script player its script (tools/navi-script).
#include <string>
#include <vector>

#include "program/options.h"

namespace program {

// BeforeStart's answer for a start that goes on.
constexpr int kGoOn = -1;

class IExtension {
public:
    virtual ~IExtension() = default;
    virtual const char* Name() const = 0;
    virtual std::vector<ExtraOption> ExtraOptions() const = 0;
    // After the options were applied and the services installed, before the start; any
    // answer but kGoOn ends the program with that status.
    virtual int BeforeStart(const Options& options) = 0;
};

// The build's extension.
IExtension& Extension();

} // namespace program
