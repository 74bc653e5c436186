// The window's example input, and what a run of it on empty panes gives.
#pragma once

#include <string>

namespace example {

inline const std::string kInput = "a b f g\r\na b b f\r\nv w x y z\r\nv y x v z v w v \r\n";
inline const std::string kOutput =
    "abfg\r\nabgf\r\nagbf\r\ngabf\r\nwxzvy\r\nwzxvy\r\nxwzvy\r\nxzwvy\r\nzwxvy\r\nzxwvy\r\n";
inline const std::string kLog =
    "Starting new specification [abfg] with 4 variables.\r\n"
    "Generating orderings finished. With steps: generator 49; controler 58\r\n"
    "Starting new specification [vwxyz] with 5 variables.\r\n"
    "Generating orderings finished. With steps: generator 175; controler 307";

}  // namespace example
