#pragma once
// How a text is spoken: dropping what the voice says first, without the "[Beep]" before it, and
// also while the sound is muted.
struct SpeakOptions {
    bool abortFirst = false;
    bool noBeep = false;
    bool force = false;
};
