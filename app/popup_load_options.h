#pragma once
// How a popup is loaded (CNavLoadPopupCmd): with the keyboard popup beside it, hidden until its
// filler shows it, with the busy cursor stopped, and hung under the topmost popup instead of the
// given parent.
struct PopupLoadOptions {
    bool loadKeyboard = false;
    bool setPopupInvisible = false;
    bool stopWaitCursor = false;
    bool popUpDiaIsParent = false;
};
