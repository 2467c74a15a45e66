#!/usr/bin/python3
"""The Inkscape extension, run as Inkscape runs it (the system python with
Inkscape's inkex) and inside Inkscape itself, headless under Xvfb with a
private profile: the selected objects come back as paths bent together in
place, each with its id and style, in its parent's coordinates.

    inkscape_extension_test.py --extension DIR --preview PROGRAM [--inkscape-extensions DIR]
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

ARGS = None

DOCUMENT = """<svg xmlns="http://www.w3.org/2000/svg" width="200" height="120" viewBox="0 0 200 120">
  <rect id="A" x="10" y="10" width="100" height="50" style="fill:#ff0000;stroke:#000000;stroke-width:2"/>
  <g id="G" transform="translate(120,10) scale(2)">
    <circle id="B" cx="15" cy="15" r="12" style="fill:#0000ff"/>
  </g>
  <rect id="D" x="10" y="40" width="20" height="10" transform="scale(2)" style="fill:#00aa00;stroke:#000;stroke-width:1"/>
  <path id="C" d="M10 100 L190 100" style="stroke:#00ff00"/>
</svg>
"""

# The rectangle A bent by SlantUp 0.5, the selection's bounds (10 to 174
# across, 10 to 100 down) for its box: every column keeps half of the box's
# height, the leftmost hanging from half-way down the box, the rightmost from
# its top, so that A's left side spans 55 to 80 and its right side, 100/164
# of the way across, starts 45 × 64/164 below the top.
BENT_A = [(10, 55), (110, 27.561), (110, 52.561), (10, 80)]


def inkex_module():
    sys.path.insert(0, ARGS.inkscape_extensions)
    import inkex  # noqa: E402
    return inkex


class ExtensionTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="pathtest-inkscape-test.")
        self.source = os.path.join(self.work, "in.svg")
        with open(self.source, "w") as f:
            f.write(DOCUMENT)
        self.env = dict(os.environ, PATHTEST_PREVIEW=ARGS.preview, PYTHONPATH=ARGS.inkscape_extensions)

    def tearDown(self):
        if sys.exc_info()[0] is None:
            shutil.rmtree(self.work, ignore_errors=True)

    def run_directly(self, *options):
        """The extension as Inkscape starts it, its output document."""
        command = ["/usr/bin/python3", os.path.join(ARGS.extension, "pathtest_envelope.py"),
                   "--id=A", "--id=B", "--id=D", *options, self.source]
        run = subprocess.run(command, env=self.env, capture_output=True, text=True, timeout=60)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stderr, "")
        return run.stdout

    def load(self, text):
        inkex = inkex_module()
        path = os.path.join(self.work, "loaded.svg")
        with open(path, "w") as f:
            f.write(text)
        return inkex.load_svg(path).getroot()

    def doc_points(self, element):
        """The end points of the element's path in the document's user space."""
        path = element.path.to_absolute().transform(element.composed_transform())
        return [(p.x, p.y) for p in path.end_points]

    def check_bent(self, text):
        inkex = inkex_module()
        svg = self.load(text)
        original = self.load(DOCUMENT)
        for id_ in "ABD":
            element = svg.getElementById(id_)
            self.assertIsInstance(element, inkex.PathElement, id_)
            self.assertIsNone(element.get("transform"), id_ + " is written in its parent's coordinates")
        self.assertEqual(svg.getElementById("A").get("style"), "fill:#ff0000;stroke:#000000;stroke-width:2")
        self.assertEqual(svg.getElementById("B").get("style"), "fill:#0000ff")
        # D's own scale went into its points, and into its stroke width.
        self.assertEqual(float(svg.getElementById("D").style.get("stroke-width")), 2)
        self.assertEqual(svg.getElementById("B").getparent().get("id"), "G")
        self.assertEqual(str(svg.getElementById("G").transform), str(original.getElementById("G").transform))
        self.assertEqual(svg.getElementById("C").get("d"), "M10 100 L190 100", "C was not selected")

        points = self.doc_points(svg.getElementById("A"))
        self.assertEqual(len(points), 5)
        for (x, y), (ex, ey) in zip(points, BENT_A):
            self.assertAlmostEqual(x, ex, places=3)
            self.assertAlmostEqual(y, ey, places=3)
        # Bent in place: the three together span the box of the selection.
        def span(doc):
            all_points = [p for id_ in "ABD" for p in self.doc_points(doc.getElementById(id_))]
            return min(x for x, _ in all_points), max(x for x, _ in all_points)
        left, right = span(svg)
        self.assertAlmostEqual(left, 10, places=3)
        self.assertGreater(right, 170)
        self.assertLess(right, 175)
        # The circle, in its group, came out in the upper right of the box:
        # its highest point lies above A's highest.
        b_top = min(y for _, y in self.doc_points(svg.getElementById("B")))
        self.assertLess(b_top, min(y for _, y in points))

    def test_run_as_inkscape_runs_it(self):
        self.check_bent(self.run_directly("--effect=SlantUp", "--SlantUp_p=0.5"))

    def test_subdivision_bends_straight_edges(self):
        plain = self.load(self.run_directly("--effect=ChevronUp", "--flatness=0"))
        followed = self.load(self.run_directly("--effect=ChevronUp"))
        fine = self.load(self.run_directly("--effect=ChevronUp", "--subdivide=5"))
        self.assertEqual(len(self.doc_points(plain.getElementById("A"))), 5)
        self.assertGreater(len(self.doc_points(followed.getElementById("A"))), 5, "the bend is followed by default")
        self.assertGreater(len(self.doc_points(fine.getElementById("A"))), 40)
        self.assertLess(len(self.doc_points(followed.getElementById("A"))),
                        len(self.doc_points(fine.getElementById("A"))))

    def test_the_menu_offers_the_thirteen_effects_with_their_parameters(self):
        from lxml import etree
        ns = "{http://www.inkscape.org/namespace/inkscape/extension}"
        inx = etree.parse(os.path.join(ARGS.extension, "pathtest_envelope.inx"))
        pages = {page.get("name"): [(p.get("name"), p.text) for p in page.iter(ns + "param")]
                 for page in inx.iter(ns + "page")}
        self.assertEqual(sorted(pages), sorted([
            "SlantUp", "SlantDown", "CascadeUp", "CascadeDown", "ChevronUp", "ChevronDown", "TriangleUp",
            "TriangleDown", "Stop", "FadeUp", "FadeDown", "FadeRight", "FadeLeft"]))
        self.assertEqual(pages["ChevronUp"], [("ChevronUp_p", "0.6"), ("ChevronUp_turn", "0.5")])
        self.assertEqual(inx.find(ns + "name").text, "Envelope")
        self.assertEqual(inx.find(".//" + ns + "submenu").get("name"), "pathtest")

    def fake_preview(self, body):
        """A preview program of the test's own: a shell script with body."""
        program = os.path.join(self.work, "fake-preview")
        with open(program, "w") as f:
            f.write("#!/bin/sh\n" + body + "\n")
        os.chmod(program, 0o755)
        return program

    def start(self, preview, **env):
        """The extension started on A with the given preview, its temporary
        folders in a folder of the test's own."""
        self.temp = os.path.join(self.work, "tmp")
        os.makedirs(self.temp, exist_ok=True)
        command = ["/usr/bin/python3", os.path.join(ARGS.extension, "pathtest_envelope.py"), "--id=A", self.source]
        run = subprocess.Popen(command, env=dict(self.env, PATHTEST_PREVIEW=preview, TMPDIR=self.temp, **env),
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.addCleanup(lambda: (run.kill(), run.communicate()))
        return run

    def assert_ended_clean(self, preview_pid):
        """The preview is no longer running and no temporary folder is left."""
        try:
            os.kill(preview_pid, 0)
        except ProcessLookupError:
            pass
        else:
            self.fail("the preview was left running")
        self.assertEqual(os.listdir(self.temp), [], "the temporary folder was left behind")

    def test_every_failure_is_reported_with_its_reason_and_nothing_written(self):
        table = [
            ("exit 1", "(exit status 1)"),
            ("echo 'the artwork is refused' >&2; exit 3", "(exit status 3):\nthe artwork is refused"),
            ("kill -SEGV $$", "(killed by SIGSEGV)"),
            ("kill -KILL $$", "(killed by SIGKILL)"),
            ("exit 0", "pathtest-preview wrote no bent selection that could be read"),
            ("for last; do :; done; echo '<svg' > \"$last\"", "pathtest-preview wrote no bent selection"),
        ]
        for body, reason in table:
            with self.subTest(preview=body):
                run = self.start(self.fake_preview(body))
                stdout, stderr = run.communicate(timeout=60)
                self.assertNotEqual(run.returncode, 0)
                self.assertIn(reason, stderr)
                self.assertEqual(stdout, "", "a document was written")
                self.assertEqual(os.listdir(self.temp), [], "the temporary folder was left behind")
        run = self.start(os.path.join(self.work, "no-such-preview"))
        self.assertIn("pathtest-preview could not be started", run.communicate(timeout=60)[1])

    def preview_that_hangs(self):
        """A preview that writes its process id and then never ends; the id."""
        pid_file = os.path.join(self.work, "preview.pid")
        return self.fake_preview("echo $$ > '%s.new'; mv '%s.new' '%s'; exec sleep 600"
                                 % (pid_file, pid_file, pid_file)), pid_file

    def wait_for_pid(self, pid_file):
        deadline = time.monotonic() + 30
        while not os.path.exists(pid_file):
            self.assertLess(time.monotonic(), deadline, "the preview never started")
            time.sleep(0.02)
        with open(pid_file) as f:
            pid = int(f.read())
        self.addCleanup(self.kill_if_running, pid)
        return pid

    @staticmethod
    def kill_if_running(pid):
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass

    def test_a_hung_preview_is_stopped_at_the_timeout_with_a_message(self):
        preview, pid_file = self.preview_that_hangs()
        run = self.start(preview, PATHTEST_PREVIEW_SECONDS="1")
        try:
            _, stderr = run.communicate(timeout=30)
        except subprocess.TimeoutExpired:
            self.fail("the extension waited on a hung preview for good")
        self.assertNotEqual(run.returncode, 0)
        self.assertIn("pathtest-preview did not finish bending the selection within 1 s", stderr)
        self.assert_ended_clean(self.wait_for_pid(pid_file))

    def test_a_cancel_kills_the_preview_and_removes_its_folder(self):
        for number in (signal.SIGTERM, signal.SIGINT):
            with self.subTest(signal=number.name):
                preview, pid_file = self.preview_that_hangs()
                run = self.start(preview)
                pid = self.wait_for_pid(pid_file)
                os.remove(pid_file)
                run.send_signal(number)
                try:
                    _, stderr = run.communicate(timeout=30)
                except subprocess.TimeoutExpired:
                    self.fail("the extension did not end when cancelled")
                self.assertNotEqual(run.returncode, 0)
                self.assertIn("Envelope was cancelled (%s)" % number.name, stderr)
                self.assert_ended_clean(pid)

    def test_inside_inkscape_from_its_menu_entry(self):
        """Headless, Inkscape runs actions only under an X server; an action
        it cannot find and an extension that fails both leave it exiting 0
        (or waiting on a dialog), so the output's content is what tells."""
        for program in ("inkscape", "xvfb-run"):
            self.assertIsNotNone(shutil.which(program), program + " is not installed: run scripts/setup.sh")
        profile = os.path.join(self.work, "profile")
        installed = os.path.join(profile, "extensions", "pathtest")
        os.makedirs(installed)
        for name in ("pathtest_envelope.inx", "pathtest_envelope.py"):
            shutil.copy(os.path.join(ARGS.extension, name), installed)
        output = os.path.join(self.work, "inkscape.svg")
        actions = ("select-by-id:A,B,D;org.pathtest.envelope.noprefs;export-plain-svg;"
                   "export-filename:%s;export-do" % output)
        env = dict(self.env, INKSCAPE_PROFILE_DIR=profile)
        env.pop("PYTHONPATH")
        try:
            run = subprocess.run(["timeout", "120", "xvfb-run", "-a", "inkscape", "-g", "--batch-process",
                                  "--actions=" + actions, self.source],
                                 env=env, capture_output=True, text=True, timeout=150)
        except subprocess.TimeoutExpired:
            self.fail("Inkscape did not finish")
        self.assertTrue(os.path.exists(output), "Inkscape wrote nothing (status %d):\n%s" % (run.returncode, run.stderr[-2000:]))
        with open(output) as f:
            self.check_bent(f.read())


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--extension", required=True)
    parser.add_argument("--preview", required=True)
    parser.add_argument("--inkscape-extensions", default="/usr/share/inkscape/extensions")
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)
