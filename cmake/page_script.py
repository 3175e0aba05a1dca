"""Writes colorbox.js, the one script the page loads: the warm-up and the page's own script
(app/web/warmup.js, app/web/page.js; one file when Closure has joined them), then Emscripten's
glue. The page starts the same file as its warm-up worker, where the glue must not run: it goes
inside a function that returns there. The function is handed the page's Module (page.js made it),
as the glue's own `var Module` inside it would otherwise hide it (Closure renames that one).
Usage: page_script.py GLUE.js OUT.js PAGE.js..."""
import sys


def main(glue_path, out_path, *page_paths):
    page = '\n'.join(open(path, encoding='utf-8').read().rstrip() for path in page_paths)
    glue = open(glue_path, encoding='utf-8').read().rstrip()
    if not page.endswith(';'):
        page += ';'
    out = f'{page}\n(function(Module){{if(!self.document)return;\n{glue}\n}})(self.Module);\n'
    open(out_path, 'w', encoding='utf-8').write(out)


if __name__ == '__main__':
    main(*sys.argv[1:])
