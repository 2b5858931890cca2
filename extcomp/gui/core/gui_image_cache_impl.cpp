/*
 * Keeps loaded images within a byte budget by recording them in two lists, one for images in use
 * and one for the rest, and releasing bitmaps when room is needed. AddImage and PreloadImage load
 * an image and record it; SetImageUsed and SetImageUnused move the record across; FreeMemory takes
 * victims from the unused list before the used one. TouchImage updates the order and reloads an
 * evicted image, with m_lastUsedImage as a shortcut for repeated draws. ReadSettings replaces both
 * policies and the budget, which requires that nothing is counted yet.
 */
#include "extcomp/gui/core/gui_image_cache_impl.h"

#include <memory>

#include "base/file_base.h"
#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui_image_cache_replacement.h"
#include "extcomp/gui/core/gui_resource_file_handler.h"
#include "extcomp/gui/core/gui_resource_manager.h"
#include "extcomp/gui/core/gui_streaming_exception.h"
#include "extcomp/gui/core/gui_trace.h"
#include "extcomp/gui/core/gui_xml_stream_reader.h"

namespace {

// Reports at once and returns the exception, so a caller has to write "throw Fail(...)"; without
// the throw the failure would be reported and then ignored.
CGUIException Fail(const CTextString& text)
{
    return CGUITrace::ReportError("ERROR: ", text);
}

// A failure of the settings read that is reported with its own text.
class SettingsError : public CGUIException {
public:
    // Built from an exception that Fail has already reported, so ReadSettings can rethrow it
    // without a second report.
    explicit SettingsError(const CGUIException& reported) : CGUIException(reported) {}
};

// A read that was not whole: reported as the general failure.
class CutSettings {};

const char* const kRead = "CGUIImageCacheImpl::ReadCacheSettingsFromFile: ";

} // namespace

CGUIImageCacheImpl::CGUIImageCacheImpl()
{
    m_unusedImages = CGUIImageCacheReplacementPolicy::Create(0).release();
    m_usedImages = CGUIImageCacheReplacementPolicy::Create(0).release();
}

CGUIImageCacheImpl::~CGUIImageCacheImpl()
{
    // Eviction can throw (the manager's size check does), and an exception leaving a destructor
    // would end the program.
    try {
        SetCacheSize(0);
    } catch (...) {
    }
}

// Without a graphics wrapper nothing is loaded, yet AddImage and PreloadImage still record the
// image.
void CGUIImageCacheImpl::Load(const CTextString& path, int32_t imageId)
{
    if (CurrentGfxWrap)
        CurrentGfxWrap->LoadImg(path, imageId);
}

void CGUIImageCacheImpl::Release(int32_t imageId)
{
    if (CurrentGfxWrap)
        CurrentGfxWrap->UnloadImg(imageId);
}

// A 800 by 480 screen with the suffix "a" gives "800x480_a"; with the suffix "0" it gives
// "800x480", and without a graphics wrapper the size part is "0x0".
CTextString CGUIImageCacheImpl::GetDeviceKey() const
{
    const int32_t width = CurrentGfxWrap ? CurrentGfxWrap->GetScreenWidth() : 0;
    const int32_t height = CurrentGfxWrap ? CurrentGfxWrap->GetScreenHeight() : 0;
    CTextString key = CTextString(width) + "x" + CTextString(height);
    if (m_keySuffix.GetByteLength() != 0 && m_keySuffix != CTextString("0"))
        key += CTextString("_") + m_keySuffix;
    return key;
}

uint32_t CGUIImageCacheImpl::GetUsedSize()
{
    return m_unusedImages->GetManager().GetTotalSize() + m_usedImages->GetManager().GetTotalSize();
}

// Widened to signed 64 bits before subtracting: 100 allowed and 130 counted give -30, where
// unsigned arithmetic would wrap to a huge amount of room.
int64_t CGUIImageCacheImpl::FreeRoom()
{
    return int64_t{m_cacheSize} - int64_t{GetUsedSize()};
}

// Without a resource manager the result is 0, which TouchImage takes as an image that is not
// counted.
uint32_t CGUIImageCacheImpl::GetImageSize(int32_t imageId)
{
    CGUIResourceManager* resources = CGUIResourceManager::GetInstance();
    return resources ? resources->GetImageSize(imageId) : 0;
}

// Evicts before taking the new size: with 100 bytes counted, SetCacheSize(60) asks FreeMemory for
// 40. If that much cannot be freed the old size stays, though images evicted on the way remain
// evicted.
bool CGUIImageCacheImpl::SetCacheSize(uint32_t bytes)
{
    const uint32_t used = GetUsedSize();
    if (bytes < m_cacheSize && bytes < used && !FreeMemory(used - bytes))
        return false;
    m_cacheSize = bytes;
    return true;
}

// Whole images go, so more than requested may be freed: for 100 bytes, victims of 60 and 70 free
// 130. A false result does not undo the evictions made before the victims ran out.
bool CGUIImageCacheImpl::FreeMemory(uint32_t bytes)
{
    // 64 bits wide, so adding a last large victim cannot wrap the sum and keep the loop running.
    uint64_t freed = 0;
    while (freed < bytes) {
        uint32_t size = 0;
        int32_t victim = m_unusedImages->TakeVictim(size);
        if (victim == 0)
            victim = m_usedImages->TakeVictim(size);
        // Neither list gave a victim: each is empty or has a policy that does not evict.
        if (victim == 0)
            return false;
        if (victim == m_lastUsedImage)
            m_lastUsedImage = 0;
        freed += size;
        // Out of the budget means out of memory; drawing it again loads it again.
        Release(victim);
    }
    return true;
}

// Repeated draws of one image end at the first comparison, so the used order is touched when the
// drawn image changes, not on every draw. Whatever drops or evicts an image must therefore clear
// m_lastUsedImage, or the reload below would be skipped.
void CGUIImageCacheImpl::TouchImage(int32_t imageId)
{
    if (imageId == m_lastUsedImage)
        return;
    m_lastUsedImage = imageId;
    const uint32_t size = GetImageSize(imageId);
    if (size == 0)
        return;
    if (m_usedImages->GetManager().Contains(imageId)) {
        m_usedImages->OnAccess(imageId);
        return;
    }
    // Still loaded, and drawing does not change the unused order; the move to the used list is
    // left to SetImageUsed and AddImage.
    if (m_unusedImages->GetManager().Contains(imageId))
        return;
    // Evicted meanwhile: load it again.
    CGUIResourceManager* resources = CGUIResourceManager::GetInstance();
    if (!resources)
        return;
    if (!AddImage(resources->GetImagePath(imageId), imageId, resources->GetImageUseCount(imageId), size))
        m_lastUsedImage = 0; // refused for want of room: try again on the next draw
}

// An image already counted is not loaded again; at most its record moves to the used list. False
// means that room could not be made, and then nothing was loaded.
bool CGUIImageCacheImpl::AddImage(const CTextString& path, int32_t imageId, uint32_t useCount, uint32_t size)
{
    if (size == 0) {
        Load(path, imageId);
        return true;
    }
    if (m_usedImages->GetManager().Contains(imageId))
        return true;
    if (m_unusedImages->GetManager().Contains(imageId)) {
        if (useCount > 0)
            SetImageUsed(imageId);
        return true;
    }
    // Asks for just the shortfall: with a cache size of 100, 80 counted and a new image of 30, the
    // room is 20 and 80 + 30 - 100 = 10 bytes must go.
    if (FreeRoom() < int64_t{size} && !FreeMemory(static_cast<uint32_t>(int64_t{GetUsedSize()} + size - m_cacheSize)))
        return false;
    // Loaded before it is recorded, so a load that throws leaves no record of an image that is not
    // there.
    Load(path, imageId);
    if (useCount < 1) {
        m_unusedImages->OnInsert(imageId, size);
    } else {
        m_lastUsedImage = imageId;
        m_usedImages->OnInsert(imageId, size);
    }
    return true;
}

// Takes free room but evicts nothing to get it, so preloading cannot push out images that are
// already loaded. The record starts in the unused list, whatever its later use.
bool CGUIImageCacheImpl::PreloadImage(const CTextString& path, int32_t imageId, uint32_t size)
{
    if (m_unusedImages->GetManager().Contains(imageId) || m_usedImages->GetManager().Contains(imageId))
        return true;
    if (FreeRoom() < int64_t{size})
        return false;
    Load(path, imageId);
    m_unusedImages->OnInsert(imageId, size);
    return true;
}

void CGUIImageCacheImpl::SetImageUsed(int32_t imageId)
{
    if (!m_unusedImages->GetManager().Contains(imageId))
        return;
    // The size comes from the record that is taken out, so moving between the lists leaves the
    // counted total as it was.
    const uint32_t size = m_unusedImages->TakeOut(imageId);
    m_lastUsedImage = imageId;
    m_usedImages->OnInsert(imageId, size);
}

void CGUIImageCacheImpl::SetImageUnused(int32_t imageId)
{
    if (!m_usedImages->GetManager().Contains(imageId))
        return;
    const uint32_t size = m_usedImages->TakeOut(imageId);
    if (imageId == m_lastUsedImage)
        m_lastUsedImage = 0;
    m_unusedImages->OnInsert(imageId, size);
}

bool CGUIImageCacheImpl::RemoveImage(int32_t imageId)
{
    // Released before the lists are searched, because images of size 0 are loaded without a
    // record. The result tells whether the image was counted, not whether it was released.
    Release(imageId);
    // Its bitmap is gone: the next draw must not take it for the image just seen.
    if (imageId == m_lastUsedImage)
        m_lastUsedImage = 0;
    if (m_usedImages->GetManager().Contains(imageId)) {
        m_usedImages->TakeOut(imageId);
        return true;
    }
    if (m_unusedImages->GetManager().Contains(imageId)) {
        m_unusedImages->TakeOut(imageId);
        return true;
    }
    return false;
}

void CGUIImageCacheImpl::MoveReplacementRecords(CGUIImageCacheReplacementPolicy* from,
                                                CGUIImageCacheReplacementPolicy* to)
{
    if (!from || !to)
        return;
    // From the end, so that orders kept by insertion come out the same. Not through the
    // policy's victims: a kind that never evicts would hand nothing over and its images
    // would drop out of the count while staying loaded.
    uint32_t size = 0;
    // With A, B, C from the front, C is inserted first, then B, then A, and front insertion ends
    // at A, B, C again.
    for (int32_t id = from->TakeLast(size); id != 0; id = from->TakeLast(size))
        to->OnInsert(id, size);
}

bool CGUIImageCacheImpl::ReadCacheSettingsFromFile(const CTextString& fileName)
{
    // Settings count as read from the start (the provisional orders): while anything is
    // counted the orders cannot be replaced.
    if (GetUsedSize() != 0)
        return false;
    ReadSettings(fileName);
    return true;
}

// Reads the entries into locals and changes the members at the end, once both policies exist. Its
// failures leave as exceptions, after cleanUp has run.
void CGUIImageCacheImpl::ReadSettings(const CTextString& fileName)
{
    CGUIResourceFileHandler* files = CGUIResourceFileHandler::GetInstance();
    CFileBase* file = nullptr;
    bool readerSet = false;
    bool created = false;
    bool attached = false;
    // Detach, close, and back to the binary reader: after a failure as after success, or
    // every later load would read through the XML reader.
    auto cleanUp = [&] {
        // Detached before the file is closed, so the reader is not left attached to a closed file.
        // The flags are reset so that a step is not repeated.
        if (attached)
            CurrentStreamReader->DetachFile();
        attached = false;
        if (file)
            files->Close(file);
        file = nullptr;
        if (readerSet)
            CGUIXmlStreamReader::RestoreStreamReader(created);
        readerSet = false;
    };
    try {
        file = files ? files->Open(fileName) : nullptr;
        if (!file)
            throw SettingsError(Fail(CTextString(kRead) + "Could not load file '" + fileName + "'\n"));
        created = CGUIXmlStreamReader::CreateInstance();
        if (!created)
            CGUIXmlStreamReader::MakeCurrent();
        readerSet = true;
        CGUIStreamReader& reader = *CurrentStreamReader;
        reader.AttachFile(file);
        attached = true;
        // Past the end the reader gives 0 and empty texts: no entry count may lead it there.
        auto checkEnd = [&] {
            // A cut file with a large count would otherwise keep looping over empty entries.
            if (reader.IsEndOfData())
                throw CutSettings();
        };

        reader.SkipTag("CacheSettings");
        const int32_t version = reader.ReadInt("Version");
        checkEnd();
        if (version != kSettingsVersion)
            throw SettingsError(Fail(CTextString(kRead) + "Invalid file version " + CTextString(version) + ".\n"));
        const int32_t count = reader.ReadInt("Count");
        checkEnd();
        const CTextString key = GetDeviceKey();
        bool selected = false;
        int32_t cacheSize = 0;
        int32_t unusedKind = 0;
        int32_t usedKind = 0;
        for (int32_t i = 0; i < count; ++i) {
            reader.SkipTag("Entry");
            const CTextString entryKey = reader.ReadString("Key");
            const int32_t minimumMemory = reader.ReadInt("MemorySize");
            const int32_t entryCacheSize = reader.ReadInt("CacheSize");
            const int32_t entryUnusedKind = reader.ReadInt("UnusedPolicy");
            const int32_t entryUsedKind = reader.ReadInt("UsedPolicy");
            reader.SkipTag("Entry");
            checkEnd();
            // A later match overrides an earlier one: with 64 as memory size, minimums of 32, 64
            // and 128 in that order select the entry for 64. Both sides are widened because one is
            // signed and the other is not.
            if (entryKey == key && int64_t{minimumMemory} <= int64_t{m_memorySize}) {
                selected = true;
                cacheSize = entryCacheSize;
                unusedKind = entryUnusedKind;
                usedKind = entryUsedKind;
            }
        }
        reader.SkipTag("CacheSettings");
        if (!selected || cacheSize == 0)
            throw SettingsError(Fail(CTextString(kRead) + "Could not read cache settings for " + key + " and " +
                                     CTextString(m_memorySize) + " MB memory size.\n"));
        // Both are created before either old policy is deleted, so an unknown kind in one of them
        // leaves the cache with its old pair.
        std::unique_ptr<CGUIImageCacheReplacementPolicy> unused = CGUIImageCacheReplacementPolicy::Create(unusedKind);
        std::unique_ptr<CGUIImageCacheReplacementPolicy> used = CGUIImageCacheReplacementPolicy::Create(usedKind);
        if (!unused || !used)
            throw CutSettings(); // a kind without a policy
        // Nothing is counted (checked before), so the old orders go with nothing in them.
        delete m_unusedImages;
        m_unusedImages = unused.release();
        delete m_usedImages;
        m_usedImages = used.release();
        // A negative size passes the check above: the kinds are taken over and the present cache
        // size stays.
        if (cacheSize > 0)
            m_cacheSize = static_cast<uint32_t>(cacheSize);
    } catch (const SettingsError&) {
        cleanUp();
        throw;
    } catch (CGUIStreamingException& streaming) {
        streaming.SetFileName(fileName);
        // The line number has to be taken before cleanUp, which detaches the file and switches the
        // current reader.
        if (CurrentStreamReader)
            streaming.SetLineNumber(CurrentStreamReader->GetLineNumber());
        cleanUp();
        CTextString message;
        streaming.GetMessage(message);
        throw Fail(message);
    } catch (...) {
        cleanUp();
        throw Fail(CTextString(kRead) + "Could not read cache settings.\n");
    }
    cleanUp();
}
