#pragma once
// Where the advisor's configuration lies (a folder, optionally an SFS archive mounted over
// it), the loads of its table files, the typed reading of General.properties, and the
// process-wide load state that all advisors share.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "advisor/advisor_tables.h"
#include "advisor/decision_tables.h"
#include "base/sfs.h"
#include "routing/route_result.h"

class CAdvisorConfig {
public:
    // The folder starts as the program's "/ConfigFiles/".
    CAdvisorConfig();
    virtual ~CAdvisorConfig();
    CAdvisorConfig(const CAdvisorConfig&) = delete;
    CAdvisorConfig& operator=(const CAdvisorConfig&) = delete;

    // Chooses folder and archive and mounts the archive; the path is upper-cased in place
    // (paths resolve without case anyway). A failed mount raises error 3 and the loaders
    // then find plain files only. Always true.
    bool SetConfigPath(std::wstring& path);
    // Unmounts, forgets the archive and empties the tables (not the version text) and the
    // decision tables last loaded into. Always true.
    bool Reset();
    bool LoadGeneral();
    bool LoadSentences(int32_t language, bool textToSpeech);
    bool LoadSodTable(int32_t distanceVariant);
    // Appends DecisionTables.csv to the list, which becomes the configuration's decision
    // tables when the file was loaded.
    bool LoadDecisionTables(DecisionTables& modules);
    DecisionTables* GetDecisionTables() const { return decisionTables_; }
    bool LoadStreetDirections(int32_t language);

    const CAdvisorTables& GetTables() const { return tables_; }
    const std::wstring& GetFolder() const { return folder_; }
    const std::wstring& GetArchivePath() const { return archivePath_; }

private:
    std::wstring folder_;      // always ends with "\" or "/"
    std::wstring archivePath_; // empty for a plain folder
    SfsArchiveSet archives_;
    CAdvisorTables tables_;
    DecisionTables* decisionTables_ = nullptr; // not owned
};

// The General.properties values with their defaults and bounds. A missing key keeps the
// default; a key present with an empty value reads as 0 unless said otherwise.
struct AdvisorGeneralSettings {
    // The angle keys, in the order "minAngleStraightAhead", "maxAngleStraightAhead", ...
    // "maxAngleGS2"; integers held as floats.
    static constexpr int kAngleCount = 20;
    static const wchar_t* const kAngleKeys[kAngleCount];

    int32_t crossings = 2; // at least 2; 0 (no limit) for request kinds 3 and 5
    int32_t maxDist = 0;
    float junctionViewFactor = 1.0f;      // 0 to 2
    int32_t maxTunnelSearchDistance = 10; // metres
    int32_t roadThresholdToCountAsUrban = 50;
    int32_t urbanDiameter = 1000;                // metres
    int32_t idleTime[3] = {10000, 10000, 10000}; // metres, road categories A, B, S
    float angles[kAngleCount] = {};
    bool signPostInfo = false; // only the exact value "yes"
    int32_t tStreetAngle = 30; // degrees
    int32_t maxSignPostBackwardsSearchDistance = 300;
    float speedIndexTolerance = 0.0f;
    float lookLikeBifurcationFrom = -40.0f;
    float lookLikeBifurcationTo = 40.0f;
    float lookLikeBifurcationInBetween = 30.0f;
    float minIgnoreUTurnLength = 33.0f; // metres

    static AdvisorGeneralSettings Read(const CAdvisorTables::TextMap& general, int32_t requestKind);
    // country + ".RoadA", ".RoadB", ".Drivingside"; the fallback when the key is missing.
    static std::wstring CountryText(const CAdvisorTables::TextMap& general, const std::wstring& country,
                                    const wchar_t* suffix, const std::wstring& fallback);
};

// What one advisor reads of the configuration: a copy of the tables as loaded at one time.
// A reload publishes a new one, so a reader never loses the tables it holds.
struct AdvisorConfigSnapshot {
    CAdvisorTables tables;
    DecisionTables decisionTables;
};
using AdvisorConfigSnapshotPtr = std::shared_ptr<const AdvisorConfigSnapshot>;

// The process-wide configuration and the state that decides when it is reset and reloaded.
// Advisors of the routing worker and of the navigation server's threads share it, so every
// load and every look at the state runs under its lock.
class AdvisorLoadState {
public:
    static bool TextToSpeechOf(const GuidanceSettings& settings) { return (settings.textToSpeech & 0xFFu) != 0; }

    // For a new advisor over a usable route: resets when the archive flags changed, loads
    // the configuration when it is not loaded, reloads the language tables when they do not
    // match the settings. Null when the configuration could not be loaded.
    AdvisorConfigSnapshotPtr PrepareForAdvisor(std::wstring& path, const GuidanceSettings& settings);
    // Changed settings of an existing advisor: when the language tables no longer match,
    // remembers the new values and requests a reload. False while nothing is loaded.
    bool OnSettingsChanged(const GuidanceSettings& settings);
    // Performs a requested reload with the settings; the current tables (null when not loaded).
    AdvisorConfigSnapshotPtr ReloadIfRequested(const GuidanceSettings& settings);

    AdvisorConfigSnapshotPtr GetSnapshot() const;
    bool IsLoaded() const;
    bool IsReloadRequested() const;

    // The one instance of the process.
    static AdvisorLoadState& Instance();

private:
    void LoadLanguageTables(const GuidanceSettings& settings); // caller holds mutex_
    void Publish();                                            // caller holds mutex_

    mutable std::mutex mutex_;
    // Guarded by mutex_:
    // Declared first: the configuration empties these tables when it is destroyed.
    DecisionTables decisionTables_;
    CAdvisorConfig config_;
    bool loaded_ = false;
    int32_t language_ = -1;
    int32_t distanceVariant_ = -1;
    bool textToSpeech_ = false;
    bool beep_ = false;
    bool pedestrian_ = false;
    bool reloadRequested_ = false;
    AdvisorConfigSnapshotPtr snapshot_;
};
