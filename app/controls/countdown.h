#pragma once
// A label that counts whole seconds down on the timer and posts its end command at zero: the
// localised text before, the remaining seconds and the localised text after. Popups close
// with it after a time without input. Interface thread only.
#include <cstdint>

#include "extcomp/gui/core/gui_object.h"

class CGUIBehaviour;
class CGUICommand;
class CGUIText;

class CNavCountdown : public CGUIObject {
public:
    // The factory's form: no text, no command, 0 seconds.
    CNavCountdown();
    // Takes the command; an empty text, vertically centred, until the first tick.
    CNavCountdown(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                  CGUIBehaviour* behaviour, int32_t id, CGUICommand* endCommand, int32_t textBefore, int32_t textAfter,
                  int32_t startSeconds);
    ~CNavCountdown() override;

    bool DoDraw() override;
    // The whole seconds that passed come off; at zero the countdown stops and posts its end
    // command, which it keeps for the next expiry.
    void DoAnimate(int32_t elapsed) override;
    // A countdown without its text is refused: reading, ticking and drawing all use it.
    void ReadFromStream() override;

    // Stops and goes back to the start seconds, which the text shows at once.
    void Reset();
    void StartOneSecondTimer();
    void Stop();
    void SetStartSeconds(int32_t seconds) { m_startSeconds = seconds; }

    uint32_t GetRemaining() const { return m_remaining; }
    const CGUIText* GetText() const { return m_text; }
    CGUICommand* GetEndCommand() const { return m_endCommand; }

private:
    void ShowSeconds(uint32_t seconds);

    CGUICommand* m_endCommand = nullptr; // owned, through the command handler
    uint32_t m_remaining = 0;            // ms
    CGUIText* m_text = nullptr;          // owned
    int32_t m_textBefore = 0;
    int32_t m_textAfter = 0;
    int32_t m_startSeconds = 0;
};
