#include "extcomp/gui/core/gui_resource_manager.h"

#include <algorithm>
#include <new>

#include "base/file_base.h"
#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui_image_cache.h"
#include "extcomp/gui/core/gui_resource_file_handler.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_streaming_exception.h"
#include "extcomp/gui/core/gui_trace.h"
#include "extcomp/gui/core/snd_wrap.h"

namespace {

CGUIResourceManager* g_instance = nullptr;

constexpr uint32_t kImageCount = CGUIResourceManager::kLastImageId - CGUIResourceManager::kFirstImageId + 1;
constexpr uint32_t kFontCount = CGUIResourceManager::kLastFontId - CGUIResourceManager::kFirstFontId + 1;
constexpr uint32_t kSoundCount = CGUIResourceManager::kLastSoundId - CGUIResourceManager::kFirstSoundId + 1;

CGUIException Fail(const CTextString& text)
{
    return CGUITrace::ReportError("ERROR: ", text);
}

// Whether ids first to last (none when last < first) all lie in the table.
bool InTable(int64_t first, int64_t last, int32_t lowest, int32_t highest)
{
    return last < first || (first >= lowest && last <= highest);
}

// A list record outside its table: refused as a whole, before anything is stored.
class OutsideTable {};

} // namespace

void CGUIResourceManager::CreateInstance()
{
    if (!g_instance)
        g_instance = new CGUIResourceManager();
}

void CGUIResourceManager::DeleteInstance()
{
    delete g_instance;
    g_instance = nullptr;
}

CGUIResourceManager* CGUIResourceManager::GetInstance()
{
    return g_instance;
}

CGUIResourceManager::CGUIResourceManager()
{
    try {
        m_images.reset(new ImageEntry[kImageCount]);
        m_fonts.reset(new FontEntry[kFontCount]);
        m_sounds.reset(new SoundEntry[kSoundCount]);
    } catch (const std::bad_alloc&) {
        throw Fail("CGUIResourceManager: Could not initialize image and font entry buffers.\n");
    }
    CGUIImageCache::CreateInstance();
    m_imageCache = CGUIImageCache::GetInstance();
}

CGUIResourceManager::~CGUIResourceManager()
{
    CGUIImageCache::DeleteInstance();
}

CGUIResourceManager::ImageEntry& CGUIResourceManager::Image(int32_t imageId, const char* operation) const
{
    if (imageId < kFirstImageId || imageId > kLastImageId)
        throw Fail(CTextString(operation) + ": Invalid image ID " + CTextString(imageId) + ".\n");
    return m_images[imageId - kFirstImageId];
}

CGUIResourceManager::FontEntry& CGUIResourceManager::Font(int32_t fontId, const char* operation) const
{
    if (fontId < kFirstFontId || fontId > kLastFontId)
        throw Fail(CTextString(operation) + ": Invalid font ID " + CTextString(fontId) + ".\n");
    return m_fonts[fontId - kFirstFontId];
}

CGUIResourceManager::SoundEntry& CGUIResourceManager::Sound(int32_t soundId, const char* operation) const
{
    if (soundId < kFirstSoundId || soundId > kLastSoundId)
        throw Fail(CTextString(operation) + ": Invalid sound ID " + CTextString(soundId) + ".\n");
    return m_sounds[soundId - kFirstSoundId];
}

int32_t CGUIResourceManager::RegisterImageResourcesFromFile(const CTextString& name)
{
    ReadList(name, kImages);
    return 1;
}

int32_t CGUIResourceManager::RegisterFontResourcesFromFile(const CTextString& name)
{
    ReadList(name, kFonts);
    return 1;
}

int32_t CGUIResourceManager::RegisterSoundResourcesFromFile(const CTextString& name)
{
    ReadList(name, kSounds);
    return 1;
}

void CGUIResourceManager::ReadList(const CTextString& name, ListKind kind)
{
    static const char* const operations[] = {"CGUIResourceManager::RegisterImageResourcesFromFile",
                                             "CGUIResourceManager::RegisterFontResourcesFromFile",
                                             "CGUIResourceManager::RegisterSoundResourcesFromFile"};
    // The system's own texts: the font text has no full stop, none of these a line feed.
    static const char* const failures[] = {": Some error occured.", ": Could not read font resources.",
                                           ": Could not read sound resources."};
    static const int32_t streamingKinds[] = {CGUIStreamingException::kImageList, CGUIStreamingException::kFontList,
                                             CGUIStreamingException::kSoundList};
    const CTextString operation(operations[kind]);

    CGUIResourceFileHandler* files = CGUIResourceFileHandler::GetInstance();
    CFileBase* file = nullptr;
    bool attached = false;
    auto cleanUp = [&] {
        if (attached)
            CurrentStreamReader->DetachFile();
        attached = false;
        if (file)
            files->Close(file);
        file = nullptr;
    };
    try {
        file = files ? files->Open(name) : nullptr;
        if (!file)
            throw Fail(operation + ": Could not load file '" + name + (kind == kFonts ? "'\n" : "'.\n"));
        if (!CurrentStreamReader)
            throw CGUIException();
        CurrentStreamReader->AttachFile(file);
        attached = true;
        CGUIStreamReader& reader = *CurrentStreamReader;
        static const char* const tags[] = {"GUIImages", "GUIFonts", "GUISounds"};
        reader.SkipTag(tags[kind]);
        const int32_t version = reader.ReadInt("Version");
        if (reader.IsEndOfData())
            throw CGUIException();
        if (version != kListVersion)
            throw Fail(operation + ": Invalid file version " + CTextString(version) + ".\n");
        switch (kind) {
        case kImages:
            ReadImageRecords(name);
            break;
        case kFonts:
            ReadFontRecords(name);
            break;
        case kSounds:
            ReadSoundRecords(name);
            break;
        }
        reader.SkipTag(tags[kind]);
    } catch (CGUIStreamingException& streaming) {
        cleanUp();
        streaming.SetFileName(name);
        streaming.SetKind(streamingKinds[kind]);
        CTextString message;
        streaming.GetMessage(message);
        throw CGUIException(message);
    } catch (...) {
        cleanUp();
        throw Fail(operation + failures[kind]);
    }
    cleanUp();
}

void CGUIResourceManager::ReadImageRecords(const CTextString& /*name*/)
{
    CGUIStreamReader& reader = *CurrentStreamReader;
    const int32_t first = reader.ReadInt("FirstID");
    const int32_t last = reader.ReadInt("LastID");
    reader.ReadInt("Unused");
    // A cut file reads as zeros: never taken for records.
    if (reader.IsEndOfData())
        throw CGUIException();
    if (!InTable(first, last, kFirstImageId, kLastImageId))
        throw OutsideTable();
    for (int32_t id = first; id <= last; ++id) {
        reader.SkipTag("Image");
        const CTextString path = reader.ReadString("Path");
        const uint8_t preload = reader.ReadBool("Preload");
        const int32_t size = reader.ReadInt("Size");
        reader.ReadString("Name");
        reader.SkipTag("Image");
        if (reader.IsEndOfData())
            throw CGUIException();
        ImageEntry& entry = m_images[id - kFirstImageId];
        entry.path = path;
        entry.preload = preload;
        entry.size = static_cast<uint32_t>(size);
        if (preload == 1 && m_preload == 1 && m_imageCache)
            m_preload = m_imageCache->PreloadImage(path, id, entry.size) ? 1 : 0;
    }
}

void CGUIResourceManager::ReadFontRecords(const CTextString& /*name*/)
{
    CGUIStreamReader& reader = *CurrentStreamReader;
    const int32_t first = reader.ReadInt("FirstID");
    const uint32_t count = std::min(static_cast<uint32_t>(reader.ReadInt("Count")), kFontCount);
    if (reader.IsEndOfData())
        throw CGUIException();
    if (!InTable(first, int64_t{first} + count - 1, kFirstFontId, kLastFontId))
        throw OutsideTable();
    for (uint32_t k = 0; k < count; ++k) {
        const int32_t id = first + static_cast<int32_t>(k);
        reader.SkipTag("Font");
        const CTextString path = reader.ReadString("Path");
        const int32_t size = reader.ReadInt("Size");
        const int32_t style = reader.ReadInt("Style");
        reader.ReadString("Name");
        reader.SkipTag("Font");
        if (reader.IsEndOfData())
            throw CGUIException();
        if (path.GetByteLength() == 0) {
            if (id == 0)
                continue;
            throw Fail("CGUIResourceManager::RegisterFontResourcesFromFile: Could not register font " +
                       CTextString(id) + ". Uninitialized font path.\n");
        }
        if (!CurrentGfxWrap)
            continue;
        const std::unique_ptr<char[]> latin1(path.ToLatin1());
        CurrentGfxWrap->RegisterFont(id, latin1.get(), size, static_cast<uint32_t>(style));
        if (m_fonts[id - kFirstFontId].keepLoaded == 1 && m_preload == 1)
            CurrentGfxWrap->LoadFont(id);
    }
}

void CGUIResourceManager::ReadSoundRecords(const CTextString& /*name*/)
{
    CGUIStreamReader& reader = *CurrentStreamReader;
    const int32_t first = reader.ReadInt("FirstID");
    const uint32_t count = std::min(static_cast<uint32_t>(reader.ReadInt("Count")), kSoundCount);
    if (reader.IsEndOfData())
        throw CGUIException();
    if (!InTable(first, int64_t{first} + count - 1, kFirstSoundId, kLastSoundId))
        throw OutsideTable();
    for (uint32_t k = 0; k < count; ++k) {
        const int32_t id = first + static_cast<int32_t>(k);
        reader.SkipTag("Sound");
        const CTextString path = reader.ReadString("Path");
        const uint8_t preload = reader.ReadBool("Preload");
        reader.ReadString("Name");
        reader.SkipTag("Sound");
        if (reader.IsEndOfData())
            throw CGUIException();
        SoundEntry& entry = m_sounds[id - kFirstSoundId];
        entry.path = path;
        entry.preload = preload;
        if (preload == 1 && m_preload == 1 && CurrentSndWrap)
            CurrentSndWrap->LoadSnd(path, id, 0);
    }
}

void CGUIResourceManager::RequestImageResource(int32_t imageId)
{
    if (imageId == 0)
        return;
    ImageEntry& entry = Image(imageId, "CGUIResourceManager::RequestImageResource");
    if (entry.useCount == 0 && entry.path.GetByteLength() != 0 && m_imageCache)
        m_imageCache->AddImage(entry.path, imageId, entry.useCount + 1, entry.size);
    ++entry.useCount;
}

void CGUIResourceManager::FreeImageResource(int32_t imageId)
{
    if (imageId == 0)
        return;
    ImageEntry& entry = Image(imageId, "CGUIResourceManager::FreeImageResource");
    if (entry.useCount == 1) {
        entry.useCount = 0;
        if (m_imageCache) {
            // A preloaded image stays decoded for the next user.
            if (entry.preload)
                m_imageCache->SetImageUnused(imageId);
            else
                m_imageCache->RemoveImage(imageId);
        }
    } else if (entry.useCount > 1) {
        --entry.useCount;
    }
}

void CGUIResourceManager::RequestFontResource(int32_t fontId)
{
    FontEntry& entry = Font(fontId, "CGUIResourceManager::RequestFontResource");
    if (entry.useCount == 0 && !(entry.keepLoaded == 1 && m_preload == 1) && CurrentGfxWrap)
        CurrentGfxWrap->LoadFont(fontId);
    ++entry.useCount;
}

void CGUIResourceManager::FreeFontResource(int32_t fontId)
{
    if (fontId < kFirstFontId || fontId > kLastFontId)
        throw Fail("CGUIResourceManager::FreeFontResource: Invalid font ID.\n");
    FontEntry& entry = m_fonts[fontId - kFirstFontId];
    if (entry.useCount == 1 && entry.keepLoaded != 1 && CurrentGfxWrap)
        CurrentGfxWrap->UnloadFont(fontId);
    if (entry.useCount > 0)
        --entry.useCount;
}

void CGUIResourceManager::RequestSoundResource(int32_t soundId)
{
    if (soundId < kFirstSoundId || soundId > kLastSoundId)
        return;
    SoundEntry& entry = m_sounds[soundId - kFirstSoundId];
    if (entry.useCount == 0 && !(entry.preload == 1 && m_preload == 1)) {
        if (entry.path.GetByteLength() == 0)
            throw Fail("CGUIResourceManager::RequestSoundResource: No path is set for sound ID " +
                       CTextString(soundId) + ".\nCGUIResourceManager::RequestSoundResource: Could not load sound.\n");
        if (CurrentSndWrap)
            CurrentSndWrap->LoadSnd(entry.path, soundId, 0);
    }
    ++entry.useCount;
}

void CGUIResourceManager::FreeSoundResource(int32_t soundId)
{
    SoundEntry& entry = Sound(soundId, "CGUIResourceManager::FreeSoundResource");
    if (entry.useCount == 1 && entry.preload != 1 && CurrentSndWrap)
        CurrentSndWrap->UnloadSnd(soundId, false);
    if (entry.useCount > 0)
        --entry.useCount;
}

void CGUIResourceManager::SetImageResource(const CTextString& path, int32_t imageId, uint8_t preload)
{
    if (imageId == 0)
        return;
    ImageEntry& entry = Image(imageId, "CGUIResourceManager::SetImageResource");
    entry.preload = preload;
    entry.path = path;
    if (!m_imageCache)
        return;
    m_imageCache->RemoveImage(imageId);
    if ((entry.preload == 1 && m_preload == 1) || entry.useCount > 0)
        m_preload = m_imageCache->PreloadImage(path, imageId, entry.size) ? 1 : 0;
}

void CGUIResourceManager::SetFontResource(const CTextString& path, int32_t fontId, int32_t size, uint32_t style)
{
    const FontEntry& entry = Font(fontId, "CGUIResourceManager::SetFontResource");
    if (!CurrentGfxWrap)
        return;
    const std::unique_ptr<char[]> latin1(path.ToLatin1());
    if ((entry.keepLoaded == 1 && m_preload == 1) || entry.useCount > 0)
        CurrentGfxWrap->ReplaceFont(fontId, latin1.get(), size, style);
    else
        CurrentGfxWrap->RegisterFont(fontId, latin1.get(), size, style);
}

void CGUIResourceManager::SetSoundResource(const CTextString& path, int32_t soundId, uint8_t preload)
{
    SoundEntry& entry = Sound(soundId, "CGUIResourceManager::SetSoundResource");
    entry.preload = preload;
    entry.path = path;
    if (!CurrentSndWrap)
        return;
    CurrentSndWrap->UnloadSnd(soundId, false);
    if ((entry.preload == 1 && m_preload == 1) || entry.useCount > 0)
        CurrentSndWrap->LoadSnd(path, soundId, 0);
}

CTextString CGUIResourceManager::GetImagePath(int32_t imageId) const
{
    return Image(imageId, "CGUIResourceManager::GetImagePath").path;
}

uint32_t CGUIResourceManager::GetImageSize(int32_t imageId) const
{
    return Image(imageId, "CGUIResourceManager::GetImageSize").size;
}

uint32_t CGUIResourceManager::GetImageUseCount(int32_t imageId) const
{
    return Image(imageId, "CGUIResourceManager::GetImageUseCount").useCount;
}

uint8_t CGUIResourceManager::GetImagePreload(int32_t imageId) const
{
    return Image(imageId, "CGUIResourceManager::GetImagePreload").preload;
}

uint32_t CGUIResourceManager::GetFontUseCount(int32_t fontId) const
{
    return Font(fontId, "CGUIResourceManager::GetFontUseCount").useCount;
}

CTextString CGUIResourceManager::GetSoundPath(int32_t soundId) const
{
    return Sound(soundId, "CGUIResourceManager::GetSoundPath").path;
}

uint32_t CGUIResourceManager::GetSoundUseCount(int32_t soundId) const
{
    return Sound(soundId, "CGUIResourceManager::GetSoundUseCount").useCount;
}
