#pragma once
// The navigation library's error report. Components do not throw: they raise a record that
// becomes the calling thread's last error and return false or an empty result.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Severities; information is never reported.
constexpr int32_t kSeverityInformation = 0;
constexpr int32_t kSeverityWarning = 1;
constexpr int32_t kSeverityError = 2;

// Numbers of the raising components.
enum ComponentNumber : int32_t {
    kComponentGuidanceAdvisor = 1,
    kComponentMapTables = 2,
    kComponentPositioningSensors = 6,
    kComponentMapStyles = 8,
    kComponentMapDataAccess = 10,
    kComponentMapDatabase = 11,
    kComponentStreetIndex = 12,
    kComponentRouteCalculator = 13,
    kComponentArchive = 15,
    kComponentTmc = 17,
    kComponentOnboardServer = 102,
    kComponentPositioningSystem = 103,
    kComponentPosConfigManager = 403,
};

class ComponentError {
public:
    ComponentError(int32_t component, int32_t code, int32_t severity, std::wstring text, std::wstring file,
                   int32_t line);
    virtual ~ComponentError() = default;

    int32_t GetComponent() const { return component_; }
    int32_t GetCode() const { return code_; }
    int32_t GetSeverity() const { return severity_; }
    const std::wstring& GetText() const { return text_; }
    const std::wstring& GetFile() const { return file_; }
    int32_t GetLine() const { return line_; }
    // A copy of the record, nullptr when out of memory.
    std::unique_ptr<ComponentError> Clone() const;

private:
    int32_t component_;
    int32_t code_;
    int32_t severity_;
    std::wstring text_;
    std::wstring file_;
    int32_t line_; // -1 when the raiser gives none
};

// Replaces the calling thread's last error. When the record cannot be made the thread is
// left without one.
void RaiseComponentError(int32_t component, int32_t code, int32_t severity, std::wstring_view text,
                         std::wstring_view file = {}, int32_t line = -1);
// The calling thread's record (still owned by the thread) or nullptr.
const ComponentError* GetLastComponentError();
void ClearComponentError();

// Writes the error to the debug output; true when it is an error (severity 2). Nothing is
// done for nullptr or information.
bool ReportComponentError(const ComponentError* error);
