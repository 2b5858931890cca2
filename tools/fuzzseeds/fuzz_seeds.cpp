/*
 * Makes the starting inputs for a set of fuzz targets and writes them to disk, one folder per
 * target and one file per seed. A table maps each target's name to a function that builds its
 * seeds, partly with the project's own writers and encoders and partly byte by byte. Many seeds
 * begin with one or more control bytes or with length-prefixed parts, and this layout has to match
 * what the target reads. The map seeds share one generated town that is built on first use. Makers
 * that need the device's file system switch the device root to a temporary folder and put the
 * previous root back before they return, so they must not overlap.
 */
#include "tools/fuzzseeds/fuzz_seeds.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <system_error>

#include <speex/speex.h>
#include <tinyxml.h>
#include <unistd.h>

#include "base/byte_order.h"
#include "base/geo.h"
#include "base/settings_manager.h"
#include "base/xml_path.h"
#include "navilib/log_facility.h"
#include "platform/file.h"
#include "platform/instance.h"
#include "platform/text.h"
#include "poi/area_result_items.h"
#include "poi/place_result_items.h"
#include "routing/route_simulation_writer.h"
#include "tools/dialogc/dialog_compiler.h"
#include "tools/guipack/guipack_writer.h"
#include "tools/imagewriter/image_writers.h"
#include "tools/jctwriter/jct_writer.h"
#include "tools/imagewriter/jpeg_writer.h"
#include "tools/lmkwriter/lmk_writer.h"
#include "tools/mapgen/map_writer.h"
#include "tools/mapgen/tmc_files.h"
#include "tools/mapgen/town_folder.h"
#include "tools/mapmeta/map_meta_writer.h"
#include "tools/langwriter/lang_writer.h"
#include "tools/mplwriter/mpl_writer.h"
#include "tools/ovmwriter/ovm_writer.h"
#include "tools/routes/held_route.h"
#include "tools/sfs/sfs_writer.h"
#include "tools/tmcwriter/tmc_writer.h"
#include "tools/uires/ui_resources.h"
#include "tools/wavewriter/wave_image.h"
#include "tools/zonewriter/zone_image.h"

namespace fuzzseeds {

namespace {

// Takes the characters as they are, without a terminating zero. Embedded non-ASCII bytes pass
// through unchanged.
Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// Puts a target's control bytes before the data, so Prefixed({2}, png) is the byte 02 followed by
// the PNG file.
Bytes Prefixed(std::initializer_list<uint8_t> head, const Bytes& rest)
{
    Bytes out(head);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

// Bytes that differ along the member, so that every block compresses differently.
Bytes Pattern(size_t size)
{
    // Runs of 300 bytes alternate between text and noise: byte 299 is 'a' + 299 % 7 = 'f', and
    // byte 300 is the first noisy one.
    Bytes out(size);
    uint32_t x = 12345;
    for (size_t i = 0; i < size; ++i) {
        // The generator steps in the text runs too, and its unsigned arithmetic wraps, so the same
        // size gives the same bytes on each run. The top byte is taken because the low bits of
        // such a generator repeat after short periods.
        x = x * 1103515245u + 12345u;
        out[i] = (i / 300) % 2 ? static_cast<uint8_t>(x >> 24) : static_cast<uint8_t>('a' + i % 7);
    }
    return out;
}

// The town is built on the first call and kept until the program ends, so the reference and the
// files behind it stay valid for all callers.
const mapgen::MapFiles& Town()
{
    static const mapgen::MapFiles files = [] {
        mapgen::MapFiles made;
        BuildFuzzTown(made);
        return made;
    }();
    return files;
}

// Compares the whole name, folder and backslash included. An unknown name gives empty bytes rather
// than an error.
Bytes TownFile(const std::wstring& name)
{
    for (const mapgen::MapFile& file : Town().files)
        if (file.name == name)
            return file.bytes;
    return {};
}

// Packs the same three members eight times, once for each pairing of four block kinds and two
// versions, with names such as "lzss-300". The 70000-byte member is longer than 64 KiB, while the
// last one has only 12 bytes.
std::vector<Seed> SfsSeeds()
{
    const std::vector<sfswriter::Member> members = {
        {L"Data\\MapInfo.txt", mapmeta::MapInfoText(mapmeta::AcceptedMapInfo()).Bytes()},
        {L"Data\\big.bin", Pattern(70000)},
        {L"a.txt", Text("short member")},
    };
    std::vector<Seed> seeds;
    const std::pair<const char*, sfswriter::BlockKind> kinds[] = {
        {"deflate", sfswriter::BlockKind::Deflate},
        {"stored", sfswriter::BlockKind::Stored},
        {"lzss", sfswriter::BlockKind::Lzss},
        {"deflate-copy", sfswriter::BlockKind::DeflateCopy},
    };
    for (uint32_t version : {400u, 300u}) {
        for (const auto& [name, kind] : kinds) {
            sfswriter::Options options;
            options.version = version;
            options.kind = kind;
            seeds.push_back(
                {std::string(name) + "-" + std::to_string(version), sfswriter::Build(members, options).bytes});
        }
    }
    return seeds;
}

// Covers four different texts, then repeats the first one in three encodings, so that those seeds
// differ only in how the characters are stored.
std::vector<Seed> IniTextSeeds()
{
    const Bytes mapInfo = mapmeta::MapInfoText(mapmeta::AcceptedMapInfo()).Bytes();
    mapmeta::LevelProfileContent profile;
    mapmeta::ProfileLevel level;
    level.dataset = L"Town";
    level.dayStyle = L"Town_Day.mpl";
    level.nightStyle = L"Town_Night.mpl";
    level.resolution = 10;
    level.indexCache = 4;
    profile.levels.push_back(level);
    profile.isoArchive = L"Iso.map";
    profile.isoLevels.push_back({L"Iso\\Town", 20});
    std::vector<Seed> seeds = {
        {"mapinfo", mapInfo},
        {"profile", mapmeta::LevelProfileText(profile).Bytes()},
        {"colors", ovmwriter::ColorsIni({0xD8E8F0, 0xB0C0D0}, {0x302820})},
        {"landmarks", Text(lmk::WriteLandmarksIni({{"Lmk\\a.lmk", "a.bmp", 10, 20, "Land", "Town", "Name"}}, 40))},
    };
    // The same text behind each byte-order mark the readers know.
    Bytes utf8 = {0xEF, 0xBB, 0xBF};
    // The UTF-8 seed only gains its mark, since the text's own bytes follow unchanged.
    utf8.insert(utf8.end(), mapInfo.begin(), mapInfo.end());
    Bytes le = {0xFF, 0xFE};
    Bytes be = {0xFE, 0xFF};
    // Each byte becomes one 16-bit unit whose high byte is zero: 0x4D turns into 4D 00 in the
    // little-endian text and 00 4D in the big-endian one. That is right for characters below
    // U+0100 stored as one byte each.
    for (uint8_t c : mapInfo) {
        le.insert(le.end(), {c, 0});
        be.insert(be.end(), {0, c});
    }
    seeds.push_back({"mapinfo-utf8", utf8});
    seeds.push_back({"mapinfo-utf16le", le});
    seeds.push_back({"mapinfo-utf16be", be});
    return seeds;
}

// Documents as the settings store saves them, in a settings folder of their own.
std::vector<Seed> SettingsSeeds()
{
    std::vector<Seed> seeds;
    // mkdtemp replaces the six X in place, so the string has to be writable and holds the real
    // folder's path afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "fuzzseeds.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        return seeds;
    const std::filesystem::path root = pattern;
    // The previous root is kept for the end of the function. From the switch on there is no early
    // return, so the restore is always reached unless something throws.
    const std::filesystem::path previous = plat::GetDeviceRoot();
    plat::SetDeviceRoot(root);
    std::filesystem::create_directories(root / "App/Settings");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the store looks for it.
    std::ofstream(root / "App/Settings/ApplicationSettingsPathes.xml")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Settings><Product>QX</Product><Version>6.0</Version>"
           "<UserSettings>./User</UserSettings></Settings>";
    std::filesystem::create_directories(root / "App/User");
    // Only documents that loaded are saved: start each from the smallest one of ours.
    for (const char* name : {"User/UserSettings.xml", "User/UserSettingsLanguage.xml",
                             "User/UserSettingsOrientation.xml", "Settings/ApplicationSettings.xml"})
        std::ofstream(root / "App" / name)
            << "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Settings><Product>QX</Product><Version>6.0</Version>"
               "</Settings>";
    {
        // The store lives in a block of its own and is destroyed before the saved files are read
        // and their folder is removed.
        CSettingsManager store;
        store.SetBasePath(L"/App");
        // Values are set and saved only when the paths loaded, which the result 1 reports.
        if (store.LoadPaths() == 1) {
            store.LoadSettings();
            // The ampersand, quotes and angle brackets are characters that XML has to escape, so
            // the saved document contains entities.
            store.SetString(kSettingsUser, L"/Settings/Map/Name", L"Town & \"Stadt\" <1>");
            store.SetInt(kSettingsUser, L"/Settings/Gps/Port", 3);
            store.SetFloat(kSettingsUser, L"/Settings/Map/Zoom", 2.5f);
            store.SetBool(kSettingsUser, L"/Settings/Sound/Mute", true);
            store.SetStringList(kSettingsUser, L"/Settings/LastTargets/Target", {L"home", L"work", L"\u00e4rger"});
            store.SetIntList(kSettingsUser, L"/Settings/Gps/Ports", {1, 2, 3});
            store.SetMap(kSettingsUser, L"/Settings/Gps", {{L"Type", L"1"}, {L"Baudrate", L"4800"}});
            // The path selects an element by an attribute's value, unlike the plain paths above.
            // The language setting below uses the same form.
            store.SetString(kSettingsUser, L"/Settings/Screen@Res='320x240'", L"demo.sfs");
            store.SetInt(kSettingsLanguage, L"/Settings/Languages/Language@Id='1'", 7);
            store.SetInt(kSettingsOrientation, L"/Settings/Orientation", 1);
            store.SaveUserSettings();
        }
    }
    for (const char* name : {"UserSettings.xml", "UserSettingsLanguage.xml", "UserSettingsOrientation.xml"}) {
        std::ifstream in(root / "App/User" / name, std::ios::binary);
        Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A missing file reads as empty and is left out here, because WriteSeeds treats an empty
        // seed as a failure.
        if (bytes.empty())
            continue;
        seeds.push_back({name, bytes});
        // Cut inside a character: the parser steps over a character's whole length.
        if (std::string(name) == "UserSettings.xml") {
            // Each tail is a UTF-8 character that lacks its last byte: C3 starts one of two bytes,
            // E2 82 one of three, and F0 9F 98 one of four. The seeds are named after the bytes
            // present, from cut-character-1 to cut-character-3.
            for (const Bytes& tail : {Bytes{0xC3}, Bytes{0xE2, 0x82}, Bytes{0xF0, 0x9F, 0x98}}) {
                Bytes cut = bytes;
                cut.insert(cut.end(), tail.begin(), tail.end());
                seeds.push_back({"cut-character-" + std::to_string(tail.size()), cut});
            }
        }
    }
    // The root goes back before the folder is deleted, so it never points to a folder that is
    // gone.
    plat::SetDeviceRoot(previous);
    std::error_code ec;
    // The error_code form does not throw, so a failed clean-up costs no seeds.
    std::filesystem::remove_all(root, ec);
    return seeds;
}

// Picks the .fsr and .fsx tables out of the town and puts two bytes before each, of which the
// first tells the target how to open the table.
std::vector<Seed> TableSeeds()
{
    std::vector<Seed> seeds;
    // Counts the tables taken, not the files seen. The first table gets flags 0 or 1 and the
    // second 2 or 3, so an .fsx file taken second has 1 | 2 = 3.
    int n = 0;
    for (const mapgen::MapFile& file : Town().files) {
        const std::wstring& name = file.name;
        // The length test comes first because size() - 4 would wrap for a shorter name and make
        // compare throw. A name that is only ".fsr" is not taken.
        const bool fsr = name.size() > 4 && name.compare(name.size() - 4, 4, L".fsr") == 0;
        const bool fsx = name.size() > 4 && name.compare(name.size() - 4, 4, L".fsx") == 0;
        if (!fsr && !fsx)
            continue;
        // No key: the fuzzer grows one; half the tables open memory-mapped.
        const uint8_t flags = static_cast<uint8_t>((fsx ? 1 : 0) | (n++ % 2 ? 2 : 0));
        seeds.push_back({plat::WideToUtf8(name), Prefixed({flags, 0}, file.bytes)});
    }
    return seeds;
}

// The leading byte is the file's position in the town's list and is also the seed's name. The
// order of that list is therefore part of the seed format, and two targets depend on it.
std::vector<Seed> MapDatasetSeeds()
{
    std::vector<Seed> seeds;
    const std::vector<mapgen::MapFile>& files = Town().files;
    // One byte can number 256 files. File 256 would wrap to 0 and pass for the first one, so the
    // loop stops before it.
    for (size_t i = 0; i < files.size() && i < 256; ++i)
        seeds.push_back({std::to_string(i), Prefixed({static_cast<uint8_t>(i)}, files[i].bytes)});
    return seeds;
}

// Gives small pictures in PNG, GIF, BMP and JPEG, each chosen for a different decoding path:
// palettes, interlacing, row order, progressive scans and restart intervals. Each has one control
// byte in front.
std::vector<Seed> ImageSeeds()
{
    std::vector<Seed> seeds;
    PngSpec png;
    png.width = 5;
    png.height = 4;
    // Colour type 6 is red, green, blue and alpha, hence the four samples for each pixel in the
    // loop, 5 * 4 * 4 = 80 in all.
    png.colourType = 6;
    // The values climb by 13 and wrap at 256, so sample 19 is 247 and sample 20 is 260 % 256 = 4.
    for (uint32_t i = 0; i < png.width * png.height * 4; ++i)
        png.samples.push_back(static_cast<uint16_t>(i * 13 % 256));
    seeds.push_back({"png-rgba", Prefixed({2}, WritePng(png))});
    PngSpec palette;
    palette.width = 6;
    palette.height = 3;
    palette.colourType = 3;
    // Four bits for each index put two pixels in a byte, so a full row of six pixels takes three
    // bytes.
    palette.depth = 4;
    palette.interlace = true;
    palette.palette = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    // One alpha value for each of the three palette colours: red is transparent, green about half
    // and blue opaque.
    palette.paletteTrns = {0, 128, 255};
    // There are 6 * 3 = 18 pixels, and i % 3 keeps each index inside the palette of three colours.
    for (uint32_t i = 0; i < 18; ++i)
        palette.samples.push_back(static_cast<uint16_t>(i % 3));
    seeds.push_back({"png-palette", Prefixed({1}, WritePng(palette))});
    GifSpec gif;
    gif.screenWidth = 4;
    gif.screenHeight = 4;
    gif.globalColours = {0, 0, 0, 255, 255, 255};
    GifFrame frame;
    frame.width = 4;
    frame.height = 4;
    frame.interlace = true;
    // Colour index 1, the white entry, is the transparent one. The loop below alternates 0 and 1,
    // so in rows of four the second and fourth columns are transparent.
    frame.transparent = 1;
    for (int i = 0; i < 16; ++i)
        frame.indexes.push_back(static_cast<uint8_t>(i % 2));
    gif.frames.push_back(frame);
    seeds.push_back({"gif", Prefixed({2}, WriteGif(gif))});
    BmpSpec bmp;
    bmp.width = 3;
    bmp.height = 2;
    bmp.bitCount = 8;
    // BMP palette entries take four bytes, the last of them reserved, so these eight bytes are
    // black and white.
    bmp.palette = {0, 0, 0, 0, 255, 255, 255, 0};
    bmp.rows = {{0, 1, 0}, {1, 0, 1}};
    seeds.push_back({"bmp-8", Prefixed({0}, WriteBmp(bmp))});
    BmpSpec bmp24;
    bmp24.width = 2;
    // A negative height in a BMP means that the rows are stored from top to bottom, where the
    // picture above uses the usual bottom-up order.
    bmp24.height = -2;
    // Each row is two pixels of three bytes, without the padding to a multiple of four that the
    // file format asks for.
    bmp24.rows = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}};
    seeds.push_back({"bmp-24", Prefixed({1}, WriteBmp(bmp24))});
    // Neither 19 nor 11 is a multiple of 8, so the blocks at the right and lower edges are only
    // partly filled by the picture.
    const JpegPicture picture = MakePicture(19, 11, 3);
    seeds.push_back({"jpeg-baseline", Prefixed({0}, TurboCompress(picture, 2, 80, false))});
    seeds.push_back({"jpeg-progressive", Prefixed({1}, TurboCompress(picture, 1, 60, true))});
    JpegEncoding restart;
    restart.h0 = 2;
    restart.v0 = 2;
    restart.restartInterval = 2;
    seeds.push_back({"jpeg-restart", Prefixed({0}, EncodeJpeg(picture, restart))});
    JpegEncoding progressive;
    progressive.progressive = true;
    // The scan script is made for one component and therefore goes with the one-component picture
    // below, since progressive scans name the components they carry.
    progressive.scans = FullProgressiveScript(1);
    seeds.push_back({"jpeg-grey-script", Prefixed({1}, EncodeJpeg(MakePicture(9, 9, 1), progressive))});
    return seeds;
}

// A route recording of the route simulation writer over a few hundred metres.
Bytes RouteRecording()
{
    // Works like the settings seeds: a folder of its own becomes the device root while the writer
    // runs. Empty bytes come back when the folder cannot be made or the writer fails.
    std::string pattern = (std::filesystem::temp_directory_path() / "fuzzseeds.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        return {};
    const std::filesystem::path root = pattern;
    const std::filesystem::path previous = plat::GetDeviceRoot();
    plat::SetDeviceRoot(root);
    const GeoPoint a{13.40f, 52.50f};
    GeoPoint b, c;
    // Each point is offset from the one before. The two legs are about 155 m and 124 m long in a
    // straight line, since 150 and 40 give the square root of 24100.
    OffsetPointByMetres(a, 150, 40, b.x, b.y);
    OffsetPointByMetres(b, -30, 120, c.x, c.y);
    // Both items contain b, as the end of one and the start of the other, so the line has no gap.
    // The path is a device path, which is why the file is read back below the temporary root.
    RouteSimulationWriter writer(L"\\Sim.gps", {Leg({Item(1, 160, {a, b}), Item(2, 125, {b, c})})});
    Bytes bytes;
    // Write reports success as 0. On any other result the file is not read and the bytes stay
    // empty.
    if (writer.Write() == 0) {
        std::ifstream in(root / "Sim.gps", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    plat::SetDeviceRoot(previous);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    return bytes;
}

// "$", the body, "*", the checksum (the exclusive-or of the body's characters) and CR LF.
std::string NmeaSentence(const std::string& body)
{
    // For the body "AB" the sum is 0x41 ^ 0x42 = 0x03, which gives "$AB*03" and the line end. The
    // "$" and "*" are not part of the sum.
    uint8_t sum = 0;
    for (const char c : body)
        sum ^= uint8_t(c);
    // Room for two digits and the terminator. The format keeps a leading zero, as the checksum
    // always has two digits.
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", unsigned(sum));
    return "$" + body + "*" + hex + "\r\n";
}

// Combines a few sentences into streams in different orders and mixes, each behind one control
// byte. The recording appears twice with different control bytes, so the same data is read in two
// ways.
std::vector<Seed> NmeaSeeds()
{
    const Bytes recording = RouteRecording();
    // The RMC and GGA sentences carry the same time and position, so together they describe one
    // fix. The VTG sentence has neither and only adds course and speed.
    const std::string rmc = NmeaSentence("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W");
    const std::string gga = NmeaSentence("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
    const std::string vtg = NmeaSentence("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K");
    // A receiver before its first fix, and a sentence cut short with a fitting checksum.
    const std::string noFix = NmeaSentence("GPRMC,123519,V,,,,,,,230394,,") +
                              NmeaSentence("GPGGA,123519,,,,,0,00,,,M,,M,,") + NmeaSentence("GPVTG,,T,,M,,N,,K");
    // The satellite list is spread over two GSV sentences, marked 1 and 2 of 2. Satellite 15 has
    // an empty signal field, as a receiver sends for a satellite in view that it does not track.
    const std::string satellites = NmeaSentence("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1") +
                                   NmeaSentence("GPGSV,2,1,08,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45") +
                                   NmeaSentence("GPGSV,2,2,08,15,12,060,,24,33,112,37");
    mapmeta::IniText parser;
    // This entry names the section that holds the format, so the name has to match the section
    // used in the lines below.
    parser.Set(L"Default Sensor Gps Parser", L"ParserFormat1", L"Format1");
    // The words stand at the positions of the fields they name. Laid over the RMC sentence above,
    // utctime falls on 123519 and latitude on 4807.038, while the status letter A meets an empty
    // place.
    parser.Set(L"Format1", L"Input1", L"GPRMC,utctime,,latitude,ns,longitude,ew,speed,course,utcdate,,,,");
    parser.Set(L"Format1", L"Input2", L"GPGGA,,,,,,quality,satellites,hdop,altitude,,,,,");
    parser.Set(L"Format1", L"speedMultiplier", L"1.851998");
    parser.Set(L"Format1", L"Prefer", 1);
    return {
        {"recording", Prefixed({0}, recording)},
        {"recording-pieces", Prefixed({7}, recording)},
        {"rmc-gga", Prefixed({5}, Text(rmc + gga + rmc))},
        {"gga-vtg", Prefixed({0}, Text(gga + vtg + gga + vtg))},
        {"no-fix", Prefixed({3}, Text(noFix + gga + vtg))},
        {"short", Prefixed({0}, Text(gga + vtg + NmeaSentence("GPGGA,123520,4807.100,N") + vtg))},
        {"satellites", Prefixed({0}, Text(satellites + rmc))},
        {"spgps-ini", Prefixed({0}, parser.Bytes())},
    };
}

// The style files are the whole input here, without a control byte in front.
std::vector<Seed> MapStyleSeeds()
{
    return {{"day", mplwriter::BuildMpl(mplwriter::TownDayStyle())},
            {"night", mplwriter::BuildMpl(mplwriter::TownNightStyle())}};
}

std::vector<Seed> OverviewMapSeeds()
{
    // The overlay goes first with its length, and the colours take the rest of the input, so they
    // need no length of their own.
    Bytes seed;
    AppendPart(seed, TownFile(L"Overview\\Town.ovl"));
    const Bytes colours = TownFile(L"Overview\\Colors.ini");
    seed.insert(seed.end(), colours.begin(), colours.end());
    return {{"town", seed}};
}

std::vector<Seed> LandmarkSeeds()
{
    lmk::Model box = lmk::MakeBox(10, 12, 30);
    // One texture names a bitmap and the other has an empty name, so both cases occur in the same
    // model.
    box.textures = {{0xF800, "wall.bmp", 1, 2}, {0x07E0, "", 0, 0}};
    Bytes seed;
    AppendPart(seed, lmk::WriteLmk(box));
    // Two landmarks share one model file. The second has no texts and a negative coordinate.
    const std::string ini = lmk::WriteLandmarksIni(
        {{"Lmk\\a.lmk", "", 0, 0, "Land", "Town", "Turm"}, {"Lmk\\a.lmk", "", 30, -20, "", "", ""}}, 40);
    // The list follows the model's length-prefixed part and runs to the end of the seed.
    seed.insert(seed.end(), ini.begin(), ini.end());
    return {{"box", seed}};
}

// Uses a smaller town that is built with routing data, not the shared one, and keeps only the
// routing files.
std::vector<Seed> KwaSeeds()
{
    std::vector<Seed> seeds;
    mapgen::RoadNetwork town;
    mapgen::MapFiles files;
    // A failed build gives no seeds, which WriteSeeds then reports for this target.
    if (!BuildFuzzRouting(town, files))
        return seeds;
    size_t index = 0;
    for (const mapgen::MapFile& file : files.files) {
        if (!IsRoutingFile(file.name))
            continue;
        // The number counts routing files only, because other files are skipped before it goes up.
        // A file's position in the whole list may be higher.
        seeds.push_back({plat::WideToUtf8(file.name), Prefixed({static_cast<uint8_t>(index++)}, file.bytes)});
    }
    return seeds;
}

// oggenc's stream of the WAV image (the tool of Debian's vorbis-tools); empty when it fails.
Bytes EncodeOgg(const Bytes& wave, const std::string& options)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    // The process number in the names keeps two runs at the same time from overwriting each
    // other's files.
    const std::string stem = "fuzzseeds-oggenc." + std::to_string(::getpid());
    const std::filesystem::path in = folder / (stem + ".wav");
    const std::filesystem::path out = folder / (stem + ".ogg");
    Bytes ogg;
    if (wavetest::WriteHostFile(in, wave)) {
        // The paths are quoted so that a space in them does not split them. The options stay
        // unquoted because the shell has to split "-q 2" into two arguments.
        const std::string command = "oggenc -Q " + options + " -o '" + out.string() + "' '" + in.string() + "'";
        // A missing tool also gives a nonzero status, so the result is then empty, just as after a
        // failed encoding.
        if (std::system(command.c_str()) == 0)
            ogg = wavetest::ReadHostFile(out);
    }
    std::error_code ec;
    // Both removals run on every path. The output may not exist, which the error_code form accepts
    // without throwing.
    std::filesystem::remove(in, ec);
    std::filesystem::remove(out, ec);
    return ogg;
}

std::vector<Seed> VoiceSeeds()
{
    // The tone is short, 4000 samples at 22050 per second or about 0.18 seconds. The same image is
    // the source of the Ogg seeds below.
    const Bytes mono = wavetest::MakeWave(22050, 1, 16, wavetest::Bytes16(wavetest::Tone(22050, 4000, 440)));
    Bytes stereo8;
    // Eight-bit WAV samples are unsigned with silence at 128, so the saw runs from 128 - 25 = 103
    // to 152 and starts again every 50 bytes. The 2000 bytes are shared by two channels, 1000 for
    // each.
    for (int i = 0; i < 2000; ++i)
        stereo8.push_back(static_cast<uint8_t>(128 + (i % 50) - 25));
    std::vector<Seed> seeds = {
        {"wav-mono16", Prefixed({0}, mono)},
        {"wav-stereo8", Prefixed({0}, wavetest::MakeWave(8000, 2, 8, stereo8))},
    };
    const Bytes ogg = EncodeOgg(mono, "-q 2");
    // Without a working encoder the two Ogg seeds are left out and the WAV seeds still count, so
    // the number of seeds depends on the machine.
    if (!ogg.empty()) {
        seeds.push_back({"ogg-whole", Prefixed({0xFF}, ogg)});
        seeds.push_back({"ogg-blocks", Prefixed({0x80}, ogg)});
    }
    return seeds;
}

// A demo configuration of three frames, written through the settings' own path keys.
std::vector<Seed> DemoPlayerSeeds()
{
    TiXmlDocument document;
    // LinkEndChild hands the node to the document, which deletes it, so nothing here is freed by
    // hand.
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    TiXmlElement* root = new TiXmlElement("DemoPlayer");
    document.LinkEndChild(root);
    // The numbers in the keys start at 1. Each frame gets a bitmap, a sound and a time, and the
    // times are 500, 1000 and 1500.
    for (int n = 1; n <= 3; ++n) {
        const std::wstring number = std::to_wstring(n);
        XmlPath::SetString(root, (L"/DemoPlayer/Sequence/Bitmap" + number).c_str(), L"frame" + number + L".bmp");
        XmlPath::SetString(root, (L"/DemoPlayer/Sequence/Sound" + number).c_str(), L"sound" + number + L".ogg");
        XmlPath::SetInt(root, (L"/DemoPlayer/Sequence/FrameTime" + number).c_str(), 500 * n);
    }
    TiXmlPrinter printer;
    document.Accept(&printer);
    // Text copies the characters out of the printer, whose buffer ends with this function.
    return {{"three-frames", Text(printer.CStr())}};
}

// The advisor's tables as its configurations hold them, lines ended by CR LF: the file's
// choice and a language byte first (fuzz_advisor_tables).
std::vector<Seed> AdvisorTableSeeds()
{
    // Ends each line, the last one included, so lines({"EOF"}) gives "EOF" followed by CR LF.
    const auto lines = [](std::initializer_list<std::string> list) {
        std::string out;
        for (const std::string& line : list)
            out += line + "\r\n";
        return out;
    };
    // The two control bytes come in a fixed order: which file it is, then the language.
    const auto seed = [](uint8_t choice, uint8_t language, const std::string& text) {
        return Prefixed({choice, language}, Text(text));
    };
    // The choices run from 0 to 5 in the order of this list. Sentences, distances and directions
    // use language 1 and the others 0.
    return {
        {"general",
         seed(0, 0,
              lines({"# settings", "Crossings;3", "MaxDist;5000", "SignPostInfo;yes", "minAngleSlightLeft;\t-60",
                     "JunctionViewFactor;1.5", "DEU.RoadA;A", "lookLikeBifurcationFrom;-40.5", "EOF"}))},
        {"decisions",
         seed(1, 0,
              lines({"Module;Roundabouts", "Condition;Exit;Side", "Value;1;Right;FirstExit", "Value;2;Right;SecondExit",
                     "Module;Straight", "Condition;Angle", "Value;0;GoStraight"}))},
        {"sentences",
         seed(2, 1, lines({"TurnLeft;Links abbiegen;Turn left", "Arrive;Ziel erreicht;Destination reached"}))},
        {"distances", seed(3, 1, lines({"Announce1;800;0.5", "Announce2;300;0.2"}))},
        {"directions", seed(4, 1, lines({"Nord*;nach Norden;North*;northbound", "#kept;a;b;c"}))},
        {"version", seed(5, 0, lines({"6.2.12"}))},
    };
}

// A small English sentence table: a settings byte (text-to-speech, imperial units, street-name
// options), the announcement distances 2000, 800 and 100 m, then the table (fuzz_sentences).
std::vector<Seed> SentenceSeeds()
{
    std::string table;
    // The lines mix placeholders in angle brackets, nested braces, "$" factors, "#" marks and a
    // byte above 0x7F. The spaces after some semicolons belong to the texts, which are joined to
    // others.
    for (const char* line :
         {"TurnLeft.A1;In {in <distance1>} turn left<DI><SI>", "TurnLeft.A2a;In {in <distance2>} turn left<DI><SI>",
          "TurnLeft.A2b;turn left<SI>", "TurnLeft.A3;Now turn left (B3)<DI>", "TurnLeft.Static;After $2*0.5$ km (A7)",
          "Destination.A2b;you reach your destination<DS>@", "Destination.A3;You have arrived\xA7 here",
          "DestinationAdvice;then you arrive", "SOA.IdleTime.NoRN;Follow the road for <follow_distance>",
          "DI_onto; onto <RN>", "SI_RealSignpost; towards #<Sign>#", "SI_Exit_No; exit #<HwyExitNo># #<Sign>#",
          "ShortCA;, then ", "NormalCA;, after that ", "200m;two hundred metres", "vkm;a few kilometres"})
        table += std::string(line) + "\r\n";
    const auto seed = [&table](uint8_t flags) {
        // After the flags come three 32-bit little-endian numbers: D0 07 00 00 is 0x07D0 = 2000,
        // 20 03 00 00 is 0x0320 = 800, and the last is 100. The table starts at byte 13.
        return Prefixed({flags, 0xD0, 0x07, 0, 0, 0x20, 0x03, 0, 0, 100, 0, 0, 0}, Text(table));
    };
    // Both seeds hold the same table and distances. The second sets bits 0, 2 and 4, so its first
    // byte is 21.
    return {{"english", seed(0)}, {"english-tts", seed(1 | 4 | 16)}};
}

// A junction picture bank of two pictures and one that is no picture (fuzz_junction_bank).
std::vector<Seed> JunctionBankSeeds()
{
    // The map keeps the pictures ordered by number, so the bank is built from them in the order
    // 10, 20, 30.
    std::map<int32_t, std::vector<uint8_t>> pictures;
    pictures[10] = jctwriter::MakePng(8, 4, [](int32_t, int32_t) { return 0xFF808080u; });
    // The two left columns get one opaque colour and the two right columns the value 0, whose
    // alpha is zero as well.
    pictures[20] = jctwriter::MakePng(4, 4, [](int32_t x, int32_t) { return x < 2 ? 0xFFFF0000u : 0u; });
    // These four bytes do not begin with the PNG signature, so reading this entry as a picture has
    // to fail while the entries around it stay valid.
    pictures[30] = {1, 2, 3, 4};
    return {{"three-pictures", jctwriter::BuildBank(pictures)}};
}

// A resource pack with a compiled dialog, the three resource lists, image cache settings,
// properties and a language file, compiled from sources by the dialog compiler (fuzz_gui_pack).
std::vector<Seed> GuiPackSeeds()
{
    dialogc::Schema schema;
    std::string error;
    if (!schema.AddFile(dialogc::DefaultSchemaPath(), error))
        return {};
    // Keeps only the bytes and drops the error text. A refused source therefore shows up as an
    // empty member, which the loop before the return looks for.
    const auto compile = [&](const std::string& xml) { return dialogc::Compile(xml, schema).bytes; };
    // Holds the attributes that the dialog's objects have in common. Only the ID changes from one
    // object to the next.
    const auto object = [](int id) {
        return "ObjectVersion='1' X='0' Y='0' Width='40' Height='40' ID='" + std::to_string(id) +
               "' Focusable='true' Invisible='false' GrayedOut='false' Passive='false' HasNeighbours='false'";
    };
    const std::string look = "Template='NO_TEMPLATE' NormalColor='FF0000' FocusedColor='00FF00' GrayedColor='0000FF' "
                             "PressedColor='123456' Font='4' FontSize='18' FontParameter='0.5'";
    const std::string text = "<CGUIText TextVersion='1' " + look +
                             " SingleLine='true' VerticalAlignment='1' HorizontalAlignment='2' OffsetX='1.5' "
                             "OffsetY='0' TextWidth='100' TextHeight='12' TextID='-1' Text='Go'/>";
    // The objects are nested two levels deep, with a composite inside the outer composite, so
    // reading the dialog has to recurse.
    const std::string dialog = "<Dialog><CGUICompositeObject ClassVersion='1' " + object(1) + ">" +
                               "<CGUIImage ClassVersion='1' ImageID='1' Stretch='false' " + object(2) + "/>" +
                               "<CGUIButton ClassVersion='1' " + object(3) + ">" + text + "</CGUIButton>" +
                               "<CGUICheckBox ClassVersion='1' Checked='true' " + object(5) + "/>" +
                               "<CGUICompositeObject ClassVersion='1' " + object(6) + "><CGUIObject " + object(7) +
                               "/></CGUICompositeObject>" + "</CGUICompositeObject></Dialog>";
    const std::string cache =
        "<CacheSettings>\n<Version>1</Version>\n<Count>2</Count>\n"
        "<Entry><Key>320x240</Key><MemorySize>64</MemorySize><CacheSize>2000</CacheSize><UnusedPolicy>1"
        "</UnusedPolicy><UsedPolicy>2</UsedPolicy></Entry>\n"
        "<Entry><Key>800x480</Key><MemorySize>16</MemorySize><CacheSize>5000</CacheSize><UnusedPolicy>3"
        "</UnusedPolicy><UsedPolicy>0</UsedPolicy></Entry>\n</CacheSettings>\n";
    // The cache settings and the language file are stored as text, while the other members go
    // through the compiler first.
    const std::vector<guipack::Member> members = {
        {"dlg.bin", compile(dialog)},
        {"images.bin", compile("<ImageList FirstID='1'><Image Path='a.bmp' Preload='false' Size='64' Name='n'/>"
                               "<Image Path='b.bmp' Preload='true' Size='16' Name='n'/></ImageList>")},
        {"fonts.bin", compile("<FontList FirstID='1'><Font Path='a.ttf' Size='12' Style='4' Name='n'/></FontList>")},
        {"sounds.bin", compile("<SoundList FirstID='1'><Sound Path='a.wav' Preload='false' Name='n'/></SoundList>")},
        {"cache.xml", Text(cache)},
        {"props.bin", compile("<GUIProperties FirstID='-2'><Property Type='0' Value='-7' Name='a'/>"
                              "<Property Type='1' Value='1.5' Name='b'/><Property Type='2' Value='text' Name='c'/>"
                              "<Property Type='3' Value='00FF8000' Name='d'/></GUIProperties>")},
        {"lang.lng", Text("\xEF\xBB\xBFYes\nNo\ntwo words\n")},
    };
    // One failed member drops the whole pack, so the target fails loudly in WriteSeeds and does
    // not get a pack with a gap.
    for (const guipack::Member& member : members)
        if (member.data.empty())
            return {};
    return {{"dialog-lists-settings", guipack::Build(members).bytes}};
}

// "ExStreet.stre" in both versions over a few area codes, each block a count and its records
// (flags, type, id, name length, name); the version byte first (fuzz_street_file).
std::vector<Seed> StreetFileSeeds()
{
    // Every number wider than a byte that is appended goes through this helper, so the file is
    // little-endian on any host.
    const auto le32 = [](Bytes& out, uint32_t value) { byteorder::AppendLE(out, 4, value); };
    // Writes two records for an area code. They take 20 and 21 bytes, the fixed 9 plus names of 11
    // and 12 letters, so a block's records are 41 bytes long.
    const auto records = [&](Bytes& out, int32_t code) {
        const std::string names[] = {"MAIN STREET", "STATION ROAD"};
        for (uint32_t i = 0; i < 2; ++i) {
            // These are two 16-bit little-endian values: flags 0 and then 3, and type 0x10 and
            // then 0x11.
            out.insert(out.end(), {static_cast<uint8_t>(i * 3), 0, static_cast<uint8_t>(0x10 + i), 0});
            // The id is built from the code, so area 5 has the ids 50 and 51 and no id occurs
            // twice in the file.
            le32(out, static_cast<uint32_t>(code) * 10 + i);
            out.push_back(static_cast<uint8_t>(names[i].size()));
            out.insert(out.end(), names[i].begin(), names[i].end());
        }
    };
    const int32_t codes[] = {1, 2, 5};
    // Version 0: a chain of code, record count, offset of the next link, records.
    Bytes chain = {0};
    for (size_t c = 0; c < 3; ++c) {
        le32(chain, static_cast<uint32_t>(codes[c]));
        le32(chain, 2);
        // Remembers where the link stands, because its value is known only after the records are
        // written. The zero is a placeholder.
        const size_t next = chain.size();
        le32(chain, 0);
        records(chain, codes[c]);
        // The last link keeps its zero, which ends the chain.
        if (c + 1 < 3) {
            // Offsets count from the byte after the version, hence the 1 taken off. The first link
            // is written when the chain has 1 + 12 + 41 = 54 bytes, so it holds 53.
            const uint32_t end = static_cast<uint32_t>(chain.size() - 1);
            byteorder::WriteLE32(chain.data(), next, end);
        }
    }
    // Version 1: the index's offset, the blocks, then code and offset pairs.
    Bytes indexed = {1};
    // Placeholder for the index's offset, filled in at byte 1 once all blocks are written.
    le32(indexed, 0);
    std::vector<uint32_t> offsets;
    for (int32_t code : codes) {
        // Taken before the block is written, so it names the block's count. With 4 + 41 = 45 bytes
        // for a block, the offsets are 4, 49 and 94.
        offsets.push_back(static_cast<uint32_t>(indexed.size() - 1));
        le32(indexed, 2);
        records(indexed, code);
    }
    // The index begins right after the last block, at offset 139, and is counted from the byte
    // after the version like the others.
    const uint32_t start = static_cast<uint32_t>(indexed.size() - 1);
    byteorder::WriteLE32(indexed.data(), 1, start);
    // The pairs follow the order of the codes, which is ascending: 1 with 4, 2 with 49, and 5 with
    // 94.
    for (size_t c = 0; c < 3; ++c) {
        le32(indexed, static_cast<uint32_t>(codes[c]));
        le32(indexed, offsets[c]);
    }
    return {{"chain-v0", chain}, {"index-v1", indexed}};
}

// A tone in narrowband Speex by libspeex's encoder, frames packed into one stream with its
// terminator, decoded into room for all of it and into too little (fuzz_speex).
std::vector<Seed> SpeexSeeds()
{
    void* encoder = speex_encoder_init(speex_lib_get_mode(SPEEX_MODEID_NB));
    // Without an encoder there are no seeds, and nothing has been allocated yet that would need
    // freeing.
    if (!encoder)
        return {};
    int quality = 8;
    speex_encoder_ctl(encoder, SPEEX_SET_QUALITY, &quality);
    SpeexBits bits;
    speex_bits_init(&bits);
    const std::vector<int16_t> tone = wavetest::Tone(8000, 800, 440);
    // A narrowband frame is 160 samples, 20 ms at 8000 per second, so the 800 samples make five
    // frames. Samples left over at the end would not be encoded.
    constexpr size_t kFrame = 160;
    for (size_t at = 0; at + kFrame <= tone.size(); at += kFrame) {
        // The encoder takes a pointer it may write through, so it gets a copy of the frame and the
        // tone stays const.
        std::vector<int16_t> frame(tone.begin() + static_cast<std::ptrdiff_t>(at),
                                   tone.begin() + static_cast<std::ptrdiff_t>(at + kFrame));
        // The bits are not reset between frames, so the frames follow each other without being
        // aligned to bytes.
        speex_encode_int(encoder, frame.data(), &bits);
    }
    // The terminator has to come after the last frame and before the size is taken. It tells the
    // decoder to stop instead of reading the padding as another frame.
    speex_bits_insert_terminator(&bits);
    std::vector<char> out(static_cast<size_t>(speex_bits_nbytes(&bits)));
    const int written = speex_bits_write(&bits, out.data(), static_cast<int>(out.size()));
    speex_bits_destroy(&bits);
    speex_encoder_destroy(encoder);
    // Only the bytes that were really written are kept, and max turns a negative count into an
    // empty stream.
    const Bytes stream(out.begin(), out.begin() + std::max(written, 0));
    // The same stream is used twice, and only the control byte for the room differs.
    return {{"tone-room", Prefixed({8}, stream)}, {"tone-short", Prefixed({2}, stream)}};
}

// Zone files of each version by our writer: Central Europe with its rule, with leap second
// records, a southern rule, and version 1 without a footer (fuzz_zone_file).
std::vector<Seed> ZoneFileSeeds()
{
    const zonetest::ZoneImage europe = zonetest::CentralEurope();
    // The variants start as copies, so they differ from the first zone only in the fields set
    // here.
    zonetest::ZoneImage leap = europe;
    leap.version = '4';
    leap.leapSeconds = 2;
    zonetest::ZoneImage south;
    south.version = '3';
    south.types = {{36000, false, "AEST"}, {39600, true, "AEDT"}};
    // Ascending times, each with the type of the same position in typeIndex: the zone goes to type
    // 1, then to type 0, then to type 1 again. Both lists must have the same length.
    south.transitions = {-2000000000, 1712332800, 1727884800};
    south.typeIndex = {1, 0, 1};
    // The sign is reversed in such rules, so AEST-10 is ten hours ahead of UTC. Daylight time
    // begins on the first Sunday of October at the default hour of 2 and ends on the first Sunday
    // of April at 3.
    south.footer = "AEST-10AEDT,M10.1.0,M4.1.0/3";
    zonetest::ZoneImage old = europe;
    // Version 1 is marked by a zero byte, not by the digit '1', while later versions use their
    // digit as a character.
    old.version = 0;
    return {{"europe-v2", zonetest::WriteZoneFile(europe)},
            {"leap-v4", zonetest::WriteZoneFile(leap)},
            {"south-v3", zonetest::WriteZoneFile(south)},
            {"europe-v1", zonetest::WriteZoneFile(old)}};
}

// A later start's records: a raise, a text with its terminator, an empty text.
std::vector<Seed> InstanceRecordSeeds()
{
    // Stays as constructed, since the default record is the plain request to come to the front.
    plat::InstanceRecord raise;
    plat::InstanceRecord text;
    text.kind = plat::InstanceRecord::kCopyData;
    text.word = 1;
    text.data = plat::EncodeUtf16LE(L"Main Street 5");
    // Two zero bytes are one UTF-16 unit, the text's terminator. They are added after encoding
    // because the encoded string does not contain it.
    text.data.insert(text.data.end(), {0, 0});
    // Copied from the text record to keep its kind and word. Clearing the data removes the
    // terminator as well, so no bytes at all are left.
    plat::InstanceRecord empty = text;
    empty.data.clear();
    return {{"raise", plat::EncodeInstanceRecord(raise)},
            {"text", plat::EncodeInstanceRecord(text)},
            {"empty", plat::EncodeInstanceRecord(empty)}};
}

// Scripts of the script player: every command and its forms, and a refused one.
std::vector<Seed> NaviScriptSeeds()
{
    const auto text = [](const std::string& script) { return Bytes(script.begin(), script.end()); };
    // The first script goes through the commands with their optional parts, such as a time limit
    // or a quoted text with escaped quotes. The second one never closes its quoted text.
    return {{"all", text("# start\nallow \"from disk\"\nwait-dialog DLG_TARGET_SELECTION within 5000\n"
                         "click OBJ_TARGET_SELECTION_ROOT\nclick 12\ntype \"Main \\\"5\\\"\"\nkey enter\n"
                         "hwkey screenshot\nwait-visible 14\nwait-text 14 \"OK\" within 10\n"
                         "click 14 \"Miles\"\nwait-hidden 14 within 10\n"
                         "wait-speech \"Turn left\"\nsleep 100\nquit\n")},
            {"refused", text("wait-dialog 9\ntype \"open\n")}};
}

std::vector<Seed> ResultChainSeeds()
{
    // Expects the first item of a chain. The text follows the links from there, so the items
    // behind it are included.
    auto text = [](ResultItemImpl& top) { return plat::EncodeUtf16LE(top.ChainToText()); };
    // Chains are linked from the last item to the first, as each SetNext needs the item behind it.
    // The longest one runs from house number to street, state and country.
    six::RefCntPtr<CountryResultItem> country(new CountryResultItem);
    country->SetName(L"Deutschland");
    country->SetCountryNumber(49);
    six::RefCntPtr<FederalStateResultItem> state(new FederalStateResultItem);
    state->SetName(L"Hessen");
    state->SetReferenceName(L"HE");
    state->SetStateId(0x3106);
    state->SetNext(MakeResultItemPtr(country));
    six::RefCntPtr<ResultItemKind9> street(new ResultItemKind9);
    street->SetName(L"Hauptstra\u00dfe");
    street->SetPosition(8.68f, 50.11f);
    street->SetNext(MakeResultItemPtr(state));
    six::RefCntPtr<ResultItemKind16> number(new ResultItemKind16);
    number->SetName(L"12a");
    number->SetNext(MakeResultItemPtr(street));
    six::RefCntPtr<CoordinateResultItem> position(new CoordinateResultItem);
    position->SetPosition(0.0f, 51.5f);
    // The same country item also ends this chain. Reference counting lets two chains share it.
    position->SetNext(MakeResultItemPtr(country));
    six::RefCntPtr<ResultItemKind15> poi(new ResultItemKind15(1));
    // The bar and the square brackets separate fields in stored result texts, so this name has to
    // be escaped, and the accented letter lies outside ASCII.
    poi->SetName(L"Fuel | Caf\u00e9 [24h]");
    poi->SetPoiType(0x3805);
    poi->SetPosition(-0.12f, 51.5f);
    six::RefCntPtr<ResultItemKind13> category(new ResultItemKind13(kResultPoiCategory));
    MapObjectKey key;
    key.SetIds(-1, 71, 3);
    category->SetObjectKey(key);
    poi->SetNext(MakeResultItemPtr(category));
    return {
        {"house-number", text(*number)},
        {"position", text(*position)},
        {"poi-escaped", text(*poi)},
    };
}

std::vector<Seed> RdsSeeds()
{
    // The same station code goes into every group, so the groups belong to one station.
    const uint16_t pi = 0xD3C2;
    std::vector<plat::TunerRecord> records = tmcwriter::NameGroups(pi, "RADIO 1");
    records.push_back(tmcwriter::SystemInfoGroup(pi, 5));
    tmcwriter::MessageFields single;
    // The first message has the optional diversion set, and the second runs the other way and
    // carries a duration and two more events, so both short and longer messages occur.
    single.event = 401;
    single.location = 3;
    single.extent = 2;
    single.diversion = true;
    tmcwriter::MessageFields multi;
    multi.event = 701;
    multi.location = 4;
    multi.negative = true;
    multi.duration = 3;
    multi.additionalEvents = {108, 1};
    for (const tmcwriter::MessageFields& m : {single, multi})
        for (const plat::TunerRecord& g : tmcwriter::MessageGroups(pi, m))
            records.push_back(g);
    // Repeats the last message group with two damage bits set, so a damaged copy follows the good
    // one.
    plat::TunerRecord damaged = records.back();
    damaged.damaged = 0x5;
    records.push_back(damaged);
    // The last two records are not RDS groups but a frequency and a position sentence, so the
    // recording holds every kind used here.
    plat::TunerRecord frequency;
    frequency.kind = plat::TunerRecord::Kind::Frequency;
    frequency.value = 1047;
    records.push_back(frequency);
    plat::TunerRecord sentence;
    sentence.kind = plat::TunerRecord::Kind::Sentence;
    sentence.sentence = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A";
    records.push_back(sentence);
    // Times are given only now that the list is complete, so they rise evenly as 0, 5, 10 and so
    // on, and copied records do not keep an old time.
    for (size_t i = 0; i < records.size(); ++i)
        records[i].time = uint32_t(i * 5);
    return {{"station", Prefixed({5}, Text(tmcwriter::FormatRecording(records)))}};
}

std::vector<Seed> TmcTableSeeds()
{
    mapgen::MapFiles tmc;
    // The road ids come from the shared town, so the network has to be the one that town was built
    // from. FuzzTownNetwork builds it again with the same numbers.
    mapgen::BuildTmcFiles(FuzzTownNetwork(), Town().roadIds, {}, tmc);
    Bytes seed;
    // The order of the parts is fixed. A missing file becomes a part of length 0, so the parts
    // after it keep their places.
    for (const wchar_t* name : {L"tmc\\TmcVersion.txt", L"tmc\\Locations.txt"})
        AppendPart(seed, tmc.Find(name) ? tmc.Find(name)->bytes : Bytes());
    // The events go last and run to the end of the seed without a length.
    const Bytes events = tmc.Find(L"tmc\\Events0.txt") ? tmc.Find(L"tmc\\Events0.txt")->bytes : Bytes();
    seed.insert(seed.end(), events.begin(), events.end());
    return {{"town", seed}};
}

// Trip text files as the logbook writes them: a header and entry lines per trip, UTF-8.
std::vector<Seed> TripTextSeeds()
{
    const std::string header =
        "Points\tComments\tMileage\tPurpose\tCity\tStreet\tDate\tTime\tDuration (section)\t"
        "Duration (total)\tDistance (section)\tDistance (total)\tAverage speed\tMax. speed\tLon\tLat";
    // Both entry lines have 16 fields separated by tabs, one for each title in the header. The
    // numbers use a decimal comma, but the coordinates use a point.
    const std::string start = "Start\tKunde\t1000\tp\tBern\tBahnhofplatz\t14.11.2023\t22:13:20\t00:00:00\t00:00:00\t"
                              "0,00\t0,00\t0,00\t0\t7.00000\t46.00000";
    // This entry has empty fields in the middle, Cyrillic and Chinese characters, and a total time
    // of 25 hours, which is more than a clock time can show. The average fits the rest: 9.90 in
    // three hours is 3.30.
    const std::string end = "End\t\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0\t1009\t\t\xE6\x9D\xB1\t\t"
                            "15.11.2023\t01:13:20\t03:00:00\t25:00:00\t9,90\t9,90\t3,30\t60\t7.00000\t46.08898";
    // An empty line closes a trip, so two trips can simply be joined, each with its own header.
    const std::string trip = header + "\n" + start + "\n" + end + "\n\n";
    auto bytes = [](const std::string& text) { return Bytes(text.begin(), text.end()); };
    return {{"one-trip", bytes(trip)}, {"two-trips", bytes(trip + trip)}, {"one-letter", bytes("a")}};
}

// Logbook appends as the logbook leaves them: a whole log, a log whose last append a stopped
// program left with its marker (after its data and before the marker's removal, and in the
// middle of its data), and a marker of the older kind over a cut item.
std::vector<Seed> LogAppendSeeds()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "fuzzseeds.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        return {};
    const std::filesystem::path root = pattern;
    const std::filesystem::path previous = plat::GetDeviceRoot();
    plat::SetDeviceRoot(root);
    const std::wstring logPath = L"\\QX6DriversLog.bin";
    // The marker's name comes from the logbook code itself, so the seeds follow if that name
    // changes.
    const std::wstring markerPath = LogFacilityImpl::BackupPath(logPath);
    // Reads the whole file through the device path, so it depends on the root that is set at the
    // time of the call.
    auto file = [&](const std::wstring& path) {
        std::ifstream in(*plat::ResolveDevicePath(path), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // One append writes these two pieces, 12 + 64 = 76 bytes. The fill values make it easy to see
    // in a dump which piece a byte belongs to.
    Bytes block(12, 0x11), record(64, 0x22);
    // Another item of 12 + 40 = 52 bytes with its own fill values, which every seed carries at its
    // end.
    const Bytes next = [&] {
        Bytes item(12, 0x33);
        item.insert(item.end(), 40, 0x44);
        return item;
    }();
    // Takes a picture of the files as they are now: the log, the marker and then the next item.
    // Without a marker its part has length 0, so a reader still finds the next item.
    auto seed = [&] {
        Bytes out;
        AppendPart(out, file(logPath));
        AppendPart(out, plat::FileExists(markerPath) ? file(markerPath) : Bytes());
        out.insert(out.end(), next.begin(), next.end());
        return out;
    };
    std::vector<Seed> seeds;
    LogFacilityImpl::AppendToLogFile(logPath, block.data(), block.size(), record.data(), record.size());
    seeds.push_back({"whole", seed()});
    // Stopped at the marker's removal (the last step), then in the middle of the data.
    for (const char* name : {"before-marker-removal", "inside-the-data"}) {
        const bool inside = std::string(name) == "inside-the-data";
        size_t step = 0;
        bool stopped = false;
        // The hook is asked at each file operation. Once the chosen one is reached, stopped stays
        // true and all later operations fail too, as if the program had ended there.
        plat::SetFileFaultHook([&](plat::FileOp op, size_t size) {
            plat::FileFault fault;
            ++step;
            // The data is recognised by its size of 76 bytes, so writes of other sizes go through.
            // Half of it, 38 bytes, still reaches the file.
            const bool here = inside ? (op == plat::FileOp::Write && size == block.size() + record.size())
                                     : op == plat::FileOp::Delete;
            stopped = stopped || here;
            fault.fail = stopped;
            fault.partial = here ? size / 2 : 0;
            return fault;
        });
        // Appends to the log that the earlier appends left, so the log is not started afresh for
        // each seed.
        LogFacilityImpl::AppendToLogFile(logPath, block.data(), block.size(), record.data(), record.size());
        // The hook has to go before the marker is deleted, as it would make that fail too. It also
        // refers to variables that end with this pass.
        plat::SetFileFaultHook(nullptr);
        seeds.push_back({name, seed()});
        // The stopped append leaves its marker behind, so it is removed to give the next append a
        // clean start.
        plat::DeleteFile(markerPath);
    }
    // The last item was cut in half: the older marker names where it began.
    const Bytes whole = file(logPath);
    // The log ends with half an item, so the item began 76 / 2 = 38 bytes before the end: in a log
    // of 190 bytes the marker would name 152.
    LogFacilityImpl::WriteBackupMarker(markerPath, whole.size() - (block.size() + record.size()) / 2);
    seeds.push_back({"older-marker", seed()});
    plat::SetDeviceRoot(previous);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    return seeds;
}

// Target storage files as the storages write them (UTF-16 LE with a mark, texts escaped where
// needed) and as older devices wrote them (the code page, no mark).
std::vector<Seed> TargetStorageSeeds()
{
    six::RefCntPtr<ResultItemKind15> poi(new ResultItemKind15(1));
    poi->SetName(L"Fuel | Caf\u00e9 [24h]");
    poi->SetPoiType(0x3805);
    poi->SetPosition(-0.12f, 51.5f);
    // The chain is escaped once by its own writer and then used for two of the three lines. The
    // third line has no result behind its flags.
    const std::wstring chain = poi->ChainToText();
    const std::wstring lines =
        L"[Home|Main Street||x][1]" + chain + L"\n%[a%7Cb|d%5D|3][0]" + chain + L"\n[A|B|C][2]\n";
    // FF FE is the mark for little-endian UTF-16. It has to be there before the text is appended.
    Bytes written{0xFF, 0xFE};
    plat::AppendUtf16LE(written, lines);
    // The accented letter is the single byte E9, as in the Western code page, where UTF-8 would
    // need two bytes. These lines end with CR LF, the new ones with LF alone.
    const std::string old = "[Caf\xE9|d|][0][10]|8.50000,49.25000||8.50000|49.25000\r\n";
    return {{"written", written}, {"old-code-page", Bytes(old.begin(), old.end())}};
}

// A POI description archive's two documents: a template page with a picture and a text
// block, and a POI with its texts, sound, route file and a page of its own
// (fuzz_poi_documents: the template as a part of its own, then the data).
// (fuzz_poi_lang: the table's bytes.)
std::vector<Seed> PoiLanguageSeeds()
{
    Bytes damaged = langwriter::Build({"Museum", "Rooms"});
    // Overwrites four bytes inside one entry after the table is built, so the rest stays well
    // formed and only this value is far beyond the table's size.
    langwriter::PutU32(damaged, langwriter::EntryOffset(2) + 4, 0xFFFFFFFF);
    // The strings include a letter of two UTF-8 bytes and an empty string between filled ones. A
    // table without any strings is a seed of its own.
    return {{"strings", langwriter::Build({"Museum", "Zimmer \xC3\xBC", "", "Preise"})},
            {"empty", langwriter::Build({})},
            {"damaged_length", damaged}};
}

std::vector<Seed> PoiDocumentSeeds()
{
    // Both documents get the same head, so their languages and string mode agree.
    const std::string general = "<General><Version>1.0</Version><Languages><Default>1</Default>"
                                "<Language>1</Language><Language>2</Language></Languages>"
                                "<StringMode>Table</StringMode></General>";
    // The template refers to ids that the data document fills in: title 10, text 11, bitmap 3 and
    // sound 5. Changing an id in one document means changing it in the other.
    const std::string templateXml =
        "<PoiOvermap>" + general +
        "<Head><Text>1</Text></Head><Page ID=\"1\"><Title>10</Title><POISound><ID>5</ID></POISound>"
        "<Block><Bitmap><File>pics\\p.bmp</File><Position>Right</Position></Bitmap>"
        "<POIBitmap><ID>3</ID></POIBitmap><POIText>11</POIText></Block>"
        "<Block><Text><Language ID=\"1\">[b]Open[b]</Language></Text></Block></Page></PoiOvermap>";
    // The texts come in two forms here, written out for a language or as a bare number, and the
    // second page has contents that no template describes.
    const std::string dataXml =
        "<PoiOvermap>" + general +
        "<POI ID=\"1\"><POIText ID=\"10\"><Language ID=\"1\">Hotel</Language></POIText>"
        "<POIText ID=\"11\">2</POIText><POIBitmap ID=\"3\">pics\\p.bmp</POIBitmap>"
        "<POISound ID=\"5\"><File LC=\"1\">a.wav</File></POISound><POIRoute><File>a.rte</File></POIRoute>"
        "<Page ID=\"2\"><Title><Language ID=\"1\">Rooms</Language></Title><Sound><File>b.wav</File></Sound>"
        "<Block><Bitmap><File>pics\\p.bmp</File></Bitmap><Text>3</Text></Block></Page></POI></PoiOvermap>";
    Bytes seed;
    // The template's length tells the target where the data document begins, which then runs to
    // the end.
    AppendPart(seed, Text(templateXml));
    const Bytes rest = Text(dataXml);
    seed.insert(seed.end(), rest.begin(), rest.end());
    return {{"hotel", seed}};
}

// The PIN record: a PIN stored as the lock stores it, with no damage and with one byte of its
// check block changed, then erased flash and a short record file as they are
// (fuzz_pin_record).
std::vector<Seed> PinRecordSeeds()
{
    Bytes stored = {0, '1', '2', '3', '4'};
    // The record grows to 1 + 4 + 16 = 21 bytes: the control byte, the four digits and the check
    // block.
    stored.resize(stored.size() + 16, 0);
    Bytes damaged = stored;
    // The 5 skips the control byte and the digits, so this changes the tenth byte of the check
    // block and leaves the PIN as it was.
    damaged[5 + 9] = 0x01;
    Bytes erased = {1};
    // Erased flash reads as FF, so 16 such bytes follow the control byte. The short seed has only
    // three of them.
    erased.resize(17, 0xFF);
    return {{"stored", stored}, {"damaged", damaged}, {"erased", erased}, {"short", {1, 0xFF, 0xFF, 0xFF}}};
}

// Every dialog of the interface's sources, compiled as the pack's are, at the design
// resolution and scaled (fuzz_dialog_controls).
std::vector<Seed> DialogControlSeeds()
{
    std::map<std::string, std::string> files;
    uires::Tables tables;
    uires::Error failed;
    dialogc::Schema schema;
    std::string error;
    // The tables have to be read and parsed first, because the dialogs are compiled with their
    // symbols. Any failure gives no seeds.
    if (!uires::ReadFolder(NAV_UI_DATA_DIR, files, failed) || !uires::Parse(files, tables, failed) ||
        !schema.AddFile(dialogc::DefaultSchemaPath(), error))
        return {};
    std::vector<Seed> seeds;
    std::error_code ec;
    // With an error code given, an unreadable folder makes an empty range and does not throw,
    // which again leaves the target without seeds.
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(NAV_UI_DATA_DIR) / "dialogs", ec)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string source((std::istreambuf_iterator<char>(in)), {});
        // The symbols let a dialog's source use the names that the interface's tables define.
        const dialogc::Result compiled = dialogc::Compile(source, schema, &tables.symbols);
        // A source that does not compile is left out and the others still give seeds.
        if (!compiled.error.empty() || compiled.bytes.empty())
            continue;
        const std::string stem = entry.path().stem().string();
        seeds.push_back({stem, Prefixed({0}, compiled.bytes)});
        seeds.push_back({stem + "-scaled", Prefixed({1}, compiled.bytes)});
    }
    // The order of a folder's entries is not specified, so sorting by name gives the same list on
    // every machine.
    std::sort(seeds.begin(), seeds.end(), [](const Seed& a, const Seed& b) { return a.name < b.name; });
    return seeds;
}

using SeedMaker = std::vector<Seed> (*)();

// Holds functions, not finished seeds, so a target's seeds are made only when they are asked for.
// A new target needs one line here, with the name that becomes its folder.
const std::map<std::string, SeedMaker>& Makers()
{
    static const std::map<std::string, SeedMaker> makers = {
        {"fuzz_sfs", SfsSeeds},
        {"fuzz_ini_text", IniTextSeeds},
        {"fuzz_settings", SettingsSeeds},
        {"fuzz_tables", TableSeeds},
        {"fuzz_map_dataset", MapDatasetSeeds},
        {"fuzz_address", MapDatasetSeeds}, // the same town, its files in the same order
        {"fuzz_image", ImageSeeds},
        {"fuzz_nmea", NmeaSeeds},
        {"fuzz_map_style", MapStyleSeeds},
        {"fuzz_overview_map", OverviewMapSeeds},
        {"fuzz_landmarks", LandmarkSeeds},
        {"fuzz_kwa", KwaSeeds},
        {"fuzz_voice", VoiceSeeds},
        {"fuzz_demo_player", DemoPlayerSeeds},
        {"fuzz_advisor_tables", AdvisorTableSeeds},
        {"fuzz_junction_bank", JunctionBankSeeds},
        {"fuzz_gui_pack", GuiPackSeeds},
        {"fuzz_street_file", StreetFileSeeds},
        {"fuzz_speex", SpeexSeeds},
        {"fuzz_zone_file", ZoneFileSeeds},
        {"fuzz_result_chain", ResultChainSeeds},
        {"fuzz_rds", RdsSeeds},
        {"fuzz_tmc_tables", TmcTableSeeds},
        {"fuzz_trip_text", TripTextSeeds},
        {"fuzz_log_append", LogAppendSeeds},
        {"fuzz_sentences", SentenceSeeds},
        {"fuzz_target_storage", TargetStorageSeeds},
        {"fuzz_poi_documents", PoiDocumentSeeds},
        {"fuzz_poi_lang", PoiLanguageSeeds},
        {"fuzz_instance_record", InstanceRecordSeeds},
        {"fuzz_navi_script", NaviScriptSeeds},
        {"fuzz_pin_record", PinRecordSeeds},
        {"fuzz_dialog_controls", DialogControlSeeds},
    };
    return makers;
}

} // namespace

// Gives the same town on each call, which the TMC seeds need because they combine a new network
// with road ids of the shared town.
mapgen::RoadNetwork FuzzTownNetwork()
{
    return mapgen::MakeTown(7, 60);
}

bool BuildFuzzTown(mapgen::MapFiles& out)
{
    mapgen::MapFileOptions options;
    // Needed for the overview seeds, which take their overlay and colours from this town's files.
    options.overviewMap = true;
    return mapgen::BuildMapFiles(FuzzTownNetwork(), options, out);
}

// Fills in both the network and its files. The network is replaced, while the result tells whether
// the files were built.
bool BuildFuzzRouting(mapgen::RoadNetwork& town, mapgen::MapFiles& out)
{
    town = mapgen::MakeTown(3, 60);
    return mapgen::BuildTownFiles(town, mapgen::WithRouting(), out);
}

bool IsRoutingFile(const std::wstring& name)
{
    // A search limited to position 0 makes rfind a test for the beginning of the name, without
    // looking through the rest.
    return name.rfind(L"kwa\\", 0) == 0;
}

// Writes a 16-bit little-endian length and then the bytes, so a part of 300 bytes starts with 2C
// 01. An empty part is just two zero bytes. The two arguments must be different objects, since
// growing out would invalidate the iterators into part.
void AppendPart(Bytes& out, const Bytes& part)
{
    // A longer part is cut to 65535 bytes, the most the length can express, so length and data
    // still agree.
    const size_t length = part.size() < 0xFFFF ? part.size() : 0xFFFF;
    byteorder::AppendLE(out, 2, length);
    out.insert(out.end(), part.begin(), part.begin() + static_cast<std::ptrdiff_t>(length));
}

// The names come out in alphabetical order, as the map is sorted by key.
std::vector<std::string> TargetNames()
{
    std::vector<std::string> names;
    for (const auto& entry : Makers())
        names.push_back(entry.first);
    return names;
}

// An unknown target gives an empty list, the same as a maker that failed. The maker runs again on
// each call, so a caller should keep the result.
std::vector<Seed> SeedsFor(const std::string& target)
{
    const auto it = Makers().find(target);
    return it == Makers().end() ? std::vector<Seed>() : it->second();
}

// Stops at the first target that fails and leaves the folders written before it in place. The
// error text is optional, and null is accepted.
bool WriteSeeds(const std::filesystem::path& folder, std::string* error)
{
    for (const std::string& target : TargetNames()) {
        const std::vector<Seed> seeds = SeedsFor(target);
        const std::filesystem::path dir = folder / target;
        std::error_code ec;
        // Deletes all that the target's folder held, so seeds that were renamed or dropped do not
        // stay behind. Errors are not looked at here, because a folder that could not be made
        // shows up when a seed is written.
        std::filesystem::remove_all(dir, ec);
        std::filesystem::create_directories(dir, ec);
        for (const Seed& seed : seeds) {
            std::string name = seed.name;
            // Some seeds are named after map files with a backslash in their path, so "kwa\x"
            // becomes "kwa_x" and stays one file in the folder.
            for (char& c : name)
                if (c == '\\' || c == '/')
                    c = '_';
            // An empty seed counts as a failure, since it means that its maker could not produce
            // the data.
            if (seed.bytes.empty() || !sfswriter::WriteHostFile(dir / name, seed.bytes)) {
                if (error)
                    *error = target + ": seed " + seed.name + " not made or not written";
                return false;
            }
        }
        if (seeds.empty()) {
            if (error)
                *error = target + ": no seeds";
            return false;
        }
    }
    return true;
}

} // namespace fuzzseeds
