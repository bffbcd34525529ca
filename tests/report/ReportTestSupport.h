#pragma once
// Helpers of the report tests: files in a temporary folder, the poppler tools and qpdf on written PDF files,
// and a step runner that drives windows inside the real main loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <vector>

namespace reporttest {

inline QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

inline bool writeText(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

/* Output of a poppler tool (Debian poppler-utils); empty with a test failure when it cannot run. */
inline QString runTool(const QString& tool, const QStringList& arguments)
{
    QProcess p;
    p.start(tool, arguments);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << tool.toStdString() << " failed (are poppler-utils and qpdf installed? scripts/install-deps.sh): "
                      << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QString pdfText(const QString& pdf) { return runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}); }

struct PdfImage {
    int page;
    int width;
    int height;
    QString type;
};

/* The images of a PDF as "pdfimages -list" lists them. */
inline std::vector<PdfImage> pdfImages(const QString& pdf)
{
    std::vector<PdfImage> images;
    const QStringList lines = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n'));
    for (const QString& line : lines.mid(2)) {
        const QStringList f = line.simplified().split(QLatin1Char(' '));
        if (f.size() > 4)
            images.push_back({f[0].toInt(), f[3].toInt(), f[4].toInt(), f[2]});
    }
    return images;
}

inline int pdfPageCount(const QString& pdf)
{
    const QString info = runTool(QStringLiteral("pdfinfo"), {pdf});
    for (const QString& line : info.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return 0;
}

/// Steps run from a timer inside QApplication::exec(), each once its condition holds; so they run
/// inside modal dialogs' own loops as well. The loop ends after the last step or after a timeout.
class Steps : public QObject {
public:
    Steps& then(QString what, std::function<bool()> ready, std::function<void()> act)
    {
        m_steps.push_back({std::move(what), std::move(ready), std::move(act)});
        return *this;
    }

    /// Runs the main loop until every step has run; the failures name the step that never became ready.
    QStringList run(int timeoutMs = 15000)
    {
        QTimer timer;
        QElapsedTimer clock;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, this, [&] {
            if (m_next == m_steps.size())
                return;
            const Step step = m_steps[m_next];
            if (!step.ready()) {
                if (clock.elapsed() > timeoutMs) {
                    m_failures << QStringLiteral("timed out waiting before: ") + step.what;
                    timer.stop();
                    if (QWidget* modal = QApplication::activeModalWidget())
                        modal->close();
                    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(3); });
                }
                return;
            }
            ++m_next;
            clock.restart();
            step.act();
            if (m_next == m_steps.size()) {
                timer.stop();
                QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
            }
        });
        clock.start();
        timer.start();
        QApplication::exec();
        return m_failures;
    }

private:
    struct Step {
        QString what;
        std::function<bool()> ready;
        std::function<void()> act;
    };
    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    QStringList m_failures;
};

inline bool always() { return true; }

/// Closes a top-level window the way a window manager's close button does: through its QWindow.
inline void closeLikeWindowManager(QWidget* w)
{
    if (QWindow* handle = w->window()->windowHandle())
        handle->close();
    else
        w->window()->close();
}

/// The visible top-level widget with an object name, or nothing.
template <typename T = QWidget>
T* topLevel(const QString& objectName)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == objectName && w->isVisible())
            if (auto* t = qobject_cast<T*>(w))
                return t;
    return nullptr;
}

} // namespace reporttest
