// The back end of the page that pathtest-studio serves: the plug-in runs in
// the server, which answers POST /api/render with the picture. The static
// site puts its own backend.js here, which runs the plug-in in the page.

import { sizeCanvas } from "./renderer.js";

// The server percent-encodes the warning, which may quote any byte.
function decodeWarning(header) {
  if (!header) return "";
  try {
    return decodeURIComponent(header);
  } catch {
    return header;
  }
}

async function ask(body) {
  const response = await fetch("api/render", {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify(body),
  });
  if (response.ok) return { ok: true, response };
  let answer = {};
  try {
    answer = await response.json();
  } catch {
    answer = { error: `the server answered ${response.status}` };
  }
  return { ok: false, status: response.status, answer };
}

async function json(path) {
  const response = await fetch(path);
  if (!response.ok) throw new Error(`${path}: the server answered ${response.status}`);
  return response.json();
}

class ServerBackend {
  constructor() {
    this.formats = ["png", "svg", "pdf"];
    // The server reads an SVG file's shapes, sent as "svg", in place of the text.
    this.acceptsArtwork = true;
    this.maxArtworkBytes = 512 * 1024;
    this.description = 'Every picture is drawn by the plug-in\'s command "pathtest" through the cairo host.';
  }

  effects() { return json("api/effects"); }

  fonts() { return json("api/fonts"); }

  // The picture at the screen's pixels per unit; a page too large for the
  // limits at that scale is drawn at one.
  async render(body) {
    let scale = globalThis.devicePixelRatio || 1;
    let answer = await ask({ ...body, format: "png", ...(scale !== 1 && { scale }) });
    if (!answer.ok && answer.status === 413 && scale !== 1) {
      scale = 1;
      answer = await ask({ ...body, format: "png" });
    }
    if (!answer.ok) return answer;
    const warning = decodeWarning(answer.response.headers.get("X-Pathtest-Warning"));
    const bitmap = await createImageBitmap(await answer.response.blob());
    return {
      ok: true,
      warning,
      async draw(canvas) {
        sizeCanvas(canvas, bitmap.width / scale, bitmap.height / scale, scale);
        canvas.getContext("2d").drawImage(bitmap, 0, 0);
      },
    };
  }

  async download(body, format) {
    const answer = await ask({ ...body, format });
    return answer.ok ? { ok: true, blob: await answer.response.blob() } : answer;
  }
}

export async function openBackend() {
  return new ServerBackend();
}
