// The parameter string and the controls' state, each made from the other.
// The state: { width, height, outline, outlineColor, lineWidth, colors,
// direction, effect, values }, colours as their three channels' text
// ("1 0.5 0"), so that a colour typed into the string keeps its numbers; a
// colour picker shows the nearest "#rrggbb".

// Numbers as the string shows them: as they are, the shortest text that
// reads back the same, so that a number typed in keeps its value.
export function formatNumber(value) {
  return Object.is(value, -0) ? "0" : String(value);
}

// A picker's colour as channels, each to three decimals (a step of 1/255
// needs no more).
export function hexToRgb(hex) {
  return [1, 3, 5].map((i) => formatNumber(Math.round(parseInt(hex.slice(i, i + 2), 16) / 255 * 1000) / 1000))
    .join(" ");
}

export function rgbToHex(channels) {
  if (typeof channels === "string") channels = numbers(channels);
  return "#" + channels
    .map((c) => Math.round(Math.min(1, Math.max(0, c)) * 255).toString(16).padStart(2, "0"))
    .join("");
}

export function toParams(state) {
  const outline = state.outline ? `${state.outlineColor};${formatNumber(state.lineWidth)}` : "";
  const colors = state.colors.map((c) => c + ";").join("");
  const values = state.values.map(formatNumber).join(" ");
  return `${formatNumber(state.width)} ${formatNumber(state.height)};${outline};(${colors})${state.direction};` +
    `${state.effect};${values}`;
}

// The leading numbers of an item; text after them is ignored, as the
// command does.
function numbers(item) {
  const found = [];
  for (const word of item.trim().split(/\s+/)) {
    if (word === "" || !/^[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?$/.test(word)) break;
    found.push(Number(word));
  }
  return found;
}

// The state a string the command accepts stands for, or null when it does
// not read as one. effects: the names with their parameters' defaults.
export function fromParams(text, effects) {
  const items = text.split(";");
  let k = 0;
  const next = () => (k < items.length ? items[k++].replace(/^\s+/, "") : null);

  const size = numbers(next() ?? "");
  if (size.length < 2) return null;
  const state = { width: size[0], height: size[1], outline: false, outlineColor: "0 0 0", lineWidth: 1,
    colors: [], direction: "", effect: "", values: [] };

  const outline = next();
  if (outline === null) return null;
  if (outline !== "") {
    const rgb = numbers(outline);
    const width = numbers(next() ?? "");
    if (rgb.length < 3 || width.length < 1) return null;
    Object.assign(state, { outline: true, outlineColor: rgb.slice(0, 3).map(formatNumber).join(" "), lineWidth: width[0] });
  }

  let item = next();
  if (item === null || item[0] !== "(") return null;
  item = item.slice(1).replace(/^\s+/, "");
  for (;;) {
    if (item === null) return null;
    if (item[0] === ")") {
      const letter = item[1] ?? "";
      state.direction = letter === "h" || letter === "v" ? letter : "";
      break;
    }
    if (item.trim() !== "") {
      const rgb = numbers(item);
      if (rgb.length < 3) return null;
      state.colors.push(rgb.slice(0, 3).map(formatNumber).join(" "));
    }
    item = next();
  }

  const name = next() ?? "";
  const effect = effects.find((e) => e.name === name) ?? effects.find((e) => e.name === "");
  state.effect = effect.name;
  const given = numbers(items.slice(k).join(";"));
  state.values = effect.parameters.map((p, i) => (i < given.length ? given[i] : p.default));
  return state;
}

// A file name for a download: the effect and the first words of the text,
// lower case, letters and digits of any script joined by hyphens
// ("slantup-summer-sale.png").
export function downloadName(effect, text, format) {
  const words = text.toLowerCase().normalize("NFC").match(/[\p{L}\p{N}]+/gu) ?? [];
  let name = (effect || "plain").toLowerCase();
  for (const word of words) {
    if ((name + "-" + word).length > 60) break;
    name += "-" + word;
  }
  return `${name}.${format}`;
}
