#!/usr/bin/env python3
"""The local test server's --help: every scenario the servers know is named
with what it does, and so is how to send a client a data update; a scenario
it does not know, or a data update without its file, is refused at once."""

import ast
import os
import subprocess
import sys
import unittest

SERVER_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "testserver")
SERVER = os.path.join(SERVER_DIR, "testserver.py")
sys.path.insert(0, SERVER_DIR)
import testserver  # noqa: E402


def run(*arguments):
    # argparse fits its part to the terminal's width: that of a plain one.
    environment = dict(os.environ, COLUMNS="80")
    return subprocess.run([sys.executable, SERVER, *arguments], capture_output=True, text=True, timeout=60,
                          env=environment)


def compared_scenarios():
    """Every scenario name the servers' code compares a scenario with."""
    with open(SERVER, encoding="utf-8") as source:
        tree = ast.parse(source.read())
    names = set()

    def strings(node):
        if isinstance(node, ast.Constant) and isinstance(node.value, str):
            return {node.value}
        if isinstance(node, ast.Tuple):
            return set().union(*(strings(element) for element in node.elts))
        if isinstance(node, ast.Name) and node.id == "UPDATE_SCENARIOS":
            return set(testserver.UPDATE_SCENARIOS)
        return set()

    for node in ast.walk(tree):
        if isinstance(node, ast.Compare):
            sides = [node.left, *node.comparators]
            if any(ast.unparse(side) in ("scenario", "args.scenario") for side in sides):
                for side in sides:
                    names |= strings(side)
    return names


class Help(unittest.TestCase):
    def test_names_every_scenario_and_the_data_update(self):
        answer = run("--help")
        self.assertEqual(answer.returncode, 0, answer.stderr)
        names = compared_scenarios()
        self.assertGreaterEqual(len(names), 15, names)
        self.assertEqual(names - set(testserver.SCENARIOS), set(), "scenarios --help does not name")
        lines = answer.stdout.splitlines()
        for name in testserver.SCENARIOS:
            self.assertTrue(any(line.startswith("  %-16s" % name) and len(line) > 20 for line in lines),
                            "no line of its own for " + name)
        self.assertIn("testserver.py --serve-forever --scenario patch_file --patch-new FILE", answer.stdout)
        self.assertTrue(all(len(line) <= 79 for line in lines), "a line wider than a terminal")

    def test_refuses_what_it_cannot_serve(self):
        for arguments, said in ((["--scenario", "nope"], "invalid choice: 'nope'"),
                                (["--scenario", "patch_file"], "name its file with --patch-new FILE"),
                                (["--scenario", "patch"], "name its file with --patch-new FILE")):
            with self.subTest(arguments=arguments):
                answer = run(*arguments, "--login-port", "0", "--game-port", "0")
                self.assertEqual(answer.returncode, 2, answer.stdout)
                self.assertIn(said, answer.stderr)
                self.assertNotIn("READY", answer.stdout)


if __name__ == "__main__":
    unittest.main()
