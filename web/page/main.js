// The studio's page: controls, thumbnails, the picture and the parameter
// string, kept in step with each other and with the page's address.

import { downloadName, formatNumber, fromParams, hexToRgb, rgbToHex, toParams } from "./params.js";
import { openBackend } from "./backend.js";
import { DesignHistory } from "./history.js";
import { presetQuery, presets } from "./presets.js";
import { canvasSize, CoalescingRenderer, KeyedRenderer } from "./renderer.js";

const $ = (id) => document.getElementById(id);
const margin = 20;  // the server's default current point, in from the top-left corner
const thumbBox = [140, 56];
const thumbFontSize = 18;  // so that the plain effect's text fits its thumbnail
const styles = ["Bold Italic", "Bold", "Italic"];

let backend = null;
let effects = [];
// Everything a picture is drawn from; the address holds all of it.
function firstDesign() {
  return {
    text: "Envelope", family: "Sans", style: "Bold", size: 72, align: "left", background: "white", page: null,
    subdivide: true, flatness: 0.25,
    state: { width: 300, height: 110, outline: true, outlineColor: hexToRgb("#1f2430"), lineWidth: 1.5,
      colors: ["#e8412c", "#f5c400", "#2f5bd3"].map(hexToRgb), direction: "h", effect: "ChevronUp",
      values: [0.6, 0.5] },
  };
}
const design = firstDesign();
let designs = null;   // the undo and redo history
// An SVG file whose shapes are bent in place of the text: { name, text }.
// It lives in the page only; the address cannot hold a file.
let artwork = null;
let paramsText = "";  // the string shown; while it is being edited it may not parse
let typed = false;    // the string was typed rather than made from the controls
window.studio = { frames: 0, shown: "", drawnAt: 0 };  // for the browser test and the benchmark

// The size matters to the plain effect, which keeps the text's size, and to
// the spacing of lines.
function font(size = design.size) {
  return `${design.family}${design.style === "Regular" ? "" : " " + design.style} ${formatNumber(size)}`;
}

// Without a page the page is fitted to the drawing where it is drawn.
function request(params, page, size = design.size) {
  const body = artwork ? { params, svg: artwork.text, svgName: artwork.name, background: design.background, format: "png" }
    : { params, text: design.text, font: font(size), align: design.align, background: design.background,
      format: "png" };
  if (artwork && $("keep-aspect").checked) body.keepAspect = true;
  if (page) body.page = page;
  if (design.subdivide) body.flatness = design.flatness;
  else body.subdivide = 0;
  return body;
}

// --- the picture and the string -----------------------------------------

// A picture that could not be drawn leaves the last one on show, dimmed,
// and says so.
function stale(on) {
  document.querySelector("#stage figure").classList.toggle("stale", on);
  window.studio.stale = on;
}

async function showPicture(body, result) {
  const diagnosis = $("diagnosis");
  if (result.ok) {
    await result.draw($("picture"));
    window.studio.frames += 1;
    window.studio.shown = body.params;
    window.studio.drawnAt = performance.now();
    stale(false);
    $("params").removeAttribute("aria-invalid");
    diagnosis.className = result.warning ? "note" : "";
    diagnosis.textContent = result.warning;
    if (typed && body.params === paramsText) adoptString(body.params);
    return;
  }
  stale(true);
  if (result.status === 422 && result.answer.svg) {
    diagnosis.className = "bad";
    diagnosis.textContent = `${artwork ? artwork.name : "The SVG file"} cannot be bent: ${result.answer.svg}`;
    if (artwork) {
      artwork.refused = true;
      showArtwork();
    }
    return;
  }
  if (result.status === 422) {
    showDiagnosis(body.params, result.answer);
  } else {
    diagnosis.className = "bad";
    diagnosis.textContent = result.answer.error ?? `the server answered ${result.status}`;
  }
  const note = document.createElement("p");
  note.className = "stale-note";
  note.textContent = "The picture above is the last one drawn, dimmed until the string is drawn again.";
  diagnosis.append(note);
}
let picture = null;

function showDiagnosis(params, answer) {
  const diagnosis = $("diagnosis");
  diagnosis.className = "bad";
  $("params").setAttribute("aria-invalid", "true");
  diagnosis.textContent = answer.message ?? "the command rejected the parameter string";
  if (typeof answer.at === "number") {
    // The caret's offset counts bytes of UTF-8.
    const bytes = new TextEncoder().encode(params);
    const before = new TextDecoder().decode(bytes.slice(0, answer.at));
    const pre = document.createElement("pre");
    pre.className = "caret";
    pre.textContent = `${params}\n${" ".repeat([...before].length)}^`;
    diagnosis.append(pre);
  }
  diagnosis.dataset.item = answer.item ?? "";
  // What else is wrong with the request, told after the string's own fault.
  if (answer.error) {
    const also = document.createElement("p");
    also.textContent = `And ${answer.error}.`;
    diagnosis.append(also);
  }
}

// A string that parsed moves the controls; the string stays as typed.
function adoptString(params) {
  const state = fromParams(params, effects);
  if (!state) return;
  design.state = state;
  showControls();
  refreshThumbnails();
}

// After a change made through the control named source: the string, the
// controls, the pictures and a step in the history.
let changedEarly = false;  // a control moved while the back end loaded
function update(source = "") {
  if (!designs) {
    changedEarly = true;
    return;
  }
  typed = false;
  paramsText = toParams(design.state);
  $("params").value = paramsText;
  fitParams();
  showControls();
  drawPicture();
  refreshThumbnails();
  designs.record(source);
}

function drawPicture() {
  if (!picture) return;  // the back end is still loading; start() draws
  picture.request(request(paramsText, design.page));
}

// The string is one line, shown whole however long: the field grows to hold
// it, and a newline typed or pasted into it is no part of it.
function fitParams() {
  const field = $("params");
  field.style.height = "auto";
  field.style.height = `${field.scrollHeight + field.offsetHeight - field.clientHeight}px`;
}
$("params").addEventListener("keydown", (event) => { if (event.key === "Enter") event.preventDefault(); });
$("params").addEventListener("input", () => {
  const field = $("params");
  if (/[\r\n]/.test(field.value)) field.value = field.value.replace(/[\r\n]+/g, "");
  typed = true;
  paramsText = field.value;
  fitParams();
  drawPicture();
  designs?.record("params");
});
window.addEventListener("resize", fitParams);

// --- the thumbnails ---------------------------------------------------------

async function showThumbnail(name, result) {
  if (!result.ok) return;
  const canvas = document.querySelector(`#effects button[data-effect="${name}"] canvas`);
  await result.draw(canvas);
  canvas.dataset.drawn = "true";
}
let thumbnails = null;

let thumbKey = "";
let thumbTimer = 0;
function refreshThumbnails() {
  if (!thumbnails) return;
  const s = design.state;
  const key = JSON.stringify([artwork ? [artwork.name, artwork.text.length] : design.text, font(), design.align,
    design.background, design.subdivide, design.flatness, s.outline, s.outlineColor, s.colors, s.direction]);
  if (key === thumbKey) return;
  thumbKey = key;
  clearTimeout(thumbTimer);
  thumbTimer = setTimeout(() => {
    for (const effect of effects) {
      const state = { ...s, width: thumbBox[0], height: thumbBox[1], effect: effect.name,
        lineWidth: Math.min(s.lineWidth, 1), values: effect.parameters.map((p) => p.default) };
      thumbnails.request(effect.name,
        request(toParams(state), [thumbBox[0] + 2 * margin, thumbBox[1] + 2 * margin], thumbFontSize));
    }
  }, 120);
}

function buildThumbnails() {
  const row = $("effects");
  for (const effect of effects) {
    const button = document.createElement("button");
    button.type = "button";
    button.setAttribute("role", "radio");
    button.dataset.effect = effect.name;
    const label = effect.name || "plain";
    button.setAttribute("aria-label", `${label}: ${effect.summary}`);
    button.title = effect.summary;
    const thumbnail = document.createElement("canvas");
    thumbnail.width = thumbBox[0] + 2 * margin;
    thumbnail.height = thumbBox[1] + 2 * margin;
    const caption = document.createElement("span");
    caption.textContent = label;
    button.append(thumbnail, caption);
    button.addEventListener("click", () => {
      design.state.effect = effect.name;
      design.state.values = effect.parameters.map((p) => p.default);
      buildSliders();
      update("effect");
    });
    row.append(button);
  }
  // Arrow keys move along the row, as in any radio group.
  row.addEventListener("keydown", (event) => {
    const step = { ArrowRight: 1, ArrowDown: 1, ArrowLeft: -1, ArrowUp: -1 }[event.key];
    if (!step) return;
    const buttons = [...row.querySelectorAll("button")];
    const at = buttons.indexOf(document.activeElement);
    if (at < 0) return;
    event.preventDefault();
    const next = buttons[(at + step + buttons.length) % buttons.length];
    next.focus();
    next.click();
  });
}

// --- the controls -----------------------------------------------------------

function currentEffect() {
  return effects.find((e) => e.name === design.state.effect) ?? effects[0];
}

// A slider and a number box that move together. A number the user typed
// stays as typed (".5" stays ".5") for as long as it is the value; only the
// slider writes its own, rounded, values into the box.
function bindSlider(slider, number, read, write) {
  const set = (value) => {
    if (!Number.isFinite(value) || number.value.trim() === "" && document.activeElement === number) return;
    write(value);
    update(slider.id);
  };
  slider.addEventListener("input", () => {
    set(Number(slider.value));
    number.value = formatNumber(read());
  });
  number.addEventListener("input", () => set(Number(number.value)));
  slider.dataset.bound = "1";
  return () => {
    const value = read();
    slider.value = value;
    if (document.activeElement !== number && (number.value.trim() === "" || Number(number.value) !== value))
      number.value = formatNumber(value);
  };
}

let showSliders = [];
function buildSliders() {
  const box = $("sliders");
  box.replaceChildren();
  const effect = currentEffect();
  $("summary").textContent = `${effect.name || "Plain"}: ${effect.summary}.`;
  if (effect.parameters.length === 0) {
    const p = document.createElement("p");
    p.className = "meaning";
    p.textContent = "The plain effect takes no parameters.";
    box.append(p);
  }
  showSliders = effect.parameters.map((p, i) => {
    const row = document.createElement("div");
    row.className = "slider";
    const id = `effect-${p.name}`;
    row.innerHTML = `<label for="${id}"></label><input id="${id}" type="range" step="0.01">` +
      `<input id="${id}-number" type="number" step="0.01"><div class="meaning" id="${id}-meaning"></div>`;
    const [label, slider, number, meaning] = row.children;
    label.textContent = p.name;
    meaning.textContent = p.meaning;
    number.setAttribute("aria-label", `${p.name}, number`);
    for (const input of [slider, number]) {
      input.min = p.min;
      input.max = p.max;
      input.setAttribute("aria-describedby", meaning.id);
    }
    box.append(row);
    return bindSlider(slider, number, () => design.state.values[i], (v) => { design.state.values[i] = v; });
  });
}

function buildColors() {
  const list = $("colors");
  const colors = design.state.colors;
  if (list.children.length !== colors.length) {
    list.replaceChildren();
    colors.forEach((_, i) => {
      const item = document.createElement("li");
      const n = i + 1;
      item.innerHTML = `<label for="color-${n}">Colour ${n}</label><input id="color-${n}" type="color">` +
        `<button type="button" aria-label="Move colour ${n} up">↑</button>` +
        `<button type="button" aria-label="Move colour ${n} down">↓</button>` +
        `<button type="button" aria-label="Remove colour ${n}">✕</button>`;
      const [, input, up, down, remove] = item.children;
      input.addEventListener("input", () => { design.state.colors[i] = hexToRgb(input.value); update(input.id); });
      const swap = (j) => {
        const c = design.state.colors;
        if (j < 0 || j >= c.length) return;
        [c[i], c[j]] = [c[j], c[i]];
        update("colors");
      };
      up.addEventListener("click", () => swap(i - 1));
      down.addEventListener("click", () => swap(i + 1));
      remove.addEventListener("click", () => { design.state.colors.splice(i, 1); update("colors"); });
      list.append(item);
    });
  }
  [...list.querySelectorAll("input[type=color]")].forEach((input, i) => {
    if (hexToRgb(input.value) !== colors[i]) input.value = rgbToHex(colors[i]);
  });
}

const palette = ["#e8412c", "#f5c400", "#2f5bd3", "#1f9e6e", "#8e44ad", "#ff8a00", "#00a5c7"];
$("add-color").addEventListener("click", () => {
  const c = design.state.colors;
  c.push(hexToRgb(palette.find((p) => !c.includes(hexToRgb(p))) ?? "#808080"));
  if (c.length === 2 && design.state.direction === "") design.state.direction = "h";
  update("colors");
});

document.querySelectorAll("input[name=direction]").forEach((radio) => {
  radio.addEventListener("change", () => { design.state.direction = radio.value; update("direction"); });
});
document.querySelectorAll("input[name=align]").forEach((radio) => {
  radio.addEventListener("change", () => { design.align = radio.value; update("align"); });
});

const boxWidth = bindSlider($("width"), $("width-number"), () => design.state.width, (v) => { design.state.width = v; });
const boxHeight = bindSlider($("height"), $("height-number"), () => design.state.height, (v) => { design.state.height = v; });
const lineWidth = bindSlider($("line-width"), $("line-width-number"), () => design.state.lineWidth,
  (v) => { design.state.lineWidth = v; });
const flatness = bindSlider($("flatness"), $("flatness-number"),
  () => design.flatness, (v) => { if (v > 0) design.flatness = v; });
const fontSize = bindSlider($("size"), $("size-number"), () => design.size, (v) => { if (v > 0) design.size = v; });

$("outline").addEventListener("change", () => { design.state.outline = $("outline").checked; update("outline"); });
$("outline-color").addEventListener("input", () => {
  design.state.outlineColor = hexToRgb($("outline-color").value);
  update("outline-color");
});
$("subdivide").addEventListener("change", () => { design.subdivide = $("subdivide").checked; update("subdivide"); });
$("text").addEventListener("input", () => { design.text = $("text").value; update("text"); });
$("family").addEventListener("change", () => { design.family = $("family").value; update("family"); });
$("style").addEventListener("change", () => { design.style = $("style").value; update("style"); });

function readBackground() {
  design.background = $("transparent").checked ? "none" : $("background").value;
  update("background");
}
$("background").addEventListener("input", readBackground);
$("transparent").addEventListener("change", readBackground);

// A page that is set starts at the size the fitted page had.
$("page-fit").addEventListener("change", () => {
  const [width, height] = canvasSize($("picture"));
  design.page = $("page-fit").checked ? null : [Math.max(1, width || 400), Math.max(1, height || 240)];
  update("page");
});
for (const [id, side] of [["page-width", 0], ["page-height", 1]]) {
  $(id).addEventListener("input", () => {
    const value = Number($(id).value);
    if (!design.page || !Number.isFinite(value) || value < 1 || $(id).value.trim() === "") return;
    design.page[side] = value;
    update(id);
  });
}

function showControls() {
  const s = design.state;
  if (currentEffect().name !== $("sliders").dataset.effect || showSliders.length !== currentEffect().parameters.length) {
    buildSliders();
    $("sliders").dataset.effect = currentEffect().name;
  }
  for (const show of [boxWidth, boxHeight, lineWidth, flatness, fontSize, ...showSliders]) show();
  // Every effect but the plain one fits the text into the box, whatever its size.
  $("size-note").textContent = currentEffect().name
    ? `${currentEffect().name} fits the text into the box: the box sets how large it is drawn, not the size, ` +
      "which only the plain effect keeps."
    : "The plain effect keeps the text at this size.";
  for (const button of document.querySelectorAll("#effects button")) {
    const on = button.dataset.effect === s.effect;
    button.setAttribute("aria-checked", String(on));
    button.tabIndex = on ? 0 : -1;
  }
  buildColors();
  for (const radio of document.querySelectorAll("input[name=direction]")) radio.checked = radio.value === s.direction;
  $("outline").checked = s.outline;
  if (hexToRgb($("outline-color").value) !== s.outlineColor) $("outline-color").value = rgbToHex(s.outlineColor);
  $("outline-color").disabled = $("line-width").disabled = $("line-width-number").disabled = !s.outline;
  $("subdivide").checked = design.subdivide;
  $("flatness").disabled = $("flatness-number").disabled = !design.subdivide;
  if (document.activeElement !== $("text")) $("text").value = design.text;
  $("family").value = design.family;
  $("style").value = design.style;
  for (const radio of document.querySelectorAll("input[name=align]")) radio.checked = radio.value === design.align;
  $("transparent").checked = design.background === "none";
  $("background").disabled = design.background === "none";
  if (design.background !== "none") $("background").value = design.background === "white" ? "#ffffff" : design.background;
  $("page-fit").checked = !design.page;
  for (const [id, side] of [["page-width", 0], ["page-height", 1]]) {
    const input = $(id);
    input.disabled = !design.page;
    if (design.page && document.activeElement !== input && Number(input.value) !== design.page[side])
      input.value = formatNumber(design.page[side]);
  }
  $("undo").disabled = !designs.canUndo();
  $("redo").disabled = !designs.canRedo();
}

// --- an SVG file in place of the text ------------------------------------

function showArtwork() {
  const note = $("artwork-note");
  note.hidden = !artwork;
  note.textContent = !artwork ? ""
    : artwork.refused ? `${artwork.name} cannot be bent (why is said below the picture): open another file, or ` +
      "bend the text again."
    : `Bending ${artwork.name}. The page's address keeps the rest of the design but cannot hold the file: ` +
      "open the file again after following a link.";
  $("artwork-clear").hidden = !artwork;
  $("keep-aspect").disabled = !artwork;
  for (const id of ["text", "family", "style", "size", "size-number"]) $(id).disabled = Boolean(artwork);
  for (const radio of document.querySelectorAll("input[name=align]")) radio.disabled = Boolean(artwork);
}

// A picture the tools wrote names the design it was made from (its
// <metadata> record, docs/svg-output.md): that design, as an address holds
// it, for recall(); null for any other SVG, which is artwork to bend.
function recordedDesign(svgText) {
  const svg = new DOMParser().parseFromString(svgText, "image/svg+xml");
  const record = svg.getElementsByTagNameNS("urn:pathtest:design", "design")[0];
  if (!record || svg.getElementsByTagName("parsererror").length || !record.hasAttribute("params")) return null;
  const query = new URLSearchParams({ p: record.getAttribute("params") });
  for (const [name, key] of [["text", "text"], ["font", "font"], ["align", "align"], ["background", "bg"],
    ["flatness", "flatness"]])
    if (record.hasAttribute(name)) query.set(key, record.getAttribute(name));
  // The page splits only where the bend needs it: a picture of any other
  // split reopens following the bend, one of none with the split off.
  if (record.getAttribute("subdivide") === "0") query.set("split", "off");
  if (record.hasAttribute("page")) query.set("page", record.getAttribute("page").trim().split(/\s+/).join("x"));
  return { query: query.toString(), artwork: record.getAttribute("artwork"),
    keepAspect: record.getAttribute("keep-aspect") === "true" };
}

// Opens a picture the tools wrote back into its design; false for any
// other file.
async function openDesign(file) {
  const design = file.type === "image/svg+xml" || /\.svg$/i.test(file.name) ? recordedDesign(await file.text()) : null;
  if (!design) return false;
  designs.flush();
  // A text design replaces the artwork; an artwork's names its file,
  // which the picture does not hold.
  if (design.artwork === null) {
    artwork = null;
    $("artwork").value = "";
  }
  showArtwork();
  $("keep-aspect").checked = design.keepAspect;
  restore(design.query);
  designs.record(`open ${file.name}`);
  if (design.artwork !== null && artwork?.name !== design.artwork) {
    const note = $("artwork-note");
    note.hidden = false;
    note.textContent = `${file.name} was bent from ${design.artwork}: its string and page are restored; ` +
      `open ${design.artwork} to bend it again.`;
  }
  return true;
}

async function takeArtwork(file) {
  if (file.size > backend.maxArtworkBytes) {
    const diagnosis = $("diagnosis");
    diagnosis.className = "bad";
    diagnosis.textContent = `${file.name} is larger than ${backend.maxArtworkBytes / 1024} KiB, ` +
      "the most the studio takes; pathtest-preview --svg-in takes larger files";
    return;
  }
  artwork = { name: file.name, text: await file.text() };
  showArtwork();
  update();
}

// Every file chosen or dropped comes here first: a picture the tools wrote
// opens back into its design, any other file is artwork to bend.
async function takeFile(file) {
  if (file && !(await openDesign(file))) takeArtwork(file);
}

function offerArtwork() {
  if (!backend.acceptsArtwork) return;
  $("artwork-controls").hidden = false;
  $("artwork").addEventListener("change", () => takeFile($("artwork").files[0]));
  $("artwork-clear").addEventListener("click", () => {
    artwork = null;
    $("artwork").value = "";
    showArtwork();
    update();
  });
  $("keep-aspect").addEventListener("change", () => update());
  const figure = document.querySelector("#stage figure");
  figure.addEventListener("dragover", (event) => {
    event.preventDefault();
    figure.classList.add("dropping");
  });
  figure.addEventListener("dragleave", () => figure.classList.remove("dropping"));
  figure.addEventListener("drop", (event) => {
    event.preventDefault();
    figure.classList.remove("dropping");
    takeFile(event.dataTransfer.files[0]);
  });
}

// --- the address, undo and redo -------------------------------------------------

// The design as a query: the string, the text and how it is drawn.
function address() {
  const query = new URLSearchParams({ p: paramsText, text: design.text, font: font() });
  if (design.align !== "left") query.set("align", design.align);
  if (design.background !== "white") query.set("bg", design.background);
  if (design.page) query.set("page", `${formatNumber(design.page[0])}x${formatNumber(design.page[1])}`);
  if (!design.subdivide) query.set("split", "off");
  else if (design.flatness !== firstDesign().flatness) query.set("flatness", formatNumber(design.flatness));
  return query.toString();
}

// Sets the design from a query; what it does not name takes the first
// design's value. False when it holds no string.
function recall(search) {
  const query = new URLSearchParams(search);
  const first = firstDesign();
  for (const key of ["text", "family", "style", "size", "align", "background", "page", "subdivide", "flatness"])
    design[key] = first[key];
  if (query.has("text")) design.text = query.get("text");
  if (query.has("font")) {
    let name = query.get("font");
    const size = name.match(/\s+(\d+(\.\d+)?)$/);
    if (size) {
      design.size = Number(size[1]);
      name = name.slice(0, size.index);
    }
    design.style = "Regular";
    for (const style of styles) {
      if (name.endsWith(" " + style)) {
        design.style = style;
        name = name.slice(0, -style.length - 1);
        break;
      }
    }
    design.family = name;
  }
  if (["left", "center", "right"].includes(query.get("align"))) design.align = query.get("align");
  const background = query.get("bg");
  if (background === "none" || /^#[0-9a-f]{6}$/i.test(background ?? "")) design.background = background;
  const page = (query.get("page") ?? "").match(/^(\d+(\.\d+)?)x(\d+(\.\d+)?)$/);
  if (page) design.page = [Number(page[1]), Number(page[3])];
  if (query.get("split") === "off") design.subdivide = false;
  if (Number(query.get("flatness")) > 0) design.flatness = Number(query.get("flatness"));
  if (!query.has("p")) return false;
  paramsText = query.get("p");
  const state = fromParams(paramsText, effects);
  design.state = state ?? firstDesign().state;
  return true;
}

// Shows the design an address holds, on a step back or forward.
function restore(search) {
  if (!recall(search)) paramsText = toParams(design.state);
  typed = !fromParams(paramsText, effects);
  ensureFamily();
  $("params").value = paramsText;
  $("text").value = design.text;
  showControls();
  drawPicture();
  refreshThumbnails();
}

function ensureFamily() {
  const family = $("family");
  if (![...family.options].some((o) => o.value === design.family)) family.append(new Option(design.family));
}

// Ctrl+Z and Ctrl+Shift+Z (or Ctrl+Y) step through the designs, except in
// a field of text, whose own undo they are.
document.addEventListener("keydown", (event) => {
  if (!(event.ctrlKey || event.metaKey) || event.altKey) return;
  const key = event.key.toLowerCase();
  if (key !== "z" && key !== "y") return;
  const target = event.target;
  if (target.tagName === "TEXTAREA" || (target.tagName === "INPUT" && target.type === "text")) return;
  event.preventDefault();
  if (key === "y" || event.shiftKey) designs.redo();
  else designs.undo();
});
$("undo").addEventListener("click", () => designs.undo());
$("redo").addEventListener("click", () => designs.redo());

function buildPresets() {
  const nav = $("presets");
  for (const preset of presets) {
    const link = document.createElement("a");
    link.href = `?${presetQuery(preset)}`;
    link.textContent = preset.name;
    link.addEventListener("click", (event) => {
      if (event.ctrlKey || event.metaKey || event.shiftKey || event.button !== 0) return;
      event.preventDefault();
      designs.flush();
      restore(link.search);
      designs.record(`preset ${preset.name}`);
    });
    nav.append(link);
  }
}

$("copy").addEventListener("click", async () => {
  const button = $("copy");
  try {
    await navigator.clipboard.writeText(paramsText);
  } catch {
    // Without the clipboard's permission the field's text is copied as a
    // selection is.
    $("params").select();
    document.execCommand("copy");
  }
  window.studio.copied = paramsText;
  button.textContent = "Copied";
  setTimeout(() => { button.textContent = "Copy"; }, 1500);
});

// --- downloads --------------------------------------------------------------

function offerDownloads() {
  for (const button of document.querySelectorAll(".downloads button")) {
    const format = button.dataset.format;
    button.hidden = !backend.formats.includes(format);
    button.addEventListener("click", () => download(format));
  }
}

async function download(format) {
  const body = request(paramsText, design.page);
  if (format === "png") body.scale = Number($("png-scale").value);
  let result;
  try {
    result = await backend.download(body, format);
  } catch {
    return;
  }
  if (!result.ok) {
    if (result.status === 422) showDiagnosis(paramsText, result.answer);
    else {
      $("diagnosis").className = "bad";
      $("diagnosis").textContent = result.answer.error ?? `the server answered ${result.status}`;
    }
    return;
  }
  const link = document.createElement("a");
  link.href = URL.createObjectURL(result.blob);
  link.download = downloadName(design.state.effect, artwork ? artwork.name.replace(/\.svg$/i, "") : design.text, format);
  window.studio.downloaded = { name: link.download, blob: result.blob };
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

// --- start --------------------------------------------------------------------

async function start() {
  let fonts;
  try {
    backend = await openBackend();
    [effects, fonts] = await Promise.all([backend.effects(), backend.fonts()]);
  } catch (error) {
    const diagnosis = $("diagnosis");
    diagnosis.className = "bad";
    diagnosis.textContent = `The studio cannot start: ${error.message}`;
    return;
  }
  $("drawn-by").textContent = backend.description;
  $("elsewhere").hidden = !backend.elsewhere;
  $("elsewhere").textContent = backend.elsewhere ?? "";
  picture = new CoalescingRenderer(backend, showPicture);
  thumbnails = new KeyedRenderer(backend, showThumbnail);
  offerDownloads();
  offerArtwork();
  const family = $("family");
  for (const name of fonts) family.append(new Option(name, name));
  buildThumbnails();
  buildPresets();
  designs = new DesignHistory(address, restore, showControls);
  // A control moved while the page loaded is drawn by the first picture.
  if (changedEarly) update();
  else restore(location.search);
  designs.settle();
  redrawOnNewPixelRatio();
}

// The canvases hold devicePixelRatio pixels a unit: a window moved to a
// screen of another density, or zoomed, draws them again at its own.
function redrawOnNewPixelRatio() {
  matchMedia(`(resolution: ${devicePixelRatio}dppx)`).addEventListener("change", () => {
    drawPicture();
    thumbKey = "";
    refreshThumbnails();
    redrawOnNewPixelRatio();
  }, { once: true });
}

start();
