"""What a dialog stores, read back from the saved drawing by an independent reader.

    check_dialog_values.py CASE VELMHOST SOURCE_DIR OUT_DIR

Runs the case's script through the host program in a folder of its own,
saves the drawing, has it read and audited by ezdxf, and checks from the
file's own groups what the case is about:

  scale-zero     0 and -0 typed into each factor of the print-scale dialog
                 that must be above zero: each dialog stays open (its Cancel
                 ends it) after saying why once; the factors stay as they were
  stair-values   the stair's advanced options confirmed untouched keep the
                 cut plane's angle as read (0.17 exactly); "-0" typed is 0
  empty-list     a symbol inserted with an empty symbol list: the command
                 succeeds and the symbol has the default attributes
  long-name      a definition name longer than a file name can be: said,
                 the run fails, nothing is placed
  floor-walk     the floor choice (203) and the block entry editor (216)
                 confirmed at once: the whole floor chosen first copied up;
                 the entry without objects chosen left as it was, no block
                 written

Exit 77 (skipped) when ezdxf is missing.
"""
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import dxfcheck  # noqa: E402

# Print-scale records of a new drawing (key, ten factors).
DEFAULT_SCALES = [
    (50, [15.0, 3.0, 15.0, 20.0, 3.5, 40.0, 2.0, 5.0, 2.0, 50.0]),
    (100, [15.0, 3.0, 15.0, 20.0, 3.5, 80.0, 4.0, 10.0, 4.0, 100.0]),
]
SETSCA_MENOA = 202
SETSCA_AINLSEZ = 288
INVALID = "Podana wartość jest nieprawidłowa"


def run(velmhost, script, folder, *extra):
    out = os.path.join(folder, "out.dxf")
    # The user's data and configuration are the case's own.
    env = dict(os.environ, XDG_DATA_HOME=os.path.join(folder, "data"),
               XDG_CONFIG_HOME=os.path.join(folder, "config"))
    r = subprocess.run([velmhost, *extra, "--script", script, "--save", out], cwd=folder,
                       capture_output=True, text=True, env=env)
    print(r.stdout, r.stderr)
    return r.returncode, r.stdout, out


def pairs_of(path):
    with open(path, encoding="utf-8") as f:
        lines = [line.rstrip("\r\n") for line in f]
    return [(int(lines[i].strip()), lines[i + 1]) for i in range(0, len(lines) - 1, 2)]


def objects_of(path, kind):
    """The group pairs of every object of that kind, after its subclass marker."""
    found, current = [], None
    for code, value in pairs_of(path):
        if code == 0:
            current = None
            if value == kind:
                current = []
                found.append(current)
        elif current is not None:
            current.append((code, value.strip()))
    result = []
    for groups in found:
        marker = [i for i, (c, v) in enumerate(groups) if c == 100 and v == kind]
        result.append(groups[marker[0] + 1:] if marker else [])
    return result


def setup_slots(path):
    """The settings variables in slot order, as the file holds them."""
    setups = objects_of(path, "VELM_SETUP")
    if len(setups) != 1:
        raise SystemExit(f"{path}: {len(setups)} settings stores")
    slots, groups, i = [], setups[0], 0
    while i < len(groups):
        code, value = groups[i]
        if code == 1070:
            slots.append(int(value))
        elif code == 1040:
            slots.append(float(value))
        elif code == 1000:
            slots.append(value)
        elif code == 1010:
            slots.append(tuple(float(v) for _, v in groups[i:i + 3]))
            i += 2
        else:
            break
        i += 1
    return slots


def scale_records(path):
    scales = objects_of(path, "VELM_FSCALA")
    if len(scales) != 1:
        raise SystemExit(f"{path}: {len(scales)} print-scale objects")
    groups = scales[0]
    records, i = [], 1  # the first 170 is the count
    while i + 10 < len(groups) + 1 and i < len(groups):
        key = int(groups[i][1])
        values = [float(v) for c, v in groups[i + 1:i + 11] if c == 140]
        records.append((key, values))
        i += 11
    return records


def audit(path):
    doc, problems = dxfcheck.read(path, labelled=True)
    return doc, [f"{path}: {p}" for p in problems]


def scale_zero(velmhost, source, folder):
    status, out, dxf = run(velmhost, os.path.join(source, "tests/app/scale_factors_zero.scr"), folder)
    failures = [] if status == 0 else [f"exit status {status}"]
    runs = re.findall(r"^\[okno 136\] Współ.*?^\[okno 136\] (odpowiedź: .*?)$", out, re.M | re.S)
    blocks = re.split(r"^\[okno 136\] odpowiedź: ", out, flags=re.M)[:-1]
    if len(runs) != 16:
        failures.append(f"{len(runs)} answered print-scale dialogs, not 16")
    for i, (answer, block) in enumerate(zip(runs, blocks)):
        if not answer.endswith("=> Anuluj"):
            failures.append(f"dialog {i + 1} did not stay open: {answer}")
        said = block[block.rfind("[okno 136] Współ"):].count(INVALID)
        if said != 1:
            failures.append(f"dialog {i + 1} said why {said} times")
    doc, problems = audit(dxf)
    failures += problems
    if scale_records(dxf) != DEFAULT_SCALES:
        failures.append(f"print-scale records {scale_records(dxf)}")
    return failures


def stair_values(velmhost, source, folder):
    status, out, dxf = run(velmhost, os.path.join(source, "tests/app/stair_values_as_read.scr"), folder)
    failures = [] if status == 0 else [f"exit status {status}"]
    doc, problems = audit(dxf)
    failures += problems
    if len(doc.modelspace().query("INSERT")) != 2:
        failures.append(f"{len(doc.modelspace().query('INSERT'))} stairs, not 2")
    slots = setup_slots(dxf)
    if slots[SETSCA_AINLSEZ] != 0.17:
        failures.append(f"cut plane angle stored as {slots[SETSCA_AINLSEZ]!r}")
    groups = objects_of(dxf, "VELM_SETUP")[0]
    reals = [v for c, v in groups if c == 1040]
    if any(v.startswith("-0") and float(v) == 0.0 for v in reals):
        failures.append("a zero stored with its sign")
    if slots[SETSCA_MENOA] != 0.0:
        failures.append(f"riser in plan {slots[SETSCA_MENOA]!r}")
    return failures


def empty_list(velmhost, source, folder):
    support = os.path.join(folder, "support")
    os.makedirs(support, exist_ok=True)
    open(os.path.join(support, "BART.STF"), "w").close()
    status, out, dxf = run(velmhost, os.path.join(source, "tests/app/symbol_empty_list.scr"), folder,
                           "--support", support, "--support", os.path.join(source, "support"))
    failures = [] if status == 0 else [f"exit status {status}"]
    if "plik jest pusty; atrybuty domyślne" not in out:
        failures.append("the empty list not said")
    doc, problems = audit(dxf)
    failures += problems
    inserts = [e for e in doc.modelspace().query("INSERT") if e.has_xdata("VELM5$_$SIMBOLI-")]
    if len(inserts) != 1:
        failures.append(f"{len(inserts)} symbols inserted")
    else:
        values = [a.dxf.text for a in inserts[0].attribs]
        if values != ["IP1", "-", "1"]:
            failures.append(f"attributes {values}")
    return failures


def long_name(velmhost, source, folder):
    status, out, dxf = run(velmhost, os.path.join(source, "tests/app/object_long_name.scr"), folder)
    failures = [] if status == 1 else [f"exit status {status}, not 1"]
    if "nie może być nazwą pliku" not in out:
        failures.append("the long name not said")
    doc, problems = audit(dxf)
    failures += problems
    if len(doc.modelspace().query("INSERT")):
        failures.append("an object placed")
    return failures


def catalog_files(folder):
    """The user's block catalogue: each file's bytes, by name."""
    found = {}
    for root, _, files in os.walk(os.path.join(folder, "data")):
        for name in files:
            if "CAT" in os.path.relpath(root, folder).split(os.sep):
                with open(os.path.join(root, name), "rb") as f:
                    found[os.path.relpath(os.path.join(root, name), folder)] = f.read()
    return found


def floor_walk(velmhost, source, folder):
    # The user's data seeded first by a run that does nothing, for the
    # catalogue as it was.
    seed = os.path.join(folder, "seed.scr")
    with open(seed, "w") as f:
        f.write("; nothing\n")
    run(velmhost, seed, folder)
    before = catalog_files(folder)
    status, out, dxf = run(velmhost, os.path.join(source, "tests/app/floor_and_block_dialogs_ok.scr"), folder)
    failures = [] if status == 0 else [f"exit status {status}"]
    for dialog in (203, 216):
        if not re.search(rf"^\[okno {dialog}\] .*=> OK$", out, re.M):
            failures.append(f"dialog {dialog} not confirmed with OK")
    doc, problems = audit(dxf)
    failures += problems
    msp = doc.modelspace()
    ground = [e for e in msp.query("LINE") if e.dxf.layer.endswith("$0")]
    upper = [e for e in msp.query("LINE") if e.dxf.layer.endswith("$600")]
    middle = [e for e in msp.query("LINE") if e.dxf.layer.endswith("$300")]
    if len(ground) != 8 or len(upper) != 8 or len(middle) != 2:
        failures.append(f"wall lines {len(ground)} at 0, {len(middle)} at 300, {len(upper)} at 600")
    if any(abs(line.dxf.start.z - 600.0) > 1e-9 or abs(line.dxf.end.z - 600.0) > 1e-9 for line in upper):
        failures.append("a copied line off the floor at 600")
    if len(msp.query("INSERT")):
        failures.append("a block inserted")
    after = catalog_files(folder)
    if not before:
        failures.append("no block catalogue in the user's data")
    elif after != before:
        changed = sorted(set(after) ^ set(before) | {k for k in after if after.get(k) != before.get(k)})
        failures.append(f"the catalogue changed: {changed}")
    return failures


CASES = {
    "scale-zero": scale_zero,
    "stair-values": stair_values,
    "empty-list": empty_list,
    "long-name": long_name,
    "floor-walk": floor_walk,
}


def main():
    case, velmhost, source, outdir = sys.argv[1:5]
    folder = os.path.join(outdir, case)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    failures = CASES[case](os.path.abspath(velmhost), os.path.abspath(source), folder)
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
