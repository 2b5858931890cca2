#include "platform/transcript.h"

#include <cstdio>
#include <mutex>

#include "platform/clock.h"
#include "platform/debug.h"

namespace plat {

namespace {

std::mutex g_lock;
std::FILE* g_file = nullptr; // under g_lock
uint64_t g_start = 0;        // under g_lock: the clock when the transcript was opened

} // namespace

bool SetSpeechTranscript(const std::filesystem::path& hostFile)
{
    std::lock_guard<std::mutex> guard(g_lock);
    if (g_file) {
        std::fclose(g_file);
        g_file = nullptr;
    }
    if (hostFile.empty())
        return true;
    g_file = std::fopen(hostFile.c_str(), "wb");
    if (!g_file) {
        DebugOutputA("ERROR: SetSpeechTranscript: cannot open " + hostFile.string() + "\n");
        return false;
    }
    g_start = GetTickCount64();
    return true;
}

bool HasSpeechTranscript()
{
    std::lock_guard<std::mutex> guard(g_lock);
    return g_file != nullptr;
}

void AppendSpeechTranscript(std::string_view utf8Text)
{
    std::lock_guard<std::mutex> guard(g_lock);
    if (!g_file)
        return;
    std::string line = std::to_string(GetTickCount64() - g_start);
    line += ' ';
    for (char c : utf8Text)
        line += c == '\n' || c == '\r' ? ' ' : c;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), g_file);
    // Through to the system at once: a crash right after keeps the line.
    std::fflush(g_file);
}

} // namespace plat
