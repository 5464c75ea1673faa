"""The fifty designs, numbered as they were first played: (birds, builder) each. The place each
is played in is tuning.json's, chosen from the tries the people need (docs/levels.md); the
level numbers in the comments below are the designs'.

`birds` is either counts by kind (MtnDews, Sanics, Nukes, Doritos), which the game shuffles,
or a list of kinds in throw order, which it keeps: the early levels, where each throw is
meant to teach something, fix their order.

Episode 1 (levels 1-25) is built on open ground: five levels teach one idea each with plain
birds, then each special bird is met in a level that needs it and practised in two more,
the middle (13) is a set piece, a stone castle, and from 15 the birds mix, up to a boss's
fortress at 25. Episode 2 (26-50) shapes the shot with the terrain (slopes, cliffs, pits and
overhangs) and hangs its dangers on joints: stones on ropes, bridges that swing. Its middle
(38) is a gorge crossed by bridges, its end (50) the boss's mountain.
"""
W, S, G, T = "wood", "stone", "glass", "tnt"
M, D, N, R = "MtnDew", "Sanic", "Nuke", "Doritos"


def episode1(add):
    # 1: a pig in front of a wooden hut: hit it, the hut behind stops what misses.
    add([M, M], lambda l: (l.pig(19.4, 0, 0.45), l.building(21.5, 2, 2, [W], pigs=set()), l.boulder(24.2, 0, 0.7, W)))
    # 2: glass shatters at a touch: two glass houses, their roofs glass too.
    add([M, M], lambda l: (l.hut(13.5, 0, G, 2.0, roof=None, pig="small"), l.hut(13.5, 1.7, G, 2.0, roof="gable", pig="small"),
                           l.hut(16.5, 0, G, 1.6, roof="triangle", pig="medium"), l.blocks(18.7, 0, 1, 2, G)))
    # 3: a tall tower falls over when hit high, onto the pig beside it.
    add([M, M, M], lambda l: (l.keep(16, 0, 5, [W], width=1.4, pigs=("", "", "small", "", ""), roof="gable"),
                              l.hut(19.5, 0, G, 1.6, roof=None, pig="medium")))
    # 4: stone stands up to a bird: a wall taller than the shed behind it, so only a lob wins.
    # A fourth bird: with three, few people found the lob before they ran out.
    add([M, M, M, M], lambda l: (l.blocks(14.5, 0, 2, 5, S, 0.7, shape="triangle"), l.shed(18.5, 0, W, 2.4, 1.2, 1.8, pig="medium"),
                              l.hut(21.5, 0, W, 1.6, post_h=1.0, roof="triangle", pig="small"), l.boulder(23.5, 0, 0.7, S)))
    # 5: tnt sets off what stands around it.
    add([M, M, M], lambda l: (l.hut(15, 0, W, 1.6, roof="gable", pig="medium"), l.tnt(16.9), l.tnt(16.9, 0.8),
                              l.hut(18.8, 0, W, 1.6, roof="triangle", pig="small"), l.barrels(21.8, 0, 3, W),
                              l.hut(24.6, 0, W, 1.6, roof=None, pig="medium")))
    # 6-8: the speed-up bird, which goes straight through a row of glass when tapped.
    add([D, D, M], lambda l: (l.blocks(14, 0, 1, 4, G, 0.7), l.hut(17, 1.4, G, 1.6, roof="triangle", pig="small"),
                              l.blocks(17, 0, 2, 2, G), l.hut(20.5, 0, G, 1.8, post_h=2.4, roof="gable", pig="medium"),
                              l.hut(24, 0, G, 1.8, post_h=2.4, roof="triangle", pig="medium"), l.blocks(26.4, 0, 2, 3, W)))
    add([D, M, D], lambda l: (l.keep(16, 0, 3, [G, W], width=1.8, pigs=("small", "", "medium")), l.barrels(19.5, 0, 3, G),
                              l.keep(23.5, 0, 4, [W, G], width=1.6, pigs=("medium", "small", "", "small"), roof="gable"),
                              l.boulder(26, 0, 0.8, G)))
    add([D, D, M], lambda l: (l.bridge(19, 5, 2.1, S, G, 0), l.hut(18, 2.43, G, 1.6, roof="triangle", pig="small"),
                              l.hut(20.2, 2.43, G, 1.6, roof="gable", pig="small"), l.blocks(19, 0, 3, 2, G, 0.65, pigs={(1, 0)}),
                              l.keep(26, 0, 3, [G], width=2.0, pigs=("large", "", "medium"))))
    # 9-11: the splitting bird, for pigs spread wide.
    # A second splitting bird after the plain one: with one, people seldom won the first of them.
    add([R, R, M, R], lambda l: (l.hut(14, 0, W, 1.4, roof="triangle", pig="small"), l.hut(17.5, 0, G, 1.4, roof="gable", pig="small"),
                              l.hut(21, 0, W, 1.4, roof="barrel", pig="small"), l.hut(24.5, 0, G, 1.4, roof="triangle", pig="small"),
                              l.truss(27.5, 0, W, 2.2, pig="medium"), l.truss(27.5, 1.1, G, 1.6, pig="small", crown=True),
                              l.blocks(30.2, 0, 2, 4, W, 0.6, pigs={(1, 1)})))
    # A plain bird last: people who had used their splitting birds seldom cleared the ledges.
    add([R, R, M, R, M], lambda l: (l.platform(15, 3.0, 3.5), l.hut(15, 3.0, W, 1.6, roof="gable", pig="medium"),
                              l.barrels(12.8, 0, 2, W, stop="wood"), l.hut(18, 0, G, 2.0, roof="triangle", pig="medium"),
                              l.platform(21.5, 4.0, 3.0), l.hut(21.5, 4.0, G, 1.4, roof="triangle", pig="small"),
                              l.blocks(23.6, 0, 2, 3, G, 0.6),
                              l.keep(26.5, 0, 3, [G, W], width=1.6, pigs=("", "small", ""), roof="triangle")))
    add([R, D, R, M], lambda l: (l.blocks(14, 0, 2, 2, W), l.truss(17.2, 0, G, 2.2), l.hut(17.2, 1.1, W, 1.6, roof="gable", pig="small"),
                                 l.keep(21, 0, 4, [G, W], width=1.6, pigs=("medium", "", "small", "small"), roof="triangle"),
                                 l.barrels(24.6, 0, 4, W), l.hut(28.5, 0, G, 1.6, post_h=2.0, roof="barrel", pig="large")))
    # 12-14: the bomb, for stone: it goes off where it stops.
    # Two bombs and no more: with a plain bird after them the bomb's level was won at once.
    add([N, N], lambda l: (l.blocks(15, 0, 2, 3, S, 0.7), l.boulder(15, 2.1, 0.7),
                              l.bunker(19, S, 3.0, pigs=2), l.hut(19, 1.4, S, 2.0, roof="gable", pig="large"),
                              l.keep(24, 0, 3, [S, W], width=1.8, pigs=("medium", "", "small"), roof="triangle"),
                              l.blocks(27, 0, 2, 2, S, 0.8, shape="wedge"),
                              l.hut(30, 0, S, 1.8, roof="gable", pig="medium"), l.blocks(12.5, 0, 1, 3, W, 0.7)))
    # 13: the stone castle, the episode's set piece: a keep between two towers over a gate,
    # tnt in its cellar, a large pig in each tower.
    # A second plain bird: the castle, though the middle, was as hard as the episode's end.
    add([N, D, N, R, M, M], lambda l: castle(l))
    add([N, M, N, D], lambda l: (l.blocks(13.5, 0, 1, 5, S, 0.7, shape="triangle"), l.blocks(14.3, 0, 1, 3, S, 0.7, shape="wedge"),
                                 l.bunker(18, S, 3.4, pigs=3), l.keep(18, 1.4, 2, [S, G], width=2.4, pigs=("medium", "small"), roof="gable"),
                                 l.barrels(22.6, 0, 3, S, stop="stone"), l.tnt(24.6),
                                 l.keep(27, 0, 4, [S, W, S, G], width=2.0, pigs=("large", "", "medium", "small"), roof="triangle")))
    # 15-24: every bird, mixed: a village, a quarry, a tnt store, stilts, a lighthouse...
    add((1, 1, 2, 1), lambda l: (l.hut(13.5, 0, W, 1.6, roof="gable", pig="small"), l.hut(16, 0, G, 1.6, roof="triangle", pig="small"),
                                 l.shed(18.8, 0, W, 2.2, 1.0, 1.8, pig="medium"), l.hut(21.5, 0, S, 1.6, roof="barrel", pig="medium"),
                                 l.keep(24.5, 0, 3, [W, G, W], width=1.8, pigs=("small", "medium", ""), roof="gable"),
                                 l.blocks(27.5, 0, 3, 2, G, 0.7, pigs={(1, 0)}, shape="triangle"), l.boulder(29.6, 0, 0.8),
                                 l.keep(31.2, 0, 3, [S, W], width=1.4, pigs=("small", "", "medium"), roof="triangle")))
    add((1, 1, 2, 1), lambda l: (l.blocks(14, 0, 3, 3, S, 0.8, pigs={(1, 0)}, shape="wedge"), l.barrels(18.5, 0, 4, S, stop="stone"),
                                 l.keep(23, 0, 4, [S, W], width=2.2, pigs=("medium", "small", "", "large"), roof="triangle"),
                                 l.blocks(26.8, 0, 2, 4, W, 0.7, pigs={(0, 0), (1, 2)}), l.boulder(28.8, 0, 1.0),
                                 l.hut(30.4, 0, G, 1.4, roof=None, pig="small"),
                                 l.hut(30.4, 1.7, W, 1.4, roof="gable", pig="small"), l.blocks(12, 0, 1, 3, G, 0.7)))
    add((1, 1, 1, 2), lambda l: (l.hut(14, 0, W, 1.8, roof="gable", pig="medium"), l.tnt(15.8), l.tnt(15.8, 0.8),
                                 l.barrels(18.3, 0, 3, W, stop="wood"), l.keep(21.5, 0, 3, [G, W, G], width=1.8, pigs=("small", "medium", "small")),
                                 l.tnt(23.6), l.keep(26, 0, 4, [W, S], width=2.0, pigs=("medium", "", "large", ""), roof="gable"),
                                 l.blocks(29, 0, 2, 3, G, 0.7, pigs={(0, 1)}, shape="triangle"),
                                 l.keep(31.2, 0, 4, [W], width=1.2, pigs=("", "small", "", "small"), roof="triangle")))
    # A second plain bird: the stilts were the hardest of the episode, harder than the boss.
    add((2, 2, 1, 1), lambda l: stilts(l))
    add((1, 1, 2, 1), lambda l: (l.blocks(13.5, 0, 2, 4, S, 0.7, shape="triangle"),
                                 l.keep(17.5, 0, 6, [S, W, G], width=1.6, pigs=("", "small", "", "medium", "", "small"), roof="triangle"),
                                 l.barrels(21, 0, 3, G), l.keep(24.5, 0, 5, [W, G], width=2.0, pigs=("large", "", "medium", "", "small"), roof="gable"),
                                 l.blocks(28, 0, 3, 3, W, 0.7, pigs={(1, 0), (0, 2)}, shape="wedge"),
                                 l.sized_pig(30.6, 0, "large"), l.hung_stone(30.6, 4.0, 2.0)))
    add((1, 1, 1, 2), lambda l: (l.building(15.5, 3, 3, [W, G], pigs={(0, 1), (2, 0)}, roof="triangle"),
                                 l.shed(19.5, 0, G, 2.4, 1.4, 2.2, pig="small"), l.barrels(22.8, 0, 4, W),
                                 l.keep(27, 0, 5, [S, W, G], width=2.2, pigs=("medium", "small", "", "large", ""), roof="gable"),
                                 l.boulder(29.6, 0, 0.9), l.blocks(31, 0, 1, 4, G),
                                 l.blocks(12.4, 0, 2, 4, S, 0.6, pigs={(0, 1)}, shape="wedge")))
    add((1, 2, 1, 2), lambda l: (l.hill(15, 5, 1.5), l.keep(15, 1.5, 4, [W, G], width=1.8, pigs=("small", "", "medium", ""), roof="triangle"),
                                 l.blocks(19, 0, 4, 3, S, 0.7, pigs={(1, 0), (2, 1)}, shape="triangle"), l.tnt(21.2),
                                 l.keep(24.5, 0, 5, [G, W, S], width=2.0, pigs=("large", "", "small", "medium", ""), roof="gable"),
                                 l.barrels(28.5, 0, 4, S, stop="stone"),
                                 l.keep(31.8, 0, 3, [G, W], width=1.2, pigs=("small", "", "small"), roof="gable")))
    add((2, 1, 2, 1), lambda l: (l.bunker(14, S, 3.0, pigs=2), l.keep(14, 1.4, 3, [S, G], width=2.2, pigs=("medium", "", "small"), roof="gable"),
                                 l.building(20, 4, 2, [W, G], pigs={(0, 1), (2, 0), (3, 1)}, roof="triangle"),
                                 l.barrels(24, 0, 3, W), l.tnt(26.0),
                                 l.keep(28, 0, 6, [S, W, G], width=2.0, pigs=("large", "", "medium", "", "small", ""), roof="triangle"),
                                 l.blocks(31, 0, 2, 5, W, 0.6, pigs={(0, 0), (1, 3)}, shape="triangle")))
    add((1, 2, 2, 2), lambda l: lighthouse(l))
    add((2, 2, 2, 1), lambda l: (l.blocks(13, 0, 2, 3, S, 0.7, shape="wedge"),
                                 l.building(17, 4, 3, [S, W, G, W], pigs={(0, 0), (1, 2), (3, 1)}, roof="gable"),
                                 l.barrels(21.6, 0, 4, W, stop="stone"),
                                 l.keep(25.5, 0, 6, [W, G, S], width=2.2, pigs=("medium", "small", "", "large", "", "small"), roof="gable"),
                                 l.keep(27.55, 0, 4, [G, W], width=1.2, pigs=("small", "", "", ""), roof="triangle"),
                                 l.blocks(29.5, 0, 3, 4, G, 0.7, pigs={(1, 0), (0, 2), (2, 3)}, shape="triangle")))
    # 25: the boss's fortress, the episode's end.
    # Its first five birds: with seven, people won the boss's fortress more than lesser levels.
    add([N, D, R, N, M], lambda l: fortress(l))


def castle(l):
    """Level 13: two stone towers with large pigs, a hall between them over a cellar of tnt,
    a wall in front."""
    l.blocks(13, 0, 2, 3, S, 0.7, shape="wedge")
    for x in (16, 25):
        l.keep(x, 0, 4, [S, S, W, S], width=2.0, pigs=("large", "", "medium", ""), roof=None)
    # A bridge between the towers' tops, swinging free when a tower goes.
    l.swing_bridge(20.5, 6.95, 6.8, 6, W, pigs=("small", "small"))
    l.bunker(20.5, S, 4.4, pigs=0)
    l.tnt(19.6), l.tnt(21.4)
    l.building(20.5, 2, 3, [W, G], y=1.4, bay=1.3, pigs={(0, 1), (1, 0), (1, 2)}, roof="gable")
    l.barrels(28.7, 0, 3, S)
    l.blocks(31, 0, 2, 4, S, 0.6, pigs={(0, 0), (1, 2)}, shape="triangle")


def stilts(l):
    """Level 18: houses on stilts over a row of barrels, glass between them."""
    l.keep(14, 0, 2, [W], width=2.2, pigs=("", "small"), post_h=1.8, roof="triangle")
    l.barrels(18, 0, 2, W, stop="wood")
    deck = l.keep(18, 0, 1, [W], width=3.4, post_h=1.6, pigs=("",), roof=None)
    l.hut(18, deck, G, 2.4, roof="gable", pig="medium")
    l.keep(22.5, 0, 3, [W, G, W], width=1.8, pigs=("", "medium", "small"), post_h=1.8, roof="barrel")
    l.blocks(25.5, 0, 2, 2, G, 0.7, pigs={(0, 0)})
    l.keep(28.5, 0, 4, [S, W], width=2.2, pigs=("large", "", "small", ""), roof="triangle")


def lighthouse(l):
    """Level 23: a tall tower of every material on a hill, sheds at its foot."""
    l.shed(13.5, 0, W, 2.2, 1.0, 1.6, pig="small")
    l.shed(16, 0, G, 2.2, 1.2, 1.9, pig="small")
    hill = l.hill(21, 6, 1.0)
    l.keep(21, hill, 7, [S, W, G, W], width=2.0, pigs=("large", "", "medium", "", "small", "", "small"), roof="gable")
    l.barrels(25.6, 0, 3, S)
    top = l.blocks(28.5, 0, 3, 3, W, 0.7, pigs={(0, 0)})
    l.hut(28.85, top, G, 1.2, roof="triangle", pig="small")
    l.blocks(31, 0, 2, 6, G, 0.6, pigs={(0, 0), (1, 2), (0, 4)}, shape="wedge")
    l.hut(23.1, hill, G, 1.4, roof="gable", pig="small")


def fortress(l):
    """Level 25: the boss in the high hall of a fortress of every material, tnt in its
    walls, towers on both sides, a wall and a pile of barrels before it."""
    l.blocks(12.3, 0, 2, 5, S, 0.6, pigs={(0, 0)}, shape="triangle")
    l.barrels(14.9, 0, 3, W)
    l.keep(17.6, 0, 6, [S, W, G], width=1.8, pigs=("large", "", "small", "", "medium", ""), roof="triangle")
    l.tnt(19.3)
    hall = l.building(23.2, 3, 3, [S, W, S], bay=1.5, pigs={(0, 0), (0, 2), (1, 1), (2, 0), (2, 2)})
    top = l.keep(23.2, hall, 1, [S], width=3.6, post_h=1.7, pigs=("boss",), roof=None)
    l.keep(23.2, top, 2, [W, G], width=2.4, pigs=("small", "medium"), roof="gable")
    l.tnt(27.1)
    l.keep(28.7, 0, 7, [S, G, W], width=2.0, pigs=("medium", "", "large", "", "small", "", "small"), roof="gable")
    l.blocks(31.3, 0, 2, 6, W, 0.6, pigs={(0, 1), (1, 3)}, shape="wedge")
    l.hung_stone(23.2, 13.6, 1.5, size=1.0)


def episode2(add):
    # 26-30: terrain shapes the shot.
    # 26: stones on ropes over the pigs: the beam they hang from is the target.
    add((1, 1, 0, 1), lambda l: (l.gantry(17, 0, W, 3.0, 2, pigs=("medium", "small")), l.slope(19.5, 22.5, 0, 1.5),
                                 l.cliff(25, 5, 1.5), l.hut(24, 1.5, G, 1.6, roof="triangle", pig="medium"),
                                 l.keep(26.4, 1.5, 2, [W, G], width=1.4, pigs=("small", "")), l.blocks(13.5, 0, 1, 3, W, 0.7, shape="triangle"),
                                 l.blocks(29.2, 0, 2, 2, S, 0.7)))
    # 27: a bridge that swings between two cliffs, pigs on it.
    add((1, 1, 1, 0), lambda l: (l.cliff(15.5, 4, 2.5), l.cliff(25.5, 4, 2.5), l.swing_bridge(20.5, 2.65, 6.0, 6, W, pigs=("medium", "small", "medium")),
                                 l.hut(15.5, 2.5, W, 1.6, roof="gable", pig="small"),
                                 l.keep(25.5, 2.5, 2, [S, W], width=1.8, pigs=("large", ""), roof="triangle"),
                                 l.blocks(20.5, 0, 2, 2, G, 0.7), l.barrels(30.2, 0, 3, W)))
    # 28: pigs under an overhang: lobs land on its roof; only a flat throw gets under it.
    add((1, 1, 0, 1), lambda l: (l.cliff(26, 5, 4.0), l.overhang(23.5, 4.0, 4.0),
                                 l.hut(20.5, 0, W, 1.6, post_h=1.2, roof="gable", pig="medium"),
                                 l.blocks(22.6, 0, 2, 2, G, 0.65, pigs={(1, 0)}),
                                 l.keep(25.5, 4.0, 2, [W, G], width=1.8, pigs=("small", "medium"), roof="triangle"),
                                 l.blocks(27.7, 4.0, 1, 3, S, 0.6), l.blocks(15, 0, 2, 3, W, 0.7, shape="triangle"),
                                 l.shed(17.5, 0, W, 2.0, 1.0, 1.6, pig="small"), l.boulder(12.5, 0, 0.8)))
    # 29: a boulder on a cliff over a village: knocked off, it rolls down the slope onto it.
    add((1, 1, 1, 1), lambda l: (l.cliff(15, 3, 3.0), l.boulder(15.6, 3.0, 1.1), l.slope(16.5, 20, 3.0, 0.0),
                                 l.hut(14.3, 3.0, W, 1.2, roof="triangle", pig="small"),
                                 l.hut(21.5, 0, W, 1.6, roof="triangle", pig="small"), l.hut(23.6, 0, G, 1.6, roof="gable", pig="medium"),
                                 l.keep(26.2, 0, 3, [W, G], width=1.8, pigs=("medium", "", "small"), roof="barrel"),
                                 l.blocks(28.8, 0, 2, 3, S, 0.7), l.blocks(12.5, 0, 1, 2, G), l.barrels(31, 0, 2, W)))
    # 30: a pit with pigs at its bottom, a stone hung over them, towers on its rims.
    add((1, 1, 1, 1), lambda l: (l.pit(21, 5, 2.5), l.hut(21, 0, W, 2.2, roof="gable", pig="large"), l.boulder(23.0, 0, 0.7),
                                 l.keep(16.5, 2.5, 3, [S, W], width=1.8, pigs=("small", "medium", ""), roof="triangle"),
                                 l.keep(25.5, 2.5, 3, [W, G, W], width=1.8, pigs=("medium", "", "small"), roof="gable"),
                                 l.blocks(14.2, 2.5, 1, 3, G, 0.6), l.blocks(27.8, 2.5, 2, 2, S, 0.6), l.hung_stone(21, 6.5, 2.0),
                                 l.barrels(30.5, 0, 2, W)))
    # 31-37: ropes and hinges, and more of them.
    add((1, 2, 1, 1), lambda l: (l.slope(12, 16, 0, 2.0), l.cliff(17.5, 3, 2.0), l.gantry(17.5, 2.0, W, 2.6, 2, pigs=("small", "medium")),
                                 l.cliff(25, 4, 1.0), l.keep(24.2, 1.0, 3, [G, W], width=1.8, pigs=("medium", "small", ""), roof="triangle"),
                                 l.hung_stone(26.4, 7.0, 2.0), l.sized_pig(26.4, 1.0, "large"), l.barrels(21.2, 0, 3, W),
                                 l.keep(29.5, 0, 3, [S, W], width=1.6, pigs=("small", "", "medium"), roof="gable"),
                                 l.blocks(31.6, 0, 1, 4, G, 0.6)))
    # A second plain bird: without it people seldom won across the two cliffs.
    add((2, 1, 2, 1), lambda l: (l.cliff(14.5, 3, 3.0), l.cliff(23.5, 3, 3.0), l.swing_bridge(19, 3.15, 6.0, 6, W, pigs=("small", "medium", "small", "large")),
                                 l.hung_stone(19, 9.0, 2.5, size=0.9), l.keep(14.5, 3.0, 2, [S, W], width=1.8, pigs=("medium", "")),
                                 l.keep(23.5, 3.0, 3, [S, G, W], width=1.8, pigs=("small", "medium", ""), roof="gable"),
                                 l.hut(19, 0, S, 2.0, roof="triangle", pig="medium"), l.barrels(28, 0, 3, S),
                                 l.keep(31.2, 0, 3, [G, W], width=1.2, pigs=("small", "", "small"), roof="triangle")))
    add((2, 1, 1, 1), lambda l: (l.cliff(28, 4, 5.0), l.overhang(26.0, 5.0, 5.0),
                                 l.keep(23.3, 0, 2, [S, W], width=2.0, post_h=1.2, pigs=("large", "small")),
                                 l.hut(25.3, 0, G, 1.2, post_h=1.2, roof="triangle", pig="small"),
                                 l.hung_stone(19.6, 6.0, 2.0), l.sized_pig(19.6, 0, "medium"),
                                 l.keep(28, 5.0, 3, [W, G], width=2.0, pigs=("medium", "", "small"), roof="gable"),
                                 l.blocks(15, 0, 3, 3, W, 0.7, shape="wedge"), l.slope(16.5, 18.5, 0, 1.0), l.blocks(30.7, 0, 1, 4, G, 0.6)))
    add((1, 2, 1, 2), lambda l: (l.hill(14.5, 4, 2.0), l.keep(14.5, 2.0, 3, [G, W], width=1.8, pigs=("small", "medium", ""), roof="triangle"),
                                 l.slope(16.5, 19.5, 2.0, 0.0), l.gantry(21.5, 0, S, 3.6, 3, stone=W, pigs=("small", "medium", "small")),
                                 l.boulder(24.2, 0, 0.9), l.keep(27, 0, 4, [W, S, G], width=2.0, pigs=("large", "", "medium", "small"), roof="gable"),
                                 l.blocks(30, 0, 2, 3, G, 0.7, pigs={(0, 0)})))
    add((1, 1, 2, 2), lambda l: (l.pit(21, 6, 3.0), l.swing_bridge(21, 3.15, 6.0, 6, S, pigs=("medium", "large", "medium")),
                                 l.hut(21, 0, W, 2.0, roof="gable", pig="small"), l.keep(16, 3.0, 3, [W, G], width=1.8, pigs=("small", "", "medium"), roof="triangle"),
                                 l.keep(26, 3.0, 4, [S, W], width=2.0, pigs=("medium", "", "small", ""), roof="gable"),
                                 l.hung_stone(26, 12.0, 1.2), l.boulder(19, 0, 0.7), l.boulder(23, 0, 0.8, W),
                                 l.blocks(28.5, 3.0, 1, 3, S, 0.6), l.blocks(14.0, 3.0, 1, 4, G, 0.6)))
    add((1, 2, 2, 1), lambda l: (l.cliff(20, 4, 2.5), l.overhang(18, 2.5, 3.0), l.hut(16.5, 0, W, 1.4, post_h=1.0, roof=None, pig="small"),
                                 l.blocks(13.5, 0, 2, 2, G, 0.7), l.keep(20, 2.5, 4, [S, G, W], width=2.0, pigs=("medium", "", "large", ""), roof="triangle"),
                                 l.gantry(24.5, 0, W, 3.4, 2, stone=S, pigs=("medium", "large")), l.tnt(27),
                                 l.blocks(29.5, 0, 3, 4, S, 0.7, pigs={(1, 0), (1, 2)}, shape="wedge")))
    add((1, 2, 1, 2), lambda l: (l.cliff(14, 3, 1.5), l.cliff(22, 3, 4.0), l.cliff(29, 3, 2.5),
                                 l.swing_bridge(18, 1.65, 5.0, 5, W, pigs=("small", "small", "small")),
                                 l.swing_bridge(25.5, 2.65, 4.0, 4, G, pigs=("medium", "medium")),
                                 l.keep(14, 1.5, 3, [W, G], width=1.8, pigs=("medium", "", "small"), roof="gable"),
                                 l.keep(22, 4.0, 3, [S, W], width=2.0, pigs=("large", "", "medium"), roof="triangle"),
                                 l.hut(29, 2.5, G, 1.8, roof="barrel", pig="medium"), l.hung_stone(22, 13.0, 1.5),
                                 l.blocks(18, 0, 2, 1, S, 0.7), l.blocks(31.2, 0, 1, 5, W, 0.6)))
    # 38: the gorge, the episode's set piece: bridges over two chasms, stones hung over them,
    # a tower on every cliff and pigs in the chasms.
    add((1, 2, 2, 2), lambda l: gorge(l))
    # 39-49: all of it together, larger and larger.
    # A second plain bird: without it people never won the two keeps on the cliffs.
    add((2, 2, 2, 2), lambda l: (l.slope(12, 15, 0, 1.5), l.cliff(17, 4, 1.5), l.keep(17, 1.5, 5, [S, W, G], width=2.0, pigs=("medium", "", "small", "", "large"), roof="gable"),
                                 l.cliff(27, 5, 4.5), l.overhang(24.5, 4.5, 3.5), l.keep(23.3, 0, 2, [W, G], width=1.8, post_h=1.1, pigs=("large", "small")),
                                 l.keep(27, 4.5, 3, [S, G, W], width=2.0, pigs=("medium", "", "small"), roof="triangle"),
                                 l.blocks(20.3, 0, 2, 2, G, 0.6), l.gantry(31.0, 0, W, 2.0, 1, pigs=("medium",)), l.hung_stone(21, 10.0, 1.5)))
    add((1, 2, 2, 2), lambda l: (l.pit(20, 5, 2.0), l.hut(20, 0, S, 2.4, roof=None, pig="large"),
                                 l.swing_bridge(20, 2.15, 5.0, 5, W, pigs=("small", "medium", "small")),
                                 l.building(15, 3, 2, [W, G, S], y=2.0, pigs={(0, 0), (1, 1), (2, 0)}, roof="triangle"),
                                 l.keep(25, 2.0, 5, [S, W, G], width=2.2, pigs=("medium", "", "small", "large", ""), roof="gable"),
                                 l.barrels(29.6, 0, 4, W), l.hung_stone(25, 13.5, 1.5), l.blocks(12.9, 2.0, 1, 2, S, 0.6)))
    add((2, 2, 2, 1), lambda l: (l.cliff(14, 4, 3.0), l.boulder(13, 3.0, 1.0), l.slope(16, 19.5, 3.0, 0.0),
                                 l.blocks(21, 0, 3, 3, W, 0.7, pigs={(1, 0), (0, 1)}, shape="triangle"),
                                 l.gantry(25, 0, S, 4.4, 3, stone=S, pigs=("small", "large", "small")),
                                 l.keep(14.8, 3.0, 4, [W, G], width=1.8, pigs=("small", "", "medium", ""), roof="barrel"),
                                 l.keep(29.5, 0, 6, [S, G, W], width=2.0, pigs=("large", "", "medium", "", "small", ""), roof="triangle"),
                                 l.tnt(27.7), l.blocks(31.6, 0, 1, 5, G, 0.6)))
    add((1, 2, 3, 2), lambda l: (l.cliff(16, 5, 2.0), l.cliff(26, 6, 5.0), l.overhang(23.0, 5.0, 3.0),
                                 l.keep(16, 2.0, 5, [S, W, G], width=2.0, pigs=("medium", "", "large", "", "small"), roof="gable"),
                                 l.hut(21.5, 0, W, 1.6, post_h=1.2, roof="triangle", pig="medium"), l.blocks(19.8, 0, 2, 2, G, 0.65, pigs={(0, 0)}),
                                 l.keep(26, 5.0, 4, [W, S, G], width=2.2, pigs=("large", "", "small", "medium"), roof="triangle"),
                                 l.hung_stone(28.2, 10.0, 1.5), l.sized_pig(28.2, 5.0, "medium"), l.blocks(12.2, 0, 2, 3, S, 0.6),
                                 l.keep(30.5, 0, 4, [G, W], width=1.4, pigs=("small", "", "small", ""), roof="gable")))
    add((1, 3, 2, 2), lambda l: (l.pit(17, 5, 2.5), l.swing_bridge(17, 2.65, 5.0, 5, G, pigs=("small", "small", "small", "small")),
                                 l.hut(17, 0, W, 2.0, roof=None, pig="large"),
                                 l.building(21.9, 3, 3, [S, W, G], y=2.5, pigs={(0, 0), (1, 2), (2, 1)}, roof="gable"),
                                 l.keep(12.5, 2.5, 3, [W, G], width=1.6, pigs=("medium", "", "small")), l.hung_stone(21.9, 13.5, 1.5),
                                 l.tnt(25.5), l.barrels(28, 0, 3, S, stop="stone"), l.blocks(31, 0, 2, 3, S, 0.7, shape="wedge")))
    add((1, 3, 3, 2), lambda l: (l.cliff(14.5, 4, 2.0), l.cliff(22, 3, 3.5), l.cliff(29, 4, 2.0),
                                 l.swing_bridge(18.5, 2.15, 4.0, 4, W, pigs=("medium", "small")),
                                 l.swing_bridge(25.25, 2.15, 3.5, 4, W, pigs=("small", "small")),
                                 l.keep(14.5, 2.0, 4, [W, G, S], width=2.0, pigs=("small", "", "medium", ""), roof="gable"),
                                 l.keep(22, 3.5, 5, [S, W, G], width=2.0, pigs=("large", "", "small", "", "medium"), roof="triangle"),
                                 l.keep(29, 2.0, 4, [G, W], width=2.0, pigs=("medium", "small", "", "small"), roof="barrel"),
                                 l.hut(18.5, 0, W, 1.6, post_h=1.0, roof=None, pig="small"), l.blocks(25.25, 0, 2, 2, G, 0.6),
                                 l.hung_stone(29, 12.0, 1.5), l.blocks(12.0, 0, 1, 5, W, 0.6)))
    add((2, 3, 2, 2), lambda l: (l.slope(12, 16, 0, 2.0), l.cliff(18, 4, 2.0), l.keep(18, 2.0, 7, [S, W, G], width=2.2, pigs=("large", "", "medium", "", "small", "", "small"), roof="gable"),
                                 l.gantry(23, 0, W, 3.0, 2, pigs=("medium", "small")), l.cliff(28.5, 5, 5.0), l.overhang(26.0, 5.0, 2.5),
                                 l.keep(28.5, 5.0, 4, [W, G, S], width=2.0, pigs=("medium", "", "small", "large"), roof="triangle"),
                                 l.blocks(25.2, 0, 1, 4, S, 0.6), l.hung_stone(18, 16.0, 1.2), l.hut(30.4, 5.0, G, 1.2, roof="triangle", pig="small"), l.blocks(31.6, 0, 1, 6, G, 0.6)))
    add((2, 3, 3, 2), lambda l: (l.pit(21, 6, 2.5), l.swing_bridge(21, 2.65, 6.0, 6, W, pigs=("small", "medium", "medium", "small")),
                                 l.keep(21, 0, 2, [S, W], width=2.4, post_h=0.9, pigs=("medium", ""), roof=None),
                                 l.building(15.5, 4, 2, [S, W, G, W], y=2.5, pigs={(0, 0), (1, 1), (3, 0)}, roof="gable"),
                                 l.keep(26.5, 2.5, 6, [S, G, W], width=2.2, pigs=("medium", "", "large", "", "small", ""), roof="triangle"),
                                 l.hung_stone(15.5, 14.0, 1.5), l.tnt(28.4, 2.5), l.blocks(30.5, 0, 2, 4, W, 0.6, shape="triangle")))
    add((2, 3, 3, 3), lambda l: (l.cliff(13.5, 3, 2.5), l.cliff(20.5, 3, 5.0), l.cliff(28, 4, 3.0),
                                 l.swing_bridge(17, 2.65, 4.0, 4, G, pigs=("small", "small", "small")),
                                 l.swing_bridge(24, 3.15, 4.0, 5, W, pigs=("small", "medium", "small")),
                                 l.keep(13.5, 2.5, 4, [W, G], width=1.8, pigs=("medium", "", "small", ""), roof="gable"),
                                 l.keep(20.5, 5.0, 5, [S, W, G], width=2.2, pigs=("large", "", "medium", "small", ""), roof="triangle"),
                                 l.keep(28, 3.0, 5, [G, W, S], width=2.2, pigs=("small", "medium", "", "large", ""), roof="barrel"),
                                 l.hut(17, 0, S, 1.8, roof=None, pig="medium"), l.hung_stone(28, 15.0, 1.5),
                                 l.barrels(24, 0, 3, W), l.blocks(31.2, 0, 2, 5, S, 0.6, pigs={(0, 0)})))
    add((2, 3, 3, 3), lambda l: twin_gantries(l))
    add((2, 3, 4, 3), lambda l: terraces(l))
    # 50: the boss's mountain, the episode's end.
    # Its first six birds (the search needs four): with nine, the boss fell more than lesser levels.
    add([N, D, R, N, D, R], lambda l: mountain(l))


def gorge(l):
    """Level 38: bridges over two chasms, stones hung over them, a tower on every cliff and
    pigs in the chasms."""
    l.cliff(13, 2, 2.5)
    l.cliff(20, 4, 2.5)
    l.cliff(28, 4, 2.5)
    l.swing_bridge(16, 2.65, 4.0, 4, W, pigs=("small", "medium", "small"))
    l.swing_bridge(24, 2.65, 4.0, 4, W, pigs=("medium", "medium"))
    l.hut(16, 0, G, 2.0, roof=None, pig="large")
    l.hut(24, 0, W, 2.0, roof=None, pig="medium")
    l.keep(20, 2.5, 6, [S, W, G], width=2.2, pigs=("large", "", "medium", "small", "", "small"), roof="gable")
    l.keep(28, 2.5, 6, [W, G, S], width=2.0, pigs=("medium", "", "small", "", "large", ""), roof="triangle")
    l.hung_stone(16, 8.0, 1.5)
    l.hung_stone(24, 9.0, 2.0)
    l.blocks(13, 2.5, 2, 3, W, 0.6, shape="triangle")
    l.blocks(31.3, 0, 2, 5, S, 0.6, pigs={(1, 1)})


def twin_gantries(l):
    """Level 48: a long bridge over a pit, a building and a tall tower on its rims."""
    l.pit(21, 7, 2.5)
    l.swing_bridge(21, 2.65, 7.0, 7, W, pigs=("small", "medium", "medium", "small"))
    l.blocks(21, 0, 4, 2, S, 0.7, pigs={(1, 0), (2, 0)})
    l.building(15, 4, 3, [S, W, G, W], y=2.5, pigs={(0, 0), (1, 2), (2, 1), (3, 0)})
    l.roof(15, 9.3, S, 4.8, "gable")
    l.keep(26.2, 2.5, 6, [S, G, W], width=2.2, pigs=("large", "", "medium", "", "small", "medium"), roof="gable")
    l.keep(28.7, 2.5, 4, [W, G], width=1.2, pigs=("small", "", "small", ""), roof="triangle")
    l.hung_stone(15, 13.0, 1.5)
    l.hung_stone(26.2, 17.4, 1.0)
    l.barrels(31.2, 0, 2, S)


def terraces(l):
    """Level 49: three cliffs of three heights, bridges between them, a tower on each."""
    l.cliff(14, 4, 2.0)
    l.cliff(21, 4, 4.0)
    l.cliff(28.5, 5, 2.5)
    l.swing_bridge(17.5, 2.15, 3.0, 3, W, pigs=("small", "small"))
    l.swing_bridge(24.5, 2.65, 3.0, 3, G, pigs=("medium",))
    l.keep(14, 2.0, 6, [W, G, S], width=2.2, pigs=("medium", "", "small", "", "large", ""), roof="gable")
    l.keep(21, 4.0, 6, [S, W, G], width=2.2, pigs=("large", "", "medium", "", "small", ""), roof="gable")
    l.keep(27.6, 2.5, 5, [G, W, S], width=1.6, pigs=("small", "medium", "", "small", ""), roof="triangle")
    l.keep(30.0, 2.5, 4, [S, W], width=1.2, pigs=("small", "", "small", ""), roof="triangle")
    l.blocks(17.5, 0, 2, 2, G, 0.7)
    l.hut(24.5, 0, W, 1.6, roof=None, pig="medium")
    l.hung_stone(14, 15.0, 1.5)
    l.hung_stone(21, 17.6, 1.0)
    l.blocks(11.5, 0, 1, 5, S, 0.6)


def mountain(l):
    """Level 50: the boss's hall on a fortress on a mountain of terraces, a bridge to a tower
    beside it, stones hung over the way up, a village before it."""
    l.blocks(11.9, 0, 1, 4, G, 0.6)
    l.keep(13.5, 0, 4, [W, G], width=1.6, pigs=("small", "", "medium", ""), roof="triangle")
    l.barrels(15.6, 0, 2, W)
    l.slope(17, 19, 0, 2.0)
    top = l.hill(22.5, 7, 4.0, 2)
    l.blocks(19.6, 2.0, 1, 3, S, 0.7)
    l.building(22.5, 4, 3, [S, W, G, S], bay=1.4, y=top, pigs={(0, 0), (0, 2), (1, 1), (2, 0), (3, 2)})
    hall = l.keep(22.5, top + 6.8, 1, [S], width=3.6, post_h=1.7, pigs=("boss",), roof=None)
    l.keep(22.5, hall, 2, [W, G], width=2.4, pigs=("small", "medium"), roof="gable")
    l.cliff(29.5, 3, 2.0)
    l.swing_bridge(27, 2.15, 2.0, 2, W, pigs=("small",))
    l.keep(29.5, 2.0, 7, [S, G, W], width=2.0, pigs=("medium", "", "large", "", "small", "", "small"), roof="gable")
    l.blocks(31.7, 0, 1, 5, S, 0.6)
    l.hung_stone(19.6, 8.5, 2.0)
    l.hung_stone(29.5, 17.6, 1.0)


def designs():
    L = []

    def add(birds, build):
        L.append((birds, build))

    episode1(add)
    episode2(add)
    return L
