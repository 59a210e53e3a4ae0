"""On a screen smaller than the window the main window starts at the top
left, so that its menu bar and its first tiles are on the screen; on a screen
large enough the whole window is on it. Each screen is a private X server of
its own."""

from kelvaro_e2e import BLACK, Failure, Game, Session, check, run, wait_until

# (width, height, scale factor, whether the window fits)
SCREENS = [
    (320, 240, None, False),
    (1024, 768, "2", False),
    (1024, 768, None, True),
    (640, 600, None, True),
]


def one_screen(width, height, scale, fits):
    with Session(f"small_screen_{width}x{height}") as session:
        session.start_x(width, height)
        program = session.stage_program(words=["zebra"])
        if scale is None:
            game = session.start_game(program)
        else:
            # Scaled, the window is wider than the client width the shared
            # helper looks for: the widest window named Kelvaro is taken.
            log = open(session.path("game.log"), "ab")
            env = dict(session.env, QT_SCALE_FACTOR=scale)
            game = Game(session, session.spawn([program], env=env, cwd=session.dir, stdout=log, stderr=log))

            def widest():
                sizes = [(session.geometry(w, must_exist=False), w) for w in session.windows_named("Kelvaro")]
                sizes = [(g[2], w) for g, w in sizes if g is not None and g[2] > 1000]
                return max(sizes)[1] if sizes else None
            game.window = wait_until(widest, 30, "the scaled Kelvaro window")
        x, y, w, h = session.geometry(game.window)
        where = f"the {w}x{h} window is at {x},{y} on the {width}x{height} screen (scale {scale or 1})"
        print(where)
        check(x >= 0 and y >= 0, where + ": its top left is off the screen")
        if fits:
            check(x + w <= width and y + h <= height, where + ": part of it is off the screen")
        else:
            check((x, y) == (0, 0) or (x + w <= width and y + h <= height),
                  where + ": a window larger than the screen starts at the top left")
        if fits:
            game.wait_for_tile("A", BLACK, timeout=30)
        check(game.alive(), "the program ended")


def body(session):
    for screen in SCREENS:
        try:
            one_screen(*screen)
        except Failure as failure:
            raise Failure(f"{screen[0]}x{screen[1]}: {failure}")


if __name__ == "__main__":
    run("small_screen", body)
