/*
 * Supplies the administrative areas of a result chain, from country and federal state down to
 * places, and the result elements that stand for them. A completer takes the map object of the
 * chain's top element, adds the area of its own level if it is absent, and passes the chain on to
 * an inner completer for the next level. The elements fetch names, codes and positions only when
 * asked and keep them until the number, record or language changes. Their text forms are written
 * and read field by field, so each WriteText and its ReadText must change together.
 */
#include "poi/area_result_items.h"

#include <mutex>
#include <vector>

#include "addresssearch/street_index_engine.h"
#include "base/escaped_fields.h"
#include "base/services/app_functionality.h"
#include "mapdata/retrieval_engine.h"
#include "poi/country_codes.h"
#include "poi/result_actions.h"
#include "poi/result_text.h"

namespace {

constexpr int32_t kCountryOfLevel1Rule = 48; // names of its level-1 areas repeat the object's text

int32_t CurrentMapLanguage(const six::IntfPtr<IComponentContext>& context)
{
    std::shared_ptr<IAppFunctionality> app = context ? context->GetAppFunctionality() : nullptr;
    return MapLanguageCode(app ? app->GetLanguage() : 0);
}

// The name is empty when there is no context or engine, which the Accept methods below take as a
// reason to turn the element down.
std::wstring AreaName(const six::IntfPtr<IComponentContext>& context, int32_t areaKey)
{
    std::wstring name;
    six::IntfPtr<IRetrievalEngine> engine;
    if (context)
        context->GetRetrievalEngine(engine);
    if (engine)
        engine->GetAreaName(name, areaKey);
    return name;
}

} // namespace

// Adds at most one element and then hands the chain on. Each way out goes through handOn, so an
// area that is missing or cannot be named does not keep the levels behind it from being filled.
// The result is that of the inner completer, or true without one.
bool AreaCompleter::Process(ResultItemPtr& chain, bool final)
{
    auto handOn = [&] {
        if (!inner_)
            return true;
        return final ? inner_->Finish(chain) : inner_->Complete(chain);
    };
    ResultItemImpl* top = AsResultItemImpl(chain);
    if (!top)
        return handOn();
    // An element that has a name is left alone. One without a name is reused and filled in place
    // further down, so the chain does not get a second element of the same type.
    ResultItemPtr found = FindResultItemOfType(chain, type_);
    if (found && found->GetName())
        return handOn();
    six::RefCntPtr<MapObject> object = top->GetMapObject();
    if (!object)
        return handOn();
    std::vector<int32_t> areas;
    object->GetAreasOfType(areas, level_);
    if (areas.empty() || areas[0] == -1)
        return handOn();

    ResultItemPtr element = found ? found : CreateResultItem(type_, 0);
    ResultItemImpl* impl = AsResultItemImpl(element);
    if (!impl)
        return handOn();
    impl->SetFilter(context_);
    const std::wstring name = AreaName(context_, areas[0]);
    impl->SetName(name.c_str());
    bool keep = true;
    // Leaves out a level-1 area whose name only repeats the beginning of the top element's text:
    // with the text "Foo Bar" an area "Foo" is not attached, an area "Bar" is. An empty name
    // counts as a beginning too.
    if (level_ == 1 && object->GetCountryNumber() == kCountryOfLevel1Rule && !top->Text().empty() &&
        name.size() <= top->Text().size() && top->Text().compare(0, name.size(), name) == 0)
        keep = false;
    if (keep && !Accept(*impl, object.Get()))
        keep = false;
    // Only a newly made element is attached; a reused one is in the chain already and has its name
    // whatever the outcome here.
    if (keep && !found)
        AttachResultChain(chain, element);
    return handOn();
}

// The last area level of the completers built here: what follows is the callback adapter rather
// than another area.
CountryCompleter::CountryCompleter(const six::IntfPtr<IComponentContext>& context)
    : AreaCompleter(context, std::make_unique<CallbackAdapter>(context), 10, kResultCountry)
{}

bool CountryCompleter::Accept(ResultItemImpl& element, MapObject* object)
{
    // The number is set before the name is tested, because SetCountryNumber drops the name of an
    // element that holds the record of another country.
    if (auto* country = dynamic_cast<CountryResultItem*>(&element); country && object)
        country->SetCountryNumber(object->GetCountryNumber());
    return !element.Name().empty();
}

// Goes on with the level-9 area and through it with the country, so starting at the state fills
// all three.
StateCompleter::StateCompleter(const six::IntfPtr<IComponentContext>& context)
    : AreaCompleter(context, MakeAreaCompleter(kResultArea9, context), 8, kResultFederalState)
{}

bool StateCompleter::Accept(ResultItemImpl& element, MapObject* object)
{
    if (auto* state = dynamic_cast<FederalStateResultItem*>(&element); state && object)
        state->SetStateId(object->GetFederalStateNumber());
    return !element.Name().empty();
}

// Each type starts at its own level and continues with larger areas: types 3 and 20 continue with
// the state, then level 9, then the country. A type without a completer gives a null pointer,
// which the caller has to expect.
std::unique_ptr<CallbackAdapter> MakeAreaCompleter(int32_t type, const six::IntfPtr<IComponentContext>& context)
{
    switch (type) {
    case kResultCountry:
        return std::make_unique<CountryCompleter>(context);
    case kResultArea9:
        return std::make_unique<AreaCompleter>(context, std::make_unique<CountryCompleter>(context), 9, type);
    case kResultFederalState:
        return std::make_unique<StateCompleter>(context);
    case kResultArea3:
        return std::make_unique<AreaCompleter>(context, std::make_unique<StateCompleter>(context), 3, type);
    case kResultArea20:
        return std::make_unique<AreaCompleter>(context, std::make_unique<StateCompleter>(context), 20, type);
    case kResultPlace:
        return MakePlaceCompleter(context);
    case kResultArea1:
        return std::make_unique<AreaCompleter>(context, MakeCityCompleter(context), 1, type);
    default:
        return nullptr;
    }
}

// Country.

bool CountryResultItem::IsSameAs(const ResultItemPtr& other) const
{
    // The number is compared on top of the base class's test. Two countries without a number both
    // report 0 and pass this part.
    auto* country = dynamic_cast<CountryResultItem*>(other.Get());
    return ResultItemImpl::IsSameAs(other) && country && country->GetCountryNumber() == GetCountryNumber();
}

// Looks the country up again whenever the map language differs from the one last seen, so a
// language switch shows at the next call. If there is no record or it has no name, the present
// name stays.
const wchar_t* CountryResultItem::GetName()
{
    std::lock_guard lock(LazyMutex()); // the refresh may run on the worker and the interface at once
    const int32_t language = CurrentMapLanguage(Context());
    if (language != languageSeen_) {
        // Noted before the look-up, so an unsuccessful one is not repeated on each call, but only
        // after another language change or once the value is set back to -1.
        languageSeen_ = language;
        six::RefCntPtr<StreetIndexEngine> index;
        if (IsNaviLibOpen(Context()))
            Context()->GetStreetIndex(index);
        if (index && GetCountryNumber() != 0) {
            CountryEntryPtr record = index->GetCountry(static_cast<uint16_t>(GetCountryNumber()), language);
            if (record && !record->GetName().empty())
                SetRecord(record);
        }
    }
    return ResultItemImpl::GetName();
}

six::IntfPtr<IResultValues> CountryResultItem::GetPayload()
{
    // The code is worked out from the number on first demand. SetCountryNumber and SetRecord
    // remove it, which is what keeps it in step with the number.
    if (!Values().Has(kValueCountryCode) && GetCountryNumber() != 0) {
        std::wstring code;
        CountryCodeText(code, GetCountryNumber());
        Values().SetText(kValueCountryCode, code);
    }
    return ResultItemImpl::GetPayload();
}

std::unique_ptr<IResultCompleter> CountryResultItem::CreateCompleter()
{
    return MakeAreaCompleter(kResultCountry, Context());
}

six::RefCntPtr<ResultItemImpl> CountryResultItem::Clone() const
{
    return six::RefCntPtr<ResultItemImpl>(new CountryResultItem(*this));
}

// The record and the name are dropped only if a record of another country is held. A name without
// a record survives, which ReadText relies on: it reads the name before the number.
void CountryResultItem::SetCountryNumber(int32_t number)
{
    Values().SetNumber(kValueCountryNumber, number);
    Values().Remove(kValueCountryCode);
    if (record_ && record_->GetNumber() != number) {
        record_.Reset();
        SetName(nullptr);
        languageSeen_ = -1;
    }
}

// A country number of 0 stands for none, and the look-ups in GetName and GetPayload are skipped
// for it.
int32_t CountryResultItem::GetCountryNumber() const
{
    // Read without the load hook: the map is ours.
    int32_t number = 0;
    const_cast<ResultValueMap&>(Values()).GetNumber(kValueCountryNumber, number);
    return number;
}

// A null record empties the element: number, name and code go, and the language is forgotten so
// that the next GetName looks again. A record brings its own number and name along.
void CountryResultItem::SetRecord(const CountryEntryPtr& record)
{
    if (record.Get() != record_.Get())
        record_ = record;
    Values().Remove(kValueCountryCode);
    if (record_) {
        Values().SetNumber(kValueCountryNumber, record_->GetNumber());
        SetName(record_->GetName().c_str());
    } else {
        Values().Remove(kValueCountryNumber);
        SetName(nullptr);
        languageSeen_ = -1;
    }
}

// Federal state.

bool FederalStateResultItem::IsSameAs(const ResultItemPtr& other) const
{
    // Only the low 16 bits are compared. An element without an id reports -1, which becomes 65535
    // here, so two of them agree in this part.
    auto* state = dynamic_cast<FederalStateResultItem*>(other.Get());
    return ResultItemImpl::IsSameAs(other) && state && (state->GetStateId() & 0xFFFF) == (GetStateId() & 0xFFFF);
}

// Works like the country's name look-up, with a reference name as additional help. An id of 0
// means no state: name and reference are cleared and null is returned.
const wchar_t* FederalStateResultItem::GetName()
{
    std::lock_guard lock(LazyMutex());
    const int32_t language = CurrentMapLanguage(Context());
    if (language != languageSeen_) {
        languageSeen_ = language;
        const int32_t id = GetStateId() & 0xFFFF;
        if (id == 0) {
            SetName(nullptr);
            referenceName_.clear();
            referenceFromRecord_ = false;
            return nullptr;
        }
        // The reference name is passed along only when it did not come from a record, as after
        // ReadText. Once SetRecord has supplied it, the id has to do alone.
        const wchar_t* hint = referenceFromRecord_ || referenceName_.empty() ? nullptr : referenceName_.c_str();
        // A record without a name (no names in that language) keeps the one we have.
        FederalStateEntryPtr record = LookupFederalStateRecord(id, language, Context(), hint);
        if (record && !record->GetName().empty())
            SetRecord(record);
    }
    return ResultItemImpl::GetName();
}

six::IntfPtr<IResultValues> FederalStateResultItem::GetPayload()
{
    std::lock_guard lock(LazyMutex());
    const int32_t id = GetStateId();
    if (!Values().Has(kValueStateName) && id != -1 && (id & 0xFFFF) != 0 && IsNaviLibOpen(Context())) {
        six::RefCntPtr<StreetIndexEngine> index;
        Context()->GetStreetIndex(index);
        if (index) {
            // Two steps: the first look-up, with language 0, serves to learn the record's own
            // language, the second fetches the name in that language. The name is stored only if
            // both succeed; otherwise the next call tries again.
            if (FederalStateEntryPtr own = index->GetState(static_cast<uint16_t>(id), 0)) {
                if (FederalStateEntryPtr inOwn = index->GetState(static_cast<uint16_t>(id), own->GetLanguage()))
                    Values().SetText(kValueStateName, inOwn->GetName());
            }
        }
    }
    return ResultItemImpl::GetPayload();
}

std::unique_ptr<IResultCompleter> FederalStateResultItem::CreateCompleter()
{
    return MakeAreaCompleter(kResultFederalState, Context());
}

six::RefCntPtr<ResultItemImpl> FederalStateResultItem::Clone() const
{
    return six::RefCntPtr<ResultItemImpl>(new FederalStateResultItem(*this));
}

// Keeps the low 16 bits: 0x10005 is stored as 5. If a record of another state is held, it goes
// together with the name and the reference, and the language is reset so that GetName looks up the
// new state.
void FederalStateResultItem::SetStateId(int32_t id)
{
    Values().Remove(kValueStateName);
    const int32_t low = id & 0xFFFF;
    Values().SetNumber(kValueStateNumber, low);
    if (record_ && record_->GetNumber() != low) {
        record_.Reset();
        SetName(nullptr);
        referenceName_.clear();
        referenceFromRecord_ = false;
        languageSeen_ = -1;
    }
}

// A stored id comes back in the range 0 to 65535, so -1 is free to mean that none is set.
int32_t FederalStateResultItem::GetStateId() const
{
    int32_t id = 0;
    if (!const_cast<ResultValueMap&>(Values()).GetNumber(kValueStateNumber, id))
        return -1;
    return id & 0xFFFF;
}

void FederalStateResultItem::SetRecord(const FederalStateEntryPtr& record)
{
    Values().Remove(kValueStateName);
    if (record.Get() != record_.Get())
        record_ = record;
    if (record_) {
        Values().SetNumber(kValueStateNumber, record_->GetNumber());
        SetName(record_->GetName().c_str());
        // The alternative name is preferred as the reference; the plain name stands in when there
        // is none.
        referenceName_ = record_->GetAlternativeName().empty() ? record_->GetName() : record_->GetAlternativeName();
        referenceFromRecord_ = true;
    } else {
        Values().Remove(kValueStateNumber);
        referenceName_.clear();
        referenceFromRecord_ = false;
        languageSeen_ = -1;
    }
}

// Areas and places.

six::RefCntPtr<ResultItemImpl> AreaResultItem::Clone() const
{
    return six::RefCntPtr<ResultItemImpl>(new AreaResultItem(*this));
}

bool PlaceResultItem::IsSameAs(const ResultItemPtr& other) const
{
    if (!ResultItemImpl::IsSameAs(other))
        return false;
    auto* place = dynamic_cast<PlaceResultItem*>(other.Get());
    if (!place)
        return false;
    // Ids decide only if both places have one. With id 7 on one side and -1 on the other, the
    // texts are compared, which SetRecord fills with the postal code.
    if (placeId_ == -1 || place->placeId_ == -1)
        return Text() == place->Text();
    return placeId_ == place->placeId_;
}

// The record's area id becomes the place id and leads to the name, while its postal code becomes
// the text. A null record clears all three.
void PlaceResultItem::SetRecord(const PostalCodeEntryPtr& record)
{
    std::lock_guard lock(LazyMutex());
    if (record.Get() != postal_.Get())
        postal_ = record;
    if (!postal_) {
        SetName(nullptr);
        SetText(nullptr);
        placeId_ = -1;
        return;
    }
    placeId_ = static_cast<int32_t>(postal_->GetAreaId());
    if (placeId_ != -1 && IsNaviLibOpen(Context()))
        SetName(AreaName(Context(), placeId_).c_str());
    SetText(postal_->GetPostalCode().c_str());
}

six::IntfPtr<IResultValues> PlaceResultItem::GetPayload()
{
    {
        std::lock_guard lock(LazyMutex());
        six::IntfPtr<IRetrievalEngine> engine;
        // The engine is fetched only if the position is still missing, the place id is known and
        // the map data is open. A null engine below therefore covers all the cases with nothing to
        // load.
        if (!Values().Has(ResultAttributePosition) && placeId_ != -1 && IsNaviLibOpen(Context()))
            Context()->GetRetrievalEngine(engine);
        MapObjectPtr object;
        // The place id names the place's map object, as the postal code lists take it.
        if (engine)
            engine->GetObject(object, placeId_);
        if (object) {
            SetMapObject(object);
            GeoPoint at;
            if (object->GetPointCount() > 0)
                object->GetPoint(at, 0);
            // The point (0, 0) counts as no position and is not stored, so a later call looks
            // again.
            if (!(at.x == 0.0f && at.y == 0.0f))
                Values().SetPoint(ResultAttributePosition, at.x, at.y);
        }
    }
    return ResultItemImpl::GetPayload();
}

six::RefCntPtr<ResultItemImpl> PlaceResultItem::Clone() const
{
    return six::RefCntPtr<ResultItemImpl>(new PlaceResultItem(*this));
}

// Text forms.

std::wstring CountryResultItem::WriteText(bool escaped)
{
    std::wstring out = ResultItemImpl::WriteText(escaped);
    // The number follows the base class's fields, and ReadText takes it from the same place.
    AppendNumberField(out, GetCountryNumber());
    return out;
}

const wchar_t* CountryResultItem::ReadText(const wchar_t* fields, bool escaped)
{
    const wchar_t* next = ResultItemImpl::ReadText(fields, escaped);
    int32_t number = 0;
    bool ok = false;
    next = ReadNumberField(next, number, ok);
    if (!ok)
        return nullptr;
    // Set after the base class has read its fields. On a new element no record is held, so the
    // name just read is kept until GetName finds one in the map language.
    SetCountryNumber(number);
    return next;
}

std::wstring FederalStateResultItem::WriteText(bool escaped)
{
    // Writes the fields itself instead of calling the base class, because the reference name has
    // to stand where the text would be. The base class's ReadText then picks it up as the text.
    std::wstring out = L"[" + std::to_wstring(GetType()) + L"]";
    AppendTextField(out, Name(), escaped);
    AppendTextField(out, referenceName_, escaped);
    AppendNumberField(out, GetStateId() & 0xFFFF);
    return out;
}

const wchar_t* FederalStateResultItem::ReadText(const wchar_t* fields, bool escaped)
{
    const wchar_t* next = ResultItemImpl::ReadText(fields, escaped);
    int32_t id = 0;
    bool ok = false;
    next = ReadNumberField(next, id, ok);
    if (!ok)
        return nullptr;
    // The base class has read the reference name as the text, so it is moved to its own member and
    // the text is cleared.
    const std::wstring reference = Text();
    SetText(nullptr);
    // Copied first, since SetStateId clears the name if the element still holds the record of
    // another state.
    const std::wstring name = Name();
    SetStateId(id);
    SetName(name.c_str()); // kept until the first look-up finds the record
    referenceName_ = reference;
    // Marks the reference as read from text, so that the first look-up in GetName gets it as a
    // hint besides the id.
    referenceFromRecord_ = false;
    return next;
}

bool FederalStateResultItem::NeedsEscape() const
{
    // The text is not written: the reference name takes its place.
    return escaped_fields::NeedsEscape(Name()) || escaped_fields::NeedsEscape(referenceName_);
}

std::wstring PlaceResultItem::WriteText(bool escaped)
{
    float longitude = 0, latitude = 0;
    // Asked through GetPayload, not from the stored values, so a position not loaded yet is
    // fetched from the map before it is written.
    GetPayload()->GetPoint(ResultAttributePosition, longitude, latitude);
    std::wstring out = ResultItemImpl::WriteText(escaped);
    AppendPositionFields(out, longitude, latitude);
    return out;
}

const wchar_t* PlaceResultItem::ReadText(const wchar_t* fields, bool escaped)
{
    const wchar_t* next = ResultItemImpl::ReadText(fields, escaped);
    float longitude = 0, latitude = 0;
    bool ok = false, valid = false;
    // Two separate answers: fields that cannot be read end the reading with null, while readable
    // fields without a valid position are passed over and the element simply gets none.
    next = ReadPositionFields(next, longitude, latitude, ok, valid);
    if (!ok)
        return nullptr;
    // Only exactly (0, 0) means "no position": a single zero coordinate is a real one.
    if (valid && !(longitude == 0.0f && latitude == 0.0f))
        Values().SetPoint(ResultAttributePosition, longitude, latitude);
    return next;
}

void RegisterAreaResultKinds(const std::function<void(int32_t, ResultItemFactory)>& add)
{
    // The first three classes stand for one type each and ignore the argument. AreaResultItem
    // serves four types and must be given the one it is created for.
    add(kResultCountry, [](int32_t) { return six::RefCntPtr<ResultItemImpl>(new CountryResultItem); });
    add(kResultFederalState, [](int32_t) { return six::RefCntPtr<ResultItemImpl>(new FederalStateResultItem); });
    add(kResultPlace, [](int32_t) { return six::RefCntPtr<ResultItemImpl>(new PlaceResultItem); });
    for (int32_t type : {kResultArea9, kResultArea3, kResultArea20, kResultArea1})
        add(type, [](int32_t t) { return six::RefCntPtr<ResultItemImpl>(new AreaResultItem(t)); });
}
