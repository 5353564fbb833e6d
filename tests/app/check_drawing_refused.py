"""The drawing named on the host program's command line, tried as a user who
received a drawing and its folder from someone else would try it.

    check_drawing_refused.py VELMHOST SOURCE_DIR WORK_DIR

What cannot be a drawing ends the run within seconds with one line on
standard error naming the name and why, exit status 2, and nothing saved
though --save asks for it: the program's own standard output or input
handed back as the drawing (a link to /proc/self/fd/1 while the output
goes into a pipe, /proc/self/fd/0 with a pipe on input that stays open), a
name 41 links deep, a folder (named bare, with a slash, or as plans/plan.dxf)
and a path through a file. Beside them the plain paths still hold: a
drawing opens and is saved, and a name that leads nowhere starts a new
drawing saved under --save. And a definition in the drawing's folder
with 16,000 ARRAY blocks nested one inside another is refused at the
nesting bound within seconds, the command failed.

With VELM_READER_HEAVY=1 two costly cases run too: a stream of 1.1 GB
after a valid first line, refused at the size bound with the program's
peak memory well under 2 GB, and a writer that sends a byte a second,
refused after the 30 s a stream may bring too little in.
"""
import os
import shutil
import subprocess
import sys
import threading
import time

TIMEOUT = 60
DRAWING = "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n5\n21\n5\n0\nENDSEC\n0\nEOF\n"


class Run:
    def __init__(self, host, work):
        self.host = host
        self.work = work
        self.env = dict(os.environ, HOME=work, XDG_DATA_HOME=os.path.join(work, "data"),
                        XDG_CONFIG_HOME=os.path.join(work, "config"), TMPDIR=work)

    def __call__(self, args, stdin=subprocess.DEVNULL, pass_fds=()):
        """Exit status, standard error, seconds taken and peak memory (kB);
        a run still going after TIMEOUT is killed, status None."""
        start = time.monotonic()
        p = subprocess.Popen([self.host] + args, cwd=self.work, env=self.env, stdin=stdin,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, pass_fds=pass_fds)
        timer = threading.Timer(TIMEOUT, p.kill)
        timer.start()
        out = []
        reader = threading.Thread(target=lambda: out.append(p.stdout.read()))
        reader.start()
        err = p.stderr.read()
        _, status, usage = os.wait4(p.pid, 0)
        p.returncode = os.waitstatus_to_exitcode(status)
        timer.cancel()
        reader.join()
        self.last_out = out[0].decode("utf-8", "replace") if out else ""
        p.stdout.close()
        p.stderr.close()
        killed = os.WIFSIGNALED(status)
        return (None if killed else p.returncode, err.decode("utf-8", "replace"), time.monotonic() - start,
                usage.ru_maxrss)


def refused(problems, what, result, name, reason, saved):
    """One line naming `name` with `reason`, status 2, nothing at `saved`."""
    status, err, seconds, _ = result
    if status is None:
        problems.append(f"{what}: still running after {TIMEOUT} s")
        return
    if status != 2:
        problems.append(f"{what}: exit {status}, not 2\n{err[-800:]}")
    prefix = f"velmhost: DXF: nie można odczytać pliku {name}: "
    if not err.startswith(prefix) or err.count("\n") != 1 or reason not in err:
        problems.append(f"{what}: not one line naming {name} with \"{reason}\":\n{err[-800:]}")
    if os.path.lexists(saved):
        problems.append(f"{what}: {saved} was written")
        os.remove(saved)


def own_streams(run, work, problems):
    saved = os.path.join(work, "got.dxf")
    os.symlink("/proc/self/fd/1", os.path.join(work, "output.dxf"))
    result = run(["output.dxf", "--script", "/dev/null", "--save", saved])
    refused(problems, "the program's own output", result, "output.dxf", "standardowe wyjście programu", saved)
    os.symlink("/proc/self/fd/0", os.path.join(work, "input.dxf"))
    keep_r, keep_w = os.pipe()
    os.write(keep_w, b"  0\n")
    try:
        result = run(["input.dxf", "--script", "/dev/null", "--save", saved], stdin=keep_r)
    finally:
        os.close(keep_r)
        os.close(keep_w)
    refused(problems, "the program's own input", result, "input.dxf", "standardowe wejście programu", saved)


def names_that_cannot_be_opened(run, work, problems):
    saved = os.path.join(work, "got.dxf")
    with open(os.path.join(work, "real.dxf"), "w") as f:
        f.write(DRAWING)
    # 41 links, one more than a name may pass through.
    os.makedirs(os.path.join(work, "links"))
    target = "../real.dxf"
    for i in range(41):
        os.symlink(target, os.path.join(work, "links", f"l{i}"))
        target = f"l{i}"
    os.symlink(os.path.join("links", target), os.path.join(work, "deep.dxf"))
    os.makedirs(os.path.join(work, "plans", "plan.dxf"))
    cases = [("deep.dxf", "zbyt wiele dowiązań symbolicznych"),
             ("plans/plan.dxf", "to jest katalog"),
             ("plans", "to jest katalog"),
             ("plans/", "to jest katalog"),
             ("real.dxf/plan.dxf", "część ścieżki nie jest katalogiem")]
    for name, reason in cases:
        script = os.path.join(work, "line.scr")
        with open(script, "w") as f:
            f.write("_LINE\n0,0\n10,0\n\n")
        result = run([name, "--script", script, "--save", saved])
        refused(problems, name, result, name, reason, saved)


def plain_paths(run, work, problems):
    saved = os.path.join(work, "got.dxf")
    for args, what in [(["real.dxf"], "a drawing"), (["new.dxf"], "a name that leads nowhere"), ([], "no name")]:
        status, err, _, _ = run(args + ["--script", "/dev/null", "--save", saved])
        if status != 0 or not os.path.exists(saved):
            problems.append(f"{what}: exit {status}, saved: {os.path.exists(saved)}\n{err[-800:]}")
        elif what == "a drawing" and "\nLINE\n" not in open(saved, encoding="utf-8").read():
            problems.append(f"{what}: the saved drawing lost its line")
        if os.path.exists(saved):
            os.remove(saved)
    if os.path.exists(os.path.join(work, "new.dxf")):
        problems.append("a new drawing was written under its own name though --save named another")


def nested_arrays(run, work, problems):
    """A definition in the drawing's folder with 16,000 one-copy ARRAY
    blocks nested around one line: refused at the nesting bound, fast."""
    folder = os.path.join(work, "received")
    os.makedirs(folder)
    with open(os.path.join(folder, "plan.dxf"), "w") as f:
        f.write(DRAWING)
    depth = 16000
    body = "ARRAY\n(1)\n(0 0 0)\n(0 0 0)\n(0)\n" * depth + "LINE\nOBIEKT\n(0 0 0)\n(100 0 0)\n"
    with open(os.path.join(folder, "NEST.txt"), "w") as f:
        f.write("VAR\n$3= 49\nEND_VAR\n\nDRAW\nOBIEKT\n" + body + "END_ARRAY\n" * depth + "END\n")
    script = os.path.join(work, "nest.scr")
    with open(script, "w") as f:
        f.write("VELMOBJECT\nNEST\n0,0\n0\n\n")
    status, err, seconds, _ = run([os.path.join("received", "plan.dxf"), "--script", script])
    said = "Definicja NEST: bloki ARRAY są zagnieżdżone na więcej niż 64 poziomów: obiekt nie został narysowany."
    if status != 1 or "błąd polecenia VELMOBJECT" not in err:
        problems.append(f"nested arrays: exit {status}, not 1 with the command failed\n{err[-800:]}")
    if seconds > 10:
        problems.append(f"nested arrays: {seconds:.1f} s")
    if run.last_out.find(said) < 0:
        problems.append(f"nested arrays: the refusal is not said:\n{run.last_out[-800:]}")


def fed_stream(run, work, problems, write, name_reason, limit_kb=None):
    """velmhost reading a pipe the test feeds with `write(fd)`."""
    r, w = os.pipe()
    feeder = threading.Thread(target=lambda: (write(w), os.close(w)))
    feeder.start()
    saved = os.path.join(work, "got.dxf")
    try:
        result = run([f"/proc/self/fd/{r}", "--script", "/dev/null", "--save", saved], pass_fds=(r,))
    finally:
        os.close(r)
    feeder.join()
    refused(problems, name_reason[0], result, f"/proc/self/fd/{r}", name_reason[1], saved)
    if limit_kb is not None and result[3] > limit_kb:
        problems.append(f"{name_reason[0]}: peak memory {result[3] // 1024} MB")
    print(f"{name_reason[0]}: {result[2]:.1f} s, peak {result[3] // 1024} MB")


def write_all(fd, data):
    view = memoryview(data)
    while view:
        try:
            n = os.write(fd, view)
        except BrokenPipeError:
            return False
        view = view[n:]
    return True


def heavy(run, work, problems):
    chunk = b"x" * (1 << 20)

    def large(fd):
        if write_all(fd, b"999\n"):
            for _ in range(1100):
                if not write_all(fd, chunk):
                    return

    fed_stream(run, work, problems, large, ("a 1.1 GB stream", "plik jest większy niż 1024 MB"),
               limit_kb=1536 << 10)

    def drip(fd):
        if write_all(fd, b"  0\n"):
            for _ in range(TIMEOUT):
                if not write_all(fd, b"x"):
                    return
                time.sleep(1)

    fed_stream(run, work, problems, drip, ("a byte a second", "w ciągu 30 s nadeszło tylko "))


def main():
    host, source, work = sys.argv[1:4]
    host = os.path.abspath(host)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    run = Run(host, work)
    problems = []
    own_streams(run, work, problems)
    names_that_cannot_be_opened(run, work, problems)
    plain_paths(run, work, problems)
    nested_arrays(run, work, problems)
    if os.environ.get("VELM_READER_HEAVY"):
        heavy(run, work, problems)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
