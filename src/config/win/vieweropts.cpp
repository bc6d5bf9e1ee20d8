/*
 * Builds the tabbed "Viewer options" window over opts, a working copy of the viewer options, and
 * writes that copy back on OK. The constructor lays out four tabs from row tables bound through
 * form, plus a clickable label per colour category and browse boxes for the reports folder and the
 * editor, then calls fill. fill copies glob().viewopts into opts and loads every bound control by
 * its tag. okclick stores the controls into a second copy and commits it, with the folders and the
 * start-up window configuration, only when every value is accepted. Colour picks differ:
 * pickcolour puts the background and all eleven category colours into glob().viewopts at once,
 * before OK.
 */
#include "vieweropts.h"
#include "core/folders.h"
#include "core/globmod.h"
#include "core/prompts.h"
#include "core/registry.h"
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Registry value holding the name of the window configuration to open at start; empty means none.
const QString winconfigvalue = QStringLiteral("winconfig");

// Tags 3xx are list controls whose position is option tag - 300, so 301 is option 1 and 304 option
// 4. Tags 2xx are flags stored under the tag itself.
constexpr tctlrow windowrows[] = {
    {301, "When changing server globally :", tctl::list, 0, 0, nullptr,
     "Do not update any windows, leave as is;Update all windows to new server;Ask before updating all windows to new "
     "server"},
    {304, "Initial autoupdate setting:", tctl::list, 0, 0, nullptr,
     "No update;1 minute;2 minutes;5 minutes;10 minutes;15 minutes;30 minutes;1 hour"},
    {226, "Show navigator window", tctl::check},
    {227, "Show background", tctl::check},
    {228, "Show hints", tctl::check},
    {235, "Show gadget window", tctl::check},
    {234, "Show tray balloon messages on status changes", tctl::check},
    {233, "Close windows when opening a new windows config", tctl::check},
};
constexpr tctlrow soundrows[] = {
    {202, "Play a sound when there is a red icon", tctl::check},
    {203, "Play a sound when a server needs attention", tctl::check},
    {204, "Play a sound when there is a yellow icon", tctl::check},
};
// Tag 102 is option 2; okclick refuses values below 1 for it.
constexpr tctlrow miscrows[] = {
    {102, "Number of commands to keep in the  command list :", tctl::number},
};
// Entry c is colour category c + 1, so "Error" is 1 and "Default" is 11; category 0 is the
// background.
const char *const categories[] = {"Error",           "Warning",         "Severe",    "Special-1",
                                  "Special-2",       "Special-3",       "Special-4", "Schedule success",
                                  "Schedule missed", "Schedule failed", "Default"};

// Unpacks red from the low byte, green from the next and blue from the third: 0x0000FF gives
// QColor(255, 0, 0).
QColor fromwin(uint32_t bgr) { return QColor(int(bgr & 0xff), int(bgr >> 8 & 0xff), int(bgr >> 16 & 0xff)); }
// Packs back in the same byte order as fromwin; the alpha channel is dropped.
uint32_t towin(const QColor &c) { return uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16; }

// A label that reports clicks.
class tclicklabel : public QLabel
{
public:
    tclicklabel(const QString &text, QWidget *parent, std::function<void()> click)
        : QLabel(text, parent), click_(std::move(click))
    {
        setCursor(Qt::PointingHandCursor);
        setMargin(3);
    }

protected:
    // Any mouse button press runs the callback, and the event is not passed on to QLabel.
    void mousePressEvent(QMouseEvent *) override { click_(); }

private:
    std::function<void()> click_;
};
}  // namespace

Tvieweropts_f::Tvieweropts_f(QWidget *parent)
    : Tjform(24, QStringLiteral("Viewer options"), QStringLiteral("Tvieweropts_f"), false, parent)
{
    QVBoxLayout *v = bodylayout;
    tabs = new QTabWidget(body);
    v->addWidget(tabs, 1);

    auto *win = new QWidget;
    auto *wf = new QFormLayout(win);
    // The same tboundform carries the rows of three tabs, so load and store in fill and okclick
    // reach all of them in one pass.
    form.addrows(wf, windowrows, win);
    configlist = new QComboBox(win);
    wf->addRow(QStringLiteral("Windows config opened at start :"), configlist);
    tabs->addTab(win, QStringLiteral("Windows"));

    auto *col = new QWidget;
    auto *cv = new QVBoxLayout(col);
    for (int c = 0; c < 11; ++c) {
        // Each label captures its own index, so clicking "Default" calls pickcolour(11).
        colourlabels[c] = new tclicklabel(QString::fromUtf8(categories[c]), col, [this, c] { pickcolour(c + 1); });
        colourlabels[c]->setAutoFillBackground(true);
        cv->addWidget(colourlabels[c]);
    }
    auto *bg = new QPushButton(QStringLiteral("Change background color"), col);
    connect(bg, &QPushButton::clicked, this, [this] { pickcolour(0); });
    cv->addWidget(bg);
    cv->addStretch();
    tabs->addTab(col, QStringLiteral("Colors"));

    auto *snd = new QWidget;
    auto *sf = new QFormLayout(snd);
    form.addrows(sf, soundrows, snd);
    tabs->addTab(snd, QStringLiteral("Sounds"));

    auto *misc = new QWidget;
    auto *mf = new QFormLayout(misc);
    form.addrows(mf, miscrows, misc);
    // box is a reference to the member pointer, so folderbox and editorbox are set as each row is
    // built. The button's connection uses w as context and ends when w is destroyed.
    auto browse = [misc](QLineEdit *&box, std::function<void()> f) {
        auto *w = new QWidget(misc);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        box = new QLineEdit(w);
        h->addWidget(box, 1);
        auto *b = new QPushButton(QStringLiteral("Browse..."), w);
        QObject::connect(b, &QPushButton::clicked, w, std::move(f));
        h->addWidget(b);
        return w;
    };
    mf->addRow(QStringLiteral("Folder for locally generated reports :"), browse(folderbox, [this] {
                   const QString d = QFileDialog::getExistingDirectory(
                       this, QStringLiteral("Directory in which to place locally generated reports"),
                       folderbox->text());
                   // A cancelled dialog returns an empty text, which leaves the box as it was.
                   if (!d.isEmpty()) folderbox->setText(d);
               }));
    mf->addRow(QStringLiteral("Editor :"), browse(editorbox, [this] {
                   const QString f = QFileDialog::getOpenFileName(this, QString(), editorbox->text(),
                                                                  QStringLiteral("exe files (*.exe);;All files (*)"));
                   if (!f.isEmpty()) editorbox->setText(f);
               }));
    tabs->addTab(misc, QStringLiteral("Misc."));

    auto *b = new QHBoxLayout;
    b->addStretch();
    okbut = new QPushButton(QStringLiteral("OK"), this);
    cancelbut = new QPushButton(QStringLiteral("Cancel"), this);
    b->addWidget(okbut);
    b->addWidget(cancelbut);
    v->addLayout(b);
    // The window stays open when okclick refuses, so the user can correct the values it listed.
    connect(okbut, &QPushButton::clicked, this, [this] {
        if (okclick()) close();
    });
    connect(cancelbut, &QPushButton::clicked, this, &QWidget::close);
    // fill must come after every control exists, because it writes into folderbox, editorbox,
    // configlist and the colour labels.
    fill();
    resize(520, 420);
}

void Tvieweropts_f::buildcontent()
{
    startbuild();
    fill();
    endbuild();
}

void Tvieweropts_f::fill()
{
    // Replaces any unsaved edits. Colours picked earlier survive, because pickcolour has already
    // put them into glob().viewopts.
    opts = glob().viewopts;
    // 1xx text boxes: integer tag - 100; 2xx: the flag of the tag; 3xx: list position tag - 300
    form.load([this](int tag, const tbinding &) -> QVariant {
        // Text boxes: tag 102 reads option 2.
        if (tag >= 101 && tag <= 199) return opts.optint(tag - 100);
        if (tag >= 201 && tag <= 299) return opts.optflag(tag);
        if (tag >= 301 && tag <= 399) return opts.optint(tag - 300);
        return {};
    });
    folderbox->setText(myfilesdir());
    editorbox->setText(editorpath());
    configlist->clear();
    configlist->addItem(QStringLiteral("None"));
    for (const QString &f : QDir(userdir()).entryList({QStringLiteral("*.wnd")}, QDir::Files, QDir::Name))
        configlist->addItem(f.chopped(4));
    // With the registry closed or the value absent, the chosen text is empty.
    const QString chosen = registry().isopen() ? registry().readstring(winconfigvalue, QString()) : QString();
    const int at = configlist->findText(chosen);
    // A remembered name with no matching file, for example a deleted .wnd, falls back to index 0,
    // "None".
    configlist->setCurrentIndex(at < 0 ? 0 : at);
    showcolours();
}

void Tvieweropts_f::showcolours()
{
    // Option 3 is the background colour, shared by all eleven labels; each label's text takes its
    // own category colour.
    const QColor back = fromwin(uint32_t(opts.optint(3)));
    for (int c = 0; c < 11; ++c) {
        QPalette p = colourlabels[c]->palette();
        p.setColor(QPalette::Window, back);
        p.setColor(QPalette::WindowText, fromwin(opts.colour(c + 1)));
        colourlabels[c]->setPalette(p);
    }
}

void Tvieweropts_f::pickcolour(int category)
{
    const QColor now = category == 0 ? fromwin(uint32_t(opts.optint(3))) : fromwin(opts.colour(category));
    const QColor c = QColorDialog::getColor(now, this);
    // A cancelled colour dialog returns an invalid colour, and nothing is changed.
    if (!c.isValid()) return;
    if (category == 0)
        opts.setoptint(3, int32_t(towin(c)));
    else
        opts.setcolour(category, towin(c));
    // the colours take effect at once
    glob().viewopts.setoptint(3, opts.optint(3));
    // Only the background and categories 1 to 11 are copied into glob(); every other edited option
    // waits for OK.
    for (int k = 1; k <= 11; ++k) glob().viewopts.setcolour(k, opts.colour(k));
    showcolours();
}

bool Tvieweropts_f::okclick()
{
    // Storing into a copy means a refused value leaves both opts and glob() untouched. Starting
    // from opts keeps the colour edits and any option that has no control.
    tviewopts o = opts;
    QStringList refused;
    form.store(
        [&o](int tag, const tbinding &, const QVariant &v, QString *why) {
            // Flags and list positions always take their value; only the text boxes can be
            // refused.
            if (tag >= 201 && tag <= 299) {
                o.setoptflag(tag, v.toBool());
                return true;
            }
            if (tag >= 301 && tag <= 399) {
                o.setoptint(tag - 300, v.toInt());
                return true;
            }
            // The remaining tags are the 1xx number boxes. A text that numberof rejects is refused
            // with why as numberof leaves it.
            const auto n = numberof(v.toString(), QString(), why);
            if (!n) return false;
            if (tag == 102 && *n < 1) {
                *why = QStringLiteral("at least 1 command is kept");
                return false;
            }
            // Tag 102 is stored as option 2.
            o.setoptint(tag - 100, *n);
            return true;
        },
        &refused);
    // Each refused control has its own line in the message. The function returns before anything
    // is committed.
    if (!refused.isEmpty()) {
        prompter().msgbox(QStringLiteral("Not saved:\n") + refused.join(u'\n'), QStringLiteral("Error"));
        return false;
    }
    glob().viewopts = o;
    opts = o;
    // The folder and editor change only after every option has been accepted.
    folders().editorpath = editorbox->text().trimmed();
    folders().myfilesdir = withslash(folderbox->text().trimmed());
    if (registry().isopen())
        registry().writestring(winconfigvalue, configlist->currentIndex() <= 0 ? QString() : configlist->currentText());
    // Emitted only after the options, folders and registry value are all in place.
    emit applied();
    return true;
}
