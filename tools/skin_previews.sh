#!/usr/bin/env bash
# Renders previews of every page of the generated skin folder with skin-preview: each page as it
# opens (with sample captions in the longest language), with one control hovered and one
# pressed, and the window shape of shaped pages. The main window is also shown with the device
# page in its page area.
#
#   tools/skin_previews.sh [build folder]      (default: build) -> <build>/skin-previews/*.png
set -euo pipefail

build="${1:-build}"
skins="$build/skins"
preview="$build/tools/skin-preview"
out="$build/skin-previews"
[ -x "$preview" ] || { echo "no $preview: build the target skin-preview first" >&2; exit 1; }
[ -f "$skins/skin_main.ini" ] || { echo "no $skins: build the target zk_skins first" >&2; exit 1; }
mkdir -p "$out"
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"

# page | hovered control | pressed control | sample captions (NAME=TEXT~...)
pages=(
  "skin_main.ini|Profile Management|Page1|Page1=Hauptsteuerung~Page2=Makro-Manager~Profile Select=PROFIL 1~Profile Management=SPIELPROFILVERWALTUNG~Light Sync=LICHTSYNCHRONISATION~Language=Deutsch~Ok=OK~Apply=ÜBERNEHMEN~Cancel=ABBRECHEN~Reset=Zurücksetzen~Import=Importieren~Export=Exportieren~RESET DEFAULT=Standard~Device Caption1=ZARKEMO-4100~Device Caption=ZARKEMO-4100~Device Select Popup=ZARKEMO-4100~Device Select Popup Caption=Produkt~SW Version=SW: 1.0.0~HW Version=FW: 1.00~Page Caption=Hauptsteuerung~Update Button=UPDATE"
  "QX740R/skin_assignment.ini|Btn2|Btn3|Key Caption=Tasteneinstellung~Btn1=Klick~Btn9=Klick~Btn2=Menü~Btn10=Menü~Btn3=Mausrad-Klick~Btn11=Mausrad-Klick~Btn4=IE Zurück~Btn12=IE Zurück~Btn5=IE Vorwärts~Btn13=IE Vorwärts~Btn6=Neigen links~Btn14=Neigen links~Btn7=Neigen rechts~Btn15=Neigen rechts~Btn8=Fenster wechseln~Btn16=Fenster wechseln~DPI Setup Box=1600 DPI~DPI Setup Box Caption=DPI~DPI Setup Box Ok=OK~Double Click Caption=Doppelklick~Cursor Speed Caption=Zeigergeschwindigkeit~Scroll Line Caption=Scrollen~Click Slow Caption=langsam~Click Fast Caption=schnell~Cursor Speed Slow Caption=langsam~Cursor Speed Fast Caption=schnell~Scroll Line Slow Caption=langsam~Scroll Line Fast Caption=schnell"
  "skin_page_macro.ini|BUTTON_New|BUTTON_Start_Record|Caption Macro Select=MAKROAUSWAHL~Caption Macro Name=Makroname~Caption Macro Data=Tastendruck~BUTTON_Start_Record=AUFNAHME~Caption Key SeqEx NO=NR.~Caption Key SeqEx Device=GERÄT~Caption Key SeqEx Action=AKT.~Caption Key SeqEx Key=TASTE~Caption Record Option=Aufnahmeoptionen~Caption Delay On=Verzögerungen zwischen Tasten aufnehmen~Caption Delay Off=Ohne Verzögerung~Caption Delay Fixed=Verzögerung~Caption Delay Time=VERZÖGERUNGSZEIT~Caption Record Before=Aufnahme davor starten~Caption Record After=Aufnahme danach starten"
  "skin_macro_manager.ini|Macro_Item_Up|BUTTON_LoopTimes|Caption Title=Makro-Manager~Ok=SPEICHERN~Cancel=ABBRECHEN~Caption Macro Select=MAKROAUSWAHL~Caption Macro Name=Makroname~Caption Macro Data=Tastendruck~BUTTON_Start_Record=AUFNAHME~Caption Key SeqEx NO=NR.~Caption Key SeqEx Device=GERÄT~Caption Key SeqEx Action=AKT.~Caption Key SeqEx Key=TASTE~Caption Insert Option=WIEDERGABEOPTION~Caption Edit Times=Wiederholungen~Caption BUTTON_LoopTimes_Until_Press=Wiederholen bis Tastendruck~Caption BUTTON_LoopTimes_Until_Release=Wiederholen bis Loslassen~Caption Record Option=Aufnahmeoptionen~Caption Delay On=Verzögerungen zwischen Tasten aufnehmen~Caption Delay Off=Ohne Verzögerung~Caption Delay Fixed=Verzögerung~Caption Delay Time=VERZÖGERUNGSZEIT~Caption Record Before=Aufnahme davor starten~Caption Record After=Aufnahme danach starten"
  "skin_select_macro.ini|Macro Select|Repeat Always|Caption Title=Makro zuweisen~Caption Macro Select=BITTE EIN MAKRO AUS DER LISTE WÄHLEN~Macro Select=Makro 1~Caption Repeat Times=Wiederholungen~Caption Repeat Always=Wiederholen bis Tastendruck~Caption Repeat Break=Wiederholen bis Loslassen~Ok=OK~Cancel=ABBRECHEN"
  "skin_macro_insert.ini|Insert Mode Select|BUTTON_Delay_OFF|Insert Mode Select=VERZÖGERUNG DANACH EINFÜGEN~Caption Record Mode=Aufnahmeoptionen~Caption Delay On=Verzögerungen zwischen Tasten aufnehmen~Caption Delay Off=Ohne Verzögerung~Caption Delay Fixed=Verzögerung~BUTTON_Start_Record=AUFNAHME~Ok=OK~Cancel=ABBRECHEN"
  "skin_macro_insert_delay.ini|Ok|Insert Mode Select|Insert Mode Select=VERZÖGERUNG DAVOR EINFÜGEN~Caption Delay Fixed=Verzögerung einfügen~Ok=OK~Cancel=ABBRECHEN"
  "skin_message.ini|Cancel|Ok|Caption Title=Standard~Caption Message=Möchten Sie das aktuelle Profil wirklich auf die Werkseinstellungen zurücksetzen?~Caption Message1=Wir empfehlen, vor dem Zurücksetzen des Profils zu speichern!~Ok=OK~Cancel=ABBRECHEN"
  "skin_message_hint.ini|Exit|Ok|Caption Title=Warnung!~Caption Message=MINDESTENS EINE TASTE MUSS „KLICK“ SEIN~Ok=OK"
  "skin_update_hint.ini|DeviceSel2|Update|Caption Title=UPDATE~DeviceSel1=ZARKEMO-4100(QX740R F/W file, V: 1.00)~DeviceSel2=ZARKEMO-4100(QX740R F/W file, V: 1.00)~Cancel=ABBRECHEN~Update=UPDATE~Download=HERUNTERLADEN"
  "skin_update_exe.ini|Borwse|Close|Caption Title=UPDATE~Caption Path=PFAD (LOKAL)~Caption Download FileName=ZARKEMO-4100(V: 1.00)~Caption State=Firmware wird geschrieben~Caption Hint=Während des Updates Gerät nicht ausschalten oder ab-/anstecken!~Close=SCHLIESSEN"
  "skin_shortcut.ini|Ctrl|Shift|Caption Title=Tastenkombination~Caption Single Key=Einzeltaste~None=KEINE~Ctrl=Ctrl~Shift=Shift~Alt=Alt~Win+=Win~Ok=OK~Cancel=ABBRECHEN"
  "skin_fire_button.ini|btn|Ok|Caption Title=Mausklick~Button Caption=Taste~btn=Linksklick~Speed Caption=Geschwindigkeit~Times Caption=Anzahl~Speed Hint Caption=Geschwindigkeit (Wertebereich 1 bis 255; je kleiner der Wert, desto schneller)~Times Hint Caption=Anzahl (Wertebereich 0 bis 255, 0: Ende beim Loslassen der Taste)~Ok=OK~Cancel=ABBRECHEN"
  "skin_fire_keyboard.ini|Cancel|Ok|Caption Title=Tastaturtasten~Button Caption=Taste~Speed Caption=Geschwindigkeit~Times Caption=Anzahl~Speed Hint Caption=Geschwindigkeit (Wertebereich 1 bis 255; je kleiner der Wert, desto schneller)~Times Hint Caption=Anzahl (Wertebereich 0 bis 255, 0: Ende beim Loslassen der Taste)~Ok=OK~Cancel=ABBRECHEN"
  "skin_lanuch_program.ini|browser|Ok|Caption Title=Programm starten~Hint Caption=Programm eingeben oder auswählen~Hint1 Caption=Diese Funktion erfordert eine korrekte Einrichtung der Software, damit sie richtig ausgeführt wird!~Ok=OK~Cancel=ABBRECHEN"
  "skin_send_string.ini|Cancel|Ok|Caption Title=Zeichenfolge zuweisen~Hint Caption=Bitte Zeichenfolge eingeben~Hint1 Caption=Diese Funktion erfordert eine korrekte Einrichtung der Software, damit sie richtig ausgeführt wird!~Ok=OK~Cancel=ABBRECHEN"
  "skin_color_choice.ini|[1][2]|custom color|Caption Title=FARBSTEUERUNG~rgb_edit=27C6B8~Ok=OK~Cancel=ABBRECHEN"
  "skin_colorEx_choice.ini|Direction Left|standard color|Caption Title=FARBSTEUERUNG~rgb_edit=27C6B8~Light Speed Caption=Geschwindigkeit~Light Bright Caption=Helligkeit~Play Time Caption=ZEIT~Play Time Caption1=Sekunden~Direction Caption=RICHTUNG~Ok=OK~Cancel=ABBRECHEN"
  "skin_profile_manager.ini|Profile2|Profile1|Caption Title=SPIELPROFILVERWALTUNG~Caption Profile List=PROFILLISTE~Caption Profile Item=PROFILEINTRAG~Caption Profile Name=PROFILNAME~Caption Profile Path=PFAD ZUR PROGRAMMDATEI (*.EXE)~Profile1_1=PROFIL1~Profile2_1=PROFIL2~Profile3_1=PROFIL3~Profile4_1=PROFIL4~Profile5_1=PROFIL5~Profile1=Standard~Profile2=Rennspiel~Profile3=Shooter~Profile4=Büro~Profile5=Bildbearbeitung~Profile Apply=ÜBERNEHMEN~Ok=OK~Cancel=ABBRECHEN"
  "skin_synchronize.ini|Device Icon Keyboard|Device Icon Mouse|Caption Title=LICHTSYNCHRONISATION~Light Effect Caption=Lichteffekt~Light Effect Select=Farbzyklus~Light Speed Caption=Geschwindigkeit~Light Speed Slow Caption=langsam~Light Speed Fast Caption=schnell~Light Bright Caption=Helligkeit~Light Bright Off Caption=dunkel~Light Bright Bright Caption=hell~Caption UserDef=Grundfarbe~Caption current color=Vorschau~Color Preview R Caption=R:~Color Preview G Caption=G:~Color Preview B Caption=B:~Ok=SPEICHERN~Cancel=ABBRECHEN"
)

for entry in "${pages[@]}"; do
  IFS='|' read -r page hover press texts <<<"$entry"
  name="$(basename "$page" .ini)"
  args=()
  IFS='~' read -r -a pairs <<<"$texts"
  for pair in "${pairs[@]}"; do
    args+=(--text "$pair")
  done
  "$preview" --skins "$skins" "$page" "$out/$name.png" "${args[@]}" --mask "$out/${name}_shape.png"
  "$preview" --skins "$skins" "$page" "$out/${name}_hover_press.png" "${args[@]}" \
    --hover "$hover" --press "$press"
done
echo "previews in $out"
