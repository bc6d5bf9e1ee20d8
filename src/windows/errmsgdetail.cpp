/*
 * Shows one server message line in a dialog with three panes: the message itself, the server's
 * help text for its number, and the activity log around the message's time. The constructor builds
 * the panes and a copy menu, and getdata, called after it, fills them and shows the window. The
 * dialog deletes itself when closed. getdata first reads the collector's date and time conventions
 * so that msgtime can parse the line's timestamp. The log query's lines are coloured by severity,
 * and the view scrolls to the message's entry. copytext reads the panes back for the clipboard.
 */
#include "errmsgdetail.h"
#include "core/cp1252.h"
#include "core/debuglog.h"
#include "core/localeblock.h"
#include "core/msgline.h"
#include "core/request.h"
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
// Sends cmd and returns the answer only when the returned rc is zero, so a failed request leaves
// the pane it fills empty instead of showing an error text.
QString commandtext(const QString &cmd, const QString &server, int colslot)
{
    int rc = 0;
    const QString text = textanswer(QStringLiteral("O"), cmd, server, colslot, &rc);
    return rc == 0 ? text : QString();
}

// Base is the role painted behind the text area, so only the background changes.
void colour(QPlainTextEdit *e, QColor c)
{
    QPalette p = e->palette();
    p.setColor(QPalette::Base, c);
    e->setPalette(p);
}

// Any character other than the three listed, including a blank or an unknown letter, leaves the
// text black.
QColor severitycolour(QChar s)
{
    switch (s.unicode()) {
    case 'E': return Qt::red;
    case 'S': return Qt::magenta;
    case 'W': return Qt::blue;
    default: return Qt::black;
    }
}
}  // namespace

Terrmsgdetail_f::Terrmsgdetail_f(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("errmsgdetail_f"));
    setWindowTitle(QStringLiteral("Error message details"));
    // Qt frees the dialog when it closes, so a caller must not use its pointer after that.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *lay = new QVBoxLayout(this);
    message = new QPlainTextEdit(this);
    explanation = new QPlainTextEdit(this);
    actlog = new QListWidget(this);
    for (QPlainTextEdit *e : {message, explanation}) e->setReadOnly(true);
    colour(message, QColor(0xFF, 0x80, 0x80));
    colour(explanation, QColor(0x80, 0xFF, 0x80));
    QPalette p = actlog->palette();
    p.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0x80));
    actlog->setPalette(p);
    // The message pane is capped at 80 pixels; the stretch factors 2 and 3 share the remaining
    // height between the explanation and the log.
    message->setMaximumHeight(80);
    lay->addWidget(message);
    lay->addWidget(explanation, 2);
    lay->addWidget(actlog, 3);
    auto *copy = new QPushButton(QStringLiteral("Copy to clipboard"), this);
    auto *menu = new QMenu(copy);
    const char *items[] = {"Original message", "Message explanation", "Activity log", "All data"};
    for (int i = 0; i < 4; ++i)
        menu->addAction(QLatin1String(items[i]), this, [this, i] { QApplication::clipboard()->setText(copytext(i)); });
    copy->setMenu(menu);
    lay->addWidget(copy, 0, Qt::AlignLeft);
    resize(760, 560);
}

void Terrmsgdetail_f::getdata(const QString &line, const QString &server, int colslot)
{
    logline(QStringLiteral("start errmsgdetail create"));
    // The wait cursor is pushed here and popped after the try block, on the normal path and after
    // a caught std::exception.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // the collector's conventions read the message's time; the viewer's own stay as they are
        QByteArray block;
        int rc = 0;
        testcmd(QStringLiteral("X"), QStringLiteral("W"), QString(), QString(), QString(), server,
                treceiver(block, localeblocksize), colslot, rc);
        // Falls back to the viewer's own format unless the request succeeded and the block
        // decodes; both conditions are needed.
        tlocaleparts conv = savelocale(viewerformat());
        if (auto l = tlocaleblock::decode(block); rc == 0 && l)
            conv = {l->shortdateformat, l->longtimeformat, l->dateseparator, l->timeseparator};
        logline(QStringLiteral("localecol=%1 + %2 + %3 + %4")
                    .arg(conv.shortdateformat, conv.longtimeformat, conv.dateseparator, conv.timeseparator));
        logline(QStringLiteral("errmsgdetail msgdetailline= ") + line);
        const qsizetype at = msgnumberoffset(line);
        // The offset is logged one-based.
        logline(QStringLiteral("errmsgdetail msgnooffset=") + QString::number(at + 1));
        const tmsgparts parts = msgparts(line);
        number = parts.number;
        // The message pane gets three lines: the trimmed time, the number and the text.
        message->setPlainText(QStringList{parts.when.trimmed(), parts.number, parts.text}.join(u'\n'));

        // Only the first seven characters of the number are asked for, so "ABC1234X" sends "help
        // ABC1234". An empty number sends "help " alone.
        explanation->setPlainText(commandtext(QStringLiteral("help ") + number.left(7), server, colslot));

        // The activity log is queried only when the line's time parses with conv; otherwise the
        // list stays empty.
        if (const auto t = msgtime(line, conv)) {
            const QStringList lines = commandtext(actlogaround(*t), server, colslot).split(u'\n');
            int last = -1;
            for (const QString &l : lines) {
                if (l.trimmed().isEmpty()) continue;
                auto *item = new QListWidgetItem(l, actlog);
                item->setForeground(severitycolour(msgseverity(l)));
                // Each later match overwrites last, so with repeated entries the bottom-most one
                // is chosen.
                if (!number.isEmpty() && l.contains(number.left(7))) last = actlog->count() - 1;
            }
            // the message itself as the sixth line shown
            if (last >= 0) {
                // With last = 12, item 7 goes to the top and the message is the sixth row; with
                // last = 3, std::max clamps to item 0.
                actlog->scrollToItem(actlog->item(std::max(0, last - 5)), QAbstractItemView::PositionAtTop);
                actlog->setCurrentRow(last);
            }
        }
    } catch (const std::exception &e) {
        logline(QStringLiteral("errmsgdetail exception: ") + QString::fromLocal8Bit(e.what()));
    }
    QApplication::restoreOverrideCursor();
    // The window is shown even when an exception cut the filling short.
    show();
    logline(QStringLiteral("end errmsgdetail create"));
}

// The log is rebuilt from the list items on each call. Indexes 0 to 2 give one pane; any other
// value gives all three under headings.
QString Terrmsgdetail_f::copytext(int which) const
{
    QStringList log;
    for (int i = 0; i < actlog->count(); ++i) log << actlog->item(i)->text();
    switch (which) {
    case 0: return message->toPlainText();
    case 1: return explanation->toPlainText();
    case 2: return log.join(u'\n');
    default:
        return QStringList{QStringLiteral("---------- Original message-----------"), message->toPlainText(),
                           QStringLiteral("-----------Message explanation--------"), explanation->toPlainText(),
                           QStringLiteral("-----------Activity log---------------"), log.join(u'\n')}
            .join(u'\n');
    }
}
