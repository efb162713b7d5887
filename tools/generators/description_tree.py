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


def comment(text):
    return ET.Comment(" " + text + " ")


def write(root, path, heading):
    """Writes the tree to `path`, indented by two spaces, under an XML declaration and the comment
    `heading`."""
    ET.indent(root, "  ")
    text = ET.tostring(root, encoding="unicode")
    with open(path, "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="utf-8"?>\n<!-- ' + heading + " -->\n" + text + "\n")
