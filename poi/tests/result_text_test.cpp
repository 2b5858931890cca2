/*
 * Checks that result chains survive being written to text and parsed back, and pins the text form
 * with literal strings. An element is its type in brackets followed by fields that each start with
 * "|": name, text, then what the kind adds, such as a position or number. Elements follow one
 * another with falling types, and a leading "%" marks a chain whose fields are escaped. Most cases
 * build elements by hand, write them with Text, read them with ParseResultChain and compare fields
 * or the text written again.
 */
#include <gtest/gtest.h>

#include "poi/area_result_items.h"
#include "poi/place_result_items.h"
#include "poi/result_text.h"

namespace {

template <class Kind, class... Args> six::RefCntPtr<Kind> Make(Args... args)
{
    return six::RefCntPtr<Kind>(new Kind(args...));
}

// Links from the last element to the first, because each SetNext needs the finished rest of the
// chain. For {a, b, c}, c gets an empty next, b gets c, a gets b, and a is returned. An empty list
// gives an empty pointer. Links the elements had before are replaced.
ResultItemPtr Chain(std::initializer_list<six::RefCntPtr<ResultItemImpl>> elements)
{
    ResultItemPtr below;
    std::vector<six::RefCntPtr<ResultItemImpl>> list(elements);
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        (*it)->SetNext(below);
        below = MakeResultItemPtr(*it);
    }
    return below;
}

// The converted pointer is used unchecked, so a parsed chain has to be asserted before it is
// passed here.
std::wstring Text(const ResultItemPtr& chain)
{
    return AsResultItemImpl(chain)->ChainToText();
}

// Reads through the payload, so it serves positioned elements and places alike, which have no
// common position setter in these tests. The result of GetPoint is dropped; a missing position is
// not reported.
GeoPoint PositionOf(const ResultItemPtr& item)
{
    GeoPoint at;
    item->GetPayload()->GetPoint(ResultAttributePosition, at.x, at.y);
    return at;
}

} // namespace

TEST(ResultText, ExtractDelimitedText)
{
    std::wstring out = L"x";
    EXPECT_EQ(ExtractDelimitedText(nullptr, out, L'[', L']'), nullptr);
    EXPECT_EQ(ExtractDelimitedText(L"[", out, L'[', L']'), nullptr);
    const wchar_t* text = L"ab[12]cd";
    // The returned pointer stands on the closing character, not behind it: in "ab[12]cd" the "]"
    // has index 5.
    EXPECT_EQ(ExtractDelimitedText(text, out, L'[', L']'), text + 5);
    EXPECT_EQ(out, L"12");
    EXPECT_EQ(ExtractDelimitedText(L"ab[12", out, L'[', L']'), nullptr);
    EXPECT_EQ(out, L"12") << "the rest without a close";
    const wchar_t* start = L"ab|c";
    EXPECT_EQ(ExtractDelimitedText(start, out, 0, L'|'), start + 2);
    EXPECT_EQ(out, L"ab") << "open 0 starts at the first character";
    // Found but empty differs from not found only by the returned pointer, since the output is an
    // empty string.
    EXPECT_NE(ExtractDelimitedText(L"x[]", out, L'[', L']'), nullptr);
    EXPECT_EQ(out, L"");
}

// Every kind written to text and read back keeps its type, name, text and kind fields.
TEST(ResultText, EveryKindReadsBackAsWritten)
{
    for (int32_t type = 0; type < kResultTypeCount; ++type) {
        ResultItemPtr item = CreateResultItem(type, 0);
        ASSERT_TRUE(item) << type;
        ResultItemImpl* impl = AsResultItemImpl(item);
        impl->SetName(L"Name");
        impl->SetText(L"Text");
        // The casts are tried independently, so an element gets the fields of each class it
        // belongs to. 8.5 and 49.25 are exact in binary and in five decimals, so rounding cannot
        // disturb the round trip.
        if (auto* positioned = dynamic_cast<PositionedResultItem*>(impl))
            positioned->SetPosition(8.5f, 49.25f);
        if (auto* place = dynamic_cast<PlaceResultItem*>(impl))
            place->Values().SetPoint(ResultAttributePosition, 8.5f, 49.25f);
        if (auto* country = dynamic_cast<CountryResultItem*>(impl))
            country->SetCountryNumber(49);
        if (auto* state = dynamic_cast<FederalStateResultItem*>(impl)) {
            state->SetStateId(0x3105);
            state->SetReferenceName(L"Reference");
        }
        if (auto* category = dynamic_cast<ResultItemKind13*>(impl)) {
            MapObjectKey key;
            key.SetIds(-1, 71, 3);
            category->SetObjectKey(key);
        }
        if (auto* poi = dynamic_cast<ResultItemKind15*>(impl)) {
            poi->SetPoiType(7510);
            // 2 is the highest mode that is kept; the [15] text further down shows 5 being
            // dropped.
            poi->Values().SetNumber(kValuePoiMode, 2);
        }
        const std::wstring text = Text(item);
        ResultItemPtr back = ParseResultChain({}, text, 0);
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(back->GetType(), type) << text;
        // Comparing the two texts also covers kind fields that are not read back one by one here.
        EXPECT_EQ(Text(back), text) << "written again unchanged";
        ResultItemImpl* read = AsResultItemImpl(back);
        EXPECT_EQ(read->Name(), L"Name") << text;
        // A federal state writes its reference name in the text field, so the "Text" set above
        // never reaches the string.
        if (type == kResultFederalState)
            EXPECT_EQ(static_cast<FederalStateResultItem*>(read)->ReferenceName(), L"Reference");
        else
            EXPECT_EQ(read->Text(), L"Text") << text;
        if (dynamic_cast<PositionedResultItem*>(read) || type == kResultPlace) {
            EXPECT_FLOAT_EQ(PositionOf(back).x, 8.5f) << text;
            EXPECT_FLOAT_EQ(PositionOf(back).y, 49.25f) << text;
        }
    }
    // Kind fields.
    auto country = Make<CountryResultItem>();
    country->SetCountryNumber(49);
    // The pointer must stay in a variable: readCountry points into the element and would dangle if
    // the parse result were a temporary. The same holds for the other held pointers.
    ResultItemPtr held1 = ParseResultChain({}, Text(MakeResultItemPtr(country)), 0);
    auto* readCountry = dynamic_cast<CountryResultItem*>(held1.Get());
    ASSERT_TRUE(readCountry);
    EXPECT_EQ(readCountry->GetCountryNumber(), 49);
    auto state = Make<FederalStateResultItem>();
    state->SetStateId(0x13105);
    // Only the low 16 bits are written: 0x13105 becomes 0x3105, which is 12549.
    EXPECT_EQ(Text(MakeResultItemPtr(state)), L"[2]|||12549");
    ResultItemPtr held2 = ParseResultChain({}, L"[2]|Bayern|BY|12549", 0);
    auto* readState = dynamic_cast<FederalStateResultItem*>(held2.Get());
    ASSERT_TRUE(readState);
    EXPECT_EQ(readState->GetStateId(), 12549);
    EXPECT_EQ(readState->Text(), L"") << "the text part holds the reference name";
    EXPECT_EQ(readState->ReferenceName(), L"BY");
    auto poi = Make<ResultItemKind15>();
    poi->SetPoiType(0x3805);
    const std::wstring poiText = Text(MakeResultItemPtr(poi));
    // 0x3805 is 14341, and its low 12 bits, 0x805, are 2053. The closing -1 is the mode field of
    // an element on which no mode was set.
    EXPECT_NE(poiText.find(L"|2053,0|-1"), std::wstring::npos) << poiText << ": local type keeps its low 12 bits";
    ResultItemPtr held3 = ParseResultChain({}, L"[15]|P||1.00000|2.00000|7510,0|5", 0);
    auto* readPoi = dynamic_cast<ResultItemKind15*>(held3.Get());
    ASSERT_TRUE(readPoi);
    // 7510 is read back whole although it needs more than 12 bits, so the cut seen above does not
    // apply to this number.
    EXPECT_EQ(readPoi->GetPoiType(), 7510);
    int32_t mode = 0;
    EXPECT_FALSE(readPoi->Values().GetNumber(kValuePoiMode, mode)) << "a mode outside 0..2 is not stored";
    ResultItemPtr held4 = ParseResultChain({}, L"[14]|C||71,3", 0);
    auto* readCategory = dynamic_cast<ResultItemKind13*>(held4.Get());
    ASSERT_TRUE(readCategory);
    // ResultItemKind13 serves more than one type, so the type must come from the number in the
    // text and not from the class.
    EXPECT_EQ(readCategory->GetType(), kResultPoiSubcategory);
    EXPECT_EQ(readCategory->GetObjectKey().GetIds().id, 71);
    EXPECT_EQ(readCategory->GetObjectKey().GetIds().mapKey, 3);
}

// Writers used to leave "|", "[" and "]" in names as they were, so such chains did not read
// back; they now take the marked, escaped form.
TEST(ResultText, NamesWithSeparatorsReadBackEqual)
{
    auto street = Make<ResultItemKind9>();
    street->SetName(L"A|B [North]");
    street->SetText(L"50% [x");
    auto country = Make<CountryResultItem>();
    country->SetName(L"Land]");
    country->SetCountryNumber(49);
    auto state = Make<FederalStateResultItem>();
    state->SetStateId(0x3101);
    state->SetReferenceName(L"Ref|erence");
    ResultItemPtr chain = Chain({street, state, country});
    const std::wstring text = Text(chain);
    // The mark stands once, in front of the whole chain, and the parser tells the two forms apart
    // by it, since the old form starts with "[".
    EXPECT_EQ(text.front(), L'%') << text;
    ResultItemPtr back = ParseResultChain({}, text, 0);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->IsSameAs(chain));
    EXPECT_EQ(AsResultItemImpl(back)->Text(), L"50% [x");
    auto* readState = dynamic_cast<FederalStateResultItem*>(back->GetNext().Get());
    ASSERT_TRUE(readState);
    EXPECT_EQ(readState->ReferenceName(), L"Ref|erence");
    EXPECT_EQ(Text(back), text);
    // A name with only the escape character keeps the old form.
    street->SetName(L"100%");
    // The separators have to go from all three elements, because the form is chosen for the chain
    // as a whole. A null text is written as an empty field.
    street->SetText(nullptr);
    state->SetReferenceName(L"");
    country->SetName(L"Land");
    EXPECT_EQ(Text(chain), L"[9]|100%||0.00000|0.00000[2]|||12545[0]|Land||49");
    EXPECT_EQ(AsResultItemImpl(ParseResultChain({}, Text(chain), 0))->Name(), L"100%");
}

// Texts in the old form (always beginning with "[") read as they always did.
TEST(ResultText, OldTextsReadAsBefore)
{
    // The first element's name is its own position as text, so both the name and the number fields
    // must keep exactly five decimals for the strings to be equal.
    const std::wstring old = L"[10]|8.50000,49.25000||8.50000|49.25000[2]|Hessen|HE|12550[0]|Deutschland||49";
    ResultItemPtr chain = ParseResultChain({}, old, 0);
    ASSERT_TRUE(chain);
    EXPECT_EQ(Text(chain), old) << "written again byte for byte";
    // An unescaped "[" in an old name still ends the element there, and "%7C" is no escape.
    ResultItemPtr cut = ParseResultChain({}, L"[9]|Bad [20]|%7C|1.00000|2.00000[0]|L||49", 0);
    // The "[" of "[20]" ends the first element, leaving "|Bad " with one separator, so no name is
    // closed. Parsing then takes 20 as the next type, which is out of range, and the valid "[0]"
    // element behind it is lost as well.
    ASSERT_TRUE(cut);
    EXPECT_EQ(AsResultItemImpl(cut)->Name(), L"") << "no second separator before the \"[\"";
    EXPECT_FALSE(cut->GetNext()) << "the bad type field ends the chain";
    ResultItemPtr percent = ParseResultChain({}, L"[16]|%7C|", 0);
    ASSERT_TRUE(percent);
    EXPECT_EQ(AsResultItemImpl(percent)->Name(), L"%7C");
}

TEST(ResultText, MalformedTypeFieldsEndTheChain)
{
    // A bad type in the first element leaves nothing to return, while one further on only cuts the
    // chain and keeps the elements before it.
    EXPECT_FALSE(ParseResultChain({}, L"[18]|a|", 0));
    EXPECT_FALSE(ParseResultChain({}, L"[-1]|a|", 0));
    EXPECT_FALSE(ParseResultChain({}, L"", 0));
    EXPECT_FALSE(ParseResultChain({}, L"[16]", 0)) << "no fields";
    ResultItemPtr two = ParseResultChain({}, L"[16]|12|[9]|S||1.00000|2.00000[99]|A|[0]|L||49", 0);
    ASSERT_TRUE(two);
    ASSERT_TRUE(two->GetNext());
    // 99 is refused, and reading does not resume at the well-formed "[0]" element after it.
    EXPECT_FALSE(two->GetNext()->GetNext());
    ResultItemPtr refused = ParseResultChain({}, L"[9]|S||1.00000|2.00000[16]|12|[0]|L||49", 0);
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->GetNext()) << "a type not lower than its predecessor is not linked";
    EXPECT_EQ(Text(MakeResultItemPtr(Make<ResultItemKind16>())), L"[16]||");
}

// A single zero coordinate used to count as no position; only exactly (0, 0) does now.
TEST(ResultText, ZeroCoordinatesAndRangeChecks)
{
    auto position = Make<CoordinateResultItem>();
    position->SetPosition(0.0f, 51.5f);
    EXPECT_TRUE(position->Values().Has(ResultAttributePosition)) << "a place on the prime meridian";
    // No name was set, so the name field is filled with the position's text.
    EXPECT_EQ(Text(MakeResultItemPtr(position)), L"[10]|0.00000,51.50000||0.00000|51.50000");
    struct Case {
        const wchar_t* text;
        bool hasPosition;
    } cases[] = {
        {L"[10]|P||0.00000|51.50000", true},
        {L"[10]|P||-0.12000|0.00000", true},
        {L"[10]|P||0.00000|0.00000", false},
        {L"[10]|P||181.00000|1.00000", false},
        {L"[10]|P||1.00000|-90.50000", false},
        {L"[10]|P||nan|1.00000", false},
        {L"[10]|P||1e300|1.00000", false},
        {L"[10]|P||12345678901234567890123456789012345678901234567890123456789012345|1", false},
        {L"[10]|P||1.00000", false},
        {L"[5]|P||0.00000|51.50000", true},
        {L"[5]|P||0.00000|0.00000", false},
        {L"[5]|P||1.00000|", false},
    };
    // A bad position costs only the position: the element itself must still be read. The accepted
    // range is 180 degrees either way for the first number and 90 for the second, so 181 and -90.5
    // are refused, as are nan, an overlong number and a missing second value.
    for (const Case& c : cases) {
        ResultItemPtr item = ParseResultChain({}, c.text, 0);
        ASSERT_TRUE(item) << c.text;
        EXPECT_EQ(AsResultItemImpl(item)->Values().Has(ResultAttributePosition), c.hasPosition) << c.text;
    }
    // Setting (0, 0) removes the position stored earlier, and GetPosition then reports zero.
    position->SetPosition(0.0f, 0.0f);
    EXPECT_FALSE(position->Values().Has(ResultAttributePosition));
    EXPECT_EQ(position->GetPosition().y, 0.0f);
    // What an element without a position writes reads back as no position and no name.
    ResultItemPtr none = ParseResultChain({}, L"[10]|||0.00000|0.00000", 0);
    ASSERT_TRUE(none);
    // The name stays empty; no "0.00000,0.00000" is made up for an element without a position.
    EXPECT_EQ(Text(none), L"[10]|||0.00000|0.00000");
}

// A state whose number field is missing keeps the text it read, which is never written: it
// does not make the chain take the escaped form.
TEST(ResultText, UnwrittenTextsDoNotMarkTheChain)
{
    ResultItemPtr state = ParseResultChain({}, L"[2]|Hessen|HE]x", 0);
    ASSERT_TRUE(state);
    // The text "HE]x" is left out, so its "]" does not bring the leading "%". 65535, all 16 bits
    // set, is written where no number was read.
    EXPECT_EQ(Text(state), L"[2]|Hessen||65535");
}
