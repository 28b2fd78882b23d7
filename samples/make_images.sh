#!/usr/bin/env bash
# Draws the images of the sample sets with ImageMagick. The images are committed, so neither the build
# nor the demo needs ImageMagick; run this only after changing a picture.
# Every image of a set is cut from one 512x256 panorama, so thumbnail, preview, background, lighting
# and reflection agree, and the sun and lights sit where the set's .ibl places them (u, v from the
# top left).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

convert=/usr/bin/convert
[[ -x $convert ]] || convert=convert

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Appends to `args` a soft bright spot of the given colour and radius at panorama pixel x,y.
glow() { # x y radius colour
  args+=( '(' -size 512x256 xc:none -fill "$4" -draw "circle $1,$2 $(($1 + $3)),$2" -blur "0x$(($3 / 2 + 1))" ')' -composite )
}

# Writes the five images of a set from its panorama (a PNG in $work).
cut_set() { # set-folder name
  local dir=$1 name=$2 pano=$work/$2.png
  mkdir -p "$dir"
  $convert "$pano" -resize 128x64! -strip -quality 85 "$dir/${name}_thumb.jpg"
  $convert "$pano" -resize 320x160! -strip -quality 85 "$dir/${name}_preview.jpg"
  $convert "$pano" -resize 256x128! -strip -quality 88 "$dir/${name}_bg.jpg"
  # Radiance files hold linear light.
  $convert "$pano" -resize 64x32! -colorspace RGB "$dir/${name}_env.hdr"
  $convert "$pano" -resize 128x64! -colorspace RGB "$dir/${name}_ref.hdr"
}

# (a) Quiet Meadow: overcast sky over a green field, a few soft clouds; no sun, no lights.
args=( -size 512x128 gradient:'#4d79b8'-'#d3e2ee' -size 512x128 gradient:'#93b860'-'#3a5722' -append )
glow 90 40 26 '#f4f7fa'; glow 300 28 34 '#eef2f6'; glow 430 60 20 '#f7f9fb'
$convert "${args[@]}" -fill '#2f4a1c' -draw 'rectangle 0,126 511,131' "$work/Quiet_Meadow.png"
cut_set Quiet_Meadow Quiet_Meadow

# (b) Desert Noon: deep blue sky, sand and a mesa, a hard sun at u 0.30, v 0.22.
args=( -size 512x128 gradient:'#1f5fc8'-'#f0d6a2' -size 512x128 gradient:'#deaa6c'-'#7c4f26' -append
  -fill '#a8683a' -draw 'polygon 330,128 370,96 400,102 440,90 470,128' )
glow 154 56 30 '#fff2c0'; glow 154 56 12 '#ffffff'
$convert "${args[@]}" "$work/Desert_Noon.png"
cut_set Desert_Noon Desert_Noon

# (c) Evening Loft: a dark warm room, a window on the left with the low sun in it (u 0.18, v 0.33),
# window light (u 0.24, v 0.42) and a lamp (u 0.72, v 0.56).
args=( -size 512x256 gradient:'#4a3428'-'#150e0b'
  -fill '#e89a52' -draw 'rectangle 70,60 160,160' -fill '#3a2a20' -draw 'rectangle 112,60 118,160' )
glow 123 108 40 '#ffb468'; glow 92 84 16 '#ffffff'; glow 369 143 28 '#c87a3c'; glow 369 143 10 '#ffe2a8'
$convert "${args[@]}" "$work/Evening_Loft.png"
cut_set Evening_Loft Evening_Loft

# (d) Card Studio: a grey studio lit by two light cards, a square softbox on the left and a round
# dish on the right.
$convert -size 512x160 gradient:'#2a2d33'-'#101114' -size 512x96 gradient:'#3a3c40'-'#1b1c1e' -append \
  -fill '#f4f1ea' -draw 'rectangle 80,70 150,130' -fill '#dfe9f7' -draw 'circle 400,96 430,96' \
  -blur 0x2 "$work/Card_Studio.png"
cut_set Card_Studio Card_Studio

# The two cards' images and masks.
$convert -size 64x64 radial-gradient:'#fffdf6'-'#e9c9a0' -strip -quality 88 Card_Studio/Card_Studio_softbox.jpg
$convert -size 64x64 xc:black -fill white -draw 'roundrectangle 4,4 59,59 6,6' -blur 0x2 \
  -colorspace Gray -alpha off -strip Card_Studio/Card_Studio_softbox_mask.png
$convert -size 64x64 radial-gradient:'#f6fbff'-'#9fb8d8' -strip -quality 88 Card_Studio/Card_Studio_dish.jpg
$convert -size 64x64 xc:black -fill white -draw 'circle 32,32 32,3' -blur 0x2 \
  -colorspace Gray -alpha off -strip Card_Studio/Card_Studio_dish_mask.png
