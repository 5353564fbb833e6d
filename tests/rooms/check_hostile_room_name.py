"""A room whose name in a received drawing holds line ends (the DXF caret
escape "^J"), a zero-width space, an escape sequence, a bell and a
right-to-left override, from the user's side: velmhost labels a room,
the drawing is changed as someone else's program would write it, and
velmhost opens it, measures the room again (refused: its description is
longer than a label holds, so the message names the room) and extracts
rooms.csv.

Checked: the message naming the room is one line of the transcript, with
every one of those characters shown by its code; no line of the transcript
is the drawing's own; neither the transcript nor rooms.csv holds a raw
control or invisible character; rooms.csv, read by Python's csv module,
holds the name shown the same way in its one record; the saved drawing
passes recover and audit and still holds the name as it was received.

    check_hostile_room_name.py VELMHOST SOURCE_DIR WORK_DIR

Exit 77 (skipped) when ezdxf is not installed.
"""
import csv
import os
import shutil
import subprocess
import sys

try:
    from ezdxf import recover
except ImportError:
    print("ezdxf missing: the check is skipped (install python3-ezdxf)")
    sys.exit(77)

PLACEHOLDER = "NAZWA_DO_PODMIANY"
# As another program writes it into a DXF file: caret escapes for the
# control characters, the others as UTF-8.
RECEIVED = "X^J=HYPERLINK(1)^JY\u200b^[[31m^G\u202eZ"
SHOWN = "X^J=HYPERLINK(1)^JY<U+200B>^[[31m^G<U+202E>Z"
LABEL = "VELM5$_$ETICHETTEVANI-"
INVISIBLE = ("\u200b", "\u202e", "\u2028", "\ufeff")


def run(velmhost, source, work, args, log):
    with open(os.path.join(work, log), "w", encoding="utf-8") as out:
        return subprocess.run([velmhost, "--support", os.path.join(source, "support")] + args,
                              cwd=work, stdout=out, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                              timeout=300).returncode


def receive(made, received):
    """The drawing as received: the room renamed, its description longer
    than a label holds (the first empty text after the name)."""
    with open(made, encoding="utf-8") as f:
        text = f.read()
    if text.count(PLACEHOLDER) < 2:
        return f"{made}: the room's name is not in the drawing"
    text = text.replace(PLACEHOLDER + "\n1000\n\n", PLACEHOLDER + "\n1000\n" + "Opis " * 3400 + "\n", 1)
    with open(received, "w", encoding="utf-8") as f:
        f.write(text.replace(PLACEHOLDER, RECEIVED))
    return None


def transcript_problems(log):
    with open(log, encoding="utf-8") as f:
        said = f.read()
    problems = []
    lines = said.split("\n")
    named = [line for line in lines if line.startswith("Pomieszczenie „")]
    if len(named) != 1 or not named[0].startswith("Pomieszczenie „" + SHOWN + "”: dane etykiety mają"):
        problems.append(f"message naming the room: {named!r}")
    for line in lines:
        if line.startswith(("=HYPERLINK", "Y\u200b", "Y<U+200B>")):
            problems.append(f"a line of the drawing's own in the transcript: {line!r}")
    for c in said:
        if (ord(c) < 0x20 and c not in "\n\t") or 0x7F <= ord(c) <= 0x9F or c in INVISIBLE:
            problems.append(f"raw U+{ord(c):04X} in the transcript")
            break
    # The one failure is the refused measurement.
    if "błąd polecenia VELMSUNITR" not in said or "niespełnione" in said:
        problems.append("the script failed otherwise than by the refused measurement")
    return problems


def extract_problems(path):
    with open(path, encoding="utf-8", newline="") as f:
        text = f.read()
    problems = []
    for c in text:
        if (ord(c) < 0x20 and c != "\n") or 0x7F <= ord(c) <= 0x9F or c in INVISIBLE:
            problems.append(f"raw U+{ord(c):04X} in {path}")
            break
    rows = [row for row in csv.reader(text.splitlines(), delimiter=";") if row]
    if len(rows) != 1 or rows[0][0] != SHOWN or rows[0][-1] != "TMS_TAB1":
        problems.append(f"{path}: rows {rows!r}, expected one record named {SHOWN!r}")
    return problems


def drawing_problems(path):
    doc, auditor = recover.readfile(path)
    problems = [e.message for e in auditor.errors] + [f.message for f in auditor.fixes]
    audit = doc.audit()
    problems += [e.message for e in audit.errors] + [f.message for f in audit.fixes]
    labels = [e for e in doc.modelspace().query("INSERT") if e.has_xdata(LABEL)]
    # ezdxf keeps caret escapes as they are written: the name as received.
    names = [list(label.get_xdata(LABEL))[16].value for label in labels]
    if names != [RECEIVED]:
        problems.append(f"{path}: label names {names!r}, expected the name as received")
    return problems


def main():
    velmhost, source, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    scripts = os.path.join(source, "tests", "rooms", "scripts")
    if run(velmhost, source, work, ["--script", os.path.join(scripts, "hostile_name_room.scr"),
                                    "--save", "made.dxf"], "made.log") != 0:
        print(open(os.path.join(work, "made.log"), encoding="utf-8").read())
        return 1
    fault = receive(os.path.join(work, "made.dxf"), os.path.join(work, "received.dxf"))
    if fault:
        print(fault)
        return 1
    rc = run(velmhost, source, work, ["received.dxf", "--script", os.path.join(scripts, "hostile_name_extract.scr"),
                                      "--save", "saved.dxf"], "received.log")
    problems = [] if rc == 1 else [f"exit status {rc}, expected 1 (the refused measurement)"]
    problems += transcript_problems(os.path.join(work, "received.log"))
    problems += extract_problems(os.path.join(work, "rooms.csv"))
    problems += drawing_problems(os.path.join(work, "saved.dxf"))
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
