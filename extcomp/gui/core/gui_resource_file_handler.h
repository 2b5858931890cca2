#pragma once
// Opens the interface's files by name: from the resource pack (one file of named members
// behind a sorted directory) or as loose files below a folder prefix, in the order the
// application chooses. Callers read the returned file and hand it back with Close.
//
// A pack on disk stays open from its directory's reading to its unloading. A loose file found
// missing is not looked for again while the pack stays set: every picture of every dialog
// would otherwise be looked for on the disk at each load.
//
// Opening and closing may come from several threads (the start's pictures load beside the
// interface): they take the handler's lock, since the open files, the pack's file and its
// position are shared. The pack is set before another thread opens anything.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/text_string.h"
#include "extcomp/gui/core/gui_list.h"

class CDiskFile;
class CFileBase;

class CGUIResourceFileHandler {
public:
    enum State : int32_t { kNoPack = 0, kPackInMemory = 1, kPackOnDisk = 2 };
    enum SearchOrder : int32_t { kPackFirst = 0, kDiskFirst = 1 };
    static constexpr uint32_t kHandlerVersion = 1;
    // Loose files found missing that are remembered.
    static constexpr size_t kMissingFilesKept = 4096;

    // The single handler; CreateInstance does nothing when it exists.
    static void CreateInstance();
    static void DeleteInstance();
    static CGUIResourceFileHandler* GetInstance();

    CGUIResourceFileHandler();
    CGUIResourceFileHandler(const CGUIResourceFileHandler&) = delete;
    CGUIResourceFileHandler& operator=(const CGUIResourceFileHandler&) = delete;
    virtual ~CGUIResourceFileHandler();

    // A file for the name, or null. Owned by the handler until Close.
    virtual CFileBase* Open(const CTextString& name);

    // Reads the pack's directory from prefix + name. A pack already set is reported only;
    // a missing, foreign or damaged pack is thrown (the state stays set, without directory,
    // until UnloadResourceFile).
    void SetResourceData(const CTextString& name);
    // Takes a whole pack image that the caller keeps in memory while it is set.
    void SetResourceData(const uint8_t* image, uint32_t size);

    // True when the file was handed out here; a member opened several times is released at
    // its last Close.
    bool Close(CFileBase* file);
    // Releases every open file, the directory and the pack data; back to no pack.
    void UnloadResourceFile();

    State GetState() const { return m_state; }
    uint32_t GetMemberCount() const { return static_cast<uint32_t>(m_directory.size()); }
    uint32_t GetOpenFileCount() const
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        return m_openFiles.GetCount();
    }

    // Written directly by the application: put before every name opened from disk, and
    // which source is tried first (any other value opens nothing).
    CTextString prefix;
    int32_t searchOrder = kPackFirst;

private:
    struct DirectoryEntry {
        CTextString name;
        uint32_t size;
        uint32_t offset;
    };
    struct OpenFile {
        CFileBase* file;
        uint8_t* buffer;     // copy of a member read from the pack file
        int32_t memberIndex; // -1 for disk files
        uint32_t opens;
        bool operator==(const OpenFile& other) const { return file == other.file; }
    };

    // A failure is reported, or handed to the caller through failure when given.
    CFileBase* OpenFromDisk(const CTextString& name, CTextString* failure = nullptr);
    CFileBase* OpenFromPack(const CTextString& name, int32_t& memberIndex, uint8_t*& buffer);
    int32_t FindMember(const CTextString& name) const;
    // False when a field points outside the loaded data, a member outside the pack or the
    // names are not sorted; the directory stays empty then.
    bool BuildDirectory(const uint8_t* data, uint32_t loadedSize, uint64_t packSize);
    CTextString ModeText() const;

    State m_state = kNoPack;
    CTextString m_packPath;
    std::unique_ptr<CDiskFile> m_pack; // the pack on disk, open while set
    // Loose files (prefix and name) found missing, with the reason of the failed opening.
    std::unordered_map<std::string, uint32_t> m_missing;
    std::vector<uint8_t> m_packData;      // directory block of a pack on disk
    const uint8_t* m_packImage = nullptr; // the caller's image of a pack in memory
    std::vector<DirectoryEntry> m_directory;
    CGUIList<OpenFile> m_openFiles; // newest first
    mutable std::mutex m_lock;      // over the open files, the pack's file and the missing files
};
