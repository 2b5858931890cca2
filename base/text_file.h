#pragma once
// Whole text documents from plain files or archive members, decoded by their byte-order mark.
#include <cstddef>
#include <cstdint>
#include <string>

// The file's text; empty when it cannot be read (missing, short read) or is empty. A plain
// file of the path is read before an archive member of the same path. forceUtf8 reads text
// without a mark as UTF-8.
bool ReadTextFile(std::wstring& out, const std::wstring& path, bool forceUtf8);

// EF BB BF (or forceUtf8): UTF-8; FF FE / FE FF with an even size: UTF-16 LE / BE;
// otherwise 8-bit text in the platform's code page. The text ends at the first zero.
void DecodeText(std::wstring& out, const uint8_t* data, size_t size, bool forceUtf8);
