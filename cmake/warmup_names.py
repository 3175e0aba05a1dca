"""Writes the page's warm-up worker (app/web/warmup.js) with the linked module's short import and
export names: Emscripten names them a, b, ... and only its symbol map says which is which. The
stand-ins are the keys of the worker's `var stubs = { ... };`.
Usage: warmup_names.py MODULE.wasm MODULE.js.symbols warmup.js OUT.js"""
import re
import sys

from wasm_module import leb, sections


def name(data, at):
    size, at = leb(data, at)
    return data[at:at + size].decode(), at + size


def main(wasm_path, symbols_path, template_path, out_path):
    data = open(wasm_path, 'rb').read()
    # The symbol map names functions by index; imported functions come first, in import order.
    symbols = {}
    for line in open(symbols_path).read().splitlines():
        index, _, symbol = line.partition(':')
        symbols[int(index)] = symbol
    imports = {}
    exports = {}
    for kind, body in sections(data):
        if kind == 2:
            count, at = leb(body, 0)
            functions = 0
            for _ in range(count):
                _, at = name(body, at)
                field, at = name(body, at)
                what = body[at]
                at += 1
                if what != 0:
                    sys.exit(f'{wasm_path}: import {field} is not a function; warmup_names.py reads functions only')
                _, at = leb(body, at)
                imports[field] = symbols[functions]
                functions += 1
        elif kind == 7:
            count, at = leb(body, 0)
            for _ in range(count):
                field, at = name(body, at)
                what = body[at]
                index, at = leb(body, at + 1)
                if what == 0:
                    exports[symbols[index]] = field
    out = open(template_path).read()
    entries = "var ENTRIES = ['__wasm_call_ctors', 'main'];"
    if entries not in out:
        sys.exit(f'{template_path} has no line "{entries}"')
    out = out.replace(entries, f"var ENTRIES = ['{exports['__wasm_call_ctors']}', '{exports['main']}'];")
    # The stand-ins: the keys one level inside `var stubs = {`, up to its closing `};`.
    block = re.search(r'^( *)var stubs = \{\n(.*?)^\1\};$', out, re.S | re.M)
    if not block:
        sys.exit(f'{template_path} has no "var stubs = {{ ... }};" block')
    short = {symbol: field for field, symbol in imports.items()}
    keys = re.compile('^(' + block.group(1) + '  )([A-Za-z_$][\\w$]*):', re.M)
    # A stand-in for a function the module no longer imports keeps a key no import has.
    renamed = keys.sub(lambda m: m.group(1) + short.get(m.group(2), 'unused_' + m.group(2)) + ':', block.group(2))
    out = out[:block.start(2)] + renamed + out[block.end(2):]
    open(out_path, 'w').write(out)


if __name__ == '__main__':
    main(*sys.argv[1:])
