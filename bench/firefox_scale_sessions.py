#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Sessions of a given size for bench/firefox-restore, as a sessions document.

    bench/firefox_scale_sessions.py --sessions N --windows W --tabs T > sessions.json

W windows are spread over the N sessions as evenly as possible, T tabs over the windows with a
seeded jitter (each window 30-170 % of the mean, at least one tab); deterministic (seed
20240514). Every address is on a closed port of 127.0.0.1 and unique (http://127.0.0.1:9/sS/wW/tT),
so that Firefox, which loads each window's selected tab, fails at once and fetches nothing.
"""
import argparse
import json
import random
import sys


def layout(sessions, windows, tabs, seed=20240514):
    rnd = random.Random(seed)
    per_session = [windows // sessions + (1 if i < windows % sessions else 0) for i in range(sessions)]
    weights = [rnd.uniform(0.3, 1.7) for _ in range(windows)]
    total = sum(weights)
    counts = [max(1, int(w * tabs / total)) for w in weights]
    i = 0
    while sum(counts) != tabs:  # the total made exact, round robin
        if sum(counts) < tabs:
            counts[i % windows] += 1
        elif counts[i % windows] > 1:
            counts[i % windows] -= 1
        i += 1
    out, k = [], 0
    for n in per_session:
        out.append(counts[k:k + n])
        k += n
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--sessions", type=int, required=True)
    ap.add_argument("--windows", type=int, required=True)
    ap.add_argument("--tabs", type=int, required=True)
    a = ap.parse_args()
    sessions = []
    for s, windows in enumerate(layout(a.sessions, a.windows, a.tabs)):
        # A window of a sessions document has no title: the style names its group "N tabs".
        sessions.append({"name": "Session %d" % (s + 1), "windows": [
            {"tabs": [{"url": "http://127.0.0.1:9/s%d/w%d/t%d" % (s + 1, w + 1, t + 1),
                       "title": "Session %d window %d tab %d" % (s + 1, w + 1, t + 1)} for t in range(n)]}
            for w, n in enumerate(windows)]})
    json.dump({"sessions": sessions}, sys.stdout, ensure_ascii=False, separators=(",", ":"))


if __name__ == "__main__":
    main()
