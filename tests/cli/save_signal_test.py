#!/usr/bin/env python3
"""Ctrl+C (SIGINT) or SIGTERM while `orvalin-cli find --save-project` writes
the project: the temporary file goes, a project saved before stays byte for
byte. ORVALIN_TEST_HOLD_SAVE makes the program wait, its temporary file
complete, until the signal comes, so the signal always lands mid-save."""
import glob
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest

CLI = None


class SaveSignalTest(unittest.TestCase):
    def setUp(self):
        tmp = tempfile.TemporaryDirectory()
        self.addCleanup(tmp.cleanup)
        self.folder = tmp.name
        data = os.path.join(self.folder, "data")
        os.makedirs(data)
        for name in ("a.txt", "b.txt"):
            with open(os.path.join(data, name), "wb") as f:
                f.write(b"same contents")
        self.data = data
        self.project = os.path.join(self.folder, "saved.orvproj")

    def temp_files(self):
        return glob.glob(glob.escape(self.project) + ".~*.tmp")

    def save_interrupted_by(self, signal_number):
        """Runs a saving search, sends the signal once the temporary file
        exists, and returns the finished process."""
        env = dict(os.environ, ORVALIN_TEST_HOLD_SAVE="1")
        process = subprocess.Popen([CLI, "find", "--quiet", "--save-project", self.project, self.data],
                                   env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.addCleanup(lambda: process.poll() is None and process.kill())
        deadline = time.monotonic() + 60
        while not self.temp_files():
            self.assertIsNone(process.poll(), "the program ended before it began the save")
            self.assertLess(time.monotonic(), deadline, "no temporary file appeared")
            time.sleep(0.005)
        process.send_signal(signal_number)
        out, err = process.communicate(timeout=60)
        return process.returncode, err.decode(errors="replace")

    def test_a_signal_during_the_save_keeps_the_old_project(self):
        for signal_number in (signal.SIGINT, signal.SIGTERM):
            with self.subTest(signal=signal_number.name):
                # Another mask than the interrupted search's: a finished save would change the file.
                saved = subprocess.run(
                    [CLI, "find", "--quiet", "--mask", "*.txt", "--save-project", self.project, self.data],
                    capture_output=True)
                self.assertEqual(saved.returncode, 0, saved.stderr)
                with open(self.project, "rb") as f:
                    before = f.read()
                status, err = self.save_interrupted_by(signal_number)
                self.assertEqual(status, 1, err)
                self.assertIn("stopped while saving", err)
                self.assertEqual(self.temp_files(), [])
                with open(self.project, "rb") as f:
                    self.assertEqual(f.read(), before)

    def test_a_signal_during_a_first_save_leaves_no_file(self):
        status, err = self.save_interrupted_by(signal.SIGINT)
        self.assertEqual(status, 1, err)
        self.assertEqual(sorted(os.listdir(self.folder)), ["data"])


if __name__ == "__main__":
    CLI = sys.argv.pop(1)
    unittest.main()
