#pragma once
// The SHA-1 compression over whole 64-byte blocks, in a portable form and in one that uses the
// processor's SHA instructions where it has them. Both give the same state.
#include <cstddef>
#include <cstdint>

void Sha1BlocksPortable(uint32_t state[5], const uint8_t* data, size_t blocks);
// False, and the state untouched, when the processor has no SHA instructions.
bool Sha1BlocksHardware(uint32_t state[5], const uint8_t* data, size_t blocks);
// The hardware form where there is one, else the portable one.
void Sha1Blocks(uint32_t state[5], const uint8_t* data, size_t blocks);
