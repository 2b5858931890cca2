/*
 * Turns a script's text into a list of commands, one line at a time. Each line is first cut into
 * words and quoted texts, then the first word selects the branch that checks the number and kind
 * of the others and fills in the command. Object references pass through the symbol table, so what
 * comes out holds plain numbers. Lines that allow a report go to a separate list instead of
 * becoming commands. The first bad line ends the parse, and its reason travels up to be prefixed
 * with the line number.
 */
#include "tools/navi-script/script.h"

#include <charconv>
#include <set>

namespace naviscript {

namespace {

// The words and quoted texts of a line; false for a quote left open or a stray character
// after a closing quote.
struct Token {
    std::string text;
    // Kept because the quotes themselves are dropped: it tells the text "within" from the keyword,
    // and lets an empty text count as a token.
    bool quoted = false;
};

bool Split(const std::string& line, std::vector<Token>& tokens, std::string& error)
{
    size_t at = 0;
    while (at < line.size()) {
        const char c = line[at];
        // The carriage return counts as a blank, so lines ending in CR LF parse like those ending
        // in LF.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++at;
            continue;
        }
        // Starts a comment only where a token could start. Inside a word or a quoted text the
        // character is kept as it is.
        if (c == '#')
            break;
        Token token;
        if (c == '"') {
            token.quoted = true;
            ++at;
            bool closed = false;
            while (at < line.size()) {
                // Steps past the character as it reads it, so after a backslash the position is
                // already at the escaped one. The input "a\"b" yields a"b, because the inner quote
                // is taken below and never seen as the closing one.
                const char d = line[at++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d == '\\') {
                    if (at >= line.size() || (line[at] != '"' && line[at] != '\\')) {
                        error = "only \\\" and \\\\ escape in a text";
                        return false;
                    }
                    token.text += line[at++];
                    continue;
                }
                token.text += d;
            }
            if (!closed) {
                error = "a text's closing quote is missing";
                return false;
            }
            // Keeps two tokens from running together: "a"b is an error, and so is a comment sign
            // right after the quote.
            if (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != '\r') {
                error = "a blank must follow a text's closing quote";
                return false;
            }
        } else {
            while (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != '\r') {
                if (line[at] == '"') {
                    error = "a quote inside a word";
                    return false;
                }
                token.text += line[at++];
            }
        }
        tokens.push_back(token);
    }
    return true;
}

// Takes a whole decimal int32, negative ones included. Trailing characters (12ms), a leading plus
// and values out of range make it fail.
bool Number(const std::string& text, int32_t& value)
{
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [end, problem] = std::from_chars(first, last, value);
    return problem == std::errc() && end == last && !text.empty();
}

// A number or a symbol of the tables.
bool Reference(const Token& token, const Symbols& symbols, int32_t& value, std::string& error)
{
    if (token.quoted) {
        error = "a number or symbol is not quoted";
        return false;
    }
    // Numbers are tried first, so a symbol whose name reads as a number is never looked up.
    if (Number(token.text, value))
        return true;
    const auto found = symbols.find(token.text);
    if (found == symbols.end()) {
        error = "unknown symbol " + token.text;
        return false;
    }
    value = found->second;
    return true;
}

const std::set<std::string>& KeyNames()
{
    static const std::set<std::string> names = {"enter", "escape", "left",      "up",    "right",
                                                "down",  "f1",     "backspace", "delete"};
    return names;
}

const std::set<std::string>& HardwareKeyNames()
{
    static const std::set<std::string> names = {"back", "zoom-in", "zoom-out", "info", "screenshot"};
    return names;
}

// Needs at least one token; the caller skips empty lines. On failure the command may be half
// filled and must be dropped. The checks are chained with &&, and their order matters: the count
// is verified before a later token is touched.
bool ParseLine(const std::vector<Token>& t, const Symbols& symbols, Command& command, Script& script, bool& isCommand,
               std::string& error)
{
    isCommand = true;
    const std::string& verb = t[0].text;
    // The wanted count includes the verb, so 2 means one operand. On a mismatch it composes the
    // error from the verb and the form.
    auto count = [&](size_t wanted, const char* form) {
        if (t.size() == wanted)
            return true;
        error = verb + " takes " + form;
        return false;
    };
    // Reads the token without a bounds check, so it may only run after the count has been
    // verified.
    auto quotedAt = [&](size_t i) {
        if (t[i].quoted)
            return true;
        error = verb + " takes its text in double quotes";
        return false;
    };
    // "within <ms>" at the end of a wait; the rest has `fixed` tokens.
    auto within = [&](size_t fixed, const char* form) {
        // For wait-text 5 "a" within 500 the fixed part is 3, the line has 5 tokens, token 3 is
        // the keyword and 500 is stored. Any other shape must have exactly the fixed tokens, and
        // the time in the command stays as it was.
        if (t.size() == fixed + 2 && !t[fixed].quoted && t[fixed].text == "within") {
            int32_t ms = 0;
            if (t[fixed + 1].quoted || !Number(t[fixed + 1].text, ms) || ms <= 0) {
                error = "within takes a number of milliseconds above 0";
                return false;
            }
            command.withinMs = static_cast<uint32_t>(ms);
            return true;
        }
        return count(fixed, form);
    };
    if (t[0].quoted) {
        error = "a line starts with a command, not a text";
        return false;
    }
    if (verb == "expect") {
        // A wait whose time-out is noted and passed: the run goes on and fails at its end,
        // naming every expectation that was not met.
        if (t.size() < 2 || t[1].quoted || t[1].text.rfind("wait-", 0) != 0 || t[1].text == "wait-speech") {
            error = "expect takes a wait-dialog, wait-visible, wait-hidden, wait-usable, wait-result or wait-text line";
            return false;
        }
        // Parses the line again without its first word. The prefix test above lets no second
        // expect through, so this goes one level deep, and errors name the inner command.
        const std::vector<Token> rest(t.begin() + 1, t.end());
        if (!ParseLine(rest, symbols, command, script, isCommand, error))
            return false;
        command.soft = true;
        return true;
    }
    if (verb == "click") {
        command.op = Op::Click;
        // The optional third token is a text for the click. The comma expression, used in this way
        // further down too, stores the text only after the checks before it have passed, and then
        // yields true.
        if (t.size() == 3)
            return Reference(t[1], symbols, command.number, error) && quotedAt(2) && (command.text = t[2].text, true);
        return count(2, "an object") && Reference(t[1], symbols, command.number, error);
    }
    if (verb == "key" || verb == "hwkey") {
        command.op = verb == "key" ? Op::Key : Op::HwKey;
        if (!count(2, "a key name"))
            return false;
        // The two commands share their checks but not their names: escape is valid for key only,
        // back for hwkey only.
        const auto& names = verb == "key" ? KeyNames() : HardwareKeyNames();
        if (t[1].quoted || !names.count(t[1].text)) {
            error = "unknown key " + t[1].text;
            return false;
        }
        command.name = t[1].text;
        return true;
    }
    if (verb == "type") {
        command.op = Op::Type;
        return count(2, "a text") && quotedAt(1) && (command.text = t[1].text, true);
    }
    if (verb == "wait-dialog" || verb == "wait-visible" || verb == "wait-hidden" || verb == "wait-usable" ||
        verb == "wait-result") {
        command.op = verb == "wait-dialog"    ? Op::WaitDialog
                     : verb == "wait-visible" ? Op::WaitVisible
                     : verb == "wait-hidden"  ? Op::WaitHidden
                     : verb == "wait-usable"  ? Op::WaitUsable
                                              : Op::WaitResult;
        if (t.size() < 2)
            return count(2, "one reference");
        // The time is checked before the reference, so a line wrong in both reports the time.
        return within(2, "one reference") && Reference(t[1], symbols, command.number, error);
    }
    if (verb == "wait-text") {
        command.op = Op::WaitText;
        if (t.size() < 3)
            return count(3, "an object and a text");
        return within(3, "an object and a text") && Reference(t[1], symbols, command.number, error) && quotedAt(2) &&
               (command.text = t[2].text, true);
    }
    if (verb == "wait-speech") {
        command.op = Op::WaitSpeech;
        if (t.size() < 2)
            return count(2, "a text");
        return within(2, "a text") && quotedAt(1) && (command.text = t[1].text, true);
    }
    if (verb == "wait-fix") {
        command.op = Op::WaitFix;
        return within(1, "nothing but a time (within <ms>)");
    }
    if (verb == "wait-driven") {
        command.op = Op::WaitDriven;
        // Turns a bare command away first, because the next check reads token 1 before the tokens
        // are counted.
        if (t.size() < 2)
            return count(2, "seconds");
        if (t[1].quoted || !Number(t[1].text, command.number) || command.number <= 0) {
            error = "wait-driven takes seconds above 0";
            return false;
        }
        return within(2, "seconds");
    }
    if (verb == "wait-frame") {
        command.op = Op::WaitFrame;
        return within(1, "nothing but a time (within <ms>)");
    }
    if (verb == "wait-route-drawn") {
        command.op = Op::WaitRouteDrawn;
        return within(1, "nothing but a time (within <ms>)");
    }
    if (verb == "wait-map-drawn") {
        command.op = Op::WaitMapDrawn;
        return within(1, "nothing but a time (within <ms>)");
    }
    if (verb == "wait-arrival-shown") {
        command.op = Op::WaitArrivalShown;
        return within(1, "nothing but a time (within <ms>)");
    }
    if (verb == "wait-traffic") {
        command.op = Op::WaitTraffic;
        // Without a number the wait is for one message.
        command.number = 1;
        // An optional number of messages first.
        if (t.size() >= 2 && !t[1].quoted && t[1].text != "within") {
            if (!Number(t[1].text, command.number) || command.number <= 0) {
                error = "wait-traffic takes a number of messages above 0";
                return false;
            }
            return within(2, "a number of messages and a time (within <ms>)");
        }
        return within(1, "a number of messages and a time (within <ms>)");
    }
    if (verb == "wait-idle") {
        command.op = Op::WaitIdle;
        return within(1, "nothing but a time (within <ms>)");
    }
    if (verb == "compare-redraw") {
        command.op = Op::CompareRedraw;
        // Set before the time is parsed, so that a within on the line replaces it and a line
        // without one keeps this default.
        command.withinMs = kRedrawWithinMs;
        size_t fixed = 1;
        if (t.size() >= 2 && t[1].quoted) {
            fixed = 2;
            command.text = t[1].text;
            // The name becomes the file name of a reference picture, hence no dots, slashes or
            // blanks. An empty name is refused as well; to compare without a name, the quotes are
            // left out.
            const bool plain = !command.text.empty() &&
                               command.text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                              "0123456789-_") == std::string::npos;
            if (!plain) {
                error = "compare-redraw's name takes letters, digits, '-' and '_'";
                return false;
            }
        }
        return within(fixed, "an optional name in double quotes");
    }
    if (verb == "sleep") {
        command.op = Op::Sleep;
        if (!count(2, "milliseconds"))
            return false;
        // Zero is accepted here, unlike in the waits' times.
        if (t[1].quoted || !Number(t[1].text, command.number) || command.number < 0) {
            error = "sleep takes milliseconds";
            return false;
        }
        return true;
    }
    if (verb == "allow") {
        // Tells the caller to add no command for this line; its text goes straight into the
        // script's own list.
        isCommand = false;
        if (!(count(2, "a text") && quotedAt(1)))
            return false;
        script.allowed.push_back(t[1].text);
        return true;
    }
    if (verb == "mask" || verb == "mask-below" || verb == "unmask") {
        command.op = verb == "mask" ? Op::Mask : verb == "mask-below" ? Op::MaskBelow : Op::Unmask;
        return count(2, "an object") && Reference(t[1], symbols, command.number, error);
    }
    if (verb == "quit") {
        command.op = Op::Quit;
        return count(1, "nothing");
    }
    if (verb == "screenshot") {
        command.op = Op::Screenshot;
        return count(1, "nothing");
    }
    if (verb == "check-layout") {
        command.op = Op::CheckLayout;
        return count(1, "nothing");
    }
    // Reached when no branch above has returned, so a new command needs a branch that returns on
    // each of its paths.
    error = "unknown command " + verb;
    return false;
}

} // namespace

// Clears the script first, so nothing is left from an earlier parse. On failure it holds what the
// lines before the bad one gave, and the caller should go by the return value. An empty text is a
// valid script without commands.
bool ParseScript(const std::string& text, const Symbols& symbols, Script& script, std::string& error)
{
    script = Script();
    int lineNumber = 0;
    size_t at = 0;
    // The last round may start at the very end of the text, where it sees an empty line. With
    // "quit" and a newline, position 5 equals the size, gives that empty line and moves on to 6,
    // which ends the loop.
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        ++lineNumber;
        std::vector<Token> tokens;
        std::string reason;
        bool isCommand = false;
        // A fresh command for each line, so no time, text or soft mark carries over from the line
        // before.
        Command command;
        if (!Split(line, tokens, reason) ||
            (!tokens.empty() && !ParseLine(tokens, symbols, command, script, isCommand, reason))) {
            error = "line " + std::to_string(lineNumber) + ": " + reason;
            return false;
        }
        if (tokens.empty() || !isCommand)
            continue;
        // Blank and comment lines are counted too, starting at 1, so the number is the one an
        // editor shows.
        command.line = lineNumber;
        // The line as written, with its indentation and any trailing comment.
        command.source = line;
        script.commands.push_back(command);
    }
    return true;
}

} // namespace naviscript
