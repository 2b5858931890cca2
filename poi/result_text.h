#pragma once
// The text form of result chains, as the target storages keep them: per element "[type]",
// then "|name", "|text" and the kind's fields, each beginning with "|". A chain whose names
// hold "|", "[" or "]" is written in the marked, escaped form (base/escaped_fields.h).
#include <cstdint>
#include <string>

#include "poi/result_item.h"

constexpr wchar_t kFieldSeparator = L'|';

// The characters between the first open (the start when open is 0) and the next close; returns
// the close's position. Without a close: out gets the rest and the result is null; a null text
// or one shorter than two characters gives null.
const wchar_t* ExtractDelimitedText(const wchar_t* text, std::wstring& out, wchar_t open, wchar_t close);

// Reads the field that begins at the separator p points at; returns the next separator or null
// at the end. Null p gives null and an empty field.
const wchar_t* NextField(const wchar_t* p, std::wstring& out);

void AppendTextField(std::wstring& out, const std::wstring& text, bool escaped);
void AppendNumberField(std::wstring& out, int32_t number);
// "|lon|lat", five decimals, "C" locale.
void AppendPositionFields(std::wstring& out, float longitude, float latitude);
// A coordinate written with five decimals into at most 24 characters.
std::wstring FormatCoordinate(float value);

// Reads "|number" (leading digits, as a plain decimal conversion); false for an empty field.
const wchar_t* ReadNumberField(const wchar_t* p, int32_t& number, bool& ok);
// Reads "|lon|lat": both fields must be present and not empty (else ok is false and the result
// null). valid: both are numbers within -180..180 and -90..90; anything else (an overlong,
// foreign or out-of-range value) is no position.
const wchar_t* ReadPositionFields(const wchar_t* p, float& longitude, float& latitude, bool& ok, bool& valid);

// Whether a part of an address text repeats another, letter case ignored; an empty part repeats
// nothing. A place's text is its name again in a map of one language, and a house number found
// in a place (type 17) is named by that number and carries the place's name as its text: joined
// as they come, the address would name its house number and town twice.
bool RepeatsText(const wchar_t* part, const wchar_t* other);

// The chain a text form holds, with the data source given to every element; empty when the text
// is not a chain. reserved must be 0.
ResultItemPtr ParseResultChain(const six::IntfPtr<IComponentContext>& dataSource, const std::wstring& text,
                               int32_t reserved);
