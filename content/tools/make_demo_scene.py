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
LIGHT_ROW = "#F3F6FB"
RIGHT = "#2E9E5B"
WRONG = "#D64545"
SUBJECTS = [
    ("Matematikë", "#1E5BC6", "M"),
    ("Gjuhë shqipe dhe letërsi", "#B45309", "Gj"),
    ("Informatikë", "#0F766E", "I"),
]
# The four study modes: the menu card, its category list in /App/Lists, its screen.
MODES = [
    ("Lessons", "Mësime", "Faqet e mësimit, me ndihmë për çdo faqe", "LessonScreen"),
    ("Quizzes", "Kuize", "Pyetje me katër përgjigje dhe rezultati", "QuizScreen"),
    ("Practice", "Teste praktike", "Teste mbi provimet e kaluara", "PracticeScreen"),
    ("Papers", "Provime të kaluara", "Provimet me zgjidhjet e tyre", "PaperScreen"),
]
SUBJECT_CODES = {"mat": 0, "shq": 1, "tik": 2}
# For subtitles and row titles, where the full name of a subject does not fit beside the rest.
SHORT_SUBJECT = {"mat": "Matematikë", "shq": "Gjuhë shqipe", "tik": "Informatikë"}
LISTS = "/App/Lists"
HANDLER = f"{LISTS}/Scroll/Lessons"  # the ButtonAnimationHandler: lesson subject panels
PANEL_CLOSED, PANEL_HEADER = 180.0, 180.0
ROW_HEIGHT, ROW_GAP = 150.0, 16.0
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
    return call(NAV, "AnimationController", "play", state)


def call(target, type_, op, arg=None):
    b = {"target": target, "type": type_, "op": op}
    if arg is not None:
        b["arg"] = arg
    return b


def control(*bindings):
    return {"type": "Control", "bindings": list(bindings)}


def button(name, text, r, bindings, colour=PRIMARY, text_colour=WHITE, size=44.0):
    return obj(name, r, [image(colour, 28), control(*bindings)],
               [obj("Label", stretch(24, 24), [label(text, size, text_colour, "center", True)])])


def top_bar(title, back_state, extra=None):
    children = [obj("Title", stretch(256, 48, 0, 0), [label(title, 52, WHITE, "left", True)])]
    if back_state:
        children.insert(0, button("Back", "Kthehu", rect((0, 0.5), (0, 0.5), (0, 0.5), (32, 0), (196, 110)),
                                  [play(back_state)], colour="#174AA6", size=34))
    else:
        children[0]["rect"] = stretch(48, 48, 0, 0)
    children += extra or []
    return obj("TopBar", top_strip(200), [image(PRIMARY)], children)


def card(name, title, subtitle, badge, badge_colour, bindings, height=200, extra_components=None):
    return obj(name, rect((0, 1), (1, 1), (0.5, 1), (0, 0), (-96, height)),
               [image(WHITE, 32), control(*bindings)] + (extra_components or []),
               [obj("Badge", rect((0, 0.5), (0, 0.5), (0, 0.5), (36, 0), (112, 112)), [image(badge_colour, 56)],
                    [obj("Letter", stretch(), [label(badge, 44, WHITE, "center", True)])]),
                obj("Title", rect((0, 0.5), (1, 0.5), (0, 0), (176, 2), (-236, 60)), [label(title, 44, TEXT, "left", True)]),
                obj("Subtitle", rect((0, 0.5), (1, 0.5), (0, 1), (176, -6), (-236, 50)),
                    [label(subtitle, 32, SECONDARY, "left", valign="top")]),
                obj("Chevron", rect((1, 0.5), (1, 0.5), (1, 0.5), (-28, 0), (48, 80)), [label("›", 64, SECONDARY, "center")])])


def list_group(name, children, handler=None, active=True):
    # A category list: the scroll view's content while it is the one shown.
    components = [{"type": "VerticalLayoutGroup", "padding_left": 48.0, "padding_right": 48.0, "padding_top": 40.0,
                   "padding_bottom": 60.0, "spacing": 28.0, "fit_height": True}]
    if handler:
        components.append(handler)
    return obj(name, rect((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 400)), components, children, active=active)


def heading(text, sub):
    return obj("Heading", rect((0, 1), (1, 1), (0.5, 1), (0, 0), (-96, 150)), [], [
        obj("Title", rect((0, 1), (1, 1), (0, 1), (0, 0), (0, 80)), [label(text, 60, TEXT, "left", True)]),
        obj("Subtitle", rect((0, 0), (1, 0), (0, 0), (0, 0), (0, 60)), [label(sub, 34, SECONDARY, "left")])])


def lesson_row(pack, path):
    # A lesson row: its entry, the control bound to the entry's press, and the UselessManager that
    # brings the lesson screen forward once the pack is imported.
    entry, row = pack["entry"], pack["row"]
    fields = {"type": entry, "Folder": row["Folder"], "Name": row["Name"]}
    where = "Shkarkohet herën e parë" if pack["home"] == "bundled" else "Në aplikacion"
    return obj(row["Name"], rect((0, 1), (1, 1), (0.5, 1), (0, 0), (0, ROW_HEIGHT)),
               [image(LIGHT_ROW, 24), fields, control(call(path, entry, "LoadPhotos")),
                {"type": "UselessManager", "go1": LISTS, "go2": "/App/LessonScreen"}],
               [obj("Title", rect((0, 0.5), (1, 0.5), (0, 0), (36, 2), (-120, 56)), [label(pack["title"], 38, TEXT, "left", True)]),
                obj("Subtitle", rect((0, 0.5), (1, 0.5), (0, 1), (36, -6), (-120, 46)),
                    [label(f"{pack['pages']} faqe · {where}", 30, SECONDARY, "left", valign="top")]),
                obj("Chevron", rect((1, 0.5), (1, 0.5), (1, 0.5), (-24, 0), (48, 80)), [label("›", 60, SECONDARY, "center")])])


def subject_panel(k, code, subject, colour, badge, packs):
    # One subject of the lessons list: a header that opens the panel, then its groups. The lesson
    # importer reads the tree around a row: group name on ancestor 4, the header (title image,
    # title) as child 0 of ancestor 5, which is this panel.
    name = f"Subject{k}"
    base = f"{HANDLER}/{name}"
    groups = {}
    for p in packs:
        groups.setdefault(p["row"]["Name"].split("-")[1], []).append(p)
    children = [obj("Header", rect((0, 1), (1, 1), (0.5, 1), (0, 0), (0, PANEL_HEADER)),
                    [control(call(HANDLER, "ButtonAnimationHandler", "Press", k))], [
        obj("Icon", rect((0, 0.5), (0, 0.5), (0, 0.5), (36, 0), (112, 112)), [image(WHITE, 0, f"ikona/{code}")]),
        obj("Title", rect((0, 0.5), (1, 0.5), (0, 0.5), (176, 0), (-260, 80)), [label(subject, 44, TEXT, "left", True)]),
        obj("Chevron", rect((1, 0.5), (1, 0.5), (1, 0.5), (-28, 0), (48, 80)), [label("⌄", 56, SECONDARY, "center")])])]
    y = PANEL_HEADER
    for g, rows in groups.items():
        rows_h = len(rows) * ROW_HEIGHT + (len(rows) - 1) * ROW_GAP
        group_h = 70 + rows_h + 48
        gpath = f"{base}/{g}"
        row_objs = [lesson_row(p, f"{gpath}/Body/Card/Rows/{p['row']['Name']}") for p in rows]
        children.append(obj(g, rect((0, 1), (1, 1), (0.5, 1), (0, -y), (0, group_h)), [], [
            obj("Label", rect((0, 1), (1, 1), (0, 1), (36, 0), (-72, 60)), [label(f"Grupi {g}", 32, SECONDARY, "left", True)]),
            obj("Body", stretch(24, 24, 24, 70), [], [
                obj("Card", stretch(), [], [
                    obj("Rows", stretch(), [{"type": "VerticalLayoutGroup", "spacing": ROW_GAP}], row_objs)])])],
            active=False))
        y += group_h
    opened = y + 12
    group_names = list(groups)

    def state(name, h_from, h_to, shown):
        tracks = [{"target": base, "property": "size",
                   "keys": [{"time": 0.0, "value": [-96.0, h_from, 0.0]}, {"time": 0.2, "value": [-96.0, h_to, 0.0]}]}]
        for g in group_names:
            keys = [{"time": 0.0, "value": [0.0, 0.0, 0.0]}]
            if shown:
                keys.append({"time": 0.2, "value": [1.0, 0.0, 0.0]})
            tracks.append({"target": f"{base}/{g}", "property": "active", "keys": keys})
        return {"name": name, "length": 0.2, "loop": False, "tracks": tracks, "events": []}

    states = [{"name": "closed", "length": 0.0, "loop": False, "tracks": [], "events": []},
              state("openButton", PANEL_CLOSED, opened, True), state("closeButton", opened, PANEL_CLOSED, False)]
    return obj(name, rect((0, 1), (1, 1), (0.5, 1), (0, 0), (-96, PANEL_CLOSED)),
               [image(WHITE, 32), {"type": "AnimationController", "states": states}], children), base


QUIZ_KIND = {
    "random": "15 pyetje të zgjedhura rastësisht",
    "english": "15 pyetje rastësisht, pa pjesët e dëgjimit",
    "section": "Një pjesë e plotë e testit, me radhë",
}


def quiz_card(k, pack):
    # A quiz row: the entry, its title image on its first child and its title on its second; the
    # card two levels up carries the UselessManager that brings the quiz screen forward.
    row, code = pack["row"], pack["subject"]
    subject, colour, badge = SUBJECTS[SUBJECT_CODES[code]]
    kind = "section" if row["isShqip"] else "english" if row["isEnglish"] else "random"
    base = f"{LISTS}/Scroll/Quizzes/Quiz{k}"
    path = f"{base}/Rows/{row['name']}"
    entry = {"type": "QuizLoad", "name": row["name"], "answers": row["answers"],
             "missing_points": row["missing_points"], "isShqip": row["isShqip"], "isEnglish": row["isEnglish"]}
    quiz_row = obj(row["name"], rect((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 170)),
                   [image(LIGHT_ROW, 24), entry, control(call(path, "QuizLoad", "LoadPhotos"))], [
        obj("Icon", rect((0, 0.5), (0, 0.5), (0, 0.5), (28, 0), (96, 96)), [image(WHITE, 0, f"ikona/{code}")]),
        obj("Title", rect((0, 0.5), (1, 0.5), (0, 0), (152, 2), (-220, 56)), [label(f"{subject} · Kuiz", 38, TEXT, "left", True)]),
        obj("Subtitle", rect((0, 0.5), (1, 0.5), (0, 1), (152, -6), (-220, 46)),
            [label(f"{QUIZ_KIND[kind]} · {pack['pages']} faqe", 28, SECONDARY, "left", valign="top")]),
        obj("Chevron", rect((1, 0.5), (1, 0.5), (1, 0.5), (-24, 0), (48, 80)), [label("›", 60, SECONDARY, "center")])])
    return obj(f"Quiz{k}", rect((0, 1), (1, 1), (0.5, 1), (0, 0), (-96, 222)),
               [image(WHITE, 32), {"type": "UselessManager", "go1": LISTS, "go2": "/App/QuizScreen"}], [
        obj("Rows", stretch(24, 24, 26, 26), [], [quiz_row])])


def entry_row(name, path, title, subtitle, badge, colour, entry_fields, op="LoadPhotos"):
    # Practice and paper rows: a card whose press runs the entry.
    return card(name, title, subtitle, badge, colour, [call(path, entry_fields["type"], op)], height=180,
                extra_components=[entry_fields])


def lists_screen(manifest):
    packs = manifest["packs"]
    lessons, panels = [heading("Mësime", "Zgjidh lëndën, pastaj mësimin")], []
    for code, k in SUBJECT_CODES.items():
        subject, colour, badge = SUBJECTS[k]
        mine = [p for p in packs if p["kind"] == "lesson" and p["subject"] == code]
        if mine:
            panel, path = subject_panel(len(panels), code, subject, colour, badge, mine)
            lessons.append(panel)
            panels.append(path)
    handler = {"type": "ButtonAnimationHandler", "Anime": panels}
    quizzes = [heading("Kuize", "Pyetje me katër përgjigje, rezultati pyetje pas pyetjeje")]
    quizzes += [quiz_card(k, p) for k, p in enumerate(q for q in packs if q["kind"] == "quiz")]
    practice, papers = [heading("Teste praktike", "Teste mbi provimet e kaluara")], [heading("Provime të kaluara", "Provimet me zgjidhjet e tyre")]
    held_papers, held_subjects = [], set()
    for p in packs:
        subject, colour, badge = SUBJECTS[SUBJECT_CODES[p["subject"]]]
        if p["kind"] == "practice" and p["entry"] == "Load":
            name = p["pack_name"]
            practice.append(entry_row(name, f"{LISTS}/Scroll/Practice/{name}", p["title"],
                                      f"{SHORT_SUBJECT[p['subject']]} · {p['pages']} faqe", badge, colour,
                                      {"type": "Load", "mUri": p["row"]["mUri"], "folder": p["row"]["folder"],
                                       "urdu": p["row"]["urdu"], "missing": p["row"]["missing"],
                                       "nrQues": p["row"]["nrQues"], "isShqip": p["row"]["isShqip"]}))
        elif p["kind"] == "practice" and p["entry"] == "LocalFiles":
            # Its pack is saved and looked for under the link's name, which is also its name here.
            name = p["row"]["object_name"]
            practice.append(entry_row(name, f"{LISTS}/Scroll/Practice/{name}", p["title"],
                                      f"{SHORT_SUBJECT[p['subject']]} · {p['pages']} faqe · shkarkohet", badge, colour,
                                      {"type": "LocalFiles", "mUri": p["row"]["mUri"], "missing": p["row"]["missing"],
                                       "urdu": p["row"]["urdu"]}, op="Load"))
        elif p["kind"] == "builtin-practice":
            name = p["id"].replace("builtin-practice-", "Holder-")
            path = f"{LISTS}/Scroll/Practice/{name}"
            practice.append(card(name, p["title"], f"{SHORT_SUBJECT[p['subject']]} · {p['pages']} faqe · në aplikacion", badge, colour,
                                 [call(SWITCHER, "Switcher", "playAnime", "ushtro-holder"), call(path, "Holder", "ButtonClick")],
                                 height=180, extra_components=[{"type": "Holder", "Pytjet": p["row"]["Pytjet"],
                                                                "missingPoints": p["row"]["missingPoints"],
                                                                "pergjigjet": p["row"]["pergjigjet"]}]))
        elif p["kind"] == "builtin-paper" and p["subject"] not in held_subjects:
            held_subjects.add(p["subject"])
            name = p["row"]["folder"]
            path = f"{LISTS}/Scroll/Papers/{name}"
            r = p["row"]
            held_papers.append(card(name, f"{SHORT_SUBJECT[p['subject']]} · {r['labels'][2]} {r['labels'][1]}",
                                    f"{p['pages']} faqe · me zgjidhje · në aplikacion", badge, colour,
                                    [call(path, "PytjetHolder", "ButtonClick"),
                                     call(SWITCHER, "Switcher", "OrientAnime", "testet-foto")],
                                    height=180, extra_components=[{"type": "PytjetHolder", "Pytjet": r["Pytjet"],
                                                                   "Zgjidhjet": r["Zgjidhjet"], "math": r["math"],
                                                                   "missingPoints": r["missingPoints"]}]))
        elif p["kind"] == "paper" and p["entry"] == "FilesSet":
            name = p["file"].split("/")[-1]
            papers.append(entry_row(name, f"{LISTS}/Scroll/Papers/{name}", subject,
                                    f"{p['pages']} faqe · Provim me zgjidhje", badge, colour,
                                    {"type": "FilesSet", "mUri": p["row"]["mUri"]}))
    papers += held_papers
    categories = [list_group("Lessons", lessons, handler), list_group("Quizzes", quizzes, active=False),
                  list_group("Practice", practice, active=False), list_group("Papers", papers, active=False)]
    return obj("Lists", stretch(), [image("#F5F7FA")], [
        top_bar("Lëndët", "menu"),
        obj("Scroll", stretch(0, 0, 0, 200),
            [{"type": "ScrollView", "content": f"{LISTS}/Scroll/Lessons", "viewport": f"{LISTS}/Scroll", "horizontal": False},
             {"type": "CategoryChanger", "categories": [f"{LISTS}/Scroll/{m[0]}" for m in MODES], "scroll": f"{LISTS}/Scroll"}],
            categories)], active=False)


def menu_screen():
    cards = [card(m[0], m[1], m[2], m[1][0], PRIMARY, [call(f"/App/Menu/Scroll/List/{m[0]}", "UselessManager", "ButtonChange", k)],
                  extra_components=[{"type": "UselessManager", "go1": "/App/Menu", "go2": LISTS}])
             for k, m in enumerate(MODES)]
    quit_button = button("Quit", "Dil", rect((1, 0.5), (1, 0.5), (1, 0.5), (-32, 0), (150, 110)),
                         [call("/App", "GameMenagment", "Quit")], colour="#174AA6", size=34)
    return obj("Menu", stretch(), [image("#F5F7FA")], [
        top_bar("Zgjidh si të studiosh", None, [quit_button]),
        obj("Scroll", stretch(0, 0, 0, 200), [{"type": "ScrollView", "content": "/App/Menu/Scroll/List",
                                               "viewport": "/App/Menu/Scroll", "horizontal": False}], [
            obj("List", rect((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 400)),
                [{"type": "VerticalLayoutGroup", "padding_left": 48.0, "padding_right": 48.0, "padding_top": 40.0,
                  "padding_bottom": 40.0, "spacing": 28.0, "fit_height": True}], cards)])], active=False)


def round_button(name, text, r, bindings, size=56, colour=WHITE, text_colour=PRIMARY):
    return obj(name, r, [image(colour, 60), control(*bindings)],
               [obj("Label", stretch(), [label(text, size, text_colour, "center", True)])])


def screen_top_bar(titles):
    # A study screen's bar: the way back to the lists, the title image, then its title labels.
    return obj("TopBar", top_strip(200), [image(PRIMARY)], [
        button("Back", "Kthehu", rect((0, 0.5), (0, 0.5), (0, 0.5), (32, 0), (196, 110)), [play("lists")],
               colour="#174AA6", size=34),
        obj("IconBack", rect((0, 0.5), (0, 0.5), (0, 0.5), (248, 0), (112, 112)), [image(WHITE, 24)]),
        # Sized by the screen to 40 units wide; the scale makes that a readable icon.
        obj("TitleImage", {**rect((0, 0.5), (0, 0.5), (0, 0.5), (256, 0), (40, 40)), "scale": [2.4, 2.4, 1.0]},
            [image(WHITE)])] + titles)


def lesson_screen():
    base = "/App/LessonScreen"
    pm = {"type": "PhotoManager", "Image": f"{base}/Page/Scroll/Image", "ScrollView": f"{base}/Page/Scroll",
          "Content": f"{base}/Page/Scroll/Image", "HelpButton": f"{base}/Help/Icon",
          "HelpSprite": ["ikonat/ndihme", "ikonat/ndihme-hapur"], "FillBar": f"{base}/Bottom/Progress",
          "BarText": f"{base}/Bottom/Counter", "GroupText": f"{base}/TopBar/Group", "TitleText": f"{base}/TopBar/Title",
          "TitleImage": f"{base}/TopBar/TitleImage", "pixels": 10}
    viewer = lambda op, arg=None: call(base, "PhotoManager", op, arg)
    top = screen_top_bar([
        obj("Title", rect((0, 0.5), (1, 0.5), (0, 0), (376, 0), (-408, 64)), [label("", 44, WHITE, "left", True)]),
        obj("Group", rect((0, 0.5), (1, 0.5), (0, 1), (376, -8), (-408, 48)), [label("", 32, "#DCE6F9", "left", valign="top")])])
    page = obj("Page", stretch(24, 24, 260, 224), [image(WHITE, 24)], [
        obj("Scroll", stretch(12, 12, 12, 12), [{"type": "ScrollView", "content": f"{base}/Page/Scroll/Image",
                                                 "viewport": f"{base}/Page/Scroll", "horizontal": True}], [
            obj("Image", rect((0, 1), (0, 1), (0, 1), (0, 0), (1008, 1400)), [image(WHITE)])])])
    help_box = obj("Help", rect((0, 0), (0, 0), (0, 0), (48, 290), (136, 136)), [image(WHITE, 68), control(viewer("Help"))],
                   [obj("Icon", rect(size=(112, 112)), [image(WHITE, 0, "ikonat/ndihme")])], active=False)
    zoom = obj("Zoom", rect((1, 0), (1, 0), (1, 0), (-48, 290), (120, 392)), [image(WHITE, 60)], [
        round_button("In", "+", rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -8), (104, 120)), [viewer("Zoom", 1.25)]),
        round_button("Out", "−", rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (104, 120)), [viewer("Zoom", 0.8)]),
        round_button("Fit", "↺", rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 8), (104, 120)),
                     [call("/App/Orientation", "OrientationManager", "ImageSize")], size=44)])
    bottom = obj("Bottom", bottom_strip(236), [image(WHITE)], [
        button("Previous", "‹ Para", rect((0, 1), (0, 1), (0, 1), (32, -28), (300, 120)), [viewer("Change", False)],
               colour=LIGHT, text_colour=PRIMARY, size=38),
        obj("Counter", rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -28), (300, 120)), [label("0 / 0", 44, TEXT, "center", True)]),
        button("Next", "Pas ›", rect((1, 1), (1, 1), (1, 1), (-32, -28), (300, 120)), [viewer("Change", True)], size=38),
        obj("Progress", rect((0, 0), (1, 0), (0.5, 0), (0, 40), (-64, 16)),
            [{"type": "ProgressSlider", "min": 0.0, "max": 1.0, "value": 0.0, "fill_colour": PRIMARY,
              "track_colour": "#E5E7EB"}])])
    return obj("LessonScreen", stretch(), [image("#F5F7FA"), pm], [top, page, help_box, zoom, bottom], active=False)


def answer_button(k, letter, base):
    # The button's own image view is a ring and its label the letter: the screen colours both
    # alike (neutral, right, wrong).
    return obj(letter, rect(((k + 0.5) * 0.25, 0.5), ((k + 0.5) * 0.25, 0.5), (0.5, 0.5), (0, 0), (150, 150)),
               [image(PRIMARY, 0, "ikonat/rreth"), control(call(base, "QuizManager", "Answer", k))],
               [obj("Label", stretch(), [label(letter, 56, PRIMARY, "center", True)])])


def quiz_screen():
    base = "/App/QuizScreen"
    qm = {"type": "QuizManager", "ScrollView": f"{base}/Page/Scroll", "Content": f"{base}/Page/Scroll/Image",
          "Image": f"{base}/Page/Scroll/Image", "FillBar": f"{base}/Score/Bar", "BarText": f"{base}/Score/Text",
          "Buttons": [f"{base}/Bottom/Answers/{l}" for l in "ABCD"], "ButtonObject": f"{base}/Bottom/Answers",
          "ButtonColors": [PRIMARY, RIGHT, WRONG], "ButtonCover": f"{base}/Bottom/Cover", "Next": f"{base}/Bottom/Next",
          "TitleImage": f"{base}/TopBar/TitleImage", "TitleText": f"{base}/TopBar/Title",
          "NumberOfQuestions": f"{base}/Status/Counter", "pixels": 10}
    quiz = lambda op, arg=None: call(base, "QuizManager", op, arg)
    top = screen_top_bar([
        obj("Title", rect((0, 0.5), (1, 0.5), (0, 0.5), (376, 0), (-408, 80)), [label("", 44, WHITE, "left", True)])])
    status = obj("Status", top_strip(120, 200), [image(WHITE)], [
        obj("Caption", rect((0, 0.5), (0, 0.5), (0, 0.5), (48, 0), (170, 60)), [label("Pyetja", 34, SECONDARY, "left")]),
        obj("Counter", rect((0, 0.5), (0, 0.5), (0, 0.5), (200, 0), (220, 70)), [label("0 / 0", 44, TEXT, "left", True)])])
    # The score sits in the status strip; at the end of a quiz it grows into the middle.
    score = obj("Score", rect((1, 1), (1, 1), (1, 1), (-48, -216), (420, 88)), [], [
        obj("Caption", rect((0, 1), (0, 1), (0, 1), (0, 0), (150, 50)), [label("Saktë", 32, SECONDARY, "left")]),
        obj("Text", rect((1, 1), (1, 1), (1, 1), (0, 0), (260, 50)), [label("0 / 0", 40, RIGHT, "right", True)]),
        obj("Bar", rect((0, 0), (1, 0), (0.5, 0), (0, 4), (0, 16)),
            [{"type": "ProgressSlider", "min": 0.0, "max": 1.0, "value": 0.0, "fill_colour": RIGHT,
              "track_colour": "#E5E7EB"}])])
    page = obj("Page", stretch(24, 24, 360, 344), [image(WHITE, 24)], [
        obj("Scroll", stretch(12, 12, 12, 12), [{"type": "ScrollView", "content": f"{base}/Page/Scroll/Image",
                                                 "viewport": f"{base}/Page/Scroll", "horizontal": True}], [
            obj("Image", rect((0, 1), (0, 1), (0, 1), (0, 0), (1008, 1200)), [image(WHITE)])])])
    zoom = obj("Zoom", rect((1, 0), (1, 0), (1, 0), (-48, 390), (120, 392)), [image(WHITE, 60)], [
        round_button("In", "+", rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -8), (104, 120)), [quiz("Zoom", 1.25)]),
        round_button("Out", "−", rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (104, 120)), [quiz("Zoom", 0.8)]),
        round_button("Fit", "↺", rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 8), (104, 120)),
                     [call("/App/Orientation", "OrientationManager", "ImageSizeQuiz")], size=44)])
    bottom = obj("Bottom", bottom_strip(336), [image(WHITE)], [
        obj("Answers", rect((0, 1), (1, 1), (0.5, 1), (0, -24), (-64, 150)), [],
            [answer_button(k, l, base) for k, l in enumerate("ABCD")]),
        # Once a page is answered the cover takes the presses meant for the buttons.
        obj("Cover", rect((0, 1), (1, 1), (0.5, 1), (0, -24), (-64, 150)), [image("#FFFFFF00"), control()], active=False),
        button("Previous", "‹ Para", rect((0, 0), (0, 0), (0, 0), (32, 32), (300, 120)), [quiz("Change", False)],
               colour=LIGHT, text_colour=PRIMARY, size=38),
        obj("Next", rect((1, 0), (1, 0), (1, 0), (-32, 32), (420, 120)), [], [
            button("Continue", "Vazhdo ›", stretch(), [quiz("Change", True)], size=38),
            button("Finish", "Shiko rezultatin", stretch(), [play("quizend")], colour=RIGHT, size=36)],
            active=False)])
    end = obj("End", stretch(), [image("#1F2937B3"), control()], [
        obj("Card", rect(size=(880, 760)), [image(WHITE, 40)], [
            obj("Title", rect((0, 1), (1, 1), (0.5, 1), (0, -70), (-80, 90)), [label("Kuizi përfundoi!", 60, TEXT, "center", True)]),
            obj("Subtitle", rect((0, 1), (1, 1), (0.5, 1), (0, -170), (-80, 60)),
                [label("Përgjigjet e sakta nga të gjitha pyetjet", 34, SECONDARY, "center")]),
            button("Menu", "Kthehu te menyja", rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 60), (600, 130)), [play("menu")], size=40)])],
        active=False)
    return obj("QuizScreen", stretch(), [image("#F5F7FA"), qm], [top, page, zoom, bottom, status, end, score], active=False)


# The score's place in the status strip, and in the middle of the end card.
SCORE_HOME = ([-48.0, -216.0, 0.0], [1.0, 1.0, 1.0])
SCORE_END = ([-204.0, -880.0, 0.0], [1.6, 1.6, 1.0])


SWITCHER = "/App/Navigator"


def back_to_lists():
    # Leaving a paper clears the practice test and the paper viewer.
    return call(SWITCHER, "Switcher", "OrientAnimePortrait", "lists")


def paper_page(base):
    # The page of a paper: fitted under the viewport at the frame's anchored position while it
    # fits, moved into the scroll content when it is taller or zoomed.
    return obj("Page", stretch(24, 24, 360, 224), [image(WHITE, 24)], [
        obj("Scroll", stretch(12, 12, 12, 12), [{"type": "ScrollView", "content": f"{base}/Page/Scroll/Content",
                                                 "viewport": f"{base}/Page/Scroll", "horizontal": False}], [
            obj("Target", stretch(), []),
            # Sized by the fit to the page plus 100 units, so its anchors are a point.
            obj("Content", rect((0.5, 1), (0.5, 1), (0.5, 1), (0, 0), (1008, 400)), []),
            obj("Page", rect(size=(1008, 1400)), [image(WHITE)], active=False)])])


def step_zoom(base, type_):
    z = lambda op: call(base, type_, op)
    return obj("Zoom", rect((1, 0), (1, 0), (1, 0), (-48, 390), (120, 264)), [image(WHITE, 60)], [
        round_button("In", "+", rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -8), (104, 120)), [z("ZoomIn")]),
        round_button("Out", "−", rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 8), (104, 120)), [z("ZoomOut")])])


def end_card(name, title, subtitle, extra, buttons, active=False):
    return obj(name, stretch(), [image("#1F2937B3"), control()], [
        obj("Card", rect(size=(880, 820)), [image(WHITE, 40)], [
            obj("Title", rect((0, 1), (1, 1), (0.5, 1), (0, -70), (-80, 90)), [label(title, 58, TEXT, "center", True)]),
            obj("Subtitle", rect((0, 1), (1, 1), (0.5, 1), (0, -170), (-80, 60)), [label(subtitle, 34, SECONDARY, "center")])]
            + extra + buttons)], active=active)


def practice_screen():
    base = "/App/PracticeScreen"
    pt = lambda op, arg=None: call(base, "PhotoTest", op, arg)
    fields = {"type": "PhotoTest", "PytjaImage": f"{base}/Page/Scroll/Page", "Content": f"{base}/Page/Scroll/Content",
              "target": f"{base}/Page/Scroll/Target", "ScrollView": f"{base}/Page/Scroll",
              "currentParent": f"{base}/Page/Scroll", "buttons": [f"{base}/Bottom/Answers/{l}" for l in "ABCD"],
              "Right": RIGHT, "Wrong": WRONG, "firstColor": PRIMARY,
              "RightAnss": [f"{base}/Bottom/Cover", f"{base}/Bottom/Next", f"{base}/Bottom/Previous"],
              "EndScreen": f"{base}/End", "EndImage": f"{base}/End/Card/Gauge/Fill", "EndText": f"{base}/End/Card/Score",
              "EndScreenShqip": f"{base}/EndInOrder", "nrQues": 20}
    top = obj("TopBar", top_strip(200), [image(PRIMARY)], [
        button("Back", "Kthehu", rect((0, 0.5), (0, 0.5), (0, 0.5), (32, 0), (196, 110)), [back_to_lists()],
               colour="#174AA6", size=34),
        obj("Title", stretch(256, 48, 0, 0), [label("Test praktik", 52, WHITE, "left", True)])])
    answers = [obj(l, rect(((k + 0.5) * 0.25, 0.5), ((k + 0.5) * 0.25, 0.5), (0.5, 0.5), (0, 0), (200, 140)),
                   [image(PRIMARY, 28), control(pt("Answer", k))],
                   [obj("Label", stretch(), [label(l, 56, WHITE, "center", True)])]) for k, l in enumerate("ABCD")]
    bottom = obj("Bottom", bottom_strip(336), [image(WHITE)], [
        obj("Answers", rect((0, 1), (1, 1), (0.5, 1), (0, -24), (-64, 150)), [], answers),
        obj("Cover", rect((0, 1), (1, 1), (0.5, 1), (0, -24), (-64, 150)), [image("#FFFFFF00"), control()], active=False),
        button("Previous", "‹ Para", rect((0, 0), (0, 0), (0, 0), (32, 32), (300, 120)), [pt("Previous")],
               colour=LIGHT, text_colour=PRIMARY, size=38),
        button("Next", "Vazhdo ›", rect((1, 0), (1, 0), (1, 0), (-32, 32), (360, 120)), [pt("Next")], size=38)])
    # Until the student starts, a card says what comes; it hides itself when pressed.
    start = obj("Start", stretch(), [image("#F5F7FAE6"), {"type": "AnimationController", "states": [
        {"name": "shown", "length": 0.0, "loop": False, "tracks": [], "events": []},
        {"name": "hidden", "length": 0.0, "loop": False, "events": [],
         "tracks": [{"target": f"{base}/Start", "property": "active", "keys": [{"time": 0.0, "value": [0.0, 0.0, 0.0]}]}]}]}], [
        obj("Card", rect(size=(880, 620)), [image(WHITE, 40)], [
            obj("Title", rect((0, 1), (1, 1), (0.5, 1), (0, -70), (-80, 90)), [label("Gati për testin?", 58, TEXT, "center", True)]),
            obj("Text", rect((0, 1), (1, 1), (0.5, 1), (0, -180), (-120, 170)),
                [label("Përgjigju çdo pyetjeje me A, B, C ose D. Përgjigjja kontrollohet menjëherë.", 36, SECONDARY, "center")]),
            button("Go", "Fillo testin", rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 60), (560, 130)),
                   [call("/App/PracticeScreen/Tools", "ppp", "aaa"),
                    call(f"{base}/Start", "AnimationController", "play", "hidden")], size=42)])])
    gauge = obj("Gauge", rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -300), (640, 36)), [image("#E5E7EB", 18)], [
        obj("Fill", stretch(), [{**image(RIGHT, 18), "fill": 0.0}])])
    end = end_card("End", "Testi përfundoi!", "Përgjigjet e sakta", [
        gauge, obj("Score", rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -370), (600, 150)), [label("", 110, RIGHT, "center", True)])], [
        # A new start draws again; the page view, hidden by the end screen, comes back with it.
        button("Again", "Provo përsëri", rect((0, 0), (0.5, 0), (0.5, 0), (0, 60), (-60, 130)),
               [pt("ButtonStart"), call(base, "AnimationController", "play", "again")], colour=LIGHT,
               text_colour=PRIMARY, size=36),
        button("Menu", "Kthehu", rect((0.5, 0), (1, 0), (0.5, 0), (0, 60), (-60, 130)), [back_to_lists()], size=36)])
    end_in_order = end_card("EndInOrder", "E mbarove testin!", "Kaluat të gjitha faqet, me radhë.", [], [
        button("Menu", "Kthehu te lëndët", rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 60), (560, 130)), [back_to_lists()], size=40)])
    tools = obj("Tools", None, [{"type": "ppp"}])
    again = {"type": "AnimationController", "states": [
        {"name": "idle", "length": 0.0, "loop": False, "tracks": [], "events": []},
        {"name": "again", "length": 0.0, "loop": False, "events": [],
         "tracks": [{"target": f"{base}/Page/Scroll/Page", "property": "active", "keys": [{"time": 0.0, "value": [1.0, 0.0, 0.0]}]}]}]}
    return obj("PracticeScreen", stretch(), [image("#F5F7FA"), fields, again],
               [top, paper_page(base), step_zoom(base, "PhotoTest"), bottom, start, end, end_in_order, tools], active=False)


TRACKS = [("Faqja", "Shtyp «Zgjidhja» te çdo pyetje që e ka, pastaj «Pyetja» për t'u kthyer."),
          ("Zmadhimi", "Me + dhe − e zmadhon ose e zvogëlon faqen; shtypi i kundërt e kthen në masë."),
          ("Pikët", "Zgjidhjet tregojnë hapat dhe pikët e secilës pyetje, si në provim.")]


def paper_screen():
    base = "/App/PaperScreen"
    pv = lambda op, arg=None: call(base, "PhotoPytjet", op, arg)
    fields = {"type": "PhotoPytjet", "PytjaImage": f"{base}/Page/Scroll/Page", "Content": f"{base}/Page/Scroll/Content",
              "target": f"{base}/Page/Scroll/Target", "ScrollView": f"{base}/Page/Scroll",
              "currentParent": f"{base}/Page/Scroll", "help": f"{base}/Bottom/Solution", "ex": f"{base}/Bottom/Question"}
    top = obj("TopBar", top_strip(200), [image(PRIMARY)], [
        button("Back", "Kthehu", rect((0, 0.5), (0, 0.5), (0, 0.5), (32, 0), (196, 110)), [back_to_lists()],
               colour="#174AA6", size=34),
        obj("Title", stretch(256, 48, 0, 0), [label("Provim me zgjidhje", 52, WHITE, "left", True)])])
    tabs = obj("Tracks", top_strip(132, 200), [image(WHITE), {"type": "photoTestet", "degt": [f"{base}/Tracks/Panel{k}" for k in range(3)]}],
               [button(f"Tab{k}", t, rect((k / 3, 1), ((k + 1) / 3, 1), (0.5, 1), (0, -12), (-16, 56)),
                       [call(f"{base}/Tracks", "photoTestet", "set", k)], colour=LIGHT, text_colour=PRIMARY, size=28)
                for k, (t, _) in enumerate(TRACKS)]
               + [obj(f"Panel{k}", rect((0, 0), (1, 0), (0.5, 0), (0, 6), (-48, 56)), [], [
                   obj("Text", stretch(), [label(tip, 26, SECONDARY, "center")])], active=k == 0)
                  for k, (_, tip) in enumerate(TRACKS)])
    page = paper_page(base)
    page["rect"] = stretch(24, 24, 360, 356)
    bottom = obj("Bottom", bottom_strip(336), [image(WHITE)], [
        button("Solution", "Zgjidhja", rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -24), (420, 130)), [pv("Help")],
               colour=RIGHT, size=40),
        button("Question", "‹ Pyetja", rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -24), (420, 130)), [pv("Ex")],
               colour=LIGHT, text_colour=PRIMARY, size=40),
        button("Previous", "‹ Para", rect((0, 0), (0, 0), (0, 0), (32, 32), (300, 120)), [pv("Previous")],
               colour=LIGHT, text_colour=PRIMARY, size=38),
        button("Next", "Pas ›", rect((1, 0), (1, 0), (1, 0), (-32, 32), (300, 120)), [pv("Next")], size=38)])
    return obj("PaperScreen", stretch(), [image("#F5F7FA"), fields],
               [top, tabs, page, step_zoom(base, "PhotoPytjet"), bottom], active=False)


def study_screen(name, title, bottom):
    return obj(name, stretch(), [image("#F5F7FA")], [
        top_bar(title, "lists"),
        obj("Page", stretch(32, 32, 200, 232), [image(WHITE, 24)], [
            obj("Scroll", stretch(16, 16, 16, 16), [{"type": "ScrollView", "content": f"/App/{name}/Page/Scroll/Image",
                                                    "viewport": f"/App/{name}/Page/Scroll"}], [
                obj("Image", rect((0, 1), (0, 1), (0, 1), (0, 0), (1016, 1437)), [image(WHITE)])])]),
        obj("Bottom", bottom_strip(200), [image(WHITE)], bottom)], active=False)


SCREENS = ["StartScreen", "Menu", "Lists", "LessonScreen", "QuizScreen", "PracticeScreen", "PaperScreen"]


def score_tracks(start, end, length):
    return [{"target": "/App/QuizScreen/Score", "property": prop,
             "keys": [{"time": 0.0, "value": a}, {"time": length, "value": b}]}
            for prop, a, b in (("position", start[0], end[0]), ("scale", start[1], end[1]))]


def screens_state(name, shown, slide_from=None):
    # Shows one screen, hides the others; the shown one slides in.
    tracks = [{"target": f"/App/{s}", "property": "active",
               "keys": [{"time": 0.0, "value": [1.0 if s == shown else 0.0, 0.0, 0.0]}]} for s in SCREENS]
    if slide_from is not None:
        tracks.append({"target": f"/App/{shown}", "property": "position",
                       "keys": [{"time": 0.0, "value": [float(slide_from), 0.0, 0.0]},
                                {"time": 0.22, "value": [0.0, 0.0, 0.0]}]})
    return {"name": name, "length": 0.22 if slide_from is not None else 0.0, "loop": False, "tracks": tracks, "events": []}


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
        # The ad settings as the remote settings left them, in a quiet corner.
        obj("Status", rect((1, 0), (1, 0), (1, 0), (-32, 24), (300, 48)), [label("", 26, "#9CA3AF", "right")]),
    ])
    screens = [
        lesson_screen(),
        quiz_screen(),
        practice_screen(),
        paper_screen(),
    ]
    # The loading overlay is the first child of the loadingless marker.
    loading = obj("Loading", stretch(), [{"type": "loadingless"}], [
        obj("Overlay", stretch(), [image("#1F293799"), control()], [
            obj("Card", rect(size=(640, 280)), [image(WHITE, 32)], [
                obj("Text", stretch(40, 40, 40, 40), [label("Duke u ngarkuar…", 44, TEXT, "center", True)])])],
            active=False)])
    # Progress of the shipped practice and paper packs: a thin line under the top bar.
    loading_img = obj("LoadingImg", top_strip(8, 200), [{**image(PRIMARY), "fill": 0.0}])
    notice = obj("Notice", rect((0, 0), (1, 0), (0.5, 0), (0, 300), (-96, 150)),
                 [image("#1F2937F0", 28), {"type": "Notice"}],
                 [obj("Text", stretch(40, 40), [label("", 36, WHITE, "center")])], active=False)
    states = [screens_state("start", "StartScreen"), screens_state("menu", "Menu", 120), screens_state("lists", "Lists", 120)]
    for st in states[1:]:
        st["tracks"] += score_tracks(SCORE_HOME, SCORE_HOME, 0.0) + [
            {"target": "/App/QuizScreen/End", "property": "active", "keys": [{"time": 0.0, "value": [0.0, 0.0, 0.0]}]}]
    states.append({"name": "quizend", "length": 0.3, "loop": False, "events": [],
                   "tracks": score_tracks(SCORE_HOME, SCORE_END, 0.3) + [
                       {"target": "/App/QuizScreen/End", "property": "active", "keys": [{"time": 0.0, "value": [1.0, 0.0, 0.0]}]}]})
    states += [screens_state(m[3].lower(), m[3], 120) for m in MODES]
    practice_in = screens_state("ushtro-kuizi", "PracticeScreen", 120)
    practice_in["tracks"] += [{"target": f"/App/PracticeScreen/{o}", "property": "active",
                               "keys": [{"time": 0.0, "value": [v, 0.0, 0.0]}]}
                              for o, v in (("Start", 1.0), ("End", 0.0), ("EndInOrder", 0.0))]
    holder_in = screens_state("ushtro-holder", "PracticeScreen", 120)
    holder_in["tracks"] += [{"target": f"/App/PracticeScreen/{o}", "property": "active",
                             "keys": [{"time": 0.0, "value": [v, 0.0, 0.0]}]}
                            for o, v in (("Start", 0.0), ("Page/Scroll/Page", 1.0))]
    states += [practice_in, holder_in, screens_state("testet-foto", "PaperScreen", 120)]
    navigator = obj("Navigator", None, [{"type": "AnimationController", "states": states},
                                        {"type": "Switcher", "anime": "/App/Navigator"}])
    # Page layouts come in portrait and landscape pairs; the default is the upright one.
    layout = obj("Layout", None, [{"type": "AnimationController", "states": [
        {"name": "upright", "length": 0.0, "loop": False, "tracks": [], "events": []},
        {"name": "page-portrait", "length": 0.0, "loop": False, "tracks": [], "events": []},
        {"name": "page-landscape", "length": 0.0, "loop": False, "tracks": [], "events": []}]},
        {"type": "AnimationHandler", "anime": "/App/Layout"}])
    orientation = obj("Orientation", None, [{"type": "OrientationManager"}])
    lists = lists_screen(manifest)
    hidden = ["/App/Menu", LISTS] + [f"/App/{m[3]}" for m in MODES] + ["/App/Loading/Overlay", "/App/Notice"]
    shell = [{"type": "GameMenagment", "notActive": hidden, "Active": ["/App/StartScreen"], "mClearChace": False},
             {"type": "StartMenu"},
             {"type": "AdManager", "text": "/App/StartScreen/Status"}]
    app = obj("App", stretch(), [image("#F5F7FA")] + shell,
              [start, menu_screen(), lists] + screens + [loading_img, notice, loading, navigator, layout, orientation])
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

