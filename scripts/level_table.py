"""Every level of the game in one table: what make_levels.py builds each level's scene from.

LEVELS holds level N under key N (1, 2, ... with no gaps): the number of levels is the table's
length, and a new level is one more entry. FREE_DRIVE is the city mode ("CityStuntMode").

  route   bus stops in driving order, each as (road, position along it, heading): "ns0" is the
          north-south road at x = 0, "ew200" the east-west road at z = 200, and the heading
          (N, E, S, W) puts the stop on that side's lane. The driving route between the stops
          is planned over the junctions, so a description only says where the stops are; a
          `path` instead gives the driving route itself, point by point (see below).
  fine    a route whose last stop leads on to the police check (the fine scene on foot); with
          no stops, the bus drives its path straight to the police check.
  hotel   a route whose last stop leads on to the hotel's bay (the valet on foot); with no
          stops, the bus drives its path straight to the hotel's bay.
  stunt   a course of pieces (decks, jumps, turns, stop decks) over the sea, ending at the
          finish platform; a course with a stop deck opens its finish gate once the stop is
          served.

Every level has a look (0 day, 1 late afternoon, 2 night), a time limit in seconds (the fair one
measured by `make_levels.py --measure` takes its place once measured), traffic (car spacing in
metres on the city's loops, None for none) and an objective (two lines; None writes them from
the description).
"""

START = ("ns0", 24)  # where a city level's bus starts, facing north (road, along)


def route(stops, start=START, traffic=None, look=0, limit=240, objective=None, path=None):
    """A bus-stop route; `path` (waypoints, below) when the route is driven as written."""
    desc = {"kind": "route", "stops": stops, "start": start, "traffic": traffic, "look": look, "limit": limit,
            "objective": objective}
    if path is not None:
        desc["path"] = path
        desc["stops"] = [(p[1], p[3], p[2]) for p in path if p[0] == "stop"]
    return desc


def on_foot(kind, stops, start=START, traffic=None, look=0, limit=360, objective=None, path=None):
    return dict(route(stops, start, traffic, look, limit, objective, path), kind=kind)


def course(pieces, limit=200, objective=None):
    return {"kind": "stunt", "pieces": pieces, "limit": limit, "objective": objective, "look": 0}


def free_drive(stops, limit, objective):
    """The city mode: untimed, round the town's stops."""
    return {"kind": "free", "stops": stops, "start": START, "traffic": None, "look": 0, "limit": limit,
            "objective": objective}


# Waypoints of a route driven as written, in driving order:
#   ("go", road, heading, along, speed)    on the lane of `road` for `heading`, at `along`
#   ("stop", road, heading, along)         a bus stop there (the bus halts)
#   ("turn", x, z, heading in, heading out, radius, speed)   round the junction at (x, z)
#   ("to", place, speed)                   a named place of the on-foot scenes (speed 0: halt)
def go(road, heading, along, speed):
    return ("go", road, heading, along, speed)


def halt(road, heading, along):
    return ("stop", road, heading, along)


def corner(x, z, heading_in, heading_out, radius, speed=4.5):
    return ("turn", x, z, heading_in, heading_out, radius, speed)


def to(place, speed):
    return ("to", place, speed)


# Course pieces: ("deck", length, {options}), ("jump", ramp length, height, gap, {options}),
# ("turn", +1 right / -1 left), ("stop", length, width); the finish platform ends every course.
def deck(length, **kw):
    return ("deck", length, kw)


def jump(ramp_length, height, gap, **kw):
    return ("jump", ramp_length, height, gap, kw)


def turn(side):
    return ("turn", side)


def stop(length=60.0, width=20.0):
    """A wide deck with a bus stop on it: the finish gate opens once its passenger is aboard."""
    return ("stop", length, width)


# How the on-foot levels' routes end: to the police check, and to the hotel's bay and on to the
# valet's bay. A longer fine or hotel level drives its stops first, then this end.
FINE_END = [go("ns0", "N", 24, 9), go("ns0", "N", 96, 8), go("ns0", "N", 110, 3), to("police check", 0.0)]
HOTEL_END = [go("ns0", "N", 24, 9), go("ns0", "N", 120, 8), go("ns0", "N", 140, 3), to("hotel bay", 0.0),
             go("ns0", "N", 166, 4), to("valet bay", 0.0)]

# Stops the shared city keeps clear of buildings, trees and lamps itself (the first levels' and
# the city mode's first block); every other level's scene clears round its own stops.
CITY_CLEAR_STOPS = [("ns0", 110, "N"), ("ew200", 110, "E"),
                    ("ns0", 100, "N"), ("ew200", 100, "E"), ("ns200", 330, "N"),
                    ("ns0", 110, "N"), ("ew200", 100, "E"), ("ns200", 100, "S"), ("ew0", 100, "W")]

LEVELS = {
    1: route([], limit=150, objective=("Pick up the passenger at the bus stop,", "then reach the last stop in time."),
             path=[go("ns0", "N", 24, 9), halt("ns0", "N", 110), go("ns0", "N", 170, 9), corner(0, 200, "N", "E", 9),
                   go("ew200", "E", 40, 9), halt("ew200", "E", 110)]),
    2: route([], limit=240, traffic=110, look=2,
             objective=("Pick up a passenger at each of two stops,", "then reach the last stop in time."),
             path=[go("ns0", "N", 24, 9), halt("ns0", "N", 100), go("ns0", "N", 170, 10), corner(0, 200, "N", "E", 9),
                   go("ew200", "E", 30, 10), halt("ew200", "E", 100), go("ew200", "E", 160, 10),
                   corner(200, 200, "E", "N", 12.5, 5), go("ns200", "N", 240, 10), halt("ns200", "N", 330)]),
    3: on_foot("fine", [], limit=180, traffic=110, path=FINE_END,
               objective=("Pull up at the police check and get out,", "then walk to the officer: you will be fined.")),
    4: course([deck(160, speed=12, cans=(60,)), jump(10, 2.5, 8), deck(80, speed=12)], limit=120,
              objective=("Take the bus over the ramp and across the gap,", "then drive through the finish gate.")),
    5: on_foot("hotel", [], limit=300, path=HOTEL_END,
               objective=("Park in the hotel's bay and hand your key to the",
                          "attendant; he parks the bus in the valet bay.")),
    6: course([deck(150, speed=12, cans=(60,)), jump(10, 2.5, 9), deck(70, speed=10, barriers=(40,)), turn(+1),
               deck(70, speed=12, cans=(20,)), jump(10, 3.0, 12, nitro=True), deck(60, speed=12)], limit=150,
              objective=("Jump two gaps and smash through the barriers.", "Use the nitro can before the second ramp.")),
    7: course([deck(90, width=10, speed=12, cans=(30,)), jump(14, 3.0, 18, width=10, nitro=True),
               deck(60, width=8, speed=10), turn(-1), deck(80, width=8, speed=11, barriers=(50,), cans=(20,)),
               jump(12, 2.5, 14, width=8, nitro=True), deck(50, width=10, speed=12)], limit=160,
              objective=("Narrow decks and a long jump: collect the nitro", "and boost before the ramp.")),
    8: course([deck(70, width=10, speed=12, cans=(25,)), jump(12, 2.5, 14, width=10, nitro=True),
               deck(50, width=8, speed=10, barriers=(25,)), turn(+1), deck(50, width=8, speed=12, cans=(20,)),
               jump(14, 3.5, 22, width=8, nitro=True), deck(50, width=8, speed=10, barriers=(30,)), turn(+1),
               deck(60, width=10, speed=12)], limit=180,
              objective=("Three gaps, two turns: keep the bus on the decks.", "Use the nitro cans for the long jump.")),
    9: course([deck(50, width=10, speed=10, cans=(20,)), jump(14, 3.5, 20, width=10, nitro=True, approach=25),
               deck(40, width=8, speed=10, barriers=(20,)), turn(-1), deck(40, width=7, speed=10, cans=(15,)),
               jump(14, 4.0, 26, width=8, nitro=True, approach=25), deck(40, width=7, speed=10, barriers=(15, 28)),
               turn(+1), deck(40, width=8, speed=11, cans=(15,)), jump(12, 3.0, 18, width=8, nitro=True, approach=25),
               deck(50, width=10, speed=12)], limit=200,
              objective=("Short run-ups, wide gaps: only nitro clears them.", "Collect every can on the way.")),
    10: course([deck(50, width=9, speed=10, cans=(20,)), jump(14, 3.5, 20, width=8, nitro=True, approach=25),
                deck(40, width=7, speed=10, barriers=(18,), cans=(30,)), turn(+1),
                deck(40, width=7, speed=10, barriers=(12,)), jump(14, 4.0, 24, width=7, nitro=True, approach=25),
                deck(35, width=7, speed=10, cans=(18,)), turn(-1), deck(40, width=7, speed=10, barriers=(14, 26)),
                jump(16, 5.0, 30, landing_length=20, width=8, nitro=True, approach=25), deck(50, width=9, speed=12)],
               limit=220, objective=("The final course: the tallest ramp and the widest gap.",
                                     "Boost, fly and land on the finish platform.")),
    11: route([("ns0", 130, "N"), ("ew200", 120, "E")]),
    12: route([("ns0", 100, "N"), ("ns0", 300, "N"), ("ew400", 110, "E")]),
    13: route([("ns200", 110, "N"), ("ew200", 100, "W"), ("ns0", 290, "N")], start=("ns200", 24), look=1),
    14: course([deck(140, speed=12, cans=(60,)), jump(10, 2.5, 10), deck(60, speed=12), turn(-1),
                deck(60, speed=12), jump(10, 2.5, 9), deck(60, speed=12)]),
    15: on_foot("fine", [("ns0", 320, "N"), ("ew400", 110, "E"), ("ns200", 120, "S"), ("ew0", 110, "W")],
                start=("ns0", 224)),
    16: route([("ns0", 110, "N"), ("ew200", 90, "E"), ("ns200", 120, "S"), ("ew0", 100, "W")], traffic=120),
    17: course([deck(120, width=12, speed=12, cans=(40,)), jump(10, 3.0, 12, width=12, nitro=True),
                deck(60, width=11, speed=10, barriers=(30,)), turn(+1), deck(60, width=11, speed=12),
                jump(10, 2.5, 10, width=11), deck(50, width=12, speed=12)]),
    18: on_foot("hotel", [("ns0", 300, "N"), ("ew400", 120, "E"), ("ns200", 280, "S"), ("ns200", 110, "S"),
                          ("ew0", 120, "W")], start=("ns0", 224)),
    19: route([("ns0", 320, "N"), ("ew400", 130, "E"), ("ns200", 280, "S")], start=("ns0", 224), look=2),
    20: route([("ns0", 150, "N"), ("ns0", 270, "N"), ("ew400", 90, "E"), ("ns200", 300, "S")], traffic=110,
              objective=("Serve 3 stops in busy traffic,", "then reach the last stop within {limit}.")),
    21: course([deck(100, width=11, speed=12, cans=(30,)), jump(14, 3.0, 18, width=10, nitro=True),
                deck(60, width=10, speed=10), turn(+1), deck(60, width=10, speed=12, cans=(20,)),
                jump(12, 2.5, 14, width=10, nitro=True), deck(50, width=11, speed=12)]),
    22: route([("ns200", 120, "N"), ("ns200", 300, "N"), ("ew400", 110, "W"), ("ns0", 290, "S")],
              start=("ns200", 24), look=1),
    23: route([("ew200", 90, "E"), ("ns200", 320, "N"), ("ew400", 100, "W"), ("ns0", 300, "S")], traffic=100),
    24: course([deck(60, width=10, speed=12), stop(), deck(60, width=10, speed=12, cans=(25,)), jump(12, 2.5, 14, width=10, nitro=True),
                deck(50, width=9, speed=10, barriers=(25,)), turn(-1), deck(60, width=9, speed=12, cans=(20,)),
                jump(14, 3.0, 18, width=9, nitro=True), deck(50, width=10, speed=12)]),
    25: route([("ns0", 330, "N"), ("ew400", 80, "E"), ("ew400", 150, "E"), ("ns200", 260, "S"),
               ("ew200", 110, "W")], start=("ns0", 224), traffic=100),
    26: route([("ns0", 100, "N"), ("ew200", 110, "E"), ("ns200", 290, "N"), ("ew400", 120, "W"), ("ns0", 260, "S")],
              traffic=110, look=2),
    27: course([deck(70, width=10, speed=12, cans=(25,)), jump(12, 2.5, 14, width=9, nitro=True),
                deck(50, width=9, speed=10, barriers=(25,)), turn(+1), deck(50, width=9, speed=12, cans=(20,)),
                jump(14, 3.5, 22, width=9, nitro=True), deck(50, width=9, speed=10), turn(-1),
                deck(60, width=10, speed=12)]),
    28: route([("ns200", 90, "N"), ("ew200", 130, "W"), ("ew200", 60, "W"), ("ns0", 110, "S"), ("ew0", 120, "E"),
               ("ns200", 130, "N")], start=("ns200", 24), traffic=100),
    29: course([deck(60, width=9, speed=11, cans=(20,)), jump(14, 3.5, 20, width=9, nitro=True, approach=25),
                deck(50, width=8, speed=10, barriers=(20,)), turn(-1), deck(50, width=8, speed=12, cans=(20,)),
                jump(12, 2.5, 14, width=8, nitro=True), deck(50, width=9, speed=12)]),
    30: on_foot("fine", [("ns0", 280, "N"), ("ew400", 90, "E"), ("ew400", 160, "E"), ("ns200", 300, "S"),
                         ("ns200", 120, "S"), ("ew0", 90, "W")], start=("ns0", 224), traffic=110, look=1),
    31: route([("ns0", 120, "N"), ("ns0", 320, "N"), ("ew400", 100, "E"), ("ns200", 320, "S"), ("ns200", 130, "S"),
               ("ew0", 130, "W")], traffic=90, look=1),
    32: course([deck(60, width=9, speed=11, cans=(20,)), jump(14, 3.5, 20, width=8, nitro=True, approach=25),
                deck(40, width=8, speed=10, barriers=(18,)), turn(+1), deck(40, width=8, speed=10, cans=(15,)),
                jump(12, 3.0, 18, width=8, nitro=True, approach=25), deck(40, width=8, speed=10), turn(+1),
                deck(50, width=9, speed=12)]),
    33: on_foot("hotel", [("ns0", 280, "N"), ("ew400", 140, "E"), ("ns200", 310, "S"), ("ew200", 120, "W"),
                          ("ew200", 60, "W")], start=("ns0", 224), traffic=110, look=2),
    34: route([("ns200", 130, "N"), ("ew200", 120, "W"), ("ns0", 280, "N"), ("ew400", 80, "E"), ("ew400", 150, "E"),
               ("ns200", 250, "S")], start=("ns200", 24), traffic=90, look=2),
    35: course([deck(50, width=9, speed=10, cans=(20,)), jump(14, 3.5, 20, width=8, nitro=True, approach=25),
                deck(40, width=8, speed=10, barriers=(20,)), turn(-1), deck(40, width=8, speed=10, cans=(15,)),
                jump(14, 4.0, 26, width=8, nitro=True, approach=25), deck(50, width=9, speed=12)]),
    36: route([("ns0", 110, "N"), ("ew200", 80, "E"), ("ew200", 150, "E"), ("ns200", 320, "N"), ("ew400", 90, "W"),
               ("ns0", 320, "S"), ("ns0", 250, "S")], traffic=90),
    37: course([deck(50, width=8, speed=10), stop(), deck(50, width=8, speed=10, cans=(20,)), jump(12, 3.0, 18, width=8, nitro=True, approach=25),
                deck(40, width=7, speed=10, barriers=(18,)), turn(+1), deck(40, width=7, speed=10, cans=(15,)),
                jump(14, 3.5, 22, width=8, nitro=True, approach=25), deck(40, width=7, speed=10, barriers=(15, 28)),
                turn(-1), deck(50, width=8, speed=12)]),
    38: route([("ns0", 290, "N"), ("ew400", 120, "E"), ("ns200", 330, "S"), ("ns200", 120, "S"), ("ew0", 130, "W"),
               ("ew0", 60, "W")], start=("ns0", 224), traffic=80, look=1),
    39: course([deck(50, width=8, speed=10, cans=(20,)), jump(14, 4.0, 24, width=8, nitro=True, approach=25),
                deck(40, width=7, speed=10, barriers=(20,)), turn(-1), deck(40, width=7, speed=10, cans=(15,)),
                jump(14, 3.5, 20, width=7, nitro=True, approach=25), deck(35, width=7, speed=10), turn(-1),
                deck(40, width=7, speed=10, cans=(15,)), jump(12, 3.0, 18, width=7, nitro=True, approach=25),
                deck(50, width=8, speed=12)]),
    40: route([("ns200", 100, "N"), ("ns200", 280, "N"), ("ew400", 130, "W"), ("ns0", 270, "S"), ("ns0", 130, "S"),
               ("ew0", 80, "E"), ("ew0", 150, "E")], start=("ns200", 24), traffic=80),
    41: route([("ns0", 140, "N"), ("ew200", 100, "E"), ("ns200", 110, "S"), ("ew0", 110, "W"), ("ns0", 100, "S")],
              traffic=90, look=2),
    42: course([deck(50, width=8, speed=10, cans=(20,)), jump(14, 3.5, 22, width=7, nitro=True, approach=25),
                deck(40, width=7, speed=10, barriers=(16,), cans=(30,)), turn(+1),
                deck(40, width=7, speed=10, barriers=(12,)), jump(14, 4.0, 26, width=7, nitro=True, approach=25),
                deck(35, width=7, speed=10, cans=(18,)), turn(+1), deck(40, width=7, speed=10, barriers=(14,)),
                jump(14, 4.0, 24, width=7, nitro=True, approach=25), deck(50, width=8, speed=12)]),
    43: route([("ns0", 280, "N"), ("ew400", 70, "E"), ("ew400", 140, "E"), ("ns200", 310, "S"), ("ns200", 240, "S"),
               ("ew200", 130, "W"), ("ew200", 60, "W"), ("ns0", 120, "S")], start=("ns0", 224), traffic=80, look=1),
    44: course([deck(50, width=8, speed=10, cans=(20,)), jump(14, 4.0, 26, width=7, nitro=True, approach=25),
                deck(40, width=7, speed=10, barriers=(18,), cans=(30,)), turn(-1),
                deck(40, width=7, speed=10, barriers=(14, 26)), jump(14, 3.5, 22, width=7, nitro=True, approach=25),
                deck(35, width=7, speed=10, cans=(18,)), turn(+1), deck(40, width=7, speed=10, barriers=(12,)),
                jump(16, 5.0, 30, landing_length=20, width=7, nitro=True, approach=25), deck(50, width=8, speed=12)]),
    45: route([("ns0", 120, "N"), ("ns0", 330, "N"), ("ew400", 110, "E"), ("ns200", 300, "S"), ("ew200", 130, "W"),
               ("ew200", 60, "W"), ("ns0", 290, "N"), ("ew400", 150, "E"), ("ns200", 250, "S")], traffic=70, look=2),
}

FREE_DRIVE = free_drive(
    [("ns0", 110, "N"), ("ew200", 100, "E"), ("ns200", 100, "S"), ("ew0", 100, "W"), ("ns0", 330, "N"),
     ("ew400", 150, "E"), ("ew400", 300, "E"), ("ns400", 300, "S"), ("ns400", 110, "S"), ("ew0", 300, "W")],
    limit=600, objective=("Drive round the town and serve every stop;", "fly off the park's ramps. No time limit."))
