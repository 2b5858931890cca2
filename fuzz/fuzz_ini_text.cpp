// INI files and text files: single values (plain and through the archive layer), the kept-open
// profile reader with its section cache, an in-place key update, line streams, whole texts by
// their byte-order mark and the UTF-8 conversions.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/ini_file.h"
#include "base/ini_profile_reader.h"
#include "base/text_file.h"
#include "base/text_file_reader.h"
#include "base/text_stream.h"
#include "base/utf8.h"
#include "fuzz/fuzz_support.h"
#include "platform/text.h"

namespace {

const std::wstring kFile = L"\\Fuzz\\input.ini";
// The key updates write here, so the input file keeps its bytes for the readers that open it
// later.
const std::wstring kCopy = L"\\Fuzz\\update.ini";

// The first section header and key of the text, so that the look-ups also find something.
void FirstNames(const std::wstring& text, std::wstring& section, std::wstring& key)
{
    const size_t open = text.find(L'[');
    const size_t close = open == std::wstring::npos ? open : text.find(L']', open);
    // Without a complete "[...]" the caller's section name stays as it was, and the key search
    // below starts at the beginning of the text.
    if (close != std::wstring::npos)
        section = text.substr(open + 1, close - open - 1);
    const size_t from = close == std::wstring::npos ? 0 : close + 1;
    const size_t equals = text.find(L'=', from);
    if (equals != std::wstring::npos) {
        // The key runs from the last line break before "=" up to it. In "[A]\nx=1" the "]" is at
        // 2, so from is 3; "=" is at 5 and the break at 3, so start is 4 and the key is "x". In
        // "[A]x=1" no break precedes "=", so start falls back to from.
        size_t start = text.find_last_of(L"\r\n", equals);
        start = start == std::wstring::npos ? from : start + 1;
        key = text.substr(start, equals - start);
    }
}

void Utf8Conversions(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size); // ends at the first zero
    const int32_t count = Utf8CharCount(text.c_str());
    // Sized from the count alone, plus one element for the terminating zero, so a conversion that
    // writes more than was counted runs past the end of its buffer.
    std::vector<wchar_t> wide(static_cast<size_t>(count) + 1);
    Utf8ToWide(text.c_str(), wide.data());
    std::vector<char> back(static_cast<size_t>(count) + 1);
    WideToBytes(wide.data(), back.data(), count);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::Start();
    Utf8Conversions(data, size);
    if (!fuzzsupport::PutFile(kFile, data, size) || !fuzzsupport::PutFile(kCopy, data, size))
        return 0;

    std::wstring text;
    DecodeText(text, data, size, false);
    std::wstring forced;
    ReadTextFile(forced, kFile, true);
    // These names remain in use when the text has no section header or no "=".
    std::wstring section = L"General";
    std::wstring key = L"Name";
    FirstNames(text, section, key);

    std::wstring value;
    IniGetString(value, section, key, kFile, nullptr);
    IniGetInt(section, key, kFile, 7);
    IniGetDouble(section, key, kFile, 0.5);
    IniGetFloat(L"FileVersions", key, kFile, 1.0f);
    IniGetStringEx(value, section, key, kFile, L"", true);
    IniSetString(section, key, L"1", kCopy);
    IniSetString(L"Added", L"Key", L"value", kCopy);

    {
        six::RefCntPtr<IniProfileReader> reader = IniProfileReader::GetInstance();
        if (reader && reader->Open(kFile, L"")) {
            reader->GetString(value, kFile, section, key, L"");
            reader->GetInt(kFile, section, L"Missing", 3);
            reader->GetDouble(kFile, section, key, 2.0);
            // The section is loaded with both values of the flag between two equal GetString
            // calls, so the same key is looked up before and after loading.
            reader->LoadSection(kFile, section, true);
            reader->LoadSection(kFile, section, false);
            reader->GetString(value, kFile, section, key, L"");
            reader->Close(kFile);
        }
    }
    {
        TextFileReader reader(kFile, true, false);
        std::wstring line;
        // The line cap bounds the run on inputs made mostly of line breaks.
        for (int lines = 0; lines < 4096 && reader.ReadLine(line, 80, false); ++lines) {
        }
    }
    if (auto stream = TextStream::Open(kFile, TextStream::Mode::Read)) {
        std::string line;
        for (int lines = 0; lines < 4096 && stream->ReadLine(line, 200); ++lines) {
        }
        // Back at the start, the first line is read again, this time without a length argument.
        stream->Rewind();
        stream->ReadLine(line);
    }
    return 0;
}
