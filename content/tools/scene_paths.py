#!/usr/bin/env python3
"""Writes docs/demo-scene.md: the screens, controls and navigator states of the demo scene that
scripts use, read from the scene file itself so the list never drifts from it.
    python3 content/tools/scene_paths.py build/content/demo.scene.json > docs/demo-scene.md
"""
import json
import sys

SCREENS = {
    "StartScreen": "the start screen: title, three points, the start control",
    "Menu": "the menu: one card per study mode (each swaps to its category list), the about panel (`Rreth`, a `PlayAnimation` toggle; it holds the `AdManager` label and the two reading switches of `ReadingSettings` on `/App`, \"Leximi i natës\" and \"Madhësia e tekstit\"), the quit control `Dil` and the confirm card it opens (`QuitConfirm`: `Jo, qëndro` closes it, `Po, dil` ends the app)",
    "Lists": "the category lists in one scroll view, one shown at a time: lessons (subject panels that open one at a time, groups, lesson rows), quizzes, practice tests, past papers; on each row whose pack is downloaded a `PackStatus`: its subtitle says whether the pack is on the phone; on each a `SwipeManager`: a swipe to the left shows the next list, to the right the one before; the bar's title is the title of the list on view (`ListTitle`); `Hapësira` on the bar opens the storage panel (`Storage`: one `SubjectStorage` row a subject with its size on the phone, `Shkarko të gjitha` with its progress and `Anulo`, and `Fshi nga telefoni`, which asks on `FreeConfirm0`..: `Jo, mbaji` closes it, `Po, fshi` removes the subject's downloaded packs); each list's `ProgressBadges` writes every study row's progress line (`ProgressItem`) and each subject panel's summary of lessons read",
    "LessonScreen": "the lesson viewer: the bar (title image, the pressed row's title via `PaperName`, and the subject and group joined under it by `JoinedText`), the tool strip (full screen, landscape and back, zoom and fit), the page (in its layout group `Page/Frame`), help, paging (its `PageEnds` draws the button that cannot act disabled), counter and slider; its first-run tutorial",
    "QuizScreen": "the quiz screen: the bar (title image, title), the score strip, the tool strip, the page (in `Page/Frame`), answers (rings) and paging with the question counter (`PageEnds` on its previous control); the end card (`Shiko gabimet`, `Provo përsëri`, `Kthehu te lista`) and the review of the run's mistakes it opens (`Review`, painted by the `MistakeReview` on the screen: each wrong answer's page, rings and caption, paged; `Mbyll` back to the card); its first-run tutorial",
    "PracticeScreen": "the practice test screen: the bar named by the row pressed (`PaperName`), the tool strip (full screen, zoom, fit through `StepFit`), the page, answers (rings whose letters `AnswerTint` colours) and paging with its `PracticeBar` (the counter and the progress bar) and `PageEnds`; the start card (every row opens on it), the end cards (the drawn test's `Shiko gabimet` opens the review of its mistakes, `Review`, painted by the `MistakeReview` on the screen), and the confirm card its bar's `Kthehu` opens mid-test (`LeaveConfirm`: `Jo, vazhdo` closes it, `Po, dil` leaves to the lists)",
    "PaperScreen": "the exam paper viewer: the bar named by the row pressed (`PaperName`), the tabs, the tool strip (full screen, zoom, fit through `StepFit`), the page, the solution controls and paging; its `PaperBar` (the chosen tab, the page counter) and `PageEnds` (the paper ends on its last page); its first-run tutorial",
    "SearchScreen": "the search of every page (`Kërko`, opened from the search row at the top of the menu and of each list, the list's kind chosen): the field (`FieldStrip/Box`, a `TextField` the real keyboard types into while it has the focus, `×` clears it), the on-screen keyboard shown while the field has the focus (`Keyboard`: the letters of an Albanian keyboard, `⌫`, the space, `Kërko` to close it), the subject and kind filters (`Filters/Subjects/Chip0`.., `Filters/Kinds/Chip0`.., `Të gjitha` first), the results (`Scroll/Results`: the count, a heading for each subject and kind, a row `Hit0`.. for each page found with its picture, its place and the line around the words found), `Asnjë rezultat` (`Empty`) and the hint shown before a word is typed (`Hint`); a lesson or paper hit opens on its own screen at its page (whose way back then leads to the results again), a quiz or practice hit in `Review` (the question's page, its key, `Kthehu` back to the results), the words found marked on the page (`PageMarks` on the lesson and paper screens and on the review: `Mark0`.. over the page image)",
    "Search": "the `SearchScreen` component: it keeps the search index in line with the lists' study rows whose packs the phone holds, runs each search and brings a chosen hit to its page",
    "PageView": "the full-screen page view: the opening control puts the page on show there; two fingers zoom it (`PinchZoom`), one finger moves it; `Mbyll` closes it",
    "LoadingImg": "the progress line of shipped practice and paper packs (its fill fraction)",
    "Notice": "a short message to the student (its `Text` label)",
    "Loading": "the loading marker; its first child is the loading overlay: its loading card, and the download card (`DownloadOverlay`: bar, bytes, `Anulo`) while a pack downloads",
    "Navigator": "the animation controller that switches screens",
    "Layout": "the page layouts in portrait and landscape (`ContentSpacing`, `UselessLandscape`)",
    "Orientation": "portrait, landscape and the page re-fit",
}


def binding_text(b):
    arg = f" {json.dumps(b['arg'], ensure_ascii=False)}" if "arg" in b else ""
    return f"`{b['target']}` {b['type']}.{b['op']}{arg}"


def walk(o, path, out):
    p = f"{path}/{o['name']}"
    for c in o.get("components", []):
        if c.get("type") == "Control":
            out.append((p, "; ".join(binding_text(b) for b in c.get("bindings", [])) or "(no bindings: it takes the presses meant for what lies under it)"))
    for child in o.get("children", []):
        walk(child, p, out)


def main():
    scene = json.load(open(sys.argv[1], encoding="utf-8"))
    app = scene["objects"][0]
    print("# The demo scene\n")
    print("`<build>/content/demo.scene.json`, written by the build with `content/tools/make_demo_scene.py`; this page is made")
    print("from it by `content/tools/scene_paths.py`. Scripts (`press`, `dump`, `active`) use these paths.\n")
    print("## Screens\n")
    print("| path | what it is |\n|---|---|")
    for child in app.get("children", []):
        print(f"| `/App/{child['name']}` | {SCREENS.get(child['name'], '')} |")
    print("\n## Controls\n")
    print("| path | a press runs |\n|---|---|")
    controls = []
    walk(app, "", controls)
    for p, what in controls:
        print(f"| `{p}` | {what} |")
    nav = next((c for c in app.get("children", []) if c["name"] == "Navigator"), None)
    if nav:
        states = [s["name"] for c in nav["components"] for s in c.get("states", [])]
        print("\n## Navigator states\n")
        print("`/App/Navigator` AnimationController.play takes one of: " + ", ".join(f"`{s}`" for s in states) + ".")
        print("Each shows one screen and hides the others; most slide the shown one in.")
    layout = next((c for c in app.get("children", []) if c["name"] == "Layout"), None)
    if layout:
        states = [s["name"] for c in layout["components"] for s in c.get("states", [])]
        print("\n## Layout states\n")
        print("`/App/Layout` AnimationController.play takes one of: " + ", ".join(f"`{s}`" for s in states) + ".")
        print("The rotate controls play `lesson-landscape` / `lesson-portrait` (`quiz-…` on the quiz screen), then turn")
        print("the app, apply the orientation's margins (`ContentSpacing`) and fit the page. Leaving a turned screen,")
        print("`UselessLandscape` plays `portrait` or `portrait-quiz`, which lay it out upright and turn the app back.")
    print("\n## First-run tutorials\n")
    print("`TutorialManager` on `/App` removes each overlay (`/App/LessonScreen/Tutorial`, `/App/QuizScreen/Tutorial`,")
    print("`/App/PaperScreen/Tutorial`) once its `Kuptova` control has dismissed it (settings \"Tutorial1\" to \"Tutorial3\").")


main()
