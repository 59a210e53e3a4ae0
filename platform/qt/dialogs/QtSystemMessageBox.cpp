/*
 * Shows a message box through Qt whether or not an application object exists. With one, the box is
 * built, run and its pressed button translated to an answer code. Without one, the environment
 * decides between standard error and a temporary QApplication, whose platform list is passed
 * through QT_QPA_PLATFORM and put back afterwards. One table of buttons per style serves both to
 * build the box and to translate the result.
 */
#include "platform/qt/dialogs/QtSystemMessageBox.h"

#include "platform/qt/dialogs/MessageCopy.h"

#include <QApplication>
#include <QByteArray>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace kelvaro {

namespace {
// Pairs Qt's button with the answer code that callers of the box expect for it.
struct BoxButton {
    QMessageBox::StandardButton button;
    int answer;
};

// The order within each list matters: the first entry becomes the default button. Every case gives
// at least one entry, which showInApplication relies on when it calls front().
std::vector<BoxButton> buttonsFor(std::uint32_t style)
{
    switch (style & MessageBoxStyle::buttonsMask) {
    case MessageBoxStyle::okCancel:
        return { { QMessageBox::Ok, MessageBoxAnswer::ok },
            { QMessageBox::Cancel, MessageBoxAnswer::cancel } };
    case MessageBoxStyle::abortRetryIgnore:
        return { { QMessageBox::Abort, MessageBoxAnswer::abort },
            { QMessageBox::Retry, MessageBoxAnswer::retry },
            { QMessageBox::Ignore, MessageBoxAnswer::ignore } };
    case MessageBoxStyle::yesNoCancel:
        return { { QMessageBox::Yes, MessageBoxAnswer::yes }, { QMessageBox::No, MessageBoxAnswer::no },
            { QMessageBox::Cancel, MessageBoxAnswer::cancel } };
    case MessageBoxStyle::yesNo:
        return { { QMessageBox::Yes, MessageBoxAnswer::yes }, { QMessageBox::No, MessageBoxAnswer::no } };
    case MessageBoxStyle::retryCancel:
        return { { QMessageBox::Retry, MessageBoxAnswer::retry },
            { QMessageBox::Cancel, MessageBoxAnswer::cancel } };
    // Button bits that match no case fall back to a single OK, so the list is never empty.
    default:
        return { { QMessageBox::Ok, MessageBoxAnswer::ok } };
    }
}

bool isScreenless(const QString& platform)
{
    // A prefix test, because a platform name can carry options after a colon. Only the start of a
    // list counts: "wayland;offscreen" is not screenless, as its first choice has a screen.
    return platform.startsWith(QLatin1String("offscreen")) || platform.startsWith(QLatin1String("minimal"));
}

// A window system the short-lived application can reach: one named by
// QT_QPA_PLATFORM, else X11 or Wayland when their display is set.
bool displayAvailable()
{
    // A named platform decides alone; DISPLAY and WAYLAND_DISPLAY are looked at only when the name
    // is unset or empty.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty())
        return !isScreenless(QString::fromLatin1(platform));
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

// The system's box: its message goes to the clipboard on Ctrl+C.
class SystemBox final : public QMessageBox {
public:
    SystemBox(const QString& caption, const QString& text)
        : QMessageBox(QMessageBox::Critical, caption, text)
    {
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Keys the copy helper does not take go on to QMessageBox, which needs them for Enter, Esc
        // and button shortcuts.
        if (!copyMessageOnCopyKey(*event, text()))
            QMessageBox::keyPressEvent(event);
    }
};

// Needs a living QApplication. Blocks in exec() until the box is closed.
int showInApplication(const std::string& text, const std::string& caption, std::uint32_t style)
{
    SystemBox box(QString::fromStdString(caption), QString::fromStdString(text));
    box.setObjectName(QStringLiteral("SystemMessageBox"));
    // Without this Qt guesses the format, and text that looks like markup would be rendered
    // instead of shown as written.
    box.setTextFormat(Qt::PlainText);
    const std::vector<BoxButton> buttons = buttonsFor(style);
    QMessageBox::StandardButtons set;
    for (const BoxButton& b : buttons)
        set |= b.button;
    box.setStandardButtons(set);
    box.setDefaultButton(buttons.front().button);
    // Set before the box is shown, since changing window flags hides a visible widget.
    if ((style & MessageBoxStyle::systemModal) != 0)
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // The box has not been laid out yet, so it must take its final size before size() is used for
    // centring.
    box.adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), box.size());
        // Centres on the area free of panels. With an available area of 1920 by 1080 at the origin
        // and a box of 400 by 200, the centre is (959, 539) and the top left corner becomes (760,
        // 440).
        frame.moveCenter(screen->availableGeometry().center());
        box.move(frame.topLeft());
    }
    const int pressed = box.exec();
    for (const BoxButton& b : buttons) {
        if (pressed == b.button)
            return b.answer;
    }
    // Closed without a button (Esc on a box without Cancel, say).
    return buttons.size() == 1 ? buttons.front().answer : MessageBoxAnswer::cancel;
}
} // namespace

int QtSystemMessageBox::show(const std::string& text, const std::string& caption, std::uint32_t style)
{
    // Qt allows one application object at a time, so an existing one is always used.
    if (qApp != nullptr)
        return showInApplication(text, caption, style);
    if (!displayAvailable())
        return standardErrorMessageBox().show(text, caption, style);

    // The platform has stopped (a failed start-up): a short-lived application
    // for this one box. Should its window system be out of reach after all,
    // the screenless platform takes over and the box goes to standard error.
    const QByteArray named = qgetenv("QT_QPA_PLATFORM");
    // Qt tries the listed platforms in turn. With only WAYLAND_DISPLAY set the list ends up as
    // "wayland;xcb;offscreen"; with "xcb" named it is "xcb;offscreen".
    QByteArray platforms = named.isEmpty()
        ? QByteArray(qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ? "wayland;xcb" : "xcb")
        : named;
    platforms += ";offscreen";
    qputenv("QT_QPA_PLATFORM", platforms);
    // QApplication keeps references to argc and argv, so these are declared outside the block and
    // outlive it.
    int argc = 1;
    char programName[] = "kelvaro";
    char* argv[] = { programName, nullptr };
    int answer = MessageBoxAnswer::failed;
    {
        // The inner block destroys the application before the environment is restored.
        // platformName() tells which platform of the list was really loaded.
        QApplication application(argc, argv);
        if (isScreenless(QGuiApplication::platformName()))
            answer = standardErrorMessageBox().show(text, caption, style);
        else
            answer = showInApplication(text, caption, style);
    }
    if (named.isEmpty())
        qunsetenv("QT_QPA_PLATFORM");
    else
        qputenv("QT_QPA_PLATFORM", named);
    return answer;
}

} // namespace kelvaro
