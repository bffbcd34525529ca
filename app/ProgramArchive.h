#pragma once
/// The measuring-point archive in the program: its file, the archive window's wiring, the start
/// window's count of points due, and the chain checked in the background at start.
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "store/Archive.h"

struct ProgramWindows;

/// The archive file: KONFIG_ARCHIVE, else archiv.sqlite in the user's data folder
/// (~/.local/share/ZAV/Konfigsoftware/).
QString ProgramArchiveFile();
/// Opens the program's archive (the folder made when missing). Never fails: an archive that cannot
/// be opened keeps its events in the journal and says why in openProblem().
std::unique_ptr<store::Archive> OpenProgramArchive();

/// Hands the archive to the archive window and binds "Datei" → "Archiv…"; the archive may be null.
void ConnectArchive(const ProgramWindows& windows, store::Archive* archive);
/// Shows in the start window how many points are due today.
void ShowDuePoints(const ProgramWindows& windows);

/// Recomputes the archive's chains in a thread of its own on a connection of its own, so the windows
/// never wait; the line for the start window's log comes back on the main thread, only when something
/// does not fit or the check could not run.
class ArchiveVerifier : public QObject {
public:
    ArchiveVerifier(std::string file, std::function<void(const QString& line)> report, QObject* parent = nullptr);
    ~ArchiveVerifier() override;
    ArchiveVerifier(const ArchiveVerifier&) = delete;
    ArchiveVerifier& operator=(const ArchiveVerifier&) = delete;

    void start();
    /// Whether the check has ended and its result was handed on.
    bool done() const { return m_done; }

private:
    struct Result {
        std::optional<store::VerifyResult> verified;
        std::optional<store::StoreError> error;
    };
    void deliver(const Result& result);

    std::string m_file;
    std::function<void(const QString&)> m_report;
    std::thread m_thread;
    bool m_done = false;
};

/// Starts the background check of the windows' archive; its line goes into the start window's log.
void VerifyArchiveInBackground(const ProgramWindows& windows);
