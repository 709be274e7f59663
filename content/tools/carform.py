"""The car form: the transform_control canvas with its CAR and HERO buttons and the car's
stick, the car on four wheels and its camera, as scene objects (used by mainscene.py)."""
import json
def rect(pos, size, amin):
    return {"type": "RectTransform", "fields": {"anchorMin": list(amin), "anchorMax": list(amin), "pivot": [0.5, 0.5], "anchoredPosition": list(pos), "sizeDelta": list(size)}}
def stretch(): return {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}}
def label(t, size=22): return {"type": "Text", "fields": {"text": t, "fontSize": size, "color": "#ffffff", "bold": True, "alignment": 4, "raycastTarget": False}}
def mr(mesh, colour): return {"type": "MeshRenderer", "fields": {"mesh": mesh, "color": colour}}
def car_objects(hero_ref, camera_ref, input_ref, at_top=(470, -50)):
    """The car form's objects. Without hero_ref the hero is found by its tag and the car
    appears where the hero stands."""
    o = []
    fields = {"hero_camera": {"ref": camera_ref}, "hero_input": {"ref": input_ref},
              "hero_button": {"ref": "heroBtn"}, "car": {"ref": "car"}, "car_camera": {"ref": "carCamera"},
              "car_input": {"ref": "carControls"}, "car_button": {"ref": "carBtn"}, "sound_of_transform": {"ref": "carForm"}}
    if hero_ref:
        fields.update({"hero": {"ref": hero_ref}, "hero_car_position": {"ref": "carSpot"},
                       "hero_false_transform": {"ref": "heroPark"}})
    o.append({"id": "carForm", "name": "Car Form", "components": [{"type": "Canvas", "fields": {"sortingOrder": 6}},
        {"type": "AudioSource", "fields": {"clip": "powerup", "playOnAwake": False}},
        {"type": "transform_control", "fields": fields}]})
    for bid, caption, op, active, colour in [("carBtn", "CAR", "transfor_car", True, "#ef4444c0"), ("heroBtn", "HERO", "transfor_Hero", False, "#2563ebc0")]:
        o.append({"id": bid, "name": caption.title() + " Button", "parent": "carForm", "active": active, "components": [rect(at_top, (110, 70), (0, 1)),
            {"type": "Image", "fields": {"color": colour}}, {"type": "Button", "fields": {"onClick": [{"target": "carForm", "type": "transform_control", "op": op}]}}]})
        o.append({"id": bid + "Label", "name": "Label", "parent": bid, "components": [stretch(), label(caption)]})
    o.append({"id": "carControls", "name": "Car Controls", "parent": "carForm", "active": False, "components": [stretch()]})
    o.append({"id": "carStick", "name": "Car Stick", "parent": "carControls", "components": [rect((170, 170), (220, 220), (0, 0)),
        {"type": "Image", "fields": {"color": "#ffffff30"}}, {"type": "Joystick", "fields": {"horizontalAxis": "Horizontal", "verticalAxis": "Vertical", "knob": {"ref": "carKnob"}}}]})
    o.append({"id": "carKnob", "name": "Knob", "parent": "carStick", "components": [rect((0, 0), (90, 90), (0.5, 0.5)), {"type": "Image", "fields": {"color": "#ffffff80", "raycastTarget": False}}]})
    o.append({"id": "carHint", "name": "Car Hint", "parent": "carControls", "components": [rect((0, 60), (700, 40), (0.5, 0)), label("W/S or the stick: drive     A/D: steer     T: back to the hero", 22)]})
    if hero_ref:
        o.append({"id": "carSpot", "name": "Car Spot", "parent": hero_ref, "position": [0, 0.05, 0]})
        o.append({"id": "heroPark", "name": "Hero Park", "position": [0, -20, 0]})
    wheels = [("wheelFL", [-0.85, 0.5, 1.25]), ("wheelFR", [0.85, 0.5, 1.25]), ("wheelRL", [-0.85, 0.5, -1.25]), ("wheelRR", [0.85, 0.5, -1.25])]
    o.append({"id": "car", "name": "Car", "active": False, "components": [{"type": "Rigidbody", "fields": {"mass": 800, "drag": 0.05, "angularDrag": 2, "interpolate": True}},
        {"type": "BoxCollider", "fields": {"center": [0, 0.85, 0], "size": [1.8, 0.7, 3.8]}},
        {"type": "CarDriver", "fields": {"wheels": [{"ref": w} for w, _ in wheels]}}]})
    o.append({"id": "carBody", "name": "Body", "parent": "car", "position": [0, 0.85, 0], "scale": [1.8, 0.6, 3.8], "components": [mr("box", "#dc2626")]})
    o.append({"id": "carCabin", "name": "Cabin", "parent": "car", "position": [0, 1.4, -0.25], "scale": [1.5, 0.5, 1.9], "components": [mr("box", "#1f2937")]})
    o.append({"id": "carStripe", "name": "Stripe", "parent": "car", "position": [0, 1.16, 0.9], "scale": [0.4, 0.02, 1.8], "components": [mr("box", "#ffd166")]})
    for i, (x) in enumerate([-0.6, 0.6]):
        o.append({"id": "carLight%d" % i, "name": "Headlight", "parent": "car", "position": [x, 0.9, 1.91], "scale": [0.35, 0.18, 0.02], "components": [mr("box", "#fef9c3")]})
    for w, pos in wheels:
        o.append({"id": w, "name": "Wheel", "parent": "car", "position": pos})
        o.append({"id": w + "Mesh", "name": "Wheel Mesh", "parent": w, "rotation": [0, 0, 90], "scale": [0.7, 0.14, 0.7], "components": [mr("cylinder", "#111827")]})
    o.append({"id": "carCamera", "name": "Car Camera", "active": False, "position": [0, 3, -7], "components": [
        {"type": "Camera", "fields": {"fieldOfView": 60, "nearClipPlane": 0.1, "farClipPlane": 300, "backgroundColor": "#87ceeb"}},
        {"type": "CarCamera", "fields": {"target": {"ref": "car"}}}]})
    return o

