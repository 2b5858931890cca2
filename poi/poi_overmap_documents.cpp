/*
 * Loads POI description archives, parses a template and a data document from each and answers path
 * queries on them. Load files a record and makes it current only after both documents and their
 * general data could be read; until then a failure unmounts the archive and changes nothing else.
 * The current record and documents are plain pointers into records that archives_ owns, so they
 * are cleared before such a record is destroyed. Unmounting needs the record and therefore also
 * comes before its destruction.
 */
#include "poi/poi_overmap_documents.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "base/xml_path.h"
#include "platform/text.h"
#include "poi/poi_info_texts_interface.h"

namespace {

const wchar_t kTemplateMember[] = L"PoiInfo.xml";
const wchar_t kDataMember[] = L"PoiData.xml";

TiXmlElement* Root(TiXmlDocument* document)
{
    return document ? document->RootElement() : nullptr;
}

// The member's bytes are text in the device's code page, ending at the first NUL; the tree
// holds UTF-8.
void ParseCodePageText(const std::vector<uint8_t>& bytes, TiXmlDocument& document)
{
    const auto* begin = reinterpret_cast<const char*>(bytes.data());
    // Without a NUL the whole buffer counts; with one at index 120, the first 120 bytes are the
    // text.
    const size_t length = std::find(bytes.begin(), bytes.end(), uint8_t{0}) - bytes.begin();
    const std::string utf8 = plat::WideToUtf8(plat::CodePageToWide(std::string_view(begin, length)));
    // Parse errors are not looked at here. A text without a root element or without the general
    // entries is turned down later, by ReadGeneralData.
    document.Parse(utf8.c_str(), nullptr, TIXML_ENCODING_UTF8);
}

} // namespace

// Both documents exist from the start, which Load relies on when it dereferences them without a
// test.
PoiOvermapArchive::PoiOvermapArchive()
    : templateDocument(std::make_unique<TiXmlDocument>()), dataDocument(std::make_unique<TiXmlDocument>())
{}

PoiOvermapArchive::~PoiOvermapArchive() = default;

PoiOvermapDocuments::PoiOvermapDocuments(IPoiInfoTexts& texts) : texts_(texts) {}

PoiOvermapDocuments::~PoiOvermapDocuments()
{
    ClearCurrent();
    archives_.clear();
}

bool PoiOvermapDocuments::Load(const std::wstring& archivePath)
{
    // A second record of a loaded path would share its mount, and discarding it would
    // unmount the archive under the registered one.
    if (archives_.count(archivePath) != 0)
        return false;
    std::unique_ptr<PoiOvermapArchive> record(new (std::nothrow) PoiOvermapArchive);
    if (!record)
        return false;
    if (!texts_.MountArchive(*record, archivePath)) {
        Discard(std::move(record));
        return false;
    }
    // The data document is not opened when the template could not be read.
    const bool haveTemplate = ReadDocument(*record, kTemplateMember, *record->templateDocument);
    const bool haveData = haveTemplate && ReadDocument(*record, kDataMember, *record->dataDocument);
    // The general data is read before the record is selected, so a failed load leaves the
    // current archive and its general data as they were.
    PoiGeneralData templateGeneral;
    PoiGeneralData dataGeneral;
    if (!haveData || !ReadGeneralData(record->templateDocument.get(), templateGeneral) ||
        !ReadGeneralData(record->dataDocument.get(), dataGeneral)) {
        Discard(std::move(record));
        return false;
    }
    // The plain pointer is taken first, since the record is empty once it has been moved into the
    // map. The object itself does not move, so the pointer stays good.
    PoiOvermapArchive* loaded = record.get();
    archives_.emplace(archivePath, std::move(record));
    Select(loaded);
    templateGeneral_ = std::move(templateGeneral);
    dataGeneral_ = std::move(dataGeneral);
    return true;
}

// True means that the member was there and its bytes went to the parser, not that they were valid
// XML. The member is closed on each way out, also when opening it found nothing.
bool PoiOvermapDocuments::ReadDocument(PoiOvermapArchive& record, const std::wstring& name, TiXmlDocument& document)
{
    const uint32_t size = texts_.OpenMember(record, name);
    if (size == 0) {
        texts_.CloseMember(record);
        return false;
    }
    std::vector<uint8_t> bytes;
    try {
        bytes.resize(size);
    } catch (const std::bad_alloc&) {
        texts_.CloseMember(record);
        return false;
    }
    uint32_t got = 0;
    while (got < size) {
        const uint32_t n = texts_.ReadMember(record, got, bytes.data() + got, size - got);
        if (n == 0)
            break;
        // The count is capped at the room left. With 90 of 100 bytes read, a reported 20 adds only
        // 10; otherwise got would pass the size and the unsigned size - got in a later subtraction
        // would wrap to a huge number.
        got += std::min(n, size - got);
    }
    texts_.CloseMember(record);
    // Only the bytes read: the rest of the buffer was never filled.
    bytes.resize(got);
    ParseCodePageText(bytes, document);
    return true;
}

// Takes over a record that never reached the map. It is unmounted while it still exists and
// destroyed on return.
void PoiOvermapDocuments::Discard(std::unique_ptr<PoiOvermapArchive> record)
{
    if (record)
        texts_.UnmountArchives(*record);
}

// Removing a record that is not the current one leaves the selection and its general data as they
// are.
bool PoiOvermapDocuments::Remove(const std::wstring& archivePath)
{
    const auto found = archives_.find(archivePath);
    if (found == archives_.end())
        return false;
    // The current pointers must not outlive the record.
    if (current_ == found->second.get())
        ClearCurrent();
    texts_.UnmountArchives(*found->second);
    const size_t before = archives_.size();
    archives_.erase(found);
    return archives_.size() + 1 == before;
}

// The selection goes first, then the mounts, and the records last, because unmounting still works
// on them.
bool PoiOvermapDocuments::RemoveAll()
{
    ClearCurrent();
    for (auto& [path, record] : archives_)
        texts_.UnmountArchives(*record);
    archives_.clear();
    return archives_.empty();
}

// The map keeps ownership: the pointer is good until the path is removed or RemoveAll runs.
PoiOvermapArchive* PoiOvermapDocuments::Find(const std::wstring& archivePath)
{
    const auto found = archives_.find(archivePath);
    return found == archives_.end() ? nullptr : found->second.get();
}

// Only the pointers change here. The stored general data still belong to the earlier selection
// until ReadGeneralData is called; Load puts in the values it has already read. A refused record
// leaves the selection alone.
bool PoiOvermapDocuments::Select(PoiOvermapArchive* record)
{
    if (!record || !record->templateDocument || !record->dataDocument)
        return false;
    current_ = record;
    currentTemplate_ = record->templateDocument.get();
    currentData_ = record->dataDocument.get();
    return true;
}

// The general data go with the pointers, so HasLanguage finds no language once nothing is
// selected.
void PoiOvermapDocuments::ClearCurrent()
{
    current_ = nullptr;
    currentTemplate_ = nullptr;
    currentData_ = nullptr;
    templateGeneral_ = PoiGeneralData();
    dataGeneral_ = PoiGeneralData();
}

TiXmlDocument* PoiOvermapDocuments::GetDocument(int which) const
{
    if (which == kTemplateDocument)
        return currentTemplate_;
    if (which == kDataDocument)
        return currentData_;
    return nullptr;
}

bool PoiOvermapDocuments::ReadGeneralData()
{
    // Both reads run before the results are combined, so a failing template does not keep the data
    // document from being read.
    const bool templateRead = ReadGeneralData(currentTemplate_, templateGeneral_);
    const bool dataRead = ReadGeneralData(currentData_, dataGeneral_);
    return templateRead && dataRead;
}

// On failure the output may be partly overwritten, with its languages already gone, which is why
// Load reads into local values first.
bool PoiOvermapDocuments::ReadGeneralData(TiXmlDocument* document, PoiGeneralData& out)
{
    out.languages.clear();
    if (!GetFloat(document, L"/PoiOvermap/General/Version", out.version) ||
        !GetInt(document, L"/PoiOvermap/General/Languages/Default", out.defaultLanguage) ||
        !GetString(document, L"/PoiOvermap/General/StringMode", out.stringMode))
        return false;
    // Entries are counted from 0 and the first one that cannot be read ends the list: with three
    // languages, indexes 0 to 2 are stored and 3 stops the loop. An entry after a gap is not
    // reached, and an empty list still counts as success.
    for (int32_t i = 0;; ++i) {
        int32_t language = 0;
        const std::wstring path = L"/PoiOvermap/General/Languages/Language[" + std::to_wstring(i) + L"]";
        if (!GetInt(document, path, language))
            break;
        out.languages.push_back(language);
    }
    return true;
}

// Only the languages of the data document count; those of the template are not asked.
bool PoiOvermapDocuments::HasLanguage(int32_t language) const
{
    return std::find(dataGeneral_.languages.begin(), dataGeneral_.languages.end(), language) !=
           dataGeneral_.languages.end();
}

int32_t PoiOvermapDocuments::GetHeadTextId(TiXmlDocument* document)
{
    // Stays -1 when there is no document or it has no root element.
    int32_t id = -1;
    GetInt(document, L"/PoiOvermap/Head/Text", id);
    return id;
}

// The root is tested first, so asking without a selected document gives false and leaves the
// output untouched; the other getters below do the same.
bool PoiOvermapDocuments::GetFloat(TiXmlDocument* document, const std::wstring& path, float& out)
{
    return Root(document) && XmlPath::GetFloat(Root(document), path.c_str(), out);
}

bool PoiOvermapDocuments::GetInt(TiXmlDocument* document, const std::wstring& path, int32_t& out)
{
    return Root(document) && XmlPath::GetInt(Root(document), path.c_str(), out);
}

bool PoiOvermapDocuments::GetString(TiXmlDocument* document, const std::wstring& path, std::wstring& out)
{
    return Root(document) && XmlPath::GetString(Root(document), path.c_str(), out);
}

bool PoiOvermapDocuments::GetStringList(TiXmlDocument* document, const std::wstring& path,
                                        std::vector<std::wstring>& out)
{
    // Gathered apart and then appended: two entries already in the output and three found make
    // five, and a failed lookup leaves the two as they were.
    std::vector<std::wstring> found;
    if (!Root(document) || !XmlPath::GetStringList(Root(document), path.c_str(), found))
        return false;
    out.insert(out.end(), found.begin(), found.end());
    return true;
}
