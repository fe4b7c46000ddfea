"""Reads assets/ceremony.txt: the ceremony's passages and the wording and voice of each recorded line."""

from dataclasses import dataclass, field


@dataclass
class Line:
    file: str
    voice: str
    text: str


@dataclass
class Passage:
    key: str                       # "1", "8 declaration", ...
    text: str = ""
    lines: list = field(default_factory=list)


VOICES = {"priest", "groom", "bride", "couple"}


def parse(path):
    passages, body = [], []

    def close():
        if passages and not passages[-1].lines:
            while body and not body[-1].strip():
                body.pop()
            passages[-1].text = "\n".join(body)

    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            text = raw.rstrip("\n")
            if text.startswith("#") or (not text.strip() and not passages):
                continue
            if text.startswith("== "):
                close()
                passages.append(Passage(text[3:].strip()))
                body = []
                continue
            if not passages:
                raise ValueError(f"ceremony.txt:{number}: text before the first '== ' header")
            current = passages[-1]
            if text.startswith("-- "):
                parts = [p.strip() for p in text[3:].split("|")]
                if len(parts) != 3 or parts[1] not in VOICES:
                    raise ValueError(f"ceremony.txt:{number}: expected '-- FILE | VOICE | TEXT'")
                if not current.lines:
                    close()
                current.lines.append(Line(*parts))
            elif current.lines:
                if text.strip():
                    raise ValueError(f"ceremony.txt:{number}: passage text after its recorded lines")
            else:
                body.append(text)
    close()
    return passages


def lines_by_file(passages):
    """First wording of every recorded file (shared answers such as "Amen.mp3" recur)."""
    out = {}
    for p in passages:
        for line in p.lines:
            out.setdefault(line.file, line)
    return out
