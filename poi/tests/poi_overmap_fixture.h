#pragma once
// POI description archives, pictures and the interface's id table for the tests of the named
// image store, the description documents and the pages: archives are packed at run time with
// the archive writer into a fresh device root, pictures written with libpng (or as bitmap
// files), and decoded on a screen of the graphics library.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/component_error.h"
#include "base/path_functions.h"
#include "base/sfs.h"
#include "extcomp/ergl/comps/ergl/code/ergl.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "extcomp/ergl/comps/erimg/code/erimg.h"
#include "platform/file.h"
#include "platform/tests/temporary_device_root.h"
#include "poi/poi_info_texts_interface.h"
#include "poi/tests/support/archive_poi_texts.h"
#include "poi/poi_overmap_data.h"
#include "poi/poi_overmap_documents.h"
#include "poi/poi_picture_loader.h"
#include "tools/imagewriter/image_writers.h"
#include "tools/sfs/sfs_writer.h"

// The interface's id table with room for `capacity` pictures from the first dynamic id.
class FakeDynamicImages : public IDynamicImages {
public:
    explicit FakeDynamicImages(int32_t capacity = kLastDynamicImageId - kFirstDynamicImageId + 1) : capacity_(capacity)
    {}
    int32_t RegisterDynamicImage(const six::RefCntPtr<PoiPicture>& picture) override
    {
        std::lock_guard lock(mutex_);
        for (int32_t id = kFirstDynamicImageId; id < kFirstDynamicImageId + capacity_ && id <= kLastDynamicImageId;
             ++id) {
            if (held_.count(id) == 0) {
                held_[id] = picture;
                return id;
            }
        }
        return 0;
    }
    void FreeDynamicImage(int32_t imageId) override
    {
        std::lock_guard lock(mutex_);
        freed_.push_back(imageId);
        held_.erase(imageId);
    }
    std::set<int32_t> Held() const
    {
        std::lock_guard lock(mutex_);
        std::set<int32_t> ids;
        for (const auto& entry : held_)
            ids.insert(entry.first);
        return ids;
    }
    std::vector<int32_t> Freed() const
    {
        std::lock_guard lock(mutex_);
        return freed_;
    }

private:
    int32_t capacity_;
    mutable std::mutex mutex_;
    std::map<int32_t, six::RefCntPtr<PoiPicture>> held_;
    std::vector<int32_t> freed_;
};

// The image loader adapter, counting the pictures it decoded.
class CountingLoader : public IPoiPictureLoader {
public:
    explicit CountingLoader(eRGL_Screen* screen) : loader_(screen) {}
    six::RefCntPtr<PoiPicture> LoadImageThreadsafe(CFileBase* file) override
    {
        ++calls;
        six::RefCntPtr<PoiPicture> picture = loader_.LoadImageThreadsafe(file);
        if (picture)
            ++decoded;
        return picture;
    }
    std::atomic<int> calls{0};
    std::atomic<int> decoded{0};

private:
    ErimgPictureLoader loader_;
};

// The POI text store as the documents use it, over real archive mounts; string tables are
// given per language. With a read limit, reads report no byte at or past that position of a
// member, though they still copy the member's bytes into the buffer, as a device read that
// fails part way.
class FakePoiInfoTexts : public ArchivePoiInfoTexts {
public:
    bool MountArchive(PoiOvermapArchive& record, const std::wstring& archivePath) override
    {
        if (!ArchivePoiInfoTexts::MountArchive(record, archivePath))
            return false;
        ++mounts;
        return true;
    }
    uint32_t ReadMember(PoiOvermapArchive& record, uint32_t position, void* buffer, uint32_t count) override
    {
        const uint32_t got = ArchivePoiInfoTexts::ReadMember(record, position, buffer, count);
        if (readLimit == 0)
            return got;
        return position >= readLimit ? 0 : std::min(got, readLimit - position);
    }
    void UnmountArchives(PoiOvermapArchive& record) override
    {
        ArchivePoiInfoTexts::UnmountArchives(record);
        ++unmounts;
    }
    std::wstring GetString(int32_t number, int32_t language) override
    {
        const auto table = strings.find(language);
        if (table == strings.end() || number < 1 || static_cast<size_t>(number) > table->second.size())
            return {};
        return table->second[number - 1];
    }

    std::map<int32_t, std::vector<std::wstring>> strings;
    uint32_t readLimit = 0; // 0: none
    int mounts = 0;
    int unmounts = 0;
};

// A small opaque RGB picture.
inline std::vector<uint8_t> TestPng(uint32_t width = 3, uint32_t height = 2, uint16_t shade = 40)
{
    PngSpec spec;
    spec.width = width;
    spec.height = height;
    spec.colourType = 2;
    for (uint32_t i = 0; i < width * height; ++i) {
        spec.samples.push_back(static_cast<uint16_t>((shade + i) & 0xFF));
        spec.samples.push_back(static_cast<uint16_t>((shade * 2 + i) & 0xFF));
        spec.samples.push_back(static_cast<uint16_t>((shade * 3 + i) & 0xFF));
    }
    return WritePng(spec);
}

inline std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// A device root, the archive layer and a screen to decode on.
class PoiOvermapTest : public testing::Test {
protected:
    void SetUp() override
    {
        deviceRoot_.emplace("poiovermap");
        root_ = deviceRoot_->Path();
        SFS_AddUser(&kTag);
        SFS_Shutdown(); // other units are users too: each test starts with a fresh layer
        ASSERT_TRUE(SFS_Init());
        ClearComponentError();
        ASSERT_NE(eRGL_GetInstance(), nullptr);
        void* none = nullptr;
        screen_ = eRGL_CurrentInstance()->CreateScreen(eRGL_FORMAT_RGB565_DEVICE, 16, 16, 1, &none, false);
        ASSERT_NE(screen_, nullptr);
        loader_ = std::make_shared<CountingLoader>(screen_);
    }
    void TearDown() override
    {
        loader_.reset();
        if (screen_)
            screen_->Release();
        eRGL_ReleaseInstance();
        SFS_ReleaseUser(&kTag);
        deviceRoot_.reset();
    }

    std::filesystem::path Host(const std::wstring& devicePath) const
    {
        auto host = plat::ResolveDevicePath(devicePath);
        return host ? *host : std::filesystem::path();
    }
    void PutFile(const std::wstring& devicePath, const std::vector<uint8_t>& bytes) const
    {
        const std::filesystem::path host = Host(devicePath);
        std::filesystem::create_directories(host.parent_path());
        ASSERT_TRUE(sfswriter::WriteHostFile(host, bytes));
    }
    void PutArchive(const std::wstring& devicePath, const std::vector<sfswriter::Member>& members,
                    const sfswriter::Options& options = {}) const
    {
        const sfswriter::Archive archive = sfswriter::Build(members, options);
        ASSERT_FALSE(archive.bytes.empty());
        PutFile(devicePath, archive.bytes);
    }

    static inline const int kTag = 0;
    std::optional<TemporaryDeviceRoot> deviceRoot_;
    std::filesystem::path root_;
    eRGL_Screen* screen_ = nullptr;
    std::shared_ptr<CountingLoader> loader_;
};
