#pragma once
// The text a control shows: a localised text id (followed across language changes) or a
// literal string, laid out in a rectangle of its owner: split at line feeds, wrapped at
// spaces and hyphenation signs ("\-"), cut with "..." where it does not fit, aligned, and
// drawn in the colour of the owner's state. The layout runs when something changes; drawing
// only places the finished lines. Positions and sizes are 16.16 screen pixels.
#include <cstdint>
#include <string>
#include <vector>

#include "base/text_string.h"
#include "extcomp/gui/core/gui_list.h"
#include "extcomp/gui/core/gui_subject.h"

class CGUIObject;

using CGUIStringList = CGUIList<CTextString>;

class CGUIText : public CGUIObserver {
public:
    static constexpr int32_t kStringText = -1;
    static constexpr int32_t kLastTextId = 858;

    // A string text with its own copy of the string.
    CGUIText(CGUIObject* owner, const CTextString& text, int32_t offsetX = 0, int32_t offsetY = 0,
             bool singleLine = false);
    // An id text (0 to 858), observing the localisation handler.
    CGUIText(CGUIObject* owner, int32_t textId, int32_t offsetX = 0, int32_t offsetY = 0, bool singleLine = false);
    CGUIText(const CGUIText& source);
    CGUIText& operator=(const CGUIText& source);
    // Leaves the localisation handler only while it exists: a text may outlive the root.
    ~CGUIText() override;

    void SetText(const CTextString& text);
    void Assign(const CTextString& text) { SetText(text); }
    void SetTextID(int32_t id);
    bool HasTextID() const { return m_textId >= 0 && m_textId <= kLastTextId; }
    int32_t GetTextID() const { return m_textId; }
    const CTextString& GetText() const;

    // Called by the localisation handler after a language was loaded.
    void OnNotification() override;
    using CGUIObserver::OnNotification;

    void SetFont(int32_t fontId);
    int32_t GetFont() const { return m_font; }
    void SetFontSize(float size);
    // The registered size of the text's font.
    int32_t GetFontSize() const;
    void SetFontParameter(float parameter);
    void SetWidth(int32_t width);
    void SetHeight(int32_t height);
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    void SetSingleLine(bool singleLine);
    bool IsSingleLine() const { return m_singleLine; }
    void SetColors(uint32_t normal, uint32_t focused, uint32_t grayed, uint32_t pressed);
    void GetColors(uint32_t& normal, uint32_t& focused, uint32_t& grayed, uint32_t& pressed) const;

    // 0 left/top, 1 centre, any other value right/bottom. Only drawing reads them.
    void SetHorizontalAlignment(int32_t alignment) { m_horizontalAlignment = alignment; }
    void SetVerticalAlignment(int32_t alignment) { m_verticalAlignment = alignment; }
    int32_t GetHorizontalAlignment() const { return m_horizontalAlignment; }
    int32_t GetVerticalAlignment() const { return m_verticalAlignment; }
    // Added after rounding to whole pixels (a pressed control shifts its text this way).
    void SetPixelOffset(int32_t x, int32_t y)
    {
        m_pixelOffsetX = x;
        m_pixelOffsetY = y;
    }
    void SetOwner(CGUIObject* owner) { m_owner = owner; }
    CGUIObject* GetOwner() const { return m_owner; }
    // Stores the position in the owner only; the layout does not depend on it.
    void SetOffset(int32_t x, int32_t y)
    {
        m_offsetX = x;
        m_offsetY = y;
    }
    int32_t GetOffsetX() const { return m_offsetX; }
    int32_t GetOffsetY() const { return m_offsetY; }

    // The whole text measured in one piece.
    void GetTextExtent(int32_t& width, int32_t& height) const;
    // The widest line and the sum of the line heights; the whole text when there are no lines.
    void GetLinesExtent(int32_t& width, int32_t& height) const;
    bool IsTruncated() const { return m_truncated; }
    int32_t GetLineHeight() const { return m_lineHeight; }
    const CGUIStringList& GetLines() const { return m_lines; }

    // The layout; every setter that changes what it depends on runs it.
    void AdaptText();
    // Draws the lines into the owner's rectangle; nothing for the id text 0 or without an owner.
    void Draw();
    // The text record of a dialog stream; colours to font parameter may come from a template.
    void ReadFromStream();

private:
    void Construct(CGUIObject* owner, int32_t offsetX, int32_t offsetY, bool singleLine);
    void ApplyFont() const;
    int32_t Width(const std::wstring& text) const;
    bool Fits(const std::wstring& text) const { return Width(text) <= m_width; }
    void CreateAnalysedString(std::vector<std::wstring>& paragraphs);
    void AnalyseString(std::wstring text, std::wstring& first, std::wstring& rest);
    void AnalyseStringLastLine(std::wstring& result, const std::wstring& whole);
    void AddLine(const std::wstring& line);
    // Without layout: the text kinds switch, the handler is joined or left.
    void TakeTextID(int32_t id);
    void TakeText(const CTextString& text);

    uint32_t m_normalColor = 0;
    uint32_t m_focusedColor = 0;
    uint32_t m_grayedColor = 0;
    uint32_t m_pressedColor = 0;
    int32_t m_font = 0;
    float m_fontSize = 0.0f;
    float m_fontParameter = 0.0f;
    int32_t m_horizontalAlignment = 0;
    CGUIObject* m_owner = nullptr; // not owned
    int32_t m_offsetX = 0;
    int32_t m_offsetY = 0;
    bool m_singleLine = false;
    int32_t m_height = 0;
    int32_t m_width = 0;
    int32_t m_verticalAlignment = 0;
    bool m_truncated = false;
    int32_t m_pixelOffsetX = 0;
    int32_t m_pixelOffsetY = 0;
    CGUIStringList m_lines;
    int32_t m_lineHeight = 0;
    int32_t m_textId = kStringText;
    // An id text shares the handler's text (valid until the next load, when it is notified);
    // a string text owns its copy.
    const CTextString* m_sharedText = nullptr;
    CTextString m_ownText;
};
