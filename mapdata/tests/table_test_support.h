#pragma once
// Helpers of the table tests: Latin-1 names written as UTF-8 literals.
#include <string>

// Latin-1 (Windows-1252 below 256) bytes of a UTF-8 literal of Latin-1 characters.
inline std::string L1(const char* utf8)
{
    std::string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8); *p;) {
        if (*p < 0x80) {
            out += static_cast<char>(*p++);
        } else {
            out += static_cast<char>(((p[0] & 0x1F) << 6) | (p[1] & 0x3F));
            p += 2;
        }
    }
    return out;
}
