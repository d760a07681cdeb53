#!/usr/bin/env python3
"""A scripted stand-in for the telephone system's USB software updater.

It opens one end of a serial-like device (a socat pty), prints its prompt, waits for the
program's "PCUPDATERREADY " reply and then receives each entry of the package with lrzsz
`rx` in XMODEM-1K mode, so every block is checked by a real receiver. Afterwards it prints
its check points ("Check01 " ... "Check99 ") or "Failed".

Each event goes to <out>/updater.jsonl as one JSON object per line, e.g.
  {"ev": "prompt", "text": "ZVK Updater Ready"}
  {"ev": "reply"}
  {"ev": "file", "name": "s1_0.bin", "rc": 0, "size": 5120}

Modes:
  normal  - prompt(s), receive, check points, completion
  silent  - never prompts; ends after --linger seconds
  cut     - prints only the start of the prompt, then falls silent
  fail    - receives, then prints "Failed"
Every wait is bounded; the script ends by itself.
"""
import argparse
import json
import os
import select
import subprocess
import sys
import termios
import time
import tty

REPLY = b"PCUPDATERREADY "


class Updater:
    def __init__(self, args):
        self.args = args
        self.fd = os.open(args.port, os.O_RDWR | os.O_NOCTTY)
        tty.setraw(self.fd)
        self.log = open(os.path.join(args.out, "updater.jsonl"), "a", buffering=1)
        self.files = 0

    def event(self, ev, **kw):
        kw["ev"] = ev
        kw["t"] = round(time.monotonic(), 3)
        self.log.write(json.dumps(kw) + "\n")

    def write(self, data):
        os.write(self.fd, data)

    def read_until(self, token, timeout):
        """Reads until token was seen; True when it came within timeout seconds."""
        seen = b""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            r, _, _ = select.select([self.fd], [], [], 0.05)
            if r:
                seen += os.read(self.fd, 4096)
                if token in seen:
                    return True
        return False

    def drain(self, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            r, _, _ = select.select([self.fd], [], [], 0.05)
            if r:
                os.read(self.fd, 4096)

    def receive(self, name):
        """Runs rx on a private pty fed from the device; its answers go back to the device."""
        master, slave = os.openpty()
        path = os.path.join(self.args.out, name)
        errlog = open(os.path.join(self.args.out, name + ".rxlog"), "w")
        proc = subprocess.Popen(
            [self.args.rx, "--xmodem", "--binary", "--with-crc", "--overwrite", "--timeout", "50", name],
            stdin=slave, stdout=subprocess.PIPE, stderr=errlog, cwd=self.args.out)
        os.close(slave)
        out = proc.stdout.fileno()
        deadline = time.monotonic() + self.args.rx_limit
        open_out = True
        # rx asks for the first block once and then waits 13 s before asking again; the
        # system's receiver asks every --start-repeat seconds until the sender answers, so
        # a request the sender missed (it arrived before the sender was ready) is repeated
        # here, as long as nothing at all has come from the sender.
        start_char = b""
        asked_at = None
        sender_heard = False
        while time.monotonic() < deadline and (proc.poll() is None or open_out):
            fds = [self.fd] + ([out] if open_out else [])
            r, _, _ = select.select(fds, [], [], 0.05)
            if self.fd in r and proc.poll() is None:
                data = os.read(self.fd, 4096)
                if data:
                    sender_heard = True
                try:
                    os.write(master, data)
                except OSError:
                    pass
            if out in r:
                data = os.read(out, 4096)
                if data:
                    if not sender_heard and data[-1:] in (b"C", b"\x15"):
                        start_char = data[-1:]
                        asked_at = time.monotonic()
                    self.write(data)
                else:
                    open_out = False
            if (start_char and not sender_heard and self.args.start_repeat > 0
                    and time.monotonic() - asked_at >= self.args.start_repeat):
                self.write(start_char)
                self.event("start-repeat", name=name)
                asked_at = time.monotonic()
        if proc.poll() is None:
            proc.kill()
        rc = proc.wait()
        os.close(master)
        size = os.path.getsize(path) if os.path.exists(path) else -1
        self.event("file", name=name, rc=rc, size=size)
        return rc == 0

    def stage(self, prompt, stage_no):
        if self.args.mode == "cut":
            self.write(prompt[:7])
            self.event("prompt", text=prompt[:7].decode())
            self.drain(self.args.linger)
            return False
        # The updater repeats its prompt until the program answers (the program may open
        # the port after the first one).
        end = time.monotonic() + self.args.reply_limit
        while True:
            self.write(b"boot noise\r\n" + prompt + b"\r\n")
            self.event("prompt", text=prompt.decode())
            if self.read_until(REPLY, 1.0):
                break
            if time.monotonic() > end:
                self.event("noreply")
                return False
        self.event("reply")
        time.sleep(0.3)
        for k in range(self.args.entries):
            if k:
                # The updater stores each entry before it asks for the next one. Starting
                # the next receiver at once would put its first 'C' among the bytes that
                # the sender discards right after its EOT is acknowledged.
                time.sleep(self.args.entry_gap)
            if not self.receive("s%d_%d.bin" % (stage_no, k)):
                return False
        return True

    def run(self):
        if self.args.mode == "silent":
            self.drain(self.args.linger)
            return 0
        prompts = [b"ZVK Updater Ready"]
        if self.args.two_stage:
            prompts.append(b"ZVKUpdate2Ready")
        for i, p in enumerate(prompts, 1):
            if not self.stage(p, i):
                self.drain(0.5)
                return 0
            if i < len(prompts):
                time.sleep(0.3)  # the system restarts into its second stage
        for n in (1, 42):
            self.write(b"Check%02d " % n)
            time.sleep(0.1)
        self.write(b"Failed\r\n" if self.args.mode == "fail" else b"Check99 \r\n")
        self.event("end", mode=self.args.mode)
        self.drain(self.args.linger)
        return 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--port", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--rx", default="rx")
    ap.add_argument("--mode", default="normal", choices=["normal", "silent", "cut", "fail"])
    ap.add_argument("--entries", type=int, default=2)
    ap.add_argument("--two-stage", action="store_true")
    ap.add_argument("--linger", type=float, default=1.0)
    ap.add_argument("--reply-limit", type=float, default=20.0)
    ap.add_argument("--rx-limit", type=float, default=60.0)
    ap.add_argument("--entry-gap", type=float, default=0.5)
    ap.add_argument("--start-repeat", type=float, default=2.0)
    args = ap.parse_args()
    u = Updater(args)
    print("OPEN " + args.port, flush=True)
    try:
        return u.run()
    finally:
        termios.tcdrain(u.fd)
        u.log.close()


if __name__ == "__main__":
    sys.exit(main())
