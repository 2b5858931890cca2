#pragma once
// Ogg Vorbis sounds handed over block by block: decoded from memory by Tremor on the caller's
// thread and played double-buffered on the player's own thread, driven by posted messages.
#include <cstdint>
#include <memory>
#include <tremor/ivorbisfile.h>

#include "platform/sync.h"

// One Vorbis stream read from the memory blocks that the caller points it at.
class OggMemoryDecoder {
public:
    explicit OggMemoryDecoder(int32_t capacity);
    ~OggMemoryDecoder();
    OggMemoryDecoder(const OggMemoryDecoder&) = delete;
    OggMemoryDecoder& operator=(const OggMemoryDecoder&) = delete;

    // Opens the stream on its first block (the headers must lie in it); totalSize is the
    // file's, for the duration estimate. Closes a stream that was open.
    bool Open(const uint8_t* data, uint32_t blockLength, uint32_t totalSize);
    // Decodes the block (nullptr: goes on with the block given last) into pcm, at most
    // capacity - 4096 bytes; `used` gets the bytes written and `full` whether decoded sound of
    // the block is left for another call. False on a damaged stream or when none is open.
    bool Decode(const uint8_t* data, uint32_t length, uint8_t* pcm, int32_t& used, bool& full);
    void Close();

    bool IsOpen() const { return open_; }
    int32_t GetSampleRate() const { return sampleRate_; }
    int32_t GetChannels() const { return channels_; }
    // Milliseconds, from the file size and the nominal bit rate.
    int32_t GetEstimatedDuration() const { return estimatedDuration_; }
    int32_t GetCapacity() const { return capacity_; }

    // The memory source the decoder reads: the current block and the position in it.
    struct Source {
        const uint8_t* data = nullptr;
        uint32_t position = 0;
        uint32_t size = 0;
    };

private:
    const int32_t capacity_;
    OggVorbis_File file_{};
    bool open_ = false;
    Source source_;
    int32_t sampleRate_ = 0;
    int32_t channels_ = 0;
    int32_t estimatedDuration_ = 0;
};

// Milliseconds a stream of that size plays: size x 8000 / nominal bit rate, or size / 3 when
// the stream names no bit rate; computed wide, so large files do not overflow.
int32_t EstimateOggDuration(uint32_t totalSize, long nominalBitRate);

class OggPlayer {
public:
    static constexpr int32_t kPcmCapacity = 245760;

    // Starts the playback thread.
    OggPlayer();
    // Stops the thread; a thread stuck in a device wait is left to end by itself.
    ~OggPlayer();
    OggPlayer(const OggPlayer&) = delete;
    OggPlayer& operator=(const OggPlayer&) = delete;

    // Ends a stream that was not ended, then starts a new one from its first block of
    // compressed data. volume: device volume word, 0 = leave the device volume alone.
    // False when the block does not start a Vorbis stream (its blocks are then ignored).
    bool Open(const uint8_t* data, uint32_t blockLength, uint32_t totalSize, uint32_t volume);
    // Decodes one block of compressed data and hands it to the device; returns once the
    // playback thread took it (or after 20 s).
    void Feed(const uint8_t* data, uint32_t length);
    // Ends the stream: what was fed plays out and the device closes.
    void EndOfData();
    // Without a time-out: waits for the end of the stream up to its estimated duration, then
    // up to 3.3 s more, and returns true even when the end never came. With one: whether the
    // end came within it.
    bool WaitDone(uint32_t timeout = plat::kInfinite);

    int32_t GetEstimatedDuration() const { return estimatedDuration_; }

    struct Shared;

private:
    bool Post(uint32_t message, uintptr_t wParam = 0);

    std::shared_ptr<Shared> shared_; // what the playback thread uses
    OggMemoryDecoder decoder_;
    int32_t estimatedDuration_ = 0;
    uint32_t currentPcm_ = 0;   // the buffer the decoder filled last
    bool streamPosted_ = false; // an open was posted and its end not yet
};
