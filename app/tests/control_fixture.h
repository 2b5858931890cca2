#pragma once
// What the tests of the application's controls share: a root over the recording wrapper with
// the framework's services, the application's factory installed for compiled dialogs, the
// scale factors put back after each test, and helpers that read the recorded drawing.
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/config_reader.h"
#include "app/my_factory.h"
#include "app/tests/app_fixture.h"
#include "extcomp/gui/core/gui_command.h"
#include "extcomp/gui/core/gui_event.h"
#include "extcomp/gui/core/gui_resource_manager.h"
#include "extcomp/gui/core/tests/compiled_dialog_fixture.h"

// A command that counts how often it ran and how many of its kind are alive.
class CountingCommand : public CGUICommand {
public:
    CountingCommand() : CGUICommand(0) { ++alive; }
    ~CountingCommand() override { --alive; }
    void Do() override { ++runs; }
    int runs = 0;
    static inline int alive = 0;
};

// One recorded blit: image id, destination and size (16.16).
struct Blit {
    int32_t id = 0;
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Blit& o) const
    {
        return id == o.id && x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

inline std::ostream& operator<<(std::ostream& out, const Blit& b)
{
    return out << "image " << b.id << " at (" << b.x / 65536.0 << ", " << b.y / 65536.0 << ") size "
               << b.width / 65536.0 << " x " << b.height / 65536.0;
}

// One recorded text line: its position (16.16) and text.
struct TextLine {
    int32_t x = 0, y = 0;
    std::string text;
};

class ControlTest : public CompiledDialogTest {
protected:
    void SetUp() override
    {
        CompiledDialogTest::SetUp();
        // Other tests of the program leave their factors behind.
        ScaleX = ScaleY = ImageScaleX = ImageScaleY = 0x10000;
        InstallUserFactory(new CMyFactory());
    }
    void TearDown() override
    {
        ScaleX = ScaleY = ImageScaleX = ImageScaleY = 0x10000;
        CompiledDialogTest::TearDown();
    }

    static uint32_t Uses(int32_t imageId) { return CGUIResourceManager::GetInstance()->GetImageUseCount(imageId); }

    // The blits of one DoDraw of the object.
    std::vector<Blit> Blits(CGUIObject& object)
    {
        Draw(object);
        std::vector<Blit> blits;
        for (const std::string& call : tree->gfx.calls) {
            std::istringstream in(call);
            std::string name;
            int64_t sx = 0, sy = 0, sw = 0, sh = 0;
            Blit b;
            if (in >> name && name == "BlitImage" &&
                in >> b.id >> sx >> sy >> sw >> sh >> b.x >> b.y >> b.width >> b.height)
                blits.push_back(b);
        }
        return blits;
    }
    // The text lines of one DoDraw, each with the colour it was drawn in.
    std::vector<TextLine> Texts(CGUIObject& object, std::vector<std::string>* colours = nullptr)
    {
        Draw(object);
        std::vector<TextLine> lines;
        std::string colour;
        for (const std::string& call : tree->gfx.calls) {
            std::istringstream in(call);
            std::string name;
            in >> name;
            if (name == "Colour")
                colour = call;
            if (name != "DrawText")
                continue;
            TextLine line;
            in >> line.x >> line.y;
            std::getline(in >> std::ws, line.text);
            lines.push_back(line);
            if (colours)
                colours->push_back(colour);
        }
        return lines;
    }
    // The user works with the keys (the focus look shows) or with the pointer.
    void KeyEvent()
    {
        CGUIKeyEvent key(CGUIEvent::kKeyDown, 'a', CGUIEvent::kCharacter);
        tree->handler->HandleEvent(&key);
    }
    void PointerEvent()
    {
        CGUIPointerEvent move(CGUIEvent::kPointerMove, 319, 239);
        tree->handler->HandleEvent(&move);
    }
    void SetState(CGUIObject& object, bool grayedOut, bool pressed, bool focused, bool highlighted)
    {
        object.SetGrayedOut(grayedOut);
        tree->handler->SetFocusedObject(focused ? &object : nullptr);
        tree->handler->SetPressedObject(pressed ? &object : nullptr);
        tree->handler->SetHighlightedObject(highlighted ? &object : nullptr);
    }
    void ClearState()
    {
        tree->handler->SetFocusedObject(nullptr);
        tree->handler->SetPressedObject(nullptr);
        tree->handler->SetHighlightedObject(nullptr);
    }

    TraceRecorder trace;

private:
    void Draw(CGUIObject& object)
    {
        tree->gfx.Clear();
        EXPECT_TRUE(object.DoDraw());
    }
};

inline std::string At(int x, int y, int w, int h)
{
    return "X='" + std::to_string(x) + "' Y='" + std::to_string(y) + "' Width='" + std::to_string(w) + "' Height='" +
           std::to_string(h) + "'";
}

// A string text record at (x, 0) of its owner, w pixels wide.
inline std::string StringText(const std::string& text, int x = 0, int w = 100)
{
    return "<CGUIText TextVersion='1' Template='NO_TEMPLATE' NormalColor='FFFFFF' FocusedColor='FFFF00' "
           "GrayedColor='808080' PressedColor='00FFFF' Font='3' FontSize='12' FontParameter='0' SingleLine='true' "
           "VerticalAlignment='0' HorizontalAlignment='0' OffsetX='" +
           std::to_string(x) + "' OffsetY='0' TextWidth='" + std::to_string(w) +
           "' TextHeight='12' TextID='-1' Text='" + text + "'/>";
}

// The image button part's attributes with the five images 21 to 25.
inline std::string ImageButtonPart(const std::string& geometry, int id)
{
    return "ImageButtonVersion='1' NormalImage='21' HighlightedImage='23' PressedImage='22' GrayedOutImage='24' "
           "FocusedImage='25' ButtonVersion='1' " +
           Obj(geometry, id);
}

inline std::string InDialog(const std::string& children)
{
    return "<Dialog><CGUICompositeObject ClassVersion='1' " + Obj(At(0, 0, 320, 240), 1) + ">" + children +
           "</CGUICompositeObject></Dialog>";
}
