#!/usr/bin/env bash
# Draws the main window's pictures as small SVGs and renders them to PNG with rsvg-convert
# (package librsvg2-bin). The PNGs are committed; run this again after changing a drawing.
# The program loads each picture by its old name ("/Up24.gif" -> Up24.png).
set -euo pipefail
cd "$(dirname "$0")"
command -v rsvg-convert >/dev/null || { echo "rsvg-convert missing: apt-get install librsvg2-bin" >&2; exit 1; }

render() {  # name width height svg-body
  local name=$1 w=$2 h=$3 body=$4
  printf '<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="0 0 %s %s">%s</svg>\n' \
    "$w" "$h" "$w" "$h" "$body" | rsvg-convert -w "$w" -h "$h" -o "$name.png"
}

# 24 x 24 tool-bar pictures; each drawing takes its main colour and its shade.
disk() { echo "<rect x='3' y='3' width='18' height='18' rx='2' fill='$1' stroke='$2'/><rect x='7' y='3' width='10' height='6' fill='#fff' stroke='$2'/><rect x='6' y='13' width='12' height='8' fill='#eee' stroke='$2'/>"; }
saveas() { echo "$(disk "$1" "$2")<path d='M14 20 L22 12 L24 14 L16 22 Z' fill='#f0c040' stroke='$2'/>"; }
import() { echo "<path d='M4 4 H15 L20 9 V21 H4 Z' fill='#fff' stroke='$2'/><path d='M8 13 H14 V10 L19 15 L14 20 V17 H8 Z' fill='$1' stroke='$2'/>"; }
arrow_up() { echo "<path d='M12 2 L21 12 H16 V22 H8 V12 H3 Z' fill='$1' stroke='$2' stroke-width='1.2'/>"; }
arrow_down() { echo "<path d='M12 22 L21 12 H16 V2 H8 V12 H3 Z' fill='$1' stroke='$2' stroke-width='1.2'/>"; }

render Save24 24 24 "$(disk '#3a6ea5' '#1d3d63')"
render Save_Disabled24 24 24 "$(disk '#b8b8b8' '#8a8a8a')"
render SaveAs24 24 24 "$(saveas '#3a6ea5' '#1d3d63')"
render SaveAs_Disabled24 24 24 "$(saveas '#b8b8b8' '#8a8a8a')"
render Import24 24 24 "$(import '#3b9a3b' '#245f24')"
render Import_Disabled24 24 24 "$(import '#b8b8b8' '#8a8a8a')"
render Up24 24 24 "$(arrow_up '#3b9a3b' '#245f24')"
render Up_Disabled24 24 24 "$(arrow_up '#b8b8b8' '#8a8a8a')"
render Down24 24 24 "$(arrow_down '#3a6ea5' '#1d3d63')"
render Down_Disabled24 24 24 "$(arrow_down '#b8b8b8' '#8a8a8a')"
# Disconnect: a plug pulled apart; Stop: the red octagon; Exit Editor: a door with an arrow.
render Stop24 24 24 "<path d='M2 12 H8' stroke='#333' stroke-width='2'/><rect x='7' y='7' width='5' height='10' rx='1' fill='#c03030'/><rect x='14' y='7' width='5' height='10' rx='1' fill='#c03030'/><path d='M19 10 H23 M19 14 H23' stroke='#333' stroke-width='2'/>"
render stop3 24 24 "<path d='M8 2 H16 L22 8 V16 L16 22 H8 L2 16 V8 Z' fill='#d02020' stroke='#701010'/><rect x='7' y='10.5' width='10' height='3' fill='#fff'/>"
render Exit24 24 24 "<rect x='4' y='3' width='11' height='18' fill='#a07040' stroke='#503010'/><circle cx='12' cy='12' r='1' fill='#fff'/><path d='M13 12 H22 M18 8 L22 12 L18 16' stroke='#245f24' stroke-width='2' fill='none'/>"
render Help16 16 16 "<circle cx='8' cy='8' r='7' fill='#d03030' stroke='#701010'/><rect x='7' y='3.5' width='2' height='6' fill='#fff'/><rect x='7' y='11' width='2' height='2' fill='#fff'/>"

# The frame's icon: a key telephone.
render frameicon 32 32 "<rect x='3' y='12' width='26' height='17' rx='3' fill='#4a5a7a' stroke='#202840'/><path d='M5 10 Q16 2 27 10 L24 13 H8 Z' fill='#202840'/><g fill='#e0e4f0'><rect x='8' y='16' width='4' height='3'/><rect x='14' y='16' width='4' height='3'/><rect x='20' y='16' width='4' height='3'/><rect x='8' y='22' width='4' height='3'/><rect x='14' y='22' width='4' height='3'/><rect x='20' y='22' width='4' height='3'/></g>"

# Tool panels: headings on a dark slate, buttons on lighter slates by state.
grad() { echo "<defs><linearGradient id='g' x1='0' y1='0' x2='0' y2='1'><stop offset='0' stop-color='$1'/><stop offset='1' stop-color='$2'/></linearGradient></defs><rect width='125' height='$3' fill='url(#g)'/>"; }
render ZVKToolLabel 125 23 "$(grad '#5a6080' '#3a3f5a' 23)"
render ZVKToolBtnBackground 125 22 "$(grad '#dcdce6' '#c8c8d4' 22)"
render ZVKToolBtnIdle 125 22 "$(grad '#e6e6ee' '#d0d0dc' 22)"
render ZVKToolBtnRollover 125 22 "$(grad '#f4f4fa' '#dcdcec' 22)"
render ZVKToolBtnSelected 125 22 "$(grad '#ffe9a8' '#f0c860' 22)"
render ZVKToolBtnRollSelect 125 22 "$(grad '#fff3c8' '#f6d680' 22)"

# The splash picture shown while no configuration is open.
render "ZVK Splash Screen" 600 400 "<defs><linearGradient id='b' x1='0' y1='0' x2='1' y2='1'><stop offset='0' stop-color='#3a3f5a'/><stop offset='1' stop-color='#6a7090'/></linearGradient></defs><rect width='600' height='400' rx='12' fill='url(#b)'/><g transform='translate(250 90) scale(3.2)' opacity='0.9'><rect x='3' y='12' width='26' height='17' rx='3' fill='#e0e4f0'/><path d='M5 10 Q16 2 27 10 L24 13 H8 Z' fill='#c8cce0'/><g fill='#4a5a7a'><rect x='8' y='16' width='4' height='3'/><rect x='14' y='16' width='4' height='3'/><rect x='20' y='16' width='4' height='3'/><rect x='8' y='22' width='4' height='3'/><rect x='14' y='22' width='4' height='3'/><rect x='20' y='22' width='4' height='3'/></g></g><text x='300' y='275' font-family='Liberation Sans, sans-serif' font-size='34' font-weight='bold' fill='#ffffff' text-anchor='middle'>ZVK System Administrator 3</text><text x='300' y='315' font-family='Liberation Sans, sans-serif' font-size='18' fill='#e0e4f0' text-anchor='middle'>ZVK-40 and ZVK-80/160</text>"
# The record selector's steps: a bar and a triangle, pointing back or forward.
render StepBack24 24 24 "<rect x='4' y='5' width='3' height='14' fill='#3a6ea5' stroke='#1d3d63'/><path d='M20 4 L9 12 L20 20 Z' fill='#3a6ea5' stroke='#1d3d63' stroke-width='1.2'/>"
render StepForward24 24 24 "<rect x='17' y='5' width='3' height='14' fill='#3a6ea5' stroke='#1d3d63'/><path d='M4 4 L15 12 L4 20 Z' fill='#3a6ea5' stroke='#1d3d63' stroke-width='1.2'/>"

# The check mark beside a passed live command.
render checkicon 32 32 "<circle cx='16' cy='16' r='14' fill='#3b9a3b' stroke='#245f24' stroke-width='1.5'/><path d='M9 16.5 L14 21.5 L23.5 11' stroke='#fff' stroke-width='3.5' fill='none' stroke-linecap='round' stroke-linejoin='round'/>"

# The update screen's licence button, plain and under the pointer.
licence() { echo "<rect x='0.5' y='0.5' width='115' height='17' rx='3' fill='$1' stroke='$2'/><g transform='translate(4 2.5) scale(0.42)'><path d='M4 2 H22 L28 8 V30 H4 Z' fill='#fff' stroke='$2' stroke-width='2'/><path d='M8 12 H24 M8 17 H24 M8 22 H19' stroke='$2' stroke-width='2'/></g><text x='65' y='12.5' font-family='Liberation Sans, sans-serif' font-size='9.5' textLength='94' lengthAdjust='spacingAndGlyphs' fill='$3' text-anchor='middle'>Open Source Licenses</text>"; }
render GPLLicenseInfo 116 18 "$(licence '#e6e6ee' '#5a6080' '#202840')"
render GPLLicenseHilight 116 18 "$(licence '#ffe9a8' '#a07820' '#202840')"

# Operation screens: a light backdrop with the screen's emblem drawn faintly in the lower
# right corner, so the screen's controls stay readable over it. Emblems are drawn on a 32 x 32
# grid like the frame's icon.
backdrop() {  # name emblem
  render "$1" 826 650 "<defs><linearGradient id='s' x1='0' y1='0' x2='0' y2='1'><stop offset='0' stop-color='#f0f0f0'/><stop offset='1' stop-color='#e2e5ee'/></linearGradient></defs><rect width='826' height='650' fill='url(#s)'/><g transform='translate(586 410) scale(6.5)' opacity='0.13'>$2</g>"
}
phone="<rect x='3' y='12' width='26' height='17' rx='3' fill='#4a5a7a'/><path d='M5 10 Q16 2 27 10 L24 13 H8 Z' fill='#202840'/><g fill='#f0f0f0'><rect x='8' y='16' width='4' height='3'/><rect x='14' y='16' width='4' height='3'/><rect x='20' y='16' width='4' height='3'/><rect x='8' y='22' width='4' height='3'/><rect x='14' y='22' width='4' height='3'/><rect x='20' y='22' width='4' height='3'/></g>"
small_phone="<g transform='translate(0 4) scale(0.7)'>$phone</g>"
plus="<path d='M25 2 V14 M19 8 H31' stroke='#245f24' stroke-width='3'/>"
clock="<circle cx='25' cy='8' r='6.5' fill='#fff' stroke='#202840' stroke-width='1.5'/><path d='M25 4 V8 H28' stroke='#202840' stroke-width='1.5' fill='none'/>"
book="<rect x='19' y='1' width='12' height='15' rx='1' fill='#3a6ea5'/><path d='M21 5 H29 M21 8 H29 M21 11 H27' stroke='#fff' stroke-width='1.2'/>"
db="<path d='M4 6 V26 A12 4 0 0 0 28 26 V6' fill='#4a5a7a'/><ellipse cx='16' cy='6' rx='12' ry='4' fill='#202840'/><path d='M4 13 A12 4 0 0 0 28 13 M4 20 A12 4 0 0 0 28 20' stroke='#f0f0f0' fill='none'/>"
small_db="<g transform='scale(0.7)'>$db</g>"
arrow_in="<path d='M26 16 V26 M21 22 L26 28 L31 22' stroke='#245f24' stroke-width='3' fill='none'/>"
arrow_out="<path d='M26 28 V18 M21 22 L26 16 L31 22' stroke='#3a6ea5' stroke-width='3' fill='none'/>"
star="<path d='M25 14 L27 19 L32 19 L28 22 L30 27 L25 24 L20 27 L22 22 L18 19 L23 19 Z' fill='#c08020'/>"
card="<path d='M6 3 H22 L27 8 V29 H6 Z' fill='#4a5a7a'/><g fill='#f0c040'><rect x='9' y='4' width='2' height='5'/><rect x='13' y='4' width='2' height='5'/><rect x='17' y='4' width='2' height='5'/></g><rect x='9' y='13' width='14' height='9' fill='#f0f0f0'/>"
small_card="<g transform='scale(0.7)'>$card</g>"
cycle="<path d='M25 10 A8 8 0 1 1 17 3' stroke='#c03030' stroke-width='3' fill='none'/><path d='M14 0 L20 3 L14 7 Z' fill='#c03030'/>"
chip="<rect x='6' y='6' width='20' height='20' rx='2' fill='#4a5a7a'/><path d='M10 2 V6 M16 2 V6 M22 2 V6 M10 26 V30 M16 26 V30 M22 26 V30 M2 10 H6 M2 16 H6 M2 22 H6 M26 10 H30 M26 16 H30 M26 22 H30' stroke='#202840' stroke-width='2'/><path d='M16 21 V11 M12 15 L16 10 L20 15' stroke='#f0f0f0' stroke-width='2.5' fill='none'/>"
coin="<circle cx='12' cy='16' r='10' fill='#c08020'/><text x='12' y='21' font-family='Liberation Sans, sans-serif' font-size='14' font-weight='bold' fill='#fff' text-anchor='middle'>\$</text>"
lock="<rect x='19' y='17' width='12' height='10' rx='1' fill='#202840'/><path d='M21.5 17 V13 A3.5 3.5 0 0 1 28.5 13 V17' stroke='#202840' stroke-width='2' fill='none'/>"
callerid="<rect x='2' y='6' width='22' height='22' rx='2' fill='#4a5a7a'/><circle cx='9' cy='14' r='3' fill='#f0f0f0'/><path d='M4 22 Q9 16 14 22 Z M16 11 H22 M16 15 H22 M16 19 H20' stroke='#f0f0f0' fill='#f0f0f0' stroke-width='1.5'/>"
mail="<rect x='3' y='8' width='26' height='18' rx='2' fill='#4a5a7a'/><path d='M3 9 L16 19 L29 9' stroke='#f0f0f0' stroke-width='2' fill='none'/>"
small_mail="<g transform='scale(0.7)'>$mail</g>"
wave="<path d='M17 22 L19 17 L21 27 L23 14 L25 30 L27 19 L29 22 H31' stroke='#245f24' stroke-width='1.8' fill='none'/>"
two_mail="<g transform='translate(-2 -4) scale(0.6)'>$mail</g><g transform='translate(13 12) scale(0.6)'>$mail</g><path d='M10 20 Q10 28 17 28 M14 25 L17 28 L14 31' stroke='#c08020' stroke-width='2' fill='none'/>"
bubble="<path d='M18 14 H31 V24 H25 L21 28 V24 H18 Z' fill='#c08020'/>"
model() { echo "<text x='16' y='36' font-family='Liberation Sans, sans-serif' font-size='6' font-weight='bold' fill='#202840' text-anchor='middle'>$1</text>"; }

backdrop SystemNewConnection "$small_phone$plus"
backdrop SystemRecentConnections "$small_phone$clock"
backdrop SystemDirectory "$small_phone$book"
backdrop "ZVK-40 Connect Screen 3" "$phone$(model ZVK-40)"
backdrop "ZVK-80 Connect Screen 3" "$phone$(model ZVK-80/160)"
backdrop SystemResetScreen "$small_phone$cycle"
backdrop SystemUpdateScreen "$chip"
backdrop DatabaseBackup "$small_db$arrow_in"
backdrop DatabaseRestore "$small_db$arrow_out"
backdrop DatabaseInitialize "$small_db$star"
backdrop BackupCF "$small_card$arrow_in"
backdrop RestoreCF "$small_card$arrow_out"
backdrop InitTollRest "$coin$lock"
backdrop InitCallerID "$callerid$star"
backdrop ResetStnPort "$small_phone$cycle"
backdrop VelloraBackup "$small_mail$arrow_in"
backdrop VelloraRestore "$small_mail$arrow_out"
backdrop VelloraImport "$small_mail$wave"
backdrop VelloraMaintenance "$two_mail"
backdrop VelloraInitialize "$small_mail$star"
backdrop VelloraUpdate "$small_mail$bubble"
echo "pictures rendered in $(pwd)"
