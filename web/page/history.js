// Undo, redo and the browser's Back and Forward over designs. Every design
// is an address (the page's query), so the browser's own history holds
// them: a change pushes a new entry, undo goes back one and redo forward.
// Changes that come from the same control within a moment of one another,
// a slider's drag or a word being typed, make one entry, which follows the
// drag and is rewritten at most every few frames (browsers refuse faster
// address changes).

const groupMs = 700;   // changes of one control closer than this are one step
const rewriteMs = 150; // the entry of a group in motion follows it this often

export class DesignHistory {
  // address(): the query of the design on show; restore(query): shows the
  // design of a query, as on a step back or forward; changed(): after any
  // step, so that the page can enable its buttons.
  constructor(address, restore, changed) {
    this.address = address;
    this.restore = restore;
    this.changed = changed;
    this.source = null;
    this.last = 0;
    this.timer = 0;
    const state = history.state;
    this.index = state && Number.isInteger(state.design) ? state.design : 0;
    this.top = state && Number.isInteger(state.top) ? state.top : this.index;
    history.replaceState({ design: this.index, top: this.top }, "", location.href);
    window.addEventListener("popstate", (event) => {
      clearTimeout(this.timer);
      this.source = null;
      const design = event.state && Number.isInteger(event.state.design) ? event.state.design : 0;
      this.index = design;
      this.restore(location.search);
      this.changed();
    });
  }

  canUndo() { return this.index > 0; }
  canRedo() { return this.index < this.top; }

  // The design changed through source (a control's name).
  record(source) {
    const now = performance.now();
    const same = source === this.source && now - this.last < groupMs;
    this.source = source;
    this.last = now;
    clearTimeout(this.timer);
    if (!same) {
      this.index += 1;
      this.top = this.index;
      history.pushState({ design: this.index, top: this.top }, "", this.url());
      this.changed();
      return;
    }
    this.timer = setTimeout(() => {
      this.timer = 0;
      history.replaceState({ design: this.index, top: this.top }, "", this.url());
    }, rewriteMs);
  }

  // A design that replaces the one on show without a step of its own (the
  // page's first, or one read from the address).
  settle() {
    clearTimeout(this.timer);
    history.replaceState({ design: this.index, top: this.top }, "", this.url());
  }

  undo() {
    this.flush();
    if (this.canUndo()) history.back();
  }

  redo() {
    if (this.canRedo()) history.forward();
  }

  // Writes a group still in motion into its entry, and ends the group.
  flush() {
    this.source = null;
    if (!this.timer) return;
    clearTimeout(this.timer);
    this.timer = 0;
    history.replaceState({ design: this.index, top: this.top }, "", this.url());
  }

  url() { return `?${this.address()}`; }
}
