#pragma once
// A destination handed over as plain address texts (city, postal code, street, house number or
// crossing) and an optional position: the list finds the city, then the street, then the house
// number or crossing, shortening texts that carry trailing garbage one character at a time.
#include <cstdint>
#include <string>
#include <vector>

#include "poi/result_lists.h"

struct AddressRecord {
    int32_t countryNumber = 0; // 0: any
    std::wstring city;
    std::wstring postalCode;
    std::wstring street;
    std::wstring streetPostalCode; // empty: the postal code
    std::wstring crossing;
    std::wstring houseNumber;
    float longitude = 0.0f; // 0 and 0: no position
    float latitude = 0.0f;
};

// Replaces every carriage return and line feed pair by one space; true when there was one.
bool ReplaceLineBreaks(std::wstring& text);
// Removes the leading and trailing characters of the set; without a set, leading spaces and
// tabs and trailing spaces, carriage returns, line feeds and tabs. True when it removed any.
bool TrimText(std::wstring& text, const wchar_t* set = nullptr);
// Removes the last character, then the delimiters left at either end.
void ShortenText(std::wstring& text);

class AddressTextResultList : public ResultListImpl, public AddressStepSettings {
public:
    explicit AddressTextResultList(const AddressRecord& address);
    AddressTextResultList(const AddressTextResultList& other);
    void GetFirst(ResultItemPtr& out) override;
    void GetNext(ResultItemPtr& out) override;
    // A city text of three characters or more, or a position alone.
    bool IsSearchable() override;
    void ResetCounters() override;
    six::RefCntPtr<IResultList> Clone() const override;

private:
    bool CoordinatesOnly() const;
    std::vector<six::RefCntPtr<ResultItemKind6>> FindCities();
    void ChooseByPostalCode(std::vector<six::RefCntPtr<ResultItemKind6>>& cities);
    void FindStreets(const std::vector<six::RefCntPtr<ResultItemKind6>>& cities);
    void Produce(ResultItemPtr& out);

    AddressRecord address_;
    std::vector<ResultItemPtr> results_;
    size_t cursor_ = 0;
};

void CreateAddressTextResultList(six::RefCntPtr<IResultList>& out, const AddressRecord& address);
