// The native alert dialog. The desktop window installs a message box; the default logs it.
#pragma once

#include <functional>
#include <string_view>

namespace vel {

using AlertBackend = std::function<void(std::string_view title, std::string_view message)>;

// Replaces the backend and returns the previous one; an empty backend restores logging.
AlertBackend setAlertBackend(AlertBackend backend);
void showAlert(std::string_view title, std::string_view message);

}  // namespace vel
