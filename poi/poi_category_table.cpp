/*
 * Reads category files into a catalogue of POI categories, subcategories and names, and narrows it
 * to what is available in a country, city or postal area. Writers build a new State under
 * writeLock_ and swap it in under lock_, so readers and iterators holding an older snapshot keep a
 * consistent one. AddInto registers a map, ReadMap reads its categories and ReadNames adds the
 * names in the current language. Pick builds the narrowed trees on demand and caches the latest
 * one for each kind of place. Where both locks are needed, writeLock_ is taken first.
 */
#include "poi/poi_category_table.h"

#include <cwchar>
#include <vector>

#include "base/ini_profile_reader.h"
#include "base/service_slot.h"
#include "base/services/app_functionality.h"
#include "base/utf8.h"
#include "platform/file.h"
#include "poi/place_result_items.h"
#include "poi/result_list.h"

namespace {

// Used when the parent chain yields no country. A fresh Views starts with the same number, so Pick
// then hands out the empty country tree without asking for types.
constexpr int32_t kNoCountry = 83;

const std::wstring kGeneral = L"General";
const std::wstring kBitmap = L"Bitmap";
const std::wstring kSortKeys = L"SortKeys";

std::wstring Numbered(const wchar_t* prefix, int32_t n)
{
    return prefix + std::to_wstring(n);
}

// Empty parts are kept: "3,,5" gives "3", "" and "5", and an empty text gives one empty part.
// ParsePoiTypeList relies on this to refuse lists with gaps, since an empty part reads as 0.
std::vector<std::wstring> Split(const std::wstring& text, wchar_t separator)
{
    std::vector<std::wstring> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::wstring::npos ? std::wstring::npos : at - start));
        if (at == std::wstring::npos)
            return parts;
        start = at + 1;
    }
}

// The leading decimal number of an item ("%d"-like: blanks, a sign, digits); 0 when none.
int32_t LeadingNumber(const std::wstring& item)
{
    size_t i = 0;
    while (i < item.size() && (item[i] == L' ' || item[i] == L'\t'))
        ++i;
    bool negative = false;
    if (i < item.size() && (item[i] == L'-' || item[i] == L'+'))
        negative = item[i++] == L'-';
    int64_t value = 0;
    bool any = false;
    for (; i < item.size() && item[i] >= L'0' && item[i] <= L'9'; ++i) {
        any = true;
        value = value * 10 + (item[i] - L'0');
        // Limiting the value at each digit keeps a long run of digits from overflowing the 64-bit
        // number.
        if (value > 0xFFFFFFFFll)
            value = 0xFFFFFFFFll;
    }
    if (!any)
        return 0;
    // The conversion wraps to 32 bits, so "4294967295" becomes -1, while "-5" stays -5. Text after
    // the digits is ignored: "12abc" gives 12.
    return static_cast<int32_t>(static_cast<uint32_t>(negative ? -value : value));
}

// The name of a language section value: its bytes decoded as UTF-8 with the checked decoder.
bool SetNameFromUtf8(MapObjectKey& entry, const std::wstring& value)
{
    if (value.empty())
        return false;
    std::string bytes;
    bytes.reserve(value.size());
    // Each wide character carries one byte of the file in its low 8 bits. The two characters 0xC3
    // and 0xA9 thus become the UTF-8 bytes of a single accented letter.
    for (wchar_t c : value)
        bytes.push_back(static_cast<char>(static_cast<uint32_t>(c) & 0xFFu));
    const int32_t count = Utf8CharCount(bytes.c_str());
    // Without a positive character count the entry keeps the name it had.
    if (count <= 0)
        return false;
    std::vector<wchar_t> wide(static_cast<size_t>(count) + 1, L'\0');
    Utf8ToWide(bytes.c_str(), wide.data());
    entry.SetName(std::wstring(wide.data()));
    return true;
}

using CategoryTreeIterator = CategoryRangeIterator<CategoryTree::const_iterator, CategoryKeyIsFirst>;

} // namespace

// The trees for the last country, city and postal area asked about, with the values they were
// built for. A value and its tree belong together and are used under lock_. The trees are shared
// and constant: replacing one leaves iterators over the old tree intact.
struct POICategoryTable::Views {
    std::shared_ptr<const CategoryTree> country = std::make_shared<CategoryTree>();
    std::shared_ptr<const CategoryTree> area = std::make_shared<CategoryTree>();
    std::shared_ptr<const CategoryTree> postal = std::make_shared<CategoryTree>();
    int32_t countryNumber = kNoCountry;
    int32_t objectNumber = -1;
    std::wstring postalText;
};

// Adds the types of a comma-separated list to the entry. One bad item fails the whole list and
// also clears the types gathered before it.
bool ParsePoiTypeList(const std::wstring& text, MapObjectKey& entry, uint16_t fileMap)
{
    for (const std::wstring& item : Split(text, L',')) {
        const int32_t parsed = LeadingNumber(item);
        // Only the low 16 bits count, read as signed. 65536 becomes 0 and is refused; 65535
        // becomes -1, which passes only in the global file.
        const int16_t v = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(parsed) & 0xFFFFu));
        // In a map's file the value shares the number with the map: only 1..2047 stay apart.
        if (v == 0 || (fileMap != 0xFFFF && (v < 1 || v > 2047))) {
            entry.types.clear();
            return false;
        }
        if (fileMap == 0xFFFF)
            entry.types.insert(v);
        else
            entry.types.insert(static_cast<int32_t>((static_cast<uint32_t>(fileMap) << 12) |
                                                    (static_cast<uint32_t>(v) & 0xFFFFu) | 0x800u));
    }
    return true;
}

POICategoryTable::POICategoryTable() : state_(std::make_shared<State>()), views_(std::make_unique<Views>()) {}

POICategoryTable::~POICategoryTable() = default;

void POICategoryTable::SetContext(const six::IntfPtr<IComponentContext>& context)
{
    std::lock_guard guard(lock_);
    context_ = context;
}

void POICategoryTable::SetAvailability(const std::shared_ptr<IPoiTypeAvailability>& availability)
{
    std::lock_guard guard(lock_);
    availability_ = availability;
}

// Changes only the number; the names follow when they are next read. ReadNames uses it only if the
// context offers no application functionality.
void POICategoryTable::SetLanguage(int32_t language)
{
    std::lock_guard guard(lock_);
    language_ = language;
}

void POICategoryTable::SetDataFolder(const std::wstring& folder)
{
    std::lock_guard guard(lock_);
    dataFolder_ = folder;
}

// The lock covers just the copy of the pointer. The state itself can then be read without it,
// because a published State is not changed any more; writers work on a new one.
std::shared_ptr<const POICategoryTable::State> POICategoryTable::Snapshot() const
{
    std::lock_guard guard(lock_);
    return state_;
}

// "a.map" becomes "a.cat". A path without a dot gives an empty name, which OpenCategoryFile treats
// as a failure.
std::wstring POICategoryTable::CategoryFileOf(const std::wstring& mapPath)
{
    const size_t dot = mapPath.rfind(L'.');
    if (dot == std::wstring::npos)
        return {};
    return mapPath.substr(0, dot + 1) + L"cat";
}

void POICategoryTable::Publish(std::shared_ptr<State> state, bool resetAreaViews, bool resetAllViews,
                               uint32_t removedMapKey)
{
    // State and caches change under one hold of the lock, so Pick cannot see the new state with
    // caches that are about to be reset. Clearing allTypes_ makes GetAllTypes gather the types
    // again.
    std::lock_guard guard(lock_);
    state_ = std::move(state);
    allTypes_.clear();
    if (resetAllViews) {
        views_ = std::make_unique<Views>();
        return;
    }
    if (resetAreaViews) {
        views_->area = std::make_shared<CategoryTree>();
        views_->postal = std::make_shared<CategoryTree>();
        // The number and the text must be reset along with the trees. Otherwise the next query for
        // the same city or postal area would count as cached and get the empty tree.
        views_->objectNumber = -1;
        views_->postalText.clear();
        // The country view stays, without what the removed map gave it.
        auto country = std::make_shared<CategoryTree>();
        for (const auto& [key, children] : *views_->country) {
            // Both the removed map's own categories and its subcategories under other maps'
            // categories go. The work is done on a new tree because iterators may still hold the
            // old one.
            if (static_cast<uint32_t>(key.mapKey) == removedMapKey)
                continue;
            CategoryKeySet kept;
            for (const CategoryKey& child : children)
                if (static_cast<uint32_t>(child.mapKey) != removedMapKey)
                    kept.insert(child);
            country->emplace(key, std::move(kept));
        }
        views_->country = std::move(country);
    }
}

namespace {

// The category file of a map entry (its name goes to file): the global "poi.cat" itself, a
// map's "<map>.cat" beside it, else the member of the map's archive. The profile reader makes
// a missing plain file; a missing category file (or map archive) is a failure, never an empty
// file beside the map.
six::RefCntPtr<IniProfileReader> OpenCategoryFile(const MapFileEntryPtr& entry, std::wstring& file)
{
    std::wstring archive;
    if (entry->mapKey == 0) {
        file = entry->filePath;
    } else {
        file = POICategoryTable::CategoryFileOf(entry->filePath);
        if (!plat::FileExists(file))
            archive = entry->filePath;
    }
    if (file.empty() || !plat::FileExists(archive.empty() ? file : archive))
        return {};
    six::RefCntPtr<IniProfileReader> ini = IniProfileReader::GetInstance();
    if (!ini || !ini->Open(file, archive))
        return {};
    return ini;
}

} // namespace

// Reads one map's categories into the state. In the global file, a line Cat_3 with "10,11|1,2"
// makes category 3 with types 10 and 11 and the children SubCat_1 and SubCat_2. A malformed type
// list of a category or subcategory ends the reading with false, and what was read before stays in
// the state.
bool POICategoryTable::ReadMap(State& state, const MapFileEntryPtr& entry)
{
    std::wstring file;
    six::RefCntPtr<IniProfileReader> ini = OpenCategoryFile(entry, file);
    if (!ini)
        return false;
    // 0xFFFF tells ParsePoiTypeList to keep the numbers of the global file as they are, without a
    // map number.
    const uint16_t fileMap = entry->mapKey != 0 ? entry->mapNumber : 0xFFFF;
    const int32_t mapKey = static_cast<int32_t>(entry->mapKey);

    ini->LoadSection(file, kGeneral, false);
    ini->LoadSection(file, kBitmap, false);
    const int32_t useSortKey = ini->GetInt(file, kGeneral, L"UseSortKey", 0);
    if (useSortKey == 1)
        ini->LoadSection(file, kSortKeys, false);
    const int32_t count = ini->GetInt(file, kGeneral, L"NumCat", 0);

    for (int32_t i = 1; i <= count; ++i) {
        MapObjectKey category;
        const std::wstring key = Numbered(L"Cat_", i);
        std::wstring line, bitmap;
        ini->GetString(line, file, kGeneral, key, L"");
        ini->GetString(bitmap, file, kBitmap, key, L"");
        category.SetBitmap(bitmap);
        // Without UseSortKey 1 the sort key is -1, which the merged list puts after the set ones.
        const int32_t sortKey = useSortKey == 1 ? ini->GetInt(file, kSortKeys, key, -1) : -1;
        const size_t bar = line.find(L'|');
        const std::wstring typeList = line.substr(0, bar);
        const std::wstring subList = bar == std::wstring::npos ? std::wstring() : line.substr(bar + 1);
        if (!ParsePoiTypeList(typeList, category, fileMap)) {
            ini->Close(file);
            return false;
        }
        category.SetIds(sortKey, i, mapKey);
        category.level = 0;
        const CategoryKey categoryKey = category.GetIds();
        // emplace would leave an existing entry unchanged, so the old one is erased to let the
        // latest reading win.
        state.entries.erase(categoryKey);
        state.entries.emplace(categoryKey, category);
        // Keeps the category's types as its own line gives them, before base subcategories add
        // more. RemoveMap needs them to take such additions back.
        state.ownTypes[categoryKey] = category.types;

        CategoryKeySet children;
        if (!subList.empty()) {
            for (const std::wstring& item : Split(subList, L',')) {
                const int32_t j = LeadingNumber(item);
                MapObjectKey sub;
                const std::wstring subKey = Numbered(L"SubCat_", j);
                std::wstring subLine, subBitmap;
                ini->GetString(subBitmap, file, kBitmap, subKey, L"");
                sub.SetBitmap(subBitmap);
                ini->GetString(subLine, file, kGeneral, subKey, L"");
                if (!ParsePoiTypeList(subLine, sub, fileMap)) {
                    ini->Close(file);
                    return false;
                }
                // The id packs the category into the upper half and the subcategory into the
                // lower: category 3 with subcategory 2 gives 196608 + 2 = 196610. A subcategory
                // listed under two categories therefore gets two separate entries.
                sub.SetIds(
                    -1, static_cast<int32_t>((static_cast<uint32_t>(i) << 16) | (static_cast<uint32_t>(j) & 0xFFFFu)),
                    mapKey);
                sub.level = 1;
                state.entries.erase(sub.GetIds());
                state.entries.emplace(sub.GetIds(), sub);
                children.insert(sub.GetIds());
            }
        }
        state.categories.emplace(categoryKey, std::move(children));
    }

    // Base subcategories: hung under the global file's categories, which then stand for their types too.
    for (int32_t n = ini->GetInt(file, kGeneral, L"BaseSubCatBegin", 0);; ++n) {
        const std::wstring key = Numbered(L"BaseSubCat_", n);
        std::wstring line, bitmap;
        ini->GetString(line, file, kGeneral, key, L"");
        // There is no count for these lines; the first missing or empty number ends the run.
        if (line.empty())
            break;
        MapObjectKey base;
        ini->GetString(bitmap, file, kBitmap, key, L"");
        base.SetBitmap(bitmap);
        base.level = 2;
        const size_t bar = line.find(L'|');
        // A malformed list ends the base subcategories here but does not make the map fail, unlike
        // a malformed category line.
        if (!ParsePoiTypeList(line.substr(0, bar), base, fileMap))
            break;
        if (bar == std::wstring::npos)
            continue;
        for (const std::wstring& item : Split(line.substr(bar + 1), L',')) {
            const int32_t c = LeadingNumber(item);
            // The order of the keys goes by map key and id, so the -1 finds the parent whatever
            // its sort key is. The global file must have been read before, or there is no parent
            // to hang the subcategory under.
            auto parent = state.categories.find(CategoryKey{-1, c, 0});
            if (parent == state.categories.end())
                continue;
            // The key carries the map that supplies the subcategory, not the parent's key 0, so
            // that RemoveMap can find it again.
            const CategoryKey baseKey{
                -1, static_cast<int32_t>((static_cast<uint32_t>(c) << 16) | (static_cast<uint32_t>(n) & 0xFFFFu)),
                mapKey};
            MapObjectKey stored = base;
            stored.SetIds(baseKey.sortKey, baseKey.id, baseKey.mapKey);
            state.entries.erase(baseKey);
            state.entries.emplace(baseKey, stored);
            parent->second.insert(baseKey);
            auto parentEntry = state.entries.find(parent->first);
            // BuildView looks at children only for types the parent holds. Without these added
            // types the new child could be missing from every view.
            if (parentEntry != state.entries.end())
                parentEntry->second.types.insert(base.types.begin(), base.types.end());
        }
    }
    // ReadNames opens and closes the category file itself, so this use of it ends first.
    ini->Close(file);
    ReadNames(state, entry);
    // Categories of maps read earlier count too: a map that adds none still gives true when the
    // state already has some.
    return !state.categories.empty();
}

// Sets the names of one map's entries from the section named by the language number. The map must
// already be registered in the state, which is why AddInto enters it before reading. Entries
// without a usable value keep their names.
bool POICategoryTable::ReadNames(State& state, const MapFileEntryPtr& entry)
{
    if (!entry || state.maps.count(entry->mapKey) == 0)
        return false;
    std::wstring file;
    six::RefCntPtr<IniProfileReader> ini = OpenCategoryFile(entry, file);
    if (!ini)
        return false;
    int32_t language = 0;
    six::IntfPtr<IComponentContext> context;
    {
        // The lock is held only to copy the two fields, so the calls on the context below run
        // without it.
        std::lock_guard guard(lock_);
        language = language_;
        context = context_;
    }
    if (context)
        if (std::shared_ptr<IAppFunctionality> app = context->GetAppFunctionality())
            language = app->GetLanguage();
    wchar_t section[16];
    std::swprintf(section, 16, L"%i", static_cast<int>(language));
    ini->LoadSection(file, section, true);
    const int32_t mapKey = static_cast<int32_t>(entry->mapKey);
    // Entries are ordered by map key and then id, so starting at id 0 and stopping at another map
    // key visits just this map's entries. Base subcategories hung under global categories are
    // among them, as they carry this map's key.
    for (auto it = state.entries.lower_bound(CategoryKey{-1, 0, mapKey});
         it != state.entries.end() && it->first.mapKey == mapKey; ++it) {
        const wchar_t* prefix = it->second.level == 0 ? L"Cat_" : it->second.level == 1 ? L"SubCat_" : L"BaseSubCat_";
        std::wstring value;
        // The low 16 bits give back the number used in the file: id 196610 at level 1 reads
        // SubCat_2.
        ini->GetString(value, file, section, Numbered(prefix, it->first.id & 0xFFFF), L"");
        SetNameFromUtf8(it->second, value);
    }
    ini->Close(file);
    return true;
}

bool POICategoryTable::AddInto(State& state, const MapFileEntryPtr& entry)
{
    // A map key that is already registered is not read again; the result then only tells whether
    // the catalogue has categories at all.
    if (!state.maps.emplace(entry->mapKey, entry).second)
        return !state.categories.empty();
    // What was read before a failure stays, as does the entry.
    return ReadMap(state, entry);
}

bool POICategoryTable::AddMap(const MapFileEntryPtr& entry)
{
    if (!entry)
        return false;
    std::lock_guard writer(writeLock_);
    auto state = std::make_shared<State>(*Snapshot());
    const bool result = AddInto(*state, entry);
    // Published even after a failed reading, because the entry and the part already read are kept.
    Publish(state, false, false, 0);
    return result;
}

// Takes a map out of the state together with what it added to categories of other maps. Its own
// entries can go by map key alone; types merged into a foreign category have to be worked out
// again.
void POICategoryTable::RemoveMap(const MapFileEntryPtr& entry)
{
    if (!entry)
        return;
    std::lock_guard writer(writeLock_);
    auto state = std::make_shared<State>(*Snapshot());
    const uint32_t mapKey = entry->mapKey;
    state->maps.erase(mapKey);
    for (auto it = state->entries.begin(); it != state->entries.end();)
        it = static_cast<uint32_t>(it->first.mapKey) == mapKey ? state->entries.erase(it) : std::next(it);
    for (auto it = state->ownTypes.begin(); it != state->ownTypes.end();)
        it = static_cast<uint32_t>(it->first.mapKey) == mapKey ? state->ownTypes.erase(it) : std::next(it);
    for (auto it = state->categories.begin(); it != state->categories.end();) {
        if (static_cast<uint32_t>(it->first.mapKey) == mapKey) {
            it = state->categories.erase(it);
            continue;
        }
        // The removed map's base subcategories leave the other files' categories, and so do
        // the types they added.
        bool changed = false;
        for (auto child = it->second.begin(); child != it->second.end();) {
            if (static_cast<uint32_t>(child->mapKey) == mapKey) {
                child = it->second.erase(child);
                changed = true;
            } else {
                ++child;
            }
        }
        if (changed) {
            auto own = state->ownTypes.find(it->first);
            auto categoryEntry = state->entries.find(it->first);
            if (categoryEntry != state->entries.end()) {
                // Starts from the category's own types and adds those of the base subcategories
                // that remain. Merely subtracting the removed types could lose one that another
                // source also supplies. With own type 10 and base types 22540 and 26636 from two
                // maps, removing the first map leaves 10 and 26636.
                std::set<int32_t> types = own != state->ownTypes.end() ? own->second : std::set<int32_t>();
                for (const CategoryKey& child : it->second) {
                    auto childEntry = state->entries.find(child);
                    if (childEntry != state->entries.end() && childEntry->second.level == 2)
                        types.insert(childEntry->second.types.begin(), childEntry->second.types.end());
                }
                categoryEntry->second.types = std::move(types);
            }
        }
        ++it;
    }
    Publish(state, true, false, mapKey);
}

bool POICategoryTable::Reload(const MapFileEntryPtr& globalEntry)
{
    if (!globalEntry)
        return false;
    // Built whole and published once: readers see the old catalogue or the new one.
    std::lock_guard writer(writeLock_);
    const std::map<uint32_t, MapFileEntryPtr> maps = Snapshot()->maps;
    auto state = std::make_shared<State>();
    // The global file goes first, because the base subcategories of the other maps look for their
    // parents among its categories.
    bool result = AddInto(*state, globalEntry);
    for (const auto& [key, entry] : maps)
        if (key != 0)
            result = AddInto(*state, entry) || result;
    Publish(state, false, true, 0);
    return result;
}

bool POICategoryTable::LoadNames(const MapFileEntryPtr& entry)
{
    if (!entry)
        return false;
    std::lock_guard writer(writeLock_);
    auto state = std::make_shared<State>(*Snapshot());
    if (!ReadNames(*state, entry))
        return false;
    std::lock_guard guard(lock_);
    state_ = std::move(state); // names only: views and types stay
    return true;
}

// Each map's names are published separately. The first failure stops the loop, and the maps
// handled before it keep their new names. The snapshot held here keeps the list of maps in place
// while LoadNames replaces the state.
bool POICategoryTable::LoadAllNames()
{
    const std::shared_ptr<const State> state = Snapshot();
    for (const auto& [key, entry] : state->maps)
        if (!LoadNames(entry))
            return false;
    return true;
}

// Keeps the categories that hold at least one of the given types. For type 10, a category with 10
// and 11 stays, its child with 10 stays and its child with 11 is dropped. A category may remain
// without children, and an empty set of types gives an empty view.
std::shared_ptr<const CategoryTree> POICategoryTable::BuildView(const State& state,
                                                                const std::set<int32_t>& types) const
{
    auto view = std::make_shared<CategoryTree>();
    for (const auto& [key, children] : state.categories) {
        auto entry = state.entries.find(key);
        if (entry == state.entries.end())
            continue;
        bool kept = false;
        CategoryKeySet keptChildren;
        for (int32_t type : types) {
            if (entry->second.types.count(type) == 0)
                continue;
            kept = true;
            // Every child that holds an available type is kept.
            for (const CategoryKey& child : children) {
                auto childEntry = state.entries.find(child);
                if (childEntry != state.entries.end() && childEntry->second.types.count(type) != 0)
                    keptChildren.insert(child);
            }
        }
        if (kept)
            view->emplace(key, std::move(keptChildren));
    }
    return view;
}

// Chooses the tree that answers a query and returns it with the state taken under the same lock. A
// null tree means no narrowing, and callers then use the state's whole tree. A city in the parent
// chain goes before a postal area. The availability is asked while lock_ is held, so a slow answer
// delays the other users of that lock.
POICategoryTable::ViewPick POICategoryTable::Pick(const ResultItemPtr& parent, bool countryMode)
{
    std::lock_guard guard(lock_);
    ViewPick pick{state_, nullptr};
    if (countryMode) {
        int32_t country = kNoCountry;
        if (parent)
            GetChainAreaCode(parent, 0, &country);
        // The tree is built only when the country differs from the last one; repeated queries
        // share the cached tree.
        if (country != views_->countryNumber) {
            views_->countryNumber = country;
            std::set<int32_t> types;
            if (availability_)
                availability_->TypesOfCountry(country, types);
            views_->country = BuildView(*state_, types);
        }
        pick.tree = views_->country;
        return pick;
    }
    if (!parent)
        return pick;
    if (ResultItemPtr city = FindResultItemOfType(parent, kResultCity)) {
        const auto* kind = dynamic_cast<const ResultItemKind6*>(city.Get());
        const int32_t number = kind ? kind->GetCityNumber() : -1;
        if (number != views_->objectNumber) {
            views_->objectNumber = number;
            std::set<int32_t> types;
            if (availability_)
                availability_->TypesOfCity(number, types);
            views_->area = BuildView(*state_, types);
        }
        pick.tree = views_->area;
        return pick;
    }
    if (ResultItemPtr postal = FindResultItemOfType(parent, kResultPlace)) {
        const wchar_t* text = postal->GetText();
        if (text && views_->postalText != text) {
            views_->postalText = text;
            int32_t country = 0;
            GetChainAreaCode(parent, 0, &country);
            std::set<int32_t> types;
            if (availability_)
                availability_->TypesOfPostalArea(country, views_->postalText, types);
            views_->postal = BuildView(*state_, types);
        }
        pick.tree = views_->postal;
        return pick;
    }
    // A parent with neither city nor postal area gets an empty tree, unlike a null parent, which
    // gets everything. The number is reset too, so that the next query for a city builds its tree
    // again.
    views_->area = std::make_shared<CategoryTree>();
    views_->objectNumber = -1;
    pick.tree = views_->area;
    return pick;
}

CategoryIteratorPtr POICategoryTable::GetCategories(const ResultItemPtr& parent, bool countryMode, int32_t mapKey)
{
    six::IntfPtr<IComponentContext> context;
    {
        std::lock_guard guard(lock_);
        context = context_;
    }
    if (!IsNaviLibOpen(context))
        return {};
    ViewPick pick = Pick(parent, countryMode);
    const CategoryTree& tree = pick.tree ? *pick.tree : pick.state->categories;
    auto begin = tree.begin();
    auto end = tree.end();
    if (mapKey != -1) {
        const uint32_t key = static_cast<uint32_t>(mapKey);
        // One map's categories lie side by side in the tree. For map key 5 the range starts at the
        // first key of map 5 and ends before the first key of map 6.
        begin = tree.lower_bound(CategoryKey{-1, 0, mapKey});
        end = key == 0xFFFFFFFFu ? tree.end() : tree.lower_bound(CategoryKey{-1, 0, static_cast<int32_t>(key + 1)});
    }
    // The range points into the picked tree or the state. Both are handed over with it, because
    // pick ends here and a later Publish may drop the table's own references.
    return CategoryIteratorPtr(new CategoryTreeIterator(pick.state, begin, end, pick.tree));
}

int32_t POICategoryTable::CountCategories(const ResultItemPtr& parent, bool countryMode)
{
    ViewPick pick = Pick(parent, countryMode);
    return static_cast<int32_t>(pick.tree ? pick.tree->size() : pick.state->categories.size());
}

// Without a parent the children come from the whole catalogue. The result is null when the
// category is not in the chosen tree, so callers have to test it.
CategoryIteratorPtr POICategoryTable::GetSubcategories(const CategoryKey& category, const ResultItemPtr& parent)
{
    ViewPick pick = parent ? Pick(parent, false) : ViewPick{Snapshot(), nullptr};
    const CategoryTree& tree = pick.tree ? *pick.tree : pick.state->categories;
    auto it = tree.find(category);
    if (it == tree.end())
        return {};
    return IterateCategoryKeys(pick.state, it->second, pick.tree);
}

int32_t POICategoryTable::CountSubcategories(const CategoryKey& category, const ResultItemPtr& parent)
{
    ViewPick pick = parent ? Pick(parent, false) : ViewPick{Snapshot(), nullptr};
    const CategoryTree& tree = pick.tree ? *pick.tree : pick.state->categories;
    auto it = tree.find(category);
    // -1 means the category is not in the tree; 0 means that it is there without children.
    return it == tree.end() ? -1 : static_cast<int32_t>(it->second.size());
}

bool POICategoryTable::GetEntry(const CategoryKey& key, MapObjectKey& out)
{
    std::shared_ptr<const State> state = Snapshot();
    auto it = state->entries.find(key);
    if (it == state->entries.end())
        return false;
    out = it->second;
    return true;
}

// Tests the first element last, so a later match is preferred. If the first holds 10 and 11 and
// the second only 11, a search for 11 gives the second and a search for 10 the first. On failure
// out is left as it was, and the iterator has been moved in any case unless it was already at its
// end.
bool POICategoryTable::FindInIterator(CategoryIterator& it, int32_t poiType, MapObjectKey& out)
{
    if (!it.IsValid())
        return false;
    // Taken as a copy, because the iterator moves on before the element is tested.
    const MapObjectKey first = it.Current();
    it.Next();
    for (; it.IsValid(); it.Next()) {
        if (it.Current().Contains(poiType)) {
            out = it.Current();
            return true;
        }
    }
    if (first.Contains(poiType)) {
        out = first;
        return true;
    }
    return false;
}

bool POICategoryTable::FindCategoryOfType(int32_t poiType, MapObjectKey& out)
{
    // Searches the whole catalogue, not a narrowed view; the snapshot stays alive for as long as
    // the iterator runs over it.
    std::shared_ptr<const State> state = Snapshot();
    CategoryTreeIterator it(state, state->categories.begin(), state->categories.end());
    return FindInIterator(it, poiType, out);
}

bool POICategoryTable::FindSubcategoryOfType(const CategoryKey& category, int32_t poiType, MapObjectKey& out)
{
    CategoryIteratorPtr it = GetSubcategories(category, ResultItemPtr());
    return it && FindInIterator(*it, poiType, out);
}

bool POICategoryTable::GetAllTypes(std::set<int32_t>& out)
{
    std::lock_guard guard(lock_);
    // The set is gathered on the first call and reused until Publish clears it.
    if (!state_->categories.empty() && allTypes_.empty()) {
        for (const auto& [key, children] : state_->categories) {
            auto entry = state_->entries.find(key);
            if (entry == state_->entries.end() || !entry->second.IsValid())
                continue;
            allTypes_.insert(entry->second.types.begin(), entry->second.types.end());
            // A category without a type list contributes its range, both ends included. The 64-bit
            // counter lets the loop end even when rangeHigh is the largest 32-bit value.
            if (entry->second.types.empty())
                for (int64_t t = entry->second.rangeLow; t <= entry->second.rangeHigh; ++t)
                    allTypes_.insert(static_cast<int32_t>(t));
        }
    }
    out = allTypes_;
    return !out.empty();
}

// Adds to what the caller's set already holds, whereas the signed overload replaces the contents.
void POICategoryTable::GetAllTypes(std::set<uint32_t>& out)
{
    std::set<int32_t> types;
    GetAllTypes(types);
    for (int32_t t : types)
        out.insert(static_cast<uint32_t>(t));
}

MapFileEntryPtr POICategoryTable::GetMap(uint32_t mapKey)
{
    std::shared_ptr<const State> state = Snapshot();
    auto it = state->maps.find(mapKey);
    return it == state->maps.end() ? MapFileEntryPtr() : it->second;
}

MapFileEntryPtr POICategoryTable::GetMapOfType(int32_t poiType)
{
    MapObjectKey found;
    if (!FindCategoryOfType(poiType, found))
        return {};
    return GetMap(static_cast<uint32_t>(found.GetIds().mapKey));
}

// The returned pointer does not own the catalogue; the holder does. The pointer may be used only
// while the holder keeps its reference. It is null when the context has no catalogue or one of
// another class.
POICategoryTable* CatalogueOf(const six::IntfPtr<IComponentContext>& context, six::RefCntPtr<IPoiCategoryTable>& holder)
{
    holder.Reset();
    if (context)
        if (INaviLibCoreComponents* core = context->GetCore())
            holder = core->GetPoiCategories();
    return dynamic_cast<POICategoryTable*>(holder.Get());
}

int32_t POICategoryTable::ReloadAll(const std::wstring& categoryFile)
{
    MapFileEntryPtr global(new MapFileEntry);
    // No map key is set, so the entry keeps the default one. OpenCategoryFile takes the path as it
    // stands only for key 0.
    global->filePath = categoryFile;
    return Reload(global) ? 1 : 0;
}

void POICategoryTable::ReloadForLanguage()
{
    LoadAllNames();
}

namespace {

// Keeps the catalogue alive for as long as the slot holds it.
class PoiTypeSourceAdapter : public IPoiTypeSource {
public:
    explicit PoiTypeSourceAdapter(const POICategoryTablePtr& table) : table_(table) {}
    // Calling through the interface picks its unsigned overload rather than the table's signed
    // one.
    void GetAllTypes(std::set<uint32_t>& out) override { static_cast<IPoiTypeSource&>(*table_).GetAllTypes(out); }

private:
    POICategoryTablePtr table_;
};

} // namespace

// Makes the table available as the source of POI types. A null table empties the slot, which also
// gives up the slot's hold on the adapter and its table.
void InstallPoiCategoryTable(const POICategoryTablePtr& table)
{
    if (!table) {
        ServiceSlot<IPoiTypeSource>::Clear();
        return;
    }
    ServiceSlot<IPoiTypeSource>::InstallObject(std::make_shared<PoiTypeSourceAdapter>(table));
}
