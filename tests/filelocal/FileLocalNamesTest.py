#!/usr/bin/env python3
"""scripts/check-file-local-names on small trees: what clashes, what it must not be fooled by."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "..", "scripts",
                     "check-file-local-names")

# (case, {file: source}, the problems printed, one line each; none: the target passes)
CASES = [
    ("helpers of one name in anonymous namespaces", {
        "a.cpp": "namespace entry {\nnamespace {\nvoid tell(int) {}\n}\n}\n",
        "b.cpp": "namespace entry { namespace {\n\nQString tell(const QString& s) { return s; }\n} }\n",
    }, ["'tell' is file-local in 2 files of t: t/a.cpp:3 (function), t/b.cpp:3 (function)"]),

    ("static functions and variables at namespace scope", {
        "a.cpp": "static int counter = 0;\nnamespace x {\nstatic QString S(const char* t) { return t; }\n}\n",
        "b.cpp": "namespace y {\nstatic bool counter() { return true; }\nstatic const char* S = \"s\";\n}\n",
    }, ["'S' is file-local in 2 files of t: t/a.cpp:3 (static function), t/b.cpp:3 (static variable)",
        "'counter' is file-local in 2 files of t: t/a.cpp:1 (static variable), t/b.cpp:2 (static function)"]),

    ("types, constants, aliases and enumerators", {
        "a.cpp": "namespace r {\nstruct Line { int a; };\nconst QString kTitle = \"A\";\n"
                 "enum Column { Name, Age };\nusing Rows = std::vector<Line>;\n}\n",
        "b.cpp": "namespace {\nclass Line;\nconstexpr int kTitle = 3;\nint Name() { return 0; }\n"
                 "typedef std::map<int, int> Rows;\nenum class Kind { Age };\n}\n",
    }, ["'Line' is file-local in 2 files of t: t/a.cpp:2 (struct), t/b.cpp:2 (class)",
        "'Name' is file-local in 2 files of t: t/a.cpp:4 (enumerator), t/b.cpp:4 (function)",
        "'Rows' is file-local in 2 files of t: t/a.cpp:5 (alias), t/b.cpp:5 (typedef)",
        "'kTitle' is file-local in 2 files of t: t/a.cpp:3 (constant), t/b.cpp:3 (variable)"]),

    ("a macro a file defines reaches the next file of its batch", {
        "a.cpp": "#define CHECKED(x) check(x)\n#define LOCAL 1\n#undef LOCAL\n",
        "b.cpp": "namespace {\nbool CHECKED(int) { return true; }\nint LOCAL;\n}\n",
    }, ["'CHECKED' is file-local in 2 files of t: t/a.cpp:1 (macro), t/b.cpp:2 (function)"]),

    ("using namespace is refused at namespace scope and allowed in a function", {
        "a.cpp": "using namespace std;\nnamespace r {\nusing namespace std::literals;\n"
                 "namespace {\nusing namespace q;\n}\nvoid f()\n{\n    using namespace com;\n}\n}\n",
    }, ["t/a.cpp:1: 'using namespace std' at namespace scope (write it inside the function that needs it)",
        "t/a.cpp:3: 'using namespace std::literals' at namespace scope (write it inside the function that needs it)",
        "t/a.cpp:5: 'using namespace q' at namespace scope (write it inside the function that needs it)"]),

    ("members, locals, qualified definitions and public functions are not file-local", {
        "a.cpp": "namespace r {\nclass Editor {\n    static int tell();\n    static const int kMax = 3;\n};\n"
                 "int Editor::tell() { static int calls = 0; return ++calls; }\n"
                 "const int Editor::kMax;\nQString describe(int id) { struct Row { int kMax; }; return {}; }\n"
                 "Editor::Editor() : m_a{1}, m_b(2) { int open = 1; }\nQString gName;\n"
                 "extern const int kShared;\n}\n",
        "b.cpp": "namespace r {\nint Other::tell() const { return 1; }\nQString describe(const QString& s) { return s; }\n"
                 "void calls();\nint open(int);\nQString gName;\nRow::~Row() {}\nconst int kShared = 1;\n}\n",
    }, []),

    ("comments, literals and disabled code hide nothing and add nothing", {
        "a.cpp": "// static void tell() {}\n/* namespace { int tell; } */\n"
                 "const char* kText = \"static int tell(); namespace {\";\n"
                 "const char* kRaw = R\"x(namespace { static int tell(); }} )\" )x\";\n"
                 "char kQuote = '\"';\nint kBig = 1'000'000;\n#if 0\nnamespace { int tell; }\n#endif\n"
                 "namespace {\nint afterAll() { return '}'; }\n}\n",
        "b.cpp": "namespace {\n#define TWO_LINES(a) \\\n    static int tell(a)\nint afterAll;\n}\n",
    }, ["'afterAll' is file-local in 2 files of t: t/a.cpp:11 (function), t/b.cpp:4 (variable)"]),

    ("nested namespaces, templates, operators and macros with bodies", {
        "a.cpp": "namespace a::b {\nnamespace {\ntemplate <typename T, int N = (3 > 2)>\nT clampTo(T v) { return v; }\n"
                 "bool operator<(const Key& x, const Key& y) { return x.v < y.v; }\n}\n}\n"
                 "TEST(Suite, Name) { static int tell = 0; }\nQ_GLOBAL_STATIC(QString, gCache)\n",
        "b.cpp": "namespace c { namespace d { namespace {\nstd::function<void(int)> clampTo;\n"
                 "bool operator<(const Row& x, const Row& y) { return x.v < y.v; }\nint gCache;\n} } }\n",
    }, ["'clampTo' is file-local in 2 files of t: t/a.cpp:4 (function), t/b.cpp:2 (variable)",
        "'gCache' is file-local in 2 files of t: t/a.cpp:9 (Q_GLOBAL_STATIC), t/b.cpp:4 (variable)",
        "'operator<' is file-local in 2 files of t: t/a.cpp:5 (function), t/b.cpp:3 (function)"]),

    ("a class of several bases declares its own name, not its bases'", {
        "a.cpp": "namespace {\nclass Control final : public IDispatch, public IOleObject {\n};\n}\n",
        "b.cpp": "namespace {\nstruct Control : IDispatch, private Counted<IDispatch> { int n; } control;\n}\n",
    }, ["'Control' is file-local in 2 files of t: t/a.cpp:2 (class), t/b.cpp:2 (struct)"]),

    ("using-declarations and namespace aliases of one entity agree, of another one clash", {
        "a.cpp": "namespace r {\nusing mainwindow::itemTag;\nusing mainwindow::selectedItem;\n}\n"
                 "namespace keys = mainwindow::keys;\nnamespace rows = mainwindow::rows;\n",
        "b.cpp": "namespace r {\nusing mainwindow::itemTag;\nnamespace {\nint selectedItem() { return 0; }\n}\n}\n"
                 "namespace keys = ::mainwindow::keys;\nnamespace rows = exchange::rows;\n",
    }, ["'rows' is file-local in 2 files of t: t/a.cpp:6 (namespace alias), t/b.cpp:8 (namespace alias)",
        "'selectedItem' is file-local in 2 files of t: t/a.cpp:3 (using mainwindow::selectedItem), "
        "t/b.cpp:4 (function)"]),

    ("a file the reader cannot follow is refused, not half read", {
        "a.cpp": "namespace r {\nvoid f() {\n}\n",
    }, ["t/a.cpp: cannot be read: line 3: a namespace that is never closed"]),

    ("a clean target passes", {
        "a.cpp": "namespace r {\nnamespace {\nint tellA() { return 1; }\n}\nint shared();\n}\n",
        "b.cpp": "namespace r {\nnamespace {\nint tellB() { return 2; }\n}\nint shared() { return 3; }\n}\n",
    }, []),
]


class FileLocalNamesTest(unittest.TestCase):
    def test_cases(self):
        for case, files, expected in CASES:
            with self.subTest(case), tempfile.TemporaryDirectory() as tmp:
                os.mkdir(os.path.join(tmp, "t"))
                for name, text in files.items():
                    with open(os.path.join(tmp, "t", name), "w", encoding="utf-8") as f:
                        f.write(text)
                run = subprocess.run([sys.executable, CHECK, "--folder", "t"], cwd=tmp,
                                     capture_output=True, text=True)
                lines = run.stdout.splitlines()
                self.assertEqual(lines[:-1], expected, run.stdout + run.stderr)
                self.assertEqual(run.returncode, 1 if expected else 0, run.stdout + run.stderr)


if __name__ == "__main__":
    unittest.main()
