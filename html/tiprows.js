// The reminder hands the record over in the query; every value is shown as text.
var q = new URLSearchParams(location.search);
function value(key) { return q.get(key) || ""; }
function line(id, parts) {
  var box = document.getElementById(id);
  parts.forEach(function (p) {
    if (!p[1]) return;
    var label = document.createElement("span");
    label.className = "label";
    label.textContent = p[0];
    box.appendChild(label);
    box.appendChild(document.createTextNode(p[1] + "  "));
  });
}
