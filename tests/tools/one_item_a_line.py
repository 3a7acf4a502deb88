#!/usr/bin/env python3
"""one_item_a_line.py FILE...: rewrites CMake files in place with every
argument of every command on a line of its own, as a formatter may leave them:
valid CMake that means the same, but no longer what a regular expression over
the text expects."""
import re
import sys

BRACKET = re.compile(r"\[(=*)\[")


def bracket_end(text, i):
    m = BRACKET.match(text, i)
    close = "]" + m.group(1) + "]"
    end = text.find(close, m.end())
    if end < 0:
        raise SystemExit("unterminated bracket at %d" % i)
    return end + len(close)


def quoted_end(text, i):
    i += 1
    while text[i] != '"':
        i += 2 if text[i] == "\\" else 1
    return i + 1


def unquoted_end(text, i):
    while i < len(text) and text[i] not in ' \t\r\n()#"':
        i += 2 if text[i] == "\\" else 1
    return i


def comment_end(text, i):
    if BRACKET.match(text, i + 1):
        return bracket_end(text, i + 1)
    end = text.find("\n", i)
    return len(text) if end < 0 else end


def arguments(text, i):
    """The items between a command's parentheses, from just after its '('."""
    items, depth = [], 0
    while True:
        c = text[i]
        if c in " \t\r\n":
            i += 1
        elif c == "#":
            end = comment_end(text, i)
            items.append(text[i:end])
            i = end
        elif c == "(":
            depth += 1
            items.append(c)
            i += 1
        elif c == ")":
            if depth == 0:
                return items, i + 1
            depth -= 1
            items.append(c)
            i += 1
        else:
            if c == '"':
                end = quoted_end(text, i)
            elif BRACKET.match(text, i):
                end = bracket_end(text, i)
            else:
                end = unquoted_end(text, i)
            items.append(text[i:end])
            i = end


def reformat(text):
    out, i = [], 0
    command = re.compile(r"([ \t]*)([A-Za-z_][A-Za-z0-9_]*)[ \t]*\(")
    while i < len(text):
        m = command.match(text, i)
        if m and (i == 0 or text[i - 1] == "\n"):
            indent, name = m.group(1), m.group(2)
            items, i = arguments(text, m.end())
            out.append(indent + name + "(\n")
            for item in items:
                out.append(indent + "    " + item + "\n")
            out.append(indent + ")")
            continue
        if text[i] == "#":
            end = comment_end(text, i)
            out.append(text[i:end])
            i = end
            continue
        out.append(text[i])
        i += 1
    return "".join(out)


for path in sys.argv[1:]:
    with open(path, encoding="utf-8") as f:
        text = f.read()
    with open(path, "w", encoding="utf-8") as f:
        f.write(reformat(text))
