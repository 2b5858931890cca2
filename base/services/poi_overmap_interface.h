#pragma once
// The image cache of the POI overview data, as the demo player uses it.
#include <cstdint>
#include <string>

class IPoiOvermapData {
public:
    virtual ~IPoiOvermapData() = default;
    // Loads the picture on first request; the cached handle, 0 when it cannot be loaded.
    virtual uintptr_t GetImage(const std::wstring& path) = 0;
    virtual bool ReleaseImage(const std::wstring& path) = 0;
};
