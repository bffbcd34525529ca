// The configuration window's texts following the language.
#include <QEvent>
#include <QMenuBar>

#include "base/Messages.h"
#include "base/Texts.h"
#include "i18n/WindowTexts.h"
#include "ui/TMainForm.h"
#include "base/Translation.h"

void TMainForm::nameControls()
{
    i18n::nameObjects(
        {KONFIG_NAMED(ColorPanelOC1), KONFIG_NAMED(TabSheetConfig), KONFIG_NAMED(TabSheetConfig1S),
         KONFIG_NAMED(TabSheetTemperatur), KONFIG_NAMED(TabSheetLED1), KONFIG_NAMED(TabSheetRelais1),
         KONFIG_NAMED(TabSheetOpto1), KONFIG_NAMED(TabSheetOpto2), KONFIG_NAMED(TabSheetPiezo),
         KONFIG_NAMED(TabSheetAnalog1), KONFIG_NAMED(TabSheetAnalog2), KONFIG_NAMED(Button5), KONFIG_NAMED(Button8),
         KONFIG_NAMED(Button7), KONFIG_NAMED(eLabel1), KONFIG_NAMED(eLabel2), KONFIG_NAMED(eLabel3),
         KONFIG_NAMED(eLabel4), KONFIG_NAMED(ColorPanelLED1), KONFIG_NAMED(ColorPanelLED2), KONFIG_NAMED(Label10),
         KONFIG_NAMED(eLabel7), KONFIG_NAMED(Label11), KONFIG_NAMED(eLabel8), KONFIG_NAMED(LabelRelaisScale),
         KONFIG_NAMED(Label14), KONFIG_NAMED(Label24), KONFIG_NAMED(Label15), KONFIG_NAMED(Label25),
         KONFIG_NAMED(ColorPanelRelais), KONFIG_NAMED(GroupBoxFrequenz), KONFIG_NAMED(eLabel9),
         KONFIG_NAMED(eLabel10), KONFIG_NAMED(RB_Opto1_100), KONFIG_NAMED(ColorPanelOpto1), KONFIG_NAMED(eLabel11),
         KONFIG_NAMED(eLabel12), KONFIG_NAMED(RB_Opto2_100), KONFIG_NAMED(ColorPanelOpto2),
         KONFIG_NAMED(GroupBoxFrequenz2), KONFIG_NAMED(BtnSetFreQ2), KONFIG_NAMED(SpinEditFreq2),
         KONFIG_NAMED(BtnMesswert3), KONFIG_NAMED(eLabel5), KONFIG_NAMED(eLabel6), KONFIG_NAMED(ColorPanelPiezo),
         KONFIG_NAMED(LabelAnalogScale), KONFIG_NAMED(ColorPanelAnalog1), KONFIG_NAMED(LabelAnalogScale2),
         KONFIG_NAMED(ColorPanelAnalog2), KONFIG_NAMED(Panel1), KONFIG_NAMED(TempLabel), KONFIG_NAMED(LFLabelUnKomp),
         KONFIG_NAMED(LFLabelKomp), KONFIG_NAMED(OhmLabel), KONFIG_NAMED(LabelZKrecv),
         KONFIG_NAMED(PageControlMessung), KONFIG_NAMED(TabSheet1), KONFIG_NAMED(TabSheet3), KONFIG_NAMED(ChartLF),
         KONFIG_NAMED(ChartTemp), KONFIG_NAMED(GroupBox1), KONFIG_NAMED(BtnSchreiben), KONFIG_NAMED(BtnLesen),
         KONFIG_NAMED(BtnDrucken), KONFIG_NAMED(BtnReportEdit), KONFIG_NAMED(Button1), KONFIG_NAMED(Memo1),
         KONFIG_NAMED(StatusBar1), KONFIG_NAMED(ffnen1), KONFIG_NAMED(Speichern1), KONFIG_NAMED(Speichernunter1),
         KONFIG_NAMED(Beenden1), KONFIG_NAMED(Verlauf1), KONFIG_NAMED(Archiv1), KONFIG_NAMED(Vergleichen1),
         KONFIG_NAMED(Messstelle1), KONFIG_NAMED(Einstellungen1)});
    i18n::nameObjects({{"MainMenu1", menuBar()}});
}

void TMainForm::setUpTexts()
{
    /* The source and function lists are filled from the translatable texts; units, scales and live
       values are set by the program. */
    RegisterWindowTexts(this, {CB_relias_quelle, CB_relais_funktion, CB_opto_quelle_1, CB_opto1_funktion,
                               CB_opto_quelle_2, CB_opto2_funktion, CB_analog1_quelle, CB_analog2_quelle,
                               eLabel1, eLabel2, eLabel3, eLabel4, eLabel5, eLabel6, eLabel7, eLabel8, eLabel9,
                               eLabel10, eLabel11, eLabel12, LabelRelaisScale, LabelAnalogScale,
                               LabelAnalogScale2, TempLabel, LFLabelUnKomp, LFLabelKomp, OhmLabel, LabelZKrecv});
    /* The file dialogs' filter descriptions, kept as properties of the window. */
    for (const char* dialog : {"OpenDialog1", "SaveDialog1"})
        i18n::addWindowText(
            this, QLatin1String(dialog), QStringLiteral("filter"), [this, dialog] { return property(dialog).toString(); },
            [this, dialog](const QString& text) { setProperty(dialog, text); });
}

void TMainForm::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        RetranslateTexts();
    /* The caption shows "*" while the configuration is not saved. */
    if (event->type() == QEvent::WindowTitleChange && !windowTitle().contains(QStringLiteral("[*]")))
        setWindowTitle(windowTitle() + QStringLiteral("[*]"));
    QMainWindow::changeEvent(event);
}

void TMainForm::RetranslateTexts()
{
    i18n::retranslateWindow(this);
    /* The caption the start window gave: "Konfiguration - " and the device type. */
    const QString title = windowTitle();
    if (const qsizetype separator = title.indexOf(QStringLiteral(" - ")); separator >= 0)
        setWindowTitle(rs(Rs::konfiguration) + title.mid(separator));
    /* The lists and the scale texts made of translatable texts follow with the model's next push. */
    RefillTranslatedLists();
    retranslateUndo();
    /* "Verlauf: <entry>" follows the language; a file name stays as it is. */
    if (!m_document->historyEntryName().isEmpty())
        showFileName();
}
