#!/usr/bin/env python3
"""Reads orvalin-cli's outputs back as other programs would: JSON through
json.loads, CSV through the csv module, paths through os.fsencode, dates
through datetime.fromisoformat; and checks its exit statuses."""
import csv
import datetime
import io
import json
import os
import subprocess
import sys
import tempfile
import unittest

CLI = None


def run(*args):
    return subprocess.run([CLI, *args], capture_output=True)


class Tree:
    """A folder holding two copies of each given name's contents."""

    def __init__(self, test, names):
        self.tmp = tempfile.TemporaryDirectory()
        test.addCleanup(self.tmp.cleanup)
        self.root = os.fsencode(self.tmp.name)
        self.paths = []
        for index, name in enumerate(names):
            for copy in (b"a", b"b"):
                folder = os.path.join(self.root, copy)
                os.makedirs(folder, exist_ok=True)
                path = os.path.join(folder, name)
                with open(path, "wb") as f:
                    f.write(b"contents %d" % index)
                self.paths.append(path)


class JsonTest(unittest.TestCase):
    def test_names_come_back_as_their_exact_bytes(self):
        names = [b"bad\xff.txt", b"bad\xfe.txt", b"bad\xef\xbf\xbd.txt", b"two\nlines.txt", b"plain.txt"]
        tree = Tree(self, names)
        result = run("find", "--json", tree.root)
        self.assertEqual(result.returncode, 0, result.stderr)
        found = json.loads(result.stdout)
        listed = sorted(os.fsencode(row["FullPath"]) for row in found["duplicates"])
        self.assertEqual(listed, sorted(tree.paths))
        self.assertEqual(len({row["GroupNumber"] for row in found["duplicates"]} - {0}), len(names))

    def test_dates_are_iso_local_times_with_offsets(self):
        tree = Tree(self, [b"x.txt"])
        when = datetime.datetime(2024, 7, 1, 12, 30, 15).timestamp()  # in local summer, where there is one
        os.utime(tree.paths[0], (when, when))
        found = json.loads(run("find", "--json", tree.root).stdout)
        for row in found["files"] + found["duplicates"]:
            for key in ("CreationTime", "AccessTime", "WriteTime"):
                value = datetime.datetime.fromisoformat(row[key])
                self.assertIsNotNone(value.tzinfo, row[key])
            if os.fsencode(row["FullPath"]) == tree.paths[0]:
                self.assertEqual(datetime.datetime.fromisoformat(row["WriteTime"]).timestamp(), when)
                self.assertTrue(row["WriteTime"].startswith("2024-07-01T12:30:15"), row["WriteTime"])

    def test_find_and_project_show_describe_a_row_alike(self):
        tree = Tree(self, [b"one.txt", b"two.txt"])
        project = os.path.join(tree.root, b"p.orvproj")
        found = json.loads(run("find", "--json", "--save-project", project, tree.root).stdout)
        shown = run("project", "show", "--json", project)
        self.assertEqual(shown.returncode, 0, shown.stderr)
        shown = json.loads(shown.stdout)
        self.assertEqual(found["duplicates"], shown["duplicates"])
        self.assertEqual(found["files"], shown["searched"])


class CsvTest(unittest.TestCase):
    def test_a_spreadsheet_reader_gets_every_name_back(self):
        names = [b"comma,name.txt", b'quote"name.txt', b"new\nline.txt", b"plain.txt"]
        tree = Tree(self, names)
        project = os.path.join(tree.root, b"p.orvproj")
        found = run("find", "--csv", "--save-project", project, tree.root)
        self.assertEqual(found.returncode, 0, found.stderr)
        shown = run("project", "show", "--csv", project)
        self.assertEqual(shown.stdout, found.stdout)
        rows = list(csv.reader(io.StringIO(found.stdout.decode("utf-8"), newline="")))
        self.assertEqual(rows[0], ["group", "path", "size", "modified", "key", "marked"])
        self.assertEqual(sorted(os.fsencode(row[1]) for row in rows[1:]), sorted(tree.paths))
        for row in rows[1:]:
            self.assertGreater(int(row[0]), 0)
            self.assertEqual(int(row[2]), len(b"contents 0"))
            self.assertIsNotNone(datetime.datetime.fromisoformat(row[3]).tzinfo)
            self.assertIn(row[5], ("0", "1"))
        marked = {}
        for row in rows[1:]:
            marked.setdefault(row[0], []).append(row[5])
        for marks in marked.values():
            self.assertEqual(marks.count("0"), 1)  # one copy of each group stays unmarked


class ExitStatusTest(unittest.TestCase):
    def test_each_kind_of_outcome_has_its_status(self):
        tree = Tree(self, [b"x.txt"])
        cases = [
            (["--version"], 0),
            (["find", "--mask", "[", tree.root], 2),
            (["find", "--mask", "", tree.root], 2),
            (["find", "--by", "", tree.root], 2),
            (["find", ""], 2),
            (["datafile", "dump", "--help"], 0),
            (["tags", os.path.join(tree.root, b"missing.mp3")], 1),
            (["find", "--quiet", tree.root], 0),
        ]
        for args, status in cases:
            result = run(*args)
            self.assertEqual(result.returncode, status, (args, result.stderr))
            if status == 2:
                self.assertEqual(result.stdout, b"")


class TextTest(unittest.TestCase):
    def test_every_name_keeps_to_one_line_and_stays_distinct(self):
        names = [b"bad\xff.txt", b"bad\xfe.txt", b"bad\xef\xbf\xbd.txt", b"two\nlines.txt"]
        tree = Tree(self, names)
        out = run("find", "--quiet", tree.root).stdout
        rows = [line[2:] for line in out.split(b"\n") if line.startswith((b"  ", b"* "))]
        self.assertEqual(len(rows), len(tree.paths))
        self.assertEqual(len(set(rows)), len(rows))


class OutputContractTest(unittest.TestCase):
    def test_a_failed_write_is_an_error_not_half_a_document(self):
        tree = Tree(self, [b"x.txt"])
        with open("/dev/full", "wb") as full:
            result = subprocess.run([CLI, "find", "--json", "--no-cache", tree.root], stdout=full,
                                    stderr=subprocess.PIPE)
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"standard output", result.stderr)

    def test_a_closed_pipe_is_an_error(self):
        # More than a pipe holds, so the program is still writing when the reader goes.
        names = [b"n%04d-" % i + b"x" * 200 for i in range(400)]
        tree = Tree(self, names)
        process = subprocess.Popen([CLI, "find", "--no-cache", tree.root], stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE)
        process.stdout.read(1)
        process.stdout.close()
        _, err = process.communicate()
        self.assertEqual(process.returncode, 1, err)


if __name__ == "__main__":
    CLI = sys.argv.pop(1)
    unittest.main()
