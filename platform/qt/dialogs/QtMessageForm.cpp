#include "platform/qt/dialogs/QtMessageForm.h"

#include "platform/qt/accessibility/AlertRole.h"
#include "platform/qt/dialogs/MessageCopy.h"
#include "platform/qt/dialogs/QtStandardIcons.h"
#include "services/Exceptions.h"
#include "services/dialogs/DialogImage.h"
#include "services/dialogs/DialogLabel.h"
#include "services/dialogs/MessageDialogRules.h"
#include "services/dialogs/PictureButton.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>

#include <algorithm>
#include <exception>
#include <map>
#include <vector>

namespace kelvaro {

namespace {
// Centres a window's frame, title bar included, on the primary screen.
void centreOnScreen(QWidget& window)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    QRect frame(QPoint(0, 0), window.frameGeometry().size());
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

// The modal result that ends exec() when a click handler failed.
constexpr int failedResult = -1;

class MessageWindow final : public QDialog {
public:
    explicit MessageWindow(MessageForm& form)
        : QDialog(nullptr)
        , m_form(form)
    {
    }

    void setCancelButton(QPushButton* button) { m_cancelButton = button; }
    void setMessage(const QString& message) { m_message = message; }

    // A click of a widget goes to its control; a modal result other than 0
    // closes the window. A failing click handler closes it too, and
    // showModal raises the failure once exec() has returned.
    void clickControl(PlainButton& control)
    {
        try {
            control.click();
        } catch (...) {
            m_failure = std::current_exception();
            done(failedResult);
            return;
        }
        if (m_form.modalResult() != ModalResult::none)
            done(m_form.modalResult());
    }

    std::exception_ptr failure() const { return m_failure; }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (copyMessageOnCopyKey(*event, m_message))
            return;
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            // Esc answers the cancel button; without one it does nothing.
            if (m_cancelButton != nullptr && m_cancelButton->isEnabled())
                m_cancelButton->click();
            event->accept();
            return;
        }
        QDialog::keyPressEvent(event);
    }

    // The size of the frame is known only once the window is being shown.
    void showEvent(QShowEvent* event) override
    {
        QDialog::showEvent(event);
        centreOnScreen(*this);
    }

    // Only a button closes the dialog: not Esc through QDialog, not the
    // window manager.
    void reject() override { }
    void closeEvent(QCloseEvent* event) override { event->ignore(); }

private:
    MessageForm& m_form;
    QPushButton* m_cancelButton = nullptr;
    // The message as the dialog shows it, for the clipboard.
    QString m_message;
    std::exception_ptr m_failure;
};

QRect rectOf(const Rect& bounds)
{
    return QRect(bounds.left, bounds.top, bounds.width, bounds.height);
}

Qt::WindowFlags flagsFor(const BorderIcons& icons)
{
    Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
    if (icons.systemMenu)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (icons.minimize)
        flags |= Qt::WindowMinimizeButtonHint;
    if (icons.maximize)
        flags |= Qt::WindowMaximizeButtonHint;
    if (icons.help)
        flags |= Qt::WindowContextHelpButtonHint;
    return flags;
}

} // namespace

int QtMessageForm::showModal()
{
    if (qApp == nullptr)
        throw EInvalidOperation("Message dialogs need the application's window system");

    MessageWindow window(*this);
    window.setObjectName(QString::fromStdString(name().empty() ? std::string("MessageForm") : name()));
    window.setWindowFlags(flagsFor(borderIcons()));
    window.setWindowTitle(QString::fromStdString(caption()));
    window.setModal(true);
    const QStyle& style = *window.style();

    std::map<const DialogControl*, QWidget*> widgets;
    std::vector<std::pair<int, QPushButton*>> tabOrder;
    const PlainButton* cancel = cancelButton();
    for (int i = 0; i < childCount(); ++i) {
        DialogControl& control = child(i);
        QWidget* widget = nullptr;
        if (const auto* image = dynamic_cast<const DialogImage*>(&control)) {
            auto* picture = new QLabel(&window);
            picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            const QIcon icon = dialogIcon(style, image->icon());
            if (!icon.isNull())
                picture->setPixmap(icon.pixmap(image->bounds().width, image->bounds().height));
            widget = picture;
        } else if (const auto* label = dynamic_cast<const DialogLabel*>(&control)) {
            auto* text = new QLabel(&window);
            // Plain text: a message is never read as markup, and its '&' marks
            // are resolved here as the caption's own convention says.
            text->setTextFormat(Qt::PlainText);
            text->setText(QString::fromStdString(displayTextOf(label->caption())));
            window.setMessage(text->text());
            text->setWordWrap(label->wordWrap());
            text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            markAsAlert(window, text->text());
            widget = text;
        } else if (auto* button = dynamic_cast<PlainButton*>(&control)) {
            // Qt's push buttons share the '&' convention of the captions.
            auto* push = new QPushButton(QString::fromStdString(button->caption()), &window);
            if (const auto* picture = dynamic_cast<const PictureButton*>(button))
                push->setIcon(kindIcon(style, picture->kind()));
            push->setAutoDefault(true);
            push->setDefault(button->isDefault());
            QObject::connect(
                push, &QPushButton::clicked, &window, [&window, button] { window.clickControl(*button); });
            if (button == cancel)
                window.setCancelButton(push);
            tabOrder.emplace_back(button->tabOrder(), push);
            widget = push;
        }
        if (widget == nullptr)
            continue;
        widget->setObjectName(QString::fromStdString(control.name()));
        widget->setGeometry(rectOf(control.bounds()));
        widgets[&control] = widget;
    }

    std::stable_sort(
        tabOrder.begin(), tabOrder.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder[i - 1].second, tabOrder[i].second);

    window.setFixedSize(bounds().width, bounds().height);
    centreOnScreen(window);
    if (const auto focus = widgets.find(initialFocus()); focus != widgets.end())
        focus->second->setFocus(Qt::OtherFocusReason);

    setModalResult(ModalResult::none);
    const int result = window.exec();
    if (window.failure())
        std::rethrow_exception(window.failure());
    return result;
}

} // namespace kelvaro
