// The configuration window's file menu.
#include <QFile>
#include <QFileDialog>

#include "app/Dialogs.h"
#include "app/Globals.h"
#include "app/Texts.h"
#include "config/ConfigFileWindow.h"
#include "config/FileName.h"
#include "ui/TMainForm.h"

namespace {
const QString kFilter = QStringLiteral("Konfigurationsdatei (*.zav)");

QString withZav(const QString& name) { return QString::fromStdString(config::withZavExtension(name.toStdString())); }
} // namespace

void TMainForm::setUpFileDialogs()
{
    OpenDialog1 = [this] { return QFileDialog::getOpenFileName(this, QString(), QString(), kFilter); };
    SaveDialog1 = [this] {
        return QFileDialog::getSaveFileName(this, QString(), QString(), kFilter, nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    };
}

void TMainForm::ffnen1Click()
{
    const QString name = OpenDialog1 ? OpenDialog1() : QString();
    if (name.isEmpty())
        return;
    CurrentFileName = name;
    StatusBar1->setPanelText(1, CurrentFileName);
    Speichern1->setEnabled(true);
    if (const auto* type = config::deviceByCode(SelectedDeviceCode))
        LoadConfigFile(*type, CurrentFileName);
}

void TMainForm::Speichern1Click()
{
    if (!CurrentFileName.isEmpty())
        SaveConfigTo(CurrentFileName);
}

void TMainForm::Speichernunter1Click()
{
    const QString chosen = SaveDialog1 ? SaveDialog1() : QString();
    if (chosen.isEmpty())
        return;
    const QString name = withZav(chosen);
    if (QFile::exists(name) && !AskYesNo(rs(Rs::override_), rs(Rs::fileexist)))
        return;
    SaveConfigTo(name);
}

void TMainForm::SaveConfigTo(const QString& fileName)
{
    const QString name = withZav(fileName);
    if (const auto* type = config::deviceByCode(SelectedDeviceCode)) {
        /* A file refused for what it is (too large, no 8-bit text) is never written back: ask for another name. */
        if (const QString why = ForeignConfigFileReason(name); !why.isEmpty()) {
            ShowMessage(QStringLiteral("„%1“ wird nicht überschrieben: %2\nBitte einen anderen Dateinamen wählen.")
                            .arg(name, why));
            Speichernunter1Click();
            return;
        }
        if (!SaveConfigFile(*type, name))
            return;
    }
    CurrentFileName = name;
    Speichern1->setEnabled(true);
    StatusBar1->setPanelText(1, CurrentFileName);
    StatusBar1->setPanelText(0, QString());
}
