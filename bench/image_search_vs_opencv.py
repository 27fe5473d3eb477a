#!/usr/bin/python3
"""OpenCV's template matching (matchTemplate with TM_SQDIFF, then minMaxLoc) on the
pictures bench_image_search wrote: the yardstick for our image search.

Usage: image_search_vs_opencv.py DIRECTORY [ROUNDS]. Prints one line per case: the case
and the mean milliseconds of one match.
"""
import sys
import time

import cv2

CASES = [
    ("present", "haystack_present.bmp", "needle_random.bmp"),
    ("absent", "haystack_absent.bmp", "needle_random.bmp"),
    ("flat", "haystack_flat.bmp", "needle_flat.bmp"),
    ("flat_one_off", "haystack_flat.bmp", "needle_flat_one_off.bmp"),
]


def main():
    directory = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    for name, haystack_file, needle_file in CASES:
        haystack = cv2.imread(f"{directory}/{haystack_file}", cv2.IMREAD_COLOR)
        needle = cv2.imread(f"{directory}/{needle_file}", cv2.IMREAD_COLOR)
        if haystack is None or needle is None:
            sys.exit(f"cannot read {haystack_file} or {needle_file} in {directory}")

        def search():
            return cv2.minMaxLoc(cv2.matchTemplate(haystack, needle, cv2.TM_SQDIFF))

        search()
        start = time.perf_counter()
        for _ in range(rounds):
            search()
        print(f"{name} {(time.perf_counter() - start) * 1000 / rounds:.3f}")


if __name__ == "__main__":
    main()
