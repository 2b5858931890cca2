/*
 * Measures how the address readers react to single flipped bits in a generated town's files.
 * WalkDamage writes the town under a temporary device root, records the answers of the undamaged
 * files, then rewrites one file at a time with one bit changed and asks the same questions again.
 * Answers are compared by position, so each round must put its queries in the same order and
 * number. Queries keeps that order for the address files and AskHouseNumbers for the house-number
 * files. The outcome of each damage is counted as unchanged, refused or wrong, and a file is
 * restored before the next one is touched.
 */
#include "tools/addressdamage/address_damage.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <optional>

#include "addresssearch/address_data_reader.h"
#include "addresssearch/address_detail_reader.h"
#include "addresssearch/candidate_list.h"
#include "addresssearch/lstreet_file.h"
#include "addresssearch/block_file_reader.h"
#include "addresssearch/index_table_reader.h"
#include "addresssearch/map_dataset_street_access.h"
#include "addresssearch/street_cross_files.h"
#include "base/component_error.h"
#include "base/file_manifest.h"
#include "base/sfs.h"
#include "mapdata/house_number.h"
#include "mapdata/map_dataset.h"
#include "mapdata/map_file_cache.h"
#include "platform/file.h"
#include "tools/mapgen/address_files.h"
#include "tools/mapgen/town_folder.h"

namespace addressdamage {

namespace {

// Limits the offsets and examples kept per file, not the count: with 40 wrong damages, wrong is 40
// while wrongAt and examples hold 16 entries each.
constexpr size_t kWrongKept = 16;

// Keeps the low byte of each character. This reverses the char by char widening with which Queries
// builds its street names.
std::string Narrow(const std::wstring& s)
{
    std::string out;
    for (wchar_t c : s)
        out.push_back(static_cast<char>(c));
    return out;
}

// The answer of one query as text: its hits in order, or "error" with the code raised.
struct Answer {
    std::string text;
    bool error = false;
    bool operator==(const Answer& other) const { return text == other.text && error == other.error; }
};

// refs: receives the street references of the hits when given.
Answer Hits(AddressHitIteratorPtr it, bool streets, const uint32_t* count = nullptr,
            std::vector<StreetRef>* refs = nullptr)
{
    Answer answer;
    if (!it) {
        answer.error = true;
        return answer;
    }
    // The limit of 10000 hits ends the walk even if a damaged file makes an iterator that stays
    // valid for ever.
    for (uint32_t n = 0; it->IsValid() && n < 10000; ++n) {
        const AddressHitPtr hit = it->Current();
        const uint32_t* ref = hit->GetReference();
        answer.text += Narrow(hit->GetName()) + "/" + std::to_string(ref[0]);
        if (streets)
            answer.text += "." + std::to_string(ref[1]);
        if (refs)
            refs->push_back(StreetRef{{ref[0], ref[1]}});
        answer.text += ";";
        it->Next();
    }
    // The count comes as a pointer because the find call that fills it is an argument of the same
    // call to Hits. It is read here, after that call has run.
    if (count)
        answer.text += "#" + std::to_string(*count);
    // A search that met the damage part-way ends with the error raised.
    answer.error = GetLastComponentError() != nullptr && GetLastComponentError()->GetCode() != 0;
    return answer;
}

// What the detail reader needs of the street index engine: the map.
class TownEngine : public IStreetEngineState {
public:
    // The pointer is not owned here. WalkDamage declares its owning pointer before the engine, so
    // the data set is released after the engine is gone.
    explicit TownEngine(MapDataset* dataset) : map_(dataset) {}
    IStreetMapAccess* GetMap() override { return &map_; }
    LStreetFile* GetLStreetFile() override { return &lstreet_; }
    int32_t GetRelatedStreetMode() override { return 1; }
    // Nothing in this class fills the index, the street file or the candidate list, and there is
    // no code table or related street finder. The map access is the only member given data.
    const StreetFileIndex& GetStreetFileIndex() override { return index_; }
    const ICodeTable* GetCodeTable() override { return nullptr; }
    CandidateList& GetCandidateList() override { return list_; }
    void ClearCandidates(CandidateList& l) override { l.Clear(); }
    std::unique_ptr<IRelatedStreetFinder> MakeRelatedStreetFinder(std::set<uint32_t>*, int32_t) override
    {
        return nullptr;
    }

private:
    MapDatasetStreetAccess map_;
    LStreetFile lstreet_;
    StreetFileIndex index_;
    CandidateList list_;
};

// Builds by hand the hit that a name search would give, with the first word of the reference as
// group record and the second as index record.
StreetHit HitOf(const StreetRef& street, const std::wstring& name)
{
    NameIndexHit hit;
    hit.name = name;
    hit.groupRecord = street.words[0];
    hit.indexRecord = street.words[1];
    return StreetHit(hit);
}

// The crossings of two streets as the user is shown them: the detail reader's points.
Answer Crossings(IStreetEngineState& engine, const StreetHit& a, const StreetHit& b)
{
    // A failed search gives an error with no text, while a successful one that finds nothing still
    // gives the found value and a colon, so the two never compare equal.
    Answer answer;
    AddressDetailReader reader(L"\\Town", &engine);
    std::vector<CrossingHitPtr> hits;
    uint8_t found = 0;
    if (!reader.FindCrossings(a, b, hits, found)) {
        answer.error = true;
        return answer;
    }
    answer.text = std::to_string(found) + ":";
    for (const CrossingHitPtr& hit : hits)
        answer.text += std::to_string(hit->GetFirstObject()) + "-" + std::to_string(hit->GetSecondObject()) + "@" +
                       std::to_string(hit->GetPoint().x) + "," + std::to_string(hit->GetPoint().y) + " " +
                       Narrow(hit->GetText()) + ";";
    return answer;
}

// Holds the fixed question list. The first call of Ask also records the crossing pairs, so it must
// run on undamaged files. After that a round has 2 answers, plus 2 per street, plus 2 per recorded
// pair: 3 streets and 4 pairs make 2 + 6 + 8 = 16.
class Queries {
public:
    Queries(const mapgen::RoadNetwork& town, const addresswriter::StreetNumbering& numbering,
            IStreetEngineState& engine)
        : engine_(engine)
    {
        filter_.region = town.countryNumber;
        // Needs at least one group; WalkDamage returns before building Queries when the numbering
        // has none.
        filter_.regionKey = numbering.groups[0].key;
        filter_.option2 = 0x001;
        for (size_t s = 0; s < town.streets.size(); ++s) {
            streets_.push_back(StreetRef{{numbering.inGroup[s], numbering.number[s]}});
            // The name is taken from the generated town and not from the files, so the input of
            // the crossing queries stays the same whatever is damaged.
            names_[numbering.number[s]] = std::wstring(town.streets[s].name.begin(), town.streets[s].name.end());
        }
    }
    // Every query once on a fresh reader; the crossings asked are those of the undamaged files.
    std::vector<Answer> Ask()
    {
        std::vector<Answer> out;
        AddressDataReader reader(kFolder, nullptr);
        reader.SetFilter(filter_);
        ClearComponentError();
        out.push_back(Hits(reader.FindStreets(L"", nullptr), true));
        ClearComponentError();
        out.push_back(Hits(reader.FindCities(L"", nullptr), false));
        // True in the first round only. Later rounds pass no list for the references, so a damaged
        // file cannot add pairs and shift the positions of the answers.
        const bool first = crossings_.empty() && !asked_;
        for (size_t s = 0; s < streets_.size(); ++s) {
            ClearComponentError();
            std::vector<StreetRef> crossing;
            out.push_back(Hits(reader.FindCrossingStreets(streets_[s], L"", nullptr), true, nullptr,
                               first ? &crossing : nullptr));
            for (const StreetRef& other : crossing)
                crossings_.push_back({streets_[s], other});
            uint32_t count = 0;
            ClearComponentError();
            out.push_back(Hits(reader.FindCitiesOfStreet(streets_[s], L"", count, nullptr), false, &count));
        }
        asked_ = true;
        for (const auto& [a, b] : crossings_) {
            uint32_t count = 0;
            ClearComponentError();
            out.push_back(Hits(reader.FindCitiesOfCrossing(a, b, L"", count, nullptr), false, &count));
            ClearComponentError();
            out.push_back(Crossings(engine_, HitOf(a, names_[a.words[1]]), HitOf(b, names_[b.words[1]])));
        }
        return out;
    }

private:
    static constexpr const wchar_t* kFolder = L"\\Town";
    IStreetEngineState& engine_;
    std::map<uint32_t, std::wstring> names_; // by street number
    AddressFilter filter_;
    std::vector<StreetRef> streets_;
    std::vector<std::pair<StreetRef, StreetRef>> crossings_;
    bool asked_ = false;
};

// The house numbers of every road as a fresh data set reads them from the files as they lie.
std::vector<Answer> AskHouseNumbers(const std::vector<int32_t>& roadIds)
{
    std::vector<Answer> out;
    // A new cache and data set for each round, so that no block read before the bit was flipped
    // can answer for the damaged file.
    const MapDatasetPtr dataset = MapDataset::Create(MapFileCache::Create(1024));
    ClearComponentError();
    if (!dataset || !dataset->Open(L"\\Town\\Town.lvl", 0)) {
        // One error per road keeps the list as long as the baseline, which the comparison by index
        // relies on.
        out.assign(roadIds.size(), Answer{"", true});
        return out;
    }
    for (int32_t id : roadIds) {
        ClearComponentError();
        HouseNumberQuery query;
        Answer answer;
        if (dataset->FindHouseNumbers(id, query, 1000)) {
            std::vector<std::wstring> numbers;
            query.ListNumbers(numbers);
            answer.text = std::to_string(query.combinedScheme) + "/" + std::to_string(query.leftScheme) + "/" +
                          std::to_string(query.rightScheme) + ":";
            for (const std::wstring& n : numbers)
                answer.text += Narrow(n) + ",";
        }
        // No numbers is an answer of its own unless the lookup raised that the files failed.
        answer.error = GetLastComponentError() != nullptr && GetLastComponentError()->GetCode() != 0;
        if (answer.error)
            answer.text.clear();
        out.push_back(answer);
    }
    dataset->Close();
    return out;
}

bool IsHouseNumberFile(const std::wstring& name)
{
    return name.size() > 4 && name.compare(name.size() - 4, 4, L".dcr") == 0;
}

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // any reader opens the file.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A device root of its own for the walk.
class Root {
public:
    Root()
    {
        // mkdtemp replaces the X characters in place, so pattern holds the real folder name
        // afterwards. If it fails, the path stays empty and the device root is not switched.
        std::string pattern = (std::filesystem::temp_directory_path() / "addressdamage.XXXXXX").string();
        if (mkdtemp(pattern.data()))
            path_ = pattern;
        previous_ = plat::GetDeviceRoot();
        if (!path_.empty())
            plat::SetDeviceRoot(path_);
    }
    ~Root()
    {
        plat::SetDeviceRoot(previous_);
        std::error_code ec;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

} // namespace

bool WalkDamage(const WalkOptions& options, std::vector<FileFigures>& out, std::string* error)
{
    out.clear();
    // Declared first and therefore destroyed last: the data set, engine and queries are gone
    // before the folder is deleted, on every return path.
    Root root;
    if (root.Path().empty()) {
        if (error)
            *error = "no temporary folder";
        return false;
    }
    SfsArchiveSet archives;
    const mapgen::RoadNetwork town = mapgen::MakeTown(options.seed, options.segments);
    mapgen::MapFiles files;
    const std::filesystem::path folder = root.Path() / "Town";
    if (!mapgen::WriteTownFolder(town, {}, folder, files, error))
        return false;
    const addresswriter::StreetNumbering numbering = addresswriter::NumberStreets(mapgen::StreetIndexKeys(town));
    if (numbering.groups.empty()) {
        if (error)
            *error = "the town has no streets";
        return false;
    }
    const MapDatasetPtr dataset = MapDataset::Create(MapFileCache::Create(1024));
    if (!dataset || !dataset->Open(L"\\Town\\Town.lvl", 0)) {
        if (error)
            *error = "the town's map does not open";
        return false;
    }
    TownEngine engine(dataset.Get());
    Queries queries(town, numbering, engine);
    // The readers are measured as they answer without the list, which refuses any damage.
    std::filesystem::remove(folder / Narrow(kManifestFileName));
    // Must come before the first damage, as this call also fixes the crossing pairs for all later
    // rounds.
    const std::vector<Answer> addressBaseline = queries.Ask();
    const std::vector<Answer> numberBaseline = AskHouseNumbers(files.roadIds);
    for (const std::vector<Answer>* answers : {&addressBaseline, &numberBaseline})
        for (const Answer& answer : *answers) {
            if (answer.error) {
                if (error)
                    *error = "the undamaged files give an error";
                return false;
            }
        }
    // An unknown name ends the walk with false, but the figures of the files before it remain in
    // out.
    for (const std::wstring& name : options.files) {
        const bool houseNumbers = IsHouseNumberFile(name);
        const std::vector<Answer>& baseline = houseNumbers ? numberBaseline : addressBaseline;
        const mapgen::MapFile* file = files.Find(name);
        if (!file) {
            if (error)
                *error = "no file " + Narrow(name);
            return false;
        }
        FileFigures figures;
        figures.name = name;
        // The zeros that pad the last block are no record's bytes.
        size_t used = file->bytes.size();
        while (used > 0 && file->bytes[used - 1] == 0)
            --used;
        figures.bytes = static_cast<uint32_t>(used);
        // Rounds up so that the limit is never exceeded: 4000 bytes with a limit of 1500 give 5499
        // / 1500 = 3, hence 1334 damages. The limit must not be zero. A file of zeros only has
        // used 0 and gets no damage.
        const size_t stride = std::max<size_t>(1, (used + options.maxDamages - 1) / options.maxDamages);
        const std::filesystem::path path = folder / Narrow(name);
        for (size_t at = 0; at < used; at += stride) {
            std::vector<uint8_t> bytes = file->bytes;
            // The bit depends on the offset: offsets 0 to 7 flip bits 0, 5, 2, 7, 4, 1, 6 and 3.
            // Each round starts from a clean copy, so damages never add up.
            bytes[at] = static_cast<uint8_t>(bytes[at] ^ (1u << (at * 5 % 8)));
            WriteFile(path, bytes);
            const std::vector<Answer> answers = houseNumbers ? AskHouseNumbers(files.roadIds) : queries.Ask();
            bool changed = false, wrong = false;
            std::string example;
            for (size_t q = 0; q < answers.size(); ++q) {
                if (answers[q] == baseline[q])
                    continue;
                changed = true;
                // Tested before wrong is updated, so the example stays that of the first answer
                // that changed without an error.
                if (!answers[q].error && !wrong)
                    example = "query " + std::to_string(q) + ": " + baseline[q].text.substr(0, 120) + " -> " +
                              answers[q].text.substr(0, 120);
                wrong = wrong || !answers[q].error;
            }
            ++figures.damages;
            // One changed answer without an error makes the damage wrong, even if the other
            // changed answers are errors.
            if (!changed) {
                ++figures.unchanged;
            } else if (!wrong) {
                ++figures.refused;
            } else {
                ++figures.wrong;
                if (figures.wrongAt.size() < kWrongKept) {
                    figures.wrongAt.push_back(static_cast<uint32_t>(at));
                    figures.examples.push_back(example);
                }
            }
        }
        // The address queries read several files together, so damage left here would distort the
        // figures of the next file.
        WriteFile(path, file->bytes);
        out.push_back(figures);
    }
    return true;
}

} // namespace addressdamage
