#!/usr/bin/env python3
"""Writes the seed corpora of fuzz_base64 and fuzz_data_uri: base64 texts with padding, line
breaks, quotes and the URL-safe alphabet, and data URIs of the small image files of the
fuzz_decode_memory corpus, in both letter cases, with and without line breaks."""
import base64
import os

HERE = os.path.dirname(os.path.abspath(__file__))
FUZZ = os.path.join(HERE, "..", "fuzz", "corpus")


def write(folder, name, text):
    os.makedirs(os.path.join(FUZZ, folder), exist_ok=True)
    with open(os.path.join(FUZZ, folder, name), "wb") as out:
        out.write(text)


def main():
    for name, text in {
        "padded": b"QQ==",
        "line_breaks": b"Zm9v\r\nYm\tFy",
        "url_safe": b"-_8",
        "five": b"QUJDR",
        "quoted": b'"Zm9vYmE"',
    }.items():
        write("fuzz_base64", name, text)

    write("fuzz_data_uri", "capitals", b"DATA:IMAGE/PNG;BASE64,QQ==")
    write("fuzz_data_uri", "no_base64", b"data:image/png,QQ==")
    for image in ("rgba.png", "photo.jpg", "rgb.bmp", "anim.gif"):
        with open(os.path.join(FUZZ, "fuzz_decode_memory", image), "rb") as source:
            payload = base64.b64encode(source.read())
        stem, kind = image.split(".")
        write("fuzz_data_uri", f"{stem}_{kind}", b"data:image/" + kind.encode() + b";base64," + payload)
    with open(os.path.join(FUZZ, "fuzz_decode_memory", "rgba.png"), "rb") as source:
        payload = base64.encodebytes(source.read())
    write("fuzz_data_uri", "quoted_lines", b"'Data:Image/PNG;Base64," + payload + b"'")


if __name__ == "__main__":
    main()
