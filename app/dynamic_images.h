#pragma once
// Images registered at run time under the dynamic ids 880 to 1880 of the graphics wrapper's
// image table. The image list holds no file for these ids: the resource manager only counts
// their uses, and the last free empties the wrapper's entry through the image cache. So an
// image stays in the wrapper while any control still holds a use, also after its owner freed
// it. Interface thread only.
#include <cstdint>
#include <map>
#include <memory>

#include "base/ref_cnt_ptr.h"
#include "poi/poi_picture_loader.h"

struct CGfxImage;
class CGfxWrapeRGL;

class CDynamicImages : public IDynamicImages {
public:
    CDynamicImages() = default;
    CDynamicImages(const CDynamicImages&) = delete;
    CDynamicImages& operator=(const CDynamicImages&) = delete;
    // Takes the pictures it keeps out of the wrapper's table: the wrapper must not point at
    // bitmaps that go with this table.
    ~CDynamicImages() override;

    // The first id from 880 whose entry in the wrapper's table is empty; 0, reported, when
    // every id is taken (or there is no wrapper).
    int32_t AllocDynamicImageID();
    // Puts the holder into the wrapper's table under a free id and requests it once; the
    // wrapper owns the holder then. 0 when no id is free or there is no resource manager:
    // the caller keeps the holder.
    int32_t RegisterDynamicImage(CGfxImage* image);
    // Frees one use of an id from 880 to 1880; other ids are left alone.
    void FreeDynamicImage(int32_t imageId) override;

    // A POI picture: the wrapper's holder points at the picture's bitmaps, and the picture
    // is kept alive here for as long as the wrapper's entry holds that holder.
    int32_t RegisterDynamicImage(const six::RefCntPtr<PoiPicture>& picture) override;

    // Pictures still kept alive, for tests.
    size_t KeptPictureCount() const { return m_kept.size(); }

private:
    struct Kept {
        CGfxImage* holder; // the wrapper's entry while it is ours
        six::RefCntPtr<PoiPicture> picture;
    };
    static CGfxWrapeRGL* Wrapper();
    // Lets go of the pictures whose entries the wrapper has emptied or given to another.
    void DropReleasedPictures();

    std::map<int32_t, Kept> m_kept;
};

// The process's table, as the application installs it for the lower layers.
std::shared_ptr<CDynamicImages> GetDynamicImages();

// Over the process's table.
int32_t RegisterDynamicImage(CGfxImage* image);
void FreeDynamicImage(int32_t imageId);
