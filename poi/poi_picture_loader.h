#pragma once
// What the named image store needs of the user interface: a thread-safe picture decoder and
// the table of dynamic image ids. The interface lives above this folder, so it installs its
// own forms of both; until then the decoder is an adapter over the image loader and the id
// table is whatever the owner of the store hands in.
#include <cstdint>

#include "base/ref_cnt_ptr.h"

class CFileBase;
class eRGL_Bitmap;
class eRGL_Screen;

// Dynamic image ids of the interface's image table; 0 means none.
constexpr int32_t kFirstDynamicImageId = 880;
constexpr int32_t kLastDynamicImageId = 1880;

// One decoded picture: colour in the screen's format, an A8 alpha bitmap when the picture is
// transparent. Owns both bitmaps.
class PoiPicture {
public:
    PoiPicture(eRGL_Bitmap* colour, eRGL_Bitmap* alpha) : colour_(colour), alpha_(alpha) {}
    ~PoiPicture();
    PoiPicture(const PoiPicture&) = delete;
    PoiPicture& operator=(const PoiPicture&) = delete;

    eRGL_Bitmap* GetColour() const { return colour_; }
    eRGL_Bitmap* GetAlpha() const { return alpha_; }
    uint32_t GetWidth() const;
    uint32_t GetHeight() const;

private:
    eRGL_Bitmap* colour_;
    eRGL_Bitmap* alpha_;
};

class IPoiPictureLoader {
public:
    virtual ~IPoiPictureLoader() = default;
    // A picture decoded from the open file, or empty. Any thread; the caller opens and closes
    // the file.
    virtual six::RefCntPtr<PoiPicture> LoadImageThreadsafe(CFileBase* file) = 0;
};

// Decodes through the image loader onto a screen of the caller's (not owned).
class ErimgPictureLoader : public IPoiPictureLoader {
public:
    explicit ErimgPictureLoader(eRGL_Screen* screen);
    six::RefCntPtr<PoiPicture> LoadImageThreadsafe(CFileBase* file) override;

private:
    eRGL_Screen* screen_;
};

// The interface's table of dynamic images.
class IDynamicImages {
public:
    virtual ~IDynamicImages() = default;
    // The first free id from kFirstDynamicImageId to kLastDynamicImageId, under which the
    // table holds the picture; 0 when every id is in use.
    virtual int32_t RegisterDynamicImage(const six::RefCntPtr<PoiPicture>& picture) = 0;
    // Frees the id's picture; ids outside the dynamic range are ignored.
    virtual void FreeDynamicImage(int32_t imageId) = 0;
};
