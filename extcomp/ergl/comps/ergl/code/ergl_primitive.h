#pragma once
// The vertex and index buffer of the renderer: up to seven typed streams whose element sizes a
// format word fixes at creation. Callers fill the streams between Lock and Unlock and hand the
// primitive to a bitmap's primitive draws. Made by a screen (eRGL_Screen::CreatePrimitive) and
// released by its creator (eRGL_ReleasePrimitive).
#include <cstdint>

#include "extcomp/ergl/comps/ergl/code/ergl_math.h"

class eRGL_Screen;

// Stream types.
enum eRGL_BufferType : uint32_t {
    BT_COORD = 0,       // positions, 16.16 x, y (and z); packed: 16-bit integers
    BT_ATTRIB = 1,      // per-vertex colour and further attributes
    BT_NORMAL = 2,      // three 16.16 values per vertex
    BT_TRANSFORMED = 3, // x, y, z (16.16) after a transformation
    BT_INDEX = 4,       // unsigned 16-bit vertex indices
    BT_INDEXATTRIB = 5, // one 32-bit colour per drawn element
    BT_RESERVED = 6,    // never allocated by the library
};
constexpr uint32_t eRGL_STREAM_COUNT = 7;

// Format word bits.
constexpr uint32_t eRGL_PRIM_2D = 0x1;      // bits 0-1 = 1: x, y
constexpr uint32_t eRGL_PRIM_3D = 0x3;      // bits 0-1 = 3: x, y, z
constexpr uint32_t eRGL_PRIM_COLOUR = 0x04; // attribute: 32-bit native colour, first in the element
constexpr uint32_t eRGL_PRIM_NORMALS = 0x08;
constexpr uint32_t eRGL_PRIM_ATTRIB8 = 0x10;  // attribute: 8 bytes the library never reads
constexpr uint32_t eRGL_PRIM_ATTRIB12 = 0x20; // with 0x10: 12 more bytes the library never reads
constexpr uint32_t eRGL_PRIM_ATTRIB32 = 0x40; // attribute: one 32-bit value after the colour
constexpr uint32_t eRGL_PRIM_PACKED = 0x80;   // 16-bit integer positions (the draws refuse them)

// Index formats (Allocate of BT_INDEX); also kept in the status word.
constexpr uint32_t eRGL_INDEX_TRIANGLES = 0x20; // three indices per element
constexpr uint32_t eRGL_INDEX_LINES = 0x40;     // two indices per element
constexpr uint32_t eRGL_INDEX_STRIP = 0x80;     // count + 2 indices
constexpr uint32_t eRGL_INDEX_FAN = 0x100;      // count + 2 indices, the first is the centre
constexpr uint32_t eRGL_INDEX_FORMATS = 0x1E0;

// Status word: data state in bits 0-4, then the index formats and per-index attributes.
constexpr uint32_t eRGL_PRIM_CHANGED = 0x1;           // positions changed
constexpr uint32_t eRGL_PRIM_LOCKED = 0x2;            // positions locked for writing
constexpr uint32_t eRGL_PRIM_TRANSFORMED_VALID = 0xC; // 4 and 8: transformed positions valid
constexpr uint32_t eRGL_PRIM_TRANSFORMED_3D = 0x8;    // alone: from a 3D transformation
constexpr uint32_t eRGL_PRIM_PROJECTED = 0x10;
constexpr uint32_t eRGL_PRIM_DATA_STATE = 0x1F;
constexpr uint32_t eRGL_PRIM_INDEX_ATTRIBUTES = 0x200;

// Lock mode that leaves the data state alone.
constexpr uint32_t eRGL_LOCK_READ = 1;
constexpr uint32_t eRGL_LOCK_WRITE = 2;

// Transform flags.
constexpr uint32_t eRGL_TRANSFORM_NO_MATRIX = 0x2; // translation only
constexpr uint32_t eRGL_TRANSFORM_DIAGONAL = 0x4;  // the matrix's diagonal only

class eRGL_Primitive {
public:
    // Counts are 16-bit: a vertex count is taken modulo 65536.
    eRGL_Primitive(eRGL_Screen* screen, uint32_t format, uint32_t vertexCount);
    eRGL_Primitive(const eRGL_Primitive&) = delete;
    eRGL_Primitive& operator=(const eRGL_Primitive&) = delete;
    // Reports a primitive destroyed while locked.
    virtual ~eRGL_Primitive();

    // The transformed positions (stride 12) when valid, else the positions with their size.
    virtual void* GetPositions(uint32_t& stride);

    // Replaces the stream with a new zeroed block of count elements; 0 when the type has no
    // element size (or no memory). BT_INDEX: the index format decides the element size and
    // joins the status word; BT_INDEXATTRIB marks per-index attributes.
    uint32_t Allocate(uint32_t type, uint32_t count, uint32_t indexFormat);
    // False without data, with no elements or fewer than minimum; BT_TRANSFORMED: whether the
    // transformed positions are valid; otherwise a mask tests the format word (BT_ATTRIB) or
    // the status word (other types).
    bool HasStream(uint32_t type, uint32_t minimum, uint32_t mask) const;
    uint32_t GetCount(uint32_t type) const;
    // BT_ATTRIB with a part (eRGL_PRIM_COLOUR, ATTRIB8, ATTRIB12, ATTRIB32): the address of that
    // part in the first element; none when the format has no such part.
    void* GetStream(uint32_t type, uint32_t part) const;
    uint32_t GetElementSize(uint32_t type) const;
    // Bytes of the stream's block (a strip or fan holds two more indices than its count).
    uint32_t GetBlockSize(uint32_t type) const { return type < eRGL_STREAM_COUNT ? blockSizes_[type] : 0; }
    void* Lock(uint32_t type, uint32_t mode);
    // After a write lock: BT_COORD marks the positions changed (transformed invalid),
    // BT_TRANSFORMED marks the transformed positions valid.
    void Unlock(uint32_t type);
    // Positions grow without keeping their contents. Answers 1.
    uint32_t Resize(uint32_t vertexCount);
    // Writes the transformation of every position into BT_TRANSFORMED (allocated when not
    // valid); the data state becomes "valid from a 3D transformation".
    void Transform(const eRGL_Mat3& matrix, const eRGL_Vec3& translation, uint32_t flags);

    uint32_t Format() const { return format_; }
    uint32_t Status() const { return status_; }
    void SetStatus(uint32_t status) { status_ = status; }
    eRGL_Screen* Screen() const { return screen_; }
    uint32_t VertexCount() const { return vertexCount_; }
    uint32_t Capacity() const { return capacity_; }
    int32_t LockCount() const { return lockCount_; }
    bool Is3D() const { return (format_ & 3) == eRGL_PRIM_3D; }
    bool TransformedValid() const { return (status_ & eRGL_PRIM_TRANSFORMED_VALID) != 0; }

    // The draws' working buffers of 12-byte vertices: 0 the transformed copy, 1 the clipped
    // and projected copy. Grown without keeping contents; none when there is no memory.
    eRGL_Vec3* WorkBuffer(uint32_t which, uint32_t count);

private:
    void FreeStream(uint32_t type);
    bool CheckType(uint32_t type, int32_t line) const;

    uint32_t format_;
    eRGL_Screen* screen_;
    uint32_t status_ = 0;
    uint32_t lastLockMode_ = 0;
    int32_t lockCount_ = 0;
    uint8_t* streams_[eRGL_STREAM_COUNT] = {};
    uint32_t elementSizes_[eRGL_STREAM_COUNT] = {};
    uint16_t counts_[eRGL_STREAM_COUNT] = {};
    uint32_t blockSizes_[eRGL_STREAM_COUNT] = {};
    uint16_t vertexCount_ = 0;
    uint16_t capacity_ = 0;
    eRGL_Vec3* work_[2] = {};
    uint32_t workCapacity_[2] = {};
};

// Runs the primitive's destructor; none is allowed.
void eRGL_ReleasePrimitive(eRGL_Primitive* primitive);

// Size of the attribute element of a format word; 0 when it has no attribute stream.
uint32_t eRGL_AttributeSize(uint32_t format);

// Projects count vertices as the list form in ergl_projection.h does (outside near..far only
// z = 0 is written). Without a destination they go to the primitive's working buffer 1, grown to count. Marks
// the primitive projected; answers the destination (none without memory).
eRGL_Vec3* eRGL_ProjectVertices(eRGL_Primitive& primitive, const eRGL_Mat3& matrix, const eRGL_Vec2& origin,
                                int32_t nearZ, int32_t farZ, const eRGL_Vec3* source, eRGL_Vec3* destination,
                                uint32_t count);

// Ellipse arcs for the GUI's ellipses. The process-wide sine table of 1025 entries steps 401
// angle units (16.16 radians) per entry; constructing a builder builds it when needed.
class eRGL_ArcBuilder {
public:
    static constexpr uint32_t kTableSize = 1025;
    static constexpr int32_t kStartStep = 401;

    eRGL_ArcBuilder();

    int32_t step = kStartStep;
    eRGL_Vec2* items = nullptr; // the positions being written
    uint16_t count = 0;         // points written
    uint16_t lastIndex = 0;     // index of the last arc point
};

const int32_t* eRGL_ArcSineTable();

// Arc types.
constexpr uint32_t eRGL_ARC_PIE = 1;   // a partial arc closed through the centre
constexpr uint32_t eRGL_ARC_CHORD = 2; // a partial arc closed back to its first point

// A 2D primitive made by the screen holding the arc of the ellipse inside the box (x0, y0) -
// (x1, y1), from start to end degrees (counter-clockwise on the screen), turned by rotation
// degrees, in segments steps; all 16.16. None when the screen makes none or when segments is
// 0 or too many for 16-bit counts.
eRGL_Primitive* eRGL_BuildArcPrimitive(eRGL_ArcBuilder& builder, eRGL_Screen* screen, int32_t x0, int32_t y0,
                                       int32_t x1, int32_t y1, uint32_t type, uint32_t segments, int32_t start,
                                       int32_t end, int32_t rotation);
