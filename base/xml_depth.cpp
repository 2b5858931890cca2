#include "base/xml_depth.h"

namespace {

bool NameStart(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u >= 0x80;
}

// Position after the terminator, or the end of the text.
size_t After(std::string_view text, size_t from, std::string_view terminator)
{
    const size_t at = text.find(terminator, from);
    return at == std::string_view::npos ? text.size() : at + terminator.size();
}

} // namespace

bool XmlDepthWithin(std::string_view text, size_t maxDepth)
{
    size_t depth = 0;
    size_t i = 0;
    while (i < text.size()) {
        const size_t open = text.find('<', i);
        if (open == std::string_view::npos)
            break;
        const std::string_view rest = text.substr(open);
        if (rest.starts_with("<!--")) {
            i = After(text, open + 4, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            i = After(text, open + 9, "]]>");
        } else if (rest.starts_with("</")) {
            if (depth > 0)
                --depth;
            i = After(text, open + 2, ">");
        } else if (rest.size() > 1 && NameStart(rest[1])) {
            // A start tag: up to its '>' outside quoted attribute values.
            size_t j = open + 1;
            char quote = 0;
            bool empty = false;
            for (; j < text.size(); ++j) {
                const char c = text[j];
                if (quote) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    empty = text[j - 1] == '/';
                    break;
                }
            }
            if (!empty && ++depth > maxDepth)
                return false;
            i = j + 1;
        } else {
            // Declarations and anything TinyXML keeps as an unknown node.
            i = After(text, open + 1, ">");
        }
    }
    return true;
}

bool XmlEndsInCutCharacter(std::string_view text)
{
    // Look back over at most three continuation bytes for the lead byte of the last character.
    size_t continuation = 0;
    for (size_t i = text.size(); i > 0 && continuation < 4; --i) {
        const unsigned char u = static_cast<unsigned char>(text[i - 1]);
        if ((u & 0xC0) == 0x80) {
            ++continuation;
            continue;
        }
        const size_t length = u >= 0xF0 ? 4 : u >= 0xE0 ? 3 : u >= 0xC0 ? 2 : 1;
        return length > continuation + 1;
    }
    return false;
}

std::string XmlParseBuffer(std::string_view text)
{
    // A character is at most four bytes: a lead byte at the very end steps three beyond it.
    std::string buffer(text);
    buffer.append(8, '\0');
    return buffer;
}
