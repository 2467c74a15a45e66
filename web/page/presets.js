// Designs to start from, each an address of the page: its parameter string,
// text, font and alignment, as the page's own address holds a design.

export const presets = [
  {
    name: "Sale headline",
    text: "SUMMER\nSALE",
    font: "Sans Bold 72",
    align: "center",
    params: "420 190;0.15 0.05 0;2;(1 0.2 0.1;1 0.75 0;)v;SlantUp;0.55",
  },
  {
    name: "Logo arc",
    text: "Northwind",
    font: "Serif Bold 72",
    align: "left",
    params: "380 120;0.05 0.1 0.3;1;(0.1 0.3 0.75;0.2 0.65 0.9;)h;ChevronUp;0.7 0.5",
  },
  {
    name: "Badge",
    text: "NEW",
    font: "Sans Bold 72",
    align: "center",
    params: "220 140;1 1 1;3;(0.85 0.1 0.1;)h;Stop;0.55 0.3",
  },
  {
    name: "Fading title",
    text: "Far away\nand long ago",
    font: "Serif Bold 72",
    align: "center",
    params: "420 200;;(0.95 0.75 0.1;0.6 0.35 0;)v;FadeUp;0.35",
  },
];

// The query of a preset's address.
export function presetQuery(preset) {
  return new URLSearchParams({ p: preset.params, text: preset.text, font: preset.font, align: preset.align }).toString();
}
