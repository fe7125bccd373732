#!/bin/sh
# Draws the sandbox's own advertisement banners: animated GIFs of 468 x 60 pixels,
# the size of the client's built-in banner. Run it from this folder
# with ImageMagick's convert; the GIFs it writes are committed and compiled into
# ovik-sandbox, so the build never needs ImageMagick.
set -eu

FONT=DejaVu-Sans-Bold
FONT_LIGHT=DejaVu-Sans

# frame <out.gif> <gradient> <border colour> <text colour> <headline> <subline>
frame() {
    convert -size 468x60 "gradient:$2" \
        -fill none -stroke "$3" -strokewidth 2 -draw "rectangle 1,1 466,58" \
        -stroke none -fill "$4" -font "$FONT" -pointsize 20 -gravity west \
        -annotate +14-10 "$5" \
        -font "$FONT_LIGHT" -pointsize 13 -annotate +14+14 "$6" \
        +dither -colors 64 "$1"
}

# banner <id> <delay in 1/100 s> then pairs of frame arguments
make_banner() {
    id=$1
    shift
    tmp=$(mktemp -d)
    n=0
    while [ $# -ge 5 ]; do
        frame "$tmp/f$n.gif" "$1" "$2" "$3" "$4" "$5"
        shift 5
        n=$((n + 1))
    done
    convert -delay 120 -loop 0 "$tmp"/f*.gif +dither -layers OptimizeFrame "banner$id.gif"
    rm -rf "$tmp"
}

make_banner 1 \
    "#2b5797-#5b9bd5" "#1d3f6e" white "Reply-to-Ovik" "Read your recipients' answers right on your desktop" \
    "#5b9bd5-#2b5797" "#1d3f6e" "#ffe680" "Reply-to-Ovik" "Every reply lands in the right conversation" \
    "#2b5797-#3f7fc5" "#1d3f6e" white "Try it today" "Enable the reply service from your account page"

make_banner 2 \
    "#e67e22-#f5b041" "#a04000" white "Broadcast Add-on" "One message, hundreds of recipients" \
    "#f5b041-#e67e22" "#a04000" "#4a235a" "Broadcast Add-on" "Reach your whole contact list in one click" \
    "#d35400-#e67e22" "#a04000" white "Send to everyone" "Purchase the Broadcast Add-on now"

make_banner 3 \
    "#1e8449-#58d68d" "#145a32" white "OvikClient Plus" "No advertisements, more room for your messages" \
    "#58d68d-#1e8449" "#145a32" "#fdfefe" "Go Plus" "Upgrade your account on the OvikClient web site"

make_banner 4 \
    "#6c3483-#a569bd" "#4a235a" white "SMS worldwide" "Text your contacts in more than 80 countries" \
    "#a569bd-#6c3483" "#4a235a" "#f9e79f" "SMS worldwide" "See the list of supported countries" \
    "#4a235a-#6c3483" "#4a235a" white "From your desktop" "Fast, simple, reliable: OvikClient"
