#pragma once
// What the POI description documents and pages need of the application's POI text store:
// mounting a description archive, reading its members and its language string tables. The
// store lives above this folder and implements this.
#include <cstdint>
#include <string>

struct PoiOvermapArchive;

class IPoiInfoTexts {
public:
    virtual ~IPoiInfoTexts() = default;
    // Mounts the archive for the record and sets its folder and path; false for an empty
    // path or a failed mount.
    virtual bool MountArchive(PoiOvermapArchive& record, const std::wstring& archivePath) = 0;
    // Opens the member of the record's folder through the record's member file; its size,
    // 0 when it is missing.
    virtual uint32_t OpenMember(PoiOvermapArchive& record, const std::wstring& name) = 0;
    // Bytes of the open member from the position; the count actually read.
    virtual uint32_t ReadMember(PoiOvermapArchive& record, uint32_t position, void* buffer, uint32_t count) = 0;
    virtual void CloseMember(PoiOvermapArchive& record) = 0;
    virtual void UnmountArchives(PoiOvermapArchive& record) = 0;
    // Text number n (from 1) of the current archive's string table of the language; empty
    // outside the table.
    virtual std::wstring GetString(int32_t number, int32_t language) = 0;
};
