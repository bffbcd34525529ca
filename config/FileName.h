#pragma once
/// The configuration file name rule: names without the extension ".zav" get it appended.
#include <string>
#include <string_view>

namespace config {

/// The extension of a name: from the last "." of its last path component to the end, unless that dot
/// starts the component; empty when there is no such dot.
std::string_view fileExtension(std::string_view name);

/// name unchanged when its extension is exactly ".zav" (letter case counts), else name + ".zav".
std::string withZavExtension(std::string_view name);

} // namespace config
