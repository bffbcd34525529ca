#include "report/engine/EngineTexts.h"

#include <QCoreApplication>
#include <array>

namespace report {
namespace {
constexpr std::array<EngineText, static_cast<std::size_t>(Et::Count)> kTexts{{
#define KONFIG_ENGINE_TEXT_ROW(id, key, german) {Et::id, key, german},
    KONFIG_ENGINE_TEXTS(KONFIG_ENGINE_TEXT_ROW)
#undef KONFIG_ENGINE_TEXT_ROW
}};

/* The context of every lookup of the program's texts: its translator answers by key and German text. */
constexpr char kContext[] = "konfigsoftware";
} // namespace

std::span<const EngineText> engineTexts() { return kTexts; }

QString et(Et id)
{
    const EngineText& t = kTexts[static_cast<std::size_t>(id)];
    return QCoreApplication::translate(kContext, t.german, t.key);
}

} // namespace report
