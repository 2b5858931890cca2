/*
 * Counts stored milliseconds down as the timer calls DoAnimate, rebuilds the label after each step
 * and hands the end command to the command handler when the time is used up. Construction and
 * stream reading set the start value but do not register with the timer; StartOneSecondTimer does
 * that. Reset leaves the countdown stopped, so a restart is Reset followed by StartOneSecondTimer.
 */
#include "app/controls/countdown.h"

#include "extcomp/gui/core/gui_command.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "extcomp/gui/core/gui_scroll_bar.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_timer.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

constexpr uint32_t kSecond = 1000; // ms

CTextString Localised(int32_t textId)
{
    const CGUILocalisationHandler* texts = CGUILocalisationHandler::GetInstance();
    // Without a localisation handler the texts are empty and the label still shows the number.
    return texts ? texts->GetText(textId) : CTextString();
}

} // namespace

CNavCountdown::CNavCountdown() = default;

CNavCountdown::CNavCountdown(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                             CGUIBehaviour* behaviour, int32_t id, CGUICommand* endCommand, int32_t textBefore,
                             int32_t textAfter, int32_t startSeconds)
    : CGUIObject(x, y, width, height, parent, id), m_endCommand(endCommand),
      m_remaining(static_cast<uint32_t>(startSeconds) * kSecond), m_textBefore(textBefore), m_textAfter(textAfter),
      m_startSeconds(startSeconds)
{
    m_text = new CGUIText(this, CTextString(""));
    m_text->SetVerticalAlignment(1);
    SetBehaviour(behaviour);
}

CNavCountdown::~CNavCountdown()
{
    // The timer was given a plain pointer to this object, so it has to let go before the members
    // are destroyed.
    Stop();
    delete m_text;
    m_text = nullptr;
    if (m_endCommand)
        if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
            handler->RemoveCommand(m_endCommand);
}

void CNavCountdown::ReadFromStream()
{
    CGUIStreamReader& in = *CurrentStreamReader;
    const int32_t version = in.ReadInt("ClassVersion");
    if (version > 1)
        throw CGUITrace::ReportError("ERROR: ", "CNavCountdown::ReadFromStream: Incompatible class version! Current "
                                                "version is 1, read version is " +
                                                    CTextString(version) + ".\n");
    m_textBefore = in.ReadInt("TextBefore");
    m_textAfter = in.ReadInt("TextAfter");
    m_startSeconds = in.ReadInt("StartSeconds");
    m_remaining = static_cast<uint32_t>(m_startSeconds) * kSecond;
    CGUIFactory& factory = CGUIFactory::Current();
    // A null result keeps the text made earlier, if there is one.
    if (CGUIText* text = factory.LoadText()) {
        delete m_text;
        m_text = text;
        m_text->SetOwner(this);
    }
    if (!m_text)
        ThrowControlStreamingError("CNavCountdown::ReadFromStream: A countdown needs its text.\n");
    CGUICommand* command = factory.LoadCommandFromStream();
    // If the stream yields the command already held, it must not be removed, or the member would
    // keep a command that was given up.
    if (command != m_endCommand) {
        if (m_endCommand)
            if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
                handler->RemoveCommand(m_endCommand);
        m_endCommand = command;
    }
    ShowSeconds(static_cast<uint32_t>(m_startSeconds));
    CGUIObject::ReadFromStream();
}

void CNavCountdown::ShowSeconds(uint32_t seconds)
{
    if (!m_text)
        return;
    m_text->SetText(Localised(m_textBefore) + " " + CTextString(seconds) + " " + Localised(m_textAfter));
}

void CNavCountdown::Reset()
{
    Stop();
    // A value from SetStartSeconds takes effect here; until then the running count is unchanged.
    m_remaining = static_cast<uint32_t>(m_startSeconds) * kSecond;
    // The restarted count shows at once: the number left by the last expiry read "Closes in
    // 0 s" for a second on a popup that had just opened again.
    ShowSeconds(static_cast<uint32_t>(m_startSeconds));
    InvalidateArea();
}

void CNavCountdown::StartOneSecondTimer()
{
    if (CGUITimer* timer = CGUITimer::GetInstance())
        timer->AddTimedObject(kSecond, this);
}

void CNavCountdown::Stop()
{
    if (CGUITimer* timer = CGUITimer::GetInstance())
        timer->RemoveTimedObject(this);
}

void CNavCountdown::DoAnimate(int32_t elapsed)
{
    // Compared unsigned, as the remaining time is: a negative count ends the countdown.
    const uint32_t passed = static_cast<uint32_t>(elapsed >> 16) * kSecond;
    // The whole part of the 16.16 value counts seconds: 0x20000 is 2, so 5000 ms become 3000. A
    // fraction is dropped. The comparison is strict, so a tick of one second with 1000 ms left
    // ends the countdown instead of leaving it at zero.
    if (elapsed >= 0 && passed < m_remaining) {
        m_remaining -= passed;
    } else {
        // Leaving the timer first keeps later ticks from posting the command again.
        Stop();
        m_remaining = 0;
        if (m_endCommand)
            if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
                handler->AddCommand(m_endCommand);
    }
    ShowSeconds(m_remaining / kSecond);
    InvalidateArea();
}

bool CNavCountdown::DoDraw()
{
    if (m_text)
        m_text->Draw();
    return true;
}
