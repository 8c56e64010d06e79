# Writes a minimal instrument data file (preamble, header, vessel, blade) of the
# version code read from standard input (13, 17 or 31) to standard output. Written
# from the published layouts with struct alone, as a check on the C++ reader that
# shares no code with it.
import struct
import sys

code = int(sys.stdin.read().strip())
VERSION = {13: 1.0, 17: 1.4, 31: 3.4}[code]


def text(s, n):
    b = s.encode("cp1252")[:n]
    return b + b" " * (n - len(b))


def sized(parts, n):
    blob = b"".join(parts)
    assert len(blob) == n, (len(blob), n)
    return blob


out = [b"TZ_BIN\r\n", b"\0" * 32, struct.pack("<f", VERSION)]
DATE = 44377.75  # 2021-06-30 18:00

if code == 13:
    out.append(sized([
        struct.pack("<d", DATE), text("Zo\u00eb", 32), text("Sand \u20ac", 32),
        text("PB-1", 32), text("PL-2", 32), b"\0" * 8, text("C:\\P\\Py.tzs", 32),
        text("", 32), text("7.5", 128), struct.pack("<i", 42), text("python notes", 512),
        struct.pack("<i", 3), text("", 124)], 980))
elif code == 17:
    out.append(sized([
        struct.pack("<i", 4321), struct.pack("<d", DATE), text("Zo\u00eb", 32),
        struct.pack("<i", 42), text("Sand \u20ac", 64), text("PB-1", 32), text("PL-2", 64),
        struct.pack("<i", 3), text("C:\\P\\Py.tzs", 256), text("C:\\D\\Py.tzb", 256),
        text("python notes", 512),
        text("Rate", 16) + text("", 16) * 7,   # test-variable names
        text("ml/min", 16) + text("", 16) * 7, # not interpreted
        text("7.5", 16) + text("", 16) * 7,    # test-variable values
        text("", 384)], 2004))
else:
    out.append(sized([
        struct.pack("<i", 4321), struct.pack("<d", DATE), text("Zo\u00eb", 32),
        struct.pack("<i", 42), text("Sand \u20ac", 64), struct.pack("<i", 3),
        text("C:\\P\\Py.tzs", 256), text("C:\\D\\Py.tzb", 256), text("python notes", 512),
        text("Rate", 32) + text("", 32) * 5, text("ml/min", 16) + text("", 16) * 5,
        text("7.5", 32) + text("", 32) * 5,
        struct.pack("<ff", 100.0, 0.0), struct.pack("<7d", *([43000.0] * 7)),
        struct.pack("<i", 64), struct.pack("<hhh", 5, 1, 2), struct.pack("<d", 43831.5),
        struct.pack("<i", 555), struct.pack("<hh", -1, 0), b"\0" * 8,
        text("PB-1", 32), text("PL-2", 32), struct.pack("<3d", 0.0, 0.0, 0.0),
        struct.pack("<i", 2222), struct.pack("<4i", 1, 2, 3, 4), text("b1", 4),
        struct.pack("<i", 1000), struct.pack("<ii", 31337, 8), text("", 162)], 2004))

out.append(struct.pack("<i", 0x43455302))
if code == 13:
    out.append(sized([text("Py Vessel", 32), struct.pack("<f", 50.0), struct.pack("<h", 160),
                      b"\0" * 8, text("", 18)], 64))
elif code == 17:
    out.append(sized([struct.pack("<i", 11), text("Py Vessel", 128), struct.pack("<fff", 50.0, 160.0, 0.0),
                      b"\0" * 28, text("", 20)], 192))
else:
    out.append(sized([struct.pack("<i", 11), text("Py Vessel", 64), struct.pack("<fff", 50.0, 160.0, 0.0),
                      struct.pack("<h", 0), struct.pack("<ff", 45000.0, 85.0), b"\0" * 80, text("", 212)], 382))

out.append(struct.pack("<i", 0x43455303))
if code == 13:
    out.append(sized([text("Py Blade", 32), struct.pack("<f", 48.0), b"\0" * 8,
                      struct.pack("<f", 2.0), text("", 16)], 64))
elif code == 17:
    out.append(sized([text("Py Blade", 32), struct.pack("<f", 48.0), b"\0" * 8,
                      struct.pack("<ff", 2.0, 1.0), text("", 16)], 68))
else:
    out.append(sized([struct.pack("<i", 12), text("Py Blade", 64), struct.pack("<fff", 48.0, 2.0, 1.0),
                      text("", 180)], 260))

sys.stdout.buffer.write(b"".join(out))
