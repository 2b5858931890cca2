/*
 * Fakes for level data sets and level styles that append what they are told to do, in call order,
 * to one LevelRecord owned by the test. The two factories capture a raw pointer to that record and
 * pass it to every object they make, so it must outlive them all.
 */
#pragma once
// Level data sets and style painters that record what they are asked.
#include <string>
#include <vector>

#include "mapstyle/level_set.h"

// The fakes write events and read coordinateSystem at each call, so a test can change the system
// after a data set is open.
struct LevelRecord {
    std::vector<std::wstring> events;
    int32_t coordinateSystem = 0;
};

class FakeLevelDataset : public ILevelDataset {
public:
    explicit FakeLevelDataset(LevelRecord* record) : record_(record) {}
    bool OpenFiles(const std::wstring& dataPath, int32_t rid, int32_t dat, const std::wstring& basePath) override
    {
        record_->events.push_back(L"open " + dataPath + L" " + std::to_wstring(rid) + L" " + std::to_wstring(dat) +
                                  L" " + basePath);
        // A path containing "bad" fails to open. The event is already recorded, so failed attempts
        // show up too.
        open_ = dataPath.find(L"bad") == std::wstring::npos;
        return open_;
    }
    bool IsOpen() override { return open_; }
    void Close() override
    {
        record_->events.push_back(L"close");
        open_ = false;
    }
    six::IntfPtr<IRetrievalEngine> GetRetrievalEngine() override { return {}; }
    int32_t GetCoordinateSystem() override { return record_->coordinateSystem; }

private:
    LevelRecord* record_;
    bool open_ = false;
};

class FakeLevelStyle : public ILevelStyle {
public:
    explicit FakeLevelStyle(LevelRecord* record) : record_(record) {}
    bool Load(const std::wstring& file) override
    {
        record_->events.push_back(L"style " + file);
        file_ = file;
        return file.find(L"bad") == std::wstring::npos;
    }
    const std::wstring& File() const { return file_; }

private:
    LevelRecord* record_;
    std::wstring file_;
};

inline LevelDatasetFactory FakeDatasets(LevelRecord* record)
{
    return [record](const MapFileCachePtr&) { return six::RefCntPtr<ILevelDataset>(new FakeLevelDataset(record)); };
}

inline LevelStyleFactory FakeStyles(LevelRecord* record)
{
    return [record]() { return six::RefCntPtr<ILevelStyle>(new FakeLevelStyle(record)); };
}

inline std::wstring StyleFileOf(ILevelStyle* style)
{
    // The cast is unchecked: a non-null style must come from FakeStyles.
    return style ? static_cast<FakeLevelStyle*>(style)->File() : L"<none>";
}
