#pragma once
// How a message box looks and lives, as the layers that ask for one state it.
#include <cstdint>

// The icon kinds, carried as int32 by the box's constructors and streams; the box shows each
// kind's picture (CMessageBoxRequester::IconImage). Kinds 1 and 4 have no use yet.
struct MessageBoxIcon {
    static constexpr int32_t kNone = 0;
    static constexpr int32_t kInformation = 2;
    static constexpr int32_t kWarning = 3;
    static constexpr int32_t kNote = 5;
};

// Over the dimmed screen (fade), with a scrollable message, and removed after its first answer
// (oneShot) or kept with its answers.
struct MessageBoxStyle {
    bool fade = true;
    bool scrollable = false;
    bool oneShot = true;
};
