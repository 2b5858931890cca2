#pragma once
// What the tests of the TMC dialog's fillers share: recording stand-ins for the commands the
// fillers reach through the builder table, and the dialog records of the entry and layout
// dialogs they load.
#include <cstdint>
#include <string>

#include "app/builders.h"
#include "app/fillers/tests/support/kit_dialogs.h"
#include "extcomp/gui/core/gui_command.h"
#include "extcomp/gui/core/gui_properties.h"

namespace tmctest {

// CNavLoadPopupCmd as the builder was asked for it.
class LoadNote : public CGUICommand {
public:
    LoadNote(int32_t popup, int32_t parent, int32_t fade, bool keyboard, CGUICommand* followUp, bool invisible,
             bool stopWait, bool popupIsParent)
        : CGUICommand(0), popup(popup), parent(parent), fade(fade), keyboard(keyboard), followUp(followUp),
          invisible(invisible), stopWait(stopWait), popupIsParent(popupIsParent)
    {}
    void Do() override {}
    int32_t popup, parent, fade;
    bool keyboard;
    CGUICommand* followUp;
    bool invisible, stopWait, popupIsParent;
};

// CNavTmcPopupActionCmd and CNavToggleTMCMessageModeCmd.
class ActionNote : public CGUICommand {
public:
    ActionNote(int32_t button, uint32_t messageId) : CGUICommand(0), button(button), messageId(messageId) {}
    void Do() override {}
    int32_t button;
    uint32_t messageId;
};

class ToggleNote : public CGUICommand {
public:
    explicit ToggleNote(int32_t messageId) : CGUICommand(0), messageId(messageId) {}
    void Do() override {}
    int32_t messageId;
};

// CMessageBoxRequester and CNavDestroyPopupCmd.
class BoxNote : public CGUICommand {
public:
    BoxNote(int32_t text, int32_t icon, int32_t label, CGUICommand* command, bool fade, bool scrollable, bool oneShot)
        : CGUICommand(0), text(text), icon(icon), label(label), command(command), fade(fade), scrollable(scrollable),
          oneShot(oneShot)
    {}
    void Do() override {}
    int32_t text, icon, label;
    CGUICommand* command;
    bool fade, scrollable, oneShot;
};

class DestroyNote : public CGUICommand {
public:
    DestroyNote(int32_t popup, int32_t fade, bool keyboard, CGUICommand* followUp)
        : CGUICommand(0), popup(popup), fade(fade), keyboard(keyboard), followUp(followUp)
    {}
    void Do() override {}
    int32_t popup, fade;
    bool keyboard;
    CGUICommand* followUp;
};

// The recording builders of all four, installed for the scope.
struct RecordingBuilders {
    RecordingBuilders()
    {
        CAppBuilders& builders = GetAppBuilders();
        builders.navLoadPopupCmd.Install(
            [](int32_t popup, int32_t parent, int32_t fade, CGUICommand* followUp, PopupLoadOptions options) {
                const auto [keyboard, invisible, stopWait, popupIsParent] = options;
                return new LoadNote(popup, parent, fade, keyboard, followUp, invisible, stopWait, popupIsParent);
            });
        builders.navTmcPopupActionCmd.Install(
            [](int32_t button, uint32_t messageId) { return new ActionNote(button, messageId); });
        builders.navToggleTMCMessageModeCmd.Install([](int32_t messageId) { return new ToggleNote(messageId); });
        builders.messageBoxRequester.Install(
            [](int32_t text, int32_t icon, int32_t label, CGUICommand* command, MessageBoxStyle style) {
                return new BoxNote(text, icon, label, command, style.fade, style.scrollable, style.oneShot);
            });
        builders.navDestroyPopupCmd.Install([](int32_t popup, int32_t fade, bool keyboard, CGUICommand* followUp) {
            return new DestroyNote(popup, fade, keyboard, followUp);
        });
    }
    ~RecordingBuilders()
    {
        CAppBuilders& builders = GetAppBuilders();
        builders.navLoadPopupCmd.Install({});
        builders.navTmcPopupActionCmd.Install({});
        builders.navToggleTMCMessageModeCmd.Install({});
        builders.messageBoxRequester.Install({});
        builders.navDestroyPopupCmd.Install({});
    }
    RecordingBuilders(const RecordingBuilders&) = delete;
    RecordingBuilders& operator=(const RecordingBuilders&) = delete;
};

// What a text built in code starts with: font, size, colour and font parameter.
inline void SetTextProperties()
{
    CGUIProperties& properties = *CGUIProperties::GetInstance();
    properties.SetGlobalIntegerProperty(-21, 7);
    properties.SetGlobalIntegerProperty(-20, 12);
    properties.SetGlobalIntegerProperty(-29, 0x102030);
    properties.SetGlobalFloatProperty(-19, 0.0f);
}

inline std::string Obj(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height)
{
    return KitDialogs::Object(id, x, y, width, height);
}

inline std::string Text(const std::string& text)
{
    return "<CGUIText TextVersion='1' Template='NO_TEMPLATE' NormalColor='FFFFFF' FocusedColor='FFFF00' "
           "GrayedColor='808080' PressedColor='00FFFF' Font='3' FontSize='12' FontParameter='0' SingleLine='true' "
           "VerticalAlignment='0' HorizontalAlignment='0' OffsetX='0' OffsetY='0' TextWidth='100' TextHeight='12' "
           "TextID='-1' Text='" +
           text + "'/>";
}

inline std::string GenericButtonPart()
{
    return "IconNormal='0' IconPressed='0' IconHighlighted='0' IconGrayedOut='0' IconFocused='0' IconX='0' "
           "IconY='0' PressedShift='0' SecondPressedShift='0' Shadow='false' ImageButtonVersion='1' "
           "NormalImage='0' HighlightedImage='0' PressedImage='0' GrayedOutImage='0' FocusedImage='0' "
           "ButtonVersion='1' ";
}

inline std::string ThirdPart()
{
    return "ThirdNormal='0' ThirdPressed='0' ThirdHighlighted='0' ThirdGrayedOut='0' ThirdFocused='0' ThirdX='0' "
           "ThirdY='0' GenericButtonVersion='1' ";
}

// An entry control with its box text and its three labels, as the dialog files have them.
inline std::string EntryControl(int32_t id, int32_t y)
{
    return "<CNavTMCEntryControl ClassVersion='1' IconGap='2' BoxInset='1' LineWidth='1' ExtVersion='1' " +
           ThirdPart() + GenericButtonPart() + Obj(id, 0, y, 240, 40) + ">" + Text("box") + Text("third") +
           Text("second") + Text("label") + "</CNavTMCEntryControl>";
}

inline std::string ExtButton(int32_t id, int32_t x, int32_t y)
{
    return "<CNavGenericButtonExt ClassVersion='1' " + ThirdPart() + GenericButtonPart() + Obj(id, x, y, 40, 40) + "/>";
}

inline std::string Root(int32_t id, int32_t width, int32_t height, const std::string& children)
{
    return "<Dialog><CGUICompositeObject ClassVersion='1' " + Obj(id, 0, 0, width, height) + ">" + children +
           "</CGUICompositeObject></Dialog>";
}

} // namespace tmctest
