/*
 * Finds the advisor's table files and parses them into maps and lists. Bytes flow from TableStream
 * through ReadLine, which undoes the line syntax, and mostly through ReadContentLine, which drops
 * comments, to LineTokenizer, which splits the fields. The loaders differ mainly in the columns
 * they pick and in whether the old table survives a missing file. The end of a file travels as the
 * text "EOF", so each parsing loop compares its line with kEof.
 */
#include "advisor/advisor_tables.h"

#include <new>

#include "advisor/advisor_errors.h"
#include "advisor/text_utilities.h"
#include "base/component_error.h"
#include "base/csfs_file.h"
#include "base/win32_file.h"

namespace {

constexpr uint8_t kTab = 0x09;
constexpr uint8_t kCr = 0x0D;
constexpr uint8_t kLf = 0x0A;
const std::string kEof = "EOF";

// Takes ownership of the file object and gives it back only when it opened; otherwise the object
// is destroyed here. A failed allocation arrives as null and is treated like a file that does not
// open.
std::unique_ptr<IFile> OpenAs(std::unique_ptr<IFile> file, const std::wstring& path)
{
    // Read access, read sharing, existing file, random-access hint.
    if (file && file->Open(path, kFileAccessRead, 1, kFileOpenExisting, 2))
        return file;
    return nullptr;
}

} // namespace

bool TableStream::ReadByte(uint8_t& out)
{
    if (position_ >= size_) {
        size_ = file_ ? file_->Read(buffer_, sizeof buffer_) : 0;
        position_ = 0;
        // A count above the buffer size cannot be real data and would let the index run past the
        // buffer, so it ends the stream like a count of 0.
        if (size_ == 0 || size_ > sizeof buffer_) {
            size_ = 0;
            return false;
        }
    }
    out = buffer_[position_++];
    return true;
}

// "a;;b" yields "a", "", "b" and then "" for every further call. Callers cannot tell an empty
// field from the end of the line.
std::string LineTokenizer::NextToken()
{
    // Uses > and not >=, because a position equal to the size is the empty field after a trailing
    // separator. Only the step past the last field goes beyond it.
    if (position_ > line_.size())
        return std::string();
    size_t end = line_.find(separator_, position_);
    if (end == std::string::npos)
        end = line_.size();
    std::string token = line_.substr(position_, end - position_);
    position_ = end + 1;
    return token;
}

TableStreamPtr CAdvisorTables::OpenFile(const std::wstring& folder, const std::wstring& name, bool quiet)
{
    const std::wstring path = folder + name;
    // A quiet attempt leaves the thread's last error as it found it (the archive layer
    // reports a missing member on its own).
    std::unique_ptr<ComponentError> before;
    // A copy is needed because the attempts below may replace the stored error. It is used only if
    // both fail.
    if (quiet && GetLastComponentError())
        before = GetLastComponentError()->Clone();
    // A plain file in the folder takes precedence over an archive member of the same name.
    std::unique_ptr<IFile> file = OpenAs(std::unique_ptr<IFile>(new (std::nothrow) Win32File), path);
    if (!file)
        file = OpenAs(std::unique_ptr<IFile>(new (std::nothrow) CSfsFile), path);
    if (!file) {
        if (!quiet)
            RaiseAdvisorError(kAdvisorErrorTableFile, path, 228);
        else if (before)
            RaiseComponentError(before->GetComponent(), before->GetCode(), before->GetSeverity(), before->GetText(),
                                before->GetFile(), before->GetLine());
        else
            ClearComponentError();
        return nullptr;
    }
    return TableStreamPtr(new (std::nothrow) TableStream(std::move(file)));
}

// The bytes A, TAB, B, CR, LF give "AB". Running out of bytes at any point returns the end marker
// instead of the part collected so far.
std::string CAdvisorTables::ReadLine(TableStream& stream)
{
    std::string line;
    uint8_t byte = 0;
    for (;;) {
        if (!stream.ReadByte(byte))
            return kEof;
        if (byte == kTab)
            continue;
        if (byte == kCr) {
            if (!stream.ReadByte(byte))
                return kEof;
            if (byte == kLf)
                return line;
            // The byte after a lone CR stays whatever it is.
        }
        line.push_back(static_cast<char>(byte));
    }
}

// TABs are already gone, so a comment indented with TABs is skipped too; one indented with a space
// counts as content. The test for an empty line has to come before the look at its first
// character.
std::string CAdvisorTables::ReadContentLine(TableStream& stream)
{
    for (;;) {
        std::string line = ReadLine(stream);
        if (line == kEof || (!line.empty() && line[0] != '#' && line[0] != ';'))
            return line;
    }
}

bool CAdvisorTables::ParseProperties(TextMap& target, TableStream& stream, int32_t column)
{
    for (std::string line = ReadContentLine(stream); line != kEof; line = ReadContentLine(stream)) {
        LineTokenizer tokens(line);
        const std::string key = tokens.NextToken();
        std::string value;
        // Runs column + 1 times and keeps the last field: for "K;x;y", column 0 gives "x" and
        // column 1 gives "y". A line that is too short gives an empty value, which is still
        // stored.
        for (int32_t i = 0; i <= column; ++i)
            value = tokens.NextToken();
        // emplace does not overwrite, which is what makes the first occurrence win.
        target.emplace(NarrowToWide(key), NarrowToWide(value));
    }
    return true;
}

// Builds one module from a "Module" line with its name, a "Condition" line directly after it among
// the content lines, and the "Value" rows up to the next module. Modules are appended, so the
// caller's list keeps what it had.
bool CAdvisorTables::ParseDecisionTables(DecisionTables& modules, TableStream& stream)
{
    std::string line = ReadContentLine(stream);
    while (line != kEof) {
        LineTokenizer head(line);
        if (head.NextToken() != "Module") {
            line = ReadContentLine(stream);
            continue;
        }
        const std::string name = head.NextToken();
        line = ReadContentLine(stream);
        LineTokenizer conditionLine(line);
        if (conditionLine.NextToken() != "Condition") {
            // The line where the Condition line belonged is used up, even a Module line.
            line = ReadContentLine(stream);
            continue;
        }
        std::vector<std::wstring> conditions;
        // The first empty field ends the list, so conditions after a gap are not seen.
        for (std::string field = conditionLine.NextToken(); !field.empty(); field = conditionLine.NextToken())
            conditions.push_back(NarrowToWide(field));
        std::vector<std::wstring> keys;
        std::vector<std::wstring> results;
        line = ReadContentLine(stream);
        // The line that stops this loop stays in the variable, and the outer loop takes it as the
        // next module's head without reading on.
        while (line != kEof && line.compare(0, 6, "Module") != 0) {
            LineTokenizer row(line);
            if (row.NextToken() == "Value") {
                std::string key;
                std::string value = row.NextToken();
                // The value is always read one field ahead, so after the last condition it holds
                // the result. With two conditions, "Value;1;2;X" gives the key "1.2" and the
                // result "X".
                for (size_t i = 0; i < conditions.size(); ++i) {
                    key += value;
                    key += '.';
                    value = row.NextToken();
                }
                // A module without conditions keys its rows with the empty text.
                if (!key.empty())
                    key.pop_back();
                // Keys and results are matched by position, so both lists must grow together.
                keys.push_back(NarrowToWide(key));
                results.push_back(NarrowToWide(value));
            }
            line = ReadContentLine(stream);
        }
        DecisionModule module;
        module.Init(NarrowToWide(name), std::move(conditions), std::move(keys), std::move(results));
        modules.AddModule(std::move(module));
    }
    return true;
}

void CAdvisorTables::ReadVersion(const std::wstring& folder)
{
    TableStreamPtr stream = OpenFile(folder, L"Version.txt");
    // Only the first line counts, and it must end with CR LF; otherwise ReadLine returns the end
    // marker as the version. Without the file the text is not empty, so CheckVersion does not look
    // again.
    versionText_ = stream ? ReadLine(*stream) : "not found";
}

bool CAdvisorTables::CheckVersion(const std::wstring& folder)
{
    if (versionText_.empty())
        ReadVersion(folder);
    // Compares the whole line, so even a trailing space makes the check fail.
    return NarrowToWide(versionText_) == kAdvisorVersion;
}

bool CAdvisorTables::LoadGeneralProperties(const std::wstring& folder)
{
    TableStreamPtr stream = OpenFile(folder, L"General.properties");
    if (!stream)
        return false;
    // The map is not cleared first, and existing keys win. New values replace old ones only after
    // Clear, which CAdvisorConfig::Reset calls.
    return ParseProperties(generalSettings_, *stream, 0);
}

bool CAdvisorTables::LoadSentences(const std::wstring& folder, int32_t language, bool textToSpeech)
{
    static const wchar_t* const kFamilies[] = {L"SOA", L"SpokenDistances", L"RouteNumbers"};
    // Cleared once for all three families, which share the map: a key in both SOA and RouteNumbers
    // keeps the SOA text. The clearing precedes the opening, so a missing file leaves its texts
    // out instead of keeping old ones.
    sentences_.clear();
    for (const wchar_t* family : kFamilies) {
        TableStreamPtr stream;
        // A missing text-to-speech variant is no error: the plain table stands in for it.
        if (textToSpeech)
            stream = OpenFile(folder, std::wstring(family) + L"_TTS.csv", true);
        if (!stream)
            stream = OpenFile(folder, std::wstring(family) + L".csv");
        if (stream)
            ParseProperties(sentences_, *stream, language);
    }
    return true;
}

bool CAdvisorTables::LoadSodTable(const std::wstring& folder, int32_t distanceVariant)
{
    TableStreamPtr stream = OpenFile(folder, L"SOD.csv");
    if (!stream)
        return false;
    // Emptied only once the file is open, so a missing file leaves the previous distances in use.
    sodTable_.clear();
    return ParseProperties(sodTable_, *stream, distanceVariant);
}

bool CAdvisorTables::LoadStreetDirections(const std::wstring& folder, int32_t language)
{
    TableStreamPtr stream = OpenFile(folder, L"StreetDirection_TTS.csv");
    if (!stream)
        return false;
    streetDirections_.clear();
    // Raw lines: comments and empty lines are not skipped in this file.
    for (std::string line = ReadLine(*stream); line != kEof; line = ReadLine(*stream)) {
        LineTokenizer tokens(line);
        std::string pattern;
        std::string text;
        // Each language occupies two fields, pattern and text, so language n reads fields 2n and
        // 2n + 1. For "a;b;c;d", language 1 gives "c" and "d".
        for (int32_t i = 0; i <= language; ++i) {
            pattern = tokens.NextToken();
            text = tokens.NextToken();
        }
        streetDirections_.emplace_back(NarrowToWide(pattern), NarrowToWide(text));
    }
    return true;
}

bool CAdvisorTables::LoadDecisionTables(DecisionTables& modules, const std::wstring& folder)
{
    TableStreamPtr stream = OpenFile(folder, L"DecisionTables.csv");
    if (!stream)
        return false;
    return ParseDecisionTables(modules, *stream);
}

void CAdvisorTables::Clear()
{
    generalSettings_.clear();
    sentences_.clear();
    sodTable_.clear();
    streetDirections_.clear();
}
