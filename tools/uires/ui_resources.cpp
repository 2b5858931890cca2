/*
 * Turns a folder of CSV tables into the members of a resource pack and writes that pack.
 * ReadFolder loads the files into a map keyed by name, Parse checks them and fills Tables,
 * Generate renders Tables as tagged text, compiled lists and a language file, and WritePack builds
 * the pack and replaces the old one. Generate leans on what Parse has checked, such as ascending
 * ids and values free of tag characters, and does not check again. The tables share one symbol
 * map, so the order in which they are read matters.
 */
#include "tools/uires/ui_resources.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

namespace uires {

namespace fs = std::filesystem;

// Takes the smaller scale, so that a length without a direction of its own, such as a font size,
// does not outgrow the block either way: scales 2.0 and 1.5 give 1.5.
double Block::LengthFactor() const
{
    return std::min(std::strtod(scaleX.c_str(), nullptr), std::strtod(scaleY.c_str(), nullptr));
}

std::string Error::Text() const
{
    std::string text = file;
    if (line > 0)
        text += ":" + std::to_string(line);
    return text + ": " + reason;
}

namespace {

const char* kDialogsFile = "symbols/dialogs.csv";
const char* kObjectsFile = "symbols/objects.csv";
const char* kImagesFile = "symbols/images.csv";
const char* kFontsFile = "symbols/fonts.csv";
const char* kBlocksFile = "blocks.csv";
const char* kPropertiesFile = "properties.csv";
const char* kTextsFile = "texts.csv";

// The address input dialogs 7 and 8 share their root, so that a direct switch between them
// finds the dialog already loaded; the reverse lookup answers the first, 7.
constexpr int32_t kSharedRoot = 48;
const std::set<int32_t> kSharedRootDialogs = {7, 8};

// Language texts with placeholders: the message of an address not found names it.
const std::map<int32_t, int> kPlaceholders = {{313, 1}};

// The line is where the row starts, counted from 1, so that checks made after the splitting can
// still point at it.
struct Row {
    int line = 0;
    std::vector<std::string> fields;
    std::vector<bool> quoted;
};

// Comma-separated rows; a field in double quotes may hold commas, "" for a quote and, for the
// texts' check to refuse, a raw line break. The first row names the columns; blank rows and
// rows whose first character is '#' are skipped.
bool SplitRows(const std::string& file, const std::string& text, size_t columns, std::vector<Row>& rows, Error& error)
{
    size_t i = 0;
    int line = 1;
    bool header = true;
    while (i < text.size()) {
        Row row;
        row.line = line;
        // Tested at the start of a row alone, so a '#' further on is data. The skipped line still
        // counts, which keeps reported line numbers equal to the file's.
        if (text[i] == '#' || text[i] == '\n' || (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            const size_t end = text.find('\n', i);
            i = end == std::string::npos ? text.size() : end + 1;
            ++line;
            continue;
        }
        for (;;) {
            std::string field;
            bool quoted = false;
            // The row a,"x,""y""",b gives the fields a, x,"y" and b: the comma inside the quotes
            // is copied, each doubled quote adds one quote, and the single quote before the last
            // comma ends the field.
            if (i < text.size() && text[i] == '"') {
                quoted = true;
                ++i;
                for (;;) {
                    if (i >= text.size()) {
                        error = {file, row.line, "a quoted field runs to the end of the file"};
                        return false;
                    }
                    if (text[i] == '"') {
                        if (i + 1 < text.size() && text[i + 1] == '"') {
                            field += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (text[i] == '\n')
                        ++line;
                    field += text[i++];
                }
            } else {
                while (i < text.size() && text[i] != ',' && text[i] != '\n')
                    field += text[i++];
                // With CRLF line ends the CR has been read as part of the row's last field and is
                // taken off here. A CR elsewhere in an unquoted field stays.
                if (!field.empty() && field.back() == '\r' && (i >= text.size() || text[i] == '\n'))
                    field.pop_back();
            }
            row.fields.push_back(std::move(field));
            row.quoted.push_back(quoted);
            // A comma promises another field, so a row that ends in one gets an empty last field:
            // "a," has two.
            if (i < text.size() && text[i] == ',') {
                ++i;
                continue;
            }
            if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            // An unquoted field stops at a comma or a line break, so another character here can
            // only follow a closing quote, as in "x"y.
            if (i < text.size() && text[i] != '\n') {
                error = {file, row.line, "text after a quoted field"};
                return false;
            }
            if (i < text.size())
                ++i;
            ++line;
            break;
        }
        // The header is held to the same number of columns as the data rows; its names are not
        // compared with anything.
        if (row.fields.size() != columns) {
            error = {file, row.line,
                     std::to_string(row.fields.size()) + " fields where the table has " + std::to_string(columns)};
            return false;
        }
        if (header)
            header = false;
        else
            rows.push_back(std::move(row));
    }
    if (header) {
        error = {file, 0, "no header row"};
        return false;
    }
    return true;
}

bool ToInt(const std::string& text, int32_t& value)
{
    if (text.empty())
        return false;
    // strtoll sets errno on overflow but does not clear it on success, hence the reset. The test
    // of *end refuses 12px, and the range test refuses 3000000000, which fits long long but not 32
    // bits. On failure value keeps what it had.
    errno = 0;
    char* end = nullptr;
    const long long n = std::strtoll(text.c_str(), &end, 10);
    if (errno || *end || n < INT32_MIN || n > INT32_MAX)
        return false;
    value = static_cast<int32_t>(n);
    return true;
}

bool ToDouble(const std::string& text, double& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // strtod also reads inf and nan, and turns an overflow such as 1e999 into infinity; isfinite
    // refuses them. Unlike ToInt, this has written value even when it returns false.
    return !*end && std::isfinite(value);
}

// A decimal fraction as the configuration reader's "%f" takes it, without sign or exponent.
bool IsDecimal(const std::string& text)
{
    // Digits with at most one point: 1.5, .5 and 5. pass, while -1, 1e3, 1.2.3 and a lone point do
    // not.
    const size_t point = text.find('.');
    if (text.empty() || text == "." || (point != std::string::npos && text.find('.', point + 1) != std::string::npos))
        return false;
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c == '.' || std::isdigit(static_cast<unsigned char>(c)); });
}

bool IsSymbol(const std::string& name)
{
    if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_'))
        return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            return false;
    return true;
}

// Values of the XML-form files stand between tags that the reader finds by '<' and '>' alone.
bool PlainValue(const std::string& text)
{
    // The length 5 is needed: without it the string would end at the NUL, and CR and LF would no
    // longer be searched for.
    return text.find_first_of(std::string("<>\0\r\n", 5)) == std::string::npos;
}

// Has one method per kind of table, each adding its accepted rows to the caller's Tables and its
// names to the shared symbols. It holds references to the files, the tables and the error, so
// these must outlive it.
class Parser {
public:
    Parser(const std::map<std::string, std::string>& files, Tables& tables, Error& error)
        : m_files(files), m_tables(tables), m_error(error)
    {}

    bool Run()
    {
        // The order carries meaning. Properties may name symbols of the dialog, object, image and
        // font tables and so follow them, and Roots runs last because a dialog's root may be named
        // in a table read after the dialogs. The first failure stops the chain and leaves the
        // later tables unread.
        return Dialogs() && Ids(kObjectsFile, m_tables.objects, INT32_MIN, INT32_MAX) &&
               Ids(kImagesFile, m_tables.images, kFirstImage, kLastImage) && Fonts() && Blocks() && Properties() &&
               Texts() && Roots();
    }

private:
    bool Fail(const std::string& file, int line, const std::string& reason)
    {
        m_error = {file, line, reason};
        return false;
    }

    bool Rows(const char* file, size_t columns, std::vector<Row>& rows)
    {
        const auto it = m_files.find(file);
        if (it == m_files.end())
            return Fail(file, 0, "missing");
        return SplitRows(file, it->second, columns, rows, m_error);
    }

    bool Symbol(const char* file, const Row& row, const std::string& name, int32_t value)
    {
        if (!IsSymbol(name))
            return Fail(file, row.line, "'" + name + "' is no symbol name");
        // One name space serves all the tables: emplace adds nothing when the name exists, so a
        // font cannot take the name of an image either.
        if (!m_tables.symbols.emplace(name, value).second)
            return Fail(file, row.line, "symbol " + name + " given twice");
        return true;
    }

    bool Int(const char* file, const Row& row, size_t column, const char* what, int32_t& value)
    {
        if (!ToInt(row.fields[column], value))
            return Fail(file, row.line, std::string(what) + " '" + row.fields[column] + "' is not a number");
        return true;
    }

    // A number or the name of one given in an earlier table.
    bool Number(const char* file, const Row& row, size_t column, const char* what, int32_t& value)
    {
        // The mark is not part of the name: @FONT_BODY looks up FONT_BODY. Text without it, empty
        // text included, goes to Int, which words the complaint.
        const std::string& text = row.fields[column];
        if (!text.empty() && text[0] == '@') {
            const auto it = m_tables.symbols.find(text.substr(1));
            if (it == m_tables.symbols.end())
                return Fail(file, row.line, "unknown symbol " + text);
            value = it->second;
            return true;
        }
        return Int(file, row, column, what, value);
    }

    bool Dialogs()
    {
        std::vector<Row> rows;
        if (!Rows(kDialogsFile, 5, rows))
            return false;
        std::set<int32_t> numbers;
        for (const Row& row : rows) {
            Dialog d;
            d.symbol = row.fields[0];
            d.file = row.fields[2];
            d.folder = row.fields[4];
            if (!Int(kDialogsFile, row, 1, "dialog number", d.number))
                return false;
            if (d.number < 0)
                return Fail(kDialogsFile, row.line, "dialog number " + row.fields[1] + " below 0");
            if (!numbers.insert(d.number).second)
                return Fail(kDialogsFile, row.line, "dialog number " + row.fields[1] + " given twice");
            if (d.file.empty() || d.file.find('/') != std::string::npos || !PlainValue(d.file))
                return Fail(kDialogsFile, row.line, "file name '" + d.file + "' is empty or holds '/', '<' or '>'");
            if (d.folder != "dialog" && d.folder != "start" && d.folder != "both")
                return Fail(kDialogsFile, row.line, "folder '" + d.folder + "' is none of dialog, start, both");
            if (!Symbol(kDialogsFile, row, d.symbol, d.number))
                return false;
            // The root stays text until Roots can resolve it. Both lists grow by one entry per
            // accepted row, so index i means the same dialog in each.
            m_roots.push_back({row.line, row.fields[3]});
            m_tables.dialogs.push_back(std::move(d));
        }
        if (m_tables.dialogs.size() > kMaxDialogEntries)
            return Fail(kDialogsFile, 0,
                        std::to_string(m_tables.dialogs.size()) + " dialogs, more than " +
                            std::to_string(kMaxDialogEntries));
        return true;
    }

    // The roots name objects, whose table comes after the dialogs'.
    bool Roots()
    {
        std::map<int32_t, int32_t> byRoot;
        for (size_t i = 0; i < m_tables.dialogs.size(); ++i) {
            Dialog& d = m_tables.dialogs[i];
            // A row made from the saved line and root text lets Number do the lookup and report
            // the dialog's own line.
            Row row;
            row.line = m_roots[i].first;
            row.fields = {m_roots[i].second};
            if (!Number(kDialogsFile, row, 0, "root id", d.root))
                return false;
            if (d.root == 0)
                return Fail(kDialogsFile, row.line, "root id 0");
            // emplace leaves the first owner in place, so it->second is the dialog that already
            // has the root. Dialog 7 with root 48 is added; dialog 8 with 48 is not, but the root
            // and both numbers match the exception and it passes. A dialog 9 with root 48 would be
            // refused.
            const auto [it, added] = byRoot.emplace(d.root, d.number);
            const bool shared =
                d.root == kSharedRoot && kSharedRootDialogs.count(d.number) && kSharedRootDialogs.count(it->second);
            if (!added && !shared)
                return Fail(kDialogsFile, row.line,
                            "root id " + std::to_string(d.root) + " of dialog " + std::to_string(d.number) +
                                " is the root of dialog " + std::to_string(it->second));
        }
        return true;
    }

    bool Ids(const char* file, std::map<std::string, int32_t>& ids, int32_t first, int32_t last)
    {
        std::vector<Row> rows;
        if (!Rows(file, 2, rows))
            return false;
        for (const Row& row : rows) {
            int32_t id = 0;
            if (!Int(file, row, 1, "id", id))
                return false;
            // 0 is tested by itself because the objects' range, the whole of int32, contains it.
            // Two names may carry the same id; it is the names that must differ.
            if (id == 0 || id < first || id > last)
                return Fail(file, row.line,
                            "id " + row.fields[1] + " outside " + std::to_string(first) + " to " +
                                std::to_string(last) + " or 0");
            // One side is made a string because == on two char pointers would compare addresses.
            if (file == std::string(kImagesFile) && id >= kFirstDynamicImage && id <= kLastDynamicImage)
                return Fail(file, row.line, "image id " + row.fields[1] + " lies among the dynamic ids 880 to 1880");
            if (!Symbol(file, row, row.fields[0], id))
                return false;
            ids[row.fields[0]] = id;
        }
        return true;
    }

    bool Fonts()
    {
        std::vector<Row> rows;
        if (!Rows(kFontsFile, 5, rows))
            return false;
        for (const Row& row : rows) {
            Font f;
            f.symbol = row.fields[0];
            f.family = row.fields[2];
            if (!Int(kFontsFile, row, 1, "font id", f.id) || !Int(kFontsFile, row, 3, "size", f.size) ||
                !Int(kFontsFile, row, 4, "style", f.style))
                return false;
            // The compiled list gets the first id and no others, so a font's place in the table
            // has to match its id. With 2 fonts read, the next id must be -1 + 2 = 1.
            const int32_t expected = kFirstFont + static_cast<int32_t>(m_tables.fonts.size());
            if (f.id < kFirstFont || f.id > kLastFont)
                return Fail(kFontsFile, row.line, "font id " + row.fields[1] + " outside -1 to 21");
            if (f.id != expected)
                return Fail(kFontsFile, row.line,
                            "font id " + row.fields[1] + " where " + std::to_string(expected) +
                                " comes next (the list runs from -1 to 21)");
            if (f.family.empty() || f.size <= 0 || f.style < 0 || f.style > 7)
                return Fail(kFontsFile, row.line, "a font needs a family, a size above 0 and style bits 0 to 7");
            if (!Symbol(kFontsFile, row, f.symbol, f.id))
                return false;
            m_tables.fonts.push_back(std::move(f));
        }
        // The ids come without gaps, so a short table can only lack its end: -1 to 21 makes 23
        // fonts.
        if (m_tables.fonts.size() != static_cast<size_t>(kLastFont - kFirstFont + 1))
            return Fail(kFontsFile, 0, "the fonts end before id 21");
        return true;
    }

    bool Blocks()
    {
        std::vector<Row> rows;
        if (!Rows(kBlocksFile, 9, rows))
            return false;
        std::set<std::string> seen;
        for (const Row& row : rows) {
            Block b;
            b.resolution = row.fields[0];
            int width = 0, height = 0;
            char rest = 0;
            // The %c catches text after the height: 480x272 converts two values, 480x272p three.
            // Writing the numbers back and comparing refuses forms that sscanf lets through, such
            // as 0480x272 or a leading blank.
            if (std::sscanf(b.resolution.c_str(), "%dx%d%c", &width, &height, &rest) != 2 || width <= 0 ||
                height <= 0 || b.resolution != std::to_string(width) + "x" + std::to_string(height))
                return Fail(kBlocksFile, row.line, "resolution '" + b.resolution + "' is not width x height");
            if (!seen.insert(b.resolution).second)
                return Fail(kBlocksFile, row.line, "resolution " + b.resolution + " given twice");
            // The pointers follow columns 1 to 4. The factors are checked as numbers but kept as
            // text, so the configuration gets them exactly as the table has them.
            std::string* scales[] = {&b.scaleX, &b.scaleY, &b.imageScaleX, &b.imageScaleY};
            for (size_t i = 0; i < 4; ++i) {
                double v = 0;
                if (!IsDecimal(row.fields[1 + i]) || !ToDouble(row.fields[1 + i], v) || v <= 0 || v > 16)
                    return Fail(kBlocksFile, row.line,
                                "factor '" + row.fields[1 + i] + "' is not above 0 and up to 16");
                *scales[i] = row.fields[1 + i];
            }
            if (!Int(kBlocksFile, row, 5, "minimum memory", b.cacheMinMemory) ||
                !Int(kBlocksFile, row, 6, "cache size", b.cacheSize) ||
                !Int(kBlocksFile, row, 7, "idle policy", b.idlePolicy) ||
                !Int(kBlocksFile, row, 8, "in-use policy", b.inUsePolicy))
                return false;
            // The program sets its memory size to 64 MB; an entry asking for more is never taken.
            if (b.cacheMinMemory < 0 || b.cacheMinMemory > 64)
                return Fail(kBlocksFile, row.line, "minimum memory " + row.fields[5] + " outside 0 to 64");
            if (b.cacheSize <= 0)
                return Fail(kBlocksFile, row.line, "cache size " + row.fields[6] + " not above 0");
            if (b.idlePolicy < 0 || b.idlePolicy > 3 || b.inUsePolicy < 0 || b.inUsePolicy > 3)
                return Fail(kBlocksFile, row.line, "replacement kinds run from 0 to 3");
            m_tables.blocks.push_back(std::move(b));
        }
        if (m_tables.blocks.empty())
            return Fail(kBlocksFile, 0, "no resolution block");
        return true;
    }

    bool Properties()
    {
        std::vector<Row> rows;
        if (!Rows(kPropertiesFile, 5, rows))
            return false;
        for (const Row& row : rows) {
            Property p;
            p.value = row.fields[2];
            p.name = row.fields[4];
            if (!Int(kPropertiesFile, row, 0, "property id", p.id) || !Int(kPropertiesFile, row, 1, "type", p.type))
                return false;
            // Place stands for id here as with the fonts: the row at index n must have id -29 + n,
            // so id 0 belongs in the thirtieth row.
            const int32_t expected = kFirstProperty + static_cast<int32_t>(m_tables.properties.size());
            if (p.id < kFirstProperty || p.id > kLastProperty)
                return Fail(kPropertiesFile, row.line, "property id " + row.fields[0] + " outside -29 to 4");
            if (p.id != expected)
                return Fail(kPropertiesFile, row.line,
                            "property id " + row.fields[0] + " where " + std::to_string(expected) + " comes next");
            if (row.fields[3] != "" && row.fields[3] != "scaled")
                return Fail(kPropertiesFile, row.line, "the scale column is empty or 'scaled'");
            p.scaled = row.fields[3] == "scaled";
            int32_t i = 0;
            double d = 0;
            bool good = false;
            switch (p.type) {
            case 0:
                // For a name just the mark is tested; the lookup follows below, where an unknown
                // symbol gets a message of its own.
                good = ToInt(p.value, i) || (p.value.size() > 1 && p.value[0] == '@');
                break;
            case 1:
                good = ToDouble(p.value, d);
                break;
            case 2:
                good = p.value.size() <= kMaxTextBytes && PlainValue(p.value);
                break;
            case 3: {
                char* end = nullptr;
                errno = 0;
                const unsigned long long c = std::strtoull(p.value.c_str(), &end, 16);
                // rfind from position 0 matches at the start alone. It demands the lower-case 0x
                // that strtoull treats as optional, and the last test keeps the number within 24
                // bits.
                good = p.value.rfind("0x", 0) == 0 && p.value.size() > 2 && !*end && !errno && c <= 0xFFFFFF;
                break;
            }
            default:
                return Fail(kPropertiesFile, row.line, "type " + row.fields[1] + " outside 0 to 3");
            }
            if (!good)
                return Fail(kPropertiesFile, row.line, "value '" + p.value + "' does not fit type " + row.fields[1]);
            // Type 0 has passed its test, so the value is not empty and [0] exists. The name gives
            // way to its number because Generate hands scaled values to std::stoi, which would
            // throw on an '@'.
            if (p.type == 0 && p.value[0] == '@') {
                if (!Number(kPropertiesFile, row, 2, "value", i))
                    return false;
                p.value = std::to_string(i);
            }
            if (p.scaled && p.type != 0 && p.type != 1)
                return Fail(kPropertiesFile, row.line, "only numbers are scaled");
            if (!PlainValue(p.name) || p.name.empty())
                return Fail(kPropertiesFile, row.line, "a property needs a name");
            m_tables.properties.push_back(std::move(p));
        }
        if (m_tables.properties.size() != static_cast<size_t>(kLastProperty - kFirstProperty + 1))
            return Fail(kPropertiesFile, 0, "the properties end before id 4");
        return true;
    }

    bool Texts()
    {
        std::vector<Row> rows;
        if (!Rows(kTextsFile, 4, rows))
            return false;
        // The map brings the texts into ascending id order whatever the order of the rows.
        // Generate walks them in step with the ids and depends on it.
        std::map<int32_t, Text> byId;
        for (const Row& row : rows) {
            Text t;
            t.symbol = row.fields[0];
            t.text = row.fields[2];
            t.usedBy = row.fields[3];
            if (!Int(kTextsFile, row, 1, "text id", t.id))
                return false;
            if (t.id < kFirstText || t.id > kLastText)
                return Fail(kTextsFile, row.line, "text id " + row.fields[1] + " outside 1 to 858");
            // A text takes one line of the language file, so a raw line break would move the texts
            // after it to wrong ids.
            if (t.text.find('\0') != std::string::npos || t.text.find('\r') != std::string::npos ||
                t.text.find('\n') != std::string::npos)
                return Fail(kTextsFile, row.line,
                            "text " + row.fields[1] + " holds NUL, CR or a raw line break (write \\n)");
            if (t.text.size() > kMaxTextBytes)
                return Fail(kTextsFile, row.line, "text " + row.fields[1] + " is longer than 1023 bytes");
            int placeholders = 0;
            // Each search goes on after the 2 characters of the last match. Text 313 must hold
            // exactly one placeholder and other texts none, so one lost or added in editing is
            // refused.
            for (size_t at = t.text.find("%s"); at != std::string::npos; at = t.text.find("%s", at + 2))
                ++placeholders;
            if (placeholders != PlaceholdersOf(t.id))
                return Fail(kTextsFile, row.line,
                            "text " + row.fields[1] + " holds " + std::to_string(placeholders) +
                                " placeholders where it takes " + std::to_string(PlaceholdersOf(t.id)));
            if (!Symbol(kTextsFile, row, t.symbol, t.id))
                return false;
            if (!byId.emplace(t.id, t).second)
                return Fail(kTextsFile, row.line, "text id " + row.fields[1] + " given twice");
        }
        for (auto& [id, text] : byId)
            m_tables.texts.push_back(std::move(text));
        return true;
    }

    const std::map<std::string, std::string>& m_files;
    Tables& m_tables;
    Error& m_error;
    std::vector<std::pair<int, std::string>> m_roots; // line and root of each dialog, in order
};

// Meant for attribute values, which Generate writes in double quotes; that is why a double quote
// is replaced and an apostrophe can stay. Each source character is looked at once, so the & of a
// finished entity is not replaced again.
std::string Escape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Writes the value unescaped. Callers pass numbers, fixed names or fields that the parser has
// checked to hold no '<' or '>'.
std::string Element(const std::string& tag, const std::string& value)
{
    return "<" + tag + ">" + value + "</" + tag + ">";
}

// A number times a factor, rounded, in the "C" form.
int32_t Scaled(int32_t value, double factor)
{
    // lround takes halves away from zero: 5 at factor 1.5 is 7.5 and gives 8, -5 gives -8.
    return static_cast<int32_t>(std::lround(value * factor));
}

std::string ScaledFloat(const std::string& value, double factor)
{
    char text[64];
    // Gives four decimals whatever the table has: 1.25 at factor 1.5 becomes 1.8750.
    std::snprintf(text, sizeof text, "%.4f", std::strtod(value.c_str(), nullptr) * factor);
    return text;
}

std::vector<uint8_t> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

bool CompileList(const std::string& member, const std::string& source, const dialogc::Schema& schema,
                 const Tables& tables, std::vector<guipack::Member>& members, Error& error)
{
    const dialogc::Result r = dialogc::Compile(source, schema, &tables.symbols);
    // Empty bytes mean that the compiler failed. The source was generated, so the error names the
    // member instead of a table and has no line.
    if (r.bytes.empty()) {
        error = {member, 0, r.error};
        return false;
    }
    members.push_back({member, r.bytes});
    return true;
}

} // namespace

const std::vector<std::string>& TableFiles()
{
    // The names serve twice: as paths below the table folder and as the keys under which
    // Parser::Rows finds the texts.
    static const std::vector<std::string> files = {kDialogsFile, kObjectsFile,    kImagesFile, kFontsFile,
                                                   kBlocksFile,  kPropertiesFile, kTextsFile};
    return files;
}

bool ReadFolder(const fs::path& folder, std::map<std::string, std::string>& files, Error& error)
{
    for (const std::string& name : TableFiles()) {
        // Binary mode leaves the line ends as they are, and SplitRows takes LF and CRLF alike. An
        // empty file becomes an empty string, which Parse refuses for want of a header row.
        std::ifstream in(folder / name, std::ios::binary);
        if (!in) {
            error = {name, 0, "cannot be read from " + folder.string()};
            return false;
        }
        std::stringstream text;
        text << in.rdbuf();
        files[name] = text.str();
    }
    return true;
}

bool Parse(const std::map<std::string, std::string>& files, Tables& tables, Error& error)
{
    // Starting from empty tables keeps a second call from meeting the symbols of the first as
    // duplicates. After a failure tables holds what was accepted up to then.
    tables = Tables();
    return Parser(files, tables, error).Run();
}

int PlaceholdersOf(int32_t textId)
{
    const auto it = kPlaceholders.find(textId);
    return it == kPlaceholders.end() ? 0 : it->second;
}

bool Generate(const Tables& tables, std::vector<guipack::Member>& members, Error& error)
{
    // A failure further down leaves the members built so far in the list, so it is complete only
    // when the result is true.
    members.clear();
    dialogc::Schema schema;
    std::string why;
    if (!schema.AddFile(dialogc::DefaultSchemaPath(), why)) {
        error = {"schema", 0, why};
        return false;
    }

    // The per-resolution configuration: every block joins the landscape dialogs to its own
    // lists; the scaled factories stretch them to the block's size.
    std::string config = "<BinaryConfig>\n" + Element("Version", "1") + "\n" +
                         Element("DialogTableFile", kDialogTableName) + "\n" +
                         Element("ImageCacheSettingsFile", kCacheSettingsName) + "\n";
    for (const Block& b : tables.blocks) {
        // The paths made with Folder() have to match the member names that the loop over the
        // blocks gives its compiled lists below. The two dialog folders and the sound list are the
        // same for each block.
        config +=
            "<Resolution>\n" + Element("Name", b.resolution) + "\n" +
            Element("ImageListFile", b.Folder() + "ImageList.bin") + "\n" + Element("DialogFolder", kDialogFolder) +
            "\n" + Element("GlobalPropertiesFile", b.Folder() + "GlobalProperties.bin") + "\n" +
            Element("FontListFile", b.Folder() + "FontList.bin") + "\n" + Element("SoundListFile", kSoundListName) +
            "\n" + Element("ScaleX", b.scaleX) + "\n" + Element("ScaleY", b.scaleY) + "\n" +
            Element("ImageScaleX", b.imageScaleX) + "\n" + Element("ImageScaleY", b.imageScaleY) + "\n" +
            Element("StartDialogFolder", kStartDialogFolder) + "\n</Resolution>\n";
    }
    config += "</BinaryConfig>\n";
    members.push_back({kConfigName, Bytes(config)});

    std::string table = "<DialogTable>\n" + Element("Version", "1") + "\n";
    for (const Dialog& d : tables.dialogs) {
        table += "<DialogInfo>" + Element("Number", std::to_string(d.number)) + Element("FileName", d.file) +
                 Element("ObjectID", std::to_string(d.root)) + "</DialogInfo>\n";
    }
    // The closing entry cannot be mistaken for a dialog: the parser refuses numbers below 0, empty
    // file names and a root of 0.
    table += "<DialogInfo>" + Element("Number", "-1") + Element("FileName", "") + Element("ObjectID", "0") +
             "</DialogInfo>\n</DialogTable>\n";
    members.push_back({kDialogTableName, Bytes(table)});

    // The count and the entries come from the same list, so they agree.
    std::string cache = "<ImageCacheSettings>\n" + Element("Version", "1") + "\n" +
                        Element("Count", std::to_string(tables.blocks.size())) + "\n";
    for (const Block& b : tables.blocks) {
        cache += "<Entry>" + Element("Key", b.resolution) + Element("MinMemory", std::to_string(b.cacheMinMemory)) +
                 Element("CacheSize", std::to_string(b.cacheSize)) +
                 Element("IdlePolicy", std::to_string(b.idlePolicy)) +
                 Element("InUsePolicy", std::to_string(b.inUsePolicy)) + "</Entry>\n";
    }
    cache += "</ImageCacheSettings>\n";
    members.push_back({kCacheSettingsName, Bytes(cache)});

    for (const Block& b : tables.blocks) {
        const double factor = b.LengthFactor();
        std::string properties = "<GUIProperties FirstID=\"" + std::to_string(kFirstProperty) + "\">\n";
        for (const Property& p : tables.properties) {
            std::string value = p.value;
            // stoi meets digits alone here, since the parser has replaced names by their numbers.
            // At factor 1.5 a whole 12 becomes 18. Types 2 and 3 cannot be marked as scaled, so
            // they keep their value.
            if (p.scaled)
                value = p.type == 0 ? std::to_string(Scaled(std::stoi(p.value), factor)) : ScaledFloat(p.value, factor);
            properties += "<Property Type=\"" + std::to_string(p.type) + "\" Value=\"" + Escape(value) + "\" Name=\"" +
                          Escape(p.name) + "\"/>\n";
        }
        properties += "</GUIProperties>\n";
        if (!CompileList(b.Folder() + "GlobalProperties.bin", properties, schema, tables, members, error))
            return false;

        std::string fonts = "<FontList FirstID=\"" + std::to_string(kFirstFont) + "\">\n";
        for (const Font& f : tables.fonts) {
            // The symbol needs no Escape, because IsSymbol lets through just letters, digits and
            // underscores. The family is free text and does need it.
            fonts += "<Font Path=\"" + Escape(f.family) + "\" Size=\"" + std::to_string(Scaled(f.size, factor)) +
                     "\" Style=\"" + std::to_string(f.style) + "\" Name=\"" + f.symbol + "\"/>\n";
        }
        fonts += "</FontList>\n";
        if (!CompileList(b.Folder() + "FontList.bin", fonts, schema, tables, members, error))
            return false;
    }
    // The list is empty, but the configuration names it for each block, so it is still compiled
    // and added.
    if (!CompileList(kSoundListName, "<SoundList FirstID=\"0\"/>", schema, tables, members, error))
        return false;

    // Line k is text k; ids without a text get an empty line.
    std::string language = "\xEF\xBB\xBF";
    // The iterator moves on only when its id comes up, so the texts must be in ascending order.
    // With texts 1 and 3 alone the file starts with text 1, an empty line and text 3; an id out of
    // order would hold the iterator back and leave the later texts out. The UTF-8 byte order mark
    // in front takes no line of its own.
    auto text = tables.texts.begin();
    for (int32_t id = kFirstText; id <= kLastText; ++id) {
        if (text != tables.texts.end() && text->id == id)
            language += (text++)->text;
        language += '\n';
    }
    members.push_back({kLanguageName, Bytes(language)});
    return true;
}

bool WritePack(const fs::path& pack, const std::vector<guipack::Member>& members, std::string& error)
{
    const guipack::Pack built = guipack::Build(members);
    // Empty bytes mean that building failed; nothing on disk has been touched yet.
    if (built.bytes.empty()) {
        error = built.error;
        return false;
    }
    std::error_code ec;
    // The result of creating the folder is not examined here: if the folder is still absent, the
    // write below fails and reports it.
    if (pack.has_parent_path())
        fs::create_directories(pack.parent_path(), ec);
    // The pack is written beside its target and then renamed over it, so the old pack stays in
    // place until the new one is complete. For ui.pak the temporary is ui.pak.tmp, in the same
    // folder.
    const fs::path temporary = pack.string() + ".tmp";
    if (!guipack::WriteHostFile(temporary, built.bytes)) {
        fs::remove(temporary, ec);
        error = "cannot write " + temporary.string();
        return false;
    }
    fs::rename(temporary, pack, ec);
    if (ec) {
        // Removes the finished temporary, so that a failed replacement does not leave it lying
        // beside the pack.
        fs::remove(temporary, ec);
        error = "cannot replace " + pack.string();
        return false;
    }
    return true;
}

} // namespace uires
