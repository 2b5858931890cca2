/*
 * Checks the two stages of command line handling: the splitter, which cuts a line into arguments
 * and leaves their quotes in place, and the parser, which hands out the switch values with the
 * quotes removed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line_handler.h"

namespace {

std::string Narrow(const CTextString& text)
{
    return text.GetData();
}

TEST(CommandLine, SplitsOnlyAtBlanksOutsideTheFirstPairOfQuotes)
{
    struct Case {
        const wchar_t* line;
        std::vector<std::wstring> arguments;
    };
    // Blanks between arguments count as one cut, but a leading or trailing blank leaves an empty
    // argument, and an empty line gives one empty argument. A tab does not separate.
    const Case cases[] = {
        {L"-T\"Main Street 5\" -Fx", {L"-T\"Main Street 5\"", L"-Fx"}},
        {L"a \"b c\" d", {L"a", L"\"b c\"", L"d"}},
        // An unclosed quote: cut at the first blank, both parts keep their characters.
        {L"-T\"Main Street", {L"-T\"Main", L"Street"}},
        {L"-T\"x y\"z\" w", {L"-T\"x y\"z\"", L"w"}},
        {L"\"a b\"", {L"\"a b\""}},
        {L" a", {L"", L"a"}},
        {L"a  ", {L"a", L""}},
        {L"", {L""}},
        {L"a    b", {L"a", L"b"}},
        {L"a\tb", {L"a\tb"}},
    };
    for (const Case& c : cases) {
        const auto arguments = CCommandLineHandler::CommandLineToArgvW(c.line);
        ASSERT_TRUE(arguments.has_value());
        EXPECT_EQ(*arguments, c.arguments) << "line [" << std::string(c.line, c.line + wcslen(c.line)) << "]";
    }
}

TEST(CommandLine, SwitchesTakeTheRestOfTheirArgumentWithoutQuotes)
{
    struct Case {
        const char* line;
        const char* t;
        const char* f;
        const char* p;
    };
    // Switch letters are case-sensitive, the last of a repeated switch wins, and unknown switches
    // or plain words are skipped without failing.
    const Case cases[] = {
        {"-T\"Main Street 5\" -Fx", "Main Street 5", "x", ""},
        {"-tlower -Xother plain", "", "", ""},
        {"-T", "", "", ""},
        {"-Tone -Ttwo", "two", "", ""},
        {"-P\"a\"b\"c -F\"\"", "", "", "abc"},
        {"prog.exe -TStart", "Start", "", ""},
    };
    for (const Case& c : cases) {
        // A new handler for each row keeps values of the previous line out.
        CCommandLineHandler handler;
        ASSERT_TRUE(handler.ParseCommandLine(CTextString(c.line)));
        EXPECT_EQ(Narrow(handler.GetStartText()), c.t) << c.line;
        EXPECT_EQ(Narrow(handler.GetFText()), c.f) << c.line;
        EXPECT_EQ(Narrow(handler.GetPText()), c.p) << c.line;
    }
}

TEST(CommandLine, RemoveQuotesKeepsEveryOtherCharacterInOrder)
{
    // Five quotes, an odd number: each is dropped without pairing, and the blank stays.
    std::wstring text = L"\"a\"\"b c\"d\"";
    CCommandLineHandler::RemoveQuotes(text);
    EXPECT_EQ(text, L"ab cd");
}

} // namespace
