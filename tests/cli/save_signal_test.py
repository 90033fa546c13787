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


class ApplySignalTest(unittest.TestCase):
    def test_ctrl_c_stops_between_files_and_saves_what_was_done(self):
        tmp = tempfile.TemporaryDirectory()
        self.addCleanup(tmp.cleanup)
        data = os.path.join(tmp.name, "data")
        for copy in ("a", "b"):
            os.makedirs(os.path.join(data, copy))
            for i in range(3000):
                with open(os.path.join(data, copy, "f%04d" % i), "wb") as f:
                    f.write(b"contents %d" % i + b"x" * 4000)
        project = os.path.join(tmp.name, "p.orvproj")
        env = dict(os.environ, XDG_RUNTIME_DIR=tmp.name, XDG_DATA_HOME=os.path.join(tmp.name, "share"))
        found = subprocess.run([CLI, "find", "--quiet", "--no-cache", "--save-project", project, data],
                               capture_output=True, env=env)
        self.assertEqual(found.returncode, 0, found.stderr)
        process = subprocess.Popen([CLI, "apply", project, "--delete"], env=env, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE)
        def remaining():
            return sum(len(os.listdir(os.path.join(data, copy))) for copy in ("a", "b"))
        while remaining() == 6000 and process.poll() is None:
            time.sleep(0.001)  # until the first file is gone
        process.send_signal(signal.SIGINT)
        out, err = process.communicate(timeout=120)
        if process.returncode == 0:
            self.skipTest("every file was done before the signal came")
        self.assertEqual(process.returncode, 130, err)
        left = remaining()
        self.assertGreater(left, 3000, "it stopped before the end")
        # The project says exactly which files went: a second run takes only the rest.
        again = subprocess.run([CLI, "apply", project, "--delete", "--dry-run"], capture_output=True, env=env)
        would = again.stdout.count(b"would delete ")
        self.assertEqual(would, left - 3000)


if __name__ == "__main__":
    CLI = sys.argv.pop(1)
    unittest.main()
