#pragma once
// Errors of the address database readers: component 12, severity 2, no text, file or line.
#include <cstdint>

enum AddressErrorCode : int32_t {
    kAddressErrorAllocation = 17, // an object, reader or buffer cannot be created
    kAddressErrorFile = 18,       // a file cannot be opened, positioned or read, or its record is damaged
    kAddressErrorNoRegion = 19,   // a street query without region, region key or matching group
    kAddressErrorNoKeys = 22,     // a keyed list holds no keys
};

void RaiseAddressError(int32_t code);
