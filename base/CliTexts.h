#pragma once
/// The messages of konfigsoftware-cli: translatable texts in the unit "kommandozeile", keyed
/// kommandozeile.<identifier> like the program's messages (Messages.h), each with its German text. A
/// text is looked up when it is printed, so it is in the language the tool chose; placeholders %1,
/// %2, … are filled by the caller. Command names, option names and JSON keys are no texts.
#include <QString>
#include <span>

// clang-format off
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
    X(exitcodes,       "krueckgabewerte",      "Rückgabewerte: 0 OK, 1 Gerätefehler oder Abweichung, 2 falscher Aufruf, 3 Dateifehler, 4 Zeitüberschreitung")
// clang-format on

enum class Cl {
#define KONFIG_CLI_TEXT_ID(id, identifier, german) id,
    KONFIG_CLI_TEXTS(KONFIG_CLI_TEXT_ID)
#undef KONFIG_CLI_TEXT_ID
        Count
};

struct CliText {
    Cl id;
    const char* identifier; ///< e.g. "kkeingeraet"
    const char* german;     ///< UTF-8
};

/// Every text, in the order above.
std::span<const CliText> cliTexts();

/// The text's key: "kommandozeile." and its identifier.
QString cliTextKey(Cl id);

/// The text in the language in force.
QString cl(Cl id);
