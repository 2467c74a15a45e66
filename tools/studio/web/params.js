// The parameter string and the controls' state, each made from the other.
// The state: { width, height, outline, outlineColor, lineWidth, colors,
// direction, effect, values }, colours as "#rrggbb".

// Numbers as the string shows them: at most three decimals, no exponent.
export function formatNumber(value) {
  const rounded = Math.round(value * 1000) / 1000;
  return Object.is(rounded, -0) ? "0" : String(rounded);
}

export function hexToRgb(hex) {
  return [1, 3, 5].map((i) => formatNumber(parseInt(hex.slice(i, i + 2), 16) / 255)).join(" ");
}

export function rgbToHex(channels) {
  return "#" + channels
    .map((c) => Math.round(Math.min(1, Math.max(0, c)) * 255).toString(16).padStart(2, "0"))
    .join("");
}

export function toParams(state) {
  const outline = state.outline ? `${hexToRgb(state.outlineColor)};${formatNumber(state.lineWidth)}` : "";
  const colors = state.colors.map((c) => hexToRgb(c) + ";").join("");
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
  const state = { width: size[0], height: size[1], outline: false, outlineColor: "#000000", lineWidth: 1,
    colors: [], direction: "", effect: "", values: [] };

  const outline = next();
  if (outline === null) return null;
  if (outline !== "") {
    const rgb = numbers(outline);
    const width = numbers(next() ?? "");
    if (rgb.length < 3 || width.length < 1) return null;
    Object.assign(state, { outline: true, outlineColor: rgbToHex(rgb), lineWidth: width[0] });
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
      state.colors.push(rgbToHex(rgb));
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
