#pragma once
/// The program's own messages (message boxes, the hardware banner, the simulator's name in the status
/// bar): translatable texts in the unit "meldungen", keyed meldungen.<identifier> like the texts of
/// Texts.h, each with its German text. A message is looked up when it is shown, so it is always in the
/// language in force; placeholders %1, %2, … are filled by the caller.
#include <QString>
#include <span>

// clang-format off
#define KONFIG_MESSAGES(X) \
    X(notloaded,          "rsnichtgeladen",        "„%1“ wird nicht geladen: %2") \
    X(notoverwritten,     "rsnichtueberschrieben", "„%1“ wird nicht überschrieben: %2") \
    X(choosenewname,      "rsanderername",         "„%1“ wird nicht überschrieben: %2\nBitte einen anderen Dateinamen wählen.") \
    X(notconfigfile,      "rskeinekonfigdatei",    "„%1“ ist keine Konfigurationsdatei dieses Programms. Trotzdem überschreiben?") \
    X(savedfile,          "rsgespeichertals",      "Gespeichert: %1") \
    X(readat,             "rsgelesenum",           "Konfiguration gelesen %1") \
    X(writtenat,          "rsgeschriebenum",       "Geschrieben und bestätigt %1") \
    X(notsaved,           "rsnichtgespeichert",    "„%1“ wurde nicht gespeichert: %2") \
    X(notaninteger,       "rskeineganzezahl",      "„%1“ ist keine gültige ganze Zahl (%2, %3). Die Datei wurde nicht gespeichert.") \
    X(cannotsave,         "rsspeichernfehler",     "Die Datei „%1“ konnte nicht gespeichert werden: %2") \
    X(toolarge,           "rszugross",             "Die Datei ist %1 Bytes groß; eine Konfigurationsdatei hat höchstens %2 Bytes (1 MB).") \
    X(savedtoolarge,      "rsgespeichertzugross",  "Gespeichert hätte die Datei %1 Bytes; eine Konfigurationsdatei hat höchstens %2 Bytes (1 MB).") \
    X(nulbytes,           "rsnulbytes",            "Die Datei ist kein 8-Bit-Text: sie hat NUL-Bytes in ihrer ersten Zeile oder einem Abschnittskopf.") \
    X(encoding,           "rskodierung",           "Die Datei ist kein 8-Bit-Text, sondern %1.") \
    X(zkoutofrange,       "rsabgleichzk",          "Abgleich ZK: der Wert liegt nicht zwischen -20,0 und 20,0 %. Es wurde nichts gesendet.") \
    X(tempoutofrange,     "rsabgleichtemp",        "Abgleich Temp: der Wert liegt nicht zwischen -100,0 und 100,0 Ohm. Es wurde nichts gesendet.") \
    X(frequency,          "rsfrequenztest",        "Frequenz Test: „%1“ ist keine ganze Zahl von %2 bis %3 Hz. Es wurde nichts gesendet.") \
    X(outputtest,         "rsausgangstest",        "Ausgangstest") \
    X(stillforced,        "rsnochimtest",          "Diese Ausgänge stehen noch im Test:") \
    X(handback,           "rszurueckgeben",        "Sollen sie wieder dem Messwert folgen?") \
    X(analog1,            "rsanalogausgang1",      "Analogausgang 1") \
    X(analog2,            "rsanalogausgang2",      "Analogausgang 2") \
    X(relay,              "rsrelais",              "Relais") \
    X(attachedunknown,    "rsunbekannterkode",     "Angeschlossen ist ein Gerät mit dem unbekannten Gerätecode %1") \
    X(attached,           "rsangeschlossen",       "Angeschlossen ist ein „%1“") \
    X(attachsupported,    "rsunterstuetzt",        "Bitte ein unterstütztes Gerät anschließen.") \
    X(adopt,              "rsuebernehmen",         "Im Startfenster „HW übernehmen  Start“ wählen, um es zu konfigurieren.") \
    X(locked,             "rsgesperrt",            "%1, gewählt ist „%2“: Lesen und Schreiben sind gesperrt. %3") \
    X(simulator,          "rssimulator",           "KRT Simulator (simulierter Transmitter)") \
    X(silentsince,        "rskeineantwort",        "Keine Antwort seit %1 s") \
    X(pollingstopped,     "rsabfrageangehalten",   "Abfrage angehalten") \
    X(trendexport,        "rsexportieren",         "&Exportieren…") \
    X(trendimage,         "rsalsbild",             "Als &Bild speichern…") \
    X(csvgerman,          "rscsvdeutsch",          "CSV, deutsche Tabellenkalkulation (;)") \
    X(csvinternational,   "rscsvinternational",    "CSV, international (,)") \
    X(imagefiles,         "rsbilddateien",         "Bild") \
    X(notexported,        "rsnichtexportiert",     "„%1“ wurde nicht geschrieben: %2") \
    X(historyfailed,      "rsverlauffehler",       "Verlauf: die Konfiguration wurde nicht in „%1“ abgelegt: %2") \
    X(historynofolder,    "rsverlaufordner",       "der Ordner kann nicht angelegt werden") \
    X(history,            "rsverlauf",             "Verlauf") \
    X(historytype,        "rsverlaufgeraet",       "Gerätetyp") \
    X(historytime,        "rsverlaufzeit",         "Zeit") \
    X(historydirection,   "rsverlaufrichtung",     "Richtung") \
    X(historyread,        "rsgelesen",             "gelesen") \
    X(historywritten,     "rsgeschrieben",         "geschrieben") \
    X(historyopen,        "rsverlaufoeffnen",      "Ö&ffnen") \
    X(historycompare,     "rsverlaufvergleichen",  "&Vergleichen…") \
    X(historydelete,      "rsverlaufloeschen",     "&Löschen") \
    X(historydeleteask,   "rsverlaufloeschenfrage", "Den Eintrag vom %1 (%2, %3) löschen?") \
    X(historyempty,       "rsverlaufleer",         "Noch keine Konfiguration gelesen oder geschrieben. Ordner: %1") \
    X(historyfolder,      "rsverlaufordnertext",   "Ordner: %1") \
    X(historysource,      "rsverlaufquelle",       "Verlauf: %1") \
    X(close,              "rsschliessen",          "S&chließen") \
    X(compare,            "rsvergleichen",         "Vergleichen") \
    X(compareitem,        "rsvergleichelement",    "Element") \
    X(compareunit,        "rsvergleicheinheit",    "Einheit") \
    X(comparewindow,      "rsvergleichfenster",    "Fenster") \
    X(comparedevice,      "rsvergleichgeraet",     "Gerät") \
    X(comparedeviceread,  "rsvergleichgeraetgelesen", "Gerät (gelesen %1)") \
    X(comparedevicewritten, "rsvergleichgeraetgeschrieben", "Gerät (geschrieben %1)") \
    X(comparefile,        "rsvergleichdatei",      "Datei") \
    X(comparefilenamed,   "rsvergleichdateiname",  "Datei: %1") \
    X(comparenotread,     "rsvergleichnichtgelesen", "In dieser Sitzung wurde noch keine Konfiguration vom Gerät gelesen oder zum Gerät geschrieben.") \
    X(comparenofile,      "rsvergleichkeinedatei", "Keine Datei gewählt.") \
    X(compareonlydiff,    "rsnurunterschiede",     "&Nur Unterschiede") \
    X(comparechoosefile,  "rsdateiwaehlen",        "&Datei wählen…") \
    X(comparetakeover,    "rsuebernehmenaus",      "Ausgewählte Zeilen &übernehmen aus:") \
    X(comparetakeoverbtn, "rsuebernehmenknopf",    "Ü&bernehmen") \
    X(comparediffcount,   "rsunterschiede",        "%1 von %2 Elementen unterscheiden sich.") \
    X(comparetakenover,   "rsuebernommen",         "%1 Zeilen ins Fenster übernommen.") \
    X(comparenottaken,    "rsnichtuebernommen",    "Nichts übernommen: %1") \
    X(yes,                "rsja",                  "ja") \
    X(no,                 "rsnein",                "nein") \
    X(savechanges,        "rsaenderungenspeichern", "Änderungen speichern?") \
    X(unsaved,            "rsungespeichert",       "Die Konfiguration im Fenster wurde geändert und noch nicht gespeichert.") \
    X(save,               "rsspeichern",           "&Speichern") \
    X(discard,            "rsverwerfen",           "&Verwerfen") \
    X(cancel,             "rsabbrechen",           "Abbrechen") \
    X(editmenu,           "rsbearbeiten",          "&Bearbeiten") \
    X(undo,               "rsrueckgaengig",        "&Rückgängig") \
    X(redo,               "rswiederholen",         "&Wiederholen") \
    X(marknondefault,     "rsnichtstandard",       "&Nicht-Standardwerte markieren") \
    X(undonotice,         "rshinweisrueckgaengig", "Rückgängig") \
    X(closenotice,        "rshinweisschliessen",   "Hinweis schließen") \
    X(stepedit,           "rsschrittaendern",      "%1 ändern") \
    X(stepload,           "rsschrittladen",        "Datei laden") \
    X(stepread,           "rsschrittlesen",        "Konfiguration lesen") \
    X(stepcolour,         "rsschrittfarbe",        "Farbe ändern") \
    X(rangeunit,          "rsbereicheinheit",      "Messbereich geändert: %1 gelten jetzt in %2 statt in %3. Die Zahlen blieben gleich, umgerechnet wurde nichts.") \
    X(rangeclamped,       "rsbereichbegrenzt",     "Auf das Ende des neuen Messbereichs begrenzt: %1.") \
    X(filelacks,          "rsdateiohne",           "Die Datei enthält keine Einstellungen für %1; dort gelten Standardwerte.") \
    X(listand,            "rsund",                 " und ") \
    X(sectiontemp,        "rsabschnitttemp",       "Temperatur") \
    X(sectionled,         "rsabschnittled",        "LEDs") \
    X(sectionpiezo,       "rsabschnittpiezo",      "Akustischer Signalgeber") \
    X(sectionopto1,       "rsabschnittopto1",      "Optokoppler 1") \
    X(sectionopto2,       "rsabschnittopto2",      "Optokoppler 2") \
    X(steptakeover,       "rsschrittuebernehmen",  "Zeilen übernehmen") \
    X(loopcheck,          "rsschleifenpruefung",   "Schleifenprüfung") \
    X(loopcheckbutton,    "rsschleifenknopf",      "Schleifenprüfung…") \
    X(loopoutputs,        "rsschleifeausgaenge",   "Ausgänge") \
    X(looprelayonly,      "rsschleiferelais",      "Das Relais nur in der Funktion „Impulse prop Messwert“.") \
    X(looptolcurrent,     "rsschleifetolstrom",    "Toleranz Strom (% der Spanne):") \
    X(looptolfrequency,   "rsschleifetolfrequenz", "Toleranz Frequenz (Hz):") \
    X(loopfrequencies,    "rsschleifefrequenzen",  "Frequenzen des Relais (Hz):") \
    X(loopstart,          "rsschleifestart",       "&Start") \
    X(loopback,           "rsschleifezurueck",     "&Zurück") \
    X(looprepeat,         "rsschleifewiederholen", "&Wiederholen") \
    X(loopskip,           "rsschleifeueberspringen", "Über&springen") \
    X(loopcancel,         "rsschleifeabbrechen",   "&Abbrechen") \
    X(loopaccept,         "rsschleifeuebernehmen", "Ü&bernehmen") \
    X(loopmeasured,       "rsschleifegemessen",    "Gemessen:") \
    X(loopstep,           "rsschleifeschritt",     "%1, Schritt %2 von %3: Sollwert %4") \
    X(loopforcing,        "rsschleifesetzen",      "Der Ausgang wird gesetzt …") \
    X(loopwaiting,        "rsschleifewarten",      "Warte auf das Ende der laufenden Anfrage …") \
    X(loopread,           "rsschleifeablesen",     "Bitte den Wert am anderen Ende der Schleife ablesen und eingeben.") \
    X(loopnotanumber,     "rsschleifekeinezahl",   "„%1“ ist keine Zahl. Es wurde nichts eingetragen.") \
    X(loopoutofrange,     "rsschleifebereich",     "„%1“ liegt nicht zwischen 0 und %2. Es wurde nichts eingetragen.") \
    X(loopbadtolerance,   "rsschleifetoleranz",    "Toleranz „%1“: bitte eine Zahl größer als 0 und höchstens 100.") \
    X(loopbadfrequencies, "rsschleifefrequenzliste", "Frequenzen „%1“: bitte ganze Zahlen von %2 bis %3 Hz, getrennt durch „;“.") \
    X(loopnooutput,       "rsschleifekeinausgang", "Bitte mindestens einen Ausgang wählen.") \
    X(loopnodevice,       "rsschleifekeingeraet",  "Kein Gerät angeschlossen.") \
    X(looppass,           "rsschleifebestanden",   "bestanden") \
    X(loopfail,           "rsschleifenichtbestanden", "nicht bestanden") \
    X(loopnotchecked,     "rsschleifenichtgeprueft", "nicht geprüft") \
    X(loopskipped,        "rsschleifeuebersprungen", "übersprungen") \
    X(loopincomplete,     "rsschleifeunvollstaendig", "unvollständig") \
    X(looptimeout,        "rsschleifezeitueberschreitung", "keine Antwort (Zeitüberschreitung)") \
    X(looperror,          "rsschleifegeraetefehler", "das Gerät meldete einen Fehler") \
    X(loopgone,           "rsschleifegetrennt",    "Gerät getrennt") \
    X(loopnoack,          "rsschleifeohnebestaetigung", "ohne Bestätigung abgebrochen") \
    X(loopended,          "rsschleifeende",        "Prüfung beendet: %1") \
    X(looprunning,        "rsschleifelaeuft",      "Eine Schleifenprüfung läuft. Abbrechen und die Ausgänge wieder dem Messwert folgen lassen?") \
    X(loopcancelask,      "rsschleifeabbrechenfrage", "Schleifenprüfung abbrechen?") \
    X(loophandback,       "rsschleiferueckgabe",   "%1: zurück an den Messwert") \
    X(loophandingback,    "rsschleifezurueckgeben", "Der Ausgang wird wieder dem Messwert übergeben …") \
    X(loophandbackfailed, "rsschleiferueckgabefehler", "Der Ausgang folgt vielleicht noch nicht dem Messwert. „Wiederholen“ sendet die Rückgabe erneut, „Abbrechen“ beendet die Prüfung.") \
    X(loopmeasuredvalue,  "rsschleifemesswert",    "Messwert") \
    X(loophandedback,     "rsschleifezurueckgegeben", "zurückgegeben") \
    X(loopnothandedback,  "rsschleifenichtzurueckgegeben", "nicht zurückgegeben") \
    X(loopcoloutput,      "rsschleifespalteausgang", "Ausgang") \
    X(loopcolstep,        "rsschleifespalteschritt", "Schritt") \
    X(loopcolexpected,    "rsschleifespaltesoll",  "Sollwert") \
    X(loopcolmeasured,    "rsschleifespaltegemessen", "Gemessen") \
    X(loopcoldeviation,   "rsschleifespalteabweichung", "Abweichung") \
    X(loopcolresult,      "rsschleifespalteergebnis", "Ergebnis") \
    X(loopcsvfailed,      "rsschleifecsvfehler",   "Schleifenprüfung: der Bericht wurde nicht in „%1“ abgelegt: %2") \
    X(notregular,         "rskeinedatei",          "Das ist keine gewöhnliche Datei, sondern ein Ordner, ein Gerät, eine Pipe oder ein Socket.") \
    X(historylink,        "rsverlaufverweis",      "„%1“ ist ein symbolischer Verweis; durch ihn wird nichts geschrieben")
// clang-format on

enum class Ms {
#define KONFIG_MESSAGE_ID(id, identifier, german) id,
    KONFIG_MESSAGES(KONFIG_MESSAGE_ID)
#undef KONFIG_MESSAGE_ID
        Count
};

struct MessageText {
    Ms id;
    const char* identifier; ///< e.g. "rsnichtgeladen"
    const char* german;     ///< UTF-8
};

/// Every message, in the order above.
std::span<const MessageText> messageTexts();

/// The message's key: "meldungen." and its identifier.
QString messageKey(Ms id);

/// The message in the language in force.
QString ms(Ms id);
