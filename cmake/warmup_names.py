"""Writes the page's warm-up worker (app/web/warmup.js) with the linked module's short import and
export names: Emscripten names them a, b, ... and only its symbol map says which is which.
Usage: warmup_names.py MODULE.wasm MODULE.js.symbols warmup.js OUT.js"""
import json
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
    template = open(template_path).read()
    # Only the names the worker has stand-ins for (the rest answer 0) and the two it calls.
    used = {field: symbol for field, symbol in imports.items() if re.search(r'\b' + re.escape(symbol) + r':', template)}
    wanted = {symbol: exports[symbol] for symbol in ('__wasm_call_ctors', 'main')}
    table = json.dumps({'imports': used, 'exports': wanted}, separators=(',', ':'), sort_keys=True)
    placeholder = 'var NAMES = { imports: {}, exports: {} };'
    if placeholder not in template:
        sys.exit(f'{template_path} has no line "{placeholder}"')
    open(out_path, 'w').write(template.replace(placeholder, f'var NAMES = {table};'))


if __name__ == '__main__':
    main(*sys.argv[1:])
