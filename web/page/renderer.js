// The page's one renderer interface and the queues in front of it.
//
// A back end (backend.js beside the page picks one at load) offers:
//   effects(), fonts(): the lists the controls are built from;
//   render(body): draws a request { params, text, font, page, flatness or subdivide }
//     and resolves to { ok: true, warning, draw(canvas) } or to
//     { ok: false, status, answer }, where answer is what the server's
//     /api/render answers: { result, item, at, message } with status 422
//     for a rejected string, { error } otherwise; draw(canvas) resolves
//     when the picture is on the canvas;
//   download(body, format): resolves to { ok: true, blob } or as render
//     does; formats: the formats it offers;
//   description: one line on what draws the pictures.
//
// The queues keep at most one render in flight: a request made while one
// runs replaces any waiting one, and the latest is drawn as soon as the
// running one returns. So the picture is never more than one answer behind
// the last input.

function unreachable(error) {
  return { ok: false, status: 0, answer: { error: `the studio cannot be reached (${error.message})` } };
}

export class CoalescingRenderer {
  // deliver(body, result) is called with each answer, in order; the next
  // request waits until the promise it returns settles (the picture is on
  // show).
  constructor(backend, deliver) {
    this.backend = backend;
    this.deliver = deliver;
    this.waiting = null;
    this.busy = false;
  }

  request(body) {
    this.waiting = body;
    if (!this.busy) this.pump();
  }

  async pump() {
    this.busy = true;
    while (this.waiting) {
      const body = this.waiting;
      this.waiting = null;
      let result;
      try {
        result = await this.backend.render(body);
      } catch (error) {
        result = unreachable(error);
      }
      await this.deliver(body, result);
    }
    this.busy = false;
  }
}

// One waiting request per key (a thumbnail), one in flight in all.
export class KeyedRenderer {
  constructor(backend, deliver) {
    this.backend = backend;
    this.deliver = deliver;
    this.waiting = new Map();
    this.busy = false;
  }

  request(key, body) {
    this.waiting.set(key, body);
    if (!this.busy) this.pump();
  }

  async pump() {
    this.busy = true;
    while (this.waiting.size > 0) {
      const [key, body] = this.waiting.entries().next().value;
      this.waiting.delete(key);
      try {
        await this.deliver(key, await this.backend.render(body));
      } catch {
        // A thumbnail that cannot be drawn keeps its last picture.
      }
    }
    this.busy = false;
  }
}

// A canvas that shows a picture width by height units (CSS pixels) with a
// backing store of devicePixelRatio device pixels each, so that it is sharp
// on a high-resolution screen: the canvas's size in units stays in its
// dataset (width, height) and in --width for the page's style. Returns the
// scale from units to the canvas's pixels.
export function sizeCanvas(canvas, width, height, scale = globalThis.devicePixelRatio || 1) {
  canvas.width = Math.max(1, Math.round(width * scale));
  canvas.height = Math.max(1, Math.round(height * scale));
  canvas.dataset.width = String(width);
  canvas.dataset.height = String(height);
  canvas.style.setProperty("--width", `${width}px`);
  return scale;
}

// The canvas's size in units, as sizeCanvas set it.
export function canvasSize(canvas) {
  return [Number(canvas.dataset.width) || canvas.width, Number(canvas.dataset.height) || canvas.height];
}
