/*
 * Builds one slide show archive per screen size, holding a configuration, the drawn slides and a
 * shared chime. The slide table drives both the configuration text and the pictures, so their
 * numbering agrees as long as both loops count it alike. Members are gathered in memory and
 * written only once every slide has been drawn, so a drawing error leaves that archive's file
 * untouched.
 */
#include "tools/demoroot/demo_slides.h"

#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

#include "tools/sfs/sfs_writer.h"
#include "tools/uiart/ui_art.h"
#include "tools/wavewriter/wave_image.h"

namespace demoroot {
namespace {

namespace fs = std::filesystem;

// What the slides say, each shown for its time in milliseconds; the last tells how the demo ends.
struct Slide {
    const char* text;
    int32_t frameTime;
};
constexpr Slide kSlides[] = {
    {"Orvanta", 3000},
    {"Turn-by-turn guidance", 3000},
    {"Traffic messages on your route", 3000},
    {"Touch the screen to end the demo", 4000},
};
constexpr const char* kChime = "Chime.wav";
// Same value as the "2060A0" in the slide recipe; change both together, or the filled corners
// stand out from the panel.
constexpr uint32_t kSlideColour = 0x2060A0;

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The configuration in the platform's code page: plain ASCII here.
std::string Configuration()
{
    std::string xml = "<?xml version=\"1.0\" ?>\n<DemoPlayer>\n  <Sequence>\n";
    for (size_t i = 0; i < std::size(kSlides); ++i) {
        const std::string n = std::to_string(i + 1);
        // Numbers start at 1, so the first slide gives <Bitmap1>Slide1.png</Bitmap1>. The file
        // name must match the member name WriteArchive adds.
        xml += "    <Bitmap" + n + ">Slide" + n + ".png</Bitmap" + n + ">\n";
        xml += "    <Sound" + n + ">" + kChime + "</Sound" + n + ">\n";
        xml += "    <FrameTime" + n + ">" + std::to_string(kSlides[i].frameTime) + "</FrameTime" + n + ">\n";
    }
    return xml + "  </Sequence>\n</DemoPlayer>\n";
}

bool WriteArchive(const fs::path& file, uint32_t width, uint32_t height, std::string& error)
{
    std::vector<sfswriter::Member> members;
    members.push_back({L"DemoPlayerConfig.xml", Bytes(Configuration())});
    for (size_t i = 0; i < std::size(kSlides); ++i) {
        uiart::Recipe recipe;
        recipe.symbol = "demo slide";
        recipe.name = "label";
        recipe.width = int32_t(width);
        recipe.height = int32_t(height);
        recipe.parameters = {"2060A0", "FFFFFF", kSlides[i].text};
        uiart::Picture picture;
        std::string why;
        if (!uiart::Render(recipe, width, height, picture, why)) {
            error = "cannot draw the demo slide \"" + std::string(kSlides[i].text) + "\": " + why;
            return false;
        }
        // The label's panel has rounded corners: the slide covers the whole screen, so the
        // corners take the panel's colour too.
        for (uint32_t& pixel : picture.pixels) {
            const uint32_t alpha = pixel >> 24;
            uint32_t mixed = 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                const uint32_t over = pixel >> shift & 0xFF, under = kSlideColour >> shift & 0xFF;
                // Blends each colour channel over the slide colour, with 127 added to round to
                // nearest: over 255, under 32 and alpha 128 give 36831 / 255 = 144. Alpha 0 yields
                // the slide colour, 255 leaves the channel as it was, and the result is always
                // opaque.
                mixed |= ((over * alpha + under * (255 - alpha) + 127) / 255) << shift;
            }
            pixel = mixed;
        }
        members.push_back({L"Slide" + std::to_wstring(i + 1) + L".png", uiart::EncodePng(picture)});
    }
    const uint32_t rate = 22050;
    // One member serves all slides, since each Sound entry names it; the name has to equal kChime.
    members.push_back(
        {L"Chime.wav", wavetest::MakeWave(rate, 1, 16, wavetest::Bytes16(wavetest::Tone(rate, rate / 5, 880.0, 0.3)))});

    std::error_code made;
    fs::create_directories(file.parent_path(), made);
    // A folder that already exists sets no error, so a repeated run passes here.
    if (made) {
        error = "cannot make " + file.parent_path().string() + ": " + made.message();
        return false;
    }
    if (!sfswriter::WriteHostFile(file, sfswriter::Build(members).bytes)) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

} // namespace

bool WriteDemoSlides(const fs::path& demoFolder, std::string& error)
{
    // The second archive is tried only after the first succeeded; if it fails, the first stays on
    // disk.
    return WriteArchive(demoFolder / "WQVGA" / "Demo.sfs", 480, 272, error) &&
           WriteArchive(demoFolder / "WVGA" / "Demo.sfs", 800, 480, error);
}

} // namespace demoroot
