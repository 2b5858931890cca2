#include "extcomp/gui/core/gui_text.h"

#include <memory>

#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "extcomp/gui/core/gui_object.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

CGUIException Fail(const char* text)
{
    return CGUITrace::ReportError("ERROR: ", text);
}

bool IsTextId(int32_t id)
{
    return id >= 0 && id <= CGUIText::kLastTextId;
}

// Layout works on UTF-16 units, as the device's texts are.
std::wstring Wide(const CTextString& text)
{
    std::unique_ptr<wchar_t[]> wide(text.ToWide());
    return std::wstring(wide.get());
}

CTextString Narrow(const std::wstring& text)
{
    return text.empty() ? CTextString() : CTextString(text.c_str());
}

// A backslash before a hyphen marks where a word may be broken; the sign itself is never shown.
std::wstring RemoveHyphenationSigns(std::wstring text)
{
    size_t position = 1;
    while (position < text.size()) {
        const size_t hit = text.find(L'-', position);
        if (hit == std::wstring::npos)
            break;
        if (text[hit - 1] == L'\\') {
            text.erase(hit - 1, 2);
            position = hit;
        } else {
            position = hit + 1;
        }
    }
    return text;
}

// Halving a 16.16 value (a division by 2.0 in fixed point).
int32_t Half(int32_t value)
{
    return value / 2;
}

int32_t ToWholePixel(int32_t value)
{
    return static_cast<int32_t>((static_cast<int64_t>(value) + 0xFFFF) & ~int64_t{0xFFFF});
}

} // namespace

CGUIText::CGUIText(CGUIObject* owner, const CTextString& text, int32_t offsetX, int32_t offsetY, bool singleLine)
    : m_ownText(text)
{
    Construct(owner, offsetX, offsetY, singleLine);
}

CGUIText::CGUIText(CGUIObject* owner, int32_t textId, int32_t offsetX, int32_t offsetY, bool singleLine)
{
    if (!IsTextId(textId))
        throw Fail("CGUIText::CGUIText: The text ID is out of range.\n");
    CGUILocalisationHandler* handler = CGUILocalisationHandler::GetInstance();
    if (!handler)
        throw Fail("CGUIText::CGUIText: There is no localisation handler.\n");
    m_sharedText = &handler->GetText(textId);
    m_textId = textId;
    handler->AddObserver(this);
    try {
        Construct(owner, offsetX, offsetY, singleLine);
    } catch (...) {
        handler->RemoveObserver(this);
        throw;
    }
}

CGUIText::CGUIText(const CGUIText& source) : CGUIObserver()
{
    if (source.HasTextID()) {
        CGUILocalisationHandler* handler = CGUILocalisationHandler::GetInstance();
        if (!handler)
            throw Fail("CGUIText::CGUIText: There is no localisation handler.\n");
        m_sharedText = &handler->GetText(0);
        m_textId = 0;
        handler->AddObserver(this);
    }
    try {
        *this = source;
    } catch (...) {
        if (HasTextID())
            CGUILocalisationHandler::GetInstance()->RemoveObserver(this);
        throw;
    }
}

CGUIText& CGUIText::operator=(const CGUIText& source)
{
    if (this == &source)
        return *this;
    m_normalColor = source.m_normalColor;
    m_focusedColor = source.m_focusedColor;
    m_grayedColor = source.m_grayedColor;
    m_pressedColor = source.m_pressedColor;
    m_font = source.m_font;
    m_fontSize = source.m_fontSize;
    m_fontParameter = source.m_fontParameter;
    m_horizontalAlignment = source.m_horizontalAlignment;
    m_verticalAlignment = source.m_verticalAlignment;
    m_owner = source.m_owner;
    m_offsetX = source.m_offsetX;
    m_offsetY = source.m_offsetY;
    m_singleLine = source.m_singleLine;
    m_height = source.m_height;
    m_width = source.m_width;
    m_pixelOffsetX = source.m_pixelOffsetX;
    m_pixelOffsetY = source.m_pixelOffsetY;
    // Laid out once at the end, also when the text itself is the same: the area may differ.
    if (source.HasTextID())
        TakeTextID(source.m_textId);
    else
        TakeText(source.m_ownText);
    AdaptText();
    return *this;
}

CGUIText::~CGUIText()
{
    if (HasTextID()) {
        if (CGUILocalisationHandler* handler = CGUILocalisationHandler::GetInstance())
            handler->RemoveObserver(this);
    }
    m_lines.Clear();
    m_owner = nullptr;
}

void CGUIText::Construct(CGUIObject* owner, int32_t offsetX, int32_t offsetY, bool singleLine)
{
    m_owner = owner;
    m_pixelOffsetX = 0;
    m_pixelOffsetY = 0;
    if (CGUIProperties* properties = CGUIProperties::GetInstance()) {
        m_font = properties->GetGlobalIntegerProperty(-21);
        m_fontSize = static_cast<float>(properties->GetGlobalIntegerProperty(-20));
        const auto colour = static_cast<uint32_t>(properties->GetGlobalIntegerProperty(-29));
        m_normalColor = m_focusedColor = m_grayedColor = m_pressedColor = colour;
        m_fontParameter = properties->GetGlobalFloatProperty(-19);
    }
    m_singleLine = singleLine;
    m_offsetX = offsetX;
    m_offsetY = offsetY;
    if (owner) {
        m_width = owner->GetWidth() - offsetX;
        m_height = owner->GetHeight() - offsetY;
        if (m_width < 0)
            m_width = 0;
        if (m_height < 0)
            m_height = 0;
    } else {
        GetTextExtent(m_width, m_height);
    }
    m_horizontalAlignment = 0;
    m_verticalAlignment = 0;
    AdaptText();
}

const CTextString& CGUIText::GetText() const
{
    return HasTextID() ? *m_sharedText : m_ownText;
}

void CGUIText::TakeText(const CTextString& text)
{
    if (HasTextID()) {
        if (CGUILocalisationHandler* handler = CGUILocalisationHandler::GetInstance())
            handler->RemoveObserver(this);
        m_sharedText = nullptr;
        m_textId = kStringText;
    }
    m_ownText = text;
}

void CGUIText::TakeTextID(int32_t id)
{
    CGUILocalisationHandler* handler = CGUILocalisationHandler::GetInstance();
    if (!handler)
        throw Fail("CGUIText::SetTextID: There is no localisation handler.\n");
    const CTextString* text = &handler->GetText(id);
    if (!HasTextID()) {
        handler->AddObserver(this);
        m_ownText.Clear();
    }
    m_textId = id;
    m_sharedText = text;
}

void CGUIText::SetText(const CTextString& text)
{
    TakeText(text);
    AdaptText();
}

void CGUIText::SetTextID(int32_t id)
{
    if (!IsTextId(id))
        throw Fail("CGUIText::SetTextID: The given Text ID is out of range.\n");
    if (id == m_textId)
        return;
    TakeTextID(id);
    AdaptText();
}

void CGUIText::OnNotification()
{
    if (!HasTextID())
        throw Fail("CGUIText::OnNotification: If the text is a string text, it should not be observed.\n");
    m_sharedText = &CGUILocalisationHandler::GetInstance()->GetText(m_textId);
    AdaptText();
}

void CGUIText::SetFont(int32_t fontId)
{
    if (fontId == m_font)
        return;
    m_font = fontId;
    if (CurrentGfxWrap)
        m_fontSize = static_cast<float>(CurrentGfxWrap->GetFontSize(fontId));
    AdaptText();
}

int32_t CGUIText::GetFontSize() const
{
    return CurrentGfxWrap ? CurrentGfxWrap->GetFontSize(m_font) : 0;
}

void CGUIText::SetFontSize(float size)
{
    if (size == m_fontSize)
        return;
    m_fontSize = size;
    AdaptText();
}

void CGUIText::SetFontParameter(float parameter)
{
    if (parameter == m_fontParameter)
        return;
    m_fontParameter = parameter;
    AdaptText();
}

void CGUIText::SetWidth(int32_t width)
{
    if (width < 0)
        width = 0;
    if (width == m_width)
        return;
    m_width = width;
    AdaptText();
}

void CGUIText::SetHeight(int32_t height)
{
    if (height < 0)
        height = 0;
    if (height == m_height)
        return;
    m_height = height;
    if (!m_singleLine)
        AdaptText();
}

void CGUIText::SetSingleLine(bool singleLine)
{
    if (singleLine == m_singleLine)
        return;
    m_singleLine = singleLine;
    AdaptText();
}

void CGUIText::SetColors(uint32_t normal, uint32_t focused, uint32_t grayed, uint32_t pressed)
{
    m_normalColor = normal;
    m_focusedColor = focused;
    m_grayedColor = grayed;
    m_pressedColor = pressed;
}

void CGUIText::GetColors(uint32_t& normal, uint32_t& focused, uint32_t& grayed, uint32_t& pressed) const
{
    normal = m_normalColor;
    focused = m_focusedColor;
    grayed = m_grayedColor;
    pressed = m_pressedColor;
}

void CGUIText::ApplyFont() const
{
    if (!CurrentGfxWrap)
        return;
    CurrentGfxWrap->SetFont(m_font);
    CurrentGfxWrap->SetFontSize(m_fontSize);
    CurrentGfxWrap->SetFontParameter(m_fontParameter);
}

void CGUIText::GetTextExtent(int32_t& width, int32_t& height) const
{
    width = 0;
    height = 0;
    if (!CurrentGfxWrap)
        return;
    ApplyFont();
    CurrentGfxWrap->GetTextExtent(GetText(), width, height);
}

void CGUIText::GetLinesExtent(int32_t& width, int32_t& height) const
{
    if (m_lines.IsEmpty()) {
        GetTextExtent(width, height);
        return;
    }
    width = 0;
    height = 0;
    if (!CurrentGfxWrap)
        return;
    ApplyFont();
    for (auto line = m_lines.GetFirst(); line.IsValid(); ++line) {
        int32_t lineWidth = 0;
        int32_t lineHeight = 0;
        CurrentGfxWrap->GetTextExtent(*line, lineWidth, lineHeight);
        if (lineWidth > width)
            width = lineWidth;
        height += lineHeight;
    }
}

int32_t CGUIText::Width(const std::wstring& text) const
{
    int32_t width = 0;
    int32_t height = 0;
    if (CurrentGfxWrap)
        CurrentGfxWrap->GetTextExtent(Narrow(text), width, height);
    return width;
}

void CGUIText::AddLine(const std::wstring& line)
{
    m_lines.PushBack(Narrow(line));
}

void CGUIText::AdaptText()
{
    m_truncated = false;
    ApplyFont();
    m_lines.Clear();
    const std::wstring text = Wide(GetText());
    int32_t width = 0;
    int32_t height = 0;
    std::vector<std::wstring> paragraphs;
    bool analyse = true;
    if (m_singleLine) {
        if (CurrentGfxWrap)
            CurrentGfxWrap->GetTextExtent(GetText(), width, height);
        m_lineHeight = height;
        analyse = width > m_width;
    } else {
        size_t start = 0;
        for (;;) {
            const size_t feed = text.find(L'\n', start);
            paragraphs.push_back(text.substr(start, feed == std::wstring::npos ? std::wstring::npos : feed - start));
            if (feed == std::wstring::npos)
                break;
            start = feed + 1;
        }
        if (CurrentGfxWrap)
            CurrentGfxWrap->GetTextExtent(Narrow(paragraphs.front()), width, height);
        m_lineHeight = height;
    }
    if (analyse)
        CreateAnalysedString(paragraphs);
    else
        AddLine(RemoveHyphenationSigns(text));
}

void CGUIText::CreateAnalysedString(std::vector<std::wstring>& paragraphs)
{
    if (m_singleLine) {
        std::wstring line;
        AnalyseStringLastLine(line, RemoveHyphenationSigns(Wide(GetText())));
        AddLine(line);
        return;
    }
    if (paragraphs.empty())
        throw Fail("CGUIText::CreateAnalysedString: Program error in the CGUIText::AdaptText() method, the text is "
                   "not inserted in the list in the multiple line situation.\n");
    const int64_t lineHeight = m_lineHeight;
    if (m_height < 2 * lineHeight) {
        std::wstring line;
        AnalyseStringLastLine(line, RemoveHyphenationSigns(paragraphs.front()));
        AddLine(line);
        if (paragraphs.size() > 1)
            m_truncated = true;
        return;
    }
    int64_t remaining = m_height;
    for (size_t p = 0; p < paragraphs.size(); ++p) {
        std::wstring rest = paragraphs[p];
        bool stuck = false;
        while (!rest.empty() && 2 * lineHeight <= remaining) {
            std::wstring first;
            std::wstring remainder;
            AnalyseString(rest, first, remainder);
            // Without a line height the height never runs out; a step that takes nothing
            // (an area narrower than one character) would then repeat for ever.
            if (lineHeight == 0 && first.empty() && remainder == rest) {
                stuck = true;
                break;
            }
            AddLine(first);
            rest = remainder;
            remaining -= lineHeight;
        }
        if (rest.empty() && !stuck) {
            if (paragraphs[p].empty())
                AddLine(std::wstring());
            continue;
        }
        std::wstring line;
        AnalyseStringLastLine(line, RemoveHyphenationSigns(rest));
        AddLine(line);
        if (p + 1 < paragraphs.size())
            m_truncated = true;
        return;
    }
}

void CGUIText::AnalyseString(std::wstring text, std::wstring& first, std::wstring& rest)
{
    try {
        enum class Break { none, space, hyphen };
        Break kind = Break::none;
        size_t lastBreak = 0;
        size_t stopLength = 0; // length of the candidate that stopped the scan, 0 when none did
        for (size_t i = 0; i < text.size();) {
            if (text[i] == L' ') {
                if (!Fits(text.substr(0, i))) {
                    stopLength = i;
                    break;
                }
                kind = Break::space;
                lastBreak = i;
                ++i;
            } else if (text[i] == L'\\' && i + 1 < text.size() && text[i + 1] == L'-') {
                if (!Fits(text.substr(0, i) + L"-")) {
                    stopLength = i + 1;
                    break;
                }
                text.erase(i, 2);
                kind = Break::hyphen;
                lastBreak = i;
            } else {
                ++i;
            }
        }
        if (Fits(text)) {
            first = text;
            rest.clear();
        } else if (kind == Break::space) {
            first = text.substr(0, lastBreak + 1);
            rest = text.substr(lastBreak + 1);
        } else if (kind == Break::hyphen) {
            first = text.substr(0, lastBreak) + L"-";
            rest = text.substr(lastBreak);
        } else {
            size_t length = stopLength > 0 ? stopLength - 1 : text.size();
            while (length > 0 && !Fits(text.substr(0, length)))
                --length;
            first = text.substr(0, length);
            rest = text.substr(length);
        }
    } catch (...) {
        throw Fail("CGUIText::AnalyseString: analyze the normal line.\n");
    }
}

void CGUIText::AnalyseStringLastLine(std::wstring& result, const std::wstring& whole)
{
    try {
        result.clear();
        if (Fits(whole)) {
            result = whole;
            return;
        }
        // Halving the candidate finds the longest front part that fits with "..." behind it
        // in O(log n) measurements.
        std::wstring candidate = whole;
        for (;;) {
            const size_t half = (candidate.size() + 1) / 2;
            const std::wstring front = candidate.substr(0, half);
            const std::wstring back = candidate.substr(half);
            const int32_t width = Width(result + front + L"...");
            if (width < m_width) {
                result += front;
                if (back.empty())
                    break;
                candidate = back;
            } else if (width > m_width) {
                if (front.size() < 2)
                    break;
                candidate = front;
            } else {
                result += front;
                break;
            }
        }
        result += L"...";
        m_truncated = true;
    } catch (...) {
        throw Fail("CGUIText::AnalyseStringLastLine: analyse the last line.\n");
    }
}

void CGUIText::Draw()
{
    if (m_textId == 0 || !m_owner || !CurrentGfxWrap)
        return;
    CGfxWrap& gfx = *CurrentGfxWrap;
    ApplyFont();
    uint32_t colour = m_normalColor;
    if (m_owner->IsPressed())
        colour = m_pressedColor;
    else if (m_owner->IsHighlighted() || m_owner->HasFocus())
        colour = m_focusedColor;
    else if (m_owner->IsGrayedOut())
        colour = m_grayedColor;
    gfx.SetForegroundColorRGB(static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                              static_cast<uint8_t>(colour));

    const int32_t ox = m_owner->GetScreenOffsetX() + m_owner->GetX();
    const int32_t oy = m_owner->GetScreenOffsetY() + m_owner->GetY();
    int32_t blockWidth = 0;
    int32_t blockHeight = 0;
    GetLinesExtent(blockWidth, blockHeight);
    int32_t y = oy + m_offsetY;
    if (m_verticalAlignment == 1)
        y += Half(m_height) - Half(blockHeight);
    else if (m_verticalAlignment != 0)
        y += m_height - blockHeight;
    y = ToWholePixel(y + gfx.GetTextOffsetY(m_verticalAlignment)) + m_pixelOffsetY;

    auto lineX = [&](const CTextString& line) {
        int32_t width = 0;
        int32_t height = 0;
        gfx.GetTextExtent(line, width, height);
        int32_t x = ox + m_offsetX;
        if (m_horizontalAlignment == 1)
            x += Half(m_width) - Half(width);
        else if (m_horizontalAlignment != 0)
            x += m_width - width;
        return ToWholePixel(x + gfx.GetTextOffsetX(m_horizontalAlignment)) + m_pixelOffsetX;
    };
    if (m_lines.IsEmpty()) {
        gfx.DrawText(lineX(GetText()), y, GetText());
        return;
    }
    int32_t k = 0;
    for (auto line = m_lines.GetFirst(); line.IsValid(); ++line, ++k)
        gfx.DrawText(lineX(*line), y + k * m_lineHeight, *line);
}
