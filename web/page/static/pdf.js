// A run as a PDF of one page, made in the page: each fill and stroke a path
// of the page's content under the clips it was painted in, the page's y
// growing upward as the host's does, one unit a point. What drawRun leaves
// out (a path or a clip that is not finite) is left out here, and a stroke
// is as wide as drawRun draws it.

import { drawnLineWidth, finite, perPath } from "./pathtest.mjs";

const encoder = new TextEncoder();

// PDF's numbers have no exponent; past a billion units a point lies as far
// off the page as any.
function number(value) {
  const bounded = Math.max(-1e9, Math.min(1e9, value));
  return String(Math.round(bounded * 1000) / 1000);
}

function colour([r, g, b]) {
  return [r, g, b].map((c) => number(Math.min(1, Math.max(0, c)))).join(" ");
}

function pathOperators(elements) {
  const out = [];
  let control = [];
  for (const e of elements) {
    const point = `${number(e.x)} ${number(e.y)}`;
    switch (e.cmd) {
      case "m": out.push(`${point} m`); break;
      case "l": out.push(`${point} l`); break;
      case "1": case "2": control.push(point); break;
      case "c": {
        while (control.length < 2) control.push(point);
        out.push(`${control.join(" ")} ${point} c`);
        control = [];
        break;
      }
      case "h": out.push("h"); break;
    }
  }
  return out.join("\n");
}

// background: the colour under the drawing as three channels from 0 to 1,
// or null for none.
export function runToPdf(run, { width, height, diagonals, background }) {
  const content = [];
  if (background) content.push(`${colour(background)} rg 0 0 ${number(width)} ${number(height)} re f`);
  const drawable = perPath(finite);
  let clip = null;
  for (const op of run.paint) {
    if (!drawable(op.path) || !op.clip.every(drawable)) continue;
    if (op.clip !== clip) {
      if (clip !== null) content.push("Q");
      content.push("q");
      clip = op.clip;
      for (const c of clip) content.push(pathOperators(c), "W n");
    }
    if (op.op === "fill") content.push(`${colour(op.color)} rg`, pathOperators(op.path), "f");
    else
      content.push(`${colour(op.color)} RG ${number(drawnLineWidth(op, { width, height, diagonals }))} w`,
        pathOperators(op.path), "S");
  }
  if (clip !== null) content.push("Q");
  const stream = content.filter(Boolean).join("\n");
  const objects = [
    "<< /Type /Catalog /Pages 2 0 R >>",
    "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
    `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ${number(width)} ${number(height)}] /Contents 4 0 R ` +
      "/Resources << >> >>",
    `<< /Length ${encoder.encode(stream).length} >>\nstream\n${stream}\nendstream`,
  ];
  let pdf = "%PDF-1.4\n";
  const offsets = objects.map((body, i) => {
    const at = pdf.length;
    pdf += `${i + 1} 0 obj\n${body}\nendobj\n`;
    return at;
  });
  const xref = pdf.length;
  pdf += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n` +
    offsets.map((at) => `${String(at).padStart(10, "0")} 00000 n \n`).join("") +
    `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return pdf;
}
