// Reading the tool's input text.
#pragma once

#include <string>

namespace orderings::cli {

// The whole content of `path`, or of standard input for "-", as bytes.
// Throws std::system_error naming the file on failure.
std::string ReadInput(const std::string& path);

}  // namespace orderings::cli
