// The help page as the toolkit parses it: its tables are measured on the
// parsed document, so that no markup the help file's own check reads
// differently can bring deeper tables to the viewer.

#include "platform/qt/HelpDocument.h"
#include "platform/help/HelpFile.h"

#include <QElapsedTimer>
#include <QTest>

using kelvaro::EHelpFileRefused;
using kelvaro::HelpDocument;
using kelvaro::HelpFile;

namespace {

QString repeated(const QString& piece, int times)
{
    QString out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

const QString cell = QStringLiteral("<table><tr><td>");

} // namespace

class HelpDocumentTest : public QObject {
    Q_OBJECT
private slots:
    void measuresTheTablesAsTheParserNestedThem_data();
    void measuresTheTablesAsTheParserNestedThem();
    void refusesTablesThatTheMarkupCheckSeesClosed();
};

void HelpDocumentTest::measuresTheTablesAsTheParserNestedThem_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<int>("depth"); // -1: refused
    QTest::newRow("no tables") << QStringLiteral("<h1 id=\"context-1\">Kelvaro</h1><p>Help</p>") << 0;
    QTest::newRow("three nested tables") << repeated(cell, 3) + QStringLiteral("x") << 3;
    QTest::newRow("four nested tables") << repeated(cell, 4) << -1;
    QTest::newRow("tables side by side") << repeated(cell + QStringLiteral("x</td></tr></table>"), 200) << 1;
    QTest::newRow("closed tables one inside another")
        << repeated(QStringLiteral("<table><tr><td><table><tr><td>x</td></tr></table></td></tr></table>"), 50)
        << 2;
    // The forms that once hid tables from a check that read quotes its own way.
    QTest::newRow("behind a quote in an unquoted value")
        << QStringLiteral("<p title=a\">") + repeated(cell, 40) << -1;
    QTest::newRow("behind a quoted word in place of an attribute")
        << QStringLiteral("<b \"x\" >") + repeated(cell, 40) << -1;
    QTest::newRow("inside a quoted word that never ends")
        << QStringLiteral("<b \">") + repeated(cell, 40) << 0;
    QTest::newRow("behind a quote in an end tag") << QStringLiteral("</p \">") + repeated(cell, 40) << -1;
}

void HelpDocumentTest::measuresTheTablesAsTheParserNestedThem()
{
    QFETCH(QString, html);
    QFETCH(int, depth);
    QElapsedTimer clock;
    clock.start();
    try {
        const HelpDocument document(html);
        QVERIFY2(depth >= 0, "a page with tables too deep was taken");
        QCOMPARE(document.tableDepth(), depth);
    } catch (const EHelpFileRefused& refused) {
        QVERIFY2(depth < 0, qPrintable(QString::fromStdString(refused.message())));
        QCOMPARE(QString::fromStdString(refused.message()),
            QStringLiteral("its tables stand more than %1 deep inside one another")
                .arg(HelpFile::maxTableNesting));
    }
    // Parsed but never laid out, even forty tables deep the page is measured
    // at once (laying them out took more than half a minute).
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QStringLiteral("%1 ms").arg(clock.elapsed())));
}

// A broken end tag inside a table: the markup check takes the tables after it
// for tables side by side, the parser keeps them open one inside another. The
// viewer goes by the parser.
void HelpDocumentTest::refusesTablesThatTheMarkupCheckSeesClosed()
{
    const QString closed = QStringLiteral("<table><tr><td>x</td></tr></table>");
    const QString html = QStringLiteral("<table><tr><td>x</td></trb<tl>a/e>") + repeated(closed, 10);
    const QByteArray bytes = html.toUtf8();
    QVERIFY_THROWS_NO_EXCEPTION(HelpFile::checkMarkup(std::string_view(bytes.constData(), bytes.size())));
    QVERIFY_THROWS_EXCEPTION(EHelpFileRefused, HelpDocument { html });
}

QTEST_MAIN(HelpDocumentTest)
#include "HelpDocumentTest.moc"
