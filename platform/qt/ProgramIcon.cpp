#include "platform/qt/ProgramIcon.h"

#include <QDir>

namespace kelvaro {

QIcon programIcon()
{
    // The build embeds the window sizes of the icon under this prefix, each as
    // kelvaro-<edge>.png; naming the size up front lets the icon read a file
    // only when that size is asked for.
    const QDir embedded(QStringLiteral(":/icons"));
    QIcon icon;
    // Matched by hand: a name filter would bring in the regular-expression engine.
    const QString prefix = QStringLiteral("kelvaro-");
    const QString suffix = QStringLiteral(".png");
    for (const QString& name : embedded.entryList(QDir::Files)) {
        if (!name.startsWith(prefix) || !name.endsWith(suffix))
            continue;
        const int edge = name.mid(prefix.size(), name.size() - prefix.size() - suffix.size()).toInt();
        icon.addFile(embedded.filePath(name), edge > 0 ? QSize(edge, edge) : QSize());
    }
    return icon;
}

} // namespace kelvaro
