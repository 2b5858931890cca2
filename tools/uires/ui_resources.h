#pragma once
// Builds the interface's resource pack from the authored tables of data/ui: the symbol
// tables (dialogs, objects, images, fonts; the English texts are the text symbols), the
// resolution blocks, the global properties and the English texts. It writes
// "BinaryConfig.xml", the dialog table and the image cache settings in the XML form the
// framework reads by position, per block the global properties and the font list, the sound
// list and "language_files/English.lng", and packs them with whatever members the caller adds
// (pictures, image lists and dialogs come from their own generators).
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/dialogc/dialog_compiler.h"
#include "tools/guipack/guipack_writer.h"

namespace uires {

constexpr const char* kPackName = "QX6ResourcesBinary.res";
constexpr const char* kConfigName = "BinaryConfig.xml";
constexpr const char* kDialogTableName = "DialogTable.xml";
constexpr const char* kCacheSettingsName = "ImageCacheSettings.xml";
constexpr const char* kSoundListName = "SoundList.bin";
constexpr const char* kLanguageName = "language_files/English.lng";
constexpr const char* kDialogFolder = "dialogs/";
constexpr const char* kStartDialogFolder = "start/";

// The framework's tables (the readers take nothing outside them).
constexpr int32_t kFirstImage = -47, kLastImage = 1882;
constexpr int32_t kFirstDynamicImage = 880, kLastDynamicImage = 1880; // registered at run time
constexpr int32_t kFirstFont = -1, kLastFont = 21;
constexpr int32_t kFirstText = 1, kLastText = 858;
constexpr int32_t kFirstProperty = -29, kLastProperty = 4;
constexpr size_t kMaxTextBytes = 1023;   // the readers' string buffer, NUL excluded
constexpr size_t kMaxDialogEntries = 79; // the table holds 80, the terminator included

// Where a refusal lies: the table's file below data/ui and its line (0 for the whole file).
struct Error {
    std::string file;
    int line = 0;
    std::string reason;
    std::string Text() const;
};

struct Dialog {
    std::string symbol;
    int32_t number = 0;
    std::string file; // a plain name: the loaders join it to a folder prefix
    int32_t root = 0;
    std::string folder; // "dialog", "start" or "both"
};

struct Font {
    std::string symbol;
    int32_t id = 0;
    std::string family; // a fontconfig family, as the window wrapper takes the font's path
    int32_t size = 0;   // character height in pixels at the native block; times the block's length factor
    int32_t style = 0;  // bit 1 italic, 2 underline, 4 bold
};

struct Block {
    std::string resolution;                               // "%dx%d"
    std::string scaleX, scaleY, imageScaleX, imageScaleY; // decimal fractions as written
    int32_t cacheMinMemory = 0;                           // megabytes
    int32_t cacheSize = 0;                                // bytes
    int32_t idlePolicy = 0, inUsePolicy = 0;
    std::string Folder() const { return resolution + "/"; }
    // Of font sizes and the lengths among the properties: the smaller of the two factors, so
    // a label that fits its control at the native block fits it stretched.
    double LengthFactor() const;
};

struct Property {
    int32_t id = 0;
    int32_t type = 0; // 0 integer, 1 float, 2 text, 3 colour
    std::string value;
    bool scaled = false; // a length in pixels: times the block's length factor
    std::string name;
};

struct Text {
    std::string symbol;
    int32_t id = 0;
    std::string text;   // "\n" (backslash, n) stands for a line feed
    std::string usedBy; // the sections of the program that show it
};

struct Tables {
    dialogc::Symbols symbols; // every table's names
    std::vector<Dialog> dialogs;
    std::map<std::string, int32_t> objects;
    std::map<std::string, int32_t> images;
    std::vector<Font> fonts;          // ids -1 to 21 in order
    std::vector<Block> blocks;        // in file order; the first is the native one
    std::vector<Property> properties; // ids -29 to 4 in order
    std::vector<Text> texts;          // ascending ids
};

// The table files below data/ui, by relative name.
const std::vector<std::string>& TableFiles();

// Reads the table files of a data/ui folder as texts; false when one cannot be read.
bool ReadFolder(const std::filesystem::path& folder, std::map<std::string, std::string>& files, Error& error);
// Checks and takes the tables; false with the first refusal.
bool Parse(const std::map<std::string, std::string>& files, Tables& tables, Error& error);

// The placeholders ("%s", filled by our own substitution) a text must hold.
int PlaceholdersOf(int32_t textId);

// Every generated member; false with the refusal (nothing is made then).
bool Generate(const Tables& tables, std::vector<guipack::Member>& members, Error& error);

// Packs the members and writes the pack under a temporary name, then renames it over the
// target, so a failed build keeps the previous pack.
bool WritePack(const std::filesystem::path& pack, const std::vector<guipack::Member>& members, std::string& error);

} // namespace uires
