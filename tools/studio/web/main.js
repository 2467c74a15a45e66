// The studio's page: controls, thumbnails, the picture and the parameter
// string, kept in step with each other and with the page's address.

import { formatNumber, fromParams, toParams } from "./params.js";
import { openBackend } from "./backend.js";
import { CoalescingRenderer, KeyedRenderer } from "./renderer.js";

const $ = (id) => document.getElementById(id);
const margin = 20;  // the server's default current point, in from the top-left corner
const thumbBox = [140, 56];
const thumbFontSize = 18;  // so that the plain effect's text fits its thumbnail
const styles = ["Bold Italic", "Bold", "Italic"];

let backend = null;
let effects = [];
const design = {
  text: "Envelope", family: "Sans", style: "Bold", subdivide: false, subdivideLength: 4,
  state: { width: 300, height: 110, outline: true, outlineColor: "#1f2430", lineWidth: 1.5,
    colors: ["#e8412c", "#f5c400", "#2f5bd3"], direction: "h", effect: "ChevronUp", values: [0.6, 0.5] },
};
let paramsText = "";  // the string shown; while it is being edited it may not parse
let typed = false;    // the string was typed rather than made from the controls
window.studio = { frames: 0, shown: "", drawnAt: 0 };  // for the browser test and the benchmark

// The size matters only to the plain effect, which keeps the text's size.
function font(size = 72) {
  return `${design.family}${design.style === "Regular" ? "" : " " + design.style} ${size}`;
}

function request(params, page, size = 72) {
  const body = { params, text: design.text, font: font(size), page, format: "png" };
  if (design.subdivide) body.subdivide = design.subdivideLength;
  return body;
}

function mainPage(state = design.state) {
  const { width, height } = state;
  return [Math.min(4000, Math.max(1, Math.ceil(width) + 2 * margin)),
    Math.min(4000, Math.max(1, Math.ceil(height) + 2 * margin))];
}

// --- the picture and the string -----------------------------------------

async function showPicture(body, result) {
  const diagnosis = $("diagnosis");
  if (result.ok) {
    await result.draw($("picture"));
    window.studio.frames += 1;
    window.studio.shown = body.params;
    window.studio.drawnAt = performance.now();
    $("params").removeAttribute("aria-invalid");
    diagnosis.className = result.warning ? "note" : "";
    diagnosis.textContent = result.warning;
    if (typed && body.params === paramsText) adoptString(body.params);
    return;
  }
  if (result.status === 422) {
    showDiagnosis(body.params, result.answer);
    return;
  }
  diagnosis.className = "bad";
  diagnosis.textContent = result.answer.error ?? `the server answered ${result.status}`;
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
}

// A string that parsed moves the controls; the string stays as typed.
function adoptString(params) {
  const state = fromParams(params, effects);
  if (!state) return;
  design.state = state;
  showControls();
  refreshThumbnails();
  remember();
}

function update() {
  typed = false;
  paramsText = toParams(design.state);
  $("params").value = paramsText;
  showControls();
  drawPicture();
  refreshThumbnails();
  remember();
}

// A typed string that reads sets the page's size at once, so that its
// first picture already has the size its controls will give.
function drawPicture() {
  if (!picture) return;  // the back end is still loading; start() draws
  const state = typed ? fromParams(paramsText, effects) : null;
  picture.request(request(paramsText, mainPage(state ?? design.state)));
}

$("params").addEventListener("input", () => {
  typed = true;
  paramsText = $("params").value;
  drawPicture();
  remember();
});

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
  const key = JSON.stringify([design.text, font(), design.subdivide, design.subdivideLength,
    s.outline, s.outlineColor, s.colors, s.direction]);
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
      update();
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

// A slider and a number box that move together.
function bindSlider(slider, number, read, write) {
  const set = (value) => {
    if (!Number.isFinite(value)) return;
    write(value);
    update();
  };
  slider.addEventListener("input", () => set(Number(slider.value)));
  number.addEventListener("input", () => set(Number(number.value)));
  slider.dataset.bound = "1";
  return () => {
    const value = read();
    slider.value = value;
    if (document.activeElement !== number) number.value = formatNumber(value);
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
      input.addEventListener("input", () => { design.state.colors[i] = input.value; update(); });
      const swap = (j) => {
        const c = design.state.colors;
        if (j < 0 || j >= c.length) return;
        [c[i], c[j]] = [c[j], c[i]];
        update();
      };
      up.addEventListener("click", () => swap(i - 1));
      down.addEventListener("click", () => swap(i + 1));
      remove.addEventListener("click", () => { design.state.colors.splice(i, 1); update(); });
      list.append(item);
    });
  }
  [...list.querySelectorAll("input[type=color]")].forEach((input, i) => { input.value = colors[i]; });
}

const palette = ["#e8412c", "#f5c400", "#2f5bd3", "#1f9e6e", "#8e44ad", "#ff8a00", "#00a5c7"];
$("add-color").addEventListener("click", () => {
  const c = design.state.colors;
  c.push(palette.find((p) => !c.includes(p)) ?? "#808080");
  if (c.length === 2 && design.state.direction === "") design.state.direction = "h";
  update();
});

document.querySelectorAll("input[name=direction]").forEach((radio) => {
  radio.addEventListener("change", () => { design.state.direction = radio.value; update(); });
});

const boxWidth = bindSlider($("width"), $("width-number"), () => design.state.width, (v) => { design.state.width = v; });
const boxHeight = bindSlider($("height"), $("height-number"), () => design.state.height, (v) => { design.state.height = v; });
const lineWidth = bindSlider($("line-width"), $("line-width-number"), () => design.state.lineWidth,
  (v) => { design.state.lineWidth = v; });
const subdivideLength = bindSlider($("subdivide-length"), $("subdivide-length-number"),
  () => design.subdivideLength, (v) => { if (v > 0) design.subdivideLength = v; });

$("outline").addEventListener("change", () => { design.state.outline = $("outline").checked; update(); });
$("outline-color").addEventListener("input", () => { design.state.outlineColor = $("outline-color").value; update(); });
$("subdivide").addEventListener("change", () => { design.subdivide = $("subdivide").checked; update(); });
$("text").addEventListener("input", () => { design.text = $("text").value; update(); });
$("family").addEventListener("change", () => { design.family = $("family").value; update(); });
$("style").addEventListener("change", () => { design.style = $("style").value; update(); });

function showControls() {
  const s = design.state;
  if (currentEffect().name !== $("sliders").dataset.effect || showSliders.length !== currentEffect().parameters.length) {
    buildSliders();
    $("sliders").dataset.effect = currentEffect().name;
  }
  for (const show of [boxWidth, boxHeight, lineWidth, subdivideLength, ...showSliders]) show();
  for (const button of document.querySelectorAll("#effects button")) {
    const on = button.dataset.effect === s.effect;
    button.setAttribute("aria-checked", String(on));
    button.tabIndex = on ? 0 : -1;
  }
  buildColors();
  for (const radio of document.querySelectorAll("input[name=direction]")) radio.checked = radio.value === s.direction;
  $("outline").checked = s.outline;
  $("outline-color").value = s.outlineColor;
  $("outline-color").disabled = $("line-width").disabled = $("line-width-number").disabled = !s.outline;
  $("subdivide").checked = design.subdivide;
  $("subdivide-length").disabled = $("subdivide-length-number").disabled = !design.subdivide;
  if (document.activeElement !== $("text")) $("text").value = design.text;
  $("family").value = design.family;
  $("style").value = design.style;
}

// --- the address ------------------------------------------------------------

let rememberTimer = 0;
function remember() {
  // Browsers refuse very frequent address changes; a drag lands its last
  // state a moment after it stops.
  clearTimeout(rememberTimer);
  rememberTimer = setTimeout(() => {
    const query = new URLSearchParams({ p: paramsText, text: design.text, font: font() });
    if (design.subdivide) query.set("subdivide", formatNumber(design.subdivideLength));
    history.replaceState(null, "", `?${query}`);
  }, 150);
}

function recall() {
  const query = new URLSearchParams(location.search);
  if (query.has("text")) design.text = query.get("text");
  if (query.has("font")) {
    let name = query.get("font").replace(/\s+\d+(\.\d+)?$/, "");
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
  if (query.has("subdivide")) {
    design.subdivide = true;
    design.subdivideLength = Number(query.get("subdivide")) || 4;
  }
  if (query.has("p")) {
    paramsText = query.get("p");
    const state = fromParams(paramsText, effects);
    if (state) design.state = state;
    return true;
  }
  return false;
}

// --- downloads --------------------------------------------------------------

function offerDownloads() {
  for (const button of document.querySelectorAll(".downloads button")) {
    const format = button.dataset.format;
    button.hidden = !backend.formats.includes(format);
    button.addEventListener("click", () => download(format));
  }
}

async function download(format) {
  let result;
  try {
    result = await backend.download(request(paramsText, mainPage()), format);
  } catch {
    return;
  }
  if (!result.ok) {
    if (result.status === 422) showDiagnosis(paramsText, result.answer);
    return;
  }
  const link = document.createElement("a");
  link.href = URL.createObjectURL(result.blob);
  link.download = `pathtest.${format}`;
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
  picture = new CoalescingRenderer(backend, showPicture);
  thumbnails = new KeyedRenderer(backend, showThumbnail);
  offerDownloads();
  const family = $("family");
  for (const name of fonts) family.append(new Option(name, name));
  buildThumbnails();
  const fromAddress = recall();
  if (![...family.options].some((o) => o.value === design.family)) family.append(new Option(design.family));
  if (fromAddress) {
    $("params").value = paramsText;
    showControls();
    drawPicture();
    refreshThumbnails();
  } else {
    update();
  }
}

start();
