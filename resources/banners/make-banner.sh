#!/bin/sh
# Draws the built-in banner BANNER.gif: 468 x 60 pixels, three frames shown three
# seconds each and never cleared. Frame 0 is the whole banner; frame 1 at (16,1) turns
# the speech bubble into one with a reply waiting; frame 2 at (97,4) changes the text
# and the button. Run it from this folder with ImageMagick's convert (which renders the
# SVG); the GIF it writes is committed, so the build never needs ImageMagick.
set -eu

CONVERT=${CONVERT:-convert}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# banner <out.png> <bubble: plain|reply> <headline> <subline> <button>
banner() {
    if [ "$2" = reply ]; then
        bubble_fill="#ffffff"
        badge='<circle cx="52" cy="11" r="7" fill="#f39c12" stroke="#ffffff" stroke-width="1.5"/>
               <text x="52" y="15" text-anchor="middle" font-family="DejaVu Sans" font-size="10"
                     font-weight="bold" fill="#ffffff">1</text>'
        lines='<rect x="24" y="19" width="22" height="3" rx="1.5" fill="#f39c12"/>
               <rect x="24" y="27" width="15" height="3" rx="1.5" fill="#f5b041"/>'
    else
        bubble_fill="#ffffff"
        badge=''
        lines='<rect x="24" y="19" width="22" height="3" rx="1.5" fill="#5b90c4"/>
               <rect x="24" y="27" width="15" height="3" rx="1.5" fill="#85afd9"/>'
    fi
    cat > "$tmp/banner.svg" <<SVG
<svg xmlns="http://www.w3.org/2000/svg" width="468" height="60" viewBox="0 0 468 60">
  <defs>
    <linearGradient id="bg" x1="0" y1="0" x2="1" y2="0">
      <stop offset="0" stop-color="#466ca9"/>
      <stop offset="1" stop-color="#85afd9"/>
    </linearGradient>
  </defs>
  <rect x="0" y="0" width="468" height="60" fill="#466ca9"/>
  <rect x="0.5" y="0.5" width="467" height="59" rx="4" fill="url(#bg)" stroke="#2f5287"/>
  <path d="M17 16 Q17 12 21 12 L49 12 Q53 12 53 16 L53 36 Q53 40 49 40 L31 40 L23 48 L24 40
           L21 40 Q17 40 17 36 Z" fill="$bubble_fill"/>
  $lines
  $badge
  <text x="100" y="28" font-family="DejaVu Sans" font-size="18" font-weight="bold"
        fill="#ffffff">$3</text>
  <text x="100" y="46" font-family="DejaVu Sans" font-size="11" fill="#ffffff">$4</text>
  <rect x="360" y="18" width="94" height="24" rx="12" fill="#ffffff"/>
  <text x="407" y="34" text-anchor="middle" font-family="DejaVu Sans" font-size="11"
        font-weight="bold" fill="#466ca9">$5</text>
</svg>
SVG
    "$CONVERT" -background none "$tmp/banner.svg" -flatten "$1"
}

banner "$tmp/a.png" plain "OvikClient" "Text your contacts right from your desktop." "Learn more"
banner "$tmp/b.png" reply "OvikClient" "Text your contacts right from your desktop." "Learn more"
banner "$tmp/c.png" reply "OvikClient" "Their replies come back to your desktop." "Try it free"

"$CONVERT" "$tmp/a.png" \
    \( "$tmp/b.png" -crop 44x52+16+1 \) \
    \( "$tmp/c.png" -crop 358x52+97+4 \) \
    -set dispose None -set delay 300 -loop 0 +dither +remap -strip BANNER.gif
