#pragma once
/// konfigsoftware-cli's side of the measuring-point archive: `archive verify|list|show|export` and the
/// events that read and write record with --tag, --reason and --archive.
#include <QString>
#include <QStringList>

class ConfigDocument;
class QTextStream;

namespace cli {

/// Whether the arguments ask for an archive command (their first word is "archive").
bool isArchiveCommand(const QStringList& args);
/// Runs `archive …`; returns the exit code (0 fine, 1 a chain that does not hold, 2 a wrong call,
/// 3 an archive or output file that cannot be used).
int runArchive(const QStringList& args, QTextStream& out, QTextStream& err);

/// What read and write record: the point, the reason, and the archive file (empty: the default).
struct Recording {
    QString tag;
    QString reason;
    QString file;
    /// Whether anything is recorded: a tag, a reason or an archive named, or KONFIG_ARCHIVE set.
    bool wanted() const;
    /// Why the options cannot be used for this command (empty when they can).
    QString problem(const QString& command) const;
};

/// Records a read (written false) or an acknowledged write of the document's configuration; lines
/// for the user (the changes since the last visit) go to out, problems (kept in the journal) to err.
void recordToolEvent(const Recording& recording, bool written, ConfigDocument& document, int deviceCode,
                     const QString& port, QTextStream& out, QTextStream& err);

} // namespace cli
