// navi adds nothing to the program.
#include "program/extension.h"

namespace program {

namespace {

class CPlainProgram : public IExtension {
public:
    const char* Name() const override { return "navi"; }
    std::vector<ExtraOption> ExtraOptions() const override { return {}; }
    int BeforeStart(const Options&) override { return kGoOn; }
};

} // namespace

IExtension& Extension()
{
    static CPlainProgram plain;
    return plain;
}

} // namespace program
