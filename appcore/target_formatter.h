#pragma once
// The short texts the interface shows for a position or a destination: a position as degrees,
// minutes and seconds with hemisphere letters, and a target as up to a few display lines (its
// name, the street with house number, the place, the country, or its coordinates). The text
// providers label stored destinations in the session state's lists with them.
#include <cstdint>
#include <string>

#include "base/text_string.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_text.h"
#include "navilib/target.h"

// Degrees, minutes and seconds, each two digits at least, with "E"/"W" and "N"/"S"; no letter
// on the equator, the prime meridian, the poles or the date line.
void FormatCoordinateText(float longitude, float latitude, CTextString& longitudeText, CTextString& latitudeText);

class CTargetFormatter {
public:
    // Language text ids of the headings.
    static constexpr int32_t kMapPositionText = ui::TXT_MAP_POSITION;
    static constexpr int32_t kNoPositionText = ui::TXT_POSITION_UNKNOWN;
    static constexpr int32_t kHomeText = ui::TXT_HOME_ADDRESS;

    // Takes over the holder.
    explicit CTargetFormatter(TargetPtr target);
    // A new target of the navigation core standing for the element; none without a core.
    explicit CTargetFormatter(const ResultItemPtr& element);
    virtual ~CTargetFormatter();
    CTargetFormatter(const CTargetFormatter&) = delete;
    CTargetFormatter& operator=(const CTargetFormatter&) = delete;

    // Fills the empty list with at most maxLines lines; a list that is not empty is a
    // programming error: reported to the interface trace and thrown as CGUIException.
    void GetEntries(CGUIStringList& list, uint32_t maxLines);

private:
    bool Add(const std::wstring& line);
    bool AddText(int32_t textId);
    bool Full() const;
    void AddStreetLine(int32_t country);
    void AddPlaceLine(int32_t country);
    void AddCountryLine();
    void AddCoordinateLine(float longitude, float latitude);
    const wchar_t* Name(int32_t type) const;
    const wchar_t* Text(int32_t type) const;
    int32_t CountryNumber() const;

    TargetPtr m_target;
    TargetPtr m_second;               // always empty
    CGUIStringList* m_list = nullptr; // not owned
    uint32_t m_max = 0;
};

// What the stored-destination lists call for each entry.
class ITargetTextProvider {
public:
    virtual ~ITargetTextProvider() = default;
    virtual void GetText(std::wstring& out, const TargetPtr& target) = 0;
};

// All lines of the target (three at most) joined with "\n".
class CTargetTextProvider : public ITargetTextProvider {
public:
    void GetText(std::wstring& out, const TargetPtr& target) override;
};

// The target's name, the home text (50) for the home target, empty without a name.
class CTargetNameProvider : public ITargetTextProvider {
public:
    static constexpr int32_t kHomeNameText = ui::TXT_HOME;
    void GetText(std::wstring& out, const TargetPtr& target) override;
};
