/*
 * Splits the command line into arguments and stores the texts of the known switches in the
 * process-wide handler. ParseCommandLine runs the splitter first and then passes each argument to
 * ParseArgument, so a failed split leaves the stored texts untouched. Quotes survive the split and
 * are removed when a switch's text is stored.
 */
#include "app/command_line_handler.h"

#include <cstdio>
#include <memory>
#include <new>

namespace {

constexpr wchar_t kBlank = L' ';
constexpr wchar_t kQuote = L'"';

CTextString FromWide(const std::wstring& text)
{
    return CTextString(text.c_str());
}

} // namespace

CCommandLineHandler& GetCommandLineHandler()
{
    static CCommandLineHandler handler;
    return handler;
}

bool CCommandLineHandler::ParseCommandLine(const CTextString& commandLine)
{
    // The array from ToWide is freed here; a null one is parsed as an empty line.
    const std::unique_ptr<wchar_t[]> wide(commandLine.ToWide());
    const std::optional<std::vector<std::wstring>> arguments =
        CommandLineToArgvW(wide ? std::wstring(wide.get()) : std::wstring());
    if (!arguments) {
        std::fputs("GET_COMMAND_LINE_HANDLER.CommandLineToArgvW failed.\n", stdout);
        return false;
    }
    // A repeated switch overwrites the earlier text, so the last one counts.
    for (const std::wstring& argument : *arguments)
        ParseArgument(*this, argument);
    return true;
}

// For app -T"a b" -P1 the first blank, at 3, ends app. From 4 the next blank, at 8, lies between
// the quotes at 6 and 10, so the cut moves to 11 and gives -T"a b"; the rest is -P1.
std::optional<std::vector<std::wstring>> CCommandLineHandler::CommandLineToArgvW(const std::wstring& line)
{
    try {
        std::vector<std::wstring> arguments;
        size_t p = 0;
        for (;;) {
            size_t cut = line.find(kBlank, p);
            if (cut == std::wstring::npos)
                break;
            // Only the argument's first pair of quotes is looked at; an unclosed quote leaves
            // the first blank as the cut.
            const size_t open = line.find(kQuote, p);
            if (open != std::wstring::npos && open < cut) {
                const size_t close = line.find(kQuote, open + 1);
                if (close != std::wstring::npos && close > cut) {
                    // Searching after the closing quote keeps text joined to it in the same
                    // argument: "a b"c stays whole.
                    cut = line.find(kBlank, close + 1);
                    if (cut == std::wstring::npos)
                        break;
                }
            }
            arguments.push_back(line.substr(p, cut - p));
            // A run of blanks separates once, but a blank at the very start of the line yields an
            // empty first argument.
            p = line.find_first_not_of(kBlank, cut);
            if (p == std::wstring::npos)
                p = line.size();
        }
        // The rest is the last argument, also when empty (trailing blanks, an empty line).
        arguments.push_back(line.substr(p));
        return arguments;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

void CCommandLineHandler::ParseArgument(CCommandLineHandler& handler, const std::wstring& argument)
{
    // Tested with quotes still in place, so an argument that opens with a quote before its dash is
    // ignored.
    if (argument.size() < 2 || argument[0] != L'-')
        return;
    CTextString* target = nullptr;
    switch (argument[1]) {
    case L'T':
        target = &handler.m_startText;
        break;
    case L'F':
        target = &handler.m_fText;
        break;
    case L'P':
        target = &handler.m_pText;
        break;
    default:
        return;
    }
    // A bare switch such as -T leaves an empty text here, which clears the stored one.
    std::wstring text = argument.substr(2);
    RemoveQuotes(text);
    *target = FromWide(text);
}

void CCommandLineHandler::RemoveQuotes(std::wstring& text)
{
    std::erase(text, kQuote);
}
