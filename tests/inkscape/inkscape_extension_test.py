#!/usr/bin/python3
"""The Inkscape extension, run as Inkscape runs it (the system python with
Inkscape's inkex) and inside Inkscape itself, headless under Xvfb with a
private profile: the selected objects come back as paths bent together in
place, each with its id and style, in its parent's coordinates, keeping
their original paths and string to be bent again or restored.

    inkscape_extension_test.py --extension DIR --preview PROGRAM [--inkscape-extensions DIR]
"""

import argparse
import os
import re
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

DESIGN_NS = "urn:pathtest:design"
ORIGINAL_D = "{%s}original-d" % DESIGN_NS
PARAMS = "{%s}params" % DESIGN_NS

# Text, a clone (of A, in SVG 2's plain href) and an image beside A, which
# has a transform of its own.
MIXED = """<svg xmlns="http://www.w3.org/2000/svg" width="200" height="120" viewBox="0 0 200 120">
  <rect id="A" x="20" y="20" width="200" height="100" transform="scale(0.5)" style="fill:#ff0000"/>
  <text id="T" x="10" y="110" style="font-size:20px;font-family:'DejaVu Sans'">Hi</text>
  <use id="U" href="#A" x="5" y="40"/>
  <image id="I" x="150" y="0" width="10" height="10" href="data:image/png;base64,"/>
</svg>
"""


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

    def run_directly(self, *options, ids="ABD", source=None, env=None):
        """The extension as Inkscape starts it, its output document."""
        run = self.run_extension(*options, ids=ids, source=source, env=env)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stderr, "")
        return run.stdout

    def run_extension(self, *options, ids="ABD", source=None, env=None):
        """The extension as Inkscape starts it on the document text source
        (DOCUMENT when None), and how it ended."""
        path = self.source
        if source is not None:
            path = os.path.join(self.work, "source.svg")
            with open(path, "w") as f:
                f.write(source)
        command = ["/usr/bin/python3", os.path.join(ARGS.extension, "pathtest_envelope.py"),
                   *["--id=" + id_ for id_ in ids], *options, path]
        return subprocess.run(command, env=env or self.env, capture_output=True, text=True, timeout=60)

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

    def kept(self, svg, id_):
        element = svg.getElementById(id_)
        return element.get(ORIGINAL_D), element.get(PARAMS)

    def test_a_bent_object_keeps_its_original_and_string_and_is_bent_again_from_them(self):
        bent = self.run_directly("--effect=ChevronUp")
        svg, original = self.load(bent), self.load(DOCUMENT)
        for id_ in "ABD":
            kept, params = self.kept(svg, id_)
            self.assertIsNotNone(kept, id_ + " keeps no original path")
            # The original, in the same coordinates as the bent path.
            element = svg.getElementById(id_)
            inkex = inkex_module()
            points = [(p.x, p.y) for p in inkex.Path(kept).to_absolute().transform(
                element.composed_transform()).end_points]
            for (x, y), (ex, ey) in zip(points, self.doc_points(original.getElementById(id_))):
                self.assertAlmostEqual(x, ex, places=3, msg=id_)
                self.assertAlmostEqual(y, ey, places=3, msg=id_)
            # The string as the command ran it, its box the selection's bounds.
            self.assertEqual(params, "164 90;;();ChevronUp;0.6 0.5", id_)
        # Bent again, by the string kept or by another page's, from the
        # original paths: as the same bend of the document as it was. (A
        # document left as it was is not written again.)
        self.assertEqual(self.run_directly("--effect=string", source=bent), "")
        self.assertEqual(self.run_directly("--effect=string", "--params=1 1;;();SlantUp;0.5", source=bent),
                         self.run_directly("--effect=SlantUp", "--SlantUp_p=0.5"))
        self.check_bent(self.run_directly("--effect=SlantUp", "--SlantUp_p=0.5", source=bent))

        restored = self.load(self.run_directly("--action=remove", ids="G", source=bent))
        self.assertEqual(self.kept(restored, "B"), (None, None))
        self.assertEqual(restored.getElementById("A").get("d"), svg.getElementById("A").get("d"),
                         "A was not selected")
        for (x, y), (ex, ey) in zip(self.doc_points(restored.getElementById("B")),
                                    self.doc_points(original.getElementById("B"))):
            self.assertAlmostEqual(x, ex, places=3)
            self.assertAlmostEqual(y, ey, places=3)

    def test_a_bent_path_moved_since_keeps_its_original_moved_alike_and_one_edited_is_bent_as_it_stands(self):
        inkex = inkex_module()
        bent = self.load(self.run_directly("--effect=ChevronUp", ids="A"))
        a = bent.getElementById("A")
        # Inkscape moves and turns a path by writing the change into its points.
        move = inkex.Transform("translate(7,3) rotate(10)")
        a.set("d", str(a.path.to_absolute().transform(move)))
        restored = self.load(self.run_directly("--action=remove", ids="A", source=bent.tostring().decode()))
        original = self.doc_points(self.load(DOCUMENT).getElementById("A"))
        for (x, y), point in zip(self.doc_points(restored.getElementById("A")), original):
            moved = move.apply_to_point(point)
            self.assertAlmostEqual(x, moved.x, places=3)
            self.assertAlmostEqual(y, moved.y, places=3)
        self.assertEqual(self.kept(restored, "A"), (None, None))

        # A node dragged by hand (the second, 1000 to the right) is no change
        # of the whole path.
        edited = str(a.path.to_absolute()).replace("L ", "L 1", 1)
        a.set("d", edited)
        run = self.run_extension("--effect=string", ids="A", source=bent.tostring().decode())
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stderr.strip(), "A was edited after it was bent, so it is bent as it now stands.")
        self.assertEqual(self.load(run.stdout).getElementById("A").get(ORIGINAL_D), edited)

    def test_what_cannot_be_bent_again_or_restored_is_refused_with_the_reason(self):
        first = self.run_directly("--effect=ChevronUp", ids="A")
        both = self.run_directly("--effect=SlantUp", ids="D", source=first)
        for options, ids, source, reason in [
                (["--effect=string"], "C", None, "None of the selected objects keeps a string"),
                (["--effect=string"], "AD", both, "The selected objects keep different strings"),
                (["--action=remove"], "C", both, "Nothing to restore"),
                (["--effect=string", "--params=1 1;;(1 0 0;);SlantUp;0.5"], "A", None, "no fill colours")]:
            with self.subTest(options=options, ids=ids):
                run = self.run_extension(*options, ids=ids, source=source)
                self.assertNotEqual(run.returncode, 0)
                self.assertIn(reason, run.stderr)
                self.assertNotIn("Traceback", run.stderr)
                self.assertEqual(run.stdout, "")

    def test_text_is_converted_to_paths_and_a_clone_bent_as_what_it_shows(self):
        inkex = inkex_module()
        bent = self.run_extension("--effect=SlantUp", "--SlantUp_p=0.5", ids="TUI", source=MIXED)
        self.assertEqual(bent.returncode, 0, bent.stderr)
        # The image is named as left; nothing else is.
        self.assertEqual(bent.stderr.strip(), "Envelope leaves these as they are: image (I)")
        svg = self.load(bent.stdout)
        text = svg.getElementById("T")
        self.assertIsInstance(text, inkex.Group)
        self.assertEqual(len(text), 2, "one path for each letter of Hi")
        self.assertTrue(all(isinstance(p, inkex.PathElement) and p.get(PARAMS) for p in text))
        self.assertIsNone(svg.getElementById("U"), "the clone is still there")
        self.assertEqual(svg.getElementById("A").get("x"), "20", "the clone's original was bent with it")
        copies = [e for e in svg.iter("{http://www.w3.org/2000/svg}path") if e.getparent() is svg]
        self.assertEqual(len(copies), 1)
        restored = self.load(self.run_directly("--action=remove", ids=[copies[0].get_id()], source=bent.stdout))
        # Restored, the copy stands where the clone showed its original.
        points = self.doc_points(restored.getElementById(copies[0].get_id()))
        self.assertEqual([(round(x, 3), round(y, 3)) for x, y in points],
                         [(15, 50), (115, 50), (115, 100), (15, 100), (15, 50)])

    def test_numbers_are_written_to_the_precision_of_the_path_data(self):
        rotated = DOCUMENT.replace('transform="scale(2)"', 'transform="rotate(30) scale(1.5)"')
        svg = self.load(self.run_directly("--effect=SlantUp", ids="D", source=rotated))
        self.assertEqual(svg.getElementById("D").style.get("stroke-width"), "1.5")
        numbers = re.findall(r"[-\d.e]+", svg.getElementById("D").get("d"))
        self.assertTrue(numbers)
        self.assertFalse([n for n in numbers if len(n.replace("-", "").replace(".", "")) > 6], numbers)

    def test_a_preview_that_is_not_installed_is_named(self):
        env = dict(self.env, PATH="/nonexistent")
        env.pop("PATHTEST_PREVIEW")
        run = self.run_extension("--effect=SlantUp", env=env)
        self.assertNotEqual(run.returncode, 0)
        self.assertEqual(run.stderr.strip(), "pathtest-preview is not installed: install the pathtest-preview package")

    def test_the_menus_offer_the_thirteen_effects_a_whole_string_and_the_removal(self):
        from lxml import etree
        ns = "{http://www.inkscape.org/namespace/inkscape/extension}"
        inx = etree.parse(os.path.join(ARGS.extension, "pathtest_envelope.inx"))
        pages = {page.get("name"): [(p.get("name"), p.text) for p in page.iter(ns + "param")]
                 for page in inx.iter(ns + "page")}
        self.assertEqual(sorted(pages), sorted([
            "SlantUp", "SlantDown", "CascadeUp", "CascadeDown", "ChevronUp", "ChevronDown", "TriangleUp",
            "TriangleDown", "Stop", "FadeUp", "FadeDown", "FadeRight", "FadeLeft", "string"]))
        self.assertEqual(pages["ChevronUp"], [("ChevronUp_p", "0.6"), ("ChevronUp_turn", "0.5")])
        self.assertEqual(pages["string"], [("params", None)])
        self.assertEqual(inx.find(ns + "name").text, "Envelope")
        self.assertEqual(inx.find(".//" + ns + "submenu").get("name"), "pathtest")
        remove = etree.parse(os.path.join(ARGS.extension, "pathtest_remove.inx"))
        self.assertEqual(remove.find(ns + "name").text, "Remove envelope")
        self.assertEqual([(p.get("name"), p.get("gui-hidden"), p.text) for p in remove.iter(ns + "param")],
                         [("action", "true", "remove")])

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

    def run_inkscape(self, actions, source=None):
        """Inkscape in batch mode, as a script runs it, on the document text
        source (DOCUMENT when None), the extensions installed in a private
        profile; what it printed, and the document it exported. Headless,
        Inkscape runs actions only under an X server; an action it cannot
        find and an extension that fails both leave it exiting 0 (or waiting
        on a dialog), so the output's content is what tells."""
        for program in ("inkscape", "xvfb-run"):
            self.assertIsNotNone(shutil.which(program), program + " is not installed: run scripts/setup.sh")
        profile = os.path.join(self.work, "profile")
        installed = os.path.join(profile, "extensions", "pathtest")
        os.makedirs(installed, exist_ok=True)
        for name in ("pathtest_envelope.inx", "pathtest_remove.inx", "pathtest_envelope.py"):
            shutil.copy(os.path.join(ARGS.extension, name), installed)
        path = self.source
        if source is not None:
            path = os.path.join(self.work, "inkscape-source.svg")
            with open(path, "w") as f:
                f.write(source)
        output = os.path.join(self.work, "inkscape.svg")
        if os.path.exists(output):
            os.remove(output)
        env = dict(self.env, INKSCAPE_PROFILE_DIR=profile)
        env.pop("PYTHONPATH")
        # Past its time Inkscape is taken to wait on a dialog of a message.
        try:
            run = subprocess.run(["timeout", "90", "xvfb-run", "-a", "inkscape", "-g", "--batch-process",
                                  "--actions=%s;export-plain-svg;export-filename:%s;export-do" % (actions, output),
                                  path], env=env, capture_output=True, text=True, timeout=120)
        except subprocess.TimeoutExpired:
            self.fail("Inkscape did not finish")
        self.assertNotEqual(run.returncode, 124, "Inkscape hung:\n" + run.stderr[-2000:])
        self.assertTrue(os.path.exists(output), "Inkscape wrote nothing (status %d):\n%s"
                        % (run.returncode, run.stderr[-2000:]))
        with open(output) as f:
            return run.stderr, f.read()

    def test_inside_inkscape_from_its_menu_entry(self):
        self.check_bent(self.run_inkscape("select-by-id:A,B,D;org.pathtest.envelope.noprefs")[1])

    def test_in_batch_mode_messages_go_to_inkscapes_own_output_and_nothing_waits_on_a_dialog(self):
        """Text, a clone and an image selected; a removal with nothing to
        restore, then the bending, in one run of Inkscape."""
        inkex = inkex_module()
        said, bent = self.run_inkscape("select-by-id:A;org.pathtest.envelope.remove;select-clear;"
                                       "select-by-id:T,U,I;org.pathtest.envelope.noprefs", MIXED)
        self.assertIn("pathtest: Nothing to restore: none of the selected objects was bent by Envelope.", said)
        self.assertIn("pathtest: Envelope leaves these as they are: image (I)", said)
        svg = self.load(bent)
        self.assertIsInstance(svg.getElementById("T"), inkex.Group)
        self.assertTrue(all(p.get(PARAMS) for p in svg.getElementById("T")), "the text's paths are not bent")
        self.assertIsNone(svg.getElementById("U"))
        # Restored from Inkscape's menu entry, the text's paths lie as they
        # did before the bending.
        _, restored = self.run_inkscape("select-by-id:T;org.pathtest.envelope.remove", bent)
        restored = self.load(restored)
        self.assertTrue(all(p.get(PARAMS) is None for p in restored.getElementById("T")))
        self.assertEqual([p.get("d") for p in restored.getElementById("T")],
                         [p.get(ORIGINAL_D) for p in svg.getElementById("T")])


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--extension", required=True)
    parser.add_argument("--preview", required=True)
    parser.add_argument("--inkscape-extensions", default="/usr/share/inkscape/extensions")
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)
