"""Writes the page's HTML or CSS (app/web) without its comments and the spaces it needs only
for reading: what the browser downloads first. Usage: minify_page.py IN OUT"""
import re
import sys


def css(text):
    text = re.sub(r'/\*.*?\*/', '', text, flags=re.S)
    text = re.sub(r'\s+', ' ', text)
    # Spaces inside values (calc's "- *", "600 22px") and between selectors stay.
    text = re.sub(r' ?([{};,]) ?', r'\1', text)
    text = re.sub(r': ', ':', text)
    return text.replace(';}', '}').strip() + '\n'


def html(text):
    text = re.sub(r'<!--.*?-->', '', text, flags=re.S)
    # Between tags only: the page's texts keep their spaces.
    text = re.sub(r'>\s+<', '><', text)
    return text.strip() + '\n'


def main(source, target):
    text = open(source, encoding='utf-8').read()
    out = css(text) if source.endswith('.css') else html(text)
    open(target, 'w', encoding='utf-8').write(out)


if __name__ == '__main__':
    main(*sys.argv[1:])
