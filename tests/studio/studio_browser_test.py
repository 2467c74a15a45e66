#!/usr/bin/python3
"""Drives the studio's page in headless Chromium: thumbnails, sliders, text,
colours, the parameter string both ways, the address, and a screenshot. The
page is served by pathtest-studio (--studio) or, as the static studio that
runs the plug-in in the page, by a plain static web server (--site)."""

import argparse
import base64
import io
import os
import re
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.parse

from PIL import Image, ImageChops
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select
from selenium.webdriver.support.ui import WebDriverWait

from studio_server import StaticSite, StudioServer

ARGS = None


def chromium(*flags):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--no-proxy-server",
                 "--window-size=1360,1060", f"--user-data-dir={tempfile.mkdtemp(prefix='studio-chromium-')}", *flags):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


class StudioPageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = StudioServer(ARGS.studio) if ARGS.studio else StaticSite(ARGS.site)
        cls.browser = chromium()
        cls.browser.set_script_timeout(20)

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.server.stop()

    def wait(self, condition, what, timeout=15):
        try:
            return WebDriverWait(self.browser, timeout, poll_frequency=0.02).until(lambda _: condition())
        except Exception:
            self.fail(f"waited {timeout} s for {what}; the string is "
                      f"{self.field('params').get_attribute('value')!r}")

    def field(self, id):
        return self.browser.find_element(By.ID, id)

    def params(self):
        return self.field("params").get_attribute("value")

    def picture(self):
        """The bytes of the picture on show."""
        encoded = self.browser.execute_script(
            "return document.getElementById('picture').toDataURL('image/png').split(',')[1]")
        return base64.b64decode(encoded)

    def settled(self):
        """The picture shows the string in the field."""
        return self.browser.execute_script("return window.studio.shown") == self.params()

    def changes(self, act, what):
        """Runs act and waits until a new picture of the new string is shown."""
        before, string = self.picture(), self.params()
        act()
        self.wait(lambda: self.params() != string and self.settled(), f"a picture after {what}")
        after = self.picture()
        self.assertNotEqual(after, before, f"the picture did not change after {what}")
        return after

    def load(self, url):
        self.browser.get(url)
        self.wait(lambda: self.browser.execute_script("return (window.studio && window.studio.frames) || 0") > 0
                  and self.settled(), "the first picture")

    def items(self):
        return self.params().split(";")

    def test_page_follows_every_control_and_the_string(self):
        self.load(self.server.url)

        # The effect by its thumbnail: every one of the fourteen has a picture.
        self.wait(lambda: self.browser.execute_script(
            "return [...document.querySelectorAll('#effects canvas')].every(c => c.dataset.drawn)"),
            "all fourteen thumbnails")
        self.assertEqual(len(self.browser.find_elements(By.CSS_SELECTOR, "#effects button")), 14)
        thumbnail = self.browser.find_element(By.CSS_SELECTOR, '#effects button[data-effect="SlantUp"]')
        self.changes(thumbnail.click, "clicking the SlantUp thumbnail")
        self.assertEqual(self.items()[-2:], ["SlantUp", "0.5"])
        self.assertEqual(thumbnail.get_attribute("aria-checked"), "true")

        # A slider, from the keyboard alone.
        slider = self.field("effect-p")
        self.changes(lambda: slider.send_keys(*[Keys.ARROW_RIGHT] * 10), "moving the slider")
        self.assertEqual(self.items()[-1], "0.6")
        self.assertEqual(self.field("effect-p-number").get_attribute("value"), "0.6")

        # The text is not in the string, so only the picture and address change.
        string = self.params()
        before = self.picture()
        text = self.field("text")
        text.clear()
        text.send_keys("Studio ÄÖ")
        self.wait(lambda: self.settled() and self.picture() != before, "a picture of the new text")
        self.assertEqual(self.params(), string)
        self.wait(lambda: "text=Studio" in self.browser.current_url, "the text in the address")

        # A colour more: one more fill item, and its picker.
        colours = len(self.browser.find_elements(By.CSS_SELECTOR, "#colors input[type=color]"))
        self.changes(self.field("add-color").click, "adding a colour")
        fill = self.params()[self.params().index("(") + 1:self.params().index(")")]
        self.assertEqual(len([c for c in fill.split(";") if c]), colours + 1, fill)
        self.assertEqual(len(self.browser.find_elements(By.CSS_SELECTOR, "#colors input[type=color]")), colours + 1)

        # Reordering and removing: the string's fill items follow the list.
        def fills():
            p = self.params()
            return [c for c in p[p.index("(") + 1:p.index(")")].split(";") if c]
        before = fills()
        self.changes(self.browser.find_element(By.CSS_SELECTOR, '[aria-label="Move colour 1 down"]').click,
                     "moving colour 1 down")
        self.assertEqual(fills(), [before[1], before[0], *before[2:]])
        self.changes(self.browser.find_element(By.CSS_SELECTOR, f'[aria-label="Remove colour {len(before)}"]').click,
                     "removing the last colour")
        self.assertEqual(fills(), [before[1], before[0], *before[2:-1]])

        # A string the command rejects: the diagnosis with its caret, the picture kept.
        shown = self.picture()
        field = self.field("params")
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys("100;;();")
        # Each key sent draws a string of its own, and each of them is
        # rejected: the diagnosis to read is the one of the whole string.
        caret_lines = "const p = document.querySelector('#diagnosis pre'); return p ? p.textContent : '';"
        self.wait(lambda: self.browser.execute_script(caret_lines).startswith("100;;();\n"), "the diagnosis")
        self.assertEqual(self.field("params").get_attribute("aria-invalid"), "true")
        diagnosis = self.field("diagnosis")
        self.assertIn("size", diagnosis.text)
        self.assertEqual(diagnosis.get_attribute("data-item"), "1")
        self.assertIn("^", diagnosis.find_element(By.CSS_SELECTOR, "pre").text)
        self.assertEqual(self.picture(), shown)

        # The caret stands under the character where reading stopped, past
        # characters of several bytes.
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys("260 90 ÄÖ;;(0.5 0.5 ä;);;")
        self.wait(lambda: self.browser.execute_script(caret_lines).startswith("260 90 ÄÖ;;(0.5 0.5 ä;);;\n"),
                  "the diagnosis of the fill")
        self.assertEqual(self.field("diagnosis").get_attribute("data-item"), "5")
        string, caret = self.browser.execute_script(caret_lines).split("\n")
        self.assertEqual(string, "260 90 ÄÖ;;(0.5 0.5 ä;);;")
        self.assertEqual(caret.index("^"), string.index("ä"), caret)

        # A name that is no effect: drawn plain, with the warning under the string.
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys("260 90;;(1 0 0;);Ärger;")
        self.wait(lambda: self.settled() and "'Ärger' is not an effect name" in self.field("diagnosis").text,
                  "the warning about the effect name")
        self.assertEqual(self.browser.find_element(
            By.CSS_SELECTOR, '#effects button[data-effect=""]').get_attribute("aria-checked"), "true")

        # A string that reads moves the controls.
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys("260 90;0 0 0;1;(1 0 0;0 0 1;)v;TriangleUp;0.4 0.3")
        self.wait(lambda: self.settled() and self.field("effect-p").get_attribute("value") == "0.4",
                  "the controls to follow the string")
        self.assertEqual(self.field("effect-apex").get_attribute("value"), "0.3")
        self.assertEqual(self.field("width-number").get_attribute("value"), "260")
        self.assertTrue(self.browser.find_element(By.CSS_SELECTOR, "input[name=direction][value=v]").is_selected())
        self.assertEqual(self.browser.find_element(
            By.CSS_SELECTOR, '#effects button[data-effect="TriangleUp"]').get_attribute("aria-checked"), "true")
        self.assertEqual(len(self.browser.find_elements(By.CSS_SELECTOR, "#colors input[type=color]")), 2)
        self.assertEqual(self.field("diagnosis").text, "")

        # The address reproduces the picture in a fresh tab.
        self.wait(lambda: "TriangleUp" in self.browser.current_url, "the string in the address")
        picture, link = self.picture(), self.browser.current_url
        first = self.browser.current_window_handle
        self.browser.switch_to.new_window("tab")
        self.load(link)
        self.assertEqual(self.params(), "260 90;0 0 0;1;(1 0 0;0 0 1;)v;TriangleUp;0.4 0.3")
        self.assertEqual(self.field("text").get_attribute("value"), "Studio ÄÖ")
        self.assertEqual(self.picture(), picture, "the link drew another picture")
        self.browser.close()
        self.browser.switch_to.window(first)

    def test_every_control_has_a_label_and_the_effects_follow_the_arrow_keys(self):
        self.load(self.server.url)
        unnamed = self.browser.execute_script("""
            return [...document.querySelectorAll('input, select, button, textarea')]
              .filter(e => !(e.labels && e.labels.length) && !e.getAttribute('aria-label') && !e.textContent.trim())
              .map(e => e.outerHTML);""")
        self.assertEqual(unnamed, [], "controls without a label")
        checked = self.browser.find_element(By.CSS_SELECTOR, '#effects button[aria-checked="true"]')
        names = [b.get_attribute("data-effect")
                 for b in self.browser.find_elements(By.CSS_SELECTOR, "#effects button")]
        following = names[(names.index(checked.get_attribute("data-effect")) + 1) % len(names)]
        self.changes(lambda: checked.send_keys(Keys.ARROW_RIGHT), "the right arrow on the chosen effect")
        self.assertEqual(self.items()[-2], following)
        self.assertEqual(self.browser.switch_to.active_element.get_attribute("data-effect"), following)

    def test_picture_keeps_up_while_a_slider_moves(self):
        self.load(self.server.url)
        self.browser.find_element(By.CSS_SELECTOR, '#effects button[data-effect="ChevronUp"]').click()
        self.wait(lambda: self.settled() and "ChevronUp" in self.params(), "the chevron")
        # Two seconds of input events at 120 a second, as a dragging hand makes.
        frames, seconds, last = self.browser.execute_async_script("""
            const done = arguments[arguments.length - 1];
            const slider = document.getElementById('effect-turn');
            const start = performance.now(), frames = window.studio.frames;
            let k = 0;
            const timer = setInterval(() => {
              k += 1;
              slider.value = (0.5 + 0.45 * Math.sin(k / 15)).toFixed(2);
              slider.dispatchEvent(new Event('input', {bubbles: true}));
              if (performance.now() - start > 2000) {
                clearInterval(timer);
                done([window.studio.frames - frames, (performance.now() - start) / 1000, slider.value]);
              }
            }, 1000 / 120);""")
        print(f"studio: {frames / seconds:.0f} pictures a second while a slider moves "
              f"({frames} in {seconds:.2f} s)", file=sys.stderr)
        self.assertGreater(frames, 1, "the picture did not follow the slider while it moved")
        # When the hand stops, the last input is on show.
        self.wait(lambda: self.settled() and self.items()[-1].endswith(str(float(last)).rstrip("0").rstrip(".")),
                  "the slider's last value on show", timeout=5)

        # The page as it first greets a person, the chevron chosen.
        self.wait(lambda: self.browser.execute_script(
            "return [...document.querySelectorAll('#effects canvas')].every(c => c.dataset.drawn)"),
            "all fourteen thumbnails")
        os.makedirs(os.path.dirname(ARGS.screenshot), exist_ok=True)
        self.browser.save_screenshot(ARGS.screenshot)

    def colours_shown(self):
        """How many pixels of the picture are near pure red, blue and green."""
        return self.browser.execute_script("""
            const c = document.getElementById('picture');
            const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
            const n = {red: 0, blue: 0, green: 0};
            for (let i = 0; i < d.length; i += 4) {
              const [r, g, b] = [d[i], d[i + 1], d[i + 2]];
              if (r > 230 && g < 30 && b < 30) n.red++;
              else if (b > 230 && r < 30 && g < 30) n.blue++;
              else if (g > 170 && r < 30 && b < 30) n.green++;
            }
            return n;""")

    def test_an_svg_file_is_bent_in_place_of_the_text_and_kept_out_of_the_address(self):
        self.load(self.server.url)
        folder = tempfile.mkdtemp(prefix="studio-artwork-")
        logo, broken = os.path.join(folder, "logo.svg"), os.path.join(folder, "broken.svg")
        with open(logo, "w") as f:
            f.write("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 120 60'>"
                    "<rect x='0' y='10' width='60' height='40' rx='8' fill='#ff0000'/>"
                    "<circle cx='85' cy='30' r='15' style='fill:#0000ff'/>"
                    "<polygon points='105,0 120,22 110,50 95,50 90,22' fill='#00c000'/></svg>")
        with open(broken, "w") as f:
            f.write("<svg xmlns='http://www.w3.org/2000/svg'>\n<rect width='1'\n")
        # No fill colours: each shape keeps its own paint.
        params = self.field("params")
        params.send_keys(Keys.CONTROL, "a")
        params.send_keys("300 110;;();SlantUp;0.5")
        self.wait(self.settled, "the string's picture")
        frames = self.browser.execute_script("return window.studio.frames")
        self.field("artwork").send_keys(logo)
        self.wait(lambda: self.browser.execute_script("return window.studio.frames") > frames and self.settled(),
                  "the artwork's picture")
        self.assertIn("Bending logo.svg", self.field("artwork-note").text)
        self.assertIn("cannot hold the file", self.field("artwork-note").text)
        shown = self.colours_shown()
        for colour in ("red", "blue", "green"):
            self.assertGreater(shown[colour], 300, f"the picture shows little {colour}: {shown}")
        self.assertTrue(self.field("text").get_attribute("disabled"), "the text field is off while a file is bent")
        self.browser.execute_script("window.studio.downloaded = null")
        self.browser.find_element(By.CSS_SELECTOR, '.downloads button[data-format="svg"]').click()
        self.wait(lambda: self.browser.execute_script("return window.studio.downloaded"), "the download")
        self.assertEqual(self.browser.execute_script("return window.studio.downloaded.name"), "slantup-logo.svg",
                         "the download is not named after the file")
        time.sleep(0.3)  # the address follows a moment after a change
        address = self.browser.current_url
        self.assertIn("p=300+110", address)
        self.assertNotIn("svg", address.lower().replace("svg-in", ""))
        self.assertLess(len(address), 400, "the address holds the design, not the file")

        # Downloads are named after the file bent, not the text.
        self.browser.find_element(By.CSS_SELECTOR, '.downloads button[data-format="png"]').click()
        self.wait(lambda: self.browser.execute_script("return window.studio.downloaded?.name") == "slantup-logo.png",
                  "a download named after logo.svg")

        self.field("artwork").send_keys(broken)
        self.wait(lambda: "broken.svg cannot be bent: line 3" in self.field("diagnosis").text, "the refusal")
        self.assertEqual(self.field("diagnosis").get_attribute("class"), "bad")
        self.assertNotIn("Bending", self.field("artwork-note").text, "a refused file is said to be bent")
        self.assertIn("broken.svg cannot be bent", self.field("artwork-note").text)

        self.field("artwork-clear").click()
        self.wait(lambda: not self.field("text").get_attribute("disabled"), "the text field back")
        self.wait(self.settled, "the text's picture")
        self.assertFalse(self.field("artwork-note").is_displayed())

    def test_an_svg_picture_the_studio_wrote_opens_back_into_its_design(self):
        self.load(self.server.url)
        if not ARGS.studio:
            return  # the static studio opens no file yet
        text = self.field("text")
        text.clear()
        text.send_keys("Open\nme")
        params = self.field("params")
        params.send_keys(Keys.CONTROL, "a")
        params.send_keys("320 100;0 0 0;2;(0 0.5 1;1 0 0;)v;Stop;0.3 0.2")
        Select(self.field("family")).select_by_index(0)
        self.wait(lambda: self.settled() and "Open" in self.browser.current_url, "the design's picture")
        time.sleep(0.3)  # the address follows a moment after a change
        designed = self.browser.current_url
        self.browser.find_element(By.CSS_SELECTOR, '.downloads button[data-format="svg"]').click()
        self.wait(lambda: self.browser.execute_script("return window.studio.downloaded"), "the download")
        svg = self.browser.execute_async_script(
            "const done = arguments[arguments.length - 1]; window.studio.downloaded.blob.text().then(done);")
        picture = os.path.join(tempfile.mkdtemp(prefix="studio-design-"), "design.svg")
        with open(picture, "w") as f:
            f.write(svg)

        self.load(self.server.url)
        self.field("artwork").send_keys(picture)
        self.wait(lambda: self.params() == "320 100;0 0 0;2;(0 0.5 1;1 0 0;)v;Stop;0.3 0.2" and self.settled(),
                  "the design's string back")
        self.assertEqual(self.field("text").get_attribute("value"), "Open\nme")
        self.assertFalse(self.field("text").get_attribute("disabled"), "the picture was taken for artwork")
        time.sleep(0.3)
        self.assertEqual(urllib.parse.parse_qs(urllib.parse.urlsplit(self.browser.current_url).query),
                         urllib.parse.parse_qs(urllib.parse.urlsplit(designed).query))

    def blur(self):
        self.browser.execute_script("document.activeElement && document.activeElement.blur()")

    def shortcut(self, *keys):
        self.blur()
        actions = ActionChains(self.browser).key_down(Keys.CONTROL)
        for key in keys:
            actions = actions.key_down(key) if key == Keys.SHIFT else actions.send_keys(key)
        actions.key_up(Keys.SHIFT).key_up(Keys.CONTROL).perform()

    def test_a_two_line_centred_headline_keeps_its_lines_in_the_address(self):
        self.load(self.server.url)
        text = self.field("text")
        self.assertEqual(text.tag_name, "textarea")
        before = self.picture()
        text.clear()
        text.send_keys("Summer", Keys.ENTER, "sale")
        self.wait(lambda: self.settled() and self.picture() != before, "a picture of two lines")
        two_lines = self.picture()
        self.wait(lambda: "text=Summer%0Asale" in self.browser.current_url, "the newline in the address")
        self.browser.find_element(By.CSS_SELECTOR, "input[name=align][value=center]").click()
        self.wait(lambda: self.settled() and self.picture() != two_lines, "the centred lines")
        self.wait(lambda: "align=center" in self.browser.current_url, "the alignment in the address")
        # A size of its own, typed.
        size = self.field("size-number")
        size.send_keys(Keys.CONTROL, "a")
        size.send_keys("60")
        self.wait(lambda: "Bold+60" in self.browser.current_url and self.settled(), "the size in the address")
        picture, link = self.picture(), self.browser.current_url
        first = self.browser.current_window_handle
        self.browser.switch_to.new_window("tab")
        self.load(link)
        self.assertEqual(self.field("text").get_attribute("value"), "Summer\nsale")
        self.assertTrue(self.browser.find_element(By.CSS_SELECTOR, "input[name=align][value=center]").is_selected())
        self.assertEqual(self.field("size-number").get_attribute("value"), "60")
        self.assertEqual(self.picture(), picture, "the link drew another picture")
        self.browser.close()
        self.browser.switch_to.window(first)

    def test_numbers_stay_as_they_were_typed(self):
        self.load(self.server.url)
        number = self.field("effect-p-number")
        number.send_keys(Keys.CONTROL, "a")
        number.send_keys(".5")
        self.wait(lambda: self.settled() and self.items()[-1] == "0.5 0.5", "the typed value in the string")
        # Another control moves; the box that was typed into keeps its text.
        self.changes(lambda: self.field("height").send_keys(Keys.ARROW_RIGHT), "the height slider")
        self.assertEqual(number.get_attribute("value"), ".5")
        # Colours typed into the string keep their numbers when a control moves.
        field = self.field("params")
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys("300 110;.5 .5 .5;1.25;(.5 .25 .125;0.3333 0.1 0.9;)h;SlantUp;0.123")
        self.wait(lambda: self.settled() and self.field("effect-p-number").get_attribute("value") == "0.123",
                  "the controls to follow the string")
        self.changes(lambda: self.field("width").send_keys(Keys.ARROW_RIGHT), "the width slider")
        self.assertEqual(self.params(), "301 110;0.5 0.5 0.5;1.25;(0.5 0.25 0.125;0.3333 0.1 0.9;)h;SlantUp;0.123")
        # Only a slider writes its own rounded value into the box.
        self.changes(lambda: self.field("effect-p").send_keys(Keys.ARROW_RIGHT), "the p slider")
        self.assertEqual(self.field("effect-p-number").get_attribute("value"), self.items()[-1])
        self.assertRegex(self.items()[-1], r"^0\.\d\d?$")

    def test_undo_redo_and_back_step_through_designs(self):
        self.load(self.server.url)
        start = self.params()
        self.assertFalse(self.field("undo").is_enabled())
        slant = self.browser.find_element(By.CSS_SELECTOR, '#effects button[data-effect="SlantUp"]')
        self.changes(slant.click, "choosing SlantUp")
        chosen = self.params()
        # A drag of thirty steps is one step back.
        self.browser.execute_script("""
            const slider = document.getElementById('effect-p');
            for (let k = 1; k <= 30; ++k) {
              slider.value = (0.5 + k / 100).toFixed(2);
              slider.dispatchEvent(new Event('input', {bubbles: true}));
            }""")
        self.wait(lambda: self.settled() and self.items()[-1] == "0.8", "the end of the drag")
        dragged = self.params()
        self.wait(lambda: "0.8" in urllib.parse.unquote_plus(self.browser.current_url), "the drag in the address")
        for act, wanted, what in [(lambda: self.shortcut("z"), chosen, "Ctrl+Z after the drag"),
                                  (lambda: self.shortcut("z"), start, "Ctrl+Z after choosing SlantUp"),
                                  (lambda: self.shortcut(Keys.SHIFT, "z"), chosen, "Ctrl+Shift+Z"),
                                  (self.field("redo").click, dragged, "the redo button"),
                                  (self.field("undo").click, chosen, "the undo button"),
                                  (self.browser.back, start, "the browser's Back"),
                                  (self.browser.forward, chosen, "the browser's Forward")]:
            act()
            self.wait(lambda: self.params() == wanted and self.settled(), f"{wanted!r} after {what}")
        self.assertEqual(slant.get_attribute("aria-checked"), "true")
        # A change after a step back drops the steps ahead of it.
        self.changes(lambda: self.browser.find_element(By.CSS_SELECTOR, '#effects button[data-effect="Stop"]').click(),
                     "choosing Stop")
        self.wait(lambda: not self.field("redo").is_enabled(), "redo to have nothing ahead")

    def test_presets_are_links_that_start_a_design(self):
        self.load(self.server.url)
        start = self.params()
        links = self.browser.find_elements(By.CSS_SELECTOR, "#presets a")
        names = [link.text for link in links]
        for name in ["Sale headline", "Logo arc", "Badge"]:
            self.assertIn(name, names)
        badge = links[names.index("Badge")]
        query = urllib.parse.parse_qs(urllib.parse.urlparse(badge.get_attribute("href")).query)
        self.changes(badge.click, "the Badge preset")
        self.assertEqual(self.params(), query["p"][0])
        self.assertEqual(self.field("text").get_attribute("value"), query["text"][0])
        self.browser.back()
        self.wait(lambda: self.params() == start and self.settled(), "the design before the preset")
        # Copying the string.
        self.field("copy").click()
        self.wait(lambda: self.browser.execute_script("return window.studio.copied") == start, "the copied string")

    def test_downloads_are_named_for_the_design_and_scaled(self):
        self.load(self.server.url)
        text = self.field("text")
        text.clear()
        text.send_keys("Summer sale!")
        self.wait(lambda: self.settled() and "Summer" in self.browser.current_url, "the new text")
        shown = self.browser.execute_script("const c = document.getElementById('picture'); return [c.width, c.height]")
        Select(self.field("png-scale")).select_by_value("3")
        self.browser.find_element(By.CSS_SELECTOR, '.downloads button[data-format="png"]').click()
        self.wait(lambda: self.browser.execute_script("return window.studio.downloaded"), "the download")
        size = self.browser.execute_async_script("""
            const done = arguments[arguments.length - 1];
            createImageBitmap(window.studio.downloaded.blob).then(b => done([b.width, b.height]));""")
        self.assertEqual(self.browser.execute_script("return window.studio.downloaded.name"),
                         "chevronup-summer-sale.png")
        self.assertEqual(size, [3 * shown[0], 3 * shown[1]])

    def test_a_long_string_is_shown_whole_and_its_fault_beside_a_text_too_long(self):
        self.load(self.server.url)
        field = self.field("params")
        one_line = field.size["height"]
        long = "300 110;0 0 0;1.5;(" + "0.9 0.25 0.17;" * 30 + ")h;ChevronUp;0.6 0.5"
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys(long)
        self.wait(self.settled, "the long string's picture")
        self.assertEqual(field.get_attribute("value"), long)
        self.assertGreater(field.size["height"], 2 * one_line, "the field does not grow to the string")
        self.assertLessEqual(self.browser.execute_script(
            "const f = document.getElementById('params'); return f.scrollHeight - f.clientHeight"), 1,
            "part of the string is hidden")
        self.assertIn("fits the text into the box", self.field("size-note").text)

        text = self.field("text")
        text.clear()
        text.send_keys("x" * 401)
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys("100;;();")
        self.wait(lambda: "item 1 (size)" in self.field("diagnosis").text, "the string's own fault")
        self.assertIn('"text" is longer than 400 bytes', self.field("diagnosis").text)

    def test_a_rejected_string_dims_the_last_picture_and_a_box_too_large_is_told(self):
        self.load(self.server.url)
        field = self.field("params")
        for string, words in [("100;;();", "size"),
                              ("5000 110;;(1 0 0;);SlantUp;0.5", "the box 5000 by 110 needs a page of")]:
            shown = self.picture()
            field.send_keys(Keys.CONTROL, "a")
            field.send_keys(string)
            self.wait(lambda: self.browser.execute_script("return window.studio.stale") and
                      words in self.field("diagnosis").text, f"the refusal of {string!r}")
            self.assertIn("dimmed", self.field("diagnosis").text)
            self.assertNotIn("page you", self.field("diagnosis").text)
            self.assertEqual(self.picture(), shown)
            self.assertIn("stale", self.browser.find_element(By.CSS_SELECTOR, "#stage figure").get_attribute("class"))
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys("200 80;;(1 0 0;);SlantUp;0.5")
        self.wait(lambda: self.settled() and not self.browser.execute_script("return window.studio.stale"),
                  "the picture drawn again")

    def test_a_drawing_past_a_page_given_and_a_text_past_the_limit_are_told_not_cut(self):
        # The fill is the box, 120 units wider than the page and its margin.
        self.load(self.server.url + "?" + urllib.parse.urlencode(
            {"p": "400 80;;(0 0 1;);SlantUp;0.5", "page": "300x100"}))
        self.wait(lambda: "the drawing reaches past the page, 120 units past the right edge, and is cut there"
                  in self.field("diagnosis").text, "the warning of a drawing cut by the page")
        # The text box takes what is typed, and a picture's limit is said.
        text = self.field("text")
        text.send_keys(Keys.CONTROL, "a")
        text.send_keys("a" * 450)
        self.wait(lambda: "longer than 400 bytes" in self.field("diagnosis").text, "the refusal of a long text")
        self.assertEqual(len(text.get_attribute("value")), 450, "the text box cut what was typed")

    def test_an_outline_wider_than_the_page_covers_it_and_is_said_to_be_drawn_narrower(self):
        # Drawn as wide as four diagonals of the page fitted to the box: any
        # wider and a canvas or cairo draws nothing, or takes minutes.
        for width in ("1e12", "1e300"):
            self.load(self.server.url + "?" + urllib.parse.urlencode(
                {"p": f"300 110;0 0 0;{width};(1 0 0;);SlantUp;0.5"}))
            self.wait(lambda: "it was drawn 4 diagonals of the page wide" in self.field("diagnosis").text,
                      f"the warning about the line width {width}")
            size, light = self.browser.execute_script("""
                const c = document.getElementById('picture');
                const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
                let light = 0;
                for (let i = 0; i < d.length; i += 4) if (d[i] + d[i + 1] + d[i + 2] > 24) light += 1;
                return [[c.width, c.height], light];""")
            self.assertEqual(size, [340, 150], f"the page of a stroke {width} wide is not fitted to the box")
            self.assertEqual(light, 0, f"the outline {width} wide leaves {light} pixels of the page uncovered")

    def test_a_gradient_of_one_colour_is_that_colour_without_seams_where_its_strips_meet(self):
        # The outline puts the box half a unit off the page's pixels, so
        # every strip of the gradient ends inside a pixel.
        self.load(self.server.url + "?" + urllib.parse.urlencode(
            {"p": "300 110;0 0 0;1.5;(1 0 0;1 0 0;1 0 0;)h;SlantUp;0.5"}))
        red, pink = self.browser.execute_script("""
            const c = document.getElementById('picture');
            const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
            let red = 0, pink = 0;
            for (let i = 0; i < d.length; i += 4) {
              const [r, g, b] = [d[i], d[i + 1], d[i + 2]];
              if (r > 250 && g < 5 && b < 5) red += 1;
              else if (r > 250 && g >= 5 && g < 200 && Math.abs(g - b) < 8) pink += 1;
            }
            return [red, pink];""")
        self.assertGreater(red, 4 * pink,
                           f"{pink} pixels show the page through the strips' seams, against {red} of pure red")

    def test_a_font_that_is_not_installed_is_warned_of_and_the_background_may_be_clear(self):
        self.load(self.server.url + "?" + urllib.parse.urlencode(
            {"p": "200 80;;(1 0 0;);SlantUp;0.5", "font": "NoSuchFamilyAtAll Bold 50", "bg": "none"}))
        # The server has installed fonts, the static studio shipped ones.
        self.wait(lambda: re.search("the font family 'NoSuchFamilyAtAll' is not (installed|shipped)",
                                    self.field("diagnosis").text), "the font warning")
        self.assertTrue(self.field("transparent").is_selected())
        corner = self.browser.execute_script(
            "return [...document.getElementById('picture').getContext('2d').getImageData(0, 0, 1, 1).data]")
        self.assertEqual(corner[3], 0, "the corner of a transparent page is clear")

    def test_on_a_narrow_screen_the_picture_comes_first(self):
        self.browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                     {"width": 375, "height": 812, "deviceScaleFactor": 2, "mobile": True})
        try:
            self.load(self.server.url)
            picture, controls, params = (self.browser.execute_script(
                f"return document.querySelector('{selector}').getBoundingClientRect().toJSON()")
                for selector in ("#picture", "#controls", "#params"))
            self.assertLess(picture["bottom"], controls["top"], "the controls come after the picture")
            self.assertLess(picture["top"], params["top"])
            self.assertLessEqual(picture["right"], 375)
            self.assertLessEqual(self.browser.execute_script("return document.documentElement.scrollWidth"), 375,
                                 "the page scrolls sideways")
            os.makedirs(os.path.dirname(ARGS.screenshot), exist_ok=True)
            self.browser.save_screenshot(ARGS.screenshot.replace(".png", "-narrow.png"))
        finally:
            self.browser.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})

    def test_the_split_follows_the_bend_by_default_and_its_control_is_kept_in_the_address(self):
        self.load(self.server.url)
        self.assertTrue(self.field("subdivide").is_selected(), "the first picture does not follow the bend")
        followed = self.picture()
        self.field("subdivide").click()
        self.wait(lambda: "split=off" in self.browser.current_url and self.picture() != followed,
                  "a picture of the outlines as they are")
        self.assertFalse(self.field("flatness-number").is_enabled())
        self.field("subdivide").click()
        flatness = self.field("flatness-number")
        flatness.send_keys(Keys.CONTROL, "a")
        flatness.send_keys("3")
        self.wait(lambda: "flatness=3" in self.browser.current_url and self.picture() != followed,
                  "a picture within a flatness of 3")
        self.load(self.browser.current_url)
        self.assertEqual(self.field("flatness-number").get_attribute("value"), "3")
        self.assertTrue(self.field("subdivide").is_selected())

    def test_static_studio_draws_in_the_page_and_downloads_from_the_run(self):
        if not ARGS.site:
            self.skipTest("the static studio alone draws in the page")
        self.load(self.server.url)
        colours = self.browser.execute_script("""
            const c = document.getElementById('picture');
            const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
            const seen = new Set();
            for (let i = 0; i < d.length; i += 4) seen.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
            return seen.size;""")
        self.assertGreater(colours, 200, "the picture is not a gradient-filled text")
        asked = self.browser.execute_script(
            "return performance.getEntriesByType('resource').map(e => new URL(e.name).pathname)")
        self.assertEqual([p for p in asked if p.startswith("/api/")], [], "the page asked a server to render")
        self.assertNotIn("/pathtest-artwork.wasm", asked, "the page fetched the artwork's module before any file")
        self.assertEqual([b.get_attribute("data-format") for b in self.browser.find_elements(
            By.CSS_SELECTOR, ".downloads button") if b.is_displayed()], ["png", "svg", "pdf"])
        self.assertIn("pathtest-studio", self.field("elsewhere").text, "what only the server studio does is not said")

        # Text no shipped face covers is drawn all the same, and the page
        # names what is missing; a face that is not shipped is stood in for.
        text = self.field("text")
        before = self.picture()
        text.clear()
        text.send_keys("Abத")
        self.wait(lambda: "no shipped font has a glyph for 'த'" in self.field("diagnosis").text
                  and self.picture() != before, "the note on the missing glyph")
        self.browser.execute_script("const f = document.getElementById('family'); f.value = 'Lohit Devanagari';"
                                    "f.dispatchEvent(new Event('change'));"
                                    "const s = document.getElementById('style'); s.value = 'Italic';"
                                    "s.dispatchEvent(new Event('change'));")
        self.wait(lambda: "no Italic face of 'Lohit Devanagari'" in self.field("diagnosis").text,
                  "the note on the face")

        # Following the bend runs in the page too: the picture without it differs.
        before = self.picture()
        self.field("subdivide").click()
        self.wait(lambda: "split=off" in self.browser.current_url and self.picture() != before,
                  "a picture of the outlines as they are")
        self.field("subdivide").click()
        self.wait(lambda: self.picture() == before, "the picture that follows the bend again")

        folder = tempfile.mkdtemp(prefix="studio-downloads-")
        self.browser.execute_cdp_cmd("Page.setDownloadBehavior", {"behavior": "allow", "downloadPath": folder})
        shown = self.browser.execute_script("const c = document.getElementById('picture'); return [c.width, c.height]")
        for format, start in [("svg", b"<svg xmlns"), ("png", b"\x89PNG\r\n"), ("pdf", b"%PDF-1.4\n")]:
            self.browser.find_element(By.CSS_SELECTOR, f'.downloads button[data-format="{format}"]').click()
            # Named after the effect and the text, as every download is.
            path = os.path.join(folder, f"chevronup-abத.{format}")
            self.wait(lambda: os.path.exists(path) and os.path.getsize(path) > 0, f"the {format} download")
            with open(path, "rb") as f:
                data = f.read()
            self.assertTrue(data.startswith(start), data[:40])
            if format == "svg":
                # The three colours' two bands joined into one gradient, filling the text's one path,
                # which the outline strokes: no clip, nothing drawn band by band or strip by strip.
                self.assertEqual(data.count(b"<linearGradient "), 1, "the SVG holds other than one gradient")
                self.assertEqual(data.count(b"<path "), 1, "the SVG holds other than the text's one path")
                self.assertIn(b"<desc>" + self.field("params").get_attribute("value").encode() + b"</desc>", data)
            if format == "pdf":
                # A page of the picture's size in points, a fill for every band and the text's outlines.
                self.assertIn(f"/MediaBox [0 0 {shown[0]} {shown[1]}]".encode(), data)
                self.assertGreater(data.count(b"\nf\n"), 10, "the PDF holds fewer fills than the run's bands")
                self.assertTrue(data.rstrip().endswith(b"%%EOF"), data[-40:])
                # Read as any PDF reader reads it: the gradient-filled text, at the picture's size.
                ppm = subprocess.run(["pdftoppm", "-r", "72", path], check=True, capture_output=True).stdout
                header = ppm.split(b"\n", 3)
                self.assertEqual([int(n) for n in header[1].split()], shown, "poppler reads another page size")
                pixels = header[3]
                self.assertGreater(len({pixels[i:i + 3] for i in range(0, len(pixels), 3)}), 200,
                                   "poppler reads no gradient-filled text from the PDF")

    def downloaded_svg(self, query):
        """The SVG the page downloads of the design in query."""
        self.load(self.server.url + "?" + urllib.parse.urlencode(query))
        self.browser.execute_script("window.studio.downloaded = null")
        self.browser.find_element(By.CSS_SELECTOR, '.downloads button[data-format="svg"]').click()
        self.wait(lambda: self.browser.execute_script("return window.studio.downloaded"), f"the SVG of {query}")
        return self.browser.execute_async_script("""
            const done = arguments[arguments.length - 1];
            window.studio.downloaded.blob.text().then(done);""").encode()

    def test_static_studio_svg_is_the_previews_picture_as_small(self):
        if not ARGS.site or not ARGS.preview:
            self.skipTest("the static studio's SVG is compared with the one of the preview given as --preview")
        # A headline of two lines in three colours with an outline, a solid word with one, and a
        # vertical gradient of three colours with none.
        designs = [("Summer\nSale", "300 110;0.122 0.141 0.188;1.5;"
                    "(0.91 0.255 0.173;0.961 0.769 0;0.184 0.357 0.827;)h;ChevronUp;0.6 0.5"),
                   ("Fade", "200 80;0 0 0;2;(1 0.8 0;);FadeRight;0.4"),
                   ("Envelope", "260 90;;(0.2 0.4 0.9;0.95 0.3 0.5;0.1 0.7 0.3;)v;SlantUp;0.5")]
        def drawn(path):
            """The SVG file as librsvg draws it."""
            png = subprocess.run(["rsvg-convert", "-f", "png", path], check=True, capture_output=True).stdout
            return Image.open(io.BytesIO(png)).convert("RGB")

        with tempfile.TemporaryDirectory(prefix="studio-svg-") as folder:
            ours, theirs = os.path.join(folder, "studio.svg"), os.path.join(folder, "preview.svg")
            for text, params in designs:
                what = f"{text!r} in {params!r}"
                svg = self.downloaded_svg({"text": text, "font": "Sans Bold 72", "p": params})
                with open(ours, "wb") as f:
                    f.write(svg)
                subprocess.run([ARGS.preview, "--text", text, "--font", "Sans Bold 72", "-o", theirs, params], check=True)
                with open(theirs, "rb") as f:
                    preview = f.read()
                for tag in (b"<path ", b"<linearGradient ", b"<clipPath"):
                    self.assertEqual(svg.count(tag), preview.count(tag),
                                     f"{what}: {svg.count(tag)} {tag.decode()}, the preview's {preview.count(tag)}")
                self.assertLessEqual(len(svg), 1.2 * len(preview),
                                     f"{what}: {len(svg)} bytes, {len(svg) / len(preview):.2f} times the preview's")
                # The same picture but for the antialiasing of edges.
                studio, native = drawn(ours), drawn(theirs)
                self.assertEqual(studio.size, native.size, f"{what}: the page")
                histogram = ImageChops.difference(studio, native).convert("L").histogram()
                apart = sum(histogram[9:])
                self.assertLessEqual(apart, 0.002 * studio.size[0] * studio.size[1],
                                     f"{what}: {apart} pixels differ by more than 8 levels, "
                                     f"at most {max(i for i, n in enumerate(histogram) if n)}")

    def test_static_studio_fetches_the_pieces_of_faces_a_text_needs_and_nothing_it_lacks(self):
        if not ARGS.site:
            self.skipTest("the static studio alone fetches its fonts")
        fetched = """return performance.getEntriesByType('resource')
            .map(e => [new URL(e.name).pathname, e.responseStatus])"""
        self.browser.get("about:blank")
        self.load(self.server.url + "?" + urllib.parse.urlencode({"text": "Envelope", "font": "Sans Bold 72"}))
        fonts = lambda: {p for p, _ in self.browser.execute_script(fetched) if p.startswith("/fonts/")}
        self.assertEqual(fonts(), {"/fonts/DejaVuSans-Bold-alphabets.ttf"}, "the fonts of a Latin text")

        # Given whole, so that no picture of a part of it comes between.
        before = self.picture()
        self.browser.execute_script("const t = document.getElementById('text'); t.value = arguments[0];"
                                    "t.dispatchEvent(new Event('input', {bubbles: true}));",
                                    "Sale تخفيضات 你好 नमस्ते")
        self.wait(lambda: self.settled() and self.picture() != before, "a picture of the text in four scripts")
        self.assertEqual(fonts(), {"/fonts/DejaVuSans-Bold-alphabets.ttf", "/fonts/DejaVuSans-Bold-rest.ttf",
                                   "/fonts/wqy-microhei-han1.ttf", "/fonts/Lohit-Devanagari.ttf"},
                         "the fonts of a text in Latin, Arabic, Chinese and Devanagari")
        self.assertEqual(self.field("diagnosis").text.count("no shipped font"), 0, self.field("diagnosis").text)

        # Every preset, every face and every file the page asked for is there.
        for link in self.browser.find_elements(By.CSS_SELECTOR, "#presets a"):
            before = self.picture()
            link.click()
            self.wait(lambda: self.settled() and self.picture() != before, f"the preset {link.text!r}")
        for family in ("Sans", "Serif"):
            for style in ("Regular", "Bold", "Italic", "Bold Italic"):
                before = self.picture()
                self.browser.execute_script(
                    "const [family, style] = arguments;"
                    "const f = document.getElementById('family'); f.value = family;"
                    "f.dispatchEvent(new Event('change'));"
                    "const s = document.getElementById('style'); s.value = style;"
                    "s.dispatchEvent(new Event('change'));", family, style)
                self.wait(lambda: self.settled() and self.picture() != before, f"a picture in {family} {style}")
                self.assertNotIn("ships no", self.field("diagnosis").text, f"{family} {style}")
        missing = [(p, status) for p, status in self.browser.execute_script(fetched) if status >= 400]
        self.assertEqual(missing, [], "the page asked for files the site lacks")

    def test_static_studio_opened_from_a_file_says_why_it_cannot_start(self):
        if not ARGS.site:
            self.skipTest("only the static studio is a folder a person may open")
        self.browser.get("file://" + os.path.abspath(os.path.join(ARGS.site, "index.html")))
        self.wait(lambda: "cannot start from a file" in self.field("diagnosis").text, "the reason on the page")
        self.assertIn("python3 -m http.server", self.field("diagnosis").text)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    served = parser.add_mutually_exclusive_group(required=True)
    served.add_argument("--studio", help="pathtest-studio, which serves the page and renders")
    served.add_argument("--site", help="the static studio's folder, served as static files")
    parser.add_argument("--screenshot", required=True)
    parser.add_argument("--preview", help="pathtest-preview, whose SVG the static studio's must equal")
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)
