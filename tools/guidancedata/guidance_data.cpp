/*
 * Turns the authored guidance sources into the files the program loads: table archives on one
 * path, voice folders and recorded voice archives on the other. Both paths read whole files into
 * strings, and text meant for the program goes through ToTableBytes before it is written, while
 * encoded audio is packed byte for byte. A failing step stops its writer at once with a message in
 * error, and files written before that point stay. The recording path also depends on two external
 * commands, run one after the other for each token.
 */
#include "tools/guidancedata/guidance_data.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include <set>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/text.h"

namespace guidancedata {

namespace {

// The stream state is checked on in and not on text, because inserting an empty buffer sets the
// fail bit of text. An empty file is therefore a successful read that gives an empty string.
bool ReadText(const std::filesystem::path& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return !in.bad();
}

// Source files sorted by name, so the archive is the same on every host.
std::vector<std::filesystem::path> FilesOf(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    // With the error code form a missing folder gives an end iterator instead of an exception, so
    // the result is an empty list, which AdvisorMembers reports.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Runs the program with its arguments, no shell between; true when it exits with 0.
bool Run(const std::vector<std::string>& arguments)
{
    // The pointers borrow from arguments, which outlives the call to execvp. The list must hold at
    // least the program name, and execvp needs the null pointer at its end.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        execvp(argv[0], argv.data());
        // Reached only when execvp fails. _exit skips the exit handlers and stream buffers copied
        // from the parent, which would otherwise run or be flushed twice; 127 then makes Run
        // return false.
        _exit(127);
    }
    int status = 0;
    // A signal can interrupt the wait before the child has ended, so it is repeated until a status
    // arrives.
    while (waitpid(child, &status, 0) < 0) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Changes ASCII letters only; bytes of multi-byte UTF-8 characters pass through, so the key stays
// usable whatever the locale.
std::string Upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

} // namespace

std::vector<uint8_t> ToTableBytes(const std::string& utf8)
{
    std::string text = plat::WideToCodePage(plat::Utf8ToWide(utf8));
    std::vector<uint8_t> out;
    out.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        // Every CR is dropped and one is put back before each LF, so both line end styles give the
        // same bytes: "a\r\nb" and "a\nb" each become "a\r\nb\r\n". Empty text stays empty, with
        // no line end added.
        if (c == '\r')
            continue;
        if (c == '\n')
            out.push_back('\r');
        out.push_back(static_cast<uint8_t>(c));
    }
    if (!out.empty() && out.back() != '\n') {
        out.push_back('\r');
        out.push_back('\n');
    }
    return out;
}

bool AdvisorMembers(const std::filesystem::path& source, const AdvisorVariant& variant,
                    std::vector<sfswriter::Member>& members, std::string& error)
{
    members.clear();
    const std::filesystem::path base = source / "advisor";
    const std::vector<std::filesystem::path> files = FilesOf(base);
    if (files.empty()) {
        error = "no advisor tables in " + base.string();
        return false;
    }
    const std::filesystem::path overlay =
        *variant.overlayFolder ? source / variant.overlayFolder : std::filesystem::path();
    // Only names found in the base folder become members; the overlay can add rows to such a file
    // but no file of its own. The sorted order of files carries over to the members.
    for (const std::filesystem::path& file : files) {
        std::string text;
        if (!ReadText(file, text)) {
            error = "cannot read " + file.string();
            return false;
        }
        if (!overlay.empty()) {
            const std::filesystem::path over = overlay / file.filename();
            std::string first;
            if (std::filesystem::exists(over)) {
                if (!ReadText(over, first)) {
                    error = "cannot read " + over.string();
                    return false;
                }
                // Without this line end the last overlay row and the first base row would run
                // together into one.
                if (!first.empty() && first.back() != '\n')
                    first += '\n';
                text = first + text;
            }
        }
        members.push_back({plat::Utf8ToWide(file.filename().string()), ToTableBytes(text)});
    }
    return true;
}

bool WriteAdvisorArchives(const std::filesystem::path& source, const std::filesystem::path& folder, std::string& error)
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    for (const AdvisorVariant& variant : kAdvisorVariants) {
        std::vector<sfswriter::Member> members;
        if (!AdvisorMembers(source, variant, members, error))
            return false;
        const std::filesystem::path target = folder / std::filesystem::path(variant.archiveName);
        if (!sfswriter::WriteHostFile(target, sfswriter::Build(members).bytes)) {
            error = "cannot write " + target.string();
            return false;
        }
        // Only the base variant has an empty overlay folder, so the loose copy holds the base
        // rows, already converted. A source without this table is no error.
        if (!*variant.overlayFolder) {
            // The advice stream's encode table is also read beside the archives.
            const auto encode = std::find_if(members.begin(), members.end(),
                                             [](const sfswriter::Member& m) { return m.name == L"encode.properties"; });
            if (encode != members.end() && !sfswriter::WriteHostFile(folder / "encode.properties", encode->data)) {
                error = "cannot write encode.properties";
                return false;
            }
        }
    }
    return true;
}

bool VoiceTokens(const std::filesystem::path& source, std::vector<std::pair<std::string, std::string>>& tokens,
                 std::string& error)
{
    tokens.clear();
    std::set<std::string> seen;
    // The upper-case form is only the key for duplicates; the list keeps the spelling and the text
    // of the first arrival. As tokens.csv is read before the tables, a row "km;kilometres" wins
    // over a later "[KM]", which would say just "KM".
    const auto add = [&](const std::string& token, const std::string& says) {
        if (!token.empty() && seen.insert(Upper(token)).second)
            tokens.emplace_back(token, says);
    };
    std::string text;
    if (!ReadText(source / "voice" / "tokens.csv", text)) {
        error = "cannot read voice/tokens.csv";
        return false;
    }
    std::istringstream rows(text);
    for (std::string line; std::getline(rows, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        const size_t semicolon = line.find(';');
        // A row without a semicolon is all token with nothing to say, which WriteSoundVoice
        // records as a pause. Only the first semicolon splits, so later ones belong to the spoken
        // text.
        add(line.substr(0, semicolon), semicolon == std::string::npos ? std::string() : line.substr(semicolon + 1));
    }
    for (const char* table : {"SOA.csv", "SpokenDistances.csv"}) {
        if (!ReadText(source / "advisor" / table, text)) {
            error = std::string("cannot read advisor/") + table;
            return false;
        }
        // "Turn [left] in [100]" gives the tokens "left" and "100", each spoken as written. A
        // bracket that is never closed ends the scan of that table.
        for (size_t open = text.find('['); open != std::string::npos; open = text.find('[', open + 1)) {
            const size_t close = text.find(']', open);
            if (close == std::string::npos)
                break;
            const std::string token = text.substr(open + 1, close - open - 1);
            add(token, token);
        }
    }
    return true;
}

bool WriteSpeechVoiceFolders(const std::filesystem::path& source, const std::filesystem::path& soundFolder,
                             std::string& error)
{
    // Read once, before any folder is made, so a missing source leaves the sound folder untouched.
    std::string lingware;
    if (!ReadText(source / "voice" / "svox.pil", lingware)) {
        error = "cannot read voice/svox.pil";
        return false;
    }
    for (const char* name : kSpeechVoiceFolders) {
        std::error_code ec;
        std::filesystem::create_directories(soundFolder / name, ec);
        if (!sfswriter::WriteHostFile(soundFolder / name / "svox.pil", ToTableBytes(lingware))) {
            error = std::string("cannot write ") + name;
            return false;
        }
    }
    return true;
}

bool WriteSoundVoice(const std::filesystem::path& source, const std::filesystem::path& folder, std::string& error)
{
    std::vector<std::pair<std::string, std::string>> tokens;
    if (!VoiceTokens(source, tokens, error))
        return false;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Both scratch files are reused for every token, so the recordings must run one at a time, and
    // each result is read into memory before the next token overwrites it.
    const std::filesystem::path wav = folder / "token.wav";
    const std::filesystem::path ogg = folder / "token.ogg";
    std::vector<sfswriter::Member> members;
    for (const auto& [token, says] : tokens) {
        // An empty recording is a short pause (the end of every spoken text).
        std::vector<std::string> speak = {"espeak-ng", "-v", "en", "-w", wav.string()};
        if (says.empty()) {
            // With -m espeak-ng reads the text as markup, so the break element becomes silence
            // instead of being spoken.
            speak.push_back("-m");
            speak.push_back("<speak><break time=\"100ms\"/></speak>");
        } else {
            speak.push_back(says);
        }
        if (!Run(speak)) {
            error = "espeak-ng failed for " + token;
            return false;
        }
        if (!Run({"oggenc", "-Q", "-o", ogg.string(), wav.string()})) {
            error = "oggenc failed for " + token;
            return false;
        }
        std::string bytes;
        if (!ReadText(ogg, bytes)) {
            error = "cannot read " + ogg.string();
            return false;
        }
        members.push_back({plat::Utf8ToWide(token) + L".ogg", std::vector<uint8_t>(bytes.begin(), bytes.end())});
    }
    std::filesystem::remove(wav, ec);
    std::filesystem::remove(ogg, ec);
    // Built once, so the archives under the different names are identical.
    const sfswriter::Archive archive = sfswriter::Build(members);
    for (const wchar_t* name : kSoundVoiceNames) {
        const std::filesystem::path target = folder / std::filesystem::path(name);
        if (!sfswriter::WriteHostFile(target, archive.bytes)) {
            error = "cannot write " + target.string();
            return false;
        }
    }
    return true;
}

} // namespace guidancedata
