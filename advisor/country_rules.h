#pragma once
// What guidance must know of a route item's country: its name (the prefix of the country
// keys of General.properties), the side traffic keeps to, the road category A, B or S, the
// street's name and the name of the area object at an intersection.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "advisor/advice.h"
#include "base/ref_cnt_ptr.h"
#include "mapdata/retrieval_engine.h"

class CAdvisorConfig;

// "Germany" for a number the table does not list.
std::wstring CountryNameOf(int32_t countryNumber);

class CCountrySpecifics {
public:
    using SettingsMap = std::map<std::wstring, std::wstring>;

    CCountrySpecifics() = default;
    virtual ~CCountrySpecifics() = default;
    CCountrySpecifics(const CCountrySpecifics&) = default;
    CCountrySpecifics& operator=(const CCountrySpecifics&) = default;

    void SetMapAccess(six::IntfPtr<IRetrievalEngine> map) { map_ = std::move(map); }
    void SetGeneralSettings(const SettingsMap& settings) { generalSettings_ = settings; }
    void SetConfig(CAdvisorConfig* config) { config_ = config; }
    const SettingsMap& GetGeneralSettings() const { return generalSettings_; }
    IRetrievalEngine* GetMapAccess() const { return map_.Get(); }
    CAdvisorConfig* GetConfig() const { return config_; }

    // Each query is false when the map has no street for the item; the out value then stays
    // as it was (GetRoadCategory empties it).
    bool GetCountryName(int32_t itemId, std::wstring& out) const;
    // "Right" unless the country's ".Drivingside" key says otherwise (any text, also empty).
    bool GetDrivingSide(int32_t itemId, std::wstring& out) const;
    // "A", "B" or "S".
    bool GetRoadCategory(int32_t itemId, std::wstring& out) const;
    // A route number contains the value of country + ".Road" + letter (case matters); never
    // for a missing or empty value.
    bool MatchesRoadList(const std::wstring& country, const std::wstring& letter,
                         const std::vector<std::wstring>& routeNumbers) const;
    static bool IsMainRoadClass(int32_t roadClass);
    // The street's first name, else its first route number.
    bool GetStreetName(int32_t itemId, std::wstring& out) const;
    // The name of the first area object (classes 920 to 923) meeting a street that is part
    // of an intersection; a longer name is cut to the field.
    bool GetAreaName(int32_t itemId, Text64& out) const;

private:
    six::IntfPtr<IRetrievalEngine> map_;
    SettingsMap generalSettings_;
    CAdvisorConfig* config_ = nullptr; // not owned
};
