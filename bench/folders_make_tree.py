#!/usr/bin/env python3
# A tree for the duplicate-folders benchmark: ALBUMS album folders of FILES
# files each (two subfolders), then COPIES whole copies of every fourth album
# under other names, and one near copy (a changed byte) of every tenth. Prints
# the truth: the number of folder groups a search by names should report.
#   folders_make_tree.py ROOT [ALBUMS] [FILES]
import os, random, shutil, sys

root = sys.argv[1]
albums = int(sys.argv[2]) if len(sys.argv) > 2 else 400
files = int(sys.argv[3]) if len(sys.argv) > 3 else 30
rng = random.Random(28)
groups = 0
for a in range(albums):
    base = os.path.join(root, "albums", f"album-{a:04d}")
    for f in range(files):
        sub = ("raw", "jpg")[f % 2]
        os.makedirs(os.path.join(base, sub), exist_ok=True)
        with open(os.path.join(base, sub, f"img-{f:03d}"), "wb") as out:
            out.write(rng.randbytes(rng.randint(2000, 60000)))
    if a % 4 == 0:
        shutil.copytree(base, os.path.join(root, "backup", f"album-{a:04d} copy"))
        groups += 1
    if a % 10 == 5:
        near = os.path.join(root, "near", f"album-{a:04d}")
        shutil.copytree(base, near)
        victim = os.path.join(near, "jpg", "img-001")
        with open(victim, "r+b") as f:
            byte = f.read(1)
            f.seek(0)
            f.write(bytes([byte[0] ^ 1]))
        # Its raw subfolder is still a copy.
        groups += 1
print(groups)
