// A page opened from a file cannot load its modules, which browsers fetch
// only from a server: it says so, instead of staying blank. A classic
// script, since a module would not run at all.
if (location.protocol === "file:") {
  document.addEventListener("DOMContentLoaded", () => {
    const diagnosis = document.getElementById("diagnosis");
    diagnosis.className = "bad";
    diagnosis.textContent = "The studio cannot start from a file: a browser loads its modules, the plug-in and " +
      "the fonts only from a web server. Serve the folder, for example with  python3 -m http.server  in it, " +
      "and open http://localhost:8000/.";
  });
}
