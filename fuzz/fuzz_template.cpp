// Preparing report templates: any bytes as a template's text. A template is either refused with a
// message naming it (the designer's check says the same) or prepared with every field filled, its
// pictures within the raster budget, nothing loaded from outside its folder and one log line per
// resource left out.
#include <QGuiApplication>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTextBlock>

#include "FuzzTarget.h"
#include "report/engine/PreparedReport.h"

namespace {

/* One application for the run, destroyed at exit so that the font caches it opened are released. */
void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_template";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

/* An empty folder for the template: whatever a template names beside it does not exist. */
const QString& folder()
{
    static QTemporaryDir dir;
    static const QString path = dir.path();
    return path;
}

report::ReportCallbacks callbacks()
{
    report::ReportCallbacks cb;
    /* values with blanks, so that no value and its neighbours form a new field */
    cb.value = [](const QString& name) { return QStringLiteral("Wert von %1").arg(name); };
    cb.enterView = [](const QStringList& memo, report::ReportView& view) {
        if (!view.picture || memo.isEmpty() || memo.first() != QLatin1String("Chart1"))
            return;
        QImage image(qRound(view.size.width() * view.scale), qRound(view.size.height() * view.scale), QImage::Format_RGB32);
        image.fill(Qt::white);
        view.image = image;
    };
    return cb;
}

qint64 pictureBytes(const report::PreparedReport& r)
{
    qint64 bytes = 0;
    for (QTextBlock b = r.document().begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                const QUrl name(it.fragment().charFormat().toImageFormat().name());
                bytes += r.document().resource(QTextDocument::ImageResource, name).value<QImage>().sizeInBytes()
                         * it.fragment().length();
            }
    return bytes;
}

} // namespace

KONFIG_FUZZ_TARGET(template)
{
    ensureApplication();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
    const report::ReportTemplate t = report::parseTemplate(text);
    const QString path = folder() + QStringLiteral("/fuzz.lrf");
    QStringList log;
    report::PrepareOptions options;
    options.baseFolder = folder();
    options.templatePath = path;
    options.log = [&log](const QString& line) { log << line; };
    QString error;
    const auto r = report::PreparedReport::prepare(t, callbacks(), options, &error);
    const auto refusal = report::templateRefusal(t, path);
    const std::string shown = text.left(2000).toStdString();

    if (!r) {
        FUZZ_CHECK(refusal && *refusal == error, "the designer's check differs: " + error.toStdString() + "\n" + shown);
        FUZZ_CHECK(error.contains(path) && error.contains(QStringLiteral("wird nicht verwendet")), error.toStdString());
        return;
    }
    FUZZ_CHECK(!refusal, "prepared, but the designer refuses it: " + refusal.value_or(QString()).toStdString());
    FUZZ_CHECK(r->pageCount() >= 1, shown);
    FUZZ_CHECK(pictureBytes(*r) <= report::kPictureBudgetBytes, shown);
    static const QRegularExpression field(QStringLiteral(R"(\[#?[A-Za-z_][A-Za-z0-9_]*\])"));
    for (QTextBlock b = r->document().begin(); b.isValid(); b = b.next())
        FUZZ_CHECK(!field.match(b.text()).hasMatch(), "a field is left: " + b.text().toStdString() + "\n" + shown);
    for (const QString& line : log)
        FUZZ_CHECK(line.contains(path), line.toStdString());
    /* the whole report can be put out */
    FUZZ_CHECK(!r->plainText().isEmpty(), shown);
}
