#pragma once
// The process-wide settings store: six XML documents addressed by path keys (XmlPath),
// loaded from the settings folders with backup and factory-default fallbacks, checked for
// this product and version, and written back with backups. One re-entrant lock guards the
// documents, the folders and the caches; callers get copies of values, never nodes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/ref_cnt_ptr.h"
#include "base/text_string.h"
#include "base/xml_path.h"
#include "platform/sync.h"

class TiXmlDocument;
class ISettingsCategory;
class CDialogPage;
struct VoiceSelection;
using LanguageSelection = VoiceSelection;

enum SettingsDocument : int32_t {
    kSettingsUserData = 0,         // "UserData.xml", user settings folder
    kSettingsUser = 1,             // "UserSettings.xml" (.old, .default)
    kSettingsLanguage = 2,         // "UserSettingsLanguage.xml" (.old, .default)
    kSettingsOrientation = 3,      // "UserSettingsOrientation.xml" (.old, .default)
    kSettingsApplication = 4,      // "ApplicationSettings.xml", settings folder, read-only
    kSettingsApplicationPaths = 5, // "ApplicationSettingsPathes.xml", settings folder, read-only
};
constexpr int32_t kSettingsDocumentCount = 6;

// Load and save results.
constexpr int32_t kSettingsLoadRunning = 0;
constexpr int32_t kSettingsLoaded = 1;
constexpr int32_t kSettingsSaved = 2;
constexpr int32_t kSettingsUserDataNotWritten = -6;

// The GPS receiver settings of document 1, cached for the settings dialog.
struct GpsSettings {
    int32_t type = 0;
    int32_t gpsPort = 0;
    int32_t tmcPort = 0;
    int32_t baudrate = 0;
    std::wstring driverPrefix;
    std::wstring bluetoothName;
    std::wstring bluetoothAddress;
};

class CSettingsManager {
public:
    // The store, made on the first call; empty once released, and never made again.
    static six::RefCntPtr<CSettingsManager> GetInstance();
    // Drops the global reference; holders keep theirs until they let go.
    static void ReleaseInstance();

    // A store of its own (the process-wide one comes from GetInstance).
    CSettingsManager();
    ~CSettingsManager();
    CSettingsManager(const CSettingsManager&) = delete;
    CSettingsManager& operator=(const CSettingsManager&) = delete;

    // --- folders (device paths) ---
    void SetBasePath(const std::wstring& path);
    std::wstring GetBasePath() const;
    std::wstring GetSettingsPath() const;
    std::wstring GetUserSettingsPath() const;
    std::wstring GetSoundPath() const;
    // The picture folder of the screen size at the first call, ending in "/".
    std::wstring GetPictureDataPath();
    void GetScreenResolution(int32_t& width, int32_t& height) const;
    // A leading "." stands for the base folder.
    std::wstring ResolvePath(const std::wstring& text) const;

    // --- loading and saving ---
    int32_t LoadPaths();               // 1 or -5
    int32_t LoadSettings();            // 1, -4, -1 or -2
    int32_t LoadOrientationSettings(); // 1 or -3
    bool CheckDocumentVersion(int32_t index);
    int32_t SaveUserSettings(); // 2, or -6, -1, -2, -3
    // True when the document was NOT written; the user is then told (message 659), since
    // callers go on without looking.
    bool SaveUserData();
    // 1, or -1, -2, -3 for a missing default or a reset that could not be written whole
    // (nothing of it kept, the user told), -6 when "UserData.xml" could not be written.
    int32_t RestoreDefaults();
    int32_t ReloadDocuments(); // the load status
    bool ReloadAndApply();
    int32_t GetLoadStatus() const;
    // Whether the document's last load succeeded (only such documents are written back).
    bool IsDocumentLoaded(int32_t index) const;

    // --- typed values: false (output untouched) when document, element or text is missing ---
    bool GetString(int32_t index, const wchar_t* key, std::wstring& out);
    bool GetInt(int32_t index, const wchar_t* key, int32_t& out);
    bool GetFloat(int32_t index, const wchar_t* key, float& out);
    bool GetBool(int32_t index, const wchar_t* key, bool& out);
    bool GetStringList(int32_t index, const wchar_t* key, std::vector<std::wstring>& out);
    bool GetIntList(int32_t index, const wchar_t* key, std::vector<int32_t>& out);
    bool GetFloatList(int32_t index, const wchar_t* key, std::vector<float>& out);
    bool GetMap(int32_t index, const wchar_t* key, XmlStringMap& out);
    bool GetMapList(int32_t index, const wchar_t* key, std::vector<XmlStringMap>& out);
    bool GetIdMap(int32_t index, const wchar_t* key, std::map<int32_t, std::wstring>& out);
    bool GetAttributeValues(int32_t index, const wchar_t* key, std::vector<std::wstring>& out);
    bool SetString(int32_t index, const wchar_t* key, const std::wstring& value);
    bool SetInt(int32_t index, const wchar_t* key, int32_t value);
    bool SetFloat(int32_t index, const wchar_t* key, float value);
    bool SetBool(int32_t index, const wchar_t* key, bool value);
    bool SetStringList(int32_t index, const wchar_t* key, const std::vector<std::wstring>& values);
    bool SetIntList(int32_t index, const wchar_t* key, const std::vector<int32_t>& values);
    bool SetFloatList(int32_t index, const wchar_t* key, const std::vector<float>& values);
    bool SetMap(int32_t index, const wchar_t* key, const XmlStringMap& values);
    bool SetMapList(int32_t index, const wchar_t* key, const std::vector<XmlStringMap>& values);
    // The same on a document of the caller's, under the store's lock.
    bool GetString(TiXmlDocument* document, const wchar_t* key, std::wstring& out);
    bool GetInt(TiXmlDocument* document, const wchar_t* key, int32_t& out);
    bool GetBool(TiXmlDocument* document, const wchar_t* key, bool& out);
    bool SetBool(TiXmlDocument* document, const wchar_t* key, bool value);
    bool SetInt(TiXmlDocument* document, const wchar_t* key, int32_t value);
    bool GetAttributeValues(TiXmlDocument* document, const wchar_t* key, std::vector<std::wstring>& out);

    // --- cached settings ---
    // Other parts of the application read and change the cached fields directly.
    GpsSettings& GetGpsSettings() { return m_gps; }
    int32_t& GetTmcScan() { return m_tmcScan; }
    void ReadGpsSettings();
    void WriteGpsSettings();
    void ReadTmcScan();
    void WriteTmcScan();
    void ResetTmcRadioScan();
    int32_t GetOrientation();

    // --- applying settings ---
    bool ApplySettings();
    void ApplyBrightness();
    // The brightness percentage of a stored level: the general settings page stores its steps
    // 0 to 7, each an eighth; above the brightest step it stays 100, below the darkest 0.
    static uint32_t BrightnessOfLevel(int32_t level);

    // --- settings categories (interface thread) ---
    bool SelectCategory(int32_t kind);
    six::RefCntPtr<ISettingsCategory> GetCurrentCategory() const { return m_category; }
    bool ApplyCategory(CDialogPage* page);
    void OnCategoryChanged();
    void ChangeLanguage(const LanguageSelection& selection);
    void SetValuesChanged() { m_valuesChanged = true; }
    void SetCategoryDirty() { m_categoryDirty = true; }
    void SetSettingsTouched() { m_settingsTouched = true; }
    bool TakeSettingsTouched();
    // A user setting changed outside the settings pages (volume, mute): the interface saves
    // the user settings when it takes the flag. Kept apart from the touched flag, which the
    // settings pages take on every fill.
    void SetSavePending() { m_savePending = true; }
    bool TakeSavePending();

    // --- utilities ---
    // "RRGGBB" to 0x00BBGGRR; false (output untouched) unless six characters in three pairs.
    static bool ParseHexColor(const std::wstring& text, uint32_t& colour);
    // Kind 0 the disclaimer, 1 the product name; anything else an empty text.
    CTextString GetInfoText(int32_t kind);
    bool GetBatteryWarnState(int32_t level, int32_t& warnState);
    // Deletes the POI packages of the map list (only files inside the "poi" folder); 0.
    int32_t DeleteStorageFiles();
    void StartUpHook();
    void ShutdownHook();

private:
    TiXmlDocument* Document(int32_t index) const;
    template <class Fn> bool WithRoot(int32_t index, Fn fn);
    template <class Fn> bool WithRoot(TiXmlDocument* document, Fn fn);
    // Loads the file into the document and checks it; the document is empty after a failure.
    bool LoadChecked(int32_t index, const std::wstring& path);
    int32_t WriteUserSettings(); // m_lock held
    // The reset's documents, all or none (m_lock held): kSettingsSaved, or the failure code
    // of the document that could not be written aside.
    int32_t WriteDefaultsWhole();
    // "<stem>.xml", then ".old", then ".default"; the user folder unless one is given.
    bool LoadWithFallbacks(int32_t index, const wchar_t* stem);
    bool LoadWithFallbacks(int32_t index, const std::wstring& folder, const wchar_t* stem);
    void LoadUserData();
    void ClearDocument(int32_t index);
    bool WriteDocument(int32_t index, const wchar_t* fileName);
    void BackUpIfValid(const wchar_t* stem);
    std::wstring UserFile(const std::wstring& name) const;
    void ApplyLanguageCategory();

    mutable plat::CriticalSection m_lock;
    std::unique_ptr<TiXmlDocument> m_documents[kSettingsDocumentCount];
    bool m_loaded[kSettingsDocumentCount] = {};
    std::wstring m_basePath;
    std::wstring m_settingsPath;
    std::wstring m_userSettingsPath;
    std::wstring m_soundPath;
    std::wstring m_picturePath;
    int32_t m_loadStatus = kSettingsLoadRunning;

    GpsSettings m_gps;
    int32_t m_tmcScan = 0;
    int32_t m_batteryWarnLevel = -1;

    six::RefCntPtr<ISettingsCategory> m_category;
    bool m_categoryApplied = false;
    bool m_categoryDirty = false;
    bool m_valuesChanged = false;
    bool m_settingsTouched = false;
    bool m_savePending = false;
};
