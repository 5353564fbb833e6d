"""An independent reader opens the drawing of a Z-profile edited again and
again.

    check_profile_blocks.py FILE.dxf

The drawing holds one Z-profile INSERT (slab xdata with the profile flag,
16 or more), its block holds the profile's faces, and no anonymous block
is left that nothing shows: each edit replaced the profile's block rather
than piling a new one on the old. Read with ezdxf's recovering loader and
audited: no errors, no fixes. Exit 77 (skipped) when ezdxf is not
installed.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
import dxfcheck  # noqa: E402


def main():
    path = sys.argv[1]
    doc, problems = dxfcheck.read(path, labelled=True)
    slabs = dxfcheck.with_record(doc.modelspace(), dxfcheck.SLAB_APP)
    profiles = [s for s in slabs if (dxfcheck.slab_record(s).flag or 0) >= 16]
    if len(profiles) != 1:
        problems.append(f"expected one Z-profile, found {len(profiles)}")
    for p in profiles:
        if not list(doc.blocks[p.dxf.name].query("3DFACE")):
            problems.append(f"profile {p.dxf.handle}: no faces in its block {p.dxf.name}")
    for name in dxfcheck.blocks_nothing_shows(doc):
        problems.append(f"block {name} shown by nothing")
    anonymous = [b.name for b in doc.blocks if b.name.startswith("*U")]
    print(path, "profiles:", len(profiles), "anonymous blocks:", anonymous)
    return dxfcheck.report(path, problems)


if __name__ == "__main__":
    sys.exit(main())
