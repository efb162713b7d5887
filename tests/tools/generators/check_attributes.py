#!/usr/bin/env python3
"""Checks the attribute names of GUI descriptions against the names their readers take, so that a
misspelt attribute (which the readers ignore at run time) fails a test.

Each element's list is read from the sources: an element's readers are the source files that
name it (its name as a literal, or a name constant holding it; a constant's definition is not a
reader) and the classes created in the statement that names it, with those classes' bases; a reader takes the attribute names its files name (their
string literals and the name constants they use). Every element also takes the names of the
description reader's shared attribute readers (jucevelmoralib/src/DeclarativeUI, the skin and the
widget attribute readers), the child elements of an element those of its readers, and a predefined style
the names the readers of the elements wearing it take. Checked: the shipped description, the description fixtures of the
tests (tests/**/fixtures/*.xml) and the browser components' test description.

Usage: check_attributes.py SOURCE_DIR [FILE ...]  (files: check these instead)"""
import glob
import os
import re
import sys

LITERAL = re.compile(r'"((?:[^"\\]|\\.)*)"')
CONSTANT_DEF = re.compile(r'\b(k[A-Z]\w*)\s*(?:\[\])?\s*=\s*"([^"]*)"')
CONSTANT_USE = re.compile(r'\b(k[A-Z]\w*)\b')
CREATOR = re.compile(r'\b(\w+)::Create\b|\bnew\s+(\w+)\b')
ELEMENT = re.compile(r'<([A-Za-z_][\w.-]*)((?:\s+[\w:.-]+\s*=\s*"[^"]*")*)\s*/?>')
ATTRIBUTE = re.compile(r'([\w:.-]+)\s*=\s*"')
SHARED = ["jucevelmoralib/src/DeclarativeUI/*", "jucevelmoralib/src/*.cpp", "jucevelmoralib/src/*.h",
          "jucevelmoralib/src/widgets/WidgetAttributes.*", "jucevelmoralib/src/widgets/WidgetNames.h",
          "basictools/XmlTools.*", "basictools/xml_tools.*", "wrapperlib/src/VST3/BaseController*.cpp"]


def sources(root):
    files = glob.glob(os.path.join(root, "wrapperlib", "src", "VST3", "BaseController*.cpp"))
    for folder in ("jucevelmoralib/src", "wrapperlib/src/GUI"):
        files += glob.glob(os.path.join(root, folder, "**", "*.cpp"), recursive=True)
        files += glob.glob(os.path.join(root, folder, "**", "*.h"), recursive=True)
    return files


def reader_lists(root):
    """(the names every element takes, element -> the names its own reader takes)"""
    texts = {f: open(f, encoding="utf-8", errors="replace").read() for f in sources(root)}
    constants = {}
    for text in texts.values():
        for name, value in CONSTANT_DEF.findall(text):
            constants.setdefault(name, set()).add(value)

    def names_of(text):
        found = set(LITERAL.findall(text))
        for name in CONSTANT_USE.findall(text):
            found |= constants.get(name, set())
        return found

    shared = set()
    for pattern in SHARED:
        for f in glob.glob(os.path.join(root, pattern)):
            if f in texts:
                shared |= names_of(texts[f])
    # The files of a class: those that define its members.
    classes = {}
    for f, text in texts.items():
        for name in set(re.findall(r'\b(\w+)::\1\s*\(|\b(\w+)::Create\s*\(', text)):
            for part in name:
                if part:
                    classes.setdefault(part, set()).add(f)
    # A class's readers include its bases' ("class Derived : public Base, ...").
    bases = {}
    for text in texts.values():
        for name, heads in re.findall(r'\bclass\s+(\w+)\s*(?:final\s*)?:\s*([^{;]*)\{', text):
            bases.setdefault(name, set()).update(re.findall(r'(?:public|protected|private)\s+(?:[\w]+::)*(\w+)', heads))

    def files_of(name, seen):
        if name in seen:
            return set()
        seen.add(name)
        found = set(classes.get(name, set()))
        for base in bases.get(name, set()):
            found |= files_of(base, seen)
        return found

    # An element's readers: the files that name it (as a literal or through a name constant), and
    # the classes those files create right where they name it.
    values_of = {}
    for name, values in constants.items():
        for value in values:
            values_of.setdefault(value, set()).add(name)
    own = {}

    def readers_of(element):
        if element in own:
            return own[element]
        mentions = ['"' + element + '"'] + [name for name in values_of.get(element, set())]
        found = set()
        for f, text in texts.items():
            for mention in mentions:
                for at in [m.start() for m in re.finditer(re.escape(mention) + (r'\b' if mention[0] == 'k' else ''), text)]:
                    # A constant's definition names it without reading it.
                    if mention[0] == 'k' and re.match(r'\w+\s*=\s*"', text[at:at + len(mention) + 8]):
                        continue
                    if mention[0] == '"' and re.search(r'\bk[A-Z]\w*\s*=\s*$', text[max(0, at - 120):at]):
                        continue
                    found.add(f)
                    # The classes created in the statement that names it (an element table row).
                    statement = text[at:at + 400].split(";")[0]
                    for a, b in CREATOR.findall(statement):
                        found |= files_of(a or b, set())
        own[element] = set()
        for f in found:
            own[element] |= names_of(texts[f])
        return own[element]

    return shared, readers_of


def descriptions(root):
    files = [os.path.join(root, "resources", "harven_vst3_gui.xml")]
    files += sorted(glob.glob(os.path.join(root, "tests", "**", "fixtures", "*.xml"), recursive=True))
    files.append(os.path.join(root, "tests", "jucevelmoralib", "PresetBrowserComponents",
                              "BrowserComponentsTestSupport.h"))
    return files


def main():
    root = os.path.abspath(sys.argv[1])
    shared, readers_of = reader_lists(root)
    files = [os.path.abspath(f) for f in sys.argv[2:]] or descriptions(root)
    unknown = []
    for path in files:
        text = open(path, encoding="utf-8").read()
        # A fixture may carry what its own test reads (the message a fault is expected to give).
        harness = set()
        if os.path.basename(os.path.dirname(path)) == "fixtures":
            for test in glob.glob(os.path.join(os.path.dirname(os.path.dirname(path)), "*.cpp")):
                harness |= set(re.findall(r'first_attribute\("([^"]+)"\)', open(test, encoding="utf-8").read()))
        # A predefined style's attributes are read by the readers of the elements that wear it.
        wearers = {}
        for match in ELEMENT.finditer(text):
            style = re.search(r'\bpredefined-style\s*=\s*"([^"]*)"', match.group(2))
            if style:
                wearers.setdefault(style.group(1), set()).add(match.group(1))
        # An element's children are read by its reader too: each element is checked against its
        # own reader's names and those of the elements around it.
        open_elements = []
        for match in re.finditer(r'</([A-Za-z_][\w.-]*)\s*>|' + ELEMENT.pattern, text):
            if match.group(1):
                if open_elements and open_elements[-1] == match.group(1):
                    open_elements.pop()
                continue
            element = match.group(2)
            allowed = shared | harness | readers_of(element)
            for outer in open_elements:
                allowed |= readers_of(outer)
            if element == "predefined-style":
                title = re.search(r'\btitle\s*=\s*"([^"]*)"', match.group(3))
                for wearer in wearers.get(title.group(1) if title else "", set()):
                    allowed |= readers_of(wearer)
            if not match.group(0).endswith("/>"):
                open_elements.append(element)
            match_attributes = match.group(3)
            for attribute in ATTRIBUTE.findall(match_attributes):
                if attribute not in allowed:
                    line = text.count("\n", 0, match.start()) + 1
                    unknown.append(f"{os.path.relpath(path, root)}:{line}: <{element}> has \"{attribute}\", "
                                   "which no reader of it takes")
    print(f"{len(files)} descriptions checked against their elements' readers")
    for line in unknown:
        print(line)
    return 1 if unknown else 0


if __name__ == "__main__":
    sys.exit(main())
