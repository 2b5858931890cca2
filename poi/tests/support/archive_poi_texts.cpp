/*
 * Mounts an archive for a POI text record and reads its members as files in the archive's folder.
 * MountArchive must come first, since OpenMember builds its path from the folder stored there.
 */
#include "poi/tests/support/archive_poi_texts.h"

#include "base/path_functions.h"
#include "base/sfs.h"
#include "poi/poi_overmap_documents.h"

bool ArchivePoiInfoTexts::MountArchive(PoiOvermapArchive& record, const std::wstring& archivePath)
{
    if (archivePath.empty() || !SfsMountHandle::Create(record.mount) || !record.mount.Mount(archivePath))
        return false;
    record.folder = DirectoryOfPath(archivePath);
    record.path = archivePath;
    return true;
}

uint32_t ArchivePoiInfoTexts::OpenMember(PoiOvermapArchive& record, const std::wstring& name)
{
    // A failed open returns 0, the same as an empty member.
    if (!record.memberFile.Open(record.folder + L"\\" + name, 0, 1, 2, 0))
        return 0;
    return record.memberFile.GetSize();
}

uint32_t ArchivePoiInfoTexts::ReadMember(PoiOvermapArchive& record, uint32_t position, void* buffer, uint32_t count)
{
    // If the seek ends elsewhere, nothing is read, so the caller never gets bytes from a wrong
    // position.
    if (record.memberFile.Seek(static_cast<int32_t>(position), 0) != position)
        return 0;
    return record.memberFile.Read(buffer, count);
}

void ArchivePoiInfoTexts::CloseMember(PoiOvermapArchive& record)
{
    record.memberFile.Close();
}

void ArchivePoiInfoTexts::UnmountArchives(PoiOvermapArchive& record)
{
    // The member file lies inside the mount, so it is closed before the mount goes.
    record.memberFile.Close();
    record.mount.UnmountAll();
}
