#!/usr/bin/env python3
"""Makes the second table of the qxdiff benchmark from the first: a share of
the data cells changed (a digit or a letter appended), a few records removed
and a few added (copies of existing records under new keys). Seeded, so the
same input gives the same output.

    edit_table.py <in.txt> <out.txt> <key column> [cell_share] [records] [seed]
"""
import random
import sys


def main():
    src, dst = sys.argv[1], sys.argv[2]
    key_name = sys.argv[3].encode()
    share = float(sys.argv[4]) if len(sys.argv) > 4 else 0.01
    records = int(sys.argv[5]) if len(sys.argv) > 5 else 5
    rng = random.Random(int(sys.argv[6]) if len(sys.argv) > 6 else 20240601)
    with open(src, "rb") as f:
        lines = f.read().split(b"\n")
    if lines and lines[-1] == b"":
        lines.pop()
    header, rows = lines[0], lines[1:]
    key = header.split(b"\t").index(key_name)
    removed = set(rng.sample(range(len(rows)), records))
    width = header.count(b"\t") + 1
    cells_total = len(rows) * width
    # Positions of the changed cells, drawn once instead of a draw per cell.
    changed = sorted(rng.sample(range(cells_total), int(cells_total * share)))
    out = [header]
    at = 0
    for r, row in enumerate(rows):
        start = r * width
        if at < len(changed) and changed[at] < start + width:
            cells = row.split(b"\t")
            while at < len(changed) and changed[at] < start + width:
                c = changed[at] - start
                if c != key:  # the key stays, so the record stays matched
                    cells[c] = cells[c] + b"7"
                at += 1
            row = b"\t".join(cells)
        if r not in removed:
            out.append(row)
    for k in range(records):
        cells = rows[rng.randrange(len(rows))].split(b"\t")
        cells[key] = b"%d" % (4000000000 + k)
        out.append(b"\t".join(cells))
    with open(dst, "wb") as f:
        f.write(b"\n".join(out) + b"\n")


if __name__ == "__main__":
    main()
