"""Headless Chromium for the browser build's tests and benchmarks, Python standard library only.

    with Site("build/web-test/site") as site, Browser() as browser:
        page = browser.open(site.url("?drive&seed=11"))
        page.wait_ready()
        answer = page.drive({"cmd": "scene"})

Chromium runs as `chromium --headless=new --use-angle=swiftshader --enable-unsafe-swiftshader
--remote-debugging-pipe` (WebGL 2 in software); the DevTools protocol goes over the pipe (file
descriptors 3 and 4, messages ending in a NUL byte). The page is served from 127.0.0.1 only.

No call can hang: every read of the pipe waits at most until its call's deadline (select before
read), a crashed or detached page fails its pending call at once, and every failure names the
step it was in (`with page.step("the first touch"): ...`) and what it waited for.
"""

import contextlib
import functools
import http.server
import json
import os
import select
import shutil
import subprocess
import tempfile
import threading
import time


class BrowserError(RuntimeError):
    pass


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm", ".data": "application/octet-stream"}

    def log_message(self, *args):
        pass

    def end_headers(self):
        # Every load is a fresh one: a test must never run yesterday's build.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()


class Site:
    """Serves a folder on 127.0.0.1 (a free port) on a background thread."""

    def __init__(self, folder, port=0):
        if not os.path.isfile(os.path.join(folder, "index.html")):
            raise BrowserError(f"{folder}/index.html is missing: build the page first (make web)")
        handler = functools.partial(_QuietHandler, directory=folder)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)

    def url(self, query=""):
        return f"http://127.0.0.1:{self.server.server_address[1]}/index.html{query}"

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.server.shutdown()
        self.server.server_close()


def chromium_binary():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    raise BrowserError("chromium is not installed (see deps/web-packages.txt)")


class Browser:
    """One headless Chromium with its own profile folder, driven over the DevTools pipe."""

    def __init__(self, width=1280, height=720, sound_needs_gesture=False):
        """sound_needs_gesture: a page's audio waits for the player's first gesture, as in a
        browser as shipped (otherwise it may start at once)."""
        self.profile = tempfile.mkdtemp(prefix="carpark-chromium-")
        autoplay = "document-user-activation-required" if sound_needs_gesture else "no-user-gesture-required"
        args = [chromium_binary(), "--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                "--remote-debugging-pipe", f"--user-data-dir={self.profile}", f"--window-size={width},{height}",
                "--no-first-run", "--no-default-browser-check", "--disable-extensions", "--mute-audio",
                f"--autoplay-policy={autoplay}", "--disable-background-timer-throttling",
                "--disable-renderer-backgrounding", "--disable-backgrounding-occluded-windows", "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")  # Chromium's sandbox refuses to run as root
        to_chrome_r, self._to_chrome = os.pipe()
        self._from_chrome, from_chrome_w = os.pipe()

        def wire_fds():
            os.dup2(to_chrome_r, 3)
            os.dup2(from_chrome_w, 4)

        self.log = tempfile.TemporaryFile()
        self.proc = subprocess.Popen(args, preexec_fn=wire_fds, pass_fds=(3, 4), stdin=subprocess.DEVNULL,
                                     stdout=self.log, stderr=self.log)
        os.close(to_chrome_r)
        os.close(from_chrome_w)
        self._next_id = 0
        self._buffer = b""
        self._events = []

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        if self.proc.poll() is None:
            try:
                self.call("Browser.close", timeout=10)
            except BrowserError:
                pass
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        for fd in (self._to_chrome, self._from_chrome):
            try:
                os.close(fd)
            except OSError:
                pass
        shutil.rmtree(self.profile, ignore_errors=True)

    def stderr_tail(self):
        self.log.seek(0)
        return self.log.read().decode(errors="replace")[-3000:]

    def _read_message(self, deadline, waiting_for):
        """The next message; raises once `deadline` passes (a read never blocks past it)."""
        while b"\0" not in self._buffer:
            left = deadline - time.monotonic()
            if left <= 0:
                raise BrowserError(f"no answer from Chromium to {waiting_for} in time")
            ready, _, _ = select.select([self._from_chrome], [], [], left)
            if not ready:
                continue
            chunk = os.read(self._from_chrome, 1 << 20)
            if not chunk:
                raise BrowserError(f"Chromium closed the DevTools pipe during {waiting_for}:\n" + self.stderr_tail())
            self._buffer += chunk
        raw, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(raw)

    def call(self, method, params=None, session=None, timeout=60):
        """One DevTools command; its result, or BrowserError (an error reply, a page that crashed
        or went away while it waited, or no answer within `timeout` seconds)."""
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self._to_chrome, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        what = f"{method} (waited up to {timeout:g} s)"
        while True:
            reply = self._read_message(deadline, what)
            if reply.get("id") == self._next_id:
                if "error" in reply:
                    raise BrowserError(f"{method}: {reply['error']}")
                return reply.get("result", {})
            if session and reply.get("sessionId") == session and reply.get("method") == "Inspector.targetCrashed":
                raise BrowserError(f"the page crashed during {method}")
            if session and reply.get("method") == "Target.detachedFromTarget" and reply.get("params", {}).get("sessionId") == session:
                raise BrowserError(f"the page went away during {method}")
            if len(self._events) < 1000:  # kept for a look after a failure; nothing waits on them
                self._events.append(reply)

    def open(self, url):
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        page = Page(self, target, session)
        page.navigate(url)
        return page


class Page:
    def __init__(self, browser, target, session):
        self.browser = browser
        self.target = target
        self.session = session
        self.current_step = ""

    @contextlib.contextmanager
    def step(self, name):
        """Names what the page is doing: a failure inside says "NAME: why"."""
        outer, self.current_step = self.current_step, name
        try:
            yield
        except BrowserError as e:
            raise BrowserError(f"{name}: {e}") from e
        finally:
            self.current_step = outer

    # Input events and screenshots wait for the GPU process to draw every frame queued before
    # them (a driven advance queues hundreds): under load that takes minutes.
    def call(self, method, params=None, timeout=600):
        return self.browser.call(method, params, session=self.session, timeout=timeout)

    def navigate(self, url):
        self.call("Page.navigate", {"url": url})

    def reload(self):
        self.call("Page.reload", {"ignoreCache": True})

    def evaluate(self, expression, timeout=60):
        """The value of a JavaScript expression (promises are awaited)."""
        result = self.call("Runtime.evaluate", {"expression": expression, "awaitPromise": True, "returnByValue": True,
                                                "timeout": int(timeout * 1000)}, timeout=timeout + 5)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            raise BrowserError(f"{expression[:80]}: {text}")
        return result.get("result", {}).get("value")

    def wait_ready(self, timeout=120):
        """Waits for the game to boot; raises with the page's reason when it cannot."""
        deadline = time.monotonic() + timeout
        while not self.evaluate("document.readyState === 'complete' && typeof window.carpark === 'object'"):
            if time.monotonic() > deadline:
                raise BrowserError(f"the page did not load within {timeout:g} s")
            time.sleep(0.1)
        self.evaluate("carpark.ready.then(() => true)", timeout=max(1.0, deadline - time.monotonic()))

    # A driven step can take minutes on a loaded machine: software WebGL draws every frame of it.
    def drive(self, command, timeout=600):
        """One automation-driver command (a dict); the parsed answer line."""
        line = json.dumps(command)
        try:
            answer = self.evaluate(f"carpark.drive({json.dumps(line)})", timeout=timeout)
        except BrowserError as e:
            raise BrowserError(f"driver command {line[:120]}: {e}") from e
        return json.loads(answer)

    def value(self, command, timeout=600):
        """The `value` of a successful answer; raises with the answer otherwise."""
        answer = self.drive(command, timeout)
        if not answer.get("ok"):
            raise BrowserError(f"{command} -> {answer}")
        return answer.get("value")

    def read_file(self, path):
        """A file of the page's virtual file system, as bytes."""
        import base64
        data = self.evaluate(f"""(() => {{
            const bytes = FS.readFile({json.dumps(path)});
            let s = ''; for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
            return btoa(s); }})()""")
        return base64.b64decode(data)
