#!/bin/sh
# Draws docs/manager_window.png, the sketch of the manager window in the user guide. It follows
# res/dialogs/DLG_VELKIN_MANAGER.res; redraw it when that layout changes.
# Needs ImageMagick 6 (convert) and the DejaVu fonts.
set -eu

docs=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$docs")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

font=DejaVu-Sans
bold=DejaVu-Sans-Bold
W=1200
H=780

# Interface colours of a dark host theme.
bg='#333333'
panel='#3c3c3c'
field='#262626'
line='#555555'
text='#d8d8d8'
dim='#9a9a9a'
accent='#5b8fc7'

# Helpers write draw primitives into one MVG file, drawn at the end.
mvg="$tmp/ui.mvg"
: > "$mvg"
rect() { echo "fill '$5' stroke '$line' stroke-width 1 rectangle $1,$2 $3,$4" >> "$mvg"; }
label() { echo "fill '${4:-$text}' stroke none font '$font' font-size ${5:-14} text $1,$2 \"$3\"" >> "$mvg"; }
blabel() { echo "fill '${4:-$text}' stroke none font '$bold' font-size ${5:-14} text $1,$2 \"$3\"" >> "$mvg"; }
button() { rect "$1" "$2" "$3" $(($2 + 24)) '#4a4a4a'; label $(($1 + 10)) $(($2 + 17)) "$4"; }
check() { rect "$1" "$2" $(($1 + 14)) $(($2 + 14)) "$field"
	if [ "$3" = on ]; then echo "stroke '$accent' stroke-width 2 fill none polyline $(($1 + 3)),$(($2 + 7)) $(($1 + 6)),$(($2 + 11)) $(($1 + 12)),$(($2 + 3))" >> "$mvg"; fi
	label $(($1 + 22)) $(($2 + 13)) "$4"; }
radio() { echo "fill '$field' stroke '$line' circle $(($1 + 7)),$(($2 + 7)) $(($1 + 7)),$(($2 + 14))" >> "$mvg"
	if [ "$3" = on ]; then echo "fill '$accent' stroke none circle $(($1 + 7)),$(($2 + 7)) $(($1 + 7)),$(($2 + 11))" >> "$mvg"; fi
	label $(($1 + 20)) $(($2 + 13)) "$4"; }
combo() { rect "$1" "$2" "$3" $(($2 + 24)) "$field"; label $(($1 + 8)) $(($2 + 17)) "$4"
	echo "fill '$dim' stroke none polygon $(($3 - 16)),$(($2 + 10)) $(($3 - 6)),$(($2 + 10)) $(($3 - 11)),$(($2 + 16))" >> "$mvg"; }
tabs() { # x y then page names; the first is the shown page
	x=$1 y=$2; shift 2; first=1
	for name in "$@"; do
		w=$(( ${#name} * 9 + 24 ))
		if [ $first = 1 ]; then rect $x $y $((x + w)) $((y + 26)) "$panel"; blabel $((x + 12)) $((y + 18)) "$name"
		else rect $x $((y + 3)) $((x + w)) $((y + 26)) '#2e2e2e'; label $((x + 12)) $((y + 19)) "$name" "$dim"; fi
		x=$((x + w + 2)); first=0
	done; }

# Window, title and menus.
rect 0 0 $((W - 1)) $((H - 1)) "$bg"
rect 0 0 $((W - 1)) 30 '#242424'
label 14 21 'Velkin for Cinema 4D, version 2.0'
label 14 52 'File'
label 60 52 'Help'
echo "stroke '$line' line 0,62 $W,62" >> "$mvg"

# Collection bar.
y=174
label 20 $((y + 17)) 'Collection:'
combo 110 $y 400 'HDR Skies'
button 412 $y 478 'Add...'
button 486 $y 572 'Remove...'
button 580 $y 652 'Reload'
check 668 $((y + 5)) off 'All collections'

# Left column: filter, then the browser with its two pages.
rect 16 212 796 300 "$panel"
blabel 26 230 'Filter' "$dim" 13
label 26 258 'Keywords:'
rect 110 241 560 265 "$field"
label 118 258 'sunset, beach'
button 572 241 680 'Apply filter'
button 688 241 786 'Clear filter'
label 26 288 'Search in:'
radio 110 275 on 'Comments'
radio 220 275 off 'Names'
label 330 288 'Match:'
radio 390 275 on 'Any keyword'
radio 520 275 off 'All keywords'

tabs 16 310 'Thumbnails' 'Details'
rect 16 336 796 680 "$panel"
i=0
while [ $i -lt 24 ]; do
	col=$((i % 10)) row=$((i / 10))
	x=$((30 + col * 63)) y=$((350 + row * 63))
	shade=$(( (i * 37) % 60 ))
	echo "fill 'rgb($((40 + shade)),$((70 + shade)),$((110 + shade / 2)))' stroke '$line' rectangle $x,$y $((x + 54)),$((y + 54))" >> "$mvg"
	echo "fill 'rgb(230,$((150 + shade)),90)' stroke none circle $((x + 38)),$((y + 34)) $((x + 38)),$((y + 40))" >> "$mvg"
	echo "fill 'rgb(25,30,35)' stroke none rectangle $((x + 1)),$((y + 36)) $((x + 53)),$((y + 53))" >> "$mvg"
	i=$((i + 1))
done
rect 16 656 796 680 '#2b2b2b'
label 26 673 '24 preset(s) loaded' "$dim" 13

# Right column: option pages.
tabs 808 174 'Build' 'Scene' 'Preferences'
rect 808 200 1184 680 "$panel"
rect 818 212 1174 392 "$panel"
blabel 828 230 'Create' "$dim" 13
check 830 242 on 'Background'
label 960 255 'seen by the camera' "$dim" 13
check 830 268 on 'Lighting'
label 960 281 'lights the scene' "$dim" 13
check 830 294 on 'Reflection'
label 960 307 'seen in reflections' "$dim" 13
check 830 320 on 'Sun'
check 920 320 on "Sun from a light named 'sun'"
check 830 350 on 'Lights'
label 930 363 'as'
combo 956 346 1060 'Spots'
rect 818 404 1174 530 "$panel"
blabel 828 422 'Render' "$dim" 13
label 830 448 'Render engine:'
combo 960 432 1160 'Standard renderer'
check 960 462 on 'Global illumination'
label 830 502 'Redshift sun setting:' "$dim"
rect 1010 488 1100 510 "$field"
label 1018 504 '0' "$dim"

# Actions.
echo "stroke '$line' line 16,698 1184,698" >> "$mvg"
button 16 716 128 'Apply preset'
button 136 716 256 'Reload preset'
button 264 716 420 'Edit with sIBL-Edit'
button 428 716 650 'Clear sIBL preset from scene'
button 1110 716 1184 'Close'

convert -size ${W}x${H} xc:"$bg" -draw "$(cat "$mvg")" "$tmp/ui.png"
# The banner at its own size, centred below the menus as the layout places it.
convert "$tmp/ui.png" "$root/res/banner.tif" -geometry +$(((W - 900) / 2))+72 -composite \
	+dither -colors 240 -strip -define png:exclude-chunks=date,time "PNG8:$docs/manager_window.png"
ls -l "$docs/manager_window.png"
