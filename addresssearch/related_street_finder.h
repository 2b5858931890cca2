#pragma once
// Which map objects make up the same street as one object: a street is stored as many
// objects whose names share a name part. Starting from one object the finder follows touching
// objects (bounding boxes within 1000 millionths of a degree) of the same record group whose
// names hold the same part; the related-street mode adds what they must share besides:
// 0 nothing, 1 related areas, 2 the label, 3 both.
//
// Area sets hold the areas of levels 2 and 20 of an object's area attribute, without the -1
// that ends each list: a shared -1 would make every area comparison succeed, so same-named
// streets of two cities that touch stay apart in modes 1 and 3 when their cities lie in
// different areas. Two empty sets (a map without areas of these levels) do not reject.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "addresssearch/street_engine_state.h"

class RelatedStreetFinder : public IRelatedStreetFinder {
public:
    // Records of type codes above this are not streets.
    static constexpr uint16_t kLastStreetType = 1091;
    // How far (millionths of a degree) two objects' boxes may lie apart and still touch.
    static constexpr int32_t kTouchMargin = 1000;

    // seen: when given, receives every object of every group found. areaObject -1: none.
    RelatedStreetFinder(IStreetMapAccess* map, std::set<uint32_t>* seen, int32_t areaObject);

    // -2 when the object has no name, -1 when the text is not one whole part of its name,
    // else the number of the part (0 on).
    int32_t PartIndexOfText(uint32_t id, const std::wstring& text);
    // ids is replaced: the street's objects in ascending order (the object alone when it is
    // no line). False, ids empty, for an empty text, an unknown object or a text that is not
    // a whole part of its name.
    bool FindRelated(uint32_t id, const std::wstring& text, std::vector<uint32_t>& ids, int32_t mode);
    // Appends what FindRelated finds.
    void FindRelated(uint32_t id, const std::wstring& name, int32_t mode, std::vector<uint32_t>& out) override;

    bool IsNameSeparator(wchar_t c) const;

private:
    void CollectGroup(const StreetObjectRecord& start, const std::wstring& text, int32_t mode,
                      std::set<uint32_t>& group);
    void AreaSet(uint32_t id, std::vector<int32_t>& out);
    void LoadRelated();

    IStreetMapAccess* map_;    // not owned
    std::set<uint32_t>* seen_; // not owned, may be null
    int32_t areaObject_;
    std::vector<uint32_t> relatedIds_; // sorted
    bool relatedLoaded_ = false;
    NameSeparators separators_;
};
