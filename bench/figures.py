"""The benchmark figures: each runs vornachk and a plain Unix peer on the same
synthetic input and prints one line with both results, their ratio, the
target and PASS or FAIL.

    python3 bench/figures.py CHECKER [--quick] [FIGURE...]

FIGURE is one of listing, image, control, news, memory, typical (all by
default).
--quick (or BENCH_QUICK=1) measures memory on the 100 MB control file instead
of a 1 GB one. BENCH_RUNS sets the timed runs per command (default 10; the
typical run takes five times as many); a command's runs take turns with its
peer's. Exit status 0 when every figure met its target, 1 otherwise.
"""

import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
import inputs  # noqa: E402

MB = 1_000_000
DROP_CACHES = "/proc/sys/vm/drop_caches"
# The listing's targets against its single-threaded peer on a machine of at
# least MANY_CORES usable cores; with fewer, it is to be no slower than the peer.
MANY_CORES = 8
WARM_LISTING_MANY = 0.35
COLD_LISTING_MANY = 0.5
LISTING_THREADS = 16  # the most threads vornachk's lister starts
# The image figure: the whole run on a disk image against mtools listing it,
# and against the same run on the tree the image holds.
IMAGE_AGAINST_MDIR = 0.25
IMAGE_AGAINST_TREE = 1.0
IMAGE_DAXL = "C:\\DAXL"
PEAK_KB = 8192
LONG_CONTROL_LINES = 3_000_000
NEWS_LINES = 1_000_000
CONTROL_FILES = ["VORNA.CTL", "CONFIG.CTL", "NEWS.LST", "ALIASIN.LST"]


class Bench:
    def __init__(self, checker, workdir, runs, quick):
        self.checker = checker
        # The words that start the checker: the emulator's first when it is
        # another machine's build (BENCH_EMULATOR), then the program.
        self.command = os.environ.get("BENCH_EMULATOR", "").split() + [checker]
        # Another machine's figures are for information: an emulator's times
        # are not that machine's, so no target is passed or failed.
        self.information = bool(os.environ.get("BENCH_EMULATOR"))
        self.workdir = workdir
        self.runs = runs
        self.quick = quick
        self.results = []  # (figure, passed)
        self.cpu = {}  # median processor time of the last timed commands, by name
        # An open pipe with no data for standard input: the FIFO is held open
        # for writing here, so a reader opens it at once and never sees its end.
        self.idle_pipe = os.path.join(workdir, "idle-pipe")
        os.mkfifo(self.idle_pipe)
        self._pipe_holder = os.open(self.idle_pipe, os.O_RDWR | os.O_CLOEXEC)
        self._long_control = None
        self._listing_drive = None

    def close(self):
        os.close(self._pipe_holder)

    # ---- running -------------------------------------------------------

    def drive(self, name):
        path = os.path.join(self.workdir, name)
        os.makedirs(path)
        return path

    def env(self, drive, **more):
        """The caller's environment without its own VORNACHK_ variables, with
        `drive` as C: and the variables `more`."""
        env = {k: v for k, v in os.environ.items() if not k.startswith("VORNACHK_")}
        env["VORNACHK_DRIVE_C"] = drive
        env.update(more)
        return env

    def run_checker(self, daxl, drive, stdin=None):
        """One plain run; its exit code, console text and log text."""
        with open(stdin or os.devnull, "rb") as source:
            done = subprocess.run(self.command, cwd=daxl, env=self.env(drive), stdin=source,
                                  stdout=subprocess.PIPE, check=False)
        with open(os.path.join(daxl, "vornachk.log"), "rb") as log:
            return done.returncode, done.stdout, log.read()

    def run_in(self, cwd, env):
        """One plain run in `cwd` with the environment `env`: its exit code,
        console text and standard error."""
        with open(os.devnull, "rb") as source:
            done = subprocess.run(self.command, cwd=cwd, env=env, stdin=source,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
        return done.returncode, done.stdout, done.stderr

    def time_commands(self, daxl, drive, commands, runs, warmup, stdin=None, before_each=None):
        """Median wall times in seconds by command name, each command started
        directly in `daxl` with `drive` as C:, standard output /dev/null and
        standard input `stdin` (/dev/null by default); a command given as
        (name, argv, cwd, env) is started in `cwd` with `env` instead. The
        commands take turns, round after round and in alternating order, so
        that a change in the machine's load falls on them alike; the first
        `warmup` rounds are not counted. `before_each`, when given, is called
        before every start, untimed."""
        actions = [(os.POSIX_SPAWN_OPEN, 0, stdin or os.devnull, os.O_RDONLY, 0),
                   (os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0)]
        commands = [c if len(c) == 4 else (c[0], c[1], daxl, self.env(drive)) for c in commands]
        wall = {name: [] for name, *_ in commands}
        cpu = {name: [] for name, *_ in commands}
        previous = os.getcwd()
        try:
            for turn in range(warmup + runs):
                for name, argv, cwd, env in (commands if turn % 2 == 0 else commands[::-1]):
                    if before_each:
                        before_each()
                    os.chdir(cwd)  # posix_spawn has no working directory of its own
                    started = time.perf_counter()
                    pid = os.posix_spawnp(argv[0], argv, env, file_actions=actions)
                    _, status, usage = os.wait4(pid, 0)
                    elapsed = time.perf_counter() - started
                    if os.waitstatus_to_exitcode(status) != 0:
                        raise RuntimeError("%s ended with status %d"
                                           % (name, os.waitstatus_to_exitcode(status)))
                    if turn >= warmup:
                        wall[name].append(elapsed)
                        cpu[name].append(usage.ru_utime + usage.ru_stime)
        finally:
            os.chdir(previous)
        self.cpu = {name: statistics.median(times) for name, times in cpu.items()}
        return {name: statistics.median(times) for name, times in wall.items()}

    # ---- reporting -----------------------------------------------------

    def report(self, figure, measured, target, passed, note=""):
        verdict = "PASS" if passed else "FAIL"
        if self.information:
            passed, verdict = True, "(for information)"
        self.results.append((figure, passed))
        line = "%-15s %-56s %-32s %s" % (figure, measured, target, verdict)
        print(line + ("  (" + note + ")" if note else ""), flush=True)

    def timed_figure(self, figure, medians, peer, limit, subject="vornachk"):
        ratio = medians[subject] / medians[peer]
        measured = "%s %7.1f ms  %-4s %7.1f ms  ratio %5.2f" % (
            subject, medians[subject] * 1e3, peer, medians[peer] * 1e3, ratio)
        # The processor time (user and system, medians) tells how much of a
        # wall time was waiting on a busy machine.
        cpu = "cpu %.1f ms and %.1f ms" % (self.cpu[subject] * 1e3, self.cpu[peer] * 1e3)
        self.report(figure, measured, "target: ratio <= %g" % limit, ratio <= limit, cpu)

    def failed_check(self, figure, what, note=""):
        self.report(figure, "not measured: " + what, "", False, note)

    # ---- the figures ---------------------------------------------------

    def listing_drive(self):
        """The drive of 200,000 files of the listing and image figures."""
        if self._listing_drive is None:
            drive = self.drive("listing")
            daxl = inputs.make_listing_drive(drive)
            os.sync()  # the writing of the input is not what is measured
            self._listing_drive = (drive, daxl)
        return self._listing_drive

    def listing(self):
        """The whole run, whose host search lists a drive of 200,000 files,
        against bfs (find where bfs is missing) looking for the same X files:
        with a warm cache on every core and on two, and with a cold cache."""
        drive, daxl = self.listing_drive()
        code, console, _ = self.run_checker(daxl, drive)
        hosts = console.count(b"\n    host")
        if code != 0 or hosts != inputs.X_FILE_HOSTS:
            return self.failed_check("drive listing", "exit code %d, %d hosts listed (%d expected)"
                                     % (code, hosts, inputs.X_FILE_HOSTS))
        peer = "bfs" if shutil.which("bfs") else "find"
        search = [drive, "-xdev", "-type", "f", "-iname", "*.x"]
        commands = [("vornachk", self.command), (peer, [peer] + search)]
        cores = len(os.sched_getaffinity(0))
        many = cores >= MANY_CORES
        print("%-15s %d cores; vornachk walks with up to %d threads, %s with one"
              % ("drive listing", cores, min(cores, LISTING_THREADS), peer), flush=True)

        medians = self.time_commands(daxl, drive, commands, runs=self.runs, warmup=2)
        self.timed_figure("listing warm", medians, peer, WARM_LISTING_MANY if many else 1.0)
        if peer == "bfs" and shutil.which("find"):
            found = self.time_commands(daxl, drive, [("find", ["find"] + search)], runs=3, warmup=1)
            print("%-15s for information: find %.1f ms, ratio vornachk/find %.2f"
                  % ("", found["find"] * 1e3, medians["vornachk"] / found["find"]))

        if many and shutil.which("taskset"):
            two = sorted(os.sched_getaffinity(0))[:2]
            pin = ["taskset", "-c", ",".join(str(c) for c in two)]
            medians = self.time_commands(daxl, drive, [(n, pin + a) for n, a in commands],
                                         runs=self.runs, warmup=2)
            self.timed_figure("listing 2 cores", medians, peer, 1.0)

        if not can_drop_caches():
            print("%-15s not measured: dropping the page cache needs root and a writable "
                  "/proc/sys/vm/drop_caches" % "listing cold", flush=True)
            return
        medians = self.time_commands(daxl, drive, commands, runs=max(3, self.runs // 2),
                                     warmup=0, before_each=drop_caches)
        self.timed_figure("listing cold", medians, peer, COLD_LISTING_MANY if many else 1.0)

    def image(self):
        """The whole run on a FAT32 disk image of the listing figure's drive,
        whose host search lists the image's drive C:, against mdir -/ -a of
        mtools on the same image and against the same run on the tree the
        image was built from, with a warm cache; and the run's peak resident
        set. The image's log and listing go to an empty host directory."""
        drive, daxl = self.listing_drive()
        image = os.path.join(self.workdir, "bbs.img")
        started = time.perf_counter()
        commands = inputs.make_fat32_image(drive, image)
        built = time.perf_counter() - started
        files, directories, x_files = image_counts(image)
        print("%-15s %d MB disk, FAT32 at sector %d, %d files in %d directories, %d X files: "
              "built in %.1f s by %d mtools commands, %d MB on disk"
              % ("image", inputs.IMAGE_BYTES >> 20, inputs.PARTITION_START, files, directories,
                 x_files, built, commands, os.stat(image).st_blocks * 512 >> 20), flush=True)
        if x_files != inputs.LISTING_X_FILES:
            return self.failed_check("image", "the image holds %d X files (%d expected)"
                                     % (x_files, inputs.LISTING_X_FILES))
        os.sync()
        run_dir = os.path.join(self.workdir, "image-run")
        os.makedirs(run_dir)
        on_image = self.env(image, VORNACHK_CWD=IMAGE_DAXL)
        on_tree = self.env(drive)
        mdir = ("mdir", ["mdir", "-/", "-a", "-i", inputs.image_volume(image), "::"],
                run_dir, inputs.mtools_env())

        code, console, errors = self.run_in(run_dir, on_image)
        said = errors.decode(errors="replace").splitlines()[:1]
        if code == 2 and b"does not name a directory" in errors:
            medians = self.time_commands(run_dir, image, [mdir], runs=self.runs, warmup=1)
            return self.failed_check("image", "the checker does not read images",
                                     "mdir -/ -a %.1f ms; it says: %s"
                                     % (medians["mdir"] * 1e3, "".join(said)))
        tree_code, tree_console, _ = self.run_in(daxl, on_tree)
        hosts = console.count(b"\n    host")
        if code != 0 or hosts != inputs.X_FILE_HOSTS or console != tree_console:
            return self.failed_check(
                "image", "exit code %d (%d on the tree), %d hosts listed (%d expected), console %s"
                % (code, tree_code, hosts, inputs.X_FILE_HOSTS,
                   "as on the tree" if console == tree_console else "differs from the tree's"),
                "".join(said))

        medians = self.time_commands(run_dir, image, [
            ("vornachk", [self.checker], run_dir, on_image), mdir,
            ("tree", [self.checker], daxl, on_tree),
        ], runs=self.runs, warmup=2)
        self.timed_figure("image vs mdir", medians, "mdir", IMAGE_AGAINST_MDIR)
        self.timed_figure("image vs tree", medians, "tree", IMAGE_AGAINST_TREE)
        code, peak = self.peak_memory(run_dir, image, on_image)
        if code != 0:
            return self.failed_check("image memory", "exit code %d" % code)
        self.report("image memory", "vornachk %d KB on the %d MB image"
                    % (peak, inputs.IMAGE_BYTES >> 20),
                    "target: <= %d KB" % PEAK_KB, peak <= PEAK_KB)

    def long_control_drive(self):
        if self._long_control is None:
            drive = self.drive("control")
            daxl = inputs.copy_good_setup(drive)
            size = inputs.write_long_control_file(daxl, LONG_CONTROL_LINES)
            self._long_control = (drive, daxl, size)
        return self._long_control

    def control(self):
        """3,000,000 comment lines and a correct key set, standard input an
        idle pipe, against wc -l on the same file."""
        drive, daxl, size = self.long_control_drive()
        code, console, _ = self.run_checker(daxl, drive, stdin=self.idle_pipe)
        if code != 0 or not console.endswith(b"Done\n"):
            return self.failed_check("long VORNA.CTL", "exit code %d, last line %r"
                                     % (code, console.splitlines()[-1:]))
        medians = self.time_commands(daxl, drive, [
            ("vornachk", [self.checker]),
            ("wc", ["wc", "-l", "VORNA.CTL"]),
        ], runs=self.runs, warmup=2, stdin=self.idle_pipe)
        self.timed_figure("long VORNA.CTL", medians, "wc", 3.0)

    def news(self):
        """1,000,000 NEWS.LST lines naming boards the host lacks: the system
        calls of the whole run per report line, standard output /dev/null."""
        drive = self.drive("news")
        daxl = inputs.copy_good_setup(drive)
        inputs.write_unknown_news_list(daxl, NEWS_LINES)
        counts = os.path.join(self.workdir, "strace.txt")
        with open(os.devnull, "rb") as stdin, open(os.devnull, "wb") as stdout:
            code = subprocess.run(["strace", "-c", "-f", "-o", counts, self.checker], cwd=daxl,
                                  env=self.env(drive), stdin=stdin, stdout=stdout).returncode
        with open(os.path.join(daxl, "vornachk.log"), "rb") as log:
            lines = log.read().count(b"\r\n")
        calls, by_call = strace_counts(counts)
        if code != 0 or lines < NEWS_LINES:
            return self.failed_check("long NEWS.LST", "exit code %d, %d report lines" % (code, lines))
        ratio = calls / lines
        top = ", ".join("%s %d" % item for item in sorted(by_call.items(), key=lambda i: -i[1])[:4])
        self.report("long NEWS.LST",
                    "vornachk %d calls / %d report lines = %.3f" % (calls, lines, ratio),
                    "target: <= 1.1 calls a line", ratio <= 1.1, top)

    def peak_memory(self, daxl, drive, env=None):
        """The exit code and peak resident set in KB of one run in `daxl`,
        with `drive` as C: (or the environment `env`)."""
        out = os.path.join(self.workdir, "time.txt")
        with open(self.idle_pipe, "rb") as stdin, open(os.devnull, "wb") as stdout:
            code = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", out, self.checker],
                                  cwd=daxl, env=env or self.env(drive), stdin=stdin,
                                  stdout=stdout).returncode
        with open(out) as f:
            return code, int(f.read().split()[-1])

    def memory(self):
        """Peak resident set of the long control-file run, against the same
        run on a 1 MB file."""
        if self.quick:
            drive, big_daxl, big_size = self.long_control_drive()
        else:
            drive = self.drive("memory-big")
            big_daxl = inputs.copy_good_setup(drive)
            big_size = inputs.write_long_control_file(
                big_daxl, inputs.comment_lines_for_size(1000 * MB))
        small_drive = self.drive("memory-small")
        small_daxl = inputs.copy_good_setup(small_drive)
        small_size = inputs.write_long_control_file(small_daxl, inputs.comment_lines_for_size(MB))
        big_code, big = self.peak_memory(big_daxl, drive)
        small_code, small = self.peak_memory(small_daxl, small_drive)
        if not self.quick:
            os.remove(os.path.join(big_daxl, "VORNA.CTL"))
        if big_code != 0 or small_code != 0:
            return self.failed_check("memory", "exit codes %d and %d" % (big_code, small_code))
        passed = big <= PEAK_KB and abs(big - small) <= 1024
        self.report("memory", "vornachk %d KB (%d MB file), %d KB (%d MB file)"
                    % (big, round(big_size / MB), small, round(small_size / MB)),
                    "target: <= 8192 KB, within 1 MB", passed, "difference %d KB" % (big - small))

    def typical(self):
        """The bundled example set-up, against cat of its control files."""
        drive = self.drive("typical")
        daxl = inputs.copy_good_setup(drive)
        code, console, _ = self.run_checker(daxl, drive)
        with open(inputs.GOOD_EXAMPLE + ".expected", "rb") as f:
            expected = f.read()
        if code != 0 or console != expected:
            return self.failed_check("typical run", "exit code %d, console differs from %s"
                                     % (code, "examples/good.expected"))
        medians = self.time_commands(daxl, drive, [
            ("vornachk", self.command),
            ("cat", ["cat"] + CONTROL_FILES),
        ], runs=self.runs * 5, warmup=5)
        self.timed_figure("typical run", medians, "cat", 3.0)


def can_drop_caches():
    return os.geteuid() == 0 and os.access(DROP_CACHES, os.W_OK)


def drop_caches():
    """Pages, dentries and inodes out of the cache, so that the next command
    reads the tree from the disk."""
    os.sync()
    with open(DROP_CACHES, "w") as f:
        f.write("3\n")


def image_counts(image):
    """The files, directories and X files on the image's volume, as mtools
    lists them (a directory's line ends in "/")."""
    listing = subprocess.run(["mdir", "-/", "-a", "-b", "-i", inputs.image_volume(image), "::"],
                             env=inputs.mtools_env(), stdout=subprocess.PIPE, check=True).stdout
    lines = listing.splitlines()
    directories = sum(1 for line in lines if line.endswith(b"/"))
    x_files = sum(1 for line in lines if line.upper().endswith(b".X"))
    return len(lines) - directories, directories, x_files


def strace_counts(path):
    """The total number of system calls in an strace -c summary, and the
    calls by name."""
    by_call, total = {}, 0
    with open(path) as f:
        for line in f:
            fields = line.split()
            if len(fields) < 5 or not fields[3].isdigit():
                continue
            if fields[-1] == "total":
                total = int(fields[3])
            else:
                by_call[fields[-1]] = int(fields[3])
    return total, by_call


FIGURES = ["listing", "image", "control", "news", "memory", "typical"]


def main(argv):
    checker = os.path.abspath(argv[0])
    quick = "--quick" in argv[1:] or os.environ.get("BENCH_QUICK") == "1"
    chosen = [a for a in argv[1:] if a != "--quick"] or FIGURES
    unknown = [f for f in chosen if f not in FIGURES]
    if unknown:
        sys.exit("figures: unknown figure %s; there are: %s" % (", ".join(unknown), " ".join(FIGURES)))
    runs = int(os.environ.get("BENCH_RUNS", "10"))
    # A terminating signal still removes the inputs, through the finally below.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    signal.signal(signal.SIGHUP, lambda *_: sys.exit(129))

    print("cores (nproc): %d  load average: %s  checker: %s" % (
        len(os.sched_getaffinity(0)), " ".join("%.2f" % x for x in os.getloadavg()), checker), flush=True)
    with tempfile.TemporaryDirectory(prefix="vornachk-bench-") as workdir:
        bench = Bench(checker, workdir, runs, quick)
        try:
            for figure in chosen:
                getattr(bench, figure)()
        finally:
            bench.close()
    return 0 if all(passed for _, passed in bench.results) else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
