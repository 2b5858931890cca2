#include "speech/ogg_player.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <vector>

#include "base/listener_list.h"
#include "base/system.h"
#include "base/worker_thread.h"
#include "platform/message_queue.h"
#include "platform/wave_out.h"

namespace {

// Thread messages of the playback thread; it fetches only this range.
constexpr uint32_t kMsgOpen = 0x465;
constexpr uint32_t kMsgBlock = 0x466;
constexpr uint32_t kMsgEnd = 0x467;
constexpr uint32_t kMsgQuit = 0x468;

constexpr int32_t kReadStep = 4096;
constexpr uint32_t kHeaderWaitMs = 10000;
constexpr uint32_t kConsumeWaitMs = 20000;
constexpr uint32_t kPostWaitMs = 500;
constexpr int kPostTries = 6;
// A thread still busy after this long (device waits of 10 s each) is left to end by itself.
constexpr uint32_t kStopWaitMs = 25000;

size_t SourceRead(void* destination, size_t size, size_t count, void* datasource)
{
    auto* source = static_cast<OggMemoryDecoder::Source*>(datasource);
    if (size == 0 || count == 0 || !source->data || source->position >= source->size)
        return 0;
    const size_t wanted = size * count;
    const size_t copied = std::min<size_t>(wanted, source->size - source->position);
    std::memcpy(destination, source->data + source->position, copied);
    source->position += static_cast<uint32_t>(copied);
    return copied / size;
}

// The source is one block at a time, not the whole file: it cannot seek. A seekable source
// would let the decoder measure a single block as the whole stream.
int SourceSeek(void*, ogg_int64_t, int)
{
    return -1;
}

int SourceClose(void*)
{
    return 0;
}

long SourceTell(void* datasource)
{
    return static_cast<long>(static_cast<OggMemoryDecoder::Source*>(datasource)->position);
}

const ov_callbacks kCallbacks = {&SourceRead, &SourceSeek, &SourceClose, &SourceTell};

} // namespace

int32_t EstimateOggDuration(uint32_t totalSize, long nominalBitRate)
{
    const int64_t ms = nominalBitRate > 0 ? int64_t{totalSize} * 8000 / nominalBitRate : int64_t{totalSize} / 3;
    return static_cast<int32_t>(std::min<int64_t>(ms, std::numeric_limits<int32_t>::max()));
}

OggMemoryDecoder::OggMemoryDecoder(int32_t capacity) : capacity_(capacity) {}

OggMemoryDecoder::~OggMemoryDecoder()
{
    Close();
}

bool OggMemoryDecoder::Open(const uint8_t* data, uint32_t blockLength, uint32_t totalSize)
{
    Close();
    source_ = Source{data, 0, blockLength};
    if (!data || ov_open_callbacks(&source_, &file_, nullptr, 0, kCallbacks) != 0) {
        // A failed open leaves nothing to clear.
        file_ = OggVorbis_File{};
        return false;
    }
    open_ = true;
    const vorbis_info* info = ov_info(&file_, -1);
    if (!info) {
        Close();
        return false;
    }
    sampleRate_ = static_cast<int32_t>(info->rate);
    channels_ = info->channels;
    estimatedDuration_ = EstimateOggDuration(totalSize, info->bitrate_nominal);
    return true;
}

bool OggMemoryDecoder::Decode(const uint8_t* data, uint32_t length, uint8_t* pcm, int32_t& used, bool& full)
{
    used = 0;
    full = false;
    if (!open_)
        return false;
    if (data) {
        // Keeps the position: the first block goes on after the headers that Open read.
        source_.data = data;
        source_.size = length;
    }
    while (used < capacity_ - kReadStep) {
        int section = 0;
        const long got = ov_read(&file_, reinterpret_cast<char*>(pcm + used), kReadStep, &section);
        if (got < 0) {
            source_.position = 0;
            return false; // a hole, a bad link or damaged data
        }
        if (got == 0) {
            source_.position = 0; // the next block is read from its start
            return true;
        }
        used += static_cast<int32_t>(got);
    }
    full = true; // the position stays: the rest of this block is decoded by the next call
    return true;
}

void OggMemoryDecoder::Close()
{
    if (open_)
        ov_clear(&file_);
    file_ = OggVorbis_File{};
    open_ = false;
    sampleRate_ = 0;
    channels_ = 0;
    estimatedDuration_ = 0;
}

// State of the playback thread. The thread holds a share of it, so a thread that outlives
// its player (see kStopWaitMs) never touches freed memory.
struct OggPlayer::Shared {
    std::vector<uint8_t> pcm[2];
    // Filled by the decoder before the block is posted, read by the thread after.
    std::atomic<int32_t> pcmLength[2] = {0, 0};
    CNavWorkerThread worker; // its event is the stop event
    CountedMutex blockMutex; // serialises the thread's device handling
    std::shared_ptr<plat::Event> consumedEvent = plat::Event::Create(false, false);
    std::shared_ptr<plat::Event> readyEvent = plat::Event::Create(true, false);
    std::shared_ptr<plat::Event> finishedEvent = plat::Event::Create(false, false);
    std::shared_ptr<plat::Event> doneEvent = plat::Event::CreateNamed(L"QX6_OGGPLAYING_DONE_EVENT", false, false);
    // Set by the caller before posting open; read by the thread when it handles it.
    std::atomic<uint32_t> volume{0xFFFFFFFFu};
    plat::WaveFormat format;
    std::mutex formatMutex; // guards format
    // Only the thread uses these.
    plat::WaveOutHandle device = 0;
    bool deviceOpen = false;
    int32_t blockCount = -1;
    plat::WaveHeader headers[2];

    static uint32_t Run(void* userData);
    void HandleOpen();
    void HandleBlock(uint32_t buffer);
    void HandleEnd();
    void WaitForHeader(plat::WaveHeader& header);
};

uint32_t OggPlayer::Shared::Run(void* userData)
{
    std::unique_ptr<std::shared_ptr<Shared>> own(static_cast<std::shared_ptr<Shared>*>(userData));
    Shared& self = **own;
    plat::CreateThreadMessageQueue();
    self.readyEvent->Set();
    for (;;) {
        plat::ThreadMessage message;
        if (!plat::GetThreadMessage(message, kMsgOpen, kMsgQuit, 500)) {
            // A quit that could not be posted still ends the thread through the stop event.
            if (::WaitForObject(self.worker.GetEvent(), 0) == plat::kWaitObject0)
                break;
            continue;
        }
        if (message.message == kMsgQuit)
            break;
        if (message.message == kMsgOpen)
            self.HandleOpen();
        else if (message.message == kMsgBlock)
            self.HandleBlock(static_cast<uint32_t>(message.wParam) & 1);
        else if (message.message == kMsgEnd)
            self.HandleEnd();
    }
    if (self.deviceOpen) {
        plat::WaveOutReset(self.device);
        for (plat::WaveHeader& header : self.headers)
            plat::WaveOutUnprepareHeader(self.device, header);
        plat::WaveOutClose(self.device);
        self.deviceOpen = false;
    }
    self.readyEvent->Reset();
    return 0;
}

void OggPlayer::Shared::HandleOpen()
{
    MutexGuard guard(blockMutex);
    if (deviceOpen) // an end that never came: the old stream is over all the same
        HandleEnd();
    plat::WaveFormat wanted;
    {
        std::lock_guard<std::mutex> lock(formatMutex);
        wanted = format;
    }
    deviceOpen = plat::WaveOutOpen(device, 0, wanted, doneEvent) == plat::kMmNoError;
    if (deviceOpen && volume != 0)
        plat::WaveOutSetVolume(device, volume);
    blockCount = 0;
    for (plat::WaveHeader& header : headers)
        header = plat::WaveHeader{nullptr, 0, plat::kWaveHeaderDone};
}

void OggPlayer::Shared::HandleBlock(uint32_t buffer)
{
    if (!deviceOpen) {
        consumedEvent->Set(); // nothing will play it; the feeder need not wait
        return;
    }
    finishedEvent->Reset();
    consumedEvent->Reset();
    MutexGuard guard(blockMutex);
    plat::WaveHeader& header = headers[blockCount % 2];
    header = plat::WaveHeader{pcm[buffer].data(), static_cast<uint32_t>(pcmLength[buffer].load()), 0};
    plat::WaveOutPrepareHeader(device, header);
    doneEvent->Reset();
    ++blockCount;
    plat::WaveOutWrite(device, header);
    // At most two blocks at the device: the decoder never refills a buffer still playing.
    if (blockCount > 1) {
        plat::WaveHeader& other = headers[blockCount % 2];
        WaitForHeader(other);
        plat::WaveOutUnprepareHeader(device, other);
    }
    consumedEvent->Set();
}

void OggPlayer::Shared::HandleEnd()
{
    MutexGuard guard(blockMutex);
    if (deviceOpen) {
        if (blockCount > 0) {
            plat::WaveHeader& last = headers[(blockCount - 1) % 2];
            WaitForHeader(last);
            plat::WaveOutUnprepareHeader(device, last);
        }
        if (plat::WaveOutClose(device) == plat::kWaveStillPlaying) {
            // A block that never finished in time: give it up rather than keep the device.
            plat::WaveOutReset(device);
            for (plat::WaveHeader& header : headers)
                plat::WaveOutUnprepareHeader(device, header);
            plat::WaveOutClose(device);
        }
        deviceOpen = false;
        blockCount = -1;
    }
    finishedEvent->Set();
}

void OggPlayer::Shared::WaitForHeader(plat::WaveHeader& header)
{
    while (!(plat::WaveHeaderFlags(header) & plat::kWaveHeaderDone)) {
        if (::WaitForObject(doneEvent.get(), kHeaderWaitMs) != plat::kWaitObject0)
            break; // the first time-out gives up
    }
}

OggPlayer::OggPlayer() : shared_(std::make_shared<Shared>()), decoder_(kPcmCapacity)
{
    for (auto& buffer : shared_->pcm)
        buffer.assign(kPcmCapacity, 0);
    auto* share = new std::shared_ptr<Shared>(shared_);
    if (!shared_->worker.Start(&Shared::Run, share))
        delete share;
}

OggPlayer::~OggPlayer()
{
    shared_->worker.GetEvent()->Set();
    Post(kMsgQuit);
    shared_->worker.Join(kStopWaitMs);
    decoder_.Close();
}

bool OggPlayer::Post(uint32_t message, uintptr_t wParam)
{
    // The thread has no queue until its loop runs: wait for it and try again.
    for (int attempt = 0; attempt < kPostTries; ++attempt) {
        if (plat::PostThreadMessage(shared_->worker.GetThreadId(), message, wParam))
            return true;
        ::WaitForObject(shared_->readyEvent.get(), kPostWaitMs);
    }
    return false;
}

bool OggPlayer::Open(const uint8_t* data, uint32_t blockLength, uint32_t totalSize, uint32_t volume)
{
    EndOfData();
    if (!decoder_.Open(data, blockLength, totalSize)) {
        estimatedDuration_ = 0;
        return false;
    }
    estimatedDuration_ = decoder_.GetEstimatedDuration();
    {
        std::lock_guard<std::mutex> lock(shared_->formatMutex);
        shared_->format = plat::MakePcmFormat(static_cast<uint32_t>(decoder_.GetSampleRate()),
                                              static_cast<uint16_t>(decoder_.GetChannels()), 16);
    }
    shared_->volume = volume;
    streamPosted_ = Post(kMsgOpen);
    return true;
}

void OggPlayer::Feed(const uint8_t* data, uint32_t length)
{
    // A block may hold more sound than one buffer: the rest goes into the next ones.
    const uint8_t* block = data;
    for (;;) {
        currentPcm_ ^= 1;
        int32_t used = 0;
        bool full = false;
        const bool decoded = decoder_.Decode(block, length, shared_->pcm[currentPcm_].data(), used, full);
        shared_->pcmLength[currentPcm_] = used;
        if (!decoded)
            return;
        block = nullptr;
        if (Post(kMsgBlock, currentPcm_))
            ::WaitForObject(shared_->consumedEvent.get(), kConsumeWaitMs);
        if (!full)
            return;
    }
}

void OggPlayer::EndOfData()
{
    decoder_.Close();
    // Posted for every stream whose open was posted, even when the device did not open yet
    // at this moment: the thread may not have handled the open.
    if (streamPosted_) {
        Post(kMsgEnd);
        streamPosted_ = false;
    }
}

bool OggPlayer::WaitDone(uint32_t timeout)
{
    plat::Event* finished = shared_->finishedEvent.get();
    if (timeout == plat::kInfinite) {
        const auto estimate = static_cast<uint32_t>(std::max(estimatedDuration_, 0));
        if (::WaitForObject(finished, estimate) != plat::kWaitObject0) {
            for (int i = 0; i < 11; ++i) {
                if (::WaitForObject(finished, 300) == plat::kWaitObject0)
                    break;
            }
        }
        return true;
    }
    const bool done = ::WaitForObject(finished, timeout) == plat::kWaitObject0;
    shared_->finishedEvent->Reset();
    return done;
}
