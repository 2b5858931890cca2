#include "tools/dialogc/dialog_compiler.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include <tinyxml.h>

#include "base/byte_order.h"

namespace dialogc {

namespace {

// The readers take at most this many bytes of a string, NUL excluded.
constexpr size_t kMaxStringBytes = 1023;

bool ParseKind(const std::string& tag, Field::Kind& kind)
{
    static const std::map<std::string, Field::Kind> kinds = {
        {"Int", Field::Kind::Int},           {"Hex", Field::Kind::Hex},
        {"Float", Field::Kind::Float},       {"Short", Field::Kind::Short},
        {"Bool", Field::Kind::Bool},         {"String", Field::Kind::String},
        {"Layouter", Field::Kind::Layouter}, {"Behaviour", Field::Kind::Behaviour},
        {"Command", Field::Kind::Command},   {"Text", Field::Kind::Text},
        {"Part", Field::Kind::Part},         {"Children", Field::Kind::Children},
        {"Group", Field::Kind::Group},       {"Entries", Field::Kind::Entries},
    };
    auto it = kinds.find(tag);
    if (it == kinds.end())
        return false;
    kind = it->second;
    return true;
}

bool ParseFields(const TiXmlElement* parent, std::vector<Field>& fields, std::string& error)
{
    for (const TiXmlElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
        Field f;
        if (!ParseKind(e->ValueStr(), f.kind)) {
            error = "unknown field kind <" + e->ValueStr() + "> in line " + std::to_string(e->Row());
            return false;
        }
        if (const char* name = e->Attribute("name"))
            f.name = name;
        if (const char* counted = e->Attribute("countedBy"))
            f.countedBy = counted;
        if (f.kind == Field::Kind::Group) {
            const char* when = e->Attribute("when");
            const char* equals = e->Attribute("equals");
            const char* differs = e->Attribute("differs");
            if (!when || (!equals && !differs)) {
                error = "a group needs when and equals or differs, line " + std::to_string(e->Row());
                return false;
            }
            f.when = when;
            f.equals = equals ? equals : differs;
            f.negate = equals == nullptr;
            if (!ParseFields(e, f.fields, error))
                return false;
        } else if (f.name.empty() && f.kind != Field::Kind::Children) {
            error = "a field without name in line " + std::to_string(e->Row());
            return false;
        }
        fields.push_back(std::move(f));
    }
    return true;
}

bool ParseInt(const char* text, int32_t& v)
{
    errno = 0;
    char* end = nullptr;
    const long long n = std::strtoll(text, &end, 10);
    if (errno || end == text || *end || n < INT32_MIN || n > INT32_MAX)
        return false;
    v = static_cast<int32_t>(n);
    return true;
}

// A decimal number, or the number of "@name"; an unknown name is named in error, which a
// malformed number leaves empty.
bool ParseNumber(const char* text, const Symbols* symbols, int32_t& v, std::string& error)
{
    error.clear();
    if (text[0] != '@')
        return ParseInt(text, v);
    const auto it = symbols ? symbols->find(text + 1) : Symbols::const_iterator();
    if (!symbols || it == symbols->end()) {
        error = std::string("unknown symbol '") + text + "'";
        return false;
    }
    v = it->second;
    return true;
}

class Writer {
public:
    Writer(const Schema& schema, const Symbols* symbols) : m_schema(schema), m_symbols(symbols) {}

    bool Record(const TiXmlElement* element, const ClassRecord& record)
    {
        State state{element, {}, {}, element->FirstChildElement()};
        if (!Fields(state, record.fields))
            return false;
        for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
            if (!state.used.count(a->Name()))
                return Fail(element, "unknown field '" + std::string(a->Name()) + "'");
        }
        if (state.next)
            return Fail(state.next, "unexpected element <" + state.next->ValueStr() + ">");
        return true;
    }

    void Int(int32_t v) { Put(static_cast<uint32_t>(v), 4); }
    std::vector<uint8_t> bytes;
    std::string error;

private:
    struct State {
        const TiXmlElement* element;
        std::set<std::string> used;
        std::map<std::string, std::string> values;
        const TiXmlElement* next; // the next nested element not yet written
    };

    bool Fail(const TiXmlElement* e, const std::string& text)
    {
        if (error.empty())
            error = "line " + std::to_string(e->Row()) + ", <" + e->ValueStr() + ">: " + text;
        return false;
    }

    void Put(uint32_t v, int n) { byteorder::AppendLE(bytes, static_cast<size_t>(n), v); }

    const ClassRecord* ClassOf(const TiXmlElement* e) { return e ? m_schema.Find(e->ValueStr()) : nullptr; }

    bool Fields(State& s, const std::vector<Field>& fields)
    {
        for (const Field& f : fields) {
            if (!FieldOf(s, f))
                return false;
        }
        return true;
    }

    // A nested element of the kind, or none when the next one is something else.
    const ClassRecord* Take(State& s, const char* kind, const TiXmlElement*& element)
    {
        element = s.next;
        const ClassRecord* record = ClassOf(element);
        if (!element || !record || record->kind != kind)
            return nullptr;
        s.next = element->NextSiblingElement();
        return record;
    }

    bool FieldOf(State& s, const Field& f)
    {
        using K = Field::Kind;
        switch (f.kind) {
        case K::Part: {
            const std::vector<Field>* part = m_schema.FindPart(f.name);
            if (!part)
                return Fail(s.element, "the schema has no part '" + f.name + "'");
            return Fields(s, *part);
        }
        case K::Group: {
            auto it = s.values.find(f.when);
            const bool equal = it != s.values.end() && it->second == f.equals;
            return equal != f.negate ? Fields(s, f.fields) : true;
        }
        case K::Layouter:
        case K::Behaviour:
        case K::Command:
        case K::Text: {
            static const char* kinds[] = {"layouter", "behaviour", "command", "text"};
            const char* kind = kinds[static_cast<int>(f.kind) - static_cast<int>(K::Layouter)];
            const TiXmlElement* e = nullptr;
            const ClassRecord* record = Take(s, kind, e);
            if (!record) {
                if (e && !ClassOf(e))
                    return Fail(e, "unknown class");
                Int(0);
                return true;
            }
            Int(f.kind == K::Text ? 1 : record->id);
            return Record(e, *record);
        }
        case K::Children: {
            std::vector<std::pair<const TiXmlElement*, const ClassRecord*>> children;
            const TiXmlElement* e = nullptr;
            while (const ClassRecord* record = Take(s, "control", e))
                children.emplace_back(e, record);
            if (e && !ClassOf(e))
                return Fail(e, "unknown class");
            int32_t count = static_cast<int32_t>(children.size());
            // A count other than the nested children, for streams that must carry one.
            if (const char* given = s.element->Attribute("ChildCount")) {
                s.used.insert("ChildCount");
                std::string why;
                if (!ParseNumber(given, m_symbols, count, why))
                    return Fail(s.element, why.empty() ? "ChildCount is not a number" : "ChildCount: " + why);
            }
            Int(count);
            for (auto& [child, record] : children) {
                Int(record->id);
                if (!Record(child, *record))
                    return false;
            }
            return true;
        }
        case K::Entries: {
            // The nested elements of the entry class, counted first.
            std::vector<const TiXmlElement*> entries;
            const ClassRecord* record = m_schema.Find(f.name);
            if (!record || record->kind != "entry")
                return Fail(s.element, "the schema has no entry class '" + f.name + "'");
            while (s.next && s.next->ValueStr() == f.name) {
                entries.push_back(s.next);
                s.next = s.next->NextSiblingElement();
            }
            // A count written earlier as a field of its own is taken as given.
            if (f.countedBy.empty())
                Int(static_cast<int32_t>(entries.size()));
            else if (!s.values.count(f.countedBy))
                return Fail(s.element, "missing field '" + f.countedBy + "'");
            for (const TiXmlElement* e : entries) {
                if (!Record(e, *record))
                    return false;
            }
            return true;
        }
        default:
            break;
        }
        const char* text = s.element->Attribute(f.name.c_str());
        if (!text)
            return Fail(s.element, "missing field '" + f.name + "'");
        s.used.insert(f.name);
        s.values[f.name] = text;
        return Scalar(s.element, f, text);
    }

    bool Scalar(const TiXmlElement* e, const Field& f, const char* text)
    {
        const std::string bad = "field '" + f.name + "' has a bad value '" + text + "'";
        std::string why;
        switch (f.kind) {
        case Field::Kind::Int: {
            int32_t v = 0;
            if (!ParseNumber(text, m_symbols, v, why))
                return Fail(e, why.empty() ? bad : "field '" + f.name + "': " + why);
            Int(v);
            return true;
        }
        case Field::Kind::Short: {
            int32_t v = 0;
            if (!ParseNumber(text, m_symbols, v, why))
                return Fail(e, why.empty() ? bad : "field '" + f.name + "': " + why);
            if (v < INT16_MIN || v > UINT16_MAX)
                return Fail(e, bad);
            Put(static_cast<uint32_t>(v), 2);
            return true;
        }
        case Field::Kind::Hex: {
            if (text[0] == '@') {
                int32_t v = 0;
                if (!ParseNumber(text, m_symbols, v, why))
                    return Fail(e, "field '" + f.name + "': " + why);
                Put(static_cast<uint32_t>(v), 4);
                return true;
            }
            errno = 0;
            char* end = nullptr;
            const unsigned long long v = std::strtoull(text, &end, 16);
            if (errno || end == text || *end || v > UINT32_MAX || text[0] == '-')
                return Fail(e, bad);
            Put(static_cast<uint32_t>(v), 4);
            return true;
        }
        case Field::Kind::Float: {
            char* end = nullptr;
            const float v = std::strtof(text, &end);
            if (end == text || *end)
                return Fail(e, bad);
            uint32_t raw = 0;
            std::memcpy(&raw, &v, 4);
            Put(raw, 4);
            return true;
        }
        case Field::Kind::Bool: {
            const std::string t = text;
            if (t == "true" || t == "1")
                bytes.push_back(1);
            else if (t == "false" || t == "0")
                bytes.push_back(0);
            else
                return Fail(e, bad);
            return true;
        }
        case Field::Kind::String: {
            // UTF-8 as the readers take it.
            const std::string value = text;
            if (value.size() > kMaxStringBytes)
                return Fail(e, "field '" + f.name + "' is longer than " + std::to_string(kMaxStringBytes) + " bytes");
            if (value.find_first_of(std::string("\0\r\n", 3)) != std::string::npos)
                return Fail(e, "field '" + f.name + "' holds NUL, CR or LF");
            bytes.insert(bytes.end(), value.begin(), value.end());
            bytes.push_back(0);
            return true;
        }
        default:
            return Fail(e, "field '" + f.name + "' has no value kind");
        }
    }

    const Schema& m_schema;
    const Symbols* m_symbols;
};

} // namespace

bool Schema::Add(const std::string& xml, std::string& error)
{
    TiXmlDocument doc;
    doc.Parse(xml.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (doc.Error()) {
        error = std::string("schema: ") + doc.ErrorDesc() + " in line " + std::to_string(doc.ErrorRow());
        return false;
    }
    const TiXmlElement* root = doc.RootElement();
    if (!root || root->ValueStr() != "Schema") {
        error = "schema: the root element must be <Schema>";
        return false;
    }
    for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const char* name = e->Attribute("name");
        if (!name) {
            error = "schema: an entry without name in line " + std::to_string(e->Row());
            return false;
        }
        std::vector<Field> fields;
        if (!ParseFields(e, fields, error))
            return false;
        if (e->ValueStr() == "Part") {
            m_parts[name] = std::move(fields);
        } else if (e->ValueStr() == "Class") {
            ClassRecord record;
            record.name = name;
            const char* kind = e->Attribute("kind");
            record.kind = kind ? kind : "control";
            e->QueryIntAttribute("id", &record.id);
            record.fields = std::move(fields);
            m_classes[name] = std::move(record);
        } else {
            error = "schema: unknown entry <" + e->ValueStr() + ">";
            return false;
        }
    }
    return true;
}

bool Schema::AddFile(const std::string& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return Add(text.str(), error);
}

const ClassRecord* Schema::Find(const std::string& name) const
{
    auto it = m_classes.find(name);
    return it == m_classes.end() ? nullptr : &it->second;
}

const std::vector<Field>* Schema::FindPart(const std::string& name) const
{
    auto it = m_parts.find(name);
    return it == m_parts.end() ? nullptr : &it->second;
}

namespace {

// The list files of the resource pack: a root element with the first id and one nested
// record element per id, in id order.
struct ListFormat {
    const char* root;
    const char* record;
    bool lastId; // header: first id, last id and a value nobody reads; else first id and count
};

const ListFormat kListFormats[] = {
    {"ImageList", "Image", true},
    {"FontList", "Font", false},
    {"SoundList", "Sound", false},
    {"GUIProperties", "Property", false},
};

bool CompileList(const TiXmlElement* root, const ListFormat& format, const Schema& schema, const Symbols* symbols,
                 Writer& writer, std::string& error)
{
    const std::string where = "line " + std::to_string(root->Row()) + ", <" + root->ValueStr() + ">: ";
    int32_t first = 0;
    int32_t unused = 0;
    bool hasFirst = false;
    for (const TiXmlAttribute* a = root->FirstAttribute(); a; a = a->Next()) {
        const std::string name = a->Name();
        int32_t* target = name == "FirstID" ? &first : format.lastId && name == "Unused" ? &unused : nullptr;
        if (!target) {
            error = where + "unknown field '" + name + "'";
            return false;
        }
        std::string why;
        if (!ParseNumber(a->Value(), symbols, *target, why)) {
            error = where + "field '" + name +
                    (why.empty() ? "' has a bad value '" + std::string(a->Value()) + "'" : "': " + why);
            return false;
        }
        hasFirst = hasFirst || target == &first;
    }
    if (!hasFirst) {
        error = where + "missing field 'FirstID'";
        return false;
    }
    const ClassRecord* record = schema.Find(format.record);
    if (!record || record->kind != "record") {
        error = std::string("the schema has no record class '") + format.record + "'";
        return false;
    }
    std::vector<const TiXmlElement*> records;
    for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (e->ValueStr() != format.record) {
            error = "line " + std::to_string(e->Row()) + ": <" + root->ValueStr() + "> holds only <" + format.record +
                    "> elements, not <" + e->ValueStr() + ">";
            return false;
        }
        records.push_back(e);
    }
    const int64_t last = int64_t{first} + static_cast<int64_t>(records.size()) - 1;
    if (last > INT32_MAX) {
        error = where + "the ids run past the largest id";
        return false;
    }
    writer.Int(1); // file version
    writer.Int(first);
    if (format.lastId) {
        writer.Int(static_cast<int32_t>(last));
        writer.Int(unused);
    } else {
        writer.Int(static_cast<int32_t>(records.size()));
    }
    for (const TiXmlElement* e : records) {
        if (!writer.Record(e, *record)) {
            error = writer.error;
            return false;
        }
    }
    return true;
}

const ListFormat* FindList(const std::string& root)
{
    for (const ListFormat& format : kListFormats)
        if (root == format.root)
            return &format;
    return nullptr;
}

} // namespace

Result Compile(const std::string& xml, const Schema& schema, const Symbols* symbols)
{
    Result result;
    TiXmlDocument doc;
    doc.Parse(xml.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (doc.Error()) {
        result.error = std::string(doc.ErrorDesc()) + " in line " + std::to_string(doc.ErrorRow());
        return result;
    }
    const TiXmlElement* root = doc.RootElement();
    if (!root) {
        result.error = "no root element";
        return result;
    }
    Writer writer(schema, symbols);
    if (root->ValueStr() == "Dialog") {
        const TiXmlElement* object = root->FirstChildElement();
        const ClassRecord* record = object ? schema.Find(object->ValueStr()) : nullptr;
        if (!object || object->NextSiblingElement() || root->FirstAttribute()) {
            result.error = "a dialog holds exactly one object element and no attributes";
            return result;
        }
        if (!record || record->kind != "control") {
            result.error = "line " + std::to_string(object->Row()) + ": unknown class <" + object->ValueStr() + ">";
            return result;
        }
        writer.Int(1); // file version
        writer.Int(record->id);
        if (!writer.Record(object, *record)) {
            result.error = writer.error;
            return result;
        }
    } else if (const ListFormat* list = FindList(root->ValueStr())) {
        if (!CompileList(root, *list, schema, symbols, writer, result.error))
            return result;
    } else {
        const ClassRecord* record = schema.Find(root->ValueStr());
        if (!record || record->kind != "template") {
            result.error =
                "the root element must be <Dialog>, a list or a template class, not <" + root->ValueStr() + ">";
            return result;
        }
        if (!writer.Record(root, *record)) {
            result.error = writer.error;
            return result;
        }
    }
    result.bytes = std::move(writer.bytes);
    return result;
}

const char* DefaultSchemaPath()
{
    return NAV_DIALOG_SCHEMA;
}

} // namespace dialogc
