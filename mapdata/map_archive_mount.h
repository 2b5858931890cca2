#pragma once
// A counted mount of a map archive (".map", ".ovm", ".jct") in place, under the folder that
// holds it. Data sets opened side by side may mount the same archive, or archives of one
// folder (the archive layer unmounts a folder as a whole); the folder stays mounted until the
// last of its users releases it, so closing one data set never takes away the files of
// another. Safe on any thread.
#include <cstdint>
#include <string>

class SfsArchiveSet;

class MapArchiveMount {
public:
    MapArchiveMount() = default;
    ~MapArchiveMount() { Release(); }
    MapArchiveMount(MapArchiveMount&& other) noexcept;
    MapArchiveMount& operator=(MapArchiveMount&& other) noexcept;
    MapArchiveMount(const MapArchiveMount&) = delete;
    MapArchiveMount& operator=(const MapArchiveMount&) = delete;

    // Releases what it held, then mounts the archive (or joins its folder's mount). False
    // when the archive cannot be mounted; nothing is held then.
    bool Mount(const std::wstring& archivePath);
    // Drops this use; the last use of a folder unmounts it.
    void Release();
    bool IsMounted() const { return !folderKey_.empty(); }
    // The archive set of the folder's mount (null when not mounted); valid while mounted.
    const SfsArchiveSet* GetSet() const;

    // Whether any archive is mounted through these mounts, process-wide.
    static bool AnyMounted();
    // Users of the folder that holds the archive path (for diagnosis and tests).
    static int32_t UserCount(const std::wstring& archivePath);

private:
    std::wstring folderKey_;
};
