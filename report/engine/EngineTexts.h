#pragma once
/// The texts of the preview, the designer and its dialogs, and the engine's messages: each with a key
/// in the scheme of the window texts (<window>.<control>.<property>) and its German text. A text is
/// looked up through the application's installed translators each time it is shown, so the windows
/// follow a change of language (they put their texts in again on QEvent::LanguageChange).
#include <QString>
#include <span>

namespace report {

// clang-format off
#define KONFIG_ENGINE_TEXTS(X) \
    X(PreviewTitle,          "reportpreview.caption",                       "Vorschau") \
    X(PreviewTitleOf,        "reportpreview.caption_of",                    "Vorschau – %1") \
    X(PreviewToolBar,        "reportpreview.previewtoolbar.caption",        "Vorschau") \
    X(Print,                 "reportpreview.printaction.caption",           "Drucken…") \
    X(SavePdf,               "reportpreview.pdfaction.caption",             "Als PDF speichern…") \
    X(ExportText,            "reportpreview.textaction.caption",            "Als Text exportieren…") \
    X(ZoomOut,               "reportpreview.zoomoutaction.hint",            "Verkleinern") \
    X(ZoomIn,                "reportpreview.zoominaction.hint",             "Vergrößern") \
    X(FitWidth,              "reportpreview.zoombox.items[0]",              "Seitenbreite") \
    X(FitPage,               "reportpreview.zoombox.items[1]",              "Ganze Seite") \
    X(FirstPage,             "reportpreview.firstpageaction.hint",          "Erste Seite") \
    X(PrevPage,              "reportpreview.prevpageaction.hint",           "Vorige Seite") \
    X(NextPage,              "reportpreview.nextpageaction.hint",           "Nächste Seite") \
    X(LastPage,              "reportpreview.lastpageaction.hint",           "Letzte Seite") \
    X(PageCount,             "reportpreview.pagecountlabel.caption",        " von %1 ") \
    X(FindPlaceholder,       "reportpreview.findtext.placeholder",          "Suchen") \
    X(Find,                  "reportpreview.findaction.caption",            "Suchen") \
    X(Close,                 "reportpreview.closeaction.caption",           "Schließen") \
    X(ZoomStatus,            "reportpreview.statusbar.zoom",                "Zoom %1 %") \
    X(NotFound,              "reportpreview.statusbar.notfound",            "„%1“ wurde nicht gefunden.") \
    X(FoundOnPage,           "reportpreview.statusbar.found",               "„%1“ gefunden auf Seite %2.") \
    X(PreviewSaved,          "reportpreview.statusbar.saved",               "Gespeichert: %1") \
    X(PrintFailed,           "reportpreview.printfailed.message",           "Der Bericht konnte nicht gedruckt werden.") \
    X(PdfDialogTitle,        "reportpreview.pdfdialog.caption",             "Als PDF speichern") \
    X(PdfDialogFilter,       "reportpreview.pdfdialog.filter",              "PDF-Dateien (*.pdf)") \
    X(TextDialogTitle,       "reportpreview.textdialog.caption",            "Als Text exportieren") \
    X(TextDialogFilter,      "reportpreview.textdialog.filter",             "Textdateien (*.txt)") \
    X(DefaultFileName,       "reportpreview.pdfdialog.defaultname",         "Bericht") \
    X(DesignerTitle,         "reportdesigner.caption",                      "Berichtsdesigner – %1[*]") \
    X(FileToolBar,           "reportdesigner.filetoolbar.caption",          "Datei") \
    X(InsertToolBar,         "reportdesigner.inserttoolbar.caption",        "Einfügen") \
    X(FormatToolBar,         "reportdesigner.formattoolbar.caption",        "Format") \
    X(Save,                  "reportdesigner.saveaction.caption",           "Speichern") \
    X(SaveAs,                "reportdesigner.saveasaction.caption",         "Speichern unter…") \
    X(Preview,               "reportdesigner.previewaction.caption",        "Vorschau") \
    X(PageSetup,             "reportdesigner.pagesetupaction.caption",      "Seite einrichten…") \
    X(Bold,                  "reportdesigner.boldaction.caption",           "F") \
    X(BoldHint,              "reportdesigner.boldaction.hint",              "Fett") \
    X(Italic,                "reportdesigner.italicaction.caption",         "K") \
    X(ItalicHint,            "reportdesigner.italicaction.hint",            "Kursiv") \
    X(Underline,             "reportdesigner.underlineaction.caption",      "U") \
    X(UnderlineHint,         "reportdesigner.underlineaction.hint",         "Unterstrichen") \
    X(AlignLeft,             "reportdesigner.alignleftaction.caption",      "Links") \
    X(AlignCenter,           "reportdesigner.aligncenteraction.caption",    "Zentriert") \
    X(AlignRight,            "reportdesigner.alignrightaction.caption",     "Rechts") \
    X(AlignJustify,          "reportdesigner.alignjustifyaction.caption",   "Blocksatz") \
    X(InsertVariable,        "reportdesigner.variableaction.caption",       "Variable einfügen…") \
    X(InsertPicture,         "reportdesigner.pictureaction.caption",        "Bild einfügen…") \
    X(InsertTable,           "reportdesigner.tableaction.caption",          "Tabelle einfügen…") \
    X(InsertRow,             "reportdesigner.insertrowaction.caption",      "+ Zeile") \
    X(InsertRowHint,         "reportdesigner.insertrowaction.hint",         "Zeile einfügen") \
    X(InsertColumn,          "reportdesigner.insertcolumnaction.caption",   "+ Spalte") \
    X(InsertColumnHint,      "reportdesigner.insertcolumnaction.hint",      "Spalte einfügen") \
    X(RemoveRow,             "reportdesigner.removerowaction.caption",      "− Zeile") \
    X(RemoveRowHint,         "reportdesigner.removerowaction.hint",         "Zeile löschen") \
    X(RemoveColumn,          "reportdesigner.removecolumnaction.caption",   "− Spalte") \
    X(RemoveColumnHint,      "reportdesigner.removecolumnaction.hint",      "Spalte löschen") \
    X(MergeCells,            "reportdesigner.mergecellsaction.caption",     "Zellen verbinden") \
    X(PageBreak,             "reportdesigner.pagebreakaction.caption",      "Neue Seite") \
    X(PageBreakHint,         "reportdesigner.pagebreakaction.hint",         "Der Absatz beginnt auf einer neuen Seite") \
    X(PageNumberField,       "reportdesigner.field_page.value",             "(Nummer der Seite)") \
    X(PageCountField,        "reportdesigner.field_pages.value",            "(Zahl der Seiten)") \
    X(DesignerSaved,         "reportdesigner.statusbar.saved",              "Gespeichert: %1") \
    X(SaveAsDialogTitle,     "reportdesigner.savedialog.caption",           "Speichern unter") \
    X(SaveAsDialogFilter,    "reportdesigner.savedialog.filter",            "Berichtsvorlagen (*.lrf)") \
    X(SaveFailedTitle,       "reportdesigner.savefailed.caption",           "Vorlage speichern") \
    X(SaveFailedOffer,       "reportdesigner.savefailed.message",           "Möchten Sie die Vorlage mit „Speichern unter“ an einem anderen Ort speichern?") \
    X(ChangedTitle,          "reportdesigner.changed.caption",              "Berichtsdesigner") \
    X(ChangedQuestion,       "reportdesigner.changed.message",              "Die Vorlage „%1“ wurde geändert. Änderungen speichern?") \
    X(DialogInsert,          "reportdesigner.okbutton.insert",              "Einfügen") \
    X(DialogOk,              "reportdesigner.okbutton.caption",             "OK") \
    X(DialogCancel,          "reportdesigner.cancelbutton.caption",         "Abbrechen") \
    X(VariableTitle,         "variabledialog.caption",                      "Variable einfügen") \
    X(VariableColumn,        "variabledialog.variablelist.column[0]",       "Variable") \
    X(ValueColumn,           "variabledialog.variablelist.column[1]",       "Aktueller Wert") \
    X(VariableNote,          "variabledialog.note.caption",                 "Die Variable wird als [Name] eingefügt und beim Drucken durch ihren Wert ersetzt.") \
    X(PictureTitle,          "picturedialog.caption",                       "Bild einfügen") \
    X(Chart1Hint,            "picturedialog.picturename.hint[0]",           "Schaltpunkte über dem Messwert") \
    X(Chart2Hint,            "picturedialog.picturename.hint[1]",           "Schaltpunkte über der Temperatur") \
    X(PictureLabel,          "picturedialog.picture.caption",               "Bild:") \
    X(PictureWidthLabel,     "picturedialog.width.caption",                 "Breite (Pixel):") \
    X(PictureHeightLabel,    "picturedialog.height.caption",                "Höhe (Pixel):") \
    X(TableTitle,            "tabledialog.caption",                         "Tabelle einfügen") \
    X(TableRowsLabel,        "tabledialog.rows.caption",                    "Zeilen:") \
    X(TableColumnsLabel,     "tabledialog.columns.caption",                 "Spalten:") \
    X(PageSetupTitle,        "pagesetupdialog.caption",                     "Seite einrichten") \
    X(Portrait,              "pagesetupdialog.portraitbutton.caption",      "Hochformat") \
    X(Landscape,             "pagesetupdialog.landscapebutton.caption",     "Querformat") \
    X(PaperLabel,            "pagesetupdialog.paper.caption",               "Papier:") \
    X(OrientationLabel,      "pagesetupdialog.orientation.caption",         "Ausrichtung:") \
    X(MarginLeftLabel,       "pagesetupdialog.marginleft.caption",          "Rand links:") \
    X(MarginTopLabel,        "pagesetupdialog.margintop.caption",           "Rand oben:") \
    X(MarginRightLabel,      "pagesetupdialog.marginright.caption",         "Rand rechts:") \
    X(MarginBottomLabel,     "pagesetupdialog.marginbottom.caption",        "Rand unten:") \
    X(HeaderLabel,           "pagesetupdialog.header.caption",              "Kopfzeile:") \
    X(FooterLabel,           "pagesetupdialog.footer.caption",              "Fußzeile:") \
    X(PageSetupNote,         "pagesetupdialog.note.caption",                "In Kopf- und Fußzeile: [#PAGE] Seite, [#PAGES] Seitenzahl, [#DATE] Datum, [#TIME] Uhrzeit und die Variablen.") \
    X(MarginsTooLarge,       "pagesetupdialog.marginstoolarge.message",     "Die Ränder lassen keinen Platz für den Inhalt: zwischen ihnen müssen mindestens 20 mm frei bleiben.") \
    X(TemplateUnreadable,    "reporttemplate.unreadable.message",           "Die Berichtsvorlage „%1“ kann nicht gelesen werden: %2") \
    X(TemplateIsFolder,      "reporttemplate.folder.message",               "Das ist ein Ordner.") \
    X(TemplateNotAFile,      "reporttemplate.notafile.message",             "Das ist keine gewöhnliche Datei.") \
    X(TemplateTooLarge,      "reporttemplate.toolarge.message",             "Die Datei ist größer als 8 MiB.") \
    X(TemplateNotUtf8,       "reporttemplate.notutf8.message",              "Die Datei ist kein UTF-8-Text.") \
    X(TemplateNoHtml,        "reporttemplate.nohtml.message",               "Die Datei enthält kein HTML-Dokument.") \
    X(TemplateNotSaved,      "reporttemplate.notsaved.message",             "Die Berichtsvorlage „%1“ konnte nicht gespeichert werden: %2") \
    X(PdfNotWritten,         "preparedreport.pdfnotwritten.message",        "Die PDF-Datei „%1“ konnte nicht geschrieben werden: %2") \
    X(TextNotWritten,        "preparedreport.textnotwritten.message",       "Die Textdatei „%1“ konnte nicht geschrieben werden: %2") \
    X(LoopAnalog1,           "loopcheckreport.analog1.value",               "Analogausgang 1") \
    X(LoopAnalog2,           "loopcheckreport.analog2.value",               "Analogausgang 2") \
    X(LoopRelay,             "loopcheckreport.relay.value",                 "Relais") \
    X(LoopStep,              "loopcheckreport.step.value",                  "Schritt") \
    X(LoopPassed,            "loopcheckreport.passed.value",                "bestanden") \
    X(LoopFailed,            "loopcheckreport.failed.value",                "nicht bestanden") \
    X(LoopIncomplete,        "loopcheckreport.incomplete.value",            "unvollständig") \
    X(LoopNotChecked,        "loopcheckreport.notchecked.value",            "nicht geprüft") \
    X(LoopSkipped,           "loopcheckreport.skipped.value",               "übersprungen") \
    X(LoopNotPrinted,        "loopcheckreport.notprinted.value",            "Abgebrochene Prüfung %1 nicht gedruckt (Aufzeichnung im Verlauf)")
// clang-format on

enum class Et {
#define KONFIG_ENGINE_TEXT_ID(id, key, german) id,
    KONFIG_ENGINE_TEXTS(KONFIG_ENGINE_TEXT_ID)
#undef KONFIG_ENGINE_TEXT_ID
        Count
};

struct EngineText {
    Et id;
    const char* key;    ///< lower case, as in the catalogs
    const char* german; ///< UTF-8
};

/// Every text of the engine, in the order above.
std::span<const EngineText> engineTexts();

/// The text as the installed translators give it now, or its German text.
QString et(Et id);

} // namespace report
