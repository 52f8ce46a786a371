#!/usr/bin/env python3
"""The smoke run's checker: the ratio names it reads from sources and what it
takes as printed."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import smoke  # noqa: E402

SOURCE = r'''
    std::printf("ratio extend_10k %.2f goal <= 5\n", a);
    out << "ratio expr_rule " << r << " goal <= 3\n";
    out << QString("ratio project_open_100k %1 goal <= 4\n").arg(x);
    report.print("paste_1k_into_1m_shown", "<= 3", at(big, "shown"), "page", at(big, "paste1k"), "page");
    std::printf("helper %.1f ms, ratio %.2f\n", a, b);
    out(QStringLiteral("ratio %1 %2 goal %3").arg(label));
    // a figure it cannot take is printed as "ratio NAME skipped: WHY"
'''


class Checker(unittest.TestCase):
    def test_names_come_from_every_form_and_only_from_them(self):
        with tempfile.NamedTemporaryFile('w', suffix='.cpp', delete=False) as f:
            f.write(SOURCE)
        try:
            self.assertEqual(smoke.expected_names([f.name]),
                             ['extend_10k', 'expr_rule', 'project_open_100k', 'paste_1k_into_1m_shown'])
        finally:
            os.unlink(f.name)

    def test_output(self):
        names = ['a_1m', 'b']
        cases = [
            ('both measured', 'ratio a_1m 1.5 goal <= 3\nratio b 0.20 goal >= 0.1\n', []),
            ('taken at a smaller size', 'ratio a@20k 1.5 goal <= 3\nratio b nan goal <= 1 # lower bound\n', []),
            ('one skipped', 'ratio a_1m skipped: nginx is not installed\nratio b 2 goal < 3\n', []),
            ('one missing', 'failed a_1m: the child run ended\nratio b 2 goal <= 3\n', ['ratio a_1m was not printed']),
            ('no value', 'ratio a_1m goal <= 3\nratio b 2 goal <= 3\n',
             ['not a ratio line: ratio a_1m goal <= 3', 'ratio a_1m was not printed']),
            ('another size of another name', 'ratio ab@20k 1 goal <= 3\nratio b 2 goal <= 3\n',
             ['ratio a_1m was not printed']),
        ]
        for what, output, problems in cases:
            with self.subTest(what):
                self.assertEqual(smoke.check(output, names), problems)


if __name__ == '__main__':
    unittest.main()
