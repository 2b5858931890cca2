/*
 * Keeps a table of cells and, beside it, a table of functions that run when a cell's value
 * changes. A setter stores first and then calls the function of that index, so the function sees
 * the new value and may set further cells through the same setters. Initialise wires two such
 * links: the texture frame to the gradients flag, and the pattern length to its scale and copy.
 */
#include "extcomp/ergl/comps/ergl/code/ergl_renderstate.h"

#include "extcomp/ergl/comps/ergl/code/ergl_math.h"

namespace {

// Any change of the texture frame makes the gradients record stale.
void InvalidateGradients(eRGL_RenderState* block, uint32_t, eRGL_RenderState::Cell*)
{
    block->SetBool(eRGL_RS_GRADIENTS_VALID, 0);
}

// The pattern scale is the reciprocal of the length. A length of 0 has none: it returns to
// the start state (scale 2048, copy 0) rather than dividing by zero.
void DerivePatternScale(eRGL_RenderState* block, uint32_t, eRGL_RenderState::Cell* cell)
{
    const int32_t length = static_cast<int32_t>(*cell);
    block->SetInt(eRGL_RS_LINE_PATTERN_SCALE, length != 0 ? eRGL_Reciprocal(length) : eRGL_RS_LINE_PATTERN_SCALE_START);
    block->SetInt(eRGL_RS_LINE_PATTERN_LENGTH_COPY, length);
}

} // namespace

eRGL_RenderState* eRGL_RenderState::Initialise(eRGL_RenderState* block)
{
    block->owner = nullptr;
    for (uint32_t i = 0; i < eRGL_RS_COUNT; ++i) {
        block->value[i] = 0;
        block->callback[i] = nullptr;
    }
    // Covers indices 9 to 18. The flag they clear, index 29, gets no callback here, so the chain
    // ends there.
    for (uint32_t i = eRGL_RS_TEXTUREMODE; i <= eRGL_RS_VAXIS_Z; ++i)
        block->SetCallback(i, InvalidateGradients);
    block->SetCallback(eRGL_RS_LINE_PATTERN_LENGTH, DerivePatternScale);
    block->SetInt(eRGL_RS_LINE_PATTERN_SCALE, eRGL_RS_LINE_PATTERN_SCALE_START);
    return block;
}

void eRGL_RenderState::SetBool(uint32_t index, uint8_t v)
{
    Cell& cell = value[index];
    if (static_cast<uint8_t>(cell & 0xFF) == v)
        return;
    // Only the low byte is compared and replaced: a cell of 0x1200 set to 1 becomes 0x1201, and
    // setting 1 again runs nothing.
    cell = (cell & ~Cell{0xFF}) | v;
    if (callback[index] != nullptr)
        callback[index](this, index, &cell);
}

void eRGL_RenderState::SetInt(uint32_t index, int32_t v)
{
    Cell& cell = value[index];
    if (cell == Cell{v})
        return;
    cell = v;
    if (callback[index] != nullptr)
        callback[index](this, index, &cell);
}

void eRGL_RenderState::SetPointer(uint32_t index, void* pointer)
{
    Cell& cell = value[index];
    const Cell v = reinterpret_cast<Cell>(pointer);
    if (cell == v)
        return;
    cell = v;
    if (callback[index] != nullptr)
        callback[index](this, index, &cell);
}

void eRGL_RenderState::SetCallback(uint32_t index, Callback function)
{
    callback[index] = function;
}
