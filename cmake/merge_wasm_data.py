#!/usr/bin/env python3
"""Joins the data segments of a wasm module that lie close together into one, the gaps filled
with zeros. wasm-opt splits the static data at every run of zeros to save raw bytes, but a few
hundred segment headers compress worse than the zeros they replace: one segment is 1.4 KB less
gzip for the web build. Memory starts zeroed and the segments are copied in before any code
runs, so the zeros change nothing. Modules it does not understand (passive segments, offsets
that are not constants) are left as they are.
Usage: merge_wasm_data.py IN.wasm OUT.wasm"""
import sys

from wasm_module import leb, sections, sleb, uleb

MAX_GAP = 4096  # a longer run of zeros stays a gap


def segments(body):
    """The (offset, bytes) of each active segment at a constant offset, or None."""
    count, at = leb(body, 0)
    found = []
    for _ in range(count):
        flags, at = leb(body, at)
        if flags != 0 or body[at] != 0x41:  # memory 0, i32.const
            return None
        offset, at = leb(body, at + 1, signed=True)
        if offset < 0 or body[at] != 0x0B:  # an address past 2 GB: not ours to handle
            return None
        length, at = leb(body, at + 1)
        found.append((offset, body[at:at + length]))
        at += length
    return found if at == len(body) else None


def merged(found):
    out = []
    for offset, data in sorted(found):
        if out and 0 <= offset - (out[-1][0] + len(out[-1][1])) <= MAX_GAP:
            start, joined = out[-1]
            out[-1] = (start, joined + bytes(offset - start - len(joined)) + data)
        else:
            out.append((offset, data))
    return out


def image(found):
    """Memory as the segments leave it (from the lowest offset on)."""
    base = min((offset for offset, _ in found), default=0)
    memory = bytearray(max((offset + len(data) for offset, data in found), default=0) - base)
    for offset, data in found:
        memory[offset - base:offset - base + len(data)] = data
    return memory


def main():
    source, target = sys.argv[1], sys.argv[2]
    data = open(source, "rb").read()
    parts = list(sections(data))
    data_section = next((body for kind, body in parts if kind == 11), None)
    found = segments(data_section) if data_section is not None else None
    if found is None:
        if source != target:
            open(target, "wb").write(data)
        return
    joined = merged(found)
    if image(joined) != image(found):
        sys.exit("merge_wasm_data.py: the joined segments would change the memory of " + source)
    out = bytearray(data[:8])
    for kind, body in parts:
        if kind == 11:
            body = uleb(len(joined)) + b"".join(
                b"\x00\x41" + sleb(offset) + b"\x0b" + uleb(len(bytes_)) + bytes_
                for offset, bytes_ in joined)
        elif kind == 12:  # the data count must match
            body = uleb(len(joined))
        out += bytes([kind]) + uleb(len(body)) + body
    open(target, "wb").write(out)


if __name__ == "__main__":
    main()
