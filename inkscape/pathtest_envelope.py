#!/usr/bin/env python3
"""Extensions > pathtest > Envelope: bends the selected objects together
through one run of the plug-in's command, the box being the selection's
bounds, and writes each back as a path where it was, with its id and style.

The bending is pathtest-preview's (--svg-in --in-place): its reader and
subdivision are the ones every other way in uses. The effects and their
parameters come from the extension's own description beside this file."""

import math
import os
import shutil
import signal
import subprocess
import tempfile

import inkex
from inkex import Path, PathElement, Transform
from lxml import etree

HERE = os.path.dirname(os.path.abspath(__file__))
INX = os.path.join(HERE, "pathtest_envelope.inx")
INX_NS = "{http://www.inkscape.org/namespace/inkscape/extension}"
SVG_NS = "http://www.w3.org/2000/svg"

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
        effects[page.get("name")] = [(p.get("name"), float(p.text)) for p in page.iter(INX_NS + "param")]
    return effects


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


def failure(returncode, stderr):
    """Why the preview failed, in words: how it ended, by its status or by
    the signal that killed it, and its own message when it gave one."""
    if returncode < 0:
        try:
            ended = "killed by " + signal.Signals(-returncode).name
        except ValueError:
            ended = "killed by signal %d" % -returncode
    else:
        ended = "exit status %d" % returncode
    reason = stderr.strip()
    return "pathtest-preview could not bend the selection (%s)%s" % (ended, ":\n" + reason if reason else "")


def run_preview(command):
    """Runs the preview to its end within preview_seconds(), its warnings
    passed on; an abort with the reason when it fails or takes too long. The
    preview never outlives the call: subprocess.run kills it on the timeout
    and on any exception, a cancel's among them."""
    seconds = preview_seconds()
    try:
        run = subprocess.run(command, capture_output=True, text=True, timeout=seconds)
    except subprocess.TimeoutExpired:
        raise inkex.AbortExtension(
            "pathtest-preview did not finish bending the selection within %g s and was stopped; "
            "select less, subdivide into longer pieces, or set PATHTEST_PREVIEW_SECONDS for longer." % seconds)
    except OSError as error:
        raise inkex.AbortExtension("pathtest-preview could not be started (%s): %s" % (command[0], error.strerror))
    if run.returncode != 0:
        raise inkex.AbortExtension(failure(run.returncode, run.stderr))
    if run.stderr:
        inkex.errormsg(run.stderr)


def shapes_in(elements, skipped):
    """The shapes among the elements and inside their groups, in document order."""
    for element in elements:
        if isinstance(element, SHAPES):
            yield element
        elif isinstance(element, inkex.Group):
            yield from shapes_in(list(element), skipped)
        elif isinstance(element, inkex.TextElement):
            skipped.add("text (convert it to paths first)")
        elif isinstance(element, inkex.Use):
            skipped.add("clones (unlink them first)")
        elif isinstance(element, inkex.ShapeElement):
            skipped.add(element.TAG)


class Envelope(inkex.EffectExtension):
    def add_arguments(self, pars):
        self.effects = effect_parameters()
        pars.add_argument("--effect", default="SlantUp")
        for parameters in self.effects.values():
            for name, default in parameters:
                pars.add_argument("--" + name, type=float, default=default)
        pars.add_argument("--flatness", type=float, default=0.25)
        pars.add_argument("--subdivide", type=float, default=0.0)

    def parameter_string(self):
        if self.options.effect not in self.effects:
            raise inkex.AbortExtension("unknown effect '%s'" % self.options.effect)
        numbers = " ".join(repr(getattr(self.options, name)) for name, _ in self.effects[self.options.effect])
        # The box is the selection's bounds: the preview sets it in place.
        return "1 1;;();%s;%s" % (self.options.effect, numbers)

    def effect(self):
        if not self.svg.selection:
            raise inkex.AbortExtension("Select the objects to bend first.")
        skipped = set()
        shapes = list(shapes_in(self.svg.selection.values(), skipped))
        if skipped:
            inkex.errormsg("Envelope leaves these as they are: " + ", ".join(sorted(skipped)))
        if not shapes:
            raise inkex.AbortExtension("Nothing to bend: the selection holds no paths or shapes.")

        # The shapes in the document's user space, each under its own id.
        artwork = etree.Element("{%s}svg" % SVG_NS, nsmap={None: SVG_NS})
        for shape in shapes:
            path = shape.path.to_absolute().transform(shape.composed_transform())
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
            command += ["--", self.parameter_string()]
            run_preview(command)
            try:
                result = etree.parse(bent)
            except (OSError, etree.XMLSyntaxError) as error:
                raise inkex.AbortExtension("pathtest-preview wrote no bent selection that could be read: %s" % error)

        paths = {p.get("id"): p.get("d") for p in result.iter("{%s}path" % SVG_NS) if p.get("id")}
        for shape in shapes:
            d = paths.get(shape.get_id())
            if d is not None:
                self.write_back(shape, Path(d))

    @staticmethod
    def write_back(shape, bent):
        """The bent path, given in the document's user space, as the shape's
        path in its parent's; the shape's own transform goes into its
        points, and into its stroke width."""
        parent = shape.getparent()
        local = bent.transform(-parent.composed_transform())
        own = shape.transform
        if isinstance(shape, inkex.PathElement):
            element = shape
        else:
            element = PathElement()
            for name, value in shape.attrib.items():
                if name not in GEOMETRY:
                    element.set(name, value)
            shape.replace_with(element)
        element.path = local
        element.pop("transform", None)
        scale = math.sqrt(abs(own.a * own.d - own.b * own.c))
        width = element.style.get("stroke-width")
        if scale != 1 and width:
            try:
                element.style["stroke-width"] = repr(float(width) * scale)
            except ValueError:
                pass


if __name__ == "__main__":
    cancel_on_signals()
    Envelope().run()
