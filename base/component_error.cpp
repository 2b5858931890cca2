#include "base/component_error.h"

#include <new>
#include "platform/debug.h"

namespace {

// Each thread's record dies with its thread; nothing is shared, so a first use on several
// threads at once needs no guard.
thread_local std::unique_ptr<ComponentError> t_lastError;

} // namespace

ComponentError::ComponentError(int32_t component, int32_t code, int32_t severity, std::wstring text, std::wstring file,
                               int32_t line)
    : component_(component), code_(code), severity_(severity), text_(std::move(text)), file_(std::move(file)),
      line_(line)
{}

std::unique_ptr<ComponentError> ComponentError::Clone() const
{
    try {
        return std::unique_ptr<ComponentError>(new ComponentError(*this));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void RaiseComponentError(int32_t component, int32_t code, int32_t severity, std::wstring_view text,
                         std::wstring_view file, int32_t line)
{
    // Built before the old record goes: a re-raise passes the old record's text and file.
    std::unique_ptr<ComponentError> record;
    try {
        record =
            std::make_unique<ComponentError>(component, code, severity, std::wstring(text), std::wstring(file), line);
    } catch (const std::bad_alloc&) {
        // The error facility never fails visibly: the thread is left without a record.
    }
    t_lastError = std::move(record);
}

const ComponentError* GetLastComponentError()
{
    return t_lastError.get();
}

void ClearComponentError()
{
    t_lastError.reset();
}

bool ReportComponentError(const ComponentError* error)
{
    if (!error || error->GetSeverity() == kSeverityInformation)
        return false;
    if (plat::DebugOutputEnabled()) {
        std::wstring trace = L"***************\nBasicComp Error: ";
        trace += std::to_wstring(error->GetCode());
        trace += L' ';
        trace += error->GetText();
        trace += L'\n';
        trace += error->GetFile();
        trace += L'(';
        trace += std::to_wstring(error->GetLine());
        trace += L")\n***************\n";
        plat::DebugOutputW(trace);
    }
    return error->GetSeverity() == kSeverityError;
}
