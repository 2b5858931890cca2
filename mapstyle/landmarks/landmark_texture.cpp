/*
 * Turns the texture records of a landmark model into graphics-library textures.
 * LoadLandmarkTextures walks the records, builds a path beside the LMK file for each named one and
 * lets MakeTexture decode and copy the picture. Entries keep the index of their record, so a
 * polygon's texture index fits both lists. The table owns the textures and deletes them in its
 * destructor.
 */
#include "mapstyle/landmarks/landmark_texture.h"

#include <algorithm>
#include <memory>

#include "base/csfs_file.h"
#include "extcomp/ergl/comps/erimg/code/erimg.h"
#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "extcomp/ergl/comps/ergl/code/ergl_debug.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "extcomp/ergl/comps/ergl/code/ergl_texture.h"
#include "mapstyle/buffered_file.h"
#include "mapstyle/file_region.h"
#include "platform/text.h"

namespace {

size_t LastSeparator(const std::wstring& path)
{
    return path.find_last_of(L"\\/");
}

bool IsPowerOfTwo(uint32_t v)
{
    // Clearing the lowest set bit leaves 0 for a power of two: 64 & 63 = 0, but 96 & 95 = 64. Zero
    // would pass that test, hence the first check.
    return v != 0 && (v & (v - 1)) == 0;
}

// Tries a plain file first, then the archives. The caller owns the result; null means that the
// file, the decoding or the texture creation failed.
eRGL_Texture* MakeTexture(eRGL_Screen* screen, const std::wstring& path)
{
    const std::string printable = plat::WideToUtf8(path);
    std::unique_ptr<IFile> file = std::make_unique<BufferedFile>();
    if (!file->Open(path, 0, 1, 2, 0)) {
        file = std::make_unique<CSfsFile>();
        if (!file->Open(path, 0, 1, 2, 0)) {
            eRGL_DebugPrint(" No access to Texture stored in \"%s\"", printable.c_str());
            return nullptr;
        }
    }
    eRGL_Bitmap* buffer = screen->GetDrawBuffer();
    // Picture and texture share this format, which follows the draw buffer if there is one.
    const eRGL_PixelFormat format = buffer ? buffer->format : screen->format;
    eRGL_Bitmap* picture = nullptr;
    {
        CFileRegion region(file.get(), false);
        picture = eRImg_LoadImage(&region, screen, format, 0, 0, 0);
    }
    // The region that read from the file has already gone with its block.
    file.reset();
    if (!picture) {
        eRGL_DebugPrint(" Could not load texture stored in \"%s\"", printable.c_str());
        return nullptr;
    }
    // One side that is no power of two is enough for stretching: 100 x 64 becomes 128 x 64, and
    // the picture is widened to fill it.
    const bool exact = IsPowerOfTwo(picture->width) && IsPowerOfTwo(picture->height);
    const uint32_t width = exact ? picture->width : NextPowerOfTwo(picture->width);
    const uint32_t height = exact ? picture->height : NextPowerOfTwo(picture->height);
    eRGL_Texture* texture = screen->CreateTexture(format, width, height, 0);
    if (!texture) {
        eRGL_DebugPrint(" Could not create texture stored in \"%s\"", printable.c_str());
        picture->Release();
        return nullptr;
    }
    if (eRGL_Bitmap* level = texture->Lock(0, true)) {
        const auto w = static_cast<int32_t>(picture->width);
        const auto h = static_cast<int32_t>(picture->height);
        if (exact)
            level->Blit(picture, w, h, 0, 0, 0, 0, 0, 255);
        else
            level->Stretchblit(picture, w, h, 0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height), 0, 0,
                               0x40000, 255);
        texture->Unlock(0, 0, 0, 0);
    }
    // The texture holds its own copy of the pixels by now.
    picture->Release();
    return texture;
}

} // namespace

LandmarkTextureTable::~LandmarkTextureTable()
{
    for (LandmarkTextureEntry& e : entries_)
        delete e.texture;
}

uint32_t NextPowerOfTwo(uint32_t value)
{
    if (value <= 1)
        return 1;
    // Taking 1 off first lets a power of two map to itself. The shifts then copy the top bit into
    // all lower ones: 100 gives 99, then 127, then 128. Above 2^31 the final sum wraps to 0.
    uint32_t v = value - 1;
    v |= v >> 16;
    v |= v >> 8;
    v |= v >> 4;
    v |= v >> 2;
    v |= v >> 1;
    return v + 1;
}

// Use a freshly made table: assigning an entry does not delete a texture it already holds.
bool LoadLandmarkTextures(eRGL_Screen* screen, const std::wstring& lmkPath, const LandmarkModel& model,
                          LandmarkTextureTable& table)
{
    const size_t separator = LastSeparator(lmkPath);
    if (separator == std::wstring::npos || !screen)
        return false;
    const std::wstring folder = lmkPath.substr(0, separator + 1);
    // The table may be shorter than the model's list; records beyond its end are passed over.
    const size_t count = std::min<size_t>(model.textures.size(), table.GetCount());
    for (size_t i = 0; i < count; ++i) {
        const LandmarkModelTexture& record = model.textures[i];
        LandmarkTextureEntry& entry = table.At(static_cast<uint32_t>(i));
        if (!record.hasName) {
            // A record without a name keeps its colour and has no texture, so its polygons are
            // drawn flat.
            entry = {nullptr, record.colour, record.render1, record.render2};
            continue;
        }
        std::wstring name = plat::CodePageToWide(record.name);
        // For "maps/tower.lmk" the name "art\wall.bmp" leads to "maps/wall.bmp".
        const size_t cut = LastSeparator(name);
        if (cut != std::wstring::npos)
            name = name.substr(cut + 1);
        // Cleared first, so that a picture that fails leaves colour 0 and not the record's colour.
        entry = {};
        if (eRGL_Texture* texture = MakeTexture(screen, folder + name))
            entry = {texture, record.colour, record.render1, record.render2};
    }
    return true;
}
