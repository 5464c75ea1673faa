"""The figures tools/scenegen/levels_doc.py writes from the people's sessions: the tries a player
needs, and how alike two halves of the people rank the levels (the measure's own noise), on
small made-up measures."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "..", "tools", "scenegen"))
import levels_doc  # noqa: E402


class TriesTest(unittest.TestCase):
    def test_sessions_never_won_count_their_tries_but_no_win(self):
        # 3 + 9 + 2 tries, two wins, one more counted: 15 / 3.
        self.assertAlmostEqual(levels_doc.tries_of([3, -9, 2]), 5.0)
        self.assertAlmostEqual(levels_doc.tries_of([-6, -6]), 13.0, msg="none won: the tries made plus one")
        self.assertAlmostEqual(levels_doc.tries_of([1, 1, 1]), 1.0)


def measure(sessions_by_level):
    return {n: {"sessionTries": s} for n, s in sessions_by_level.items()}


class HalvesTest(unittest.TestCase):
    def test_halves_that_rank_the_levels_alike_agree(self):
        # Odd and even sessions (1st, 3rd... and 2nd, 4th...) both find each level harder.
        played = measure({n: [n, n + 1, n, n + 1] for n in range(1, 6)})
        r, reliability = levels_doc.halves_agree(played)[1]
        self.assertAlmostEqual(r, 1.0)
        self.assertAlmostEqual(reliability, 1.0)

    def test_halves_that_disagree_say_so_per_episode(self):
        # Episode 1: the odd sessions rise with the level, the even ones fall; episode 2 agrees.
        played = measure({1: [1, 5], 2: [2, 4], 3: [3, 3], 4: [4, 2], 5: [5, 1]})
        played.update(measure({26: [1, 1], 27: [2, 3], 28: [4, 5]}))
        halves = levels_doc.halves_agree(played)
        self.assertAlmostEqual(halves[1][0], -1.0)
        self.assertAlmostEqual(halves[2][0], 1.0)

    def test_a_measure_without_sessions_has_no_halves(self):
        self.assertIsNone(levels_doc.halves_agree({1: {"tries": 2.0}, 2: {"tries": 3.0}, 3: {"tries": 1.0}}))


if __name__ == "__main__":
    unittest.main()
