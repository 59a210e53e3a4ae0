#include "platform/qt/HelpDocument.h"

#include "platform/help/HelpFile.h"

#include <QImage>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <vector>

namespace kelvaro {

namespace {

// The deepest nesting of tables under frame, walked without recursion so that
// no document can run the stack out.
int deepestTables(QTextFrame* root)
{
    struct Visit {
        QTextFrame* frame;
        int tables;
    };
    std::vector<Visit> pending { { root, 0 } };
    int deepest = 0;
    while (!pending.empty()) {
        const Visit visit = pending.back();
        pending.pop_back();
        const int tables = visit.tables + (qobject_cast<QTextTable*>(visit.frame) != nullptr ? 1 : 0);
        deepest = std::max(deepest, tables);
        // A page deeper than the limit is refused at once; nothing deeper needs walking.
        if (deepest > HelpFile::maxTableNesting)
            break;
        for (QTextFrame* child : visit.frame->childFrames())
            pending.push_back({ child, tables });
    }
    return deepest;
}

} // namespace

HelpDocument::HelpDocument(const QString& html)
{
    setUndoRedoEnabled(false);
    setHtml(html);
    m_tableDepth = deepestTables(rootFrame());
    if (m_tableDepth > HelpFile::maxTableNesting)
        HelpFile::refuseTableNesting();
}

QVariant HelpDocument::loadResource(int type, const QUrl&)
{
    if (type != QTextDocument::ImageResource)
        return QVariant(QByteArray());
    QImage blank(1, 1, QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    return blank;
}

} // namespace kelvaro
