/*
 * Checks the window catalogue and the tables built on it: form descriptors, the fast-path command
 * list with its case-insensitive sort and filter, the labels for each fast-path kind, version
 * texts, related windows, the main menu and the navigation groups. Most checks cross-reference one
 * table against formdescriptor(), so an id that appears in a menu, a fast-path record or the built
 * list must name a catalogue row. The `_data` slots feed rows to their partner slots through
 * QFETCH. Every slot reads only the static tables, so the slots need no set-up and can run in any
 * order.
 */
#include "defs/menutable.h"
#include "defs/windowcatalogue.h"
#include "main/startwindow.h"
#include <QtTest>
#include <set>

// QTest runs each private slot as a test function; a slot ending in `_data` supplies the rows for
// the slot of the same name without the suffix.
class tst_windowcatalogue : public QObject
{
    Q_OBJECT
private slots:
    void catalogueshape();
    void fastpathentriesnamewindows();
    void sortedignoringcase();
    void filter_data();
    void filter();
    void kinds_data();
    void kinds();
    void versiontexts_data();
    void versiontexts();
    void related();
    void menus();
    void groupdifferences();
};

// Walks every descriptor row once and asserts the row rules: unique ids, class names starting with
// 'T', non-empty captions, the modal flag tied to the id range, and a positive grp exactly when
// txt is non-empty.
void tst_windowcatalogue::catalogueshape()
{
    const auto &rows = formdescriptors();
    std::set<int> ids;
    for (const tformdescriptor &d : rows) {
        // std::set::insert reports a duplicate id through a false `.second`; the id is printed as
        // the failure message so the offending row can be found.
        QVERIFY2(ids.insert(d.id).second, qPrintable(QString::number(d.id)));
        QVERIFY2(QByteArray(d.cls).startsWith('T'), qPrintable(QString::number(d.id)));
        QVERIFY(QByteArray(d.caption).size() > 0);
        // Modality follows the id alone: an id below 1000 must lack tfr::modal, and one at 1000 or
        // above must carry it.
        QCOMPARE(bool(d.flags & tfr::modal), d.id >= 1000);
        QCOMPARE(d.grp > 0, QByteArray(d.txt).size() > 0);
    }
    // Sortedness is asserted apart from uniqueness; together the two checks require strictly
    // ascending ids.
    QVERIFY(std::is_sorted(rows.begin(), rows.end(), [](auto &a, auto &b) { return a.id < b.id; }));
    // Gaps in the numbering must give a null descriptor, both gaps inside 1..224 and ids above
    // that range.
    for (int none : {4, 75, 98, 99, 104, 105, 163, 206, 225, 999, 1008}) QVERIFY(!formdescriptor(none));
    // Every other id from 1 to 224 must resolve, so the exclusion set here has to list the same
    // in-range gaps as the line above.
    for (int id = 1; id <= 224; ++id)
        if (!std::set<int>{4, 75, 98, 99, 104, 105, 163, 206}.count(id))
            QVERIFY2(formdescriptor(id), qPrintable(QString::number(id)));
    QCOMPARE(QByteArray(formdescriptor(135)->cls), QByteArray("Tmonitor_f"));
    QCOMPARE(QByteArray(formdescriptor(9)->caption), QByteArray("Sessions running"));
    // Every built id is a catalogue window; the rest are the not-yet-built ones.
    for (int id : builtwindows()) QVERIFY(formdescriptor(id));
    // windowbuilt answers per id: 9 and 16 are built, while 51 is in the catalogue but not built.
    QVERIFY(windowbuilt(9) && windowbuilt(16) && !windowbuilt(51));
}

void tst_windowcatalogue::fastpathentriesnamewindows()
{
    // The record count is pinned, so adding or removing a fast-path entry also means changing this
    // 438 and the 'empty' filter row that expects the same number.
    QCOMPARE(int(fastpathrecs().size()), 438);
    for (const tfastpathrec &r : fastpathrecs()) {
        // typ decides how data is read: for typ 0 it is a window id that must exist, for typ 2 and
        // typ 3 a small index whose range is checked; other typ values go unchecked.
        if (r.typ == 0) QVERIFY2(formdescriptor(r.data), r.text);
        if (r.typ == 2) QVERIFY(r.data >= 1 && r.data <= 4);
        if (r.typ == 3) QVERIFY(r.data >= 1 && r.data <= 2);
    }
}

void tst_windowcatalogue::sortedignoringcase()
{
    // fastpathsorted holds indices into fastpathrecs, not copies, so its size must equal the
    // table's and each pair of neighbours is compared through those indices.
    const auto &s = fastpathsorted();
    QCOMPARE(s.size(), fastpathrecs().size());
    for (size_t i = 1; i < s.size(); ++i)
        QVERIFY(QString::fromUtf8(fastpathrecs()[size_t(s[i - 1])].text)
                    .compare(QString::fromUtf8(fastpathrecs()[size_t(s[i])].text), Qt::CaseInsensitive) <= 0);
    // The last four were appended out of order in the table.
    QCOMPARE(QString::fromUtf8(fastpathrecs()[size_t(s.front())].text), QStringLiteral("Accept date"));
}

void tst_windowcatalogue::filter_data()
{
    // Each row gives the typed text, the expected number of matches, and some texts that must be
    // among them. An empty text matches all 438 records, and the upper-case row shows that
    // matching ignores case.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("includes");
    QTest::newRow("def") << "def" << 55
                         << QStringList{"Assign defmgmtclass", "Set crossdefine", "Set defaultauthentication",
                                        "Define association"};
    QTest::newRow("empty") << "" << 438 << QStringList{"Accept date", "Define collector"};
    QTest::newRow("upper") << "CANCEL SES" << 1 << QStringList{"Cancel session"};
    QTest::newRow("nothing") << "zzz" << 0 << QStringList{};
}

void tst_windowcatalogue::filter()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(QStringList, includes);
    // fastpathfilter returns record indices; these are turned back into texts so that membership
    // and order can be checked.
    const std::vector<int> got = fastpathfilter(text);
    QCOMPARE(int(got.size()), count);
    QStringList texts;
    for (int i : got) texts << QString::fromUtf8(fastpathrecs()[size_t(i)].text);
    for (const QString &t : includes) QVERIFY2(texts.contains(t), qPrintable(t));
    int define = 0;
    for (const QString &t : texts) define += t.startsWith(QStringLiteral("Define"));
    // For 'def', 52 of the 55 matches start with Define. The others, such as 'Assign
    // defmgmtclass', contain 'def' later in the text, so the filter matches anywhere in the text,
    // not only at the start.
    if (text == QStringLiteral("def")) QCOMPARE(define, 52);
    QStringList sorted = texts;
    // The result must already be in case-insensitive order. Stable-sorting a copy leaves an
    // ordered list unchanged, so comparing the copy with the original catches any misplaced entry.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](auto &a, auto &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QCOMPARE(texts, sorted);
}

void tst_windowcatalogue::kinds_data()
{
    // shown is fastpathkind's label: the record text, a blank, then the kind in brackets (a window
    // id, run, dialog N, list N or none); vers is the record's stored version number.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("vers");
    QTest::newRow("window") << "Query session"
                            << "Query session (9)" << 0;
    QTest::newRow("run") << "Accept date"
                         << "Accept date (run)" << 0;
    QTest::newRow("dialog, gated") << "Shred data"
                                   << "Shred data (dialog 1)" << 54;
    QTest::newRow("list") << "Query dirspace"
                          << "Query dirspace (list 1)" << 54;
    QTest::newRow("none") << "Delete event"
                          << "Delete event (none)" << 0;
    // The record text keeps its trailing blank, so the label has two blanks before the bracket.
    QTest::newRow("trailing blank") << "Set serverpassword "
                                    << "Set serverpassword  (run)" << 0;
    QTest::newRow("asterisk") << "Query protectstatus *"
                              << "Query protectstatus * (run)" << 812;
    // A modal window is labelled by its id in the same way as any other window, here 1007.
    QTest::newRow("modal id") << "Expire inventory"
                              << "Expire inventory (1007)" << 0;
}

void tst_windowcatalogue::kinds()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(int, vers);
    const auto &r = fastpathrecs();
    auto it =
        std::find_if(r.begin(), r.end(), [&](const tfastpathrec &x) { return QString::fromUtf8(x.text) == text; });
    QVERIFY(it != r.end());
    QCOMPARE(fastpathkind(*it), shown);
    QCOMPARE(it->vers, vers);
}

void tst_windowcatalogue::versiontexts_data()
{
    QTest::addColumn<int>("vers");
    QTest::addColumn<QString>("text");
    QTest::newRow("54") << 54 << "5.4.0";
    QTest::newRow("813") << 813 << "8.1.3";
    QTest::newRow("610") << 610 << "6.1.0";
}

void tst_windowcatalogue::versiontexts()
{
    QFETCH(int, vers);
    QFETCH(QString, text);
    // versiontext formats the scaled form of the stored number, giving a three-part version: for
    // example, 54 becomes 5.4.0 and 813 becomes 8.1.3.
    QCOMPARE(versiontext(scaledvers(vers)), text);
}

void tst_windowcatalogue::related()
{
    // relatedwindows returns caption and window-id pairs for a window.
    const auto r = relatedwindows(221);
    QCOMPARE(int(r.size()), 3);  // retention rules, sets, jobs
    // The pair compares both caption and id, so renaming the caption fails this check as well.
    QVERIFY(std::find(r.begin(), r.end(), std::pair<QString, int>(QStringLiteral("Retention jobs"), 224)) != r.end());
    // A window with no relations gives an empty list.
    QVERIFY(relatedwindows(9).empty());
}

void tst_windowcatalogue::menus()
{
    // Rows with a negative id are skipped; each non-negative id must name a catalogue window, and
    // the row caption is the failure message.
    for (const tmenurow &r : mainmenurows())
        if (r.id >= 0) QVERIFY2(formdescriptor(r.id), r.caption);
    QCOMPARE(int(navgroups().size()), 12);
    // Each of the 12 groups must list at least one entry under its menu name.
    for (const tnavgroup &g : navgroups()) QVERIFY2(!navgroupentries(g.menu).empty(), qPrintable(g.label));
    QCOMPARE(groupcolours(navgroups()[8].colour).pale, 0xFFFFCCu);  // Analysis shares the Nodes colours
}

void tst_windowcatalogue::groupdifferences()
{
    // Looks up one group's entries by menu name and reports whether any of them carries the id.
    auto has = [](const QString &menu, int id) {
        for (const tnaventry &e : navgroupentries(menu))
            if (e.id == id) return true;
        return false;
    };
    // Returns the caption of the first entry with the id, or an empty string when there is none,
    // so a missing entry fails the comparison rather than the lookup.
    auto caption = [](const QString &menu, int id) {
        for (const tnaventry &e : navgroupentries(menu))
            if (e.id == id) return e.caption;
        return QString();
    };
    // Each group keeps its own entry list. These checks pin ids that a group must leave out or
    // must carry, given either as a number or as a tmenuid constant.
    QVERIFY(!has(QStringLiteral("Operations"), tmenuid::logonother));
    QVERIFY(!has(QStringLiteral("Operations"), tmenuid::openmonitor));
    QVERIFY(!has(QStringLiteral("Operations"), 205));
    QVERIFY(has(QStringLiteral("Operations"), 9));
    for (int id : {119, 197, 74, 118, 117}) QVERIFY(!has(QStringLiteral("Server"), id));
    QVERIFY(has(QStringLiteral("Server"), 71));
    QVERIFY(has(QStringLiteral("History"), tmenuid::emaillog));
    QVERIFY(has(QStringLiteral("Configuration"), tmenuid::checkupdates));
    QCOMPARE(caption(QStringLiteral("Server"), 51), QStringLiteral("DB and log status"));
    QCOMPARE(caption(QStringLiteral("Vaulting"), 1004), QStringLiteral("Move DRM media"));
    QCOMPARE(caption(QStringLiteral("Nodes"), 218), QStringLiteral("Client code deployment (8.1.3 and up)"));
    // A submenu becomes a bold sub-heading followed by its entries.
    const auto nodes = navgroupentries(QStringLiteral("Nodes"));
    auto it =
        std::find_if(nodes.begin(), nodes.end(), [](auto &e) { return e.caption == QLatin1String("Backupsets"); });
    // The heading entry carries tmenuid::heading as its id, and the entry right after it must be
    // window 95.
    QVERIFY(it != nodes.end() && it->id == tmenuid::heading && (it + 1)->id == 95);
}

QTEST_GUILESS_MAIN(tst_windowcatalogue)
#include "tst_windowcatalogue.moc"
