#!/bin/sh
# Draws the plug-in folder's pictures: res/banner.tif (the manager's banner, 900 x 90),
# res/about.tif (the About box's picture, 400 x 200) and res/velkin.tif (the command icon, 64 x 64).
# Needs ImageMagick 6 (convert) and the DejaVu fonts (Debian: imagemagick, fonts-dejavu-core).
# The output is deterministic for a given ImageMagick; the pictures are committed, so this only
# runs when the design changes.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
res="$root/res"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

bold=DejaVu-Sans-Bold
plain=DejaVu-Sans
if ! convert -list font | grep -q "Font: $bold\$"; then
	echo "make_res_images: font $bold missing (install fonts-dejavu-core)" >&2
	exit 1
fi

# TIFF without time stamps or software tags, zip-compressed, 8 bits per channel, no alpha.
save() {
	convert "$1" -alpha off -depth 8 -strip -define tiff:rows-per-strip=16 \
		-compress zip -quality 90 "$2"
}

# A dusk sky over a horizon with a low sun: the motif of an sIBL set, lit from the horizon.
# sky W H HORIZON SUNX SUNR OUT
sky() {
	w=$1 h=$2 hz=$3 sx=$4 sr=$5 out=$6
	ground=$((h - hz))
	convert -size "${w}x${hz}" gradient:'#070b18-#27486a' "$tmp/upper.png"
	convert -size "${w}x${ground}" gradient:'#101a22-#05080c' "$tmp/lower.png"
	convert "$tmp/upper.png" "$tmp/lower.png" -append "$tmp/base.png"
	# Warm glow along the horizon around the sun.
	gw=$((w / 2)) gh=$((hz / 2 + 6))
	convert -size "${w}x${h}" xc:black -fill '#b8602a' \
		-draw "ellipse $sx,$hz $gw,$gh 0,360" -blur 0x$((h / 6 + 4)) \
		"$tmp/glow_full.png"
	# The ground only catches a little of the glow.
	convert -size "${w}x${hz}" xc:white -size "${w}x${ground}" xc:'#303030' -append "$tmp/mask.png"
	convert "$tmp/glow_full.png" "$tmp/mask.png" -compose multiply -composite "$tmp/glow.png"
	convert "$tmp/base.png" "$tmp/glow.png" -compose screen -composite "$tmp/lit.png"
	# The sun, cut by the horizon, with a halo.
	convert -size "${w}x${h}" xc:black -fill '#ffe2a0' -draw "circle $sx,$hz $sx,$((hz - sr))" \
		-fill black -draw "rectangle 0,$((hz + 1)) $w,$h" "$tmp/disc.png"
	convert "$tmp/disc.png" -blur 0x$((sr / 2 + 2)) "$tmp/halo.png"
	convert "$tmp/lit.png" "$tmp/halo.png" -compose screen -composite \
		"$tmp/disc.png" -compose screen -composite "$tmp/sun.png"
	# Horizon line and a few stars high up (fixed positions, so the picture is reproducible).
	convert "$tmp/sun.png" -stroke '#f3c27e' -strokewidth 1 -draw "line 0,$hz $w,$hz" \
		-stroke none -fill '#cfe0ff' \
		-draw "point $((w * 11 / 100)),$((hz / 5))" -draw "point $((w * 23 / 100)),$((hz / 3))" \
		-draw "point $((w * 37 / 100)),$((hz / 7))" -draw "point $((w * 46 / 100)),$((hz * 2 / 5))" \
		-draw "point $((w * 58 / 100)),$((hz / 6))" -draw "point $((w * 66 / 100)),$((hz / 3))" \
		-draw "point $((w * 88 / 100)),$((hz / 4))" -draw "point $((w * 95 / 100)),$((hz / 2))" \
		"$out"
}

# Manager banner, 900 x 90: the module's name on the left, the sun on the right.
sky 900 90 66 735 14 "$tmp/banner_sky.png"
convert "$tmp/banner_sky.png" \
	-font "$bold" -pointsize 40 -fill white -annotate +26+50 'Velkin' \
	-font "$plain" -pointsize 14 -fill '#a9c4e4' -annotate +29+80 'sIBL image sets for Cinema 4D' \
	"$tmp/banner.png"
save "$tmp/banner.png" "$res/banner.tif"

# About picture, 400 x 200: the same scene, name and line centred above the horizon.
sky 400 200 136 300 22 "$tmp/about_sky.png"
convert "$tmp/about_sky.png" \
	-font "$bold" -pointsize 46 -fill white -gravity north -annotate +0+28 'Velkin' \
	-font "$plain" -pointsize 15 -fill '#a9c4e4' -annotate +0+88 'sIBL set manager for Cinema 4D' \
	"$tmp/about.png"
save "$tmp/about.png" "$res/about.tif"

# Command icon, 64 x 64: a sun over a horizon inside a sphere outline (an environment dome).
convert -size 64x64 xc:'#1b2a3c' \
	-fill '#2c5a86' -draw "rectangle 0,0 64,40" \
	-fill '#ffcf70' -draw "circle 40,40 40,30" \
	-fill '#101922' -draw "rectangle 0,41 64,64" \
	-stroke '#f3c27e' -strokewidth 2 -draw "line 0,40 64,40" \
	-stroke '#d8e6f5' -strokewidth 3 -fill none -draw "circle 32,32 32,4" \
	-stroke none \( +clone -fill white -colorize 100 -fill black -draw "circle 32,32 32,2" \) \
	-compose screen -composite -fill '#3a3a3a' -opaque white "$tmp/icon.png"
save "$tmp/icon.png" "$res/velkin.tif"

ls -l "$res/banner.tif" "$res/about.tif" "$res/velkin.tif"
