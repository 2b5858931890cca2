/*
 * Reads and writes values in a TinyXML tree by path keys such as Group/Item[2]/Name. Parse splits
 * the key into steps, Resolve walks them over runs of sibling elements and fills m_matches, and
 * the Read and Write methods then work on these matches. The one-call forms do all of this on a
 * temporary XmlPath, resolving first and passing a miss on as an empty match list. Matches are
 * bare pointers into the caller's tree, so they hold only while their elements exist. Text is wide
 * outside and UTF-8 inside the tree, converted on each crossing.
 */
#include "base/xml_path.h"

#include <tinyxml.h>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/text.h"

void XmlPathSegment::Clear()
{
    name.clear();
    index.clear();
    attributeName.clear();
    attributeValue.clear();
    childName.clear();
    isMap = false;
}

namespace {

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r';
}

std::string Narrow(const std::wstring& text)
{
    return plat::WideToUtf8(text);
}
std::wstring Widen(const std::string& text)
{
    return plat::Utf8ToWide(text);
}

// Leading blanks and an optional sign; returns the position of the first digit.
size_t SkipSign(const std::wstring& text, bool& negative)
{
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        negative = text[i] == L'-';
        ++i;
    }
    return i;
}

// Digits from pos, saturated to the 32-bit range; false without a digit.
bool ReadDigits(const std::wstring& text, size_t pos, bool negative, int32_t& out)
{
    int64_t value = 0;
    bool any = false;
    for (; pos < text.size() && text[pos] >= L'0' && text[pos] <= L'9'; ++pos) {
        any = true;
        // Stops growing past 2^32 but still steps over the remaining digits, so no text can
        // overflow the 64-bit value: 99999999999 stays at 9999999999 and is clamped to 2147483647.
        if (value <= int64_t{1} << 32)
            value = value * 10 + (text[pos] - L'0');
    }
    if (!any)
        return false;
    // Negated before the clamp, because the negative range reaches one further: -2147483648 is
    // kept exactly.
    if (negative)
        value = -value;
    value = std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    out = static_cast<int32_t>(value);
    return true;
}

const char* FirstAttributeValue(const TiXmlElement* element)
{
    // Only the first attribute counts, and its name is not looked at here.
    const TiXmlAttribute* attribute = element->FirstAttribute();
    return attribute ? attribute->Value() : nullptr;
}

// The element's first child when it is a text node.
TiXmlText* DirectText(TiXmlElement* element)
{
    // With a child element or comment in front, the element counts as having no text, even when
    // text follows.
    TiXmlNode* first = element->FirstChild();
    return first ? first->ToText() : nullptr;
}

// The element's text node, inserted empty (before the first child element, else at the
// end) when the first child is not one.
TiXmlText* EnsureText(TiXmlElement* element)
{
    if (TiXmlText* text = DirectText(element))
        return text;
    // The insert calls store a copy, so this local may go; the text to use is the returned node.
    TiXmlText empty("");
    TiXmlNode* inserted = nullptr;
    if (TiXmlElement* firstElement = element->FirstChildElement())
        inserted = element->InsertBeforeChild(firstElement, empty);
    else
        inserted = element->InsertEndChild(empty);
    return inserted ? inserted->ToText() : nullptr;
}

// An empty value keeps no text node: the printer puts a text beside child elements on a
// line of its own, and the parser drops a blank one, so the saved bytes would change on
// every read and save.
bool SetText(TiXmlElement* element, const std::wstring& value)
{
    if (value.empty()) {
        if (TiXmlText* text = DirectText(element))
            element->RemoveChild(text);
        return true;
    }
    TiXmlText* text = EnsureText(element);
    if (!text)
        return false;
    text->SetValue(Narrow(value));
    return true;
}

// Only names the parser reads back are created: one bad key must not make the saved
// document unreadable.
bool IsXmlName(const std::wstring& name)
{
    if (name.empty())
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const wchar_t c = name[i];
        // Characters from 0x80 up pass as letters; digits, dot and hyphen pass only after the
        // first position, so a1 is a name and 1a is not.
        const bool letter = (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c == L'_' || c == L':' || c >= 0x80;
        const bool other = (c >= L'0' && c <= L'9') || c == L'.' || c == L'-';
        if (!letter && !(i > 0 && other))
            return false;
    }
    return true;
}

// nullptr for a name that cannot be written.
TiXmlElement* NewElement(const std::wstring& name, const std::wstring& attributeName,
                         const std::wstring& attributeValue)
{
    if (!IsXmlName(name))
        return nullptr;
    auto* element = new TiXmlElement(Narrow(name));
    // A bad attribute name drops just the attribute; the element is still made. Until the caller
    // links it into a tree, the element is the caller's to free.
    if (!attributeValue.empty() && IsXmlName(attributeName))
        element->SetAttribute(Narrow(attributeName), Narrow(attributeValue));
    return element;
}

TiXmlElement* NewTextElement(const std::wstring& name, const std::wstring& text)
{
    TiXmlElement* element = NewElement(name, {}, {});
    if (element)
        element->LinkEndChild(new TiXmlText(Narrow(text)));
    return element;
}

// Matching state of one step over a run of siblings.
struct StepMatcher {
    std::string name;
    std::string attributeValue;
    bool hasAttribute = false;
    bool hasIndex = false;
    int32_t index = 0;
    // Siblings with the right name seen so far; the index counts from 0.
    int32_t counter = 0;

    // An index text without digits parses to 0, so Item[x] means the first Item, while Item[] has
    // no index and matches by name alone.
    explicit StepMatcher(const XmlPathSegment& segment)
        : name(Narrow(segment.name)), attributeValue(Narrow(segment.attributeValue)),
          hasAttribute(!segment.attributeValue.empty()), hasIndex(!segment.index.empty()),
          index(hasIndex ? XmlPath::ParseInt(segment.index) : 0)
    {}

    // Advances counter, so it must be called once per sibling, in document order, on a matcher
    // made for this step. For Item[1] over Item, Name, Item: the first Item is number 0 and fails,
    // Name is not counted, the second Item is number 1 and matches. An attribute value, when
    // given, decides before the index.
    bool Matches(const TiXmlElement* element)
    {
        if (element->ValueStr() != name)
            return false;
        if (hasAttribute) {
            const char* value = FirstAttributeValue(element);
            return value && attributeValue == value;
        }
        if (hasIndex)
            return counter++ == index;
        return true;
    }
};

} // namespace

// --- parsing ---

void XmlPath::AppendStep()
{
    // m_last repeats the newest step, since Resolve and NewListElement need the key's last one;
    // the scratch step is emptied so that nothing leaks into the next.
    m_steps.push_back(m_scratch);
    m_last = m_scratch;
    m_scratch.Clear();
}

// Returns false only for a null key; everything else is read leniently. Group/Item[2]/Name: Group
// is collected in accumulator and stored at the slash, Item is stored with index 2 at the bracket,
// the slash after it finds nothing collected and adds no step, and Name is stored at the end.
bool XmlPath::Parse(const wchar_t* key)
{
    m_steps.clear();
    m_scratch.Clear();
    m_last.Clear();
    if (!key)
        return false;
    const std::wstring text(key);
    const size_t n = text.size();
    std::wstring accumulator;
    bool pending = false; // a step whose name ended at "@" waits for "/" or the end
    size_t i = 0;
    while (i < n) {
        const wchar_t c = text[i];
        // Empty names add no step, so leading and doubled slashes are ignored.
        if (c == L'/') {
            if (pending) {
                AppendStep();
                pending = false;
            } else if (!accumulator.empty() && i != 0) {
                m_scratch.name = accumulator;
                AppendStep();
            }
            accumulator.clear();
            ++i;
        } else if (c == L'[' && !pending) {
            m_scratch.name = accumulator;
            accumulator.clear();
            const size_t close = text.find(L']', i + 1);
            const size_t end = close == std::wstring::npos ? n : close;
            m_scratch.index = text.substr(i + 1, end - i - 1);
            AppendStep();
            i = end == n ? n : end + 1;
        } else if (c == L'@' && !pending) {
            m_scratch.name = accumulator;
            accumulator.clear();
            const size_t equals = text.find(L'=', i + 1);
            const size_t nameEnd = equals == std::wstring::npos ? n : equals;
            m_scratch.attributeName = text.substr(i + 1, nameEnd - i - 1);
            i = nameEnd;
            // The value is taken only from quotes right after the equals sign, and a slash inside
            // them belongs to it. Item@Id='7' gives attribute Id with value 7; Item@Id=7 leaves
            // the value empty, so the step matches by name alone.
            if (i < n && i + 1 < n && text[i + 1] == L'\'') {
                const size_t close = text.find(L'\'', i + 2);
                const size_t valueEnd = close == std::wstring::npos ? n : close;
                m_scratch.attributeValue = text.substr(i + 2, valueEnd - i - 2);
                i = valueEnd == n ? n : valueEnd + 1;
            }
            // Anything up to the next "/" is not part of the grammar and is skipped.
            while (i < n && text[i] != L'/')
                ++i;
            pending = true;
        } else if (c == L'&' && !pending) {
            m_scratch.name = accumulator;
            accumulator.clear();
            // Item&@Id&Name gives name Item, attributeName Id and childName Name. The step is
            // stored at once, and i is left on the slash or the end.
            m_scratch.isMap = true;
            ++i;
            if (i < n && text[i] == L'@') {
                const size_t amp = text.find(L'&', i + 1);
                const size_t attrEnd = amp == std::wstring::npos ? n : amp;
                m_scratch.attributeName = text.substr(i + 1, attrEnd - i - 1);
                i = attrEnd == n ? n : attrEnd + 1;
            }
            const size_t slash = text.find(L'/', i);
            const size_t childEnd = slash == std::wstring::npos ? n : slash;
            m_scratch.childName = text.substr(i, childEnd - i);
            AppendStep();
            i = childEnd;
        } else {
            if (!pending) {
                accumulator.push_back(c);
                m_scratch.isMap = false;
            }
            ++i;
        }
    }
    if (pending) {
        AppendStep();
    } else if (!accumulator.empty()) {
        m_scratch.name = accumulator;
        AppendStep();
    }
    return true;
}

// --- resolution ---

void XmlPath::AddMatch(TiXmlElement* element)
{
    if (element && std::find(m_matches.begin(), m_matches.end(), element) == m_matches.end())
        m_matches.push_back(element);
}

bool XmlPath::Select(TiXmlElement* start, const wchar_t* key)
{
    return Resolve(start, key, false);
}
bool XmlPath::Create(TiXmlElement* start, const wchar_t* key)
{
    return Resolve(start, key, true);
}

// The first step is tried on start itself and its later siblings, not on its children. Each step
// before the last takes its first match and does not come back: when the first Group has no Item,
// a second Group is not tried. The last step collects all its matches, or the one an index names.
// With create, the steps from the failed one on are built.
bool XmlPath::Resolve(TiXmlElement* start, const wchar_t* key, bool create)
{
    m_matches.clear();
    Parse(key);
    if (m_last.name.empty() || m_steps.empty() || !start)
        return false;

    TiXmlNode* parent = start->Parent(); // where a first step that fails is created
    TiXmlElement* current = start;
    size_t failedAt = m_steps.size();
    for (size_t s = 0; s < m_steps.size(); ++s) {
        const XmlPathSegment& step = m_steps[s];
        const bool isLast = s + 1 == m_steps.size();
        // The previous step's element has no child elements, so this step fails and would be
        // created below it.
        if (!current) {
            failedAt = s;
            break;
        }
        StepMatcher matcher(step);
        if (isLast && m_last.isMap) {
            // Element&@Attr&Child: pairs of the element and its named child.
            const std::string attrName = Narrow(step.attributeName);
            const std::string childName = Narrow(step.childName);
            for (TiXmlElement* e = current; e; e = e->NextSiblingElement()) {
                if (e->ValueStr() != matcher.name)
                    continue;
                const TiXmlAttribute* attribute = e->FirstAttribute();
                if (!attribute || attribute->NameTStr() != attrName)
                    continue;
                TiXmlElement* child = e->FirstChildElement(childName);
                if (!child)
                    continue;
                // Element and child go in side by side, at an even and the following odd index;
                // ReadIdMap relies on this.
                AddMatch(e);
                AddMatch(child);
            }
            return !m_matches.empty();
        }
        if (isLast) {
            for (TiXmlElement* e = current; e; e = e->NextSiblingElement()) {
                if (matcher.Matches(e)) {
                    AddMatch(e);
                    if (matcher.hasIndex && !matcher.hasAttribute)
                        break;
                }
            }
            if (m_matches.empty())
                failedAt = s;
            break;
        }
        TiXmlElement* found = nullptr;
        for (TiXmlElement* e = current; e && !found; e = e->NextSiblingElement()) {
            if (matcher.Matches(e))
                found = e;
        }
        if (!found) {
            failedAt = s;
            break;
        }
        parent = found;
        current = found->FirstChildElement();
    }

    if (failedAt == m_steps.size())
        return !m_matches.empty();
    // A start without a parent leaves no place for a failed first step.
    if (!create || !parent || m_last.isMap)
        return false;
    for (size_t s = failedAt; s < m_steps.size(); ++s) {
        if (!IsXmlName(m_steps[s].name))
            return false; // nothing half-built for a step that cannot be named
    }
    TiXmlElement* made = nullptr;
    // With only Group present, Group/Item/Name fails at step 1: Item goes below Group, Name below
    // Item, and Name alone becomes the match. The index plays no part here: Item[5] beside three
    // Items appends one, the fourth.
    for (size_t s = failedAt; s < m_steps.size(); ++s) {
        const XmlPathSegment& step = m_steps[s];
        TiXmlElement* element = NewElement(step.name, step.attributeName, step.attributeValue);
        parent->LinkEndChild(element);
        parent = element;
        made = element;
    }
    AddMatch(made);
    return !m_matches.empty();
}

// --- single values ---

// A read leaves the document as it is.
bool XmlPath::ReadString(std::wstring& out)
{
    TiXmlText* text = m_matches.empty() ? nullptr : DirectText(m_matches.front());
    if (!text || text->ValueStr().empty())
        return false;
    out = Widen(text->ValueStr());
    return true;
}

bool XmlPath::WriteString(const std::wstring& value)
{
    return !m_matches.empty() && SetText(m_matches.front(), value);
}

bool XmlPath::ReadInt(int32_t& out)
{
    std::wstring text;
    if (!ReadString(text))
        return false;
    // Text without digits gives 0 and still returns true.
    out = ParseInt(text);
    return true;
}

bool XmlPath::WriteInt(int32_t value)
{
    return WriteString(FormatInt(value));
}

bool XmlPath::ReadFloat(float& out)
{
    std::wstring text;
    if (!ReadString(text))
        return false;
    ScanFloat(text, out); // a text that does not scan keeps the output
    return true;
}

bool XmlPath::WriteFloat(float value)
{
    return WriteString(FormatFloat(value));
}

bool XmlPath::ReadBool(bool& out)
{
    std::wstring text;
    if (!ReadString(text))
        return false;
    // Anything but exactly 0 is true, the word false included.
    out = text != L"0";
    return true;
}

bool XmlPath::WriteBool(bool value)
{
    return WriteString(value ? L"1" : L"0");
}

// --- lists ---

bool XmlPath::ReadStringList(std::vector<std::wstring>& out)
{
    // Values are added behind what out already holds, and matches without text are skipped, so
    // positions in out need not line up with the matches.
    for (TiXmlElement* match : m_matches) {
        TiXmlText* text = DirectText(match);
        if (text && !text->ValueStr().empty())
            out.push_back(Widen(text->ValueStr()));
    }
    return !out.empty();
}

bool XmlPath::ReadIntList(std::vector<int32_t>& out)
{
    // A text that does not scan repeats the value before it: 5, x, 7 reads as 5, 5, 7, and a bad
    // first entry gives 0.
    int32_t previous = 0;
    for (TiXmlElement* match : m_matches) {
        TiXmlText* text = DirectText(match);
        if (!text || text->ValueStr().empty())
            continue;
        int32_t value = previous;
        ScanInt(Widen(text->ValueStr()), value);
        out.push_back(value);
        previous = value;
    }
    return !out.empty();
}

bool XmlPath::ReadFloatList(std::vector<float>& out)
{
    float previous = 0.0f;
    for (TiXmlElement* match : m_matches) {
        TiXmlText* text = DirectText(match);
        if (!text || text->ValueStr().empty())
            continue;
        float value = previous;
        ScanFloat(Widen(text->ValueStr()), value);
        out.push_back(value);
        previous = value;
    }
    return !out.empty();
}

TiXmlElement* XmlPath::NewListElement() const
{
    // Uses the key's last step, so added elements carry the name and attribute value the key asks
    // for.
    return NewElement(m_last.name, m_last.attributeName, m_last.attributeValue);
}

// Needs at least one match, because back() supplies the parent for new elements. Index by index,
// set overwrites a match, make supplies an element once the matches run out, and matches beyond
// count are removed. With 3 matches, 5 values overwrite 3 and append 2; 1 value overwrites 1 and
// removes 2.
template <class SetFn, class MakeFn> bool XmlPath::WriteList(size_t count, SetFn set, MakeFn make)
{
    const size_t m = m_matches.size();
    const size_t n = std::max(m, count);
    TiXmlNode* parent = m_matches.back()->Parent();
    std::vector<TiXmlElement*> kept;
    bool ok = true;
    for (size_t i = 0; i < n; ++i) {
        if (i < count && i < m) {
            set(i, m_matches[i]);
            kept.push_back(m_matches[i]);
        } else if (i < count) {
            TiXmlElement* element = parent ? make(i) : nullptr;
            if (!element) {
                ok = false;
                break;
            }
            parent->LinkEndChild(element);
            kept.push_back(element);
        } else {
            TiXmlElement* match = m_matches[i];
            TiXmlNode* owner = match->Parent();
            // RemoveChild also deletes the element, so match must not be used after it.
            if (!owner || !owner->RemoveChild(match)) {
                ok = false;
                break;
            }
        }
    }
    m_matches = std::move(kept); // removed elements are gone, new ones are matches now
    return ok;
}

bool XmlPath::WriteStringList(const std::vector<std::wstring>& values)
{
    // An empty list is accepted and removes all matched elements, unlike in WriteIntList and
    // WriteFloatList, which refuse it.
    if (m_matches.empty())
        return false;
    return WriteList(
        values.size(), [&](size_t i, TiXmlElement* e) { SetText(e, values[i]); },
        [&](size_t i) {
            TiXmlElement* e = NewListElement();
            if (e)
                e->LinkEndChild(new TiXmlText(Narrow(values[i])));
            return e;
        });
}

bool XmlPath::WriteIntList(const std::vector<int32_t>& values)
{
    if (m_matches.empty() || values.empty())
        return false;
    std::vector<std::wstring> texts;
    for (int32_t v : values)
        texts.push_back(FormatInt(v));
    return WriteStringList(texts);
}

bool XmlPath::WriteFloatList(const std::vector<float>& values)
{
    if (m_matches.empty() || values.empty())
        return false;
    std::vector<std::wstring> texts;
    for (float v : values)
        texts.push_back(FormatFloat(v));
    return WriteStringList(texts);
}

// --- maps ---

bool XmlPath::ReadMap(XmlStringMap& out)
{
    // Only the first match is read. Child names become keys, a repeated name keeps its last text,
    // and children without text are left out. An element with no usable child still returns true.
    if (m_matches.empty())
        return false;
    for (TiXmlElement* child = m_matches.front()->FirstChildElement(); child; child = child->NextSiblingElement()) {
        TiXmlText* text = DirectText(child);
        if (text && !text->ValueStr().empty())
            out[Widen(child->ValueStr())] = Widen(text->ValueStr());
    }
    return true;
}

bool XmlPath::WriteMap(const XmlStringMap& values)
{
    if (m_matches.empty() || values.empty())
        return false;
    // Walks the tree, not the map: only children that already have text are changed, and a name
    // absent from values or mapped to an empty string leaves its child as it is. Names without a
    // child are not added, which WriteMapList does.
    for (TiXmlElement* child = m_matches.front()->FirstChildElement(); child; child = child->NextSiblingElement()) {
        TiXmlText* text = DirectText(child);
        if (!text)
            continue;
        const auto it = values.find(Widen(child->ValueStr()));
        if (it != values.end() && !it->second.empty())
            text->SetValue(Narrow(it->second));
    }
    return true;
}

bool XmlPath::ReadMapList(std::vector<XmlStringMap>& out)
{
    for (TiXmlElement* match : m_matches) {
        XmlStringMap map;
        for (TiXmlElement* child = match->FirstChildElement(); child; child = child->NextSiblingElement()) {
            TiXmlText* text = DirectText(child);
            if (text && !text->ValueStr().empty())
                map[Widen(child->ValueStr())] = Widen(text->ValueStr());
        }
        // Added even when empty, so the maps line up with the matches.
        out.push_back(std::move(map));
    }
    return !out.empty();
}

bool XmlPath::WriteMapList(const std::vector<XmlStringMap>& values)
{
    if (m_matches.empty())
        return false;
    return WriteList(
        values.size(),
        [&](size_t i, TiXmlElement* e) {
            // Children the map does not name stay as they are; a missing child is added at the
            // end, and a name that cannot be written is passed over.
            for (const auto& [name, value] : values[i]) {
                if (TiXmlElement* child = e->FirstChildElement(Narrow(name)))
                    SetText(child, value);
                else if (TiXmlElement* made = NewTextElement(name, value))
                    e->LinkEndChild(made);
            }
        },
        [&](size_t i) {
            TiXmlElement* e = NewListElement();
            if (!e)
                return e;
            for (const auto& [name, value] : values[i]) {
                if (TiXmlElement* made = NewTextElement(name, value))
                    e->LinkEndChild(made);
            }
            return e;
        });
}

bool XmlPath::ReadIdMap(std::map<int32_t, std::wstring>& out)
{
    // A key of another form is not an error; out stays as it was.
    if (!m_last.isMap)
        return true;
    // Steps through the pairs Resolve stored: the element at i supplies the id, its child at i + 1
    // the text. An Item with first attribute 7 and a child Name holding Main gives out[7] = Main.
    // A repeated id keeps the later text.
    for (size_t i = 0; i + 1 < m_matches.size(); i += 2) {
        const char* id = FirstAttributeValue(m_matches[i]);
        if (!id)
            continue;
        // A child without content still gives its id an entry, with an empty string.
        const TiXmlNode* first = m_matches[i + 1]->FirstChild();
        out[ParseInt(Widen(id))] = first ? Widen(first->ValueStr()) : std::wstring();
    }
    return true;
}

bool XmlPath::ReadAttributeValues(std::vector<std::wstring>& out)
{
    for (TiXmlElement* match : m_matches) {
        // Elements without attributes are skipped, and no match at all still returns true.
        if (const char* value = FirstAttributeValue(match))
            out.push_back(Widen(value));
    }
    return true;
}

// --- one-call forms ---

#define XML_PATH_SELECT_READ(Name, Op, Type)                                                                           \
    bool XmlPath::Name(TiXmlElement* start, const wchar_t* key, Type& out)                                             \
    {                                                                                                                  \
        XmlPath path;                                                                                                  \
        path.Select(start, key);                                                                                       \
        return path.Op(out);                                                                                           \
    }
// Create runs first and builds a missing path, so three strings written to an absent key fill the
// one element it made and append two more. When it fails there are no matches and Op returns
// false.
#define XML_PATH_CREATE_WRITE(Name, Op, Type)                                                                          \
    bool XmlPath::Name(TiXmlElement* start, const wchar_t* key, const Type& value)                                     \
    {                                                                                                                  \
        XmlPath path;                                                                                                  \
        path.Create(start, key);                                                                                       \
        return path.Op(value);                                                                                         \
    }

// The result of Select is not tested: on a miss Op sees an empty match list and decides what to
// return.
XML_PATH_SELECT_READ(GetInt, ReadInt, int32_t)
XML_PATH_SELECT_READ(GetFloat, ReadFloat, float)
XML_PATH_SELECT_READ(GetBool, ReadBool, bool)
XML_PATH_SELECT_READ(GetString, ReadString, std::wstring)
XML_PATH_SELECT_READ(GetStringList, ReadStringList, std::vector<std::wstring>)
XML_PATH_SELECT_READ(GetMap, ReadMap, XmlStringMap)
XML_PATH_SELECT_READ(GetMapList, ReadMapList, std::vector<XmlStringMap>)
XML_PATH_SELECT_READ(GetFloatList, ReadFloatList, std::vector<float>)
XML_PATH_SELECT_READ(GetIntList, ReadIntList, std::vector<int32_t>)
XML_PATH_SELECT_READ(GetAttributeValues, ReadAttributeValues, std::vector<std::wstring>)

bool XmlPath::GetIdMap(TiXmlElement* start, const wchar_t* key, std::map<int32_t, std::wstring>& out)
{
    // The comma in the map type would split a macro argument, so this form is written out.
    XmlPath path;
    path.Select(start, key);
    return path.ReadIdMap(out);
}

XML_PATH_CREATE_WRITE(SetString, WriteString, std::wstring)
XML_PATH_CREATE_WRITE(SetStringList, WriteStringList, std::vector<std::wstring>)
XML_PATH_CREATE_WRITE(SetMap, WriteMap, XmlStringMap)
XML_PATH_CREATE_WRITE(SetFloatList, WriteFloatList, std::vector<float>)
XML_PATH_CREATE_WRITE(SetIntList, WriteIntList, std::vector<int32_t>)

#undef XML_PATH_SELECT_READ
#undef XML_PATH_CREATE_WRITE

bool XmlPath::SetInt(TiXmlElement* start, const wchar_t* key, int32_t value)
{
    XmlPath path;
    path.Create(start, key);
    return path.WriteInt(value);
}

bool XmlPath::SetFloat(TiXmlElement* start, const wchar_t* key, float value)
{
    XmlPath path;
    path.Create(start, key);
    return path.WriteFloat(value);
}

bool XmlPath::SetBool(TiXmlElement* start, const wchar_t* key, bool value)
{
    XmlPath path;
    path.Create(start, key);
    return path.WriteBool(value);
}

bool XmlPath::SetMapList(TiXmlElement* start, const wchar_t* key, const std::vector<XmlStringMap>& values)
{
    XmlPath path;
    path.Select(start, key); // only elements that exist
    return path.WriteMapList(values);
}

// --- numbers ---

int32_t XmlPath::ParseInt(const std::wstring& text)
{
    bool negative = false;
    const size_t pos = SkipSign(text, negative);
    int32_t value = 0;
    // Nothing read leaves 0. Blanks in front and text behind are ignored: -12px gives -12.
    ReadDigits(text, pos, negative, value);
    return value;
}

bool XmlPath::ScanInt(const std::wstring& text, int32_t& out)
{
    bool negative = false;
    const size_t pos = SkipSign(text, negative);
    return ReadDigits(text, pos, negative, out);
}

bool XmlPath::ScanFloat(const std::wstring& text, float& out)
{
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    // from_chars takes neither blanks nor a plus sign, so both are handled here.
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        negative = text[i] == L'-';
        ++i;
    }
    // Only ASCII can be part of a number; the rest ends it.
    std::string ascii;
    for (; i < text.size() && text[i] > 0 && text[i] < 0x80; ++i)
        ascii.push_back(static_cast<char>(text[i]));
    // from_chars would accept a minus sign, so a second sign as in +-5 is refused first.
    if (ascii.empty() || ascii[0] == '-' || ascii[0] == '+')
        return false;
    double value = 0.0;
    const auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    // No number at the start; otherwise trailing text is ignored, and 1.5km gives 1.5.
    if (end == ascii.data())
        return false;
    // from_chars leaves value unmodified in this case, so the exponent's sign picks the result:
    // 1e-999 gives 0, 1e999 infinity.
    if (ec == std::errc::result_out_of_range) {
        // Too small gives 0 and too large infinity, as the scanner's conversion does.
        const size_t e = ascii.find_first_of("eE");
        const bool tiny = e != std::string::npos && e + 1 < ascii.size() && ascii[e + 1] == '-';
        value = tiny ? 0.0 : HUGE_VAL;
    }
    if (negative)
        value = -value;
    // Casting a finite double beyond the float range is undefined, so 1e39 is turned into infinity
    // by hand.
    if (std::isfinite(value) && std::fabs(value) > FLT_MAX)
        out = value < 0 ? -HUGE_VALF : HUGE_VALF;
    else
        out = static_cast<float>(value);
    return true;
}

std::wstring XmlPath::FormatInt(int32_t value)
{
    char buffer[16];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    (void)ec;
    return std::wstring(buffer, end);
}

std::wstring XmlPath::FormatFloat(float value)
{
    char buffer[400]; // the widest double in fixed notation fits
    // Six decimals with a point in any locale: 1.5 becomes 1.500000. A value that rounds to
    // nothing at six places, such as 0.0000001, is stored as 0.000000.
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof(buffer), static_cast<double>(value), std::chars_format::fixed, 6);
    if (ec != std::errc())
        return L"0.000000";
    return std::wstring(buffer, end);
}
