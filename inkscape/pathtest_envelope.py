#!/usr/bin/env python3
"""Extensions > pathtest > Envelope: bends the selected objects together
through one run of the plug-in's command, the box being the selection's
bounds, and writes each back as a path where it was, with its id and style,
keeping its original path and the string on it so that it can be bent again
or restored (Extensions > pathtest > Remove envelope, --action=remove).

The bending is pathtest-preview's (--svg-in --in-place): its reader and
subdivision are the ones every other way in uses. The effects and their
parameters come from the extension's own description beside this file."""

import copy
import math
import os
import shutil
import signal
import subprocess
import tempfile

import inkex
import numpy
from inkex import Path, PathElement, Transform
from lxml import etree

HERE = os.path.dirname(os.path.abspath(__file__))
INX = os.path.join(HERE, "pathtest_envelope.inx")
INX_NS = "{http://www.inkscape.org/namespace/inkscape/extension}"
SVG_NS = "http://www.w3.org/2000/svg"
# What a bent object keeps, in the namespace of the tools' design records:
# its path before any bending, in the same coordinates as its d, the string
# it was bent by, as the command ran it, and the bent path as it was
# written, which tells how Inkscape has moved the object since.
DESIGN_NS = "urn:pathtest:design"
ORIGINAL_D = "{%s}original-d" % DESIGN_NS
PARAMS = "{%s}params" % DESIGN_NS
BENT_D = "{%s}bent-d" % DESIGN_NS
KEPT = (ORIGINAL_D, PARAMS, BENT_D)
etree.register_namespace("pathtest", DESIGN_NS)
# The notebook's page whose string field, left empty, means the selection's
# kept string.
STRING_PAGE = "string"

# The shapes bent; anything else selected is named and left as it is.
SHAPES = (
    inkex.PathElement,
    inkex.Rectangle,
    inkex.Circle,
    inkex.Ellipse,
    inkex.Line,
    inkex.Polyline,
    inkex.Polygon,
)
# What a shape's geometry is made of besides its path.
GEOMETRY = {"d", "x", "y", "width", "height", "rx", "ry", "cx", "cy", "r",
            "x1", "y1", "x2", "y2", "points", "transform"}


def effect_parameters():
    """{effect name: [(parameter option, default), ...]} from the description."""
    tree = etree.parse(INX)
    effects = {}
    for page in tree.iter(INX_NS + "page"):
        if page.get("name") != STRING_PAGE:
            effects[page.get("name")] = [(p.get("name"), float(p.text)) for p in page.iter(INX_NS + "param")]
    return effects


def number(value):
    """A number as the extension writes it: to the six significant digits
    inkex writes path data with, so that arithmetic's last bits (a width
    scaled by a rotation's 0.99999996) are not written as if they meant
    something."""
    return inkex.paths.PathCommand.number_template.format(value)


def batch_inkscape():
    """The Inkscape that runs the extension, as its process id and whether
    it runs in batch mode (--batch-process), where a message on standard
    error, or a failing status, opens a dialog that nobody closes and
    Inkscape waits for good. Inkscape is the process at the other end of the
    extension's standard output; None when that is no Inkscape (the
    extension run by hand)."""
    try:
        ours = os.readlink("/proc/self/fd/1")
        if not ours.startswith("pipe:"):
            return None
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open("/proc/%s/comm" % pid) as comm:
                    if not comm.read().startswith("inkscape"):
                        continue
                if any(os.readlink("/proc/%s/fd/%s" % (pid, fd)) == ours for fd in os.listdir("/proc/%s/fd" % pid)):
                    with open("/proc/%s/cmdline" % pid, "rb") as cmdline:
                        return int(pid), b"--batch-process" in cmdline.read().split(b"\0")
            except OSError:
                continue
    except OSError:
        pass
    return None


class Messages:
    """Where the extension's messages go. In Inkscape's dialogs (standard
    error, and an abort's failing status) when someone is there to close
    them; in batch mode on Inkscape's own standard error instead, the
    document left as it was after an abort, so that Inkscape goes on."""

    def __init__(self):
        self.inkscape = batch_inkscape()
        self.batch = bool(self.inkscape and self.inkscape[1])
        self.notes = []

    def note(self, text):
        self.notes.append(text)

    def say(self, text):
        if not self.batch:
            inkex.errormsg(text)
            return
        try:
            with open("/proc/%d/fd/2" % self.inkscape[0], "w") as inkscape_stderr:
                inkscape_stderr.write("pathtest: %s\n" % text)
        except OSError:
            pass  # Inkscape has gone; nobody is left to tell

    def flush(self):
        if self.notes:
            self.say("\n".join(self.notes))
        self.notes = []


# How long the preview may take before the extension gives up on it, unless
# PATHTEST_PREVIEW_SECONDS says otherwise: a hung preview must not hang
# Inkscape with it.
PREVIEW_SECONDS = 60.0


def preview_program():
    program = os.environ.get("PATHTEST_PREVIEW") or shutil.which("pathtest-preview")
    if not program:
        raise inkex.AbortExtension("pathtest-preview is not installed: install the pathtest-preview package")
    return program


def preview_seconds():
    text = os.environ.get("PATHTEST_PREVIEW_SECONDS")
    if not text:
        return PREVIEW_SECONDS
    try:
        seconds = float(text)
    except ValueError:
        seconds = math.nan
    if not seconds > 0 or math.isinf(seconds):
        raise inkex.AbortExtension("PATHTEST_PREVIEW_SECONDS must be a number of seconds above 0, not '%s'" % text)
    return seconds


def cancel_on_signals():
    """Inkscape cancels an extension (its Cancel button, a change while it
    previews live) with SIGTERM or SIGINT. Either ends the run by an abort
    that passes up through the preview's run, which kills the preview, and
    through the temporary folder, which is removed; a second signal while
    that happens is ignored, so the clean-up is not cut short."""
    def cancel(number, _frame):
        for other in (signal.SIGTERM, signal.SIGINT):
            signal.signal(other, signal.SIG_IGN)
        raise inkex.AbortExtension("Envelope was cancelled (%s): the selection is left as it was."
                                   % signal.Signals(number).name)
    for number in (signal.SIGTERM, signal.SIGINT):
        signal.signal(number, cancel)


def failure(name, doing, returncode, stderr):
    """Why a program failed, in words: how it ended, by its status or by
    the signal that killed it, and its own message when it gave one."""
    if returncode < 0:
        try:
            ended = "killed by " + signal.Signals(-returncode).name
        except ValueError:
            ended = "killed by signal %d" % -returncode
    else:
        ended = "exit status %d" % returncode
    reason = stderr.strip()
    return "%s failed while %s (%s)%s" % (name, doing, ended, ":\n" + reason if reason else "")


def run_program(command, name, doing, advice, **options):
    """Runs a program to its end within preview_seconds(); what it wrote to
    standard error, or an abort with the reason when it fails or takes too
    long. The program never outlives the call: subprocess.run kills it on
    the timeout and on any exception, a cancel's among them."""
    seconds = preview_seconds()
    try:
        run = subprocess.run(command, capture_output=True, text=True, timeout=seconds, stdin=subprocess.DEVNULL,
                             **options)
    except subprocess.TimeoutExpired:
        raise inkex.AbortExtension("%s did not finish %s within %g s and was stopped; %s, or set "
                                   "PATHTEST_PREVIEW_SECONDS for longer." % (name, doing, seconds, advice))
    except OSError as error:
        raise inkex.AbortExtension("%s could not be started (%s): %s" % (name, command[0], error.strerror))
    if run.returncode != 0:
        raise inkex.AbortExtension(failure(name, doing, run.returncode, run.stderr))
    return run.stderr


def run_preview(command):
    return run_program(command, "pathtest-preview", "bending the selection",
                       "select less, or follow the bend less closely (a larger flatness)")


def inkscape_program():
    return os.environ.get("INKSCAPE_COMMAND") or shutil.which("inkscape") or "inkscape"


def unlinked(clone):
    """The clone replaced by a copy of what it shows, where it shows it
    (the clone's transform, then its x and y, then the original's own), in
    the clone's style where the original sets none; copies of clones are
    unlinked in turn."""
    original = clone.href
    plain = clone.get("href") or ""
    if original is None and plain.startswith("#"):  # SVG 2's href, which inkex does not follow
        original = clone.root.getElementById(plain[1:])
    if original is None:
        raise inkex.AbortExtension("The clone %s shows nothing: its original is not in the document." % clone.get_id())
    element = copy.deepcopy(original)
    if isinstance(element, inkex.Symbol):
        group = inkex.Group(**{k: v for k, v in element.attrib.items() if k != "viewBox"})
        group.extend(list(element))
        element = group
    x, y = clone.to_dimensionless(clone.get("x", "0")), clone.to_dimensionless(clone.get("y", "0"))
    element.transform = clone.transform @ Transform(translate=(x, y)) @ element.transform
    element.style = clone.style + element.style
    clone.replace_with(element)
    element.set_random_ids(backlinks=False)
    return element


class Selection:
    """What the selection holds for bending: its shapes in document order,
    the text to convert to paths first, and anything else, named and left
    as it is."""

    def __init__(self, elements):
        self.shapes, self.texts, self.left = [], [], set()
        self.walk(list(elements))

    def walk(self, elements):
        for element in elements:
            if isinstance(element, SHAPES):
                self.shapes.append(element)
            elif isinstance(element, inkex.Group):
                self.walk(list(element))
            elif isinstance(element, (inkex.TextElement, inkex.FlowRoot)):
                self.texts.append(element)
            elif isinstance(element, inkex.Use):
                # A clone follows its original, so it is bent as what it shows.
                self.walk([unlinked(element)])
            elif isinstance(element, inkex.ShapeElement):
                self.left.add("%s (%s)" % (element.TAG, element.get_id()))


def text_to_paths(svg, texts):
    """The text objects replaced by paths of their outlines, by Inkscape's
    own Object to Path on a copy of the document, in a second Inkscape
    without a display, so that it can open no dialog."""
    with tempfile.TemporaryDirectory(prefix="pathtest-inkscape-text-") as work:
        source, converted = os.path.join(work, "in.svg"), os.path.join(work, "out.svg")
        svg.getroottree().write(source)
        ids = ",".join(text.get_id() for text in texts)
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        run_program([inkscape_program(), "--actions=select-by-id:%s;object-to-path;export-filename:%s;export-do"
                     % (ids, converted), source], "Inkscape", "converting the text to paths",
                    "select less text", env=env, cwd=work)
        try:
            result = inkex.load_svg(converted).getroot()
        except (OSError, etree.XMLSyntaxError) as error:
            raise inkex.AbortExtension("Inkscape converted no text to paths that could be read: %s" % error)
    shapes = []
    for text in texts:
        paths = result.getElementById(text.get_id())
        if paths is None or isinstance(paths, (inkex.TextElement, inkex.FlowRoot)):
            raise inkex.AbortExtension("Inkscape could not convert the text %s to paths." % text.get_id())
        text.replace_with(paths)
        shapes.append(paths)
    return shapes


def points(path):
    """Every point of an absolute path, control points and ends, as rows."""
    return [(p.x, p.y) for p in path.control_points]


def change_between(before, after):
    """The affine change that takes the path before to the path after, as
    Inkscape makes one when it moves, scales, turns or skews a path (it
    writes the change into the points); None when after is no such image of
    before, as after editing its nodes."""
    old, new = points(before.to_absolute()), points(after.to_absolute())
    if len(old) != len(new) or len(old) < 3:
        return None
    rows = numpy.array([(x, y, 1.0) for x, y in old])
    target = numpy.array(new)
    fit, _, rank, _ = numpy.linalg.lstsq(rows, target, rcond=None)
    if rank < 3:
        return None  # collinear points fix no change across them
    # Both paths are written to a few significant digits (six from inkex,
    # eight from Inkscape), so they fit to about as much of their numbers.
    if numpy.abs(rows @ fit - target).max() > 2e-5 * max(numpy.abs(target).max(), numpy.abs(rows).max(), 1.0):
        return None
    (a, c, e), (b, d, f) = fit.T
    return Transform((a, b, c, d, e, f))


def kept_original(shape, note=lambda text: None):
    """The shape's path before any bending, in the coordinates of its d as
    it now stands: where Inkscape has moved the bent path since, the
    original moved alike. None when it keeps none, or when its path was
    edited since, which then stands as its own original (and note says so)."""
    kept, bent = shape.get(ORIGINAL_D), shape.get(BENT_D)
    if kept is None:
        return None
    if bent is None or bent == shape.get("d"):
        return kept
    change = change_between(Path(bent), shape.path)
    if change is None:
        note("%s was edited after it was bent, so it is bent as it now stands." % shape.get_id())
        return None
    if numpy.allclose(change.matrix, Transform().matrix, rtol=0, atol=1e-9):
        return kept  # the same path, written otherwise
    return str(Path(kept).to_absolute().transform(change))


def original_in_parent(shape, kept):
    """What the shape keeps as its original path, kept or its own: its
    path before any bending, in its parent's coordinates, where its bent
    path will be; as written where the shape has no transform of its own,
    so that keeping it loses nothing."""
    if not shape.transform:
        if kept is not None:
            return kept
        if isinstance(shape, inkex.PathElement):
            return shape.get("d")
    path = Path(kept) if kept is not None else shape.path
    return str(path.to_absolute().transform(shape.transform))


class Envelope(inkex.EffectExtension):
    def add_arguments(self, pars):
        self.effects = effect_parameters()
        pars.add_argument("--action", default="bend", choices=("bend", "remove"))
        pars.add_argument("--effect", default="SlantUp")
        for parameters in self.effects.values():
            for name, default in parameters:
                pars.add_argument("--" + name, type=float, default=default)
        pars.add_argument("--flatness", type=float, default=0.25)
        pars.add_argument("--params", default="")
        pars.add_argument("--subdivide", type=float, default=0.0)

    def effect(self):
        self.messages = Messages()
        try:
            if self.options.action == "remove":
                self.remove()
            else:
                self.bend()
        except inkex.AbortExtension as abort:
            if not self.messages.batch:
                raise
            # Nothing is written, so Inkscape keeps the document as it was.
            self.document = copy.deepcopy(self.original_document)
            self.messages.notes = [str(abort)]
        self.messages.flush()

    def parameter_string(self, shapes):
        """The string to bend by: the page's effect and values; on the
        string page, the string typed, or else the one the bent shapes
        keep."""
        if self.options.effect == STRING_PAGE:
            typed = self.options.params.strip()
            if typed:
                return typed
            kept = {shape.get(PARAMS) for shape in shapes if shape.get(PARAMS)}
            if not kept:
                raise inkex.AbortExtension("None of the selected objects keeps a string to bend it by: "
                                           "type one on the String page, or choose an effect's page.")
            if len(kept) > 1:
                raise inkex.AbortExtension("The selected objects keep different strings (%s): select objects bent "
                                           "together, or type the string to bend them all by." % "; ".join(sorted(kept)))
            return kept.pop()
        if self.options.effect not in self.effects:
            raise inkex.AbortExtension("unknown effect '%s'" % self.options.effect)
        numbers = " ".join(number(getattr(self.options, name)) for name, _ in self.effects[self.options.effect])
        # The box is the selection's bounds: the preview sets it in place.
        return "1 1;;();%s;%s" % (self.options.effect, numbers)

    def bend(self):
        if not self.svg.selection:
            raise inkex.AbortExtension("Select the objects to bend first.")
        selection = Selection(self.svg.selection.values())
        if selection.texts:
            selection.walk(text_to_paths(self.svg, selection.texts))
        if selection.left:
            self.messages.note("Envelope leaves these as they are: " + ", ".join(sorted(selection.left)))
        shapes = selection.shapes
        if not shapes:
            raise inkex.AbortExtension("Nothing to bend: the selection holds no paths, shapes, text or clones.")
        parameters = self.parameter_string(shapes)

        # The shapes before any bending, in the document's user space, each
        # under its own id.
        artwork = etree.Element("{%s}svg" % SVG_NS, nsmap={None: SVG_NS})
        originals = {}
        for shape in shapes:
            originals[shape.get_id()] = original = original_in_parent(shape, kept_original(shape, self.messages.note))
            path = Path(original).to_absolute().transform(shape.getparent().composed_transform())
            etree.SubElement(artwork, "{%s}path" % SVG_NS, id=shape.get_id(), d=str(path), fill="#000")

        with tempfile.TemporaryDirectory(prefix="pathtest-inkscape-") as work:
            source, bent = os.path.join(work, "in.svg"), os.path.join(work, "out.svg")
            etree.ElementTree(artwork).write(source)
            command = [preview_program(), "--svg-in", source, "--in-place", "--background", "none", "-o", bent]
            if self.options.subdivide > 0:
                command += ["--subdivide", repr(self.options.subdivide)]
            elif self.options.flatness > 0:
                command += ["--flatness", repr(self.options.flatness)]
            else:
                command += ["--no-subdivide"]
            command += ["--", parameters]
            warnings = run_preview(command)
            if warnings:
                self.messages.note(warnings.strip())
            try:
                result = etree.parse(bent)
            except (OSError, etree.XMLSyntaxError) as error:
                raise inkex.AbortExtension("pathtest-preview wrote no bent selection that could be read: %s" % error)

        record = result.find("{%s}metadata/{%s}design" % (SVG_NS, DESIGN_NS))
        ran = record.get("params") if record is not None else parameters
        paths = {p.get("id"): p.get("d") for p in result.iter("{%s}path" % SVG_NS) if p.get("id")}
        for shape in shapes:
            d = paths.get(shape.get_id())
            if d is not None:
                self.write_back(shape, Path(d), originals[shape.get_id()], ran)
        self.declare_namespace()

    def declare_namespace(self):
        """The kept attributes' namespace declared once, on the root, as
        Inkscape declares its own; every other declaration stays where it is."""
        root = self.document.getroot()
        etree.cleanup_namespaces(self.document, top_nsmap={"pathtest": DESIGN_NS},
                                 keep_ns_prefixes=[prefix for prefix in root.nsmap if prefix])

    @staticmethod
    def write_back(shape, bent, original, parameters):
        """The bent path, given in the document's user space, as the shape's
        path in its parent's, with its original path there, the string and
        the bent path as written; the shape's own transform goes into its
        points, and into its stroke width."""
        parent = shape.getparent()
        own = shape.transform
        if isinstance(shape, inkex.PathElement):
            element = shape
        else:
            element = PathElement()
            for name, value in shape.attrib.items():
                if name not in GEOMETRY:
                    element.set(name, value)
            shape.replace_with(element)
        element.path = bent.transform(-parent.composed_transform())
        element.set(ORIGINAL_D, original)
        element.set(PARAMS, parameters)
        element.set(BENT_D, element.get("d"))
        element.pop("transform", None)
        scale = math.sqrt(abs(own.a * own.d - own.b * own.c))
        width = element.style.get("stroke-width")
        if scale != 1 and width:
            try:
                element.style["stroke-width"] = number(float(width) * scale)
            except ValueError:
                pass

    def remove(self):
        """Each selected bent object, and each in a selected group, gets
        its original path back (moved as the object has been since) and
        keeps nothing of the bending."""
        if not self.svg.selection:
            raise inkex.AbortExtension("Select the bent objects to restore first.")
        restored = 0
        for element in self.svg.selection.values():
            for shape in element.descendants():
                if shape.get(ORIGINAL_D) is None:
                    continue
                # A path edited since its bending gets the original as it was.
                shape.set("d", kept_original(shape) or shape.get(ORIGINAL_D))
                for name in KEPT:
                    shape.pop(name, None)
                restored += 1
        if not restored:
            raise inkex.AbortExtension("Nothing to restore: none of the selected objects was bent by Envelope.")


if __name__ == "__main__":
    cancel_on_signals()
    Envelope().run()
