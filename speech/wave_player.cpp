#include "speech/wave_player.h"

#include <chrono>

#include "base/system.h"

namespace {

constexpr uint32_t kWaitMs = 10000;

// Waits up to kWaitMs in all until the test holds; the event is shared by name and set for
// any buffer, so it only says when to look again.
template <class Done> bool WaitUntil(plat::Event* event, Done done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (!done()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (!event || left.count() <= 0)
            return false;
        ::WaitForObject(event, static_cast<uint32_t>(std::min<int64_t>(left.count(), 100)));
    }
    return true;
}

} // namespace

WavePlayer::~WavePlayer()
{
    Close();
}

bool WavePlayer::Open(uint32_t sampleRate, uint16_t channels, uint16_t bitsPerSample)
{
    Close();
    format_ = plat::MakePcmFormat(sampleRate, channels, bitsPerSample);
    if (!doneEvent_)
        doneEvent_ = plat::Event::CreateNamed(L"QX6_PLAYING_DONE_EVENT", false, true);
    lastResult_ = plat::WaveOutOpen(device_, 0, format_, doneEvent_);
    return device_ != 0;
}

void WavePlayer::Write(PcmBlock& block)
{
    if (!device_)
        return;
    block.header = plat::WaveHeader{block.samples, std::min(block.used, PcmBlock::kCapacity), 0};
    lastResult_ = plat::WaveOutPrepareHeader(device_, block.header);
    if (block.deviceVolume != 0)
        lastResult_ = plat::WaveOutSetVolume(device_, block.deviceVolume);
    lastResult_ = plat::WaveOutWrite(device_, block.header);
}

bool WavePlayer::Wait(plat::WaveHeader& header)
{
    const bool done =
        WaitUntil(doneEvent_.get(), [&] { return (plat::WaveHeaderFlags(header) & plat::kWaveHeaderDone) != 0; });
    if (device_)
        plat::WaveOutUnprepareHeader(device_, header);
    return done;
}

bool WavePlayer::Close()
{
    bool result = false;
    if (device_) {
        uint32_t closed = plat::WaveOutClose(device_);
        if (closed == plat::kWaveStillPlaying) {
            // The last block still plays: let it end, then close.
            WaitUntil(doneEvent_.get(),
                      [&] { return (closed = plat::WaveOutClose(device_)) != plat::kWaveStillPlaying; });
            if (closed == plat::kWaveStillPlaying) {
                // Not done after the wait: give the rest up rather than keep the device.
                plat::WaveOutReset(device_);
                closed = plat::WaveOutClose(device_);
            }
        }
        lastResult_ = closed;
        result = closed == plat::kMmNoError;
        if (result)
            device_ = 0;
    }
    doneEvent_.reset();
    return result;
}
