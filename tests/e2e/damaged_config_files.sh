#!/bin/bash
# A settings file and an allegro.cfg as they once hung the game before its window opened:
# bytes that Allegro's configuration reader looped on for ever (a 0xFD lead byte) or
# wrote past its line buffer with (a long line ending in a 6-byte character). Each run
# must reach the title and end on ESC with 0 and the one warning line naming the file;
# so must one that sets a mixing rate too low for the patch set.
source "$(dirname "$0")/e2e_lib.sh"
SEEDS="$E2E_DIR/../../fuzz/corpus"
start_display

SETTINGS="$XDG_CONFIG_HOME/korvale/korvale.cfg"
mkdir -p "$(dirname "$SETTINGS")"
cp "$SEEDS/config_text/utf8_lead_fd" "$SETTINGS"
run_expecting_warning "settings with a 0xFD lead byte" \
    "Korvale X: $SETTINGS: windowed = \"??????\" is not yes, no, true, false, on, off, 1 or 0; using the default"
rm "$SETTINGS"

CFG_WARNING="Allegro's default sound settings are used"
for seed in utf8_lead_fd:4 long_line_6_byte:2; do
    GAME_ALLEGRO_CFG_SOURCE="$SEEDS/config_text/${seed%:*}"
    run_expecting_warning "allegro.cfg ${seed%:*}" \
        "Korvale X: $SCRATCH/allegro.cfg: line ${seed#*:} is not UTF-8 text; $CFG_WARNING"
done
unset GAME_ALLEGRO_CFG_SOURCE


# A mixing rate below the one the patch set's loops were checked for: the game plays on
# without music.
printf '[sound]\nmidi_card = DIGI\nsound_freq = 4000\n' >"$SCRATCH/low-rate.cfg"
GAME_ALLEGRO_CFG_SOURCE="$SCRATCH/low-rate.cfg"
run_expecting_warning "allegro.cfg asking for 4000 Hz" \
    "Korvale X: $SCRATCH/patches.dat: the mixer runs at 4000 Hz, below the 8000 Hz its loops were checked for; the game plays without music"
