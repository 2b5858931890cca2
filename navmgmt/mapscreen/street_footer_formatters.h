#pragma once
// The map screen's two street footers: the road being driven on and the street the next
// manoeuvre leads into, with German motorway terms shortened and the map's English "Exit" in
// the user's language.
#include <cstdint>
#include <string>

#include "base/text_string.h"
#include "navmgmt/frame/nav_formatter.h"

struct StreetFooterData {
    CTextString text;
    uint8_t hidden = 1;
};

class CStreetFooterFormatter : public CNavFormatter {
public:
    // "ANSCHLUSSSTELLE", "AUTOBAHNDREIECK" and "AUTOBAHNKREUZ" become "AS", "AD" and "AK",
    // each at its first occurrence only, matched with its capitals.
    static void AbbreviateRoadWords(std::wstring& text);
    // The first "Exit" becomes localised text 614; without one, "[n]" becomes the text, a
    // blank and n. A "]" before the first "[" leaves the text as it is.
    static void LocaliseExitWord(std::wstring& text);

    virtual bool GetData(StreetFooterData& out) = 0;
};

class CToStreetFooterFormatter : public CStreetFooterFormatter {
public:
    // Always true.
    bool GetData(StreetFooterData& out) override;
};

class CFromStreetFooterFormatter : public CStreetFooterFormatter {
public:
    // Always true.
    bool GetData(StreetFooterData& out) override;
};
