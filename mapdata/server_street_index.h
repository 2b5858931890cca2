#pragma once
// The street index as the onboard server and the TMC engine hold it.
#include <string>

namespace Onboard {

class IServerStreetIndex {
public:
    virtual ~IServerStreetIndex() = default;
    virtual bool IsOpen() = 0;
    virtual bool Open(const std::wstring& mapPath) = 0;
    virtual void Close() = 0;
};

} // namespace Onboard
