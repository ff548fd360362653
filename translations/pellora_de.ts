<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AcceptedFiles</name>
    <message>
        <source>Drop %1 files here, or click (Ctrl+O)</source>
        <translation>Dateien (%1) hierher ziehen oder klicken (Strg+O)</translation>
    </message>
    <message>
        <source>%1 or %2</source>
        <translation>%1 oder %2</translation>
    </message>
    <message>
        <source>Pellora sessions (%1)</source>
        <translation>Pellora-Sitzungen (%1)</translation>
    </message>
    <message>
        <source>only %1 files can be imported</source>
        <translation>nur Dateien vom Typ %1 können importiert werden</translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <translation>%1 und %2</translation>
    </message>
    <message>
        <source>Nothing imported: %1</source>
        <translation>Nichts importiert: %1</translation>
    </message>
</context>
<context>
    <name>ExportStyle</name>
    <message>
        <source>Pellora</source>
        <translation>Pellora</translation>
    </message>
    <message>
        <source>compact JSON array of session records, as Pellora re-imports it</source>
        <translation>kompaktes JSON-Array der Sitzungsdatensätze, wie Pellora es wieder importiert</translation>
    </message>
    <message>
        <source>Readable JSON</source>
        <translation>Lesbares JSON</translation>
    </message>
    <message>
        <source>readable JSON: indented, keys sorted, each session&apos;s windows nested</source>
        <translation>lesbares JSON: eingerückt, Schlüssel sortiert, die Fenster jeder Sitzung verschachtelt</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>the tab addresses of every window between separator lines</source>
        <translation>die Tab-Adressen jedes Fensters zwischen Trennlinien</translation>
    </message>
    <message>
        <source>Bookmarks</source>
        <translation>Lesezeichen</translation>
    </message>
    <message>
        <source>an HTML bookmark file that browsers import: a folder per session and window</source>
        <translation>eine HTML-Lesezeichendatei, die Browser importieren: ein Ordner je Sitzung und Fenster</translation>
    </message>
    <message>
        <source>Markdown</source>
        <translation>Markdown</translation>
    </message>
    <message>
        <source>Markdown: a heading per session and window, a link per tab</source>
        <translation>Markdown: eine Überschrift je Sitzung und Fenster, ein Link je Tab</translation>
    </message>
    <message>
        <source>Link list</source>
        <translation>Linkliste</translation>
    </message>
    <message>
        <source>&quot;address | title&quot; lines, a blank line between windows</source>
        <translation>Zeilen „Adresse | Titel“, eine Leerzeile zwischen Fenstern</translation>
    </message>
    <message>
        <source>CSV</source>
        <translation>CSV</translation>
    </message>
    <message>
        <source>a CSV table for spreadsheets, one row per tab</source>
        <translation>eine CSV-Tabelle für Tabellenkalkulationen, eine Zeile je Tab</translation>
    </message>
    <message>
        <source>Firefox session</source>
        <translation>Firefox-Sitzung</translation>
    </message>
    <message>
        <source>a Firefox session file (sessionstore.jsonlz4) for a closed Firefox profile</source>
        <translation>eine Firefox-Sitzungsdatei (sessionstore.jsonlz4) für ein geschlossenes Firefox-Profil</translation>
    </message>
    <message>
        <source>Tab Session Manager</source>
        <translation>Tab Session Manager</translation>
    </message>
    <message>
        <source>a JSON export that the Tab Session Manager extension imports</source>
        <translation>ein JSON-Export, den die Erweiterung Tab Session Manager importiert</translation>
    </message>
    <message>
        <source>Chromium bookmarks</source>
        <translation>Chromium-Lesezeichen</translation>
    </message>
    <message>
        <source>a Bookmarks file for a closed Chromium profile: a folder per session and window</source>
        <translation>eine Bookmarks-Datei für ein geschlossenes Chromium-Profil: ein Ordner je Sitzung und Fenster</translation>
    </message>
</context>
<context>
    <name>ExportSummary</name>
    <message>
        <source>%1, %2, %3</source>
        <translation>%1, %2, %3</translation>
    </message>
    <message>
        <source>Imported %1</source>
        <translation>Importiert: %1</translation>
    </message>
    <message>
        <source>Saved %1 to</source>
        <translation>%1 gespeichert unter</translation>
    </message>
    <message>
        <source> (%1)</source>
        <translation> (%1)</translation>
    </message>
    <message>
        <source>1 duplicate tab left out</source>
        <translation>1 doppelter Tab ausgelassen</translation>
    </message>
    <message>
        <source>%1 duplicate tabs left out</source>
        <translation>%1 doppelte Tabs ausgelassen</translation>
    </message>
    <message>
        <source>1 session</source>
        <translation>1 Sitzung</translation>
    </message>
    <message>
        <source>%1 sessions</source>
        <translation>%1 Sitzungen</translation>
    </message>
    <message>
        <source>1 window</source>
        <translation>1 Fenster</translation>
    </message>
    <message>
        <source>%1 windows</source>
        <translation>%1 Fenster</translation>
    </message>
    <message>
        <source>1 tab</source>
        <translation>1 Tab</translation>
    </message>
    <message>
        <source>%1 tabs</source>
        <translation>%1 Tabs</translation>
    </message>
</context>
<context>
    <name>LaunchOptions</name>
    <message>
        <source>Save a picture of the window to PATH and quit.</source>
        <translation>Ein Bild des Fensters unter PATH speichern und beenden.</translation>
    </message>
    <message>
        <source>Converts saved Pellora browsing sessions. Drop session files
(%1) on the window,
or name them here: the FILEs are imported at start as one drop, exactly
as if they had been dropped on the window (this is how &quot;Open With&quot; in a file
manager hands files over).</source>
        <translation>Wandelt gespeicherte Pellora-Browsersitzungen um. Sitzungsdateien
(%1) auf das Fenster ziehen
oder hier nennen: Die FILEs werden beim Start zusammen importiert, genau
als wären sie auf das Fenster gezogen worden (so übergibt „Öffnen mit“ im
Dateimanager Dateien).</translation>
    </message>
    <message>
        <source>Session files to import at start, as one drop.</source>
        <translation>Sitzungsdateien, die beim Start zusammen importiert werden, wie auf einmal abgelegt.</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Pellora Session Converter</source>
        <translation>Pellora-Sitzungskonverter</translation>
    </message>
    <message>
        <source>Export as</source>
        <translation>Exportieren als</translation>
    </message>
</context>
<context>
    <name>MessageBoxAlerts</name>
    <message>
        <source>The file you tried to import is not there.</source>
        <translation>Die Datei, die Sie importieren wollten, ist nicht vorhanden.</translation>
    </message>
    <message>
        <source>The file you tried to import could not be read.</source>
        <translation>Die Datei, die Sie importieren wollten, konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The file you tried to import was not in the correct format.</source>
        <translation>Die Datei, die Sie importieren wollten, hat nicht das richtige Format.</translation>
    </message>
    <message>
        <source>Oops, Import failed...</source>
        <translation>Hoppla, der Import ist fehlgeschlagen …</translation>
    </message>
    <message>
        <source>Reason: %1</source>
        <translation>Grund: %1</translation>
    </message>
    <message>
        <source>File: %1</source>
        <translation>Datei: %1</translation>
    </message>
    <message>
        <source>The export could not be saved.</source>
        <translation>Der Export konnte nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>%1

%2</source>
        <translation>%1

%2</translation>
    </message>
</context>
<context>
    <name>SaveDialog</name>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>HTML</source>
        <translation>HTML</translation>
    </message>
    <message>
        <source>Markdown</source>
        <translation>Markdown</translation>
    </message>
    <message>
        <source>CSV</source>
        <translation>CSV</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Save Export</source>
        <translation>Export speichern</translation>
    </message>
    <message>
        <source>Firefox session</source>
        <translation>Firefox-Sitzung</translation>
    </message>
    <message>
        <source>JSON</source>
        <translation>JSON</translation>
    </message>
    <message>
        <source>Chromium bookmarks</source>
        <translation>Chromium-Lesezeichen</translation>
    </message>
</context>
<context>
    <name>pellora::app::AppDelegate</name>
    <message>
        <source>Import cancelled</source>
        <translation>Import abgebrochen</translation>
    </message>
    <message>
        <source>Importing: %1 of %2 files, %3 of %4</source>
        <translation>Importiere: %1 von %2 Dateien, %3 von %4</translation>
    </message>
    <message>
        <source>Import Sessions</source>
        <translation>Sitzungen importieren</translation>
    </message>
    <message>
        <source>Quit Pellora</source>
        <translation>Pellora beenden</translation>
    </message>
    <message>
        <source>The export of the last drop has not been saved. Quit without saving it?</source>
        <translation>Der Export der letzten Ablage wurde nicht gespeichert. Ohne Speichern beenden?</translation>
    </message>
    <message>
        <source>1 more drop waiting</source>
        <translation>1 weitere Ablage wartet</translation>
    </message>
    <message>
        <source>%1 more drops waiting</source>
        <translation>%1 weitere Ablagen warten</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>Export not saved</source>
        <translation>Export nicht gespeichert</translation>
    </message>
    <message>
        <source>Saving: %1 of %2 sessions</source>
        <translation>Speichere: %1 von %2 Sitzungen</translation>
    </message>
    <message>
        <source>Export not saved: the save was cancelled</source>
        <translation>Export nicht gespeichert: Das Speichern wurde abgebrochen</translation>
    </message>
    <message>
        <source>%1 was left as it was</source>
        <translation>%1 blieb unverändert</translation>
    </message>
</context>
<context>
    <name>pellora::app::MainWindow</name>
    <message>
        <source>Leave out duplicate tabs</source>
        <translation>Doppelte Tabs weglassen</translation>
    </message>
    <message>
        <source>A tab whose address came before in the same export is left out</source>
        <translation>Ein Tab, dessen Adresse im selben Export schon vorkam, wird weggelassen</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Status details</source>
        <translation>Statusdetails</translation>
    </message>
    <message>
        <source>Import progress</source>
        <translation>Importfortschritt</translation>
    </message>
    <message>
        <source>Cancel the import</source>
        <translation>Import abbrechen</translation>
    </message>
</context>
<context>
    <name>pellora::ui::DropView</name>
    <message>
        <source>Drop Pellora session files here, or click to choose them</source>
        <translation>Pellora-Sitzungsdateien hierher ziehen oder klicken, um sie auszuwählen</translation>
    </message>
    <message>
        <source>Drop zone for session files</source>
        <translation>Ablagefläche für Sitzungsdateien</translation>
    </message>
</context>
<context>
    <name>pellora::ui::StatusArea</name>
    <message>
        <source>Show in Folder</source>
        <translation>Im Ordner anzeigen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Show the saved file in the file manager</source>
        <translation>Die gespeicherte Datei im Dateimanager zeigen</translation>
    </message>
</context>
</TS>
