/*
 * Reads the configuration file block by block until the name of a block equals the wanted
 * resolution. Each complete block is gathered in a local ResolutionBlock and then copied to the
 * process-wide values, whether it matches or not. A match therefore ends the search with its own
 * values in place, and a failed search leaves those of the last complete block. Scale factors are
 * converted from decimal text to 16.16 on the way.
 */
#include "app/config_reader.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "app/stream_file_scope.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

constexpr const char* kWhere = "CConfigReader::ReadConfigForResolution: ";

// A decimal fraction as 16.16, cut toward zero, read in the "C" locale whatever the
// process's; text that is no number reads 0, as the reader's numbers do, and values beyond
// the 16.16 range saturate.
int32_t ReadFactor(CGUIStreamReader& reader, const char* tag)
{
    // The text needs a named local because first and last point into its buffer until the parsing
    // is done.
    const CTextString text = reader.ReadString(tag);
    const char* first = text.GetData();
    const char* last = first + text.GetByteLength();
    // std::from_chars skips no leading white space and accepts no plus sign, so both are stepped
    // over by hand.
    while (first != last && (*first == ' ' || *first == '\t' || *first == '\r' || *first == '\n'))
        ++first;
    if (first != last && *first == '+')
        ++first;
    float value = 0.0f;
    if (std::from_chars(first, last, value).ec != std::errc())
        return 0;
    // Multiplying as double keeps the product exact before the cut: 1.5 gives 98304, and 0.8 gives
    // 52428 from about 52428.8.
    const double scaled = std::trunc(double{value} * 65536.0);
    // std::from_chars accepts the text "nan", and a NaN would pass both range checks below, as its
    // comparisons are false.
    if (std::isnan(scaled))
        return 0;
    // The limits are tested before the cast because converting a double outside the int32_t range
    // is undefined. A factor of 40000 would be 2621440000 and becomes 2147483647.
    if (scaled >= double{std::numeric_limits<int32_t>::max()})
        return std::numeric_limits<int32_t>::max();
    if (scaled <= double{std::numeric_limits<int32_t>::min()})
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(scaled);
}

// Holds one block until it is known to be complete, so a truncated one does not reach the
// process-wide values.
struct ResolutionBlock {
    CTextString resolution;
    CTextString imageListFile;
    CTextString dialogFolder;
    CTextString globalPropertiesFile;
    CTextString fontListFile;
    CTextString soundListFile;
    int32_t scaleX = 0;
    int32_t scaleY = 0;
    int32_t imageScaleX = 0;
    int32_t imageScaleY = 0;
    CTextString startDialogFolder;
};

// Copies everything except the resolution name, which serves just for the comparison.
void Store(const ResolutionBlock& block)
{
    ImageListFile = block.imageListFile;
    DialogFolder = block.dialogFolder;
    GlobalPropertiesFile = block.globalPropertiesFile;
    FontListFile = block.fontListFile;
    SoundListFile = block.soundListFile;
    ScaleX = block.scaleX;
    ScaleY = block.scaleY;
    ImageScaleX = block.imageScaleX;
    ImageScaleY = block.imageScaleY;
    StartDialogFolder = block.startDialogFolder;
}

} // namespace

bool CConfigReader::ReadConfigForResolution(const CTextString& resolution)
{
    CXmlFileScope file{CTextString(kFileName)};
    if (!file.IsOpen()) {
        CGUITrace::ReportError("ERROR: ", CTextString(kWhere) + "Could not open file " + kFileName + ".\n");
        return false;
    }
    CGUIStreamReader& reader = file.Reader();
    reader.SkipTag("BinaryConfig");
    const int32_t version = reader.ReadInt("Version");
    // The version must be exactly 1, and the throw comes before a process-wide value is changed.
    if (version != 1)
        throw CGUITrace::ReportError("ERROR: ",
                                     CTextString(kWhere) + "Invalid file version " + CTextString(version) + ".\n");
    // These two stand ahead of the blocks and are assigned directly, so they change even if the
    // resolution is not found.
    DialogTableFile = reader.ReadString("DialogTableFile");
    ImageCacheSettingsFile = reader.ReadString("ImageCacheSettingsFile");

    // The loop ends with a match or at the end of the data. A fresh block in each pass keeps
    // values from being carried over.
    for (;;) {
        ResolutionBlock block;
        reader.SkipTag("Resolution");
        block.resolution = reader.ReadString("Name");
        block.imageListFile = reader.ReadString("ImageListFile");
        block.dialogFolder = reader.ReadString("DialogFolder");
        block.globalPropertiesFile = reader.ReadString("GlobalPropertiesFile");
        block.fontListFile = reader.ReadString("FontListFile");
        block.soundListFile = reader.ReadString("SoundListFile");
        block.scaleX = ReadFactor(reader, "ScaleX");
        block.scaleY = ReadFactor(reader, "ScaleY");
        block.imageScaleX = ReadFactor(reader, "ImageScaleX");
        block.imageScaleY = ReadFactor(reader, "ImageScaleY");
        block.startDialogFolder = reader.ReadString("StartDialogFolder");
        // Past the last block the reader gives empty values: a block cut by the end of the
        // file is no block, and the values of the last whole one stay.
        if (reader.IsEndOfData()) {
            CGUITrace::ReportError("ERROR: ",
                                   CTextString(kWhere) + "No configuration for resolution " + resolution + ".\n");
            return false;
        }
        // Storing comes before the comparison. With blocks 480x272 and 800x480 and a request for
        // 1024x768, the values of 800x480 remain.
        Store(block);
        reader.SkipTag("/Resolution");
        if (block.resolution == resolution)
            return true;
    }
}
