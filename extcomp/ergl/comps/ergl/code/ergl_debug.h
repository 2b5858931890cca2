#pragma once
// The library's checks never stop it: each prints one line on the platform debug output and
// the operation goes on. A check sets the source position right before it reports; source
// names are given without extension ("ergl_bitmap").
#include <cstdint>

#if defined(__GNUC__)
#define eRGL_PRINTF_LIKE(f, a) __attribute__((format(printf, f, a)))
#else
#define eRGL_PRINTF_LIKE(f, a)
#endif

// Size of each of the two report buffers (each thread has its own); longer texts are cut to fit.
constexpr int eRGL_ReportBufferSize = 1024;

void eRGL_SetSourcePosition(const char* path, int32_t line);

// Prints "<name>(<line>) Assert: <text>" when the condition does not hold.
void eRGL_Assert(bool condition, const char* format, ...) eRGL_PRINTF_LIKE(2, 3);
// Prints "<name>(<line>) <text>". Both end the line on the output.
void eRGL_Report(const char* format, ...) eRGL_PRINTF_LIKE(1, 2);
// Prints "DP: <text>", without a position.
void eRGL_DebugPrint(const char* format, ...) eRGL_PRINTF_LIKE(1, 2);

// The last line the calling thread printed with the three functions above (empty before its first).
const char* eRGL_LastReport();

#define eRGL_ASSERT_AT(source, line, condition, ...)                                                                   \
    do {                                                                                                               \
        eRGL_SetSourcePosition((source), (line));                                                                      \
        eRGL_Assert(static_cast<bool>(condition), __VA_ARGS__);                                                        \
    } while (0)

#define eRGL_REPORT_AT(source, line, ...)                                                                              \
    do {                                                                                                               \
        eRGL_SetSourcePosition((source), (line));                                                                      \
        eRGL_Report(__VA_ARGS__);                                                                                      \
    } while (0)
