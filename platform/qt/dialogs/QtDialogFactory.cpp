#include "platform/qt/dialogs/QtDialogFactory.h"

#include "platform/qt/dialogs/QtMessageForm.h"
#include "platform/qt/dialogs/QtStandardIcons.h"
#include "services/Exceptions.h"
#include "services/dialogs/MessageDialogRules.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace kelvaro {

namespace {
// The screen's width where there is no screen to ask.
constexpr int fallbackScreenWidth = 1024;

// The size of the type's picture as the style draws it. The style asks for a
// slot (48 pixels, say) that its pictures need not fill: a 32-pixel picture
// then takes 32 pixels, so that the picture's top and the text's first line
// stand as they do in the platform's own message box.
int iconPictureSize(const QStyle& style, DialogIcon icon)
{
    const int slot = style.pixelMetric(QStyle::PM_MessageBoxIconSize);
    const QIcon picture = dialogIcon(style, icon);
    if (picture.isNull())
        return slot;
    const QSize drawn = picture.actualSize(QSize(slot, slot));
    return drawn.isEmpty() ? slot : std::max(drawn.width(), drawn.height());
}

int wrapWidth()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->availableGeometry().width() : fallbackScreenWidth;
    return messageWrapWidth(screenWidth);
}
} // namespace

std::unique_ptr<MessageForm> QtDialogFactory::createMessageDialog(
    const std::string& text, MsgDlgType type, MsgDlgButtons buttons)
{
    if (qApp == nullptr)
        throw EInvalidOperation("Message dialogs need the application's window system");
    if (!isValidDialogType(type))
        throw EInvalidArgument("No such dialog type (" + std::to_string(static_cast<unsigned>(type)) + ")");

    const QStyle& style = *QApplication::style();
    const QFontMetrics metricsOfFont(QApplication::font());
    MessageFormMetrics metrics;
    metrics.margin = style.pixelMetric(QStyle::PM_LayoutLeftMargin) + 4;
    metrics.iconSize = iconPictureSize(style, iconOf(type));
    metrics.iconTextGap = style.pixelMetric(QStyle::PM_LayoutHorizontalSpacing) + 8;
    metrics.buttonGap = std::max(6, style.pixelMetric(QStyle::PM_LayoutHorizontalSpacing));

    const QString shown = QString::fromStdString(displayTextOf(text));
    const QRect textRect = metricsOfFont.boundingRect(
        QRect(0, 0, wrapWidth(), 0), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, shown);
    metrics.textWidth = textRect.width() + 2;
    metrics.textHeight = std::max(textRect.height(), metricsOfFont.height());

    // Every button as wide as the widest caption needs with a picture beside it.
    int buttonWidth = narrowestButtonWidth;
    int buttonHeight = 0;
    const QIcon sampleIcon = kindIcon(style, TBitBtnKind::bkOK);
    for (const MsgDlgBtn member : buttonsOf(buttons)) {
        QPushButton sample(QString::fromUtf8(buttonInfo(member).caption));
        sample.setIcon(sampleIcon);
        const QSize hint = sample.sizeHint();
        buttonWidth = std::max(buttonWidth, hint.width());
        buttonHeight = std::max(buttonHeight, hint.height());
    }
    metrics.buttonWidth = buttonWidth;
    metrics.buttonHeight = buttonHeight > 0 ? buttonHeight : metrics.buttonHeight;

    auto form = std::make_unique<QtMessageForm>(type);
    buildStandardMessageForm(*form, text, buttons, metrics);
    return form;
}

} // namespace kelvaro
