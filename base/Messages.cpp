/*
 * Builds one table of every message from the KONFIG_MESSAGES list and derives each message's key
 * and translated text from its row's identifier and German text.
 */
#include "base/Messages.h"

#include <array>

#include "i18n/PoTranslator.h"

namespace {
// Lookups index this array by the Ms value, so its rows have to come in the same order as the Ms
// values.
constexpr std::array<MessageText, static_cast<std::size_t>(Ms::Count)> kMessages{{
#define KONFIG_MESSAGE_ROW(id, identifier, german) {Ms::id, identifier, german},
    KONFIG_MESSAGES(KONFIG_MESSAGE_ROW)
#undef KONFIG_MESSAGE_ROW
}};
} // namespace

std::span<const MessageText> messageTexts() { return kMessages; }

QString messageKey(Ms id)
{
    return QStringLiteral("meldungen.") + QString::fromLatin1(kMessages[static_cast<std::size_t>(id)].identifier);
}

QString ms(Ms id)
{
    return i18n::translated(messageKey(id).toUtf8().constData(), kMessages[static_cast<std::size_t>(id)].german);
}
