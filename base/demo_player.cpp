#include "base/demo_player.h"

#include <tinyxml.h>

#include <algorithm>
#include <string_view>

#include "base/services/poi_overmap_interface.h"
#include "base/service_slot.h"
#include "base/settings_manager.h"
#include "base/xml_path.h"
#include "base/xml_depth.h"
#include "base/services/navilib_core.h"
#include "platform/text.h"

namespace {

const char kSfsUserTag = 0;
struct SfsUser {
    SfsUser() { SFS_AddUser(&kSfsUserTag); }
    ~SfsUser() { SFS_ReleaseUser(&kSfsUserTag); }
} g_sfsUser;

constexpr const wchar_t* kConfigName = L"DemoPlayerConfig.xml";

} // namespace

DemoPlayer::DemoPlayer() : m_document(std::make_unique<TiXmlDocument>())
{
    SfsMountHandle::Create(m_mount);
}

DemoPlayer::~DemoPlayer()
{
    Close();
    m_mount.Destroy();
}

bool DemoPlayer::FindArchive(std::wstring& path) const
{
    auto store = CSettingsManager::GetInstance();
    if (!store)
        return false;
    int32_t width = 0, height = 0;
    store->GetScreenResolution(width, height);
    const std::wstring key =
        L"/Settings/DemoPlayer/Screen@Res='" + std::to_wstring(width) + L"x" + std::to_wstring(height) + L"'";
    std::wstring found;
    if (!store->GetString(kSettingsApplicationPaths, key.c_str(), found) || found.empty())
        return false;
    path = store->ResolvePath(found);
    return true;
}

bool DemoPlayer::Open()
{
    Close();
    std::wstring archive;
    if (!FindArchive(archive))
        return false;
    m_archivePath = archive;
    const size_t cut = archive.find_last_of(L"\\/");
    m_folder = cut == std::wstring::npos ? std::wstring() : archive.substr(0, cut);
    if (!m_mount.IsValid() && !SfsMountHandle::Create(m_mount))
        return false;
    if (!m_mount.Mount(archive))
        return false;

    if (!m_configFile.Open(MemberPath(kConfigName)))
        return false;
    const uint32_t size = m_configFile.GetSize();
    if (size == 0 || size == kSfsInvalidPosition) {
        m_configFile.Close();
        return false;
    }
    std::string buffer(static_cast<size_t>(size) + 1, '\0');
    m_configFile.Seek(0);
    const uint32_t got = m_configFile.Read(buffer.data(), size);
    m_configFile.Close();
    // 8-bit text in the platform's code page, up to the first zero.
    const std::string_view bytes(buffer.data(), std::min<size_t>(got, buffer.find('\0')));
    const std::string utf8 = plat::WideToUtf8(plat::CodePageToWide(bytes));
    m_document->Clear();
    m_document->ClearError();
    // A damaged file gives no frames; one nested too deep is not parsed at all.
    if (XmlDepthWithin(utf8))
        m_document->Parse(utf8.c_str(), nullptr, TIXML_ENCODING_UTF8);
    m_opened = true;
    return LoadSequence();
}

bool DemoPlayer::LoadSequence()
{
    m_frames.clear();
    m_currentFrame = 0;
    TiXmlElement* root = m_document->RootElement();
    if (!root)
        return false;
    // Numbered from 1 without gaps: the first missing part ends the sequence.
    for (int32_t n = 1;; ++n) {
        const std::wstring number = std::to_wstring(n);
        DemoFrame frame;
        if (!XmlPath::GetString(root, (L"/DemoPlayer/Sequence/Bitmap" + number).c_str(), frame.bitmap) ||
            !XmlPath::GetString(root, (L"/DemoPlayer/Sequence/Sound" + number).c_str(), frame.sound) ||
            !XmlPath::GetInt(root, (L"/DemoPlayer/Sequence/FrameTime" + number).c_str(), frame.frameTime))
            break;
        m_frames.push_back(std::move(frame));
    }
    return !m_frames.empty();
}

bool DemoPlayer::NextFrame(uintptr_t& picture, int32_t& frameTime)
{
    picture = 0;
    frameTime = 0;
    if (m_frames.empty()) {
        // Nobody opens the player beforehand: the first request does.
        const bool loaded = m_opened ? LoadSequence() : Open();
        if (!loaded)
            return false;
    }
    if (m_currentFrame >= m_frames.size())
        m_currentFrame = 0;
    const DemoFrame& frame = m_frames[m_currentFrame];
    frameTime = frame.frameTime;
    if (auto pois = ServiceSlot<IPoiOvermapData>::Get())
        picture = pois->GetImage(MemberPath(frame.bitmap));
    if (auto core = GetNaviLibCore()) {
        if (auto speech = core->GetAppFunctionality()) {
            speech->StopOutput();
            speech->PlaySoundFile(frame.sound.c_str(), m_archivePath);
        }
    }
    m_currentFrame = (m_currentFrame + 1) % m_frames.size();
    return true;
}

void DemoPlayer::ReleaseBitmaps()
{
    if (auto pois = ServiceSlot<IPoiOvermapData>::Get()) {
        for (const DemoFrame& frame : m_frames)
            pois->ReleaseImage(MemberPath(frame.bitmap));
    }
    m_currentFrame = 0;
}

void DemoPlayer::Close()
{
    ReleaseBitmaps();
    m_frames.clear();
    m_configFile.Close();
    m_mount.UnmountAll();
    m_opened = false;
}
