/*
 * Speaks queued texts on a worker thread: Init opens the engine, its channel and the thread, Speak
 * prepares a text and queues it, and Run wakes for a synthesis pass that joins what is waiting.
 * During a pass the engine calls back with samples and labels; the samples are amplified into one
 * of two blocks while the other one plays. The queue and the volume are shared between the callers
 * and the thread and are guarded by queueMutex. Close joins the thread before it frees the engine
 * objects, because the thread uses them without a lock.
 */
#include "speech/svox_voice.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <new>

#include "base/system.h"
#include "base/worker_thread.h"
#include "platform/speex_decoder.h"
#include "platform/text.h"
#include "platform/tts_engine.h"
#include "speech/wave_player.h"

namespace {

constexpr const char* kEngineName = "QX6";
constexpr size_t kMaxFolderBytes = 260;
constexpr size_t kMaxNameBytes = 255;

// Errors go to the engine's error log, which keeps nothing.
void ReportEngineError(const char* call, uint32_t status)
{
    DebugTrace("SvoxVoice: %s failed with %u\n", call, status);
}

// The engine's decoder for the "spx" audio of its lingware.
int32_t DecodeSpeex40(const uint8_t* in, uint32_t inSize, int16_t* out, uint32_t outCapacity, void* userData)
{
    return plat::DecodeSpeex(in, inSize, out, outCapacity, userData);
}

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t';
}

} // namespace

// Everything one opening of the engine needs. Init makes a new one and Close destroys it, so an
// empty context_ means that the voice is closed. The callbacks get its address as user data, which
// is why the object has to stay where it is on the heap.
struct SvoxEngineContext {
    explicit SvoxEngineContext(SvoxVoice& voice) : owner(voice) {}
    ~SvoxEngineContext() { player.Close(); }

    SvoxVoice& owner;
    CNavWorkerThread worker; // its event is the stop event
    CountedMutex queueMutex; // guards queue, volume
    std::deque<std::wstring> queue;
    std::shared_ptr<plat::Event> queueEvent = plat::Event::Create(true, false);
    std::atomic<bool> skipSamples{false};
    // Starts at 0, so texts are discarded until SetVolume has stored a higher value.
    uint32_t volume = 0;
    plat::TtsSystem* system = nullptr;
    plat::TtsLingware* lingware = nullptr;
    plat::TtsEngine* engine = nullptr;
    plat::TtsChannel* channel = nullptr;
    // Only the synthesis thread uses these once it runs.
    PcmBlock blockA;
    PcmBlock blockB;
    PcmBlock* currentBlock = &blockA;
    PcmBlock* otherBlock = &blockB;
    bool inFlightA = false; // written and not yet seen played
    bool inFlightB = false;
    // Copy of volume taken at the start of a pass; WriteCurrent can read it without the mutex, and
    // a volume set meanwhile counts from the next pass.
    uint32_t passVolume = 0;
    WavePlayer player;
    bool deviceOpen = false;

    bool& InFlight(PcmBlock* block) { return block == &blockA ? inFlightA : inFlightB; }
    // Writes the current block and waits until the other one has been played, so that at
    // most two blocks are at the device. False when the other one is still there.
    bool WriteCurrent();
    void AppendSamples(const int16_t* samples, uint32_t count);

    static uint32_t Run(void* userData);
    void SynthesisPass();
    static void OnSamples(const int16_t* samples, uint32_t count, void* userData);
    static void OnLabel(const char* label, void* userData);
};

bool SvoxEngineContext::WriteCurrent()
{
    currentBlock->deviceVolume = passVolume;
    // Without an open device nothing is marked in flight, so the call still succeeds and the
    // samples are dropped instead of holding up the engine.
    if (deviceOpen && currentBlock->used > 0) {
        player.Write(*currentBlock);
        InFlight(currentBlock) = true;
    }
    bool& other = InFlight(otherBlock);
    if (other && player.Wait(otherBlock->header))
        other = false;
    return !other;
}

void SvoxEngineContext::AppendSamples(const int16_t* samples, uint32_t count)
{
    // A delivery larger than a block is split, so no block ever overflows.
    while (count > 0) {
        // used counts bytes, room counts samples. With blocks of 64 KB a delivery of 40000 samples
        // to an empty block puts 32768 there, writes it, and puts the other 7232 in the second
        // block.
        uint32_t room = (PcmBlock::kCapacity - currentBlock->used) / 2;
        if (room == 0) {
            if (!WriteCurrent())
                return; // the other block still plays: it is never overwritten
            std::swap(currentBlock, otherBlock);
            currentBlock->used = 0;
            std::memset(currentBlock->samples, 0, sizeof currentBlock->samples);
            room = PcmBlock::kCapacity / 2;
        }
        const uint32_t piece = std::min(room, count);
        for (uint32_t i = 0; i < piece; ++i) {
            const int16_t value = SvoxVoice::Amplify(samples[i]);
            std::memcpy(currentBlock->samples + currentBlock->used + 2 * i, &value, 2);
        }
        currentBlock->used += 2 * piece;
        samples += piece;
        count -= piece;
    }
}

void SvoxEngineContext::OnSamples(const int16_t* samples, uint32_t count, void* userData)
{
    auto& self = *static_cast<SvoxEngineContext*>(userData);
    // The synthesis itself goes on while samples are skipped, so it can still reach the "end"
    // label that lets them through again.
    if (self.skipSamples.load())
        return;
    self.AppendSamples(samples, count);
}

void SvoxEngineContext::OnLabel(const char* label, void* userData)
{
    auto& self = *static_cast<SvoxEngineContext*>(userData);
    const std::string name = label ? label : "";
    if (name == "direction" || name == "street") {
        MutexGuard guard(self.queueMutex);
        // Skipping starts only when newer text waits at the moment of the label; text queued later
        // in the same part does not cut it.
        if (!self.queue.empty())
            self.skipSamples = true;
    } else if (name == "end") {
        self.skipSamples = false;
    }
}

uint32_t SvoxEngineContext::Run(void* userData)
{
    auto& self = *static_cast<SvoxEngineContext*>(userData);
    for (;;) {
        // The stop event is looked at only when 500 ms pass without a set queue event. Text that
        // is already waiting is therefore handled before the thread ends, and Close may have to
        // wait about that long for an idle thread.
        while (::WaitForObject(self.queueEvent.get(), 500) != plat::kWaitObject0) {
            if (::WaitForObject(self.worker.GetEvent(), 0) == plat::kWaitObject0)
                return 0;
        }
        bool silent = false;
        {
            MutexGuard guard(self.queueMutex);
            silent = self.volume == 0;
            if (silent) { // nothing is spoken at volume 0
                self.queue.clear();
                // Reset under the same lock that empties the queue; if it stayed set, the loop
                // would wake again at once for nothing.
                self.queueEvent->Reset();
            }
        }
        if (!silent)
            self.SynthesisPass();
    }
}

void SvoxEngineContext::SynthesisPass()
{
    std::wstring text;
    bool queued = false;
    uint32_t abortMark = 0;
    {
        MutexGuard guard(queueMutex);
        queued = !queue.empty();
        for (const std::wstring& piece : queue)
            text += L' ' + piece;
        queue.clear();
        queueEvent->Reset();
        passVolume = volume;
        // Taken with the texts: an abort after this point ends this synthesis.
        abortMark = plat::TtsAbortCount(channel);
    }
    // Speak sets the event after it has released the mutex, so a pass may already have taken the
    // text when the event is set. The extra pass this causes ends here, without telling anyone
    // that speech started.
    if (!queued)
        return;
    owner.NotifySpeaking(true);

    for (PcmBlock* block : {&blockA, &blockB}) {
        std::memset(block->samples, 0, sizeof block->samples);
        block->used = 0;
        block->sampleRate = blockA.sampleRate;
    }
    currentBlock = &blockA;
    otherBlock = &blockB;
    inFlightA = inFlightB = false;

    if (!engine) {
        const uint32_t status = plat::TtsNewEngine(system, kEngineName, engine);
        if (status != plat::kTtsOk)
            ReportEngineError("SVOX_NewEngine (first open)", status);
    }
    if (engine) {
        bool haveChannel = channel != nullptr;
        if (!haveChannel) {
            uint32_t rate = 0;
            const uint32_t status = plat::TtsNewChannel(engine, "", channel, rate);
            blockB.sampleRate = rate;
            haveChannel = status == plat::kTtsOk;
            if (haveChannel) {
                abortMark = plat::TtsAbortCount(channel);
                plat::TtsAddExternalAudioDecoder(engine, channel, "spx", &DecodeSpeex40, nullptr);
                plat::TtsSetOutputCallbacks(engine, channel, &OnSamples, &OnLabel, nullptr, this);
            }
        }
        deviceOpen = player.Open(blockA.sampleRate ? blockA.sampleRate : blockB.sampleRate, 1, 16);
        // A queued "[EOF]" alone becomes an empty text and then a single blank here; it is
        // announced as speaking but not given to the engine.
        const bool hasWords = std::any_of(text.begin(), text.end(), [](wchar_t c) { return !IsBlank(c); });
        if (!haveChannel) {
            ReportEngineError("SVOX_NewChannel (first open)", plat::kTtsBadArgument);
        } else if (hasWords) {
            // Every pass synthesises: a failure is reported and does not silence later ones.
            const uint32_t status = plat::TtsSynthString(engine, channel, text, 1, abortMark);
            if (status != plat::kTtsOk)
                ReportEngineError("SVOX_SynthString", status);
        }
        // What was collected is played, also after an abort.
        if (currentBlock->used > 0)
            WriteCurrent();
        // An aborted synthesis may not reach its "end" label; without this the next pass would
        // begin with its samples skipped.
        skipSamples = false;
    }
    player.Close(); // lets the last block play out
    deviceOpen = false;
    // The end of every pass that said it was speaking is told too.
    owner.NotifySpeaking(false);
}

SvoxVoice::SvoxVoice() = default;

SvoxVoice::~SvoxVoice()
{
    Close();
}

// Turns the token form into plain words: "[Beep][TMCOnRoute][EOF]" becomes " Beep TMCOnRoute".
// Blanks at both ends go first, so that they cannot hide the closing marker, and the marker goes
// before brackets are replaced.
std::wstring SvoxVoice::PrepareText(const std::wstring& tokenText)
{
    size_t begin = 0;
    size_t end = tokenText.size();
    while (begin < end && IsBlank(tokenText[begin]))
        ++begin;
    while (end > begin && IsBlank(tokenText[end - 1]))
        --end;
    std::wstring text = tokenText.substr(begin, end - begin);
    static const std::wstring kEof = L"[EOF]";
    if (text.size() >= kEof.size() && text.compare(text.size() - kEof.size(), kEof.size(), kEof) == 0)
        text.resize(text.size() - kEof.size());
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // An "@" becomes a blank unless " ." follows somewhere after it: "a@b" gives "a b", while
        // "a@b ." keeps it.
        const wchar_t c = text[i];
        if (c == L'[')
            out += L' ';
        else if (c == L']')
            continue;
        else if (c == L'@' && text.find(L" .", i + 1) == std::wstring::npos)
            out += L' ';
        else
            out += c;
    }
    return out;
}

// 10000 becomes 17400 and -20000 is clipped to -32767. The clipping comes before the cast, as a
// double out of the range of int16_t must not be converted.
int16_t SvoxVoice::Amplify(int16_t sample)
{
    const double value = static_cast<double>(sample) * 1.74;
    if (value > 32767.0)
        return 32767;
    if (value < -32767.0)
        return -32767;
    return static_cast<int16_t>(value); // truncated toward zero
}

bool SvoxVoice::Init(uint32_t /*flags*/, std::wstring soundFolder, std::wstring languageName)
{
    // Refused before anything changes, so a voice that is already open goes on as it was.
    if (soundFolder.empty())
        return false;
    languageName_ = languageName;
    std::string folder = plat::WideToCodePage(soundFolder);
    std::string name = plat::WideToCodePage(languageName);
    folder.resize(std::min(folder.size(), kMaxFolderBytes));
    name.resize(std::min(name.size(), kMaxNameBytes));
    // For the folder "\App\sound" and the name "english" this is "\App\sound\english_tts\".
    lingwareFolder_ = folder + "\\" + name + "_tts\\";

    Close();
    auto context = std::make_unique<SvoxEngineContext>(*this);
    SvoxEngineContext& c = *context;
    uint32_t status = plat::TtsInitialize(lingwareFolder_, c.system);
    if (status != plat::kTtsOk) {
        ReportEngineError("SVOX_Initialize", status);
        return false;
    }
    // Handed over before the remaining steps, so that Close can free whatever they have made. The
    // reference c stays valid, since only the pointer moves.
    context_ = std::move(context);
    status = plat::TtsLoadLingware(c.system, lingwareFolder_, kLingwareFile, c.lingware);
    if (status != plat::kTtsOk)
        ReportEngineError("SVOX_LoadLingware", status);
    status = plat::TtsNewEngine(c.system, kEngineName, c.engine);
    if (status != plat::kTtsOk) {
        ReportEngineError("SVOX_NewEngine (open)", status);
        Close();
        return false;
    }
    uint32_t rate = 0;
    status = plat::TtsNewChannel(c.engine, "", c.channel, rate);
    c.blockA.sampleRate = rate;
    if (status != plat::kTtsOk)
        ReportEngineError("SVOX_NewChannel (open)", status);
    plat::TtsAddExternalAudioDecoder(c.engine, c.channel, "spx", &DecodeSpeex40, nullptr);
    plat::TtsSetOutputType(c.engine, c.channel, 0);
    plat::TtsSetAudioEncoding(c.engine, c.channel, 0);
    plat::TtsSetOutputCallbacks(c.engine, c.channel, &SvoxEngineContext::OnSamples, &SvoxEngineContext::OnLabel,
                                nullptr, &c);
    status = plat::TtsPutSynthModifStr(c.engine, c.channel, 4, "SDS");
    // The thread starts last, when the channel, its callbacks and its settings are in place,
    // because a pass uses them without a lock.
    if (status != plat::kTtsOk || !c.worker.Start(&SvoxEngineContext::Run, &c)) {
        Close();
        return false;
    }
    return true;
}

bool SvoxVoice::Speak(const std::wstring& tokenText)
{
    if (!context_)
        return false;
    std::wstring text = PrepareText(tokenText);
    {
        MutexGuard guard(context_->queueMutex);
        context_->queue.push_back(std::move(text));
    }
    // Set after the push, so a thread that wakes finds the text. True means queued, not spoken: at
    // volume 0 the thread throws it away.
    context_->queueEvent->Set();
    return true;
}

bool SvoxVoice::PlayArchiveFile(const std::wstring&, const std::wstring&)
{
    return false;
}
bool SvoxVoice::PlayFile(const std::wstring&)
{
    return false;
}

std::string SvoxVoice::GetStatusText()
{
    return context_ ? "OK" : "Not OK";
}

bool SvoxVoice::Abort()
{
    if (!context_)
        return false;
    SvoxEngineContext& c = *context_;
    // Under the queue mutex, so that a pass takes its texts either before the abort (and is
    // cut short) or after it (and has nothing of what it dropped).
    MutexGuard guard(c.queueMutex);
    plat::TtsAbort(c.engine, c.channel);
    plat::TtsResetAbort(c.engine, c.channel);
    c.queueEvent->Reset();
    c.queue.clear();
    return true;
}

bool SvoxVoice::Close()
{
    MutexGuard closing(closeMutex_);
    if (!context_)
        return false;
    SvoxEngineContext& c = *context_;
    if (c.worker.GetThreadId() != 0 || c.worker.GetThread()) {
        c.worker.GetEvent()->Set();
        c.worker.Join();
    }
    {
        MutexGuard guard(c.queueMutex);
        c.queue.clear();
    }
    // From here on the thread is gone. The objects are freed in the reverse order of Init, and a
    // failure is reported without stopping the rest, except that a lingware that fails to unload
    // keeps the system from being terminated.
    uint32_t status = plat::kTtsOk;
    if (c.channel && (status = plat::TtsCloseChannel(c.engine, c.channel)) != plat::kTtsOk)
        ReportEngineError("SVOX_CloseChannel", status);
    c.channel = nullptr;
    if (c.engine && (status = plat::TtsCloseEngine(c.system, c.engine)) != plat::kTtsOk)
        ReportEngineError("SVOX_CloseEngine", status);
    c.engine = nullptr;
    if (c.system) {
        bool unloaded = true;
        if (c.lingware && (status = plat::TtsUnloadLingware(c.system, c.lingware)) != plat::kTtsOk) {
            ReportEngineError("SVOX_UnloadLingware", status);
            unloaded = false;
        }
        // A lingware that never loaded does not keep the engine's system alive.
        if (unloaded && (status = plat::TtsTerminate(c.system)) != plat::kTtsOk)
            ReportEngineError("SVOX_Terminate", status);
        c.system = nullptr;
    }
    context_.reset();
    return true;
}

bool SvoxVoice::SetOutputMode(int32_t)
{
    return true;
}
int32_t SvoxVoice::GetOutputMode()
{
    return 1;
}

bool SvoxVoice::SetVolume(int32_t percent)
{
    uint32_t word = 0;
    if (!context_ || !VoiceVolumeWord(percent, word))
        return false;
    MutexGuard guard(context_->queueMutex);
    context_->volume = word;
    return true;
}

int32_t SvoxVoice::GetVolume()
{
    if (!context_)
        return 0;
    MutexGuard guard(context_->queueMutex);
    // Only the low 16 bits count. The 50 makes up for the truncation: 6553 gives 655350 / 65535 =
    // 10, where without it the result would be 9. 65535 gives 100.
    return static_cast<int32_t>(((context_->volume % 65536) * 100 + 50) / 65535);
}

void SvoxVoice::SetDeviceVolumeControl(bool) {}

void CreateSvoxVoice(six::RefCntPtr<IVoice>& out)
{
    // With nothrow a failed allocation gives a null pointer and so an empty out, not an exception.
    out = six::RefCntPtr<IVoice>(new (std::nothrow) SvoxVoice());
}
