#include "speech/sound_player.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <new>

#include "base/csfs_file.h"
#include "base/system.h"
#include "base/win32_file.h"
#include "base/worker_thread.h"
#include "platform/file.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "platform/transcript.h"
#include "platform/wave_out.h"

namespace {

const char kSfsUserTag = 0;
struct SfsUser {
    SfsUser() { SFS_AddUser(&kSfsUserTag); }
    ~SfsUser() { SFS_ReleaseUser(&kSfsUserTag); }
} g_sfsUser;

// Open indexes: read access, read sharing, open existing, sequential access.
constexpr uint32_t kShareRead = 1;
constexpr uint32_t kSequential = 1;

// Ogg files are streamed: large ones in small blocks so that playback starts early.
constexpr uint32_t kOggFirstBlock = 20480;
uint32_t OggBlockLength(uint32_t size)
{
    if (size > 102400)
        return 4096;
    if (size > 20480)
        return 20480;
    return size;
}

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t';
}

std::wstring FolderOf(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L"/\\");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring PathOf(const SoundQueueEntry& entry)
{
    return entry.inArchive == 1 ? FolderOf(entry.archive) + L"\\" + entry.name : entry.name;
}

// The token names of a text ("[Beep] [In]" -> "Beep", "In").
std::vector<std::wstring> Tokens(const std::wstring& tokenText)
{
    std::vector<std::wstring> names;
    size_t begin = 0;
    size_t end = tokenText.size();
    while (begin < end && IsBlank(tokenText[begin]))
        ++begin;
    while (end > begin && IsBlank(tokenText[end - 1]))
        --end;
    const std::wstring text = tokenText.substr(begin, end - begin);
    // Tokens run from one "]" to the next; an empty one (the end, or "]]") ends the text.
    for (size_t start = 0; start <= text.size();) {
        const size_t close = text.find(L']', start);
        const std::wstring token = text.substr(start, close == std::wstring::npos ? std::wstring::npos : close - start);
        if (token.empty())
            break;
        size_t first = 0;
        while (first < token.size() && IsBlank(token[first]))
            ++first;
        if (first + 1 < token.size()) // its first character is the "["
            names.push_back(token.substr(first + 1));
        if (close == std::wstring::npos)
            break;
        start = close + 1;
    }
    return names;
}

} // namespace

SoundKind SoundKindOfName(const std::wstring& name)
{
    if (name.size() < 4)
        return kSoundNone;
    const std::wstring ending = name.substr(name.size() - 4);
    if (ending == L".ogg" || ending == L".OGG")
        return kSoundOgg;
    if (ending == L".wav" || ending == L".WAV")
        return kSoundWav;
    return kSoundNone;
}

struct SoundPlayerContext {
    SoundPlayerContext(SoundPlayer& voice, SoundKind kind) : owner(voice), voiceKind(kind) {}

    SoundPlayer& owner;
    const SoundKind voiceKind; // of the voice archive
    std::wstring archivePath;
    CNavWorkerThread worker; // its event is the stop event
    CountedMutex queueMutex; // guards queue, volume, deviceVolumeControl
    std::deque<SoundQueueEntry> queue;
    uint32_t volume = 0; // both channels' words; 0 plays nothing
    bool deviceVolumeControl = true;
    std::shared_ptr<plat::Event> queueEvent = plat::Event::Create(true, false);
    // Counts the aborts; an entry queued before the latest one is cut at its next block.
    std::atomic<uint32_t> abortCount{0};
    std::atomic<int32_t> outputMode{0};
    // Only the player thread uses these.
    std::unique_ptr<uint8_t[]> buffer;
    uint32_t bufferSize = 0;

    static uint32_t Run(void* userData);
    void PlayPass();
    std::unique_ptr<IFile> OpenSound(const SoundQueueEntry& entry);
    bool GrowBuffer(uint32_t size);
};

uint32_t SoundPlayerContext::Run(void* userData)
{
    auto& self = *static_cast<SoundPlayerContext*>(userData);
    for (;;) {
        bool stopping = false;
        while (::WaitForObject(self.queueEvent.get(), 500) != plat::kWaitObject0) {
            if (::WaitForObject(self.worker.GetEvent(), 0) == plat::kWaitObject0) {
                stopping = true;
                break;
            }
        }
        if (stopping)
            return 0;
        bool silent = false;
        {
            MutexGuard guard(self.queueMutex);
            silent = self.volume == 0;
            if (silent) { // nothing is played at volume 0
                self.queue.clear();
                self.queueEvent->Reset();
            }
        }
        if (!silent)
            self.PlayPass();
    }
}

std::unique_ptr<IFile> SoundPlayerContext::OpenSound(const SoundQueueEntry& entry)
{
    std::unique_ptr<IFile> file;
    if (entry.name.empty())
        return file; // nothing to play; the entry just leaves the queue
    if (entry.inArchive == 0) {
        file = std::make_unique<Win32File>();
    } else {
        SfsArchiveSet& archives = owner.archives_;
        if (!archives.Exists(entry.archive)) {
            archives.UnmountAll();
            if (!archives.Mount(entry.archive))
                return nullptr;
        }
        file = std::make_unique<CSfsFile>();
    }
    if (!file->Open(PathOf(entry), kFileAccessRead, kShareRead, kFileOpenExisting, kSequential))
        return nullptr;
    return file;
}

bool SoundPlayerContext::GrowBuffer(uint32_t size)
{
    if (size <= bufferSize)
        return true;
    std::unique_ptr<uint8_t[]> grown(new (std::nothrow) uint8_t[size]);
    if (!grown)
        return false;
    buffer = std::move(grown);
    bufferSize = size;
    return true;
}

void SoundPlayerContext::PlayPass()
{
    OggPlayer& ogg = owner.oggPlayer_;
    const bool wholeOutput = outputMode == 0 || voiceKind == kSoundWav;
    uint32_t passVolume = 0;
    bool control = false;
    bool queued = false;
    {
        MutexGuard guard(queueMutex);
        passVolume = volume;
        control = deviceVolumeControl;
        queued = !queue.empty();
        if (!queued) // a set that came after the last entry was taken
            queueEvent->Reset();
    }
    uint32_t savedVolume = 0;
    bool volumeSet = false;
    if (wholeOutput) {
        plat::WaveOutGetVolume(0, savedVolume);
        if (control)
            volumeSet = plat::WaveOutSetVolume(0, passVolume) == plat::kMmNoError;
    }
    if (queued)
        owner.NotifySpeaking(true);

    bool endedEarly = false;
    bool oggStreamOpen = false; // opened and not yet told its end
    bool oggPlayed = false;
    for (;;) {
        SoundQueueEntry entry;
        {
            MutexGuard guard(queueMutex);
            if (queue.empty()) {
                queueEvent->Reset();
                break;
            }
            entry = std::move(queue.front());
            queue.pop_front();
            if (queue.empty())
                queueEvent->Reset();
        }
        if (entry.inArchive != 0 && entry.inArchive != 1) {
            endedEarly = true;
            break;
        }
        if (!entry.sentence.empty())
            plat::AppendSpeechTranscript(entry.sentence);
        std::unique_ptr<IFile> file = OpenSound(entry);
        if (!file)
            continue; // a sound the voice does not have is passed over
        const uint32_t size = file->GetSize();
        if (size == kInvalidFilePosition || size == 0)
            continue;
        plat::AppendSpeechTranscript(plat::WideToUtf8(entry.name));
        uint32_t blockLength = 0;
        if (entry.kind == kSoundWav)
            blockLength = size; // played as one complete image
        else if (entry.kind == kSoundOgg)
            blockLength = OggBlockLength(size);
        if (blockLength == 0) {
            endedEarly = true;
            break;
        }
        // The stream headers must lie in the first block: over 4 KB for 44.1 kHz stereo.
        const uint32_t firstBlock =
            entry.kind == kSoundOgg ? std::max(blockLength, std::min(size, kOggFirstBlock)) : blockLength;
        if (!GrowBuffer(firstBlock))
            continue;
        bool first = true;
        for (uint32_t left = size; left > 0;) {
            const uint32_t got = file->Read(buffer.get(), std::min(first ? firstBlock : blockLength, left));
            if (got == 0) {
                plat::MessageBeep(plat::kBeepExclamation);
                endedEarly = true;
                break;
            }
            if (entry.abortCount != abortCount.load()) {
                endedEarly = true;
                break;
            }
            if (entry.kind == kSoundWav) {
                if (!plat::PlaySoundImage(buffer.get(), got))
                    DebugTrace(L"SoundPlayer: not a playable WAV image: %ls\n", entry.name.c_str());
            } else {
                if (first) {
                    // A stream that does not open plays nothing: there is no end to wait for.
                    oggStreamOpen = ogg.Open(buffer.get(), got, size, outputMode == 1 ? passVolume : 0);
                    oggPlayed = oggPlayed || oggStreamOpen;
                    if (!oggStreamOpen)
                        DebugTrace(L"SoundPlayer: not an Ogg Vorbis stream: %ls\n", entry.name.c_str());
                }
                ogg.Feed(buffer.get(), got);
            }
            first = false;
            left -= got;
        }
        if (endedEarly)
            break;
        if (oggStreamOpen) {
            ogg.EndOfData();
            oggStreamOpen = false;
        }
    }

    // What the Ogg player holds plays out, also after an early end, so that "not speaking"
    // comes when the sound has ended. Waits happen outside the queue mutex: callers go on
    // queuing meanwhile.
    if (oggStreamOpen)
        ogg.EndOfData();
    if (oggPlayed)
        ogg.WaitDone();
    if (volumeSet)
        plat::WaveOutSetVolume(0, savedVolume);
    // Every pass that reported speaking reports its end, however it ended.
    if (queued)
        owner.NotifySpeaking(false);
}

SoundPlayer::SoundPlayer() = default;

SoundPlayer::~SoundPlayer()
{
    Close();
}

bool SoundPlayer::Init(uint32_t /*flags*/, std::wstring soundFolder, std::wstring languageName)
{
    if (soundFolder.empty())
        return false;
    if (soundFolder.back() != L'/' && soundFolder.back() != L'\\')
        soundFolder += L'\\';
    // The WAV archive wins when the language has both.
    std::wstring archive = soundFolder + languageName + L"_waves.sfs";
    SoundKind kind = kSoundWav;
    if (!plat::FileExists(archive)) {
        archive = soundFolder + languageName + L"_sound.sfs";
        kind = kSoundOgg;
        if (!plat::FileExists(archive))
            return false;
    }
    // The previous context's thread is gone before the archives change.
    Close();
    archives_.UnmountAll();
    if (!archives_.Mount(archive))
        return false;
    auto context = std::make_unique<SoundPlayerContext>(*this, kind);
    if (!context->GrowBuffer(kind == kSoundWav ? kWavBufferSize : kOggBufferSize)) {
        archives_.UnmountAll();
        return false;
    }
    context->archivePath = archive;
    if (!context->worker.Start(&SoundPlayerContext::Run, context.get())) {
        archives_.UnmountAll();
        return false;
    }
    context_ = std::move(context);
    return true;
}

std::vector<std::wstring> SoundPlayer::MemberNames(const std::wstring& tokenText) const
{
    std::vector<std::wstring> names;
    if (!context_)
        return names;
    const wchar_t* extension = context_->voiceKind == kSoundWav ? L".wav" : L".ogg";
    for (std::wstring& token : Tokens(tokenText))
        names.push_back(std::move(token) + extension);
    return names;
}

std::string SoundPlayer::SentenceOf(const std::wstring& tokenText)
{
    std::vector<std::wstring> tokens = Tokens(tokenText);
    if (!tokens.empty() && tokens.back() == L"EOF")
        tokens.pop_back();
    if (!tokens.empty() && tokens.front() == L"Beep")
        tokens.erase(tokens.begin());
    std::wstring sentence;
    for (const std::wstring& token : tokens)
        sentence += (sentence.empty() ? L"" : L" ") + token;
    return plat::WideToUtf8(sentence);
}

std::wstring SoundPlayer::GetArchivePath() const
{
    return context_ ? context_->archivePath : std::wstring();
}

bool SoundPlayer::Queue(std::vector<SoundQueueEntry> entries)
{
    if (!context_)
        return false;
    {
        MutexGuard guard(context_->queueMutex);
        const uint32_t aborts = context_->abortCount.load();
        for (SoundQueueEntry& entry : entries) {
            entry.abortCount = aborts;
            context_->queue.push_back(std::move(entry));
        }
    }
    context_->queueEvent->Set();
    return true;
}

bool SoundPlayer::Speak(const std::wstring& tokenText)
{
    if (!context_)
        return false;
    std::vector<SoundQueueEntry> entries;
    for (std::wstring& name : MemberNames(tokenText))
        entries.push_back(SoundQueueEntry{context_->voiceKind, 1, context_->archivePath, std::move(name)});
    // The sentence goes with its first member, so that it is written when it begins to be
    // heard, and not at all when an abort drops it first.
    if (!entries.empty() && plat::HasSpeechTranscript())
        entries.front().sentence = SentenceOf(tokenText);
    return Queue(std::move(entries));
}

bool SoundPlayer::PlayArchiveFile(const std::wstring& archivePath, const std::wstring& fileName)
{
    return Queue({SoundQueueEntry{SoundKindOfName(fileName), 1, archivePath, fileName}});
}

bool SoundPlayer::PlayFile(const std::wstring& path)
{
    return Queue({SoundQueueEntry{SoundKindOfName(path), 0, std::wstring(), path}});
}

std::string SoundPlayer::GetStatusText()
{
    return context_ ? "OK" : "Not OK";
}

bool SoundPlayer::Abort()
{
    if (!context_)
        return false;
    MutexGuard guard(context_->queueMutex);
    ++context_->abortCount;
    context_->queueEvent->Reset();
    context_->queue.clear();
    // The end entry names no file that opens: the next pass passes over it.
    context_->queue.push_back(SoundQueueEntry{kSoundNone, 0, std::wstring(), L"EOF.", context_->abortCount.load()});
    return true;
}

bool SoundPlayer::Close()
{
    if (!context_)
        return false;
    context_->worker.GetEvent()->Set();
    context_->worker.Join();
    context_.reset();
    archives_.UnmountAll();
    return true;
}

bool SoundPlayer::SetOutputMode(int32_t mode)
{
    if (!context_)
        return false;
    context_->outputMode = mode;
    return true;
}

int32_t SoundPlayer::GetOutputMode()
{
    return context_ ? context_->outputMode.load() : 0;
}

bool SoundPlayer::SetVolume(int32_t percent)
{
    uint32_t word = 0;
    if (!context_ || !VoiceVolumeWord(percent, word))
        return false;
    MutexGuard guard(context_->queueMutex);
    context_->volume = word;
    return true;
}

int32_t SoundPlayer::GetVolume()
{
    if (!context_)
        return 0;
    MutexGuard guard(context_->queueMutex);
    return static_cast<int32_t>(((context_->volume % 65536) * 100 + 128) / 65535);
}

void SoundPlayer::SetDeviceVolumeControl(bool enabled)
{
    if (!context_)
        return;
    MutexGuard guard(context_->queueMutex);
    context_->deviceVolumeControl = enabled;
}

void CreateSoundPlayer(six::RefCntPtr<IVoice>& out)
{
    out = six::RefCntPtr<IVoice>(new (std::nothrow) SoundPlayer());
}
