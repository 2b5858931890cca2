#pragma once
// The slide show of the device's demonstration mode: frames of a picture, a sound and a
// display time, described by "DemoPlayerConfig.xml" inside an SFS archive that the settings
// name per screen size. The demo screen asks for one frame after the other; the player has
// no thread or timer of its own and is used from the interface thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/csfs_file.h"
#include "base/sfs.h"

class TiXmlDocument;

struct DemoFrame {
    int32_t frameTime = 0; // as stored, handed to the demo screen unchanged
    std::wstring bitmap;   // picture file inside the archive's folder
    std::wstring sound;    // sound file inside the archive
};

class DemoPlayer {
public:
    DemoPlayer();
    ~DemoPlayer();
    DemoPlayer(const DemoPlayer&) = delete;
    DemoPlayer& operator=(const DemoPlayer&) = delete;

    // Mounts the archive of the current screen size and loads the sequence; true with at
    // least one frame.
    bool Open();
    // The next frame (picture handle 0 when it cannot be loaded); the configuration is
    // opened on the first request. False, both outputs 0, when there is no frame.
    bool NextFrame(uintptr_t& picture, int32_t& frameTime);
    // Frees the frames' cached pictures and rewinds to the first frame.
    void ReleaseBitmaps();
    void Close();

    const std::vector<DemoFrame>& GetFrames() const { return m_frames; }
    const std::wstring& GetArchivePath() const { return m_archivePath; }

private:
    bool FindArchive(std::wstring& path) const;
    bool LoadSequence();
    std::wstring MemberPath(const std::wstring& name) const { return m_folder + L"\\" + name; }

    SfsFile m_configFile;
    SfsMountHandle m_mount;
    std::unique_ptr<TiXmlDocument> m_document;
    std::wstring m_archivePath;
    std::wstring m_folder;
    size_t m_currentFrame = 0;
    std::vector<DemoFrame> m_frames;
    bool m_opened = false; // archive mounted and configuration read
};
