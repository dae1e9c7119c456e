#!/usr/bin/env python3
"""Writes the demo scene.

The scene is data; this script only saves typing its repeated shapes (bars, cards, rows) and
takes the packs, keys and links of its rows from the demo content manifest. The rows of the
downloaded lessons, of the exam papers read from a link and of the built-in exam papers it leaves
to the row generators: it writes the generators with their template rows, and the provim-author
operations that run them, place their rows and remove them. The build
runs it and has provim-author save the result in stable form as <build>/content/demo.scene.json:
    python3 content/tools/make_demo_scene.py --manifest build/content/demo-content.json \
        --papers content/authoring/papers.json --out raw.json --ops ops.txt \
        --author build/provim-author --data-dir build/content/author-data --save demo.scene.json
With --server-url URL the rows are written for a content server at that base URL instead of the
bundled folder (docs/deploy.md).
"""
import argparse
import json
import os
import subprocess
import sys
import urllib.parse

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
# A subject panel's chevron points down while it is closed and up while it is open.
CHEVRON_CLOSED, CHEVRON_OPEN = "⌄", "⌃"
ROW_HEIGHT, ROW_GAP = 150.0, 16.0
NAV = "/App/Navigator"
# The paging controls of every study screen: "Para" and "Pas" alone read both ways. The width
# holds "‹ Mëparshmja" at 38 bold (292 units) inside the label's 24-unit margins.
PREVIOUS, NEXT = "‹ Mëparshmja", "Tjetra ›"
PAGING_WIDTH = 360
# A control that cannot act: a light grey fill and a grey label.
DISABLED, DISABLED_TEXT = "#E5E7EB", "#9CA3AF"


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


# The shared pieces. Every list and study screen is built from these, so a look is decided
# once; docs/look.md gives their sizes.
BAR_HEIGHT, BACK_COLOUR, BAR_LINE = 200, "#174AA6", "#DCE6F9"
# The page tools: a strip under a study screen's bar, its controls TOOL high.
STRIP_HEIGHT, TOOL, TOOL_GAP = 120, 96, 16
ZOOM_WIDTH = 3 * TOOL + 2 * TOOL_GAP
FULL_WIDTH, TURN_WIDTH = 300, 260
TOOLS_WIDTH = FULL_WIDTH + TOOL_GAP + TURN_WIDTH
TOOLS_X = -(1080 - 32 - TOOLS_WIDTH)  # upright, from the right: the tools start at the left margin
BADGE, BADGE_RADIUS = 112, 24
ANSWER = 150
# The page scroll views upright: the lesson and the quiz page between the strip and the bottom.
LESSON_SCROLL, QUIZ_SCROLL = 1412 - STRIP_HEIGHT, 1192 - STRIP_HEIGHT


def back_button(bindings, name="Back", text="Kthehu"):
    return button(name, text, rect((0, 0.5), (0, 0.5), (0, 0.5), (32, 0), (196, 110)), bindings, colour=BACK_COLOUR,
                  size=34)


def bar_titles(x, title="", subtitle=None, size=44):
    # The bar's title from x to its right margin and, when given, the line under it. Neither
    # wraps: a bar holds one line of each.
    if subtitle is None:
        return [obj("Title", rect((0, 0.5), (1, 0.5), (0, 0.5), (x, 0), (-(x + 32), 80)),
                    [label(title, size, WHITE, "left", True, wrap=False)])]
    return [obj("Title", rect((0, 0.5), (1, 0.5), (0, 0), (x, 0), (-(x + 32), 64)),
                [label(title, size, WHITE, "left", True, wrap=False)]),
            obj("Subtitle", rect((0, 0.5), (1, 0.5), (0, 1), (x, -8), (-(x + 32), 48)),
                [label(subtitle, 32, BAR_LINE, "left", valign="top", wrap=False)])]


def study_bar(back, titles, badge=False, extra=()):
    # A study screen's bar: the way back, the subject's badge when the screen shows one (the
    # screen sizes its image to 40 units; the scale makes that a badge), then the titles.
    children = [back_button(back)]
    if badge:
        children += [obj("IconBack", rect((0, 0.5), (0, 0.5), (0, 0.5), (248, 0), (BADGE, BADGE)), [image(WHITE, BADGE_RADIUS)]),
                     obj("TitleImage", {**rect((0, 0.5), (0, 0.5), (0, 0.5), (256, 0), (40, 40)), "scale": [2.4, 2.4, 1.0]},
                         [image(WHITE)])]
    return obj("TopBar", top_strip(BAR_HEIGHT), [image(PRIMARY)], children + titles + list(extra))


def bar_x(badge):
    # Where a bar's titles start: after the way back, and after the badge when there is one.
    return 376 if badge else 256


def tool_button(name, text, r, bindings, size=48, active=True, components=None):
    return obj(name, r, [image(LIGHT, 24), control(*bindings)] + (components or []),
               [obj("Label", stretch(8, 8), [label(text, size, PRIMARY, "center", True)])], active=active)


def zoom_controls(zoom_out, zoom_in, fit):
    # "−", "+" and "↺" (back to the fitted size), the same on every study screen.
    at = lambda k: rect((0, 0.5), (0, 0.5), (0, 0.5), (k * (TOOL + TOOL_GAP), 0), (TOOL, TOOL))
    return obj("Zoom", rect((1, 1), (1, 1), (1, 1), (-32, 0), (ZOOM_WIDTH, TOOL)), [], [
        tool_button("Out", "−", at(0), zoom_out, 56), tool_button("In", "+", at(1), zoom_in, 56),
        tool_button("Fit", "↺", at(2), fit, 46)])


def tool_strip(base, top, image_path, zoom, side=None):
    # The page tools in their strip under the bar (or the strip under it): nothing floats over
    # the page. Gives the strip, then the tools and zoom controls placed in it.
    strip = obj("ToolStrip", top_strip(STRIP_HEIGHT, top), [image(WHITE)], [
        obj("Line", rect((0, 0), (1, 0), (0.5, 0), (0, 0), (0, 2)), [image("#E2E8F0")])])
    tools, controls = page_tools(base, image_path, side), zoom_controls(*zoom)
    y = -(top + (STRIP_HEIGHT - TOOL) / 2)
    tools["rect"]["position"][1] = controls["rect"]["position"][1] = float(y)
    return [strip, tools, controls]


def paging_bar(previous, next_, counter_text="", counter_size=40, next_button=None, extra=()):
    # "‹ Mëparshmja", the counter between, "Tjetra ›": one row 120 high, 32 over the bottom.
    # `next_button` replaces the plain next control where a screen gives its own.
    row = [button("Previous", PREVIOUS, rect((0, 0), (0, 0), (0, 0), (32, 32), (PAGING_WIDTH, 120)), previous,
                  colour=LIGHT, text_colour=PRIMARY, size=38),
           obj("Counter", rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 32), (1080 - 2 * 32 - 2 * PAGING_WIDTH, 120)),
               [label(counter_text, counter_size, TEXT, "center", True, wrap=False)])]
    row.append(next_button or button("Next", NEXT, rect((1, 0), (1, 0), (1, 0), (-32, 32), (PAGING_WIDTH, 120)), next_,
                                     size=38))
    return row + list(extra)


def answer_row(base, press):
    # The four answers, A to D: a ring and its letter in one colour, neutral, right or wrong.
    return obj("Answers", rect((0, 1), (1, 1), (0.5, 1), (0, -24), (-64, ANSWER)), [], [
        obj(letter, rect(((k + 0.5) * 0.25, 0.5), ((k + 0.5) * 0.25, 0.5), (0.5, 0.5), (0, 0), (ANSWER, ANSWER)),
            [image(PRIMARY, 0, "ikonat/rreth"), control(press(k))],
            [obj("Label", stretch(), [label(letter, 56, PRIMARY, "center", True)])])
        for k, letter in enumerate("ABCD")])


def answer_cover():
    # Once a page is answered the cover takes the presses meant for the answers.
    return obj("Cover", rect((0, 1), (1, 1), (0.5, 1), (0, -24), (-64, ANSWER)), [image("#FFFFFF00"), control()],
               active=False)


def end_buttons(again, lists, lists_name="Lists"):
    buttons = [button(lists_name, "Kthehu te lista", rect((0.5, 0), (1, 0) if again else (0.5, 0), (0.5, 0), (0, 60),
                                                          (-60, 130) if again else (560, 130)), lists, size=36)]
    if again:
        buttons.insert(0, button("Again", "Provo përsëri", rect((0, 0), (0.5, 0), (0.5, 0), (0, 60), (-60, 130)), again,
                                 colour=LIGHT, text_colour=PRIMARY, size=36))
    return buttons


def list_row(name, title, subtitle, badge, badge_colour, bindings, extra_components=None, height=180, path=None,
             screen=None, subject=None):
    # A row of a list: a white card with the subject's badge (a rounded square, the same in
    # every list), a title, a line under it and the chevron. A row that opens a study screen
    # (`screen`, the row at `path`) is an item of study: a third line says how far the student
    # has come, and a press first tells the screen which item comes.
    components = [image(WHITE, 32), control(*bindings)] + (extra_components or [])
    lift = 0
    if screen:
        components[1] = control(call(path, "ProgressItem", "Open"), *bindings)
        components.append(progress_item(path, screen, subject))
        height, lift = height + PROGRESS_LINE, PROGRESS_LINE / 2
    children = [obj("Badge", rect((0, 0.5), (0, 0.5), (0, 0.5), (36, 0), (BADGE, BADGE)), [image(badge_colour, BADGE_RADIUS)],
                    [obj("Letter", stretch(), [label(badge, 44, WHITE, "center", True)])]),
                obj("Title", rect((0, 0.5), (1, 0.5), (0, 0), (176, 2 + lift), (-236, 60)), [label(title, 44, TEXT, "left", True)]),
                obj("Subtitle", rect((0, 0.5), (1, 0.5), (0, 1), (176, -6 + lift), (-236, 50)),
                    [label(subtitle, 32, SECONDARY, "left", valign="top")]),
                obj("Chevron", rect((1, 0.5), (1, 0.5), (1, 0.5), (-28, 0), (48, 80)), [label("›", 64, SECONDARY, "center")])]
    if screen:
        children.append(progress_line(176, -6 - 50 + lift - 6))
    return obj(name, rect((0, 1), (1, 1), (0.5, 1), (0, 0), (-96, height)), components, children)


# A study item's third line: how far the student has come with it.
PROGRESS_LINE = 44


def progress_item(path, screen, subject):
    # The subject, as the search groups and filters its hits.
    return {"type": "ProgressItem", "Screen": screen, "Badge": f"{path}/Progress", "Subject": subject or ""}


def progress_line(x, top):
    # From `top` (the row's middle at 0) down, in the right-answer colour: "12/14 · më i miri".
    return obj("Progress", rect((0, 0.5), (1, 0.5), (0, 1), (x, top), (-(x + 60), 40)),
               [label("", 28, RIGHT, "left", True, valign="top", wrap=False)])


def top_bar(title, back_state, extra=None):
    children = [obj("Title", stretch(256, 48, 0, 0), [label(title, 52, WHITE, "left", True)])]
    if back_state:
        children.insert(0, button("Back", "Kthehu", rect((0, 0.5), (0, 0.5), (0, 0.5), (32, 0), (196, 110)),
                                  [play(back_state)], colour="#174AA6", size=34))
    else:
        children[0]["rect"] = stretch(48, 48, 0, 0)
    children += extra or []
    return obj("TopBar", top_strip(200), [image(PRIMARY)], children)


def card(name, title, subtitle, badge, badge_colour, bindings, height=200, extra_components=None, path=None, screen=None,
         subject=None):
    return list_row(name, title, subtitle, badge, badge_colour, bindings, extra_components, height, path, screen, subject)


def list_group(name, children, handler=None, active=True, extra=None):
    # A category list: the scroll view's content while it is the one shown.
    components = [{"type": "VerticalLayoutGroup", "padding_left": 48.0, "padding_right": 48.0, "padding_top": 40.0,
                   "padding_bottom": 60.0, "spacing": 28.0, "fit_height": True}]
    if handler:
        components.append(handler)
    components += extra or []
    return obj(name, rect((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 400)), components, children, active=active)


# What every list opens with before its rows: its search row and its heading.
LIST_LEAD = 2


def heading(sub):
    # A list's opening line; its title is in the bar the lists share (list_titles).
    return obj("Heading", rect((0, 1), (1, 1), (0.5, 1), (0, 0), (-96, 60)), [], [
        obj("Subtitle", stretch(), [label(sub, 34, SECONDARY, "left")])])


def list_titles():
    # The shared bar's title follows the list on view, however it came on view. It comes after
    # the lists, so a list a swipe shows is titled in the frame that shows it.
    return obj("Titles", None, [{"type": "ListTitle", "Lists": [f"{LISTS}/Scroll/{m[0]}" for m in MODES],
                                 "Titles": [m[1] for m in MODES], "Label": f"{LISTS}/TopBar/Title"}])


def lesson_card(name, path, entry, badge, title, subtitle, subject, extra=()):
    # A lesson row, shipped or downloaded: its entry (`entry`, whose op the press runs after
    # naming the lesson for its bar and for the progress store), the UselessManager that brings
    # the lesson screen forward once the pack is imported, and a third line for the progress.
    lift = PROGRESS_LINE / 2
    return obj(name, rect((0, 1), (1, 1), (0.5, 1), (0, 0), (0, ROW_HEIGHT + PROGRESS_LINE)),
               [image(LIGHT_ROW, 24), entry, paper_name(path, ["Title"], LESSON_BAR),
                progress_item(path, "/App/LessonScreen", subject),
                control(call(path, "ProgressItem", "Open"), call(path, "PaperName", "Show"),
                        call(path, entry["type"], "LoadPhotos")),
                {"type": "UselessManager", "go1": LISTS, "go2": "/App/LessonScreen"}] + list(extra),
               [badge,
                obj("Title", rect((0, 0.5), (1, 0.5), (0, 0), (140, 2 + lift), (-224, 56)), [label(title, 38, TEXT, "left", True)]),
                obj("Subtitle", rect((0, 0.5), (1, 0.5), (0, 1), (140, -6 + lift), (-224, 46)),
                    [label(subtitle, 30, SECONDARY, "left", valign="top")]),
                obj("Chevron", rect((1, 0.5), (1, 0.5), (1, 0.5), (-24, 0), (48, 80)), [label("›", 60, SECONDARY, "center")]),
                progress_line(140, -6 - 46 + lift - 6)])


def lesson_row(pack, path):
    entry, row = pack["entry"], pack["row"]
    where = "Shkarkohet herën e parë" if pack["home"] == "bundled" else "Në aplikacion"
    # The lesson's number in its row's name, in the circle the downloaded lessons' rows get from
    # their generator.
    badge = obj("Badge", rect((0, 0.5), (0, 0.5), (0, 0.5), (28, 0), (88, 88)), [image(PRIMARY, 44)],
                [obj("Number", stretch(), [label(row["Name"].rsplit("-", 1)[1], 44, WHITE, "center", True)])])
    return lesson_card(row["Name"], path, {"type": entry, "Folder": row["Folder"], "Name": row["Name"]}, badge,
                       pack["title"], f"{pack['pages']} faqe · {where}", SHORT_SUBJECT[pack["subject"]])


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
        obj("Title", rect((0, 0.5), (1, 0.5), (0, 0), (176, 0), (-260, 60)), [label(subject, 44, TEXT, "left", True)]),
        # How many of the subject's lessons are read (ProgressBadges on the list writes it).
        obj("Summary", rect((0, 0.5), (1, 0.5), (0, 1), (176, -6), (-260, 44)), [label("", 30, SECONDARY, "left", valign="top")]),
        obj("Chevron", rect((1, 0.5), (1, 0.5), (1, 0.5), (-28, 0), (48, 80)), [label(CHEVRON_CLOSED, 56, SECONDARY, "center")])])]
    # Every level fits its content, so a row the lesson row generator adds needs no height
    # written anywhere: rows, card and body grow with the rows, a group with its body, and the
    # panel opens to the height of everything under it.
    for g, rows in groups.items():
        gpath = f"{base}/{g}"
        # The rows of downloaded lessons (PhotoLoad) are the lesson row generator's.
        row_objs = [lesson_row(p, f"{gpath}/Body/Card/Rows/{p['row']['Name']}") for p in rows if p["entry"] != "PhotoLoad"]
        children.append(obj(g, rect((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 0)),
                            [{"type": "VerticalLayoutGroup", "spacing": 10.0, "padding_bottom": 24.0, "fit_height": True}], [
            obj("Label", rect((0, 1), (1, 1), (0, 1), (36, 0), (-72, 60)), [label(f"Grupi {g}", 32, SECONDARY, "left", True)]),
            obj("Body", stretch(24, 24, 24, 70), [{"type": "VerticalLayoutGroup", "fit_height": True}], [
                obj("Card", stretch(), [{"type": "VerticalLayoutGroup", "fit_height": True}], [
                    obj("Rows", stretch(), [{"type": "VerticalLayoutGroup", "spacing": ROW_GAP, "padding_bottom": 24.0,
                                             "fit_height": True}], row_objs)])])],
            active=False))
    group_names = list(groups)

    def state(name, fits_from, fits_to, shown):
        # A fitted_size key's height is y plus z times the panel's height with all its groups.
        size = {False: [-96.0, PANEL_CLOSED, 0.0], True: [-96.0, 0.0, 1.0]}
        tracks = [{"target": base, "property": "fitted_size",
                   "keys": [{"time": 0.0, "value": size[fits_from]}, {"time": 0.2, "value": size[fits_to]}]}]
        for g in group_names:
            keys = [{"time": 0.0, "value": [0.0, 0.0, 0.0]}]
            if shown:
                keys.append({"time": 0.2, "value": [1.0, 0.0, 0.0]})
            tracks.append({"target": f"{base}/{g}", "property": "active", "keys": keys})
        return {"name": name, "length": 0.2, "loop": False, "tracks": tracks, "events": []}

    states = [{"name": "closed", "length": 0.0, "loop": False, "tracks": [], "events": []},
              state("openButton", False, True, True), state("closeButton", True, False, False)]
    # The controller comes before the layout group: a group it shows is placed in the same frame.
    return obj(name, rect((0, 1), (1, 1), (0.5, 1), (0, 0), (-96, PANEL_CLOSED)),
               [image(WHITE, 32), {"type": "AnimationController", "states": states},
                {"type": "VerticalLayoutGroup", "padding_bottom": 12.0}], children), base


QUIZ_KIND = {
    # A draw takes 15 pages, and a page may hold no question: no count is promised.
    "random": "Pyetje të zgjedhura rastësisht",
    "english": "Pyetje të zgjedhura rastësisht",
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
    # Drawn as every list row is: the card is the row's frame and the row fills it.
    lift = PROGRESS_LINE / 2
    quiz_row = obj(row["name"], stretch(), [image("#FFFFFF00"), entry, progress_item(path, "/App/QuizScreen", SHORT_SUBJECT[code]),
                                            control(call(path, "ProgressItem", "Open"), call(path, "QuizLoad", "LoadPhotos"))], [
        obj("Icon", rect((0, 0.5), (0, 0.5), (0, 0.5), (36, 0), (BADGE, BADGE)), [image(WHITE, 0, f"ikona/{code}")]),
        obj("Title", rect((0, 0.5), (1, 0.5), (0, 0), (176, 2 + lift), (-236, 60)),
            [label(f"{SHORT_SUBJECT[code]} · Kuiz", 44, TEXT, "left", True)]),
        obj("Subtitle", rect((0, 0.5), (1, 0.5), (0, 1), (176, -6 + lift), (-236, 50)),
            [label(f"{QUIZ_KIND[kind]} · {pack['pages']} faqe", 32, SECONDARY, "left", valign="top")]),
        obj("Chevron", rect((1, 0.5), (1, 0.5), (1, 0.5), (-28, 0), (48, 80)), [label("›", 64, SECONDARY, "center")]),
        progress_line(176, -6 - 50 + lift - 6)])
    return obj(f"Quiz{k}", rect((0, 1), (1, 1), (0.5, 1), (0, 0), (-96, 180 + PROGRESS_LINE)),
               [image(WHITE, 32), {"type": "UselessManager", "go1": LISTS, "go2": "/App/QuizScreen"}], [
        obj("Rows", stretch(), [], [quiz_row])])


def with_pack_status(row, path, away, here):
    # A row whose pack is downloaded: its subtitle says "away" until the pack is in the pack
    # cache and "here" once it is (PackStatus reads the cache at start and hears each open).
    row["components"].append({"type": "PackStatus", "Label": f"{path}/Subtitle", "Away": away, "Here": here})
    return row


def practice_row(name, path, title, subtitle, badge, colour, subject, bindings, components):
    # A practice row: a press names the test on its screen's bar (the row's title, and the
    # subject under it), then runs the row's entry.
    row = list_row(name, title, subtitle, badge, colour, [call(path, "PaperName", "Show")] + bindings,
                   components + [paper_name(path, ["Title", "Subject"], PRACTICE_BAR)], path=path,
                   screen="/App/PracticeScreen", subject=subject)
    row["children"].append(obj("Subject", stretch(), [label(subject, 32, SECONDARY)], active=False))
    return row


def entry_row(name, path, title, subtitle, badge, colour, entry_fields, subject, op="LoadPhotos"):
    return practice_row(name, path, title, subtitle, badge, colour, subject, [call(path, entry_fields["type"], op)],
                        [entry_fields])


def lists_screen(manifest):
    packs = manifest["packs"]
    lessons, panels = [heading("Zgjidh lëndën, pastaj mësimin")], []
    # Per subject, the rows (or what holds them) whose packs the storage panel counts.
    downloaded = {code: [] for code in SUBJECT_CODES}
    for code, k in SUBJECT_CODES.items():
        subject, colour, badge = SUBJECTS[k]
        mine = [p for p in packs if p["kind"] == "lesson" and p["subject"] == code]
        if mine:
            panel, path = subject_panel(len(panels), code, subject, colour, badge, mine)
            lessons.append(panel)
            panels.append(path)
            downloaded[code].append(path)
    handler = {"type": "ButtonAnimationHandler", "Anime": panels}
    # Each header's chevron turns with its panel, however the panel was opened or closed.
    chevrons = {"type": "PanelChevrons", "Panels": panels, "Chevrons": [f"{p}/Header/Chevron" for p in panels],
                "Open": CHEVRON_OPEN, "Closed": CHEVRON_CLOSED}
    quizzes = [heading("Pyetje me katër përgjigje, rezultati pyetje pas pyetjeje")]
    quizzes += [quiz_card(k, p) for k, p in enumerate(q for q in packs if q["kind"] == "quiz")]
    for k, q in enumerate(q for q in packs if q["kind"] == "quiz"):
        downloaded[q["subject"]].append(f"{LISTS}/Scroll/Quizzes/Quiz{k}")
    practice, papers = [heading("Teste mbi provimet e kaluara")], [heading("Provimet me zgjidhjet e tyre")]
    for p in packs:
        subject, colour, badge = SUBJECTS[SUBJECT_CODES[p["subject"]]]
        if p["kind"] == "practice" and p["entry"] == "Load":
            name = p["pack_name"]
            practice.append(entry_row(name, f"{LISTS}/Scroll/Practice/{name}", p["title"],
                                      f"{SHORT_SUBJECT[p['subject']]} · {p['pages']} faqe", badge, colour,
                                      {"type": "Load", "mUri": p["row"]["mUri"], "folder": p["row"]["folder"],
                                       "urdu": p["row"]["urdu"], "missing": p["row"]["missing"],
                                       "nrQues": p["row"]["nrQues"], "isShqip": p["row"]["isShqip"]},
                                      SHORT_SUBJECT[p["subject"]]))
        elif p["kind"] == "practice" and p["entry"] == "LocalFiles":
            # Its pack is saved and looked for under the link's name, which is also its name here.
            name = p["row"]["object_name"]
            path = f"{LISTS}/Scroll/Practice/{name}"
            downloaded[p["subject"]].append(path)
            about = f"{SHORT_SUBJECT[p['subject']]} · {p['pages']} faqe"
            practice.append(with_pack_status(
                entry_row(name, path, p["title"], f"{about} · shkarkohet", badge, colour,
                          {"type": "LocalFiles", "mUri": p["row"]["mUri"], "missing": p["row"]["missing"],
                           "urdu": p["row"]["urdu"]}, SHORT_SUBJECT[p["subject"]], op="Load"),
                path, f"{about} · shkarkohet", f"{about} · në telefon"))
        elif p["kind"] == "builtin-practice":
            name = p["id"].replace("builtin-practice-", "Holder-")
            path = f"{LISTS}/Scroll/Practice/{name}"
            practice.append(practice_row(
                name, path, p["title"], f"{SHORT_SUBJECT[p['subject']]} · {p['pages']} faqe · në aplikacion", badge, colour,
                SHORT_SUBJECT[p["subject"]],
                [call(SWITCHER, "Switcher", "playAnime", "ushtro-holder"), call(path, "Holder", "ButtonClick")],
                [{"type": "Holder", "Pytjet": p["row"]["Pytjet"], "missingPoints": p["row"]["missingPoints"],
                  "pergjigjet": p["row"]["pergjigjet"]}]))
    # Each list's rows carry how far the student has come; the lessons list also sums up each
    # subject in its panel's header.
    badges = [{"type": "ProgressBadges", "Panels": panels, "Summaries": [f"{p}/Header/Summary" for p in panels]}] + \
        [{"type": "ProgressBadges"}] * 3
    # Each list opens the search on its own kind.
    finds = ["Kërko te mësimet", "Kërko te kuizet", "Kërko te testet", "Kërko te provimet"]
    for k, items in enumerate([lessons, quizzes, practice, papers]):
        items.insert(0, search_bar("Search", finds[k], open_search(k + 1)))
    categories = [list_group(m[0], items, handler if k == 0 else None, k == 0,
                             swipe_between_lists(k, m[0]) + ([chevrons] if k == 0 else []) + [badges[k]])
                  for k, (m, items) in enumerate(zip(MODES, [lessons, quizzes, practice, papers]))]
    storage_button = button("Storage", "Hapësira", rect((1, 0.5), (1, 0.5), (1, 0.5), (-32, 0), (210, 110)),
                            [confirm_open(STORAGE)] + [call(f"{STORAGE_ROWS}/Subject{k}", "SubjectStorage", "Look")
                                                       for k in range(len(SUBJECTS))],
                            colour=BACK_COLOUR, size=32)
    # The title keeps to the room left of "Hapësira": "Provime të kaluara" still fits one line.
    bar = top_bar(MODES[0][1], "menu", [storage_button])
    bar["children"][1]["rect"] = stretch(256, 258, 0, 0)
    return obj("Lists", stretch(), [image("#F5F7FA")], [
        bar,
        obj("Scroll", stretch(0, 0, 0, 200),
            [{"type": "ScrollView", "content": f"{LISTS}/Scroll/Lessons", "viewport": f"{LISTS}/Scroll", "horizontal": False},
             {"type": "CategoryChanger", "categories": [f"{LISTS}/Scroll/{m[0]}" for m in MODES], "scroll": f"{LISTS}/Scroll"}],
            categories),
        list_titles(), storage_panel(downloaded)] + storage_confirms(), active=False)


STORAGE = f"{LISTS}/Storage"
STORAGE_ROWS = f"{STORAGE}/Dim/Card/Subjects"
STORAGE_ROW = 330


def storage_confirm_path(k):
    return f"{LISTS}/FreeConfirm{k}"


def storage_row(k, code, rows):
    # One subject: its badge, name and what it holds on the phone; "Shkarko të gjitha" and
    # "Fshi nga telefoni" side by side, replaced while the packs download by the progress of the
    # whole (the count and the bytes over a bar) and "Anulo".
    subject, colour, badge = SUBJECTS[k]
    path = f"{STORAGE_ROWS}/Subject{k}"
    storage = {"type": "SubjectStorage", "Rows": rows, "Size": f"{path}/Size", "Actions": f"{path}/Actions",
               "Progress": f"{path}/Progress", "Bar": f"{path}/Progress/Track/Bar", "Count": f"{path}/Progress/Count"}
    half = lambda left: rect((0, 0.5) if left else (0.5, 0.5), (0.5, 0.5) if left else (1, 0.5),
                             (0, 0.5) if left else (1, 0.5), (0, 0), (-12, 120))
    return obj(f"Subject{k}", rect((0, 1), (1, 1), (0.5, 1), (0, 0), (-64, STORAGE_ROW)), [image(LIGHT_ROW, 32), storage], [
        obj("Badge", rect((0, 1), (0, 1), (0, 1), (32, -32), (BADGE, BADGE)), [image(colour, BADGE_RADIUS)],
            [obj("Letter", stretch(), [label(badge, 44, WHITE, "center", True)])]),
        obj("Title", rect((0, 1), (1, 1), (0, 1), (172, -30), (-204, 60)), [label(subject, 42, TEXT, "left", True, wrap=False)]),
        obj("Size", rect((0, 1), (1, 1), (0, 1), (172, -94), (-204, 46)),
            [label("Asnjë material në telefon", 32, SECONDARY, "left", wrap=False)]),
        obj("Actions", rect((0, 0), (1, 0), (0.5, 0), (0, 32), (-64, 120)), [], [
            button("DownloadAll", "Shkarko të gjitha", half(True), [call(path, "SubjectStorage", "DownloadAll")], size=34),
            button("Free", "Fshi nga telefoni", half(False), [confirm_open(storage_confirm_path(k))],
                   colour=LIGHT, text_colour=WRONG, size=34)]),
        obj("Progress", rect((0, 0), (1, 0), (0.5, 0), (0, 32), (-64, 120)), [], [
            obj("Count", rect((0, 1), (1, 1), (0, 1), (0, -6), (-280, 50)), [label("", 32, TEXT, "left", True, wrap=False)]),
            obj("Track", rect((0, 0), (1, 0), (0, 0), (0, 30), (-280, 16)), [image(WHITE, 8)], [
                obj("Bar", stretch(), [{**image(PRIMARY, 8), "fill": 0.0}])]),
            button("Cancel", "Anulo", rect((1, 0.5), (1, 0.5), (1, 0.5), (0, 0), (240, 120)),
                   [call(path, "SubjectStorage", "Cancel")], colour=LIGHT, text_colour=PRIMARY, size=34)],
            active=False)])


def storage_panel(downloaded):
    # "Hapësira": over the dimmed lists, what each subject's downloaded packs take on the phone;
    # opened from the lists' bar (which looks at the pack cache again), shut by "Mbyll". Built as
    # a confirm card is: the object stays active for its controller, its `Dim` shows and hides.
    close = call(STORAGE, "AnimationController", "play", "close")
    shown = lambda v: {"target": f"{STORAGE}/Dim", "property": "active", "keys": [{"time": 0.0, "value": [v, 0.0, 0.0]}]}
    states = [{"name": "closed", "length": 0.0, "loop": False, "tracks": [], "events": []},
              {"name": "open", "length": 0.16, "loop": False, "events": [], "tracks": [shown(1.0), {
                  "target": f"{STORAGE}/Dim/Card", "property": "scale",
                  "keys": [{"time": 0.0, "value": [0.94, 0.94, 1.0]}, {"time": 0.16, "value": [1.0, 1.0, 1.0]}]}]},
              {"name": "close", "length": 0.0, "loop": False, "events": [], "tracks": [shown(0.0)]}]
    rows = [storage_row(k, code, downloaded[code]) for code, k in SUBJECT_CODES.items()]
    height = 64 + 80 + 24 + 50 + 40 + len(rows) * (STORAGE_ROW + 24) + 16 + 130 + 56
    return obj("Storage", stretch(), [{"type": "AnimationController", "states": states}], [
        obj("Dim", stretch(), [image("#1F2937B3"), control()], [
            obj("Card", rect(size=(960, height)), [image(WHITE, 40)], [
                obj("Title", rect((0, 1), (1, 1), (0.5, 1), (0, -64), (-96, 80)), [label("Hapësira", 56, TEXT, "center", True)]),
                obj("Subtitle", rect((0, 1), (1, 1), (0.5, 1), (0, -168), (-96, 50)),
                    [label("Materialet e shkarkuara në këtë telefon", 34, SECONDARY, "center")]),
                obj("Subjects", rect((0, 1), (1, 1), (0.5, 1), (0, -258), (0, 0)),
                    [{"type": "VerticalLayoutGroup", "spacing": 24.0, "fit_height": True}], rows),
                button("Close", "Mbyll", rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 56), (560, 130)), [close], size=42)])],
            active=False)])


def storage_confirms():
    # "Fshi nga telefoni" asks first, one card a subject; only "Po, fshi" removes its packs.
    return [confirm_card(storage_confirm_path(k), "Të fshihen nga telefoni?", "Jo, mbaji", "Po, fshi",
                         [call(f"{STORAGE_ROWS}/Subject{k}", "SubjectStorage", "Free")],
                         text=f"Materialet e shkarkuara për {SHORT_SUBJECT[code]} fshihen. Mund t'i shkarkosh përsëri.")
            for code, k in SUBJECT_CODES.items()]


# Objects the build's authoring run uses and removes before the scene is saved: the row
# generators and their template rows. The app never sees them.
AUTHORING = "/Authoring"
PAPERS = f"{LISTS}/Scroll/Papers"


def record_subject(lenda):
    # The subject code of a paper record: its subject name, or "Tik" for Informatics.
    for code, k in SUBJECT_CODES.items():
        if lenda == SUBJECTS[k][0] or (code == "tik" and lenda == "Tik"):
            return code
    raise SystemExit(f"make_demo_scene: a paper record names no subject of the demo: {lenda!r}")


def paper_name(path, parts, bar=None):
    # A press names what it opens on its screen's bar from the row's own labels: the first as
    # the title, the others under it.
    bar = bar or PAPER_TITLE
    return {"type": "PaperName", "Parts": [f"{path}/{p}" for p in parts], "Title": f"{bar}/Title",
            "Subtitle": f"{bar}/Subtitle"}


def paper_template(code, name):
    # The exam-paper row Geneator copies: the subject's badge, the subject as title (label 0) and
    # month and year as subtitle (label 2). Group and number (labels 1 and 3) are kept on the row
    # but not shown: this list has room for neither.
    subject, colour, badge = SUBJECTS[SUBJECT_CODES[code]]
    path = f"{AUTHORING}/Templates/{name}"
    row = card(name, "", "", badge, colour, [call(path, "PaperName", "Show"), call(path, "FilesSet", "LoadPhotos")],
               height=180, path=path, screen="/App/PaperScreen", subject=SHORT_SUBJECT[code],
               extra_components=[{"type": "FilesSet", "mUri": ""}, paper_name(path, ["Title", "Subtitle"]),
                                 {"type": "childrenCollector",
                                  "childs": [f"{path}/Title", f"{path}/Group", f"{path}/Subtitle", f"{path}/Number"]}])
    row["children"] += [obj("Group", stretch(), [label("", 32, SECONDARY)], active=False),
                        obj("Number", stretch(), [label("", 32, SECONDARY)], active=False)]
    return row


def listing(folder):
    # The plain files of a folder in byte order of their names, as the generators list them.
    if not os.path.isdir(folder):
        return []
    names = [n for n in os.listdir(folder) if os.path.isfile(os.path.join(folder, n))]
    return sorted(names, key=lambda n: n.encode("utf-8"))


def lesson_template(code, name):
    # The downloaded-lesson row PhotoGenerator copies: ChildObjects child 0 is the title (month
    # and year), child 1 the number badge.
    path = f"{AUTHORING}/Templates/{name}"
    badge = obj("Badge", rect((0, 0.5), (0, 0.5), (0, 0.5), (28, 0), (88, 88)), [image(WHITE)])
    return with_pack_status(
        lesson_card(name, path, {"type": "PhotoLoad", "Folder": "", "Name": ""}, badge, "", "Shkarkohet herën e parë",
                    SHORT_SUBJECT[code], [{"type": "ChildObjects", "children": [f"{path}/Title", f"{path}/Badge"]}]),
        path, "Shkarkohet herën e parë", "Në telefon")


def lesson_generators(manifest):
    # One PhotoGenerator for each subject and group with downloaded lessons, run at the authoring
    # run's start over the lesson pack folder. Gives the templates, the generators and the
    # operations that give each row its pack's name and its place before the shipped lessons.
    settings = manifest["lesson_rows"]
    groups = settings["possibilities_group"]
    templates, generators, ops, removals = [], [], [], []
    panel = 0
    for code, k in SUBJECT_CODES.items():
        lessons = [p for p in manifest["packs"] if p["kind"] == "lesson" and p["subject"] == code]
        if not lessons:
            continue
        name = f"Lesson-{code}"
        made = False
        for g in dict.fromkeys(p["row"]["Name"].split("-")[1] for p in lessons):
            rows_path = f"{HANDLER}/Subject{panel}/{g}/Body/Card/Rows"
            # The packs of the folder the generator will make rows for, in its order: a pack added
            # to the folder gets its row and its name without an edit here.
            rows = [n for n in listing(settings["path"])
                    if n[-1] not in "at" and code in n.split("-") and g in n.split("-")]
            if not rows:
                continue
            made = True
            generators.append(obj(f"Lessons-{code}-{g}", None, [{
                "type": "PhotoGenerator", "button": f"{AUTHORING}/Templates/{name}", "cavans": rows_path,
                "path": settings["path"], "types": [k], "possibilities_type": settings["possibilities_type"],
                "group": groups.index(g), "possibilities_group": groups,
                "possibilities_month": settings["possibilities_month"], "possibilities_year": settings["possibilities_year"],
                "images_number": settings["images_number"], "possibilities_number": settings["possibilities_number"]}]))
            for i, row_name in enumerate(rows):
                ops += ["--clone", f"{rows_path}/{name}" + (f"[{i}]" if i else ""), "--under", rows_path, "--name", row_name,
                        "--move", f"{rows_path}/{row_name}", "--under", rows_path, "--index", str(i)]
            removals += ["--remove", f"{rows_path}/{name}"] * len(rows)
        if made:
            templates.append(lesson_template(code, name))
        panel += 1
    return templates, generators, ops + removals


def paper_generators(manifest, records):
    # One Geneator a subject (each with its subject's template), in the subjects' order. Gives the
    # authoring objects and the provim-author operations: generate, put each row in the list of
    # papers under its pack's name, in record order after the heading, then remove the generators.
    links = {p["link_path"]: p for p in manifest["packs"] if p["kind"] == "paper" and p["entry"] == "FilesSet"}
    by_subject = {}
    for r in records:
        if r["Linku"] not in links:
            raise SystemExit(f"make_demo_scene: a paper record links no exam paper of the demo: {r['Linku']!r}")
        by_subject.setdefault(record_subject(r["Lenda"]), []).append(r)
    templates, generators, calls, made = [], [], [], {}
    for code in SUBJECT_CODES:
        if code not in by_subject:
            continue
        name = f"Paper-{code}"
        templates.append(paper_template(code, name))
        # A paper's time ("Koha", minutes) is the mock exam's, not the generator's: it stays here.
        testet = [{**{k: v for k, v in r.items() if k != "Koha"}, "Linku": manifest["base_url"] + r["Linku"]}
                  for r in by_subject[code]]
        gen = f"Papers-{code}"
        generators.append(obj(gen, None, [{"type": "Geneator", "pref": f"{AUTHORING}/Templates/{name}", "Testet": testet}]))
        calls += ["--call", f"{AUTHORING}/{gen}", "Geneator.Generate"]
        for k, r in enumerate(by_subject[code]):
            made[id(r)] = f"{AUTHORING}/{gen}/{name}" + (f"[{k}]" if k else "")
    ops = list(calls)
    for k, r in enumerate(records):
        row_name = links[r["Linku"]]["file"].split("/")[-1]
        ops += ["--clone", made[id(r)], "--under", PAPERS, "--name", row_name,
                "--move", f"{PAPERS}/{row_name}", "--under", PAPERS, "--index", str(k + LIST_LEAD)]
    return templates, generators, ops


def builtin_paper_template(code, name):
    # The built-in paper row TestGenerator copies: the subject (label 3) as title, the month
    # (label 2) as subtitle and the year (label 1) at its right; label 0 is kept but not shown.
    subject, colour, badge = SUBJECTS[SUBJECT_CODES[code]]
    path = f"{AUTHORING}/Templates/{name}"
    row = card(name, "", "", badge, colour,
               [call(path, "PaperName", "Show"), call(path, "PytjetHolder", "ButtonClick"),
                call(SWITCHER, "Switcher", "OrientAnime", "testet-foto")],
               height=180, path=path, screen="/App/PaperScreen", subject=SHORT_SUBJECT[code], extra_components=[
                   {"type": "PytjetHolder", "Pytjet": [], "Zgjidhjet": [], "math": 0, "missingPoints": []},
                   paper_name(path, ["Title", "Subtitle", "Year"]),
                   {"type": "childrenCollector",
                    "childs": [f"{path}/Session", f"{path}/Year", f"{path}/Subtitle", f"{path}/Title"]}])
    # The generator writes the month and the year into labels of their own; the row shows them
    # on one line, as the other papers' rows do.
    subtitle = next(c for c in row["children"] if c["name"] == "Subtitle")
    subtitle["active"] = False
    row["children"] += [obj("Year", stretch(), [label("", 32, SECONDARY)], active=False),
                        obj("Session", stretch(), [label("", 32, SECONDARY)], active=False),
                        {**subtitle, "name": "Line", "active": True}]
    row["components"].append({"type": "JoinedText", "Parts": [f"{path}/Subtitle", f"{path}/Year"], "Separator": " ",
                              "Label": f"{path}/Line"})
    return row


def builtin_paper_generators(manifest, first):
    # One TestGenerator a subject over its folder of the built-in paper tree. Gives the templates,
    # the generators and the operations that run them and put each row, under its paper folder's
    # name, in the list of papers from position `first` on.
    trees = [p for p in manifest["packs"] if p["kind"] == "builtin-papers"]
    templates, generators, ops = [], [], []
    for code in SUBJECT_CODES:
        for tree in (t for t in trees if t["subject"] == code):
            name = f"Builtin-{code}"
            gen = f"BuiltinPapers-{code}"
            templates.append(builtin_paper_template(code, name))
            generators.append(obj(gen, None, [{"type": "TestGenerator", "path": tree["row"]["path"],
                                               "row": f"{AUTHORING}/Templates/{name}", "Lenda": tree["row"]["Lenda"]}]))
            ops += ["--call", f"{AUTHORING}/{gen}", "TestGenerator.Gen"]
            # The generator's rows: a row for each companion file ("M" or "N" tenth) whose paper
            # folder holds files, in the listing's order.
            tree_folder = os.path.join(manifest["folders"]["builtins"], tree["row"]["path"][len("content/builtins/"):])
            folders = [n[:-5] for n in listing(tree_folder)
                       if len(n) >= 10 and n[9] in "MN" and listing(os.path.join(tree_folder, n[:-5]))]
            for i, folder in enumerate(folders):
                ops += ["--clone", f"{AUTHORING}/{gen}/{name}" + (f"[{i}]" if i else ""), "--under", PAPERS,
                        "--name", folder, "--move", f"{PAPERS}/{folder}", "--under", PAPERS, "--index", str(first)]
                first += 1
    return templates, generators, ops


def authoring_objects(manifest, records):
    # The authoring root is active so that the lesson generators run at the run's start; the
    # templates are not, so that they only ever act through their copies.
    lesson_templates, lesson_gens, lesson_ops = lesson_generators(manifest)
    paper_templates, paper_gens, paper_ops = paper_generators(manifest, records)
    # The built-in papers follow the heading and the rows of the paper records.
    held_templates, held_gens, held_ops = builtin_paper_generators(manifest, LIST_LEAD + len(records))
    authoring = obj("Authoring", None, [],
                    [obj("Templates", None, [], lesson_templates + paper_templates + held_templates, active=False)]
                    + lesson_gens + paper_gens + held_gens)
    return authoring, lesson_ops + paper_ops + held_ops + ["--remove", AUTHORING]


def swipe_between_lists(k, name):
    # A swipe on a category list shows its neighbour: the finger moving right ("menu-left") the
    # list before, moving left ("menu-right") the one after; the first and the last stay put.
    # Only the list on view is active, so only its swipe reads the touches.
    def state(state_name, to):
        events = [] if not 0 <= to < len(MODES) else [
            {"time": 0.0, "binding": call(f"{LISTS}/Scroll", "CategoryChanger", "change", to)}]
        return {"name": state_name, "length": 0.0, "loop": False, "tracks": [], "events": events}
    path = f"{LISTS}/Scroll/{name}"
    return [{"type": "AnimationController", "states": [
                {"name": "idle", "length": 0.0, "loop": False, "tracks": [], "events": []},
                state("menu-left", k - 1), state("menu-right", k + 1)]},
            {"type": "SwipeManager", "Anime": path}]


ABOUT = "/App/Menu/About"
QUIT_CONFIRM = "/App/Menu/QuitConfirm"


def confirm_card(path, question, stay, leave, on_leave, text=None):
    # A question before a step the student cannot take back: the card over a dimmed screen, the
    # way back (`stay`) on the left, the step (`leave`) on the right. Either choice closes the
    # card first, so it is closed when its screen comes back. `path` is where the returned object
    # sits; confirm_open(path) shows it. The object itself stays active, for its controller to run.
    close = call(path, "AnimationController", "play", "close")
    shown = lambda v: {"target": f"{path}/Dim", "property": "active", "keys": [{"time": 0.0, "value": [v, 0.0, 0.0]}]}
    states = [{"name": "closed", "length": 0.0, "loop": False, "tracks": [], "events": []},
              {"name": "open", "length": 0.16, "loop": False, "events": [], "tracks": [shown(1.0), {
                  "target": f"{path}/Dim/Card", "property": "scale",
                  "keys": [{"time": 0.0, "value": [0.94, 0.94, 1.0]}, {"time": 0.16, "value": [1.0, 1.0, 1.0]}]}]},
              {"name": "close", "length": 0.0, "loop": False, "events": [], "tracks": [shown(0.0)]}]
    lines = [obj("Question", rect((0, 1), (1, 1), (0.5, 1), (0, -64), (-96, 140)),
                 [label(question, 50, TEXT, "center", True)])]
    if text:
        lines.append(obj("Text", rect((0, 1), (1, 1), (0.5, 1), (0, -220), (-96, 100)),
                         [label(text, 36, SECONDARY, "center", valign="top")]))
    choices = [button("Stay", stay, rect((0, 0), (0, 0), (0, 0), (40, 48), (380, 132)), [close],
                      colour=LIGHT, text_colour=PRIMARY),
               button("Leave", leave, rect((1, 0), (1, 0), (1, 0), (-40, 48), (380, 132)), [close] + list(on_leave))]
    return obj(path.rsplit("/", 1)[1], stretch(), [{"type": "AnimationController", "states": states}], [
        obj("Dim", stretch(), [image("#1F2937B3"), control()], [
            obj("Card", rect(size=(880, 420 + (120 if text else 0))), [image(WHITE, 40)], lines + choices)],
            active=False)])


def confirm_open(path):
    return call(path, "AnimationController", "play", "open")


READING = "/App"  # the object holding ReadingSettings


def reading_switch(name, title, state, op, top):
    # One switch of the about panel: its name at the left, its state at the right; a press turns it.
    return obj(name, rect((0, 1), (1, 1), (0.5, 1), (0, top), (-96, 120)),
               [image(LIGHT, 28), control(call(READING, "ReadingSettings", op))], [
                   obj("Title", stretch(32, 260), [label(title, 38, TEXT, "left", True, wrap=False)]),
                   obj("State", rect((1, 0), (1, 1), (1, 0.5), (-32, 0), (220, 0)),
                       [label(state, 36, PRIMARY, "right", True, wrap=False)])])


def reading_settings():
    return {"type": "ReadingSettings", "NightState": f"{ABOUT}/Card/Night/State",
            "TextSizeState": f"{ABOUT}/Card/TextSize/State"}


def about_panel():
    # What the app is, the ad settings the remote settings applied, and the two reading switches;
    # opened from the menu's bar.
    toggle = call("/App/Menu", "PlayAnimation", "Play")
    return obj("About", stretch(), [image("#1F2937B3"), control()], [
        obj("Card", rect(size=(900, 1130)), [image(WHITE, 40)], [
            obj("Title", rect((0, 1), (1, 1), (0.5, 1), (0, -64), (-96, 80)), [label("Rreth aplikacionit", 56, TEXT, "center", True)]),
            obj("Name", rect((0, 1), (1, 1), (0.5, 1), (0, -176), (-96, 70)), [label("provim", 56, PRIMARY, "center", True)]),
            obj("Text", rect((0, 1), (1, 1), (0.5, 1), (0, -266), (-120, 150)),
                [label("Përgatitu për provimet e maturës: mësime, kuize, teste praktike dhe provime të kaluara "
                       "me zgjidhjet e tyre.", 36, SECONDARY, "center", valign="top")]),
            obj("Divider", rect((0, 1), (1, 1), (0.5, 1), (0, -446), (-96, 2)), [image("#E2E8F0")]),
            obj("Ads", rect((0, 1), (1, 1), (0.5, 1), (0, -476), (-96, 110)), [], [
                obj("Caption", rect((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 50)),
                    [label("Cilësimet e reklamave", 32, SECONDARY, "center")]),
                obj("Value", rect((0, 0), (1, 0), (0.5, 0), (0, 0), (0, 56)), [label("", 36, TEXT, "center", True)])]),
            obj("ReadingDivider", rect((0, 1), (1, 1), (0.5, 1), (0, -616), (-96, 2)), [image("#E2E8F0")]),
            reading_switch("Night", "Leximi i natës", "Fikur", "ToggleNight", -646),
            reading_switch("TextSize", "Madhësia e tekstit", "Normale", "ToggleTextSize", -790),
            button("Close", "Mbyll", rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 56), (560, 130)), [toggle], size=42)])],
        active=False)


def menu_screen():
    cards = [card(m[0], m[1], m[2], m[1][0], PRIMARY, [call(f"/App/Menu/Scroll/List/{m[0]}", "UselessManager", "ButtonChange", k)],
                  extra_components=[{"type": "UselessManager", "go1": "/App/Menu", "go2": LISTS}])
             for k, m in enumerate(MODES)]
    cards.insert(0, search_bar("Search", "Kërko në të gjitha faqet", open_search(0)))
    # "Dil" asks first; only "Po, dil" ends the app.
    quit_button = button("Quit", "Dil", rect((1, 0.5), (1, 0.5), (1, 0.5), (-32, 0), (150, 110)),
                         [confirm_open(QUIT_CONFIRM)], colour="#174AA6", size=34)
    quit_confirm = confirm_card(QUIT_CONFIRM, "Dëshiron të dalësh nga aplikacioni?", "Jo, qëndro", "Po, dil",
                                [call("/App", "GameMenagment", "Quit")])
    about_button = button("About", "Rreth", rect((1, 0.5), (1, 0.5), (1, 0.5), (-206, 0), (170, 110)),
                          [call("/App/Menu", "PlayAnimation", "Play")], colour="#174AA6", size=34)
    bar = top_bar("Zgjidh si të studiosh", None, [about_button, quit_button])
    bar["children"][0]["rect"] = stretch(48, 420, 0, 0)
    # The about panel's toggle: "openButton" shows it, "closeButton" hides it.
    panel = {"type": "AnimationController", "states": [
        {"name": "closed", "length": 0.0, "loop": False, "tracks": [], "events": []},
        {"name": "openButton", "length": 0.16, "loop": False, "events": [], "tracks": [
            {"target": ABOUT, "property": "active", "keys": [{"time": 0.0, "value": [1.0, 0.0, 0.0]}]},
            {"target": f"{ABOUT}/Card", "property": "scale",
             "keys": [{"time": 0.0, "value": [0.94, 0.94, 1.0]}, {"time": 0.16, "value": [1.0, 1.0, 1.0]}]}]},
        {"name": "closeButton", "length": 0.0, "loop": False, "events": [], "tracks": [
            {"target": ABOUT, "property": "active", "keys": [{"time": 0.0, "value": [0.0, 0.0, 0.0]}]}]}]}
    return obj("Menu", stretch(), [image("#F5F7FA"), panel, {"type": "PlayAnimation", "anime": "/App/Menu"}], [
        bar,
        obj("Scroll", stretch(0, 0, 0, 200), [{"type": "ScrollView", "content": "/App/Menu/Scroll/List",
                                               "viewport": "/App/Menu/Scroll", "horizontal": False}], [
            obj("List", rect((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 400)),
                [{"type": "VerticalLayoutGroup", "padding_left": 48.0, "padding_right": 48.0, "padding_top": 40.0,
                  "padding_bottom": 40.0, "spacing": 28.0, "fit_height": True}], cards)]),
        about_panel(), quit_confirm], active=False)


LAYOUT = "/App/Layout"
PAGE_VIEW = "/App/PageView"


def orient(op):
    return call("/App/Orientation", "OrientationManager", op)


def layout(state):
    return call(LAYOUT, "AnimationController", "play", state)


def open_page_view(opener):
    # The opener's PageView puts the page on show into the full-screen view, unzoomed and at
    # its top; the pinch there sizes it from then on.
    return [call(opener, "PageView", "Open"),
            call(opener, "EmptyUseless", "Active"),
            call(PAGE_VIEW, "PlaySimpleAnimation", "Play", "open")]


def page_view_of(image_path):
    return {"type": "PageView", "Source": image_path, "Image": f"{PAGE_VIEW}/Scroll/Image", "View": PAGE_VIEW,
            "Content": f"{PAGE_VIEW}/Scroll/Image"}


def page_tools(base, image_path, side=None):
    # Left in the strip: the full-screen view and, on the lesson and quiz screens, the turn to
    # landscape and back (the layout state first, then the turn, the margins of that orientation
    # and the page fitted to them).
    opener = f"{base}/Tools/Full"
    left = lambda x, w: rect((0, 0.5), (0, 0.5), (0, 0.5), (x, 0), (w, TOOL))
    children = [tool_button("Full", "Ekran i plotë", left(0, FULL_WIDTH), open_page_view(opener), 32,
                            components=[{"type": "EmptyUseless", "empty": PAGE_VIEW}, page_view_of(image_path)])]
    if side:
        spacing, fit = {"lesson": ("photo", "ImageSize"), "quiz": ("quiz", "ImageSizeQuiz")}[side]
        for name, text, turn, active in (("Landscape", "Horizontal", "landscape", True),
                                         ("Portrait", "Vertikal", "portrait", False)):
            children.append(tool_button(name, text, left(FULL_WIDTH + TOOL_GAP, TURN_WIDTH),
                                        [layout(f"{side}-{turn}"), orient(turn.capitalize()),
                                         call(LAYOUT, "ContentSpacing", f"{spacing}_{turn}"), orient(fit)], 32,
                                        active=active))
    # Anchored at the right like the zoom controls, so that sideways both move into the bar.
    return obj("Tools", rect((1, 1), (1, 1), (1, 1), (TOOLS_X, 0), (TOOLS_WIDTH, TOOL)), [], children)


def page_frame(base, top_padding, scroll_height, image_size, marks=False):
    # The page card's scroll view sits in a layout group that ContentSpacing pads for each
    # orientation. The group's top reaches above the card by the upright top padding less the
    # card's 12-unit inset, so upright the scroll view sits 12 units inside the card; the layout
    # states give the scroll view its height in each orientation.
    return obj("Frame", stretch(12, 12, 12, 12 - top_padding), [
        {"type": "VerticalLayoutGroup", "padding_top": float(top_padding), "padding_bottom": 40.0}], [
        obj("Scroll", rect((0, 1), (1, 1), (0.5, 0.5), (0, -(top_padding + scroll_height / 2)), (0, scroll_height)),
            [{"type": "ScrollView", "content": f"{base}/Page/Frame/Scroll/Image",
              "viewport": f"{base}/Page/Frame/Scroll", "horizontal": True}], [
            obj("Image", rect((0, 1), (0, 1), (0, 1), (0, 0), image_size), [image(WHITE)], page_marks() if marks else [])])])


def wrapped_lines(text, width):
    # Lines of a greedy word wrap at `width` characters: about what 36-unit text fits in 760 units.
    lines, line = 0, ""
    for word in text.split():
        if line and len(line) + 1 + len(word) > width:
            lines, line = lines + 1, word
        else:
            line = f"{line} {word}" if line else word
    return lines + 1


def tutorial(k, title, points):
    # A first-run overlay over its screen until "Kuptova" dismisses it for good.
    rows, y = [], 0
    for i, text in enumerate(points):
        h = 48 * wrapped_lines(text, 40) + 4
        rows.append(obj(f"Point{i}", rect((0, 1), (1, 1), (0.5, 1), (0, -y), (0, h)), [], [
            obj("Dot", rect((0, 1), (0, 1), (0, 1), (0, -12), (24, 24)), [image(PRIMARY, 12)]),
            obj("Text", rect((0, 1), (1, 1), (0, 1), (48, 0), (-48, h)), [label(text, 36, TEXT, "left", valign="top")])]))
        y += h + 28
    height = 170 + y + 200
    return obj("Tutorial", stretch(), [image("#1F2937B3"), control()], [
        obj("Card", rect(size=(920, height)), [image(WHITE, 40)], [
            obj("Title", rect((0, 1), (1, 1), (0.5, 1), (0, -60), (-96, 80)), [label(title, 52, TEXT, "center", True)]),
            obj("Points", rect((0, 1), (1, 1), (0.5, 1), (0, -170), (-112, y)), [], rows),
            button("Dismiss", "Kuptova", rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 56), (560, 130)),
                   [call("/App", "TutorialManager", f"tut{k}")], size=42)])])


def lesson_screen():
    base = "/App/LessonScreen"
    # The viewer writes the subject and the group into labels the bar joins into its line; the
    # title is the pressed row's (lesson_row).
    pm = {"type": "PhotoManager", "Image": f"{base}/Page/Frame/Scroll/Image", "ScrollView": f"{base}/Page/Frame/Scroll",
          "Content": f"{base}/Page/Frame/Scroll/Image", "HelpButton": f"{base}/Help/Icon",
          "HelpSprite": ["ikonat/ndihme", "ikonat/ndihme-hapur"], "FillBar": f"{base}/Bottom/Progress",
          "BarText": f"{base}/Bottom/Counter", "GroupText": f"{base}/TopBar/Group", "TitleText": f"{base}/TopBar/Subject",
          "TitleImage": f"{base}/TopBar/TitleImage", "pixels": 10}
    viewer = lambda op, arg=None: call(base, "PhotoManager", op, arg)
    line = {"type": "JoinedText", "Parts": [f"{base}/TopBar/Subject", f"{base}/TopBar/Group"], "Separator": " · ",
            "Label": f"{base}/TopBar/Subtitle"}
    # Leaving: upright again if turned (or the lists brought forward), the lists, a chance of an ad.
    top = study_bar([call(LAYOUT, "UselessLandscape", "Play"), play("lists"), ad_chance()],
                    bar_titles(bar_x(True), "", "", 40), badge=True, extra=[
                        obj("Subject", stretch(), [label("", 32, BAR_LINE)], active=False),
                        obj("Group", stretch(), [label("", 32, BAR_LINE)], active=False)])
    top["components"].append(line)
    strip_top = BAR_HEIGHT
    page = obj("Page", stretch(24, 24, 260, strip_top + STRIP_HEIGHT + 24), [image(WHITE, 24)],
               [page_frame(base, 60, LESSON_SCROLL, (1008, 1400), marks=True)])
    help_box = obj("Help", rect((0, 0), (0, 0), (0, 0), (48, 290), (136, 136)), [image(WHITE, 68), control(viewer("Help"))],
                   [obj("Icon", rect(size=(112, 112)), [image(WHITE, 0, "ikonat/ndihme")])], active=False)
    tools = tool_strip(base, strip_top, f"{base}/Page/Frame/Scroll/Image",
                       ([viewer("Zoom", 0.8)], [viewer("Zoom", 1.25)], [orient("ImageSize")]), "lesson")
    bottom = obj("Bottom", bottom_strip(236), [image(WHITE)], paging_bar(
        [viewer("Change", False)], [viewer("Change", True)], "0 / 0", 44, extra=[
            obj("Progress", rect((0, 0), (1, 0), (0.5, 0), (0, 40), (-64, 16)),
                [{"type": "ProgressSlider", "min": 0.0, "max": 1.0, "value": 0.0, "fill_colour": PRIMARY,
                  "track_colour": "#E5E7EB"}])]))
    # The lesson's paging row sits over its progress slider.
    for child in bottom["children"][:3]:
        child["rect"]["anchor_min"][1] = child["rect"]["anchor_max"][1] = child["rect"]["pivot"][1] = 1.0
        child["rect"]["position"][1] = -28.0
    guide = tutorial(1, "Si lexohet mësimi", [
        f"Me «{NEXT}» dhe «{PREVIOUS}» shfleton faqet.",
        "Me + e zmadhon faqen dhe me − e zvogëlon; ↺ e përshtat me ekranin.",
        "Kur faqja ka shpjegim, shfaqet butoni i ndihmës: shtype për të parë shpjegimin.",
        "«Horizontal» e kthen faqen anash, më të madhe; «Ekran i plotë» e hap për ta zmadhuar me dy gishta."])
    # Reopened past its first page, the lesson offers the page it was left at.
    resume = button("Resume", "Vazhdo nga faqja 1", rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 236 + 48), (640, 120)),
                    [call(base, "StudyProgress", "GoBack")], size=40)
    resume["active"] = False
    progress = {"type": "StudyProgress", "Resume": f"{base}/Resume", "ResumeText": f"{base}/Resume/Label"}
    return obj("LessonScreen", stretch(), [image("#F5F7FA"), pm, page_ends(base), progress,
                                           marks_of(f"{base}/Page/Frame/Scroll/Image")], [top, page, help_box] + tools
               + [bottom, resume, guide], active=False)


def page_ends(base, next_=True):
    # The paging button that cannot act on the page on view is drawn disabled and takes no press.
    ends = {"type": "PageEnds", "Viewer": base, "Previous": f"{base}/Bottom/Previous", "Disabled": DISABLED,
            "DisabledText": DISABLED_TEXT}
    if next_:
        ends["Next"] = f"{base}/Bottom/Next"
    return ends


# The review of a run's mistakes, over its screen: the page, the rings with the answer given
# (wrong) and the right one, both in words, a counter and the paging; "Mbyll" goes back to the
# end card. The control that opens it sits on the end card above its two choices.
REVIEW_CAPTION = 120
REVIEW_BUTTON_Y = 60 + 130 + 24


def review_rings():
    # The answer_row's rings, for reading only: no control on them.
    return obj("Answers", rect((0, 1), (1, 1), (0.5, 1), (0, -24), (-64, ANSWER)), [], [
        obj(letter, rect(((k + 0.5) * 0.25, 0.5), ((k + 0.5) * 0.25, 0.5), (0.5, 0.5), (0, 0), (ANSWER, ANSWER)),
            [image(PRIMARY, 0, "ikonat/rreth")],
            [obj("Label", stretch(), [label(letter, 56, PRIMARY, "center", True)])])
        for k, letter in enumerate("ABCD")])


def mistake_review(base):
    # Gives the overlay (a child of the screen, drawn over its end card) and the MistakeReview
    # for the screen's own object, which paints the opener from the run each frame.
    at = f"{base}/Review"
    review = lambda op, arg=None: call(base, "MistakeReview", op, arg)
    top = study_bar([review("Close")], bar_titles(bar_x(False), "Gabimet"))
    top["children"][0] = back_button([review("Close")], "Close", "Mbyll")
    caption = obj("Answer", top_strip(REVIEW_CAPTION, BAR_HEIGHT), [image(WHITE)], [
        obj("Line", rect((0, 0), (1, 0), (0.5, 0), (0, 0), (0, 2)), [image("#E2E8F0")]),
        obj("Text", stretch(48, 48), [label("", 38, TEXT, "center", True, wrap=False)])])
    page = obj("Page", stretch(24, 24, 360, BAR_HEIGHT + REVIEW_CAPTION + 24), [image(WHITE, 24)], [
        obj("Scroll", stretch(12, 12, 12, 12), [{"type": "ScrollView", "content": f"{at}/Page/Scroll/Image",
                                                 "viewport": f"{at}/Page/Scroll", "horizontal": False}], [
            obj("Image", rect((0, 1), (0, 1), (0, 1), (0, 0), (1008, 1200)), [image(WHITE)])])])
    bottom = obj("Bottom", bottom_strip(336), [image(WHITE)],
                 [review_rings()] + paging_bar([review("Change", False)], [review("Change", True)], "", 40))
    panel = obj("Review", stretch(), [image("#F5F7FA"), control()], [top, caption, page, bottom], active=False)
    component = {"type": "MistakeReview", "Screen": base, "Panel": at, "Opener": f"{base}/End/Card/Mistakes",
                 "Image": f"{at}/Page/Scroll/Image", "ScrollView": f"{at}/Page/Scroll", "Content": f"{at}/Page/Scroll/Image",
                 "pixels": 10, "Rings": [f"{at}/Bottom/Answers/{l}" for l in "ABCD"], "Neutral": PRIMARY,
                 "Right": RIGHT, "Wrong": WRONG, "Caption": f"{at}/Answer/Text", "Counter": f"{at}/Bottom/Counter",
                 "Previous": f"{at}/Bottom/Previous", "Next": f"{at}/Bottom/Next", "Disabled": DISABLED,
                 "DisabledText": DISABLED_TEXT}
    return panel, component


def with_mistakes_button(end, base):
    # "Shiko gabimet" on an end card, the width of its two choices together, above them. The
    # card grows downwards by the button's row, so its title and score stay where they were and
    # the button takes the choices' old place.
    card = end["children"][0]
    grown = REVIEW_BUTTON_Y - 60
    card["rect"]["size_delta"][1] += grown
    card["rect"]["position"][1] -= grown / 2
    card["children"].append(button("Mistakes", "Shiko gabimet",
                                   rect((0, 0), (1, 0), (0.5, 0), (0, REVIEW_BUTTON_Y), (-60, 130)),
                                   [call(base, "MistakeReview", "Open")], colour=LIGHT, text_colour=PRIMARY, size=36))
    return end


def quiz_screen():
    base = "/App/QuizScreen"
    qm = {"type": "QuizManager", "ScrollView": f"{base}/Page/Frame/Scroll", "Content": f"{base}/Page/Frame/Scroll/Image",
          "Image": f"{base}/Page/Frame/Scroll/Image", "FillBar": f"{base}/Score/Bar", "BarText": f"{base}/Score/Text",
          "Buttons": [f"{base}/Bottom/Answers/{l}" for l in "ABCD"], "ButtonObject": f"{base}/Bottom/Answers",
          "ButtonColors": [PRIMARY, RIGHT, WRONG], "ButtonCover": f"{base}/Bottom/Cover", "Next": f"{base}/Bottom/Next",
          "TitleImage": f"{base}/TopBar/TitleImage", "TitleText": f"{base}/TopBar/Title",
          "NumberOfQuestions": f"{base}/Bottom/Counter", "pixels": 10}
    quiz = lambda op, arg=None: call(base, "QuizManager", op, arg)
    top = study_bar([call(LAYOUT, "UselessLandscape", "PlayQuiz"), play("lists")], bar_titles(bar_x(True)), badge=True)
    # The score has the strip under the bar; at the end of a quiz it grows into the end card.
    # Sideways the paging row has no room for the counter: the strip shows it in the caption's
    # place ("Pyetja 3 / 14"), joined from the counter the quiz writes.
    status = obj("Status", top_strip(120, BAR_HEIGHT), [image(WHITE)], [
        obj("Caption", rect((0, 0.5), (0, 0.5), (0, 0.5), (48, 0), (420, 60)), [label("Rezultati yt", 34, SECONDARY, "left")]),
        obj("Question", rect((0, 0.5), (0, 0.5), (0, 0.5), (48, 0), (420, 60)),
            [label("", 40, TEXT, "left", True, wrap=False),
             {"type": "JoinedText", "Parts": [f"{base}/Status/Word", f"{base}/Bottom/Counter"], "Separator": " ",
              "Label": f"{base}/Status/Question"}], active=False),
        obj("Word", stretch(), [label("Pyetja", 40, TEXT)], active=False)])
    score = obj("Score", rect((1, 1), (1, 1), (1, 1), (-48, -216), (420, 88)), [], [
        obj("Caption", rect((0, 1), (0, 1), (0, 1), (0, 0), (150, 50)), [label("Saktë", 32, SECONDARY, "left")]),
        obj("Text", rect((1, 1), (1, 1), (1, 1), (0, 0), (260, 50)), [label("0 / 0", 40, RIGHT, "right", True)]),
        obj("Bar", rect((0, 0), (1, 0), (0.5, 0), (0, 4), (0, 16)),
            [{"type": "ProgressSlider", "min": 0.0, "max": 1.0, "value": 0.0, "fill_colour": RIGHT,
              "track_colour": "#E5E7EB"}])])
    strip_top = BAR_HEIGHT + 120
    page = obj("Page", stretch(24, 24, 360, strip_top + STRIP_HEIGHT + 24), [image(WHITE, 24)],
               [page_frame(base, 40, QUIZ_SCROLL, (1008, 1200))])
    tools = tool_strip(base, strip_top, f"{base}/Page/Frame/Scroll/Image",
                       ([quiz("Zoom", 0.8)], [quiz("Zoom", 1.25)], [orient("ImageSizeQuiz")]), "quiz")
    # The next control has two faces: the next question, and after the last answer the result
    # (shown upright; the end of a quiz is a chance of an ad).
    next_faces = obj("Next", rect((1, 0), (1, 0), (1, 0), (-32, 32), (PAGING_WIDTH, 120)), [], [
        button("Continue", NEXT, stretch(), [quiz("Change", True)], size=38),
        button("Finish", "Shiko rezultatin", stretch(),
               [orient("Portrait"), call(LAYOUT, "ContentSpacing", "quiz_portrait"), orient("ImageSizeQuiz"),
                layout("quiz-portrait"), play("quizend"), ad_chance()], colour=RIGHT, size=32)],
        active=False)
    bottom = obj("Bottom", bottom_strip(336), [image(WHITE)],
                 [answer_row(base, lambda k: quiz("Answer", k)), answer_cover()]
                 + paging_bar([quiz("Change", False)], None, "0 / 0", 36, next_button=next_faces))
    # A new draw of the same quiz, as its row gives; the card and the grown score go first.
    end = end_card("End", "Përfundove kuizin!", "Përgjigjet e sakta nga të gjitha pyetjet", [],
                   end_buttons([call(base, "AnimationController", "play", "again"), quiz("Again")], [play("lists")]),
                   height=760)
    end = with_mistakes_button(end, base)
    review, reviewer = mistake_review(base)
    guide = tutorial(2, "Si përgjigjesh", [
        "Zgjidh A, B, C ose D. Përgjigjja e saktë bëhet e gjelbër, e gabuara e kuqe.",
        f"Me «{NEXT}» kalon te pyetja pasardhëse; rezultati yt shfaqet lart djathtas.",
        "Në fund, «Shiko rezultatin» tregon sa pyetje i ke të sakta."])
    again = {"type": "AnimationController", "states": [
        {"name": "idle", "length": 0.0, "loop": False, "tracks": [], "events": []},
        {"name": "again", "length": 0.0, "loop": False, "events": [],
         "tracks": score_tracks(SCORE_HOME, SCORE_HOME, 0.0) + [
             {"target": f"{base}/End", "property": "active", "keys": [{"time": 0.0, "value": [0.0, 0.0, 0.0]}]}]}]}
    return obj("QuizScreen", stretch(), [image("#F5F7FA"), qm, again, page_ends(base, False), reviewer,
                                         {"type": "StudyProgress", "Ended": f"{base}/End"}],
               [top, page] + tools + [bottom, status, end, score, review, guide], active=False)


# The score's place in the status strip, and in the middle of the end card.
SCORE_HOME = ([-48.0, -216.0, 0.0], [1.0, 1.0, 1.0])
SCORE_END = ([-204.0, -880.0, 0.0], [1.6, 1.6, 1.0])


SWITCHER = "/App/Navigator"


def ad_chance():
    # A moment an interstitial interrupts least: a finished test left, a finished quiz, a lesson left.
    return call("/App", "AdManager", "Adshower")


def back_to_lists():
    # Leaving a paper clears the practice test and the paper viewer.
    return call(SWITCHER, "Switcher", "OrientAnimePortrait", "lists")


def paper_page(base, top):
    # The page of a paper: fitted under the viewport at the frame's anchored position while it
    # fits, moved into the scroll content when it is taller or zoomed.
    return obj("Page", stretch(24, 24, 360, top), [image(WHITE, 24)], [
        obj("Scroll", stretch(12, 12, 12, 12), [{"type": "ScrollView", "content": f"{base}/Page/Scroll/Content",
                                                 "viewport": f"{base}/Page/Scroll", "horizontal": False}], [
            obj("Target", stretch(), []),
            # Sized by the fit to the page plus 100 units, so its anchors are a point.
            obj("Content", rect((0.5, 1), (0.5, 1), (0.5, 1), (0, 0), (1008, 400)), []),
            obj("Page", rect(size=(1008, 1400)), [image(WHITE)], page_marks(), active=False)])])


def step_zoom(base, type_):
    # The practice and paper screens zoom in steps; "↺" takes the page back to its fit.
    z = lambda op: call(base, type_, op)
    return [z("ZoomOut")], [z("ZoomIn")], [call(base, "StepFit", "Fit")]


def end_card(name, title, subtitle, extra, buttons, height=820, active=False):
    # The end of a quiz or a test: over the dimmed screen, its title, a line, what it shows and
    # two ways on, "Provo përsëri" and "Kthehu te lista" (end_buttons).
    return obj(name, stretch(), [image("#1F2937B3"), control()], [
        obj("Card", rect(size=(880, height)), [image(WHITE, 40)], [
            obj("Title", rect((0, 1), (1, 1), (0.5, 1), (0, -70), (-80, 90)), [label(title, 58, TEXT, "center", True)]),
            obj("Subtitle", rect((0, 1), (1, 1), (0.5, 1), (0, -170), (-80, 60)), [label(subtitle, 34, SECONDARY, "center")])]
            + extra + buttons)], active=active)


LEAVE_TEST = "/App/PracticeScreen/LeaveConfirm"


# "Si në provim": a study screen on the paper's clock (MockExam), 150 minutes unless a paper
# says otherwise.
EXAM_MINUTES = 150


def countdown():
    # "Koha e mbetur 2:29:59" at the right of the bar's second line, while the clock runs.
    return obj("Countdown", rect((1, 0.5), (1, 0.5), (1, 1), (-32, -8), (440, 48)),
               [label("", 32, WHITE, "right", True, valign="top", wrap=False)], active=False)


def time_up_card(scored):
    # Over everything but the way out: the time is up; a practice test says what it kept.
    extra = [obj("Result", rect((0, 1), (1, 1), (0.5, 1), (0, -260), (-80, 80)), [label("", 44, RIGHT, "center", True)])] \
        if scored else []
    return end_card("TimeUp", "Koha mbaroi", "Si në provim", extra,
                    end_buttons(None, [back_to_lists()]), height=560 if scored else 460)


# The papers' own times, "row=minutes", from their authoring records (main fills it).
PAPER_TIMES = []


def paper_times(manifest, records):
    # Each record with a time ("Koha", minutes) gives it to the row its link makes.
    links = {p["link_path"]: p for p in manifest["packs"] if p["kind"] == "paper" and p["entry"] == "FilesSet"}
    return [f"{links[r['Linku']]['file'].split('/')[-1]}={int(r['Koha'])}" for r in records
            if "Koha" in r and r["Linku"] in links]


def mock_exam(base, ended=None, result=False, offer=None, times=()):
    c = {"type": "MockExam", "Countdown": f"{base}/TopBar/Countdown", "TimeUp": f"{base}/TimeUp",
         "Minutes": EXAM_MINUTES, "Times": list(times)}
    if ended:
        c["Ended"] = ended
    if result:
        c["Result"] = f"{base}/TimeUp/Card/Result"
    if offer:
        c["Offer"] = offer
    return c


def practice_screen():
    base = "/App/PracticeScreen"
    pt = lambda op, arg=None: call(base, "PhotoTest", op, arg)
    fields = {"type": "PhotoTest", "PytjaImage": f"{base}/Page/Scroll/Page", "Content": f"{base}/Page/Scroll/Content",
              "target": f"{base}/Page/Scroll/Target", "ScrollView": f"{base}/Page/Scroll",
              "currentParent": f"{base}/Page/Scroll", "buttons": [f"{base}/Bottom/Answers/{l}" for l in "ABCD"],
              "Right": RIGHT, "Wrong": WRONG, "firstColor": PRIMARY,
              "RightAnss": [f"{base}/Bottom/Cover", f"{base}/Bottom/Next", f"{base}/TopBar/InOrder"],
              "EndScreen": f"{base}/End", "EndImage": f"{base}/End/Card/Gauge/Fill", "EndText": f"{base}/End/Card/Score",
              "EndScreenShqip": f"{base}/EndInOrder", "nrQues": 20}
    # Mid-test the bar's "Kthehu" asks first; the start and end cards cover it and leave at once.
    # The title and the line under it name the test as its row does (PaperName on the row).
    top = study_bar([confirm_open(LEAVE_TEST)], bar_titles(bar_x(False), "Test praktik", ""), extra=[countdown(), 
        # Shown by the test in the in-order mode only, where nothing is counted.
        obj("InOrder", rect((1, 0.5), (1, 0.5), (1, 0), (-32, -8), (420, 48)),
            [label("Të gjitha faqet, me radhë", 32, BAR_LINE, "right", wrap=False)], active=False)])
    # "‹ Mëparshmja" stays in both modes: a question answered comes back as it was answered.
    leave = confirm_card(LEAVE_TEST, "Dëshiron ta lësh testin?", "Jo, vazhdo", "Po, dil",
                         [call(base, "MockExam", "Leave"), back_to_lists()],
                         "Përgjigjet e dhëna deri tani nuk ruhen.")
    bottom = obj("Bottom", bottom_strip(336), [image(WHITE)],
                 [answer_row(base, lambda k: pt("Answer", k)), answer_cover()]
                 + paging_bar([pt("Previous")], [pt("Next")], "", 36))
    # How far the test has come: a thin bar in the gap between the page and the answers.
    progress = obj("Progress", rect((0, 0), (1, 0), (0.5, 0), (0, 342), (-48, 12)), [image(LIGHT, 6)], [
        obj("Fill", stretch(), [{**image(PRIMARY, 6), "fill": 0.0}])])
    bar = {"type": "PracticeBar", "Test": base, "Counter": f"{base}/Bottom/Counter", "Progress": f"{base}/Progress/Fill"}
    # The letters take their rings' colours, which the test sets.
    tint = {"type": "AnswerTint", "Buttons": [f"{base}/Bottom/Answers/{l}" for l in "ABCD"]}
    # Until the student starts, a card says what comes; it hides itself when pressed. It covers
    # the screen whole, so no earlier test's page shows through and no press reaches under it.
    begin = [call(f"{base}/Starter", "ppp", "aaa"), call(f"{base}/Start", "AnimationController", "play", "hidden")]
    start = obj("Start", stretch(), [image("#F5F7FA"), control(), {"type": "AnimationController", "states": [
        {"name": "shown", "length": 0.0, "loop": False, "tracks": [], "events": []},
        {"name": "hidden", "length": 0.0, "loop": False, "events": [],
         "tracks": [{"target": f"{base}/Start", "property": "active", "keys": [{"time": 0.0, "value": [0.0, 0.0, 0.0]}]}]}]}], [
        obj("Card", rect(size=(880, 780)), [image(WHITE, 40)], [
            obj("Title", rect((0, 1), (1, 1), (0.5, 1), (0, -70), (-80, 90)), [label("Gati për testin?", 58, TEXT, "center", True)]),
            obj("Text", rect((0, 1), (1, 1), (0.5, 1), (0, -180), (-120, 170)),
                [label("Përgjigju çdo pyetjeje me A, B, C ose D. Përgjigjja kontrollohet menjëherë.", 36, SECONDARY, "center")]),
            # The test as it comes, or "Si në provim": the same test on the paper's clock.
            button("Go", "Fillo testin", rect((0.5, 0), (0.5, 0), (0.5, 0), (-205, 220), (370, 130)), begin, size=42),
            button("Mock", "Si në provim", rect((0.5, 0), (0.5, 0), (0.5, 0), (205, 220), (370, 130)),
                   begin + [call(base, "MockExam", "Start")], colour=LIGHT, text_colour=PRIMARY, size=42),
            button("Back", "Kthehu te lista", rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 60), (560, 130)),
                   [back_to_lists()], colour=LIGHT, text_colour=PRIMARY, size=40)])])
    gauge = obj("Gauge", rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -300), (640, 36)), [image("#E5E7EB", 18)], [
        obj("Fill", stretch(), [{**image(RIGHT, 18), "fill": 0.0}])])
    # A new start draws again; the page view, hidden by the end screen, comes back with it.
    end = end_card("End", "Përfundove testin!", "Përgjigjet e sakta", [
        gauge, obj("Score", rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -370), (600, 150)), [label("", 110, RIGHT, "center", True)])],
        end_buttons([pt("ButtonStart"), call(base, "AnimationController", "play", "again")], [back_to_lists(), ad_chance()],
                    "Menu"))
    end = with_mistakes_button(end, base)
    review, reviewer = mistake_review(base)
    end_in_order = end_card("EndInOrder", "Përfundove testin!", "Kaluat të gjitha faqet, me radhë.", [],
                            end_buttons(None, [back_to_lists(), ad_chance()], "Menu"))
    starter = obj("Starter", None, [{"type": "ppp"}])
    strip_top = BAR_HEIGHT
    tools = tool_strip(base, strip_top, f"{base}/Page/Scroll/Page", step_zoom(base, "PhotoTest"))
    again = {"type": "AnimationController", "states": [
        {"name": "idle", "length": 0.0, "loop": False, "tracks": [], "events": []},
        {"name": "again", "length": 0.0, "loop": False, "events": [],
         "tracks": [{"target": f"{base}/Page/Scroll/Page", "property": "active", "keys": [{"time": 0.0, "value": [1.0, 0.0, 0.0]}]}]}]}
    return obj("PracticeScreen", stretch(), [image("#F5F7FA"), fields, again, bar, tint, page_ends(base, False),
                                             {"type": "StepFit", "Viewer": base}, reviewer,
                                             {"type": "StudyProgress", "Ended": f"{base}/End"},
                                             mock_exam(base, ended=f"{base}/End", result=True)],
               [top, progress, paper_page(base, strip_top + STRIP_HEIGHT + 24)] + tools
               + [bottom, start, end, end_in_order, review, starter, time_up_card(True), leave], active=False)


# The paper screen's tab strip: tabs 104 high, 20 from its top, with their tip under them.
TRACKS_HEIGHT, TAB_GAP = 200, 16
TRACKS = [("Faqja", "Shtyp «Zgjidhja» te çdo pyetje që e ka, pastaj «Pyetja» për t'u kthyer."),
          ("Zmadhimi", "Me + e zmadhon faqen, me − e zvogëlon, me ↺ e përshtat me ekranin."),
          ("Pikët", "Zgjidhjet tregojnë hapat dhe pikët e secilës pyetje, si në provim.")]


PAPER_TITLE = "/App/PaperScreen/TopBar"
LESSON_BAR, PRACTICE_BAR = "/App/LessonScreen/TopBar", "/App/PracticeScreen/TopBar"


def paper_screen():
    base = "/App/PaperScreen"
    pv = lambda op, arg=None: call(base, "PhotoPytjet", op, arg)
    fields = {"type": "PhotoPytjet", "PytjaImage": f"{base}/Page/Scroll/Page", "Content": f"{base}/Page/Scroll/Content",
              "target": f"{base}/Page/Scroll/Target", "ScrollView": f"{base}/Page/Scroll",
              "currentParent": f"{base}/Page/Scroll", "help": f"{base}/Bottom/Solution", "ex": f"{base}/Bottom/Question"}
    # The bar names the paper as its row does: the subject, and under it the session and year.
    top = study_bar([call(base, "MockExam", "Leave"), back_to_lists()], bar_titles(bar_x(False), "Provime të kaluara", ""),
                    extra=[countdown()])
    # Three tabs within the screen margins, the chosen one in the primary colour (PaperBar
    # paints them), and under them the chosen panel's tip.
    tab_w = (1080 - 2 * 48 - 2 * TAB_GAP) / 3
    tabs = obj("Tracks", top_strip(TRACKS_HEIGHT, BAR_HEIGHT),
               [image(WHITE), {"type": "photoTestet", "degt": [f"{base}/Tracks/Panel{k}" for k in range(3)]}],
               [button(f"Tab{k}", t, rect((0, 1), (0, 1), (0, 1), (48 + k * (tab_w + TAB_GAP), -20), (tab_w, 104)),
                       [call(f"{base}/Tracks", "photoTestet", "set", k)], colour=PRIMARY if k == 0 else LIGHT,
                       text_colour=WHITE if k == 0 else PRIMARY, size=36)
                for k, (t, _) in enumerate(TRACKS)]
               + [obj(f"Panel{k}", rect((0, 0), (1, 0), (0.5, 0), (0, 8), (-96, 56)), [], [
                   obj("Text", stretch(), [label(tip, 26, SECONDARY, "center")])], active=k == 0)
                  for k, (_, tip) in enumerate(TRACKS)])
    bar = {"type": "PaperBar", "Viewer": base, "Tracks": f"{base}/Tracks",
           "Tabs": [f"{base}/Tracks/Tab{k}" for k in range(3)], "Chosen": PRIMARY, "ChosenText": WHITE,
           "Other": LIGHT, "OtherText": PRIMARY, "Counter": f"{base}/Bottom/Counter"}
    strip_top = BAR_HEIGHT + TRACKS_HEIGHT
    page = paper_page(base, strip_top + STRIP_HEIGHT + 24)
    tools = tool_strip(base, strip_top, f"{base}/Page/Scroll/Page", step_zoom(base, "PhotoPytjet"))
    # "Si në provim" in the tools' free place beside "Ekran i plotë".
    tools[1]["children"].append(tool_button("Mock", "Si në provim", rect((0, 0.5), (0, 0.5), (0, 0.5),
                                                                          (FULL_WIDTH + TOOL_GAP, 0), (TURN_WIDTH, TOOL)),
                                            [call(base, "MockExam", "Start")], 32))
    bottom = obj("Bottom", bottom_strip(336), [image(WHITE)], [
        button("Solution", "Zgjidhja", rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -24), (420, 130)), [pv("Help")],
               colour=RIGHT, size=40),
        button("Question", "‹ Pyetja", rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -24), (420, 130)), [pv("Ex")],
               colour=LIGHT, text_colour=PRIMARY, size=40)]
        + paging_bar([pv("Previous")], [pv("Next")], "", 40))
    guide = tutorial(3, "Provimi me zgjidhje", [
        "Shtyp «Zgjidhja» te çdo pyetje që e ka, pastaj «‹ Pyetja» për t'u kthyer.",
        "Zgjidhjet tregojnë hapat dhe pikët e secilës pyetje, si në provim.",
        f"Me «{NEXT}» dhe «{PREVIOUS}» shfleton faqet."])
    return obj("PaperScreen", stretch(), [image("#F5F7FA"), fields, bar, page_ends(base), {"type": "StepFit", "Viewer": base},
                                          marks_of(f"{base}/Page/Scroll/Page"),
                                          {"type": "StudyProgress"}, mock_exam(base, offer=f"{base}/Tools/Mock", times=PAPER_TIMES)],
               [top, tabs, page] + tools + [bottom, guide, time_up_card(False)], active=False)


# The search of every page. The marks are a highlighter's strokes over the words a search
# found; a page holds at most MARKS of them.
SEARCH, SEARCH_SCREEN = "/App/Search", "/App/SearchScreen"
SEARCH_FIELD = f"{SEARCH_SCREEN}/FieldStrip/Box"
MARKS, MARK_COLOUR = 16, "#FACC1566"
# The filters: every subject and every kind, "all" first.
SEARCH_KINDS = [("lesson", "Mësime", "Në mësime"), ("quiz", "Kuize", "Në kuize"),
                ("practice", "Teste", "Në teste praktike"), ("paper", "Provime", "Në provime")]
# The keys of the on-screen keyboard, as an Albanian keyboard lays them out.
KEY_ROWS = ["qwertzuiopç", "asdfghjklë", "yxcvbnm"]
KEY, KEY_GAP, KEY_HEIGHT = 84, 8, 104
KEYBOARD_HEIGHT = 4 * KEY_HEIGHT + 5 * 12


def page_marks():
    return [obj(f"Mark{k}", rect(), [image(MARK_COLOUR, 6)], active=False) for k in range(MARKS)]


def marks_of(image_path):
    return {"type": "PageMarks", "Page": image_path, "Marks": [f"{image_path}/Mark{k}" for k in range(MARKS)]}


def search_bar(name, text, bindings):
    # The way into the search from the menu and from each list: a row that looks like the field
    # it opens.
    return obj(name, rect((0, 1), (1, 1), (0.5, 1), (0, 0), (-96, 120)), [image(WHITE, 60), control(*bindings)], [
        obj("Text", stretch(48, 200), [label(text, 36, SECONDARY, "left", wrap=False)]),
        obj("Go", rect((1, 0.5), (1, 0.5), (1, 0.5), (-16, 0), (170, 88)), [image(PRIMARY, 44)],
            [obj("Label", stretch(), [label("Kërko", 34, WHITE, "center", True)])])])


def open_search(kind=0):
    return [play("search"), call(SEARCH, "SearchScreen", "OpenKind", kind)]


def search_chip(name, text, x, w, op, k, chosen):
    return obj(name, rect((0, 1), (0, 1), (0, 1), (x, 0), (w, 84)),
               [image(PRIMARY if chosen else LIGHT, 42), control(call(SEARCH, "SearchScreen", op, k))],
               [obj("Label", stretch(8, 8), [label(text, 30, WHITE if chosen else PRIMARY, "center", True, wrap=False)])])


def chip_row(name, top, chips, op):
    # Chips as wide as their words, 16 apart, from the left margin.
    x, children = 0, []
    for k, (text, w) in enumerate(chips):
        children.append(search_chip(f"Chip{k}", text, x, w, op, k, k == 0))
        x += w + 16
    return obj(name, rect((0, 1), (1, 1), (0.5, 1), (0, -top), (-96, 84)), [], children)


def keyboard():
    key = lambda name, text, x, y, w, bindings, colour=WHITE, text_colour=TEXT, size=40: obj(
        name, rect((0, 1), (0, 1), (0, 1), (x, y), (w, KEY_HEIGHT)), [image(colour, 14), control(*bindings)],
        [obj("Label", stretch(), [label(text, size, text_colour, "center", True, wrap=False)])])
    typing = lambda letter: [call(SEARCH_FIELD, "TextField", "Type", letter)]
    keys = []
    for r, letters in enumerate(KEY_ROWS):
        width = len(letters) * KEY + (len(letters) - 1) * KEY_GAP
        x0 = (1080 - width) / 2 if r < 2 else 32
        for k, letter in enumerate(letters):
            keys.append(key(f"Key{r}{k}", letter, x0 + k * (KEY + KEY_GAP), -(12 + r * (KEY_HEIGHT + 12)), KEY,
                            typing(letter)))
    third = -(12 + 2 * (KEY_HEIGHT + 12))
    keys.append(key("Erase", "⌫", 32 + 7 * (KEY + KEY_GAP) + 16, third, 1080 - 64 - 7 * (KEY + KEY_GAP) - 16,
                    [call(SEARCH_FIELD, "TextField", "Erase")], LIGHT, PRIMARY))
    last = -(12 + 3 * (KEY_HEIGHT + 12))
    keys.append(key("Space", "hapësirë", 32, last, 1080 - 64 - 260 - 16, typing(" "), size=32))
    keys.append(key("Done", "Kërko", 1080 - 32 - 260, last, 260, [call(SEARCH_FIELD, "TextField", "Blur")],
                    PRIMARY, WHITE, 36))
    # In the palette's colours, so that night reading darkens it as it does the cards.
    return obj("Keyboard", bottom_strip(KEYBOARD_HEIGHT), [image("#E2E8F0"), control()], keys, active=False)


def search_result_templates():
    # Copied into the results for each group and each hit; the copy of a row is told its hit.
    row_path = f"{SEARCH_SCREEN}/Templates/Row"
    heading = obj("Heading", rect((0, 1), (1, 1), (0.5, 1), (0, 0), (-96, 64)), [], [
        obj("Text", stretch(), [label("", 32, SECONDARY, "left", True, "bottom", wrap=False)])], active=False)
    row = obj("Row", rect((0, 1), (1, 1), (0.5, 1), (0, 0), (-96, 236)),
              [image(WHITE, 28), control(call(row_path, "SearchResult", "Choose")), {"type": "SearchResult"}], [
        obj("Frame", rect((0, 0.5), (0, 0.5), (0, 0.5), (20, 0), (148, 204)), [image("#E2E8F0", 8)], [
            obj("Thumb", stretch(2, 2, 2, 2), [image(WHITE)])]),
        obj("Title", rect((0, 1), (1, 1), (0, 1), (196, -24), (-236, 52)), [label("", 36, TEXT, "left", True, wrap=False)]),
        obj("Place", rect((0, 1), (1, 1), (0, 1), (196, -78), (-236, 44)), [label("", 30, PRIMARY, "left", True, wrap=False)]),
        obj("Line", rect((0, 1), (1, 1), (0, 1), (196, -126), (-236, 90)), [label("", 30, SECONDARY, "left", valign="top")]),
        obj("Chevron", rect((1, 0.5), (1, 0.5), (1, 0.5), (-20, 0), (40, 80)), [label("›", 60, SECONDARY, "center")])])
    return obj("Templates", None, [], [heading, row], active=False)


def search_review():
    # A quiz or practice question found by the search, read here: its page with the words
    # marked and its key. Nothing is answered, so nothing is counted.
    base = f"{SEARCH_SCREEN}/Review"
    image_path = f"{base}/Page/Scroll/Image"
    top = study_bar([call(SEARCH, "SearchScreen", "CloseReview")], bar_titles(bar_x(False), "", ""))
    page = obj("Page", stretch(24, 24, 260, BAR_HEIGHT + 24), [image(WHITE, 24)], [
        obj("Scroll", stretch(12, 12, 12, 12), [{"type": "ScrollView", "content": image_path, "viewport": f"{base}/Page/Scroll",
                                                 "horizontal": False}], [
            obj("Image", rect((0, 1), (0, 1), (0, 1), (0, 0), (1008, 1400)), [image(WHITE)], page_marks())])])
    bottom = obj("Bottom", bottom_strip(236), [image(WHITE)], [
        obj("Answer", rect((0, 1), (1, 1), (0.5, 1), (0, -40), (-96, 60)), [label("", 40, RIGHT, "center", True, wrap=False)]),
        obj("Note", rect((0, 1), (1, 1), (0.5, 1), (0, -116), (-96, 80)),
            [label("Vetëm për ta lexuar: kjo pyetje nuk numërohet në rezultat.", 30, SECONDARY, "center", valign="top")])])
    return obj("Review", stretch(), [image("#F5F7FA"), control(), marks_of(image_path)], [top, page, bottom], active=False)


def search_screen():
    base = SEARCH_SCREEN
    top = study_bar([call(SEARCH, "SearchScreen", "Back")], bar_titles(bar_x(False), "Kërko"))
    field = obj("FieldStrip", top_strip(150, BAR_HEIGHT), [image(WHITE)], [
        obj("Box", stretch(32, 32, 24, 24),
            [image(LIGHT_ROW, 51), control(call(SEARCH_FIELD, "TextField", "Focus")),
             {"type": "TextField", "Label": f"{SEARCH_FIELD}/Text", "Placeholder": "Shkruaj një fjalë nga faqet",
              "PlaceholderColour": SECONDARY, "TextColour": TEXT, "MaxLength": 64}], [
            obj("Text", stretch(40, 130), [label("", 38, TEXT, "left", wrap=False)]),
            obj("Clear", rect((1, 0.5), (1, 0.5), (1, 0.5), (-12, 0), (90, 78)),
                [image(WHITE, 39), control(call(SEARCH_FIELD, "TextField", "Clear"), call(SEARCH_FIELD, "TextField", "Focus"))],
                [obj("Label", stretch(), [label("×", 48, SECONDARY, "center", True)])])])])
    subjects = [("Të gjitha", 190)] + [(SHORT_SUBJECT[c], w) for c, w in (("mat", 230), ("shq", 250), ("tik", 230))]
    kinds = [("Të gjitha", 190)] + [(t, w) for (_, t, _), w in zip(SEARCH_KINDS, (180, 150, 150, 180))]
    filters = obj("Filters", top_strip(216, BAR_HEIGHT + 150), [image(WHITE)], [
        chip_row("Subjects", 16, subjects, "Subject"), chip_row("Kinds", 116, kinds, "Kind"),
        obj("Line", rect((0, 0), (1, 0), (0.5, 0), (0, 0), (0, 2)), [image("#E2E8F0")])])
    results_top = BAR_HEIGHT + 150 + 216
    results = obj("Scroll", stretch(0, 0, 0, results_top),
                  [{"type": "ScrollView", "content": f"{base}/Scroll/Results", "viewport": f"{base}/Scroll", "horizontal": False}], [
        obj("Results", rect((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 400)),
            [{"type": "VerticalLayoutGroup", "padding_left": 48.0, "padding_right": 48.0, "padding_top": 24.0,
              "padding_bottom": 60.0, "spacing": 20.0, "fit_height": True}], [
            obj("Count", rect((0, 1), (1, 1), (0.5, 1), (0, 0), (-96, 44)), [label("", 30, SECONDARY, "left", wrap=False)])])])
    message = lambda name, title, text, active: obj(
        name, rect((0, 1), (1, 1), (0.5, 1), (0, -(results_top + 80)), (-160, 260)), [], [
            obj("Title", top_strip(80), [label(title, 48, TEXT, "center", True)]),
            obj("Text", rect((0, 1), (1, 1), (0.5, 1), (0, -100), (0, 150)), [label(text, 34, SECONDARY, "center", valign="top")])],
        active=active)
    hint = message("Hint", "Kërko në çdo faqe", "Shkruaj një fjalë që mban mend nga mësimet, kuizet, testet ose provimet: "
                   "gjen faqet ku ndodhet, me ose pa ë dhe ç.", True)
    empty = message("Empty", "Asnjë rezultat", "Provo një fjalë tjetër, ose hiq filtrat e lëndës dhe të llojit.", False)
    return obj("SearchScreen", stretch(), [image("#F5F7FA")],
               [top, field, filters, results, hint, empty, keyboard(), search_result_templates(), search_review()],
               active=False)


def search_object():
    # The search's component lives outside its screen: a hit it opens is brought to its page
    # after the search screen has left the view.
    base = SEARCH_SCREEN
    review = f"{base}/Review"
    return obj("Search", None, [{
        "type": "SearchScreen", "Field": SEARCH_FIELD, "Keyboard": f"{base}/Keyboard", "Lists": LISTS,
        "Screens": [f"/App/{m[3]}" for m in MODES], "Kinds": [k[0] for k in SEARCH_KINDS],
        "KindNames": [k[2] for k in SEARCH_KINDS], "Subjects": [SHORT_SUBJECT[c] for c in ("mat", "shq", "tik")],
        "SubjectChips": [f"{base}/Filters/Subjects/Chip{k}" for k in range(4)],
        "KindChips": [f"{base}/Filters/Kinds/Chip{k}" for k in range(5)],
        "Chosen": PRIMARY, "ChosenText": WHITE, "Other": LIGHT, "OtherText": PRIMARY,
        "Results": f"{base}/Scroll/Results", "Heading": f"{base}/Templates/Heading", "Row": f"{base}/Templates/Row",
        "Empty": f"{base}/Empty", "Hint": f"{base}/Hint", "Count": f"{base}/Scroll/Results/Count",
        "Screen": base, "ToMenu": [play("menu")], "ToLists": [play("lists")], "ToSearch": [play("search")],
        "Review": review, "ReviewImage": f"{review}/Page/Scroll/Image", "ReviewScroll": f"{review}/Page/Scroll",
        "ReviewContent": f"{review}/Page/Scroll/Image", "ReviewTitle": f"{review}/TopBar/Title",
        "ReviewSubtitle": f"{review}/TopBar/Subtitle", "ReviewAnswer": f"{review}/Bottom/Answer"}])


SCREENS = ["StartScreen", "Menu", "Lists", "LessonScreen", "QuizScreen", "PracticeScreen", "PaperScreen", "SearchScreen"]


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


def page_view():
    # The page on its own, full screen: two fingers zoom it, one finger moves it. Nothing else
    # sizes its image, which the pinch owns while the view is open.
    base = PAGE_VIEW
    states = [{"name": "closed", "length": 0.0, "loop": False, "tracks": [], "events": []},
              {"name": "open", "length": 0.16, "loop": False, "events": [], "tracks": [
                  {"target": f"{base}/Scroll/Image", "property": "position", "keys": [{"time": 0.0, "value": [0.0, 0.0, 0.0]}]},
                  {"target": f"{base}/Scroll", "property": "scale",
                   "keys": [{"time": 0.0, "value": [0.94, 0.94, 1.0]}, {"time": 0.16, "value": [1.0, 1.0, 1.0]}]}]},
              {"name": "close", "length": 0.0, "loop": False, "events": [], "tracks": [
                  {"target": base, "property": "active", "keys": [{"time": 0.0, "value": [0.0, 0.0, 0.0]}]}]}]
    top = obj("TopBar", top_strip(200), [image(PRIMARY)], [
        button("Close", "Mbyll", rect((0, 0.5), (0, 0.5), (0, 0.5), (32, 0), (196, 110)),
               [call(base, "PlaySimpleAnimation", "Play", "close")], colour="#174AA6", size=34),
        obj("Title", rect((0, 0.5), (1, 0.5), (0, 0), (256, 0), (-288, 64)), [label("Faqja", 48, WHITE, "left", True)]),
        obj("Hint", rect((0, 0.5), (1, 0.5), (0, 1), (256, -8), (-288, 48)),
            [label("Zmadho me dy gishta, lëvize me një", 32, "#DCE6F9", "left", valign="top")])])
    scroll = obj("Scroll", stretch(24, 24, 24, 224),
                 [{"type": "ScrollView", "content": f"{base}/Scroll/Image", "viewport": f"{base}/Scroll",
                   "horizontal": True, "vertical": True}], [
        obj("Image", rect((0, 1), (0, 1), (0, 1), (0, 0), (1032, 1460)), [image(WHITE)])])
    return obj("PageView", stretch(), [
        image(TEXT), control(), {"type": "AnimationController", "states": states},
        {"type": "PlaySimpleAnimation", "anime": base},
        {"type": "PinchZoom", "targetSize": 0.0, "Image": f"{base}/Scroll/Image", "ScorllView": f"{base}/Scroll"}],
        [scroll, top], active=False)


def track(target, prop, value):
    v = [float(value), 0.0, 0.0] if not isinstance(value, tuple) else [float(value[0]), float(value[1]), 0.0]
    return {"target": target, "property": prop, "keys": [{"time": 0.0, "value": v}]}


def screen_layout(base, turned, parts, strip_top):
    # One screen's layout in one orientation: sizes and positions by part, then its page tools.
    # Sideways the strip gives its place to the page and the tools move into the bar's right,
    # the turn back last; the full-screen view, whose zoom is based on the upright width, is
    # only offered upright.
    y = -(strip_top + (STRIP_HEIGHT - TOOL) / 2)
    bar_y = -(160 - TOOL) / 2
    parts = parts + [("ToolStrip", "active", 0 if turned else 1),
                     ("Tools", "position", (-32, bar_y) if turned else (TOOLS_X, y)),
                     ("Zoom", "position", (-(32 + TURN_WIDTH + TOOL_GAP), bar_y) if turned else (-32, y)),
                     ("Tools/Full", "active", 0 if turned else 1),
                     ("Tools/Landscape", "active", 0 if turned else 1), ("Tools/Portrait", "active", 1 if turned else 0)]
    return [track(f"{base}/{part}", prop, value) for part, prop, value in parts]


def lesson_layout(turned):
    base = "/App/LessonScreen"
    top = BAR_HEIGHT + STRIP_HEIGHT + 24
    parts = [("TopBar", "size", (0, 160) if turned else (0, 200)),
             ("Page", "position", (0, 38) if turned else (0, (260 - top) / 2)),
             ("Page", "size", (-48, -444) if turned else (-48, -(260 + top))),
             ("Page/Frame/Scroll", "size", (0, 612) if turned else (0, LESSON_SCROLL))]
    return screen_layout(base, turned, parts, BAR_HEIGHT)


def quiz_layout(turned):
    # Sideways the answers and the paging share one row under a shorter bar.
    base = "/App/QuizScreen"
    top = BAR_HEIGHT + 120 + STRIP_HEIGHT + 24
    answers = ((0, -25), (-904, 150)) if turned else ((0, -24), (-64, 150))
    parts = [("TopBar", "size", (0, 160) if turned else (0, 200)),
             ("Status", "position", (0, -160) if turned else (0, -200)),
             ("Score", "position", (-48, -176) if turned else tuple(SCORE_HOME[0][:2])),
             ("Page", "position", (0, -40) if turned else (0, (360 - top) / 2)),
             ("Page", "size", (-48, -528) if turned else (-48, -(360 + top))),
             ("Page/Frame/Scroll", "size", (0, 508) if turned else (0, QUIZ_SCROLL)),
             ("Bottom", "size", (0, 200) if turned else (0, 336)),
             ("Bottom/Answers", "position", answers[0]), ("Bottom/Answers", "size", answers[1]),
             ("Bottom/Cover", "position", answers[0]), ("Bottom/Cover", "size", answers[1]),
             ("Bottom/Previous", "position", (32, 40) if turned else (32, 32)),
             ("Bottom/Counter", "active", 0 if turned else 1),
             ("Status/Caption", "active", 0 if turned else 1), ("Status/Question", "active", 1 if turned else 0),
             ("Bottom/Next", "position", (-32, 40) if turned else (-32, 32))]
    return screen_layout(base, turned, parts, BAR_HEIGHT + 120)


def layout_states():
    # The page layouts: the rotate controls play one screen's layout; leaving a turned screen
    # plays "portrait" or "portrait-quiz", which lay it out and turn the app upright again.
    def state(name, tracks, events=()):
        return {"name": name, "length": 0.0, "loop": False, "tracks": tracks,
                "events": [{"time": 0.0, "binding": b} for b in events]}
    upright = [orient("Portrait")]
    return [state("upright", []), state("page-portrait", []), state("page-landscape", []),
            state("lesson-landscape", lesson_layout(True)), state("lesson-portrait", lesson_layout(False)),
            state("quiz-landscape", quiz_layout(True)), state("quiz-portrait", quiz_layout(False)),
            state("portrait", lesson_layout(False), upright + [call(LAYOUT, "ContentSpacing", "photo_portrait")]),
            state("portrait-quiz", quiz_layout(False), upright + [call(LAYOUT, "ContentSpacing", "quiz_portrait")])]


def loading_overlay():
    # The loading overlay is the first child of the loadingless marker. While a pack downloads,
    # its download card stands in for the loading card: the bar, the bytes so far and "Anulo".
    overlay = "/App/Loading/Overlay"
    download = f"{overlay}/Download"
    watcher = {"type": "DownloadOverlay", "Loading": f"{overlay}/Card", "Downloading": download,
               "Track": f"{download}/Track", "Bar": f"{download}/Track/Bar", "Bytes": f"{download}/Bytes"}
    return obj("Loading", stretch(), [{"type": "loadingless"}], [
        obj("Overlay", stretch(), [image("#1F293799"), control(), watcher], [
            obj("Card", rect(size=(640, 280)), [image(WHITE, 32)], [
                obj("Text", stretch(40, 40, 40, 40), [label("Duke u ngarkuar…", 44, TEXT, "center", True)])]),
            obj("Download", rect(size=(840, 460)), [image(WHITE, 32)], [
                obj("Title", top_strip(60, 48), [label("Duke u shkarkuar…", 44, TEXT, "center", True)]),
                obj("Track", rect((0, 1), (1, 1), (0.5, 1), (0, -148), (-128, 16)), [image(LIGHT, 8)], [
                    obj("Bar", stretch(), [{**image(PRIMARY, 8), "fill": 0.0}])]),
                obj("Bytes", rect((0, 1), (1, 1), (0.5, 1), (0, -188), (-80, 50)), [label("", 34, SECONDARY, "center")]),
                button("Cancel", "Anulo", rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 40), (360, 132)),
                       [call(overlay, "DownloadOverlay", "Cancel")], colour=LIGHT, text_colour=PRIMARY)],
                active=False)],
            active=False)])


def main(manifest, records):
    PAPER_TIMES[:] = paper_times(manifest, records)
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
    ])
    screens = [
        lesson_screen(),
        quiz_screen(),
        practice_screen(),
        paper_screen(),
        search_screen(),
    ]
    loading = loading_overlay()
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
                            for o, v in (("Start", 1.0), ("End", 0.0), ("EndInOrder", 0.0), ("Page/Scroll/Page", 1.0))]
    states += [practice_in, holder_in, screens_state("testet-foto", "PaperScreen", 120),
               screens_state("search", "SearchScreen", 120)]
    navigator = obj("Navigator", None, [{"type": "AnimationController", "states": states},
                                        {"type": "Switcher", "anime": "/App/Navigator"}])
    # Page layouts come in portrait and landscape pairs; the default is the upright one.
    layout = obj("Layout", None, [{"type": "AnimationController", "states": layout_states()},
                                  {"type": "AnimationHandler", "anime": LAYOUT},
                                  {"type": "ContentSpacing", "photo_content": "/App/LessonScreen/Page/Frame",
                                   "quiz_content": "/App/QuizScreen/Page/Frame"},
                                  {"type": "UselessLandscape", "go1": "/App/LessonScreen", "go2": "/App/QuizScreen",
                                   "go1a": LISTS, "go2a": LISTS, "animator": LAYOUT}])
    orientation = obj("Orientation", None, [{"type": "OrientationManager"}])
    lists = lists_screen(manifest)
    hidden = ["/App/Menu", LISTS] + [f"/App/{m[3]}" for m in MODES] + [SEARCH_SCREEN, "/App/Loading/Overlay", "/App/Notice"]
    shell = [{"type": "GameMenagment", "notActive": hidden, "Active": ["/App/StartScreen"], "mClearChace": False},
             {"type": "StartMenu"},
             {"type": "AdManager", "text": f"{ABOUT}/Card/Ads/Value"},
             reading_settings(),
             {"type": "TutorialManager", "Tutorial1": "/App/LessonScreen/Tutorial", "Tutorial2": "/App/QuizScreen/Tutorial",
              "Tutorial3": "/App/PaperScreen/Tutorial", "dev": False}]
    app = obj("App", stretch(), [image("#F5F7FA")] + shell,
              [start, menu_screen(), lists] + screens + [loading_img, page_view(), notice, loading, navigator, layout,
                                                         orientation, search_object()])
    authoring, ops = authoring_objects(manifest, records)
    return {"objects": [app, authoring]}, ops


def for_server(manifest, url, bundled_settings, settings_out):
    # The scene for a content server: every address of the manifest that starts with the bundled
    # folder's file URL is written against `url` instead, and the settings document the server
    # serves (the bundled one, its base URLs turned to `url`) goes to `settings_out`. The
    # authoring run reads that document, so the entries' first base URL is the server's too.
    # Gives the manifest and the flags for provim-author.
    parts = urllib.parse.urlsplit(url)
    if parts.scheme not in ("http", "https") or not parts.netloc or not url.endswith("/"):
        raise SystemExit(f"make_demo_scene: --server-url needs an http or https base URL ending in /: {url!r}")
    old = manifest["base_url"]

    def rebased(v):
        if isinstance(v, str):
            return url + v[len(old):] if v.startswith(old) else v
        if isinstance(v, list):
            return [rebased(x) for x in v]
        if isinstance(v, dict):
            return {k: rebased(x) for k, x in v.items()}
        return v

    with open(bundled_settings, encoding="utf-8") as f:
        settings = json.load(f)
    settings.update({"urlAndroid": url, "urlIOS": url})
    with open(settings_out, "w", encoding="utf-8") as f:
        json.dump(settings, f, ensure_ascii=False, indent=1)
        f.write("\n")
    return rebased(manifest), ["--settings-url", "file://" + urllib.parse.quote(os.path.abspath(settings_out))]


def file_addresses(path):
    # The file addresses a written scene still holds: none may be left in a scene for a server.
    def strings(v):
        if isinstance(v, str):
            yield v
        elif isinstance(v, (list, dict)):
            for x in (v.values() if isinstance(v, dict) else v):
                yield from strings(x)

    with open(path, encoding="utf-8") as f:
        return [v for v in strings(json.load(f)) if v.lower().startswith("file:")]


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--manifest", required=True, help="the demo content manifest (demo-content.json)")
    parser.add_argument("--papers", required=True, help="the exam-paper records (content/authoring/papers.json)")
    parser.add_argument("--out", required=True, help="where to write the scene with its generators")
    parser.add_argument("--ops", help="where to write the provim-author operations, one a line")
    parser.add_argument("--author", help="provim-author: run the operations on the scene written and save the result")
    parser.add_argument("--data-dir", help="the authoring run's data folder")
    parser.add_argument("--save", help="where the authoring run saves the scene the app ships")
    parser.add_argument("--server-url", help="write every row's address against this content server base URL "
                                             "(http or https, ending in /) instead of the bundled folder")
    parser.add_argument("--server-settings", help="with --server-url: where to write the settings document for the "
                                                  "server (default: server-settings.json beside --out)")
    args = parser.parse_args()
    with open(args.manifest, encoding="utf-8") as f:
        manifest = json.load(f)
    author_flags = []
    if args.server_url:
        manifest, author_flags = for_server(
            manifest, args.server_url, os.path.join(os.path.dirname(args.manifest), "remote-settings.json"),
            args.server_settings or os.path.join(os.path.dirname(args.out), "server-settings.json"))
    with open(args.papers, encoding="utf-8") as f:
        records = json.load(f)["Testet"]
    scene, ops = main(manifest, records)
    with open(args.out, "w", encoding="utf-8") as f:
        json.dump(scene, f, ensure_ascii=False, indent=1)
    if args.ops:
        with open(args.ops, "w", encoding="utf-8") as f:
            f.write("".join(op + "\n" for op in ops))
    if args.author:
        command = [args.author] + (["--data-dir", args.data_dir] if args.data_dir else []) + author_flags + \
                  ["--scene", args.out] + ops + ["--save", args.save]
        code = subprocess.run(command).returncode
        if code or not args.server_url:
            sys.exit(code)
    if args.server_url:
        left = file_addresses(args.save if args.author else args.out)
        if left:
            sys.exit(f"make_demo_scene: the scene for {args.server_url} still holds file addresses: {', '.join(left)}")
