"""Every layer a drawing saved here uses is one its table defines, as an
independent reader (ezdxf) sees it: in model space, paper space and every
block; and the reader's recovering load and audit find nothing else. Names
with characters other programs refuse in a layer name are kept as the
drawing read gave them: that complaint alone is not a fault here.

    check_dxf_layers.py FILE.dxf     (written by host_tests,
                                      DxfForeign.layers_entities_name_and_…)

Exit 77 (skipped) when ezdxf is not installed.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
import dxfcheck  # noqa: E402


def undefined_layers(doc):
    defined = {layer.dxf.name.lower() for layer in doc.layers}
    missing = set()
    for block in doc.blocks:
        for e in block:
            if e.dxf.hasattr("layer") and e.dxf.layer.lower() not in defined:
                missing.add(e.dxf.layer)
    return sorted(missing)


def main():
    path = sys.argv[1]
    doc, problems = dxfcheck.read(path, labelled=True)
    failures = [f"entities on layer \"{name}\", which the table lacks" for name in undefined_layers(doc)]
    failures += [p for p in problems if not p.split(": ", 1)[1].startswith("Invalid layer name")]
    for f in failures:
        print(f"{path}: {f}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
