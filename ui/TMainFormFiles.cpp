// The configuration window's file menu.
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include "base/Dialogs.h"
#include "base/Messages.h"
#include "base/RegularFile.h"
#include "base/Texts.h"
#include "ui/ConfigFileWindow.h"
#include "config/FileName.h"
#include "ui/TMainForm.h"
#include "link/DeviceSession.h"

namespace {
/* The description of the filter follows the language (see setUpTexts); the pattern is fixed. */
QString filterOf(const QObject* window, const char* dialog)
{
    return window->property(dialog).toString() + QStringLiteral(" (*.zav)");
}

QString withZav(const QString& name) { return QString::fromStdString(config::withZavExtension(name.toStdString())); }

/* "Öffnen" takes names that do not exist yet: the file menu then shows the name and "Speichern"
   creates the file. Overwriting is asked by the file menu itself, so the dialog does not ask. */
QString askFileName(QWidget* parent, QFileDialog::AcceptMode mode, const QString& folder, const QString& filter)
{
    QFileDialog dialog(parent, QString(), folder, filter);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
} // namespace

void TMainForm::setUpFileDialogs()
{
    setProperty("OpenDialog1", QStringLiteral("Konfigurationsdatei"));
    setProperty("SaveDialog1", QStringLiteral("Konfigurationsdatei"));
    /* Both dialogs start in the folder last used for a configuration file. */
    const auto remember = [this](const QString& name) {
        if (!name.isEmpty())
            LastFolder = QFileInfo(name).absolutePath();
        return name;
    };
    OpenDialog1 = [this, remember] {
        return remember(askFileName(this, QFileDialog::AcceptOpen, LastFolder, filterOf(this, "OpenDialog1")));
    };
    SaveDialog1 = [this, remember] {
        return remember(askFileName(this, QFileDialog::AcceptSave, LastFolder, filterOf(this, "SaveDialog1")));
    };
}

void TMainForm::showFileName()
{
    StatusBar1->setPanelText(1, m_document->sourceName());
}

void TMainForm::ffnen1Click()
{
    if (!ConfirmUnsavedChanges())
        return;
    leavingDone(true);
    const QString name = OpenDialog1 ? OpenDialog1() : QString();
    if (name.isEmpty())
        return;
    OpenFileNamed(name);
}

void TMainForm::OpenFileNamed(const QString& name)
{
    /* A device or a pipe under the name is refused before it becomes the window's file. */
    if (files::existsButNotRegular(name)) {
        ShowMessage(ms(Ms::notloaded).arg(name, ms(Ms::notregular)));
        return;
    }
    m_document->setFileName(name);
    showFileName();
    Speichern1->setEnabled(true);
    if (const auto* type = config::deviceByCode(Session->selectedCode()))
        LoadConfigFile(*this, *type, name);
}

bool TMainForm::OpenHandedFile(const QString& name, const std::function<bool()>& chooseType)
{
    if (!ConfirmUnsavedChanges())
        return false;
    const bool chosen = !chooseType || chooseType();
    leavingDone(chosen);
    if (!chosen)
        return false;
    LastFolder = QFileInfo(name).absolutePath();
    OpenFileNamed(name);
    return true;
}

/* A history entry is no file to save into: its configuration is shown, "Speichern" asks for a name. */
void TMainForm::OpenHistoryEntry(const QString& path)
{
    const auto* type = config::deviceByCode(Session->selectedCode());
    if (!type || !ConfirmUnsavedChanges())
        return;
    leavingDone(true);
    m_document->setHistoryEntry(QFileInfo(path).completeBaseName());
    showFileName();
    LoadConfigFile(*this, *type, path);
}

/* An archived configuration is no file either: its values are applied as a loaded file's. */
bool TMainForm::OpenArchivedConfiguration(const config::DeviceTypeInfo& type, std::span<const config::FileValue> values,
                                          const QString& entry, const std::function<bool()>& chooseType)
{
    if (!ConfirmUnsavedChanges())
        return false;
    const bool chosen = (!chooseType || chooseType()) && Session->selectedCode() == type.code;
    leavingDone(chosen);
    if (!chosen)
        return false;
    m_document->setHistoryEntry(entry);
    showFileName();
    ApplyFileValues(*this, type, values, ms(Ms::archive), true);
    return true;
}

void TMainForm::Speichern1Click()
{
    if (m_document->fileName().isEmpty())
        Speichernunter1Click();
    else
        SaveConfigTo(m_document->fileName());
}

void TMainForm::Speichernunter1Click()
{
    const QString chosen = SaveDialog1 ? SaveDialog1() : QString();
    if (chosen.isEmpty())
        return;
    const QString name = withZav(chosen);
    const auto* type = config::deviceByCode(Session->selectedCode());
    /* A file of another kind is asked about once, by what it is; No keeps it and saves nothing. */
    if (type && ForeignConfigFileReason(name).isEmpty() && !IsOwnConfigFile(*type, name)) {
        if (askReplaceOtherFile(name))
            saveConfigTo(name, true);
        return;
    }
    if (QFile::exists(name) && !AskYesNo(rs(Rs::override_), rs(Rs::fileexist)))
        return;
    SaveConfigTo(name);
}

bool TMainForm::askReplaceOtherFile(const QString& name)
{
    return AskYesNoDefaultNo(rs(Rs::override_), ms(Ms::notconfigfile).arg(QFileInfo(name).fileName()));
}

void TMainForm::SaveConfigTo(const QString& fileName) { saveConfigTo(fileName, false); }

void TMainForm::saveConfigTo(const QString& fileName, bool replaceAsked)
{
    const QString name = withZav(fileName);
    if (const auto* type = config::deviceByCode(Session->selectedCode())) {
        /* A file refused for what it is (too large, no 8-bit text) is never written back: ask for another name. */
        if (const QString why = ForeignConfigFileReason(name); !why.isEmpty()) {
            ShowMessage(ms(Ms::choosenewname).arg(name, why));
            Speichernunter1Click();
            return;
        }
        /* Another program's file (or a PDF renamed ".zav") is replaced only when the user says so. */
        const bool replace = replaceAsked || !IsOwnConfigFile(*type, name);
        if (replace && !replaceAsked && !askReplaceOtherFile(name)) {
            Speichernunter1Click();
            return;
        }
        if (!SaveConfigFile(*this, *type, name, replace))
            return;
        m_document->markSaved();
        ShowConfirmation(ms(Ms::savedfile).arg(QFileInfo(name).fileName()));
    }
    m_document->setFileName(name);
    Speichern1->setEnabled(true);
    showFileName();
    StatusBar1->setPanelText(0, QString());
}
