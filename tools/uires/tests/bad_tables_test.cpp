// Damaged tables: the generator names the table, the line and the reason and makes nothing,
// and a failed build leaves the previous pack; "@name" in the dialog compiler.
#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tools/uires/tests/ui_resources_fixture.h"

namespace {

// One way to damage a good set of tables. The first place where find stands in file is overwritten
// with replace, and the parser must then blame that file and the line where find stood, with
// reason somewhere inside its message.
struct BadCase {
    const char* what;
    const char* file;
    const char* find; // the text replaced in the file
    // A std::string and not a char pointer, because one case carries a NUL in the middle, at which
    // a C string would end, and another is built at run time from 1024 repeated characters.
    std::string replace;
    const char* reason; // a part of the reason
};

// Lines count from 1 with the header and comments of each file.
int LineOf(const std::string& text, const std::string& find)
{
    const size_t at = text.find(find);
    return at == std::string::npos
               ? 0
               : 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

// Several cases sit one step past a limit: 1024 bytes against 1023, font 22 against 21, text 859
// against 858. Image 900 is inside the range of image ids and is refused for another reason, being
// dynamic. Where a row collides with another, the line expected is that of the edited row. The NUL
// case passes the length 16 itself, because the literal would otherwise be cut after "Y".
const BadCase kCases[] = {
    {"text over 1023 bytes", "texts.csv", "TXT_YES,129,Yes", "TXT_YES,129," + std::string(1024, 'x'),
     "longer than 1023 bytes"},
    {"unknown symbol", "symbols/dialogs.csv", "@OBJ_MAP_ROOT", "@OBJ_NOWHERE", "unknown symbol @OBJ_NOWHERE"},
    {"symbol twice", "symbols/images.csv", "IMG_HOME,248", "IMG_FADE,248", "symbol IMG_FADE given twice"},
    {"symbol in two tables", "symbols/objects.csv", "OBJ_DEMO_PLAYER,588", "DLG_MAP,588", "symbol DLG_MAP given twice"},
    {"dynamic image id", "symbols/images.csv", "IMG_HOME,248", "IMG_HOME,900", "dynamic ids"},
    {"image id out of range", "symbols/images.csv", "IMG_HOME,248", "IMG_HOME,1883", "outside -47 to 1882"},
    {"font id out of range", "symbols/fonts.csv", "FONT_STATUS_BOLD,21", "FONT_STATUS_BOLD,22", "outside -1 to 21"},
    {"text id out of range", "texts.csv", "TXT_YES,129", "TXT_YES,859", "outside 1 to 858"},
    {"property id out of range", "properties.csv", "4,3,0x2060A0", "5,3,0x2060A0", "outside -29 to 4"},
    {"text with a raw line break", "texts.csv", "TXT_YES,129,Yes", "TXT_YES,129,\"Y\nes\"", "raw line break"},
    {"text with CR", "texts.csv", "TXT_YES,129,Yes", "TXT_YES,129,\"Y\res\"", "NUL, CR"},
    {"text with NUL", "texts.csv", "TXT_YES,129,Yes", std::string("TXT_YES,129,Y\0es", 16), "NUL"},
    {"placeholder missing", "texts.csv", "The address %s was", "The address was", "0 placeholders where it takes 1"},
    {"placeholder where none belongs", "texts.csv", "TXT_YES,129,Yes", "TXT_YES,129,Yes %s",
     "1 placeholders where it takes 0"},
    {"text id twice", "texts.csv", "TXT_NO,130", "TXT_NO,129", "text id 129 given twice"},
    {"root shared", "symbols/dialogs.csv", "DLG_TMC,13,Tmc.dlg,@OBJ_TMC_ROOT", "DLG_TMC,13,Tmc.dlg,@OBJ_MAP_ROOT",
     "is the root of dialog 3"},
    {"dialog number twice", "symbols/dialogs.csv", "DLG_TMC,13,", "DLG_TMC,12,", "dialog number 12 given twice"},
    {"factor with an exponent", "blocks.csv", "800x480,1.666675", "800x480,1.6e0", "factor '1.6e0'"},
    {"resolution with a capital X", "blocks.csv", "800x480,", "800X480,", "resolution '800X480'"},
    {"cache size 0", "blocks.csv", "32,6291456,3,3", "32,0,3,3", "cache size 0"},
    {"minimum memory above 64", "blocks.csv", "32,6291456,3,3", "65,6291456,3,3", "minimum memory 65"},
    {"property of the wrong type", "properties.csv", "-19,1,0.0", "-19,1,zero", "does not fit type 1"},
};

TEST(BadTables, EachIsRefusedWithItsFileLineAndReason)
{
    const std::map<std::string, std::string> good = DataFiles();
    for (const BadCase& c : kCases) {
        SCOPED_TRACE(c.what);
        // Each case damages a fresh copy, so one damage can't hide or cause the refusal of the
        // next.
        std::map<std::string, std::string> files = good;
        std::string& text = files[c.file];
        const size_t at = text.find(c.find);
        // Stops the whole test when the data no longer holds the text, since a replace at npos
        // would throw. Whoever edits one of these rows in data/ui has to change the case with it.
        ASSERT_NE(at, std::string::npos);
        // Taken before the replacement, which removes the text that is searched for. It also gives
        // the line where the row begins when the replacement itself brings in a line break.
        const int line = LineOf(text, c.find);
        text.replace(at, std::string(c.find).size(), c.replace);
        uires::Tables tables;
        uires::Error error;
        EXPECT_FALSE(uires::Parse(files, tables, error));
        EXPECT_EQ(error.file, c.file);
        EXPECT_EQ(error.line, line);
        EXPECT_NE(error.reason.find(c.reason), std::string::npos) << error.Text();
    }
}

// The added rows differ from one another in symbol, number, file and root: n = 100 gives
// DLG_EXTRA_100, 100, Extra100.dlg and 2100. They therefore don't collide among themselves, and
// the refusal expected is the one about their count.
TEST(BadTables, MoreThan79DialogsAreRefused)
{
    std::map<std::string, std::string> files = DataFiles();
    std::string& dialogs = files["symbols/dialogs.csv"];
    // Eighty more, whatever the table holds already.
    for (int n = 100; n < 180; ++n)
        dialogs += "DLG_EXTRA_" + std::to_string(n) + "," + std::to_string(n) + ",Extra" + std::to_string(n) + ".dlg," +
                   std::to_string(2000 + n) + ",dialog\n";
    uires::Tables tables;
    uires::Error error;
    EXPECT_FALSE(uires::Parse(files, tables, error));
    EXPECT_EQ(error.file, "symbols/dialogs.csv");
    EXPECT_NE(error.reason.find("more than 79"), std::string::npos) << error.Text();
}

// Makes a valid pack, lets two writes fail in different ways and compares the pack byte for byte
// with what it was before them.
TEST(BadTables, AFailedWriteKeepsThePreviousPack)
{
    TemporaryDeviceRoot root("uirespack");
    const std::filesystem::path pack = root.Path() / uires::kPackName;
    std::string why;
    ASSERT_TRUE(uires::WritePack(pack, {{"a", {1, 2, 3}}}, why)) << why;
    std::ifstream in(pack, std::ios::binary);
    const std::string before{std::istreambuf_iterator<char>(in), {}};
    // An empty member cannot be packed: nothing is written.
    EXPECT_FALSE(uires::WritePack(pack, {{"a", {1}}, {"b", {}}}, why));
    // The target is a folder: the temporary file is made and cannot replace it.
    EXPECT_FALSE(uires::WritePack(root.Path(), {{"a", {1}}}, why));
    // Opened anew, because the first stream already stands at its end and would give nothing more.
    std::ifstream again(pack, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), before);
    EXPECT_FALSE(std::filesystem::exists(pack.string() + ".tmp"));
}

// Compiles one dialog with names and once more with the numbers written out. Equal bytes show that
// a name leaves no trace in the compiled form.
TEST(DialogCompilerSymbols, NumbersByNameWhereverTheSchemaTakesANumber)
{
    uires::Tables tables;
    uires::Error error;
    ASSERT_TRUE(uires::Parse(DataFiles(), tables, error)) << error.Text();
    dialogc::Schema schema;
    std::string why;
    ASSERT_TRUE(schema.AddFile(dialogc::DefaultSchemaPath(), why)) << why;
    const char* source = R"(<Dialog><CGUIImage ClassVersion="1" ImageID="@IMG_HOME" Stretch="false" ObjectVersion="1"
        X="0" Y="0" Width="10" Height="10" ID="@OBJ_MAP_ROOT" Focusable="false" Invisible="false" GrayedOut="false"
        Passive="true" HasNeighbours="false"/></Dialog>)";
    const dialogc::Result named = dialogc::Compile(source, schema, &tables.symbols);
    ASSERT_TRUE(named.error.empty()) << named.error;
    std::string plain = source;
    // 9 and 13 are the lengths of the two names with their "@". The numbers must be those the
    // symbol tables give, so a renumbered IMG_HOME or OBJ_MAP_ROOT has to be changed here too.
    plain.replace(plain.find("@IMG_HOME"), 9, "248");
    plain.replace(plain.find("@OBJ_MAP_ROOT"), 13, "150");
    EXPECT_EQ(named.bytes, dialogc::Compile(plain, schema).bytes);

    // The same for a root that is no dialog. A font symbol also serves as a size here: the
    // compiler takes the number behind the name, whatever table it comes from.
    const dialogc::Result list = dialogc::Compile(
        "<FontList FirstID=\"@FONT_BODY\"><Font Path=\"a\" Size=\"@FONT_BLOCK\" Style=\"0\" Name=\"x\"/></FontList>",
        schema, &tables.symbols);
    ASSERT_TRUE(list.error.empty()) << list.error;
    EXPECT_EQ(list.bytes[4], 7);       // first id
    // The path begins at offset 12 and takes two bytes, so the size is read at offset 14.
    EXPECT_EQ(list.bytes[12 + 2], 12); // the size after the path "a"

    std::string unknown = source;
    unknown.replace(unknown.find("@IMG_HOME"), 9, "@IMG_NOWHERE");
    const dialogc::Result refused = dialogc::Compile(unknown, schema, &tables.symbols);
    EXPECT_TRUE(refused.bytes.empty());
    EXPECT_NE(refused.error.find("line 1, <CGUIImage>: field 'ImageID': unknown symbol '@IMG_NOWHERE'"),
              std::string::npos)
        << refused.error;
    // Without tables a name is refused too.
    EXPECT_NE(dialogc::Compile(source, schema).error.find("unknown symbol '@IMG_HOME'"), std::string::npos);
}

} // namespace
