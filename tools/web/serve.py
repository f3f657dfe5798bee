#!/usr/bin/env python3
"""Serves the browser build on 127.0.0.1 for a browser on this machine: serve.py FOLDER [PORT]."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import BrowserError, Site  # noqa: E402


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: serve.py FOLDER [PORT]")
    folder = sys.argv[1]
    try:
        port = int(sys.argv[2]) if len(sys.argv) == 3 else 8080
    except ValueError:
        sys.exit(f"serve.py: '{sys.argv[2]}' is not a port number")
    try:
        site = Site(folder, port)
    except (BrowserError, OSError) as e:
        sys.exit(f"serve.py: {e}")
    print(f"carpark: open {site.url()} (add ?drive for the automation driver); Ctrl+C stops", flush=True)
    try:
        site.server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        site.server.server_close()


if __name__ == "__main__":
    main()
