/*
 * Turns settings texts into zoom steps and answers for the two ends of the table. Parse gives each
 * text to ParseStep, which moves one Scanner through it, a number and a dash in turn, and gives up
 * at the first piece that does not match. Entries keep the order of the texts, since nothing here
 * sorts them.
 */
#include "mapview/zoom_step_table.h"

#include <charconv>
#include <optional>

namespace {

// Reads the settings text as the scanf pattern "%d-%lf-%d-%d-%d-%lf" would, but through
// from_chars, so a comma-decimal locale cannot change what "1.5" means.
class Scanner {
public:
    // Keeps pointers into text, which must outlive the scanner and stay unchanged.
    explicit Scanner(const std::string& text) : at_(text.data()), end_(text.data() + text.size()) {}

    template <class T> std::optional<T> Number()
    {
        SkipSpace();
        const char* from = at_;
        if (from != end_ && *from == '+')
            ++from; // scanf takes an explicit plus; from_chars does not
        T value{};
        const auto [next, error] = std::from_chars(from, end_, value);
        // Also taken when the number does not fit T, so an overflowing value rejects its whole
        // text.
        if (error != std::errc())
            return std::nullopt;
        at_ = next;
        return value;
    }
    bool Literal(char c)
    {
        // No blanks are skipped here: "30 -1" fails at the blank, while "30- 1" passes because
        // Number skips it.
        if (at_ == end_ || *at_ != c)
            return false;
        ++at_;
        return true;
    }

private:
    void SkipSpace()
    {
        while (at_ != end_ && (*at_ == ' ' || *at_ == '\t' || *at_ == '\n' || *at_ == '\r'))
            ++at_;
    }

    const char* at_;
    const char* end_;
};

std::optional<ZoomStep> ParseStep(const std::wstring& wide)
{
    // The texts are digits, signs, points and dashes: anything wider cannot be part of a value.
    std::string text;
    text.reserve(wide.size());
    for (wchar_t c : wide)
        text.push_back(c >= 0 && c < 0x80 ? static_cast<char>(c) : '?');
    Scanner scan(text);
    const auto speed = scan.Number<int32_t>();
    if (!speed || !scan.Literal('-'))
        return std::nullopt;
    const auto interpolation = scan.Number<double>();
    if (!interpolation || !scan.Literal('-'))
        return std::nullopt;
    const auto third = scan.Number<int32_t>();
    if (!third || !scan.Literal('-'))
        return std::nullopt;
    const auto first = scan.Number<int32_t>();
    if (!first || !scan.Literal('-'))
        return std::nullopt;
    const auto second = scan.Number<int32_t>();
    if (!second || !scan.Literal('-'))
        return std::nullopt;
    const auto step = scan.Number<double>();
    if (!step)
        return std::nullopt;
    // "50-1.5-2-0-10-3" gives speed 50, interpolation 1.5, step 3 and view settings {0, 10, 2}:
    // the text puts the third setting before the other two.
    return ZoomStep(static_cast<int16_t>(*speed), *interpolation, *step, ZoomViewSettings{*first, *second, *third});
}

} // namespace

void ZoomStepTable::Parse(const std::vector<std::wstring>& texts)
{
    steps_.clear();
    steps_.reserve(texts.size());
    for (const std::wstring& text : texts) {
        if (const auto entry = ParseStep(text))
            steps_.push_back(*entry);
    }
}

double ZoomStepTable::FirstValue(bool step) const
{
    // front() on an empty vector is undefined, so the test has to come first.
    return steps_.empty() ? 0.0 : Value(steps_.front(), step);
}

double ZoomStepTable::LastValue(bool step) const
{
    return steps_.empty() ? 0.0 : Value(steps_.back(), step);
}
