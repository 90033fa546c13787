#!/usr/bin/env python3
"""Makes the trees the side-by-side benchmark searches, each once (a tree whose
folder exists is kept; remove it to make it again).

usage: peer_make_trees.py ROOT [small] [large] [million]

small:   100,000 files of 64 B - 64 KiB in nested folders, a quarter of them
         copies of other files in the tree.
large:   40 files of 20 - 200 MiB: true copies, and traps that only a full
         read tells apart: files of the same size with other contents, and
         files that share all but their last bytes.
million: 1,000,000 files of 1 B - 4 KiB, a fifth of them copies.
"""
import os
import random
import sys

MiB = 1024 * 1024


def nested_folder(root, index):
    # Three levels, so the walk has breadth and depth.
    return os.path.join(root, f"a{index // 400}", f"b{index // 20 % 20}", f"c{index % 20}")


def write(path, data):
    with open(path, "wb") as out:
        out.write(data)


def many_files(root, count, smallest, largest, copy_share, per_folder):
    random.seed(11)
    made = []  # (seed, size) of every file so far
    for n in range(count):
        if n % per_folder == 0:
            folder = nested_folder(root, n // per_folder)
            os.makedirs(folder, exist_ok=True)
        if made and random.random() < copy_share:
            seed, size = random.choice(made)
        else:
            seed = n
            # Spread on a log scale, so most files are small as in real trees.
            size = int(smallest * (largest / smallest) ** random.random())
        made.append((seed, size))
        write(os.path.join(folder, f"file_{n}.dat"), random.Random(seed).randbytes(size))


def large_files(root):
    os.makedirs(root, exist_ok=True)
    rng = random.Random(5)
    block = rng.randbytes(MiB)

    def contents(seed, size, tail=b""):
        # One random MiB turned per seed keeps making 4 GiB quick while no two
        # seeds share a block.
        r = random.Random(seed)
        head = r.randbytes(64)
        parts = []
        remaining = size - len(tail)
        while remaining > 0:
            piece = head + block[64:]
            parts.append(piece[:remaining])
            remaining -= len(piece)
            head = r.randbytes(64)
        return b"".join(parts) + tail

    n = 0

    def emit(data):
        nonlocal n
        write(os.path.join(root, f"big_{n:02}.bin"), data)
        n += 1

    sizes = [rng.randrange(20, 200) * MiB + rng.randrange(MiB) for _ in range(10)]
    for i, size in enumerate(sizes[:4]):  # 4 pairs of true copies
        data = contents(1000 + i, size)
        emit(data)
        emit(data)
    for i, size in enumerate(sizes[4:8]):  # 4 pairs of one size, other contents
        emit(contents(2000 + i, size))
        emit(contents(3000 + i, size))
    for i, size in enumerate(sizes[8:10]):  # 2 trios alike but for the last bytes
        for last in (b"A", b"B", b"C"):
            emit(contents(4000 + i, size, last))
    while n < 40:  # files of their own size
        emit(contents(5000 + n, rng.randrange(20, 200) * MiB + n))


def main():
    root = sys.argv[1]
    kinds = sys.argv[2:] or ["small", "large", "million"]
    makers = {
        "small": lambda path: many_files(path, 100_000, 64, 64 * 1024, 0.25, 50),
        "large": large_files,
        "million": lambda path: many_files(path, 1_000_000, 1, 4096, 0.2, 100),
    }
    for kind in kinds:
        path = os.path.join(root, kind)
        if os.path.isdir(path):
            continue
        print(f"making {path}", file=sys.stderr)
        makers[kind](path + ".partial")
        os.rename(path + ".partial", path)


main()
