#pragma once
// The routing data's messages to the user ("ERROR: Reading data failed", "No Memory").
// The platform has no message box of its own yet: messages go to the installed handler,
// or to the debug output when none is installed.
#include <string>

using KwaMessageBoxHandler = void (*)(void* context, const std::wstring& text, const std::wstring& caption);

// Shows an error message, topmost, and returns when the user has seen it.
void KwaMessageBox(const std::wstring& text, const std::wstring& caption);
// nullptr restores the debug output.
void SetKwaMessageBoxHandler(KwaMessageBoxHandler handler, void* context);
