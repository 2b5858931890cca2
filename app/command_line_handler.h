#pragma once
// The program's command line: split at blanks by a splitter of its own (double quotes group
// blanks) and scanned for the switches -T, -F and -P, each followed directly by its text.
// Only the -T text is used (the start text, or the text handed to a running instance).
#include <optional>
#include <string>
#include <vector>

#include "base/text_string.h"

class CCommandLineHandler {
public:
    // False when the line could not be split (reported on the standard output).
    bool ParseCommandLine(const CTextString& commandLine);
    // One argument per entry in command-line order, quotes kept; each wchar_t holds one
    // UTF-16 unit. None when the arguments could not be held.
    static std::optional<std::vector<std::wstring>> CommandLineToArgvW(const std::wstring& line);
    static void ParseArgument(CCommandLineHandler& handler, const std::wstring& argument);
    static void RemoveQuotes(std::wstring& text);

    CTextString GetStartText() const { return m_startText; }
    const CTextString& GetFText() const { return m_fText; }
    const CTextString& GetPText() const { return m_pText; }

private:
    CTextString m_startText; // -T
    CTextString m_fText;     // -F, stored only
    CTextString m_pText;     // -P, stored only
};

// The one handler of the process (GET_COMMAND_LINE_HANDLER in messages).
CCommandLineHandler& GetCommandLineHandler();
