// POI description archives: "PoiInfo.xml" (the template) and "PoiData.xml" (the POIs' data)
// are packed into an archive with one picture, loaded, and every page of the first POIs is
// built in a few languages with their titles, sounds and route files.
// Input: the template as a part of its own (fuzz_support.h), the data document the rest.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/path_functions.h"
#include "base/sfs.h"
#include "fuzz/fuzz_support.h"
#include "poi/poi_info_texts.h"
#include "poi/poi_overmap_data.h"
#include "poi/poi_overmap_documents.h"
#include "poi/poi_page_reader.h"
#include "tools/sfs/sfs_writer.h"

namespace {

const wchar_t kArchive[] = L"\\Poi\\Fuzz.sfs";

// The text store's archive part over the archive layer, and a short string table.
class ArchiveTexts : public IPoiInfoTexts {
public:
    bool MountArchive(PoiOvermapArchive& record, const std::wstring& archivePath) override
    {
        if (archivePath.empty() || !SfsMountHandle::Create(record.mount) || !record.mount.Mount(archivePath))
            return false;
        record.folder = DirectoryOfPath(archivePath);
        record.path = archivePath;
        return true;
    }
    uint32_t OpenMember(PoiOvermapArchive& record, const std::wstring& name) override
    {
        return record.memberFile.Open(record.folder + L"\\" + name, 0, 1, 2, 0) ? record.memberFile.GetSize() : 0;
    }
    uint32_t ReadMember(PoiOvermapArchive& record, uint32_t position, void* buffer, uint32_t count) override
    {
        if (record.memberFile.Seek(static_cast<int32_t>(position), 0) != position)
            return 0;
        return record.memberFile.Read(buffer, count);
    }
    void CloseMember(PoiOvermapArchive& record) override { record.memberFile.Close(); }
    void UnmountArchives(PoiOvermapArchive& record) override
    {
        record.memberFile.Close();
        record.mount.UnmountAll();
    }
    std::wstring GetString(int32_t number, int32_t /*language*/) override
    {
        return number >= 1 && number <= 3 ? L"text " + std::to_wstring(number) : std::wstring();
    }
};

// Ids for everything, so that pictures are registered and released.
class AllIds : public IDynamicImages {
public:
    int32_t RegisterDynamicImage(const six::RefCntPtr<PoiPicture>&) override { return kFirstDynamicImageId; }
    void FreeDynamicImage(int32_t) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::Start();
    fuzzsupport::ByteReader reader(data, size);
    const std::vector<uint8_t> templateXml = reader.TakePart();
    const std::vector<uint8_t> dataXml(reader.Rest(), reader.Rest() + reader.RestSize());
    sfswriter::Options options;
    options.kind = sfswriter::BlockKind::Stored;
    const sfswriter::Archive archive = sfswriter::Build(
        {{L"PoiInfo.xml", templateXml}, {L"PoiData.xml", dataXml}, {L"pics\\p.bmp", {'B', 'M', 0, 0}}}, options);
    if (archive.bytes.empty() || !fuzzsupport::PutFile(kArchive, archive.bytes))
        return 0;
    ArchiveTexts texts;
    {
        PoiOvermapDocuments documents(texts);
        if (documents.Load(kArchive)) {
            six::RefCntPtr<PoiOvermapData> store(new PoiOvermapData(nullptr, std::make_shared<AllIds>()));
            PoiPageReader pages(documents, texts, six::IntfPtr<IPoiImageStore>(store));
            for (int32_t poi = 0; poi <= 3; ++poi) {
                for (int32_t language : {1, 2}) {
                    std::vector<six::RefCntPtr<PoiPage>> list;
                    pages.GetPages(poi, language, list);
                    std::wstring sound;
                    pages.GetPageSoundFile(poi, 1, language, sound);
                }
                std::vector<std::wstring> routes;
                pages.GetRouteFiles(poi, routes);
            }
            PoiOvermapDocuments::GetHeadTextId(documents.GetDocument(PoiOvermapDocuments::kTemplateDocument));
        }
        documents.RemoveAll();
    }
    return 0;
}
