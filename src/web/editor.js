// The host page of the syntax editor: one Ace editor filling the page, driven by the
// application through window.quobra and answering through the web channel's "bridge" object.
(function () {
  "use strict";

  ace.config.set("basePath", "ace");
  var editor = ace.edit("editor");
  var session = editor.session;
  // The background workers are linters, and the page bundles none of their files.
  session.setUseWorker(false);
  editor.setOptions({
    tabSize: 4, useSoftTabs: false, wrap: true, behavioursEnabled: false,
    displayIndentGuides: true, showFoldWidgets: true, fadeFoldWidgets: false,
    showInvisibles: false, showPrintMargin: false, printMarginColumn: 80,
    fontFamily: "Monospace, monospace", fontSize: "12pt"
  });

  // Each line's own end, beside the document: the component holds lines only and would join
  // them all with one kind of line end. ends[i] ends line i (the last line has none). A line end
  // the user makes gets the text's usual one (its first, as Ace's own new-line mode takes it).
  // Edits keep the list in step with the lines: a removal takes the ends it removes along (on
  // its change, so that undoing it puts them back), an insertion adds usual ones (or, as undo
  // or redo, the ones it had).
  var doc = session.getDocument();
  var lineEnds = /\r\n|\r|\n/g;
  var ends = [];
  var usualEnd = "\n";
  var loading = false;
  // The ends an undo is putting back, taken in order by the insertions it makes.
  var restoring = null;

  function takeRestored(count) {
    var taken = restoring ? restoring.ends.slice(restoring.next, restoring.next + count) : [];
    if (restoring)
      restoring.next += count;
    while (taken.length < count)
      taken.push(usualEnd);
    return taken;
  }

  doc.on("change", function (delta) {
    var breaks = delta.lines.length - 1;
    if (loading || breaks === 0)
      return;
    var row = delta.start.row;
    if (delta.action === "remove") {
      delta.lineEnds = ends.splice(row, breaks);
      return;
    }
    var added = delta.lineEnds && delta.lineEnds.length === breaks ? delta.lineEnds : takeRestored(breaks);
    delta.lineEnds = added;
    // Ace applies large insertions in pieces of at most 20000 lines, so this stays in range.
    Array.prototype.splice.apply(ends, [row, 0].concat(added));
  });
  // Undoing a removal inserts its lines again: with their own ends.
  var revertDelta = doc.revertDelta;
  doc.revertDelta = function (delta) {
    restoring = delta.action === "remove" && delta.lineEnds ? { ends: delta.lineEnds, next: 0 } : null;
    try {
      revertDelta.call(this, delta);
    } finally {
      restoring = null;
    }
  };

  function textWithEnds() {
    var lines = doc.getAllLines();
    // Most texts have one kind of line end: joined at once.
    var uniform = ends.length === lines.length - 1;
    for (var j = 0; uniform && j < ends.length; ++j)
      uniform = ends[j] === usualEnd;
    if (uniform)
      return lines.join(usualEnd);
    // An LF right after a lone CR would read back as one CR LF, and the empty line between them
    // would be lost: that LF goes out as the usual end, or as a CR where the usual is LF.
    var afterLoneCR = usualEnd === "\n" ? "\r" : usualEnd;
    var parts = new Array(2 * lines.length - 1);
    var loneCRBefore = false;
    for (var i = 0; i < lines.length; ++i) {
      parts[2 * i] = lines[i];
      loneCRBefore = loneCRBefore && lines[i] === "";
      if (i + 1 < lines.length) {
        var end = i < ends.length ? ends[i] : usualEnd;
        if (loneCRBefore && end === "\n")
          end = afterLoneCR;
        parts[2 * i + 1] = end;
        loneCRBefore = end === "\r";
      }
    }
    return parts.join("");
  }

  var bridge = null;
  var applying = false;
  // Edits made in the page since it opened; the application compares it with the count it saw
  // when the text was last saved, whatever notices are still on their way.
  var edits = 0;
  var changePending = false;
  var themeShown = "";
  var drop = { allowed: false, anyFile: false, caption: "", working: "", loaderOnEvents: false };
  var dropLayer = document.getElementById("drop");
  var loaderLayer = document.getElementById("loader");

  // What Undo and Redo can do, as the application last heard it: it is told whenever that
  // changes, so its menus never wait for the page.
  var undoTold = { undo: false, redo: false };
  function tellUndoState() {
    var manager = session.getUndoManager();
    var undo = manager.hasUndo(), redo = manager.hasRedo();
    if (!bridge || (undo === undoTold.undo && redo === undoTold.redo))
      return;
    undoTold = { undo: undo, redo: redo };
    bridge.undoChanged(undo, redo);
  }

  // One notice per turn of the page's events, however many pieces an edit changed; an undo or
  // redo is done with its stacks by then.
  editor.on("change", function () {
    if (applying)
      return;
    ++edits;
    if (changePending || !bridge)
      return;
    changePending = true;
    setTimeout(function () {
      changePending = false;
      bridge.changed();
      tellUndoState();
    }, 0);
  });

  function showLayer(layer, shown, text) {
    if (text !== undefined && layer === dropLayer)
      layer.textContent = text;
    layer.classList.toggle("shown", !!shown);
  }

  function setText(text) {
    var found = text.match(lineEnds) || [];
    ends = found;
    usualEnd = found.length > 0 ? found[0] : "\n";
    applying = true;
    loading = true;
    try {
      session.setValue(text);
    } finally {
      loading = false;
      applying = false;
    }
    // A new text starts a new history.
    tellUndoState();
    editor.renderer.once("afterRender", function () {
      if (bridge)
        bridge.textShown();
    });
  }

  function setTheme(name) {
    var path = "ace/theme/" + name;
    editor.setTheme(path, function () {
      var theme = editor.renderer.theme;
      if (editor.renderer.$themeId === path && theme && theme.cssClass)
        themeShown = name;
    });
  }

  function hasFiles(event) {
    var types = event.dataTransfer ? event.dataTransfer.types : [];
    for (var i = 0; i < types.length; ++i) {
      if (types[i] === "Files")
        return true;
    }
    return false;
  }

  function accepts() {
    return drop.allowed && drop.anyFile;
  }

  // Files never replace the page: an accepted one is read and handed to the application.
  function dropFiles(files) {
    showLayer(dropLayer, true, drop.working);
    if (drop.loaderOnEvents)
      showLayer(loaderLayer, true);
    var file = files[0];
    var reader = new FileReader();
    reader.onload = function () {
      showLayer(dropLayer, false);
      if (drop.loaderOnEvents)
        showLayer(loaderLayer, false);
      if (bridge)
        bridge.fileDropped(file.name, String(reader.result));
    };
    reader.onerror = function () {
      showLayer(dropLayer, false);
      if (drop.loaderOnEvents)
        showLayer(loaderLayer, false);
    };
    reader.readAsText(file);
  }

  ["dragenter", "dragover"].forEach(function (type) {
    document.addEventListener(type, function (event) {
      if (!hasFiles(event))
        return;
      event.preventDefault();
      event.stopPropagation();
      event.dataTransfer.dropEffect = accepts() ? "copy" : "none";
      if (accepts())
        showLayer(dropLayer, true, drop.caption);
    }, true);
  });
  document.addEventListener("dragleave", function (event) {
    if (event.target === dropLayer || !event.relatedTarget)
      showLayer(dropLayer, false);
  }, true);
  document.addEventListener("drop", function (event) {
    if (!hasFiles(event))
      return;
    event.preventDefault();
    event.stopPropagation();
    showLayer(dropLayer, false);
    if (accepts() && event.dataTransfer.files.length > 0)
      dropFiles(event.dataTransfer.files);
  }, true);

  window.quobra = {
    // Everything the application set before the page was ready, at once.
    configure: function (state) {
      if (state.mode)
        session.setMode("ace/mode/" + state.mode);
      if (state.theme)
        setTheme(state.theme);
      editor.setFontSize(state.fontSize + "pt");
      this.setDrop(state.drop);
      showLayer(loaderLayer, state.loader);
      if (state.text !== undefined && state.text !== null)
        setText(state.text);
      if (state.deselect)
        editor.clearSelection();
      editor.focus();
    },
    setText: setText,
    getText: textWithEnds,
    edits: function () { return edits; },
    setMode: function (name) { session.setMode("ace/mode/" + name); },
    setTheme: setTheme,
    setFontSize: function (points) { editor.setFontSize(points + "pt"); },
    setDrop: function (settings) {
      drop = settings;
    },
    loader: function (shown) { showLayer(loaderLayer, shown); },
    insertText: function (text) { editor.insert(text); },
    deselectAll: function () { editor.clearSelection(); },
    showFind: function () { editor.execCommand("find"); },
    focus: function () { editor.focus(); },
    copyText: function () { return editor.getCopyText(); },
    cutText: function () {
      var text = editor.getCopyText();
      editor.onCut();
      return text;
    },
    paste: function (text) { editor.onPaste(text); },
    clear: function () {
      if (!editor.selection.isEmpty())
        session.remove(editor.getSelectionRange());
    },
    undo: function () { editor.undo(); },
    redo: function () { editor.redo(); },
    // What the page shows now: the loaded mode and theme, the overlays.
    state: function () {
      return {
        mode: session.getMode().$id,
        theme: themeShown,
        loader: loaderLayer.classList.contains("shown"),
        dropCaption: dropLayer.classList.contains("shown") ? dropLayer.textContent : "",
        fontSize: editor.getFontSize()
      };
    },
    dropFiles: dropFiles
  };

  new QWebChannel(qt.webChannelTransport, function (channel) {
    bridge = channel.objects.bridge;
    bridge.pageReady();
  });
})();
