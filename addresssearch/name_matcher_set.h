#pragma once
// Sorts names into acceptance classes, best first. A 12-bit mask selects the classes: bit b
// stands for MatchLevel b / 3 with MatchGrade b % 3 (grade 1 the two-letter umlaut form,
// grade 2 the letter without accent); bits above 11 are ignored. The set makes one name
// matcher for each comparison kind its classes need.
#include <cstdint>
#include <string>

#include "addresssearch/char_set256.h"
#include "addresssearch/name_matcher.h"
#include "addresssearch/prefix_compare.h"

class NameMatcherSet {
public:
    static constexpr int32_t kMaxClasses = 12;
    static constexpr int32_t kNoKind = 5;

    // umlautForms: the two-letter forms count as a grade of their own; without it the
    // grade-1 bits are dropped and accents are ignored only through the Base kind.
    NameMatcherSet(const char* text, uint32_t mask, bool umlautForms);
    NameMatcherSet(const std::string& text, uint32_t mask, bool umlautForms);
    NameMatcherSet(const wchar_t* text, uint32_t mask, bool umlautForms);
    NameMatcherSet(const std::wstring& text, uint32_t mask, bool umlautForms);
    ~NameMatcherSet();

    NameMatcherSet(const NameMatcherSet&) = delete;
    NameMatcherSet& operator=(const NameMatcherSet&) = delete;

    // Builds the classes from the mask and selects all of them.
    void Prepare();
    // Selects the classes [first, end) (end is cut to the class count) and the kind that
    // matches them.
    void SelectClasses(int32_t first, int32_t end);
    // Index of the first class (from class 0, so possibly before the selected range) that
    // takes the 8-bit name, or -1. Only the classes up to the end of the range are tried.
    // highlight and nextSet as for NameMatcher.
    int32_t Match(const char* name, CharSet256& highlight, CharSet256* nextSet);

    int32_t ClassCount() const { return classCount_; }
    int32_t First() const { return first_; }
    int32_t End() const { return end_; }
    uint32_t Mask() const { return mask_; }
    int32_t ClassLevel(int32_t index) const { return level_[index]; }
    int32_t ClassGrade(int32_t index) const { return grade_[index]; }
    // The worst grade the class's comparison must find (grades of unselected bits before it).
    int32_t ClassNeededGrade(int32_t index) const { return neededGrade_[index]; }
    // kNoKind when no class is selected.
    int32_t SelectedKind() const { return selectedKind_; }
    bool KindNeeded(MatchKind kind) const { return kindNeeded_[static_cast<int32_t>(kind)]; }

private:
    void MakeMatchers(const std::string& foldedText);
    MatchKind KindForGrade(int32_t grade) const;

    uint32_t mask_;
    bool umlautForms_;
    int32_t classCount_ = 0;
    int32_t classBit_[kMaxClasses] = {};
    int32_t neededGrade_[kMaxClasses] = {}; // worst grade the class's kind must find
    int32_t grade_[kMaxClasses] = {};
    int32_t level_[kMaxClasses] = {};
    int32_t first_ = 0;
    int32_t end_ = 0;
    int32_t selectedKind_ = kNoKind;
    NameMatcherPtr matchers_[4]; // by MatchKind; empty where not needed
    bool kindNeeded_[4] = {};
};
