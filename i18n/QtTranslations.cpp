#include "i18n/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace i18n {
namespace {
/* The translator is a child of the application object, found by its name; the language it holds is
   its property. The application owns the one in force, so nothing else needs to. */
constexpr char kName[] = "konfig-qt-translations";
constexpr char kLanguage[] = "language";

QTranslator* current()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app ? app->findChild<QTranslator*>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly) : nullptr;
}
} // namespace

bool installQtTranslations(const QString& lang)
{
    if (!QCoreApplication::instance())
        return false;
    auto* next = new QTranslator(QCoreApplication::instance());
    const bool loaded = next->load(QStringLiteral("qtbase_") + lang, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (QTranslator* before = current()) {
        QCoreApplication::removeTranslator(before);
        delete before;
    }
    if (!loaded) {
        delete next;
        return false;
    }
    next->setObjectName(QString::fromLatin1(kName));
    next->setProperty(kLanguage, lang);
    QCoreApplication::installTranslator(next);
    return true;
}

QString installedQtTranslations()
{
    const QTranslator* t = current();
    return t ? t->property(kLanguage).toString() : QString();
}

} // namespace i18n
