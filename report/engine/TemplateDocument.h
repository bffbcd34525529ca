#pragma once
/// The rich-text document of a template, and what it may load from outside.
///
/// A template is a file that people copy and edit, so its document loads nothing on its own: pictures
/// only from the template's folder (regular files inside that folder, links out of it refused, at most
/// kMaxPictureFileBytes each, decoded within kMaxPicturePixels), stylesheets and backgrounds only from
/// the template itself (data: URLs). Everything else is left out with one log line naming the
/// template and the resource.
#include <QHash>
#include <QImage>
#include <QSet>
#include <QSize>
#include <QString>
#include <QTextDocument>
#include <QVariant>
#include <functional>
#include <optional>

class QUrl;

namespace report {

inline constexpr qint64 kMaxPictureFileBytes = 4 * 1024 * 1024;
inline constexpr qint64 kMaxPicturePixels = 4096LL * 4096LL;

/// Where the log lines of a template go; unset writes them as warnings.
using ReportLog = std::function<void(const QString& line)>;

/// Reads the resources one template may use, and says once per resource what was left out.
class TemplateResources {
public:
    /// templatePath names the template in log lines; its folder is the only one pictures come from.
    TemplateResources(QString templatePath, QString folder, ReportLog log);

    QString templatePath() const { return m_templatePath; }

    /// A picture file of the template's folder named by a relative name, a local path or a file: URL,
    /// scaled down to fit maxSize when it is larger (an empty maxSize keeps its size). Nothing, after
    /// one log line, when it is no picture the template may use.
    std::optional<QImage> picture(const QString& name, QSize maxSize = {});
    /// An image or stylesheet written into the template as a data: URL. Nothing, after one log line,
    /// when the URL is no data: URL or cannot be read.
    QVariant embedded(int type, const QUrl& url);

    /// One log line naming the template and the resource (once per resource and reason).
    void refuse(const QString& resource, const QString& why);

private:
    QString localPath(const QString& name) const;

    QString m_templatePath;
    QString m_folder;
    ReportLog m_log;
    QSet<QString> m_told;
};

/// Decodes picture bytes when their size allows it, scaled down to fit maxSize. why tells the reason
/// when nothing comes back.
std::optional<QImage> decodePicture(const QByteArray& bytes, QSize maxSize, QString* why);

/// A template's document: resources come only through TemplateResources. While the template's
/// text is parsed, image requests are backgrounds and must be embedded; later requests are the
/// document's pictures, which may also come from the folder.
class TemplateDocument : public QTextDocument {
    Q_OBJECT
public:
    explicit TemplateDocument(TemplateResources resources, QObject* parent = nullptr);

    /// Parses a template's HTML into the document.
    void setTemplateHtml(const QString& html);
    TemplateResources& resources() { return m_resources; }

    /// Pictures the document answers itself by their view name (the designer's placeholders).
    std::function<std::optional<QImage>(const QString& view)> viewPicture;
    /// The largest size a picture file is kept at.
    QSize maxPictureSize;

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    QVariant load(int type, const QUrl& name);

    TemplateResources m_resources;
    bool m_parsing = false;
    QHash<QString, QVariant> m_loaded;
};

} // namespace report
