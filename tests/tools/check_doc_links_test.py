"""The document link check: a broken file or anchor fails it, and nothing else does."""

import pathlib
import subprocess
import sys
import tempfile
import textwrap
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
CHECKER = ROOT / "tools" / "check_doc_links.py"
sys.path.insert(0, str(ROOT / "tools"))
import check_doc_links as links  # noqa: E402

# A small project whose links are all sound: files, folders, anchors of headings with code,
# punctuation and repeats, links inside code that lead nowhere, and URLs.
SOUND = {
    "README.md": """\
        # Project

        See [the guide](docs/guide.md), [a section](docs/guide.md#the-qf_-variables),
        [its repeat](docs/guide.md#notes-1), [the tools](tools/), [below](#start-here)
        and [the site](https://example.org/missing.md).

        ## Start here

            [not a link](nowhere.md)

        ```
        [nor this](nowhere-either.md)
        ```

        Inline code: `[text](gone.md)`.
        """,
    "docs/guide.md": """\
        # Guide

        Back to the [README](../README.md) and [the game's code](#the-games-code).

        ## The `QF_*` variables

        ## The game's code

        ## Notes

        ## Notes
        """,
    "tools/README.md": "# Tools\n",
}


def write_tree(folder, files):
    for name, text in files.items():
        path = pathlib.Path(folder) / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(textwrap.dedent(text))


class DocLinks(unittest.TestCase):
    def test_sound_links_pass(self):
        with tempfile.TemporaryDirectory() as folder:
            write_tree(folder, SOUND)
            problems, count = links.check(pathlib.Path(folder))
            self.assertEqual(problems, [])
            self.assertEqual(count, 7)

    def test_each_broken_link_is_reported_with_its_place(self):
        cases = [
            ("docs/guide.md", "[gone](missing.md)", "docs/guide.md:2: missing.md: no such file"),
            ("docs/guide.md", "[up](../docs/nothere.md)",
             "docs/guide.md:2: ../docs/nothere.md: no such file"),
            ("docs/guide.md", "[bad](../README.md#no-such-part)",
             "docs/guide.md:2: ../README.md#no-such-part: no heading with that anchor"),
            ("docs/guide.md", "[self](#the-qf-variables)",
             "docs/guide.md:2: #the-qf-variables: no heading with that anchor"),
            ("docs/guide.md", "[third](#notes-2)",
             "docs/guide.md:2: #notes-2: no heading with that anchor"),
            ("README.md", "[into a folder](tools/#x)",
             "README.md:2: tools/#x: an anchor into a file that is not Markdown"),
        ]
        for document, link, expected in cases:
            with self.subTest(link=link), tempfile.TemporaryDirectory() as folder:
                files = dict(SOUND)
                lines = textwrap.dedent(files[document]).splitlines()
                lines.insert(1, link)
                files[document] = "\n".join(lines) + "\n"
                write_tree(folder, files)
                problems, _ = links.check(pathlib.Path(folder))
                self.assertEqual(problems, [expected])

    def test_the_command_fails_on_a_broken_link(self):
        with tempfile.TemporaryDirectory() as folder:
            files = dict(SOUND)
            files["docs/extra.md"] = "# Extra\n\nSee [the old notes](notes.md).\n"
            write_tree(folder, files)
            run = subprocess.run([sys.executable, str(CHECKER), folder],
                                 capture_output=True, text=True)
            self.assertEqual(run.returncode, 1)
            self.assertIn("docs/extra.md:3: notes.md: no such file", run.stdout)
            write_tree(folder, {"docs/notes.md": "# Notes\n"})
            run = subprocess.run([sys.executable, str(CHECKER), folder],
                                 capture_output=True, text=True)
            self.assertEqual(run.returncode, 0, run.stdout)


if __name__ == "__main__":
    unittest.main()
