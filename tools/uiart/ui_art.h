#pragma once
// Draws every picture of the interface from the recipe table data/ui/pictures.csv, once per
// resolution block at that block's scale, with the graphics library's fills and lines and
// FreeType text, and writes them as PNG files; makes each block's image list and compiles the
// dialog sources of data/ui/dialogs/. Nothing here reads a picture from outside: the same
// tables give the same bytes.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/guipack/guipack_writer.h"
#include "tools/uires/ui_resources.h"

namespace uiart {

constexpr const char* kRecipesFile = "pictures.csv";
constexpr const char* kDialogSources = "dialogs/";
constexpr const char* kPictureFolder = "pictures/";
constexpr const char* kImageListName = "ImageList.bin";
// A source whose root is a template class (not a dialog) becomes dialogs/<name> with this.
constexpr const char* kTemplateExtension = ".tpl";

struct Recipe {
    int line = 0;
    std::string symbol; // an image symbol of symbols/images.csv
    int32_t id = 0;
    int32_t width = 0, height = 0; // at the native block
    std::string name;
    std::vector<std::string> parameters;
};

// Straight (not premultiplied) 0xAARRGGBB, row by row.
struct Picture {
    uint32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
    bool Opaque() const;    // every pixel at alpha 255
    bool AnyOpaque() const; // at least one
};

// The table's rows, checked against the image symbols; false with the table's line.
bool ParseRecipes(const std::string& text, const uires::Tables& tables, std::vector<Recipe>& recipes,
                  uires::Error& error);

// The recipe at width x height pixels (its native size times the block's scale); false with
// the reason for an unknown recipe, bad parameters or a picture without one opaque pixel.
bool Render(const Recipe& recipe, uint32_t width, uint32_t height, Picture& picture, std::string& why);

// The picture's size in a block: native size times the block's factor over its image factor,
// so that the control stretched by the block's factor shows it unscaled.
void SizeInBlock(const Recipe& recipe, const uires::Block& block, uint32_t& width, uint32_t& height);

// RGB without alpha when every pixel is opaque, so the loader makes no alpha plane for it.
std::vector<uint8_t> EncodePng(const Picture& picture);
// What the graphics wrapper counts for the decoded picture: 4 bytes a pixel of colour, one
// more with an alpha plane.
uint32_t DecodedSize(const Picture& picture);

// The file of a picture: below the block's folder, or below the start dialog folder for
// pictures of start dialogs, which load before any block's list and are drawn once at the
// native size.
std::string PicturePath(const std::string& symbol, const uires::Block* block);

// Dialog sources by file name below data/ui/dialogs/.
using Sources = std::map<std::string, std::string>;
bool ReadSources(const std::filesystem::path& dataFolder, std::string& recipes, Sources& dialogs, uires::Error& error);

// Every picture of every block, the image lists and the compiled dialogs, as pack members.
bool Generate(const uires::Tables& tables, const std::string& recipes, const Sources& dialogs,
              std::vector<guipack::Member>& members, uires::Error& error);

// Writes the members below a folder, through a temporary folder renamed over it, so a failed
// run keeps the previous output.
bool WriteFolder(const std::filesystem::path& folder, const std::vector<guipack::Member>& members, std::string& error);

} // namespace uiart
