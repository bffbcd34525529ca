/*
 * Governs what a template's rich-text document may load. TemplateDocument overrides loadResource,
 * caches each answer by type and URL, and routes every request through TemplateResources. Picture
 * files pass localPath, a canonical-path check against the template's folder, readRegularFile and
 * decodePicture. data: URLs pass dataUrlBytes and, for images, decodePicture as well. Each refusal
 * goes to refuse, which logs through the supplied ReportLog or as a warning; setTemplateHtml marks
 * the parse so load can tell background requests from later picture requests.
 */
#include "report/engine/TemplateDocument.h"
#include "report/LogCategory.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QUrl>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace report {
namespace {
// The reason logged for any stylesheet, background or other resource that is not a data: URL.
const QString kOnlyEmbedded = QStringLiteral("Stylesheets und Hintergründe nur aus der Vorlage selbst");

/* Reads a regular file of at most kMaxPictureFileBytes without following a link and without waiting
   on a pipe or device that was put in its place after the checks. */
std::optional<QByteArray> readRegularFile(const QString& path, QString* why)
{
#ifdef Q_OS_UNIX
    // O_NOFOLLOW refuses a link in the last path component, and O_NONBLOCK keeps open from
    // blocking on a FIFO; the type and size checks then run fstat on this same descriptor.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        *why = QStringLiteral("nicht lesbar");
        return std::nullopt;
    }
    struct stat info {};
    std::optional<QByteArray> bytes;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        *why = QStringLiteral("keine gewöhnliche Datei");
    } else if (info.st_size > kMaxPictureFileBytes) {
        *why = QStringLiteral("größer als 4 MiB");
    } else {
        QFile file;
        // DontCloseHandle leaves the descriptor to the single ::close below, which runs on every
        // path after a successful open.
        if (file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
            // Reading one byte past the limit shows whether the file grew after fstat: a result of
            // 4 MiB + 1 bytes means too large.
            QByteArray read = file.read(kMaxPictureFileBytes + 1);
            if (read.size() <= kMaxPictureFileBytes)
                bytes = std::move(read);
            else
                *why = QStringLiteral("größer als 4 MiB");
        } else {
            *why = QStringLiteral("nicht lesbar");
        }
    }
    ::close(fd);
    return bytes;
#else
    // Without the Unix calls, the checks go by path and the file is then opened by name. Links and
    // non-regular files are refused, and the read again takes one byte past the limit.
    QFileInfo info(path);
    if (!info.isFile() || info.isSymLink()) {
        *why = QStringLiteral("keine gewöhnliche Datei");
        return std::nullopt;
    }
    if (info.size() > kMaxPictureFileBytes) {
        *why = QStringLiteral("größer als 4 MiB");
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("nicht lesbar");
        return std::nullopt;
    }
    QByteArray read = file.read(kMaxPictureFileBytes + 1);
    if (read.size() > kMaxPictureFileBytes) {
        *why = QStringLiteral("größer als 4 MiB");
        return std::nullopt;
    }
    return read;
#endif
}

/* The bytes of a data: URL; nothing when it is none. */
std::optional<QByteArray> dataUrlBytes(const QUrl& url)
{
    // The scheme is compared without case, so "DATA:" counts as well.
    if (url.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    // Without the scheme the text is "mediatype[;base64],payload", and the first comma splits it;
    // "image/png;base64,…" gives the meta part "image/png;base64".
    const QByteArray text = url.toEncoded(QUrl::RemoveScheme);
    const qsizetype comma = text.indexOf(',');
    if (comma < 0)
        return std::nullopt;
    const QByteArray meta = text.left(comma);
    // Percent escapes are undone before the base64 test, so both base64 and plain payloads come
    // back as raw bytes.
    const QByteArray payload = QByteArray::fromPercentEncoding(text.mid(comma + 1));
    if (meta.toLower().endsWith(";base64")) {
        auto decoded = QByteArray::fromBase64Encoding(payload);
        if (!decoded)
            return std::nullopt;
        return *decoded;
    }
    return payload;
}
} // namespace

std::optional<QImage> decodePicture(const QByteArray& bytes, QSize maxSize, QString* why)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // The limit is counted in MiB at 4 bytes per pixel: 16,777,216 × 4 / 1,048,576 = 64.
    reader.setAllocationLimit(static_cast<int>(kMaxPicturePixels * 4 / (1024 * 1024)));
    // The size comes from the format before any pixels are decoded, so an oversized picture is
    // refused without allocating it.
    const QSize size = reader.size();
    if (!size.isValid()) {
        *why = QStringLiteral("kein lesbares Bild");
        return std::nullopt;
    }
    // The product is taken in 64 bits so that large dimensions cannot overflow int before the
    // comparison.
    if (static_cast<qint64>(size.width()) * size.height() > kMaxPicturePixels) {
        *why = QStringLiteral("Bild größer als 4096 × 4096 Bildpunkte");
        return std::nullopt;
    }
    // Scaling applies only when a non-empty maxSize is exceeded. 2000×1000 into 640×250 gives
    // 500×250. 4000×1 scales to 640×0, which expandedTo raises to 640×1.
    if (maxSize.isValid() && !maxSize.isEmpty() && (size.width() > maxSize.width() || size.height() > maxSize.height()))
        reader.setScaledSize(size.scaled(maxSize, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image = reader.read();
    if (image.isNull()) {
        *why = QStringLiteral("kein lesbares Bild");
        return std::nullopt;
    }
    return image;
}

TemplateResources::TemplateResources(QString templatePath, QString folder, ReportLog log)
    : m_templatePath(std::move(templatePath)), m_folder(std::move(folder)), m_log(std::move(log))
{
}

// m_told is keyed by the resource alone. Only the first refusal of a name is logged, whatever the
// later reasons are.
void TemplateResources::refuse(const QString& resource, const QString& why)
{
    if (m_told.contains(resource))
        return;
    m_told.insert(resource);
    const QString line = QStringLiteral("Berichtsvorlage „%1“: „%2“ nicht geladen (%3)")
                             .arg(QDir::toNativeSeparators(m_templatePath), resource, why);
    // With no log set, the line becomes a warning in the lcReport category.
    if (m_log)
        m_log(line);
    else
        qCWarning(lcReport, "%s", qPrintable(line));
}

/* A picture's name as a local path: relative names lie in the template's folder. Empty for names of
   another kind (http:, qrc: ...). */
QString TemplateResources::localPath(const QString& name) const
{
    // file: URLs yield their local path and scheme-less names are taken as paths. Names with any
    // other scheme give an empty result.
    const QUrl url(name);
    QString path;
    if (url.isLocalFile())
        path = url.toLocalFile();
    else if (url.scheme().isEmpty())
        path = name;
    else
        return {};
    // absoluteFilePath leaves absolute paths as they are and resolves relative ones against the
    // folder. cleanPath then folds "..", so folder /t and "../x.png" give /x.png, which picture
    // refuses as outside.
    if (m_folder.isEmpty() && QDir::isRelativePath(path))
        return {};
    return QDir::cleanPath(QDir(m_folder).absoluteFilePath(path));
}

std::optional<QImage> TemplateResources::picture(const QString& name, QSize maxSize)
{
    const QString path = localPath(name);
    // canonicalFilePath resolves links and is empty when the file or folder does not exist.
    const QString folder = m_folder.isEmpty() ? QString() : QFileInfo(m_folder).canonicalFilePath();
    /* The real place of the file, links resolved, must lie inside the real place of the folder. */
    const QString real = path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
    // This returns silently before the refusal below, so a relative name with no folder is not
    // logged.
    if (path.isEmpty() && m_folder.isEmpty() && QUrl(name).scheme().isEmpty())
        return std::nullopt; // without a folder a relative name names nothing
    // This case covers no folder, a folder that does not exist, and a name of another scheme.
    if (folder.isEmpty() || path.isEmpty()) {
        refuse(name, QStringLiteral("kein Bild im Ordner der Vorlage"));
        return std::nullopt;
    }
    /* A name that names nothing leaves its view empty, as before; there is nothing to refuse. */
    if (real.isEmpty())
        return std::nullopt;
    // The appended '/' keeps a sibling such as /data/vorlagen2 from passing for /data/vorlagen,
    // and it also rejects the folder itself.
    if (!real.startsWith(folder + QLatin1Char('/'))) {
        refuse(name, QStringLiteral("außerhalb des Ordners der Vorlage"));
        return std::nullopt;
    }
    QString why;
    // The canonical path is read, so the file opened is the one that passed the folder check.
    const auto bytes = readRegularFile(real, &why);
    if (!bytes) {
        refuse(name, why);
        return std::nullopt;
    }
    auto image = decodePicture(*bytes, maxSize, &why);
    if (!image)
        refuse(name, why);
    return image;
}

QVariant TemplateResources::embedded(int type, const QUrl& url)
{
    // Every data: URL is shown as "data:…", which also makes it a single key in refuse's once-only
    // set.
    const QString shown = url.scheme() == QLatin1String("data") ? QStringLiteral("data:…") : url.toDisplayString(QUrl::PreferLocalFile);
    const auto bytes = dataUrlBytes(url);
    if (!bytes) {
        refuse(shown, kOnlyEmbedded);
        return {};
    }
    // A stylesheet is taken as UTF-8 text without further checks.
    if (type == QTextDocument::StyleSheetResource)
        return QString::fromUtf8(*bytes);
    if (type != QTextDocument::ImageResource) {
        refuse(shown, QStringLiteral("keine Bild- oder Stylesheet-Angabe"));
        return {};
    }
    QString why;
    // An embedded image gets only the pixel cap and is never scaled.
    const auto image = decodePicture(*bytes, {}, &why);
    if (!image) {
        refuse(shown, why);
        return {};
    }
    return *image;
}

TemplateDocument::TemplateDocument(TemplateResources resources, QObject* parent)
    : QTextDocument(parent), m_resources(std::move(resources))
{
}

// m_parsing is set for the duration of setHtml, so load treats image requests made during it as
// backgrounds.
void TemplateDocument::setTemplateHtml(const QString& html)
{
    m_parsing = true;
    setHtml(html);
    m_parsing = false;
}

QVariant TemplateDocument::loadResource(int type, const QUrl& name)
{
    // The key joins type and URL, so the same URL asked for as an image and as a stylesheet is
    // cached twice. Empty answers are cached too, so a refused resource is loaded and logged at
    // most once per document.
    const QString key = QString::number(type) + QLatin1Char(' ') + name.toString();
    if (const auto it = m_loaded.constFind(key); it != m_loaded.constEnd())
        return *it;
    const QVariant value = load(type, name);
    m_loaded.insert(key, value);
    return value;
}

QVariant TemplateDocument::load(int type, const QUrl& name)
{
    // The view name is the URL's file name: src="Chart1" asks for "Chart1". If viewPicture returns
    // nothing, the request falls through to the rules below.
    if (type == ImageResource && viewPicture)
        if (auto image = viewPicture(name.fileName()))
            return *image;
    // data: URLs are handled for every resource type, during parsing and after it.
    if (name.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0)
        return m_resources.embedded(type, name);
    /* Backgrounds are asked for while the text is parsed; pictures only when they are laid out. */
    if (type == ImageResource && !m_parsing) {
        // Local files are passed as paths; other URLs are passed as text, which localPath then
        // accepts as a relative path or rejects for their scheme.
        const QString shown = name.isLocalFile() ? name.toLocalFile() : name.toString();
        if (auto image = m_resources.picture(shown, maxPictureSize))
            return *image;
        return {};
    }
    // This point is reached by stylesheets, images requested during parsing and other resource
    // types that are not data: URLs.
    m_resources.refuse(name.toDisplayString(QUrl::PreferLocalFile), kOnlyEmbedded);
    return {};
}

} // namespace report
