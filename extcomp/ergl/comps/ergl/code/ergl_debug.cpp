#include "extcomp/ergl/comps/ergl/code/ergl_debug.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/debug.h"

namespace {

// Per thread: a report is formatted and read back on the thread that made it.
thread_local const char* g_sourcePath = "";
thread_local int32_t g_sourceLine = 0;
thread_local char g_text[eRGL_ReportBufferSize];
thread_local char g_line[eRGL_ReportBufferSize];

// The name after the last '/', or when there is none after the last '\'.
const char* SourceName()
{
    const char* path = g_sourcePath != nullptr ? g_sourcePath : "";
    if (const char* slash = std::strrchr(path, '/'))
        return slash + 1;
    if (const char* backslash = std::strrchr(path, '\\'))
        return backslash + 1;
    return path;
}

void FormatText(const char* format, va_list args)
{
    // vsnprintf cuts an over-long text at the buffer's end instead of overrunning it.
    std::vsnprintf(g_text, sizeof g_text, format != nullptr ? format : "", args);
}

// prefix + text, cut to the buffer.
void ComposeLine(const std::string& prefix)
{
    const std::string line = prefix + g_text;
    const size_t length = std::min(line.size(), sizeof g_line - 1);
    std::memcpy(g_line, line.data(), length);
    g_line[length] = 0;
}

std::string Position(const char* tail)
{
    return std::string(SourceName()) + "(" + std::to_string(g_sourceLine) + ") " + tail;
}

// A position line is one line of the output: it gets a line end unless its text brought one.
void EmitLine()
{
    const size_t length = std::strlen(g_line);
    if (length > 0 && g_line[length - 1] == '\n') {
        plat::DebugOutputA(g_line);
        return;
    }
    std::string line(g_line, length);
    line += '\n';
    plat::DebugOutputA(line);
}

} // namespace

void eRGL_SetSourcePosition(const char* path, int32_t line)
{
    g_sourcePath = path;
    g_sourceLine = line;
}

void eRGL_Assert(bool condition, const char* format, ...)
{
    if (condition)
        return;
    va_list args;
    va_start(args, format);
    FormatText(format, args);
    va_end(args);
    ComposeLine(Position("Assert: "));
    EmitLine();
}

void eRGL_Report(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatText(format, args);
    va_end(args);
    ComposeLine(Position(""));
    EmitLine();
}

void eRGL_DebugPrint(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatText(format, args);
    va_end(args);
    ComposeLine("DP: ");
    // Callers end their own lines.
    plat::DebugOutputA(g_line);
}

const char* eRGL_LastReport()
{
    return g_line;
}
