// The start window's language choice and its texts following the language.
#include <QEvent>
#include <QPixmap>
#include <qcustomplot.h>

#include "base/Messages.h"
#include "base/Dialogs.h"
#include "base/Strings.h"
#include "base/Language.h"
#include "ui/LogCategory.h"
#include "ui/TIntroForm.h"
#include "base/Texts.h"
#include "base/Version.h"
#include "i18n/WindowTexts.h"
#include "base/Translation.h"

namespace {
const QString kSeparator = QStringLiteral(" - ");

} // namespace

void TIntroForm::setUpTexts()
{
    i18n::nameObjects({KONFIG_NAMED(Panel4), KONFIG_NAMED(Label1), KONFIG_NAMED(CB_Gereateauswahl),
                       KONFIG_NAMED(Panel1), KONFIG_NAMED(BitBtn1), KONFIG_NAMED(GroupBox7), KONFIG_NAMED(Sprachwahl),
                       KONFIG_NAMED(CBSendepause), KONFIG_NAMED(VersionLabel), KONFIG_NAMED(PageControl1),
                       KONFIG_NAMED(TabSheet2), KONFIG_NAMED(TabSheet3), KONFIG_NAMED(Chart1), KONFIG_NAMED(Panel5),
                       KONFIG_NAMED(Panel2), KONFIG_NAMED(Panel3), KONFIG_NAMED(MemoLog), KONFIG_NAMED(BtnClear),
                       KONFIG_NAMED(Button1), KONFIG_NAMED(StatusBar1)});
    /* The device names are no translatable texts; the language list, the version and the unit list are the program's. */
    RegisterWindowTexts(this, {CB_Gereateauswahl, Sprachwahl, VersionLabel, BtnExport, BtnSaveImage, GroupUnits,
                               BtnUseUnit, LabelUnitNotice});
    /* The chart's two buttons carry the program's own texts, which follow the language in RetranslateTexts. */
    BtnExport->setText(ms(Ms::trendexport));
    BtnSaveImage->setText(ms(Ms::trendimage));
}

void TIntroForm::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        RetranslateTexts();
    QMainWindow::changeEvent(event);
}

void TIntroForm::RetranslateTexts()
{
    i18n::retranslateWindow(this);
    BtnExport->setText(ms(Ms::trendexport));
    BtnSaveImage->setText(ms(Ms::trendimage));
    retranslateUnits();
    if (!VersionLabel->text().isEmpty())
        VersionLabel->setText(rs(Rs::version) + QStringLiteral(": ") + GetFileVersion());
    if (!windowTitle().isEmpty())
        updateCaption();
    StatusBar1->setPanelText(0, followLanguage(StatusBar1->panelText(0)));
    if (!StatusBar1->panelText(1).isEmpty())
        StatusBar1->setPanelText(1, ShownProductName(EasyHID1->GetProductString()));
}

void TIntroForm::FillLanguageList()
{
    const LanguageSource source = languageSource();
    Sprachwahl->clear();
    ImageList1.clear();
    for (const auto& file : languageFiles()) {
        const QString code = toQString(file.code);
        if (code.isEmpty())
            continue;
        QPixmap flag(source.folder + QLatin1Char('/') + code + QStringLiteral(".bmp"));
        if (flag.isNull())
            flag.load(source.folder + QStringLiteral("/yy.bmp"));
        /* Each entry shows the picture added with it (a skipped file adds none). */
        ImageList1.append(QIcon(flag));
        Sprachwahl->addItem(ImageList1.last(), code + kSeparator + LanguageName(code));
    }
}

void TIntroForm::SprachwahlChange()
{
    const int deviceIndex = CB_Gereateauswahl->currentIndex();
    const int entry = Sprachwahl->currentIndex();
    bool switched = false;
    if (entry >= 0) {
        const QString text = Sprachwahl->itemText(entry);
        const qsizetype separator = text.indexOf(kSeparator);
        if (separator < 0) {
            ShowMessage(QStringLiteral("Language items are not properly formatted"));
            return;
        }
        QStringList log;
        switched = SwitchLanguage(text.left(separator).trimmed(), &log);
        for (const QString& line : log) {
            MemoLog->addLine(line);
            qCWarning(lcUi, "%s", qPrintable(line));
        }
        if (switched) {
            Lang = entry;
        } else {
            /* The list shows the language in force: a file that could not be used changed nothing. */
            int inForce = -1;
            for (int i = 0; i < Sprachwahl->count(); ++i)
                if (Sprachwahl->itemText(i).section(kSeparator, 0, 0).trimmed() == CurrentLanguage())
                    inForce = i;
            Sprachwahl->setCurrentIndex(CurrentLanguage().isEmpty() ? -1 : inForce);
        }
    }
    updateCaption();
    emit languageSwitched();
    if (entry >= 0)
        SelectComboIndex(CB_Gereateauswahl, deviceIndex);
    /* At start-up the device code is still 0: applying the stored choice shows no message. */
    if (switched && Session->selectedCode() > 0)
        ShowMessage(rs(Rs::neustart));
}

LanguageChoice TIntroForm::languageChoice() const
{
    LanguageChoice choice;
    choice.entries = Sprachwahl->count();
    if (Sprachwahl->currentIndex() >= 0)
        choice.chosen = Sprachwahl->itemText(Sprachwahl->currentIndex());
    return choice;
}
