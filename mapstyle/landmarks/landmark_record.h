#pragma once
// One landmark of "Landmarks.ini": its place, its 3D model (loaded for the perspective view at
// the view's scale, reloaded when the scale changes) and its icon (for the flat view, decoded
// once). Prepared and drawn only on the drawing thread.
#include <cstdint>
#include <memory>
#include <string>

#include "base/geo.h"
#include "mapstyle/bitmap_context.h"

class CMapRenderer;
class eRGL_Screen;
class LandmarkObject;

class LandmarkRecord {
public:
    explicit LandmarkRecord(bool fromArchive);
    ~LandmarkRecord();
    LandmarkRecord(const LandmarkRecord&) = delete;
    LandmarkRecord& operator=(const LandmarkRecord&) = delete;

    // Flat view: the icon (loaded once). Perspective view: the model at the view's scale.
    bool Prepare(CMapRenderer& view, int32_t mode);
    // The model in a perspective view (answers false, as the model draw does), else the icon.
    bool Draw(CMapRenderer& view, int32_t mode);
    // Lets model and icon go; true when either was held.
    bool Release();
    // Decodes on the screen of the view last prepared for; false before any.
    bool LoadIcon();

    IntPoint position{};
    std::wstring modelPath;
    std::wstring iconPath;
    std::wstring country;
    std::wstring city;
    std::wstring localName;
    bool fromArchive;

    const std::shared_ptr<LandmarkObject>& GetModel() const { return model_; }
    float GetModelScale() const { return modelScale_; }
    const IBitmapContextFPtr& GetIcon() const { return icon_; }
    // How often a model was made and loaded, for those who check reloading.
    int32_t GetModelLoads() const { return modelLoads_; }

private:
    std::shared_ptr<LandmarkObject> model_;
    float modelScale_ = 1.0f;
    IBitmapContextFPtr icon_;
    int32_t modelLoads_ = 0;
    eRGL_Screen* screen_ = nullptr; // of the view last prepared for
};

// The 16.16 reciprocal of a map scale, 2^32 / trunc(scale x 65536); 0 when the scale gives no
// usable factor (not positive, so small that the divisor is 0, or so large that it overflows).
int32_t LandmarkScaleFactor(float scale);

// Hundredths of a pixel to 16.16 pixels: -150 gives -1.5.
int32_t HundredthsToFixed(int32_t hundredths);
