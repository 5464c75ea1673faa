#!/usr/bin/env python3
"""Writes content/scenes/game.json: every screen of the game, both episode maps, the
playing field, the pools and the scenery. The levels themselves live in
content/levels/NNN.json (written by levels.py, tuned by hand) and are included by name.

Run from the repository root:  python3 tools/scenegen/scenegen.py
"""
import json
import os
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
EPISODES = 2
EPISODE_LEVELS = 25

# The playing field, in metres. The ground's top is y = 0; the slingshot stands at x = 0.
# The aim: a bird pulled further than 1 m is thrown at ThrowSpeed x pull^2, so from 1.1 m/s
# just past 1 m to 20 m/s at MaxPull. At the camera's size the range of throws spans
# (MaxPull - 1) x 720 / (2 x CAMERA_SIZE) = 156 pixels of pointer travel at 1280x720. The
# slingshot stands taller than a full pull, so a bird pulled down stays above the ground.
WAIT = (0.0, 4.4)
SPAWN = (-1.5, 0.3)
MAX_PULL = 4.25
THROW_SPEED = 1.12
CAMERA = (8.0, 6.5, -10.0)
CAMERA_SIZE = 7.5
SLINGSHOT_SIZE = (2.3, 5.1)
SLINGSHOT_Y = WAIT[1] - 0.38 * SLINGSHOT_SIZE[1]
# The tutorial video: artgen draws its frames for 8 a second.
TUTORIAL_FPS = 8.0
TUTORIAL_FRAMES = len([f for f in os.listdir(os.path.join(ROOT, "content", "sprites", "tutorial")) if f.endswith(".png")])


def sprite(name, size=None):
    s = {"File": "sprites/%s.png" % name}
    if size is not None:
        s["Size"] = list(size)
    return s


def clip(folder, name):
    # Music is Ogg Vorbis (a tenth of the bytes), sound effects plain WAV.
    return {"File": "%s/%s.%s" % (folder, name, "ogg" if folder == "music" else "wav")}


def obj(name, components=None, children=None, **keys):
    o = {"name": name}
    o.update(keys)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def text(name, value, size, font=28, pos=(0, 0), **extra):
    c = {"type": "Text", "Value": value, "FontSize": font, "Position": list(pos), "Size": list(size)}
    c.update(extra)
    return obj(name, [c])


def button(name, pos, size, target, method, label, argument=None, picture="ui_button", anchor=None, font=28):
    action = {"Target": target, "Method": method}
    if argument is not None:
        action["Argument"] = argument
    b = {"type": "Button", "Position": list(pos), "Size": list(size), "OnClick": [action]}
    img = {"type": "Image", "Sprite": sprite(picture), "Position": list(pos), "Size": list(size)}
    if anchor is not None:
        for c in (b, img):
            c["AnchorMin"] = list(anchor)
            c["AnchorMax"] = list(anchor)
    children = [text("Label", label, size, font)] if label else None
    return obj(name, [b, img], children)


def mute_switch(parent, pos, size, anchor=None):
    # The sound switch: its picture follows the stored choice, whoever changed it.
    b = button("Mute", pos, size, parent + "/Mute", "Toggle", "", picture="ui_sound_on", anchor=anchor)
    b["components"].append({"type": "MuteSwitch", "OnPicture": sprite("ui_sound_on"), "OffPicture": sprite("ui_sound_off")})
    return b


def full_view(extra=None, color=None, picture=None):
    comps = [{"type": "View", "AnchorMin": [0, 0], "AnchorMax": [1, 1], "Size": [0, 0]}]
    if color is not None or picture is not None:
        img = {"type": "Image", "AnchorMin": [0, 0], "AnchorMax": [1, 1], "Size": [0, 0]}
        if color is not None:
            img["Color"] = list(color)
        if picture is not None:
            # A backdrop fills the screen at any shape, its overflow cut, never stretched.
            img["Sprite"] = sprite(picture)
            img["Aspect"] = "Fill"
        comps.append(img)
    return comps + (extra or [])


# How dark a panel's backdrop makes the game behind it.
BACKDROP_ALPHA = 0.55


def popup_clips():
    # The panel's own content slides in from below while the backdrop fades to its own
    # darkness (not to opaque), on real time.
    return {"type": "Animation", "Clips": [
        {"Name": "ShowPopup", "Tracks": [
            {"Target": "Panel", "Property": "UIPositionY", "Keys": [[0, 500], [0.3, 0]]},
            {"Target": "", "Property": "Alpha", "Keys": [[0, 0], [0.3, BACKDROP_ALPHA]]}]},
        {"Name": "HidePopup", "Tracks": [
            {"Target": "Panel", "Property": "UIPositionY", "Keys": [[0, 0], [0.25, 500]]},
            {"Target": "", "Property": "Alpha", "Keys": [[0, BACKDROP_ALPHA], [0.25, 0]]}]}]}


# The orange band along the top of the panel picture (ui_panel, 512 x 384): rows 30 to 72,
# columns 32 to 480. A panel's title sits in it.
PANEL_BAND = (32 / 512, 30 / 384, 480 / 512, 72 / 384)


def panel_title(value, name="Text", panel_size=(620, 420), font=40, color=(0.36, 0.2, 0.08, 1)):
    w, h = panel_size
    x0, y0, x1, y1 = PANEL_BAND
    band = ((x1 - x0) * w - 24, (y1 - y0) * h)
    y = ((y0 + y1) / 2 - 0.5) * h
    return text(name, value, band, font, (0, round(y, 1)), Overflow="Shrink", Color=list(color))


def popup(name, children, size=(620, 420)):
    comps = full_view([popup_clips(), {"type": "FadePanel"}], color=(0, 0, 0, BACKDROP_ALPHA))
    panel = obj("Panel", [{"type": "Image", "Sprite": sprite("ui_panel"), "Size": list(size)}], children)
    return obj(name, comps, [panel], active=False)


# A bird's body fills 0.5 of its picture's width (content/sprites/MANIFEST.md): the picture is
# shown 1.8 times the collider's diameter, so the drawn bird is as large as the one that flies.
BIRD_PICTURE_PER_DIAMETER = 0.9 / 0.5


def bird_template(name, kind, picture, cry, radius=0.28):
    shown = round(2 * radius * BIRD_PICTURE_PER_DIAMETER, 3)
    return obj(name, [
        {"type": "SpriteRenderer", "Sprite": sprite(picture, (shown, shown)), "SortingLayerName": "Foreground"},
        {"type": "CircleCollider2D", "Radius": radius, "Friction": 0.6},
        {"type": "TrailRenderer", "Time": 0.6, "Width": 0.16, "Color": [1, 1, 1, 0.7]},
        {"type": "Rigidbody2D", "IsBullet": True, "AngularDrag": 2, "Mass": 1.2},
        {"type": "AudioSource", "Clip": clip("sounds", cry)},
        {"type": "Bird", "Type": kind, "BirdColliderRadiusBig": 0.6},
    ], tag="Bird", position=[SPAWN[0], SPAWN[1]])


def effect_template(name, picture, seconds, size, fake=None):
    comps = [
        {"type": "SpriteRenderer", "Sprite": sprite(picture, size), "SortingLayerName": "Foreground", "SortingOrder": 5},
        {"type": "MlgEffect", "EffectTime": seconds},
    ]
    if fake is not None:
        comps.append(mlg_switch(sprite(picture, size), sprite(fake, size)))
    return obj(name, comps, active=False)


def mlg_switch(real, fake):
    # Shows the real picture when the remote switch is on, the fake one otherwise.
    return {"type": "MlgMasterRace", "Content": {"Real": real, "Fake": fake}}


def banner_view():
    # The cross-promotion banner: hidden until a banner's icon has arrived; the whole panel
    # opens the promoted game's store page.
    return obj("Banner", [{"type": "Image", "Sprite": sprite("ui_panel"), "AnchorMin": [1, 1], "AnchorMax": [1, 1],
                           "Position": [-190, -80], "Size": [340, 120]}], [
        obj("Icon", [{"type": "RawImage", "Position": [-110, 0], "Size": [88, 88]}]),
        # Clear of the card's rim; a long name is cut short with an ellipsis.
        text("Name", "", (200, 32), 20, (40, -22), Overflow="Ellipsis"),
        button("Open", (50, 26), (190, 44), "Services", "Open", "GET IT", font=22),
    ], active=False)


def services():
    return obj("Services", [
        {"type": "BannerProxy", "Banner": "Canvas/StartView/Banner", "Url": ""},
        {"type": "RemoteManager", "_bannerIcon": "Canvas/StartView/Banner/Icon", "_bannerLabel": "Canvas/StartView/Banner/Name"},
        {"type": "AdManager"},
    ])


def templates():
    return [
        bird_template("MtnDew", "Default", "bird_mtndew", "cry_mtndew"),
        bird_template("Sanic", "SpeedUp", "bird_sanic", "cry_sanic"),
        bird_template("Nuke", "Bomb", "bird_nuke", "cry_nuke", 0.32),
        bird_template("Doritos", "Cluster", "bird_doritos", "cry_doritos"),
        # A copy is never thrown: its source stays silent.
        bird_template("Cluster", "ClusterReplica", "bird_cluster", "cry_doritos", 0.18),
        effect_template("EXPLOSION", "explosion", 0.8, (5, 5)),
        effect_template("Hitmark", "hitmarker", 0.4, (1.2, 1.2), fake="fake_hitmarker"),
        effect_template("Smoke", "smoke", 0.7, (1.5, 1.5)),
        # A destroyed brick's or pig's points, in the world over where it was.
        obj("Score", [{"type": "TextRenderer", "Value": "", "FontSize": 0.75, "Color": [1, 0.9, 0.2, 1],
                       "OutlineColor": [0.3, 0.12, 0.02, 1], "SortingLayerName": "Foreground", "SortingOrder": 6,
                       "KeepOnScreen": True},
                      {"type": "MlgEffect", "EffectTime": 1.0}], active=False),
        # White, tinted by the captions' shared material: the caption colour is MlgText's.
        obj("MLGTEXT", [{"type": "Text", "Value": "", "FontSize": 44, "Size": [600, 80], "Material": "Effects"}], active=False),
        obj("AudioPool", [{"type": "AudioSource"}], active=False),
        my_level_button(),
        my_levels_page_button(),
    ]


def pools():
    # Buffers: the most birds of a kind a level gives, the copies of two splits in flight,
    # and effects for a tower coming down at once; the pool grows when a level needs more.
    sizes = [("MtnDew", 4), ("Sanic", 4), ("Nuke", 3), ("Doritos", 3), ("Cluster", 6), ("EXPLOSION", 4),
             ("Score", 12), ("Hitmark", 12), ("Smoke", 12), ("MLGTEXT", 6), ("AudioPool", 12)]
    return obj("Pool", [{"type": "ObjectPooler",
                         "ObjectTemplates": [{"Template": "template:" + n, "Buffer": b} for n, b in sizes]}])


def slingshot():
    x, y = WAIT
    band = lambda n: obj(n, [{"type": "LineRenderer", "Width": 0.1, "Color": [0.35, 0.18, 0.08], "SortingLayerName": "Foreground"}])
    return obj("Slingshot", [{
        "type": "SlingShot",
        "LeftSlingshotOrigin": "Slingshot/LeftOrigin", "RightSlingshotOrigin": "Slingshot/RightOrigin",
        "SlingshotLineRenderer1": "Slingshot/Band1", "SlingshotLineRenderer2": "Slingshot/Band2",
        "TrajectoryLineRenderer": "Slingshot/Trajectory", "BirdWaitPosition": "Slingshot/WaitPosition",
        "ThrowSpeed": THROW_SPEED, "MaxPull": MAX_PULL}], [
        # The fork's tips stand at 0.88 of the picture's height, level with the wait position.
        obj("Back", [{"type": "SpriteRenderer", "Sprite": sprite("slingshot_back", SLINGSHOT_SIZE), "SortingOrder": -1}], position=[x, SLINGSHOT_Y]),
        obj("Front", [{"type": "SpriteRenderer", "Sprite": sprite("slingshot_front", SLINGSHOT_SIZE), "SortingLayerName": "Foreground", "SortingOrder": 2}], position=[x, SLINGSHOT_Y]),
        obj("LeftOrigin", position=[x - 0.65, y]),
        obj("RightOrigin", position=[x + 0.65, y]),
        obj("WaitPosition", position=[x, y]),
        band("Band1"), band("Band2"),
        # White dots ringed in dark brown: they show on sky, hills, bricks and soil alike.
        obj("Trajectory", [{"type": "LineRenderer", "Width": 0.22, "Color": [1, 1, 1, 0.95], "DotSpacing": 0.55,
                            "OutlineColor": [0.2, 0.1, 0.04, 0.9], "SortingLayerName": "Foreground"}]),
    ])


SOIL = [0.36, 0.22, 0.12]
SKY = (60, 30)
SKY_Y = 4
SKY_TOP = SKY_Y + SKY[1] // 2


def backgrounds():
    # Each episode's sky stands still with the camera; far and near layers lag behind it.
    layers = []
    for e in range(1, EPISODES + 1):
        kids = [
            # The layers' bottom edges meet the ground's underside; below it the camera's soil colour shows.
            # In the picture's own 2:1 proportions (the sun stays round), its top where it was.
            # Tiled a picture's width to either side: the layer takes the camera where it first sees
            # it, which is at the opening look on the structure, so it then stands off the played
            # view by up to the look's reach and one picture alone would leave soil at the side.
            obj("Sky", [{"type": "SpriteRenderer", "Sprite": sprite("bg_ep%d_sky" % e, (3 * SKY[0], SKY[1])), "Tiled": True,
                         "SortingLayerName": "Background", "SortingOrder": 0},
                        {"type": "ParallaxScrolling", "ParallaxFactor": 1}], position=[CAMERA[0], SKY_Y]),
            obj("Far", [{"type": "SpriteRenderer", "Sprite": sprite("bg_ep%d_far" % e, (160, 10)), "Tiled": True, "SortingLayerName": "Background", "SortingOrder": 1},
                        {"type": "ParallaxScrolling", "ParallaxFactor": 1.6}], position=[CAMERA[0], 4]),
            obj("Near", [{"type": "SpriteRenderer", "Sprite": sprite("bg_ep%d_near" % e, (160, 10)), "Tiled": True, "SortingLayerName": "Background", "SortingOrder": 2},
                         {"type": "ParallaxScrolling", "ParallaxFactor": 3}], position=[CAMERA[0], 4]),
        ]
        layers.append(obj("Episode%d" % e, None, kids, active=False))
    records = [{"Episode": e, "Background": ["Backgrounds/Episode%d" % e]} for e in range(1, EPISODES + 1)]
    return obj("Backgrounds", [{"type": "BackgroundController", "Episodes": records}], layers)


def level_button(name, label, pos, path):
    b = button(name, pos, (120, 88), path, "SelectLevel", label, picture="ui_button_small", font=34)
    b["components"][0]["DisabledColor"] = [0.35, 0.35, 0.4, 0.9]
    # A locked level says no: the button shakes with a sound.
    b["components"][0]["OnRefusedClick"] = [{"Target": path, "Method": "Refuse"}]
    b["children"][0]["components"][0]["Position"] = [0, -8]
    # The best win's stars along the bottom edge; the lock over a level not yet open.
    stars = [obj("Star%d" % k, [{"type": "Image", "Sprite": sprite("ui_star_empty"), "Position": [(k - 2) * 30, 30], "Size": [28, 28]}])
             for k in (1, 2, 3)]
    lock = obj("Lock", [{"type": "Image", "Sprite": sprite("ui_lock"), "Position": [0, 27], "Size": [34, 34]}], active=False)
    b["children"] += stars + [lock]
    b["components"].append({"type": "LevelButton", "Stars": ["%s/Star%d" % (path, k) for k in (1, 2, 3)],
                            "Lock": path + "/Lock", "StarSprite": sprite("ui_star"), "EmptyStarSprite": sprite("ui_star_empty"),
                            "LockedSound": clip("sounds", "locked")})
    return b


def map_title(value):
    # On a dark plate of its own: the sky's clouds pass behind a map's title at some shapes.
    t = text("Title", value, (520, 84), 56, (0, -290), Overflow="Shrink")
    t["components"].append({"type": "Image", "Color": [0.08, 0.16, 0.3, 0.6], "Position": [0, -290], "Size": [520, 84],
                            "RaycastTarget": False})
    return t


def level_map(e):
    first = (e - 1) * EPISODE_LEVELS
    buttons = []
    for i in range(EPISODE_LEVELS):
        n = first + i + 1
        col, row = i % 5, i // 5
        pos = (-320 + col * 160, -170 + row * 105)
        buttons.append(level_button(str(n), str(n), pos, "Canvas/Map%d/%d" % (e, n)))
    title = map_title("EPISODE %d" % e)
    return obj("Map%d" % e, full_view(color=(1, 1, 1, 1), picture="bg_ep%d_sky" % e), [title] + buttons, active=False)


# The MY LEVELS map: its level buttons are copies of a template, made at run time for the
# player's own levels (MyLevelsMap), each named by its level's number.
MY_LEVELS_COLUMNS = 6


def my_level_button():
    b = level_button("MyLevelButton", "1", (-400, -170), "template:MyLevelButton")
    b["active"] = False
    return b


def my_levels_page_button():
    # An arrow to the next page; the one back is a copy whose argument is -1.
    b = button("MyLevelsPage", (0, 0), (100, 88), "Canvas/Map%d" % (EPISODES + 1), "TurnPage", ">", 1,
               picture="ui_button_small", font=44)
    b["active"] = False
    return b


def my_levels_map():
    e = EPISODES + 1
    path = "Canvas/Map%d" % e
    empty = text("Empty", "NO LEVELS YET: MAKE ONE IN THE EDITOR", (1000, 70), 40, (0, 0), Color=[0.2, 0.1, 0.04, 1])
    title = map_title("MY LEVELS")
    comps = full_view([{"type": "MyLevelsMap", "ButtonTemplate": "template:MyLevelButton", "EmptyText": path + "/Empty",
                        "PageButtonTemplate": "template:MyLevelsPage", "Columns": MY_LEVELS_COLUMNS, "Rows": 5,
                        "FirstPosition": [-400, -170], "Spacing": [160, 105],
                        "PreviousPagePosition": [-560, 40], "NextPagePosition": [560, 40]}],
                      color=(1, 1, 1, 1), picture="bg_ep1_sky")
    return obj("Map%d" % e, comps, [title, empty], active=False)


def first_throw_hint():
    # Level 1 until its first throw: what brings the bird up, then how to throw it.
    dark = [0.2, 0.1, 0.04, 1]
    return obj("Hint", [{"type": "FirstThrowHint", "Level": 1, "Tap": "Canvas/GameView/Hint/Tap", "Pull": "Canvas/GameView/Hint/Pull"}], [
        obj("Tap", [{"type": "Text", "Value": "TAP ANYWHERE TO BRING THE BIRD UP", "FontSize": 40, "Position": [0, -200], "Size": [1000, 70], "Color": dark}], active=False),
        obj("Pull", [{"type": "Text", "Value": "DRAG THE BIRD BACK, AIM, LET GO", "FontSize": 36, "Position": [0, -200], "Size": [1000, 70], "Color": dark}], active=False),
    ])


# A special bird's card, over the opening look of the first level that gives it, until the
# tap that brings the first bird up. Nothing on it catches the pointer: that tap passes
# through to the game as it would with no card.
BIRD_INTRODUCTIONS = [
    ("Sanic", "bird_sanic", "SANIC", "TAP WHILE IT FLIES: IT SPEEDS UP"),
    # The bomb has no tap: it goes off by itself.
    ("Nuke", "bird_nuke", "NUKE", "NO TAP NEEDED: IT BLOWS UP WHEN IT STOPS"),
    ("Doritos", "bird_doritos", "DORITOS", "TAP WHILE IT FLIES: IT SPLITS IN THREE"),
]
INTRO_CARD_SIZE = (470, 250)
# The top left corner, under the score: the look centres the structure, so the card covers
# the sky beside it rather than the pigs.
INTRO_CARD_CENTRE = (255, 220)


def bird_introduction():
    dark = [0.36, 0.2, 0.08, 1]
    cards = []
    for kind, picture, name, line in BIRD_INTRODUCTIONS:
        cards.append(obj(kind, [{"type": "Image", "Sprite": sprite("ui_panel"), "Position": list(INTRO_CARD_CENTRE),
                                 "Size": list(INTRO_CARD_SIZE), "AnchorMin": [0, 0], "AnchorMax": [0, 0],
                                 "RaycastTarget": False}], [
            panel_title("NEW BIRD: " + name, "Title", INTRO_CARD_SIZE, 30),
            obj("Bird", [{"type": "Image", "Sprite": sprite(picture), "Position": [-150, 30], "Size": [150, 150],
                          "RaycastTarget": False}]),
            text("Line", line, (290, 100), 26, (70, 18), Color=dark),
            text("Dismiss", "TAP TO PLAY", (290, 30), 20, (70, 88), Color=[0.55, 0.32, 0.1, 1]),
        ], active=False))
    return obj("Intro", [{"type": "BirdIntroduction",
                          "Cards": [{"Kind": kind, "Card": "Canvas/GameView/Intro/" + kind} for kind, _, _, _ in BIRD_INTRODUCTIONS]}],
               cards)


# The level editor's screen: its tools along the top, the birds and the scenery below them,
# the palette of pieces along the bottom; the world shows through the middle.
EDITOR_DARK = [0.2, 0.1, 0.04, 1]
BIRD_PICTURES = ["bird_mtndew", "bird_sanic", "bird_nuke", "bird_doritos"]


def editor_view():
    top = lambda name, x, label, method, width=120, arg=None: button(name, (x, 40), (width, 56), "Editor", method, label,
                                                                      argument=arg, anchor=(0, 0), font=22)
    tools = [
        top("Home", 75, "HOME", "Home", 110),
        top("Undo", 205, "UNDO", "Undo"),
        top("Redo", 335, "REDO", "Redo"),
        top("Turn", 465, "TURN", "Turn"),
        top("Delete", 595, "DELETE", "Delete"),
        top("Open", 715, "OPEN", "OpenNext", 100),
        top("Save", 835, "SAVE", "Save"),
        top("Test", 965, "TEST", "Test"),
        top("Prove", 1095, "PROVE", "Prove"),
    ]
    # A bird button: the bird's picture on a small button; it adds that bird at the row's end.
    birds = []
    for k, picture in enumerate(BIRD_PICTURES):
        b = button("Add%d" % (k + 1), (40 + k * 58, 110), (52, 52), "Editor", "AddBird", "", argument=k,
                   picture="ui_button_small", anchor=(0, 0))
        b["children"] = [obj("Picture", [{"type": "Image", "Sprite": sprite(picture), "Size": [40, 40]}])]
        birds.append(b)
    birds.append(button("RemoveBird", (272, 110), (52, 52), "Editor", "RemoveBird", "-", picture="ui_button_small", anchor=(0, 0), font=34))
    row = obj("Birds", [{"type": "View", "AnchorMin": [0, 0], "AnchorMax": [0, 0], "Position": [310, 110], "Size": [0, 44], "Pivot": [0, 0.5]}])
    scenery = button("Scenery", (1180, 110), (160, 52), "Editor", "SwitchBackground", "SCENERY 1", anchor=(0, 0), font=22)
    # Joints: the selection is tied by its next click, to a piece or to the sky.
    ties = [button("Rope", (880, 110), (110, 52), "Editor", "Rope", "ROPE", anchor=(0, 0), font=22),
            button("Hinge", (1000, 110), (110, 52), "Editor", "Hinge", "HINGE", anchor=(0, 0), font=22)]
    # The proof's progress: a dark track and its fill, which grows from the left.
    prove_bar = obj("ProveTrack", [{"type": "Image", "Color": [0.15, 0.08, 0.03, 0.7], "AnchorMin": [0, 0], "AnchorMax": [0, 0],
                                    "Position": [1095, 80], "Size": [304, 12]}], [
        obj("Fill", [{"type": "Image", "Color": [0.45, 0.9, 0.3, 1], "Position": [-150, 0], "Size": [0, 8]}])], active=False)
    texts = [
        text("Name", "", (400, 36), 24, (20, 148), AnchorMin=[0, 0], AnchorMax=[0, 0], Pivot=[0, 0.5], Alignment="Left", Color=EDITOR_DARK),
        text("ProveResult", "", (820, 32), 20, (-20, 154), AnchorMin=[1, 0], AnchorMax=[1, 0], Pivot=[1, 0.5], Alignment="Right", Color=EDITOR_DARK),
        text("Status", "", (700, 34), 24, (0, 190), AnchorMin=[0.5, 0], AnchorMax=[0.5, 0], Color=EDITOR_DARK),
    ]
    # A star beside the proof's result while the level stands proven winnable.
    proven = obj("Proven", [{"type": "Image", "Sprite": sprite("ui_star"), "AnchorMin": [0, 0], "AnchorMax": [0, 0],
                            "Position": [1195, 40], "Size": [44, 44]}], active=False)
    # Tall enough for each piece's short name under its button.
    palette = obj("PaletteStrip", [{"type": "Image", "Sprite": sprite("ui_panel"), "AnchorMin": [0, 1], "AnchorMax": [1, 1],
                                    "Position": [0, -46], "Size": [0, 88]}], [
        obj("Palette", [{"type": "View", "AnchorMin": [0.5, 0.5], "AnchorMax": [0.5, 0.5], "Size": [0, 0]}])])
    view = obj("EditorView", [{"type": "View", "AnchorMin": [0, 0], "AnchorMax": [1, 1], "Size": [0, 0]}],
               tools + birds + [row, scenery] + ties + [prove_bar, proven] + texts + [palette], active=False)
    return view


def editor():
    v = "Canvas/EditorView/"
    return obj("Editor", [{"type": "LevelEditor", "View": "Canvas/EditorView", "Palette": v + "PaletteStrip/Palette",
                           "BirdsRow": v + "Birds", "Status": v + "Status", "NameText": v + "Name",
                           "BackgroundText": v + "Scenery/Label", "ProveBar": v + "ProveTrack/Fill",
                           "ProveText": v + "ProveResult", "ProveTrack": v + "ProveTrack", "Proven": v + "Proven",
                           "PaletteButtonSize": 46, "BirdPictures": [sprite(p) for p in BIRD_PICTURES]}])


def slider(name, path, pos, size):
    # A track, the part of it up to the value filled, and a knob at the value (Slider sizes
    # and places the last two).
    x, y = pos
    return obj(name, [{"type": "Slider", "Position": [x, y], "Size": list(size), "Fill": path + "/Fill", "Handle": path + "/Handle"},
                      {"type": "Image", "Position": [x, y], "Size": list(size), "Color": [0.36, 0.2, 0.08, 0.35]}], [
        obj("Fill", [{"type": "Image", "AnchorMin": [0, 0], "AnchorMax": [0, 1], "Pivot": [0, 0.5], "Size": [0, 0],
                      "Color": [0.4, 0.75, 0.2, 1]}]),
        obj("Handle", [{"type": "Image", "Sprite": sprite("ui_button_small"), "AnchorMin": [0, 0.5], "AnchorMax": [0, 0.5],
                        "Size": [52, 52]}]),
    ])


SETTINGS = "Canvas/Settings/Panel/"
DARK = [0.36, 0.2, 0.08, 1]


def settings_view():
    # Each choice is a button that says its state; the volumes are sliders.
    return popup("Settings", [
        panel_title("SETTINGS", "Title", (780, 620), 46),
        text("MusicLabel", "MUSIC", (200, 50), 30, (-220, -150), Color=DARK, Alignment="Left"),
        slider("Music", SETTINGS + "Music", (100, -150), (380, 30)),
        text("EffectsLabel", "EFFECTS", (200, 50), 30, (-220, -85), Color=DARK, Alignment="Left"),
        slider("Effects", SETTINGS + "Effects", (100, -85), (380, 30)),
        button("Fullscreen", (0, -5), (500, 64), "Game", "ToggleFullscreen", "FULL SCREEN: OFF", font=26),
        button("Captions", (0, 70), (500, 64), "Game", "NextCaptions", "CAPTIONS: ALL", font=26),
        button("Flashing", (0, 145), (500, 64), "Game", "ToggleReduceFlashing", "REDUCE FLASHING: OFF", font=26),
        # The first start's notice again, for whoever missed it.
        button("Note", (-135, 225), (240, 66), "Game", "ShowNotice", "CONTENT NOTE", font=24),
        button("Back", (135, 225), (240, 66), "Game", "Close", "BACK", font=26),
    ], size=(780, 620))


def notice_view():
    # Shown once, at the first start in a window (SettingsScreen).
    lines = ["THIS GAME HAS FLASHING EFFECTS", "AND CRUDE JOKES. IN SETTINGS", "YOU CAN CALM THE EFFECTS AND", "CLEAN UP OR HIDE THE CAPTIONS."]
    return popup("Notice", [panel_title("HEADS UP", "Title", (680, 440), 44)] +
                 [text("Line%d" % i, line, (580, 40), 26, (0, -70 + 42 * i), Color=DARK) for i, line in enumerate(lines)] + [
        button("Settings", (-140, 140), (240, 72), "Game", "NoticeToSettings", "SETTINGS", font=26),
        button("Ok", (140, 140), (240, 72), "Game", "CloseNotice", "OK", font=26),
    ], size=(680, 440))


BOARD = "Canvas/Board/Panel/"
BOARD_ROWS = 8


def board_view():
    # A level's top scores on the server and the player's own rank (Leaderboard).
    size = (700, 560)
    rows = [text("Row%d" % i, "", (560, 30), 24, (0, -150 + 32 * i), Color=DARK, Alignment="Left", Overflow="Shrink")
            for i in range(BOARD_ROWS)]
    return popup("Board", [panel_title("BOARD", "Title", size, 40)] + rows + [
        text("Mine", "", (600, 40), 28, (0, 130), Color=[0.55, 0.32, 0.1, 1], Overflow="Shrink"),
        button("Close", (0, 205), (220, 64), "Game", "CloseBoard", "BACK", font=26),
    ], size=size)


COMMUNITY = "Canvas/Community/Panel/"
COMMUNITY_ROWS = 5


def community_view():
    # COMMUNITY: the server's lists of shared levels, a page at a time (CommunityPanel).
    size = (800, 640)
    tabs = [button(name, (x, -175), (220, 52), "Game", "ShowOrder", label, argument=k, font=20)
            for k, (name, x, label) in enumerate([("Newest", -235, "NEWEST"), ("Rated", 0, "BEST RATED"), ("Played", 235, "MOST PLAYED")])]
    rows = [button("Row%d" % i, (0, -118 + 46 * i), (680, 40), "Game", "PlayRow", "-", argument=i, font=20)
            for i in range(COMMUNITY_ROWS)]
    pages = [button("Previous", (-300, 112), (120, 46), "Game", "TurnCommunityPage", "<", argument=-1, font=26),
             text("Page", "", (300, 40), 24, (0, 112), Color=DARK),
             button("Next", (300, 112), (120, 46), "Game", "TurnCommunityPage", ">", argument=1, font=26)]
    rate = [button("Rate%d" % n, (-330 + 75 * n, 168), (64, 48), "Game", "RateLast", str(n), argument=n, font=24)
            for n in range(1, 6)]
    return popup("Community", [panel_title("COMMUNITY", "Title", size, 42)] + tabs + rows + pages + rate + [
        button("Close", (230, 168), (200, 52), "Game", "CloseCommunity", "BACK", font=24),
        text("Status", "", (700, 36), 22, (0, 222), Color=[0.55, 0.32, 0.1, 1], Overflow="Shrink"),
    ], size=size)


def community_panel():
    return {"type": "CommunityPanel", "View": "Canvas/Community", "PageText": COMMUNITY + "Page",
            "Status": COMMUNITY + "Status", "Rows": [COMMUNITY + "Row%d/Label" % i for i in range(COMMUNITY_ROWS)]}


def leaderboard():
    return {"type": "Leaderboard", "View": "Canvas/Board", "Title": BOARD + "Title",
            "Rows": [BOARD + "Row%d" % i for i in range(BOARD_ROWS)], "Mine": BOARD + "Mine"}


def settings_screen():
    return {"type": "SettingsScreen", "View": "Canvas/Settings", "Notice": "Canvas/Notice",
            "MusicSlider": SETTINGS + "Music", "EffectsSlider": SETTINGS + "Effects",
            "FullscreenText": SETTINGS + "Fullscreen/Label", "CaptionsText": SETTINGS + "Captions/Label",
            "FlashingText": SETTINGS + "Flashing/Label", "DesktopOnly": ["Canvas/StartView/Quit"]}


def canvas():
    start = obj("StartView", full_view(color=(1, 1, 1, 1), picture="bg_ep1_sky"), [
        obj("Logo", [{"type": "Image", "Sprite": sprite("logo"), "Position": [0, -170], "Size": [640, 240]}]),
        button("Episode1", (-330, 120), (280, 100), "Game", "Play", "EPISODE 1", 1),
        button("Episode2", (0, 120), (280, 100), "Game", "Play", "EPISODE 2", 2),
        button("MyLevels", (330, 120), (280, 100), "Game", "Play", "MY LEVELS", EPISODES + 1),
        button("Tutorial", (-130, 250), (220, 70), "Canvas/Tutorial", "Show", "HOW TO", font=24),
        button("Editor", (130, 250), (220, 70), "Editor", "Open", "EDITOR", font=24),
        # The levels other players share, from the score server: the top right, by the sound.
        button("Community", (-230, 42), (200, 52), "Game", "OpenCommunity", "COMMUNITY", anchor=(1, 0), font=22),
        mute_switch("Canvas/StartView", (-70, 60), (88, 88), anchor=(1, 0)),
        # The top left corner, clear of the logo at 4:3 too; QUIT is hidden in the browser.
        button("Settings", (95, 42), (150, 52), "Game", "Open", "SETTINGS", anchor=(0, 0), font=22),
        button("Quit", (255, 42), (150, 52), "Game", "Quit", "QUIT", anchor=(0, 0), font=22),
        banner_view(),
    ])
    maps = [level_map(e) for e in range(1, EPISODES + 1)] + [my_levels_map()]
    home = button("MapReturn", (90, 50), (140, 64), "Game", "ReturnHome", "HOME", anchor=(0, 0), font=26)
    home["active"] = False
    game_view = obj("GameView", full_view(), [
        button("PauseBtn", (-70, 60), (88, 88), "Game", "Pause", "", picture="ui_pause", anchor=(1, 0)),
        first_throw_hint(),
        bird_introduction(),
        text("Score", "SCORE 0", (420, 60), 38, (230, 50), AnchorMin=[0, 0], AnchorMax=[0, 0], Alignment="Left",
             Color=[1, 0.95, 0.55, 1]),
    ], active=False)
    confirm = popup("Confirm", [
        panel_title("", "Question"),  # "PLEY LEVEL N", set by the level manager
        button("Play", (-130, 55), (220, 84), "LevelManager", "PlayLevel", "PLEY"),
        button("Close", (130, 55), (220, 84), "LevelManager", "CloseView", "NOPE"),
        # The level's scores on the server, before playing it; a level of one's own shared.
        button("Board", (-130, 140), (200, 48), "Game", "ShowSelectedBoard", "BOARD", font=20),
        button("Share", (130, 140), (200, 48), "Game", "ShareSelected", "SHARE", font=20),
        text("ShareStatus", "", (560, 36), 24, (0, -50), Color=DARK, Overflow="Shrink"),
    ])
    # The lowest row: the sound switch, and the way to the settings beside it.
    pause = popup("PauseView", [
        panel_title("PAUSED", "Title"),
        button("Resume", (0, -45), (300, 80), "Game", "UnPause", "RESUME"),
        button("Retry", (-135, 55), (240, 80), "Game", "RetryLevel", "RETRY"),
        button("Leave", (135, 55), (240, 80), "Game", "LeaveLevel", "MAP"),
        mute_switch("Canvas/PauseView/Panel", (0, 148), (72, 72)),
        button("Settings", (-160, 148), (200, 64), "Game", "Open", "SETTINGS", font=24),
    ])
    # Under each result panel: the level's last throw shown again, and saved to share.
    replay = lambda: [button("Replay", (-150, 265), (260, 70), "Game", "ShowReplay", "REPLAY", font=26),
                      button("SaveReplay", (150, 265), (260, 70), "Game", "SaveReplay", "SAVE REPLAY", font=26)]
    result = lambda name, title, kids: obj(name, full_view(), [
        obj("Panel", [{"type": "Image", "Sprite": sprite("ui_panel"), "Size": [620, 420]}],
            [panel_title(title)] + kids)] + replay(), active=False)
    stars = [obj("Star%d" % i, [{"type": "Image", "Sprite": sprite("ui_star_empty"), "Position": [(i - 1) * 105, -60], "Size": [86, 86]}]) for i in range(3)]
    dark = [0.36, 0.2, 0.08, 1]
    win = result("Win", "YOU WIN", stars + [
        text("Score", "", (560, 50), 38, (0, 20), Color=dark),
        text("Bonus", "", (560, 36), 26, (0, 60), Color=[0.55, 0.32, 0.1, 1]),
        button("Retry", (-185, 140), (168, 72), "Game", "RetryLevel", "RETRY", font=26),
        button("Map", (0, 140), (168, 72), "Game", "NextLevel", "MAP", font=26),
        button("Next", (185, 140), (168, 72), "Game", "PlayNextLevel", "NEXT", font=26),
        # Beside the stars: where this win stands among everyone's.
        button("Board", (-218, -60), (112, 52), "Game", "ShowBoard", "BOARD", font=20)])
    win["components"].append({"type": "WinPanel", "ScoreText": "Canvas/GameOver/Win/Panel/Score",
                              "BonusText": "Canvas/GameOver/Win/Panel/Bonus",
                              "Stars": ["Canvas/GameOver/Win/Panel/Star%d" % i for i in range(3)],
                              "StarSprite": sprite("ui_star"), "EmptyStarSprite": sprite("ui_star_empty")})
    # What SAVE REPLAY did, under the replay buttons of either result.
    replay_status = text("ReplayStatus", "", (600, 40), 26, (0, 322), Color=[1, 0.95, 0.55, 1], Overflow="Shrink")
    # Above the win's panel: what the score server made of the win (OnlineScore).
    online = text("Online", "", (700, 44), 30, (0, -250), Color=[1, 0.95, 0.55, 1], Overflow="Shrink")
    game_over = obj("GameOver", full_view(color=(0, 0, 0, 0.5)), [
        replay_status,
        online,
        win,
        result("Lose", "YOU LOSE", [
            button("Retry", (-140, 100), (240, 84), "Game", "RetryLevel", "RETRY"),
            button("Next", (140, 100), (240, 84), "Game", "NextLevel", "MAP")]),
    ], active=False)
    # Full-screen effects: real and fake pictures, each ended by its own timer.
    fx = []
    for i in range(1, 5):
        fx.append(obj("Fx%d" % i, [{"type": "Image", "Sprite": sprite("fx_%d" % i), "AnchorMin": [0, 0], "AnchorMax": [1, 1], "Size": [0, 0], "Color": [1, 1, 1, 0.85]},
                                   {"type": "MlgEffect", "EffectTime": 1.5},
                                   # A view, so the trace tells when each effect comes and goes.
                                   {"type": "View", "AnchorMin": [0, 0], "AnchorMax": [1, 1], "Size": [0, 0]},
                                   mlg_switch(sprite("fx_%d" % i), sprite("fx_%d_fake" % i))], active=False))
    effects = obj("Effects", [{"type": "View", "AnchorMin": [0, 0], "AnchorMax": [1, 1], "Size": [0, 0]}], fx)
    captions = obj("Captions", [{"type": "View", "AnchorMin": [0, 0], "AnchorMax": [1, 1], "Size": [0, 0]}])
    # The tutorial's video is a flip-book of frames of a known length; while it plays, the
    # start screen's buttons are out of the way. The frames are whole opaque pictures shown
    # in the image's own colours: a tint there would multiply every frame by it.
    tutorial_view = full_view([
        {"type": "VideoPlayer", "Clip": {"File": "sprites/tutorial/frame_000.png", "Length": TUTORIAL_FRAMES / TUTORIAL_FPS, "Frames": TUTORIAL_FRAMES}},
        {"type": "Tutorial", "Delay": 1.0, "UiObjects": ["Canvas/StartView"]},
    ], picture="tutorial/frame_000")
    # The frames teach with their words: fitted whole at every shape, never cut like a backdrop.
    tutorial_view[1]["Aspect"] = "Fit"
    tutorial = obj("Tutorial", tutorial_view, [
        text("Caption", "PULL, AIM, LET GO. TAP IN FLIGHT.", (900, 60), 34, (0, 280))], active=False)
    return obj("Canvas", [{"type": "Canvas", "ReferenceWidth": 1280, "ReferenceHeight": 720}],
               [start] + maps + [home, game_view, editor_view(), captions, effects, confirm, pause, game_over, board_view(), community_view(), settings_view(),
                                  notice_view(), tutorial])


def levels():
    episodes = []
    for e in range(1, EPISODES + 1):
        first = (e - 1) * EPISODE_LEVELS
        kids = [{"include": "../levels/%03d.json" % n} for n in range(first + 1, first + EPISODE_LEVELS + 1)]
        episodes.append(obj("Episode%d" % e, None, kids))
    # The player's own levels are read into this group at run time (MyLevels).
    episodes.append(obj("MyLevels"))
    return obj("Levels", None, episodes)


def scene():
    music = [{"Episode": e, "Music": [clip("music", "ep%d_a" % e), clip("music", "ep%d_b" % e)]} for e in range(1, EPISODES + 1)]
    controller = {
        "type": "GameController", "Maps": ["Canvas/Map%d" % e for e in range(1, EPISODES + 2)],
        "GameView": "Canvas/GameView", "MapReturnBtn": "Canvas/MapReturn", "StartView": "Canvas/StartView",
        "GameOver": "Canvas/GameOver", "WinView": "Canvas/GameOver/Win", "LoseView": "Canvas/GameOver/Lose",
        "PauseView": "Canvas/PauseView", "PauseBtn": "Canvas/GameView/PauseBtn", "WinScore": "Canvas/GameOver/Win",
        "ReplayStatus": "Canvas/GameOver/ReplayStatus",
    }
    controller["LevelMusic"] = clip("music", "map")
    controller["GameMusic"] = music
    objects = [
        obj("Main Camera", [{"type": "Camera", "OrthographicSize": CAMERA_SIZE, "BackgroundColor": SOIL},
                            # The right bound moves to each level's far side when it opens.
                            {"type": "CameraController", "MinZoom": 5, "MaxZoom": 11, "TopLeftBounds": "Bounds/TopLeft",
                             "BottomRightBounds": "Bounds/BottomRight"}],
            tag="MainCamera", position=list(CAMERA)),
        obj("Game", [controller, {"type": "ScoreKeeper", "ScoreText": "Canvas/GameView/Score"},
                     {"type": "KeyControls", "Tutorial": "Canvas/Tutorial"}, settings_screen(),
                     {"type": "OnlineScore", "StatusText": "Canvas/GameOver/Online"}, leaderboard(), community_panel(),
                     {"type": "LevelSharing", "StatusText": "Canvas/Confirm/Panel/ShareStatus"}]),
        obj("LevelManager", [{"type": "LevelManager", "LevelsRoot": "Levels", "ConfirmationView": "Canvas/Confirm",
                              "ConfirmationText": "Canvas/Confirm/Panel/Question"},
                             {"type": "MyLevels", "Group": "Levels/MyLevels"}]),
        pools(),
        obj("Effects", [{"type": "MlgManager",
                         "Effects": ["Canvas/Effects/Fx%d" % i for i in range(1, 5)],
                         "HitClips": [clip("sounds", "bite_%d" % i) for i in range(1, 5)],
                         "HitmarkSound": clip("sounds", "hitmarker"), "ShootSound": clip("sounds", "shot")},
                        {"type": "MlgText", "ParentCanvas": "Canvas/Captions", "FontColor": [1, 0.95, 0.2, 1],
                         "FontMaterial": "Effects"},
                        {"type": "Material"},
                        # F1 (or --overlay) outlines every collider.
                        {"type": "VisibleColliders"},
                        # The levels' pigs wear their fake pictures in the fake mode.
                        {"type": "MlgFakeTargets", "Pictures": [
                            {"Real": sprite("pig"), "Fake": sprite("fake_pig")},
                            {"Real": sprite("pig_damaged"), "Fake": sprite("fake_pig_damaged")}]}]),
        obj("Explosion", [{"type": "Explosion", "Radius": 2.5, "Power": 250, "UpForce": 1, "Sound": clip("sounds", "explosion")},
                          # What a brick is made of is in its picture's name; pigs and anything else knock like wood.
                          {"type": "HitSounds", "Sounds": [{"Match": "stone", "Clip": clip("sounds", "hit_2")},
                                                           {"Match": "glass", "Clip": clip("sounds", "hit_3")},
                                                           {"Match": "", "Clip": clip("sounds", "hit_1")}]}]),
        obj("BirdManager", [{"type": "BirdManager", "BirdSpawn": "BirdManager/BirdSpawn", "SplitSound": clip("sounds", "pop")}],
            [obj("BirdSpawn", position=list(SPAWN))]),
        slingshot(),
        services(),
        backgrounds(),
        # Under the ground the sky's picture would show through where a zoomed-out view reaches
        # below it (its top held at the sky's): a band of the soil's colour covers it.
        obj("Soil", [{"type": "LineRenderer", "Width": 20, "Color": SOIL, "Positions": [[-60, -11.1, 0], [200, -11.1, 0]],
                      "SortingLayerName": "Background", "SortingOrder": 3}]),
        obj("Ground", [{"type": "BoxCollider2D", "Size": [140, 1], "Friction": 0.8},
                       {"type": "SpriteRenderer", "Sprite": sprite("ground", (140, 1.2)), "Tiled": True, "SortingOrder": 3}], position=[30, -0.5]),
        # Whatever falls off the field's ends drops into the kill zone; a sped-up bird can fly
        # hundreds of metres, so it reaches far beyond the field.
        obj("KillZone", [{"type": "BoxCollider2D", "Size": [4000, 2], "IsTrigger": True}, {"type": "Destroyer"}], position=[30, -8]),
        # The right bound is where a level too small to fill the view keeps it; wider levels move it
        # to their far side when they open. Zoomed out, the view keeps the ground line (the bottom
        # marker's y) at the screen's bottom, and its top no higher than the sky's (the top one's).
        obj("Bounds", None, [obj("TopLeft", position=[-6, SKY_TOP]), obj("BottomRight", position=[-6 + 2 * CAMERA_SIZE * 16 / 9, -1])]),
        levels(),
        canvas(),
        editor(),
    ]
    return {"comment": "The game: two episodes of 25 levels. Written by tools/scenegen/scenegen.py; the levels are content/levels/NNN.json.",
            "templates": templates(), "objects": objects}


def main():
    # --out FILE writes elsewhere, so a test can compare what it writes with the committed file.
    out = os.path.join(ROOT, "content", "scenes", "game.json")
    if len(sys.argv) == 3 and sys.argv[1] == "--out":
        out = sys.argv[2]
    with open(out, "w") as f:
        json.dump(scene(), f, indent=1)
        f.write("\n")
    print("wrote", out)


if __name__ == "__main__":
    main()
