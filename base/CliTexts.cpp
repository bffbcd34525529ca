/*
 * A table with one row per Cl value, built by expanding KONFIG_CLI_TEXTS, indexed by the value's
 * number. A row's key is "kommandozeile." plus its identifier, and cl passes that key and the
 * German text to i18n::translated.
 */
#include "base/CliTexts.h"

#include <array>

#include "i18n/PoTranslator.h"

namespace {
// The rows must come in the order of Cl, because both lookups below index the array with the id's
// number and never compare the stored id.
constexpr std::array<CliText, static_cast<std::size_t>(Cl::Count)> kCliTexts{{
#define KONFIG_CLI_TEXT_ROW(id, identifier, german) {Cl::id, identifier, german},
    KONFIG_CLI_TEXTS(KONFIG_CLI_TEXT_ROW)
#undef KONFIG_CLI_TEXT_ROW
}};
} // namespace

std::span<const CliText> cliTexts() { return kCliTexts; }

QString cliTextKey(Cl id)
{
    return QStringLiteral("kommandozeile.") + QString::fromLatin1(kCliTexts[static_cast<std::size_t>(id)].identifier);
}

QString cl(Cl id)
{
    return i18n::translated(cliTextKey(id).toUtf8().constData(), kCliTexts[static_cast<std::size_t>(id)].german);
}
