"""An independent reader opens the drawing a script of refused stairs saved.

    check_refused_stairs.py FILE.dxf STAIRS

Every stair a script asked for was either made whole or refused, and a
refused stair leaves nothing: the drawing holds exactly STAIRS stair
INSERTs and no other entity in model space (the path lines of a refused
stair go with it), no anonymous block that nothing shows (the pieces of a
stair given up part way), and each stair's plan blocks sit in its own
block. Read with ezdxf's recovering loader and audited: no errors, no
fixes. Exit 77 (skipped) when ezdxf is not installed.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import dxfcheck  # noqa: E402

STAIR_APP = "VELM6$_$MODE_SCALE-"


def main():
    path, expected = sys.argv[1], int(sys.argv[2])
    doc, problems = dxfcheck.read(path, labelled=True)
    entities = list(doc.modelspace())
    stairs = [e for e in entities if e.dxftype() == "INSERT" and e.has_xdata(STAIR_APP)]
    if len(stairs) != expected:
        problems.append(f"expected {expected} stairs, found {len(stairs)}")
    others = sorted({e.dxftype() for e in entities if e not in stairs})
    if others:
        problems.append(f"left beside the stairs: {others}")
    for stair in stairs:
        nested = list(doc.blocks[stair.dxf.name].query("INSERT"))
        if not nested:
            problems.append(f"stair {stair.dxf.handle}: no plan blocks")
    for name in dxfcheck.blocks_nothing_shows(doc):
        problems.append(f"block {name} shown by nothing")
    print(path, "stairs:", len(stairs), "blocks:", len(doc.blocks))
    return dxfcheck.report(path, problems)


if __name__ == "__main__":
    sys.exit(main())
