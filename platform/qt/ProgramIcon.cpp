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
    for (const QString& name : embedded.entryList({ QStringLiteral("kelvaro-*.png") }, QDir::Files)) {
        const int edge = name.mid(8, name.size() - 12).toInt();
        icon.addFile(embedded.filePath(name), edge > 0 ? QSize(edge, edge) : QSize());
    }
    return icon;
}

} // namespace kelvaro
