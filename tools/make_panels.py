#!/usr/bin/env python3
"""Writes the settings and cross-promotion panels as data.

    python3 tools/make_panels.py [assets-folder]

templates/SettingsPanel.template.json        the settings panel: sound switch,
                                             privacy policy, rate the game,
                                             more games, privacy choices, close
Resources/GamePromotionCanvas.template.json  the cross-promotion panel
templates/GamePromotionListItem.template.json one promoted game's cell
scenes/SettingsDemo.scene.json               a small scene showing both

A rounded button's images keep the look its settings give (the shadow is the
face colour darkened in HSV, fully opaque), since nothing applies them when a
scene loads; working them out here keeps the two in step. Both panels fit a
1080 x 1920 phone and a short 960 x 540 landscape window: the card stays
under 1000 reference units high and 940 wide.
"""

import colorsys
import json
import os
import sys

PANEL = "sprites/RoundedPanel.png"
KNOB = "sprites/widgets/Knob.png"
GEAR = "sprites/widgets/Gear.png"

WHITE = [1, 1, 1, 1]
CARD = [0.11, 0.14, 0.25, 1]
DIMMER = [0.02, 0.03, 0.08, 0.62]

SHADOW_DARKNESS = 0.62
SHADOW_DISTANCE = 10


def hex_colour(text, alpha=1.0):
    text = text.lstrip("#")
    return [round(int(text[i:i + 2], 16) / 255, 4) for i in (0, 2, 4)] + [alpha]


def shadow_of(colour, darkness):
    h, s, v = colorsys.rgb_to_hsv(*colour[:3])
    r, g, b = colorsys.hsv_to_rgb(h, s, v * darkness)
    return [round(r, 4), round(g, 4), round(b, 4), 1]


def rect(**fields):
    return {"type": "RectTransform", "fields": fields}


def stretch(offset_min=(0, 0), offset_max=(0, 0)):
    return rect(anchorMin=[0, 0], anchorMax=[1, 1], offsetMin=list(offset_min), offsetMax=list(offset_max))


def label(name, text, size, colour=WHITE, bold=True, ident=None, layout=None, align="MiddleCenter"):
    obj = {"name": name, "components": [
        layout or stretch(),
        {"type": "Text", "fields": {"text": text, "fontSize": size, "fontStyle": "Bold" if bold else "Normal",
                                    "alignment": align, "color": colour, "raycastTarget": False}}]}
    if ident:
        obj["id"] = ident
    return obj


def rounded_button(ident, text, colour, size, behaviours, font=46, outline=None):
    """A rounded button: outline, shadow and a face raised over the shadow."""
    face_id, shadow_id, outline_id = ident + "Face", ident + "Shadow", ident + "Outline"
    outline_distance = 5 if outline else 0
    settings = {
        "foregroundImage": face_id, "backgroundImage": shadow_id, "outlineImage": outline_id,
        "foregroundRect": face_id, "outlineRect": outline_id,
        "color": colour, "cornerRadius": 1,
        "shadowEnabled": True, "shadowDistance": SHADOW_DISTANCE, "shadowDarkness": SHADOW_DARKNESS,
        "outlineEnabled": bool(outline), "outlineDistance": outline_distance,
        "outlineColor": outline or [0, 0, 0, 0],
    }
    sliced = {"sprite": PANEL, "type": "Sliced", "pixelsPerUnitMultiplier": 1}
    return {
        "name": ident, "id": ident,
        "components": [
            rect(sizeDelta=list(size)),
            {"type": "Button", "fields": {"targetGraphic": face_id}},
            {"type": "RoundedButton", "fields": settings},
        ] + behaviours,
        "children": [
            {"name": "Outline", "id": outline_id, "active": bool(outline), "components": [
                stretch((-outline_distance, -outline_distance), (outline_distance, outline_distance)),
                {"type": "Image", "fields": dict(sliced, color=outline or [0, 0, 0, 0], raycastTarget=False)}]},
            {"name": "Shadow", "id": shadow_id, "components": [
                stretch(),
                {"type": "Image", "fields": dict(sliced, color=shadow_of(colour, SHADOW_DARKNESS))}]},
            {"name": "Face", "id": face_id, "components": [
                stretch((0, SHADOW_DISTANCE)),
                {"type": "Image", "fields": dict(sliced, color=colour)}],
             "children": [label("Label", text, font)]},
        ],
    }


def sound_row():
    on, off = hex_colour("#2EC4B6"), hex_colour("#4A5270")
    return {
        "name": "SoundRow", "components": [rect(sizeDelta=[780, 110])],
        "children": [
            label("Label", "SOUND", 52, layout=rect(anchorMin=[0, 0], anchorMax=[0.7, 1], offsetMin=[24, 0],
                                                   offsetMax=[0, 0]), align="MiddleLeft"),
            {"name": "SoundSwitch", "id": "soundSwitch", "components": [
                rect(anchorMin=[1, 0.5], anchorMax=[1, 0.5], pivot=[1, 0.5], sizeDelta=[176, 88],
                     anchoredPosition=[-20, 0]),
                {"type": "Toggle", "fields": {"isOn": True, "targetGraphic": "soundTrack"}},
                {"type": "SwitchToggle", "fields": {"toggle": "soundSwitch", "circle": "soundKnob",
                                                    "background": "soundTrack", "colorOn": on, "colorOff": off}},
                {"type": "SoundSwitch"}],
             "children": [
                {"name": "Track", "id": "soundTrack", "components": [
                    stretch(),
                    # Corners of half the height: a pill.
                    {"type": "Image", "fields": {"sprite": PANEL, "type": "Sliced", "pixelsPerUnitMultiplier": 0.82,
                                                 "color": on}}]},
                {"name": "Knob", "id": "soundKnob", "components": [
                    rect(anchorMin=[0.95, 0], anchorMax=[0.95, 1], pivot=[1, 0.5], sizeDelta=[72, -16]),
                    {"type": "Image", "fields": {"sprite": KNOB, "color": WHITE, "raycastTarget": False}}]}]}]}


def card(children, width, spacing=28):
    return {
        "name": "Card", "components": [
            rect(anchorMin=[0.5, 0.5], anchorMax=[0.5, 0.5], sizeDelta=[width, 800]),
            {"type": "Image", "fields": {"sprite": PANEL, "type": "Sliced", "color": CARD}},
            {"type": "VerticalLayoutGroup", "fields": {
                "padding": {"left": 50, "right": 50, "top": 46, "bottom": 54}, "spacing": spacing,
                "childAlignment": "UpperCenter", "childForceExpandWidth": False, "childForceExpandHeight": False}},
            {"type": "ContentSizeFitter", "fields": {"verticalFit": "PreferredSize"}}],
        "children": children,
    }


def panel_root(name, components, card_obj, order):
    return {
        "name": name, "id": "panel",
        "components": [
            {"type": "Canvas", "fields": {"referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5,
                                          "sortingOrder": order}}] + components,
        "children": [
            # Takes every tap that misses the card, so the game underneath
            # never gets one.
            {"name": "Dimmer", "components": [stretch(), {"type": "Image", "fields": {"color": DIMMER}}]},
            {"name": "SafeArea", "components": [stretch(), {"type": "SafeArea"}], "children": [card_obj]},
        ],
    }


def settings_panel():
    buttons = {
        "name": "Buttons", "components": [
            rect(sizeDelta=[800, 300]),
            {"type": "GridLayoutGroup", "fields": {"cellSize": [390, 138], "spacing": [20, 24],
                                                   "constraint": "FixedColumnCount", "constraintCount": 2,
                                                   "childAlignment": "UpperCenter"}}],
        "children": [
            rounded_button("privacyPolicy", "PRIVACY POLICY", hex_colour("#4D8DF7"), (390, 138),
                           [{"type": "PrivacyPolicyButton"}], font=36),
            rounded_button("rateGame", "RATE THE GAME", hex_colour("#FFB02E"), (390, 138),
                           [{"type": "StoreButton"}], font=36),
            rounded_button("moreGames", "MORE GAMES", hex_colour("#F2577A"), (390, 138),
                           [{"type": "GamePromotionButton"}], font=36),
            rounded_button("privacyChoices", "PRIVACY CHOICES", hex_colour("#8E6CF0"), (390, 138),
                           [{"type": "PrivacyChoicesButton"}], font=36),
        ],
    }
    close = rounded_button("close", "CLOSE", hex_colour("#3B4466"), (420, 128),
                           [{"type": "ClosePanelButton", "fields": {"panel": "panel"}}], font=46,
                           outline=hex_colour("#8A93B8"))
    children = [
        label("Title", "SETTINGS", 84, layout=rect(sizeDelta=[780, 110])),
        sound_row(),
        buttons,
        close,
    ]
    return {"root": panel_root("SettingsPanel", [], card(children, 900), 50)}


def promotion_canvas():
    container = {
        "name": "Games", "id": "container", "components": [
            rect(sizeDelta=[840, 380]),
            {"type": "GridLayoutGroup", "fields": {"cellSize": [260, 370], "spacing": [30, 30],
                                                   "constraint": "FixedColumnCount", "constraintCount": 3,
                                                   "childAlignment": "UpperCenter"}},
            {"type": "ContentSizeFitter", "fields": {"verticalFit": "PreferredSize"}}],
    }
    close = rounded_button("close", "CLOSE", hex_colour("#3B4466"), (420, 128), [], font=46,
                           outline=hex_colour("#8A93B8"))
    children = [label("Title", "MORE GAMES", 84, layout=rect(sizeDelta=[840, 110])), container, close]
    canvas = {"type": "GamePromotionCanvas", "fields": {
        "closeButton": "close", "settings": "Resources/GamePromotionSettings.json", "container": "container",
        "listItemPrefab": "templates/GamePromotionListItem.template.json"}}
    return {"root": panel_root("GamePromotionCanvas", [canvas], card(children, 940, spacing=34), 60)}


def promotion_cell():
    download = rounded_button("download", "DOWNLOAD", hex_colour("#2EC4B6"), (250, 104), [], font=33)
    download["components"][0] = rect(anchorMin=[0.5, 0], anchorMax=[0.5, 0], pivot=[0.5, 0], sizeDelta=[250, 104])
    return {"root": {
        "name": "GamePromotionListItem", "components": [
            rect(sizeDelta=[260, 370]),
            {"type": "GamePromotionListItem", "fields": {"image": "picture", "downloadButton": "download"}}],
        "children": [
            {"name": "Picture", "id": "picture", "components": [
                rect(anchorMin=[0.5, 1], anchorMax=[0.5, 1], pivot=[0.5, 1], sizeDelta=[240, 240]),
                {"type": "Image", "fields": {"preserveAspect": True, "raycastTarget": False}}]},
            download,
        ]}}


def demo_scene():
    # The settings panel opens by itself after three seconds; before that the
    # middle of the screen is the "MORE GAMES" button, so a tap there (say
    # --tap-at 10) opens the cross-promotion panel.
    gear = {"name": "SettingsButton", "id": "settingsButton", "components": [
        rect(anchorMin=[1, 1], anchorMax=[1, 1], pivot=[1, 1], sizeDelta=[150, 150], anchoredPosition=[-40, -40]),
        {"type": "Image", "fields": {"sprite": PANEL, "type": "Sliced", "pixelsPerUnitMultiplier": 0.5,
                                     "color": [1, 1, 1, 0.16]}},
        {"type": "Button"},
        {"type": "OpenPanelButton", "fields": {"panel": "templates/SettingsPanel.template.json"}},
        {"type": "DelayedEvent", "fields": {"seconds": 3, "onElapsed": [
            {"target": "settingsButton", "component": "OpenPanelButton", "method": "Open"}]}}],
        "children": [{"name": "Gear", "components": [
            rect(anchorMin=[0, 0], anchorMax=[1, 1], offsetMin=[28, 28], offsetMax=[-28, -28]),
            {"type": "Image", "fields": {"sprite": GEAR, "color": WHITE, "raycastTarget": False}}]}]}
    more = rounded_button("moreGames", "MORE GAMES", hex_colour("#F2577A"), (560, 160),
                          [{"type": "GamePromotionButton"}], font=56)
    more["components"][0] = rect(anchorMin=[0.5, 0.5], anchorMax=[0.5, 0.5], sizeDelta=[560, 160])
    title = label("Title", "Octaroll", 120, layout=rect(anchorMin=[0.5, 1], anchorMax=[0.5, 1], pivot=[0.5, 1],
                                                        sizeDelta=[900, 200], anchoredPosition=[0, -260]))
    return {"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [
            {"type": "Camera", "fields": {"orthographic": True, "clearFlags": "SolidColor",
                                          "backgroundColor": [0.16, 0.22, 0.40, 1]}}]},
        {"name": "UI", "components": [
            {"type": "Canvas", "fields": {"referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5}}],
         "children": [{"name": "SafeArea", "components": [stretch(), {"type": "SafeArea"}],
                       "children": [title, more, gear]}]},
    ]}


def write(path, doc):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets")
    write(os.path.join(assets, "templates", "SettingsPanel.template.json"), settings_panel())
    write(os.path.join(assets, "Resources", "GamePromotionCanvas.template.json"), promotion_canvas())
    write(os.path.join(assets, "templates", "GamePromotionListItem.template.json"), promotion_cell())
    write(os.path.join(assets, "scenes", "SettingsDemo.scene.json"), demo_scene())


if __name__ == "__main__":
    main()
