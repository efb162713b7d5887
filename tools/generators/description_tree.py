"""Building blocks of the editor's GUI description as an XML tree (make_editor_gui.py,
browser_page.py, zones_panel.py): the tree escapes every text and is well formed by construction."""
import xml.etree.ElementTree as ET

# Attribute names the language spells with an underscore; every other keyword's underscores are
# the hyphens of the language ("bg_color" is "bg-color").
UNDERSCORED = {"attached_comp", "selectors_count", "slot_transfered"}


def attribute_name(keyword):
    return keyword if keyword in UNDERSCORED else keyword.replace("_", "-")


def el(tag, *children, **attributes):
    """The element `tag` with `attributes` in the order given (None leaves one out; numbers are
    written in decimal) and `children` (elements, or lists of them)."""
    element = ET.Element(tag, {attribute_name(k): str(v) for k, v in attributes.items() if v is not None})
    for child in children:
        if isinstance(child, (list, tuple)):
            element.extend(child)
        else:
            element.append(child)
    return element


def _rectangle(element):
    """(x, y, right, bottom) of an element placed by plain numbers; None otherwise."""
    try:
        x, y, w, h = (int(element.get(k)) for k in ("x", "y", "w", "h"))
    except (TypeError, ValueError):
        return None
    return x, y, x + w, y + h


def _contains(outer, inner):
    return outer[0] <= inner[0] and outer[1] <= inner[1] and inner[2] <= outer[2] and inner[3] <= outer[3]


def _cross(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def overlapping_siblings(root, alternatives=()):
    """The pairs of titles of sibling components that overlap without one lying inside the other
    (a track behind its meter, a panel's backdrop are layers, a part of one over the other is a
    fault). Hidden components, the copies of an array and the components named in `alternatives`
    (pages a tab group shows one at a time) are left out."""
    pairs = []
    for parent in root.iter():
        if parent.tag == "array":
            continue
        placed = [(child.get("title"), _rectangle(child)) for child in parent
                  if child.get("hide") != "1" and child.get("title") not in alternatives]
        placed = [(title, rect) for title, rect in placed if title is not None and rect is not None]
        for i, (a, ra) in enumerate(placed):
            for b, rb in placed[i + 1:]:
                if _cross(ra, rb) and not _contains(ra, rb) and not _contains(rb, ra):
                    pairs.append((a, b))
    return pairs


def comment(text):
    return ET.Comment(" " + text + " ")


def write(root, path, heading):
    """Writes the tree to `path`, indented by two spaces, under an XML declaration and the comment
    `heading`."""
    ET.indent(root, "  ")
    text = ET.tostring(root, encoding="unicode")
    with open(path, "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="utf-8"?>\n<!-- ' + heading + " -->\n" + text + "\n")
