# The counting loop of bench/count_loop.scp in Python, for the side-by-side benchmark:
# `count_loop.py N` runs N passes of an addition and a test that goes back to the top.
import sys

passes = int(sys.argv[1])
i = 0
while True:
    i += 1
    if i < passes:
        continue
    break
