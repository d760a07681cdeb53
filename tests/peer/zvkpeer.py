#!/usr/bin/env python3
"""Scripted telephone-system peer for the link and session tests.

The peer plays the telephone system's side of the programming link: it answers the
program's ENQ with ACK, takes and checks its request frames, and sends framed answers
(ENQ, frame, EOT) chosen by a scenario. It can stand in front of the link as a scripted
AT modem, misbehave on cue (NAK, silence, a dropped link, a corrupted CRC, garbage,
delays), play the system's side of a voice-mail backup or restore (tar streams of 512-byte
blocks paced by DLE codes). It records every byte the program sent so that tests can assert
on them.

Standard library only. Usable in-process (``Peer``) or from the command line:

    zvkpeer.py --tcp 0 --scenario scenario.json --record out.bin

prints ``LISTENING <port>`` once it accepts connections and exits by itself when the
scenario has ended, after a bounded idle time, or at the overall time limit.
The README next to this file documents the scenario format.
"""

from __future__ import annotations

import argparse
import collections
import errno
import json
import os
import random
import select
import socket
import sys
import tarfile
import threading
import time

try:  # serial and pty links are POSIX only; TCP works everywhere
    import termios
    import tty
except ImportError:  # pragma: no cover - non-POSIX hosts
    termios = None
    tty = None

# --------------------------------------------------------------------------------------
# Link bytes
# --------------------------------------------------------------------------------------

DLE = 0x10
STX = 0x02
SUB = 0x1A
ETX = 0x03
EOT = 0x04
ENQ = 0x05
ACK = 0x06
NAK = 0x15
ESC = 0x1B  # after DLE inside a payload from the system: a repeat run follows

CONTROL_PAIRS = {ENQ: "ENQ", ACK: "ACK", NAK: "NAK", EOT: "EOT"}
CONTROL_BYTES = {name: bytes([DLE, code]) for code, name in CONTROL_PAIRS.items()}

# Voice-mail transfer status codes (sent as DLE + code).
DL_START = 0x01
DL_CONTINUE = 0x02
DL_SKIP_NOTREQ = 0x11
DL_SKIP_FILETYPE_NOTSUPPORTED = 0x15
DL_ERROR_TARHDR = 0xE1
DL_COMPLETE = 0xF0
DL_ENDING_CODES = (0xE1, 0xE2, 0xE3, 0xF0, 0xFF)

TAR_BLOCK = 512           # every voice-mail tar read and write moves one block
NULL_BLOCK = bytes(TAR_BLOCK)
CANCEL_BLOCK = b"\x11" * TAR_BLOCK  # sent in place of the null blocks by a restore that stops early

MAX_BUILD_LENGTH = 0xFFFFFF  # the largest length a frame built with a zero first length byte can carry
END_MARKER = b"\xff\xff"

DEFAULT_OPTIONS = {
    "session": "3a",          # session byte handed out by the login answer builder
    "ack_timeout": 5.0,       # wait for the program's ACK to our ENQ or frame
    "frame_timeout": 5.0,     # wait for each byte inside a frame, and for the EOT after our ACK
    "idle": 10.0,             # no traffic for this long while steps remain: give up
    "linger": 5.0,            # all steps done: wait this long for more traffic or the close
    "time_limit": 60.0,       # hard bound on the whole run
    "unexpected": "ack",      # an unmatched request frame: "ack" (and answer nothing) or "nak"
    "check_crc": True,        # NAK request frames whose CRC is wrong
    "rle": False,             # compress runs in answers as DLE ESC value count
    "rle_min": 4,             # shortest run that is compressed
    "crc_over": "expanded",   # CRC of a compressed answer: "expanded" payload or "received" (runs as sent)
    "keepalive_ack": True,    # during a delay, ACK the program's repeated ENQs
    "max_frame": 16 * 1024 * 1024,  # refuse longer request frames instead of reading them
    "modem": None,            # null/false: no modem; true or an object: start in modem command mode
    # A system gone wrong after `fault_after` requests have been served: "silent" (no ENQ or
    # frame acknowledged, nothing answered), "nak" (every request frame refused; ENQs are
    # acknowledged) or "bad_crc" (every copy of every answer carries a wrong CRC; after the
    # last refused copy the system ends its turn with EOT). The fault lasts until the program
    # connects anew, or, with `fault_quiet`, until the program has sent nothing for that many
    # seconds (a serial line, where a new connection cannot be seen). With `fault_at` (a
    # request match) the fault starts at the first request that matches, in place of a count.
    "fault": None,
    "fault_after": 0,
    "fault_at": None,         # or: the fault starts at the first request that matches this

    "fault_quiet": None,
}

FAULTS = (None, "silent", "nak", "bad_crc")

# --------------------------------------------------------------------------------------
# Frame codec
# --------------------------------------------------------------------------------------


def _crc_table():
    table = []
    for byte in range(256):
        crc = byte << 8
        for _ in range(8):
            crc = ((crc << 1) ^ 0x1021) if crc & 0x8000 else (crc << 1)
            crc &= 0xFFFF
        table.append(crc)
    return table


_CRC_TABLE = _crc_table()


def crc16(data, crc=0):
    """CRC-16 with polynomial 0x1021, MSB first, no reflection, no final XOR."""
    table = _CRC_TABLE
    for byte in data:
        crc = ((crc << 8) & 0xFFFF) ^ table[(crc >> 8) ^ byte]
    return crc


def frame_crc(message):
    """The frame check sequence: CRC over the undoubled message followed by ETX."""
    return crc16(bytes([ETX]), crc16(bytes(message)))


def encode_payload(message, rle=False, rle_min=4):
    """Wire form of a payload: every DLE doubled; with rle, runs become DLE ESC value count.

    Returns (wire bytes, received form). The received form is the payload with the
    doubling removed but the repeat runs left as their four bytes, which is what a reader
    has in hand before it expands them.
    """
    message = bytes(message)
    wire = bytearray()
    received = bytearray()
    i = 0
    n = len(message)
    rle_min = max(1, int(rle_min))
    while i < n:
        b = message[i]
        if rle:
            j = i
            while j < n and message[j] == b and j - i < 255:
                j += 1
            run = j - i
            if run >= rle_min:
                seq = bytes([DLE, ESC, b, run])
                wire += seq
                received += seq
                i = j
                continue
        wire.append(b)
        if b == DLE:
            wire.append(DLE)
        received.append(b)
        i += 1
    return bytes(wire), bytes(received)


def decode_payload(wire):
    """Undo the wire form: doubled DLE, and DLE ESC value count runs.

    Returns (message, received form, had_runs).
    """
    out = bytearray()
    received = bytearray()
    had_runs = False
    i = 0
    n = len(wire)
    while i < n:
        b = wire[i]
        if b == DLE and i + 1 < n and wire[i + 1] == DLE:
            out.append(DLE)
            received.append(DLE)
            i += 2
        elif b == DLE and i + 3 < n and wire[i + 1] == ESC:
            value, count = wire[i + 2], wire[i + 3]
            out += bytes([value]) * count
            received += wire[i:i + 4]
            had_runs = True
            i += 4
        else:
            out.append(b)
            received.append(b)
            i += 1
    return bytes(out), bytes(received), had_runs


def build_frame(message, start=STX, rle=False, rle_min=4, crc_over="expanded",
                corrupt_crc=False, length=None):
    """One link frame: DLE start, 4-byte length of the wire payload, payload, DLE ETX, CRC.

    ``length`` overrides the length field (for malformed-frame tests); ``corrupt_crc``
    flips the CRC so that it no longer matches.
    """
    if message is None:
        raise ValueError("no message to frame")
    wire, received = encode_payload(message, rle, rle_min)
    if crc_over == "expanded":
        crc = frame_crc(message)
    elif crc_over == "received":
        crc = frame_crc(received)
    else:
        raise ValueError("crc_over must be 'expanded' or 'received', not %r" % (crc_over,))
    if corrupt_crc:
        crc ^= 0x5AA5
    n = len(wire) if length is None else int(length)
    if not 0 <= n <= 0xFFFFFFFF:
        raise ValueError("length field out of range: %d" % n)
    return (bytes([DLE, start]) + n.to_bytes(4, "big") + wire + bytes([DLE, ETX])
            + crc.to_bytes(2, "big"))


class Frame:
    """A decoded frame."""

    def __init__(self, start, length, wire, trailer, raw):
        self.start = start
        self.length = length
        self.wire = bytes(wire)
        self.trailer = bytes(trailer)
        self.raw = bytes(raw)
        self.message, received, self.had_runs = decode_payload(self.wire)
        self.trailer_ok = len(self.trailer) == 4 and self.trailer[:2] == bytes([DLE, ETX])
        self.crc_received = int.from_bytes(self.trailer[2:4], "big") if len(self.trailer) == 4 else None
        self.crc_expected = frame_crc(self.message)
        self.crc_ok = self.trailer_ok and (
            self.crc_received == self.crc_expected
            or (self.had_runs and self.crc_received == frame_crc(received)))

    @property
    def is_sub(self):
        return self.start == SUB

    def __repr__(self):
        return "Frame(%s, %s, crc_ok=%s)" % ("SUB" if self.is_sub else "STX",
                                            self.message.hex(), self.crc_ok)


def parse_frame(data):
    """Decode one whole frame from bytes (DLE STX/SUB ... DLE ETX CRC). Raises ValueError."""
    data = bytes(data)
    if len(data) < 10 or data[0] != DLE or data[1] not in (STX, SUB):
        raise ValueError("not a frame: %s" % data[:8].hex())
    length = int.from_bytes(data[2:6], "big")
    if len(data) < 10 + length:
        raise ValueError("frame cut short: %d of %d bytes" % (len(data), 10 + length))
    return Frame(data[1], length, data[6:6 + length], data[6 + length:10 + length],
                 data[:10 + length])


# --------------------------------------------------------------------------------------
# Application messages
# --------------------------------------------------------------------------------------


def _hexbytes(value, what="value"):
    """bytes from bytes, bytearray, a list of ints or hexadecimal text (blanks allowed)."""
    if value is None:
        return b""
    if isinstance(value, (bytes, bytearray)):
        return bytes(value)
    if isinstance(value, (list, tuple)):
        return bytes(value)
    if isinstance(value, int):
        raise TypeError("%s: give hexadecimal text or bytes, not an int" % what)
    text = "".join(str(value).split())
    try:
        return bytes.fromhex(text)
    except ValueError:
        raise ValueError("%s is not hexadecimal text: %r" % (what, value))


def _short(data, limit=48):
    """Hex of bytes for an error text, cut after ``limit`` bytes."""
    data = bytes(data)
    if len(data) <= limit:
        return data.hex()
    return "%s... (%d bytes)" % (data[:limit].hex(), len(data))


def _byte(value, what="byte"):
    if isinstance(value, int):
        if not 0 <= value <= 255:
            raise ValueError("%s out of range: %d" % (what, value))
        return value
    b = _hexbytes(value, what)
    if len(b) != 1:
        raise ValueError("%s must be one byte: %r" % (what, value))
    return b[0]


def _number(value, width, what):
    """A program, entry or operation number: hexadecimal text of its bytes, or an int."""
    if isinstance(value, int):
        return value.to_bytes(width, "big")
    b = _hexbytes(value, what)
    if len(b) != width:
        raise ValueError("%s must be %d bytes: %r" % (what, width, value))
    return b


def packetise(payloads):
    """Request or answer container: per payload index(2) length(2) payload; then FF FF."""
    out = bytearray()
    for index, payload in enumerate(payloads):
        payload = bytes(payload)
        if len(payload) > 0xFFFF:
            raise ValueError("packet payload too long: %d" % len(payload))
        out += index.to_bytes(2, "big") + len(payload).to_bytes(2, "big") + payload
    return bytes(out + END_MARKER)


def split_packets(message):
    """Split a container into [(index, payload)]. Returns (packets, error text or None)."""
    message = bytes(message)
    packets = []
    pos = 0
    while True:
        if pos + 2 > len(message):
            return packets, "no end marker"
        if message[pos:pos + 2] == END_MARKER:
            if pos + 2 != len(message):
                return packets, "%d bytes after the end marker" % (len(message) - pos - 2)
            return packets, None
        if pos + 4 > len(message):
            return packets, "packet header cut short"
        index = int.from_bytes(message[pos:pos + 2], "big")
        length = int.from_bytes(message[pos + 2:pos + 4], "big")
        payload = message[pos + 4:pos + 4 + length]
        if len(payload) != length:
            return packets, "packet %d cut short" % index
        packets.append((index, payload))
        pos += 4 + length


KIND_BY_LETTER = {"P": "login", "T": "terminate", "O": "op", "R": "read", "W": "write"}
OP_NOP = 255


class Request:
    """An application request as the program sent it, with the fields tests match on."""

    def __init__(self, message, frame=None):
        self.message = bytes(message)
        self.frame = frame
        self.packets, self.error = split_packets(self.message)
        first = self.packets[0][1] if self.packets else b""
        self.letter = chr(first[0]) if first else ""
        self.session = first[1] if len(first) > 1 else None
        self.op = first[3] if self.letter == "O" and len(first) > 3 else None
        kind = KIND_BY_LETTER.get(self.letter, "unknown")
        if kind == "op" and self.op == OP_NOP:
            kind = "heartbeat"
        self.kind = kind
        # Program numbers of read and write packets, in packet order (lower-case hex).
        self.progs = [p[2:4].hex() for _, p in self.packets
                      if len(p) >= 4 and chr(p[0]) in "RW"]
        # Entry asked for by each read packet ("ffff" for all, None when absent).
        self.read_entries = [p[4:6].hex() if len(p) >= 6 else None
                             for _, p in self.packets if p and chr(p[0]) == "R"]
        # Where the peer keeps the requests of its run, and this one's place among them.
        self._history = ()
        self._number = 0

    @property
    def hex(self):
        return self.message.hex()

    @property
    def earlier(self):
        """The requests the peer received before this one, oldest first."""
        return self._history[:self._number]

    def login_fields(self):
        """Password, connect data (zero padding removed) and login mode of a login request."""
        if self.kind != "login" or not self.packets:
            raise ValueError("not a login request")
        p = self.packets[0][1]
        return {"mode": int.from_bytes(p[2:4], "big"),
                "password": p[4:12].rstrip(b"\0"),
                "connect_data": p[14:27].rstrip(b"\0")}

    def write_entries(self):
        """{program: [entry numbers]} of a write request, as far as it can be read."""
        result = collections.OrderedDict()
        for _, p in self.packets:
            if len(p) < 4 or chr(p[0]) != "W":
                continue
            prog = p[2:4].hex()
            entries = result.setdefault(prog, [])
            pos = 4
            while pos + 2 <= len(p):
                entries.append(p[pos:pos + 2].hex())
                pos += 2
                while pos + 2 <= len(p) and p[pos:pos + 2] != END_MARKER:
                    pos += 2 + p[pos + 1]  # field number, length, content
                pos += 2
        return result

    def written(self):
        """Every field a write request carries: [(program, entry, [(field, bytes)])], in
        the order sent (lower-case hex numbers). Field numbers of 80 and above take two
        bytes; each field has a one-byte length."""
        out = []
        for _, p in self.packets:
            if len(p) < 4 or chr(p[0]) != "W":
                continue
            prog = p[2:4].hex()
            pos = 4
            while pos + 2 <= len(p) and p[pos:pos + 2] != END_MARKER:
                entry = p[pos:pos + 2].hex()
                pos += 2
                fields = []
                while pos + 2 <= len(p) and p[pos:pos + 2] != END_MARKER:
                    width = 2 if p[pos] >= 0x80 else 1
                    num = p[pos:pos + width].hex()
                    pos += width
                    if pos >= len(p):
                        break
                    size = p[pos]
                    fields.append((num, bytes(p[pos + 1:pos + 1 + size])))
                    pos += 1 + size
                pos += 2
                out.append((prog, entry, fields))
        return out

    def __repr__(self):
        return "Request(%s, %s)" % (self.kind, self.hex)


# --- request builders (used by the self-tests' stand-in program) --------------------


def login_request(password=b"", connect_data=b"", mode=0):
    mode_bytes = {256: b"\x01\x00", 1: b"\x00\x01"}.get(mode, b"\x00\x00")
    pwd = _field(password, 8)
    con = _field(connect_data, 13)
    return packetise([b"P\xff" + mode_bytes + pwd + b"\x03\x00" + con])


def _field(value, width):
    b = value.encode("latin-1") if isinstance(value, str) else bytes(value)
    if len(b) > width:
        raise ValueError("field longer than %d bytes" % width)
    return b + b"\0" * (width - len(b))


def terminate_request(session=None):
    return packetise([b"T" + bytes([0xFF if session is None else _byte(session)]) + b"\xff\xff"])


def op_request(op, args=b"", session=None):
    sid = 0xFF if session is None else _byte(session)
    return packetise([b"O" + bytes([sid, 0, op]) + _hexbytes(args)])


def heartbeat_request(session=None):
    return op_request(OP_NOP, b"\xff", session)


def read_request(progs, entry="ffff", session=None):
    sid = 0xFF if session is None else _byte(session)
    entry_bytes = _hexbytes(entry) if entry else b""
    return packetise([b"R" + bytes([sid]) + _number(p, 2, "program") + entry_bytes
                      for p in ([progs] if isinstance(progs, str) else progs)])


# --- answer builders ----------------------------------------------------------------


def login_answer(code="0F", session="3a", prog="0000", level="01", systype="10",
                 version="031243", sys_time="120000", sys_date="010124", feature=None,
                 data=None):
    """Connect-status answer to the login ('C').

    For "0F" the data is the password level, system type, software version, time and
    date (and the feature version when given), as hexadecimal characters. For "02" it is
    three characters: this session's level, the other session's level and its type
    (padded to whole bytes). Other codes carry no data unless ``data`` is given.
    """
    if data is None:
        upper = str(code).upper()
        if upper == "0F":
            data = level + systype + version + sys_time + sys_date + (feature or "")
        elif upper == "02":
            data = "1230"
        else:
            data = ""
    payload = (b"C" + bytes([_byte(session, "session")]) + _number(prog, 2, "program")
               + bytes([_byte(code, "result code")]) + _hexbytes(data, "connect data"))
    return packetise([payload])


def fail_answer(code="FF", session="3a", prog="0000"):
    """Fail answer ('F'); "FF" after login means the session ended for inactivity."""
    return packetise([b"F" + bytes([_byte(session, "session")]) + _number(prog, 2, "program")
                      + bytes([_byte(code, "result code")])])


def exec_answer(op, code="FF", session="3a"):
    """Operation result ('X'): session, operation number (2 bytes), result code."""
    return packetise([b"X" + bytes([_byte(session, "session")]) + _number(op, 2, "operation")
                      + bytes([_byte(code, "result code")])])


def _field_number(num):
    b = _hexbytes(num, "field number") if not isinstance(num, int) else (
        bytes([num]) if num < 0x80 else num.to_bytes(2, "big"))
    if len(b) == 1 and b[0] < 0x80:
        return b
    if len(b) == 2 and b[0] >= 0x80:
        return b
    raise ValueError("field number must be one byte below 80 or two bytes from 8000: %r" % (num,))


def _field_items(fields):
    if fields is None:
        return []
    if isinstance(fields, dict):
        return list(fields.items())
    return [tuple(f) for f in fields]


def _entry_data(entry, fields, diag=False):
    out = bytearray(_number(entry, 2, "entry number"))
    for num, value in _field_items(fields):
        out += _field_number(num)
        if diag:
            out.append(_byte(value, "field result code"))
            continue
        content = _hexbytes(value, "field content")
        if not 1 <= len(content) <= 0x7F:
            # The answer reader takes a two-byte length with its flag bit as part of
            # the value, so only lengths 1..127 travel unambiguously.
            raise ValueError("field content must be 1 to 127 bytes, not %d" % len(content))
        out.append(len(content))
        out += content
    return bytes(out + END_MARKER)


def data_message(prog, entries, session="3a"):
    """One 'W' message: program data with its entries and fields.

    ``entries`` is a list of (entry number, fields) or dicts {"entry":..., "fields":...};
    fields map field numbers to content (hex text or bytes), as a dict or (num, value) pairs.
    """
    out = bytearray(b"W" + bytes([_byte(session, "session")]) + _number(prog, 2, "program"))
    entries = list(entries)
    if not entries:
        raise ValueError("a program answer needs at least one entry")
    for e in entries:
        if isinstance(e, dict):
            out += _entry_data(e.get("entry", "0000"), e.get("fields"))
        else:
            out += _entry_data(e[0], e[1] if len(e) > 1 else None)
    return bytes(out + END_MARKER)


def synth_entries(count, fields=None, start=0):
    """``count`` entries numbered from ``start``, each with the given fields (default 01=41)."""
    fields = {"01": "41"} if fields is None else fields
    return [("%04x" % (start + i), fields) for i in range(count)]


def data_answer(items, session="3a"):
    """A read answer: one 'W' packet per program. items: [(prog, entries)] or dicts."""
    payloads = []
    for item in items:
        if isinstance(item, dict):
            payloads.append(data_message(item["prog"], item.get("entries", []), session))
        else:
            payloads.append(data_message(item[0], item[1], session))
    return packetise(payloads)


def read_answer(request, entries=1, fields=None, session=None):
    """Answer a read request with every program it asked for, ``entries`` entries each.

    A read of one specific entry is answered with that entry alone.
    """
    sid = request.session if session is None else session
    items = []
    for prog, asked in zip(request.progs, request.read_entries):
        if asked is not None and asked != "ffff":
            items.append((prog, [(asked, {"01": "41"} if fields is None else fields)]))
        else:
            items.append((prog, synth_entries(entries, fields)))
    return data_answer(items, sid)


def write_answer(progs, code="FF", session="3a", diags=None):
    """Answer to a write ('A' per program): result code and a diagnostic list.

    ``diags`` maps program → list of (entry, {field: code}); default: entry 0000 without
    field diagnostics.
    """
    payloads = []
    for prog in ([progs] if isinstance(progs, str) else progs):
        entry_list = (diags or {}).get(prog) or [("0000", None)]
        body = b"".join(_entry_data(e, f, diag=True) for e, f in entry_list)
        payloads.append(b"A" + bytes([_byte(session, "session")]) + _number(prog, 2, "program")
                        + bytes([_byte(code, "result code")]) + body + END_MARKER)
    return packetise(payloads)


def write_answer_for(request, code="FF", session=None):
    """Answer a write request program by program, echoing the written entries."""
    sid = request.session if session is None else session
    written = request.write_entries()
    diags = {p: [(e, None) for e in (es or ["0000"])] for p, es in written.items()}
    return write_answer(list(written) or ["0000"], code, sid, diags)


def load_system(path):
    """A configuration file in the program's XML form as the system's programs:
    {program: {entry: {field: bytes}}}, numbers as lower-case hex, in file order."""
    import xml.etree.ElementTree as ET
    try:
        root = ET.parse(path).getroot()
    except (OSError, ET.ParseError) as e:
        raise ScenarioError("cannot read the system's configuration %s: %s" % (path, e))
    system = collections.OrderedDict()
    for item in root.iter("Prog-item"):
        entries = system.setdefault(item.get("name", "").lower(), collections.OrderedDict())
        for entry in item.findall("Prog-entry"):
            fields = entries.setdefault(entry.get("name", "").lower(), collections.OrderedDict())
            for data in entry.findall("Prog-data"):
                value = bytes.fromhex((data.text or "").strip())
                if value:  # an empty field cannot travel in an answer
                    fields[data.get("name", "").lower()] = value
    return system


def system_read_answer(system, request, session=None, leave_out=(), refuse=None):
    """A read request answered from the held programs (every entry, or the one asked for);
    a program not held gets one entry "0000" with field 01 = 00. A program in ``leave_out``
    has no packet in the answer; one in ``refuse`` (program → result code) has a fail
    packet in its place. Returns (answer, programs not held)."""
    sid = request.session if session is None else session
    leave_out = {str(p).lower() for p in leave_out}
    refuse = {str(p).lower(): c for p, c in (refuse or {}).items()}
    items, missing = [], []
    for prog, asked in zip(request.progs, request.read_entries):
        if prog in leave_out:
            continue
        if prog in refuse:
            items.append(b"F" + bytes([_byte(sid, "session")]) + _number(prog, 2, "program")
                         + bytes([_byte(refuse[prog], "result code")]))
            continue
        entries = system.get(prog)
        if not entries:
            missing.append(prog)
            entries = {"0000": {"01": b"\0"}}
        if asked is not None and asked != "ffff":
            chosen = [(asked, entries[asked])] if asked in entries else [(asked, {"01": b"\0"})]
        else:
            chosen = list(entries.items())
        items.append((prog, [(e, f or {"01": b"\0"}) for e, f in chosen]))
    payloads = [i if isinstance(i, bytes) else data_message(i[0], i[1], sid) for i in items]
    return packetise(payloads), missing


def system_store(system, request):
    """Puts the fields of a write request into the held programs."""
    for prog, entry, fields in request.written():
        held = system.setdefault(prog, collections.OrderedDict()).setdefault(entry, collections.OrderedDict())
        for num, value in fields:
            held[num] = value


def maintenance_step(op, final="FF", pending_delay=0.2, name=None):
    """Scenario step: an operation answered "F0" (pending), then its final code later."""
    return {"name": name or "op %d pending" % op, "match": {"op": op},
            "then": [{"answer": {"exec": "F0"}}, {"delay": pending_delay},
                     {"answer": {"exec": final}}]}


# --- voice-mail tar streams ---------------------------------------------------------


def vm_pattern(size, seed=1):
    """Recognisable message bytes: byte i is (i * 7 + seed) & 0xFF."""
    return bytes((i * 7 + seed) & 0xFF for i in range(int(size)))


def vm_entry_data(entry):
    """The data of a scenario entry: ``data`` (hex), else ``size`` bytes of vm_pattern."""
    if "data" in entry:
        return _hexbytes(entry["data"], "entry data")
    return vm_pattern(entry.get("size", 0), entry.get("seed", 1))


def vm_tar_entry(name, kind="G", data=b"", mtime=0):
    """One entry of a voice-mail tar stream as (header block, data blocks).

    The header is built by Python's tarfile in its GNU form (magic "ustar  ", owner and
    group root, mode 0000700), the typeflag being the voice-mail kind: "V" mailbox header,
    "G"/"P" outgoing message, "M" subscriber message. The data is zero-filled to whole blocks.
    """
    kind = str(kind)
    if len(kind) != 1 or not kind.isascii():
        raise ScenarioError("an entry's type is one letter: %r" % kind)
    info = tarfile.TarInfo(str(name))
    info.type = kind.encode("ascii")
    info.size = len(data)
    info.mode = 0o700
    info.uid = info.gid = 0
    info.uname = info.gname = "root"
    info.mtime = int(mtime)
    header = info.tobuf(tarfile.GNU_FORMAT, "ascii", "strict")
    if len(header) != TAR_BLOCK:
        raise ScenarioError("entry name too long for one header block: %r" % name)
    pad = -len(data) % TAR_BLOCK
    return header, bytes(data) + bytes(pad)


def vm_stream_parts(entries, mtime=0):
    """The parts a backup sends, in order: (header, data) per entry, then the two null headers."""
    parts = []
    for e in entries:
        if not isinstance(e, dict) or "name" not in e:
            raise ScenarioError("a voice-mail entry is an object with a name: %r" % (e,))
        parts.append(vm_tar_entry(e["name"], e.get("type", "G"), vm_entry_data(e), e.get("mtime", mtime)))
    return parts + [(NULL_BLOCK, b""), (NULL_BLOCK, b"")]


def vm_header_fields(block):
    """(name, type letter, size) of a header block, or None when its checksum is wrong.

    The checksum is the sum of the header bytes taken as signed values with the checksum
    field counted as blanks, written in octal."""
    block = bytes(block)
    text = block[148:156].strip(bytes(range(0x21)))
    total = sum(b - 256 if b > 127 else b for b in block[:148] + b" " * 8 + block[156:])
    try:
        if int(text, 8) != total:
            return None
    except ValueError:
        return None

    def field(start, width):
        return block[start:start + width].strip(bytes(range(0x21))).decode("latin-1")

    size_text = field(124, 12)
    try:
        size = int(size_text, 8) if size_text else 0
    except ValueError:
        return None
    return field(0, 100), field(156, 1), size


# --------------------------------------------------------------------------------------
# Scenario
# --------------------------------------------------------------------------------------


class ScenarioError(ValueError):
    pass


UNLIMITED = float("inf")
FRAME_CUES = ("ack", "nak", "silent", "drop")
ENQ_CUES = ("ack", "nak", "silent", "drop")
MODEM_DEFAULTS = [("ATH", "OK"), ("ATD", "CONNECT 19200"), ("+++", "OK"), ("AT", "OK")]


def _compile_match(step_spec):
    """A predicate over Request from a match rule."""
    if callable(step_spec):
        return step_spec
    if step_spec is None or step_spec in ("any", "*") or step_spec == {} or step_spec is True:
        return lambda r: True
    if isinstance(step_spec, str):
        step_spec = {"kind": step_spec}
    if not isinstance(step_spec, dict):
        raise ScenarioError("match must be 'any', a kind name or an object: %r" % (step_spec,))
    tests = []
    from_nth = None
    for key, want in step_spec.items():
        if key == "any":
            continue
        if key == "from_nth":
            if isinstance(want, bool) or not isinstance(want, int) or want < 1:
                raise ScenarioError("from_nth must be a count from 1: %r" % (want,))
            from_nth = want
            continue
        if key == "kind":
            kinds = [want] if isinstance(want, str) else list(want)
            for k in kinds:
                if k not in ("login", "terminate", "op", "heartbeat", "read", "write", "unknown"):
                    raise ScenarioError("unknown request kind %r" % k)
            tests.append(lambda r, ks=kinds: r.kind in ks or (r.kind == "heartbeat" and "op" in ks))
        elif key == "letter":
            tests.append(lambda r, w=str(want).upper(): r.letter == w)
        elif key == "op":
            ops = [want] if isinstance(want, int) else list(want)
            tests.append(lambda r, o=ops: r.op in o)
        elif key == "prog":
            tests.append(lambda r, w=str(want).lower(): w in r.progs)
        elif key == "progs":
            tests.append(lambda r, w=[str(p).lower() for p in want]: r.progs == w)
        elif key == "entry":
            tests.append(lambda r, w=str(want).lower(): w in r.read_entries)
        elif key == "prefix":
            tests.append(lambda r, w=_hexbytes(want, "prefix"): r.message.startswith(w))
        elif key == "contains":
            tests.append(lambda r, w=_hexbytes(want, "contains"): w in r.message)
        elif key == "hex":
            tests.append(lambda r, w=_hexbytes(want, "hex"): r.message == w)
        elif key == "session":
            tests.append(lambda r, w=_byte(want, "session"): r.session == w)
        elif key == "packets":
            tests.append(lambda r, w=int(want): len(r.packets) == w)
        else:
            raise ScenarioError("unknown match key %r" % key)
    fits = lambda r: all(t(r) for t in tests)
    if from_nth is None:
        return fits
    # The n-th request that fits the other keys, or a later one: the requests before it
    # are told apart by their place alone, whichever step or rule took them.
    return lambda r: fits(r) and 1 + sum(1 for e in r.earlier if fits(e)) >= from_nth


class Step:
    """One scenario step. kind: 'request', 'enq', 'do' or 'at'."""

    def __init__(self, step_spec, index, always=False):
        if not isinstance(step_spec, dict):
            raise ScenarioError("step %d must be an object" % index)
        self.step_spec = step_spec
        self.count = 0
        known = {"name", "match", "frame", "ack_delay", "then", "times", "min", "max",
                 "optional", "enq", "do", "at", "reply", "delay", "echo"}
        unknown = set(step_spec) - known
        if unknown:
            raise ScenarioError("step %d: unknown keys %s" % (index, sorted(unknown)))
        if "do" in step_spec:
            self.kind = "do"
        elif "at" in step_spec:
            self.kind = "at"
        elif "enq" in step_spec and "match" not in step_spec:
            self.kind = "enq"
        else:
            self.kind = "request"
        if always and self.kind != "request":
            raise ScenarioError("'always' rules answer requests only (rule %d)" % index)
        self.name = step_spec.get("name") or "%s#%d" % (self.kind, index)
        self.match = _compile_match(step_spec.get("match"))
        self.frame_cue = step_spec.get("frame", "ack")
        if self.frame_cue not in FRAME_CUES:
            raise ScenarioError("%s: frame cue must be one of %s" % (self.name, FRAME_CUES))
        self.ack_delay = float(step_spec.get("ack_delay", 0))
        self.enq_cue = step_spec.get("enq", "ack")
        if self.enq_cue not in ENQ_CUES:
            raise ScenarioError("%s: enq cue must be one of %s" % (self.name, ENQ_CUES))
        actions = step_spec.get("do") if self.kind == "do" else step_spec.get("then", [])
        if isinstance(actions, dict):
            actions = [actions]
        if not isinstance(actions, list):
            raise ScenarioError("%s: actions must be a list" % self.name)
        for a in actions:
            _check_action(a, self.name)
        self.actions = actions
        self.at_prefix = str(step_spec.get("at", "")).upper()
        self.reply = step_spec.get("reply", "OK")
        self.delay = float(step_spec.get("delay", 0))
        times = step_spec.get("times", 0 if always else 1)
        if times in ("*", 0):
            self.min, self.max = 0, UNLIMITED
        else:
            self.min = self.max = int(times)
        if "min" in step_spec:
            self.min = int(step_spec["min"])
        if "max" in step_spec:
            self.max = UNLIMITED if step_spec["max"] in ("*", 0) else int(step_spec["max"])
        if step_spec.get("optional"):
            self.min = 0
        if self.kind == "do":
            self.min = self.max = 1

    @property
    def satisfied(self):
        return self.count >= self.min

    @property
    def exhausted(self):
        return self.count >= self.max

    def __repr__(self):
        return "Step(%s, %d/%s)" % (self.name, self.count, self.max)


ACTION_KEYS = {"answer", "raw", "text", "garbage", "delay", "silence", "drop", "end",
               "modem", "tar", "control", "vm_backup", "vm_restore"}
VM_KEYS = {"vm_backup": {"entries", "mtime", "end", "timeout"},
           "vm_restore": {"answers", "data_answer", "start_delay", "save", "end", "timeout"}}
ANSWER_MODIFIERS = {"sub", "corrupt_crc", "rle", "rle_min", "crc_over", "length",
                    "truncate", "no_enq", "no_eot", "expect", "nak_retries", "session"}


def _check_action(action, where):
    if not isinstance(action, dict):
        raise ScenarioError("%s: each action is an object, not %r" % (where, action))
    main = ACTION_KEYS & set(action)
    if len(main) != 1:
        raise ScenarioError("%s: an action needs exactly one of %s: %r"
                            % (where, sorted(ACTION_KEYS), action))
    extra = set(action) - ACTION_KEYS - ANSWER_MODIFIERS
    if extra:
        raise ScenarioError("%s: unknown action keys %s" % (where, sorted(extra)))
    for key, known in VM_KEYS.items():
        if key in action:
            params = action[key]
            if not isinstance(params, dict):
                raise ScenarioError("%s: %s takes an object" % (where, key))
            if set(params) - known:
                raise ScenarioError("%s: unknown %s keys %s" % (where, key, sorted(set(params) - known)))
            if key == "vm_backup":
                vm_stream_parts(params.get("entries", []))  # a bad entry fails at load time


class Scenario:
    """Steps consumed in order, 'always' rules for requests at any time, and options."""

    def __init__(self, step_spec=None, **overrides):
        if step_spec is None:
            step_spec = []
        if isinstance(step_spec, Scenario):
            step_spec = step_spec.step_spec
        if isinstance(step_spec, list):
            step_spec = {"steps": step_spec}
        if not isinstance(step_spec, dict):
            raise ScenarioError("a scenario is a list of steps or an object")
        unknown = set(step_spec) - {"steps", "always", "options", "modem", "name", "system"}
        if unknown:
            raise ScenarioError("unknown scenario keys %s" % sorted(unknown))
        self.step_spec = step_spec
        self.options = dict(DEFAULT_OPTIONS)
        opts = dict(step_spec.get("options", {}))
        if "modem" in step_spec:
            opts["modem"] = step_spec["modem"]
        bad = set(opts) - set(DEFAULT_OPTIONS)
        if bad:
            raise ScenarioError("unknown options %s" % sorted(bad))
        self.options.update(opts)
        bad = set(overrides) - set(DEFAULT_OPTIONS)
        if bad:
            raise ScenarioError("unknown options %s" % sorted(bad))
        self.options.update({k: v for k, v in overrides.items() if v is not None})
        if self.options["fault"] not in FAULTS:
            raise ScenarioError("fault must be one of %s" % (FAULTS[1:],))
        # The system's programs, from a configuration file: read answers {"system": "read"}
        # come from them and writes answered {"system": "write"} go into them.
        self.system = load_system(step_spec["system"]) if step_spec.get("system") else None
        self.steps = [Step(s, i) for i, s in enumerate(step_spec.get("steps", []))]
        self.always = [Step(s, i, always=True) for i, s in enumerate(step_spec.get("always", []))]
        modem = self.options.get("modem")
        self.modem_rules = []
        if modem:
            cfg = modem if isinstance(modem, dict) else {}
            self.modem_echo = bool(cfg.get("echo", False))
            for rule in cfg.get("commands", []):
                self.modem_rules.append((str(rule["at"]).upper(), rule.get("reply", "OK")))
            self.modem_rules += MODEM_DEFAULTS
        else:
            self.modem_echo = False

    @classmethod
    def load(cls, source, **overrides):
        """From a file path, inline JSON text, a list or a dict."""
        if isinstance(source, (list, dict, Scenario)):
            return cls(source, **overrides)
        text = str(source)
        if text.lstrip().startswith(("{", "[")):
            return cls(json.loads(text), **overrides)
        with open(text, "r", encoding="utf-8") as f:
            return cls(json.load(f), **overrides)


# --------------------------------------------------------------------------------------
# Transports and the byte channel
# --------------------------------------------------------------------------------------


class LinkClosed(Exception):
    """The program closed the link, or the link failed."""


class _Dropped(Exception):
    """The scenario dropped the link on cue."""


class _Finished(Exception):
    """The scenario asked to end."""


class _SocketConn:
    def __init__(self, sock):
        self.sock = sock
        sock.settimeout(10.0)  # bounds a blocked send; receives wait in select below
        try:
            sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        except OSError:
            pass

    def recv(self):
        try:
            ready, _, _ = select.select([self.sock], [], [], 0.1)
            if not ready:
                return b""
            data = self.sock.recv(65536)
        except socket.timeout:
            return b""
        except (OSError, ValueError):
            return None
        return data if data else None

    def send(self, data):
        try:
            self.sock.sendall(data)
        except OSError as e:
            raise LinkClosed("send failed: %s" % e)

    def close(self):
        try:
            self.sock.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self.sock.close()


class _FdConn:
    """A serial device or pty end, in raw mode."""

    def __init__(self, fd, keep=None):
        self.fd = fd
        self.keep = keep  # a second fd held open (the pty slave), closed with this one

    def recv(self):
        fd = self.fd
        if fd is None:
            return None
        try:
            ready, _, _ = select.select([fd], [], [], 0.1)
        except (OSError, ValueError, TypeError):
            return None
        if not ready:
            return b""
        try:
            data = os.read(fd, 65536)
        except OSError as e:
            if e.errno in (errno.EAGAIN, errno.EINTR):
                return b""
            return None  # EIO: the other end of the pty is gone
        return data if data else None

    def send(self, data):
        view = memoryview(bytes(data))
        deadline = time.monotonic() + 10.0
        while view:
            try:
                n = os.write(self.fd, view)
            except OSError as e:
                if e.errno in (errno.EAGAIN, errno.EINTR) and time.monotonic() < deadline:
                    select.select([], [self.fd], [], 0.1)
                    continue
                raise LinkClosed("write failed: %s" % e)
            view = view[n:]

    def close(self):
        for fd in (self.fd, self.keep):
            if fd is not None:
                try:
                    os.close(fd)
                except OSError:
                    pass
        self.fd = self.keep = None


def _make_raw(fd):
    if termios is None:
        return
    try:
        tty.setraw(fd, termios.TCSANOW)
        attrs = termios.tcgetattr(fd)
        attrs[3] &= ~(termios.ECHO | termios.ICANON)
        termios.tcsetattr(fd, termios.TCSANOW, attrs)
    except termios.error:
        pass  # not a terminal (a fifo or plain file in tests): use it as it is


class Recorder:
    """Everything received from the program, a timeline of its arrival, and events."""

    def __init__(self, record_path=None, transcript_path=None, verbose=False):
        self._lock = threading.Lock()
        self.received = bytearray()
        self.timeline = []  # (seconds since start, byte count) per chunk received
        self.events = []
        self.verbose = verbose
        self.t0 = time.monotonic()
        self._record = open(record_path, "wb") if record_path else None
        self._transcript = open(transcript_path, "w", encoding="utf-8") if transcript_path else None

    def now(self):
        return round(time.monotonic() - self.t0, 4)

    def on_receive(self, data):
        with self._lock:
            t = self.now()
            self.received += data
            self.timeline.append((t, len(data)))
            if self._record:
                self._record.write(data)
                self._record.flush()
            if self._transcript:
                self._transcript.write(json.dumps({"t": t, "ev": "chunk", "n": len(data)}) + "\n")
                self._transcript.flush()

    def event(self, _event, **fields):
        ev = {"t": self.now(), "ev": _event}
        ev.update(fields)
        with self._lock:
            self.events.append(ev)
            if self._transcript:
                self._transcript.write(json.dumps(ev) + "\n")
                self._transcript.flush()
        if self.verbose:
            sys.stderr.write("zvkpeer %8.3f %s %s\n" % (ev["t"], _event, " ".join(
                "%s=%s" % (k, v) for k, v in fields.items())))
            sys.stderr.flush()

    def close(self):
        with self._lock:
            for f in (self._record, self._transcript):
                if f:
                    f.close()
            self._record = self._transcript = None


class _Link:
    """One open connection: a pump thread fills a buffer that the scenario reads with bounded waits."""

    def __init__(self, conn, recorder):
        self.conn = conn
        self.rec = recorder
        self._buf = bytearray()
        self._cv = threading.Condition()
        self._eof = False
        self._closed = False
        self._close_lock = threading.Lock()
        self.last_activity = time.monotonic()
        self._pump_thread = threading.Thread(target=self._pump, name="zvkpeer-reader", daemon=True)
        self._pump_thread.start()

    def _pump(self):
        while not self._closed:
            data = self.conn.recv()
            if data is None:
                break
            if data:
                self.rec.on_receive(data)
                with self._cv:
                    self._buf += data
                    self.last_activity = time.monotonic()
                    self._cv.notify_all()
        with self._cv:
            self._eof = True
            self._cv.notify_all()

    def read_byte(self, deadline):
        """Next byte, None when the deadline passes first; LinkClosed at end of input."""
        with self._cv:
            while not self._buf:
                if self._eof:
                    raise LinkClosed("end of input")
                remaining = deadline - time.monotonic()
                if remaining <= 0:
                    return None
                self._cv.wait(min(remaining, 0.5))
            b = self._buf[0]
            del self._buf[:1]
            return b

    def read_bytes(self, n, deadline):
        """Up to ``n`` bytes: fewer when the deadline passes first; LinkClosed at end of input
        with nothing read."""
        out = bytearray()
        with self._cv:
            while len(out) < n:
                if self._buf:
                    take = min(n - len(out), len(self._buf))
                    out += self._buf[:take]
                    del self._buf[:take]
                    continue
                if self._eof:
                    if out:
                        break
                    raise LinkClosed("end of input")
                remaining = deadline - time.monotonic()
                if remaining <= 0:
                    break
                self._cv.wait(min(remaining, 0.5))
        return bytes(out)

    def wait_input(self, deadline):
        """True when a byte is waiting, False at the deadline; LinkClosed at end of input."""
        with self._cv:
            while not self._buf:
                if self._eof:
                    raise LinkClosed("end of input")
                remaining = deadline - time.monotonic()
                if remaining <= 0:
                    return False
                self._cv.wait(min(remaining, 0.5))
            return True

    def send(self, data, what, **fields):
        if self._closed:
            raise LinkClosed("link closed")
        self.rec.event("tx", what=what, hex=bytes(data).hex(), **fields)
        self.conn.send(bytes(data))
        with self._cv:
            self.last_activity = time.monotonic()

    def close(self):
        with self._close_lock:
            if self._closed:
                return
            self._closed = True
            if threading.current_thread() is not self._pump_thread:
                self._pump_thread.join(2.0)  # the pump looks at the flag every 0.1 s
            self.conn.close()
        with self._cv:
            self._eof = True
            self._cv.notify_all()


class Token:
    __slots__ = ("kind", "value", "frame", "raw")

    def __init__(self, kind, value=None, frame=None, raw=b""):
        self.kind = kind      # ENQ ACK NAK EOT FRAME CODE BYTE CUT BADLEN
        self.value = value    # the byte of BYTE/CODE tokens
        self.frame = frame
        self.raw = raw

    def __repr__(self):
        return "Token(%s)" % self.kind


# --------------------------------------------------------------------------------------
# The peer
# --------------------------------------------------------------------------------------


class PeerResult:
    def __init__(self, peer):
        self.errors = list(peer.errors)
        self.steps_left = [s.name for s in peer.scenario.steps[peer.index:] if not s.satisfied]
        self.ok = not self.errors and not self.steps_left
        self.requests = list(peer.requests)
        self.received = bytes(peer.recorder.received)
        self.timeline = list(peer.recorder.timeline)
        self.events = list(peer.recorder.events)
        self.connections = peer.connections

    def __repr__(self):
        return "PeerResult(ok=%s, errors=%s, steps_left=%s)" % (self.ok, self.errors, self.steps_left)


class Peer:
    """The scripted telephone system.

    Open one transport (``listen_tcp``, ``open_serial`` or ``open_pty``), then ``run()``
    (blocking) or ``start()`` and ``wait()``. The result tells whether every step ran and
    nothing unexpected happened; ``received`` holds every byte the program sent.
    """

    def __init__(self, scenario=None, record=None, transcript=None, verbose=False, **options):
        self.scenario = Scenario.load(scenario if scenario is not None else [], **options)
        self.opt = self.scenario.options
        self.recorder = Recorder(record, transcript, verbose)
        self.errors = []
        self.requests = []
        self.index = 0
        self.connections = 0
        self._listener = None
        self._fd_conn = None
        self._link = None
        self._stop = threading.Event()
        self._thread = None
        self._result = None
        self._pushback = collections.deque()
        self._mode = "command" if self.opt.get("modem") else "data"
        self._tar = False
        self._plus = 0
        self._end_time = None
        self._served = 0            # requests served while no fault was on
        self._fault_state = "before"  # "before", "on", "over"
        at = self.opt.get("fault_at")
        self._fault_at = _compile_match(at) if at is not None else None

    # --- transports -----------------------------------------------------------------

    def listen_tcp(self, port=0, host="127.0.0.1"):
        """Listen on a loopback TCP port; returns the port actually bound."""
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        s.bind((host, port))
        s.listen(4)
        s.settimeout(0.2)
        self._listener = s
        self.port = s.getsockname()[1]
        return self.port

    def open_serial(self, path):
        """Open an existing serial device or pty end (e.g. one end of a socat pty pair)."""
        fd = os.open(path, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
        _make_raw(fd)
        self._fd_conn = _FdConn(fd)
        return path

    def open_pty(self):
        """Make a pty pair; the program opens the returned slave path. The slave stays
        open here too, so the program may close and reopen it."""
        master, slave = os.openpty()
        _make_raw(master)
        _make_raw(slave)
        os.set_blocking(master, False)
        self._fd_conn = _FdConn(master, keep=slave)
        return os.ttyname(slave)

    # --- running --------------------------------------------------------------------

    def start(self):
        self._thread = threading.Thread(target=self.run, name="zvkpeer", daemon=True)
        self._thread.start()
        return self

    def wait(self, timeout=None):
        """Wait for the run to end (bounded by the time limit); returns the result."""
        if self._thread is not None:
            limit = timeout if timeout is not None else float(self.opt["time_limit"]) + 5
            self._thread.join(limit)
            if self._thread.is_alive():
                self.stop()
                self._thread.join(5)
        return self._result

    def stop(self):
        self._stop.set()
        link = self._link
        if link is not None:
            link.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()
        if self._thread is not None:
            self._thread.join(5)
        self._close_all()

    @property
    def received(self):
        return bytes(self.recorder.received)

    @property
    def result(self):
        return self._result

    def run(self):
        self._end_time = time.monotonic() + float(self.opt["time_limit"])
        self.recorder.event("start", steps=len(self.scenario.steps))
        try:
            first = True
            while not self._stop.is_set():
                conn = self._next_connection(first)
                if conn is None:
                    break
                if not first:
                    self._end_fault("new connection")
                first = False
                self.connections += 1
                self._link = _Link(conn, self.recorder)
                self.recorder.event("connected", n=self.connections)
                outcome = self._serve()
                self._link.close()
                self._link = None
                self.recorder.event("disconnected", why=outcome)
                if outcome in ("done", "end", "idle", "time") or self._done():
                    break
                if self._listener is None:  # a serial line does not come back
                    if not self._done():
                        self._error("link closed with steps left")
                    break
        except Exception as e:  # a bug in a scenario must still end the run cleanly
            self._error("peer failure: %s: %s" % (type(e).__name__, e))
        finally:
            self._close_all()
            self._result = PeerResult(self)
            self.recorder.event("result", ok=self._result.ok, errors=self._result.errors,
                                steps_left=self._result.steps_left)
            self.recorder.close()
        return self._result

    def _close_all(self):
        if self._link is not None:
            self._link.close()
            self._link = None
        if self._listener is not None:
            try:
                self._listener.close()
            except OSError:
                pass
            self._listener = None
        if self._fd_conn is not None:
            self._fd_conn.close()
            self._fd_conn = None

    def _next_connection(self, first):
        if self._fd_conn is not None:
            if not first:
                return None
            return self._fd_conn
        if self._listener is None:
            raise RuntimeError("no transport: call listen_tcp, open_serial or open_pty first")
        deadline = self._end_time if first else min(
            self._end_time, time.monotonic() + float(self.opt["idle"]))
        while not self._stop.is_set():
            if time.monotonic() >= deadline:
                if not self._done():
                    self._error("no connection from the program (%s)"
                                % ("first" if first else "after the link closed"))
                return None
            try:
                sock, _ = self._listener.accept()
            except socket.timeout:
                continue
            except OSError:
                return None
            return _SocketConn(sock)
        return None

    def _error(self, text):
        self.errors.append(text)
        self.recorder.event("error", text=text)

    # --- step bookkeeping -------------------------------------------------------------

    def _done(self):
        return all(s.satisfied for s in self.scenario.steps[self.index:])

    # --- faults -------------------------------------------------------------------------

    def _fault(self):
        """The fault in force now, or None."""
        fault = self.opt.get("fault")
        if not fault or self._fault_state == "over":
            return None
        if self._fault_state == "before":
            if self._fault_at is not None or self._served < int(self.opt.get("fault_after") or 0):
                return None
            self._fault_state = "on"
            self.recorder.event("fault", what=fault, after=self._served)
        return fault

    def _end_fault(self, why):
        if self._fault_state == "on":
            self.recorder.event("fault_end", why=why)
            self._fault_state = "over"

    def _current(self):
        while self.index < len(self.scenario.steps):
            step = self.scenario.steps[self.index]
            if step.exhausted:
                self.index += 1
                continue
            return step
        return None

    def _take(self, kind, accepts):
        """Find the step for an input of ``kind``: the current step, or a later one when
        every step in between may be skipped; then the 'always' rules."""
        i = self.index
        steps = self.scenario.steps
        while i < len(steps):
            step = steps[i]
            if step.kind == kind and not step.exhausted and accepts(step):
                step.count += 1
                self.index = i + 1 if step.exhausted else i
                return step
            if step.kind == "do" or not step.satisfied:
                break
            i += 1
        if kind == "request":
            for rule in self.scenario.always:
                if accepts(rule):
                    rule.count += 1
                    return rule
        return None

    # --- input ------------------------------------------------------------------------

    def _deadline(self, seconds):
        return min(self._end_time, time.monotonic() + float(seconds))

    def _read(self, seconds):
        b = self._link.read_byte(self._deadline(seconds))
        return b

    def _next_token(self, deadline, use_pushback=True):
        if use_pushback and self._pushback:
            return self._pushback.popleft()
        b = self._link.read_byte(deadline)
        if b is None:
            return None
        if b != DLE:
            return Token("BYTE", b, raw=bytes([b]))
        c = self._read(self.opt["frame_timeout"])
        if c is None:
            return Token("CUT", raw=bytes([b]))
        if c == STX and self._tar:
            return Token("CODE", c, raw=bytes([b, c]))
        if c == NAK and self._tar:
            return Token("CODE", c, raw=bytes([b, c]))
        if c in (STX, SUB):
            return self._read_frame(c)
        if c in CONTROL_PAIRS:
            return Token(CONTROL_PAIRS[c], raw=bytes([b, c]))
        if c == DL_START:
            self._tar = True
        elif c in DL_ENDING_CODES:
            self._tar = False
        return Token("CODE", c, raw=bytes([b, c]))

    def _read_frame(self, start):
        raw = bytearray([DLE, start])
        step = float(self.opt["frame_timeout"])
        for _ in range(4):
            b = self._read(step)
            if b is None:
                return Token("CUT", raw=bytes(raw))
            raw.append(b)
        length = int.from_bytes(raw[2:6], "big")
        if length > int(self.opt["max_frame"]):
            return Token("BADLEN", length, raw=bytes(raw))
        for _ in range(length + 4):
            b = self._read(step)
            if b is None:
                return Token("CUT", raw=bytes(raw))
            raw.append(b)
        frame = Frame(start, length, raw[6:6 + length], raw[6 + length:], raw)
        return Token("FRAME", frame=frame, raw=bytes(raw))

    def _wait_control(self, seconds, collision_ok=False):
        """Wait for ACK or NAK from the program; other input is noted and skipped."""
        deadline = self._deadline(seconds)
        while True:
            tok = self._next_token(deadline)
            if tok is None:
                return None
            if tok.kind in ("ACK", "NAK"):
                self.recorder.event("rx", what=tok.kind)
                return tok.kind
            if tok.kind == "ENQ":
                self.recorder.event("rx", what="ENQ", note="collision: the program sent ENQ "
                                    "while the peer waited for an acknowledgement")
                continue
            self.recorder.event("rx", what=tok.kind, hex=tok.raw.hex(), note="ignored while "
                                "waiting for an acknowledgement")

    # --- serving one connection -----------------------------------------------------------

    def _serve(self):
        self._pushback.clear()
        self._plus = 0
        try:
            while not self._stop.is_set():
                step = self._current()
                if step is not None and step.kind == "do":
                    step.count += 1
                    self.recorder.event("step", name=step.name)
                    self._run_actions(step.actions, None)
                    continue
                if self._done():
                    wait = float(self.opt["linger"])
                else:
                    wait = float(self.opt["idle"])
                deadline = min(self._end_time, self._link.last_activity + wait)
                quiet = self.opt.get("fault_quiet")
                if self._fault() and quiet is not None:
                    deadline = min(deadline, self._link.last_activity + float(quiet))
                if self._mode == "command":
                    outcome = self._serve_modem_line(deadline)
                    if outcome is not None:
                        return outcome
                    continue
                tok = self._next_token(deadline)
                if tok is None and self._fault() and quiet is not None and \
                        time.monotonic() >= self._link.last_activity + float(quiet):
                    self._end_fault("the program was quiet for %ss" % quiet)
                    continue
                if tok is None:
                    if self._still_active(wait):
                        continue  # we sent something meanwhile; the quiet time starts again
                    return self._timed_out()
                self._dispatch(tok)
            return "stopped"
        except LinkClosed:
            self.recorder.event("eof")
            return "eof"
        except _Dropped:
            return "dropped"
        except _Finished:
            return "end"

    def _still_active(self, wait):
        now = time.monotonic()
        return now < self._end_time and self._link.last_activity + wait > now

    def _timed_out(self):
        if time.monotonic() >= self._end_time:
            self._error("time limit of %ss reached" % self.opt["time_limit"])
            return "time"
        if self._done():
            return "done"
        step = self._current()
        self._error("idle for %ss waiting for step %s" % (self.opt["idle"],
                                                           step.name if step else "?"))
        return "idle"

    def _dispatch(self, tok):
        kind = tok.kind
        if kind == "ENQ":
            self.recorder.event("rx", what="ENQ")
            self._on_enq()
        elif kind == "FRAME":
            self._on_frame(tok.frame)
        elif kind in ("ACK", "NAK", "EOT"):
            self.recorder.event("rx", what=kind, note="outside an exchange")
        elif kind == "CODE":
            self.recorder.event("rx", what="CODE", hex="%02x" % tok.value)
        elif kind == "BYTE":
            self.recorder.event("rx", what="BYTE", hex="%02x" % tok.value)
            self._plus = self._plus + 1 if tok.value == ord("+") else 0
            if self._plus >= 3 and self.opt.get("modem"):
                self._plus = 0
                self._mode = "command"
                self._modem_command("+++")
        elif kind == "CUT":
            self._error("frame cut short: %s" % _short(tok.raw))
        elif kind == "BADLEN":
            self._error("request frame length %d over the limit" % tok.value)

    def _on_enq(self):
        if self._fault() == "silent":
            self.recorder.event("cue", what="no answer to ENQ (fault)")
            return
        step = self._take("enq", lambda s: True)
        cue = step.enq_cue if step is not None else "ack"
        if step is not None:
            self.recorder.event("step", name=step.name, cue=cue)
        self._apply_cue(cue, "ENQ")

    def _apply_cue(self, cue, what):
        if cue == "ack":
            self._link.send(CONTROL_BYTES["ACK"], "ACK")
        elif cue == "nak":
            self._link.send(CONTROL_BYTES["NAK"], "NAK")
        elif cue == "silent":
            self.recorder.event("cue", what="no answer to " + what)
        elif cue == "drop":
            self.recorder.event("cue", what="drop the link at " + what)
            raise _Dropped()

    def _on_frame(self, frame):
        if frame.is_sub:
            self._error("the program sent a DLE SUB frame: %s" % _short(frame.raw))
        req = Request(frame.message, frame)
        req._history, req._number = self.requests, len(self.requests)
        self.requests.append(req)
        extra = {}
        if req.kind == "write":
            extra["writes"] = [{"prog": p, "entry": e, "fields": {n: v.hex() for n, v in f}}
                               for p, e, f in req.written()]
        self.recorder.event("request", kind=req.kind, hex=req.hex, crc_ok=frame.crc_ok,
                            frame=frame.raw.hex(), **extra)
        if req.error:
            self._error("malformed request (%s): %s" % (req.error, _short(req.message)))
        if not frame.crc_ok and self.opt["check_crc"]:
            self._error("request frame with a bad CRC: %s" % _short(frame.raw))
            self._link.send(CONTROL_BYTES["NAK"], "NAK", note="bad CRC")
            return
        if self._fault_state == "before" and self._fault_at is not None and self._fault_at(req):
            self._fault_state = "on"
            self.recorder.event("fault", what=self.opt["fault"], at=req.kind)
        fault = self._fault()
        if fault == "silent":
            self.recorder.event("cue", what="no answer to the request (fault)")
            return
        if fault == "nak":
            self._link.send(CONTROL_BYTES["NAK"], "NAK", note="fault")
            return
        step = self._take("request", lambda s: s.match(req))
        if step is None:
            self._error("unexpected %s request: %s" % (req.kind, _short(req.message)))
            if self.opt["unexpected"] == "nak":
                self._apply_cue("nak", "frame")
            else:
                self._apply_cue("ack", "frame")
                self._expect_eot()
            return
        self.recorder.event("step", name=step.name, cue=step.frame_cue)
        if step.ack_delay:
            self._pause(step.ack_delay, keepalive=False)
        self._apply_cue(step.frame_cue, "frame")
        if step.frame_cue != "ack":
            return
        self._expect_eot()
        self._run_actions(step.actions, req)
        self._served += 1

    def _expect_eot(self):
        tok = self._next_token(self._deadline(self.opt["frame_timeout"]))
        if tok is None:
            self._error("no EOT after the acknowledged request")
        elif tok.kind == "EOT":
            self.recorder.event("rx", what="EOT")
        else:
            self._error("expected EOT after the acknowledged request, got %s" % tok.kind)
            self._pushback.append(tok)

    # --- actions --------------------------------------------------------------------

    def _run_actions(self, actions, req):
        for action in actions:
            if self._stop.is_set():
                return
            if "answer" in action:
                message = self._resolve_answer(action["answer"], action, req)
                self._send_answer(message, action)
            elif "raw" in action:
                data = _hexbytes(action["raw"], "raw")
                self._track_tar(data)
                self._link.send(data, "raw")
            elif "text" in action:
                self._link.send(str(action["text"]).encode("latin-1"), "text")
            elif "garbage" in action:
                self._link.send(_garbage(action["garbage"]), "garbage")
            elif "control" in action:
                name = str(action["control"]).upper()
                if name not in CONTROL_BYTES:
                    raise ScenarioError("control must be ENQ, ACK, NAK or EOT: %r" % name)
                self._link.send(CONTROL_BYTES[name], name)
            elif "tar" in action:
                code = _byte(action["tar"], "tar code")
                self._track_tar(bytes([DLE, code]))
                self._link.send(bytes([DLE, code]), "tar")
            elif "vm_backup" in action:
                self._vm_backup(action["vm_backup"])
            elif "vm_restore" in action:
                self._vm_restore(action["vm_restore"])
            elif "delay" in action:
                self._pause(float(action["delay"]), keepalive=bool(self.opt["keepalive_ack"]))
            elif "silence" in action:
                self._pause(float(action["silence"]), keepalive=False, consume=False)
            elif "modem" in action:
                self._modem_reply(str(action["modem"]))
                if self.opt.get("modem"):
                    self._mode = "command"
            elif "drop" in action:
                if action["drop"]:
                    self.recorder.event("cue", what="drop the link")
                    raise _Dropped()
            elif "end" in action:
                if action["end"]:
                    self.recorder.event("cue", what="end of scenario")
                    self.index = len(self.scenario.steps)
                    raise _Finished()

    # --- voice-mail transfers ---------------------------------------------------------

    def _vm_code(self, seconds):
        """The program's next transfer code (the byte after DLE), None after ``seconds`` of
        quiet. Requests in between (a heartbeat sent before the transfer took the link) are
        served as usual."""
        deadline = self._deadline(seconds)
        while True:
            tok = self._next_token(deadline)
            if tok is None:
                return None
            if tok.kind == "CODE":
                self.recorder.event("rx", what="CODE", hex="%02x" % tok.value)
                return tok.value
            self._dispatch(tok)

    def _vm_backup(self, params):
        """The system's side of a voice-mail backup: after 10 01 the first header; after a
        10 02 that answers a header with data, that entry's data; after any other 10 02 the
        next header; the stream ends with two null headers, which the program answers with
        10 F0. Another ending code (10 E1, E2, FF) is an error unless ``end`` names it."""
        parts = vm_stream_parts(params.get("entries", []), params.get("mtime", 0))
        expected_end = _byte(params.get("end", "f0"), "end code")
        timeout = float(params.get("timeout", self.opt["idle"]))
        index, data_pending = -1, False
        while True:
            code = self._vm_code(timeout)
            if code is None:
                self._error("voice-mail backup: no transfer code from the program for %ss" % timeout)
                return
            if code == DL_START:  # also a start sent again: the stream starts over
                index, data_pending = 0, True
                self._link.send(parts[0][0], "vm header", n=0)
            elif code == DL_CONTINUE and index >= 0:
                if data_pending and parts[index][1]:
                    data_pending = False
                    self._link.send(parts[index][1], "vm data", n=index)
                elif index + 1 < len(parts):
                    index, data_pending = index + 1, True
                    self._link.send(parts[index][0], "vm header", n=index)
                else:
                    self._error("voice-mail backup: 10 02 after the end of the stream")
            elif code in DL_ENDING_CODES:
                self._tar = False
                complete = index == len(parts) - 1
                self.recorder.event("vm_backup_end", code="%02x" % code, complete=complete)
                if code != expected_end:
                    self._error("voice-mail backup ended by the program with 10 %02x" % code)
                elif code == DL_COMPLETE and not complete:
                    self._error("voice-mail backup: 10 f0 before the end of the stream")
                return
            else:
                self._error("voice-mail backup: unexpected code 10 %02x" % code)

    def _vm_restore(self, params):
        """The system's side of a voice-mail restore: after ``start_delay`` seconds 10 01,
        then the program's 512-byte blocks are read raw. Each header is answered with the
        code ``answers`` gives for its name (default 02, go on); the data of an entry the
        system takes is answered once its last block is in (``data_answer``, default 02).
        The first null (or cancel) block is answered 02, the second F0, which ends the
        transfer. The headers and data received, null blocks included, are saved to
        ``save``; ``end`` ("null" or "cancel") is how the program should end the stream."""
        answers = {str(k): _byte(v, "answer code") for k, v in (params.get("answers") or {}).items()}
        data_answer = _byte(params.get("data_answer", "02"), "data answer code")
        expected_end = params.get("end", "null")
        if expected_end not in ("null", "cancel"):
            raise ScenarioError("vm_restore: end is \"null\" or \"cancel\": %r" % (expected_end,))
        timeout = float(params.get("timeout", self.opt["idle"]))
        # Give the program time to register the transfer, which is what takes the start.
        self._pause(float(params.get("start_delay", 0)), keepalive=False, consume=False)
        pending = bytearray(b"".join(t.raw for t in self._pushback))
        self._pushback.clear()

        def block():
            need = TAR_BLOCK - len(pending)
            if need > 0:
                pending.extend(self._link.read_bytes(need, self._deadline(timeout)))
            if len(pending) < TAR_BLOCK:
                self._error("voice-mail restore: block cut short after %d bytes" % len(pending))
                return None
            out = bytes(pending[:TAR_BLOCK])
            del pending[:TAR_BLOCK]
            return out

        def answer(code):
            self._link.send(bytes([DLE, code]), "vm answer")

        received = bytearray()
        ends = {"null": 0, "cancel": 0}
        self._tar = True
        self._link.send(bytes([DLE, DL_START]), "tar")
        try:
            while True:
                b = block()
                if b is None:
                    return
                kind = "null" if b == NULL_BLOCK else "cancel" if b == CANCEL_BLOCK else None
                if kind is not None:
                    ends[kind] += 1
                    if kind == "null":
                        received += b
                    answer(DL_CONTINUE if ends[kind] == 1 else DL_COMPLETE)
                    if ends[kind] == 2:
                        self.recorder.event("vm_restore_end", end=kind, entries=len(received) // TAR_BLOCK)
                        if kind != expected_end:
                            self._error("voice-mail restore ended with %s blocks" % kind)
                        return
                    continue
                fields = vm_header_fields(b)
                if fields is None:
                    self._error("voice-mail restore: a header with a wrong checksum: %s" % _short(b))
                    answer(DL_ERROR_TARHDR)
                    return
                name, kind, size = fields
                code = answers.get(name, DL_CONTINUE)
                self.recorder.event("vm_entry", name=name, type=kind, size=size, answer="%02x" % code)
                received += b
                answer(code)
                if size > 0 and (code == DL_CONTINUE or (code == DL_SKIP_NOTREQ and kind != "V")):
                    for _ in range(-(-size // TAR_BLOCK)):
                        d = block()
                        if d is None:
                            return
                        received += d
                    answer(data_answer)
        finally:
            self._tar = False
            if params.get("save"):
                with open(params["save"], "wb") as f:
                    f.write(received)

    def _track_tar(self, data):
        if len(data) == 2 and data[0] == DLE:
            if data[1] == DL_START:
                self._tar = True
            elif data[1] in DL_ENDING_CODES:
                self._tar = False

    def _pause(self, seconds, keepalive, consume=True):
        """Let time pass. With ``consume`` the input is read meanwhile: the program's
        repeated ENQs are acknowledged (keepalive) and everything else is kept, in order,
        for after the pause. Without it the input simply waits in the buffer."""
        deadline = self._deadline(seconds)
        while not self._stop.is_set():
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                return
            if not consume:
                time.sleep(min(remaining, 0.05))
                continue
            tok = self._next_token(deadline, use_pushback=False)
            if tok is None:
                return
            if tok.kind == "ENQ" and keepalive:
                self.recorder.event("rx", what="ENQ", note="during a delay")
                self._link.send(CONTROL_BYTES["ACK"], "ACK", note="keep-alive")
            else:
                self._pushback.append(tok)

    def _resolve_answer(self, step_spec, action, req):
        session = action.get("session")
        if session is None:
            session = req.session if req is not None and req.session not in (None, 0xFF) \
                else self.opt["session"]
        if callable(step_spec):
            return bytes(step_spec(req))
        if isinstance(step_spec, (bytes, bytearray)):
            return bytes(step_spec)
        if isinstance(step_spec, str):
            return _hexbytes(step_spec, "answer")
        if not isinstance(step_spec, dict):
            raise ScenarioError("answer must be hex text, bytes or an object: %r" % (step_spec,))
        if "payloads" in step_spec:
            return packetise([_hexbytes(p, "payload") for p in step_spec["payloads"]])
        if "login" in step_spec:
            kw = {k: step_spec[k] for k in ("prog", "level", "systype", "version", "feature", "data")
                  if k in step_spec}
            if "time" in step_spec:
                kw["sys_time"] = step_spec["time"]
            if "date" in step_spec:
                kw["sys_date"] = step_spec["date"]
            sid = step_spec.get("session", action.get("session", self.opt["session"]))
            return login_answer(step_spec["login"], sid, **kw)
        if "fail" in step_spec:
            return fail_answer(step_spec["fail"], step_spec.get("session", session), step_spec.get("prog", "0000"))
        if "exec" in step_spec:
            op = step_spec.get("op", req.op if req is not None and req.op is not None else 0)
            return exec_answer(op, step_spec["exec"], step_spec.get("session", session))
        if "write_answer" in step_spec:
            if req is None or req.kind != "write":
                return write_answer(step_spec.get("progs", ["0000"]), step_spec["write_answer"],
                                    step_spec.get("session", session))
            return write_answer_for(req, step_spec["write_answer"], step_spec.get("session", session))
        if "read" in step_spec:
            cfg = step_spec["read"] if isinstance(step_spec["read"], dict) else {"entries": int(step_spec["read"])}
            if req is None or req.kind != "read":
                raise ScenarioError("a 'read' answer needs a read request to reflect")
            return read_answer(req, int(cfg.get("entries", 1)), cfg.get("fields"),
                               step_spec.get("session", session))
        if "items" in step_spec:
            return data_answer(step_spec["items"], step_spec.get("session", session))
        if "system" in step_spec:
            system = self.scenario.system
            if system is None:
                raise ScenarioError("a 'system' answer needs the scenario's \"system\" file")
            if step_spec["system"] == "read" and req is not None and req.kind == "read":
                answer, missing = system_read_answer(system, req, step_spec.get("session", session),
                                                     step_spec.get("leave_out", ()),
                                                     step_spec.get("refuse"))
                for prog in missing:
                    # Status programs live in the system, not in configuration files.
                    self.recorder.event("not_held", prog=prog)
                return answer
            if step_spec["system"] == "write" and req is not None and req.kind == "write":
                system_store(system, req)
                return write_answer_for(req, step_spec.get("code", "FF"), step_spec.get("session", session))
            raise ScenarioError("a 'system' answer is \"read\" for a read or \"write\" for a write: %r"
                                % (step_spec,))
        raise ScenarioError("unknown answer object: %r" % (step_spec,))

    def _send_answer(self, message, action):
        """The system's side of an answer: ENQ, wait ACK, frame, wait ACK, EOT.

        A frame with a corrupted CRC is expected to be refused (NAK) and is then sent again
        clean (``nak_retries`` times, default 1). Frames with a forced length or cut short
        expect nothing; ``expect`` ("ack", "nak", "none") overrides what is expected.
        """
        start = SUB if action.get("sub") else STX
        kwargs = dict(start=start, rle=action.get("rle", self.opt["rle"]),
                      rle_min=action.get("rle_min", self.opt["rle_min"]),
                      crc_over=action.get("crc_over", self.opt["crc_over"]),
                      length=action.get("length"))
        # Under the bad-CRC fault no copy is ever good: the system gives up after its retries.
        always_bad = self._fault() == "bad_crc"
        corrupt = bool(action.get("corrupt_crc")) or always_bad
        malformed = "length" in action or "truncate" in action
        expect = str(action.get("expect", "none" if malformed else ("nak" if corrupt else "ack"))).upper()
        if expect not in ("ACK", "NAK", "NONE"):
            raise ScenarioError("expect must be ack, nak or none: %r" % expect)
        timeout = float(self.opt["ack_timeout"])
        what = "SUB frame" if start == SUB else "frame"
        if not action.get("no_enq"):
            self._link.send(CONTROL_BYTES["ENQ"], "ENQ")
            reply = self._wait_control(timeout)
            if reply != "ACK":
                self._error("the program answered our ENQ with %s" % (reply or "nothing"))
                return
        frame = build_frame(message, corrupt_crc=corrupt, **kwargs)
        if "truncate" in action:
            self._link.send(frame[:int(action["truncate"])], what, note="cut short",
                            message=message.hex())
            return
        self._link.send(frame, what, message=message.hex(), corrupt_crc=corrupt)
        if expect == "NONE":
            return
        reply = self._wait_control(timeout)
        retries = int(action.get("nak_retries", 1))
        while corrupt and reply == "NAK" and retries > 0 and expect == "NAK":
            retries -= 1
            self._link.send(build_frame(message, corrupt_crc=always_bad, **kwargs), what,
                            message=message.hex(), note="sent again after NAK",
                            corrupt_crc=always_bad)
            reply = self._wait_control(timeout)
            expect = "NAK" if always_bad else "ACK"
        if always_bad and reply == "NAK":
            self._link.send(CONTROL_BYTES["EOT"], "EOT", note="gave up the refused answer")
            return
        if corrupt and reply == "ACK" and expect == "NAK":
            self._error("the program acknowledged a frame with a bad CRC")
        elif reply != expect:
            self._error("the program answered our %s with %s, expected %s"
                        % (what, reply or "nothing", expect))
        if reply == "ACK" and not action.get("no_eot"):
            self._link.send(CONTROL_BYTES["EOT"], "EOT")

    # --- modem ----------------------------------------------------------------------

    def _modem_reply(self, text):
        if text is None:
            self.recorder.event("modem", what="silent")
            return
        self._link.send(("\r\n%s\r\n" % text).encode("latin-1"), "modem", text=text)

    def _serve_modem_line(self, deadline):
        """Command mode: read one command line up to CR and answer it."""
        line = bytearray()
        while True:
            if self._pushback:
                tok = self._pushback.popleft()
                data = tok.raw
            else:
                b = self._link.read_byte(deadline if not line else self._deadline(
                    self.opt["frame_timeout"]))
                if b is None:
                    if line:
                        self.recorder.event("modem", what="line without CR", text=line.decode("latin-1"))
                        return None
                    if self._still_active(float(self.opt["linger" if self._done() else "idle"])):
                        return None
                    return self._timed_out()
                data = bytes([b])
            for b in data:
                if b == 0x0D:
                    return self._modem_command(line.decode("latin-1").strip())
                if b != 0x0A:
                    line.append(b)
                if bytes(line) == b"+++":  # escape without CR while already in command mode
                    return self._modem_command("+++")

    def _modem_command(self, text):
        if not text:
            return None
        self.recorder.event("rx", what="AT", text=text)
        if self.scenario.modem_echo:
            self._link.send((text + "\r").encode("latin-1"), "echo")
        upper = text.upper()
        step = self._take("at", lambda s: upper.startswith(s.at_prefix))
        if step is not None:
            reply = step.reply
            self.recorder.event("step", name=step.name)
            if step.delay:
                self._pause(step.delay, keepalive=False, consume=False)
        else:
            reply = None
            for prefix, rule_reply in self.scenario.modem_rules:
                if upper.startswith(prefix):
                    reply = rule_reply
                    break
            else:
                reply = "ERROR"
        self._modem_reply(reply)
        if reply is not None and str(reply).upper().startswith("CONNECT"):
            self._mode = "data"
            self._tar = False
        if step is not None and step.actions:
            self._run_actions(step.actions, None)
        return None


def _garbage(step_spec):
    """Bytes that start no control pair: a count (pseudo-random, no DLE) or hex text."""
    if isinstance(step_spec, int):
        rnd = random.Random(step_spec)
        return bytes(rnd.choice([b for b in range(256) if b != DLE]) for _ in range(step_spec))
    return _hexbytes(step_spec, "garbage")


# --------------------------------------------------------------------------------------
# Command line
# --------------------------------------------------------------------------------------


def main(argv=None):
    ap = argparse.ArgumentParser(description="Scripted telephone-system peer")
    where = ap.add_mutually_exclusive_group(required=True)
    where.add_argument("--tcp", type=int, metavar="PORT", help="listen on loopback (0: any port)")
    where.add_argument("--serial", metavar="PATH", help="open a serial device or pty end")
    where.add_argument("--pty", action="store_true", help="make a pty pair and print its path")
    ap.add_argument("--host", default="127.0.0.1")
    ap.add_argument("--scenario", required=True,
                    help="scenario JSON file, or inline JSON starting with [ or {")
    ap.add_argument("--record", help="write every byte the program sent to this file")
    ap.add_argument("--transcript", help="write events as JSON lines to this file")
    ap.add_argument("--time-limit", type=float, help="overall bound in seconds (default 60)")
    ap.add_argument("--idle", type=float, help="give up after this many quiet seconds")
    ap.add_argument("--linger", type=float, help="after the last step, wait this long")
    ap.add_argument("-v", "--verbose", action="store_true", help="trace events on stderr")
    args = ap.parse_args(argv)

    try:
        peer = Peer(args.scenario, record=args.record, transcript=args.transcript,
                    verbose=args.verbose, time_limit=args.time_limit, idle=args.idle,
                    linger=args.linger)
    except (OSError, ValueError) as e:
        sys.stderr.write("zvkpeer: bad scenario: %s\n" % e)
        return 2
    try:
        if args.tcp is not None:
            port = peer.listen_tcp(args.tcp, args.host)
            print("LISTENING %d" % port, flush=True)
        elif args.pty:
            print("PTY %s" % peer.open_pty(), flush=True)
        else:
            peer.open_serial(args.serial)
            print("OPEN %s" % args.serial, flush=True)
    except OSError as e:
        sys.stderr.write("zvkpeer: cannot open the transport: %s\n" % e)
        return 2
    result = peer.run()
    for err in result.errors:
        sys.stderr.write("zvkpeer: ERROR %s\n" % err)
    for name in result.steps_left:
        sys.stderr.write("zvkpeer: STEP NOT REACHED %s\n" % name)
    print("RESULT %s" % ("ok" if result.ok else "fail"), flush=True)
    return 0 if result.ok else 1


if __name__ == "__main__":
    sys.exit(main())
