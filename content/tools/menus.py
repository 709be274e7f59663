#!/usr/bin/env python3
"""Writes the menu scenes (main menu, hero shop, level map) from the tables below.

The scenes are plain JSON under content/scenes and may be edited by hand; this script is
the quick way to change the layout of many widgets at once. Run it from anywhere:
    python3 content/tools/menus.py
UI coordinates: a 1280x720 canvas, y up, anchors and pivots as fractions of the parent.
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
SCENES = os.path.join(HERE, "..", "scenes")

# The roster, in carousel order. The play scene's hero list follows the same order.
HEROES = [
    # object name, display name, price, health, damage, sprint, showcase state, colours,
    # build (body width, body height, head size, cape width)
    ("Stormcape", "Stormcape", 0, 0.60, 0.50, 0.55, "Idle", "#1d4ed8", "#e63946", (150, 250, 90, 230)),
    ("Voltra", "Voltra", 500, 0.50, 0.65, 0.80, "Victory11", "#facc15", "#1f2937", (110, 270, 80, 0)),
    ("Ironclad", "Ironclad", 1200, 0.95, 0.70, 0.35, "Idle", "#6b7280", "#b91c1c", (210, 230, 100, 150)),
    ("Nightshade", "Nightshade", 2000, 0.55, 0.85, 0.75, "Victory11", "#4c1d95", "#111827", (130, 260, 84, 300)),
    ("Blaze", "Blaze", 3500, 0.75, 0.95, 0.65, "Idle", "#ea580c", "#fde047", (170, 240, 96, 200)),
]


class Scene:
    def __init__(self, name):
        self.name = name
        self.objects = []

    def add(self, id, parent=None, components=(), **kw):
        o = {"id": id}
        if "name" in kw:
            o["name"] = kw.pop("name")
        if parent:
            o["parent"] = parent
        o.update(kw)
        if components:
            o["components"] = list(components)
        self.objects.append(o)
        return id

    def write(self):
        path = os.path.join(SCENES, self.name + ".json")
        # One object per line keeps the files short and their diffs readable.
        lines = [json.dumps(o, separators=(", ", ": ")) for o in self.objects]
        with open(path, "w") as f:
            f.write('{\n  "name": %s,\n  "objects": [\n    ' % json.dumps(self.name))
            f.write(",\n    ".join(lines))
            f.write("\n  ]\n}\n")


def rect(pos=(0, 0), size=(100, 100), amin=(0.5, 0.5), amax=None, pivot=None):
    fields = {"anchorMin": list(amin), "anchorMax": list(amax or amin), "anchoredPosition": list(pos),
              "sizeDelta": list(size)}
    if pivot:
        fields["pivot"] = list(pivot)
    return {"type": "RectTransform", "fields": fields}


def stretch():
    return rect((0, 0), (0, 0), (0, 0), (1, 1))


def image(color, **extra):
    f = {"color": color}
    f.update(extra)
    return {"type": "Image", "fields": f}


def text(t, size=32, color="#ffffff", bold=False, align=4):
    return {"type": "Text", "fields": {"text": t, "fontSize": size, "color": color, "bold": bold, "alignment": align}}


def call(target, type_, op, arg=None):
    c = {"target": target, "type": type_, "op": op}
    if arg is not None:
        c["arg"] = arg
    return c


def button(s, id, parent, label, pos, size, color, calls, amin=(0.5, 0.5), font=34, name=None, active=True,
           interactable=True):
    kw = {"name": name or id}
    if not active:
        kw["active"] = False
    s.add(id, parent, [rect(pos, size, amin), image(color),
                       {"type": "Button", "fields": {"onClick": calls, "interactable": interactable}}], **kw)
    s.add(id + "Label", parent=id, name="Label", components=[stretch(), text(label, font, bold=True)])
    return id


def canvas(s, bg):
    s.add("canvas", components=[{"type": "Canvas"}], name="Canvas")
    s.add("bg", "canvas", [stretch(), image(bg)], name="Background")


def glue(s, **flags):
    s.add("ads", components=[{"type": "Implementation", "fields": flags}], name="Adverts glue")


# The game's own package id, and the maker's page of its games.
PACKAGE = "com.stormcape.game"
MORE_GAMES = "https://play.google.com/store/apps/developer?id=Stormcape+Games"
STORE = "https://play.google.com/store/apps/details?id="
# The maker's other games on the fixed promotion buttons.
FIXED_PROMOS = [("Sky Racer", "com.stormcape.skyracer"), ("Iron Tide", "com.stormcape.irontide"),
                ("Night Run", "com.stormcape.nightrun"), ("Puzzle Bay", "com.stormcape.puzzlebay")]


def promotion(s):
    """The promotion panels: the cycling icon, the scroll list of large pictures, and the fixed
    buttons. The first two are switched on by the catalogue download."""
    s.add("promoData", components=[{"type": "CallForData", "fields": {
        "CPShort": {"ref": "cpShort"}, "CrossPromotionScroller": {"ref": "cpScroller"},
        "JSONHandler": {"ref": "jsonHandler"}, "CurrentAppPackageName": PACKAGE}}], name="CallForData")
    s.add("cpShort", "canvas", [rect((520, 175), (210, 240)), image("#0d1b2ae6"), {"type": "JsonConvert"}],
          name="CPShort", active=False)
    s.add("cpTitle", "cpShort", [rect((0, 95), (200, 40)), text("TRY THIS", 26, "#ffd166", True)], name="Title")
    s.add("cpButton", "cpShort", [rect((0, -15), (160, 160)), image("#e8eef6"),
                                  {"type": "Button", "fields": {"onClick": [
                                      call("cpShort", "JsonConvert", "CrossPromotionClick")]}}],
          name="CPButton", tag="CPButton")
    s.add("cpScroller", "canvas", [rect((420, -165), (420, 200)), image("#0d1b2ae6"),
                                   {"type": "ScrollRect", "fields": {"content": {"ref": "cpContent"},
                                                                     "vertical": False}}],
          name="CrossPromotionScroller", active=False)
    s.add("cpContent", "cpScroller", [rect((0, 0), (420, 200), (0, 0.5), pivot=(0, 0.5))], name="Content")
    s.add("cpEntry", "cpContent", [rect((24, 0), (300, 169), (0, 0.5), pivot=(0, 0.5)), image("#e8eef6"),
                                   {"type": "Button"}], name="Entry", active=False)
    s.add("jsonHandler", components=[{"type": "JsonScrollHandler", "enabled": False, "fields": {
        "ScrollViewContent": {"ref": "cpContent"}, "Button_instantiate": {"ref": "cpEntry"}}}], name="JSONHandler")
    ids = []
    for i, (label, package) in enumerate(FIXED_PROMOS):
        ids.append(button(s, "promo%d" % (i + 1), "canvas", label.upper(), (-520, -20 - i * 66), (200, 56),
                          "#3a506b", [call("promotion", "Promotion", "OpenPromo%d" % (i + 1))], font=22,
                          name="Promo%d" % (i + 1)))
    fields = {"promotionLink%d" % (i + 1): STORE + p for i, (_, p) in enumerate(FIXED_PROMOS)}
    fields["promotionButtons"] = [{"ref": i} for i in ids]
    s.add("promotion", components=[{"type": "Promotion", "fields": fields}], name="Promotion")


def main_menu():
    s = Scene("1. MainMenu")
    canvas(s, "#1b263b")
    glue(s, useBanner=True, topBanner=False)
    s.add("title", "canvas", [rect((0, 190), (1000, 150)), text("STORMCAPE", 110, "#ffd166", True)], name="Title")
    s.add("tagline", "canvas", [rect((0, 100), (1000, 50)), text("Heroes rise with the storm", 34, "#e0e1dd")],
          name="Tagline")
    s.add("handling", components=[{"type": "Handling", "fields": {"loading": {"ref": "loading"}}}], name="Menu")
    button(s, "play", "canvas", "PLAY", (0, -10), (340, 96), "#e63946", [call("handling", "Handling", "play")], font=46)
    s.add("settingsCtl", components=[{"type": "SettingsPanel", "fields": {
        "panel": {"ref": "settings"}, "master": {"ref": "masterValue"}, "music": {"ref": "musicValue"},
        "effects": {"ref": "effectsValue"}, "mute": {"ref": "muteValue"}, "display": {"ref": "displayValue"},
        "uiScale": {"ref": "scaleValue"}, "touch": {"ref": "touchValue"}, "textSpeed": {"ref": "speedValue"},
        "shadows": {"ref": "shadowsValue"}}}], name="Settings")
    button(s, "settingsBtn", "canvas", "SETTINGS", (0, -125), (300, 76), "#415a77",
           [call("settingsCtl", "SettingsPanel", "Open")], font=32, name="SettingsButton")
    button(s, "quit", "canvas", "QUIT", (0, -220), (220, 66), "#33415c", [call("switch", "SceneSwitch", "Quit")],
           font=28, name="Quit")
    s.add("switch", components=[{"type": "SceneSwitch"}], name="Scenes")
    s.add("social", components=[{"type": "SocialTools", "fields": {
        "screenshotName": "Stormcape", "textDescription": "Heroes rise with the storm. Play Stormcape!",
        "androidPackageName": PACKAGE, "androidMoreGames": MORE_GAMES}}], name="SocialTools")
    for i, (id, label, op) in enumerate([("share", "SHARE", "ShareIt"), ("rate", "RATE", "RateThisGame"),
                                         ("more", "MORE GAMES", "MoreGames")]):
        button(s, id, "canvas", label, (-520, 250 - i * 80), (200, 64), "#2b2d42",
               [call("social", "SocialTools", op)], font=24, name=id.capitalize())
    promotion(s)
    # Settings panel.
    # Opaque: the menu's title and buttons behind it must not show through the rows.
    s.add("settings", "canvas", [rect((0, 0), (760, 600)), image("#0d1b2a")], name="SettingsPanel", active=False)
    s.add("settingsTitle", "settings", [rect((0, 250), (700, 70)), text("SETTINGS", 48, "#ffd166", True)],
          name="Title")
    rows = [("Master volume", "master", "Master"), ("Music volume", "music", "Music"),
            ("Effects volume", "effects", "Effects"), ("Sound", "mute", None), ("Display", "display", None),
            ("Interface size", "scale", "UiScale"), ("On-screen controls", "touch", None),
            ("Text speed", "speed", None), ("Shadows", "shadows", None)]
    toggles = {"mute": "ToggleMute", "display": "ToggleFullscreen", "touch": "ToggleTouchControls",
               "speed": "CycleTextSpeed", "shadows": "ToggleShadows"}
    for i, (label, key, op) in enumerate(rows):
        y = 190 - i * 48
        s.add(key + "Name", "settings", [rect((-170, y), (340, 48)), text(label, 28, "#e0e1dd", align=3)],
              name=label)
        # A toggle's word ("NO DEVICE" the longest) keeps clear of its CHANGE button.
        s.add(key + "Value", "settings", [rect((115, y), (140, 48)) if op else rect((95, y), (170, 48)),
                                          text("", 28, "#ffffff", True)], name=key + "Value")
        if op:
            button(s, key + "Down", "settings", "-", (20, y), (56, 44), "#415a77",
                   [call("settingsCtl", "SettingsPanel", op + "Down")], font=32, name=op + "Down")
            button(s, key + "Up", "settings", "+", (210, y), (56, 44), "#415a77",
                   [call("settingsCtl", "SettingsPanel", op + "Up")], font=32, name=op + "Up")
        else:
            opname = toggles[key]
            button(s, key + "Toggle", "settings", "CHANGE", (260, y), (150, 44), "#415a77",
                   [call("settingsCtl", "SettingsPanel", opname)], font=24, name=opname)
    button(s, "settingsControls", "settings", "CONTROLS", (-130, -258), (240, 64), "#415a77",
           [call("settingsCtl", "SettingsPanel", "OpenControls")], font=30, name="SettingsControls")
    button(s, "settingsClose", "settings", "DONE", (130, -258), (220, 64), "#2a9d8f",
           [call("settingsCtl", "SettingsPanel", "Close")], font=32, name="SettingsDone")
    # Loading overlay shown by the play control.
    s.add("loading", "canvas", [stretch(), image("#0d1b2a")], name="LoadingOverlay", active=False)
    s.add("loadingText", "loading", [rect((0, 0), (600, 80)), text("Loading...", 48, "#e0e1dd")], name="Text")
    s.write()


def shop():
    s = Scene("2. SelectHero")
    canvas(s, "#22223b")
    glue(s, useBanner=False)
    s.add("title", "canvas", [rect((0, -60), (900, 80), (0.5, 1)), text("CHOOSE YOUR HERO", 54, "#ffd166", True)],
          name="Title")
    s.add("coinsIcon", "canvas", [rect((-268, -60), (46, 46), (1, 1)), image("#fbbf24")], name="CoinIcon")
    s.add("coins", "canvas", [rect((-140, -60), (180, 60), (1, 1)), text("0", 40, "#fde68a", True, 3)],
          name="TotalCoins")
    s.add("stage", "canvas", [rect((-150, 20), (520, 480)), image("#2b2d4a")], name="Stage")
    ids = []
    for i, (obj, display, price, h, d, sp, anim, c1, c2, build) in enumerate(HEROES):
        hid = "hero%d" % i
        ids.append(hid)
        bw, bh, head, cape = build
        s.add(hid, "stage", [stretch()], name=obj, active=(i == 0))
        if cape:
            s.add(hid + "Cape", hid, [rect((0, -10), (cape, bh - 20)), image(c2)], name="Cape")
        s.add(hid + "Body", hid, [rect((0, 0), (bw, bh)), image(c1)], name="Body")
        s.add(hid + "LegGap", hid, [rect((0, -bh / 2 + 40), (12, 80)), image("#2b2d4a")], name="LegGap")
        s.add(hid + "Head", hid, [rect((0, bh / 2 + head / 2 + 4), (head, head)), image("#f1c27d")], name="Head")
        s.add(hid + "Emblem", hid, [rect((0, 40), (60, 60)), image(c2)], name="Emblem")
        s.add(hid + "Name", hid, [rect((0, -205), (480, 60)), text(display.upper(), 44, "#ffffff", True)],
              name="DisplayName")
    button(s, "prev", "canvas", "<", (-470, 20), (80, 120), "#4a4e69",
           [call("shop", "inapppurchase", "PreviousItem")], font=60, name="PreviousItem")
    button(s, "next", "canvas", ">", (170, 20), (80, 120), "#4a4e69", [call("shop", "inapppurchase", "NextItem")],
           font=60, name="NextItem")
    # Stats and price.
    bars = []
    for i, (label, key) in enumerate([("HEALTH", "Health"), ("DAMAGE", "Damage"), ("SPRINT", "Sprint")]):
        y = 140 - i * 80
        s.add("stat%s" % key, "canvas", [rect((400, y + 28), (300, 36)), text(label, 26, "#e0e1dd", True, 3)],
              name=label)
        s.add("bar%sBack" % key, "canvas", [rect((400, y - 6), (300, 26)), image("#3d405b")], name=key + "Back")
        bars.append(s.add("bar" + key, "canvas", [rect((400, y - 6), (300, 26)),
                                                    image(["#ef4444", "#f59e0b", "#22c55e"][i], filled=True,
                                                          fillAmount=[HEROES[0][3], HEROES[0][4], HEROES[0][5]][i])],
                          name=key))
    s.add("priceLabel", "canvas", [rect((400, -110), (300, 60)), text("SELECTED", 44, "#fde68a", True)],
          name="Price")
    shop_btns = {}
    button(s, "buy", "canvas", "BUY", (400, -200), (260, 84), "#e76f51", [call("shop", "inapppurchase", "Buy")],
           font=40, name="Buy", active=False)
    button(s, "playBtn", "canvas", "PLAY", (400, -200), (260, 84), "#2a9d8f", [call("shop", "inapppurchase", "Play")],
           font=40, name="Play")
    button(s, "back", "canvas", "BACK", (130, 60), (200, 70), "#4a4e69", [call("shop", "inapppurchase", "back")],
           amin=(0, 0), font=30, name="Back")
    # Short-of-coins panel.
    s.add("buyCanvas", "canvas", [rect((0, 0), (720, 400)), image("#111827f5")], name="NotEnoughCoins", active=False)
    s.add("buyTitle", "buyCanvas", [rect((0, 120), (660, 70)), text("NOT ENOUGH COINS", 44, "#fca5a5", True)],
          name="Title")
    s.add("buyBody", "buyCanvas", [rect((0, 40), (660, 80)),
                                   text("Watch a video to the end to earn 500 coins.", 28, "#e5e7eb")], name="Body")
    button(s, "watch", "buyCanvas", "WATCH VIDEO", (-130, -100), (300, 80), "#2a9d8f",
           [call("shop", "inapppurchase", "WatchVideo")], font=30, name="WatchVideo")
    button(s, "close", "buyCanvas", "CLOSE", (180, -100), (200, 80), "#4a4e69",
           [call("shop", "inapppurchase", "HideBuy")], font=30, name="HideBuy")
    s.add("shop", components=[{"type": "inapppurchase", "fields": {
        "items": [{"ref": h} for h in ids],
        "Animations": [h[6] for h in HEROES],
        "Prices": [h[2] for h in HEROES],
        "P_Health": [h[3] for h in HEROES], "P_Damage": [h[4] for h in HEROES], "P_Sprint": [h[5] for h in HEROES],
        "price": {"ref": "priceLabel"}, "TotalCoins": {"ref": "coins"},
        "Health": {"ref": "barHealth"}, "Damage": {"ref": "barDamage"}, "Sprint": {"ref": "barSprint"},
        "BuyButton": {"ref": "buy"}, "PlayButton": {"ref": "playBtn"}, "Buy_canvas": {"ref": "buyCanvas"}}}],
          name="Shop")
    s.write()


def level_map():
    s = Scene("3. SelectLevel")
    canvas(s, "#264653")
    glue(s, useBanner=False)
    s.add("title", "canvas", [rect((0, -55), (900, 80), (0.5, 1)), text("SELECT A MISSION", 54, "#ffd166", True)],
          name="Title")
    # A winding road over the city: five rows of four, alternating direction.
    icons = []
    for n in range(1, 21):
        row, col = divmod(n - 1, 5)
        col = col if row % 2 == 0 else 4 - col
        x = -400 + col * 200
        y = 170 - row * 125
        iid = "level%d" % n
        icons.append(iid)
        s.add(iid, "canvas", [rect((x, y), (104, 104)), image("#e9c46a"),
                              {"type": "IconHighlight", "enabled": False},
                              {"type": "Button", "fields": {"onClick": [call("map", "LevelManager", "MadClick", n)]}}],
              name="Level%d" % n)
        s.add(iid + "Label", iid, [stretch(), text(str(n), 46, "#264653", True)], name="Label")
        s.add(iid + "Lock", iid, [stretch(), image("#1f2937")], name="Lock")
        s.add(iid + "LockMark", iid + "Lock", [rect((0, 0), (44, 36)), image("#9ca3af")], name="Padlock")
        s.add(iid + "LockShackle", iid + "Lock", [rect((0, 26), (28, 22)), image("#6b7280")], name="Shackle")
    s.add("map", components=[{"type": "LevelManager", "fields": {"MadIcons": [{"ref": i} for i in icons]}},
                             {"type": "LevelManagerFunctions"}], name="LevelMap")
    button(s, "back", "canvas", "BACK", (130, 60), (200, 70), "#4a4e69", [call("map", "LevelManager", "Back")],
           amin=(0, 0), font=30, name="Back")
    # Progress tools for developers only ("developerTools": true in settings.json); each
    # destructive one asks first.
    s.add("devTools", "canvas", [stretch(), {"type": "DeveloperTools"}], name="DeveloperTools")
    for i, (key, label, type_, op, question) in enumerate([
            ("reset", "RESET MAP", "LevelManager", "Reset", "Lock every level on the map again?"),
            ("resetAll", "ERASE ALL", "LevelManagerFunctions", "ResetLevel",
             "Erase all progress, coins and heroes?"),
    ]):
        button(s, key, "devTools", label, (-130 - i * 230, 60), (210, 64), "#6d597a",
               [call(key + "Confirm", "GameObject", "SetActive", True)], amin=(1, 0), font=24,
               name=op)
        s.add(key + "Confirm", "canvas", [rect((0, 0), (700, 300)), image("#111827f5")], name=op + "Confirm",
              active=False)
        s.add(key + "Question", key + "Confirm", [rect((0, 60), (640, 90)), text(question, 32, "#f3f4f6")],
              name="Question")
        button(s, key + "Yes", key + "Confirm", "YES", (-120, -70), (200, 76), "#e63946",
               [call(key + "Confirm", "GameObject", "SetActive", False), call("map", type_, op)], font=32,
               name="Yes")
        button(s, key + "No", key + "Confirm", "NO", (120, -70), (200, 76), "#4a4e69",
               [call(key + "Confirm", "GameObject", "SetActive", False)], font=32, name="No")
    button(s, "unlockNext", "devTools", "OPEN NEXT", (-590, 60), (210, 64), "#6d597a",
           [call("map", "LevelManagerFunctions", "NextLevelOpen")], amin=(1, 0), font=24, name="NextLevelOpen")
    s.write()


if __name__ == "__main__":
    main_menu()
    shop()
    level_map()
