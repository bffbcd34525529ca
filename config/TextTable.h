/*
 * Turns four macro lists of (name, key or identifier, German text) rows into typed enums whose
 * values count each list from zero. textId adds the offset where that list's part of one flat
 * TextRow table begins, giving a TextId that is simply a row's place. The windows' texts start at
 * 0 and the messages follow them. After those come the items' rows, the command-line texts and the
 * report engine's texts; only the first two offsets are compile-time constants here. Reason pairs
 * such a TextId with placeholder arguments, so code without a user interface can name a sentence
 * and leave its wording to translation or to germanText.
 */
#pragma once
/// Every fixed translatable text of the program once: its catalog key and its German text, in the
/// order of the translation template. The configuration items' captions, units and list texts join
/// them in one table (textTable()); a text is looked up by its TextId with one lookup
/// (i18n/Text.h). The short typed forms Rs, Ms, Cl and Et name rows of that one table.
#include <cstddef>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// clang-format off
/* Texts of the start, log and communication windows and their dialogs: unit_qz_helper.* and kommunikation.*. */
#define KONFIG_RS_TEXTS(X) \
    X(konfiguration, "unit_qz_helper.rskonfiguration", "Konfiguration") \
    X(zk, "unit_qz_helper.rszk", "ZK") \
    X(version, "unit_qz_helper.rsversion", "Version") \
    X(name, "unit_qz_helper.rsname", "Konfigurationssoftware KRT-TQ47") \
    X(schreibeconfig, "unit_qz_helper.rsschreibeconfig", "Schreibe Konfiguration") \
    X(leseconfig, "unit_qz_helper.rsleseconfig", "Lese Konfiguration") \
    X(schreibeabgleich, "unit_qz_helper.rsschreibeabgleich", "Schreibe Abgleichdaten") \
    X(leseabgleich, "unit_qz_helper.rsleseabgleich", "Lese Abgleichdaten") \
    X(schreibetestparam, "unit_qz_helper.rsschreibetestparam", "Schreibe Testparameter") \
    X(devicefalsch, "unit_qz_helper.rsdevicefalsch", "Nicht unterstütztes Gerät ") \
    X(versionskonflikt, "unit_qz_helper.rsversionskonflikt", "Versionskonflikt.") \
    X(crc1, "unit_qz_helper.rscrc1", "CRC Fehler. ") \
    X(crc2, "unit_qz_helper.rscrc2", "Erwartet: ") \
    X(crc3, "unit_qz_helper.rscrc3", "Empfangen: ") \
    X(neustart, "unit_qz_helper.rsneustart", "Die Sprache wurde geändert. Alle Fenster zeigen sie schon, ein Neustart ist nicht nötig.") \
    X(versionswarnung1, "unit_qz_helper.rsversionswarnung1", "Die Version der Konfig stimmt nicht mit der des Programms überein") \
    X(versionswarnung2, "unit_qz_helper.rsversionswarnung2", "Version der Konfig") \
    X(versionswarnung3, "unit_qz_helper.rsversionswarnung3", "Version des Programms") \
    X(versionswarnung4, "unit_qz_helper.rsversionswarnung4", "Die Konfig wird geladen, es können jedoch fehler entstehen") \
    X(usb_verbunden, "unit_qz_helper.rsusb_verbunden", "USB Verbunden") \
    X(usb_getrennt, "unit_qz_helper.rsusb_getrennt", "USB Getrennt") \
    X(prfcc100, "unit_qz_helper.rsprfcc100", "0 bis 100°C entsprechen 0 bis 100Hz") \
    X(prftc, "unit_qz_helper.rsprftc", "0 bis 100°C") \
    X(prf1, "unit_qz_helper.rsprf1", "0 bis ") \
    X(prf2_100, "unit_qz_helper.rsprf2_100", "  entsprechen 0 bis 100Hz") \
    X(aktiviert, "unit_qz_helper.rsaktiviert", "Aktiviert") \
    X(deaktiviert, "unit_qz_helper.rsdeaktiviert", "Deaktiviert") \
    X(quellelf, "unit_qz_helper.rsquellelf", "LF") \
    X(quelletemp, "unit_qz_helper.rsquelletemp", "Temperatur") \
    X(funktionsp, "unit_qz_helper.rsfunktionsp", "Schaltpunkt") \
    X(funktionpf, "unit_qz_helper.rsfunktionpf", "Impulse prop Messwert") \
    X(alarm, "unit_qz_helper.rsalarm", "Alarm") \
    X(normal, "unit_qz_helper.rsnormal", "Normal") \
    X(fileexist, "unit_qz_helper.rsfileexist", "Die Datei existiert schon, soll sie überschrieben werden?") \
    X(override_, "unit_qz_helper.rsoverride", "Überschreiben") \
    X(einschaltpunkt, "unit_qz_helper.rseinschaltpunkt", "Einschaltpunkt") \
    X(ausschaltpunkt, "unit_qz_helper.rsausschaltpunkt", "Ausschaltpunkt") \
    X(zeitverzoegerungein, "unit_qz_helper.rszeitverzoegerungein", "Zeitverzögerung ein") \
    X(zeitverzoegerungaus, "unit_qz_helper.rszeitverzoegerungaus", "Zeitverzögerung aus") \
    X(timeout, "kommunikation.rstimeout", "Die Zeit ist abgelaufen. Verbindungsproblem.")

/* The program's own messages (message boxes, the hardware banner, notes, reasons): meldungen.<identifier>. */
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
    X(units,              "rseinheiten",           "Angeschlossene Einheiten") \
    X(useunit,            "rseinheitverwenden",    "&Verwenden") \
    X(unitcode,           "rseinheitgeraetecode",  "Gerätecode %1") \
    X(unitchoose,         "rseinheitwaehlen",      "Mehrere Einheiten sind angeschlossen. Bitte eine wählen und „Verwenden“ drücken.") \
    X(unitgone,           "rseinheitfehlt",        "Die gewählte Einheit an %1 ist nicht angeschlossen. Das Programm wartet auf sie und öffnet keine andere.") \
    X(unitchecking,       "rseinheitpruefen",      "Einheit an %1: der Gerätetyp wird geprüft, Lesen und Schreiben warten auf ihre erste Antwort.") \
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
    X(historylink,        "rsverlaufverweis",      "„%1“ ist ein symbolischer Verweis; durch ihn wird nichts geschrieben") \
    X(delaynotwhole,      "rsverzoegerungkeinezahl", "„%1“ ist keine gültige ganze Zahl (%2). Es wurde nichts gesendet.") \
    X(delayoutofrange,    "rsverzoegerungbereich", "%1: %2 liegt nicht zwischen 0 und 255 Sekunden. Es wurde nichts gesendet.") \
    X(norange,            "rskeinmessbereich",     "Kein Messbereich gewählt. Es wurde nichts gesendet.") \
    X(archive,           "rsarchiv", "Archiv") \
    X(archivepoint,      "rsarchivmessstelle", "Messstelle") \
    X(archivenopoint,    "rsarchivohnemessstelle", "ohne Messstelle") \
    X(archivelastevent,  "rsarchivletztes", "Letztes Ereignis") \
    X(archivelastcheck,  "rsarchivletztepruefung", "Letzte Prüfung") \
    X(archivenextcheck,  "rsarchivnaechstepruefung", "Nächste Prüfung") \
    X(archivedue,        "rsarchivfaellig", "%1 (fällig)") \
    X(archiveoverdue,    "rsarchivueberfaellig", "%1 (überfällig)") \
    X(archiveneverchecked, "rsarchivniegeprueft", "nie geprüft (fällig)") \
    X(archivekind,       "rsarchivart", "Art") \
    X(archiveuser,       "rsarchivbenutzer", "Benutzer") \
    X(archiveworkstation, "rsarchivarbeitsplatz", "Arbeitsplatz") \
    X(archivereason,     "rsarchivgrund", "Grund") \
    X(archivechanges,    "rsarchivaenderungen", "Änderungen") \
    X(archiveitem,       "rsarchivelement", "Element") \
    X(archiveold,        "rsarchivalt", "Alt") \
    X(archivenew,        "rsarchivneu", "Neu") \
    X(archiveloaded,     "rsarchivgeladen", "geladen") \
    X(archiveloopcheck,  "rsarchivschleife", "Schleifenprüfung") \
    X(archivenote,       "rsarchivnotiz", "Notiz") \
    X(archivehiddenkind, "rsarchivausgeblendet", "ausgeblendet") \
    X(archivepointset,   "rsarchivmessstellegesetzt", "Messstelle geändert") \
    X(archivehide,       "rsarchivausblenden", "&Ausblenden") \
    X(archivehideask,    "rsarchivausblendenfrage", "Das Ereignis vom %1 (%2) ausblenden? Es verschwindet aus den Listen und bleibt im Archiv gespeichert.") \
    X(archiveprint,      "rsarchivdrucken", "Prüfpfad &drucken…") \
    X(archivecsv,        "rsarchivcsv", "Prüfpfad als &CSV…") \
    X(archiveaudit,      "rsarchivpruefpfad", "Prüfpfad der Messstelle %1") \
    X(archivecomparetitle, "rsarchivvergleich", "Ereignisse vergleichen") \
    X(archivecomparehint, "rsarchivvergleichhinweis", "Zum Vergleichen zwei Ereignisse wählen (Strg+Klick oder Umschalt+Pfeil).") \
    X(archivecomparecount, "rsarchivvergleichanzahl", "%1 von %2 Elementen unterscheiden sich.") \
    X(archivenothere,    "rsarchivfehlt", "Das Archiv „%1“ ist nicht geöffnet: %2") \
    X(archivefailed,     "rsarchivfehler", "Archiv „%1“: %2") \
    X(archivekept,       "rsarchivjournal", "Archiv „%1“: das Ereignis wurde nicht gespeichert und wartet im Journal: %2") \
    X(archivebadsnapshot, "rsarchivkeinekonfig", "Das Ereignis hält keine Konfiguration eines bekannten Gerätetyps (Gerätecode %1).") \
    X(archiveduecount,   "rsarchivfaelliganzahl", "%1 Messstellen fällig") \
    X(archiveduecountone, "rsarchivfaelligeine", "1 Messstelle fällig") \
    X(archiveverifyfault, "rsarchivkettefehler", "Archiv „%1“: das Ereignis %2 (Arbeitsplatz %3, Nr. %4) passt nicht in die Kette: %5. Mit „konfigsoftware-cli archive verify“ prüfen.") \
    X(archiveverifyfailed, "rsarchivpruefungfehler", "Archiv „%1“: die Kette konnte nicht geprüft werden: %2") \
    X(chainunreadable,   "rskettelesbar", "seine Bytes sind kein Ereignis") \
    X(chaincolumns,      "rskettespalten", "Kennung oder Nummer neben den Bytes weichen ab") \
    X(chaingap,          "rsketteluecke", "es fehlt ein Ereignis davor, oder zwei sind vertauscht") \
    X(chainprevious,     "rsketteverweis", "sein Verweis auf das vorige Ereignis stimmt nicht") \
    X(chainhash,         "rskettehash", "sein Inhalt wurde verändert") \
    X(csvfilter,         "rsarchivcsvfilter", "CSV-Dateien (*.csv)") \
    X(tagblank,           "rsmessstelleleer",      "Die Messstelle darf nicht leer sein.") \
    X(tagtoolong,         "rsmessstellelang",      "Die Messstelle darf höchstens %1 Zeichen lang sein.") \
    X(placetoolong,       "rsortlang",             "Anlage und Standort dürfen höchstens %1 Zeichen lang sein.") \
    X(textcontrol,        "rssteuerzeichen",       "Zeilenumbrüche, Tabulatoren und andere Steuerzeichen sind nicht erlaubt.") \
    X(textnotutf8,        "rskeintext",            "Der Text enthält ungültige Zeichen.") \
    X(archiveproblem,     "rsarchivproblem",       "Das Archiv „%1“ kann nicht benutzt werden: %2 Bis dahin werden die Ereignisse im Journal daneben aufbewahrt; Geräte lassen sich weiter konfigurieren.") \
    X(archivecannotopen,  "rsarchivoeffnen",       "die Datei kann nicht geöffnet oder angelegt werden. Ordner und Schreibrechte prüfen.") \
    X(archivenotdb,       "rsarchivkeinedb",       "die Datei ist keine Archivdatei. Die Datei umbenennen oder mit KONFIG_ARCHIVE eine andere wählen.") \
    X(archivedamaged,     "rsarchivbeschaedigt",   "die Datei ist beschädigt. Eine Sicherung zurückholen oder mit KONFIG_ARCHIVE eine andere Datei wählen.") \
    X(archivenewer,       "rsarchivneuer",         "die Datei stammt von einer neueren Programmversion. Das Programm aktualisieren.") \
    X(archivereadonly,    "rsarchivschreibschutz", "die Datei ist schreibgeschützt. Schreibrechte für Datei und Ordner geben.") \
    X(archivelocked,      "rsarchivgesperrt",      "ein anderes Programm hält die Datei gesperrt. Das andere Programm beenden.") \
    X(archivediskfull,    "rsarchivvoll",          "der Datenträger ist voll. Platz schaffen.") \
    X(archivesqlite,      "rsarchivsqlite",        "SQLite meldet: %1.") \
    X(archivejournal,     "rsarchivimjournal",       "Archiv: das Ereignis wird im Journal aufbewahrt. %1") \
    X(archivelost,        "rsarchivverloren",      "Archiv: das Ereignis konnte weder gespeichert noch im Journal aufbewahrt werden: %1") \
    X(archiveimported,    "rsarchivimportiert",    "Archiv: %1 Einträge des Verlaufs übernommen.") \
    X(sincelastvisit,     "rsseitletztembesuch",   "Seit dem letzten Besuch am %1 (%2) geändert: %3") \
    X(nopoint,            "rsohnemessstelle",      "ohne Messstelle") \
    X(settingstitle,      "rseinstellungen",       "Einstellungen") \
    X(pointtag,           "rsmessstelle",          "Messstelle") \
    X(pointplant,         "rsanlage",              "Anlage") \
    X(pointlocation,      "rsstandort",            "Standort") \
    X(reasontitle,        "rsgrundderaenderung",   "Grund der Änderung") \
    X(reasonneeded,       "rsgrundnoetig",         "Ohne Grund der Änderung wird nicht geschrieben.") \
    X(reasonrequired,     "rsbegruendungnoetig",   "Begründung erforderlich") \
    X(displayname,        "rsanzeigename",         "Anzeigename")

/* The messages of konfigsoftware-cli: kommandozeile.<identifier>. */
#define KONFIG_CLI_TEXTS(X) \
    X(needcode,        "kbrauchtcode",         "%1 braucht einen Gerätecode (%2).") \
    X(notacode,        "kkeincode",            "%1 %2: kein Gerätecode (%3).") \
    X(needcount,       "kbrauchtzahl",         "%1 braucht eine ganze Zahl ab 1.") \
    X(needfilename,    "kbrauchtdateiname",    "%1 braucht einen Dateinamen.") \
    X(needlanguage,    "kbrauchtsprache",      "%1 braucht einen Sprachcode (%2).") \
    X(nolanguage,      "kkeinesprache",        "Keine Übersetzung für die Sprache „%1“ (vorhanden: %2).") \
    X(languageunusable, "kspracheunbrauchbar", "Die Übersetzung „%1“ kann nicht verwendet werden, die Meldungen bleiben deutsch: %2") \
    X(unknownoption,   "kunbekannteoption",    "Unbekannte Option %1.") \
    X(needtype,        "kbrauchttyp",          "%1 braucht --type CODE: die Datei sagt nicht, für welchen Gerätetyp sie ist.") \
    X(nofile,          "kkeinedatei",          "%1 nimmt keine Datei.") \
    X(onefile,         "keinedatei",           "%1 braucht genau eine Datei.") \
    X(needlog,         "kbrauchtprotokoll",    "%1 braucht --log DATEI.csv.") \
    X(nocommand,       "kkeinbefehl",          "Kein Befehl (info, read, write, batch).") \
    X(unknowncommand,  "kunbekannterbefehl",   "Unbekannter Befehl %1.") \
    X(seehelp,         "kaufrufhilfe",         "%1 – konfigsoftware-cli --help zeigt die Aufrufe.") \
    X(othertype,       "kanderertyp",          "%1 ist eine Datei für %2 (Gerätecode %3), geschrieben wird %4 (Gerätecode %5): nichts geschrieben. Mit --any-type wird sie trotzdem geschrieben.") \
    X(nodevice,        "kkeingeraet",          "Kein Transmitter angeschlossen (nach %1 s).") \
    X(notunplugged,    "knichtabgezogen",      "Der Transmitter wurde nicht abgezogen (nach %1 s).") \
    X(checksums,       "kpruefsummen",         "Prüfsummen") \
    X(readconfig,      "kkonfiglesen",         "Konfiguration lesen") \
    X(writeconfig,     "kkonfigschreiben",     "Konfiguration schreiben") \
    X(notsent,         "knichtgesendet",       "%1: die Anfrage konnte nicht gesendet werden.") \
    X(unplugged,       "kgetrennt",            "%1: der Transmitter wurde getrennt.") \
    X(deviceerror,     "kgeraetefehler",       "%1: der Transmitter meldet einen Fehler.") \
    X(checksumerror,   "kpruefsummenfehler",   "%1: Prüfsummenfehler.") \
    X(checksumvalues,  "kpruefsummenwerte",    "%1: Prüfsummenfehler (erwartet %2, erhalten %3).") \
    X(noreply,         "kkeineantwort",        "%1: keine Antwort des Transmitters.") \
    X(failed,          "kfehlgeschlagen",      "%1: fehlgeschlagen.") \
    X(nochecksums,     "kkeinepruefsummen",    "Der Transmitter hat seine Prüfsummen nicht gemeldet.") \
    X(noconfig,        "kkeinekonfig",         "%1: keine Konfiguration erhalten.") \
    X(wronghardware,   "kfalschehardware",     "Falsche Hardware: angeschlossen ist Gerätecode %1, verlangt %2.") \
    X(unknowncode,     "kunbekannterkode",     "Unbekannter Gerätecode %1.") \
    X(verifyfailed,    "kpruefungfehler",      "Prüfung fehlgeschlagen: %1 weicht ab.") \
    X(devicecode,      "kgeraetecode",         "Gerätecode: %1 (%2)") \
    X(manufacturer,    "khersteller",          "Hersteller: %1") \
    X(product,         "kprodukt",             "Produkt: %1") \
    X(checksumlist,    "kpruefsummenliste",    "Prüfsummen: %1") \
    X(saved,           "kgespeichert",         "Konfiguration von Gerätecode %1 gespeichert: %2") \
    X(written,         "kgeschrieben",         "Geschrieben: OK") \
    X(verified,        "kgeprueft",            "Geschrieben und geprüft: OK") \
    X(lognotwritten,   "kprotokollfehler",     "Das Protokoll „%1“ kann nicht geschrieben werden: %2") \
    X(logfailed,       "kprotokollabbruch",    "Das Protokoll „%1“ konnte nicht weitergeschrieben werden: %2. Die Serie wurde angehalten.") \
    X(logfile,         "kprotokolldatei",      "Datei-SHA-256: %1") \
    X(filechecksum,    "kdateipruefsumme",     "Datei „%1“, %2 Bytes, SHA-256 %3") \
    X(badname,         "kungueltigername",     "Das Argument „%1“ lässt sich nicht unverändert als Dateiname lesen (Bytes außerhalb der Kodierung des Systems); bitte die Datei umbenennen.") \
    X(logtime,         "kspaltezeit",          "Zeit") \
    X(logcode,         "kspaltecode",          "Gerätecode") \
    X(logmanufacturer, "kspaltehersteller",    "Hersteller") \
    X(logproduct,      "kspalteprodukt",       "Produkt") \
    X(logresult,       "kspalteergebnis",      "Ergebnis") \
    X(logdiffering,    "kspalteabweichung",    "Erstes abweichendes Element") \
    X(waiting,         "kwarten",              "Warte auf Gerät %1 von %2 …") \
    X(unitresult,      "kgeraetergebnis",      "Gerät %1 von %2: %3") \
    X(summary,         "kzusammenfassung",     "%1 von %2 Geräten OK.") \
    X(needport,        "kanschlussfehlt",    "%1 braucht einen Anschluss, wie „list“ ihn nennt, oder eine Liste davon.") \
    X(nounitthere,     "kkeingeraetda",      "An „%1“ ist kein Gerät angeschlossen; angeschlossen: %2") \
    X(chooseunit,      "kgeraetwaehlen",     "Mehrere Geräte angeschlossen (%1): bitte eines mit --unit ANSCHLUSS wählen.") \
    X(nounits,         "kkeinegeraete",      "Kein Gerät angeschlossen.") \
    X(unitline,        "kgeraetzeile",       "%1: Gerätecode %2 (%3), %4") \
    X(unitsilent,      "kgeraetstumm",       "%1: %2, ohne Antwort: %3") \
    X(notdone,         "knichtausgefuehrt",  "nicht ausgeführt (abgebrochen)") \
    X(logport,         "kspalteanschluss",   "Anschluss") \
    X(logseconds,      "kspaltesekunden",    "Sekunden") \
    X(portresult,      "kanschlusszeile",    "%1: %2") \
    X(statewaiting,    "kanschlusswartet",   "wartet auf ein Gerät") \
    X(statewriting,    "kanschlussschreibt",  "schreibt …") \
    X(statefailed,     "kanschlussfehler",   "fehlgeschlagen: %1") \
    X(helplist,        "khilfeliste",        "listet die angeschlossenen Geräte: Anschluss, Gerätecode und Name, Produkt") \
    X(helpgang,        "khilfeparallel",     "schreibt alle gewählten Geräte gleichzeitig, eine Zeile je Gerät in --log DATEI.csv") \
    X(helpunit,        "khilfeanschluss",    "das Gerät an diesem Anschluss (wie „list“ ihn nennt); nötig bei mehreren Geräten") \
    X(helpunits,       "khilfeanschluesse",  "gang: all (Vorgabe) oder Anschlüsse, durch Kommas getrennt") \
    X(helpwatch,       "khilfebeobachten",   "gang: läuft weiter und programmiert jedes Gerät, sobald es eingesteckt ist; Strg+C beendet") \
    X(helpsimunits,    "khilfesimliste",     "mehrere Codes: ein simuliertes Gerät je Code an SIM 1, SIM 2, …") \
    X(usage,           "kaufruf",              "Aufruf: konfigsoftware-cli BEFEHL [DATEI] [OPTIONEN]") \
    X(commands,        "kbefehle",             "Befehle:") \
    X(helpinfo,        "khilfeinfo",           "wartet auf einen Transmitter, zeigt Gerätecode, Hersteller, Produkt und Prüfsummen") \
    X(helpread,        "khilfelesen",          "liest die Konfiguration und speichert sie wie „Speichern unter“") \
    X(helpwrite,       "khilfeschreiben",      "lädt die Datei und schreibt sie; --verify liest zurück und vergleicht") \
    X(helpbatch,       "khilfeserie",          "schreibt und prüft --count N Geräte nacheinander, Protokoll in --log DATEI.csv") \
    X(options,         "koptionen",            "Optionen:") \
    X(helptype,        "khilfetyp",            "Gerätecode des zu schreibenden Geräts; ein anderes Gerät oder eine Datei eines anderen Typs wird abgelehnt") \
    X(helpanytype,     "khilfejedertyp",       "schreibt auch die Datei eines anderen Gerätetyps, wie „Öffnen“ sie lädt") \
    X(helpsim,         "khilfesim",            "simulierter Transmitter mit diesem Gerätecode (KONFIG_SIM_FAULTS gilt)") \
    X(helptimeout,     "khilfezeit",           "Sekunden Warten auf ein Gerät (Vorgabe 30)") \
    X(helplang,        "khilfesprache",        "Sprache der Meldungen (%1); ohne: die zuletzt im Programm gewählte") \
    X(helpquiet,       "khilfeleise",          "nur Fehler ausgeben") \
    X(helpjson,        "khilfejson",           "Ergebnis als JSON-Zeile") \
    X(helphelp,        "khilfehilfe",          "diese Hilfe") \
    X(devicecodes,     "kgeraetecodes",        "Gerätecodes:") \
    X(examples,        "kbeispiele",           "Beispiele:") \
    X(filearg,         "kdateiargument",       "DATEI.zav") \
    X(examplefile,     "kbeispieldatei",       "gerät.zav") \
    X(examplelog,      "kbeispielprotokoll",   "ergebnis.csv") \
    X(exitcodes,       "krueckgabewerte",      "Rückgabewerte: 0 OK, 1 Gerätefehler oder Abweichung, 2 falscher Aufruf, 3 Dateifehler, 4 Zeitüberschreitung") \
    X(needtext,        "kbrauchttext",         "%1 braucht einen Text.") \
    X(badtag,          "kfalschemessstelle",   "%1 „%2“: %3") \
    X(needreason,      "kbrauchtgrund",        "%1 braucht --reason GRUND: die Einstellung „Begründung erforderlich“ ist eingeschaltet.") \
    X(archiveusage,    "karchivaufruf",        "archive braucht verify, list, show MESSSTELLE oder export MESSSTELLE --csv DATEI.") \
    X(chainholds,      "kketteintakt",         "Archiv „%1“: %2 Ereignisse geprüft, die Kette ist unversehrt.") \
    X(chainbroken,     "kkettegebrochen",      "Archiv „%1“: das Ereignis %2 (Arbeitsplatz %3, Nummer %4) passt nicht: %5") \
    X(faultunreadable, "kfehlerunlesbar",      "sein Inhalt ist kein Ereignis") \
    X(faultcolumns,    "kfehlerspalten",       "die Spalten neben dem Inhalt stimmen nicht mit ihm überein") \
    X(faultgap,        "kfehlerluecke",        "seine Nummer folgt nicht auf die vorige: ein Ereignis fehlt oder wurde vertauscht") \
    X(faultprevious,   "kfehlervorgaenger",    "der Verweis auf das vorige Ereignis stimmt nicht") \
    X(faulthash,       "kfehlerinhalt",        "sein Inhalt wurde nachträglich geändert") \
    X(nosuchpoint,     "kkeinemessstelle",     "Keine Messstelle „%1“ im Archiv.") \
    X(archiveempty,    "karchivleer",          "Das Archiv „%1“ enthält keine Ereignisse.") \
    X(pointheader,     "kmessstellenkopf",     "Messstelle\tGerätecode\tEreignisse\tLetztes Ereignis\tBenutzer\tAnlage\tStandort") \
    X(eventheader,     "kereigniskopf",        "Zeit\tArt\tBenutzer\tArbeitsplatz\tGrund\tÄnderungen") \
    X(csvheader,       "kcsvkopf",             "Zeit;Art;Benutzer;Anmeldename;Arbeitsplatz;Gerätecode;Anschluss;Grund;Element;Bezeichnung;Vorher;Nachher") \
    X(exported,        "kexportiert",          "%1 Ereignisse der Messstelle „%2“ in %3 geschrieben.") \
    X(kindread,        "kartgelesen",          "gelesen") \
    X(kindwritten,     "kartgeschrieben",      "geschrieben") \
    X(kindloaded,      "kartgeladen",          "geladen") \
    X(kindloopcheck,   "kartschleifenpruefung", "Schleifenprüfung") \
    X(kindnote,        "kartnotiz",            "Notiz") \
    X(kindhidden,      "kartausgeblendet",     "ausgeblendet") \
    X(kindpoint,       "kartmessstelle",       "Messstelle") \
    X(helparchive,     "khilfearchiv",         "Archiv: verify prüft die Kette, list zeigt die Messstellen, show MESSSTELLE ihre Ereignisse, export MESSSTELLE --csv DATEI schreibt sie als CSV") \
    X(helptag,         "khilfemessstelle",     "Messstelle, für die read und write Ereignisse im Archiv festhalten") \
    X(helpreason,      "khilfegrund",          "Grund der Änderung für write") \
    X(helparchivefile, "khilfearchivdatei",    "Archivdatei statt archiv.sqlite im Datenordner")

/* The report preview, designer and their dialogs: full keys in the scheme of the window texts. */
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

/// A row of the one text table. Both texts end in a NUL, as the translators want them.
struct TextRow {
    // In the windows' list this is written out in full: most rows lie under unit_qz_helper. and
    // timeout lies under kommunikation. The report list gives dotted paths such as
    // reportpreview.zoombox.items[0]. The message and command-line lists give only the identifier
    // after the dot, so those rows' full keys are not spelled out in this header. Copying a
    // TextRow copies only this pointer and the one below, never the characters, so a row is cheap
    // to pass by value.
    const char* key;    ///< e.g. "meldungen.rsnichtgeladen"
    // Placeholders %1, %2, … are filled in order; for a Reason they come from its arguments. A
    // placeholder may sit inside quotation marks, as in „%1“. Leading and trailing spaces belong
    // to the text and must be kept when editing or translating: PageCount is " von %1 ", crc1 ends
    // in a space and prf2_100 starts with two. Some texts hold a line break (choosenewname) or
    // tabs between columns (pointheader, eventheader), csvheader separates its columns with
    // semicolons, and menu and button texts keep an & before a letter, as in "&Speichern".
    const char* german; ///< UTF-8, blanks included
};

/// A row of the one text table by its place.
enum class TextId : std::size_t {};

// Each Rs value is the place of its row among the windows' texts and, because kRsBegin is 0, also
// its place in the whole table. The enumerators follow the order of KONFIG_RS_TEXTS exactly.
// Inserting, removing or moving an entry there therefore renumbers every later Rs value, shifts
// kMsBegin and so every later TextId. Code that keeps a TextId as a bare number across such an
// edit would name a different row. Count is not a text: it equals the number of entries, 40, and
// marks where the messages begin.
enum class Rs {
// Keeps only the first argument and appends a comma, so each list entry becomes one enumerator and
// its key and German text are dropped. Defining the macro inside the enum body is fine for the
// preprocessor. It stays defined past this enum because report::Et expands its own list with it,
// and it is undefined only after Et. Moving the #undef up to this enum, or renaming the macro in
// one place only, would leave Et's list expanding an undefined name and the header would not
// compile.
#define KONFIG_TEXT_ID(id, key, german) id,
    // Expands to konfiguration, zk, version, …, timeout, with a comma after every entry including
    // the last, which is why Count can follow directly. Counting in list order, konfiguration gets
    // 0, zk 1 and timeout 39. The key of timeout lies under another prefix than the others, but
    // only its position in the list decides its value. Each name may appear once in this list; a
    // repeated name would be a duplicate enumerator and fail to compile.
    KONFIG_RS_TEXTS(KONFIG_TEXT_ID)
        Count
};
// Each Ms value is the place of a message among the messages alone, and textId(Ms) adds kMsBegin
// to reach its place in the whole table. As with Rs, the enumerators follow KONFIG_MESSAGES entry
// by entry. Editing the list renumbers later messages and moves kItemsBegin, and with it the place
// of every item, command-line and report row. Count equals the number of message entries and is
// used only to compute kItemsBegin; it has no row of its own.
enum class Ms {
// Same shape as KONFIG_TEXT_ID, but the second parameter receives a short identifier such as
// "rsnichtgeladen" instead of a full key. Like the German text, it is ignored here. The macro is
// undefined right after its expansion, so only KONFIG_TEXT_ID stays defined for the report enum
// further down.
#define KONFIG_MESSAGE_ID(id, identifier, german) id,
    // Expands to notloaded, notoverwritten, choosenewname, notconfigfile, savedfile, …,
    // displayname, each followed by a comma, so notloaded is 0 and savedfile 4 among the messages.
    // Names only need to be unique within this list, because each enum class has its own scope:
    // Ms::close and report::Et::Close can both exist. The same German text may also stand in two
    // rows, as nopoint and archivenopoint both read "ohne Messstelle"; each keeps its own
    // identifier and TextId.
    KONFIG_MESSAGES(KONFIG_MESSAGE_ID)
#undef KONFIG_MESSAGE_ID
        Count
};
// A Cl value is the place of a text among the command-line texts only, needcode being 0 and
// helparchivefile the last. Unlike Rs and Ms, these rows lie after the items' rows in the whole
// table. Their offset is therefore not among the constants in namespace texts, and textId(Cl) is
// declared below without a body and without constexpr. Count equals the number of entries in
// KONFIG_CLI_TEXTS and names no text.
enum class Cl {
// As with the messages, the second argument is an identifier such as "kbrauchtcode" rather than a
// full key. Both it and the German text are dropped, and the macro is undefined at once after its
// single use.
#define KONFIG_CLI_TEXT_ID(id, identifier, german) id,
    // Expands to needcode, notacode, …, helparchivefile in list order, each with a trailing comma.
    // Several of these texts use many placeholders whose order matters. othertype reads %1 to %5,
    // so a Reason for it carries five arguments: the first fills %1, the fifth fills %5.
    // pointheader and eventheader contain tabs as column separators, so the tabs must survive any
    // edit or translation of those rows.
    KONFIG_CLI_TEXTS(KONFIG_CLI_TEXT_ID)
#undef KONFIG_CLI_TEXT_ID
        Count
};
namespace report {
// The report engine's texts sit in their own namespace with CamelCase names such as Close, Save
// and Print, so they stay apart from the other lists. Their list passes full dotted keys, the same
// argument shape as the windows' list. It is expanded with KONFIG_TEXT_ID, which is why that macro
// must still be defined here and is undefined only after this enum. textId(report::Et) maps a
// value to its place in the whole table, where these rows follow the command-line rows.
enum class Et {
    // Expands to PreviewTitle, PreviewTitleOf, …, LoopNotPrinted, each followed by a comma, so
    // PreviewTitle is 0. Some keys end in an index in brackets: FitWidth is
    // reportpreview.zoombox.items[0] and FitPage is items[1]. Such rows share a key stem and
    // differ only in that index, and the index in the key is separate from the enumerator's value.
    KONFIG_ENGINE_TEXTS(KONFIG_TEXT_ID)
        Count
};
} // namespace report
#undef KONFIG_TEXT_ID

namespace texts {
/// Where the first parts of the table begin: the windows' texts, the messages, then the items'
/// captions and fixed units (their list texts are rows named in config/Items.h), then the
/// command-line tool's and the report engine's texts.
inline constexpr std::size_t kRsBegin = 0;
// Messages start right after the windows' texts: 0 + 40 = 40, so the first message, Ms::notloaded,
// is row 40 of the whole table. The cast is needed because an enum class enumerator such as
// Rs::Count does not convert to std::size_t on its own.
inline constexpr std::size_t kMsBegin = kRsBegin + static_cast<std::size_t>(Rs::Count);
// Items start after the last message, at kMsBegin plus the number of messages. The value moves
// whenever a window text or a message is added or removed. Every item row's place, and the place
// of everything after the items, is therefore derived from this constant and not fixed.
inline constexpr std::size_t kItemsBegin = kMsBegin + static_cast<std::size_t>(Ms::Count);
} // namespace texts

/// The whole table, in the order of the translation template.
std::span<const TextRow> textTable();

/// The rows of the command-line tool's texts and of the report engine's.
std::span<const TextRow> cliTextRows();
// A std::span does not own its rows; it stays usable only while the rows it views exist. A Cl or
// report::Et value counts from the first entry of its own list. The place in the whole table, the
// one textRow and Reason::text expect, is what textId(Cl) and textId(report::Et) return.
std::span<const TextRow> engineTextRows();

// Adds the Rs value to kRsBegin, which is 0, so Rs::zk yields TextId{1} and Rs::timeout
// TextId{39}. Because it is constexpr, the result can appear in constant expressions such as case
// labels or static arrays of ids. TextId{n} is list-initialization of an enum with a fixed
// underlying type from a std::size_t. That is allowed without a cast because there is no
// narrowing.
constexpr TextId textId(Rs id) { return TextId{texts::kRsBegin + static_cast<std::size_t>(id)}; }
// Adds kMsBegin to the message's place: Ms::notloaded gives TextId{40} and Ms::savedfile, place 4
// among the messages, gives TextId{44}. Every message id is therefore at least 40 and below
// kItemsBegin.
constexpr TextId textId(Ms id) { return TextId{texts::kMsBegin + static_cast<std::size_t>(id)}; }
// Declared without a body here and not constexpr, because the command-line rows lie beyond the
// items' rows and their offset is not one of the constants in namespace texts. The result is a
// place in the whole table, the form textRow and Reason::text take.
TextId textId(Cl id);
// Same as for Cl, for the report engine's rows: the result counts from the first row of textTable,
// not from PreviewTitle.
TextId textId(report::Et id);

/// The caption of an item (by its id, config/Items.h) and the text of a fixed unit (by its place in
/// config::kUnitTexts); an id past them names no row.
TextId captionTextId(std::size_t item);
// captionTextId and unitTextId take a place counted from zero within their own group: an item id
// from config/Items.h, or a unit's place in config::kUnitTexts. For arguments inside those groups
// they return a place in the whole table at or after kItemsBegin, since the items' captions and
// fixed units begin there.
TextId unitTextId(std::size_t unit);

/// The row of an id; the table's size or more names no row (an empty key and text).
const TextRow& textRow(TextId id);

/// A sentence for the user that pure code gives: a row of the text table and the texts for its
/// placeholders %1, %2, … in order. The edge translates it (reasonText, i18n/Text.h); an argument
/// that is a row itself (an item's caption) is translated too.
struct Reason {
    using Argument = std::variant<std::string, TextId>;

    // nullopt is what makes a Reason empty. empty() looks at this member alone, and germanText
    // gives an empty string for an empty reason. When set, the id names the sentence whose
    // placeholders the arguments fill.
    std::optional<TextId> text;
    // One entry per placeholder in order: the first fills %1, the second %2, and so on. A
    // std::string argument is used as it stands, while a TextId argument is itself a row and is
    // translated like the text. For example, text textId(Ms::notloaded) with arguments
    // std::string("a.zav") and textId(Ms::nulbytes) reads in German as „a.zav“ wird nicht geladen:
    // followed by the German text of nulbytes.
    std::vector<Argument> arguments;

    // Tests only whether text holds a value and ignores the arguments, so a Reason with no text
    // but one argument still reports empty. Checking an std::optional cannot throw, hence
    // noexcept.
    bool empty() const noexcept { return !text; }
    // Compares text first, then arguments element by element, each variant by its alternative and
    // then its value. A std::string argument never equals a TextId argument, even when the string
    // holds that row's German text. Two empty Reasons are unequal when their arguments differ.
    // Reason has no constructor from a string, so reason == "…" selects the comparison with
    // std::string_view. As a C++20 defaulted operator==, the reversed form is also found for both
    // overloads.
    friend bool operator==(const Reason&, const Reason&) = default;
};

/// The reason in German, as the table holds its texts (logs, the pure code's tests); empty for none.
std::string germanText(const Reason& reason);

/// Whether the reason reads `german` in German.
bool operator==(const Reason& reason, std::string_view german);

// Only a reference to std::ostream is named, so the forward declarations from <iosfwd> suffice and
// including this header does not pull in <ostream>. A caller that actually streams a Reason must
// include <ostream> or <iostream> itself. The operator is declared in the same namespace as
// Reason, so argument-dependent lookup finds it for out << reason.
std::ostream& operator<<(std::ostream& out, const Reason& reason);
