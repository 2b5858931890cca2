#pragma once
// Reads text files of the form <tag>value</tag>, strictly in the order the reading code asks.
// It looks only for "<" and ">": no names, attributes, entities, comments or nesting.
// Protocol for one file:
//     const bool created = CGUIXmlStreamReader::CreateInstance();
//     CurrentStreamReader->AttachFile(file);  ... reads ...  CurrentStreamReader->DetachFile();
//     CGUIXmlStreamReader::RestoreStreamReader(created);
#include "extcomp/gui/core/gui_stream_reader.h"

class CGUIXmlStreamReader : public CGUIStreamReader {
public:
    // Creates the single XML reader and makes it current: true; false when it exists.
    static bool CreateInstance();
    // False when there is none.
    static bool MakeCurrent();
    // When it was current, no reader is current afterwards.
    static void DeleteInstance();
    // End of the protocol: deletes the reader when the caller created it and makes the
    // binary reader current again.
    static void RestoreStreamReader(bool created);
    static CGUIXmlStreamReader* GetInstance();

    // Values that do not parse read as 0 (false).
    int32_t ReadInt(const char* tag) override;
    // Hexadecimal from the third character: the value carries a two-character prefix ("0x").
    uint32_t ReadHex(const char* tag) override;
    float ReadFloat(const char* tag) override;
    CTextString ReadString(const char* tag) override;
    // The low 16 bits of the decimal value.
    int32_t ReadShort(const char* tag) override;
    // 1 exactly for "true".
    uint8_t ReadBool(const char* tag) override;
    void SkipTag(const char* tag) override;

private:
    // Reads the next element's value into the value buffer. A value longer than the buffer
    // is cut (the rest consumed to its closing tag); at the end of the file the value is
    // empty and the end-of-data mark is set.
    void ReadValue();
    // Reads up to and including the byte; false at the end of the file.
    bool SkipPast(char byte);
    bool ReadByte(char& byte);
};
