#!/usr/bin/env python3
"""Writes the compatibility corpus: copies of the built krv.dat that Allegro's `dat` tool
repacked, stripped or regrabbed, with objects past the sixteenth, and with each slot the
game never reads holding in turn each kind of object Allegro knows, and with the sounds
the game plays replaced by others; the whole file in the format of Allegro 2 and earlier,
which `dat` no longer writes, and its pictures stored as RGBA 15 bits, which `dat` never
writes. Every one of them must play like krv.dat itself (tests/compat/play_variant.sh).

    make_compat_corpus.py --list                          "<group> <variant>" lines
    make_compat_corpus.py DAT KRV.DAT OUT_DIR PALETTE     writes OUT_DIR/<name>.dat

PALETTE is a program that prints the 15-bit colours of Allegro's default palette
(default_palette.cpp), through which the game loads 8-bit pictures.

Objects are grabbed by `dat` from small source files written here, each into a datafile
of its own; as `dat` cannot place an object at a given position, allegro_datafile puts it
into the slot. Three objects are not grabbed whole: a palette with components above 63
(`dat` takes palettes from pictures, whose components it brings to 0..63), a nested
datafile of every kind of object (`dat -r` takes a file's type from its name only),
binary data of 0 bytes (`dat` refuses an empty file), and the sprites and fonts that `dat`
does not write: empty RLE sprites, RLE lines past the width, RGBA 15 objects and a
proportional font of fewer glyphs than its format's 224.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "content"))
sys.path.insert(0, os.path.join(HERE, "..", "support"))

from bmpfile import MASK, Image, write_bmp8, write_bmp24  # noqa: E402
from allegro_datafile import (nested_object, new_object, only_object, packed_as_literals, payload_start,  # noqa: E402
                              read_objects, write_objects, write_old_format)

# The slots krv.dat keeps for nothing (src/data/slots.h leaves them out).
UNREAD_SLOTS = (1, 2, 9)
# The picture slots and the names krv.dat's build gives them (from their file names).
PICTURE_OBJECTS = {0: "SPLASH_BMP", 3: "LEVEL_SHEET_BMP", 8: "CHARACTER_SHEET_BMP", 13: "TITLE_BMP"}
PICTURE_DEPTHS = (8, 16, 24, 32)
# Sounds the game plays in place of its own, (group, slot, object): the jingle as each
# other kind of sample, the tune played once and the looped one as other tunes.
JINGLE_SLOT, LEVEL_TUNE_SLOT, TITLE_TUNE_SLOT = 12, 5, 14
PLAYED_SOUNDS = (("jingle", JINGLE_SLOT, "sample-8bit-mono"), ("jingle", JINGLE_SLOT, "sample-8bit-stereo"),
                 ("jingle", JINGLE_SLOT, "sample-16bit-stereo"),
                 ("tunes", TITLE_TUNE_SLOT, "tune"), ("tunes", TITLE_TUNE_SLOT, "tune-empty"),
                 ("tunes", TITLE_TUNE_SLOT, "tune-long-rest"), ("tunes", TITLE_TUNE_SLOT, "tune-note-0-then-bend"),
                 ("tunes", LEVEL_TUNE_SLOT, "tune"))
NESTED_DEEPEST = 5
SAMPLE_RATE_HZ = 11025
SAMPLE_FRAMES = 2205
GLYPH_W_PX, GLYPH_H_PX = 5, 7
GRID_BORDER, GRID_EMPTY = 255, 0
PALETTE_ENTRY_BYTES = 4
DAT_TIMEOUT_S = 120


# --- source files -----------------------------------------------------------------------

def picture(path, w=40, h=30):
    """A picture of a few colours around a masked hole."""
    img = Image(w, h, (40, 120, 200))
    img.fill_rect(4, 4, 16, 10, (250, 200, 30))
    img.fill_rect(22, 12, 12, 14, MASK)
    img.fill_rect(6, 18, 10, 8, (20, 160, 60))
    write_bmp24(img, path)


def glyph_grid(path, glyphs, inks, depth):
    """The glyph grid Allegro grabs a font from: cells framed by colour 255 (yellow on a
    true-colour picture), each glyph drawn in the ink indices given (one ink: a mono font)."""
    w = 1 + glyphs * (GLYPH_W_PX + 1)
    h = GLYPH_H_PX + 2
    px = [GRID_BORDER] * (w * h)
    for g in range(glyphs):
        for y in range(GLYPH_H_PX):
            for x in range(GLYPH_W_PX):
                lit = (x + y + g) % 3 == 0
                px[(1 + y) * w + 1 + g * (GLYPH_W_PX + 1) + x] = inks[(x + g) % len(inks)] if lit else GRID_EMPTY
    palette = [(0, 0, 0), (255, 255, 255), (255, 60, 60), (60, 255, 60)] + [(90, 90, 90)] * 251 + [(255, 255, 0)]
    if depth == 8:
        write_bmp8(path, w, h, px, palette)
        return
    img = Image(w, h)
    for i, index in enumerate(px):
        img.put(i % w, i // w, palette[index])
    write_bmp24(img, path)


def font_script(path, glyphs, inks, ranges):
    """A font script over a glyph grid of its own: the grid's glyphs in turn given to each
    (first, last) range."""
    grid_path = os.path.splitext(path)[0] + ".bmp"
    glyph_grid(grid_path, glyphs, inks, 8)
    with open(path, "w") as f:
        for i, (first, last) in enumerate(ranges):
            f.write("%s 0x%04X 0x%04X\n" % (os.path.basename(grid_path) if i == 0 else "-", first, last))


def sample(path, bits, channels, frames):
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(bits // 8)
        w.setframerate(SAMPLE_RATE_HZ)
        data = bytearray()
        for i in range(frames * channels):
            level = 64 if (i // 20) % 2 else -64
            data += bytes([128 + level]) if bits == 8 else struct.pack("<h", level * 256)
        w.writeframes(bytes(data))


def tune(path, events):
    """A standard MIDI file of one track holding these events (delta times included)."""
    track = bytes(events) + bytes([0x00, 0xFF, 0x2F, 0x00])
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, 96))
        f.write(b"MTrk" + struct.pack(">I", len(track)) + track)


SHORT_TUNE = [0x00, 0xC0, 0x00, 0x00, 0x90, 0x3C, 0x60, 0x60, 0x80, 0x3C, 0x00,
              0x00, 0x90, 0x43, 0x60, 0x60, 0x80, 0x43, 0x00]
# A note, a rest of 4096 beats (the delta time 0x60000 ticks at 96 a beat), a note.
LONG_REST_TUNE = [0x00, 0x90, 0x3C, 0x60, 0x60, 0x80, 0x3C, 0x00,
                  0x98, 0x80, 0x00, 0x90, 0x43, 0x60, 0x60, 0x80, 0x43, 0x00]
# Note 0 played and released, then another note bent fully down while it sounds.
NOTE_0_THEN_BEND_TUNE = [0x00, 0x90, 0x00, 0x60, 0x30, 0x80, 0x00, 0x00,
                         0x00, 0x90, 0x3C, 0x60, 0x30, 0xE0, 0x00, 0x00, 0x30, 0x80, 0x3C, 0x00]


def palette_picture(path):
    write_bmp8(path, 1, 1, [0], [(i, 255 - i, (i * 7) & 255) for i in range(256)])


def nested_folders(top, depth):
    """depth folders one inside the other, each with a note; in the deepest a sample and a
    tune too (dat -r takes each file's type from its name, and would grab a .bmp as a font)."""
    folder = top
    for level in range(1, depth + 1):
        os.makedirs(folder)
        with open(os.path.join(folder, "note%d.bin" % level), "wb") as f:
            f.write(b"nested %d deep\n" % level)
        deepest, folder = folder, os.path.join(folder, "level%d" % (level + 1))
    sample(os.path.join(deepest, "inner.wav"), 16, 1, SAMPLE_FRAMES)
    tune(os.path.join(deepest, "inner.mid"), SHORT_TUNE)


# --- objects ----------------------------------------------------------------------------

# name: (writes the source at the path given, dat options, type, source). A None type
# grabs the source folder as a nested datafile (-r).
OBJECTS = {
    "bmp-8bit": (picture, ["-bpp", "8"], "BMP", "pic8.bmp"),
    "bmp-32bit": (picture, ["-bpp", "32"], "BMP", "pic32.bmp"),
    "rle-8bit": (picture, ["-bpp", "8"], "RLE", "rle8.bmp"),
    "rle-32bit": (picture, ["-bpp", "32"], "RLE", "rle32.bmp"),
    # Wider than the 16384 pixels the check once took for the most an RLE sprite can be.
    "rle-20000x8": (lambda p: picture(p, 20000, 8), ["-bpp", "16"], "RLE", "rlewide.bmp"),
    "compiled-16bit": (picture, ["-bpp", "16"], "CMP", "cmp16.bmp"),
    "modex-compiled": (picture, ["-bpp", "8"], "XCMP", "xcmp.bmp"),
    "font-mono-ranges": (lambda p: font_script(p, 48, [1], [(0x20, 0x2F), (0x100, 0x10F), (0x3000, 0x300F)]),
                         [], "FONT", "monofont.txt"),
    "font-colour-ranges": (lambda p: font_script(p, 40, [1, 2, 3], [(0x41, 0x5A), (0x400, 0x40D)]),
                           [], "FONT", "colourfont.txt"),
    "font-colour-32bit": (lambda p: glyph_grid(p, 20, [1, 2, 3], 24), ["-bpp", "32"], "FONT", "colour32.bmp"),
    "font-no-glyphs": (lambda p: glyph_grid(p, 0, [1], 8), [], "FONT", "noglyph.bmp"),
    "sample-8bit-mono": (lambda p: sample(p, 8, 1, SAMPLE_FRAMES), [], "SAMP", "s8m.wav"),
    "sample-8bit-stereo": (lambda p: sample(p, 8, 2, SAMPLE_FRAMES), [], "SAMP", "s8s.wav"),
    "sample-16bit-mono": (lambda p: sample(p, 16, 1, SAMPLE_FRAMES), [], "SAMP", "s16m.wav"),
    "sample-16bit-stereo": (lambda p: sample(p, 16, 2, SAMPLE_FRAMES), [], "SAMP", "s16s.wav"),
    "sample-empty": (lambda p: sample(p, 16, 1, 0), [], "SAMP", "s0.wav"),
    "tune": (lambda p: tune(p, SHORT_TUNE), [], "MIDI", "tune.mid"),
    "tune-empty": (lambda p: tune(p, []), [], "MIDI", "empty.mid"),
    "tune-long-rest": (lambda p: tune(p, LONG_REST_TUNE), [], "MIDI", "longrest.mid"),
    "tune-note-0-then-bend": (lambda p: tune(p, NOTE_0_THEN_BEND_TUNE), [], "MIDI", "bend.mid"),
    "palette": (palette_picture, [], "PAL", "pal.bmp"),
    "nested-1-deep": (lambda p: nested_folders(p, 1), [], None, "nest1"),
    "nested-5-deep": (lambda p: nested_folders(p, NESTED_DEEPEST), [], None, "nest5"),
}


def palette_above_63(made):
    """The grabbed palette with components of 64 and 255 in a few entries, above the 0..63
    that dat grabs."""
    obj = made["palette"]
    out = bytearray(obj)
    at = payload_start(obj)
    for offset, value in ((0, 64), (1, 255), (PALETTE_ENTRY_BYTES * 7 + 2, 64)):
        out[at + offset] = value
    return bytes(out)


def nested_every_kind(made):
    """A nested datafile holding one of each object grabbed above."""
    return nested_object(b"EVERY_KIND", [made[name] for name in OBJECTS])


# Objects made here, some from the grabbed ones, by name.
RLE_LINE_PAST_WIDTH = bytes([0x03, 1, 2, 3, 0xFE, 0x00])  # 3 pixels and a skip of 2 on a line of 2


def short_proportional_font(_made):
    """A font of the format before Allegro 3.9 (height -1) of only 5 of its 224 glyphs,
    ending with its chunk: the loader adds the rest as empty glyphs."""
    glyph = struct.pack(">HH", 4, 6) + bytes([1, 0, 1, 0] * 6)
    return new_object(b"FONT", b"SHORT_FONT", struct.pack(">h", -1) + glyph * 5)


DERIVED_OBJECTS = {
    "data-empty": lambda _made: new_object(b"DATA", b"EMPTY_BIN", b""),
    "palette-above-63": palette_above_63,
    "nested-every-kind": nested_every_kind,
    "rle-empty": lambda _made: new_object(b"RLE ", b"EMPTY_RLE", struct.pack(">hHHi", 8, 0, 0, 0)),
    "rle-16bit-no-lines": lambda _made: new_object(b"RLE ", b"FLAT_RLE", struct.pack(">hHHi", 16, 9, 0, 0)),
    "rle-past-width": lambda _made: new_object(b"RLE ", b"WIDE_RUN_RLE", struct.pack(">hHHi", 8, 2, 1, len(
        RLE_LINE_PAST_WIDTH)) + RLE_LINE_PAST_WIDTH),
    "font-proportional-short": short_proportional_font,
}

# Pictures and sprites stored as RGBA 15 bits, which dat never writes: the game loads them
# as 15 bits, its own depth, but dat at its own depth finds no conversion for them and
# cannot read them. One in each slot the game never reads.
RGBA15_PIXELS = struct.pack("<8H", 0x1234, 0xF81F, 0x7FFF, 0, 0x4321, 0xF81F, 0x0F0F, 0xFFFF)
RGBA15_OBJECTS = {
    1: new_object(b"BMP ", b"RGBA15_BMP", struct.pack(">hHH", -15, 4, 2) + RGBA15_PIXELS),
    2: new_object(b"CMP ", b"RGBA15_CMP", struct.pack(">hHH", -15, 2, 4) + RGBA15_PIXELS),
    9: new_object(b"RLE ", b"RGBA15_RLE", struct.pack(">hHHi", -15, 4, 1, 10) +
                  struct.pack("<5H", 0xFFFF, 2, 0x1234, 0x4321, 0xF81F)),
}


def grab_objects(dat, folder):
    """Each object of OBJECTS and DERIVED_OBJECTS, as its bytes, grabbed in folder."""
    # dat names an object after the source's path as given: a name without folders.
    os.chdir(folder)
    made = {}
    for name, (write, options, kind, source) in OBJECTS.items():
        write(source)
        target = os.path.join(folder, name + ".dat")
        grab = ["-r", target, "-a", source] if kind is None else [target, "-t", kind, "-a", source]
        run([dat, "-n0", "-s1", "-c0"] + options + grab)
        made[name] = only_object(target)
    for name, derive in DERIVED_OBJECTS.items():
        made[name] = derive(made)
    return made


# --- variants ---------------------------------------------------------------------------

def run(command):
    # dat asks before it overwrites a file, and spins on a closed input: never let it ask.
    # It writes a palette's unused fourth bytes from fresh heap memory: MALLOC_PERTURB_
    # makes them the same on every run, as in krv.dat's build.
    result = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, timeout=DAT_TIMEOUT_S,
                            env=dict(os.environ, MALLOC_PERTURB_="255"))
    if result.returncode != 0 or b"Error" in result.stdout:
        raise SystemExit("%s failed:\n%s" % (" ".join(command), result.stdout.decode(errors="replace")))


def redone_by_dat(options):
    """krv.dat rewritten by dat with these options, in slot order."""
    def make(dat, krv, target, _objects, _folder):
        shutil.copyfile(krv, target)
        run([dat, "-n0"] + options + [target])
    return make


def picture_at(slot, depth):
    """krv.dat with the picture of this slot exported by dat and grabbed again at depth
    bits; the file is named after the object, so dat replaces it where it stands."""
    def make(dat, krv, target, _objects, folder):
        shutil.copyfile(krv, target)
        name = PICTURE_OBJECTS[slot]
        exported = os.path.join(folder, "slot%d-%d" % (slot, depth))
        os.makedirs(exported)
        source = os.path.join(exported, name[:-len("_BMP")].lower() + ".bmp")
        run([dat, krv, "-e", name, "-o", source])
        run([dat, "-n0", "-s1", "-bpp", str(depth), target, "-t", "BMP", "-a", source])
    return make


STORED_MASK = 0xF81F  # magenta as a 15- or 16-bit picture stores it (5-6-5)
CHARACTER_SHEET_SLOT, LEVEL_SHEET_SLOT = 8, 3
# The default palette's colours, read once by main() from the PALETTE program.
DEFAULT_PALETTE = []


def default_palette(tool):
    """The 15-bit colour, as (red, green, blue) of 0 to 31, of each index of the default palette."""
    lines = subprocess.run([tool], check=True, stdout=subprocess.PIPE, timeout=DAT_TIMEOUT_S).stdout.split(b"\n")
    return [tuple(int(v) for v in line.split()) for line in lines if line]


def at_8_bits(obj, palette, avoid=frozenset()):
    """A 15-bit picture as 8-bit indices of the palette it is loaded through: magenta
    to the index that gives magenta, every other colour to the nearest index that gives
    neither magenta nor a colour of `avoid`."""
    at = payload_start(obj)
    depth, w, h = struct.unpack(">hHH", obj[at:at + 6])
    if depth != 15:
        raise ValueError("a %d-bit picture, not 15" % depth)
    words = struct.unpack("<%dH" % (w * h), obj[at + 6:at + 6 + 2 * w * h])
    magenta = (31, 0, 31)
    mask_index = palette.index(magenta)
    allowed = [i for i, c in enumerate(palette) if c != magenta and c not in avoid]
    nearest = {STORED_MASK: mask_index}

    def index_of(word):
        if word not in nearest:
            colour = (word >> 11, (word >> 6) & 31, word & 31)
            nearest[word] = min(allowed, key=lambda i: sum((a - b) ** 2 for a, b in zip(palette[i], colour)))
        return nearest[word]
    pixels = bytes(index_of(word) for word in words)
    return obj[:at] + struct.pack(">hHH", 8, w, h) + pixels


# Objects of every kind the older format knows, as (type id, bytes): Allegro's V1_DAT_*
# ids, each with the bytes read_old_datafile reads for it.
def old_kinds(packed):
    planes = struct.pack(">HH", 32, 8) + bytes((i * 37) & 0xFF for i in range(32 * 8 // 16 * 8))
    pixels = struct.pack(">HH", 6, 4) + bytes((i * 11) & 0xFF for i in range(24))
    rle_line = bytes([0xFE, 0x03, 7, 8, 9, 0xFF, 0x00])  # skip 2, 3 pixels, skip 1
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "s.wav")
        sample(source, 8, 1, SAMPLE_FRAMES)
        with wave.open(source) as w:
            frames = w.readframes(SAMPLE_FRAMES)
    return [
        (1, bytes((c * 3 + row) & 0xFF for c in range(95) for row in range(8))),  # FONT, 8x8
        (2, planes), (4, struct.pack(">H", 0) + planes),  # BITMAP_16, SPRITE_16
        (5, struct.pack(">H", 0) + pixels),  # SPRITE_256
        (6, bytes(range(0, 240, 5))),  # PALETTE_16
        (12, struct.pack(">HHi", 8, SAMPLE_RATE_HZ, SAMPLE_FRAMES) + frames),  # SAMPLE
        (13, struct.pack(">H", 96) + struct.pack(">i", len(SHORT_TUNE) + 4) + bytes(SHORT_TUNE) +
         bytes([0x00, 0xFF, 0x2F, 0x00]) + bytes(31 * 4)),  # MIDI
        (14, struct.pack(">HHi", 6, 2, 2 * len(rle_line)) + rle_line * 2),  # RLE_SPRITE
        (15, struct.pack(">i", 6) + b"FLIC\0\0"),  # FLI
        (16, pixels), (17, pixels),  # C_SPRITE, XC_SPRITE
        (0x7A7A, struct.pack(">i", 5) + b"other"),  # an id it does not know: DATA
        # Last: unpacked, it ends the file early, and the loader stops there and adds empty
        # glyphs; in a packed file its end test comes too late, and the font is whole.
        (9, b"".join(struct.pack(">HH", 3, 5) + bytes([1]) * 15 for _ in range(95 if packed else 10))),  # FONT_PROP
    ]


def in_old_format(packed, spare_kinds=False):
    """krv.dat in the format of Allegro 2 and earlier, which holds 8-bit pictures only:
    each picture in the colours of the default palette that the game loads it through
    (the character in colours the level sheet does not use, so that it can be told from
    the level), then every object written in the older format, packed when asked; with
    spare_kinds, the slots the game never reads and more past the sixteenth hold every
    kind of object the older format knows."""
    def make(_dat, krv, target, _objects, _folder):
        palette = DEFAULT_PALETTE
        with open(krv, "rb") as f:
            slots = read_objects(f.read())
        for slot in PICTURE_OBJECTS:
            if slot != CHARACTER_SHEET_SLOT:
                slots[slot] = at_8_bits(slots[slot], palette)
        level = slots[LEVEL_SHEET_SLOT]
        used = {palette[i] for i in set(level[payload_start(level) + 6:])}
        slots[CHARACTER_SHEET_SLOT] = at_8_bits(slots[CHARACTER_SHEET_SLOT], palette, frozenset(used))
        if spare_kinds:
            kinds = old_kinds(packed)
            for slot, kind in zip(UNREAD_SLOTS, kinds):
                slots[slot] = kind
            slots.extend(kinds)
        old = write_old_format(slots)
        with open(target, "wb") as f:
            f.write(packed_as_literals(old) if packed else old)
    return make


def packed_after(make_first, option):
    """A variant as make_first writes it, then packed by dat with -c1 or -c2."""
    def make(dat, krv, target, objects, folder):
        make_first(dat, krv, target, objects, folder)
        run([dat, "-n0", option, target])
    return make


def as_rgba15(slot):
    """krv.dat with the 15-bit picture of this slot stored as RGBA 15 bits, its pixels as
    they are."""
    def change(slots, _objects):
        at = payload_start(slots[slot])
        if struct.unpack(">h", slots[slot][at:at + 2])[0] != 15:
            raise ValueError("slot %d does not hold a 15-bit picture" % slot)
        slots[slot] = slots[slot][:at] + struct.pack(">h", -15) + slots[slot][at + 2:]
    return change


def spliced(change):
    def make(_dat, krv, target, objects, _folder):
        with open(krv, "rb") as f:
            slots = read_objects(f.read())
        change(slots, objects)
        with open(target, "wb") as f:
            f.write(write_objects(slots))
    return make


def in_slot(slot, name):
    def change(slots, objects):
        slots[slot] = objects[name]
    return change


def put(slot, obj):
    def change(slots, _objects):
        slots[slot] = obj
    return change


def past_sixteen(slots, objects):
    slots.extend(objects[name] for name in sorted(objects))


# The variants holding RGBA 15 objects, which dat cannot read (RGBA15_OBJECTS).
DAT_CANNOT_READ = {"slot%d-rgba15" % slot for slot in PICTURE_OBJECTS} | {
    "slot%d-rgba15-object" % slot for slot in RGBA15_OBJECTS}


def variants():
    """name: (group, make). A group's variants are played side by side in one test."""
    table = {
        "packed-c1": ("repacked", redone_by_dat(["-c1"])),
        "packed-c2": ("repacked", redone_by_dat(["-c2"])),
        "stripped-s0": ("repacked", redone_by_dat(["-s0"])),
        "stripped-s1": ("repacked", redone_by_dat(["-s1"])),
        "stripped-s2": ("repacked", redone_by_dat(["-s2"])),
        "past-sixteen": ("past-sixteen", spliced(past_sixteen)),
        # Every kind of object packed, nested ones too.
        "past-sixteen-packed-c1": ("past-sixteen", packed_after(spliced(past_sixteen), "-c1")),
        "past-sixteen-packed-c2": ("past-sixteen", packed_after(spliced(past_sixteen), "-c2")),
        "old-format": ("old-format", in_old_format(False)),
        "old-format-packed": ("old-format", in_old_format(True)),
        "old-format-every-kind": ("old-format", in_old_format(False, spare_kinds=True)),
        "old-format-every-kind-packed": ("old-format", in_old_format(True, spare_kinds=True)),
    }
    for slot in PICTURE_OBJECTS:
        for depth in PICTURE_DEPTHS:
            table["slot%d-regrabbed-%dbit" % (slot, depth)] = ("slot%d-regrabbed" % slot, picture_at(slot, depth))
    for slot in PICTURE_OBJECTS:
        table["slot%d-rgba15" % slot] = ("rgba15-pictures", spliced(as_rgba15(slot)))
    for slot, obj in RGBA15_OBJECTS.items():
        table["slot%d-rgba15-object" % slot] = ("unread-rgba15", spliced(put(slot, obj)))
    for group, slot, name in PLAYED_SOUNDS:
        table["slot%d-%s" % (slot, name)] = ("played-" + group, spliced(in_slot(slot, name)))
    for name in list(OBJECTS) + list(DERIVED_OBJECTS):
        for slot in UNREAD_SLOTS:
            table["slot%d-%s" % (slot, name)] = ("unread-" + name, spliced(in_slot(slot, name)))
    return table


def main(argv):
    table = variants()
    if argv == ["--list"]:
        print("\n".join("%s %s" % (group, name) for name, (group, _make) in table.items()))
        return
    if len(argv) != 4:
        raise SystemExit(__doc__)
    dat, krv, out, palette_tool = (os.path.abspath(a) for a in argv)
    DEFAULT_PALETTE[:] = default_palette(palette_tool)
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    with tempfile.TemporaryDirectory() as folder:
        objects = grab_objects(dat, folder)
        for name, (_group, make) in table.items():
            target = os.path.join(out, name + ".dat")
            make(dat, krv, target, objects, folder)
            # dat reads it with Allegro's own loader: a splice that broke the file stops here.
            if name not in DAT_CANNOT_READ:
                run([dat, "-l", target])


if __name__ == "__main__":
    main(sys.argv[1:])
