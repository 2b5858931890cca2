#pragma once
// Character tables of map names (8-bit Windows-1252 text): separators, case, base letters,
// German umlaut spellings and letter groups, with the two name operations built on them.
// The three source tables are constant; InitCharTables derives the others once. Every unit
// that compares names calls it from its static initialisation.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

using CharTable = std::array<uint8_t, 256>;

// Source tables.
extern const CharTable SeparatorTable;  // separators map to the space, all else to itself
extern const CharTable UpperCaseTable;  // Windows-1252 upper case; 223 has none
extern const CharTable BaseLetterTable; // the letter without its diacritic
// Upper case and separators to the space, accents kept (0xE3 and 0xC3 fold to 0xC2).
extern const CharTable PlainFoldTable;

// Derived tables, valid after the first InitCharTables.
extern CharTable LowerCaseTable;
// 0 control, 1 space, 2 separator, 3 caseless (digits...), 4 upper case, 5 lower case
extern CharTable CharClassTable;
extern CharTable FoldUpperTable;     // separators to spaces, letters upper case with accents
extern CharTable FoldBaseTable;      // separators to spaces, letters upper case without accents
extern CharTable UmlautPartnerTable; // A<->196, O<->214, U<->220, S<->223
extern CharTable UmlautSecondTable;  // E for A, O, U and their umlauts; S for S and 223; else 0
extern CharTable LetterGroupTable;   // index of the character's letter group
// Members of group g from slot 2*g on, zero-terminated; groups take an even number of slots.
constexpr size_t kLetterGroupSlots = 512;
extern std::array<uint8_t, kLetterGroupSlots> LetterGroupMembers;

// Builds the derived tables on the first call (on any thread); returns the pointer given.
void* InitCharTables(void* passThrough = nullptr);

// Title case for display, in place: upper case at the start and after " .-(;,/\", lower
// case elsewhere; "Ad", "Ak" and "As" followed by a blank stay capitals. Characters the
// code page lacks are left as they are.
void TitleCaseName(std::span<wchar_t> name);

// Every spelling pattern of the name (umlaut or its two-letter form, sharp s or "SS"): each
// position is a lead character (' ' as written, '-' standing in for the other spelling)
// and the folded letter. 2^k patterns for k such places; the list is replaced.
void ExpandUmlautVariants(std::vector<std::string>& patterns, std::string_view name);
