#pragma once

#include <cstddef>
#include <cstdint>

// Clears memory that held a key, a PIN or typed digits. Through a volatile pointer, so that the
// compiler cannot drop the wipe as a store to dead storage.
inline void SecureWipe(void* memory, size_t size)
{
    volatile uint8_t* bytes = static_cast<volatile uint8_t*>(memory);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = 0;
}
