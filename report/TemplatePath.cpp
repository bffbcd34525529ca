/*
 * Picks the report template file for a device code and language, and records the search as log
 * lines. familyPrefix and deviceReportName look the code up in the device table. languageCode
 * derives the language from the language list's selected text. Both chooseTemplate overloads build
 * the family file name from prefix and language. They fall back to default.lrf by asking the
 * caller's fileExists callback, so no file system access happens here. userTemplatePath maps a
 * found template onto the user's folder.
 */
#include "report/TemplatePath.h"

#include <array>

#include "config/DeviceTypes.h"

namespace report {
namespace {
/* Number of bytes of the first n UTF-8 characters of text (all of it when shorter). */
std::size_t utf8Prefix(std::string_view text, int n)
{
    // Each step passes one lead byte, then any continuation bytes (10xxxxxx). For "éx" with n = 1,
    // `at` becomes 1, then 2, because the second byte of "é" is a continuation byte.
    std::size_t at = 0;
    for (int i = 0; i < n && at < text.size(); ++i) {
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            ++at;
    }
    return at;
}
} // namespace

std::string_view familyPrefix(int deviceCode) noexcept
{
    const config::DeviceTypeInfo* type = config::deviceByCode(deviceCode);
    return type ? type->reportTemplatePrefix : std::string_view("error");
}

std::string_view deviceReportName(int deviceCode) noexcept
{
    const config::DeviceTypeInfo* type = config::deviceByCode(deviceCode);
    return type ? type->reportName : std::string_view();
}

std::string languageCode(int itemCount, const std::optional<std::string>& selectedItemText)
{
    // An empty list or no selection both give "de".
    if (itemCount <= 0 || !selectedItemText)
        return "de";
    // Cutting at a character boundary keeps a multi-byte first character whole; only ASCII A–Z are
    // lowered, other bytes stay as they are.
    std::string code = selectedItemText->substr(0, utf8Prefix(*selectedItemText, 2));
    for (char& c : code)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return code;
}

TemplateChoice chooseTemplate(int deviceCode, std::string_view language, std::string_view programFolder,
                              const std::function<bool(const std::string& path)>& fileExists)
{
    TemplateChoice choice;
    choice.logLines.push_back("SP:" + std::string(language));
    const std::string folder = std::string(programFolder) + "reports/";
    choice.logLines.push_back("DIR:" + folder);
    // Prefix "krt_lf_led_" and language "en" give folder + "krt_lf_led_en.lrf"; an unknown code
    // puts "error" in front of the language.
    std::string name = folder + std::string(familyPrefix(deviceCode)) + std::string(language) + ".lrf";
    choice.logLines.push_back("All:" + name);
    // The fallback name is not checked with fileExists.
    if (!fileExists(name))
        name = folder + "default" + ".lrf";
    choice.logLines.push_back("Alles:" + name);
    choice.path = name;
    return choice;
}

TemplateChoice chooseTemplate(int deviceCode, std::string_view language, std::string_view programFolder,
                              std::string_view userFolder,
                              const std::function<bool(const std::string& path)>& fileExists)
{
    // Without a user folder the result matches the first overload exactly, with no "Benutzer:"
    // line.
    if (userFolder.empty())
        return chooseTemplate(deviceCode, language, programFolder, fileExists);
    const std::string user(userFolder);
    const std::string family = std::string(familyPrefix(deviceCode)) + std::string(language) + ".lrf";
    TemplateChoice choice;
    choice.logLines.push_back("SP:" + std::string(language));
    const std::string folder = std::string(programFolder) + "reports/";
    choice.logLines.push_back("DIR:" + folder);
    // "All:" always names the program folder's family file, even when the user's copy is taken.
    choice.logLines.push_back("All:" + folder + family);
    // Search order: user family file, program family file, user default, then program default,
    // which is not checked.
    if (fileExists(user + family))
        choice.path = user + family;
    else if (fileExists(folder + family))
        choice.path = folder + family;
    else if (fileExists(user + "default.lrf"))
        choice.path = user + "default.lrf";
    else
        choice.path = folder + "default.lrf";
    choice.logLines.push_back("Alles:" + choice.path);
    choice.logLines.push_back("Benutzer:" + user);
    return choice;
}

std::string userTemplatePath(std::string_view templatePath, std::string_view userFolder)
{
    // Both '/' and '\\' count as separators; without one the whole path is taken as the file name.
    const std::size_t slash = templatePath.find_last_of("/\\");
    const std::string_view name = slash == std::string_view::npos ? templatePath : templatePath.substr(slash + 1);
    return std::string(userFolder) + std::string(name);
}

} // namespace report
