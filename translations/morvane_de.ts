<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>morvane::DataCommands</name>
    <message>
        <source>Warning**- You are about to add a new field to a the data base:%1 to the record source:%2 Be sure you have already selected the desired table/recordsource by first clicking on the Data Control object(otherwise data1 is assumed). Data controls are typically listed near the top of  the drop down box under the properties tab. It is a good idea to first check the data fields by selecting a control (like Text1) and looking at the data fields to be sure the field you are about to add is not already on file.</source>
        <translation>Warnung**- Sie fügen der Datenbank %1 ein neues Feld in der Datensatzquelle %2 hinzu. Wählen Sie zuerst die gewünschte Tabelle/Datensatzquelle, indem Sie das Datensteuerelement anklicken (sonst wird data1 angenommen). Datensteuerelemente stehen meist weit oben in der Auswahlliste auf der Seite Eigenschaften. Prüfen Sie am besten zuerst die Datenfelder, indem Sie ein Steuerelement (etwa Text1) wählen und seine Datenfelder ansehen, damit das neue Feld nicht schon vorhanden ist.</translation>
    </message>
    <message>
        <source>Creation failed, besure that you first selected the desired data control first and completed all entries before clicking on OK. Another problem may be that another user has the file open, you must have exclusive rights to the file.</source>
        <translation>Anlegen fehlgeschlagen. Wählen Sie zuerst das gewünschte Datensteuerelement und füllen Sie alle Angaben aus, bevor Sie auf OK klicken. Vielleicht hat auch ein anderer Benutzer die Datei geöffnet; Sie brauchen alleinigen Zugriff auf die Datei.</translation>
    </message>
    <message>
        <source>Will attempt to add a column to the TDBGrid1.</source>
        <translation>Es wird versucht, TDBGrid1 eine Spalte hinzuzufügen.</translation>
    </message>
    <message>
        <source>Unable to create new column.</source>
        <translation>Die neue Spalte konnte nicht angelegt werden.</translation>
    </message>
    <message>
        <source>A new field cannot be undone: Undo does not take it off the table.</source>
        <translation>Ein neues Feld lässt sich nicht rückgängig machen: Rückgängig entfernt es nicht aus der Tabelle.</translation>
    </message>
</context>
<context>
    <name>morvane::DataControl</name>
    <message>
        <source>The RecordSource was stopped: it ran longer than %1 ms.</source>
        <translation>Die Datensatzquelle wurde angehalten: Sie lief länger als %1 ms.</translation>
    </message>
    <message>
        <source>No database name</source>
        <translation>Kein Datenbankname</translation>
    </message>
    <message>
        <source>No such table: &apos;%1&apos;</source>
        <translation>Keine solche Tabelle: &apos;%1&apos;</translation>
    </message>
</context>
<context>
    <name>morvane::DesignerAccess</name>
    <message>
        <source>Designer pages</source>
        <translation>Seiten des Designers</translation>
    </message>
    <message>
        <source>Asks for the master password, then saves your changes to the form</source>
        <translation>Fragt nach dem Master-Passwort und speichert dann Ihre Änderungen am Formular</translation>
    </message>
    <message>
        <source>Closes the designer without saving</source>
        <translation>Schließt den Designer ohne zu speichern</translation>
    </message>
    <message>
        <source>Enter or leaving the box checks the password and goes on</source>
        <translation>Die Eingabetaste oder das Verlassen des Feldes prüft das Passwort und fährt fort</translation>
    </message>
    <message>
        <source>Entire Form, background colour</source>
        <translation>Ganzes Formular, Hintergrundfarbe</translation>
    </message>
    <message>
        <source>Chooses the form&apos;s background colour</source>
        <translation>Wählt die Hintergrundfarbe des Formulars</translation>
    </message>
    <message>
        <source>All Captions, background colour</source>
        <translation>Alle Beschriftungen, Hintergrundfarbe</translation>
    </message>
    <message>
        <source>Chooses the background colour of every control with a caption</source>
        <translation>Wählt die Hintergrundfarbe jedes Steuerelements mit Beschriftung</translation>
    </message>
    <message>
        <source>All Text Fields, background colour</source>
        <translation>Alle Textfelder, Hintergrundfarbe</translation>
    </message>
    <message>
        <source>Chooses the background colour of every control with a text</source>
        <translation>Wählt die Hintergrundfarbe jedes Steuerelements mit Text</translation>
    </message>
    <message>
        <source>All Captions, text colour</source>
        <translation>Alle Beschriftungen, Textfarbe</translation>
    </message>
    <message>
        <source>Chooses the foreground (text) colour of every control with a caption</source>
        <translation>Wählt die Vordergrundfarbe (Textfarbe) jedes Steuerelements mit Beschriftung</translation>
    </message>
    <message>
        <source>All Text Fields, text colour</source>
        <translation>Alle Textfelder, Textfarbe</translation>
    </message>
    <message>
        <source>Chooses the foreground (text) colour of every control with a text</source>
        <translation>Wählt die Vordergrundfarbe (Textfarbe) jedes Steuerelements mit Text</translation>
    </message>
    <message>
        <source>Asks for the master password, then removes the form&apos;s saved layout</source>
        <translation>Fragt nach dem Master-Passwort und entfernt dann das gespeicherte Layout des Formulars</translation>
    </message>
    <message>
        <source>Closes the designer so that the form&apos;s controls can be moved</source>
        <translation>Schließt den Designer, damit sich die Steuerelemente des Formulars verschieben lassen</translation>
    </message>
    <message>
        <source>Closes the designer so that the form&apos;s controls can be resized</source>
        <translation>Schließt den Designer, damit sich die Größe der Steuerelemente des Formulars ändern lässt</translation>
    </message>
    <message>
        <source>Control to edit</source>
        <translation>Zu bearbeitendes Steuerelement</translation>
    </message>
    <message>
        <source>Lists the form&apos;s controls and the form itself; the grid shows the properties of the one chosen</source>
        <translation>Listet die Steuerelemente des Formulars und das Formular selbst; das Raster zeigt die Eigenschaften des gewählten</translation>
    </message>
    <message>
        <source>Property grid</source>
        <translation>Eigenschaftsraster</translation>
    </message>
    <message>
        <source>The arrow keys move through the properties; Enter, F2 or typing changes the value</source>
        <translation>Die Pfeiltasten gehen durch die Eigenschaften; Eingabetaste, F2 oder Tippen ändert den Wert</translation>
    </message>
    <message>
        <source>Scroll the properties</source>
        <translation>Eigenschaften blättern</translation>
    </message>
    <message>
        <source>Value or description column</source>
        <translation>Wert- oder Beschreibungsspalte</translation>
    </message>
    <message>
        <source>Shows the value column, or the description column in its place</source>
        <translation>Zeigt die Wertspalte oder an ihrer Stelle die Beschreibungsspalte</translation>
    </message>
    <message>
        <source>Description of the property</source>
        <translation>Beschreibung der Eigenschaft</translation>
    </message>
    <message>
        <source>The column or tab number that indexed properties are shown for</source>
        <translation>Die Spalten- oder Registernummer, für die indizierte Eigenschaften gezeigt werden</translation>
    </message>
    <message>
        <source>Property value</source>
        <translation>Eigenschaftswert</translation>
    </message>
    <message>
        <source>Enter or leaving the box sets the value</source>
        <translation>Die Eingabetaste oder das Verlassen des Feldes setzt den Wert</translation>
    </message>
    <message>
        <source>Edits the text file that fills the chosen combo box&apos;s list</source>
        <translation>Bearbeitet die Textdatei, die die Liste des gewählten Kombinationsfeldes füllt</translation>
    </message>
    <message>
        <source>Choosing a control array adds a new element to it</source>
        <translation>Die Wahl eines Steuerelementarrays fügt ihm ein neues Element hinzu</translation>
    </message>
    <message>
        <source>The tab page a new control is put on</source>
        <translation>Die Registerseite, auf die ein neues Steuerelement kommt</translation>
    </message>
    <message>
        <source>Records the form as it is now as its defaults</source>
        <translation>Hält das Formular, wie es jetzt ist, als seine Standardwerte fest</translation>
    </message>
    <message>
        <source>Shortcuts</source>
        <translation>Verknüpfungen</translation>
    </message>
    <message>
        <source>Choosing a shortcut starts its program</source>
        <translation>Die Wahl einer Verknüpfung startet ihr Programm</translation>
    </message>
    <message>
        <source>Help list</source>
        <translation>Hilfeliste</translation>
    </message>
    <message>
        <source>One line for each entry of the combo box&apos;s list</source>
        <translation>Eine Zeile je Eintrag der Liste des Kombinationsfeldes</translation>
    </message>
    <message>
        <source>Saves your changes to the form for you alone, without the master password</source>
        <translation>Speichert Ihre Änderungen am Formular nur für Sie, ohne Master-Passwort</translation>
    </message>
    <message>
        <source>Removes your own changes to the form; Undo brings them back</source>
        <translation>Entfernt Ihre eigenen Änderungen am Formular; Rückgängig holt sie zurück</translation>
    </message>
</context>
<context>
    <name>morvane::DesignerAttachment</name>
    <message>
        <source>The changes made to %1 with Morvane have not been saved. Save them before it closes?</source>
        <translation>Die mit Morvane an %1 gemachten Änderungen sind nicht gespeichert. Vor dem Schließen speichern?</translation>
    </message>
</context>
<context>
    <name>morvane::DesignerControls</name>
    <message>
        <source>Create New Controls</source>
        <translation>Neue Steuerelemente</translation>
    </message>
    <message>
        <source>Available Controls</source>
        <translation>Elementtypen</translation>
    </message>
    <message>
        <source>Tab Name(#)</source>
        <translation>Register(#)</translation>
    </message>
    <message>
        <source>Create New Data Base Field</source>
        <translation>Neues Datenbankfeld anlegen</translation>
    </message>
    <message>
        <source>Build Source Code</source>
        <translation>Quellcode erzeugen</translation>
    </message>
    <message>
        <source>Field Data Type</source>
        <translation>Felddatentyp</translation>
    </message>
    <message>
        <source>New Field Name</source>
        <translation>Neuer Feldname</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Übernehmen</translation>
    </message>
    <message>
        <source>Label7</source>
        <translation>Label7</translation>
    </message>
    <message>
        <source>Rebuild Default Properties File for Form</source>
        <translation>Standardeigenschaften des Formulars neu erstellen</translation>
    </message>
    <message>
        <source>Background Sample</source>
        <translation>Muster Hintergrund</translation>
    </message>
    <message>
        <source>Foreground Sample</source>
        <translation>Muster Vordergrund</translation>
    </message>
    <message>
        <source>Entire Form</source>
        <translation>Ganzes Formular</translation>
    </message>
    <message>
        <source>All Captions</source>
        <translation>Alle Beschriftungen</translation>
    </message>
    <message>
        <source>All Text Fields</source>
        <translation>Alle Textfelder</translation>
    </message>
    <message>
        <source>Right-click the form to come back; Save Settings keeps your changes.</source>
        <translation>Zurück per Rechtsklick; Einstellungen speichern behält Ihre Änderungen.</translation>
    </message>
    <message>
        <source>Save Settings</source>
        <translation>Einstellungen speichern</translation>
    </message>
    <message>
        <source>Cancel </source>
        <translation>Abbrechen </translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Please enter password</source>
        <translation>Bitte Passwort eingeben</translation>
    </message>
    <message>
        <source> </source>
        <translation> </translation>
    </message>
    <message>
        <source>Edit Help</source>
        <translation>Hilfe bearbeiten</translation>
    </message>
    <message>
        <source>Add Column to Grid</source>
        <translation>Spalte hinzufügen</translation>
    </message>
    <message>
        <source>Col/Tab:</source>
        <translation>Spalte/Register:</translation>
    </message>
    <message>
        <source>Text2</source>
        <translation>Text2</translation>
    </message>
    <message>
        <source>Increase Col/Tab</source>
        <translation>Spalte/Register +</translation>
    </message>
    <message>
        <source>Decrease Col/Tab</source>
        <translation>Spalte/Register -</translation>
    </message>
    <message>
        <source>Text1</source>
        <translation>Text1</translation>
    </message>
    <message>
        <source>Combo1</source>
        <translation>Combo1</translation>
    </message>
    <message>
        <source>Restore All Form Defaults</source>
        <translation>Alle Standardwerte des Formulars wiederherstellen</translation>
    </message>
    <message>
        <source>Make All Controls Visible</source>
        <translation>Alle Steuerelemente sichtbar machen</translation>
    </message>
    <message>
        <source>Make All Controls Moveable</source>
        <translation>Alle Steuerelemente verschiebbar machen</translation>
    </message>
    <message>
        <source>Make All Controls Resizeable</source>
        <translation>Größe aller Steuerelemente änderbar machen</translation>
    </message>
    <message>
        <source>Lock All Controls In Place</source>
        <translation>Alle Steuerelemente festsetzen</translation>
    </message>
    <message>
        <source>Printer Setup</source>
        <translation>Druckereinrichtung</translation>
    </message>
    <message>
        <source>Print Current Form / Screen</source>
        <translation>Aktuelles Formular / Bildschirm drucken</translation>
    </message>
    <message>
        <source>Add  Shortcut</source>
        <translation>Verknüpfung  hinzufügen</translation>
    </message>
    <message>
        <source>Delete Shortcut</source>
        <translation>Verknüpfung löschen</translation>
    </message>
    <message>
        <source>Save Changes</source>
        <translation>Änderungen speichern</translation>
    </message>
    <message>
        <source>Shortcut&apos;s</source>
        <translation>Verknüpfungen</translation>
    </message>
    <message>
        <source>Save for Me</source>
        <translation>Für mich speichern</translation>
    </message>
    <message>
        <source>Reset My Changes</source>
        <translation>Meine Änderungen verwerfen</translation>
    </message>
</context>
<context>
    <name>morvane::DesignerWindow</name>
    <message>
        <source>Morvane</source>
        <translation>Morvane</translation>
    </message>
    <message>
        <source>Colors</source>
        <translation>Farben</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Eigenschaften</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Erweitert</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Werkzeuge</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Changes have not been saved.</source>
        <translation>Die Änderungen wurden nicht gespeichert.</translation>
    </message>
    <message>
        <source>Right-click the form or press %1 to come back; Save Settings keeps your changes.</source>
        <translation>Zurück mit Rechtsklick oder %1; Einstellungen speichern behält Ihre Änderungen.</translation>
    </message>
    <message>
        <source>Your own changes to this form are gone; Undo brings them back until you save.</source>
        <translation>Ihre eigenen Änderungen an diesem Formular sind entfernt; Rückgängig holt sie zurück, bis Sie speichern.</translation>
    </message>
    <message>
        <source>A newer shared layout of this form now applies under your own changes; Undo takes it back.</source>
        <translation>Ein neueres gemeinsames Layout dieses Formulars gilt jetzt unter Ihren eigenen Änderungen; Rückgängig nimmt es zurück.</translation>
    </message>
    <message>
        <source>A newer shared layout of this form, saved by %1 at %2 UTC, now applies under your own changes; Undo takes it back.</source>
        <translation>Ein neueres gemeinsames Layout dieses Formulars, von %1 um %2 UTC gespeichert, gilt jetzt unter Ihren eigenen Änderungen; Rückgängig nimmt es zurück.</translation>
    </message>
</context>
<context>
    <name>morvane::HelpEditorWindow</name>
    <message>
        <source>Kiv Combo Help File Edit</source>
        <translation>Kiv Hilfeliste bearbeiten</translation>
    </message>
    <message>
        <source>The list holds changes that are not saved.

Yes keeps them, to be saved as %1; No loads %1 in their place.</source>
        <translation>Die Liste enthält ungespeicherte Änderungen.

Ja behält sie, um sie als %1 zu speichern; Nein lädt stattdessen %1.</translation>
    </message>
    <message>
        <source>Combo Text File Name:</source>
        <translation>Name der Listendatei:</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>The help list cannot be read, so it is not shown and Save will not write over it: %1</source>
        <translation>Die Hilfeliste kann nicht gelesen werden; sie wird nicht angezeigt, und Speichern überschreibt sie nicht: %1</translation>
    </message>
    <message>
        <source>The help list %1 is longer than the editor takes (%2 lines, %3 bytes): only its first lines are shown, and Save will not write over the whole list with them.</source>
        <translation>Die Hilfeliste %1 ist länger, als der Editor fasst (%2 Zeilen, %3 Bytes): Nur ihre ersten Zeilen werden angezeigt, und Speichern überschreibt damit nicht die ganze Liste.</translation>
    </message>
    <message>
        <source>The help list %1 holds text that is not in the file encoding (%2): the lines you leave alone are written back as they are.</source>
        <translation>Die Hilfeliste %1 enthält Text, der nicht in der Dateikodierung (%2) vorliegt: Zeilen, die Sie nicht ändern, werden unverändert zurückgeschrieben.</translation>
    </message>
    <message>
        <source>The character &apos;%1&apos; (U+%2) cannot be written in the file encoding (%3), so it is not taken.</source>
        <translation>Das Zeichen &apos;%1&apos; (U+%2) lässt sich in der Dateikodierung (%3) nicht schreiben und wird daher nicht übernommen.</translation>
    </message>
    <message>
        <source>The help list %1 was not read whole, so Save does not write over it; save the list under another name.</source>
        <translation>Die Hilfeliste %1 wurde nicht vollständig gelesen, daher überschreibt Speichern sie nicht; speichern Sie die Liste unter einem anderen Namen.</translation>
    </message>
    <message>
        <source>The help list could not be saved: %1</source>
        <translation>Die Hilfeliste konnte nicht gespeichert werden: %1</translation>
    </message>
    <message>
        <source>The list holds changes that are not saved.

Close the editor and lose them?</source>
        <translation>Die Liste enthält ungespeicherte Änderungen.

Editor schließen und die Änderungen verwerfen?</translation>
    </message>
    <message>
        <source>The application fills this list itself; Morvane leaves its items as they are.</source>
        <translation>Die Anwendung füllt diese Liste selbst; Morvane lässt ihre Einträge unverändert.</translation>
    </message>
</context>
<context>
    <name>morvane::LayoutModes</name>
    <message>
        <source>With the keyboard: Tab to a control; an arrow key moves it one grid step, Ctrl and an arrow one pixel, Shift and an arrow change its size; Ctrl+Z undoes a step.</source>
        <translation>Mit der Tastatur: Mit Tab zu einem Steuerelement; eine Pfeiltaste verschiebt es um einen Rasterschritt, Strg und ein Pfeil um ein Pixel, Umschalt und ein Pfeil ändern seine Größe; Strg+Z macht einen Schritt rückgängig.</translation>
    </message>
    <message>
        <source>With the keyboard: Tab to a control; an arrow key changes its size one grid step, Ctrl and an arrow one pixel; Ctrl+Z undoes a step.</source>
        <translation>Mit der Tastatur: Mit Tab zu einem Steuerelement; eine Pfeiltaste ändert seine Größe um einen Rasterschritt, Strg und ein Pfeil um ein Pixel; Strg+Z macht einen Schritt rückgängig.</translation>
    </message>
    <message>
        <source>Press %1 to return to Morvane.</source>
        <translation>Drücken Sie %1, um zu Morvane zurückzukehren.</translation>
    </message>
    <message>
        <source>Move Controls Feature On - Remember to Lock and Save (</source>
        <translation>Verschieben eingeschaltet - Festsetzen und Speichern nicht vergessen (</translation>
    </message>
    <message>
        <source>Resize Controls Feature On - Remember to Lock and Save (</source>
        <translation>Größenänderung eingeschaltet - Festsetzen und Speichern nicht vergessen (</translation>
    </message>
    <message>
        <source>All fields/controls have been unlocked so they can be moved. Next drag the field(s) to the desired location (holding the left mouse button down) on the screen.  Finally, return to Morvane, by clicking the right mouse button, turn Move back to OFF (optional), and save the desired changes.</source>
        <translation>Alle Felder/Steuerelemente sind freigegeben und lassen sich verschieben. Ziehen Sie nun die Felder mit gedrückter linker Maustaste an die gewünschte Stelle auf dem Bildschirm.  Kehren Sie danach mit einem Klick der rechten Maustaste zu Morvane zurück, schalten Sie Verschieben wieder AUS (freiwillig) und speichern Sie die gewünschten Änderungen.</translation>
    </message>
    <message>
        <source>All fields/controls have been unlocked so they can be resized. Next drag the edges of control(s) to the desired height and width. Return to Morvane to lock controls in place and save.</source>
        <translation>Alle Felder/Steuerelemente sind freigegeben, ihre Größe lässt sich ändern. Ziehen Sie nun die Ränder der Steuerelemente auf die gewünschte Höhe und Breite. Kehren Sie zu Morvane zurück, um die Steuerelemente festzusetzen und zu speichern.</translation>
    </message>
    <message>
        <source>All fields/controls have locked in place, now you can save the changes.</source>
        <translation>Alle Felder/Steuerelemente sind festgesetzt; Sie können die Änderungen jetzt speichern.</translation>
    </message>
    <message>
        <source>Drag New Controls to desired location, return to Morvane to lock and save (</source>
        <translation>Neue Steuerelemente an die gewünschte Stelle ziehen, dann zu Morvane zurückkehren, festsetzen und speichern (</translation>
    </message>
</context>
<context>
    <name>morvane::LayoutStore</name>
    <message>
        <source>Your own layout of &quot;%1&quot;</source>
        <translation>Ihr eigenes Layout von &quot;%1&quot;</translation>
    </message>
    <message>
        <source>The layout &quot;%1&quot;</source>
        <translation>Das Layout &quot;%1&quot;</translation>
    </message>
    <message>
        <source> at %1 UTC</source>
        <translation> um %1 UTC</translation>
    </message>
    <message>
        <source>%1 was deleted%2 after this save began</source>
        <translation>%1 wurde%2 nach Beginn dieser Speicherung gelöscht</translation>
    </message>
    <message>
        <source> by %1</source>
        <translation> von %1</translation>
    </message>
    <message>
        <source>%1 was saved%2%3 after this save began</source>
        <translation>%1 wurde%2%3 nach Beginn dieser Speicherung gespeichert</translation>
    </message>
    <message>
        <source>The layout server %1 cannot be reached (%2); the forms use the layouts last read from it, and saves wait until it answers again.</source>
        <translation>Der Layoutserver %1 ist nicht erreichbar (%2); die Formulare verwenden die zuletzt von ihm gelesenen Layouts, und Speicherungen warten, bis er wieder antwortet.</translation>
    </message>
    <message>
        <source>A save made while the layout server could not be reached meets a newer version: %1. It stays in %2 until you save it again or remove it.</source>
        <translation>Eine Speicherung, die gemacht wurde, während der Layoutserver nicht erreichbar war, trifft auf eine neuere Version: %1. Sie bleibt in %2, bis Sie sie erneut speichern oder entfernen.</translation>
    </message>
</context>
<context>
    <name>morvane::PropertiesPage</name>
    <message>
        <source>Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>Filter the properties</source>
        <translation>Eigenschaften filtern</translation>
    </message>
    <message>
        <source>Property</source>
        <translation>Eigenschaft</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Wert</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>%1 twips = %2 pixels</source>
        <translation>%1 Twips = %2 Pixel</translation>
    </message>
    <message>
        <source>Error: %1%2 Sorry, can&apos;t be set at run time.</source>
        <translation>Fehler: %1%2 Kann leider zur Laufzeit nicht gesetzt werden.</translation>
    </message>
    <message>
        <source>Sorry, this property is not valid for this control, therefore you can not change it</source>
        <translation>Diese Eigenschaft gilt leider nicht für dieses Steuerelement und kann daher nicht geändert werden</translation>
    </message>
    <message>
        <source>An error occured trying to set property, either not a valid selection or can not be set at Run Time.</source>
        <translation>Beim Setzen der Eigenschaft ist ein Fehler aufgetreten: Entweder ist die Auswahl ungültig, oder sie kann zur Laufzeit nicht gesetzt werden.</translation>
    </message>
    <message>
        <source>An error occured trying to set property, be sure you made a valid selection.</source>
        <translation>Beim Setzen der Eigenschaft ist ein Fehler aufgetreten; prüfen Sie, ob Ihre Auswahl gültig ist.</translation>
    </message>
    <message>
        <source>Another control has this name: a saved layout changes neither of them.</source>
        <translation>Ein anderes Steuerelement trägt diesen Namen: Ein gespeichertes Layout ändert keines der beiden.</translation>
    </message>
</context>
<context>
    <name>morvane::PropertyCatalogue</name>
    <message>
        <source>Set this property to 1 to print the report</source>
        <translation>Auf 1 setzen, um den Bericht zu drucken</translation>
    </message>
    <message>
        <source>Alignment of the text inside the control.</source>
        <translation>Ausrichtung des Textes im Steuerelement.</translation>
    </message>
    <message>
        <source>Alignment of the column chosen by the index.</source>
        <translation>Ausrichtung der durch den Index gewählten Spalte.</translation>
    </message>
    <message>
        <source>Whether the user may add new records in the grid.</source>
        <translation>Ob der Benutzer im Raster neue Datensätze anfügen darf.</translation>
    </message>
    <message>
        <source>Whether the user may delete records in the grid.</source>
        <translation>Ob der Benutzer im Raster Datensätze löschen darf.</translation>
    </message>
    <message>
        <source>Whether the user may change the height of the grid&apos;s rows.</source>
        <translation>Ob der Benutzer die Zeilenhöhe des Rasters ändern darf.</translation>
    </message>
    <message>
        <source>Whether the user may resize the column chosen by the index.</source>
        <translation>Ob der Benutzer die Breite der durch den Index gewählten Spalte ändern darf.</translation>
    </message>
    <message>
        <source>Whether the user may change the values shown in the grid.</source>
        <translation>Ob der Benutzer die im Raster gezeigten Werte ändern darf.</translation>
    </message>
    <message>
        <source>Sets/returns  background color</source>
        <translation>Setzt/liefert die  Hintergrundfarbe</translation>
    </message>
    <message>
        <source>Whether the control is drawn with a border.</source>
        <translation>Ob das Steuerelement mit Rahmen gezeichnet wird.</translation>
    </message>
    <message>
        <source>Whether the report prints a footer for bound data.</source>
        <translation>Ob der Bericht für gebundene Daten eine Fußzeile druckt.</translation>
    </message>
    <message>
        <source>Heading printed on a report of bound data.</source>
        <translation>Überschrift eines Berichts über gebundene Daten.</translation>
    </message>
    <message>
        <source>The text shown on the control, or in the form&apos;s title bar.</source>
        <translation>Der Text auf dem Steuerelement oder in der Titelleiste des Formulars.</translation>
    </message>
    <message>
        <source>The grid&apos;s current column.</source>
        <translation>Die aktuelle Spalte des Rasters.</translation>
    </message>
    <message>
        <source>Whether the grid shows a heading row above its columns.</source>
        <translation>Ob das Raster über seinen Spalten eine Überschriftenzeile zeigt.</translation>
    </message>
    <message>
        <source>Alignment of the text in the column chosen by the index.</source>
        <translation>Ausrichtung des Textes in der durch den Index gewählten Spalte.</translation>
    </message>
    <message>
        <source>Column heading text</source>
        <translation>Text der Spaltenüberschrift</translation>
    </message>
    <message>
        <source>Position of the column chosen by the index.</source>
        <translation>Position der durch den Index gewählten Spalte.</translation>
    </message>
    <message>
        <source>Database field shown in the column chosen by the index.</source>
        <translation>Datenbankfeld, das die durch den Index gewählte Spalte zeigt.</translation>
    </message>
    <message>
        <source>Value a new record gets in the column chosen by the index.</source>
        <translation>Wert, den ein neuer Datensatz in der durch den Index gewählten Spalte erhält.</translation>
    </message>
    <message>
        <source>Line drawn to the right of the column chosen by the index.</source>
        <translation>Linie rechts der durch den Index gewählten Spalte.</translation>
    </message>
    <message>
        <source>Distance of the column chosen by the index from the grid&apos;s left edge.</source>
        <translation>Abstand der durch den Index gewählten Spalte vom linken Rand des Rasters.</translation>
    </message>
    <message>
        <source>Whether the column chosen by the index is read-only.</source>
        <translation>Ob die durch den Index gewählte Spalte schreibgeschützt ist.</translation>
    </message>
    <message>
        <source>Format of the numbers shown in the column chosen by the index.</source>
        <translation>Format der Zahlen in der durch den Index gewählten Spalte.</translation>
    </message>
    <message>
        <source>Text of the current row in the column chosen by the index.</source>
        <translation>Text der aktuellen Zeile in der durch den Index gewählten Spalte.</translation>
    </message>
    <message>
        <source>Top of the column chosen by the index, inside the grid.</source>
        <translation>Oberkante der durch den Index gewählten Spalte im Raster.</translation>
    </message>
    <message>
        <source>Value of the current row in the column chosen by the index.</source>
        <translation>Wert der aktuellen Zeile in der durch den Index gewählten Spalte.</translation>
    </message>
    <message>
        <source>Width of the column chosen by the index.</source>
        <translation>Breite der durch den Index gewählten Spalte.</translation>
    </message>
    <message>
        <source>Kind of database the data control opens (empty for the default engine).</source>
        <translation>Art der Datenbank, die das Datensteuerelement öffnet (leer für das Standardsystem).</translation>
    </message>
    <message>
        <source>Number of copies of the report sent to the printer.</source>
        <translation>Anzahl der Exemplare des Berichts, die an den Drucker gehen.</translation>
    </message>
    <message>
        <source>The actual data base name.</source>
        <translation>Der tatsächliche Datenbankname.</translation>
    </message>
    <message>
        <source>Database files the report reads.</source>
        <translation>Datenbankdateien, die der Bericht liest.</translation>
    </message>
    <message>
        <source>Whether the grid is bound to a data control or filled by the program.</source>
        <translation>Ob das Raster an ein Datensteuerelement gebunden ist oder vom Programm gefüllt wird.</translation>
    </message>
    <message>
        <source>Specifies the data control source.</source>
        <translation>Gibt das Datensteuerelement als Quelle an.</translation>
    </message>
    <message>
        <source>Where the report goes: window, printer or file.</source>
        <translation>Wohin der Bericht geht: Fenster, Drucker oder Datei.</translation>
    </message>
    <message>
        <source>Whether the control reacts to the user.</source>
        <translation>Ob das Steuerelement auf den Benutzer reagiert.</translation>
    </message>
    <message>
        <source>What the data control does after the last record.</source>
        <translation>Was das Datensteuerelement nach dem letzten Datensatz tut.</translation>
    </message>
    <message>
        <source>Bookmark of the first record shown in the grid.</source>
        <translation>Lesezeichen des ersten im Raster gezeigten Datensatzes.</translation>
    </message>
    <message>
        <source>Returns a Font object.</source>
        <translation>Liefert ein Schriftobjekt.</translation>
    </message>
    <message>
        <source>Raised or inset look of the caption.</source>
        <translation>Erhabenes oder vertieftes Aussehen der Beschriftung.</translation>
    </message>
    <message>
        <source>Returns/sets the foreground color used to display text and graphics in an object.</source>
        <translation>Liefert/setzt die Vordergrundfarbe für Text und Grafik in einem Objekt.</translation>
    </message>
    <message>
        <source>Formulas of the report, one per element.</source>
        <translation>Formeln des Berichts, eine je Element.</translation>
    </message>
    <message>
        <source>Formula that chooses the groups the report prints.</source>
        <translation>Formel, die die gedruckten Gruppen des Berichts auswählt.</translation>
    </message>
    <message>
        <source>Fields by which the report sorts its groups.</source>
        <translation>Felder, nach denen der Bericht seine Gruppen sortiert.</translation>
    </message>
    <message>
        <source>Font of the grid&apos;s column headings.</source>
        <translation>Schrift der Spaltenüberschriften des Rasters.</translation>
    </message>
    <message>
        <source>Number of text lines in the grid&apos;s column headings.</source>
        <translation>Anzahl der Textzeilen in den Spaltenüberschriften des Rasters.</translation>
    </message>
    <message>
        <source>Height of the object.</source>
        <translation>Höhe des Objekts.</translation>
    </message>
    <message>
        <source>Help topic shown when the user presses F1 on the object.</source>
        <translation>Hilfethema, das erscheint, wenn der Benutzer auf dem Objekt F1 drückt.</translation>
    </message>
    <message>
        <source>Index / Cycle of an array</source>
        <translation>Index / Zyklus eines Arrays</translation>
    </message>
    <message>
        <source>Milliseconds between two timer events.</source>
        <translation>Millisekunden zwischen zwei Zeitgeberereignissen.</translation>
    </message>
    <message>
        <source>Number of the report&apos;s last error.</source>
        <translation>Nummer des letzten Fehlers des Berichts.</translation>
    </message>
    <message>
        <source>Text of the report&apos;s last error.</source>
        <translation>Text des letzten Fehlers des Berichts.</translation>
    </message>
    <message>
        <source>Distance of the object from the left edge of its container.</source>
        <translation>Abstand des Objekts vom linken Rand seines Containers.</translation>
    </message>
    <message>
        <source>The grid&apos;s leftmost visible column.</source>
        <translation>Die am weitesten links sichtbare Spalte des Rasters.</translation>
    </message>
    <message>
        <source>Whether the user may change the control&apos;s value.</source>
        <translation>Ob der Benutzer den Wert des Steuerelements ändern darf.</translation>
    </message>
    <message>
        <source>Whether the form has a maximize button.</source>
        <translation>Ob das Formular eine Maximieren-Schaltfläche hat.</translation>
    </message>
    <message>
        <source>Most characters the user may type (0 for no limit).</source>
        <translation>Höchstzahl der Zeichen, die der Benutzer eingeben darf (0 für keine Grenze).</translation>
    </message>
    <message>
        <source>Whether the form lives inside the main window.</source>
        <translation>Ob das Formular im Hauptfenster liegt.</translation>
    </message>
    <message>
        <source>Whether the form has a minimize button.</source>
        <translation>Ob das Formular eine Minimieren-Schaltfläche hat.</translation>
    </message>
    <message>
        <source>Picture of the custom mouse pointer.</source>
        <translation>Bild des eigenen Mauszeigers.</translation>
    </message>
    <message>
        <source>Returns/sets the type of mouse pointer displayed when over part of an object.</source>
        <translation>Liefert/setzt die Art des Mauszeigers über einem Teil eines Objekts.</translation>
    </message>
    <message>
        <source>Whether the text box holds several lines.</source>
        <translation>Ob das Textfeld mehrere Zeilen fasst.</translation>
    </message>
    <message>
        <source>The actual name of the control, can&apos;t be changed at runtime.</source>
        <translation>Der tatsächliche Name des Steuerelements; er kann zur Laufzeit nicht geändert werden.</translation>
    </message>
    <message>
        <source>Character shown in place of each typed character.</source>
        <translation>Zeichen, das an Stelle jedes eingegebenen Zeichens erscheint.</translation>
    </message>
    <message>
        <source>Picture shown on the control.</source>
        <translation>Bild auf dem Steuerelement.</translation>
    </message>
    <message>
        <source>Password the report uses to open its database.</source>
        <translation>Passwort, mit dem der Bericht seine Datenbank öffnet.</translation>
    </message>
    <message>
        <source>File the report is written to.</source>
        <translation>Datei, in die der Bericht geschrieben wird.</translation>
    </message>
    <message>
        <source>Format of the file the report is written to.</source>
        <translation>Format der Datei, in die der Bericht geschrieben wird.</translation>
    </message>
    <message>
        <source>Whether the grid shows record selectors at the left.</source>
        <translation>Ob das Raster links Datensatzmarkierer zeigt.</translation>
    </message>
    <message>
        <source>Kind of record set the data control opens.</source>
        <translation>Art der Datensatzgruppe, die das Datensteuerelement öffnet.</translation>
    </message>
    <message>
        <source>Table the data control reads its records from.</source>
        <translation>Tabelle, aus der das Datensteuerelement seine Datensätze liest.</translation>
    </message>
    <message>
        <source>The grid&apos;s current row.</source>
        <translation>Die aktuelle Zeile des Rasters.</translation>
    </message>
    <message>
        <source>Line drawn between the grid&apos;s rows.</source>
        <translation>Linie zwischen den Zeilen des Rasters.</translation>
    </message>
    <message>
        <source>Height of the grid&apos;s rows.</source>
        <translation>Höhe der Zeilen des Rasters.</translation>
    </message>
    <message>
        <source>Which scroll bars the control shows.</source>
        <translation>Welche Bildlaufleisten das Steuerelement zeigt.</translation>
    </message>
    <message>
        <source>Bookmark of the selected record chosen by the index.</source>
        <translation>Lesezeichen des durch den Index gewählten markierten Datensatzes.</translation>
    </message>
    <message>
        <source>Report file the report control prints.</source>
        <translation>Berichtsdatei, die das Berichtssteuerelement druckt.</translation>
    </message>
    <message>
        <source>Whether the report prints from its file or from all data.</source>
        <translation>Ob der Bericht aus seiner Datei oder aus allen Daten druckt.</translation>
    </message>
    <message>
        <source>Number of rows of the grid.</source>
        <translation>Anzahl der Zeilen des Rasters.</translation>
    </message>
    <message>
        <source>Formula that chooses the records the report prints.</source>
        <translation>Formel, die die gedruckten Datensätze des Berichts auswählt.</translation>
    </message>
    <message>
        <source>Last column of the grid&apos;s selection.</source>
        <translation>Letzte Spalte der Auswahl im Raster.</translation>
    </message>
    <message>
        <source>First column of the grid&apos;s selection.</source>
        <translation>Erste Spalte der Auswahl im Raster.</translation>
    </message>
    <message>
        <source>Database session the report uses.</source>
        <translation>Datenbanksitzung, die der Bericht verwendet.</translation>
    </message>
    <message>
        <source>Whether the focus rectangle is drawn on the active tab.</source>
        <translation>Ob auf dem aktiven Register das Fokusrechteck gezeichnet wird.</translation>
    </message>
    <message>
        <source>Whether the list keeps its items in alphabetical order.</source>
        <translation>Ob die Liste ihre Einträge alphabetisch sortiert hält.</translation>
    </message>
    <message>
        <source>Fields by which the report sorts its records.</source>
        <translation>Felder, nach denen der Bericht seine Datensätze sortiert.</translation>
    </message>
    <message>
        <source>Look of the control.</source>
        <translation>Aussehen des Steuerelements.</translation>
    </message>
    <message>
        <source>The tab page in front.</source>
        <translation>Die vorn liegende Registerseite.</translation>
    </message>
    <message>
        <source>Sets the text displayed on the specified tab.</source>
        <translation>Setzt den Text auf dem angegebenen Register.</translation>
    </message>
    <message>
        <source>Whether the tab chosen by the index can be chosen.</source>
        <translation>Ob das durch den Index gewählte Register gewählt werden kann.</translation>
    </message>
    <message>
        <source>Height of the tabs.</source>
        <translation>Höhe der Register.</translation>
    </message>
    <message>
        <source>Widest a tab may be (0 fits each tab to its caption).</source>
        <translation>Größte Breite eines Registers (0 passt jedes Register seiner Beschriftung an).</translation>
    </message>
    <message>
        <source>Side of the tab strip that holds the tabs.</source>
        <translation>Seite der Registerleiste, an der die Register stehen.</translation>
    </message>
    <message>
        <source>Picture shown on the tab chosen by the index.</source>
        <translation>Bild auf dem durch den Index gewählten Register.</translation>
    </message>
    <message>
        <source>Number of tab pages.</source>
        <translation>Anzahl der Registerseiten.</translation>
    </message>
    <message>
        <source>Number of tabs in each row of tabs.</source>
        <translation>Anzahl der Register je Registerreihe.</translation>
    </message>
    <message>
        <source>Whether the Tab key stops at the control.</source>
        <translation>Ob die Tabulatortaste beim Steuerelement hält.</translation>
    </message>
    <message>
        <source>Whether the tab chosen by the index is shown.</source>
        <translation>Ob das durch den Index gewählte Register angezeigt wird.</translation>
    </message>
    <message>
        <source>Indicates the a tagged on value, used by Morvane for a variety of purposes (Help files, created fields, etc.).</source>
        <translation>Gibt einen angehängten Wert an, den Morvane für verschiedene Zwecke nutzt (Hilfedateien, angelegte Felder usw.).</translation>
    </message>
    <message>
        <source>The current text value, note: this is not saved by Morvane unless it start with an * which is automatically inserted by Morvane when you change the value.</source>
        <translation>Der aktuelle Textwert. Hinweis: Morvane speichert ihn nur, wenn er mit einem * beginnt, das Morvane beim Ändern des Wertes automatisch einfügt.</translation>
    </message>
    <message>
        <source>Distance of the object from the top edge of its container.</source>
        <translation>Abstand des Objekts vom oberen Rand seines Containers.</translation>
    </message>
    <message>
        <source>User name the report uses to open its database.</source>
        <translation>Benutzername, mit dem der Bericht seine Datenbank öffnet.</translation>
    </message>
    <message>
        <source>The control&apos;s value (checked, chosen or position).</source>
        <translation>Der Wert des Steuerelements (angekreuzt, gewählt oder Position).</translation>
    </message>
    <message>
        <source>Indicates if this control is visible, note: you can make a control seemingly disappear by turning to false yet make it reappear later.</source>
        <translation>Gibt an, ob das Steuerelement sichtbar ist. Hinweis: Mit False verschwindet ein Steuerelement scheinbar und lässt sich später wieder einblenden.</translation>
    </message>
    <message>
        <source>Number of columns the grid shows at once.</source>
        <translation>Anzahl der Spalten, die das Raster auf einmal zeigt.</translation>
    </message>
    <message>
        <source>Number of rows the grid shows at once.</source>
        <translation>Anzahl der Zeilen, die das Raster auf einmal zeigt.</translation>
    </message>
    <message>
        <source>Width of the object.</source>
        <translation>Breite des Objekts.</translation>
    </message>
    <message>
        <source>Border of the report&apos;s preview window.</source>
        <translation>Rahmen des Vorschaufensters des Berichts.</translation>
    </message>
    <message>
        <source>Whether the report&apos;s preview window has a control box.</source>
        <translation>Ob das Vorschaufenster des Berichts ein Systemmenü hat.</translation>
    </message>
    <message>
        <source>Height of the report&apos;s preview window.</source>
        <translation>Höhe des Vorschaufensters des Berichts.</translation>
    </message>
    <message>
        <source>Left edge of the report&apos;s preview window.</source>
        <translation>Linker Rand des Vorschaufensters des Berichts.</translation>
    </message>
    <message>
        <source>Whether the report&apos;s preview window has a maximize button.</source>
        <translation>Ob das Vorschaufenster des Berichts eine Maximieren-Schaltfläche hat.</translation>
    </message>
    <message>
        <source>Whether the report&apos;s preview window has a minimize button.</source>
        <translation>Ob das Vorschaufenster des Berichts eine Minimieren-Schaltfläche hat.</translation>
    </message>
    <message>
        <source>Window that holds the report&apos;s preview window.</source>
        <translation>Fenster, das das Vorschaufenster des Berichts enthält.</translation>
    </message>
    <message>
        <source>Whether the form opens normal, minimized or maximized.</source>
        <translation>Ob das Formular normal, minimiert oder maximiert öffnet.</translation>
    </message>
    <message>
        <source>Title of the report&apos;s preview window.</source>
        <translation>Titel des Vorschaufensters des Berichts.</translation>
    </message>
    <message>
        <source>Top edge of the report&apos;s preview window.</source>
        <translation>Oberer Rand des Vorschaufensters des Berichts.</translation>
    </message>
    <message>
        <source>Width of the report&apos;s preview window.</source>
        <translation>Breite des Vorschaufensters des Berichts.</translation>
    </message>
    <message>
        <source>Whether the caption wraps onto several lines.</source>
        <translation>Ob die Beschriftung auf mehrere Zeilen umbricht.</translation>
    </message>
</context>
<context>
    <name>morvane::PropertySelection</name>
    <message>
        <source> (Invisible)</source>
        <translation> (Unsichtbar)</translation>
    </message>
    <message>
        <source>Increase Index</source>
        <translation>Index +</translation>
    </message>
    <message>
        <source>Decrease Index</source>
        <translation>Index -</translation>
    </message>
    <message>
        <source>Index</source>
        <translation>Index</translation>
    </message>
    <message>
        <source>Increase Tab</source>
        <translation>Register +</translation>
    </message>
    <message>
        <source>Decrease Tab</source>
        <translation>Register -</translation>
    </message>
    <message>
        <source>Tab</source>
        <translation>Register</translation>
    </message>
    <message>
        <source>Increase Column</source>
        <translation>Spalte +</translation>
    </message>
    <message>
        <source>Decrease Column</source>
        <translation>Spalte -</translation>
    </message>
    <message>
        <source>Column</source>
        <translation>Spalte</translation>
    </message>
    <message>
        <source>Click to Edit</source>
        <translation>Zum Bearbeiten klicken</translation>
    </message>
    <message>
        <source> (Name Shared)</source>
        <translation> (Name doppelt)</translation>
    </message>
</context>
<context>
    <name>morvane::QtPrompts</name>
    <message>
        <source>Printer Setup</source>
        <translation>Druckereinrichtung</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>morvane::Rebase</name>
    <message>
        <source>This form has changed since its layout was saved. Your changes were carried over to the new version.</source>
        <translation>Dieses Formular hat sich geändert, seit sein Layout gespeichert wurde. Ihre Änderungen wurden in die neue Version übernommen.</translation>
    </message>
    <message>
        <source>This form has changed since its layout was saved. Your changes were carried over to the new version, with these exceptions:</source>
        <translation>Dieses Formular hat sich geändert, seit sein Layout gespeichert wurde. Ihre Änderungen wurden in die neue Version übernommen, mit diesen Ausnahmen:</translation>
    </message>
    <message>
        <source>(and %1 more)</source>
        <translation>(und %1 weitere)</translation>
    </message>
    <message>
        <source>The form&apos;s value %1 was changed in the new version of the form too; yours is kept</source>
        <translation>Der Wert %1 des Formulars wurde auch in der neuen Version des Formulars geändert; Ihrer bleibt</translation>
    </message>
    <message>
        <source>%1 is taken as renamed to %2; its changes follow it</source>
        <translation>%1 gilt als umbenannt in %2; seine Änderungen folgen ihm</translation>
    </message>
    <message>
        <source>%1 is no longer on the form: %2 is not applied</source>
        <translation>%1 ist nicht mehr auf dem Formular: %2 wird nicht angewendet</translation>
    </message>
    <message>
        <source>%1 has no %2 any more: not applied</source>
        <translation>%1 hat kein %2 mehr: nicht angewendet</translation>
    </message>
    <message>
        <source>%1 of %2 now equals the form&apos;s own value</source>
        <translation>%1 von %2 gleicht jetzt dem eigenen Wert des Formulars</translation>
    </message>
    <message>
        <source>%1 now sits in another container, where its %2 lies outside: not applied</source>
        <translation>%1 liegt jetzt in einem anderen Container, in dem sein %2 außerhalb liegt: nicht angewendet</translation>
    </message>
    <message>
        <source>%1 now sits in another container: its %2 is counted from there</source>
        <translation>%1 liegt jetzt in einem anderen Container: sein %2 wird von dort aus gezählt</translation>
    </message>
    <message>
        <source>%1 of %2 was changed in the new version of the form too; yours is kept</source>
        <translation>%1 von %2 wurde auch in der neuen Version des Formulars geändert; Ihrer bleibt</translation>
    </message>
</context>
<context>
    <name>morvane::SaveController</name>
    <message>
        <source>Incorrect password, try again, exit form or call %1</source>
        <translation>Falsches Passwort. Versuchen Sie es erneut, verlassen Sie das Formular oder wenden Sie sich an %1</translation>
    </message>
    <message>
        <source>your system administrator.</source>
        <translation>Ihren Systemverwalter.</translation>
    </message>
    <message>
        <source>Please enter the new master password.</source>
        <translation>Bitte geben Sie das neue Master-Passwort ein.</translation>
    </message>
    <message>
        <source>Please reenter master password so that you will be sure you entered it correctly.</source>
        <translation>Bitte geben Sie das Master-Passwort noch einmal ein, damit sicher ist, dass Sie es richtig eingegeben haben.</translation>
    </message>
    <message>
        <source>The master password file could not be written: %1</source>
        <translation>Die Master-Passwortdatei konnte nicht geschrieben werden: %1</translation>
    </message>
</context>
<context>
    <name>morvane::SaveEngine</name>
    <message>
        <source>%1 is one of Morvane&apos;s own files (the shortcut list, a defaults file or the master password file); a save cannot write over it. Choose another file.</source>
        <translation>%1 ist eine von Morvanes eigenen Dateien (die Verknüpfungsliste, eine Standardwertedatei oder die Master-Passwortdatei); Speichern kann sie nicht überschreiben. Wählen Sie eine andere Datei.</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 ist bereits vorhanden.
Möchten Sie die Datei ersetzen?</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <source>%1.

Yes saves your changes over it; No keeps that layout, and your changes stay in %2.</source>
        <translation>%1.

Ja speichert Ihre Änderungen darüber; Nein behält jenes Layout, und Ihre Änderungen bleiben in %2.</translation>
    </message>
    <message>
        <source>Morvane</source>
        <translation>Morvane</translation>
    </message>
    <message>
        <source>Morvane Initialize file:%1 was renamed to %2.sav in case it needs restored.</source>
        <translation>Morvane-Einstellungsdatei:%1 wurde in %2.sav umbenannt, falls sie wiederhergestellt werden muss.</translation>
    </message>
    <message>
        <source>Initialize (*.ini)|*.ini|All MORV File Types(*.ini;*.sav;*.def;*.in2)|*.ini;*.sav;*.def;*.in2|All files (*.*)|*.*</source>
        <translation>Einstellungen (*.ini)|*.ini|Alle MORV-Dateitypen(*.ini;*.sav;*.def;*.in2)|*.ini;*.sav;*.def;*.in2|Alle Dateien (*.*)|*.*</translation>
    </message>
</context>
<context>
    <name>morvane::SourceGenerator</name>
    <message>
        <source>Many properties of custom controls come predefined in Morvane. To add the properties of a new control, print its properties to a text file with an object browser and feed that file through this source generator. Morvane has to be rebuilt afterwards.</source>
        <translation>Viele Eigenschaften benutzerdefinierter Steuerelemente sind in Morvane vorgegeben. Um die Eigenschaften eines neuen Steuerelements hinzuzufügen, geben Sie seine Eigenschaften mit einem Objektkatalog in eine Textdatei aus und lassen diese Datei durch diesen Quellcodegenerator laufen. Danach muss Morvane neu erstellt werden.</translation>
    </message>
    <message>
        <source>All files</source>
        <translation>Alle Dateien</translation>
    </message>
    <message>
        <source>Control description</source>
        <translation>Beschreibung des Steuerelements</translation>
    </message>
    <message>
        <source>Text files</source>
        <translation>Textdateien</translation>
    </message>
    <message>
        <source>Designer source template</source>
        <translation>Quellcodevorlage des Designers</translation>
    </message>
    <message>
        <source>Form source</source>
        <translation>Formularquelltext</translation>
    </message>
    <message>
        <source> %1%2 Occurred during source build.</source>
        <translation> %1%2 beim Erzeugen des Quellcodes aufgetreten.</translation>
    </message>
    <message>
        <source>%1 BuildSource process was canceled.  You can view Morvane.New and %2 to see why.</source>
        <translation>%1 Das Erzeugen des Quellcodes wurde abgebrochen.  In Morvane.New und %2 sehen Sie, warum.</translation>
    </message>
    <message>
        <source>Missing label:%1 in Morvane.FRM, can&apos;t complete.</source>
        <translation>Marke %1 fehlt in Morvane.FRM, kann nicht abschließen.</translation>
    </message>
    <message>
        <source>Source file:%1 Createable Object not found.  Can&apos;t create source.</source>
        <translation>Quelldatei %1: Kein erstellbares Objekt gefunden.  Der Quellcode kann nicht erzeugt werden.</translation>
    </message>
    <message>
        <source>Reached End of Current File Unexpectedly.</source>
        <translation>Unerwartet das Ende der aktuellen Datei erreicht.</translation>
    </message>
    <message>
        <source>Missing number of properties (##)</source>
        <translation>Die Anzahl der Eigenschaften (##) fehlt.</translation>
    </message>
    <message>
        <source>Going to generate source code from file:%1 Do you want to force all properties in (click yes) or only create new properties currently unknown for this control (click no).</source>
        <translation>Quellcode wird aus der Datei %1 erzeugt. Sollen alle Eigenschaften erzwungen werden (klicken Sie auf Ja) oder nur die für dieses Steuerelement bisher unbekannten Eigenschaften neu angelegt werden (klicken Sie auf Nein)?</translation>
    </message>
    <message>
        <source>Force Entries</source>
        <translation>Einträge erzwingen</translation>
    </message>
    <message>
        <source>Normally the program searches for Createable Objects, Optionally it can search for Programmable Objects (like columns in a Grid). If you want Programmable Objects instead of Createable Objects Click yes. Click no by default to do Programmable Objects.</source>
        <translation>Normalerweise sucht das Programm nach erstellbaren Objekten (Createable); wahlweise kann es nach programmierbaren Objekten (Programmable) suchen, etwa den Spalten eines Rasters. Wenn Sie programmierbare statt erstellbarer Objekte wünschen, klicken Sie auf Ja. Klicken Sie sonst auf Nein.</translation>
    </message>
    <message>
        <source>Createable / Programmable Objects</source>
        <translation>Erstellbare / programmierbare Objekte</translation>
    </message>
</context>
<context>
    <name>morvane::ToolCommands</name>
    <message>
        <source> %1%2 Occured. Canceling Action</source>
        <translation> %1%2 aufgetreten. Aktion wird abgebrochen</translation>
    </message>
</context>
<context>
    <name>morvane::ToolsPage</name>
    <message>
        <source>Add  Shortcut</source>
        <translation>Verknüpfung  hinzufügen</translation>
    </message>
    <message>
        <source>The shortcut list could not be saved: %1</source>
        <translation>Die Verknüpfungsliste konnte nicht gespeichert werden: %1</translation>
    </message>
</context>
<context>
    <name>morvane::UndoSteps</name>
    <message>
        <source>BackColor of %1</source>
        <translation>BackColor von %1</translation>
    </message>
    <message>
        <source>BackColor of all captions</source>
        <translation>BackColor aller Beschriftungen</translation>
    </message>
    <message>
        <source>BackColor of all text fields</source>
        <translation>BackColor aller Textfelder</translation>
    </message>
    <message>
        <source>ForeColor of all captions</source>
        <translation>ForeColor aller Beschriftungen</translation>
    </message>
    <message>
        <source>ForeColor of all text fields</source>
        <translation>ForeColor aller Textfelder</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
    <message>
        <source>Move of %1</source>
        <translation>Verschieben von %1</translation>
    </message>
    <message>
        <source>Size of %1</source>
        <translation>Größe von %1</translation>
    </message>
    <message>
        <source>New control %1(%2)</source>
        <translation>Neues Steuerelement %1(%2)</translation>
    </message>
    <message>
        <source>New column of TDBGrid1</source>
        <translation>Neue Spalte von TDBGrid1</translation>
    </message>
    <message>
        <source>Restore All Form Defaults</source>
        <translation>Alle Standardwerte des Formulars wiederherstellen</translation>
    </message>
    <message>
        <source>Shared layout</source>
        <translation>Gemeinsames Layout</translation>
    </message>
    <message>
        <source>Reset My Changes</source>
        <translation>Meine Änderungen verwerfen</translation>
    </message>
</context>
<context>
    <name>morvane::ValueLists</name>
    <message>
        <source>1 - TextLeft</source>
        <translation>1 - Text links</translation>
    </message>
    <message>
        <source>0 - TextRight</source>
        <translation>0 - Text rechts</translation>
    </message>
    <message>
        <source>1 - FixedSingle</source>
        <translation>1 - Fest einfach</translation>
    </message>
    <message>
        <source>0 - None</source>
        <translation>0 - Keine</translation>
    </message>
    <message>
        <source>2 - Center</source>
        <translation>2 - Zentriert</translation>
    </message>
    <message>
        <source>3 - General</source>
        <translation>3 - Standard</translation>
    </message>
    <message>
        <source>0 - Left</source>
        <translation>0 - Links</translation>
    </message>
    <message>
        <source>1 - Right</source>
        <translation>1 - Rechts</translation>
    </message>
    <message>
        <source>1 - BlackLine</source>
        <translation>1 - Schwarze Linie</translation>
    </message>
    <message>
        <source>2 - DarkGrayLine</source>
        <translation>2 - Dunkelgraue Linie</translation>
    </message>
    <message>
        <source>4 - Inset</source>
        <translation>4 - Vertieft</translation>
    </message>
    <message>
        <source>0 - NoDividers</source>
        <translation>0 - Keine Trennlinien</translation>
    </message>
    <message>
        <source>3 - Raised</source>
        <translation>3 - Erhaben</translation>
    </message>
    <message>
        <source>5 - UseForeColor</source>
        <translation>5 - Vordergrundfarbe</translation>
    </message>
    <message>
        <source>0 - Bound</source>
        <translation>0 - Gebunden</translation>
    </message>
    <message>
        <source>1 - Unbound</source>
        <translation>1 - Ungebunden</translation>
    </message>
    <message>
        <source>2 - crptToFile</source>
        <translation>2 - crptToFile (Datei)</translation>
    </message>
    <message>
        <source>1 - crptToPrinter</source>
        <translation>1 - crptToPrinter (Drucker)</translation>
    </message>
    <message>
        <source>0 - crptToWindow</source>
        <translation>0 - crptToWindow (Fenster)</translation>
    </message>
    <message>
        <source>0 - Manual</source>
        <translation>0 - Manuell</translation>
    </message>
    <message>
        <source>1 - Automatic</source>
        <translation>1 - Automatisch</translation>
    </message>
    <message>
        <source>0 - Move Last</source>
        <translation>0 - Zum letzten</translation>
    </message>
    <message>
        <source>1 - EOF</source>
        <translation>1 - Dateiende</translation>
    </message>
    <message>
        <source>2 - AddNew</source>
        <translation>2 - Neu anfügen</translation>
    </message>
    <message>
        <source>0 - Single</source>
        <translation>0 - Einfach</translation>
    </message>
    <message>
        <source>1 - Repeat</source>
        <translation>1 - Wiederholen</translation>
    </message>
    <message>
        <source>4 - InsetHeavy</source>
        <translation>4 - Stark vertieft</translation>
    </message>
    <message>
        <source>3 - InsetLight</source>
        <translation>3 - Leicht vertieft</translation>
    </message>
    <message>
        <source>2 - RaisedHeavy</source>
        <translation>2 - Stark erhaben</translation>
    </message>
    <message>
        <source>1 - RaisedLight</source>
        <translation>1 - Leicht erhaben</translation>
    </message>
    <message>
        <source>2 - Manual</source>
        <translation>2 - Manuell</translation>
    </message>
    <message>
        <source>3 - Notify</source>
        <translation>3 - Benachrichtigen</translation>
    </message>
    <message>
        <source>0 - Default</source>
        <translation>0 - Standard</translation>
    </message>
    <message>
        <source>1 - Arrow</source>
        <translation>1 - Pfeil</translation>
    </message>
    <message>
        <source>2 - Cross</source>
        <translation>2 - Kreuz</translation>
    </message>
    <message>
        <source>3 - Ibeam</source>
        <translation>3 - Textcursor</translation>
    </message>
    <message>
        <source>4 - Icon</source>
        <translation>4 - Symbol</translation>
    </message>
    <message>
        <source>5 - Size</source>
        <translation>5 - Größe</translation>
    </message>
    <message>
        <source>6 - SizeNW</source>
        <translation>6 - Größe NW</translation>
    </message>
    <message>
        <source>7 - SizeNS</source>
        <translation>7 - Größe NS</translation>
    </message>
    <message>
        <source>8 - SizeNWSE</source>
        <translation>8 - Größe NWSO</translation>
    </message>
    <message>
        <source>9 - SizeEW</source>
        <translation>9 - Größe OW</translation>
    </message>
    <message>
        <source>10 - UpArrow</source>
        <translation>10 - Pfeil nach oben</translation>
    </message>
    <message>
        <source>11 - Hourglass</source>
        <translation>11 - Sanduhr</translation>
    </message>
    <message>
        <source>12 - NoDrop</source>
        <translation>12 - Nicht ablegen</translation>
    </message>
    <message>
        <source>13 - ArrowHourglass</source>
        <translation>13 - Pfeil und Sanduhr</translation>
    </message>
    <message>
        <source>14 - ArrowQuestion</source>
        <translation>14 - Pfeil und Fragezeichen</translation>
    </message>
    <message>
        <source>15 - SizeAll</source>
        <translation>15 - Größe alle</translation>
    </message>
    <message>
        <source>99 - Custom</source>
        <translation>99 - Benutzerdefiniert</translation>
    </message>
    <message>
        <source>4 - crptCSV</source>
        <translation>4 - crptCSV</translation>
    </message>
    <message>
        <source>3 - crptDIF</source>
        <translation>3 - crptDIF</translation>
    </message>
    <message>
        <source>0 - crptRecord</source>
        <translation>0 - crptRecord</translation>
    </message>
    <message>
        <source>1 - crptTabSep</source>
        <translation>1 - crptTabSep</translation>
    </message>
    <message>
        <source>6 - crptTabSepText</source>
        <translation>6 - crptTabSepText</translation>
    </message>
    <message>
        <source>2 - crptText</source>
        <translation>2 - crptText</translation>
    </message>
    <message>
        <source>0 - Table</source>
        <translation>0 - Tabelle</translation>
    </message>
    <message>
        <source>1 - Dynaset</source>
        <translation>1 - Dynaset</translation>
    </message>
    <message>
        <source>2 - Snapshot</source>
        <translation>2 - Snapshot</translation>
    </message>
    <message>
        <source>3 - crptAll</source>
        <translation>3 - crptAll (alle Daten)</translation>
    </message>
    <message>
        <source>0 - crptReport</source>
        <translation>0 - crptReport (Berichtsdatei)</translation>
    </message>
    <message>
        <source>0 - User</source>
        <translation>0 - Benutzer</translation>
    </message>
    <message>
        <source>1 - Twip</source>
        <translation>1 - Twip</translation>
    </message>
    <message>
        <source>2 - Point</source>
        <translation>2 - Punkt</translation>
    </message>
    <message>
        <source>3 - Pixel</source>
        <translation>3 - Pixel</translation>
    </message>
    <message>
        <source>4 - Character</source>
        <translation>4 - Zeichen</translation>
    </message>
    <message>
        <source>5 - Inch</source>
        <translation>5 - Zoll</translation>
    </message>
    <message>
        <source>6 - Millimeter</source>
        <translation>6 - Millimeter</translation>
    </message>
    <message>
        <source>7 - Centimeter</source>
        <translation>7 - Zentimeter</translation>
    </message>
    <message>
        <source>4 - Automatic</source>
        <translation>4 - Automatisch</translation>
    </message>
    <message>
        <source>3 - Both</source>
        <translation>3 - Beide</translation>
    </message>
    <message>
        <source>1 - Horizontal</source>
        <translation>1 - Horizontal</translation>
    </message>
    <message>
        <source>2 - Vertical</source>
        <translation>2 - Vertikal</translation>
    </message>
    <message>
        <source>0 - Office</source>
        <translation>0 - Office</translation>
    </message>
    <message>
        <source>1 - Windows95</source>
        <translation>1 - Windows95</translation>
    </message>
    <message>
        <source>1 - TabsOnBottom</source>
        <translation>1 - Register unten</translation>
    </message>
    <message>
        <source>2 - TabsOnLeft</source>
        <translation>2 - Register links</translation>
    </message>
    <message>
        <source>3 - TabsOnRight</source>
        <translation>3 - Register rechts</translation>
    </message>
    <message>
        <source>0 - TabsOnTop</source>
        <translation>0 - Register oben</translation>
    </message>
    <message>
        <source>3 - crptFixedDouble</source>
        <translation>3 - crptFixedDouble (fest doppelt)</translation>
    </message>
    <message>
        <source>1 - crptFixedSingle</source>
        <translation>1 - crptFixedSingle (fest einfach)</translation>
    </message>
    <message>
        <source>0 - crptNoBorder</source>
        <translation>0 - crptNoBorder (kein Rahmen)</translation>
    </message>
    <message>
        <source>2 - crptSizable</source>
        <translation>2 - crptSizable (veränderbar)</translation>
    </message>
    <message>
        <source>0 - Normal</source>
        <translation>0 - Normal</translation>
    </message>
    <message>
        <source>1 - Minimized</source>
        <translation>1 - Minimiert</translation>
    </message>
    <message>
        <source>2 - Maximized</source>
        <translation>2 - Maximiert</translation>
    </message>
</context>
<context>
    <name>morvane::errors</name>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Invalid procedure call or argument</source>
        <translation>Ungültiger Prozeduraufruf oder ungültiges Argument</translation>
    </message>
    <message>
        <source>Overflow</source>
        <translation>Überlauf</translation>
    </message>
    <message>
        <source>Out of memory</source>
        <translation>Nicht genügend Speicher</translation>
    </message>
    <message>
        <source>Subscript out of range</source>
        <translation>Index außerhalb des gültigen Bereichs</translation>
    </message>
    <message>
        <source>Type mismatch</source>
        <translation>Typen unverträglich</translation>
    </message>
    <message>
        <source>Object variable not set</source>
        <translation>Objektvariable nicht festgelegt</translation>
    </message>
    <message>
        <source>Object not an array</source>
        <translation>Objekt ist kein Datenfeld</translation>
    </message>
    <message>
        <source>Object already loaded</source>
        <translation>Objekt bereits geladen</translation>
    </message>
    <message>
        <source>Invalid property value</source>
        <translation>Ungültiger Eigenschaftswert</translation>
    </message>
    <message>
        <source>Invalid property value: no layout slot at that point</source>
        <translation>Ungültiger Eigenschaftswert: An dieser Stelle ist kein Platz im Layout</translation>
    </message>
    <message>
        <source>at most %1 %2</source>
        <translation>höchstens %1 %2</translation>
    </message>
    <message>
        <source>Property is read-only</source>
        <translation>Eigenschaft ist schreibgeschützt</translation>
    </message>
    <message>
        <source>Object doesn&apos;t support this property or method</source>
        <translation>Objekt unterstützt diese Eigenschaft oder Methode nicht</translation>
    </message>
    <message>
        <source>Method or data member not found</source>
        <translation>Methode oder Datenobjekt nicht gefunden</translation>
    </message>
    <message>
        <source>Cannot create a control of class %1</source>
        <translation>Ein Steuerelement der Klasse %1 kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>Object doesn&apos;t support this action</source>
        <translation>Objekt unterstützt diese Aktion nicht</translation>
    </message>
    <message>
        <source>Wrong number of arguments or invalid property assignment</source>
        <translation>Falsche Anzahl an Argumenten oder ungültige Zuweisung zu einer Eigenschaft</translation>
    </message>
    <message>
        <source>Invalid picture</source>
        <translation>Ungültiges Bild</translation>
    </message>
    <message>
        <source>Printer error</source>
        <translation>Druckerfehler</translation>
    </message>
    <message>
        <source>The designer window is not available in this build</source>
        <translation>Das Designerfenster ist in diesem Build nicht verfügbar</translation>
    </message>
    <message>
        <source>The designer window needs a QApplication</source>
        <translation>Das Designerfenster braucht eine QApplication</translation>
    </message>
    <message>
        <source>File not found</source>
        <translation>Datei nicht gefunden</translation>
    </message>
    <message>
        <source>Device I/O error</source>
        <translation>E/A-Fehler des Geräts</translation>
    </message>
    <message>
        <source>Disk full</source>
        <translation>Datenträger voll</translation>
    </message>
    <message>
        <source>Input past end of file</source>
        <translation>Einlesen hinter Dateiende</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>Zugriff verweigert</translation>
    </message>
    <message>
        <source>Path/File access error</source>
        <translation>Fehler beim Zugriff auf Pfad/Datei</translation>
    </message>
    <message>
        <source>Not a regular file: %1</source>
        <translation>Keine normale Datei: %1</translation>
    </message>
    <message>
        <source>Locked by another save: %1</source>
        <translation>Von einem anderen Speichervorgang gesperrt: %1</translation>
    </message>
    <message>
        <source>The form name &quot;%1&quot; cannot name its defaults file: it must be a plain name, without a folder</source>
        <translation>Der Formularname &quot;%1&quot; kann seine Standardwertedatei nicht benennen: Er muss ein einfacher Name ohne Ordner sein</translation>
    </message>
    <message>
        <source>No private folder for the master password file: set HOME or MORVANE_WINDOWS_DIR</source>
        <translation>Kein privater Ordner für die Master-Passwortdatei: Setzen Sie HOME oder MORVANE_WINDOWS_DIR</translation>
    </message>
    <message>
        <source>The master password file is damaged (its first line is empty): %1</source>
        <translation>Die Master-Passwortdatei ist beschädigt (ihre erste Zeile ist leer): %1</translation>
    </message>
    <message>
        <source>The master password was not confirmed</source>
        <translation>Das Master-Passwort wurde nicht bestätigt</translation>
    </message>
    <message>
        <source>Couldn&apos;t find file &apos;%1&apos;.</source>
        <translation>Datei &apos;%1&apos; nicht gefunden.</translation>
    </message>
    <message>
        <source>Couldn&apos;t connect to &apos;%1&apos;: %2</source>
        <translation>Keine Verbindung zu &apos;%1&apos;: %2</translation>
    </message>
    <message>
        <source>Qt&apos;s PostgreSQL driver (QPSQL, Debian package libqt6sql6-psql) is not installed.</source>
        <translation>Der PostgreSQL-Treiber von Qt (QPSQL, Debian-Paket libqt6sql6-psql) ist nicht installiert.</translation>
    </message>
    <message>
        <source>The connection text names no database: give it as postgresql://user@host:port/dbname.</source>
        <translation>Der Verbindungstext nennt keine Datenbank: Geben Sie ihn als postgresql://user@host:port/dbname an.</translation>
    </message>
    <message>
        <source>The connection text takes no options after &apos;?&apos;.</source>
        <translation>Der Verbindungstext nimmt nach &apos;?&apos; keine Optionen an.</translation>
    </message>
    <message>
        <source>A password does not belong in the connection text: set PGPASSWORD or use ~/.pgpass.</source>
        <translation>Ein Passwort gehört nicht in den Verbindungstext: Setzen Sie PGPASSWORD oder verwenden Sie ~/.pgpass.</translation>
    </message>
    <message>
        <source>The connection text has an unclosed &apos;[&apos;.</source>
        <translation>Der Verbindungstext hat eine nicht geschlossene &apos;[&apos;.</translation>
    </message>
    <message>
        <source>The connection text has text after &apos;]&apos;.</source>
        <translation>Der Verbindungstext hat Text nach &apos;]&apos;.</translation>
    </message>
    <message>
        <source>The connection text&apos;s port is no number from 1 to 65535.</source>
        <translation>Der Port des Verbindungstextes ist keine Zahl von 1 bis 65535.</translation>
    </message>
    <message>
        <source>Another control of the form is named %1 already</source>
        <translation>Ein anderes Steuerelement des Formulars heißt bereits %1</translation>
    </message>
    <message>
        <source>The layout creates more elements than the %1 one layout may create (MORVANE_MAX_CREATED_ELEMENTS)</source>
        <translation>Das Layout legt mehr Elemente an als die %1, die ein Layout anlegen darf (MORVANE_MAX_CREATED_ELEMENTS)</translation>
    </message>
    <message>
        <source>The connection text names more than one server.</source>
        <translation>Der Verbindungstext nennt mehr als einen Server.</translation>
    </message>
    <message>
        <source>The server did not answer within %1 ms.</source>
        <translation>Der Server hat nicht innerhalb von %1 ms geantwortet.</translation>
    </message>
    <message>
        <source>%1 The field was not added.</source>
        <translation>%1 Das Feld wurde nicht hinzugefügt.</translation>
    </message>
    <message>
        <source>%1 The field may or may not have been added.</source>
        <translation>%1 Das Feld wurde vielleicht hinzugefügt, vielleicht nicht.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a name the database can take: a name is not empty, at most 64 characters long, does not start with a blank and holds no control character and none of . ! ` [ ]</source>
        <translation>&apos;%1&apos; ist kein Name, den die Datenbank annimmt: Ein Name ist nicht leer, höchstens 64 Zeichen lang, beginnt nicht mit einem Leerzeichen und enthält kein Steuerzeichen und keines von . ! ` [ ]</translation>
    </message>
    <message>
        <source>Record is deleted.</source>
        <translation>Datensatz ist gelöscht.</translation>
    </message>
    <message>
        <source>Field &apos;%1&apos; is already on file in table &apos;%2&apos;.</source>
        <translation>Das Feld &apos;%1&apos; ist in der Tabelle &apos;%2&apos; bereits vorhanden.</translation>
    </message>
    <message>
        <source>Invalid field data type.</source>
        <translation>Ungültiger Felddatentyp.</translation>
    </message>
    <message>
        <source>Item not found in this collection.</source>
        <translation>Element in dieser Auflistung nicht gefunden.</translation>
    </message>
    <message>
        <source>The record source is a SELECT statement, not a table: a new field needs a table.</source>
        <translation>Die Datensatzquelle ist eine SELECT-Anweisung, keine Tabelle: Ein neues Feld braucht eine Tabelle.</translation>
    </message>
    <message>
        <source>No layout store for &quot;%1&quot;: use files or postgresql://user@host:port/dbname</source>
        <translation>Kein Layoutspeicher für &quot;%1&quot;: Verwenden Sie files oder postgresql://user@host:port/dbname</translation>
    </message>
    <message>
        <source>The layouts of %1 are kept in their own folder</source>
        <translation>Die Layouts von %1 liegen in einem eigenen Ordner</translation>
    </message>
    <message>
        <source>A layout store is named postgresql://user@host:port/dbname, not &quot;%1&quot;</source>
        <translation>Ein Layoutspeicher heißt postgresql://user@host:port/dbname, nicht &quot;%1&quot;</translation>
    </message>
    <message>
        <source>The layout server did not answer</source>
        <translation>Der Layoutserver hat nicht geantwortet</translation>
    </message>
    <message>
        <source>The layout server did not answer; the save is kept in %1 and sent when the server answers again</source>
        <translation>Der Layoutserver hat nicht geantwortet; die Speicherung wird in %1 aufbewahrt und gesendet, sobald der Server wieder antwortet</translation>
    </message>
    <message>
        <source>Too large to read: %1</source>
        <translation>Zu groß zum Lesen: %1</translation>
    </message>
    <message>
        <source>Too large to save: %1</source>
        <translation>Zu groß zum Speichern: %1</translation>
    </message>
    <message>
        <source>unknown kind %1</source>
        <translation>unbekannte Art %1</translation>
    </message>
    <message>
        <source>unknown layer %1</source>
        <translation>unbekannte Ebene %1</translation>
    </message>
    <message>
        <source>No version %1 of %2</source>
        <translation>Keine Version %1 von %2</translation>
    </message>
    <message>
        <source>Not a folder: %1</source>
        <translation>Kein Ordner: %1</translation>
    </message>
    <message>
        <source>The defaults of a form have no personal layer</source>
        <translation>Die Standardwerte eines Formulars haben keine persönliche Ebene</translation>
    </message>
    <message>
        <source>No configuration folder for personal layouts: set HOME</source>
        <translation>Kein Konfigurationsordner für persönliche Layouts: Setzen Sie HOME</translation>
    </message>
    <message>
        <source>Invalid property value: no layout slot that way</source>
        <translation>Ungültiger Eigenschaftswert: In dieser Richtung ist kein Platz im Layout</translation>
    </message>
    <message>
        <source>with the form&apos;s name its defaults file&apos;s name would hold more than %1 bytes</source>
        <translation>mit dem Namen des Formulars hätte der Name seiner Standardwertedatei mehr als %1 Bytes</translation>
    </message>
    <message>
        <source>it holds a NUL character</source>
        <translation>er enthält ein NUL-Zeichen</translation>
    </message>
    <message>
        <source>it must be a name under the current directory, without &quot;..&quot;</source>
        <translation>er muss ein Name unterhalb des aktuellen Verzeichnisses sein, ohne &quot;..&quot;</translation>
    </message>
    <message>
        <source>its last part may hold at most %1 bytes</source>
        <translation>sein letzter Teil darf höchstens %1 Bytes haben</translation>
    </message>
    <message>
        <source>The current directory cannot be read (%1), perhaps because it was removed: no layout can be read or saved there</source>
        <translation>Das aktuelle Verzeichnis kann nicht gelesen werden (%1), vielleicht wurde es entfernt: Dort lässt sich kein Layout lesen oder speichern</translation>
    </message>
    <message>
        <source>The base name &quot;%1&quot; cannot name a layout file: %2</source>
        <translation>Der Basisname &quot;%1&quot; kann keine Layoutdatei benennen: %2</translation>
    </message>
    <message>
        <source>Reading the layout tables</source>
        <translation>Lesen der Layouttabellen</translation>
    </message>
    <message>
        <source>Making the layout tables</source>
        <translation>Anlegen der Layouttabellen</translation>
    </message>
    <message>
        <source>Reading a layout</source>
        <translation>Lesen eines Layouts</translation>
    </message>
    <message>
        <source>Saving a layout</source>
        <translation>Speichern eines Layouts</translation>
    </message>
    <message>
        <source>Saving a layout&apos;s history</source>
        <translation>Speichern des Verlaufs eines Layouts</translation>
    </message>
    <message>
        <source>Deleting a layout</source>
        <translation>Löschen eines Layouts</translation>
    </message>
    <message>
        <source>Listing the layouts</source>
        <translation>Auflisten der Layouts</translation>
    </message>
    <message>
        <source>Reading a layout&apos;s history</source>
        <translation>Lesen des Verlaufs eines Layouts</translation>
    </message>
    <message>
        <source>The layout server sent %1 damaged</source>
        <translation>Der Layoutserver hat %1 beschädigt gesendet</translation>
    </message>
    <message>
        <source>The layout server sent a version of %1 damaged</source>
        <translation>Der Layoutserver hat eine Version von %1 beschädigt gesendet</translation>
    </message>
    <message>
        <source>Invalid property value: a splitter&apos;s pane moves only among the panes of its splitter, and none is at that point</source>
        <translation>Ungültiger Eigenschaftswert: Ein Bereich eines Teilers wird nur zwischen den Bereichen seines Teilers verschoben, und an dieser Stelle ist keiner</translation>
    </message>
    <message>
        <source>Invalid property value: a splitter&apos;s pane fills its splitter across: it moves only along it</source>
        <translation>Ungültiger Eigenschaftswert: Ein Bereich eines Teilers füllt den Teiler quer aus: Er wird nur entlang des Teilers verschoben</translation>
    </message>
    <message>
        <source>Invalid property value: a form layout row moves as one row, its label with its field, and a grid cell takes one control</source>
        <translation>Ungültiger Eigenschaftswert: Eine Zeile eines Formularlayouts wird als eine Zeile verschoben, ihre Beschriftung mit ihrem Feld, und eine Rasterzelle nimmt nur ein Steuerelement auf</translation>
    </message>
    <message>
        <source>Invalid property value: a form layout row keeps its label before its field: the row moves only up or down</source>
        <translation>Ungültiger Eigenschaftswert: Eine Zeile eines Formularlayouts behält ihre Beschriftung vor ihrem Feld: Die Zeile wird nur nach oben oder unten verschoben</translation>
    </message>
</context>
</TS>
