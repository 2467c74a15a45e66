// Renders through POST /api/render with at most one request in flight: a
// request made while one runs replaces any waiting one, and the latest is
// sent as soon as the running one returns. So the picture is never more
// than one answer behind the last input.

// The server percent-encodes the warning, which may quote any byte.
function decodeWarning(header) {
  if (!header) return "";
  try {
    return decodeURIComponent(header);
  } catch {
    return header;
  }
}

export async function render(body) {
  const response = await fetch("/api/render", {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify(body),
  });
  if (response.ok) {
    return { ok: true, blob: await response.blob(), warning: decodeWarning(response.headers.get("X-Pathtest-Warning")) };
  }
  let answer = {};
  try {
    answer = await response.json();
  } catch {
    answer = { error: `the server answered ${response.status}` };
  }
  return { ok: false, status: response.status, answer };
}

export class CoalescingRenderer {
  // deliver(body, result) is called with each answer, in order; the next
  // request waits until the promise it returns settles (the picture is on
  // show).
  constructor(deliver) {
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
        result = await render(body);
      } catch (error) {
        result = { ok: false, status: 0, answer: { error: `the studio cannot be reached (${error.message})` } };
      }
      await this.deliver(body, result);
    }
    this.busy = false;
  }
}

// One waiting request per key (a thumbnail), one in flight in all.
export class KeyedRenderer {
  constructor(deliver) {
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
        this.deliver(key, await render(body));
      } catch {
        // A thumbnail that cannot be drawn keeps its last picture.
      }
    }
    this.busy = false;
  }
}
