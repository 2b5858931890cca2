#pragma once
// Byte-stream files with typed 16- and 32-bit reads and writes in a chosen byte order.
// Nothing throws: results count bytes, and the last error tells why an operation fell short.
#include <cstdint>

class CFileBase {
public:
    // Mode bits: how the file is open and the byte order of its 16- and 32-bit values.
    enum : uint32_t {
        kModeRead = 0x1,
        kModeWrite = 0x2,
        kBigEndian = 0x4,
        kLittleEndian = 0x8,
    };
    // Last error values.
    enum : uint32_t {
        kErrorNone = 0,
        kErrorNotOpen = 1,
        kErrorNotWritable = 2,
        kErrorNotReadable = 3,
        kErrorEnd = 4,    // end of data or short read
        kErrorRange = 5,  // position out of range or short write
        kErrorOrigin = 6, // bad seek origin
    };

    virtual ~CFileBase() = default;
    CFileBase(const CFileBase&) = delete;
    CFileBase& operator=(const CFileBase&) = delete;

    // Counts and results are in bytes.
    virtual uint32_t Read(void* buffer, uint32_t count) = 0;
    virtual uint32_t Read16(uint16_t* values, uint32_t count) = 0;
    virtual uint32_t Read32(uint32_t* values, uint32_t count) = 0;
    virtual uint32_t Write(const void* buffer, uint32_t count) = 0;
    virtual uint32_t Write16(const uint16_t* values, uint32_t count) = 0;
    virtual uint32_t Write32(const uint32_t* values, uint32_t count) = 0;
    // origin 0 begin, 1 current, 2 end.
    virtual bool Seek(int32_t offset, uint32_t origin) = 0;
    virtual bool Rewind() { return Seek(0, 0); }
    virtual uint32_t GetSize() = 0;
    // Size - position, 0 at or past the end.
    virtual uint32_t GetRemaining();
    virtual uint32_t GetPosition() = 0;

    // Reads one line of 8-bit text ending at NUL, LF, CR or the end of data and terminates
    // it; size - 1 bytes at most are stored. After CR or LF one more byte (the LF of CR LF)
    // is skipped. Returns the bytes stored + 1, or 0 for size 0.
    uint32_t ReadLine(char* buffer, uint32_t size);
    // Flag kBigEndian selects big-endian values, anything else little-endian.
    void SetByteOrder(uint32_t flags);

    uint32_t GetMode() const { return mode_; }
    bool IsOpen() const { return (mode_ & (kModeRead | kModeWrite)) != 0; }
    bool IsSwapped() const { return swap_; }
    uint32_t GetLastError() const { return lastError_; }

protected:
    CFileBase() = default;
    // Sets the last error for an access that needs modeBit: 1 when not open, else missing.
    bool CheckAccess(uint32_t modeBit, uint32_t missing);
    static void Swap16(uint16_t* values, uint32_t count);
    static void Swap32(uint32_t* values, uint32_t count);

    uint32_t mode_ = 0;
    bool swap_ = false;
    uint32_t lastError_ = kErrorNone;
};
