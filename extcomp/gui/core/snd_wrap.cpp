/*
 * Keeps the two interface sounds in memory and drives one wave-output device for each. LoadSnd
 * checks a wave file and, only when everything has succeeded, fills the state, buffer and device
 * tables for its id, so a loaded sound has all three. Init has to run before LoadSnd, because
 * without the tables a load only registers the name. Play, PauseSnd, Resume and Stop work on a
 * loaded id and throw for another. Unloading and destruction both go through CloseDevice, since
 * the device holds pointers into the buffer until it is closed.
 */
#include "extcomp/gui/core/snd_wrap.h"

#include <new>

#include "base/byte_order.h"
#include "base/file_base.h"
#include "extcomp/gui/core/gui_resource_file_handler.h"
#include "extcomp/gui/core/gui_trace.h"
#include "platform/clock.h"

CSndWrap* CurrentSndWrap = nullptr;

namespace {

// Reports at once and returns the exception; the caller throws it or, as LoadSnd does for a bad
// file, drops it and goes on.
CGUIException Report(const CTextString& text)
{
    return CGUITrace::ReportError("ERROR: ", text);
}

CGUIException InvalidId(const char* operation, int32_t id)
{
    return Report(CTextString("CSndWrapWin::") + operation + ": Invalid sound ID " + CTextString(id) + ".\n");
}

} // namespace

CSndWrap::CSndWrap() = default;

CSndWrap::~CSndWrap()
{
    // Another wrapper may be the current one, and its pointer must survive the end of this one.
    if (CurrentSndWrap == this)
        CurrentSndWrap = nullptr;
}

bool CSndWrap::DeInit()
{
    // Ids that are not loaded pass through UnloadSnd unharmed, so a repeated call does nothing.
    // Registered names stay.
    for (int32_t id = 0; id < kSoundCount; ++id)
        UnloadSnd(id, false);
    return true;
}

bool CSndWrap::RegisterSound(const CTextString& name, int32_t id)
{
    if (!IsSoundId(id))
        throw Report("CSndWrap::RegisterSound: Could not register sound.\n");
    try {
        auto record = std::make_unique<SoundRecord>();
        std::unique_ptr<char[]> latin1(name.ToLatin1());
        record->name = latin1.get();
        record->id = id;
        // The finished record is moved in last, so a failure before this leaves the earlier
        // registration of the id in place.
        m_sounds[id] = std::move(record);
    } catch (...) {
        throw Report("CSndWrap::RegisterSound: Could not register sound.\n");
    }
    return true;
}

const char* CSndWrap::GetSoundName(int32_t id) const
{
    // The text belongs to the record: the pointer ends when the id is registered again or the
    // wrapper is destroyed.
    return IsSoundId(id) && m_sounds[id] ? m_sounds[id]->name.c_str() : nullptr;
}

void CSndWrapWin::CreateInstance()
{
    // Does not call Init; the caller has to do so before loading sounds.
    if (!CurrentSndWrap)
        CurrentSndWrap = new CSndWrapWin;
}

void CSndWrapWin::DeleteInstance()
{
    delete CurrentSndWrap; // clears the pointer
}

CSndWrapWin::~CSndWrapWin()
{
    // This cannot wait for the base destructor, which runs after the tables are gone.
    if (!m_sounds_)
        return;
    // The devices give the buffers back before the samples go.
    for (int32_t id = 0; id < kSoundCount; ++id)
        CloseDevice(id);
}

void CSndWrapWin::CloseDevice(int32_t id)
{
    std::unique_ptr<plat::WaveOutHandle>& device = m_sounds_->devices[id];
    if (!device)
        return;
    // Reset ends playback and returns the queued buffer; only then can the header be unprepared
    // and the device closed.
    plat::WaveOutReset(*device);
    if (m_sounds_->buffers[id])
        plat::WaveOutUnprepareHeader(*device, m_sounds_->buffers[id]->header);
    plat::WaveOutClose(*device);
    device.reset();
}

bool CSndWrapWin::Init()
{
    try {
        // A second Init keeps the tables and the sounds loaded in them.
        if (!m_sounds_)
            m_sounds_ = std::make_unique<Tables>();
    } catch (...) {
        throw Report("CSndWrapWin::Init: Could not initialize sound buffers.\n");
    }
    return true;
}

void CSndWrapWin::LoadSnd(const CTextString& name, int32_t id, uint32_t deviceId)
{
    if (!IsSoundId(id))
        throw Report("CSndWrap::RegisterSound: Could not register sound.\n");
    // A loaded id keeps its sound and its name, even if another name is passed; unload it first to
    // replace it.
    if (IsLoaded(id))
        return;
    RegisterSound(name, id);
    CGUIResourceFileHandler* handler = CGUIResourceFileHandler::GetInstance();
    CFileBase* file = handler && m_sounds_ ? handler->Open(name) : nullptr;
    if (!file)
        return;

    // Zeroed so that the fields below are defined when the read fails. The failed flag lets only
    // the first problem be reported and leads to one exit that closes the file.
    uint8_t header[kWaveHeaderSize] = {};
    bool failed = false;
    const uint32_t size = file->GetSize();
    if (!file->Seek(0, 0) || size < kWaveHeaderSize || file->Read(header, kWaveHeaderSize) != kWaveHeaderSize) {
        Report("CSndWrapWin::LoadSnd: Wave file too short.\n");
        failed = true;
    }
    plat::WaveFormat format;
    format.formatTag = byteorder::ReadLE16(header + 20);
    format.channels = byteorder::ReadLE16(header + 22);
    format.samplesPerSec = byteorder::ReadLE32(header + 24);
    format.avgBytesPerSec = byteorder::ReadLE32(header + 28);
    format.blockAlign = byteorder::ReadLE16(header + 32);
    format.bitsPerSample = byteorder::ReadLE16(header + 34);
    format.extraSize = 0;
    if (!failed && format.formatTag != plat::kWaveFormatPcm) {
        Report("CSndWrapWin::LoadSnd: Invalid wave format " + CTextString(uint32_t{format.formatTag}) + ".\n");
        failed = true;
    }
    auto device = std::make_unique<plat::WaveOutHandle>(0);
    if (!failed && deviceId >= plat::WaveOutGetNumDevs()) {
        Report("CSndWrapWin::LoadSnd: Invalid device ID " + CTextString(deviceId) + ".\n");
        failed = true;
    }
    // A device is opened only for a file that passed: one opened and then dropped would stay open.
    if (!failed && plat::WaveOutOpen(*device, deviceId, format, nullptr) != plat::kMmNoError) {
        Report("CSndWrapWin::LoadSnd: Could not open device.\n");
        failed = true;
    }
    if (failed) {
        handler->Close(file);
        return;
    }

    auto buffer = std::make_unique<Buffer>();
    // Cannot wrap, since the size was checked above; a file of exactly 44 bytes gives an empty
    // sound.
    const uint32_t length = size - kWaveHeaderSize;
    // A null result instead of an exception lets the branch below close the device and the file.
    buffer->data.reset(new (std::nothrow) uint8_t[length ? length : 1]);
    if (!buffer->data || !file->Seek(static_cast<int32_t>(kWaveHeaderSize), 0) ||
        file->Read(buffer->data.get(), length) != length) {
        Report("CSndWrapWin::LoadSnd: Could not read the samples.\n");
        plat::WaveOutClose(*device);
        handler->Close(file);
        return;
    }
    // The header points into the same Buffer; moving its unique_ptr later changes neither address.
    buffer->header.data = buffer->data.get();
    buffer->header.bufferLength = length;
    buffer->header.flags = 0;
    const uint64_t bytesPerSecond = uint64_t{format.blockAlign} * format.samplesPerSec;
    // 44100 bytes at 22050 Hz with a block of 1 last 2000 ms. The product needs 64 bits from about
    // 4.3 MB on, and a zero rate divides by 1.
    buffer->durationMs = static_cast<uint32_t>(uint64_t{length} * 1000 / (bytesPerSecond ? bytesPerSecond : 1));
    m_sounds_->states[id] = std::make_unique<uint8_t>(0);
    m_sounds_->buffers[id] = std::move(buffer);
    m_sounds_->devices[id] = std::move(device);
    file->Rewind();
    handler->Close(file);
}

void CSndWrapWin::UnloadSnd(int32_t id, bool /*flag*/)
{
    if (!IsLoaded(id))
        return;
    Stop(id);
    CloseDevice(id); // takes the buffer back first
    m_sounds_->buffers[id].reset();
    m_sounds_->states[id].reset();
}

template <class Done> bool CSndWrapWin::WaitFor(int32_t id, Done done)
{
    const Buffer& buffer = *m_sounds_->buffers[id];
    // A sound of 2000 ms is waited for at most about 3000 ms, blocking the calling thread.
    const uint64_t deadline = plat::GetTickCount64() + buffer.durationMs + kWaitMarginMs;
    while (!done(plat::WaveHeaderFlags(buffer.header))) {
        if (plat::GetTickCount64() >= deadline)
            return false;
        plat::Sleep(1);
    }
    return true;
}

bool CSndWrapWin::Play(int32_t id, uint32_t flags)
{
    if (!IsLoaded(id))
        throw InvalidId("Play", id);
    Buffer& buffer = *m_sounds_->buffers[id];
    if (!(flags & kNoPreviousCheck)) {
        // A paused sound is still in the queue, so it counts as playing here and stays paused.
        if ((flags & kKeepPlaying) && (plat::WaveHeaderFlags(buffer.header) & plat::kWaveHeaderInQueue))
            return true;
        if (flags & kWaitForPrevious)
            WaitFor(id, [&](uint32_t f) {
                // A paused sound would never end the wait.
                if ((f & plat::kWaveHeaderInQueue) && IsPaused(id))
                    Stop(id);
                // Reads the flags again, because f dates from before a Stop just above.
                return !(plat::WaveHeaderFlags(buffer.header) & plat::kWaveHeaderInQueue);
            });
    }
    // Cuts off whatever still plays and frees the header for being prepared again.
    Stop(id);
    const plat::WaveOutHandle device = *m_sounds_->devices[id];
    if (plat::WaveOutPrepareHeader(device, buffer.header) != plat::kMmNoError ||
        plat::WaveOutWrite(device, buffer.header) != plat::kMmNoError)
        return false;
    // kDontWait wins over kWaitUntilDone. A wait that times out does not change the result.
    if ((flags & kWaitUntilDone) && !(flags & kDontWait))
        WaitFor(id, [](uint32_t f) { return (f & plat::kWaveHeaderDone) != 0; });
    *m_sounds_->states[id] = 0;
    return true;
}

bool CSndWrapWin::PauseSnd(int32_t id)
{
    if (!IsLoaded(id))
        throw InvalidId("PauseSnd", id);
    // The state follows only after the device has accepted the call, so IsPaused does not run
    // ahead of it.
    if (plat::WaveOutPause(*m_sounds_->devices[id]) != plat::kMmNoError)
        return false;
    *m_sounds_->states[id] = 1;
    return true;
}

bool CSndWrapWin::Resume(int32_t id)
{
    if (!IsLoaded(id))
        throw InvalidId("Resume", id);
    if (plat::WaveOutRestart(*m_sounds_->devices[id]) != plat::kMmNoError)
        return false;
    *m_sounds_->states[id] = 0;
    return true;
}

bool CSndWrapWin::Stop(int32_t id)
{
    if (!IsLoaded(id))
        throw InvalidId("Stop", id);
    if (plat::WaveOutReset(*m_sounds_->devices[id]) != plat::kMmNoError)
        return false;
    *m_sounds_->states[id] = 0;
    return true;
}

int32_t CSndWrapWin::FirstLoaded() const
{
    for (int32_t id = 0; id < kSoundCount; ++id)
        if (IsLoaded(id))
            return id;
    return -1;
}

bool CSndWrapWin::SetVolume(int32_t level)
{
    const int32_t id = FirstLoaded();
    if (id < 0)
        throw Report("CSndWrapWin::SetVolume: No sound loaded.\n");
    const uint32_t scaled = static_cast<uint32_t>(level) << 12;
    // Level 5 gives 0x5000 and 15 gives 0xF000. Level 16 gives 0x10000, whose low 16 bits are
    // zero, and becomes 0xFFFF.
    const uint32_t word = level == 0 ? 0 : ((scaled & 0xFFFF) ? scaled : 0xFFFF);
    return plat::WaveOutSetVolume(*m_sounds_->devices[id], word) == plat::kMmNoError;
}

int32_t CSndWrapWin::GetVolume()
{
    const int32_t id = FirstLoaded();
    if (id < 0)
        throw Report("CSndWrapWin::GetVolume: No sound loaded.\n");
    uint32_t word = 0;
    if (plat::WaveOutGetVolume(*m_sounds_->devices[id], word) != plat::kMmNoError)
        return -1;
    // 0x5000 reads back as 5 and 0xFFFF as 15, so level 16 comes back as 15.
    return static_cast<int32_t>((word >> 12) & 0xF);
}
