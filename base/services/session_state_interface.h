#pragma once
// The session state, as far as the settings use it.
#include <map>
#include <string>
#include <vector>

class INavSessionState {
public:
    virtual ~INavSessionState() = default;
    // Rows with the entries "BatteryLife" and "WarnState".
    virtual std::vector<std::map<std::wstring, std::wstring>> GetBatteryTable() = 0;
};
