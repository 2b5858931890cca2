/*
 * Supplies the titles, pages, pictures and tour storage of POI data sets, which are archives
 * mounted on demand. The public calls first select the data set for a key, then let the page
 * reader and the document store do the work. Those two come back to this object for archive access
 * and for texts in a given language. One file member serves all reads, so opening a data set file
 * ends any earlier one. The selected data set is shared state too, and the language choice depends
 * on it.
 */
#include "appcore/poi_info_texts.h"

#include <algorithm>
#include <new>

#include "base/path_functions.h"
#include "mapdata/map_level_profile.h"
#include "navilib/navilib_core_impl.h"
#include "platform/text.h"
#include "poi/poi_overmap_data.h"

namespace {

CPoiInfoTexts* g_instance = nullptr; // interface thread only

// CSfsFile's index tables: read access, shared read, open existing, no flags.
constexpr uint32_t kReadAccess = 0;
constexpr uint32_t kShareRead = 1;
constexpr uint32_t kOpenExisting = 2;

// The POI packages whose tours are stored.
constexpr int32_t kTourPackageKinds[] = {2, 3};

// Assembles a little-endian value: 01 02 00 00 gives 513. The casts come before the shifts, so a
// high top byte does not run into the sign bit of an int.
uint32_t U32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Gives an empty pointer while no core has been created, so callers can fall back instead of
// requiring one.
six::RefCntPtr<NaviLibCoreImpl> ExistingCore()
{
    return IsNaviLibCoreCreated() ? GetNaviLibCoreImpl() : six::RefCntPtr<NaviLibCoreImpl>();
}

} // namespace

CPoiInfoTexts* CPoiInfoTexts::Instance()
{
    // If the object's allocation fails the pointer stays null, so callers must expect null, and a
    // later call tries again.
    if (!g_instance)
        g_instance = new (std::nothrow) CPoiInfoTexts;
    return g_instance;
}

void CPoiInfoTexts::Release()
{
    // Deleting null does nothing, so a repeated Release is harmless; Instance afterwards builds a
    // new object.
    delete g_instance;
    g_instance = nullptr;
}

CPoiInfoTexts::CPoiInfoTexts()
{
    SfsMountHandle::Create(m_mounts);
    // The page reader takes a reference to the documents, so they must exist before it.
    m_documents = std::make_unique<PoiOvermapDocuments>(*this);
    m_pages = std::make_unique<PoiPageReader>(*m_documents, *this, PoiOvermapData::Instance());
}

CPoiInfoTexts::~CPoiInfoTexts()
{
    // Pictures go back to the store by path, and FillPage lists a path once, so each gets one
    // release here.
    if (six::IntfPtr<IPoiImageStore> images = PoiOvermapData::Instance())
        for (const auto& [path, id] : m_headPictures)
            images->ReleaseImageByPath(path);
    m_headPictures.clear();
    UnloadAll();
    // The page reader works on the documents.
    m_pages.reset();
    m_documents.reset();
    // The open file may belong to a mounted archive, so it is closed before the mounts are
    // destroyed.
    CloseFile();
    m_mounts.Destroy();
}

bool CPoiInfoTexts::MountDataSet(const std::wstring& path, PoiOvermapArchive& record)
{
    if (path.empty())
        return false;
    // A handle that is already valid is reused; a new one is created only for a record without.
    if (!record.mount.IsValid() && !SfsMountHandle::Create(record.mount))
        return false;
    record.path = path;
    // Later opens build their paths from this folder, so it has to be set even though the mount
    // itself takes the full path.
    record.folder = DirectoryOfPath(path);
    return record.mount.Mount(path);
}

// Returns the file's size. A failed open and an empty file both give 0, so callers cannot tell
// them apart.
uint32_t CPoiInfoTexts::OpenDataSetFile(const std::wstring& name, PoiOvermapArchive& record)
{
    CloseFile();
    if (!m_file.Open(record.folder + L"\\" + name, kReadAccess, kShareRead, kOpenExisting, 0))
        return 0;
    return m_file.GetSize();
}

// May deliver fewer bytes than asked; ReadExactly is the variant for callers that need the full
// length. 0 stands for a closed file or a failed seek as well as for nothing read.
uint32_t CPoiInfoTexts::ReadAt(void* buffer, uint32_t length, uint32_t offset)
{
    // The archive layer seeks with a signed offset.
    if (!m_file.IsOpen() || offset > 0x7FFFFFFFu || m_file.Seek(static_cast<int32_t>(offset), 0) != offset)
        return 0;
    return m_file.Read(buffer, length);
}

void CPoiInfoTexts::CloseFile()
{
    if (m_file.IsOpen())
        m_file.Close();
}

// Repeats partial reads until the length is reached, so 8 bytes may arrive as 5 and then 3. On
// failure the buffer can be partly filled. A length of 0 succeeds without touching the file.
bool CPoiInfoTexts::ReadExactly(void* buffer, uint32_t length, uint32_t offset)
{
    uint32_t got = 0;
    auto* bytes = static_cast<uint8_t*>(buffer);
    while (got < length) {
        const uint32_t n = ReadAt(bytes + got, length - got, offset + got);
        // No progress would loop forever, and a count above the remainder would make the next
        // subtraction wrap.
        if (n == 0 || n > length - got)
            return false;
        got += n;
    }
    return true;
}

// The table starts with a 4-byte entry count, followed by 8-byte entries of text offset and
// length. Numbers count from 1. An unknown number, a damaged entry or malformed text gives an
// empty string.
std::wstring CPoiInfoTexts::GetLanguageString(int32_t language, int32_t number)
{
    PoiOvermapArchive* record = m_documents->GetCurrentArchive();
    if (!record)
        return {};
    const uint32_t size = OpenDataSetFile(L"Lang_" + std::to_wstring(language) + L".dat", *record);
    std::wstring text;
    // Every value of the table is outside input: the index entry, the offset and the length
    // must lie inside the file, so a damaged table can neither read elsewhere nor make the
    // buffer wrap.
    uint8_t field[8];
    // The tests run left to right: the count is read only if the file can hold it, and compared
    // only once it has been read.
    if (size >= 4 && number >= 1 && ReadExactly(field, 4, 0) && static_cast<uint32_t>(number) <= U32(field)) {
        // Entry 1 lies at byte 4, entry 2 at byte 12. The 64-bit arithmetic keeps a large number
        // from wrapping to a small position.
        const uint64_t entry = 8ull * static_cast<uint32_t>(number) - 4;
        if (entry + 8 <= size && ReadExactly(field, 8, static_cast<uint32_t>(entry))) {
            const uint32_t offset = U32(field);
            const uint32_t length = U32(field + 4);
            std::string bytes;
            // Summed in 64 bits: offset 0xFFFFFFF0 with length 0x20 would wrap to 0x10 in 32 bits
            // and pass the test.
            if (length != 0 && static_cast<uint64_t>(offset) + length <= size) {
                bytes.resize(length);
                if (!ReadExactly(bytes.data(), length, offset))
                    bytes.clear();
            }
            // The text ends at its first NUL, as a terminated string would.
            bytes.resize(std::min(bytes.size(), bytes.find('\0')));
            const std::wstring decoded = plat::Utf8ToWide(bytes);
            // Malformed UTF-8 decodes to replacement characters, which do not encode back to
            // the same bytes.
            if (!decoded.empty() && plat::WideToUtf8(decoded) == bytes)
                text = decoded;
        }
    }
    CloseFile();
    return text;
}

// A data set already held is made current and its general data read again; an unknown key is
// loaded. Everything below that asks for the current archive or language relies on this call
// having succeeded.
bool CPoiInfoTexts::SelectDataSet(const std::wstring& key)
{
    if (PoiOvermapArchive* record = m_documents->Find(key)) {
        m_documents->Select(record);
        return m_documents->ReadGeneralData();
    }
    return m_documents->Load(key);
}

int32_t CPoiInfoTexts::PageLanguage() const
{
    int32_t language = 0;
    if (six::RefCntPtr<NaviLibCoreImpl> core = ExistingCore())
        if (std::shared_ptr<IAppFunctionality> app = core->GetAppFunctionality())
            language = app->GetLanguage();
    // The application's language, or 0 without a core, is used only if the current data set has
    // it; otherwise the data set's own default applies.
    if (!m_documents->HasLanguage(language))
        language = m_documents->GetTemplateGeneralData().defaultLanguage;
    return language;
}

bool CPoiInfoTexts::FillPage(const std::wstring& key, int32_t poi, CPoiPageList& list)
{
    // Cleared before anything can fail, so a false result leaves an empty list rather than the
    // previous rows.
    list.Clear();
    if (!SelectDataSet(key))
        return false;
    TiXmlDocument* info = m_documents->GetDocument(PoiOvermapDocuments::kTemplateDocument);
    PoiOvermapArchive* record = m_documents->GetCurrentArchive();
    if (!info || !record)
        return false;
    const int32_t language = PageLanguage();

    const int32_t titleNumber = PoiOvermapDocuments::GetHeadTextId(info);
    const std::wstring title = titleNumber == -1 ? std::wstring() : GetLanguageString(language, titleNumber);
    // Title and picture are set once in the shared entry; the loop below changes just the line
    // text before adding the entry for a page.
    m_current.title = CTextString(title.c_str());

    // Reset so that a data set without a usable picture does not inherit the one from an earlier
    // call.
    m_current.headPictureId = 0;
    std::wstring picture;
    // The name comes from the data set: it must stay inside the data set's folder.
    if (PoiOvermapDocuments::GetString(info, L"/PoiOvermap/Head/Bitmap", picture) &&
        MapLevelProfile::IsSafeRelativePath(picture) && !picture.empty()) {
        const std::wstring path = record->folder + L"\\" + picture;
        six::IntfPtr<IPoiImageStore> images = PoiOvermapData::Instance();
        const int32_t id = images ? images->LoadImageFromArchive(path) : 0;
        if (id > 0) {
            m_current.headPictureId = static_cast<uint32_t>(id);
            // Filling the list again for the same data set meets the same path, which must not be
            // listed a second time.
            bool known = false;
            for (const auto& held : m_headPictures)
                known = known || held.first == path;
            if (!known)
                m_headPictures.emplace_back(path, id);
        }
    }

    // Pages count from 1 and the first empty title ends the list: with titles for 1, 2 and 4, two
    // rows are added. No title at all still counts as success.
    for (int32_t page = 1;; ++page) {
        const std::wstring line = m_pages->GetPageTitle(poi, page, language);
        if (line.empty())
            break;
        m_current.lineText = CTextString(line.c_str());
        list.Add(m_current);
    }
    return true;
}

bool CPoiInfoTexts::GetPageBlock(const std::wstring& key, int32_t poi, int32_t page, six::RefCntPtr<PoiPage>& out)
{
    // Selected anew on each call, since another key may have become current in between.
    if (!SelectDataSet(key))
        return false;
    return m_pages->BuildPage(poi, page, PageLanguage(), out);
}

bool CPoiInfoTexts::GetPoiTexts(const std::wstring& key, int32_t poi, std::vector<std::wstring>& list)
{
    if (!SelectDataSet(key))
        return false;
    return m_pages->GetRouteFiles(poi, list);
}

void CPoiInfoTexts::UnloadAll()
{
    m_documents->RemoveAll();
}

std::shared_ptr<IRouteStorage> CPoiInfoTexts::GetTourStorage()
{
    six::RefCntPtr<NaviLibCoreImpl> core = ExistingCore();
    std::shared_ptr<MapFunctionality> maps = core ? core->GetMapFunctionalityImpl() : nullptr;
    if (!maps)
        return nullptr;
    std::vector<PoiOvermapTypePtr> types;
    maps->GetRegisteredOvermapTypes(types);
    // Registration order decides, not the order of the kinds: if kind 3 is registered ahead of
    // kind 2, the storage is made from the category file of kind 3.
    for (const PoiOvermapTypePtr& type : types) {
        for (int32_t kind : kTourPackageKinds)
            if (type->GetType() == kind)
                return core->CreateRouteStorage(type->GetCategoryFile().c_str());
    }
    return nullptr;
}

bool CPoiInfoTexts::MountArchive(PoiOvermapArchive& record, const std::wstring& archivePath)
{
    return MountDataSet(archivePath, record);
}

uint32_t CPoiInfoTexts::OpenMember(PoiOvermapArchive& record, const std::wstring& name)
{
    return OpenDataSetFile(name, record);
}

// The record is not needed because the single open file is read, so OpenMember must have come
// before. Position and buffer swap places on the way to ReadAt.
uint32_t CPoiInfoTexts::ReadMember(PoiOvermapArchive& /*record*/, uint32_t position, void* buffer, uint32_t count)
{
    return ReadAt(buffer, count, position);
}

void CPoiInfoTexts::CloseMember(PoiOvermapArchive& /*record*/)
{
    CloseFile();
}

void CPoiInfoTexts::UnmountArchives(PoiOvermapArchive& record)
{
    // The store's file may be a member of the archive.
    CloseFile();
    record.mount.UnmountAll();
}

// Takes the number first, while GetLanguageString takes the language first; both are int32_t, so a
// mix-up would compile.
std::wstring CPoiInfoTexts::GetString(int32_t number, int32_t language)
{
    return GetLanguageString(language, number);
}
