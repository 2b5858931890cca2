#pragma once
// The per-resolution configuration: "BinaryConfig.xml" names, for each screen resolution, the
// dialog folders, list files and properties file of the resource pack and the factors by
// which positions, sizes and images are scaled. The values of the block of the current
// resolution are process-wide; the start-up, the factories, the dialog loaders and the
// controls read them. Interface thread only.
#include <cstdint>

#include "base/text_string.h"

// Empty texts and factors of 1.0 (16.16) until the file is read. Folder values are prefixes
// joined directly with a file name.
inline CTextString DialogTableFile;
inline CTextString ImageCacheSettingsFile;
inline CTextString ImageListFile;
inline CTextString DialogFolder;
inline CTextString GlobalPropertiesFile;
inline CTextString FontListFile;
inline CTextString SoundListFile;
inline CTextString StartDialogFolder;
inline int32_t ScaleX = 0x10000;
inline int32_t ScaleY = 0x10000;
inline int32_t ImageScaleX = 0x10000;
inline int32_t ImageScaleY = 0x10000;

class CConfigReader {
public:
    static constexpr const char* kFileName = "BinaryConfig.xml";

    // Reads the block whose resolution text ("%dx%d") equals the given one byte for byte.
    // False, reported and not thrown, when the file cannot be opened (every value kept) or
    // has no such block (the values of the last whole block read stay); a version other
    // than 1 is reported and thrown. On every path the XML reader made here is gone and the
    // binary reader is current again.
    static bool ReadConfigForResolution(const CTextString& resolution);
};
