#pragma once
// A blocking warning message over the desktop: SDL's simple message box, or the debug output
// when there is no display. Tests replace it with a recorder.
#include <functional>
#include <string>

namespace plat {

using MessageBoxShower = std::function<void(const std::wstring& text, const std::wstring& caption)>;

// Returns once the user has closed it.
void ShowWarningMessageBox(const std::wstring& text, const std::wstring& caption);
// Null restores the desktop's message box.
void SetMessageBoxShower(MessageBoxShower shower);

} // namespace plat
