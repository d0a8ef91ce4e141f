#!/usr/bin/env python3
"""Benchmark data: `small` = 20,000 files of 1-8 KiB in 200 folders; `large` = 1 GB in
8 files of 128 MiB; `big` = 1 GB in 4 files of 256 MiB. Contents are pseudo-random so nothing
compresses or dedups."""
import os
import random
import sys

kind, root = sys.argv[1], sys.argv[2]
rng = random.Random(7)
os.makedirs(root, exist_ok=True)
if kind == "small":
    pool = os.urandom(1 << 20)
    for d in range(200):
        folder = os.path.join(root, "carpeta %03d" % d)
        os.makedirs(folder, exist_ok=True)
        for f in range(100):
            size = rng.randint(1024, 8192)
            start = rng.randint(0, len(pool) - size)
            with open(os.path.join(folder, "archivo_%03d.dat" % f), "wb") as out:
                out.write(pool[start:start + size])
else:
    files, chunks = (4, 32) if kind == "big" else (8, 16)
    chunk = os.urandom(8 << 20)
    for i in range(files):
        with open(os.path.join(root, "grande_%d.bin" % i), "wb") as out:
            for _ in range(chunks):
                out.write(chunk)
