#!/bin/bash
# On a 1920x1080 desktop the window is 1280x960 and shows the 1x picture of a 320x240
# window (the scale 1 setting) with every pixel a 4x4 block of the same colour; at
# scale 1 the colours are those a 15-bit 320x240 screen showed.
export KRV_SCREEN_SIZE=1920x1080
source "$(dirname "$0")/e2e_lib.sh"
start_display

# title_in_window SIZE NAME: the game opens a window of SIZE showing the title; NAME.bmp
# is the window as shot, NAME-1x.bmp one pixel of each block; ESC then ends the game.
title_in_window() {
    wait_until 10 window_size_is "$1" || fail "no $1 window, but $(window_geometry || echo none)"
    PICTURE_GEOMETRY=$(window_geometry)
    wait_for_title
    raw_shot "$SCRATCH/$2.bmp" "$PICTURE_GEOMETRY"
    convert "$SCRATCH/$2.bmp" -sample '320x240!' "bmp3:$SCRATCH/$2-1x.bmp"
    keep_artifact "$SCRATCH/$2.bmp" "window-$2.bmp"
    focus_window
    hold_key Escape
    wait_for_exit 10
    [ "$GAME_RC" -eq 0 ] || fail "exit code $GAME_RC, expected 0"
    expect_clean_stderr
}

write_settings "windowed = yes" "scale = 1"
launch_game
title_in_window 320x240 native
# The title's blue, 5-bit (8, 12, 28), as X showed it from a 15-bit screen.
backdrop=$(pixel_of "$SCRATCH/native.bmp" 300 100)
[ "$backdrop" == "srgb(66,98,231)" ] || fail "the title's blue is $backdrop at scale 1"

write_settings "windowed = yes"
launch_game
title_in_window 1280x960 scaled
whole_blocks "$SCRATCH/scaled.bmp" 4 || fail "the 1280x960 window is not made of 4x4 blocks"
# Above the scrolling strip the title stands still: the same picture at both scales.
same_rows "$SCRATCH/scaled-1x.bmp" "$SCRATCH/native.bmp" 200 ||
    fail "the 4x picture is not the 1x picture: $(compare -metric AE "$SCRATCH/scaled-1x.bmp" "$SCRATCH/native.bmp" null: 2>&1) pixels differ"
