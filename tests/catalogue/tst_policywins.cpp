// Management classes, associations, node groups and collocation groups:
// the commands their controls compose and the rows they join.
#include "catalogue/special/association.h"
#include "catalogue/special/groupcmds.h"
#include "catalogue/special/manclas.h"
#include "defs/cellbindings.h"
#include <QtTest>

namespace {
using trows = QList<QStringList>;
// Checks the policy window builders with fixed inputs: copy-group edit templates and their
// refusals, the join of management classes with their backup and archive copy groups, association
// button text, and node-group and collocation-group commands. The grid helper appends literal rows
// to a tgrid in order. Builders returning an optional are expected to be empty when a name or
// value cannot be placed in a command.
tgrid grid(const trows &rows)
{
    tgrid g;
    for (const QStringList &r : rows) g.appendrow(r);
    return g;
}
}  // namespace

class tst_policywins : public QObject
{
    Q_OBJECT
private slots:
    // The in-place edit of a copy-group cell, filled as the grid fills it.
    void copygroupedit_data()
    {
        // Columns 2 to 6 edit the backup copy group, and columns 8 and 9 the archive one, which
        // the command marks with t=a.
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("command");
        QTest::newRow("VERE") << 3 << "3" << "upd co D S STANDARD vere=3";
        QTest::newRow("RETE") << 4 << "30" << "upd co D S STANDARD rete=30";
        QTest::newRow("VERD") << 5 << "1" << "upd co D S STANDARD verd=1";
        QTest::newRow("RETO") << 6 << "60" << "upd co D S STANDARD reto=60";
        QTest::newRow("backup destination") << 2 << "TAPEPOOL" << "upd co D S STANDARD dest=TAPEPOOL";
        QTest::newRow("archive destination") << 8 << "ARCHPOOL" << "upd co D S STANDARD t=a dest=ARCHPOOL";
        QTest::newRow("RETV") << 9 << "365" << "upd co D S STANDARD t=a retv=365";
        // a value that would add an operand stays one operand
        QTest::newRow("value with blank") << 3 << "3 t=a" << "upd co D S STANDARD vere='3 t=a'";
    }
    void copygroupedit()
    {
        QFETCH(int, col);
        QFETCH(QString, value);
        QFETCH(QString, command);
        // The template is built for domain D and set S; the lambda fills column 0, the class, with
        // STANDARD.
        const auto tmpl = ::copygroupedit(QStringLiteral("D"), QStringLiteral("S"), col);
        QVERIFY(tmpl);
        const auto cmd = fillcmdtemplate(*tmpl, tfillto::command, [](int c) { return c == 0 ? QStringLiteral("STANDARD") : QString(); }, value);
        QVERIFY(cmd);
        QCOMPARE(*cmd, command);
    }
    void copygroupedit_refused()
    {
        QString why;
        // The set named ACTIVE is refused with a reason; column 1 and a domain holding the #1&
        // placeholder are refused as well.
        QVERIFY(!::copygroupedit(QStringLiteral("D"), QStringLiteral("ACTIVE"), 3, &why));
        QCOMPARE(why, QStringLiteral("You cannot edit the active policy set"));
        QVERIFY(!::copygroupedit(QStringLiteral("D"), QStringLiteral("S"), 1, &why));
        QVERIFY(!::copygroupedit(QStringLiteral("D#1&"), QStringLiteral("S"), 3, &why));
        // The where clause doubles the single quote in the domain name.
        QCOMPARE(*domainsetwhere(QStringLiteral("D'X"), QStringLiteral("S")),
                 QStringLiteral(" where domain_name='D''X' and set_name='S'"));
    }

    void joinclasses()
    {
        // The first grid holds the class and its flag, the second the backup copy groups with
        // seven cells, and the third the archive copy groups with four. Output rows follow the
        // order of the class grid, not the order of the copy grids.
        const tgrid rows = ::joinclasses(grid({{"STANDARD", "Yes"}, {"LONGTERM", "No"}, {"NOCOPY", "No"}}),
                                         grid({{"LONGTERM", "TAPEPOOL", "5", "60", "2", "120", "SHRSTATIC"},
                                               {"STANDARD", "BACKUPPOOL", "2", "30", "1", "60", "SHRSTATIC"}}),
                                         grid({{"STANDARD", "ARCHPOOL", "365", "SHRSTATIC"}}));
        QCOMPARE(rows.rows(), 3);
        QCOMPARE(rows.row(0), (QStringList{"STANDARD", "Yes", "BACKUPPOOL", "2", "30", "1", "60", "SHRSTATIC",
                                           "ARCHPOOL", "365", "SHRSTATIC"}));
        // A class without an archive group gets three empty cells, and one with neither group gets
        // nine, so every row has eleven cells.
        QCOMPARE(rows.row(1), (QStringList{"LONGTERM", "No", "TAPEPOOL", "5", "60", "2", "120", "SHRSTATIC", "", "", ""}));
        QCOMPARE(rows.row(2), (QStringList{"NOCOPY", "No", "", "", "", "", "", "", "", "", ""}));
    }

    void associationbutton()
    {
        // The last flag picks delete over define in both the caption and the command.
        const tassocbutton def = assocbutton(QStringLiteral("STANDARD"), QStringLiteral("DAILY"), QStringLiteral("WS01"), false);
        QCOMPARE(def.caption, QStringLiteral("Define an association between DAILY and WS01"));
        QCOMPARE(def.command, QStringLiteral("def assoc STANDARD DAILY WS01"));
        const tassocbutton del = assocbutton(QStringLiteral("STANDARD"), QStringLiteral("DAILY"), QStringLiteral("WS01"), true);
        QCOMPARE(del.caption, QStringLiteral("Delete the association between DAILY and WS01"));
        QCOMPARE(del.command, QStringLiteral("del assoc STANDARD DAILY WS01"));
        // A line break in a name leaves the command empty.
        QVERIFY(assocbutton(QStringLiteral("STANDARD"), QStringLiteral("DAILY"), QStringLiteral("W\nS"), false).command.isEmpty());
        // The shown text is the name, two blanks and the time in parentheses; schedulename cuts it
        // back to the name.
        QCOMPARE(scheduleshown(QStringLiteral("DAILY"), QStringLiteral("21:00:00")), QStringLiteral("DAILY  (21:00:00)"));
        QCOMPARE(schedulename(QStringLiteral("DAILY  (21:00:00)")), QStringLiteral("DAILY"));
    }

    void groupcommands()
    {
        QCOMPARE(*nodegroupmcommand(true, QStringLiteral("NG1"), {QStringLiteral("A"), QStringLiteral("B")}),
                 QStringLiteral("def nodegroupm NG1 A,B"));
        QCOMPARE(*nodegroupmcommand(false, QStringLiteral("NG1"), {QStringLiteral("A")}), QStringLiteral("del nodegroupm NG1 A"));
        // An empty member list gives no command.
        QVERIFY(!nodegroupmcommand(true, QStringLiteral("NG1"), {}));
        // Deleting a group first removes all its members with *, then the group itself.
        QCOMPARE(*delnodegroupcommands(QStringLiteral("NG1")),
                 (QStringList{QStringLiteral("del nodegroupm NG1 *"), QStringLiteral("del nodeg NG1")}));
        QCOMPARE(*nodegroupdesccommand(QStringLiteral("NG1"), QStringLiteral("Web servers")),
                 QStringLiteral("upd nodegroup NG1 desc=\"Web servers\""));
        QCOMPARE(*collocmnodes(true, QStringLiteral("CG"), {QStringLiteral("A"), QStringLiteral("B")}),
                 QStringLiteral("def collocm CG A,B"));
        // File space ids are joined with commas after nametype=fsid.
        QCOMPARE(*collocmfsadd(QStringLiteral("CG"), QStringLiteral("DB01"), {1, 3}),
                 QStringLiteral("def collocm CG DB01 nametype=fsid fi=1,3"));
        // A file space name with a blank goes in double quotes.
        QCOMPARE(*collocmfsdel(QStringLiteral("CG"), QStringLiteral("DB01"), QStringLiteral("/db data")),
                 QStringLiteral("del collocm CG DB01 fi=\"/db data\""));
        QCOMPARE(*delcollocgroupcommands(QStringLiteral("CG")),
                 (QStringList{QStringLiteral("del collocm CG *"), QStringLiteral("del collocg CG")}));
        // The duplicate NG1/A pair yields NG1 once; only groups holding node A are listed, joined
        // by a comma and a blank.
        QCOMPARE(groupsofnode({{"NG1", "A"}, {"NG2", "A"}, {"NG2", "B"}, {"NG1", "A"}}, QStringLiteral("A")),
                 QStringLiteral("NG1, NG2"));
    }
};

QTEST_GUILESS_MAIN(tst_policywins)
#include "tst_policywins.moc"
