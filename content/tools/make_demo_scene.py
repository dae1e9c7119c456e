#!/usr/bin/env python3
"""Writes the demo scene.

The scene is data; this script only saves typing its repeated shapes (bars, cards, rows) and
takes the packs, keys and links of its rows from the demo content manifest. The build runs it
and saves the result with provim-author in stable form as <build>/content/demo.scene.json:
    python3 content/tools/make_demo_scene.py --manifest build/content/demo-content.json --out raw.json
"""
import argparse
import json

PRIMARY = "#1E5BC6"
TEXT = "#1F2937"
SECONDARY = "#6B7280"
WHITE = "#FFFFFF"
LIGHT = "#E8EFFB"
SUBJECTS = [
    ("Matematikë", "#1E5BC6", "M"),
    ("Gjuhë shqipe dhe letërsi", "#B45309", "Gj"),
    ("Informatikë", "#0F766E", "I"),
]
MODES = [
    ("Lessons", "Mësime", "Faqet e mësimit, me ndihmë për çdo faqe", "LessonScreen"),
    ("Quizzes", "Kuize", "Pyetje me katër përgjigje dhe rezultati", "QuizScreen"),
    ("Practice", "Teste praktike", "Teste mbi provimet e kaluara", "PracticeScreen"),
    ("Papers", "Provime të kaluara", "Provimet me zgjidhjet e tyre", "PaperScreen"),
]
NAV = "/App/Navigator"


def rect(amin=(0.5, 0.5), amax=(0.5, 0.5), pivot=(0.5, 0.5), pos=(0.0, 0.0), size=(100.0, 100.0)):
    return {"anchor_min": [float(amin[0]), float(amin[1])], "anchor_max": [float(amax[0]), float(amax[1])],
            "pivot": [float(pivot[0]), float(pivot[1])], "position": [float(pos[0]), float(pos[1]), 0.0],
            "size_delta": [float(size[0]), float(size[1])]}


def stretch(left=0, right=0, bottom=0, top=0):
    # Anchored to all four edges with margins.
    return {"anchor_min": [0.0, 0.0], "anchor_max": [1.0, 1.0], "pivot": [0.5, 0.5],
            "position": [float(left - right) / 2, float(bottom - top) / 2, 0.0],
            "size_delta": [float(-(left + right)), float(-(bottom + top))]}


def top_strip(height, offset=0):
    return rect((0, 1), (1, 1), (0.5, 1), (0, -offset), (0, height))


def bottom_strip(height, offset=0):
    return rect((0, 0), (1, 0), (0.5, 0), (0, offset), (0, height))


def obj(name, r=None, components=None, children=None, active=True):
    o = {"name": name}
    if not active:
        o["active"] = False
    if r is not None:
        o["rect"] = r
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def image(colour, radius=0.0, img=None):
    c = {"type": "ImageView", "colour": colour}
    if radius:
        c["corner_radius"] = float(radius)
    if img:
        c["image"] = img
    return c


def label(text, size=40.0, colour=TEXT, align="left", bold=False, valign="middle", wrap=True):
    c = {"type": "TextLabel", "text": text, "font_size": float(size), "colour": colour, "align": align,
         "valign": valign, "wrap": wrap}
    if bold:
        c["bold"] = True
    return c


def play(state):
    return {"target": NAV, "type": "AnimationController", "op": "play", "arg": state}


def control(*bindings):
    return {"type": "Control", "bindings": list(bindings)}


def button(name, text, r, bindings, colour=PRIMARY, text_colour=WHITE, size=44.0):
    return obj(name, r, [image(colour, 28), control(*bindings)],
               [obj("Label", stretch(24, 24), [label(text, size, text_colour, "center", True)])])


def top_bar(title, back_state):
    children = [obj("Title", stretch(256, 48, 0, 0), [label(title, 52, WHITE, "left", True)])]
    if back_state:
        children.insert(0, button("Back", "Kthehu", rect((0, 0.5), (0, 0.5), (0, 0.5), (32, 0), (196, 110)),
                                  [play(back_state)], colour="#174AA6", size=34))
    else:
        children[0]["rect"] = stretch(48, 48, 0, 0)
    return obj("TopBar", top_strip(200), [image(PRIMARY)], children)


def card(name, title, subtitle, badge, badge_colour, bindings, height=200):
    return obj(name, rect((0, 1), (1, 1), (0.5, 1), (0, 0), (-96, height)),
               [image(WHITE, 32), control(*bindings)],
               [obj("Badge", rect((0, 0.5), (0, 0.5), (0, 0.5), (36, 0), (112, 112)), [image(badge_colour, 56)],
                    [obj("Letter", stretch(), [label(badge, 44, WHITE, "center", True)])]),
                obj("Title", rect((0, 0.5), (1, 0.5), (0, 0), (176, 2), (-236, 60)), [label(title, 44, TEXT, "left", True)]),
                obj("Subtitle", rect((0, 0.5), (1, 0.5), (0, 1), (176, -6), (-236, 50)),
                    [label(subtitle, 32, SECONDARY, "left", valign="top")]),
                obj("Chevron", rect((1, 0.5), (1, 0.5), (1, 0.5), (-28, 0), (48, 80)), [label("›", 64, SECONDARY, "center")])])


def list_panel(name, title, back_state, rows):
    # A bar, then a scrolling list of cards below it.
    return obj(name, stretch(), [image("#F5F7FA")], [
        top_bar(title, back_state),
        obj("Scroll", stretch(0, 0, 0, 200), [{"type": "ScrollView", "content": f"/App/{name}/Scroll/List",
                                                "viewport": f"/App/{name}/Scroll", "horizontal": False}], [
            obj("List", rect((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 400)),
                [{"type": "VerticalLayoutGroup", "padding_left": 48.0, "padding_right": 48.0, "padding_top": 40.0,
                  "padding_bottom": 40.0, "spacing": 28.0, "fit_height": True}], rows)])],
        active=False)


def study_screen(name, title, bottom):
    return obj(name, stretch(), [image("#F5F7FA")], [
        top_bar(title, "menu"),
        obj("Page", stretch(32, 32, 200, 232), [image(WHITE, 24)], [
            obj("Scroll", stretch(16, 16, 16, 16), [{"type": "ScrollView", "content": f"/App/{name}/Page/Scroll/Image",
                                                    "viewport": f"/App/{name}/Page/Scroll"}], [
                obj("Image", rect((0, 1), (0, 1), (0, 1), (0, 0), (1016, 1437)), [image(WHITE)])])]),
        obj("Bottom", bottom_strip(200), [image(WHITE)], bottom)], active=False)


def screens_state(name, shown, slide_from=None):
    # Shows one screen, hides the others; the shown one slides in.
    all_screens = ["StartScreen", "Menu"] + [f"{m[0]}List" for m in MODES] + [m[3] for m in MODES]
    tracks = []
    for s in all_screens:
        tracks.append({"target": f"/App/{s}", "property": "active",
                       "keys": [{"time": 0.0, "value": [1.0 if s == shown else 0.0, 0.0, 0.0]}]})
    if slide_from is not None:
        tracks.append({"target": f"/App/{shown}", "property": "position",
                       "keys": [{"time": 0.0, "value": [float(slide_from), 0.0, 0.0]},
                                {"time": 0.22, "value": [0.0, 0.0, 0.0]}]})
    return {"name": name, "length": 0.22 if slide_from is not None else 0.0, "loop": False, "tracks": tracks, "events": []}


# What a subject row of each list leads to.
LIST_SUBTITLE = {"Lessons": "Mësimet e lëndës", "Quizzes": "Kuizet e lëndës",
                 "Practice": "Testet e lëndës", "Papers": "Provimet e lëndës"}


def main(manifest):
    start = obj("StartScreen", stretch(), [image("#F5F7FA")], [
        obj("Hero", rect((0, 0.5), (1, 0.5), (0.5, 0.5), (0, 380), (-96, 560)), [image(PRIMARY, 48)], [
            obj("Title", rect((0, 1), (1, 1), (0.5, 1), (0, -120), (-80, 170)), [label("provim", 128, WHITE, "center", True)]),
            obj("Tagline", rect((0, 1), (1, 1), (0.5, 1), (0, -300), (-120, 140)),
                [label("Përgatitu për provimet e maturës", 46, WHITE, "center")])]),
        obj("Points", rect((0, 0.5), (1, 0.5), (0.5, 1), (0, 40), (-96, 420)),
            [{"type": "VerticalLayoutGroup", "spacing": 24.0}], [
                obj(f"Point{i}", rect((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 84)), [label(t, 40, TEXT, "center")])
                for i, t in enumerate(["Mësime, kuize dhe teste praktike",
                                       "Provime të kaluara me zgjidhjet e tyre",
                                       "Rezultati yt, pyetje pas pyetjeje"])]),
        button("Start", "Fillo", rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 260), (640, 150)), [play("menu")], size=52),
        obj("Status", rect((0, 0), (1, 0), (0.5, 0), (0, 140), (-96, 80)), [label("", 34, SECONDARY, "center")]),
    ])
    mode_cards = [card(m[0], m[1], m[2], m[1][0], PRIMARY, [play(m[0].lower())]) for m in MODES]
    menu = list_panel("Menu", "Zgjidh si të studiosh", None, mode_cards)
    menu["active"] = False
    lists = []
    for key, title, _, screen in MODES:
        rows = [card(f"Subject{i}", s, LIST_SUBTITLE[key], b, c, [play(screen.lower())], height=180)
                for i, (s, c, b) in enumerate(SUBJECTS)]
        lists.append(list_panel(f"{key}List", title, "menu", rows))
    screens = [
        study_screen("LessonScreen", "Mësime", [
            button("Previous", "Mëparshmja", rect((0, 0.5), (0, 0.5), (0, 0.5), (32, 0), (300, 132)), [], colour=LIGHT, text_colour=PRIMARY, size=36),
            obj("Counter", rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (300, 100)), [label("0 / 0", 40, TEXT, "center", True)]),
            button("Next", "Tjetra", rect((1, 0.5), (1, 0.5), (1, 0.5), (-32, 0), (300, 132)), [], size=36)]),
        study_screen("QuizScreen", "Kuize", [
            obj("Answers", rect((0, 0.5), (1, 0.5), (0.5, 0.5), (0, 0), (-64, 132)), [], [
                button(l, l, rect((i * 0.25, 0), ((i + 1) * 0.25, 1), (0.5, 0.5), (0, 0), (-24, 0)), [], colour=LIGHT,
                       text_colour=PRIMARY, size=48) for i, l in enumerate("ABCD")])]),
        study_screen("PracticeScreen", "Teste praktike", [
            button("StartTest", "Fillo", rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (420, 132)), [])]),
        study_screen("PaperScreen", "Provime të kaluara", [
            button("Solution", "Zgjidhja", rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (420, 132)), [])]),
    ]
    notice = obj("Notice", rect((0, 0), (1, 0), (0.5, 0), (0, 260), (-96, 140)), [image("#1F2937F0", 28)],
                 [obj("Text", stretch(40, 40), [label("", 38, WHITE, "center")])], active=False)
    states = [screens_state("start", "StartScreen"), screens_state("menu", "Menu", 120)]
    states += [screens_state(m[0].lower(), f"{m[0]}List", 120) for m in MODES]
    states += [screens_state(m[3].lower(), m[3], 120) for m in MODES]
    navigator = obj("Navigator", None, [{"type": "AnimationController", "states": states}])
    app = obj("App", stretch(), [image("#F5F7FA")], [start, menu] + lists + screens + [notice, navigator])
    return {"objects": [app]}


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--manifest", required=True, help="the demo content manifest (demo-content.json)")
    parser.add_argument("--out", required=True, help="where to write the scene")
    args = parser.parse_args()
    with open(args.manifest, encoding="utf-8") as f:
        scene = main(json.load(f))
    with open(args.out, "w", encoding="utf-8") as f:
        json.dump(scene, f, ensure_ascii=False, indent=1)

