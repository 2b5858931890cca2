#pragma once
// Errors of the street index and the address database readers: component 12, severity 2
// unless stated, no text, file or line. The address tables' codes are in mapdata/address_tables.h.
#include <cstdint>

enum AddressErrorCode : int32_t {
    kAddressErrorNone = 0,             // the street index engine is constructed (severity 0)
    kAddressErrorEngineNotOpen = 2,    // Open: the retrieval engine is not open
    kAddressErrorNoStreetIndex = 3,    // Open: no retrieval engine, or its data set carries no street index
    kAddressErrorNoExStreet = 10,      // "ExStreet.stre" cannot be opened (severity 1)
    kAddressErrorExStreetVersion = 11, // "ExStreetsVersion" is above 1 (severity 1)
    kAddressErrorNoLStreet = 12,       // "LStreet.stre" cannot be opened or is empty (severity 1)
    kAddressErrorLStreetVersion = 13,  // "LStreetVersion" is not 0 (severity 1)
    kAddressErrorAllocation = 17,      // an object, reader or buffer cannot be created
    kAddressErrorFile = 18,            // a file cannot be opened, positioned or read, or its record is damaged
    kAddressErrorNoRegion = 19,        // a street query without region, region key or matching group
    kAddressErrorNoKeys = 22,          // a keyed list holds no keys
};

void RaiseAddressError(int32_t code);
