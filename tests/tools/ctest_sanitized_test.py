#!/usr/bin/env python3
"""The sanitizer run's retry: only the leak checker's tracer failure is run again, the second
run must run exactly those tests, and names with a parameter comment (brackets, quotes) match."""
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "ctest_sanitized.py")
PARAM_NAME = 'Suite/Case.Reads/asphalt  # GetParam() = "asphalt"'


def script(body):
    return [sys.executable, "-c", textwrap.dedent(body)]


def project(tests):
    """A ctest tree of {name: command}, written as CMake would."""
    root = tempfile.mkdtemp()
    with open(os.path.join(root, "CTestTestfile.cmake"), "w") as f:
        for name, cmd in tests.items():
            args = " ".join("[=[%s]=]" % a for a in cmd)
            f.write("add_test([=[%s]=] %s)\n" % (name, args))
    return root


def tracer_once(runs):
    """Passes, but says the tracer died on its first run only; counts its runs in `runs`."""
    return script(f"""
        import sys
        with open({runs!r}, "a+") as f:
            f.seek(0)
            first = not f.read()
            f.write("run\\n")
        if first:
            print("Tracer caught signal 11")
            sys.exit(1)
        """)


def run(root):
    return subprocess.run([sys.executable, TOOL, root], capture_output=True, text=True)


class Retry(unittest.TestCase):
    def test_a_tracer_failure_in_a_parameterised_test_is_run_once_more(self):
        runs = os.path.join(tempfile.mkdtemp(), "runs")
        r = run(project({PARAM_NAME: tracer_once(runs), "Plain.Passes": script("pass")}))
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        with open(runs) as f:
            self.assertEqual(f.read().count("run"), 2, "the retried test ran again")

    def test_real_failures_and_repeated_tracer_failures_fail(self):
        cases = {
            "a failed expectation": script("import sys; print('Expected 1'); sys.exit(1)"),
            "the tracer twice": script("import sys; print('Tracer caught signal 11'); sys.exit(1)"),
        }
        for what, cmd in cases.items():
            with self.subTest(what):
                r = run(project({PARAM_NAME: cmd}))
                self.assertEqual(r.returncode, 1, r.stdout + r.stderr)


if __name__ == "__main__":
    unittest.main()
