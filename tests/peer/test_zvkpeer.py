"""Self-tests of the scripted telephone-system peer: codec, application messages,
scenario matching, the hand-shake over loopback and pty links, and the fault cues."""

import io
import json
import os
import select
import shutil
import socket
import subprocess
import sys
import tarfile
import tempfile
import threading
import time
import unittest

import zvkpeer as z

HERE = os.path.dirname(os.path.abspath(__file__))

# Small bounds so that every failure ends quickly.
FAST = dict(ack_timeout=1.0, frame_timeout=1.0, idle=2.0, linger=0.3, time_limit=15.0)

ENQ, ACK, NAK, EOT = (z.CONTROL_BYTES[n] for n in ("ENQ", "ACK", "NAK", "EOT"))


class Client:
    """A stand-in for the program: the other end of the link, driven step by step."""

    def __init__(self, sock=None, fd=None):
        self.sock = sock
        self.fd = fd
        self.buf = bytearray()
        self.eof = False
        self.sent = bytearray()

    @classmethod
    def tcp(cls, port):
        return cls(sock=socket.create_connection(("127.0.0.1", port), timeout=5))

    @classmethod
    def tty(cls, path):
        fd = os.open(path, os.O_RDWR | os.O_NOCTTY)
        z._make_raw(fd)
        return cls(fd=fd)

    def close(self):
        if self.sock is not None:
            self.sock.close()
            self.sock = None
        if self.fd is not None:
            os.close(self.fd)
            self.fd = None

    def send(self, data):
        data = bytes(data)
        self.sent += data
        if self.sock is not None:
            self.sock.sendall(data)
        else:
            os.write(self.fd, data)

    def _fill(self, deadline):
        handle = self.sock if self.sock is not None else self.fd
        remaining = deadline - time.monotonic()
        if remaining <= 0 or self.eof:
            return False
        ready, _, _ = select.select([handle], [], [], remaining)
        if not ready:
            return False
        try:
            data = self.sock.recv(65536) if self.sock is not None else os.read(self.fd, 65536)
        except OSError:
            data = b""
        if not data:
            self.eof = True
            return False
        self.buf += data
        return True

    def read(self, n, timeout=3.0):
        deadline = time.monotonic() + timeout
        while len(self.buf) < n and self._fill(deadline):
            pass
        out = bytes(self.buf[:n])
        del self.buf[:n]
        return out

    def expect(self, data, timeout=3.0):
        got = self.read(len(data), timeout)
        if got != bytes(data):
            raise AssertionError("expected %s, got %s" % (bytes(data).hex(), got.hex()))

    def skip_until(self, data, timeout=3.0):
        """Drop bytes until ``data`` has been read; returns what was skipped."""
        deadline = time.monotonic() + timeout
        while bytes(data) not in self.buf:
            if not self._fill(deadline):
                raise AssertionError("never saw %s; had %s" % (bytes(data).hex(), self.buf.hex()))
        i = self.buf.index(bytes(data))
        skipped = bytes(self.buf[:i])
        del self.buf[:i + len(data)]
        return skipped

    def quiet(self, seconds):
        """True when nothing arrives for ``seconds``."""
        deadline = time.monotonic() + seconds
        while not self.buf and self._fill(deadline):
            pass
        return not self.buf

    def closed(self, timeout=3.0):
        deadline = time.monotonic() + timeout
        while self._fill(deadline):
            pass
        return self.eof

    def read_frame(self, timeout=3.0):
        head = self.read(6, timeout)
        if len(head) != 6:
            raise AssertionError("frame header cut short: %s" % head.hex())
        n = int.from_bytes(head[2:6], "big")
        rest = self.read(n + 4, timeout)
        return z.parse_frame(head + rest)

    # The program's two halves of an exchange.
    def request(self, message):
        self.send(ENQ)
        self.expect(ACK)
        self.send(z.build_frame(message))
        self.expect(ACK)
        self.send(EOT)

    def answer(self):
        self.expect(ENQ)
        self.send(ACK)
        frame = self.read_frame()
        self.send(ACK)
        self.expect(EOT)
        return frame


class PeerCase(unittest.TestCase):
    """Runs a peer on a loopback port in the background for one test."""

    def start_peer(self, scenario, **options):
        opts = dict(FAST)
        opts.update(options)
        peer = z.Peer(scenario, **opts)
        port = peer.listen_tcp(0)
        peer.start()
        self.addCleanup(peer.stop)
        return peer, port

    def connect(self, port):
        client = Client.tcp(port)
        self.addCleanup(client.close)
        return client

    def finish(self, peer, client=None):
        if client is not None:
            client.close()
        result = peer.wait(10)
        self.assertIsNotNone(result, "the peer did not end")
        return result


# ------------------------------------------------------------------------------------
# Codec
# ------------------------------------------------------------------------------------


class CodecTest(unittest.TestCase):
    def test_crc_check_value(self):
        self.assertEqual(z.crc16(b"123456789"), 0x31C3)

    def test_frames_of_known_messages(self):
        table = [
            ("41 10 FF", "10 02 00 00 00 04 41 10 10 FF 10 03 68 D7"),
            ("54 FF FF FF FF", "10 02 00 00 00 05 54 FF FF FF FF 10 03 9B C6"),
            ("10", "10 02 00 00 00 02 10 10 10 03 33 10"),  # CRC low byte 10 stays single
        ]
        for message, frame in table:
            with self.subTest(message=message):
                built = z.build_frame(bytes.fromhex(message))
                self.assertEqual(built, bytes.fromhex(frame))
                parsed = z.parse_frame(built)
                self.assertTrue(parsed.crc_ok)
                self.assertEqual(parsed.message, bytes.fromhex(message))

    def test_length_bytes_are_not_doubled(self):
        frame = z.build_frame(b"\x00" * 0x1000)
        self.assertEqual(frame[:6], bytes.fromhex("10 02 00 00 10 00"))
        self.assertEqual(len(frame), 0x1000 + 10)

    def test_repeat_runs(self):
        # (message, rle_min, wire payload)
        table = [
            (b"A" * 5, 4, "10 1B 41 05"),
            (b"A" * 3, 4, "41 41 41"),
            (b"\x10" * 6, 4, "10 1B 10 06"),              # the value byte is not doubled
            (b"\x10\x1b", 4, "10 10 1B"),                 # 1B after a doubled DLE is data
            (b"B" * 300, 4, "10 1B 42 FF 10 1B 42 2D"),   # runs longer than 255 are split
            (b"xyyyyz", 2, "78 10 1B 79 04 7A"),
        ]
        for message, rle_min, wire in table:
            with self.subTest(message=message[:8]):
                frame = z.build_frame(message, rle=True, rle_min=rle_min)
                parsed = z.parse_frame(frame)
                self.assertEqual(parsed.wire, bytes.fromhex(wire))
                self.assertEqual(parsed.length, len(bytes.fromhex(wire)))
                self.assertEqual(parsed.message, message)
                self.assertTrue(parsed.crc_ok)

    def test_crc_of_compressed_frames_either_form(self):
        message = b"\x01" + b"\x00" * 40 + b"\x10\x02"
        for crc_over in ("expanded", "received"):
            with self.subTest(crc_over=crc_over):
                frame = z.build_frame(message, rle=True, crc_over=crc_over)
                self.assertTrue(z.parse_frame(frame).crc_ok)
        self.assertNotEqual(z.build_frame(message, rle=True, crc_over="expanded"),
                            z.build_frame(message, rle=True, crc_over="received"))

    def test_round_trip_of_random_messages(self):
        import random
        rnd = random.Random(7)
        for i in range(200):
            message = bytes(rnd.choice([0x10, 0x1B, 0x00, 0xFF, rnd.randrange(256)])
                            for _ in range(rnd.randrange(1, 80)))
            for rle in (False, True):
                parsed = z.parse_frame(z.build_frame(message, start=z.SUB, rle=rle, rle_min=2))
                self.assertEqual((parsed.message, parsed.crc_ok, parsed.is_sub),
                                 (message, True, True), message.hex())

    def test_faulty_frames(self):
        good = z.build_frame(b"ABC")
        self.assertFalse(z.parse_frame(z.build_frame(b"ABC", corrupt_crc=True)).crc_ok)
        self.assertFalse(z.parse_frame(good[:-4] + b"\x10\x04" + good[-2:]).crc_ok)  # no ETX
        self.assertEqual(z.build_frame(b"ABC", length=0x80000000)[2:6], bytes.fromhex("80000000"))
        for bad in (good[:-1], b"\x10\x05" + good[2:], b""):
            with self.assertRaises(ValueError):
                z.parse_frame(bad)
        with self.assertRaises(ValueError):
            z.build_frame(None)


# ------------------------------------------------------------------------------------
# Application messages
# ------------------------------------------------------------------------------------


class ApplicationTest(unittest.TestCase):
    def test_requests_are_classified(self):
        # (request bytes, kind, session, op, programs)
        table = [
            ("00 00 00 05 4F FF 00 FF FF FF FF", "heartbeat", 0xFF, 255, []),
            ("00 00 00 05 4F 3A 00 FF FF FF FF", "heartbeat", 0x3A, 255, []),
            ("00 00 00 04 54 FF FF FF FF FF", "terminate", 0xFF, None, []),
            ("00 00 00 04 4F 3A 00 05 FF FF", "op", 0x3A, 5, []),
            ("00 00 00 06 52 3A 10 11 FF FF 00 01 00 06 52 3A 10 12 FF FF FF FF",
             "read", 0x3A, None, ["1011", "1012"]),
            ("00 00 00 0C 57 3A 10 11 00 00 01 02 41 42 FF FF FF FF", "write", 0x3A, None, ["1011"]),
        ]
        for message, kind, session, op, progs in table:
            with self.subTest(kind=kind, message=message):
                r = z.Request(bytes.fromhex(message))
                self.assertIsNone(r.error)
                self.assertEqual((r.kind, r.session, r.op, r.progs), (kind, session, op, progs))

    def test_request_builders_match_the_wire_format(self):
        login = z.login_request("secret", "", 256)
        self.assertEqual(len(login), 33)
        self.assertEqual(login[:8], bytes.fromhex("00 00 00 1B 50 FF 01 00"))
        self.assertEqual(login[16:18], b"\x03\x00")
        self.assertEqual(login[18:31], b"\0" * 13)
        self.assertEqual(z.Request(login).login_fields(),
                         {"mode": 256, "password": b"secret", "connect_data": b""})
        self.assertEqual(z.heartbeat_request(), bytes.fromhex("00 00 00 05 4F FF 00 FF FF FF FF"))
        self.assertEqual(z.terminate_request(), bytes.fromhex("00 00 00 04 54 FF FF FF FF FF"))
        self.assertEqual(z.read_request(["1011", "1012"], "ffff", "3a"), bytes.fromhex(
            "00 00 00 06 52 3A 10 11 FF FF 00 01 00 06 52 3A 10 12 FF FF FF FF"))

    def test_malformed_requests_are_reported(self):
        for message in ("00 00 00 05 4F FF", "00 00 00 09 4F FF 00 FF FF FF FF", ""):
            with self.subTest(message=message):
                self.assertIsNotNone(z.Request(bytes.fromhex(message)).error)

    def test_write_entries_are_read_back(self):
        message = z.packetise([
            bytes.fromhex("57 3A 10 11 00 00 01 02 41 42 02 01 43 FF FF 00 05 FF FF"),
            bytes.fromhex("57 3A 10 12 00 07 01 01 41 FF FF")])
        self.assertEqual(dict(z.Request(message).write_entries()),
                         {"1011": ["0000", "0005"], "1012": ["0007"]})
        self.assertEqual(z.Request(message).written(),
                         [("1011", "0000", [("01", b"AB"), ("02", b"C")]), ("1011", "0005", []),
                          ("1012", "0007", [("01", b"A")])])

    def test_login_answers(self):
        ok = z.login_answer("0F", "3a")
        packets, err = z.split_packets(ok)
        self.assertIsNone(err)
        payload = packets[0][1]
        self.assertEqual(payload[:6], bytes.fromhex("43 3A 00 00 0F 01"))
        self.assertEqual(len(payload[5:].hex()), 22)  # level, type, version, time, date
        self.assertEqual(payload[5:].hex(), "0110031243120000010124")
        # The session's password level leads the data: what the program shows as its level.
        for level in ("01", "02", "03"):
            self.assertEqual(z.split_packets(z.login_answer("0F", level=level))[0][0][1][5:6].hex(), level)
        with_feature = z.split_packets(z.login_answer("0f", feature="000102"))[0][0][1]
        self.assertEqual(len(with_feature[5:].hex()), 28)
        for code in ("FF", "F1"):
            self.assertEqual(z.split_packets(z.login_answer(code))[0][0][1],
                             bytes.fromhex("43 3A 00 00") + bytes.fromhex(code))
        busy = z.split_packets(z.login_answer("02"))[0][0][1]
        self.assertGreaterEqual(len(busy[5:].hex()), 3)

    def test_result_answers(self):
        self.assertEqual(z.fail_answer("FF", "3a"),
                         bytes.fromhex("00 00 00 05 46 3A 00 00 FF FF FF"))
        self.assertEqual(z.exec_answer(255, "00", "3a"),
                         bytes.fromhex("00 00 00 05 58 3A 00 FF 00 FF FF"))
        self.assertEqual(z.write_answer("1011", "FF", "3a"),
                         bytes.fromhex("00 00 00 0B 41 3A 10 11 FF 00 00 FF FF FF FF FF FF"))
        diag = z.write_answer("1011", "FF", "3a", {"1011": [("0001", {"02": "02"})]})
        self.assertEqual(z.split_packets(diag)[0][0][1],
                         bytes.fromhex("41 3A 10 11 FF 00 01 02 02 FF FF FF FF"))

    def test_program_data_answers(self):
        single = z.data_answer([("1011", [("0000", {"01": "4142"})])], "3a")
        self.assertEqual(single, bytes.fromhex(
            "00 00 00 0E 57 3A 10 11 00 00 01 02 41 42 FF FF FF FF FF FF"))
        two_byte_field = z.data_message("1011", [("0000", [("8001", "41")])])
        self.assertIn(bytes.fromhex("80 01 01 41"), two_byte_field)
        request = z.Request(z.read_request(["1011", "1012", "1013"], "ffff", "3a"))
        packets, err = z.split_packets(z.read_answer(request, entries=4, fields={"01": "00"}))
        self.assertIsNone(err)
        self.assertEqual([p[0] for p in packets], [0, 1, 2])
        for (_, payload), prog in zip(packets, request.progs):
            self.assertEqual(payload[:4].hex(), "573a" + prog)
            self.assertEqual(payload.count(bytes.fromhex("01 01 00 FF FF")), 4)
        one = z.Request(z.read_request("1104", "0000", "3a"))
        self.assertEqual(z.split_packets(z.read_answer(one, entries=9))[0][0][1][4:6], b"\0\0")
        for bad in ([("0000", {"01": ""})], [("0000", {"01": "00" * 128})], [("0000", {"80": "41"})]):
            with self.assertRaises(ValueError):
                z.data_message("1011", bad)

    def test_maintenance_step_shape(self):
        step = z.maintenance_step(5, "FF")
        self.assertEqual([list(a)[0] for a in step["then"]], ["answer", "delay", "answer"])
        self.assertEqual(step["then"][0]["answer"], {"exec": "F0"})


# ------------------------------------------------------------------------------------
# Scenario matching
# ------------------------------------------------------------------------------------


class MatchTest(unittest.TestCase):
    LOGIN = z.Request(z.login_request("pw"))
    BEAT = z.Request(z.heartbeat_request("3a"))
    OP5 = z.Request(z.op_request(5, b"", "3a"))
    READ = z.Request(z.read_request(["1011", "1012"], "ffff", "3a"))

    def test_match_rules(self):
        table = [
            ("any", self.LOGIN, True),
            ({}, self.READ, True),
            ("login", self.LOGIN, True),
            ("login", self.BEAT, False),
            ({"kind": "heartbeat"}, self.BEAT, True),
            ({"kind": "op"}, self.BEAT, True),     # the heartbeat is an operation too
            ({"op": 255}, self.BEAT, True),
            ({"op": [4, 5]}, self.OP5, True),
            ({"op": 5}, self.BEAT, False),
            ({"letter": "r"}, self.READ, True),
            ({"prog": "1012"}, self.READ, True),
            ({"progs": ["1011", "1012"]}, self.READ, True),
            ({"progs": ["1011"]}, self.READ, False),
            ({"entry": "FFFF"}, self.READ, True),
            ({"prefix": "0000001b50ff"}, self.LOGIN, True),
            ({"contains": "7077"}, self.LOGIN, True),  # "pw"
            ({"hex": z.heartbeat_request("3a").hex()}, self.BEAT, True),
            ({"session": "3a", "kind": "read"}, self.READ, True),
            ({"session": "3b", "kind": "read"}, self.READ, False),
            ({"packets": 2}, self.READ, True),
        ]
        for step_spec, request, expected in table:
            with self.subTest(step_spec=step_spec, request=request.kind):
                self.assertEqual(z._compile_match(step_spec)(request), expected)

    def test_from_nth_counts_the_earlier_requests_that_fit(self):
        rule = z._compile_match({"kind": "read", "prog": "4200", "from_nth": 2})
        reads = [z.Request(z.read_request(p, "ffff", "3a")) for p in ("4200", "1011", "4200", "4200")]
        history = [self.LOGIN] + reads
        for number, req in enumerate(history):
            req._history, req._number = history, number
        self.assertEqual([rule(r) for r in history], [False, False, False, True, True])

    def test_from_nth_step_takes_the_same_read_whichever_order_the_others_came_in(self):
        # A read the program makes twice (once as the session starts, once later): the step
        # for the second must not take the first, whether it came before or after the
        # subscription.
        scenario = {"steps": [{"name": "login", "match": "login"},
                              {"name": "subscribe", "match": {"op": 14}},
                              {"name": "second", "match": {"kind": "read", "prog": "4200", "from_nth": 2}}],
                    "always": [{"name": "read", "match": "read"}]}
        subscribe = z.op_request(14, b"", "3a")
        read = z.read_request("4200", "ffff", "3a")
        orders = {"read first": [z.login_request("pw"), read, subscribe, read],
                  "subscription first": [z.login_request("pw"), subscribe, read, read]}
        for order, messages in orders.items():
            with self.subTest(order=order):
                peer = z.Peer(scenario)
                taken = []
                for m in messages:
                    req = z.Request(m)
                    req._history, req._number = peer.requests, len(peer.requests)
                    peer.requests.append(req)
                    step = peer._take("request", lambda s: s.match(req))
                    taken.append(step.name if step else None)
                self.assertEqual(taken[-1], "second")
                self.assertEqual(taken.count("second"), 1)
                self.assertTrue(peer._done())

    def test_bad_scenarios_are_refused(self):
        bad = [
            {"steps": [{"match": {"colour": "red"}}]},
            {"steps": [{"match": "login", "frame": "maybe"}]},
            {"steps": [{"match": "login", "then": [{"answer": "00", "drop": True}]}]},
            {"steps": [{"match": "login", "then": [{"shout": 1}]}]},
            {"steps": [{"match": "login", "whatever": 1}]},
            {"options": {"speed": 3}},
            {"always": [{"enq": "nak"}]},
            {"steps": [{"match": {"kind": "dance"}}]},
            {"steps": [{"match": {"kind": "read", "from_nth": 0}}]},
            {"steps": [{"match": {"kind": "read", "from_nth": "2"}}]},
        ]
        for step_spec in bad:
            with self.subTest(step_spec=step_spec):
                with self.assertRaises(z.ScenarioError):
                    z.Scenario(step_spec)

    def test_sequence_with_optional_unlimited_and_always_steps(self):
        peer = z.Peer({
            "steps": [
                {"name": "login", "match": "login"},
                {"name": "reads", "match": "read", "times": "*"},
                {"name": "op5", "match": {"op": 5}, "times": 2},
                {"name": "maybe", "match": "read", "optional": True},
                {"name": "bye", "match": "terminate"},
            ],
            "always": [{"name": "beat", "match": "heartbeat"}]})
        terminate = z.Request(z.terminate_request("3a"))

        def take(req):
            step = peer._take("request", lambda s: s.match(req))
            return step.name if step else None

        sequence = [(self.READ, None), (self.LOGIN, "login"), (self.BEAT, "beat"),
                    (self.READ, "reads"), (self.READ, "reads"), (self.OP5, "op5"),
                    (terminate, None), (self.BEAT, "beat"), (self.OP5, "op5"),
                    (terminate, "bye"), (self.LOGIN, None)]
        for req, expected in sequence:
            self.assertEqual(take(req), expected, req)
        self.assertTrue(peer._done())


# ------------------------------------------------------------------------------------
# Hand-shake over loopback TCP
# ------------------------------------------------------------------------------------


LOGIN_SCENARIO = [
    {"name": "login", "match": "login", "then": [{"answer": {"login": "0F"}}]},
    {"name": "bye", "match": "terminate"},
]


class HandshakeTest(PeerCase):
    def test_login_and_terminate(self):
        peer, port = self.start_peer(LOGIN_SCENARIO)
        client = self.connect(port)
        login = z.login_request("1234", "", 0)
        client.request(login)
        frame = client.answer()
        self.assertFalse(frame.is_sub)
        self.assertEqual(frame.message, z.login_answer("0F", "3a"))
        client.request(z.terminate_request("3a"))
        result = self.finish(peer, client)
        self.assertTrue(result.ok, result)
        self.assertEqual(result.received, bytes(client.sent))
        self.assertEqual([r.kind for r in result.requests], ["login", "terminate"])
        self.assertEqual(result.requests[0].message, login)

    def test_login_result_codes(self):
        for code in ("0F", "02", "FF", "F1"):
            with self.subTest(code=code):
                peer, port = self.start_peer(
                    [{"match": "login", "then": [{"answer": {"login": code, "session": "07"}}]}])
                client = self.connect(port)
                client.request(z.login_request("pw"))
                payload = z.split_packets(client.answer().message)[0][0][1]
                self.assertEqual(payload[:5], bytes.fromhex("43 07 00 00") + bytes.fromhex(code))
                self.assertTrue(self.finish(peer, client).ok)

    def test_group_read_reflects_the_programs_asked_for(self):
        peer, port = self.start_peer(
            [{"match": "read", "then": [{"answer": {"read": {"entries": 3,
                                                             "fields": {"01": "4142", "02": "10"}}}}]}])
        client = self.connect(port)
        client.request(z.read_request(["1011", "1012"], "ffff", "5c"))
        packets, err = z.split_packets(client.answer().message)
        self.assertIsNone(err)
        self.assertEqual([p[:4].hex() for _, p in packets], ["575c1011", "575c1012"])
        self.assertEqual(packets[0][1][4:].hex(),
                         "0000010241420201" "10ffff" "0001010241420201" "10ffff"
                         "0002010241420201" "10ffff" "ffff")
        self.assertTrue(self.finish(peer, client).ok)

    def test_system_answers_reads_from_its_file_and_keeps_writes(self):
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        path = os.path.join(folder, "system.zvk")
        with open(path, "w") as f:
            f.write('<?xml version="1.0"?><Data-file><Prog-group name="System Config">'
                    '<Prog-item name="1011"><Prog-entry name="0000"><Prog-data name="01">4142</Prog-data>'
                    '<Prog-data name="02"></Prog-data></Prog-entry>'
                    '<Prog-entry name="0001"><Prog-data name="01">43</Prog-data></Prog-entry></Prog-item>'
                    '</Prog-group></Data-file>')
        peer, port = self.start_peer({"system": path, "always": [
            {"match": "read", "then": [{"answer": {"system": "read"}}]},
            {"match": "write", "then": [{"answer": {"system": "write"}}]}]})
        client = self.connect(port)
        client.request(z.read_request(["1011"], "ffff", "5c"))
        packets, _ = z.split_packets(client.answer().message)
        # The empty field is left out; both entries come in file order.
        self.assertEqual(packets[0][1].hex(), "575c1011" "000001024142ffff" "0001010143ffff" "ffff")
        write = z.packetise([bytes.fromhex("57 5C 10 11 00 01 01 02 58 59 FF FF")])
        client.request(write)
        packets, _ = z.split_packets(client.answer().message)
        self.assertEqual(packets[0][1][:5], b"A\x5c\x10\x11\xff")
        client.request(z.read_request(["1011"], "0001", "5c"))
        packets, _ = z.split_packets(client.answer().message)
        self.assertEqual(packets[0][1].hex(), "575c1011" "000101025859ffff" "ffff")
        # A program the system does not hold (a status program) gets one zero field.
        client.request(z.read_request(["1200"], "ffff", "5c"))
        packets, _ = z.split_packets(client.answer().message)
        self.assertEqual(packets[0][1].hex(), "575c1200" "0000010100ffff" "ffff")
        result = self.finish(peer, client)
        self.assertEqual(result.errors, [])
        written = [r.written() for r in result.requests if r.kind == "write"]
        self.assertEqual(written, [[("1011", "0001", [("01", b"XY")])]])

    def test_system_answers_a_group_read_in_part(self):
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        path = os.path.join(folder, "system.zvk")
        with open(path, "w") as f:
            f.write('<?xml version="1.0"?><Data-file><Prog-group name="System Config">'
                    '<Prog-item name="1011"><Prog-entry name="0000"><Prog-data name="01">41</Prog-data>'
                    '</Prog-entry></Prog-item>'
                    '<Prog-item name="1021"><Prog-entry name="0000"><Prog-data name="01">42</Prog-data>'
                    '</Prog-entry></Prog-item>'
                    '<Prog-item name="1022"><Prog-entry name="0000"><Prog-data name="01">43</Prog-data>'
                    '</Prog-entry></Prog-item></Prog-group></Data-file>')
        peer, port = self.start_peer({"system": path, "steps": [
            {"match": "read", "then": [{"answer": {"system": "read", "leave_out": ["1011"]}}]},
            {"match": "read", "then": [{"answer": {"system": "read", "refuse": {"1021": "01"}}}]}]})
        client = self.connect(port)
        client.request(z.read_request(["1011", "1021", "1022"], "ffff", "5c"))
        packets, err = z.split_packets(client.answer().message)
        self.assertIsNone(err)
        self.assertEqual([p.hex() for _, p in packets], ["575c1021" "0000010142ffff" "ffff",
                                                         "575c1022" "0000010143ffff" "ffff"])
        client.request(z.read_request(["1011", "1021", "1022"], "ffff", "5c"))
        packets, _ = z.split_packets(client.answer().message)
        self.assertEqual([p.hex() for _, p in packets], ["575c1011" "0000010141ffff" "ffff",
                                                         "465c102101",
                                                         "575c1022" "0000010143ffff" "ffff"])
        self.assertEqual(self.finish(peer, client).errors, [])

    def test_heartbeats_answered_any_time_and_inactivity(self):
        peer, port = self.start_peer({
            "steps": [{"match": "login", "then": [{"answer": {"login": "0F"}}]},
                      {"match": "write", "then": [{"answer": {"write_answer": "FF"}}]},
                      {"match": "heartbeat", "then": [{"answer": {"fail": "FF"}}]}],
            "always": [{"match": "heartbeat", "then": [{"answer": {"exec": "00"}}]}]})
        client = self.connect(port)
        client.request(z.login_request("pw"))
        client.answer()
        client.request(z.heartbeat_request("3a"))
        self.assertEqual(client.answer().message, z.exec_answer(255, "00", "3a"))
        write = z.packetise([bytes.fromhex("57 3A 10 11 00 00 01 02 41 42 FF FF")])
        client.request(write)
        self.assertEqual(client.answer().message, z.write_answer("1011", "FF", "3a"))
        client.request(z.heartbeat_request("3a"))
        self.assertEqual(client.answer().message, z.fail_answer("FF", "3a"))
        self.assertTrue(self.finish(peer, client).ok)

    def test_maintenance_pending_then_final_code(self):
        peer, port = self.start_peer([z.maintenance_step(5, "01", pending_delay=0.1)])
        client = self.connect(port)
        client.request(z.op_request(5, b"", "3a"))
        self.assertEqual(client.answer().message, z.exec_answer(5, "F0", "3a"))
        # The final answer comes on its own; the program sends nothing for it.
        self.assertEqual(client.answer().message, z.exec_answer(5, "01", "3a"))
        self.assertTrue(self.finish(peer, client).ok)

    def test_unsolicited_subscription_message(self):
        peer, port = self.start_peer([
            {"match": "login", "then": [{"answer": {"login": "0F"}}]},
            {"do": [{"answer": {"items": [{"prog": "1011", "entries": [
                {"entry": "0001", "fields": {"01": "41"}}]}]}, "sub": True}]}])
        client = self.connect(port)
        client.request(z.login_request("pw"))
        client.answer()
        frame = client.answer()
        self.assertTrue(frame.is_sub)
        self.assertEqual(frame.message, z.data_answer([("1011", [("0001", {"01": "41"})])], "3a"))
        self.assertTrue(self.finish(peer, client).ok)

    def test_compressed_answer(self):
        items = [{"prog": "1011", "entries": [{"entry": "0000", "fields": {"01": "00" * 40}}]}]
        peer, port = self.start_peer([{"match": "read", "then": [
            {"answer": {"items": items}, "rle": True}]}])
        client = self.connect(port)
        client.request(z.read_request("1011", "ffff", "3a"))
        frame = client.answer()
        self.assertTrue(frame.had_runs)
        self.assertIn(bytes.fromhex("10 1B 00 28"), frame.wire)
        self.assertEqual(frame.message, z.data_answer(items, "3a"))
        self.assertTrue(self.finish(peer, client).ok)

    def test_mismatches_end_the_run_quickly_and_fail(self):
        # (scenario, what the client does, text expected among the errors)
        def send_read(client):
            client.request(z.read_request("1011", "ffff", "3a"))

        def send_bad_crc(client):
            client.send(ENQ)
            client.expect(ACK)
            client.send(z.build_frame(z.heartbeat_request(), corrupt_crc=True))
            client.expect(NAK)

        def stay_silent(client):
            pass

        def cut_frame(client):
            client.send(ENQ)
            client.expect(ACK)
            client.send(z.build_frame(z.heartbeat_request())[:9])

        table = [
            (LOGIN_SCENARIO, send_read, "unexpected read request"),
            ([{"match": "any"}], send_bad_crc, "bad CRC"),
            (LOGIN_SCENARIO, stay_silent, "idle for"),
            ([{"match": "any"}], cut_frame, "frame cut short"),
        ]
        for scenario, action, text in table:
            with self.subTest(text=text):
                started = time.monotonic()
                peer, port = self.start_peer(scenario, idle=0.5, frame_timeout=0.3)
                client = self.connect(port)
                action(client)
                result = peer.wait(10)
                client.close()
                self.assertFalse(result.ok)
                self.assertTrue(any(text in e for e in result.errors), result.errors)
                self.assertLess(time.monotonic() - started, 5)

    def test_no_connection_is_bounded(self):
        peer = z.Peer(LOGIN_SCENARIO, time_limit=0.5)
        peer.listen_tcp(0)
        started = time.monotonic()
        result = peer.run()
        self.assertLess(time.monotonic() - started, 3)
        self.assertFalse(result.ok)
        self.assertEqual(result.steps_left, ["login", "bye"])


# ------------------------------------------------------------------------------------
# Fault cues
# ------------------------------------------------------------------------------------


class FaultCueTest(PeerCase):
    def test_frame_cues(self):
        for cue in ("nak", "silent", "drop"):
            with self.subTest(cue=cue):
                peer, port = self.start_peer([{"match": "login", "frame": cue,
                                               "then": [{"answer": {"login": "0F"}}]}])
                client = self.connect(port)
                client.send(ENQ)
                client.expect(ACK)
                client.send(z.build_frame(z.login_request("pw")))
                if cue == "nak":
                    client.expect(NAK)
                    self.assertTrue(client.quiet(0.3))
                elif cue == "silent":
                    self.assertTrue(client.quiet(0.5))
                else:
                    self.assertTrue(client.closed())
                self.assertTrue(self.finish(peer, client).ok)

    def test_enq_cues_apply_to_their_own_step_only(self):
        for cue, reply in (("nak", NAK), ("silent", b""), ("drop", b"")):
            with self.subTest(cue=cue):
                peer, port = self.start_peer([{"enq": cue}] + LOGIN_SCENARIO)
                client = self.connect(port)
                client.send(ENQ)
                if reply:
                    client.expect(reply)
                elif cue == "silent":
                    self.assertTrue(client.quiet(0.3))
                else:
                    self.assertTrue(client.closed())
                    client.close()
                    client = self.connect(port)  # the program comes back
                client.request(z.login_request("pw"))
                client.answer()
                client.request(z.terminate_request("3a"))
                result = self.finish(peer, client)
                self.assertTrue(result.ok, result)

    def test_corrupt_crc_is_sent_again_after_nak(self):
        peer, port = self.start_peer([{"match": "login", "then": [
            {"answer": {"login": "0F"}, "corrupt_crc": True}]}])
        client = self.connect(port)
        client.request(z.login_request("pw"))
        client.expect(ENQ)
        client.send(ACK)
        bad = client.read_frame()
        self.assertFalse(bad.crc_ok)
        client.send(NAK)
        good = client.read_frame()
        self.assertTrue(good.crc_ok)
        self.assertEqual(good.message, bad.message)
        client.send(ACK)
        client.expect(EOT)
        self.assertTrue(self.finish(peer, client).ok)

    def test_acknowledging_a_corrupt_frame_is_reported(self):
        peer, port = self.start_peer([{"match": "login", "then": [
            {"answer": {"login": "0F"}, "corrupt_crc": True}]}])
        client = self.connect(port)
        client.request(z.login_request("pw"))
        self.assertFalse(client.answer().crc_ok)
        result = self.finish(peer, client)
        self.assertIn("the program acknowledged a frame with a bad CRC", result.errors)

    def test_delay_acknowledges_repeated_enq_and_keeps_other_input(self):
        peer, port = self.start_peer([
            {"match": "login", "then": [{"delay": 0.6}, {"answer": {"login": "0F"}}]},
            {"match": "terminate"}])
        client = self.connect(port)
        started = time.monotonic()
        client.request(z.login_request("pw"))
        client.send(ENQ)  # the program's keep-alive while it waits for the answer
        client.expect(ACK, timeout=0.4)
        client.answer()
        self.assertGreaterEqual(time.monotonic() - started, 0.55)
        client.request(z.terminate_request("3a"))
        self.assertTrue(self.finish(peer, client).ok)

    def test_garbage_raw_text_and_tar_codes(self):
        peer, port = self.start_peer([{"match": "any", "then": [
            {"garbage": 64}, {"text": "ZVKUpdaterReady"}, {"raw": "10 F0"},
            {"tar": "01"}, {"control": "EOT"}, {"answer": z.exec_answer(3, "FF").hex()}]}])
        client = self.connect(port)
        client.request(z.op_request(3, b"\xff", "3a"))
        skipped = client.skip_until(b"ZVKUpdaterReady")
        self.assertEqual(len(skipped), 64)
        self.assertNotIn(z.DLE, skipped)
        client.expect(bytes.fromhex("10 F0 10 01 10 04"))
        self.assertEqual(client.answer().message, z.exec_answer(3, "FF"))
        self.assertTrue(self.finish(peer, client).ok)

    def test_malformed_answer_frames(self):
        for action, check in (({"truncate": 8}, lambda f: len(f) == 8),
                              ({"length": 0x80000000}, lambda f: f[2:6] == b"\x80\0\0\0")):
            with self.subTest(action=action):
                action = dict(action, answer={"exec": "FF"})
                peer, port = self.start_peer([{"match": "any", "then": [action]}])
                client = self.connect(port)
                client.request(z.op_request(3, b"\xff", "3a"))
                client.expect(ENQ)
                client.send(ACK)
                client.quiet(0.3)
                self.assertTrue(check(bytes(client.buf)), client.buf.hex())
                self.assertTrue(self.finish(peer, client).ok)

    def test_dropped_link_then_new_login(self):
        peer, port = self.start_peer([
            {"match": "login", "then": [{"answer": {"login": "0F"}}, {"drop": True}]},
            {"match": "login", "then": [{"answer": {"login": "0F"}}]}])
        first = self.connect(port)
        first.request(z.login_request("pw"))
        first.answer()
        self.assertTrue(first.closed())
        second = self.connect(port)
        second.request(z.login_request("pw"))
        second.answer()
        result = self.finish(peer, second)
        self.assertTrue(result.ok, result)
        self.assertEqual(result.connections, 2)

    def test_unexpected_request_can_be_refused(self):
        peer, port = self.start_peer([], unexpected="nak")
        client = self.connect(port)
        client.send(ENQ)
        client.expect(ACK)
        client.send(z.build_frame(z.heartbeat_request()))
        client.expect(NAK)
        self.assertFalse(self.finish(peer, client).ok)

    def test_end_action_stops_at_once(self):
        peer, port = self.start_peer([{"match": "any", "then": [{"end": True}]},
                                      {"match": "terminate"}])
        client = self.connect(port)
        client.request(z.heartbeat_request())
        self.assertTrue(client.closed())
        self.assertTrue(self.finish(peer, client).ok)


class FaultSwitchTest(PeerCase):
    """A system that goes wrong after serving some requests, until the program comes back."""

    SCENARIO = {"steps": [{"name": "login", "match": "login", "then": [{"answer": {"login": "0F"}}]},
                          {"name": "login again", "match": "login",
                           "then": [{"answer": {"login": "0F"}}]}],
                "always": [{"match": "heartbeat", "then": [{"answer": {"exec": "00"}}]}]}

    def login(self, client):
        client.request(z.login_request("pw"))
        client.answer()

    def test_silent_after_n_requests_until_a_new_connection(self):
        peer, port = self.start_peer(dict(self.SCENARIO, options={"fault": "silent", "fault_after": 2}))
        first = self.connect(port)
        self.login(first)
        first.request(z.heartbeat_request("3a"))
        first.answer()
        first.send(ENQ)
        self.assertTrue(first.quiet(0.4))  # the third request's ENQ: nothing
        first.send(z.build_frame(z.heartbeat_request("3a")))
        self.assertTrue(first.quiet(0.3))
        first.close()
        second = self.connect(port)
        self.login(second)  # the fault is over with the new connection
        result = self.finish(peer, second)
        self.assertTrue(result.ok, result)
        self.assertEqual(len(result.requests), 4)

    def test_silence_ends_after_the_program_was_quiet(self):
        peer, port = self.start_peer(dict(self.SCENARIO, options={
            "fault": "silent", "fault_after": 1, "fault_quiet": 0.5}))
        client = self.connect(port)
        self.login(client)
        client.send(ENQ)
        self.assertTrue(client.quiet(0.3))
        time.sleep(0.6)  # the program gives up and says nothing
        self.login(client)
        result = self.finish(peer, client)
        self.assertTrue(result.ok, result)

    def test_nak_every_request_after_a_count_or_from_a_match(self):
        for start in ({"fault_after": 1}, {"fault_at": {"kind": "heartbeat"}, "fault_after": 5}):
            with self.subTest(start=start):
                peer, port = self.start_peer(dict(self.SCENARIO, options=dict(start, fault="nak")))
                first = self.connect(port)
                self.login(first)  # before the fault: served
                for _ in range(2):
                    first.send(ENQ)
                    first.expect(ACK)  # the system takes the ENQ, then refuses the frame
                    first.send(z.build_frame(z.heartbeat_request("3a")))
                    first.expect(NAK)
                first.close()
                second = self.connect(port)
                self.login(second)
                result = self.finish(peer, second)
                self.assertTrue(result.ok, result)

    def test_bad_crc_on_every_answer(self):
        peer, port = self.start_peer(dict(self.SCENARIO, options={"fault": "bad_crc", "fault_after": 1}))
        first = self.connect(port)
        self.login(first)
        first.request(z.heartbeat_request("3a"))
        first.expect(ENQ)
        first.send(ACK)
        for _ in range(2):  # the first copy and the one copy sent again, both bad
            self.assertFalse(first.read_frame().crc_ok)
            first.send(NAK)
        first.expect(EOT)  # the system gives the answer up
        first.close()
        second = self.connect(port)
        self.login(second)
        result = self.finish(peer, second)
        self.assertTrue(result.ok, result)

    def test_unknown_fault_is_refused(self):
        with self.assertRaises(z.ScenarioError):
            z.Scenario({"options": {"fault": "noise"}})


# ------------------------------------------------------------------------------------
# Voice-mail transfers
# ------------------------------------------------------------------------------------

VM_ENTRIES = [{"name": "400/", "type": "V"},
              {"name": "400/G01.VRB", "type": "G", "size": 700},
              {"name": "408/", "type": "V"},
              {"name": "408/M0001.VRB", "type": "M", "data": "41" * 512}]
CODE = {name: bytes([z.DLE, code]) for name, code in
        (("start", 0x01), ("go", 0x02), ("done", 0xF0), ("abort", 0xFF), ("badhdr", 0xE1))}


def vm_op(op):
    """The backup (11) or restore (12) request of every mailbox with both message kinds."""
    return {"name": "vm op %d" % op, "match": {"op": op}, "then": [{"answer": {"exec": "FF"}}]}


class VoiceMailTest(PeerCase):
    def backup_peer(self, **params):
        step = vm_op(11)
        step["then"].append({"vm_backup": dict({"entries": VM_ENTRIES, "mtime": 1700000000}, **params)})
        peer, port = self.start_peer([step])
        client = self.connect(port)
        client.request(z.op_request(11, "ffff ffff 0007", "3a"))
        self.assertEqual(client.answer().message, z.exec_answer(11, "FF", "3a"))
        return peer, client

    def test_backup_streams_a_tar_the_program_paces(self):
        peer, client = self.backup_peer()
        stream = bytearray()
        client.send(CODE["start"])
        stream += client.read(512)
        # The mailbox header has no data: each 10 02 brings the next header, or the data of
        # the entry whose header came last.
        for blocks in (1, 2, 1, 1, 1, 1, 1):
            client.send(CODE["go"])
            stream += client.read(512 * blocks)
        self.assertTrue(client.quiet(0.2), "nothing after the second null header")
        client.send(CODE["done"])
        result = self.finish(peer, client)
        self.assertTrue(result.ok, result)
        self.assertEqual(len(stream), 9 * 512)
        self.assertEqual(bytes(stream[-1024:]), bytes(1024))
        with tarfile.open(fileobj=io.BytesIO(bytes(stream))) as tar:
            members = tar.getmembers()
            self.assertEqual([(m.name, m.type, m.size) for m in members],
                             [("400/", b"V", 0), ("400/G01.VRB", b"G", 700), ("408/", b"V", 0),
                              ("408/M0001.VRB", b"M", 512)])
            self.assertEqual(tar.extractfile(members[1]).read(), z.vm_pattern(700))
            self.assertEqual((members[1].mtime, members[1].mode, members[1].uname), (1700000000, 0o700, "root"))
        self.assertEqual(stream[257:265], b"ustar  \0")
        self.assertEqual(z.vm_header_fields(stream[:512]), ("400/", "V", 0))

    def test_backup_ended_early_by_the_program(self):
        # (ending code sent after the first header, the scenario's expected end, ok)
        for code, end, ok in (("abort", "f0", False), ("abort", "ff", True), ("done", "f0", False)):
            with self.subTest(code=code, end=end):
                peer, client = self.backup_peer(end=end)
                client.send(CODE["start"])
                self.assertEqual(len(client.read(512)), 512)
                client.send(CODE[code])
                result = self.finish(peer, client)
                self.assertEqual(result.ok, ok, result.errors)

    def restore_peer(self, **params):
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        saved = os.path.join(folder, "restored.vrb")
        step = vm_op(12)
        step["then"].append({"vm_restore": dict({"save": saved, "start_delay": 0.05}, **params)})
        peer, port = self.start_peer([step])
        client = self.connect(port)
        client.request(z.op_request(12, "ffff ffff 0007", "3a"))
        client.answer()
        client.expect(CODE["start"])
        return peer, client, saved

    def test_restore_answers_each_header_and_entry_and_saves_what_came(self):
        parts = z.vm_stream_parts(VM_ENTRIES)
        peer, client, saved = self.restore_peer()
        for header, data in parts[:-2]:
            client.send(header)
            client.expect(CODE["go"])
            if data:
                client.send(data)
                client.expect(CODE["go"])
        client.send(bytes(512))
        client.expect(CODE["go"])
        client.send(bytes(512))
        client.expect(CODE["done"])
        result = self.finish(peer, client)
        self.assertTrue(result.ok, result)
        with open(saved, "rb") as f:
            stream = f.read()
        self.assertEqual(stream, b"".join(h + d for h, d in parts))
        with tarfile.open(saved) as tar:
            self.assertEqual([m.name for m in tar.getmembers()], [e["name"] for e in VM_ENTRIES])
        entries = [(e["name"], e["answer"]) for e in result.events if e["ev"] == "vm_entry"]
        self.assertEqual(entries, [(e["name"], "02") for e in VM_ENTRIES])

    def test_restore_skip_answers_and_cancel_blocks(self):
        # An entry the system declines sends no data; cancel blocks end the stream early.
        parts = z.vm_stream_parts(VM_ENTRIES)
        peer, client, saved = self.restore_peer(answers={"400/G01.VRB": "12"}, end="cancel")
        for header, answer in ((parts[0][0], "go"), (parts[1][0], None)):
            client.send(header)
            client.expect(CODE[answer] if answer else bytes.fromhex("10 12"))
        for answer in ("go", "done"):
            client.send(b"\x11" * 512)
            client.expect(CODE[answer])
        result = self.finish(peer, client)
        self.assertTrue(result.ok, result)
        with open(saved, "rb") as f:
            self.assertEqual(f.read(), parts[0][0] + parts[1][0])

    def test_restore_refuses_a_bad_header(self):
        header = bytearray(z.vm_stream_parts(VM_ENTRIES)[1][0])
        header[0] ^= 0x01  # the name changes, the checksum does not
        peer, client, _ = self.restore_peer()
        client.send(bytes(header))
        client.expect(CODE["badhdr"])
        result = self.finish(peer, client)
        self.assertFalse(result.ok)
        self.assertIn("wrong checksum", " ".join(result.errors))

    def test_signed_checksum_of_a_high_byte(self):
        header = bytearray(z.vm_tar_entry("301/x", "G")[0])
        header[5] = 0xE9  # counted as -23, as the program does
        total = sum(b - 256 if b > 127 else b for b in header[:148] + b" " * 8 + header[156:])
        header[148:156] = (b"%o" % total).ljust(8, b" ")
        self.assertEqual(z.vm_header_fields(header)[0], "301/x\xe9")


# ------------------------------------------------------------------------------------
# Modem and serial links
# ------------------------------------------------------------------------------------


@unittest.skipUnless(hasattr(os, "openpty"), "needs ptys")
class SerialAndModemTest(unittest.TestCase):
    def run_pty_peer(self, scenario, **options):
        opts = dict(FAST)
        opts.update(options)
        peer = z.Peer(scenario, **opts)
        path = peer.open_pty()
        peer.start()
        self.addCleanup(peer.stop)
        client = Client.tty(path)
        self.addCleanup(client.close)
        return peer, client

    def test_modem_dialogue_then_session_then_hang_up(self):
        peer, client = self.run_pty_peer({
            "modem": True,
            "steps": [{"at": "ATZ"},
                      {"at": "ATDT", "reply": "CONNECT 19200"},
                      {"match": "login", "then": [{"answer": {"login": "0F"}}]},
                      {"at": "+++"},
                      {"at": "ATH"}]})
        for command, reply in (("ATZ", "OK"), ("ATQ0V1E0X4", "OK"), ("ATDT5551234", "CONNECT 19200")):
            client.send(command.encode() + b"\r")
            client.expect(("\r\n%s\r\n" % reply).encode())
        client.request(z.login_request("pw"))
        client.answer()
        client.send(b"+++")
        client.expect(b"\r\nOK\r\n")
        client.send(b"ATH\r")
        client.expect(b"\r\nOK\r\n")
        result = peer.wait(10)
        self.assertTrue(result.ok, result)
        self.assertIn(b"ATDT5551234\r", result.received)

    def test_modem_answers_to_dialling(self):
        for reply in ("BUSY", "NO CARRIER", "NO DIALTONE", None):
            with self.subTest(reply=reply):
                peer, client = self.run_pty_peer({"modem": {"echo": True}, "steps": [
                    {"at": "ATDT", "reply": reply}]})
                client.send(b"ATZ\r")
                client.expect(b"ATZ\r\r\nOK\r\n")
                client.send(b"ATDT1\r")
                client.expect(b"ATDT1\r")
                if reply is None:
                    self.assertTrue(client.quiet(0.3))
                else:
                    client.expect(("\r\n%s\r\n" % reply).encode())
                self.assertTrue(peer.wait(10).ok)

    def test_carrier_lost_in_data_mode(self):
        peer, client = self.run_pty_peer({"modem": True, "steps": [
            {"match": "login", "then": [{"modem": "NO CARRIER"}]}]})
        client.send(b"ATDT1\r")
        client.expect(b"\r\nCONNECT 19200\r\n")
        client.request(z.login_request("pw"))
        client.expect(b"\r\nNO CARRIER\r\n")
        client.send(b"ATZ\r")  # back in command mode
        client.expect(b"\r\nOK\r\n")
        self.assertTrue(peer.wait(10).ok)

    @unittest.skipUnless(shutil.which("socat"), "needs socat")
    def test_session_over_a_socat_pty_pair(self):
        tmp = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, tmp, True)
        a, b = os.path.join(tmp, "peer"), os.path.join(tmp, "program")
        socat = subprocess.Popen(["socat", "pty,raw,echo=0,link=" + a,
                                  "pty,raw,echo=0,link=" + b],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(socat.wait, 5)
        self.addCleanup(socat.terminate)
        deadline = time.monotonic() + 5
        while not (os.path.exists(a) and os.path.exists(b)):
            self.assertLess(time.monotonic(), deadline, "socat made no ptys")
            time.sleep(0.02)
        peer = z.Peer(LOGIN_SCENARIO, **FAST)
        peer.open_serial(a)
        peer.start()
        self.addCleanup(peer.stop)
        client = Client.tty(b)
        self.addCleanup(client.close)
        client.request(z.login_request("pw"))
        self.assertEqual(client.answer().message, z.login_answer("0F"))
        big = z.packetise([b"W\x3a\x10\x11" + bytes(9000)])  # more than two 4096-byte pieces
        client.request(big)
        client.request(z.terminate_request("3a"))
        # socat keeps the pair open after the program closes its end: the peer ends on
        # its own once the last step is done and the line stays quiet (linger).
        result = peer.wait(10)
        self.assertFalse(result.ok)  # the write was not in the scenario
        self.assertEqual(result.received, bytes(client.sent))
        self.assertEqual([r.message for r in result.requests][1], big)
        self.assertEqual(len(result.errors), 1, result.errors)


# ------------------------------------------------------------------------------------
# Command line
# ------------------------------------------------------------------------------------


class CommandLineTest(unittest.TestCase):
    def launch(self, scenario, *extra):
        tmp = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, tmp, True)
        path = os.path.join(tmp, "scenario.json")
        with open(path, "w") as f:
            json.dump(scenario, f)
        record = os.path.join(tmp, "out.bin")
        transcript = os.path.join(tmp, "events.jsonl")
        proc = subprocess.Popen(
            [sys.executable, os.path.join(HERE, "zvkpeer.py"), "--tcp", "0", "--scenario", path,
             "--record", record, "--transcript", transcript, "--time-limit", "15",
             "--idle", "2", "--linger", "0.3"] + list(extra),
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.addCleanup(proc.wait, 5)
        self.addCleanup(lambda: proc.poll() is None and proc.kill())
        ready = select.select([proc.stdout], [], [], 10)[0]
        self.assertTrue(ready, "no LISTENING line")
        line = proc.stdout.readline().split()
        self.assertEqual(line[0], "LISTENING")
        return proc, int(line[1]), record, transcript

    def test_session_through_the_command_line(self):
        proc, port, record, transcript = self.launch(LOGIN_SCENARIO)
        client = Client.tcp(port)
        client.request(z.login_request("pw"))
        client.answer()
        client.request(z.terminate_request("3a"))
        client.close()
        out, err = proc.communicate(timeout=10)
        self.assertEqual(proc.returncode, 0, err)
        self.assertIn("RESULT ok", out)
        with open(record, "rb") as f:
            self.assertEqual(f.read(), bytes(client.sent))
        with open(transcript) as f:
            events = [json.loads(line) for line in f]
        self.assertEqual([e["kind"] for e in events if e["ev"] == "request"], ["login", "terminate"])

    def test_failed_scenario_exits_non_zero(self):
        proc, port, _, _ = self.launch(LOGIN_SCENARIO, "--idle", "0.5")
        client = Client.tcp(port)
        client.request(z.heartbeat_request())
        client.close()
        out, err = proc.communicate(timeout=10)
        self.assertEqual(proc.returncode, 1)
        self.assertIn("unexpected heartbeat request", err)
        self.assertIn("STEP NOT REACHED login", err)

    def test_bad_scenario_exits_with_usage_error(self):
        proc = subprocess.run([sys.executable, os.path.join(HERE, "zvkpeer.py"), "--tcp", "0",
                               "--scenario", '{"steps": [{"match": {"nope": 1}}]}'],
                              capture_output=True, text=True, timeout=10)
        self.assertEqual(proc.returncode, 2)
        self.assertIn("unknown match key", proc.stderr)


if __name__ == "__main__":
    unittest.main()
