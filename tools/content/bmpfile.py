"""Small readers and writers for the picture files the datafile pipeline passes around.

Only the Python standard library is used: PPM in from ImageMagick, BMP out for dat.
"""
import struct
import subprocess

MASK = (255, 0, 255)

# The 8-bit values that Allegro reports for each 5-bit level (getr15 and friends),
# so a colour taken from this table survives the trip to 15 bits unchanged.
SCALE5 = [0, 8, 16, 24, 33, 41, 49, 57, 66, 74, 82, 90, 99, 107, 115, 123,
          132, 140, 148, 156, 165, 173, 181, 189, 198, 206, 214, 222, 231, 239, 247, 255]


def to15(rgb):
    """Snap a colour to the nearest 15-bit colour, never onto the mask colour."""
    r, g, b = (SCALE5[max(0, min(255, int(round(c)))) >> 3] for c in rgb)
    if (r, g, b) == MASK:
        g = SCALE5[1]
    return (r, g, b)


class Image:
    """A width x height grid of (r, g, b) tuples, row by row."""

    def __init__(self, w, h, fill=MASK):
        self.w = w
        self.h = h
        self.px = [list([fill] * w) for _ in range(h)]

    def get(self, x, y):
        return self.px[y][x]

    def put(self, x, y, rgb):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = rgb

    def fill_rect(self, x0, y0, w, h, rgb):
        for y in range(max(0, y0), min(self.h, y0 + h)):
            row = self.px[y]
            for x in range(max(0, x0), min(self.w, x0 + w)):
                row[x] = rgb


def read_picture(path):
    """Any picture ImageMagick reads (XPM, PNG, MVG...), as an Image of 8-bit colours."""
    data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"],
                          check=True, stdout=subprocess.PIPE).stdout
    return parse_ppm(data)


def parse_ppm(data, with_length=False):
    """One binary PPM from the start of data; with_length also answers its byte count."""
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            while data[pos:pos + 1] != b"\n":
                pos += 1
            continue
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    pos += 1
    if fields[0] != b"P6" or int(fields[3]) != 255:
        raise ValueError("expected an 8-bit binary PPM")
    w, h = int(fields[1]), int(fields[2])
    img = Image(w, h)
    for y in range(h):
        row = img.px[y]
        base = pos + y * w * 3
        for x in range(w):
            i = base + x * 3
            row[x] = (data[i], data[i + 1], data[i + 2])
    if with_length:
        return img, pos + w * h * 3
    return img


def write_ppm(img, path):
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (img.w, img.h))
        f.write(bytes(c for row in img.px for rgb in row for c in rgb))


def write_bmp8(path, w, h, indices, palette):
    """An 8-bit BMP with the given 256-entry palette; indices is a row-major list."""
    stride = (w + 3) & ~3
    pixels = bytearray()
    for y in range(h - 1, -1, -1):
        row = bytes(indices[y * w:(y + 1) * w])
        pixels += row + bytes(stride - w)
    pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    offset = 14 + 40 + len(pal)
    with open(path, "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset))
        f.write(struct.pack("<IiiHHIIiiII", 40, w, h, 1, 8, 0, len(pixels), 2835, 2835, 256, 0))
        f.write(pal)
        f.write(pixels)


def snap15(img):
    """Every colour moved onto the 15-bit grid; the mask colour stays exactly itself."""
    cache = {MASK: MASK}
    for row in img.px:
        for x, c in enumerate(row):
            s = cache.get(c)
            if s is None:
                s = cache[c] = to15(c)
            row[x] = s
    return img


def write_bmp24(img, path):
    """A bottom-up 24-bit BMP (Windows 3 header), the kind dat grabs as a bitmap."""
    stride = (img.w * 3 + 3) & ~3
    pixels = bytearray()
    for y in range(img.h - 1, -1, -1):
        row = bytearray()
        for r, g, b in img.px[y]:
            row += bytes((b, g, r))
        pixels += row + bytes(stride - img.w * 3)
    offset = 14 + 40
    with open(path, "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset))
        f.write(struct.pack("<IiiHHIIiiII", 40, img.w, img.h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0))
        f.write(pixels)
