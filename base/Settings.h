#pragma once
/// Settings kept between runs in the per-user store (Software\ZAV\Konfigsoftware on Windows).
#include <QString>

namespace settings {
inline constexpr char kOrganisation[] = "ZAV";
inline constexpr char kApplication[] = "Konfigsoftware";
inline constexpr char kLang[] = "lang";  ///< item index of the chosen language
inline constexpr char kLast[] = "last";  ///< item index of the chosen device type, -1 for none

struct StartSettings {
    int lang = 0;
    int last = 0;
};

/// Reads what is stored; missing or unreadable values keep their defaults. Creates nothing.
StartSettings read();
/// Writes both values (creating the store when missing).
void write(const StartSettings& s);
} // namespace settings
