#include "advisor/signpost_collector.h"

#include <algorithm>

#include "advisor/advisor_street.h"
#include "advisor/text_utilities.h"

namespace {

int32_t IdOf(IRouteItemSequence& iterator)
{
    return CurrentItemKey(iterator).itemId;
}

int32_t StreetLength(IRetrievalEngine* map, int32_t itemId)
{
    return static_cast<int32_t>(AdvisorStreet::Find(map, itemId).GetLength());
}

// Appends "separator piece" when the piece is new; a joined text that would not fit the
// sign's field is left as it was rather than cut inside a number.
void MergeNumbers(std::wstring& stored, const std::wstring& added, wchar_t separator)
{
    if (added.empty() || added == stored)
        return;
    std::wstring joined = stored + separator + added;
    if (joined.size() <= CSignpostCollector::kNumberTextLength)
        stored = std::move(joined);
}

std::vector<std::wstring> Split(const std::wstring& text, wchar_t separator)
{
    std::vector<std::wstring> out;
    size_t from = 0;
    for (size_t at = text.find(separator); at != std::wstring::npos; at = text.find(separator, from)) {
        out.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    out.push_back(text.substr(from));
    return out;
}

bool Contains(const std::wstring& text, const std::wstring& part)
{
    return text.find(part) != std::wstring::npos;
}

void AppendOnce(std::vector<SignDestination>& list, SignDestination candidate)
{
    if (std::find(list.begin(), list.end(), candidate) == list.end())
        list.push_back(std::move(candidate));
}

} // namespace

void CSignpostCollector::Clear()
{
    signposts_.clear();
    branchSignposts_.clear();
    usedSignposts_.clear();
    lastDestination_.clear();
    ahead_.Clear();
}

void CSignpostCollector::InsertSignpost(IRetrievalEngine* map, IRouteItemSequence& iterator)
{
    if (!iterator.IsValid())
        return;
    const int32_t branch = IdOf(iterator);
    std::vector<SignpostInfo> signs;
    AdvisorStreet::Find(map, branch).GetSignposts(signs);
    if (signs.empty())
        return;
    ahead_.Seek(iterator);
    std::vector<int32_t> toIds;
    bool lastMergeEmpty = false;
    for (const SignpostInfo& sign : signs) {
        const int32_t to = static_cast<int32_t>(sign.number);
        if (!ahead_.IsAhead(to))
            continue;
        const auto [stored, inserted] = signposts_.emplace(std::make_pair(branch, to), sign);
        if (!inserted) {
            SignpostInfo& r = stored->second;
            MergeNumbers(r.shortText1, sign.shortText1, L';');
            MergeNumbers(r.shortText2, sign.shortText2, L'/');
            // An entry that already ends in ";" needs no second one: the empty entry between
            // them would shift every later name by one field when parsed.
            if (!r.text.empty() && !lastMergeEmpty && r.text.back() != L';')
                r.text += L';';
            if (!sign.text.empty()) {
                r.text += sign.text;
                lastMergeEmpty = false;
            } else {
                lastMergeEmpty = true;
            }
        }
        toIds.push_back(to);
    }
    if (!toIds.empty())
        branchSignposts_.emplace(branch, std::move(toIds));
}

AdviceSignpost CSignpostCollector::FindSignposts(IRetrievalEngine* map, IRouteItemSequence& iterator,
                                                 int32_t allowedMismatches, int32_t maxDistance, int32_t& language)
{
    AdviceSignpost result;
    RouteItemSequencePtr q = iterator.Clone();
    if (!q)
        return result;
    int32_t distance = q->IsValid() ? -StreetLength(map, IdOf(*q)) : 0;

    // Back from the item before the junction's, at most 10 items and the distance.
    bool branchFound = false;
    bool usedFound = false;
    for (int steps = 0;; ++steps) {
        if (branchFound || usedFound || steps == 10)
            break;
        if (!q->IsValid() || IdOf(*q) == 0 || distance > maxDistance)
            break;
        distance += StreetLength(map, IdOf(*q));
        q->Prev();
        const int32_t id = IdOf(*q);
        branchFound = q->IsValid() && branchSignposts_.count(id) != 0;
        usedFound = q->IsValid() && usedSignposts_.count(id) != 0;
    }
    if (!branchFound || !q->IsValid() || IdOf(*q) == 0 || distance > maxDistance)
        return result;

    Running running;
    std::optional<int32_t> usedBranch;
    for (int32_t remaining = allowedMismatches; q->IsValid() && remaining > 0; q->Next()) {
        const int32_t id = IdOf(*q);
        const auto branch = branchSignposts_.find(id);
        if (branch == branchSignposts_.end() || branch->second.empty())
            continue;
        const auto sign = signposts_.find({id, branch->second.back()});
        if (sign == signposts_.end())
            continue;
        if (result.id == -1) {
            result.id = sign->first.second;
            usedBranch = id;
        }
        if (!AccumulateSignpost(sign->second, running))
            --remaining;
    }

    if (!running.destinations.empty()) {
        const SignDestination* chosen = nullptr;
        if (!lastDestination_.empty()) {
            for (const SignDestination& candidate : running.destinations) {
                if (candidate.matched == lastDestination_) {
                    chosen = &candidate;
                    break;
                }
            }
        }
        if (!chosen) {
            chosen = &running.destinations.front();
            lastDestination_ = chosen->matched;
        }
        result.text.Set(chosen->name);
        language = chosen->language;
        result.found = 1;
        if (usedBranch) {
            branchSignposts_.erase(*usedBranch);
            signposts_.erase({*usedBranch, result.id});
            usedSignposts_[*usedBranch] = result.id;
        }
    }
    if (!running.routeNumbers.empty()) {
        result.routeNumber.Set(running.routeNumbers.front());
        result.found = 1;
    }
    if (!running.exitNumbers.empty()) {
        result.exitNumber.Set(running.exitNumbers.front());
        result.found = 1;
    }
    return result;
}

bool CSignpostCollector::AccumulateSignpost(const SignpostInfo& sign, Running& running) const
{
    bool agreed = true;
    const std::vector<SignDestination> previous = running.destinations;
    std::vector<SignDestination> parsed = ParseDestinations(sign.text);
    if (!previous.empty()) {
        running.destinations = MatchDestinations(previous, parsed);
        if (running.destinations.empty()) {
            running.destinations = previous;
            agreed = false;
        }
    } else if (lastDestination_.empty()) {
        if (running.firstSign) {
            running.destinations = std::move(parsed);
            running.firstSign = false;
        }
    } else {
        running.destinations = FilterDestinations(parsed);
        if (running.destinations.empty())
            running.destinations = std::move(parsed);
    }

    const auto narrow = [](std::vector<std::wstring>& list, std::vector<std::wstring> next) {
        if (list.empty()) {
            list = std::move(next);
            return;
        }
        std::vector<std::wstring> common = IntersectTexts(list, next);
        if (!common.empty())
            list = std::move(common);
    };
    narrow(running.routeNumbers, SplitRouteNumbers(sign.shortText1));
    narrow(running.exitNumbers, SplitExitNumbers(sign.shortText2));
    return agreed;
}

std::vector<SignDestination> CSignpostCollector::ParseDestinations(const std::wstring& text)
{
    std::vector<SignDestination> out;
    std::wstring rest = text;
    for (size_t at = rest.find(L';'); at != std::wstring::npos; at = rest.find(L';')) {
        const int32_t language = StringToInt(std::wstring_view(rest).substr(0, at));
        rest.erase(0, at + 1);
        const size_t end = rest.find(L';');
        std::wstring name = rest.substr(0, end);
        rest = end == std::wstring::npos ? std::wstring() : rest.substr(end + 1);
        // Four characters after each name are not part of it; a shorter field holds no name.
        if (name.size() <= 4)
            continue;
        name.resize(name.size() - 4);
        out.push_back({language, std::wstring(), std::move(name)});
    }
    return out;
}

std::vector<SignDestination> CSignpostCollector::MatchDestinations(const std::vector<SignDestination>& previous,
                                                                   const std::vector<SignDestination>& next) const
{
    // Each candidate once: otherwise the list doubles at every sign that agrees.
    std::vector<SignDestination> out;
    for (const SignDestination& p : previous) {
        for (const SignDestination& n : next) {
            const std::wstring& a = p.name;
            const std::wstring& b = n.name;
            if (!lastDestination_.empty() && Contains(a, lastDestination_) && Contains(b, lastDestination_))
                AppendOnce(out, {p.language, lastDestination_, a});
            else if (!p.matched.empty() && Contains(b, p.matched))
                AppendOnce(out, p);
            else if (Contains(a, b))
                AppendOnce(out, {p.language, b, a});
            else if (Contains(b, a))
                AppendOnce(out, {p.language, a, a});
        }
    }
    return out;
}

std::vector<SignDestination> CSignpostCollector::FilterDestinations(const std::vector<SignDestination>& next) const
{
    std::vector<SignDestination> out;
    for (const SignDestination& n : next) {
        if (Contains(n.name, lastDestination_) || Contains(lastDestination_, n.name))
            out.push_back({n.language, lastDestination_, n.name});
    }
    return out;
}

std::vector<std::wstring> CSignpostCollector::SplitRouteNumbers(const std::wstring& text)
{
    return Split(text, L';');
}

std::vector<std::wstring> CSignpostCollector::SplitExitNumbers(const std::wstring& text)
{
    return Split(text, L'/');
}

std::vector<std::wstring> CSignpostCollector::IntersectTexts(const std::vector<std::wstring>& previous,
                                                             const std::vector<std::wstring>& next)
{
    std::vector<std::wstring> out;
    for (const std::wstring& p : previous)
        for (const std::wstring& n : next)
            if (p == n)
                out.push_back(p);
    return out;
}
