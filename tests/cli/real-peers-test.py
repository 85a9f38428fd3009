#!/usr/bin/python3
"""ombrixa-cli --pass-through with programs no one here wrote on the link: mbpoll as a Modbus RTU
master against a pymodbus slave on the far side of a socat pseudo-terminal pair; pyserial
setting baud rates and passing every byte value, and stty reading the rate, against a
pseudo-terminal pair the test holds.

Debian's python3 runs it, as Debian's packages of pymodbus and pyserial are installed for it.
Exits 77 (a skip to CTest) with the name of what is missing when a package is not installed.

Environment: OMBRIXA_CLI, the program under test.
"""

import fcntl
import importlib.util
import logging
import os
import queue
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import threading
import time
import tty
import unittest

MISSING = [name for name in ("mbpoll", "socat", "stty") if shutil.which(name) is None] + [
    module for module in ("pymodbus", "serial", "serial_asyncio")
    if importlib.util.find_spec(module) is None
]
if MISSING:
    print("skipped: not installed: " + ", ".join(MISSING) + " (scripts/deps.sh installs them)")
    sys.exit(77)

import asyncio  # noqa: E402

import serial  # noqa: E402
from pymodbus.datastore import (  # noqa: E402
    ModbusSequentialDataBlock,
    ModbusServerContext,
    ModbusSlaveContext,
)
from pymodbus.server.async_io import StartAsyncSerialServer  # noqa: E402
from pymodbus.transaction import ModbusRtuFramer  # noqa: E402

CLI = os.environ["OMBRIXA_CLI"]
# struct termios2 of <asm/termbits.h> (flags, line discipline, control characters, speeds) and
# TCGETS2, _IOR('T', 0x2A, struct termios2) in the common ioctl numbering.
TERMIOS2 = struct.Struct("4IB19s2I")
TCGETS2 = (2 << 30) | (TERMIOS2.size << 16) | (ord("T") << 8) | 0x2A
TRAFFIC_LINE = re.compile(r"([RT])\[\d\d:\d\d:\d\d\.\d\d\d\](.*)")


def wait_for(done, within=5.0):
    """Polls until done() holds (true) or the time is up (false)."""
    end = time.monotonic() + within
    while not done():
        if time.monotonic() >= end:
            return False
        time.sleep(0.002)
    return True


def hex_pairs(data):
    """The hex pairs ombrixa-cli prints for these bytes."""
    return " ".join(f"{byte:02X}" for byte in data)


def with_crc(frame):
    """A Modbus RTU frame: the bytes and their CRC-16 (polynomial 0xA001), low byte first."""
    crc = 0xFFFF
    for byte in frame:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return bytes(frame) + bytes([crc & 0xFF, crc >> 8])


def words(values):
    return b"".join(value.to_bytes(2, "big") for value in values)


def traffic_of(lines):
    """Traffic lines as (direction, data) pairs."""
    pairs = []
    for line in lines:
        match = TRAFFIC_LINE.fullmatch(line or "")
        if match is None:
            raise AssertionError(f"not a traffic line: {line!r} after {pairs}")
        pairs.append((match[1], match[2]))
    return pairs


class Lines:
    """The lines a pipe delivers, read by a thread of their own."""

    def __init__(self, pipe):
        self._lines = queue.Queue()
        self._thread = threading.Thread(target=self._read, args=(pipe,), daemon=True)
        self._thread.start()

    def _read(self, pipe):
        for line in pipe:
            self._lines.put(line.decode("latin-1").rstrip("\n"))
        self._lines.put(None)

    def next(self, within=3.0):
        """The next line, or None when none comes in time or the pipe ended."""
        try:
            return self._lines.get(timeout=within)
        except queue.Empty:
            return None

    def until(self, wanted, within=3.0):
        """Reads lines until `wanted` comes (true) or the time is up or the pipe ends (false)."""
        end = time.monotonic() + within
        while (line := self.next(max(0.0, end - time.monotonic()))) is not None:
            if line == wanted:
                return True
        return False

    def rest(self):
        """The lines left once the pipe has ended."""
        self._thread.join(5)
        rest = []
        while (line := self.next(0)) is not None:
            rest.append(line)
        return rest


class Monitor:
    """ombrixa-cli run with `args`, its standard output and error read line by line."""

    def __init__(self, *args):
        env = dict(os.environ)
        # A ThreadSanitizer build of the program must not sleep its second at exit.
        env["TSAN_OPTIONS"] = ("atexit_sleep_ms=0 " + env.get("TSAN_OPTIONS", "")).strip()
        self.process = subprocess.Popen([CLI, *args], stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
        self.out = Lines(self.process.stdout)
        self.err = Lines(self.process.stderr)

    def traffic(self, count):
        """The next `count` lines of standard output as (direction, data) pairs."""
        return traffic_of(self.out.next() for _ in range(count))

    def stop(self):
        """Ends the program as a user does; its exit status."""
        self.process.send_signal(signal.SIGTERM)
        return self.process.wait(5)

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.process.stdout.close()
        self.process.stderr.close()


class PassThroughCase(unittest.TestCase):
    """A temporary folder for the links, and the monitor started on a device."""

    def setUp(self):
        folder = tempfile.TemporaryDirectory(prefix="ombrixa-peers-")
        self.addCleanup(folder.cleanup)
        self.folder = folder.name
        self.link = os.path.join(self.folder, "ttyV0")

    def start_monitor(self, device, *options, baud=9600):
        monitor = Monitor("--port", device, "--baud", str(baud), "--pass-through", self.link,
                          *options)
        self.addCleanup(monitor.close)
        self.assertEqual(monitor.err.next(), f"Port open: [{device},{baud},None,8,1]")
        self.assertTrue(monitor.err.next().startswith(f"Pass-through open: {self.link} ("))
        self.assertIsNotNone(monitor.err.next())  # what is not passed on
        return monitor


class ModbusThroughTheLink(PassThroughCase):
    """mbpoll on the link, a pymodbus RTU slave on the far end of the device."""

    # Among them bytes a terminal not in raw mode would change or take: 00, FF, CR, LF, XON, XOFF.
    REGISTERS = [0x0000, 0x00FF, 0x1234, 0xFF00, 0xFFFF, 0x0102, 0x0A0D, 0x1113]

    def setUp(self):
        super().setUp()
        self.device = os.path.join(self.folder, "device")
        far = os.path.join(self.folder, "far")
        socat = subprocess.Popen(["socat", f"pty,raw,echo=0,link={self.device}",
                                  f"pty,raw,echo=0,link={far}"], stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: (socat.terminate(), socat.wait()))
        self.assertTrue(wait_for(lambda: os.path.exists(self.device) and os.path.exists(far)),
                        "socat made no pseudo-terminal pair")
        self.start_slave(far)

    def start_slave(self, port):
        self.block = ModbusSequentialDataBlock(0, list(self.REGISTERS))
        context = ModbusServerContext(
            slaves=ModbusSlaveContext(hr=self.block, zero_mode=True), single=True)
        loop = asyncio.new_event_loop()
        thread = threading.Thread(target=loop.run_forever, daemon=True)
        thread.start()

        async def start():
            server = await StartAsyncSerialServer(context=context, framer=ModbusRtuFramer,
                                                  port=port, baudrate=9600, defer_start=True)
            await server.start()
            return server

        server = asyncio.run_coroutine_threadsafe(start(), loop).result(5)

        def stop():
            # The slave's handler logs its own cancellation as an error.
            logging.getLogger("pymodbus").setLevel(logging.CRITICAL)
            asyncio.run_coroutine_threadsafe(server.shutdown(), loop).result(5)
            loop.call_soon_threadsafe(loop.stop)
            thread.join(5)
            loop.close()

        self.addCleanup(stop)

    def mbpoll(self, *options, values=()):
        """Runs mbpoll once as RTU master of slave 1 at 9600 baud, 8N1, waiting up to 5 s for the
        answer; what it read, by reference."""
        done = subprocess.run(["mbpoll", "-m", "rtu", "-b", "9600", "-P", "none", "-a", "1", "-1",
                               "-o", "5", *options, self.link, *map(str, values)],
                              capture_output=True, text=True, timeout=10)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        return {int(ref): value for ref, value in
                re.findall(r"^\[(\d+)\]:\s+(\S+)$", done.stdout, re.MULTILINE)}

    def test_requests_and_answers_arrive_and_are_printed(self):
        # Frames are told apart by the quiet between them: 5 ms of it ends a line, well inside
        # the 20 ms mbpoll waits after opening its port before it sends.
        monitor = self.start_monitor(self.device, "--read-interval", "5")
        registers = list(self.REGISTERS)
        requests, answers = [], []

        def read_all():
            got = self.mbpoll("-t", "4:hex", "-r", "1", "-c", str(len(registers)))
            self.assertEqual(got, {ref: f"0x{value:04X}" for ref, value in enumerate(registers, 1)})
            requests.append(with_crc([1, 3, 0, 0, 0, len(registers)]))
            answers.append(with_crc([1, 3, 2 * len(registers), *words(registers)]))

        read_all()
        # Two registers from the third, by function 16; then the last one by function 6.
        self.mbpoll("-r", "3", values=(0xBEEF, 0x0D0A))
        registers[2:4] = [0xBEEF, 0x0D0A]
        requests.append(with_crc([1, 16, 0, 2, 0, 2, 4, 0xBE, 0xEF, 0x0D, 0x0A]))
        answers.append(with_crc([1, 16, 0, 2, 0, 2]))
        self.mbpoll("-r", "8", values=(0x1111,))
        registers[7] = 0x1111
        requests.append(with_crc([1, 6, 0, 7, 0x11, 0x11]))
        answers.append(requests[-1])  # the slave echoes a single write
        read_all()
        self.assertEqual(self.block.getValues(0, len(registers)), registers)

        # Each request a sent line and each answer a received line, whole, each direction in its
        # order (the order across the directions: below).
        lines = monitor.traffic(2 * len(requests))
        sent = [data for way, data in lines if way == "T"]
        received = [data for way, data in lines if way == "R"]
        self.assertEqual(sent, list(map(hex_pairs, requests)))
        self.assertEqual(received, list(map(hex_pairs, answers)))
        self.assertEqual(monitor.stop(), 0)
        self.assertEqual(monitor.out.rest(), [])

    # Lines of both directions that close at the same look at the clock are printed in the
    # order of their first bytes: a request and its answer often begin in the same millisecond.
    def test_a_request_is_printed_before_its_answer(self):
        # Without a quiet time that ends a line, both lines close as the monitor ends.
        monitor = self.start_monitor(self.device, "--read-interval", "0")
        self.mbpoll("-r", "1", "-c", "2")
        self.assertEqual(monitor.stop(), 0)
        request = with_crc([1, 3, 0, 0, 0, 2])
        answer = with_crc([1, 3, 4, *words(self.REGISTERS[:2])])
        self.assertEqual(traffic_of(monitor.out.rest()),
                         [("T", hex_pairs(request)), ("R", hex_pairs(answer))])


class SerialProgramsOnTheLink(PassThroughCase):
    """pyserial and stty on the link; the test holds both ends of the device's pseudo-terminal
    pair."""

    def setUp(self):
        super().setUp()
        self.far, keeper = os.openpty()
        self.addCleanup(os.close, self.far)
        # Kept open, so the device does not hang up between opens.
        self.addCleanup(os.close, keeper)
        tty.setraw(self.far)
        self.device = os.ttyname(keeper)

    def device_settings(self):
        """The device's output baud rate and whether it sends two stop bits, as the kernel holds
        them (termios2, which gives any rate as a number); the far end reads the device's."""
        settings = fcntl.ioctl(self.far, TCGETS2, bytes(TERMIOS2.size))
        _, _, cflag, _, _, _, _, ospeed = TERMIOS2.unpack(settings)
        return ospeed, bool(cflag & termios.CSTOPB)

    def far_read(self, count, within=3.0):
        got = b""
        end = time.monotonic() + within
        while len(got) < count and time.monotonic() < end:
            if select.select([self.far], [], [], max(0.0, end - time.monotonic()))[0]:
                got += os.read(self.far, count - len(got))
        return got

    def test_settings_the_program_makes_reach_the_device(self):
        monitor = self.start_monitor(self.device)
        self.assertEqual(self.device_settings(), (9600, False))
        with serial.Serial(self.link, 57600) as program:
            self.assertTrue(wait_for(lambda: self.device_settings() == (57600, False)),
                            self.device_settings())
            program.baudrate = 19200
            program.stopbits = serial.STOPBITS_TWO
            self.assertTrue(wait_for(lambda: self.device_settings() == (19200, True)),
                            self.device_settings())
        self.assertTrue(monitor.err.until(
            "The program's line settings were applied to the device (19200 baud)."))
        self.assertEqual(monitor.stop(), 0)

    def test_the_link_shows_the_device_rate(self):
        self.start_monitor(self.device, baud=115200)
        self.assertEqual(self.device_settings(), (115200, False))
        shown = subprocess.run(["stty", "-F", self.link, "speed"], capture_output=True, text=True)
        self.assertEqual((shown.returncode, shown.stdout), (0, "115200\n"), shown.stderr)

    def test_every_byte_value_passes_both_ways(self):
        monitor = self.start_monitor(self.device)
        every = bytes(range(256))
        with serial.Serial(self.link, 9600, timeout=3) as program:
            program.write(every)
            self.assertEqual(self.far_read(256), every)
            os.write(self.far, every)
            self.assertEqual(program.read(256), every)
        # Each direction as the bytes passed, in as many lines as the kernel's chunks made.
        printed = {"T": [], "R": []}
        while sum(map(len, printed.values())) < 2 * 256:
            (way, data), = monitor.traffic(1)
            printed[way] += bytes.fromhex(data)
        self.assertEqual(printed, {"T": list(every), "R": list(every)})
        self.assertEqual(monitor.stop(), 0)


if __name__ == "__main__":
    unittest.main()
