#include "platform/debug.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "platform/text.h"

namespace plat {
namespace {

void WriteAll(const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(STDERR_FILENO, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
}

} // namespace

bool DebugOutputEnabled()
{
    const char* value = std::getenv("ORVANTA_DEBUG");
    return value != nullptr && std::strcmp(value, "0") != 0;
}

void DebugOutputW(std::wstring_view text)
{
    if (!DebugOutputEnabled())
        return;
    const std::string bytes = WideToUtf8(text);
    WriteAll(bytes.data(), bytes.size());
}

void DebugOutputA(std::string_view text)
{
    if (!DebugOutputEnabled())
        return;
    // 8-bit texts are in the device's code page; the host terminal reads UTF-8.
    const std::string bytes = WideToUtf8(CodePageToWide(text));
    WriteAll(bytes.data(), bytes.size());
}

} // namespace plat
