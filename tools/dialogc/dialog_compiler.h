#pragma once
// Compiles readable XML sources into the interface's binary streams: dialog files (file
// version, then one object record), text template files, and the resource pack's image,
// font and sound lists and properties file (file version, header, one record per id). One element per object, named by
// its class, fields as attributes; references (layouter, behaviour, command, label text) and
// children are nested elements in record order. What each class's record holds comes from a
// schema of class records, so new classes need no change here.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace dialogc {

// One entry of a class record.
struct Field {
    enum class Kind {
        Int,
        Hex,
        Float,
        Short,
        Bool,
        String,
        Layouter,
        Behaviour,
        Command,
        Text,
        Part,
        Children,
        Group,
        Entries
    };
    Kind kind = Kind::Int;
    std::string name;          // the source attribute; the part's name for Part, the entry class for Entries
    std::vector<Field> fields; // of a Group
    std::string when;          // Group: the field whose value decides
    std::string equals;        // Group: present when that value equals this...
    bool negate = false;       // ...or, when set, differs from it
    std::string countedBy;     // Entries: an earlier field that carries the count; none written here
};

struct ClassRecord {
    std::string name;
    std::string kind; // "control", "layouter", "behaviour", "command", "text", "template", "entry"
    int32_t id = 0;
    std::vector<Field> fields;
};

class Schema {
public:
    // Adds the classes and parts of a schema text; false (and the reason) on a bad schema.
    bool Add(const std::string& xml, std::string& error);
    bool AddFile(const std::string& path, std::string& error);
    const ClassRecord* Find(const std::string& name) const;
    const std::vector<Field>* FindPart(const std::string& name) const;

private:
    std::map<std::string, ClassRecord> m_classes;
    std::map<std::string, std::vector<Field>> m_parts;
};

struct Result {
    std::vector<uint8_t> bytes; // empty when refused
    std::string error;
};

// Numbers by name: wherever the schema expects a number (an integer, short or hexadecimal
// field, ChildCount, a list's FirstID and Unused), "@name" stands for the named number.
using Symbols = std::map<std::string, int32_t>;

// A source whose root element is "Dialog" with one object element becomes a dialog file; a
// root element of a template class becomes a template file; a root element "ImageList",
// "FontList", "SoundList" or "GUIProperties" (attribute FirstID, "Unused" for images) with
// one record element per id becomes that list file. A class may hold a counted list of
// entries (<Entries name="EntryClass"/>): the count, then each nested entry element's fields;
// with countedBy="Field" the count is that earlier field's, written where it stands.
// An unknown "@name", or any "@name" without symbols, is refused with its line.
Result Compile(const std::string& xml, const Schema& schema, const Symbols* symbols = nullptr);

// The schema beside the compiler.
const char* DefaultSchemaPath();

} // namespace dialogc
