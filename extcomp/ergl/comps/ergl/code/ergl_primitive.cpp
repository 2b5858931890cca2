/*
 * Keeps the vertex data of a primitive in separately allocated byte streams and builds ellipse
 * arcs as such primitives. Element sizes and a 16-bit count describe each stream, while status
 * bits record whether the positions changed and whether the transformed copy is usable. Writers go
 * through Lock and Unlock, Transform fills the transformed stream, and the draws read either one
 * through GetStream. The arc builder creates a 2D primitive and writes its points from a sine
 * table shared by all builders.
 */
#include "extcomp/ergl/comps/ergl/code/ergl_primitive.h"

#include <cmath>
#include <cstring>
#include <new>

#include "extcomp/ergl/comps/ergl/code/ergl_debug.h"
#include "extcomp/ergl/comps/ergl/code/ergl_projection.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"

namespace {

constexpr const char* kSource = "ergl_primitive";

// Vertex counts are 16-bit: a pie of this many segments needs segments + 3 points.
constexpr uint32_t kMaxArcSegments = 0xFFFF - 3;

// Cuts a 64-bit result to its low 32 bits; the sums are made wide first so that no signed 32-bit
// addition can overflow.
int32_t Wrap(int64_t v)
{
    return static_cast<int32_t>(v);
}

int32_t Load32(const uint8_t* p)
{
    int32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Signed, so packed coordinates may be negative.
int16_t Load16(const uint8_t* p)
{
    int16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void Store32(uint8_t* p, int32_t v)
{
    std::memcpy(p, &v, sizeof v);
}

// Two or three coordinates of 4 bytes, or of 2 bytes when packed: a packed 3D position takes 6. A
// format with neither dimension gives 0, and Allocate then creates no stream.
uint32_t PositionSize(uint32_t format)
{
    const bool packed = (format & eRGL_PRIM_PACKED) != 0;
    switch (format & 3) {
    case eRGL_PRIM_2D:
        return packed ? 4 : 8;
    case eRGL_PRIM_3D:
        return packed ? 6 : 12;
    default:
        return 0;
    }
}

} // namespace

// Bytes of one attribute record. Combinations that are not listed give 0, for which the
// constructor allocates no attribute stream.
uint32_t eRGL_AttributeSize(uint32_t format)
{
    switch (format & (eRGL_PRIM_COLOUR | eRGL_PRIM_ATTRIB8 | eRGL_PRIM_ATTRIB12 | eRGL_PRIM_ATTRIB32)) {
    case 0x04:
    case 0x40:
        return 4;
    case 0x10:
    case 0x44:
        return 8;
    case 0x14:
        return 12;
    case 0x30:
    case 0x34:
        return 20;
    default:
        return 0;
    }
}

// The element sizes must be filled in before the first Allocate, which multiplies by them. The
// count keeps its low 16 bits, so 65537 would become 1. A failed allocation is not reported here;
// it shows as a null stream.
eRGL_Primitive::eRGL_Primitive(eRGL_Screen* screen, uint32_t format, uint32_t vertexCount)
    : format_(format), screen_(screen)
{
    const auto count = static_cast<uint16_t>(vertexCount);
    vertexCount_ = count;
    capacity_ = count;
    elementSizes_[BT_COORD] = PositionSize(format);
    elementSizes_[BT_ATTRIB] = eRGL_AttributeSize(format);
    elementSizes_[BT_NORMAL] = 12;
    elementSizes_[BT_TRANSFORMED] = 12;
    elementSizes_[BT_INDEX] = 2;
    elementSizes_[BT_INDEXATTRIB] = 4;
    elementSizes_[BT_RESERVED] = 12;
    Allocate(BT_COORD, count, 0);
    if (elementSizes_[BT_ATTRIB] != 0)
        Allocate(BT_ATTRIB, count, 0);
    if ((format & eRGL_PRIM_NORMALS) != 0)
        Allocate(BT_NORMAL, count, 0);
}

eRGL_Primitive::~eRGL_Primitive()
{
    eRGL_ASSERT_AT(kSource, 60, lockCount_ == 0, "locked buffer destroyed (lockcount=%d)",
                   static_cast<int>(lockCount_));
    delete[] work_[0];
    delete[] work_[1];
    for (uint32_t type = 0; type < eRGL_STREAM_COUNT; ++type)
        FreeStream(type);
}

// Counterpart of CreatePrimitive. Null is allowed, as delete ignores it.
void eRGL_ReleasePrimitive(eRGL_Primitive* primitive)
{
    delete primitive;
}

// Reports a stream number out of range under the caller's line and returns false, so the caller
// can leave before indexing the arrays.
bool eRGL_Primitive::CheckType(uint32_t type, int32_t line) const
{
    eRGL_ASSERT_AT(kSource, line, type < eRGL_STREAM_COUNT, "Illegal type %d", static_cast<int>(type));
    return type < eRGL_STREAM_COUNT;
}

// Element sizes and status bits stay, so the stream can be allocated again with the same layout.
void eRGL_Primitive::FreeStream(uint32_t type)
{
    delete[] streams_[type];
    streams_[type] = nullptr;
    counts_[type] = 0;
    blockSizes_[type] = 0;
}

// The stride goes with the returned pointer and has to be used: a 2D primitive steps by 8 bytes in
// its positions but by 12 in the transformed stream.
void* eRGL_Primitive::GetPositions(uint32_t& stride)
{
    if (TransformedValid()) {
        stride = elementSizes_[BT_TRANSFORMED];
        return streams_[BT_TRANSFORMED];
    }
    stride = elementSizes_[BT_COORD];
    return streams_[BT_COORD];
}

// Replaces the stream with a zeroed one: old contents are lost and pointers into them become
// invalid. Returns 0 on a bad type, an element size of 0 or lack of memory.
uint32_t eRGL_Primitive::Allocate(uint32_t type, uint32_t count, uint32_t indexFormat)
{
    if (!CheckType(type, 98))
        return 0;
    const auto elements16 = static_cast<uint16_t>(count);
    // Held in 32 bits so that the two extra strip indices still fit on top of a count of 65535.
    uint32_t elements = elements16;
    if (type == BT_INDEX) {
        status_ |= indexFormat & eRGL_INDEX_FORMATS;
        if ((indexFormat & eRGL_INDEX_TRIANGLES) != 0) {
            // One element is a whole triangle, so 10 of them take 60 bytes; a line element takes
            // two indices.
            elementSizes_[BT_INDEX] = 6;
        } else if ((indexFormat & eRGL_INDEX_LINES) != 0) {
            elementSizes_[BT_INDEX] = 4;
        } else {
            elementSizes_[BT_INDEX] = 2;
            // A strip or fan of n triangles has n + 2 indices.
            if ((indexFormat & (eRGL_INDEX_STRIP | eRGL_INDEX_FAN)) != 0)
                elements += 2;
        }
    } else if (type == BT_INDEXATTRIB) {
        // Tells the primitive draws to take their colours from this stream instead of the vertex
        // attributes.
        status_ |= eRGL_PRIM_INDEX_ATTRIBUTES;
        elementSizes_[BT_INDEXATTRIB] = 4;
    }
    const uint32_t size = elementSizes_[type];
    if (size == 0)
        return 0;
    FreeStream(type);
    streams_[type] = new (std::nothrow) uint8_t[static_cast<size_t>(elements) * size]();
    if (streams_[type] == nullptr)
        return 0;
    // The count leaves out the two extra strip or fan indices, while the block size includes them:
    // 10 strip triangles give count 10 and 24 bytes.
    counts_[type] = elements16;
    blockSizes_[type] = elements * size;
    return 1;
}

// A stream without elements counts as absent. A transformed stream must also be valid, whatever
// the mask; for the others a non-zero mask is tested against the format for attributes and against
// the status otherwise.
bool eRGL_Primitive::HasStream(uint32_t type, uint32_t minimum, uint32_t mask) const
{
    if (!CheckType(type, 153))
        return false;
    if (streams_[type] == nullptr || counts_[type] == 0 || counts_[type] < minimum)
        return false;
    if (type == BT_TRANSFORMED)
        return TransformedValid();
    if (mask == 0)
        return true;
    return ((type == BT_ATTRIB ? format_ : status_) & mask) != 0;
}

uint32_t eRGL_Primitive::GetCount(uint32_t type) const
{
    if (!CheckType(type, 177))
        return 0;
    return counts_[type];
}

uint32_t eRGL_Primitive::GetElementSize(uint32_t type) const
{
    return type < eRGL_STREAM_COUNT ? elementSizes_[type] : 0;
}

// For attributes, part picks one member of the record and the result points at it in the first
// record; step on by the full element size. Null when the format lacks that part.
void* eRGL_Primitive::GetStream(uint32_t type, uint32_t part) const
{
    if (!CheckType(type, 190))
        return nullptr;
    uint8_t* data = streams_[type];
    if (type != BT_ATTRIB || part == 0 || data == nullptr)
        return data;
    if ((format_ & part) == 0)
        return nullptr;
    // The colour comes first in the record when there is one and moves the later parts along: the
    // 8-byte part begins at 0 without it and at 4 with it.
    const bool colour = (format_ & eRGL_PRIM_COLOUR) != 0;
    switch (part) {
    case eRGL_PRIM_COLOUR:
        return data;
    case eRGL_PRIM_ATTRIB8:
    case eRGL_PRIM_ATTRIB32:
        return data + (colour ? 4 : 0);
    case eRGL_PRIM_ATTRIB12:
        return data + (colour ? 12 : 8);
    default:
        return nullptr;
    }
}

// Each call needs its own Unlock, even when the returned pointer is null, because the count rises
// either way and the destructor expects it to be 0.
void* eRGL_Primitive::Lock(uint32_t type, uint32_t mode)
{
    lastLockMode_ = mode;
    ++lockCount_;
    if (type == BT_COORD && mode != eRGL_LOCK_READ)
        status_ |= eRGL_PRIM_LOCKED;
    return GetStream(type, 0);
}

// Goes by the mode of the latest Lock, which is kept once for the whole primitive. After a write
// the data state is rebuilt: new positions mark the primitive as changed, while a written
// transformed stream is declared valid.
void eRGL_Primitive::Unlock(uint32_t type)
{
    if (lastLockMode_ != eRGL_LOCK_READ) {
        if (type == BT_COORD)
            status_ = (status_ & ~eRGL_PRIM_DATA_STATE) | eRGL_PRIM_CHANGED;
        else if (type == BT_TRANSFORMED)
            status_ = (status_ & ~eRGL_PRIM_DATA_STATE) | eRGL_PRIM_TRANSFORMED_VALID;
    }
    --lockCount_;
}

// Shrinking keeps the storage and the positions; growing past capacity_ allocates anew and loses
// them. Attributes and normals keep their counts. The positions count as changed in both cases.
uint32_t eRGL_Primitive::Resize(uint32_t vertexCount)
{
    const auto n = static_cast<uint16_t>(vertexCount);
    if (streams_[BT_COORD] == nullptr || n > capacity_) {
        Allocate(BT_COORD, n, 0);
        capacity_ = n;
    }
    counts_[BT_COORD] = n;
    vertexCount_ = n;
    if (streams_[BT_TRANSFORMED] != nullptr && counts_[BT_TRANSFORMED] < n)
        Allocate(BT_TRANSFORMED, n, 0);
    status_ = (status_ & ~eRGL_PRIM_DATA_STATE) | eRGL_PRIM_CHANGED;
    return 1;
}

// Writes x, y and z in 16.16 for each vertex, also for 2D input. NO_MATRIX skips the matrix, and
// DIAGONAL reads only its three diagonal entries, so it matches the full product only if the
// others are zero. The early returns leave the status untouched.
void eRGL_Primitive::Transform(const eRGL_Mat3& m, const eRGL_Vec3& t, uint32_t flags)
{
    // A stream the caller allocated shorter than the vertices is replaced too.
    if (!HasStream(BT_TRANSFORMED, 0, 0) || counts_[BT_TRANSFORMED] < vertexCount_) {
        // Sized for the capacity, so a later Resize within it finds this stream long enough.
        // HasStream is false for an invalid stream, so one is allocated anew here and old pointers
        // into it die.
        if (Allocate(BT_TRANSFORMED, capacity_ > vertexCount_ ? capacity_ : vertexCount_, 0) == 0)
            return;
    }
    const uint8_t* positions = streams_[BT_COORD];
    const uint32_t size = elementSizes_[BT_COORD];
    if (positions == nullptr || size == 0)
        return;
    const bool packed = (format_ & eRGL_PRIM_PACKED) != 0;
    const bool is3D = Is3D();
    uint8_t* out = streams_[BT_TRANSFORMED];
    for (uint32_t i = 0; i < vertexCount_; ++i, positions += size, out += 12) {
        int64_t x, y, z = 0;
        if (packed) {
            x = Load16(positions);
            y = Load16(positions + 2);
            if (is3D)
                z = Load16(positions + 4);
        } else {
            x = Load32(positions);
            y = Load32(positions + 4);
            if (is3D)
                z = Load32(positions + 8);
        }
        // Packed positions are whole numbers: products stay integers, a bare position is
        // shifted to 16.16.
        auto mul = [packed](int32_t a, int64_t b) -> int64_t {
            // A 16.16 factor times a whole number is already 16.16: 0x8000 (0.5) times 10 gives
            // 0x50000, which is 5.0. The second operand is 64 bits wide, so the product cannot
            // overflow.
            return packed ? a * b : eRGL_FixMul(a, static_cast<int32_t>(b));
        };
        if ((flags & eRGL_TRANSFORM_NO_MATRIX) != 0) {
            if (is3D) {
                const int shift = packed ? 16 : 0;
                Store32(out, Wrap((x << shift) + t.x));
                Store32(out + 4, Wrap((y << shift) + t.y));
                Store32(out + 8, Wrap((z << shift) + t.z));
            } else {
                Store32(out + 8, t.z);
            }
        } else if ((flags & eRGL_TRANSFORM_DIAGONAL) != 0) {
            Store32(out, Wrap(mul(m.m[0][0], x) + t.x));
            Store32(out + 4, Wrap(mul(m.m[1][1], y) + t.y));
            Store32(out + 8, is3D ? Wrap(mul(m.m[2][2], z) + t.z) : t.z);
        } else {
            Store32(out, Wrap(mul(m.m[0][0], x) + mul(m.m[0][1], y) + mul(m.m[0][2], z) + t.x));
            Store32(out + 4, Wrap(mul(m.m[1][0], x) + mul(m.m[1][1], y) + mul(m.m[1][2], z) + t.y));
            Store32(out + 8, Wrap(mul(m.m[2][0], x) + mul(m.m[2][1], y) + mul(m.m[2][2], z) + t.z));
        }
    }
    // Set only after all vertices are written. The projected mark goes, as the new values are not
    // projected yet, and the 3D bit sends a prepared draw down the projecting path.
    status_ = (status_ & ~(eRGL_PRIM_TRANSFORMED_VALID | eRGL_PRIM_PROJECTED)) | eRGL_PRIM_TRANSFORMED_3D;
}

// which is 0 or 1. The buffer only grows and loses its contents when it does, so a pointer holds
// until a larger request for the same slot. After a failed allocation the capacity is 0 and the
// next request tries again.
eRGL_Vec3* eRGL_Primitive::WorkBuffer(uint32_t which, uint32_t count)
{
    if (count > workCapacity_[which]) {
        delete[] work_[which];
        work_[which] = new (std::nothrow) eRGL_Vec3[count]();
        workCapacity_[which] = work_[which] != nullptr ? count : 0;
    }
    return work_[which];
}

// Null when memory for the object runs out. The caller owns the result.
eRGL_Primitive* eRGL_Screen::CreatePrimitive(uint32_t format, uint32_t vertexCount)
{
    return new (std::nothrow) eRGL_Primitive(this, format, vertexCount);
}

// Without a destination the result lands in work buffer 1 and belongs to the primitive. Source and
// destination may be the same array, as the primitive draws use it.
eRGL_Vec3* eRGL_ProjectVertices(eRGL_Primitive& primitive, const eRGL_Mat3& matrix, const eRGL_Vec2& origin,
                                int32_t nearZ, int32_t farZ, const eRGL_Vec3* source, eRGL_Vec3* destination,
                                uint32_t count)
{
    if (destination == nullptr)
        destination = primitive.WorkBuffer(1, count);
    if (destination == nullptr || source == nullptr)
        return nullptr;
    eRGL_ProjectVertices(matrix, origin, nearZ, farZ, source, destination, count);
    primitive.SetStatus(primitive.Status() | eRGL_PRIM_PROJECTED);
    return destination;
}

// Arcs.

namespace {

// Works out to i * step; the product is formed in 64 bits before it is shifted back.
int32_t ArcAngleUnits(uint32_t i, int32_t step)
{
    return static_cast<int32_t>((static_cast<int64_t>(i << 16) * step) >> 16);
}

} // namespace

namespace {

// The sines of the builders' start step, built once on first use (from any thread).
struct ArcTable {
    ArcTable()
    {
        for (uint32_t i = 0; i < eRGL_ArcBuilder::kTableSize; ++i)
            values[i] = eRGL_FixSin(ArcAngleUnits(i, eRGL_ArcBuilder::kStartStep));
    }
    int32_t values[eRGL_ArcBuilder::kTableSize];
};

const int32_t* Arcs()
{
    // A local static is initialised exactly once even if several threads arrive together, and
    // readers afterwards need no lock.
    static const ArcTable table;
    return table.values;
}

} // namespace

const int32_t* eRGL_ArcSineTable()
{
    return Arcs();
}

// Builds the shared table now, so that the first arc does not have to.
eRGL_ArcBuilder::eRGL_ArcBuilder()
{
    Arcs();
}

eRGL_Primitive* eRGL_BuildArcPrimitive(eRGL_ArcBuilder& builder, eRGL_Screen* screen, int32_t x0, int32_t y0,
                                       int32_t x1, int32_t y1, uint32_t type, uint32_t segments, int32_t start,
                                       int32_t end, int32_t rotation)
{
    builder.count = 0;
    builder.items = nullptr;
    // The sweep is divided by the segment count, and the points must fit 16-bit counts.
    if (segments == 0 || segments > kMaxArcSegments) {
        eRGL_REPORT_AT(kSource, 250, "illegal arc segment count %u", static_cast<unsigned>(segments));
        return nullptr;
    }
    if (screen == nullptr || builder.step == 0)
        return nullptr;

    // Widened first, since the difference of two 32-bit numbers may need 33 bits.
    const int64_t dy = std::abs(int64_t{y0} - y1), dx = std::abs(int64_t{x0} - x1);
    const int32_t ry = Wrap(dy / 2), rx = Wrap(dx / 2);
    // The centre is the larger edge less the radius: edges at 10 and 30 give radius 10 and centre
    // 20.
    const int32_t cy = Wrap(int64_t{y0 > y1 ? y0 : y1} - ry);
    const int32_t cx = Wrap(int64_t{x0 > x1 ? x0 : x1} - rx);

    const int32_t low = start < end ? start : end;
    const int32_t sweep = Wrap(std::abs(int64_t{end} - start));
    // The division drops the remainder, so the last point can fall a hair short: 360 degrees in 7
    // segments loses 6 units of 1/65536 degree.
    const int32_t step = Wrap(int64_t{sweep} / segments);
    const int32_t stepRadians = eRGL_DegToRad(step);
    const int32_t lowRadians = eRGL_DegToRad(low);
    const int32_t rotationRadians = eRGL_DegToRad(rotation);

    // A sweep of whole turns closes by itself and gets neither chord nor centre. A sweep of 0 also
    // counts as whole.
    const bool partial = std::fmod(static_cast<double>(sweep) / 65536.0, 360.0) != 0.0;
    uint32_t vertexCount = segments + 1;
    builder.lastIndex = static_cast<uint16_t>(segments);
    if (partial && type == eRGL_ARC_CHORD) {
        vertexCount = segments + 2;
    } else if (partial && type == eRGL_ARC_PIE) {
        // The centre is written at both ends: 4 segments give centre, 5 arc points and centre, 7
        // in all. lastIndex is one higher because the leading centre takes the first place.
        vertexCount = segments + 3;
        builder.lastIndex = static_cast<uint16_t>(segments + 1);
    }

    eRGL_Primitive* primitive = screen->CreatePrimitive(eRGL_PRIM_2D, vertexCount);
    if (primitive == nullptr)
        return nullptr;
    auto* items = static_cast<eRGL_Vec2*>(primitive->Lock(BT_COORD, eRGL_LOCK_WRITE));
    builder.items = items;
    if (items == nullptr) {
        // Unlocked even on failure, because the destructor asserts that no lock is left.
        primitive->Unlock(BT_COORD);
        eRGL_ReleasePrimitive(primitive);
        return nullptr;
    }

    const int32_t* table = Arcs();
    // Sine at the table entry of an angle, cosine a quarter table further on.
    auto lookup = [&](int32_t radians, int32_t& s, int32_t& c) {
        // The quotient is the angle in table steps, in 16.16. The mask makes 1024 entries one turn
        // and wraps negative angles too: -1 step becomes 0xFFFF and then 1023. For the cosine,
        // 0x1000000 adds 256 entries.
        const auto index = static_cast<uint32_t>(eRGL_FixDiv(radians, builder.step));
        s = table[(index >> 16) & 1023];
        c = table[((index + 0x1000000u) >> 16) & 1023];
    };
    int32_t sr = 0, cr = 0;
    lookup(rotationRadians, sr, cr);

    auto write = [&](int32_t x, int32_t y) {
        // Never writes past the allocated vertices.
        if (builder.count < vertexCount)
            items[builder.count++] = {x, y};
    };
    eRGL_Vec2 first{};
    bool firstPoint = true;
    int32_t a = lowRadians;
    do {
        int32_t s = 0, c = 0;
        lookup(a, s, c);
        int32_t X, Y;
        if (rotation == 0) {
            X = eRGL_FixMul(c, rx);
            // Negated because y grows downwards on the screen while the angles run
            // counter-clockwise.
            Y = Wrap(-int64_t{eRGL_FixMul(s, ry)});
        } else {
            const int32_t cx1 = eRGL_FixMul(c, rx), sy1 = eRGL_FixMul(s, ry);
            // Turns the point (cx1, -sy1) about the centre. With sine 0 and cosine 1 this gives
            // the same values as the branch above.
            X = Wrap(int64_t{eRGL_FixMul(cx1, cr)} + eRGL_FixMul(sy1, sr));
            Y = Wrap(int64_t{eRGL_FixMul(cx1, sr)} - eRGL_FixMul(sy1, cr));
        }
        if (firstPoint) {
            firstPoint = false;
            if (partial && type == eRGL_ARC_PIE)
                write(cx, cy);
            // Kept relative to the centre, which is added when the closing point is written after
            // the loop.
            if (partial && type == eRGL_ARC_CHORD)
                first = {X, Y};
        }
        write(Wrap(int64_t{cx} + X), Wrap(int64_t{cy} + Y));
        // The loop ends by the number of points and not by the angle, so rounding in the step
        // cannot add or drop one.
        a = Wrap(int64_t{a} + stepRadians);
    } while (builder.count <= builder.lastIndex);

    if (partial && type == eRGL_ARC_PIE)
        write(cx, cy);
    if (partial && type == eRGL_ARC_CHORD)
        write(Wrap(int64_t{cx} + first.x), Wrap(int64_t{cy} + first.y));
    // Marks the positions as changed, now that all points are in place.
    primitive->Unlock(BT_COORD);
    return primitive;
}
