/*
 * Builds the debug control form. It has buttons that switch the viewer's own trace on and off, and
 * buttons that send service orders to the collector. Each order is a kind U request whose sub-kind
 * letter picks the action. Texts fetched from the collector are written into the user folder and
 * opened with the desktop's handler. buildcontent asks for the collector's trace path, and
 * showstate reads the collector's trace status again after each order.
 */
#include "debugctrl.h"
#include "catalogue/tablewindow.h"
#include "core/debuglog.h"
#include "core/folders.h"
#include "core/prompts.h"
#include "core/request.h"
#include "core/version.h"
#include "defs/windowcatalogue.h"
#include "windows/topbar.h"
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// Caption and sub-kind letter of each Other functions entry. The combo box is filled in this
// order, so its current index picks the letter.
constexpr tdebugorder orders[] = {
    {"Rebuild scheduler control record", 'R'},
    {"Synchronize vault records", 'Y'},
    {"Perform daily history data collection now", 'J'},
    {"Reset both web interfaces", 'K'},
    {"DB analyze", 'A'},
    {"Force dailycleanup", 'D'},
    {"Add t_backup key", 'T'},
    {"Do volcol summary", 'Z'},
    {"Perform daily event data collection now", 'X'},
};

// "6.2.22" and the like as one comparable number.
int versionnumber(const QString &v)
{
    // Reads up to three parts, each one place of three decimal digits: "6.2.22" gives 6002022.
    // Missing or non-numeric parts count as 0, and a fourth part is ignored.
    const QStringList p = v.split(u'.');
    int n = 0;
    for (int i = 0; i < 3; ++i) n = n * 1000 + p.value(i).toInt();
    return n;
}
}  // namespace

std::span<const tdebugorder> debugorders() { return orders; }

QString generalstatus(const QString &viewerbuild, const QString &collectorversion, const QStringList &answer)
{
    QString out = QStringLiteral("Viewer build : ") + viewerbuild + u'\n';
    // An empty or unreadable collector version counts as 0, so it too gets only its build line and
    // the note.
    if (versionnumber(collectorversion) < versionnumber(QStringLiteral("6.2.22")))
        return out + QStringLiteral("Collector build : ") + collectorversion +
               QStringLiteral("\nNo further data because the collector version is lower than 6.2.22");
    // Otherwise the collector's answer lines follow the viewer line unchanged, its own build line
    // included.
    return out + answer.join(u'\n');
}

namespace {
class Tdebugctrl_f final : public Tjtform
{
public:
    // Caption and class come from the catalogue entry of form 55, the same number the registration
    // at the end uses.
    Tdebugctrl_f()
        : Tjtform(55, QString::fromUtf8(formdescriptor(55)->caption), QString::fromUtf8(formdescriptor(55)->cls),
                  false)
    {
        auto *grid = new QGridLayout;
        // Makes a button wired to fn with this form as the connection context, so the connection
        // ends with the form.
        auto button = [this](const char *text, auto fn) {
            auto *b = new QPushButton(QString::fromUtf8(text));
            connect(b, &QPushButton::clicked, this, fn);
            return b;
        };
        // viewer tracing
        auto *viewer = new QGroupBox(QStringLiteral("Viewer tracing"));
        auto *vl = new QVBoxLayout(viewer);
        // Starting or stopping the viewer trace refreshes the labels so the "(tracing)" mark
        // follows the state.
        vl->addWidget(button("Start viewer tracing", [this] {
            startdebuglog();
            showstate();
        }));
        vl->addWidget(button("Stop viewer tracing", [this] {
            stopdebuglog();
            showstate();
        }));
        vl->addWidget(button("Show viewer trace", [] {
            QDesktopServices::openUrl(QUrl::fromLocalFile(userdir() + QStringLiteral("KRVL_viewer.log")));
        }));
        loglabel = new QLabel;
        tracelabel = new QLabel;
        vl->addWidget(loglabel);
        vl->addWidget(tracelabel);
        grid->addWidget(viewer, 0, 0);
        // collector tracing
        auto *col = new QGroupBox(QStringLiteral("Collector tracing"));
        auto *cl = new QVBoxLayout(col);
        // Collector tracing uses the kind U letters O to start, F to stop and B to clear.
        cl->addWidget(button("Start collector tracing", [this] { order('O'); }));
        cl->addWidget(button("Stop collector tracing", [this] { order('F'); }));
        // The trace text comes from a sub-kind P text answer and is saved as col_trace.txt.
        cl->addWidget(button("Get collector trace", [this] { fetchtext(QStringLiteral("P"), QString(), "col_trace.txt"); }));
        cl->addWidget(button("Clear collector trace", [this] { order('B'); }));
        statuslabel = new QLabel;
        statuslabel->setObjectName(QStringLiteral("tracestatus"));
        cl->addWidget(statuslabel);
        grid->addWidget(col, 0, 1);
        // mail and logs
        auto *mail = new QGroupBox(QStringLiteral("Mail debug"));
        auto *ml = new QVBoxLayout(mail);
        ml->addWidget(button("Send test mail", [this] {
            const auto to = prompter().asktext(QStringLiteral("Enter the receiver of the test mail"), QString());
            if (!to || to->trimmed().isEmpty()) return;
            tgrid g;
            // The trimmed receiver goes as the third parameter of a kind U, sub-kind M order. The
            // first answer cell is shown only on return code 0.
            mydocmd(QStringLiteral("U"), QStringLiteral("M"), to->trimmed(), QString(), QString(), g);
            if (lastrc == 0) prompter().msgbox(g.cell(0, 0), QStringLiteral("Info"));
        }));
        ml->addWidget(button("Get collector error log", [this] { fetchtext(QStringLiteral("1"), QString(), "errorlog.txt"); }));
        ml->addWidget(button("Get collector mail log", [this] { fetchtext(QStringLiteral("0"), QString(), "maillog.txt"); }));
        auto *vault = new QHBoxLayout;
        // Sub-kind Z with second parameter G, saved as vault_trace.txt.
        vault->addWidget(button("Get vaulting trace for:", [this] {
            fetchtext(QStringLiteral("Z"), QStringLiteral("G"), "vault_trace.txt");
        }));
        ml->addLayout(vault);
        ml->addWidget(button("Get general status", [this] { general(); }));
        grid->addWidget(mail, 1, 0);
        // other functions
        auto *other = new QGroupBox(QStringLiteral("Other functions"));
        auto *ol = new QVBoxLayout(other);
        functions = new QComboBox;
        functions->setObjectName(QStringLiteral("functions"));
        for (const tdebugorder &o : orders) functions->addItem(QString::fromUtf8(o.caption));
        ol->addWidget(functions);
        ol->addWidget(button("Do it", [this] {
            const int i = functions->currentIndex();
            // The bounds check covers index -1, which the box reports when it is empty or has
            // nothing selected.
            if (i >= 0 && i < int(std::size(orders))) order(orders[i].letter);
        }));
        grid->addWidget(other, 1, 1);
        bodylayout->addLayout(grid);
        bodylayout->addStretch(1);
        resize(640, 420);
    }

    void buildcontent() override
    {
        startbuild();
        tgrid g;
        // Asks the collector where its trace file is (kind O, sub-kind F). On a non-zero return
        // code the label shows a default file name instead.
        mydocmd(QStringLiteral("O"), QStringLiteral("F"), QString(), QString(), QString(), g);
        tracepath = lastrc == 0 ? g.cell(0, 0) : QStringLiteral("krvl_trace.txt");
        showstate();
        endbuild();
    }

    QComboBox *functions = nullptr;
    QLabel *loglabel = nullptr, *tracelabel = nullptr, *statuslabel = nullptr;

private:
    QString tracepath;

    // Refreshes all three labels. The collector is asked for its trace status (kind U, sub-kind C)
    // each time, so every caller costs one extra request.
    void showstate()
    {
        loglabel->setText(QStringLiteral("Log location : ") + userdir() + QStringLiteral("KRVL_viewer.log") +
                          (debugging() ? QStringLiteral("  (tracing)") : QString()));
        tracelabel->setText(QStringLiteral("Trace location : ") + tracepath);
        tgrid g;
        mydocmd(QStringLiteral("U"), QStringLiteral("C"), QString(), QString(), QString(), g);
        statuslabel->setText(QStringLiteral("Collector trace status : ") +
                             (lastrc == 0 ? g.cell(0, 0) : QStringLiteral("unknown")));
    }

    void order(char letter)
    {
        tgrid g;
        mydocmd(QStringLiteral("U"), QString(QLatin1Char(letter)), QString(), QString(), QString(), g);
        // When there is an answer row, its first cell goes to the top bar as the order's result.
        if (lastrc == 0 && g.rows() > 0) topbar->display(g.cell(0, 0));
        showstate();
    }

    void fetchtext(const QString &sub, const QString &p2, const char *file)
    {
        int rc = 0;
        const QString text = textanswer(sub, p2, mytserv(), mytcol(), &rc);
        // Any non-zero return code ends here without writing a file.
        if (rc != 0) return;
        const QString path = userdir() + QString::fromUtf8(file);
        QFile f(path);
        // Truncate replaces an earlier file of the same name, so each fetch shows only the latest
        // text.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            prompter().msgbox(QStringLiteral("Cannot write ") + path, QStringLiteral("Error"));
            return;
        }
        // The text is written as UTF-8.
        f.write(text.toUtf8());
        f.close();
        topbar->display(QString::fromUtf8(file) + QStringLiteral(" saved in ") + userdir());
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }

    void general()
    {
        tgrid g;
        // The kind U, sub-kind E answer has one status line per row, in column 0.
        mydocmd(QStringLiteral("U"), QStringLiteral("E"), QString(), QString(), QString(), g);
        QStringList lines;
        for (int r = 0; r < g.rows(); ++r) lines << g.cell(0, r);
        QString version;
        for (const QString &l : lines)
            if (l.startsWith(QLatin1StringView("Collector build : "))) version = l.mid(18).trimmed();
        prompter().msgbox(generalstatus(fileversion(), version, lines), QStringLiteral("General status"));
    }
};
}  // namespace

// Registered as special window 55. It ignores the table definition.
extern const tspecialwindow spc_debugctrl{55, [](const ttabledef *) -> Tjtform * { return new Tdebugctrl_f; }};
