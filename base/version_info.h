#pragma once
// Common base of the navigation server's parts (map drawer, map data set, onboard server,
// positioning, route planner): their version text and the calling thread's last error.
class ComponentError;

class IVersionInfo {
public:
    virtual ~IVersionInfo() = default;
    virtual const wchar_t* GetVersion() = 0;
    // The calling thread's last error (still owned by the thread), or nullptr.
    virtual const ComponentError* GetLastError() = 0;
};
