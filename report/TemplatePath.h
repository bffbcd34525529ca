#pragma once
/// Which report template a device type prints with: one template per device family and language
/// in the folder "reports" beside the program, and "default.lrf" when the family has none.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace report {

/// Family prefix of a device code: "krt_lf_led_", "krt_lf_opto_", "krt_lf_2i_", "tq_lf_2i_" or
/// "tq_lf_led_" (code 11, the 1000mS LED type); "error" for a code that is no device code.
std::string_view familyPrefix(int deviceCode) noexcept;

/// The device name printed in reports ("KRT-LED", ..., "TQ47 1000mS"); empty for any other code.
std::string_view deviceReportName(int deviceCode) noexcept;

/// Language code of the language list: "de" when the list has no items or none is selected;
/// otherwise the first two characters of the selected item's text in lower case ("en - English" -> "en").
std::string languageCode(int itemCount, const std::optional<std::string>& selectedItemText);

struct TemplateChoice {
    std::string path;                   ///< the template to load
    std::vector<std::string> logLines;  ///< "SP:", "DIR:", "All:", "Alles:" lines, in this order
};

/// The template of a device code and language: folder + "reports/" + prefix + language + ".lrf", or
/// folder + "reports/default.lrf" when no file of the first name exists. programFolder ends with a
/// path separator. Whether default.lrf exists is left to the loader.
TemplateChoice chooseTemplate(int deviceCode, std::string_view language, std::string_view programFolder,
                              const std::function<bool(const std::string& path)>& fileExists);

/// The same search with the user's own templates first: for each of the two names (the family's file,
/// then "default.lrf") the file in userFolder wins over the one in the program's folder. userFolder is
/// the folder of the user's templates itself and ends with a path separator; empty, the search is the
/// one above. The four lines are those above ("Alles:" names the choice); a fifth, "Benutzer:" and
/// userFolder, tells where the user's templates are looked for.
TemplateChoice chooseTemplate(int deviceCode, std::string_view language, std::string_view programFolder,
                              std::string_view userFolder,
                              const std::function<bool(const std::string& path)>& fileExists);

/// Where the designer saves a template that was found at templatePath: the file of the same name in
/// userFolder (which ends with a path separator).
std::string userTemplatePath(std::string_view templatePath, std::string_view userFolder);

} // namespace report
