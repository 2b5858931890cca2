#pragma once
// The POI text store's archive part over the real archive layer: the archive is mounted, its
// members are read through the record's member file. The string tables are the user's.
#include <cstdint>
#include <string>

#include "poi/poi_info_texts_interface.h"

class ArchivePoiInfoTexts : public IPoiInfoTexts {
public:
    bool MountArchive(PoiOvermapArchive& record, const std::wstring& archivePath) override;
    uint32_t OpenMember(PoiOvermapArchive& record, const std::wstring& name) override;
    uint32_t ReadMember(PoiOvermapArchive& record, uint32_t position, void* buffer, uint32_t count) override;
    void CloseMember(PoiOvermapArchive& record) override;
    void UnmountArchives(PoiOvermapArchive& record) override;
};
