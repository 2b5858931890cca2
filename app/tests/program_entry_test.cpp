/*
 * Joins an argument list into one command line, compares it with the expected text, then parses it
 * and compares the two switch values read back.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/command_line_handler.h"
#include "app/program_entry.h"

namespace {

struct RebuildCase {
    std::vector<std::string> arguments;
    std::string line;  // as rebuilt
    std::string tText; // as the handler reads it back
    std::string fText;
};

TEST(ProgramEntry, TheCommandLineIsRebuiltSoTheSplitterGivesTheArgumentsBack)
{
    // An argument with a blank is put in quotes after its switch and loses its own quotes. One
    // without a blank passes unchanged: -Fa"b keeps its quote in the line, and the handler drops
    // it, giving ab.
    const RebuildCase cases[] = {
        {{}, "", "", ""},
        {{"-TMain Street 5", "-Fx"}, "-T\"Main Street 5\" -Fx", "Main Street 5", "x"},
        {{"-T\"quoted\" text"}, "-T\"quoted text\"", "quoted text", ""},
        {{"-Tplain", "two words", "-Fa\"b"}, "-Tplain \"two words\" -Fa\"b", "plain", "ab"},
        {{"-T"}, "-T", "", ""},
        {{"-T a", "-T"}, "-T\" a\" -T", "", ""}, // the later switch wins
    };
    for (const RebuildCase& c : cases) {
        SCOPED_TRACE(c.line);
        const CTextString line = RebuildCommandLine(c.arguments);
        EXPECT_EQ(std::string(line.GetData()), c.line);
        CCommandLineHandler handler;
        ASSERT_TRUE(handler.ParseCommandLine(line));
        EXPECT_EQ(std::string(handler.GetStartText().GetData()), c.tText);
        EXPECT_EQ(std::string(handler.GetFText().GetData()), c.fText);
    }
}

} // namespace
