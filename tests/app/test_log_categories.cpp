// Diagnostics by layer: a warning (or debug line) of a layer's real call site arrives in that layer's
// logging category with its text unchanged, and a filter rule switches exactly that category.
#include <QLabel>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/SingleInstance.h"
#include "hid/HidPort.h"
#include "hid/TEasyHID.h"
#include "i18n/WindowTexts.h"
#include "link/DeviceSession.h"
#include "report/engine/TemplateDocument.h"
#include "sim/SimFaults.h"
#include "sim/SimHidPort.h"

namespace {

// One message as the handler received it.
struct Logged {
    QtMsgType type;
    QString category;
    QString text;
};

// A global, because a QtMessageHandler is a plain function that carries no context; it is cleared
// before each call site runs.
QList<Logged> gLogged;

// A message without a category is stored with an empty category name.
void collect(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    gLogged.append({type, QString::fromLatin1(context.category ? context.category : ""), text});
}

// One row per call site: the category and level it must use, whether Qt shows it without rules,
// and a part of its text to find it by.
struct CategoryCase {
    const char* name;
    const char* category;
    QtMsgType type;
    const char* level; ///< the level's name in a filter rule
    bool shownByDefault;
    const char* text; ///< a part of the line as the call site words it
    // Runs the real code path that logs the line.
    std::function<void()> emitLine;
};

// Two labels with the same object name in one window make registering the window report the
// duplicate window text.
void duplicateWindowText()
{
    QWidget window;
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(QStringLiteral("Doppelt"), &window);
        label->setObjectName(QStringLiteral("LabelDoppelt"));
    }
    i18n::registerWindow(&window);
}

void unknownSimulatorFault()
{
    // An unknown fault name; it is unset again afterwards so later code does not read it.
    qputenv("KONFIG_SIM_FAULTS", "keinfehler");
    sim::SimHidPort simulator;
    sim::applyFaultsFromEnvironment(simulator);
    qunsetenv("KONFIG_SIM_FAULTS");
}

void refusedTemplatePicture()
{
    // Refusing a picture for a template is what logs the warning; the folder and picture do not
    // need to exist.
    report::TemplateResources resources(QStringLiteral("vorlage.lrf"), QStringLiteral("/nirgends"), {});
    resources.refuse(QStringLiteral("bild.png"), QStringLiteral("fehlt"));
}

void singleInstanceNameTooLong()
{
    // A 200-character instance name makes the check for a running program fail, which is logged as
    // a warning.
    SingleInstance instance(QString(200, QLatin1Char('k')));
    instance.start({QStringLiteral("konfigsoftware")});
}

void readerStarted()
{
    sim::SimHidPort simulator;
    TEasyHID hid(nullptr, &simulator);
    // The reader is stopped again before hid goes out of scope.
    hid.StartReader();
    hid.StopReader();
}

void unknownRequestKind()
{
    DeviceSession session;
    // 200 is cast into a request kind that has no row in the request table, so nothing is sent and
    // a warning is logged.
    session.request(static_cast<protocol::RequestKind>(200), {});
}

void replyNobodyTakes()
{
    DeviceSession session;
    // The session has no subscribers, so the reply is received but nobody takes it, which is
    // logged at debug level.
    session.receive(protocol::buildReplyFrame(1, std::vector<std::uint8_t>{'O', 'K'})->data());
}

class LogCategories : public ::testing::TestWithParam<CategoryCase> {
protected:
    QTemporaryDir runtime;
    QtMessageHandler previous = nullptr;

    void SetUp() override
    {
        // Points XDG_RUNTIME_DIR at a temporary folder, so the single-instance case works in that
        // folder.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        gLogged.clear();
        // Keeps the previous handler so TearDown can put it back.
        previous = qInstallMessageHandler(collect);
    }
    void TearDown() override
    {
        qInstallMessageHandler(previous);
        // Clears the filter rules so that later tests see Qt's defaults again.
        QLoggingCategory::setFilterRules({});
    }

    /* The lines the case's call site logs under the given rules. */
    QList<Logged> linesUnder(const QString& rules)
    {
        QLoggingCategory::setFilterRules(rules);
        // Cleared after setting the rules, so only lines of this call site under these rules are
        // kept.
        gLogged.clear();
        GetParam().emitLine();
        QList<Logged> found;
        // Lines are matched by part of their text, because the call site may log other lines as
        // well.
        for (const auto& l : gLogged)
            if (l.text.contains(QString::fromUtf8(GetParam().text)))
                found << l;
        return found;
    }
    QString rule(bool on) const
    {
        // For example, the konfig.sim case with on=false gives "konfig.sim.warning=false".
        return QStringLiteral("%1.%2=%3").arg(QLatin1String(GetParam().category), QLatin1String(GetParam().level),
                                              on ? QStringLiteral("true") : QStringLiteral("false"));
    }
};

TEST_P(LogCategories, ALineArrivesInItsLayersCategory)
{
    const auto lines = linesUnder(rule(true));
    ASSERT_EQ(lines.size(), 1) << GetParam().text;
    EXPECT_EQ(lines[0].category, QLatin1String(GetParam().category));
    EXPECT_EQ(lines[0].type, GetParam().type);
}

TEST_P(LogCategories, WithoutRulesItShowsAsItsLevelDefaults)
{
    // Without rules, Qt shows warnings and hides debug lines, so the debug cases expect 0 lines
    // and the warning cases expect 1.
    EXPECT_EQ(linesUnder({}).size(), GetParam().shownByDefault ? 1 : 0);
}

TEST_P(LogCategories, ARuleSwitchesItsCategoryOffAndLeavesTheOthers)
{
    EXPECT_TRUE(linesUnder(rule(false)).isEmpty());
    /* Switching every other layer off keeps this one. */
    const QString others = QStringLiteral("konfig.*.%1=false\n%2").arg(QLatin1String(GetParam().level), rule(true));
    EXPECT_EQ(linesUnder(others).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Layers, LogCategories,
    ::testing::Values(
        CategoryCase{"I18nDuplicateWindowText", "konfig.i18n", QtWarningMsg, "warning", true,
                     "Fenstertext qwidget.labeldoppelt.caption doppelt: nur der erste wird übersetzt.",
                     duplicateWindowText},
        CategoryCase{"SimUnknownFault", "konfig.sim", QtWarningMsg, "warning", true,
                     "KONFIG_SIM_FAULTS: Unbekannter Simulatorfehler \"keinfehler\"", unknownSimulatorFault},
        CategoryCase{"ReportRefusedPicture", "konfig.report", QtWarningMsg, "warning", true,
                     "Berichtsvorlage „vorlage.lrf“: „bild.png“ nicht geladen (fehlt)", refusedTemplatePicture},
        CategoryCase{"AppSingleInstanceUnchecked", "konfig.app", QtWarningMsg, "warning", true,
                     "Die Prüfung auf ein schon laufendes Programm ist fehlgeschlagen", singleInstanceNameTooLong},
        CategoryCase{"HidStatusLine", "konfig.hid", QtDebugMsg, "debug", false, "ReadThread wird nun gestartet",
                     readerStarted},
        CategoryCase{"LinkUnknownRequestKind", "konfig.link", QtWarningMsg, "warning", true,
                     "Request kind 200: no row of the request table; nothing sent.", unknownRequestKind},
        CategoryCase{"LinkReplyNobodyTakes", "konfig.link", QtDebugMsg, "debug", false, "nobody subscribed to it",
                     replyNobodyTakes}),
    [](const auto& p) { return std::string(p.param.name); });

} // namespace
