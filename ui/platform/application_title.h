// Texts of the application object that follow from fixed rules.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace platform {

// The title: the program file's name without its folder, cut at its first
// ".", with every character after the first lower-cased.
QString TitleFromProgramFile(const QString& path);

// The text of the error box: the message, with "." appended when its last
// character comes after "." in character-code order.
std::string ErrorBoxText(std::string_view message);

}  // namespace platform
