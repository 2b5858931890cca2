// The wave output's sink on SDL2 audio: one SDL device per opened wave device, fed by SDL's
// audio thread from the device's queued buffers at the pace of the sound card.
#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/debug.h"
#include "platform/wave_out.h"
#include "platform/window.h"

namespace plat {
namespace {

// What SDL's audio thread reads: the wave device's queue and the silence of its format.
struct Feed {
    WaveSource* source;
    uint8_t silence;
};

class SdlStream final : public WaveStream {
public:
    SdlStream(WaveSource& source, uint8_t silence) : feed_{&source, silence} {}
    // SDL returns only after its audio thread left the callback.
    ~SdlStream() override
    {
        if (id_ != 0)
            SDL_CloseAudioDevice(id_);
    }

    bool Start(const WaveFormat& format)
    {
        SDL_AudioSpec wanted{};
        wanted.freq = static_cast<int>(format.samplesPerSec);
        wanted.format = format.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
        wanted.channels = static_cast<Uint8>(format.channels);
        wanted.samples = 1024;
        wanted.callback = &SdlStream::Callback;
        wanted.userdata = &feed_;
        // No allowed changes: SDL converts to what the card takes, so the callback always gets
        // the wave device's own format.
        SDL_AudioSpec obtained{};
        id_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (id_ == 0)
            return false;
        SDL_PauseAudioDevice(id_, 0);
        return true;
    }

private:
    static void SDLCALL Callback(void* userdata, Uint8* stream, int length)
    {
        const auto* feed = static_cast<const Feed*>(userdata);
        const size_t size = length > 0 ? static_cast<size_t>(length) : 0;
        const size_t got = feed->source->Pull(stream, size);
        if (got < size)
            std::memset(stream + got, feed->silence, size - got);
    }

    Feed feed_;
    SDL_AudioDeviceID id_ = 0;
};

class SdlSink final : public WaveSink {
public:
    std::unique_ptr<WaveStream> Open(const WaveFormat& format, WaveSource& source) override
    {
        // 8-bit samples are unsigned: their silence is the middle value.
        auto stream = std::make_unique<SdlStream>(source, format.bitsPerSample == 8 ? 0x80 : 0x00);
        if (!stream->Start(format))
            return nullptr;
        return stream;
    }
};

// ALSA writes its own complaints (no card, an unknown PCM) to standard error; they go to the
// debug output instead. SDL loads the library at run time, so it is reached the same way:
// loaded here first, the handler set before SDL's first call into it.
void SDLCALL QuietAlsa(const char* file, int line, const char* function, int, const char* format, ...)
{
    if (!DebugOutputEnabled())
        return;
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    DebugOutputA(std::string("ALSA lib ") + (file ? file : "") + ":" + std::to_string(line) + ":(" +
                 (function ? function : "") + ") " + text + "\n");
}

void RouteAlsaMessages()
{
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    // Kept loaded for the process: SDL's handle to the same library outlives any of ours.
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!alsa)
        return;
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&QuietAlsa);
}

// SDL's audio starts on a machine without a sound card (the driver only needs its library);
// only opening a device shows whether one plays.
bool DeviceOpens()
{
    SDL_AudioSpec wanted{};
    wanted.freq = 22050;
    wanted.format = AUDIO_S16LSB;
    wanted.channels = 1;
    wanted.samples = 1024;
    SDL_AudioSpec obtained{};
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (id == 0)
        return false;
    SDL_CloseAudioDevice(id);
    return true;
}

} // namespace

std::shared_ptr<WaveSink> SdlWaveSink()
{
    // SDL's audio is started once for the process and left running: devices come and go.
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] {
        RouteAlsaMessages();
        started = SdlStart(SDL_INIT_AUDIO);
        if (started && !DeviceOpens()) {
            SdlStop(SDL_INIT_AUDIO);
            started = false;
        }
    });
    if (!started)
        return nullptr;
    return std::make_shared<SdlSink>();
}

} // namespace plat
