#pragma once
// UTF-8 byte texts to wide text and wide text back to bytes. The walk steps over 1- to 6-byte
// sequences by their lead byte; continuation bytes are not checked.
#include <cstdint>

// Characters of the zero-terminated UTF-8 text; 0 for null or when a byte cannot lead a
// sequence. A sequence cut short by the terminator is not counted.
int32_t Utf8CharCount(const char* text);

// Writes the text as wide characters and a terminator into out, which holds
// Utf8CharCount(text) + 1 characters. Sequences of 4 to 6 bytes produce no character.
// Returns Utf8CharCount(text); 0 (and nothing written) for a null text or buffer.
int32_t Utf8ToWide(const char* text, wchar_t* out);

// Copies length characters into bytes, keeping the low 8 bits of each; no terminator.
// Returns length, or 0 when a pointer is null or length is not positive.
int32_t WideToBytes(const wchar_t* text, char* bytes, int32_t length);
