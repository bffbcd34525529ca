#pragma once
/// UTF-8 text of the pure layers (std::string, std::string_view) as a QString.
#include <QString>
#include <string_view>

inline QString toQString(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
