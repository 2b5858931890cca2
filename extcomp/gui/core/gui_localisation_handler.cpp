#include "extcomp/gui/core/gui_localisation_handler.h"

#include <cstdint>
#include <string>
#include <vector>

#include "base/file_base.h"
#include "extcomp/gui/core/gui_resource_file_handler.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

CGUILocalisationHandler* g_instance = nullptr;

constexpr uint32_t kSignatureSize = 3; // EF BB BF, skipped whatever it holds

// The whole file, or false when it cannot be opened, is shorter than the signature or reads
// short. The file is closed through the handler in every case.
bool ReadLanguageFile(const CTextString& name, std::vector<char>& buffer)
{
    CGUIResourceFileHandler* files = CGUIResourceFileHandler::GetInstance();
    CFileBase* file = files ? files->Open(name) : nullptr;
    if (!file)
        return false;
    bool good = false;
    // The size is checked before the seek to its last two bytes.
    const uint32_t size = file->GetRemaining();
    if (file->GetLastError() == CFileBase::kErrorNone && size >= kSignatureSize && size <= INT32_MAX) {
        char last[2] = {};
        if (file->Seek(static_cast<int32_t>(size - 2), 0) && file->Read(last, 2) == 2) {
            // A last line without a line break gets one, so every line ends alike.
            const bool endsWithLineFeed = last[1] == '\n';
            buffer.assign(endsWithLineFeed ? size : size + 2, '\0');
            if (!endsWithLineFeed) {
                buffer[size] = '\r';
                buffer[size + 1] = '\n';
            }
            good = file->Rewind() && file->Read(buffer.data(), size) == size;
        }
    }
    files->Close(file);
    return good;
}

// One line's bytes as a text, each backslash-n pair a line feed.
CTextString LineText(const char* begin, const char* end)
{
    std::string line;
    line.reserve(static_cast<size_t>(end - begin));
    for (const char* p = begin; p < end; ++p) {
        if (*p == '\\' && p + 1 < end && p[1] == 'n') {
            line.push_back('\n');
            ++p;
        } else {
            line.push_back(*p);
        }
    }
    return CTextString(line.c_str(), 0, CTextString::kUtf8);
}

} // namespace

void CGUILocalisationHandler::CreateInstance()
{
    if (!g_instance)
        g_instance = new CGUILocalisationHandler();
}

void CGUILocalisationHandler::DeleteInstance()
{
    delete g_instance;
    g_instance = nullptr;
}

CGUILocalisationHandler* CGUILocalisationHandler::GetInstance()
{
    return g_instance;
}

CGUILocalisationHandler::~CGUILocalisationHandler() = default;

void CGUILocalisationHandler::LoadLocalisationFile(const CTextString& name)
{
    std::vector<char> buffer;
    if (!ReadLanguageFile(name, buffer))
        throw CGUITrace::ReportError(
            "ERROR: ", "CGUILocalisationHandler::CGUILocalisationHandler: Could not open resource file " + name + "\n");

    // A new table replaces the current one only when it is complete.
    auto texts = std::make_unique<CTextString[]>(kTextCount);
    const char* position = buffer.data() + kSignatureSize;
    const char* const end = buffer.data() + buffer.size();
    for (int32_t id = 1; id < kTextCount && position < end; ++id) {
        const char* lineEnd = position;
        while (lineEnd < end && *lineEnd != '\n')
            ++lineEnd;
        if (lineEnd == end)
            break;
        const char* textEnd = lineEnd > position && lineEnd[-1] == '\r' ? lineEnd - 1 : lineEnd;
        texts[id] = LineText(position, textEnd);
        position = lineEnd + 1;
    }
    m_texts = std::move(texts);
    NotifyObservers();
}

const CTextString& CGUILocalisationHandler::GetText(int32_t id) const
{
    if (!m_texts)
        throw CGUITrace::ReportError("ERROR: ", "CGUILocalisationHandler::GetText: Localisation texts are not "
                                                "initialized! Please load localisation file.\n");
    if (id < 0 || id >= kTextCount)
        throw CGUITrace::ReportError(
            "ERROR: ", "CGUILocalisationHandler::GetText: Tried to access invalid text resources index.\n");
    return m_texts[id];
}
