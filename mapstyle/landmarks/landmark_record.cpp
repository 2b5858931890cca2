/*
 * Shows one landmark as a 3D model in a perspective view or as an icon otherwise. Prepare comes
 * before Draw: it notes the screen that decodes pictures and fills model_ or icon_, while Draw
 * loads nothing itself. For a model, Draw turns the map position into an offset from the eye and
 * passes it on with a rotation matrix. Release empties both holders, so the next Prepare loads
 * afresh.
 */
#include "mapstyle/landmarks/landmark_record.h"

#include <cmath>

#include "base/csfs_file.h"
#include "base/sfs.h"
#include "base/system.h"
#include "extcomp/ergl/comps/erimg/code/erimg.h"
#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "extcomp/ergl/comps/ergl/code/ergl_math.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "mapstyle/buffered_file.h"
#include "mapstyle/file_region.h"
#include "mapstyle/landmarks/landmark_object.h"
#include "mapstyle/map_renderer.h"
#include "mapstyle/map_view_transform.h"

namespace {

constexpr int32_t kHalfPi = 102943;
constexpr int32_t kDegree = 1143; // 65536 x pi / 180
constexpr uint32_t kIconKeyColour = 0x008080;

// The archive system stays started while this unit can read archives.
struct ArchiveUser {
    ArchiveUser() { SFS_AddUser(this); }
    ~ArchiveUser() { SFS_ReleaseUser(this); }
};
const ArchiveUser g_archiveUser;

// The screen that makes the models' textures and decodes the icons: the one of the view's
// drawing target, so that both come in the pixel format drawn into.
eRGL_Screen* ScreenOf(eRGL_Bitmap* target)
{
    if (!target)
        return nullptr;
    if (target->screen)
        return target->screen;
    // A target that names no screen may be a screen itself; the cast gives null when it is not.
    return dynamic_cast<eRGL_Screen*>(target);
}

} // namespace

int32_t LandmarkScaleFactor(float scale)
{
    const double fixed = std::trunc(static_cast<double>(scale) * 65536.0);
    // Written as a negated comparison so that a NaN scale is refused as well.
    if (!(fixed >= 1.0) || fixed > 2147483647.0)
        return 0;
    // Scale 2.0 gives 2^32 / 131072 = 32768, which is 0.5 in 16.16.
    const int64_t factor = (int64_t{1} << 32) / static_cast<int64_t>(fixed);
    // Divisors 1 and 2 give 2^32 and 2^31, both too large for int32_t; 3 is the first that fits.
    return factor > INT32_MAX ? 0 : static_cast<int32_t>(factor);
}

int32_t HundredthsToFixed(int32_t hundredths)
{
    // Widened before multiplying: in 32 bits the product would overflow from 32768 hundredths,
    // about 328 pixels.
    return static_cast<int32_t>(static_cast<int64_t>(hundredths) * 65536 / 100);
}

LandmarkRecord::LandmarkRecord(bool archive) : fromArchive(archive) {}

LandmarkRecord::~LandmarkRecord() = default;

bool LandmarkRecord::Prepare(CMapRenderer& view, int32_t mode)
{
    screen_ = ScreenOf(view.GetTarget());
    if (!view.IsPerspective())
        return icon_ ? true : LoadIcon();
    const float scale = view.GetScale();
    // The scale goes into the load, so any change of it needs a new model. A model whose load
    // failed counts as present too: it is not tried again at the same scale, and later calls
    // answer true.
    if (model_ && scale == modelScale_)
        return true;
    modelScale_ = scale;
    model_ = std::make_shared<LandmarkObject>();
    ++modelLoads_;
    const int32_t factor = LandmarkScaleFactor(scale);
    if (factor == 0)
        return false; // no model at this scale; the empty object stays until the scale changes
    return model_->Load(screen_, modelPath, factor, mode);
}

bool LandmarkRecord::Draw(CMapRenderer& view, int32_t mode)
{
    if (model_ && view.IsPerspective()) {
        eRGL_Bitmap* target = view.GetTarget();
        const int32_t* m = view.GetViewMatrix();
        eRGL_Screen* screen = ScreenOf(target);
        IntPoint s{};
        if (!target || !m || !screen || !view.MapToScreen(position, s, CMapRenderer::kScreenPoints))
            return false;
        eRGL_Mat3 viewMatrix{};
        for (int i = 0; i < 9; ++i)
            viewMatrix.m[i / 3][i % 3] = m[i];
        // Offset from the middle of the view in 16.16; a size times 2^15 is half that size. With
        // width 800 and s.x = 50000 (500 pixels) the result is 100 pixels to the right.
        const int32_t v[3] = {
            HundredthsToFixed(s.x) - static_cast<int16_t>(view.GetWidth()) * (1 << 15),
            HundredthsToFixed(s.y) - static_cast<int16_t>(view.GetHeight()) * (1 << 15),
            0,
        };
        int32_t rotated[3] = {};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                rotated[i] += eRGL_FixMul(viewMatrix.m[i][j], v[j]);
        // Moves the origin from the middle of the view to the eye, which LandmarkObject::Draw
        // expects its position to be relative to.
        rotated[2] += eRGL_FixMul(target->nearZ, target->projection.m[0][0]);
        const double degrees = view.GetView() ? view.GetView()->GetRotation() : 0.0;
        // The rotation counts in whole degrees: 90.7 becomes 90, and r is -102870.
        const int32_t r = -static_cast<int32_t>(std::trunc(degrees)) * kDegree;
        eRGL_Mat3 turn{};
        eRGL_Mat3FromAngles(turn, kHalfPi, r, 0);
        eRGL_Mat3 matrix{};
        // The product lands in the middle argument, which is the matrix the model is drawn with.
        eRGL_Mat3Multiply(viewMatrix, matrix, turn);
        // The renderer keeps its target unlocked between operations.
        const bool lockHere = !target->locked;
        if (lockHere && !target->Lock())
            return false;
        // The model needs a locked target. One that was locked on entry stays locked for whoever
        // locked it.
        model_->Draw(screen, target, matrix, {rotated[0], rotated[1], rotated[2]}, mode);
        if (lockHere)
            target->Unlock(0, 0, 0, 0);
        return false;
    }
    // Also reached in a perspective view while no model is held.
    if (icon_) {
        view.DrawIcon(position, icon_.Get());
        return true;
    }
    return false;
}

bool LandmarkRecord::Release()
{
    const bool held = model_ || icon_;
    model_.reset();
    icon_.Reset();
    return held;
}

bool LandmarkRecord::LoadIcon()
{
    if (iconPath.empty())
        return false;
    std::unique_ptr<IFile> file;
    if (fromArchive)
        file = std::make_unique<CSfsFile>();
    else
        file = std::make_unique<BufferedFile>();
    // A failure here leaves icon_ as it was, so while it is empty every Prepare for a flat view
    // tries the file again.
    if (!file->Open(iconPath, 0, 1, 2, 0)) {
        DebugTrace(L" No access to Icon stored in \"%ls\"", iconPath.c_str());
        return false;
    }
    // Decoded on the screen of the view's target, in the pixel format the flat view draws in.
    eRGL_Screen* screen = screen_;
    if (!screen)
        return false;
    eRGL_Bitmap* drawBuffer = screen->GetDrawBuffer();
    eRGL_Bitmap* picture = nullptr;
    {
        // The region reads through the file, so this block ends it before the file is closed.
        CFileRegion region(file.get(), false);
        region.SetByteOrder(CFileBase::kLittleEndian);
        picture = eRImg_LoadImage(&region, screen, drawBuffer ? drawBuffer->format : screen->format, 0, 0, 0);
    }
    file->Close();
    if (!picture) {
        DebugTrace(L" Could not load icon stored in \"%ls\"", iconPath.c_str());
        return false;
    }
    icon_ = CreateIBitmapContext();
    if (!icon_)
        return false;
    // Once attached, the picture belongs to the icon; if attaching fails it is still ours to
    // release.
    if (!icon_->AttachBitmap(picture, true)) {
        picture->Release();
        return false;
    }
    return icon_->SetTransparentColor(kIconKeyColour);
}
