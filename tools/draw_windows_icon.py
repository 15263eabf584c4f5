#!/usr/bin/env python3
# One-off: draws packaging/windows/TARVO-Spielbericht.ico (python3 tools/draw_windows_icon.py ICO PNG).
# draws the program's icon (a white ninepin on a blue tile) and writes it as a PNG-based .ico
import struct, zlib, math, sys
def render(n):
    px = []
    for y in range(n):
        row = bytearray([0])
        for x in range(n):
            acc = [0.0]*4
            ss = 4
            for sy in range(ss):
                for sx in range(ss):
                    u = (x + (sx+.5)/ss)/n; v = (y + (sy+.5)/ss)/n
                    # rounded tile
                    r = .18; cx = min(max(u, r), 1-r); cy = min(max(v, r), 1-r)
                    inside_tile = (u-cx)**2 + (v-cy)**2 <= r*r and .02 <= u <= .98 and .02 <= v <= .98
                    col = None
                    if inside_tile:
                        col = (23, 69, 140, 255)
                        # pin: head circle, neck, belly ellipse
                        head = (u-.5)**2/(.085**2) + (v-.22)**2/(.095**2) <= 1
                        neck = abs(u-.5) <= .045 and .25 <= v <= .42
                        belly = (u-.5)**2/(.16**2) + (v-.62)**2/(.27**2) <= 1 and v <= .86
                        band = .33 <= v <= .37 and abs(u-.5) <= .07
                        if band: col = (214, 40, 40, 255)
                        elif head or neck or belly: col = (255, 255, 255, 255)
                    if col:
                        for i in range(4): acc[i] += col[i]
            k = ss*ss
            a = acc[3]/k
            if a > 0:
                row += bytes([int(acc[0]/ (acc[3]/255) ), int(acc[1]/(acc[3]/255)), int(acc[2]/(acc[3]/255)), int(a)])
            else:
                row += bytes([0,0,0,0])
        px.append(bytes(row))
    raw = b''.join(px)
    def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t+d) & 0xffffffff)
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', n, n, 8, 6, 0, 0, 0)) + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
sizes = [16, 24, 32, 48, 64, 256]
images = [render(n) for n in sizes]
out = struct.pack('<HHH', 0, 1, len(sizes))
offset = 6 + 16*len(sizes)
for n, img in zip(sizes, images):
    out += struct.pack('<BBBBHHII', n % 256, n % 256, 0, 0, 1, 32, len(img), offset); offset += len(img)
out += b''.join(images)
open(sys.argv[1], 'wb').write(out)
open(sys.argv[2], 'wb').write(images[-1])
