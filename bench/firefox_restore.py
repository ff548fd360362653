#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Restore one session file in Firefox ESR and measure what it costs Firefox.

    bench/firefox_restore.py --root DIR --session FILE [--expect-same] [--script F.js] [options]

FILE (Firefox's session JSON, or a mozLz4 file such as the firefox style writes) becomes the
sessionstore.jsonlz4 of a fresh profile in DIR, and Firefox (headless, browser.startup.page 3)
restores it. Prints one line of JSON: the outcome, the restore time (Firefox's own time stamp of
"All N windows restored", sent with sessionstore-windows-restored, less the launch), when the
recovery file first held what was expected, and the peaks of memory over Firefox's whole process
tree (PSS summed every second: shared pages counted once; RSS summed every 0.25 s). DIR keeps
the last recovery.jsonlz4 Firefox wrote, its log and result.json. Not part of the tests.

Firefox never reaches the network: the script runs itself again under `unshare -n` (a network
namespace with loopback alone, brought up so that Marionette can listen), and the profile gets
tests/support/firefox-offline-prefs.js. Firefox runs in a process group of its own that dies
with the script; at the end the group and every process of Firefox's tree are killed by pid.

--script runs chrome-context JavaScript through Marionette once the restore is done (its last
argument resolves it), then has Firefox write its recovery file at once (SessionSaver.run):
tests/data/firefox/make-recovery-live.sh makes Firefox write groups, closed and saved groups
and closed windows so.
"""
import argparse
import ctypes
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
OFFLINE_PREFS = os.path.join(HERE, "..", "tests", "support", "firefox-offline-prefs.js")
PAGE = os.sysconf("SC_PAGE_SIZE")
MAGIC = b"mozLz40\0"

SESSION_PREFS = {
    "browser.startup.page": 3,                          # restore the previous session
    "browser.sessionstore.resume_from_crash": True,
    "browser.sessionstore.max_resumed_crashes": -1,
    "browser.sessionstore.loglevel": "Debug",           # SessionStore's log ...
    "browser.sessionstore.log.appender.dump": "Debug",  # ... on standard output
    "browser.dom.window.dump.enabled": True,
    "remote.prefs.recommended": False,                  # Marionette changes no preference
    "browser.tabs.warnOnClose": False,
    "browser.warnOnQuit": False,
}

# ---------------------------------------------------------------- mozLz4, through liblz4

_lz4 = ctypes.CDLL("liblz4.so.1")


def mozlz4_decode(data):
    if not data.startswith(MAGIC) or len(data) < 12:
        return None
    size = int.from_bytes(data[8:12], "little")
    out = ctypes.create_string_buffer(max(size, 1))
    got = _lz4.LZ4_decompress_safe(data[12:], out, len(data) - 12, size)
    return out.raw[:size] if got == size else None


def mozlz4_encode(text):
    bound = _lz4.LZ4_compressBound(len(text))
    out = ctypes.create_string_buffer(bound)
    n = _lz4.LZ4_compress_default(text, out, len(text), bound)
    return MAGIC + len(text).to_bytes(4, "little") + out.raw[:n]


def counts(state):
    windows = state.get("windows", [])
    return {"windows": len(windows),
            "tabs": sum(len(w.get("tabs", [])) for w in windows),
            "groups": sum(len(w.get("groups", [])) for w in windows),
            "saved_groups": len(state.get("savedGroups", []))}

# ---------------------------------------------------------------- Firefox's process tree


def stat(pid):
    """A process's parent and start time (which tells a pid used again), or None."""
    try:
        with open("/proc/%s/stat" % pid, "rb") as f:
            rest = f.read().rsplit(b")", 1)[1].split()
        return int(rest[1]), int(rest[19])
    except (OSError, ValueError, IndexError):
        return None


def tree(root):
    """Firefox and its descendants: {pid: start time}."""
    parent, start = {}, {}
    for name in os.listdir("/proc"):
        if name.isdigit() and (found := stat(name)):
            parent[int(name)], start[int(name)] = found
    found, frontier = {root}, [root]
    while frontier:
        pid = frontier.pop()
        for child, of in parent.items():
            if of == pid and child not in found:
                found.add(child)
                frontier.append(child)
    return {pid: start.get(pid) for pid in found}


def summed(pids, read):
    total = 0
    for pid in pids:
        try:
            total += read(pid)
        except (OSError, ValueError, IndexError):
            pass
    return total


def rss(pid):
    with open("/proc/%d/statm" % pid) as f:
        return int(f.read().split()[1]) * PAGE


def pss(pid):
    with open("/proc/%d/smaps_rollup" % pid) as f:
        return next(int(line.split()[1]) * 1024 for line in f if line.startswith("Pss:"))


def mem_available():
    with open("/proc/meminfo") as f:
        return next(int(line.split()[1]) * 1024 for line in f if line.startswith("MemAvailable:"))

# ---------------------------------------------------------------- Marionette (LENGTH:JSON packets)


class Marionette:
    def __init__(self, port, timeout):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=timeout)
        self.buf, self.next_id = b"", 0
        self._read()  # the greeting

    def _read(self):
        while b":" not in self.buf:
            self._more()
        n, _, self.buf = self.buf.partition(b":")
        while len(self.buf) < int(n):
            self._more()
        packet, self.buf = self.buf[:int(n)], self.buf[int(n):]
        return json.loads(packet)

    def _more(self):
        chunk = self.sock.recv(65536)
        if not chunk:
            raise ConnectionError("Marionette closed the connection")
        self.buf += chunk

    def call(self, name, params=None):
        self.next_id += 1
        body = json.dumps([0, self.next_id, name, params or {}]).encode()
        self.sock.sendall(str(len(body)).encode() + b":" + body)
        while True:
            answer = self._read()
            if answer[0] == 1 and answer[1] == self.next_id:
                if answer[2]:
                    raise RuntimeError("%s: %s" % (name, answer[2]))
                return answer[3]


SAVE_NOW = r"""
const resolve = arguments[arguments.length - 1];
const { SessionSaver } = ChromeUtils.importESModule("resource:///modules/sessionstore/SessionSaver.sys.mjs");
const { SessionStore } = ChromeUtils.importESModule("resource:///modules/sessionstore/SessionStore.sys.mjs");
SessionStore.promiseAllWindowsRestored.then(() => SessionSaver.run()).then(() => resolve(true), e => resolve("" + e));
"""


def run_script(port, script, deadline, result):
    """Runs `script` once the restore is done (Marionette listens only after start-up), then saves."""
    while time.time() < deadline:
        try:
            m = Marionette(port, timeout=max(1, deadline - time.time()))
        except OSError:
            time.sleep(0.25)
            continue
        try:
            m.call("WebDriver:NewSession", {"capabilities": {}})
            m.call("Marionette:SetContext", {"value": "chrome"})
            m.call("WebDriver:SetTimeouts", {"script": int(max(1, deadline - time.time()) * 1000)})
            m.call("WebDriver:ExecuteAsyncScript", {"script": SAVE_NOW, "args": []})
            answer = m.call("WebDriver:ExecuteAsyncScript", {"script": script, "args": []})
            result["script_result"] = answer.get("value", answer)
            m.call("WebDriver:ExecuteAsyncScript", {"script": SAVE_NOW, "args": []})
            result["script_done"] = True
        except Exception as e:  # reported in the result
            result["script_error"] = repr(e)
        return

# ---------------------------------------------------------------- the run


def prepare(a):
    root = os.path.abspath(a.root)
    shutil.rmtree(root, ignore_errors=True)
    profile, home = os.path.join(root, "profile"), os.path.join(root, "home")
    os.makedirs(profile)
    for sub in ("config", "cache", "data", "runtime"):
        os.makedirs(os.path.join(home, sub))
    os.chmod(os.path.join(home, "runtime"), 0o700)
    prefs = dict(SESSION_PREFS)
    if a.script:
        prefs["marionette.port"] = a.marionette_port
    for p in a.pref:
        name, _, value = p.partition("=")
        prefs[name] = json.loads(value)
    with open(os.path.join(profile, "user.js"), "w") as f:
        f.write(open(OFFLINE_PREFS).read())
        f.writelines("user_pref(%s, %s);\n" % (json.dumps(k), json.dumps(v)) for k, v in prefs.items())
    data = open(a.session, "rb").read()
    text = mozlz4_decode(data) if data.startswith(MAGIC) else data
    with open(os.path.join(profile, "sessionstore.jsonlz4"), "wb") as f:
        f.write(data if data.startswith(MAGIC) else mozlz4_encode(data))
    expected = counts(json.loads(text)) if a.expect_same else None
    return root, profile, home, expected


def launch(a, root, profile, home):
    env = {"HOME": home, "XDG_CONFIG_HOME": home + "/config", "XDG_CACHE_HOME": home + "/cache",
           "XDG_DATA_HOME": home + "/data", "XDG_RUNTIME_DIR": home + "/runtime", "PATH": "/usr/bin:/bin",
           "LANG": "C.UTF-8", "MOZ_HEADLESS": "1", "MOZ_CRASHREPORTER_DISABLE": "1",
           "MOZ_DISABLE_AUTO_SAFE_MODE": "1"}
    args = [a.firefox, "--headless", "--no-remote", "--profile", profile]
    if a.script:
        args += ["--marionette", "--remote-allow-system-access"]
    libc = ctypes.CDLL(None, use_errno=True)

    def child():
        os.setpgid(0, 0)
        libc.prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG: Firefox dies with this script

    log = open(os.path.join(root, "firefox.log"), "wb")
    return subprocess.Popen(args, env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                            preexec_fn=child)


def restored_at(log_path, t0):
    """Seconds from the launch to Firefox's own stamp of "All N windows restored"; None before."""
    try:
        for line in open(log_path, "rb"):
            if b"SessionStore" in line and b"windows restored" in line:
                return round(int(line.split(b"\t")[0]) / 1000 - t0, 2)
    except (OSError, ValueError):
        pass
    return None


def watch(a, root, profile, expected, proc, t0, result):
    recovery = os.path.join(profile, "sessionstore-backups", "recovery.jsonlz4")
    seen_pids, last_mtime, last_pss, done_at = {}, None, 0, None
    peak = {"rss": 0, "pss": 0}
    while True:
        now = time.time()
        pids = tree(proc.pid)
        seen_pids.update(pids)
        peak["rss"] = max(peak["rss"], summed(pids, rss))
        if now - last_pss >= 1:
            last_pss = now
            peak["pss"] = max(peak["pss"], summed(pids, pss))
        if "restore_s" not in result and (at := restored_at(os.path.join(root, "firefox.log"), t0)) is not None:
            result["restore_s"] = at
        mtime = os.stat(recovery).st_mtime_ns if os.path.exists(recovery) else None
        if mtime is not None and mtime != last_mtime:
            last_mtime = mtime
            text = mozlz4_decode(open(recovery, "rb").read())
            if text:
                shutil.copyfile(recovery, os.path.join(root, "recovery.jsonlz4"))
                result["recovery_counts"] = counts(json.loads(text))
                if "recovery_s" not in result and result["recovery_counts"] == (expected or result["recovery_counts"]):
                    result["recovery_s"] = round(now - t0, 2)
        wanted = ["restore_s", "recovery_s"] + (["script_done"] if a.script else [])
        if done_at is None and all(k in result for k in wanted):
            done_at = now
        outcome = None
        if done_at is not None and now - done_at >= a.settle:
            outcome = "done"
        elif "script_error" in result:
            outcome = "script failed"
        elif peak["pss"] > a.mem_cap_gb * 2**30:
            outcome = "aborted: over %.1f GB PSS" % a.mem_cap_gb
        elif mem_available() < a.min_available_gb * 2**30:
            outcome = "aborted: MemAvailable under %.1f GB" % a.min_available_gb
        elif now - t0 > a.timeout:
            outcome = "aborted: timeout %d s" % a.timeout
        elif proc.poll() is not None:
            outcome = "Firefox exited (status %s)" % proc.returncode
        if outcome:
            return outcome, peak, seen_pids
        time.sleep(0.25)


def stop(proc, seen_pids):
    try:
        os.killpg(proc.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    for pid, start in seen_pids.items():  # those that left the group, unless the pid was used again
        now = stat(pid)
        if pid != os.getpid() and now and now[1] == start:
            try:
                os.kill(pid, signal.SIGKILL)
            except (ProcessLookupError, PermissionError):
                pass
    proc.wait()


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--root", required=True, help="the run's folder (profile, home, log, result); emptied first")
    ap.add_argument("--session", required=True, help="session JSON or mozLz4 file to restore")
    ap.add_argument("--expect-same", action="store_true",
                    help="the recovery file must hold the file's numbers of windows, tabs, groups and saved groups")
    ap.add_argument("--pref", action="append", default=[], metavar="NAME=JSON", help="another user_pref")
    ap.add_argument("--script", help="chrome JavaScript run through Marionette after the restore")
    ap.add_argument("--marionette-port", type=int, default=2828)
    ap.add_argument("--timeout", type=float, default=900)
    ap.add_argument("--settle", type=float, default=2)
    ap.add_argument("--mem-cap-gb", type=float, default=16, help="stop when Firefox's PSS passes this")
    ap.add_argument("--min-available-gb", type=float, default=3, help="stop when the machine has less left")
    ap.add_argument("--firefox", default="/usr/bin/firefox-esr")
    ap.add_argument("--label", default="")
    a = ap.parse_args()

    if os.environ.get("PELLORA_FIREFOX_NETNS") != "1":
        env = dict(os.environ, PELLORA_FIREFOX_NETNS="1")
        os.execvpe("unshare", ["unshare", "-n", sys.executable, os.path.abspath(__file__)] + sys.argv[1:], env)
    subprocess.run(["ip", "link", "set", "lo", "up"], check=True)

    root, profile, home, expected = prepare(a)
    result = {"label": a.label}
    t0 = time.time()
    proc = launch(a, root, profile, home)
    if a.script:
        threading.Thread(target=run_script, daemon=True,
                         args=(a.marionette_port, open(a.script).read(), t0 + a.timeout, result)).start()
    outcome, peak, seen_pids = watch(a, root, profile, expected, proc, t0, result)
    stop(proc, seen_pids)
    result.update({"outcome": outcome, "peak_pss_mib": round(peak["pss"] / 2**20),
                   "peak_rss_mib": round(peak["rss"] / 2**20), "elapsed_s": round(time.time() - t0, 2)})
    with open(os.path.join(root, "result.json"), "w") as f:
        json.dump(result, f, indent=1)
    print(json.dumps(result, ensure_ascii=False))
    return 0 if outcome == "done" else 1


if __name__ == "__main__":
    sys.exit(main())
