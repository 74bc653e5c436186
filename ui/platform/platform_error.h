// An error raised by a platform operation (a file that cannot be opened, a
// pane that cannot take more text). It ends the button action it escapes
// and is shown by the application object in its error box.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

class PlatformError : public std::runtime_error {
public:
    // `message` is UTF-8 text.
    explicit PlatformError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace platform
