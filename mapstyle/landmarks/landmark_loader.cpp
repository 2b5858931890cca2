/*
 * Decodes a landmark's bytes into a LandmarkModel. The whole file is brought into memory first and
 * then walked once, front to back, through a Reader: magic, version, primitives with their
 * vertices, and last the texture table. The reads must keep this order because the Reader offers
 * only a moving position. Lists are built in local vectors and moved into the model once read in
 * full, so a damaged file leaves no half-filled list behind.
 */
#include "mapstyle/landmarks/landmark_loader.h"

#include <cstring>
#include <memory>

#include "base/csfs_file.h"
#include "base/memory_file.h"
#include "extcomp/ergl/comps/ergl/code/ergl_debug.h"
#include "mapstyle/buffered_file.h"
#include "mapstyle/file_region.h"
#include "platform/text.h"

namespace {

constexpr uint32_t kMagic = 0x4C4D4B46;
constexpr uint32_t kVersion = 100;

// Bounded big-endian reads: every read says whether the file still held its bytes.
class Reader {
public:
    explicit Reader(std::vector<uint8_t>& bytes)
        : file_(bytes.data(), static_cast<uint32_t>(bytes.size()), CFileBase::kModeRead)
    {
        file_.SetByteOrder(CFileBase::kBigEndian);
    }
    // The argument counts values but the answer counts bytes: one 16-bit value read in full gives
    // 2.
    bool U16(uint16_t& v) { return file_.Read16(&v, 1) == 2; }
    bool U32(uint32_t& v) { return file_.Read32(&v, 1) == 4; }
    // Turns a stored float into 16.16: the bits 0x3FC00000 are 1.5, which becomes 98304. The bits
    // go through memcpy because reading an integer through a float pointer is undefined in C++.
    bool Fixed(int32_t& v)
    {
        uint32_t bits = 0;
        if (!U32(bits))
            return false;
        float f = 0;
        std::memcpy(&f, &bits, sizeof f);
        const float product = f * 65536.0f;
        // Out of range or not a number: the nearest representable value, never undefined.
        if (!(product == product))
            v = 0;
        else if (product >= 2147483647.0f)
            v = INT32_MAX;
        else if (product <= -2147483648.0f)
            v = INT32_MIN;
        else
            v = static_cast<int32_t>(product);
        return true;
    }
    bool Bytes(void* out, uint32_t count) { return count == 0 || file_.Read(out, count) == count; }
    uint32_t Remaining() { return file_.GetRemaining(); }

private:
    CMemoryFile file_;
};

// Multiplies in 64 bits, since the raw product of two 16.16 values outgrows 32: 98304 (1.5) by
// 32768 (0.5) gives 49152 (0.75).
int32_t Scaled(int32_t v, int32_t scale)
{
    return static_cast<int32_t>((static_cast<int64_t>(v) * scale) >> 16);
}

std::string Narrow(const std::wstring& path)
{
    return plat::WideToUtf8(path);
}

// Expects the reader just behind the last primitive. The 14 bytes are the colour (4), the name
// length (2) and two render words (4 each), so with 30 bytes left a count of 3 is refused before
// the vector is made.
bool ReadTextures(Reader& in, LandmarkModel& model)
{
    uint16_t count = 0;
    if (!in.U16(count))
        return false;
    // A record is at least 14 bytes: a count beyond that is a damaged file.
    if (count > in.Remaining() / 14)
        return false;
    std::vector<LandmarkModelTexture> textures(count);
    for (LandmarkModelTexture& t : textures) {
        uint16_t length = 0;
        if (!in.U32(t.colour) || !in.U16(length))
            return false;
        if (length > 0) {
            std::vector<char> field(length);
            if (!in.Bytes(field.data(), length))
                return false;
            // The name ends at its stored length, at a NUL, or at a CR or LF.
            size_t end = 0;
            while (end + 1 < length && field[end] != '\0' && field[end] != '\r' && field[end] != '\n')
                ++end;
            t.name.assign(field.data(), end);
            t.hasName = true;
        }
        if (!in.U32(t.render1) || !in.U32(t.render2))
            return false;
    }
    model.textures = std::move(textures);
    model.hasTextures = true;
    return true;
}

} // namespace

bool ReadLandmarkFile(const std::wstring& path, std::vector<uint8_t>& bytes)
{
    std::unique_ptr<IFile> file = std::make_unique<BufferedFile>();
    if (!file->Open(path, 0, 1, 2, 0)) {
        file = std::make_unique<CSfsFile>();
        if (!file->Open(path, 0, 1, 2, 0))
            return false;
    }
    CFileRegion region(file.get(), false);
    bytes.resize(region.GetSize());
    const bool complete = region.Read(bytes.data(), static_cast<uint32_t>(bytes.size())) == bytes.size();
    file->Close();
    return complete;
}

// The return value alone does not tell whether there is something to draw: a wrong magic or
// version returns true without touching the model. LandmarkObject::Load therefore passes a fresh
// model and looks at hasPrimitives.
bool LandmarkObkectLoader(const std::wstring& path, LandmarkModel* model, int32_t scale, int32_t mode)
{
    if (!model)
        return false;
    std::vector<uint8_t> bytes;
    if (!ReadLandmarkFile(path, bytes)) {
        eRGL_DebugPrint("### File \"%s\" could not open", Narrow(path).c_str());
        return false;
    }
    Reader in(bytes);
    uint32_t magic = 0;
    uint32_t version = 0;
    if (!in.U32(magic) || magic != kMagic) {
        eRGL_DebugPrint("### LandmarkObkectLoader: The given File \"%s\" is not an LMK File", Narrow(path).c_str());
        return true;
    }
    if (!in.U32(version) || version != kVersion) {
        eRGL_DebugPrint("### LandmarkObkectLoader: The given LMK-File \"%s\" has a wrong Version",
                        Narrow(path).c_str());
        return true;
    }

    // Counts are checked against what the file still holds before anything is allocated.
    auto unreadable = [&] {
        eRGL_DebugPrint("### LandmarkObkectLoader: The given LMK-File \"%s\" is damaged", Narrow(path).c_str());
        model->primitives.clear();
        model->hasPrimitives = false;
        return false;
    };
    uint16_t count = 0;
    // The 6 bytes are one primitive's kind, texture index and vertex count; the 20 below are a
    // vertex's five floats. A primitive may have no vertices, so 6 is the least it takes.
    if (!in.U16(count) || count > in.Remaining() / 6)
        return unreadable();
    std::vector<LandmarkModelPrimitive> primitives(count);
    for (LandmarkModelPrimitive& p : primitives) {
        uint16_t vertices = 0;
        if (!in.U16(p.kind) || !in.U16(p.textureIndex) || !in.U16(vertices) || vertices > in.Remaining() / 20)
            return unreadable();
        p.vertices.resize(vertices);
        for (LandmarkVertex& v : p.vertices) {
            if (!in.Fixed(v.x) || !in.Fixed(v.y) || !in.Fixed(v.z) || !in.Fixed(v.u) || !in.Fixed(v.v))
                return unreadable();
            v.x = Scaled(v.x, scale);
            v.y = Scaled(v.y, scale);
            v.z = Scaled(v.z, scale);
        }
    }

    // A damaged table also costs the model its primitives. A mode other than these two leaves the
    // model's textures as they were passed in.
    if (mode == kLandmarkReadTextures) {
        if (!ReadTextures(in, *model))
            return unreadable();
    } else if (mode == kLandmarkNoTextures) {
        model->textures.clear();
        model->hasTextures = false;
    }
    model->primitives = std::move(primitives);
    model->hasPrimitives = true;
    return true;
}
