#!/usr/bin/env python3
"""Prepares the fuzz build: a GB18030 copy of the sources and a build.ninja for clang.

The program's narrow literals are GBK (GCC compiles them with -fexec-charset=GB18030); clang
has no such switch, so the fuzz build compiles a copy of the sources that is itself GB18030.
Clang keeps those bytes in narrow literals as they stand. A character whose second byte is a
backslash would change the meaning of a literal, so such a character stops the preparation;
UTF-8 literals (u8"...") are written as escapes of their UTF-8 bytes.

usage: prepare.py ROOT OUT
"""
import pathlib
import re
import sys

FLAGS = ("-std=c++20 -O2 -g -fno-omit-frame-pointer -fsanitize=address,undefined "
         "-fno-sanitize-recover=undefined -Wno-invalid-source-encoding")


def convert(src: pathlib.Path, dst: pathlib.Path) -> None:
    text = src.read_text(encoding="utf-8")
    for line_no, line in enumerate(text.splitlines(), 1):
        for ch in line:
            encoded = ch.encode("gb18030")
            if len(encoded) > 1 and b"\\" in encoded[1:]:
                sys.exit(f"prepare: {src}:{line_no}: {ch!r} has a backslash byte in GB18030")
    # UTF-8 literals keep their UTF-8 bytes, written as escapes.
    text = re.sub(r'u8"([^"\\]*)"',
                  lambda m: 'u8"' + "".join(f"\\x{b:02x}" for b in m.group(1).encode("utf-8")) + '"', text)
    data = text.encode("gb18030")
    dst.parent.mkdir(parents=True, exist_ok=True)
    if not dst.exists() or dst.read_bytes() != data:
        dst.write_bytes(data)


def neutral_sources(root: pathlib.Path) -> list:
    """The content and UI files registered as platform-neutral, and the shared text code below
    content (its neutral files and its POSIX twins)."""
    files = []
    for folder, calls in (("content", "xh_neutral"), ("ui", "xh_neutral"), ("text", "xh_neutral|xh_native_only")):
        for lst in sorted((root / folder).rglob("sources*.cmake")):
            for block in re.findall(r"(?:%s)\(([^)]*)\)" % calls, lst.read_text(encoding="utf-8")):
                for name in block.split():
                    files.append((lst.parent / name).relative_to(root))
    return files


def main() -> None:
    root, out = pathlib.Path(sys.argv[1]).resolve(), pathlib.Path(sys.argv[2]).resolve()
    src = out / "src"
    copied = list((root / "content").rglob("*.h")) + list((root / "content").rglob("*.cpp"))
    copied += list((root / "ui").rglob("*.h")) + list((root / "ui").rglob("*.cpp"))
    copied += [p for p in (root / "text").rglob("*") if p.suffix in (".h", ".cpp")]
    copied += list((root / "tests" / "fuzz").glob("*.h")) + list((root / "tests" / "fuzz").glob("*.cpp"))
    for path in copied:
        convert(path, src / path.relative_to(root))

    library = neutral_sources(root) + [pathlib.Path("tests/fuzz/fuzz_input.cpp")]
    targets = sorted(p.stem for p in (root / "tests" / "fuzz").glob("fuzz_*.cpp") if p.stem != "fuzz_input")
    lines = [
        f"cxx = clang++",
        f"flags = {FLAGS} -I{src} -I{src / 'tests'}",
        "rule cc",
        "  command = $cxx $flags -fsanitize=fuzzer-no-link -MD -MF $out.d -c $in -o $out",
        "  depfile = $out.d",
        "  deps = gcc",
        "rule ar",
        "  command = rm -f $out && ar qc $out $in",
        "rule link",
        "  command = $cxx $flags -fsanitize=fuzzer $in -o $out",
    ]
    objects = []
    for f in library:
        obj = f"obj/{f.with_suffix('.o')}"
        lines.append(f"build {obj}: cc {src / f}")
        objects.append(obj)
    lines.append(f"build libcontent.a: ar {' '.join(objects)}")
    for t in targets:
        lines.append(f"build obj/{t}.o: cc {src / 'tests' / 'fuzz' / (t + '.cpp')}")
        lines.append(f"build {t}: link obj/{t}.o libcontent.a")
    (out / "build.ninja").write_text("\n".join(lines) + "\n")
    (out / "targets.txt").write_text("\n".join(targets) + "\n")


if __name__ == "__main__":
    main()
