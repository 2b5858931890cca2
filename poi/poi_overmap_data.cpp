/*
 * Decodes pictures by path and keeps them in two separate maps, one for callers that draw them and
 * one for pictures registered under an image id. The public methods take the store's lock for
 * their whole run, decoding included, so two threads asking for one path decode it once. The
 * private helpers take no lock and rely on the caller holding it. One store is published twice,
 * through Instance and as a service, and both are set up and withdrawn together.
 */
#include "poi/poi_overmap_data.h"

#include <mutex>
#include <new>
#include <vector>

#include "base/csfs_file.h"
#include "base/disk_file.h"
#include "base/memory_file.h"
#include "base/service_slot.h"
#include "base/text_string.h"
#include "platform/file.h"

namespace {

std::mutex g_instanceMutex; // guards g_instance
six::RefCntPtr<PoiOvermapData> g_instance;

// CSfsFile's index tables: read access, shared read, open existing, no flags.
constexpr uint32_t kReadAccess = 0;
constexpr uint32_t kShareRead = 1;
constexpr uint32_t kOpenExisting = 2;

} // namespace

PoiOvermapData::PoiOvermapData(std::shared_ptr<IPoiPictureLoader> loader, std::shared_ptr<IDynamicImages> images)
    : loader_(std::move(loader)), images_(std::move(images))
{}

// The ids are entries in a table this store only shares, so they are handed back here; clearing
// the map alone would leave them taken.
PoiOvermapData::~PoiOvermapData()
{
    MutexGuard guard(lock_);
    FreeAll();
    shared_.clear();
}

six::RefCntPtr<PoiPicture> PoiOvermapData::GetImage(const std::wstring& path)
{
    MutexGuard guard(lock_);
    const auto found = shared_.find(path);
    if (found != shared_.end())
        return found->second;
    // The demo player asks for pictures inside its mounted archive: a path that is no plain
    // file is looked up among the mounted archives' members.
    six::RefCntPtr<PoiPicture> picture = plat::FileExists(path) ? DecodeFromDisk(path) : DecodeFromArchive(path);
    // A failed decode is not remembered, so the next request for the path tries again.
    if (picture)
        shared_[path] = picture;
    return picture;
}

// Only the store's own reference goes; a caller still holding the picture keeps it alive. Pictures
// registered under an id are not affected.
bool PoiOvermapData::ReleaseImage(const std::wstring& path)
{
    MutexGuard guard(lock_);
    return shared_.erase(path) == 1;
}

// Repeated loads of a path give the same id and are not counted, so a single release withdraws it
// for everyone who loaded it.
int32_t PoiOvermapData::LoadImage(const std::wstring& path)
{
    MutexGuard guard(lock_);
    const auto found = registered_.find(path);
    if (found != registered_.end())
        return found->second.imageId;
    return Register(path, DecodeFromDisk(path));
}

// Shares its map with LoadImage: a path already registered from disk answers with that id and the
// archive is not opened.
int32_t PoiOvermapData::LoadImageFromArchive(const std::wstring& path)
{
    MutexGuard guard(lock_);
    const auto found = registered_.find(path);
    if (found != registered_.end())
        return found->second.imageId;
    return Register(path, DecodeFromArchive(path));
}

// The map is keyed by path, so the id is searched for entry by entry. Id 0 is never found, as
// Register keeps nothing under it.
bool PoiOvermapData::ReleaseImageById(int32_t imageId)
{
    MutexGuard guard(lock_);
    for (auto it = registered_.begin(); it != registered_.end(); ++it) {
        if (it->second.imageId == imageId) {
            if (images_)
                images_->FreeDynamicImage(imageId);
            registered_.erase(it);
            return true;
        }
    }
    return false;
}

// The id is freed before the entry goes, because the entry is the only place here that knows it.
bool PoiOvermapData::ReleaseImageByPath(const std::wstring& path)
{
    MutexGuard guard(lock_);
    const auto found = registered_.find(path);
    if (found == registered_.end())
        return false;
    if (images_)
        images_->FreeDynamicImage(found->second.imageId);
    registered_.erase(found);
    return true;
}

void PoiOvermapData::ReleaseAllImages()
{
    MutexGuard guard(lock_);
    FreeAll();
}

void PoiOvermapData::FreeAll()
{
    if (images_) {
        for (const auto& [path, entry] : registered_)
            images_->FreeDynamicImage(entry.imageId);
    }
    registered_.clear();
}

int32_t PoiOvermapData::Register(const std::wstring& path, const six::RefCntPtr<PoiPicture>& picture)
{
    if (!picture || !images_)
        return 0;
    const int32_t imageId = images_->RegisterDynamicImage(picture);
    // Without a free id nothing is kept: a picture kept under 0 would answer 0 for its path
    // for good, even once ids are free again.
    if (imageId == 0)
        return 0;
    // The entry holds the picture for as long as its id is registered.
    registered_[path] = Registered{imageId, picture};
    return imageId;
}

six::RefCntPtr<PoiPicture> PoiOvermapData::DecodeFromDisk(const std::wstring& path)
{
    // The device's 8-bit file name: characters beyond Latin-1 are dropped.
    std::unique_ptr<char[]> name(CTextString(path.c_str()).ToLatin1());
    if (!name)
        return {};
    CDiskFile file(name.get(), CFileBase::kModeRead);
    if (!file.IsOpen())
        return {};
    return Decode(file);
}

six::RefCntPtr<PoiPicture> PoiOvermapData::DecodeFromArchive(const std::wstring& path)
{
    CSfsFile member;
    if (!member.Open(path, kReadAccess, kShareRead, kOpenExisting, 0))
        return {};
    const uint32_t size = member.GetSize();
    // An empty member, or one that cannot be set to its start, gives no picture.
    if (size == 0 || member.Seek(0, 0) != 0)
        return {};
    std::vector<uint8_t> bytes;
    try {
        bytes.resize(size);
    } catch (const std::bad_alloc&) {
        return {};
    }
    uint32_t got = 0;
    // A read may deliver less than asked. With a size of 1000, reads of 600 and 400 fill the
    // buffer; 600 followed by 0 ends the loop, and just those 600 bytes are decoded.
    while (got < size) {
        const uint32_t n = member.Read(bytes.data() + got, size - got);
        if (n == 0)
            break;
        got += n;
    }
    if (got == 0)
        return {};
    // Only what was read: a damaged member must not decode the rest of the buffer.
    CMemoryFile file(bytes.data(), got, CFileBase::kModeRead);
    return Decode(file);
}

six::RefCntPtr<PoiPicture> PoiOvermapData::Decode(CFileBase& file)
{
    return loader_ ? loader_->LoadImageThreadsafe(&file) : six::RefCntPtr<PoiPicture>();
}

// The reference is taken under the lock, so the caller's store stays alive even if DeleteInstance
// runs right afterwards.
six::IntfPtr<IPoiImageStore> PoiOvermapData::Instance()
{
    std::lock_guard lock(g_instanceMutex);
    return six::IntfPtr<IPoiImageStore>(g_instance);
}

void PoiOvermapData::CreateInstance(std::shared_ptr<IPoiPictureLoader> loader, std::shared_ptr<IDynamicImages> images)
{
    six::RefCntPtr<PoiOvermapData> store(new (std::nothrow) PoiOvermapData(std::move(loader), std::move(images)));
    {
        std::lock_guard lock(g_instanceMutex);
        g_instance = store;
    }
    // If the store could not be allocated, g_instance is empty by now, and the service is cleared
    // to match it.
    if (store)
        ServiceSlot<IPoiOvermapData>::InstallObject(
            std::make_shared<PoiOvermapDataService>(six::IntfPtr<IPoiImageStore>(store)));
    else
        ServiceSlot<IPoiOvermapData>::Clear();
}

// The service goes first, so that nobody picks the store up there while it is being withdrawn.
// Callers that already hold a reference keep the store until they drop it.
void PoiOvermapData::DeleteInstance()
{
    ServiceSlot<IPoiOvermapData>::Clear();
    six::RefCntPtr<PoiOvermapData> store;
    {
        std::lock_guard lock(g_instanceMutex);
        store.Swap(g_instance);
    }
    // Released outside the lock: the store frees its ids in the interface's table.
}

uintptr_t PoiOvermapDataService::GetImage(const std::wstring& path)
{
    if (!store_)
        return 0;
    // The reference returned by the store ends with this statement; the address stays valid
    // because the store's map still holds the picture.
    return reinterpret_cast<uintptr_t>(store_->GetImage(path).Get());
}

bool PoiOvermapDataService::ReleaseImage(const std::wstring& path)
{
    return store_ && store_->ReleaseImage(path);
}
