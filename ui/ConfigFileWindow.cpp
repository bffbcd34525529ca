// Configuration files and the configuration window: the model's content to a file and back.
// The file format itself (sections, keys, encodings, defaults) lives in config/ConfigFile.
#include "ui/ConfigFileWindow.h"
#include "base/Strings.h"

#include <QDir>
#include <algorithm>
#include <vector>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "base/Dialogs.h"
#include "base/Messages.h"
#include "base/RegularFile.h"
#include "base/Texts.h"
#include "base/Version.h"
#include "config/ConfigChanges.h"
#include "config/ConfigFile.h"
#include "config/IniFile.h"
#include "ui/TMainForm.h"

namespace {
using namespace config;

/// The file, when it is a regular file of at most the size of a configuration file: nothing else is
/// read, so that a device or a pipe under the name neither fills the memory nor blocks the window.
files::FileRead readAll(const QString& fileName)
{
    return files::readRegularFile(fileName, static_cast<qint64>(kMaxConfigFileBytes));
}

std::string_view view(const QByteArray& bytes)
{
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}


QString tooLargeText(std::uint64_t size) { return ms(Ms::toolarge).arg(size).arg(kMaxConfigFileBytes); }

/// Why bytes are no configuration file, in the language in force; empty when they are one.
QString foreignText(std::string_view bytes) { return reasonText(foreignFileReason(bytes)); }

/// Why a file was not read at all: no regular file, or too large; empty when it was read or does not exist.
QString refusalText(const files::FileRead& read)
{
    if (read.status == files::FileRead::Status::TooLarge)
        return tooLargeText(static_cast<std::uint64_t>(read.size));
    return read.status == files::FileRead::Status::NotRegular ? files::notReadText(read) : QString();
}

} // namespace

QString ForeignConfigFileReason(const QString& fileName)
{
    const files::FileRead read = readAll(fileName);
    if (QString why = refusalText(read); !why.isEmpty())
        return why;
    return foreignText(view(read.bytes));
}

bool IsOwnConfigFile(const DeviceTypeInfo& type, const QString& fileName)
{
    const files::FileRead read = readAll(fileName);
    if (read.status == files::FileRead::Status::Missing || (read.status == files::FileRead::Status::Read && read.bytes.isEmpty()))
        return true;
    if (read.status != files::FileRead::Status::Read)
        return false;
    return loadConfigFile(type, view(read.bytes), GetFileVersion().toStdString()).items.has_value();
}

bool SaveConfigFile(TMainForm& window, const DeviceTypeInfo& type, const QString& fileName, bool replace)
{
    const files::FileRead read = readAll(fileName);
    if (const QString why = refusalText(read); !why.isEmpty()) {
        ShowMessage(ms(Ms::notoverwritten).arg(fileName, why));
        return false;
    }
    const QByteArray existing = replace ? QByteArray() : read.bytes;
    const SaveResult result = saveConfigFile(type, window.model().items(), view(existing), GetFileVersion().toStdString());
    if (!result.foreignFile.empty()) {
        const QString why = result.grownSize > 0 ? ms(Ms::savedtoolarge).arg(result.grownSize).arg(kMaxConfigFileBytes)
                                                 : foreignText(view(existing));
        ShowMessage(ms(Ms::notoverwritten).arg(fileName, why));
        return false;
    }
    if (!result.valueError.empty()) {
        ShowMessage(ms(Ms::notsaved).arg(fileName, toQString(result.valueError)));
        return false;
    }
    if (result.error) {
        ShowMessage(ms(Ms::notaninteger)
                        .arg(QString::fromStdString(result.error->text),
                             toQString(result.error->section),
                             toQString(result.error->key)));
        return false;
    }
    /* Written beside the old file and swapped in only when complete, so a failed save loses nothing. */
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(result.bytes.data(), static_cast<qint64>(result.bytes.size())) != static_cast<qint64>(result.bytes.size())
        || !file.commit()) {
        ShowMessage(ms(Ms::cannotsave)
                        .arg(QDir::toNativeSeparators(fileName), file.errorString()));
        return false;
    }
    return true;
}

void LoadConfigFile(TMainForm& window, const DeviceTypeInfo& type, const QString& fileName)
{
    /* A file far larger than any configuration file, or no regular file, is not read at all. */
    const files::FileRead read = readAll(fileName);
    if (QString why = read.status == files::FileRead::Status::Unreadable ? read.error : refusalText(read); !why.isEmpty()) {
        ShowMessage(ms(Ms::notloaded).arg(fileName, why));
        return;
    }
    const QByteArray& bytes = read.bytes;
    const LoadResult result = loadConfigFile(type, view(bytes), GetFileVersion().toStdString());
    if (!result.refusal.empty()) {
        ShowMessage(ms(Ms::notloaded).arg(fileName, foreignText(view(bytes))));
        return;
    }
    if (result.verdict == HeaderVerdict::Rejected || !result.items) {
        ShowMessage(QString::fromStdString(rejectionMessage(rs(Rs::devicefalsch).toStdString(), result.header)));
        return;
    }
    if (result.verdict == HeaderVerdict::VersionMismatch)
        ShowMessage(QString::fromStdString(versionWarningMessage(
            rs(Rs::versionswarnung1).toStdString(), rs(Rs::versionswarnung2).toStdString(),
            rs(Rs::versionswarnung3).toStdString(), rs(Rs::versionswarnung4).toStdString(), result.header,
            GetFileVersion().toStdString())));
    ApplyFileValues(window, type, *result.items, ms(Ms::stepload), true);
    window.ShowMissingSections(type, view(bytes));
    emit window.configurationLoaded(type.code, fileName);
}

void ApplyFileValues(TMainForm& window, const DeviceTypeInfo& type, std::span<const FileValue> values,
                     const QString& stepText, bool saved)
{
    const TMainForm::ChartBatch batch(&window);
    window.model().applyFile(type, values);
    window.document().recordLoaded(stepText, saved);
    window.StatusBar1->setPanelText(0, QString());
    window.PushModel(true, true);
}

const config::DeviceTypeInfo* DeviceTypeOfConfigFile(const QString& fileName)
{
    const files::FileRead read = readAll(fileName);
    return read.ok() ? config::deviceTypeOfFile(view(read.bytes)) : nullptr;
}
