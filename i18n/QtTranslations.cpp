#include "i18n/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace i18n {
namespace {
QPointer<QTranslator>& current()
{
    static QPointer<QTranslator> translator;
    return translator;
}
QString& currentLanguage()
{
    static QString language;
    return language;
}
} // namespace

bool installQtTranslations(const QString& lang)
{
    if (!QCoreApplication::instance())
        return false;
    auto* next = new QTranslator(QCoreApplication::instance());
    const bool loaded = next->load(QStringLiteral("qtbase_") + lang, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (current()) {
        QCoreApplication::removeTranslator(current());
        delete current();
    }
    currentLanguage().clear();
    if (!loaded) {
        delete next;
        return false;
    }
    QCoreApplication::installTranslator(next);
    current() = next;
    currentLanguage() = lang;
    return true;
}

QString installedQtTranslations() { return currentLanguage(); }

} // namespace i18n
