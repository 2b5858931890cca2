// POI description archives: "PoiInfo.xml" (the template) and "PoiData.xml" (the POIs' data)
// are packed into an archive with one picture, loaded, and every page of the first POIs is
// built in a few languages with their titles, sounds and route files.
// Input: the template as a part of its own (fuzz_support.h), the data document the rest.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "poi/poi_overmap_data.h"
#include "poi/poi_overmap_documents.h"
#include "poi/poi_page_reader.h"
#include "poi/tests/support/archive_poi_texts.h"
#include "tools/sfs/sfs_writer.h"

namespace {

const wchar_t kArchive[] = L"\\Poi\\Fuzz.sfs";

// The archive part of the text store and a short string table.
class ArchiveTexts : public ArchivePoiInfoTexts {
public:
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
