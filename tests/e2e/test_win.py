"""Finding the whole word: every letter of it uncovered, a capitalised entry
matched without regard to case, and "Congratulations!" with the word."""

from kelvaro_e2e import BLACK, GREEN, RED, check, run, wait_until


def body(session):
    session.start_x()
    game = session.start_game(session.stage_program(words=["Zebra"]))
    game.wait_for_tile("A", BLACK, timeout=15)
    game.click_tile("Q")
    game.wait_for_tile("Q", RED)
    for letter in "ZEBRA":
        game.click_tile(letter)
        game.wait_for_tile(letter, GREEN)
    box = game.wait_for_box("Information", timeout=30)
    text = game.box_text(box)
    check("Congratulations!" in text, f"the box says {text!r}")
    check("You found the Magic Word:" in text and "ZEBRA" in text, f"the box says {text!r}")
    session.xdotool("key", "Return")
    wait_until(lambda: not session.windows_named("Information"), 10, "the box to close")
    game.wait_for_tile("Z", BLACK)
    check(game.alive(), "the program ended")


if __name__ == "__main__":
    run("win", body)
