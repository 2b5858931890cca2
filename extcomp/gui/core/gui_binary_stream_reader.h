#pragma once
// Reads the binary streams of the resource pack: values back to back, little-endian, with
// no tags, alignment or padding. Tags are ignored and the line number stays 1.
#include "extcomp/gui/core/gui_stream_reader.h"

class CGUIBinaryStreamReader : public CGUIStreamReader {
public:
    // Creates the single binary reader and makes it current: true; false when it exists
    // (the current reader is left as it is).
    static bool CreateInstance();
    // Makes the existing binary reader current again; false when there is none.
    static bool MakeCurrent();
    // Clears the current reader only when it is this one.
    static void DeleteInstance();
    static CGUIBinaryStreamReader* GetInstance();

    // A read past the end returns 0 (an empty or cut string) and sets the end-of-data mark.
    int32_t ReadInt(const char* tag) override;
    uint32_t ReadHex(const char* tag) override;
    float ReadFloat(const char* tag) override;
    // UTF-8 bytes up to a NUL, CR or LF (CR and LF swallow the byte after them); at most
    // 1023 bytes are kept, the 1024th is consumed and dropped.
    CTextString ReadString(const char* tag) override;
    // 16 bits, sign-extended.
    int32_t ReadShort(const char* tag) override;
    // The byte as it is: 2 stays 2.
    uint8_t ReadBool(const char* tag) override;
    void SkipTag(const char* /*tag*/) override {}

private:
    bool ReadBytes(uint8_t* bytes, uint32_t count);
};
