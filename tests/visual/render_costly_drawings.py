#!/usr/bin/env python3
"""Drawings that would cost the renderer minutes or gigabytes, rendered
with `velmhost` from a shell as a user who received them would: a 4 kB
drawing of nested blocks holding 2^21 faces, a light copied 32,768 times,
and a backdrop PNG of 30,000 x 30,000 pixels in a file of a few dozen
bytes. Each run must end within 60 s and under 2 GB with a line naming
the drawing or the picture, and no scene of the refused drawings is left.

Usage: render_costly_drawings.py VELMHOST WORK_FOLDER
"""
import os
import resource
import shutil
import struct
import subprocess
import sys
import time
import zlib


def nested_faces_dxf(levels):
    """A drawing of blocks L0 (two faces) to L<levels>, each holding two
    references to the one below, and one reference to the top."""
    out = ["0", "SECTION", "2", "BLOCKS"]
    out += ["0", "BLOCK", "8", "0", "2", "L0", "70", "0", "10", "0", "20", "0", "30", "0"]
    for x in (0, 20):
        out += ["0", "3DFACE", "8", "VELM3DWALLS$0"]
        for code, (px, pz) in zip((10, 11, 12, 13), ((x, 0), (x + 10, 0), (x + 10, 10), (x, 10))):
            out += [str(code), str(px), str(code + 10), "0", str(code + 20), str(pz)]
    out += ["0", "ENDBLK", "8", "0"]
    for level in range(1, levels + 1):
        out += ["0", "BLOCK", "8", "0", "2", "L%d" % level, "70", "0", "10", "0", "20", "0", "30", "0"]
        for y in (0, 1000):
            out += ["0", "INSERT", "8", "0", "2", "L%d" % (level - 1), "10", "0", "20", str(y), "30", "0"]
        out += ["0", "ENDBLK", "8", "0"]
    out += ["0", "ENDSEC", "0", "SECTION", "2", "ENTITIES"]
    out += ["0", "INSERT", "8", "0", "2", "L%d" % levels, "10", "0", "20", "0", "30", "0"]
    out += ["0", "ENDSEC", "0", "EOF"]
    return "\n".join(out) + "\n"


def png_header(width, height):
    body = b"IHDR" + struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + struct.pack(">I", 13) + body + struct.pack(">I", zlib.crc32(body))


def run(velmhost, folder, drawing, script):
    """velmhost on the drawing (or a new one) with the script, in `folder`:
    its exit status, output and seconds; its peak memory is added to the
    children's, checked at the end."""
    with open(os.path.join(folder, "run.scr"), "w", encoding="utf-8") as f:
        f.write(script)
    # No renderer on the path: a render that is not refused starts nothing
    # that outlives the run.
    nothing = os.path.join(folder, "no-programs")
    os.makedirs(nothing, exist_ok=True)
    env = dict(os.environ, HOME=folder, XDG_DATA_HOME=os.path.join(folder, "data"),
               XDG_CONFIG_HOME=os.path.join(folder, "config"), PATH=nothing)
    args = [velmhost] + ([drawing] if drawing else []) + ["--script", "run.scr"]
    began = time.monotonic()
    done = subprocess.run(args, cwd=folder, env=env, capture_output=True, text=True, timeout=120)
    return done.returncode, done.stdout + done.stderr, time.monotonic() - began


def main(velmhost, work):
    shutil.rmtree(work, ignore_errors=True)
    failures = []

    def expect(name, condition, said):
        if not condition:
            failures.append(name)
            print("FAILED:", name, "\n", said[-3000:])

    folder = os.path.join(work, "nested")
    os.makedirs(folder)
    with open(os.path.join(folder, "nested.dxf"), "w") as f:
        f.write(nested_faces_dxf(20))
    status, said, seconds = run(velmhost, folder, "nested.dxf", "VELMPOVRAYD\n\n")
    print("nested faces: exit %d in %.1f s" % (status, seconds))
    expect("nested faces refused naming the drawing", status == 1 and os.path.join(folder, "nested.dxf") +
           ": scena miałaby 2097152 ścian 3D" in said and seconds < 60, said)
    expect("no scene of the nested faces", not os.path.exists(os.path.join(folder, "nested$.pov")), said)

    folder = os.path.join(work, "lights")
    os.makedirs(folder)
    script = "VELMOBJECT\nTMS_LUCE\n0,0\n0\n\n"
    for k in range(15):
        script += "_COPY\nALL\n\n0,0\n%d,0\n" % (200 << k)
    status, said, seconds = run(velmhost, folder, None, script + "VELMPOVRAYD\n\n")
    print("lights: exit %d in %.1f s" % (status, seconds))
    expect("32768 lights refused", status == 1 and "scena miałaby 32768 świateł" in said and seconds < 60, said)

    folder = os.path.join(work, "backdrop")
    os.makedirs(folder)
    with open(os.path.join(folder, "tlo.png"), "wb") as f:
        f.write(png_header(30000, 30000))
    script = ("VELMOBJECT\nTMS_PROS\n500,-800\n0\n\n"
              "!dialog 333 check 1395 edit 1396 \"tlo.png\" ok\nVELMPOVOPTIONS\n"
              "VELMPOVRAYD\n!pick 500,-800\n")
    status, said, seconds = run(velmhost, folder, None, script)
    print("backdrop: exit %d in %.1f s" % (status, seconds))
    expect("the backdrop named and left out", "tlo.png ma 30000 × 30000 pikseli" in said and seconds < 60, said)

    peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss * 1024
    print("peak memory of a run: %d MB" % (peak >> 20))
    expect("every run under 2 GB", peak < 2 << 30, "")
    print("render_costly_drawings: %d failed" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
