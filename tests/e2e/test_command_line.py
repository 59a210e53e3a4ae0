"""The program takes no command-line arguments, and the toolkit's own options
do not act either: with -platform naming no platform the window still opens
on the X server, and with -reverse the menu bar still reads from the left."""

from kelvaro_e2e import BLACK, CLIENT_WIDTH, Game, check, run, wait_until


def dark_pixels(screen, rect):
    x0, y0, width, height = rect
    return sum(1 for y in range(y0, y0 + height) for x in range(x0, x0 + width)
               if max(screen.pixel(x, y)) < 96)


def body(session):
    session.start_x()
    program = session.stage_program()
    log = open(session.path("game.log"), "ab")
    process = session.spawn([program, "-platform", "no-such-platform", "-reverse", "-style", "windows"],
                            cwd=session.dir, stdout=log, stderr=log)
    game = Game(session, process)
    game.wait_for_window()
    game.wait_for_tile("A", BLACK, timeout=15)

    # The menu bar: between the window's top and its client area. Its titles
    # (Game, Help) stand at its left end unless the layout is mirrored.
    x, y, width, _ = session.geometry(game.window)
    _, client_top = game.client_origin()
    bar_height = client_top - y
    check(bar_height > 10, f"the menu bar is only {bar_height} pixels high")
    screen = session.screenshot()
    half = CLIENT_WIDTH // 2
    left = dark_pixels(screen, (x, y + 2, half, bar_height - 4))
    right = dark_pixels(screen, (x + half, y + 2, CLIENT_WIDTH - half, bar_height - 4))
    check(left > 20, f"no menu titles at the left of the menu bar ({left} dark pixels)")
    check(right == 0, f"menu bar text at the right: the layout was mirrored ({right} dark pixels)")

    game.key("Return")
    code = game.wait_for_exit()
    check(code == 0, f"the program ended with {code}")


if __name__ == "__main__":
    run("command_line", body)
