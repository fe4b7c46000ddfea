"""Big PNGs written so that horizontal strips decode on their own, and still plain PNGs.

Pillow encodes the picture; its IDAT data is then inflated back to the filtered rows, each
strip's first row is filtered again with Sub (which does not look at the row above, decoded by
another strip), and the rows are deflated again with a full flush (byte-aligned, dictionary
reset) at every strip boundary. The zlib header gets an IDAT of its own, each strip's deflate
data its own IDATs, and a private "stRP" chunk before them lists each strip's first row and
first IDAT (big-endian 32-bit words). Readers that do not know the chunk skip it.
"""

import io
import struct
import zlib

# From 256K pixels up (a 768 x 1024 backdrop is 768K) a picture is a good part of its scene's
# decode time. 64-row strips (16 for a backdrop) end a scene's decode with a shorter last strip
# than 128-row ones; 32-row ones cost 3 % more pack bytes without a clear gain.
MIN_PIXELS = 256 * 1024
STRIP_ROWS = 64
MAX_IDAT = 1 << 16
_CHANNELS = {"L": 1, "LA": 2, "RGB": 3, "RGBA": 4}


def _chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def _chunks(data):
    pos, out = 8, []
    while pos < len(data):
        (n,) = struct.unpack(">I", data[pos:pos + 4])
        out.append((data[pos + 4:pos + 8], data[pos + 8:pos + 8 + n]))
        pos += 12 + n
    return out


def _sub(row, bpp):
    out = bytearray(row)
    for i in range(len(row) - 1, bpp - 1, -1):
        out[i] = (row[i] - row[i - bpp]) & 0xFF
    return bytes(out)


def encode(img, compress_level=6, min_pixels=MIN_PIXELS, strip_rows=STRIP_ROWS, max_idat=MAX_IDAT):
    """The picture as PNG bytes; strip-decodable when it is big enough."""
    buf = io.BytesIO()
    img.save(buf, "PNG", compress_level=compress_level)
    data = buf.getvalue()
    w, h = img.size
    bpp = _CHANNELS.get(img.mode)
    if w * h < min_pixels or bpp is None or h < 2 * strip_rows:
        return data
    chunks = _chunks(data)
    ihdr = chunks[0][1]
    if chunks[0][0] != b"IHDR" or ihdr[8] != 8 or ihdr[12] != 0:
        return data
    filtered = bytearray(zlib.decompress(b"".join(b for k, b in chunks if k == b"IDAT")))
    stride = 1 + w * bpp
    pixels = img.tobytes()
    starts = list(range(0, h, strip_rows))
    if h - starts[-1] < strip_rows // 2:  # no sliver of a last strip
        starts.pop()
    for y in starts[1:]:
        if filtered[y * stride] > 1:
            filtered[y * stride] = 1
            filtered[y * stride + 1:(y + 1) * stride] = _sub(pixels[y * (stride - 1):(y + 1) * (stride - 1)], bpp)

    # The settings Pillow uses for PNG (filtered strategy, memLevel 9): the same stream but for the flushes.
    z = zlib.compressobj(compress_level, zlib.DEFLATED, 15, 9, zlib.Z_FILTERED)
    table, idats = [], []
    for i, y in enumerate(starts):
        end = starts[i + 1] if i + 1 < len(starts) else h
        out = z.compress(bytes(filtered[y * stride:end * stride]))
        out += z.flush(zlib.Z_FULL_FLUSH if i + 1 < len(starts) else zlib.Z_FINISH)
        if i == 0:  # the zlib header in an IDAT of its own
            idats.append(out[:2])
            out = out[2:]
        table.append(struct.pack(">II", y, len(idats)))
        idats.extend(out[k:k + max_idat] for k in range(0, len(out), max_idat))
    # A reader that checks the whole stream must see the same rows.
    assert zlib.decompress(b"".join(idats)) == bytes(filtered)

    out = [data[:8]]
    for kind, body in chunks:
        if kind == b"IDAT":
            if idats:
                out.append(_chunk(b"stRP", b"".join(table)))
                out.extend(_chunk(b"IDAT", d) for d in idats)
                idats = []
        else:
            out.append(_chunk(kind, body))
    return b"".join(out)
