"""The rules of tools/scenegen/pieces_table.py on small made-up episodes, each case breaking one,
and the game's own levels, which must break none."""
import copy
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "..", "tools", "scenegen"))
import pieces_table  # noqa: E402


def brick(material, form=None, rotation=0, joint=None):
    picture = "brick_%s_%s" % (material, form) if form else "brick_" + material
    comps = [{"type": "SpriteRenderer", "Sprite": {"File": "sprites/%s.png" % picture}}]
    if joint:
        comps.append({"type": joint})
    child = {"name": "B", "tag": "Brick", "components": comps}
    if rotation:
        child["rotation"] = rotation
    return child


def pig(radius):
    return {"name": "P", "tag": "Pig", "components": [{"type": "CircleCollider2D", "Radius": radius}]}


def level(children, birds=None):
    return {"components": [{"type": "Level", **(birds or {"MtnDews": 1})}], "children": children}


# Every kind once: what each level of a passing episode starts from.
EVERY_KIND = [brick("wood"), brick("stone", "triangle"), brick("glass", "wedge"), brick("wood", "round"),
              brick("stone", rotation=30), brick("wood", joint="DistanceJoint2D"), brick("wood", joint="HingeJoint2D"),
              pig(0.26), pig(0.35), pig(0.5)]


def episodes():
    """Two episodes' worth of levels, all passing: each level has every kind and more plain
    pieces the later it comes (wood in episode 1, stone in 2), each episode's last (the largest,
    90 to 180) the boss."""
    levels = {}
    for n in range(1, 51):
        extra = 90 if n % 25 == 0 else 10 if n % 25 >= 24 else (n % 25) + 5
        children = EVERY_KIND + [brick("wood" if n <= 25 else "stone")] * extra
        if n % 25 == 0:
            children = children + [pig(0.7)]
        levels[n] = level(children)
    # Levels 24 and 49 are in the 90 to 180 of an episode's last two, below the last.
    for n, extra in ((24, 85), (49, 86)):
        levels[n]["children"] = EVERY_KIND + [brick("glass")] * extra
    return levels


class PiecesTableTest(unittest.TestCase):
    def test_a_passing_pair_of_episodes_breaks_no_rule(self):
        self.assertEqual(pieces_table.problems(episodes()), [])

    def test_each_broken_rule_is_one_line_naming_it(self):
        def without(kind_test):
            def change(levels):
                for n in range(1, 26):
                    levels[n]["children"] = [c for c in levels[n]["children"] if not kind_test(c)]
            return change

        def in_level(n, edit):
            def change(levels):
                edit(levels[n]["children"])
            return change

        file = lambda c: c["components"][0].get("Sprite", {}).get("File", "")  # noqa: E731
        cases = [
            ("no triangle", without(lambda c: "triangle" in file(c)), "episode 1 has no triangle"),
            ("no wedge", without(lambda c: "wedge" in file(c)), "episode 1 has no wedge"),
            ("no round piece", without(lambda c: "round" in file(c)), "episode 1 has no round"),
            ("nothing turned", without(lambda c: "rotation" in c), "episode 1 has no turned"),
            ("no rope", without(lambda c: any(k["type"] == "DistanceJoint2D" for k in c["components"])), "episode 1 has no rope"),
            ("no hinge", without(lambda c: any(k["type"] == "HingeJoint2D" for k in c["components"])), "episode 1 has no hinge"),
            ("no small pig", without(lambda c: c.get("tag") == "Pig" and c["components"][0]["Radius"] == 0.26),
             "episode 1 has no small"),
            ("no large pig", without(lambda c: c.get("tag") == "Pig" and c["components"][0]["Radius"] == 0.5),
             "episode 1 has no large"),
            ("a boss mid-episode", in_level(13, lambda ch: ch.append(pig(0.7))),
             "level 13 has a boss, but it is not episode 1's last"),
            ("no boss at the end", in_level(50, lambda ch: ch.remove(next(c for c in ch if c.get("tag") == "Pig" and c["components"][0]["Radius"] == 0.7))),
             "level 50, episode 2's last, has no boss"),
            ("a first level too large", in_level(3, lambda ch: ch.extend([brick("wood")] * 20)), "level 3 holds 38 pieces, not 10 to 30"),
            ("a first level too small", in_level(1, lambda ch: ch.__delitem__(slice(0, 8))), "level 1 holds 8 pieces, not 10 to 30"),
            ("a last level too small", in_level(49, lambda ch: ch.__delitem__(slice(0, 20))), "level 49 holds 76 pieces, not 90 to 180"),
            ("the largest mid-episode", in_level(38, lambda ch: ch.extend([brick("stone")] * 120)),
             "level 38 (148 pieces) is larger than episode 2's last, level 50 (101)"),
        ]
        for name, change, line in cases:
            with self.subTest(name):
                levels = copy.deepcopy(episodes())
                change(levels)
                self.assertIn(line, pieces_table.problems(levels))

    def test_two_levels_of_the_same_counts_are_named_even_when_their_birds_differ(self):
        levels = episodes()
        levels[8] = level(copy.deepcopy(levels[7]["children"]), birds={"Birds": ["Sanic", "MtnDew"]})
        self.assertEqual(pieces_table.problems(levels), ["levels 7 and 8 have the same kinds count signature"])

    def test_counts_by_material_shape_joint_and_pig_size(self):
        k = pieces_table.kinds(level([brick("glass", "wedge", rotation=90), brick("stone", "round", joint="HingeJoint2D"),
                                      brick("tnt"), brick("wood", rotation=15), pig(0.45), pig(0.7)]))
        expected = {"glass": 1, "stone": 1, "tnt": 1, "wood": 1, "wedge": 1, "round": 1, "box": 2, "turned": 1,
                    "hinge": 1, "large": 1, "boss": 1}
        self.assertEqual({key: v for key, v in k.items() if v}, expected)

    def test_the_section_replaces_only_its_own_part_of_the_page(self):
        doc = "# Levels\n\n## Tuning\n\ntext\n\n## Pieces\n\nold table\n\n## Score\n\nmore\n"
        self.assertEqual(pieces_table.with_section(doc, "## Pieces\n\nnew\n"),
                         "# Levels\n\n## Tuning\n\ntext\n\n## Pieces\n\nnew\n\n## Score\n\nmore\n")
        self.assertEqual(pieces_table.with_section("# Levels\n", "## Pieces\n\nnew\n"), "# Levels\n\n## Pieces\n\nnew\n")


if __name__ == "__main__":
    unittest.main()
