/*
 * Draws a bordered board with an optional ellipse-framed short text and a main text beside it, and
 * posts a command when clicked. The texts, command, colours and geometry come from the setters or
 * from the stream reader, and drawing combines them on each pass, taking the label's colours as
 * the source for border, ellipse and framed text. The label's horizontal offset is also set while
 * drawing, so it follows the framed text being filled or emptied. The framed text is deleted here,
 * while the command is given up through the command handler.
 */
#include "app/controls/sign_post_control.h"

#include "app/config_reader.h"
#include "app/gui_scaled_factory.h"
#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui_command.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

// Accepts null, so callers can pass a command that was never set. Without a handler instance
// nothing happens.
void RemoveCommand(CGUICommand* command)
{
    if (command)
        if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
            handler->RemoveCommand(command);
}

// Horizontal measures take the X factor: with a factor of 1.5, 10 pixels in the stream become 15
// on screen.
int32_t ReadX(const char* tag)
{
    return ScaleFixed(CurrentStreamReader->ReadFixed(tag), ScaleX);
}

int32_t ReadY(const char* tag)
{
    return ScaleFixed(CurrentStreamReader->ReadFixed(tag), ScaleY);
}

// Separate statements fix the order of the reads as left, top, right, bottom; as arguments of one
// call they could be evaluated in another order.
CNavSignPostControl::Rect ReadRect(const char* left, const char* top, const char* right, const char* bottom)
{
    CNavSignPostControl::Rect r;
    r.left = ReadX(left);
    r.top = ReadY(top);
    r.right = ReadX(right);
    r.bottom = ReadY(bottom);
    return r;
}

} // namespace

CNavSignPostControl::CNavSignPostControl() = default;

CNavSignPostControl::CNavSignPostControl(int32_t x, int32_t y, int32_t width, int32_t height,
                                         CGUICompositeObject* parent, CGUIBehaviour* behaviour, int32_t id,
                                         CGUICommand* command)
    : CGUITextField(x, y, width, height, parent, CTextString(" "), behaviour, id, 0), m_boardColour(255),
      m_command(command)
{
    m_framedText = new CGUIText(this, CTextString(" "));
}

// The command goes to the handler instead of being deleted, because DoClick posts this same object
// there.
CNavSignPostControl::~CNavSignPostControl()
{
    delete m_framedText;
    m_framedText = nullptr;
    RemoveCommand(m_command);
}

void CNavSignPostControl::SetText(const CTextString& text)
{
    SetLabelText(text);
    CGUIText* label = GetLabel();
    if (!label)
        return;
    // Both layouts are tried in one font before the next font, so font 1 on several lines wins
    // over font 2 on one line. Returning early leaves the label in the font and layout just
    // tested.
    for (int32_t font : m_fonts) {
        label->SetFont(font);
        label->SetSingleLine(true);
        if (!label->IsTruncated())
            return;
        label->SetSingleLine(false);
        if (!label->IsTruncated())
            return;
    }
}

void CNavSignPostControl::SetFramedText(const CTextString& text)
{
    // A control streamed without a framed text makes it here: the header filler sets one on
    // every sign post.
    if (!m_framedText)
        m_framedText = new CGUIText(this, text, 0, 0, true);
    else
        m_framedText->SetText(text);
}

void CNavSignPostControl::SetCommand(CGUICommand* command)
{
    // Setting the held command again must stop here, or the control would hand its own current
    // command over for removal and keep pointing to it.
    if (command == m_command)
        return;
    RemoveCommand(m_command);
    m_command = command;
}

void CNavSignPostControl::SetTextColour(uint32_t normal, uint32_t focused, uint32_t grayed, uint32_t pressed)
{
    if (CGUIText* label = GetLabel())
        label->SetColors(normal, focused, grayed, pressed);
    if (m_framedText)
        m_framedText->SetColors(normal, focused, grayed, pressed);
}

void CNavSignPostControl::SetBoard(const Rect& board, int32_t borderWidth)
{
    m_board = board;
    m_borderWidth = borderWidth;
}

void CNavSignPostControl::SetFrame(const Rect& frame, int32_t lineWidth, int32_t textGap)
{
    m_frame = frame;
    m_frameLineWidth = lineWidth;
    m_textGap = textGap;
}

bool CNavSignPostControl::DoClick(int32_t /*x*/, int32_t /*y*/)
{
    if (!m_command)
        return false;
    // The pointer is kept after posting, so the next click posts the same command object again.
    if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
        handler->AddCommand(m_command);
    return true;
}

bool CNavSignPostControl::DoDraw()
{
    CGUIText* label = GetLabel();
    if (CurrentGfxWrap && label) {
        CGfxWrap& gfx = *CurrentGfxWrap;
        const int32_t x = m_screenOffsetX + m_x;
        const int32_t y = m_screenOffsetY + m_y;
        uint32_t normal = 0, focused = 0, grayed = 0, pressed = 0;
        label->GetColors(normal, focused, grayed, pressed);
        // The whole board in the text colour; what the inner fill leaves is the border.
        gfx.SetForegroundColor(normal);
        gfx.FillRect(x + m_board.left, y + m_board.top, x + m_board.right, y + m_board.bottom);
        gfx.SetForegroundColor(m_boardColour);
        // Moving all four edges inwards leaves the border: a board from 0 to 100 with a border of
        // 2 is refilled from 2 to 98.
        gfx.FillRect(x + m_board.left + m_borderWidth, y + m_board.top + m_borderWidth,
                     x + m_board.right - m_borderWidth, y + m_board.bottom - m_borderWidth);
        // The test is on length, so the single blank set by the constructor counts as text and
        // gets its ellipse; an empty text gets none.
        if (m_framedText && m_framedText->GetText().GetLength() > 0) {
            gfx.SetForegroundColor(normal);
            // The drawing context is shared, so the former line width is kept and put back after
            // the ellipse.
            const int32_t previous = gfx.SetLineWidth(m_frameLineWidth);
            gfx.FillEllipse(x + m_frame.left, y + m_frame.top, x + m_frame.right, y + m_frame.bottom, false);
            gfx.SetLineWidth(previous);
            // Copied on each draw, so a framed text created or loaded after the last colour change
            // still matches the label.
            m_framedText->SetColors(normal, focused, grayed, pressed);
            m_framedText->Draw();
            // The gap counts from the frame's left edge, not its right: with left 10 and gap 40
            // the label starts at 50, and at 10 when there is no framed text.
            label->SetOffset(m_frame.left + m_textGap, label->GetOffsetY());
        } else {
            label->SetOffset(m_frame.left, label->GetOffsetY());
        }
    }
    // Comes last so that the label is drawn over the board and at the offset just set.
    return CGUITextField::DoDraw();
}

void CNavSignPostControl::ReadFromStream()
{
    CGUIStreamReader& in = *CurrentStreamReader;
    const int32_t version = in.ReadInt("ClassVersion");
    // Versions up to 1 are accepted and read alike; a newer one is refused before any member
    // changes.
    if (version > 1)
        throw CGUITrace::ReportError("ERROR: ", "CNavSignPostControl::ReadFromStream: Incompatible class version! "
                                                "Current version is 1, read version is " +
                                                    CTextString(version) + ". \n");
    CGUIFactory& factory = CGUIFactory::Current();
    CGUIText* framed = factory.LoadText();
    // The old text is deleted after the new one has loaded, so an exception while loading leaves
    // the member valid.
    delete m_framedText;
    m_framedText = framed;
    if (m_framedText)
        m_framedText->SetOwner(this);
    // Going through the setter gives up a command held from before.
    SetCommand(factory.LoadCommandFromStream());
    m_boardColour = in.ReadHex("BoardColour");
    m_board = ReadRect("BoardLeft", "BoardTop", "BoardRight", "BoardBottom");
    // The border has one width for all four sides, scaled by X, so it stays even when the X and Y
    // factors differ.
    m_borderWidth = ReadX("BorderWidth");
    m_frame = ReadRect("FrameLeft", "FrameTop", "FrameRight", "FrameBottom");
    m_frameLineWidth = ReadX("FrameLineWidth");
    static const char* const kFontTags[] = {"Font1", "Font2", "Font3", "Font4", "Font5"};
    // The tag list must have as many names as m_fonts has elements, since the array's size bounds
    // the loop.
    for (size_t i = 0; i < m_fonts.size(); ++i)
        m_fonts[i] = in.ReadInt(kFontTags[i]);
    m_textGap = ReadX("TextGap");
    CGUITextField::ReadFromStream();
}
