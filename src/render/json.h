#pragma once
// JSON values as the companion prints them.

#include <string>
#include <string_view>

namespace mirevo::render {

// A JSON string of `bytes`: what is not UTF-8 reads as U+FFFD, control
// characters escaped.
std::string json_texto(std::string_view bytes);

} // namespace mirevo::render
