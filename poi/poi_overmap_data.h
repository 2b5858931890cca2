#pragma once
// PoiOvermapData: the process-wide store of pictures loaded by path for points of interest
// (POI pictures, the pictures of POI description pages). A picture is decoded once, from a
// plain file or from a member of a mounted archive, registered with the interface as a
// dynamic image id, and that id is handed out again for the same path until it is released.
// A second store keeps decoded pictures by path for callers that draw them themselves.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "base/listener_list.h"
#include "base/ref_cnt_ptr.h"
#include "base/services/poi_overmap_interface.h"
#include "poi/poi_picture_loader.h"

class CFileBase;

class IPoiImageStore {
public:
    virtual ~IPoiImageStore() = default;
    // The shared picture of the path, decoded on first request from the plain file or, when
    // there is none, from the member of a mounted archive; empty when it cannot be decoded.
    virtual six::RefCntPtr<PoiPicture> GetImage(const std::wstring& path) = 0;
    virtual bool ReleaseImage(const std::wstring& path) = 0;
    // The image id registered for the path, decoding and registering it first; 0 when the
    // picture cannot be read or decoded or no id is free.
    virtual int32_t LoadImage(const std::wstring& path) = 0;
    virtual int32_t LoadImageFromArchive(const std::wstring& path) = 0;
    virtual bool ReleaseImageById(int32_t imageId) = 0;
    virtual bool ReleaseImageByPath(const std::wstring& path) = 0;
    virtual void ReleaseAllImages() = 0;
};

class PoiOvermapData : public IPoiImageStore {
public:
    // Without an id table nothing can be registered and every load gives 0.
    PoiOvermapData(std::shared_ptr<IPoiPictureLoader> loader, std::shared_ptr<IDynamicImages> images);
    ~PoiOvermapData() override;
    PoiOvermapData(const PoiOvermapData&) = delete;
    PoiOvermapData& operator=(const PoiOvermapData&) = delete;

    six::RefCntPtr<PoiPicture> GetImage(const std::wstring& path) override;
    bool ReleaseImage(const std::wstring& path) override;
    int32_t LoadImage(const std::wstring& path) override;
    int32_t LoadImageFromArchive(const std::wstring& path) override;
    bool ReleaseImageById(int32_t imageId) override;
    bool ReleaseImageByPath(const std::wstring& path) override;
    void ReleaseAllImages() override;

    // The process-wide store, empty before CreateInstance. Creating it also serves it to the
    // lower layers as IPoiOvermapData; deleting it withdraws that.
    static six::IntfPtr<IPoiImageStore> Instance();
    static void CreateInstance(std::shared_ptr<IPoiPictureLoader> loader, std::shared_ptr<IDynamicImages> images);
    static void DeleteInstance();

private:
    struct Registered {
        int32_t imageId = 0;
        six::RefCntPtr<PoiPicture> picture;
    };

    six::RefCntPtr<PoiPicture> DecodeFromDisk(const std::wstring& path);
    six::RefCntPtr<PoiPicture> DecodeFromArchive(const std::wstring& path);
    six::RefCntPtr<PoiPicture> Decode(CFileBase& file);
    int32_t Register(const std::wstring& path, const six::RefCntPtr<PoiPicture>& picture);
    void FreeAll();

    std::shared_ptr<IPoiPictureLoader> loader_;
    std::shared_ptr<IDynamicImages> images_;
    CountedMutex lock_; // guards registered_ and shared_
    std::map<std::wstring, Registered> registered_;
    std::map<std::wstring, six::RefCntPtr<PoiPicture>> shared_;
};

// The store as the demo player reaches it: the handle is the shared picture's address, valid
// until the path is released.
class PoiOvermapDataService : public IPoiOvermapData {
public:
    explicit PoiOvermapDataService(six::IntfPtr<IPoiImageStore> store) : store_(std::move(store)) {}
    uintptr_t GetImage(const std::wstring& path) override;
    bool ReleaseImage(const std::wstring& path) override;

private:
    six::IntfPtr<IPoiImageStore> store_;
};
