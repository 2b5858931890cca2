#pragma once
// TinyXML's parser (and its printer and destructor) recurse once per element level, so a
// damaged document nested deep enough overflows the stack. Readers of XML files check the
// nesting first and treat a deeper document as damaged.
#include <cstddef>
#include <string>
#include <string_view>

// Far above any document of ours, far below what the stack takes.
constexpr size_t kXmlMaxDepth = 256;

// Whether the elements of the text nest at most maxDepth deep, counted as TinyXML would
// open them: comments, CDATA sections, declarations and quoted attribute values are stepped
// over, an empty-element tag opens nothing, and a text cut short counts what it opened.
bool XmlDepthWithin(std::string_view text, size_t maxDepth = kXmlMaxDepth);

// Whether the UTF-8 text ends inside a character (a lead byte without all its continuation
// bytes): TinyXML steps over a character's whole length, past a single terminating zero.
bool XmlEndsInCutCharacter(std::string_view text);

// The text, followed by enough zeros that no character step of the parser leaves it: the
// buffer to hand to TinyXML's Parse.
std::string XmlParseBuffer(std::string_view text);
