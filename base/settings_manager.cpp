#include "base/settings_manager.h"

#include <tinyxml.h>

#include <mutex>

#include "base/services/command_factory.h"
#include "base/services/settings_category_interface.h"
#include "base/service_slot.h"
#include "base/services/command_queue_interface.h"
#include "base/services/map_view_manager_interface.h"
#include "base/xml_depth.h"
#include "platform/file.h"
#include "platform/text.h"

namespace {

// "The settings could not be stored."
constexpr int32_t kTextSettingsNotSaved = 659;

constexpr const char* kProduct = "QX";
constexpr const char* kVersion = "6.0";
constexpr const wchar_t* kUserDataFile = L"/UserData.xml";
// Written beside the target and moved over it in one step.
constexpr const wchar_t* kTempSuffix = L".tmp";
// A "UserData.xml" that cannot be used is kept under this name before it is rebuilt.
constexpr const wchar_t* kDamagedSuffix = L".bad";

// Whole file into the document; false (document empty) for a missing, empty or damaged file.
bool ReadDocumentFile(TiXmlDocument& document, const std::wstring& path)
{
    document.Clear();
    document.ClearError();
    auto file = plat::File::Open(path, plat::Access::Read, plat::Disposition::OpenExisting);
    if (!file)
        return false;
    const int64_t size = file->Size();
    if (size <= 0)
        return false;
    std::string bytes(static_cast<size_t>(size), '\0');
    size_t got = 0;
    while (got < bytes.size()) {
        const int64_t n = file->Read(bytes.data() + got, bytes.size() - got);
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    // A document cut inside its last character is damaged.
    if (got != bytes.size() || !XmlDepthWithin(bytes) || XmlEndsInCutCharacter(bytes))
        return false;
    document.Parse(XmlParseBuffer(bytes).c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (document.Error()) {
        document.Clear();
        document.ClearError();
        return false;
    }
    return true;
}

// The whole text in a new file, on the disk when this returns true.
bool WriteTextFile(const std::string& text, const std::wstring& path)
{
    auto file = plat::File::Open(path, plat::Access::Write, plat::Disposition::CreateAlways);
    if (!file)
        return false;
    return file->Write(text.data(), text.size()) == static_cast<int64_t>(text.size()) && file->Flush();
}

std::string DocumentText(const TiXmlDocument& document)
{
    TiXmlPrinter printer;
    document.Accept(&printer);
    return printer.Str();
}

// Writes a new file and moves it over the old one, so the old file stays whole until the
// new one is complete on disk.
bool WriteDocumentFile(const TiXmlDocument& document, const std::wstring& path)
{
    const std::wstring temp = path + kTempSuffix;
    const bool ok = WriteTextFile(DocumentText(document), temp) && plat::ReplaceFile(temp, path);
    if (!ok)
        plat::DeleteFile(temp);
    return ok;
}

// A factory reset writes its documents aside under this suffix first; the commit file, made
// in one rename once they are all on the disk, is the point from which it counts as done.
constexpr const wchar_t* kResetSuffix = L".reset";
constexpr const wchar_t* kResetCommitFile = L"/SettingsReset.commit";

struct ResetDocument {
    int32_t index;
    const wchar_t* stem;
    int32_t failure;
};
constexpr ResetDocument kResetDocuments[] = {
    {kSettingsUser, L"UserSettings", -1},
    {kSettingsLanguage, L"UserSettingsLanguage", -2},
    {kSettingsOrientation, L"UserSettingsOrientation", -3},
};

// After a kill or a power loss during a reset: with the commit file its documents take their
// places, without it they are dropped, so the settings are all reset or none. Temporary files
// of ordinary saves stopped half-way go as well. True when no reset is left pending.
bool FinishOrUndoReset(const std::wstring& folder)
{
    const std::wstring commit = folder + kResetCommitFile;
    const bool committed = plat::FileExists(commit);
    bool whole = true;
    for (const ResetDocument& d : kResetDocuments) {
        const std::wstring main = folder + L"/" + d.stem + L".xml";
        if (plat::FileExists(main + kResetSuffix)) {
            // The backup holds the settings from before the reset: a damaged document would
            // fall back to it and undo the reset for that document alone. Without it, the
            // fallback is the factory default the reset wrote. A backup that stays keeps the
            // commit file, and the next start tries again before anything is loaded.
            const std::wstring backup = folder + L"/" + d.stem + L".old";
            if (committed && plat::FileExists(backup) && !plat::DeleteFile(backup))
                whole = false;
            else if (committed)
                whole = plat::ReplaceFile(main + kResetSuffix, main) && whole;
            else
                plat::DeleteFile(main + kResetSuffix);
        }
        if (plat::FileExists(main + kTempSuffix))
            plat::DeleteFile(main + kTempSuffix);
    }
    for (const std::wstring& stale : {folder + kUserDataFile + kTempSuffix, commit + kTempSuffix}) {
        if (plat::FileExists(stale))
            plat::DeleteFile(stale);
    }
    plat::RemoveStaleCopies(folder);
    if (committed && whole)
        whole = plat::DeleteFile(commit);
    return whole;
}

const std::string* TextOf(TiXmlElement* root, const char* name)
{
    TiXmlElement* element = root ? root->FirstChildElement(name) : nullptr;
    TiXmlNode* first = element ? element->FirstChild() : nullptr;
    TiXmlText* text = first ? first->ToText() : nullptr;
    return text ? &text->ValueStr() : nullptr;
}

// "Settings" with Product "QX" and Version "6.0".
bool IsOwnDocument(TiXmlDocument& document)
{
    TiXmlElement* root = document.RootElement();
    if (!root || root->ValueStr() != "Settings")
        return false;
    const std::string* product = TextOf(root, "Product");
    const std::string* version = TextOf(root, "Version");
    return product && version && *product == kProduct && *version == kVersion;
}

void BuildMinimalDocument(TiXmlDocument& document)
{
    document.Clear();
    document.ClearError();
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    auto* root = new TiXmlElement("Settings");
    auto* product = new TiXmlElement("Product");
    product->LinkEndChild(new TiXmlText(kProduct));
    auto* version = new TiXmlElement("Version");
    version->LinkEndChild(new TiXmlText(kVersion));
    root->LinkEndChild(product);
    root->LinkEndChild(version);
    document.LinkEndChild(root);
}

struct InstanceState {
    std::mutex lock;
    six::RefCntPtr<CSettingsManager> instance;
    bool released = false;
};

InstanceState& Instance()
{
    static InstanceState state;
    return state;
}

} // namespace

// --- singleton ---

six::RefCntPtr<CSettingsManager> CSettingsManager::GetInstance()
{
    InstanceState& state = Instance();
    std::lock_guard<std::mutex> lock(state.lock);
    if (!state.instance && !state.released)
        state.instance = six::RefCntPtr<CSettingsManager>(new CSettingsManager);
    return state.instance;
}

void CSettingsManager::ReleaseInstance()
{
    six::RefCntPtr<CSettingsManager> last;
    {
        InstanceState& state = Instance();
        std::lock_guard<std::mutex> lock(state.lock);
        state.released = true;
        last.Swap(state.instance);
    }
    // The store, when this was its last holder, goes outside the instance lock.
}

CSettingsManager::CSettingsManager()
{
    for (auto& document : m_documents)
        document = std::make_unique<TiXmlDocument>();
}

CSettingsManager::~CSettingsManager() = default;

// --- folders ---

void CSettingsManager::SetBasePath(const std::wstring& path)
{
    std::lock_guard<plat::CriticalSection> lock(m_lock);
    m_basePath = path;
}

std::wstring CSettingsManager::GetBasePath() const
{
    std::lock_guard<plat::CriticalSection> lock(m_lock);
    return m_basePath;
}

std::wstring CSettingsManager::GetSettingsPath() const
{
    std::lock_guard<plat::CriticalSection> lock(m_lock);
    return m_settingsPath;
}

std::wstring CSettingsManager::GetUserSettingsPath() const
{
    std::lock_guard<plat::CriticalSection> lock(m_lock);
    return m_userSettingsPath;
}

std::wstring CSettingsManager::GetSoundPath() const
{
    std::lock_guard<plat::CriticalSection> lock(m_lock);
    return m_soundPath;
}

std::wstring CSettingsManager::ResolvePath(const std::wstring& text) const
{
    if (!text.empty() && text[0] == L'.') {
        std::lock_guard<plat::CriticalSection> lock(m_lock);
        return m_basePath + text.substr(1);
    }
    return text;
}

std::wstring CSettingsManager::UserFile(const std::wstring& name) const
{
    return m_userSettingsPath + name;
}

// --- documents ---

TiXmlDocument* CSettingsManager::Document(int32_t index) const
{
    if (index < 0 || index >= kSettingsDocumentCount)
        return nullptr;
    return m_documents[index].get();
}

bool CSettingsManager::IsDocumentLoaded(int32_t index) const
{
    std::lock_guard<plat::CriticalSection> lock(m_lock);
    return index >= 0 && index < kSettingsDocumentCount && m_loaded[index];
}

int32_t CSettingsManager::GetLoadStatus() const
{
    std::lock_guard<plat::CriticalSection> lock(m_lock);
    return m_loadStatus;
}

void CSettingsManager::ClearDocument(int32_t index)
{
    m_documents[index]->Clear();
    m_documents[index]->ClearError();
    m_loaded[index] = false;
}

bool CSettingsManager::CheckDocumentVersion(int32_t index)
{
    std::wstring product, version;
    const bool found =
        GetString(index, L"/Settings/Product", product) && GetString(index, L"/Settings/Version", version);
    return found && version == L"6.0" && product == L"QX";
}

bool CSettingsManager::LoadChecked(int32_t index, const std::wstring& path)
{
    m_loaded[index] = false;
    if (!ReadDocumentFile(*m_documents[index], path))
        return false;
    if (!CheckDocumentVersion(index)) {
        ClearDocument(index);
        return false;
    }
    m_loaded[index] = true;
    return true;
}

bool CSettingsManager::LoadWithFallbacks(int32_t index, const wchar_t* stem)
{
    return LoadWithFallbacks(index, m_userSettingsPath, stem);
}

bool CSettingsManager::LoadWithFallbacks(int32_t index, const std::wstring& folder, const wchar_t* stem)
{
    for (const wchar_t* extension : {L".xml", L".old", L".default"}) {
        if (LoadChecked(index, folder + L"/" + stem + extension))
            return true;
    }
    ClearDocument(index);
    return false;
}

void CSettingsManager::LoadUserData()
{
    const std::wstring path = UserFile(kUserDataFile);
    if (LoadChecked(kSettingsUserData, path))
        return;
    // The user's file is moved aside before a fresh one takes its name; when it cannot be
    // moved, the fresh document stays in memory only and is never written over it.
    bool keepAside = true;
    if (plat::GetFileAttributes(path) != plat::kAttrInvalid)
        keepAside = plat::ReplaceFile(path, path + kDamagedSuffix);
    BuildMinimalDocument(*m_documents[kSettingsUserData]);
    m_loaded[kSettingsUserData] = keepAside;
    if (keepAside)
        WriteDocumentFile(*m_documents[kSettingsUserData], path); // a failed write is not fatal
}

int32_t CSettingsManager::LoadPaths()
{
    std::lock_guard<plat::CriticalSection> lock(m_lock);
    m_loadStatus = kSettingsLoadRunning;
    m_settingsPath = ResolvePath(L"./Settings");
    // A damaged application document falls back as the user ones do: without it the start
    // would go on with no safety notice and empty choice lists.
    if (!LoadWithFallbacks(kSettingsApplicationPaths, m_settingsPath, L"ApplicationSettingsPathes")) {
        m_loadStatus = -5;
        return -5;
    }
    std::wstring userFolder = L"./Settings";
    GetString(kSettingsApplicationPaths, L"/Settings/UserSettings", userFolder);
    m_userSettingsPath = ResolvePath(userFolder);
    std::wstring soundFolder = L"./Sound";
    GetString(kSettingsApplicationPaths, L"/Settings/Sound", soundFolder);
    m_soundPath = ResolvePath(soundFolder);
    m_loadStatus = kSettingsLoaded;
    return kSettingsLoaded;
}

int32_t CSettingsManager::LoadSettings()
{
    std::lock_guard<plat::CriticalSection> lock(m_lock);
    m_loadStatus = kSettingsLoadRunning;
    FinishOrUndoReset(m_userSettingsPath);
    if (!LoadWithFallbacks(kSettingsApplication, m_settingsPath, L"ApplicationSettings")) {
        m_loadStatus = -4;
        return -4;
    }
    LoadUserData();
    if (!LoadWithFallbacks(kSettingsUser, L"UserSettings")) {
        m_loadStatus = -1;
        return -1;
    }
    if (!LoadWithFallbacks(kSettingsLanguage, L"UserSettingsLanguage")) {
        m_loadStatus = -2;
        return -2;
    }
    m_loadStatus = kSettingsLoaded;
    return kSettingsLoaded;
}

int32_t CSettingsManager::LoadOrientationSettings()
{
    std::lock_guard<plat::CriticalSection> lock(m_lock);
    m_loadStatus = kSettingsLoadRunning;
    FinishOrUndoReset(m_userSettingsPath);
    if (!LoadWithFallbacks(kSettingsOrientation, L"UserSettingsOrientation")) {
        m_loadStatus = -3;
        return -3;
    }
    m_loadStatus = kSettingsLoaded;
    return kSettingsLoaded;
}

// --- saving ---

bool CSettingsManager::WriteDocument(int32_t index, const wchar_t* fileName)
{
    return WriteDocumentFile(*m_documents[index], UserFile(fileName));
}

void CSettingsManager::BackUpIfValid(const wchar_t* stem)
{
    // Only a file that would load replaces the backup: a damaged main file over a good
    // backup would leave nothing to fall back on if the save stopped half-way.
    const std::wstring main = m_userSettingsPath + L"/" + stem + L".xml";
    TiXmlDocument probe;
    if (!ReadDocumentFile(probe, main) || !IsOwnDocument(probe))
        return;
    plat::CopyFile(main, m_userSettingsPath + L"/" + stem + L".old", false); // failure ignored
}

int32_t CSettingsManager::SaveUserSettings()
{
    std::lock_guard<plat::CriticalSection> lock(m_lock);
    const int32_t result = WriteUserSettings();
    // The previous files stay; the user must know that the changes are not kept.
    if (result != kSettingsSaved)
        PostUserMessage(kTextSettingsNotSaved);
    return result;
}

int32_t CSettingsManager::WriteUserSettings()
{
    BackUpIfValid(L"UserSettingsLanguage");
    BackUpIfValid(L"UserSettings");
    BackUpIfValid(L"UserSettingsOrientation");
    // A document whose load failed holds nothing of the user's: its file stays as it is.
    if (m_loaded[kSettingsUserData] && !WriteDocument(kSettingsUserData, kUserDataFile))
        return kSettingsUserDataNotWritten;
    if (m_loaded[kSettingsUser] && !WriteDocument(kSettingsUser, L"/UserSettings.xml"))
        return -1;
    if (m_loaded[kSettingsLanguage] && !WriteDocument(kSettingsLanguage, L"/UserSettingsLanguage.xml"))
        return -2;
    if (m_loaded[kSettingsOrientation] && !WriteDocument(kSettingsOrientation, L"/UserSettingsOrientation.xml"))
        return -3;
    return kSettingsSaved;
}

bool CSettingsManager::SaveUserData()
{
    std::lock_guard<plat::CriticalSection> lock(m_lock);
    // Its callers go on without looking: the user must know that the last destination and
    // position are not kept.
    const bool notWritten = !m_loaded[kSettingsUserData] || !WriteDocument(kSettingsUserData, kUserDataFile);
    if (notWritten)
        PostUserMessage(kTextSettingsNotSaved);
    return notWritten;
}

int32_t CSettingsManager::WriteDefaultsWhole()
{
    for (const ResetDocument& d : kResetDocuments)
        BackUpIfValid(d.stem);
    if (m_loaded[kSettingsUserData] && !WriteDocument(kSettingsUserData, kUserDataFile))
        return kSettingsUserDataNotWritten;
    const std::wstring folder = m_userSettingsPath;
    const std::wstring commit = folder + kResetCommitFile;
    auto undo = [&](int32_t failure) {
        for (const ResetDocument& d : kResetDocuments)
            plat::DeleteFile(folder + L"/" + d.stem + L".xml" + kResetSuffix);
        plat::DeleteFile(commit + kTempSuffix);
        return failure;
    };
    for (const ResetDocument& d : kResetDocuments) {
        if (m_loaded[d.index] &&
            !WriteTextFile(DocumentText(*m_documents[d.index]), folder + L"/" + d.stem + L".xml" + kResetSuffix))
            return undo(d.failure);
    }
    if (!WriteTextFile("reset\n", commit + kTempSuffix) || !plat::ReplaceFile(commit + kTempSuffix, commit))
        return undo(-1);
    // Committed: what a rename here leaves undone, the next start finishes.
    FinishOrUndoReset(folder);
    return kSettingsSaved;
}

int32_t CSettingsManager::RestoreDefaults()
{
    std::lock_guard<plat::CriticalSection> lock(m_lock);
    m_loadStatus = kSettingsLoadRunning;
    int32_t missing = 0;
    for (const ResetDocument& d : kResetDocuments) {
        if (!LoadChecked(d.index, UserFile(std::wstring(L"/") + d.stem + L".default"))) {
            missing = d.failure;
            break;
        }
    }
    const int32_t written = missing != 0 ? missing : WriteDefaultsWhole();
    if (written != kSettingsSaved) {
        // Nothing of the reset applies: the user's settings stay, in memory as well (a later
        // save would otherwise write half a reset), and the device is not reset.
        for (const ResetDocument& d : kResetDocuments)
            LoadWithFallbacks(d.index, d.stem);
        if (missing == 0)
            PostUserMessage(kTextSettingsNotSaved);
        m_loadStatus = missing != 0 ? missing : kSettingsLoaded;
        return written;
    }
    if (auto mapView = ServiceSlot<IMapViewManager>::Get())
        mapView->ApplyAutoZoomSettings();
    auto handler = ServiceSlot<IGuiCommandHandler>::Get();
    auto commands = ServiceSlot<ICommandFactory>::Get();
    if (handler && commands) {
        if (auto reset = commands->MakeDeviceResetCommand())
            handler->AddCommand(std::move(reset));
    }
    m_loadStatus = kSettingsLoaded;
    return kSettingsLoaded;
}

int32_t CSettingsManager::ReloadDocuments()
{
    std::lock_guard<plat::CriticalSection> lock(m_lock);
    for (int32_t i = 0; i < kSettingsDocumentCount; ++i)
        ClearDocument(i);
    LoadPaths();
    LoadOrientationSettings();
    LoadSettings();
    return m_loadStatus;
}

bool CSettingsManager::ReloadAndApply()
{
    std::lock_guard<plat::CriticalSection> lock(m_lock);
    if (ReloadDocuments() == kSettingsLoadRunning)
        return false;
    return ApplySettings();
}
