#pragma once
// Path keys into XML element trees: "/Settings/GPS/Type", "/Settings/FavoritePOIs/POI[2]",
// "/Settings/Picture/Screen@Res='320x240'", "/Settings/Routing/RoutingOption&@ID&Name".
// A key is parsed into steps, resolved from a start element (as a rule a document's root
// element) into a list of matching elements, and the texts of those elements are read or
// written as strings, numbers, lists and maps. Wide strings here, UTF-8 inside the tree.
// No lock: callers serialise access to the document.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class TiXmlElement;

// One step of a key.
struct XmlPathSegment {
    std::wstring name;
    std::wstring index;          // text between "[" and "]"
    std::wstring attributeName;  // only used when an element is created
    std::wstring attributeValue; // compared with the element's first attribute
    std::wstring childName;      // child of the map form
    bool isMap = false;

    void Clear();
};

using XmlStringMap = std::map<std::wstring, std::wstring>;

class XmlPath {
public:
    XmlPath() = default;
    XmlPath(const XmlPath&) = delete;
    XmlPath& operator=(const XmlPath&) = delete;

    // False only for a null key.
    bool Parse(const wchar_t* key);
    // Fill the match list; Create also makes the missing elements. True when something matched.
    bool Select(TiXmlElement* start, const wchar_t* key);
    bool Create(TiXmlElement* start, const wchar_t* key);

    const std::vector<XmlPathSegment>& GetSteps() const { return m_steps; }
    const XmlPathSegment& GetLastSegment() const { return m_last; }
    const std::vector<TiXmlElement*>& GetMatches() const { return m_matches; }

    // Single values use the first match. A read that finds nothing leaves out unchanged.
    bool ReadString(std::wstring& out);
    bool WriteString(const std::wstring& value);
    bool ReadInt(int32_t& out);
    bool WriteInt(int32_t value);
    bool ReadFloat(float& out);
    bool WriteFloat(float value);
    bool ReadBool(bool& out);
    bool WriteBool(bool value);

    bool ReadStringList(std::vector<std::wstring>& out);
    bool ReadIntList(std::vector<int32_t>& out);
    bool ReadFloatList(std::vector<float>& out);
    bool WriteStringList(const std::vector<std::wstring>& values);
    bool WriteIntList(const std::vector<int32_t>& values);
    bool WriteFloatList(const std::vector<float>& values);

    bool ReadMap(XmlStringMap& out);
    bool WriteMap(const XmlStringMap& values);
    bool ReadMapList(std::vector<XmlStringMap>& out);
    bool WriteMapList(const std::vector<XmlStringMap>& values);
    bool ReadIdMap(std::map<int32_t, std::wstring>& out);
    bool ReadAttributeValues(std::vector<std::wstring>& out);

    // One-call forms: readers select, writers create (SetMapList only selects).
    static bool GetInt(TiXmlElement* start, const wchar_t* key, int32_t& out);
    static bool SetInt(TiXmlElement* start, const wchar_t* key, int32_t value);
    static bool GetFloat(TiXmlElement* start, const wchar_t* key, float& out);
    static bool SetFloat(TiXmlElement* start, const wchar_t* key, float value);
    static bool GetBool(TiXmlElement* start, const wchar_t* key, bool& out);
    static bool SetBool(TiXmlElement* start, const wchar_t* key, bool value);
    static bool GetString(TiXmlElement* start, const wchar_t* key, std::wstring& out);
    static bool SetString(TiXmlElement* start, const wchar_t* key, const std::wstring& value);
    static bool GetStringList(TiXmlElement* start, const wchar_t* key, std::vector<std::wstring>& out);
    static bool SetStringList(TiXmlElement* start, const wchar_t* key, const std::vector<std::wstring>& values);
    static bool GetMap(TiXmlElement* start, const wchar_t* key, XmlStringMap& out);
    static bool SetMap(TiXmlElement* start, const wchar_t* key, const XmlStringMap& values);
    static bool GetMapList(TiXmlElement* start, const wchar_t* key, std::vector<XmlStringMap>& out);
    static bool SetMapList(TiXmlElement* start, const wchar_t* key, const std::vector<XmlStringMap>& values);
    static bool GetFloatList(TiXmlElement* start, const wchar_t* key, std::vector<float>& out);
    static bool SetFloatList(TiXmlElement* start, const wchar_t* key, const std::vector<float>& values);
    static bool GetIntList(TiXmlElement* start, const wchar_t* key, std::vector<int32_t>& out);
    static bool SetIntList(TiXmlElement* start, const wchar_t* key, const std::vector<int32_t>& values);
    static bool GetIdMap(TiXmlElement* start, const wchar_t* key, std::map<int32_t, std::wstring>& out);
    static bool GetAttributeValues(TiXmlElement* start, const wchar_t* key, std::vector<std::wstring>& out);

    // Number rules shared with the callers. ParseInt: leading blanks and a sign, digits up
    // to the first other character, 0 without digits (never fails). The Scan forms fail
    // when no number starts the text.
    static int32_t ParseInt(const std::wstring& text);
    static bool ScanInt(const std::wstring& text, int32_t& out);
    static bool ScanFloat(const std::wstring& text, float& out);
    static std::wstring FormatInt(int32_t value);
    static std::wstring FormatFloat(float value); // six decimals, "C" locale

private:
    bool Resolve(TiXmlElement* start, const wchar_t* key, bool create);
    void AddMatch(TiXmlElement* element);
    void AppendStep();
    // Shared by the list writers: write(i, match) updates, make(i) builds a new element.
    template <class SetFn, class MakeFn> bool WriteList(size_t count, SetFn set, MakeFn make);
    TiXmlElement* NewListElement() const;

    XmlPathSegment m_scratch;
    XmlPathSegment m_last;
    std::vector<XmlPathSegment> m_steps;
    std::vector<TiXmlElement*> m_matches;
};
