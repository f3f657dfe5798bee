#!/usr/bin/env python3
"""Runs the sanitizer build's tests; a test gets one more run only for the leak checker's known
tracer failure.

LeakSanitizer stops every thread at process exit to look for leaks; under a fully loaded machine
its tracer thread can die ("Tracer caught signal 11") after the test itself passed. Such a test
is run once more. Any other failure (a real leak, an address or undefined-behaviour error, a
failed expectation) fails at once, as does a tracer failure that repeats.

Usage: ctest_sanitized.py BUILD_DIR [ctest arguments...]
"""
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

TRACER_FAILURE = "Tracer caught signal"


def run_ctest(build, args, junit):
    cmd = ["ctest", "--test-dir", build, "--output-on-failure", "--output-junit", junit] + args
    return subprocess.call(cmd)


def failures(junit):
    """[(name, output)] of the failed tests in a JUnit file ctest wrote."""
    out = []
    for case in ET.parse(junit).getroot().iter("testcase"):
        if case.get("status") == "fail" or case.find("failure") is not None:
            text = "".join((e.text or "") for e in case.iter() if e.tag in ("system-out", "failure"))
            out.append((case.get("name"), text))
    return out


def name_regex(names):
    """A ctest -R pattern matching exactly these test names. Parameterised tests' names carry
    a comment with brackets and quotes (`Suite/Test.Case/x  # GetParam() = "x"`), so every
    character the pattern language reads specially is escaped."""
    return "^(" + "|".join(re.sub(r"([\\^$.|?*+()\[\]{}])", r"\\\1", n) for n in names) + ")$"


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip().splitlines()[-1])
        return 2
    build, args = sys.argv[1], sys.argv[2:]
    junit = os.path.abspath(os.path.join(build, "sanitized-tests.xml"))
    if run_ctest(build, args, junit) == 0:
        return 0
    if not os.path.exists(junit):
        print("ctest_sanitized: ctest failed before running the tests", flush=True)
        return 1
    failed = failures(junit)
    if not failed:
        print("ctest_sanitized: ctest failed, but no test is marked failed", flush=True)
        return 1
    other = [name for name, text in failed if TRACER_FAILURE not in text]
    if other:
        print("ctest_sanitized: failed: " + ", ".join(other), flush=True)
        return 1
    names = [name for name, _ in failed]
    print("ctest_sanitized: the leak checker's tracer died in %s; running those once more" % ", ".join(names), flush=True)
    rerun = [a for a in args if not a.startswith("-R")]
    # No test matched is a failure, not a pass: the retry must run every test it names.
    if run_ctest(build, rerun + ["--no-tests=error", "-R", name_regex(names)], junit):
        return 1
    ran = sorted(case.get("name") for case in ET.parse(junit).getroot().iter("testcase"))
    if ran != sorted(names):
        print("ctest_sanitized: the second run ran %s instead of %s" % (ran, sorted(names)), flush=True)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
