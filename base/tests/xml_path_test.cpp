/*
 * Checks XmlPath, which finds, creates, reads and writes elements of a TinyXML document by a
 * textual key such as "/Settings/POI[2]". Most calls are static ones that take the root element,
 * the key and a value; where Parse, Select, Create or a write is tested by itself, an XmlPath
 * object is used. Each test parses a small document into a Doc, works on it and compares the
 * values read or the whole printed document. Reads report a missing element by returning false and
 * leave the caller's value as it was.
 */
#include "base/xml_path.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Owns the document, so pointers got from Root are valid as long as this object lives.
struct Doc {
    TiXmlDocument doc;
    explicit Doc(const char* xml)
    {
        doc.Parse(xml, nullptr, TIXML_ENCODING_UTF8);
        // A constructor cannot use the ASSERT macros, so after a parse error the test goes on with
        // whatever was read.
        EXPECT_FALSE(doc.Error()) << doc.ErrorDesc();
    }
    TiXmlElement* Root() { return doc.RootElement(); }
    // Without indent and line breaks the document is one predictable string, in which an element
    // without content reads "<L />".
    std::string Print()
    {
        TiXmlPrinter printer;
        printer.SetIndent("");
        printer.SetLineBreak("");
        doc.Accept(&printer);
        return printer.Str();
    }
};

TEST(XmlPathTest, ParsesEveryStepForm)
{
    XmlPath path;
    EXPECT_FALSE(path.Parse(nullptr));
    ASSERT_TRUE(path.Parse(L"/Settings//Picture/Screen@Res='320x240'/POI[2]/RoutingOption&@ID&Name"));
    const auto& steps = path.GetSteps();
    // The doubled slash adds no empty step. The index is kept as text, and the '&' parts become
    // the attribute and child names of the last step.
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_EQ(steps[0].name, L"Settings");
    EXPECT_EQ(steps[1].name, L"Picture");
    EXPECT_EQ(steps[2].name, L"Screen");
    EXPECT_EQ(steps[2].attributeName, L"Res");
    EXPECT_EQ(steps[2].attributeValue, L"320x240");
    EXPECT_EQ(steps[3].name, L"POI");
    EXPECT_EQ(steps[3].index, L"2");
    EXPECT_TRUE(steps[4].isMap);
    EXPECT_EQ(steps[4].attributeName, L"ID");
    EXPECT_EQ(steps[4].childName, L"Name");
    EXPECT_EQ(path.GetLastSegment().name, L"RoutingOption");

    // Malformed keys stay inside the key.
    for (const wchar_t* bad : {L"/A[", L"/A@x", L"/A@x='", L"/A&", L"/A&@", L"[]", L"@='", L"&&&", L"////"}) {
        XmlPath p;
        // Success does not mean that the key is well formed.
        EXPECT_TRUE(p.Parse(bad)) << bad;
    }
}

TEST(XmlPathTest, KeysOutsideTheGrammarLeaveASavableDocument)
{
    const wchar_t* keys[] = {L"/Settings/[2]",    L"/Settings/A[",    L"/Settings/A@", L"/Settings/A@x",
                             L"/Settings/A@x='v", L"/Settings/@='v'", L"/Settings/A&", L"/Settings/&@&",
                             L"/Settings/A]b",    L"/Settings/A[-1]"};
    for (const wchar_t* key : keys) {
        // Each key starts from a fresh document, so one key's writes cannot hide those of another.
        // The results of the calls are ignored: what counts is that the document can still be
        // parsed after printing.
        Doc d("<Settings><A x=\"v\">1</A></Settings>");
        int32_t value = -9;
        XmlPath::GetInt(d.Root(), key, value);
        XmlPath::SetInt(d.Root(), key, 5);
        XmlPath::SetStringList(d.Root(), key, {L"p", L"q"});
        // "a b" and "<d>" are no element names; written as tags, they would make the second parse
        // fail.
        XmlPath::SetMapList(d.Root(), L"/Settings/A", {{{L"a b", L"1"}, {L"c", L"2"}}, {{L"<d>", L"3"}}});
        const std::string printed = d.Print();
        TiXmlDocument again;
        again.Parse(printed.c_str(), nullptr, TIXML_ENCODING_UTF8);
        EXPECT_FALSE(again.Error()) << printed;
    }
}

TEST(XmlPathTest, LeadingSlashOptionalAndRootNameChecked)
{
    Doc d("<Settings><Orientation>2</Orientation></Settings>");
    int32_t a = -1, b = -1;
    EXPECT_TRUE(XmlPath::GetInt(d.Root(), L"Settings/Orientation", a));
    EXPECT_TRUE(XmlPath::GetInt(d.Root(), L"/Settings/Orientation", b));
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 2);

    Doc other("<Config><Orientation>2</Orientation></Config>");
    int32_t c = -1;
    // The first step has to match the name of the root, with or without the slash.
    EXPECT_FALSE(XmlPath::GetInt(other.Root(), L"Settings/Orientation", c));
    EXPECT_FALSE(XmlPath::GetInt(other.Root(), L"/Settings/Orientation", c));
    EXPECT_EQ(c, -1);
    // Null key, slashes only, no start element: nothing, no crash.
    EXPECT_FALSE(XmlPath::GetInt(d.Root(), nullptr, c));
    EXPECT_FALSE(XmlPath::SetInt(d.Root(), L"///", 1));
    EXPECT_FALSE(XmlPath::SetInt(nullptr, L"/Settings/X", 1));
}

TEST(XmlPathTest, IndexSelectsAndCreateAppendsOnce)
{
    Doc three("<Settings><FavoritePOIs><POI>a</POI><POI>b</POI><POI>c</POI></FavoritePOIs></Settings>");
    std::wstring s;
    // Indexes start at 0, so [2] is the third element.
    EXPECT_TRUE(XmlPath::GetString(three.Root(), L"/Settings/FavoritePOIs/POI[2]", s));
    EXPECT_EQ(s, L"c");

    Doc two("<Settings><FavoritePOIs><POI>a</POI><POI>b</POI></FavoritePOIs></Settings>");
    XmlPath sel;
    // Selecting does not add the missing element, while Create appends a single one to the two
    // that exist.
    EXPECT_FALSE(sel.Select(two.Root(), L"/Settings/FavoritePOIs/POI[2]"));
    XmlPath cre;
    EXPECT_TRUE(cre.Create(two.Root(), L"/Settings/FavoritePOIs/POI[2]"));
    // Made without a text: an empty one would be written as "<POI></POI>" and read back as "<POI />".
    EXPECT_EQ(two.Print(), "<Settings><FavoritePOIs><POI>a</POI><POI>b</POI><POI /></FavoritePOIs></Settings>");

    // An inner index descends into the second element of that name.
    Doc inner("<Settings><Block><V>1</V></Block><Block><V>2</V></Block></Settings>");
    int32_t v = 0;
    EXPECT_TRUE(XmlPath::GetInt(inner.Root(), L"/Settings/Block[1]/V", v));
    EXPECT_EQ(v, 2);
    // The new element goes into the block that the index picked, not into the first one.
    EXPECT_TRUE(XmlPath::SetInt(inner.Root(), L"/Settings/Block[1]/W", 7));
    EXPECT_EQ(inner.Print(), "<Settings><Block><V>1</V></Block><Block><V>2</V><W>7</W></Block></Settings>");
}

TEST(XmlPathTest, AttributeComparesFirstAttributeOnly)
{
    Doc d("<Settings><Picture>"
          "<Screen Res=\"240x320\">p</Screen>"
          "<Screen Other=\"x\" Res=\"320x240\">q</Screen>"
          "<Screen Size=\"320x240\">r</Screen>"
          "</Picture></Settings>");
    std::wstring s;
    EXPECT_TRUE(XmlPath::GetString(d.Root(), L"/Settings/Picture/Screen@Res='320x240'", s));
    EXPECT_EQ(s, L"r"); // any attribute name, but only the first attribute

    // An empty quoted value is a plain name step, and creates no attribute.
    std::vector<std::wstring> all;
    EXPECT_TRUE(XmlPath::GetStringList(d.Root(), L"/Settings/Picture/Screen@Res=''", all));
    EXPECT_EQ(all.size(), 3u);
    Doc e("<Settings/>");
    // The existing step form with an empty value ignores the attribute both in finding and in
    // creating.
    EXPECT_TRUE(XmlPath::SetString(e.Root(), L"/Settings/Screen@Res=''", L"v"));
    EXPECT_EQ(e.Print(), "<Settings><Screen>v</Screen></Settings>");
    // The screen made above has no attribute and so does not match. A second one is created with
    // Res set, and Size goes into it.
    EXPECT_TRUE(XmlPath::SetString(e.Root(), L"/Settings/Screen@Res='640x480'/Size", L"9"));
    EXPECT_EQ(e.Print(), "<Settings><Screen>v</Screen><Screen Res=\"640x480\"><Size>9</Size></Screen></Settings>");
}

TEST(XmlPathTest, SingleValueReads)
{
    // intOk holds for GetBool as well: both succeed as soon as the element has a text, whatever it
    // says. Without a text they return false and keep the caller's value, here -5 and false.
    struct Case {
        const char* text; // element content; nullptr: empty element
        bool intOk;
        int32_t intValue;
        bool boolValue;
    };
    // Reading an integer stops at the first character that does not fit, so "-42xyz" gives -42 and
    // "abc" gives 0; too large a number is held at 2147483647. A bool is false just for the text
    // "0", so "00" and "false" both read as true.
    const Case cases[] = {
        {nullptr, false, -5, false},   {"abc", true, 0, true},
        {"  -42xyz", true, -42, true}, {"+7", true, 7, true},
        {"0", true, 0, false},         {"00", true, 0, true},
        {"1", true, 1, true},          {"true", true, 0, true},
        {"false", true, 0, true},      {"99999999999", true, 2147483647, true},
    };
    for (const Case& c : cases) {
        std::string xml = "<Settings><V>";
        xml += c.text ? c.text : "";
        xml += "</V></Settings>";
        Doc d(xml.c_str());
        int32_t i = -5;
        EXPECT_EQ(XmlPath::GetInt(d.Root(), L"/Settings/V", i), c.intOk) << xml;
        EXPECT_EQ(i, c.intValue) << xml;
        bool b = false;
        EXPECT_EQ(XmlPath::GetBool(d.Root(), L"/Settings/V", b), c.intOk) << xml;
        EXPECT_EQ(b, c.boolValue) << xml;
    }

    Doc f("<Settings><A>1.25</A><B>x</B></Settings>");
    float v = 3.0f;
    EXPECT_TRUE(XmlPath::GetFloat(f.Root(), L"/Settings/A", v));
    EXPECT_FLOAT_EQ(v, 1.25f);
    v = 3.0f;
    EXPECT_TRUE(XmlPath::GetFloat(f.Root(), L"/Settings/B", v)); // does not scan: kept, still true
    EXPECT_FLOAT_EQ(v, 3.0f);
    // A missing element gives false, unlike a text that is no number.
    EXPECT_FALSE(XmlPath::GetFloat(f.Root(), L"/Settings/C", v));
}

TEST(XmlPathTest, WritesCreateAndReplace)
{
    Doc d("<Settings><Product>QX</Product></Settings>");
    // Creates both missing levels; the next call finds them and replaces the text.
    EXPECT_TRUE(XmlPath::SetInt(d.Root(), L"/Settings/Sound/Volume", 80));
    EXPECT_TRUE(XmlPath::SetInt(d.Root(), L"/Settings/Sound/Volume", -3));
    EXPECT_TRUE(XmlPath::SetFloat(d.Root(), L"/Settings/F", 12.5f));
    EXPECT_TRUE(XmlPath::SetBool(d.Root(), L"/Settings/B", true));
    EXPECT_TRUE(XmlPath::SetString(d.Root(), L"/Settings/S", L"\u00e4<&>"));
    // Floats are written with six decimals, the bool as 1, and the umlaut as two UTF-8 bytes.
    // Markup characters are escaped, so the string reads back unchanged below.
    EXPECT_EQ(d.Print(), "<Settings><Product>QX</Product><Sound><Volume>-3</Volume></Sound>"
                         "<F>12.500000</F><B>1</B><S>\xC3\xA4&lt;&amp;&gt;</S></Settings>");
    std::wstring s;
    EXPECT_TRUE(XmlPath::GetString(d.Root(), L"/Settings/S", s));
    EXPECT_EQ(s, L"\u00e4<&>");

    // Another root name creates a second top-level element beside the root.
    EXPECT_TRUE(XmlPath::SetInt(d.Root(), L"/Other/X", 1));
    EXPECT_NE(d.Root()->NextSiblingElement("Other"), nullptr);
}

TEST(XmlPathTest, ListWriters)
{
    Doc d("<Settings><L><I>a</I></L><M><I>1</I><I>2</I><I>3</I></M></Settings>");
    // Fits the elements to the list: one exists, so its text is replaced and two are appended. The
    // integer list below is shorter than its three elements, and the two left over are removed.
    EXPECT_TRUE(XmlPath::SetStringList(d.Root(), L"/Settings/L/I", {L"x", L"y", L"z"}));
    EXPECT_TRUE(XmlPath::SetIntList(d.Root(), L"/Settings/M/I", {9}));
    EXPECT_EQ(d.Print(), "<Settings><L><I>x</I><I>y</I><I>z</I></L><M><I>9</I></M></Settings>");
    std::vector<int32_t> ints;
    EXPECT_TRUE(XmlPath::GetIntList(d.Root(), L"/Settings/M/I", ints));
    EXPECT_EQ(ints, std::vector<int32_t>{9});

    // An empty list is refused for integers and changes nothing, but for strings it removes all
    // the elements.
    EXPECT_FALSE(XmlPath::SetIntList(d.Root(), L"/Settings/M/I", {}));
    EXPECT_TRUE(XmlPath::SetStringList(d.Root(), L"/Settings/L/I", {}));
    EXPECT_EQ(d.Print(), "<Settings><L /><M><I>9</I></M></Settings>");
    XmlPath none;
    // Nothing is selected, so the write has no parent to work in and fails.
    none.Select(d.Root(), L"/Settings/Q");
    EXPECT_FALSE(none.WriteStringList({L"a"}));

    // Creates the elements when none exist.
    EXPECT_TRUE(XmlPath::SetFloatList(d.Root(), L"/Settings/F", {1.5f, 2.0f}));
    std::vector<float> floats;
    EXPECT_TRUE(XmlPath::GetFloatList(d.Root(), L"/Settings/F", floats));
    EXPECT_EQ(floats, (std::vector<float>{1.5f, 2.0f}));

    // A text that does not scan repeats the previous value (0 first); empty ones are skipped.
    Doc r("<S><I>x</I><I>4</I><I></I><I>y</I></S>");
    ints.clear();
    EXPECT_TRUE(XmlPath::GetIntList(r.Root(), L"/S/I", ints));
    // "x" gives the starting 0, "4" gives 4, the empty element adds nothing, and "y" repeats the
    // 4.
    EXPECT_EQ(ints, (std::vector<int32_t>{0, 4, 4}));
}

TEST(XmlPathTest, Maps)
{
    Doc d("<Settings><E><A>1</A><B></B><A>2</A></E></Settings>");
    XmlStringMap map;
    EXPECT_TRUE(XmlPath::GetMap(d.Root(), L"/Settings/E", map));
    // Of two children with one name the later text wins, and B is left out because it has no text.
    EXPECT_EQ(map, (XmlStringMap{{L"A", L"2"}}));
    EXPECT_FALSE(XmlPath::GetMap(d.Root(), L"/Settings/Z", map));

    // WriteMap changes only children that exist with a text.
    EXPECT_FALSE(XmlPath::SetMap(d.Root(), L"/Settings/E", {}));
    // Both A elements get the 7. B has no text and stays empty, and C is not created.
    EXPECT_TRUE(XmlPath::SetMap(d.Root(), L"/Settings/E", {{L"A", L"7"}, {L"B", L"8"}, {L"C", L"9"}}));
    EXPECT_EQ(d.Print(), "<Settings><E><A>7</A><B /><A>7</A></E></Settings>");

    Doc t("<S><Row><BatteryLife>20</BatteryLife><WarnState>1</WarnState></Row><Row><BatteryLife>10</BatteryLife></"
          "Row></S>");
    std::vector<XmlStringMap> rows;
    EXPECT_TRUE(XmlPath::GetMapList(t.Root(), L"/S/Row", rows));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].at(L"BatteryLife"), L"10");
    // Map n goes to row n. Children that the map does not name, such as BatteryLife, are kept, and
    // the third map gets a new row with its child. Unlike SetMap, this call creates elements, but
    // not when the path matches no row at all.
    EXPECT_TRUE(
        XmlPath::SetMapList(t.Root(), L"/S/Row", {{{L"WarnState", L"5"}}, {{L"WarnState", L"6"}}, {{L"N", L"x"}}}));
    EXPECT_EQ(t.Print(), "<S><Row><BatteryLife>20</BatteryLife><WarnState>5</WarnState></Row>"
                         "<Row><BatteryLife>10</BatteryLife><WarnState>6</WarnState></Row>"
                         "<Row><N>x</N></Row></S>");
    EXPECT_FALSE(XmlPath::SetMapList(t.Root(), L"/S/Missing", {{{L"N", L"x"}}}));
}

TEST(XmlPathTest, IdMapAndAttributeValues)
{
    Doc d("<Settings><Routing>"
          "<RouteType ID=\"0\"><Name>fast</Name></RouteType>"
          "<RouteType ID=\"1\"><Name>short</Name></RouteType>"
          "<RouteType Key=\"5\"><Name>other</Name></RouteType>"
          "<RouteType ID=\"2\"><Name>eco</Name></RouteType>"
          "<RouteType ID=\"3\"></RouteType>"
          "</Routing></Settings>");
    std::map<int32_t, std::wstring> ids;
    // The part after '@' names the attribute that gives the number, the last part the child that
    // gives the text. The row with Key is skipped since it has no ID, and the one with ID 3 since
    // it has no Name.
    EXPECT_TRUE(XmlPath::GetIdMap(d.Root(), L"/Settings/Routing/RouteType&@ID&Name", ids));
    EXPECT_EQ(ids, (std::map<int32_t, std::wstring>{{0, L"fast"}, {1, L"short"}, {2, L"eco"}}));
    // The map form never creates.
    EXPECT_FALSE(XmlPath::SetString(d.Root(), L"/Settings/Routing/New&@ID&Name", L"x"));

    std::vector<std::wstring> values;
    // Takes the attribute whatever its name, so the 5 of Key is included; the order is that of the
    // document.
    EXPECT_TRUE(XmlPath::GetAttributeValues(d.Root(), L"/Settings/Routing/RouteType", values));
    EXPECT_EQ(values, (std::vector<std::wstring>{L"0", L"1", L"5", L"2", L"3"}));
}

TEST(XmlPathTest, NumberFormatsIgnoreLocale)
{
    EXPECT_EQ(XmlPath::FormatFloat(12.5f), L"12.500000");
    EXPECT_EQ(XmlPath::FormatFloat(-0.25f), L"-0.250000");
    // Written as a subtraction because 2147483648 does not fit an int before the minus is applied.
    EXPECT_EQ(XmlPath::FormatInt(-2147483647 - 1), L"-2147483648");
    float f = 0;
    // Leading blank, plus sign and exponent are accepted, and reading ends at the '|': 2.5 times
    // 10 is 25.
    EXPECT_TRUE(XmlPath::ScanFloat(L" +2.5e1|", f));
    EXPECT_FLOAT_EQ(f, 25.0f);
    // Too large a number still scans and gives infinity; a sign without digits does not scan.
    EXPECT_TRUE(XmlPath::ScanFloat(L"1e999", f));
    EXPECT_TRUE(std::isinf(f));
    EXPECT_FALSE(XmlPath::ScanFloat(L"-", f));
    EXPECT_FALSE(XmlPath::ScanFloat(L"\u00e9", f));
}

} // namespace
