#!/usr/bin/env python3
"""Makes a benchmark tree for the search: FILES files spread over folders
about 50 deep-ish, a share of them copies of others.

usage: search_make_tree.py ROOT FILES [FILE_SIZE]
FILE_SIZE 0 (default): small text files; "mixed": sizes spread evenly on a
log scale from 1 KB to 4 MB; any other number: every file that many bytes."""
import os
import random
import sys

root, count = sys.argv[1], int(sys.argv[2])
size_arg = sys.argv[3] if len(sys.argv) > 3 else "0"
mixed = size_arg == "mixed"
size = 0 if mixed else int(size_arg)
random.seed(7)
files_per_folder = 50
written = 0
folder_index = 0
while written < count:
    # Three levels: a/b/c, so the walk has real breadth and depth.
    folder = os.path.join(root, f"a{folder_index // 400}", f"b{folder_index // 20 % 20}", f"c{folder_index % 20}")
    os.makedirs(folder, exist_ok=True)
    for i in range(min(files_per_folder, count - written)):
        n = written + i
        if mixed:
            seed = random.randrange(n) if n and random.random() < 0.2 else n
            r = random.Random(seed)
            data = r.randbytes(int(1024 * 4096 ** r.random()))
        elif size:
            # One file in five repeats an earlier file's contents.
            seed = random.randrange(n) if n and random.random() < 0.2 else n
            data = random.Random(seed).randbytes(size)
        else:
            seed = random.randrange(n) if n and random.random() < 0.2 else n
            data = (f"file {seed} " * (1 + seed % 40)).encode()
        with open(os.path.join(folder, f"file_{n}.dat"), "wb") as out:
            out.write(data)
    written += files_per_folder
    folder_index += 1
