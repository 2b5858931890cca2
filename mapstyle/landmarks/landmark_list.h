#pragma once
// The 3D landmarks of a map, listed in "Landmarks.ini" beside the map or inside its archive.
// Each drawing pass prepares the landmarks in view (loading their models or icons, letting
// the others go) and then draws them. Load and Clear run under the engine's write lock,
// Prepare and Draw under its read lock on the drawing thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mapstyle/landmarks/landmark_record.h"

class CMapRenderer;
class SfsArchiveSet;

class LandmarkList {
public:
    // More sections are not read: a damaged count must not make millions of records.
    static constexpr int32_t kMaxObjects = 10000;
    static constexpr double kDefaultThreshold = 40.0;

    LandmarkList();
    ~LandmarkList();
    LandmarkList(const LandmarkList&) = delete;
    LandmarkList& operator=(const LandmarkList&) = delete;

    // The records read from mapFolder + fileName (plain, or inside the map's archive); 0 on
    // failure. The map folder ends at the map path's last "\" or "/". A count whose sections
    // the file lacks reads nothing and raises component error 8, code 10 (kMapStyleFileFormat).
    int32_t Load(const std::wstring& mapPath, const std::wstring& fileName);
    // Drops the records and unmounts the list's archives.
    bool Clear();
    bool HasRecords() const { return !records_.empty(); }
    bool Prepare(CMapRenderer& view);
    bool Draw(CMapRenderer& view);

    const std::vector<std::shared_ptr<LandmarkRecord>>& GetRecords() const { return records_; }
    float GetVisibilityThreshold() const { return threshold_; }

private:
    std::vector<std::shared_ptr<LandmarkRecord>> records_;
    std::unique_ptr<SfsArchiveSet> archives_;
    float threshold_ = 0.0f;
};

// Assumed (the map view defines it): a landmark is in view when its foot point projects and
// lies on the screen widened by half the screen's size on every side, so that a model whose
// foot is just off the screen still shows its upper part.
bool IsLandmarkInView(CMapRenderer& view, const IntPoint& position);
