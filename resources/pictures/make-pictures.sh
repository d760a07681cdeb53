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
echo "pictures rendered in $(pwd)"
