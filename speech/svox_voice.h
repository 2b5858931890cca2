#pragma once
// The text-to-speech voice: speaks token texts with the speech engine on a thread of its own.
// The engine's samples are amplified, collected in two alternating blocks of 64 KB and
// played through a WavePlayer; while newer speech waits, the part of a sentence from its
// "direction" or "street" label to its "end" label is skipped.
#include <cstdint>
#include <memory>
#include <string>

#include "base/listener_list.h"
#include "base/ref_cnt_ptr.h"
#include "speech/voice.h"

struct SvoxEngineContext;

// The base of the text-to-speech voices; adds nothing to IVoice.
class ITtsVoice : public IVoice {};

class SvoxVoice : public ITtsVoice {
public:
    // The lingware file in the language's lingware folder.
    static constexpr const char* kLingwareFile = "svox.pil";

    SvoxVoice();
    ~SvoxVoice() override;

    bool Init(uint32_t flags, std::wstring soundFolder, std::wstring languageName) override;
    bool Speak(const std::wstring& tokenText) override;
    bool PlayArchiveFile(const std::wstring& archivePath, const std::wstring& fileName) override;
    bool PlayFile(const std::wstring& path) override;
    std::string GetStatusText() override;
    bool Abort() override;
    bool Close() override;
    bool SetOutputMode(int32_t mode) override;
    int32_t GetOutputMode() override;
    bool SetVolume(int32_t percent) override;
    int32_t GetVolume() override;
    void SetDeviceVolumeControl(bool enabled) override;

    // The token text as it is queued: brackets and the closing "[EOF]" gone.
    static std::wstring PrepareText(const std::wstring& tokenText);
    // A sample as the voice amplifies it.
    static int16_t Amplify(int16_t sample);
    // The engine's lingware folder of the last Init, in the 8-bit code page.
    std::string GetLingwareFolder() const { return lingwareFolder_; }

private:
    friend struct SvoxEngineContext;

    std::unique_ptr<SvoxEngineContext> context_;
    std::wstring languageName_;
    std::string lingwareFolder_;
    CountedMutex closeMutex_;
};

// The voice as the core keeps it; the pointer is empty when it cannot be made.
void CreateSvoxVoice(six::RefCntPtr<IVoice>& out);
