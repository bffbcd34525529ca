/*
 * Finds a name's extension within its last path component and appends ".zav" unless that extension
 * already is exactly ".zav".
 */
#include "config/FileName.h"

namespace config {

std::string_view fileExtension(std::string_view name)
{
    const auto slash = name.find_last_of("/\\");
    const std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
    const auto dot = name.rfind('.');
    // A dot at or before start begins the component or lies in a folder part: "dir.x/file" has its
    // slash at 3 and its dot at 3, so there is no extension.
    if (dot == std::string_view::npos || dot <= start)
        return {};
    return name.substr(dot);
}

std::string withZavExtension(std::string_view name)
{
    std::string out(name);
    if (fileExtension(name) != ".zav")
        out += ".zav";
    return out;
}

} // namespace config
