#pragma once
// Blocks of PCM that the speech engine produced, played on the caller's thread.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "platform/sync.h"
#include "platform/wave_out.h"

// One block of synthesised speech: 16-bit mono samples and the header it is written with.
struct PcmBlock {
    static constexpr uint32_t kCapacity = 65536;
    uint32_t sampleRate = 0;
    uint8_t samples[kCapacity] = {};
    uint32_t used = 0;         // bytes
    uint32_t deviceVolume = 0; // volume word, 0 = leave the device volume alone
    plat::WaveHeader header;
};

class WavePlayer {
public:
    WavePlayer() = default;
    virtual ~WavePlayer();
    WavePlayer(const WavePlayer&) = delete;
    WavePlayer& operator=(const WavePlayer&) = delete;

    // Closes a device that was open and opens device 0 for the format; false when it does
    // not open.
    bool Open(uint32_t sampleRate, uint16_t channels, uint16_t bitsPerSample);
    // Writes the block's samples (nothing while closed).
    void Write(PcmBlock& block);
    // Waits up to 10 s for the block of that header to be played and releases its header;
    // true when it was played.
    bool Wait(plat::WaveHeader& header);
    // Closes the device, first letting the last block play out (up to 10 s) when the device
    // reports it still playing. False when it was not open or would not close.
    bool Close();

    bool IsOpen() const { return device_ != 0; }
    uint32_t GetLastResult() const { return lastResult_; }

private:
    plat::WaveOutHandle device_ = 0;
    plat::WaveFormat format_;
    uint32_t lastResult_ = plat::kMmNoError;
    std::shared_ptr<plat::Event> doneEvent_;
};
