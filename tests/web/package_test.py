#!/usr/bin/python3
"""The npm package as a web developer uses it: a scratch project installs the
packed tarball offline, checks its types with TypeScript, bundles a page
that imports it with Vite, esbuild and webpack, each bundle served from a
loopback port and drawn in headless Chromium, serves the page from Vite's
development server, and runs a node script that bends a shape and writes
SVG. The bundlers and the compiler are the root lockfile's, installed by the
setup; nothing here reaches the network."""

import argparse
import json
import os
import shutil
import socket
import subprocess
import sys
import tarfile
import tempfile
import time
import unittest
import xml.etree.ElementTree as ET

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "studio"))
from studio_browser_test import chromium  # noqa: E402
from studio_server import StaticSite  # noqa: E402

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "package")
TOOLS = os.path.join(ROOT, "node_modules", ".bin")
ARGS = None
# What an install fetches: the module, its host and their types, packed.
PACKED_AT_MOST = 60000


def run(command, cwd, what):
    done = subprocess.run(command, cwd=cwd, capture_output=True, text=True, timeout=120)
    if done.returncode != 0:
        raise AssertionError(f"{what} failed ({done.returncode}):\n{done.stdout}{done.stderr}")
    return done.stdout


class PackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.project = tempfile.mkdtemp(prefix="pathtest-package-")
        with open(os.path.join(cls.project, "package.json"), "w") as f:
            json.dump({"name": "scratch", "private": True, "type": "module"}, f)
        for name in os.listdir(FIXTURES):
            shutil.copy(os.path.join(FIXTURES, name), cls.project)
        run(["npm", "install", "--offline", "--no-audit", "--no-fund", "--loglevel=error",
             os.path.abspath(ARGS.tarball)], cls.project, "npm install of the tarball")
        cls.browser = None

    @classmethod
    def tearDownClass(cls):
        if cls.browser:
            cls.browser.quit()
        shutil.rmtree(cls.project)

    def folder(self, name, files):
        """A folder of the project holding some of its files, for one bundler."""
        folder = os.path.join(self.project, name)
        os.makedirs(folder)
        for f in files:
            shutil.copy(os.path.join(self.project, f), folder)
        return folder

    def drawn(self, url):
        """What the page at url says it drew, once it has."""
        if PackageTest.browser is None:
            PackageTest.browser = chromium()
        self.browser.get(url)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            drawn = self.browser.execute_script("return window.drawn")
            if drawn:
                return drawn
            time.sleep(0.05)
        self.fail(f"the page at {url} drew nothing in 10 s")

    def served(self, site):
        """What the page of a folder, served as any static host would, drew."""
        with StaticSite(site) as server:
            return self.drawn(server.url)

    def assertDraws(self, site, script, module_script=True):
        kind = ' type="module"' if module_script else ""
        with open(os.path.join(site, "index.html"), "w") as f:
            f.write('<!doctype html><html lang="en"><head><meta charset="utf-8"><title>bundle</title></head>'
                    f'<body><canvas width="240" height="120"></canvas><script{kind} src="./{script}"></script>'
                    "</body></html>")
        self.assertDrawn(self.served(site))

    def assertDrawn(self, drawn):
        self.assertNotIn("error", drawn, drawn.get("error"))
        self.assertEqual(drawn["result"], 0)
        self.assertEqual(drawn["inside"], [255, 0, 0, 255], "the bent shape is not red where it stands")
        self.assertEqual(drawn["outside"], [255, 255, 255, 255], "the page is not white beside the shape")

    def test_the_tarball_holds_the_module_its_host_and_their_types_within_60000_bytes(self):
        with tarfile.open(ARGS.tarball) as tar:
            names = sorted(tar.getnames())
        self.assertEqual(names, ["package/package.json", "package/pathtest.d.ts", "package/pathtest.mjs",
                                 "package/pathtest.wasm"])
        self.assertLessEqual(os.path.getsize(ARGS.tarball), PACKED_AT_MOST, "the packed package's bytes")

    def test_vite_ships_the_module_load_finds_unasked(self):
        folder = self.folder("vite", ["index.html", "main.js", "draw.js"])
        run([os.path.join(TOOLS, "vite"), "build", "--logLevel", "error"], folder, "vite build")
        self.assertDrawn(self.served(os.path.join(folder, "dist")))

    def test_vite_s_development_server_serves_the_module_load_finds_unasked(self):
        folder = self.folder("vite-dev", ["index.html", "main.js", "draw.js"])
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            port = s.getsockname()[1]
        server = subprocess.Popen([os.path.join(TOOLS, "vite"), "--host", "127.0.0.1", "--port", str(port),
                                   "--strictPort", "--logLevel", "error"], cwd=folder,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        try:
            deadline = time.monotonic() + 20
            while time.monotonic() < deadline and server.poll() is None:
                try:
                    socket.create_connection(("127.0.0.1", port), timeout=1).close()
                    break
                except OSError:
                    time.sleep(0.05)
            self.assertIsNone(server.poll(), "vite's server stopped")
            self.assertDrawn(self.drawn(f"http://127.0.0.1:{port}/"))
        finally:
            server.terminate()
            try:
                server.wait(timeout=10)
            except subprocess.TimeoutExpired:
                server.kill()
                server.wait()
            server.stderr.close()

    def test_webpack_ships_the_module_load_finds_unasked(self):
        folder = self.folder("webpack", ["main.js", "draw.js"])
        run([os.path.join(TOOLS, "webpack-cli"), "--mode", "production", "--entry", "./main.js",
             "--output-path", "./dist"], folder, "webpack")
        self.assertDraws(os.path.join(folder, "dist"), "main.js", module_script=False)

    def test_esbuild_ships_the_module_imported_by_the_package_s_name(self):
        folder = self.folder("esbuild", ["main-file-loader.js", "draw.js"])
        run([os.path.join(TOOLS, "esbuild"), "main-file-loader.js", "--bundle", "--format=esm", "--outdir=dist",
             "--loader:.wasm=file", "--log-level=error"], folder, "esbuild")
        self.assertDraws(os.path.join(folder, "dist"), "main-file-loader.js")

    def test_a_node_script_bends_a_shape_and_writes_svg(self):
        out = os.path.join(self.project, "bent.svg")
        run(["node", "bend.mjs", out], self.project, "the node script")
        svg = ET.parse(out).getroot()
        paths = list(svg.iter("{http://www.w3.org/2000/svg}path"))
        self.assertEqual([p.get("fill") for p in paths], ["#ff0000"])
        # Written in the command's user space, y upward, under one turn of y.
        self.assertEqual(paths[0].get("d"), "M20 20 220 60 220 100 20 60Z", "the shape is not bent up")
        self.assertEqual(svg.find("{http://www.w3.org/2000/svg}g").get("transform"), "matrix(1 0 0 -1 0 120)")

    def test_the_types_check_against_a_typed_example(self):
        run([os.path.join(TOOLS, "tsc"), "-p", "tsconfig.json"], self.project, "tsc")

    def test_the_types_declare_every_value_the_module_exports(self):
        lists = json.loads(run(["node", "exports.mjs", os.path.join(ROOT, "node_modules", "typescript")],
                               self.project, "the list of exports"))
        module, types = set(lists["module"]), set(lists["types"])
        self.assertEqual(sorted(module - types), [], "exported by the module but not declared by its types")
        self.assertEqual(sorted(types - module), [], "declared by the types but not exported by the module")


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--tarball", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], *rest])
