#pragma once
// What the speech output component reaches of the core's other components: the onboard
// server with its guidance settings and street index, the GPS manager's state, the TMC
// manager's language and the POI categories. The core implements them.
#include <cstdint>
#include <string>

#include "base/guidance_settings.h"
#include "base/ref_cnt_ptr.h"

class IStreetIndex {
public:
    virtual ~IStreetIndex() = default;
    // Drops the cached data under the index's own lock.
    virtual void ClearCache() = 0;
};

class IOnboardServer {
public:
    virtual ~IOnboardServer() = default;
    virtual int32_t GetDefaultLanguage() = 0;
    // Hands a copy to the advice service, when there is one.
    virtual void SetGuidanceSettings(const GuidanceSettings& settings) = 0;
    // The language of map names and traffic texts.
    virtual void SetLanguage(int32_t language) = 0;
    // Empty when there is none.
    virtual void GetStreetIndex(six::RefCntPtr<IStreetIndex>& out) = 0;
};

// The current GPS state.
class IGpsState {
public:
    virtual ~IGpsState() = default;
    // 2 = a valid fix.
    virtual int32_t GetFixClass() = 0;
    // The current record's speed in km/h.
    virtual int16_t GetSpeed() = 0;
};

class IGPSManager {
public:
    virtual ~IGPSManager() = default;
    // A new holder of the current state, empty when there is none.
    virtual void GetGpsState(six::RefCntPtr<IGpsState>& out) = 0;
};

class ITmcLanguage {
public:
    virtual ~ITmcLanguage() = default;
    // The language of the traffic message texts.
    virtual void SetLanguage(int32_t language) = 0;
};

// The POI category catalogue of the open maps.
class IPoiCategoryTable {
public:
    virtual ~IPoiCategoryTable() = default;
    // Reloads the category file ("poi.cat") for all open maps.
    virtual int32_t ReloadAll(const std::wstring& categoryFile) = 0;
    // Reloads the categories of every map after a language change.
    virtual void ReloadForLanguage() = 0;
};

// The core's components as the speech output reads them; each empty when it does not exist.
class INaviLibCoreComponents {
public:
    virtual ~INaviLibCoreComponents() = default;
    virtual six::RefCntPtr<IGPSManager> GetGPSManager() = 0;
    virtual six::RefCntPtr<ITmcLanguage> GetTMCManager() = 0;
    // Empty when the map functionality does not exist; its catalogue is made on first use.
    virtual bool HasMapFunctionality() = 0;
    virtual six::RefCntPtr<IPoiCategoryTable> GetPoiCategories() = 0;
    // 0 recorded-sound voice, 1 text-to-speech voice; replaces the current voice (not
    // initialised) unless the type is the current one.
    virtual void SetSpeechOutputType(int32_t type) = 0;
};
