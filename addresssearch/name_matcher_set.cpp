#include "addresssearch/name_matcher_set.h"

#include <algorithm>

#include "mapdata/char_tables.h"

namespace {

constexpr uint32_t kUmlautFormBits = 0x492; // grade 1 at every level

} // namespace

NameMatcherSet::NameMatcherSet(const char* text, uint32_t mask, bool umlautForms)
    : mask_(mask), umlautForms_(umlautForms)
{
    InitCharTables();
    Prepare();
    MakeMatchers(FoldQueryText(text));
}

NameMatcherSet::NameMatcherSet(const std::string& text, uint32_t mask, bool umlautForms)
    : mask_(mask), umlautForms_(umlautForms)
{
    InitCharTables();
    Prepare();
    MakeMatchers(FoldQueryText(text));
}

NameMatcherSet::NameMatcherSet(const wchar_t* text, uint32_t mask, bool umlautForms)
    : mask_(mask), umlautForms_(umlautForms)
{
    InitCharTables();
    Prepare();
    MakeMatchers(FoldQueryText(text));
}

NameMatcherSet::NameMatcherSet(const std::wstring& text, uint32_t mask, bool umlautForms)
    : mask_(mask), umlautForms_(umlautForms)
{
    InitCharTables();
    Prepare();
    MakeMatchers(FoldQueryText(text));
}

NameMatcherSet::~NameMatcherSet()
{
    for (int32_t kind = 3; kind >= 0; --kind)
        matchers_[kind].Reset();
}

void NameMatcherSet::MakeMatchers(const std::string& foldedText)
{
    for (int32_t kind = 0; kind < 4; ++kind) {
        if (kindNeeded_[kind])
            matchers_[kind] = CreateFoldedNameMatcher(foldedText, static_cast<MatchKind>(kind));
    }
}

MatchKind NameMatcherSet::KindForGrade(int32_t grade) const
{
    if (umlautForms_)
        return grade == 0 ? MatchKind::Exact : grade == 1 ? MatchKind::Umlaut : MatchKind::UmlautBase;
    return grade == 2 ? MatchKind::Base : MatchKind::Exact;
}

void NameMatcherSet::Prepare()
{
    if (!umlautForms_)
        mask_ &= ~kUmlautFormBits;
    std::fill(std::begin(kindNeeded_), std::end(kindNeeded_), false);
    classCount_ = 0;
    // A class also has to catch the grades of the unselected bits just before it: a name
    // that matches at its level with such a grade belongs to no earlier class.
    int32_t needed = 0;
    for (int32_t b = 0; b < kMaxClasses; ++b) {
        const int32_t grade = b % 3;
        needed = std::max(needed, grade);
        if ((mask_ >> b) & 1u) {
            classBit_[classCount_] = 1 << b;
            neededGrade_[classCount_] = needed;
            grade_[classCount_] = grade;
            level_[classCount_] = b / 3;
            ++classCount_;
            kindNeeded_[static_cast<int32_t>(KindForGrade(needed))] = true;
            needed = 0;
        }
    }
    SelectClasses(0, classCount_);
}

void NameMatcherSet::SelectClasses(int32_t first, int32_t end)
{
    first_ = first;
    end_ = std::min(end, classCount_);
    if (first_ < end_) {
        int32_t needed = 0;
        for (int32_t i = std::max(first_, 0); i < end_; ++i)
            needed = std::max(needed, neededGrade_[i]);
        selectedKind_ = static_cast<int32_t>(KindForGrade(needed));
    } else {
        selectedKind_ = kNoKind;
    }
}

int32_t NameMatcherSet::Match(const char* name, CharSet256& highlight, CharSet256* nextSet)
{
    if (first_ >= end_ || selectedKind_ == kNoKind)
        return -1;
    NameMatcher* matcher = matchers_[selectedKind_].Get();
    if (!matcher) // it could not be made
        return -1;
    MatchGrade grades[4] = {GradeNone, GradeNone, GradeNone, GradeNone};
    switch (level_[end_ - 1]) {
    case 0:
        grades[0] = matcher->MatchNamePrefix(name, highlight, nextSet);
        break;
    case 1:
        grades[1] = matcher->MatchWordPrefix(name, grades[0], highlight, nextSet);
        break;
    case 2:
        grades[2] = matcher->MatchWordStarts(name, grades[0], grades[1], highlight, nextSet);
        break;
    default:
        grades[3] = matcher->MatchAnywhere(name, grades[0], grades[1], grades[2], highlight, nextSet);
        break;
    }
    // The strictest level with a grade; scalar reads of what was just stored (a vector read
    // of the four grades waited for the stores at every name).
    int32_t lowest = 5;
    for (int32_t level = 0; level < 4; ++level) {
        if (grades[level] != GradeNone) {
            lowest = level;
            break;
        }
    }
    // A class takes a name by its own level and grade, or because the name matched at a
    // stricter level with any grade.
    for (int32_t i = 0; i < end_; ++i) {
        if (grades[level_[i]] <= grade_[i] || lowest < level_[i])
            return i;
    }
    return -1;
}
