/*
 * Builds the node chooser of the analysis windows: an editable combo box holding the all-nodes
 * entry, optionally an entry for writing one's own pattern, and the node names the server returns.
 * The constructor sets up the box and empties the edit line when the own-pattern entry is picked.
 * init refills the list through a select on the nodes table. data hands the current text to
 * nodecondition, telling it whether the text was written freely. The two fixed texts come from a
 * resource read once and shared by all instances.
 */
#include "nodeselect.h"
#include "analysis.h"
#include "core/globmod.h"
#include "core/quoting.h"
#include "core/request.h"
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
// The box's first text and the entry for writing a pattern, in the
// system's own words (data/nodechoice.txt).
const QStringList &choicetexts()
{
    // Read once, on first use. A missing resource or a file of fewer than two lines is padded with
    // empty strings, so indexes 0 and 1 always exist.
    static const QStringList t = [] {
        QFile f(QStringLiteral(":/texts/nodechoice.txt"));
        QStringList l = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split(u'\n') : QStringList();
        while (l.size() < 2) l << QString();
        return l;
    }();
    return t;
}
const QString &owntext() { return choicetexts()[1]; }
}

Tnodeselect_f::Tnodeselect_f(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("nselect"));
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    label = new QLabel(QStringLiteral("Node(s):"), this);
    nodecombo = new QComboBox(this);
    nodecombo->setObjectName(QStringLiteral("nodecombo"));
    nodecombo->setEditable(true);
    nodecombo->setInsertPolicy(QComboBox::NoInsert);
    nodecombo->setMinimumContentsLength(24);
    // This text shows only until init runs, which selects index 0.
    nodecombo->setEditText(choicetexts()[0]);
    lay->addWidget(label);
    lay->addWidget(nodecombo, 1);
    // choosing to write one's own leaves an empty line to write in
    connect(nodecombo, &QComboBox::activated, this, [this](int i) {
        if (nodecombo->itemText(i) == owntext()) {
            // Index -1 deselects the entry first, so clearing the edit text leaves an empty line
            // rather than the entry's text.
            nodecombo->setCurrentIndex(-1);
            nodecombo->clearEditText();
            nodecombo->lineEdit()->setFocus();
        }
    });
}

void Tnodeselect_f::init(const QString &domain, int col, bool freechoice, const QString &server)
{
    nodecombo->clear();
    nodecombo->addItem(allnodestext);
    if (freechoice) nodecombo->addItem(owntext());
    QString sql = QStringLiteral("select node_name from nodes");
    bool ok = true;
    // When the domain cannot be quoted, ok turns false and no query runs, so the list keeps only
    // the fixed entries.
    if (!domain.isEmpty()) {
        const auto lit = sqlstring(domain);
        ok = bool(lit);
        if (lit) sql += QStringLiteral(" where domain_name=") + *lit;
    }
    sql += QStringLiteral(" order by node_name");
    if (ok) {
        tgrid grid;
        int rc = 0;
        const QString serv = server.isEmpty() ? glob().server() : server;
        testcmd(QStringLiteral("S"), sql, QString(), QString(), QString(), serv, grid, col, rc, nullptr, 10);
        // Column 0 of each row holds a node name; names that are blank after trimming are skipped.
        for (int r = 0; r < grid.rows(); ++r) {
            const QString n = grid.cell(0, r).trimmed();
            if (!n.isEmpty()) nodecombo->addItem(n);
        }
    }
    nodecombo->setCurrentIndex(0);
}

std::optional<QString> Tnodeselect_f::data(QString *why) const
{
    const QString text = nodecombo->currentText();
    // The text counts as free-written when no item matches it exactly and case-sensitively, or
    // when it is the own-pattern entry's text; typing "AB*" that is not in the list gives at = -1.
    const int at = nodecombo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    return nodecondition(text, at < 0 || text == owntext(), why);
}
